/*
 * Links a dropdown to the stored language setting. onCreate fills the options, onStart selects the
 * one matching the stored code, and choose turns the selected position back into a code for
 * chooseLanguage. All three depend on the order of shippedLanguages, shifted by one for the device
 * entry, and do nothing on an object without a dropdown.
 */
#include "core/language_choice.hpp"

#include "core/language.hpp"
#include "core/settings.hpp"
#include "engine/i18n/languages.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/object.hpp"
#include "engine/ui/dropdown.hpp"

#include <string>
#include <vector>

namespace core {

namespace {

// Option 0 follows the system; option N is the N-th shipped language.
constexpr int kDeviceLanguage = 0;

}  // namespace

void LanguageChoice::onCreate() {
    auto* dropdown = gameObject().getComponent<engine::ui::Dropdown>();
    if (dropdown == nullptr) return;
    // Each language by its own name, as players look for it; the first in theirs.
    std::vector<std::string> options{engine::i18n::N_("Device language")};
    for (const engine::i18n::Language& l : engine::i18n::shippedLanguages()) options.emplace_back(l.name);
    dropdown->setOptions(std::move(options));
}

void LanguageChoice::onStart() {
    auto* dropdown = gameObject().getComponent<engine::ui::Dropdown>();
    if (dropdown == nullptr) return;
    const std::string stored = Settings::of(engine()).get(keys::kLanguage);
    // Stays on the device entry when the stored code matches no shipped language.
    int value = kDeviceLanguage;
    const auto languages = engine::i18n::shippedLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == stored) value = static_cast<int>(i) + 1;
    dropdown->setValue(value);
}

void LanguageChoice::choose() {
    auto* dropdown = gameObject().getComponent<engine::ui::Dropdown>();
    if (dropdown == nullptr) return;
    const int value = dropdown->value();
    const auto languages = engine::i18n::shippedLanguages();
    // Option 1 is languages[0], so the last valid value equals the size; 0 or anything outside the
    // list follows the system.
    if (value > kDeviceLanguage && value <= static_cast<int>(languages.size()))
        chooseLanguage(engine(), languages[static_cast<std::size_t>(value) - 1].code);
    else chooseLanguage(engine(), "");
}

}  // namespace core
