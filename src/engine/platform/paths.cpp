/*
 * Appends the save file's name to SDL's per-user folder, which already ends in a path separator.
 */
#include "engine/platform/paths.hpp"

#include <SDL.h>

namespace engine::platform {

std::string defaultPrefsFile() {
    char* folder = SDL_GetPrefPath("MazeBags", "MazeBags");
    if (folder == nullptr) return {};
    std::string path = std::string(folder) + "prefs.db";
    SDL_free(folder);
    return path;
}

}  // namespace engine::platform
