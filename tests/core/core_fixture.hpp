// A fresh headless engine (no window, no sound) with every game component
// registered and the game's own scene table, for the application core's tests. The
// manager's shared state belongs to the engine, so each fixture starts clean.
#pragma once

#include "app/modules.hpp"
#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "sdk/review/review_service.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

namespace core_testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct CoreEngine : testing_support::QuietEngine {
    CoreEngine() {
        app::installSystems(*this);
        app::registerAllComponents(registry());
        loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    }

    /// Loads a scene of the game now and runs one frame (the start-ups).
    void start(int buildIndex = 0) {
        std::vector<engine::LoadError> errors;
        const bool loaded = loadSceneNow(buildIndex, &errors);
        ASSERT_TRUE(loaded) << (errors.empty() ? std::string("?") : errors.front().text());
        runFrame(kFrame);
    }

    [[nodiscard]] engine::GameObject& manager() { return core::UniversalManager::state(*this).instance->gameObject(); }
    [[nodiscard]] engine::GameObject* adsObject() { return manager().findChild("AdsManager"); }

    /// Clicks the button at `path` as a tap would; false when it did not act.
    bool click(const std::string& path) {
        engine::GameObject* o = findByPath(path);
        return o != nullptr && installed<engine::ui::UiSystem>().clickObject(*o);
    }

    /// The review SDK with every step held until the test completes it.
    sdk::review::ReviewService& scriptedReviews() {
        auto& reviews = installed<sdk::review::ReviewService>();
        reviews.mode = sdk::review::ReviewService::Mode::Scripted;
        return reviews;
    }

    /// Calls an operation of the manager the way a button binding does.
    bool policyAnswer(int index) {
        engine::Binding b;
        b.target = manager().ref();
        b.component = "UniversalManager";
        b.op = "PolicyAgreement";
        b.arg.kind = engine::Arg::Kind::Int;
        b.arg.i = index;
        return invoke(b);
    }

    /// How many live objects carry a manager.
    [[nodiscard]] int managerCount() const {
        int n = 0;
        for (auto* c : components())
            if (dynamic_cast<core::UniversalManager*>(c) != nullptr) ++n;
        return n;
    }
};

/// Copies every stored preference, as a later run of the game would find them.
inline void copyPrefs(const engine::Engine& from, engine::Engine& to) {
    for (const auto& [key, value] : from.prefs().all()) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) to.prefs().setInt(key, *i);
        else to.prefs().setString(key, std::get<std::string>(value));
    }
}

}  // namespace core_testing
