// The languages the player's system prefers, best first, as SDL reports them (the
// desktop's LANGUAGE / LC_ALL / LANG, a browser's languages, a phone's settings).
// SDL_PREFERRED_LOCALES ("de_DE,en") overrides them, as tests and players may.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

/// (language, region) pairs such as ("pt", "BR") or ("de", ""); empty when the
/// system says nothing.
std::vector<std::pair<std::string, std::string>> preferredLocales();

}  // namespace engine::platform
