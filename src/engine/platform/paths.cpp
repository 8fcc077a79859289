#include "engine/platform/paths.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOrganisation = "MazeBags";
constexpr const char* kApplication = "MazeBags";

/// `name` in the per-user data folder ("" when there is none).
std::string inUserFolder(const char* name) {
    char* folder = SDL_GetPrefPath(kOrganisation, kApplication);
    if (folder == nullptr) return {};
    std::string path = std::string(folder) + name;
    SDL_free(folder);
    return path;
}

/// The freedesktop base folder named by `variable`, else `fallback` under $HOME;
/// a relative value is to be ignored, as the base folder rules say. Empty where
/// these folders do not apply (other systems) or there is no home folder.
std::string baseFolder([[maybe_unused]] const char* variable, [[maybe_unused]] const char* fallback) {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') return v;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/" + fallback;
#endif
    return {};
}

std::string inBaseFolder(const char* variable, const char* fallback, const char* name) {
    const std::string base = baseFolder(variable, fallback);
    if (base.empty()) return {};
    return base + "/" + kOrganisation + "/" + kApplication + "/" + name;
}

}  // namespace

std::string dataFolderBeside(const std::string& programFolder) {
    const fs::path program(programFolder);
    for (const fs::path& candidate : {program / ".." / "share" / "mazebags", program / "share" / "mazebags"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate / "scenes" / "build.json", ec)) return candidate.lexically_normal().string();
    }
    return {};
}

std::string gameDataFolder() {
    static const std::string folder = [] {
        char* base = SDL_GetBasePath();
        if (base == nullptr) return std::string(".");
        std::string found = dataFolderBeside(base);
        // Nothing there: the installed layout's place, so that what fails names it.
        if (found.empty()) found = (fs::path(base) / ".." / "share" / "mazebags").lexically_normal().string();
        SDL_free(base);
        return found;
    }();
    return folder;
}

#ifdef __EMSCRIPTEN__

// The page mounts /save on the browser's IndexedDB and reads it in before the game
// starts (web/storage.js); Module.keepSave copies it back.
std::string defaultPrefsFile() { return "/save/prefs.db"; }

// The browser keeps the download; the pictures are rasterised at each start.
std::string defaultPictureCacheFolder() { return {}; }

// One renderer there: WebGL.
std::string defaultRendererVerdictFile() { return {}; }

std::function<void()> afterSaveCommit() {
    return [] { EM_ASM(if (Module['keepSave']) Module['keepSave']();); };
}

#else

std::string defaultPrefsFile() { return inUserFolder("prefs.db"); }

std::string defaultPictureCacheFolder() {
    const std::string cache = inBaseFolder("XDG_CACHE_HOME", ".cache", "pictures");
    return cache.empty() ? inUserFolder("cache/pictures") : cache;
}

std::string defaultRendererVerdictFile() {
    const std::string cache = inBaseFolder("XDG_CACHE_HOME", ".cache", "renderer.txt");
    return cache.empty() ? inUserFolder("cache/renderer.txt") : cache;
}

std::function<void()> afterSaveCommit() { return {}; }

#endif

std::string defaultLogFile() { return inBaseFolder("XDG_STATE_HOME", ".local/state", "mazebags.log"); }

std::string formerPictureCacheFolder() {
    if (inBaseFolder("XDG_CACHE_HOME", ".cache", "pictures").empty()) return {};
    return inUserFolder("cache/pictures");
}

}  // namespace engine::platform
