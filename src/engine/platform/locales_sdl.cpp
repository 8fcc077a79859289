/*
 * Copies SDL's locale list into strings the caller owns, keeping its order, before freeing it.
 */
#include "engine/platform/locales.hpp"

#include <SDL.h>

namespace engine::platform {

std::vector<std::pair<std::string, std::string>> preferredLocales() {
    std::vector<std::pair<std::string, std::string>> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return out;
    // The list ends at an entry whose language is null.
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l)
        out.emplace_back(l->language, l->country != nullptr ? l->country : "");
    SDL_free(locales);
    return out;
}

}  // namespace engine::platform
