// The languages the game ships and how the player's one is chosen: the stored
// choice when there is one, else the first of the system's preferred locales
// that we have (language and region first, then the language alone), else English.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::i18n {

struct Language {
    std::string_view code;  ///< the PO file's name and the stored value: "de", "pt_BR"
    std::string_view name;  ///< in its own language, as a language menu shows it
};

/// English first (the source, with no file), then every translation.
std::span<const Language> shippedLanguages();
/// The shipped language with this code, or nullptr.
const Language* findLanguage(std::string_view code);

/// One of the system's preferred locales: a language code ("pt") and an optional
/// region ("BR"), as the platform reports them, best first.
struct Locale {
    std::string language;
    std::string region;
};

/// The shipped language `preferred` asks for first; "en" when none matches.
std::string_view matchLocales(const std::vector<Locale>& preferred);

/// What the game speaks: `stored` when it names a shipped language, else the
/// system's choice.
std::string_view resolveLanguage(std::string_view stored, const std::vector<Locale>& preferred);

}  // namespace engine::i18n
