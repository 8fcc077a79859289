// The real setup screen (scene 1) in a headless engine with every game component,
// the game's scene table and the manager's start-up: the fixture for the setup
// screen, its map panel and its selectable items.
#pragma once

#include "core/core_fixture.hpp"
#include "core/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "menus/setup_ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace setup_testing {

inline constexpr int kSetupScene = 1;
inline constexpr const char* kArea = "Canvas/PlayerConfig";

struct SetupEngine : core_testing::CoreEngine {
    /// Opens the setup screen (again: a fresh screen on the same store) and runs its start-up.
    void open() { start(kSetupScene); }

    [[nodiscard]] menus::SetupUi& screen() {
        auto* s = findByPath("Canvas")->getComponent<menus::SetupUi>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    [[nodiscard]] engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    [[nodiscard]] bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    template <class T>
    [[nodiscard]] T& part(const std::string& path) {
        T* c = at(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    [[nodiscard]] std::string textAt(const std::string& path) { return part<engine::ui::Text>(path).text(); }

    /// Calls a SetupUi operation as a scene binding does.
    bool call(const std::string& op, std::optional<int> arg = std::nullopt) {
        engine::Binding b;
        b.target = findByPath("Canvas");
        b.component = "SetupUI";
        b.op = op;
        if (arg) {
            b.arg.kind = engine::Arg::Kind::Int;
            b.arg.i = *arg;
        }
        return invoke(b);
    }

    /// Taps a field, types `text` into it (after clearing it) and presses Return.
    void type(const std::string& fieldPath, const std::string& text) {
        auto& field = part<engine::ui::InputField>(fieldPath);
        ASSERT_TRUE(click(fieldPath));
        field.setText("");
        auto& ui = installed<engine::ui::UiSystem>();
        ui.typeText(text);
        ui.keyDown(engine::Key::Return);
    }

    /// Chooses option `index` of the dropdown at `path` as the player does.
    bool choose(const std::string& path, int index) { return part<engine::ui::Dropdown>(path).select(index); }

    [[nodiscard]] int prefInt(std::string_view key, int fallback = -99) const { return prefs().getInt(key, fallback); }
    [[nodiscard]] std::string prefString(std::string_view key) const { return prefs().getString(key, "<absent>"); }
};

}  // namespace setup_testing
