/*
 * Resolves which language to use from the stored code and the system's locales, and keeps the
 * engine's translations in step with it. chooseLanguage stores first and then goes through
 * applyStoredLanguage, which reads the setting back, so both paths resolve a code in the same way.
 */
#include "core/language.hpp"

#include "core/settings.hpp"
#include "engine/i18n/languages.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/locales.hpp"

namespace core {

namespace {

std::vector<engine::i18n::Locale> systemLocales() {
    std::vector<engine::i18n::Locale> out;
    for (auto& [language, region] : engine::platform::preferredLocales()) out.push_back({language, region});
    return out;
}

}  // namespace

std::string applyStoredLanguage(engine::Engine& engine) {
    const std::string stored = Settings::of(engine).get(keys::kLanguage);
    const std::string code(engine::i18n::resolveLanguage(stored, systemLocales()));
    auto& translations = engine::i18n::translations(engine);
    // Skips the switch when the resolved language is already in use.
    if (code != translations.language()) translations.use(code, engine.log());
    return translations.language();
}

void chooseLanguage(engine::Engine& engine, std::string_view code) {
    // Only a language we ship is kept; anything else follows the system.
    const bool known = engine::i18n::findLanguage(code) != nullptr;
    Settings::of(engine).set(keys::kLanguage, known ? std::string(code) : std::string());
    applyStoredLanguage(engine);
}

}  // namespace core
