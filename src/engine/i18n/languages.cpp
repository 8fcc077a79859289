/*
 * Picks one of the shipped languages from a fixed table, by stored code or by system locales.
 * Results are views into that table, so they stay valid however short-lived the arguments are.
 */
#include "engine/i18n/languages.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine::i18n {

namespace {

// Order matters: when only the language matches, the first row that fits is taken.
constexpr std::array<Language, 6> kLanguages{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"es", "Español"},
    {"pt_BR", "Português (Brasil)"},
    {"ja", "日本語"},
    {"zh_CN", "简体中文"},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::span<const Language> shippedLanguages() { return kLanguages; }

const Language* findLanguage(std::string_view code) {
    for (const Language& l : kLanguages)
        if (l.code == code) return &l;
    return nullptr;
}

std::string_view matchLocales(const std::vector<Locale>& preferred) {
    // Each locale gets both passes before the next one is looked at, so de_AT followed by en_US
    // gives "de".
    for (const Locale& locale : preferred) {
        const std::string language = lower(locale.language);
        const std::string region = lower(locale.region);
        if (language.empty()) continue;
        // Language and region exactly ("pt_BR"), then the language alone ("de" for
        // de_AT; pt_PT gets Brazilian Portuguese and zh_TW Simplified Chinese, the
        // nearest we have, rather than English).
        for (const Language& l : kLanguages)
            if (!region.empty() && lower(l.code) == language + "_" + region) return l.code;
        for (const Language& l : kLanguages) {
            const std::string code = lower(l.code);
            // The "_" keeps a code from matching a mere prefix of another. For pt_PT, "pt_pt" is
            // not found above, then "pt_br" starts with "pt_" and pt_BR is returned.
            if (code == language || code.starts_with(language + "_")) return l.code;
        }
    }
    return "en";
}

std::string_view resolveLanguage(std::string_view stored, const std::vector<Locale>& preferred) {
    // This match is exact and case-sensitive: a stored "pt_br" is not found and the locales
    // decide.
    if (const Language* l = findLanguage(stored)) return l->code;
    return matchLocales(preferred);
}

}  // namespace engine::i18n
