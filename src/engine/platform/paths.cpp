#include "engine/platform/paths.hpp"

#include <SDL.h>

namespace engine::platform {

namespace {

/// `name` in the per-user folder ("" when there is none).
std::string inUserFolder(const char* name) {
    char* folder = SDL_GetPrefPath("MazeBags", "MazeBags");
    if (folder == nullptr) return {};
    std::string path = std::string(folder) + name;
    SDL_free(folder);
    return path;
}

}  // namespace

std::string defaultPrefsFile() { return inUserFolder("prefs.db"); }

std::string defaultPictureCacheFolder() { return inUserFolder("cache/pictures"); }

std::string defaultRendererVerdictFile() { return inUserFolder("cache/renderer.txt"); }

}  // namespace engine::platform
