// The real home screen (scene 0) in a headless engine as the game runs it, with
// helpers to press its buttons by path as a tap would.
#pragma once

#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/game_engine.hpp"
#include "menus/home_ui.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace home_testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct HomeEngine : match_testing::GameEngine {
    /// Loads the home screen now and runs its first frame (the start-ups).
    void start() {
        std::vector<engine::LoadError> errors;
        const bool loaded = loadSceneNow(0, &errors);
        ASSERT_TRUE(loaded) << (errors.empty() ? std::string("?") : errors.front().text());
        runFrame(kFrame);
    }

    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = findByPath(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    /// Whether the object at `path` is switched on (its panel may still be closed).
    [[nodiscard]] bool shown(const std::string& path) const { return object(path).activeSelf(); }
    /// Opens the settings panel, where the sound, music and placement buttons are.
    void openSettings() {
        if (!shown("Canvas/SettingsPanel")) {
            ASSERT_TRUE(click("Canvas/Settings"));
        }
    }

    /// Clicks the button at `path` as a tap on it would; false when it did not act.
    bool click(const std::string& path) {
        engine::GameObject* o = findByPath(path);
        return o != nullptr && installed<engine::ui::UiSystem>().clickObject(*o);
    }
    /// Taps the canvas at the centre of the object at `path`: the click goes to
    /// whatever is drawn on top there.
    void tapOn(const std::string& path) {
        auto& ui = installed<engine::ui::UiSystem>();
        const auto r = ui.screenRect(object(path));
        ui.tap({r.x + r.w / 2, r.y + r.h / 2});
    }

    [[nodiscard]] int silver() { return core::UniversalManager::state(*this).silverCoinsCount; }
    [[nodiscard]] menus::HomeUi& home() const { return *menus::HomeUi::state(const_cast<HomeEngine&>(*this)).instance; }
    [[nodiscard]] engine::GameObject& manager() const {
        return core::UniversalManager::state(const_cast<HomeEngine&>(*this)).instance->gameObject();
    }
    [[nodiscard]] engine::GameObject& audios() const { return *manager().findChild("Audios"); }
    [[nodiscard]] engine::audio::AudioSource& music() const {
        return *manager().findChild("Music")->getComponent<engine::audio::AudioSource>();
    }
    [[nodiscard]] engine::audio::AudioSource& clickSound() const {
        return *core::UniversalManager::clickSound(const_cast<HomeEngine&>(*this));
    }
    [[nodiscard]] const std::string& soundIcon() const { return home().audioButton->sprite(); }
    [[nodiscard]] const std::string& musicIcon() const { return home().musicButton->sprite(); }
};

// Where the home screen's controls sit.
inline const std::string kSettings = "Canvas/SettingsPanel/Card/";
inline const std::string kSoundButton = kSettings + "Sound/Back/Button";
inline const std::string kMusicButton = kSettings + "Music/Back/Button";

/// The placement option (player 1 or 2, placement 0 or 1) of the settings panel.
inline std::string placement(int player, int value) {
    return kSettings + "P" + std::to_string(player) + "Placement/Options/Placement" + std::to_string(value);
}

}  // namespace home_testing
