// Gamepads as SDL reports them, through SDL's virtual game controllers under the
// dummy video driver: two pads and the keyboard steer at once, each pad holding
// its player's keys; a bot match gives any pad to player 1; Start and an
// unplugged pad pause the match.
#include "app/modules.hpp"
#include "core/pawn_heading.hpp"
#include "core/settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/video.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/gameplay_ui.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Key;
using engine::Vec2;
namespace keys = core::keys;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDuelScene = 3;
constexpr int kBotScene = 4;

/// A virtual game controller plugged in for the test; unplug() or the destructor pulls it out.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_GameControllerOpen(index);
        EXPECT_NE(pad_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton b, bool down) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(pad_, b);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick(), bind.value.button, down ? 1 : 0), 0) << SDL_GetError();
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(pad_, a);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick(), bind.value.axis, value), 0) << SDL_GetError();
    }
    void unplug() {
        if (pad_ == nullptr) return;
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick() const { return SDL_GameControllerGetJoystick(pad_); }
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID id_ = -1;
};

/// The game with its window (headless): the window's events, pads among them, reach the engine.
struct PadGame {
    engine::platform::Video video;
    testing_support::QuietEngine engine;

    PadGame() {
        app::registerAllComponents(engine.registry);
        std::string error;
        engine::platform::WindowOptions w;
        w.headless = true;
        EXPECT_TRUE(video.open(w, error)) << error;
        app::SystemOptions options;
        options.renderer = &video.renderer();
        options.events = &video.events();
        app::installSystems(engine, options);
        engine.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    }
    void start(int scene, int kind) {
        engine.prefs.setInt(keys::kBotHumanIndex.key, kind);
        ASSERT_TRUE(engine.loadSceneNow(scene));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    void key(Key k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = k == Key::Escape   ? SDL_SCANCODE_ESCAPE
                                : k == Key::Return ? SDL_SCANCODE_RETURN
                                                   : SDL_SCANCODE_W;
        SDL_PushEvent(&e);
        frames(1);
    }
    engine::platform::Device& device() { return engine.installed<engine::platform::Device>(); }
    match::GameplayUi& hud() { return *engine.findByPath("Canvas")->getComponent<match::GameplayUi>(); }
    Vec2 heading(int player) { return core::pawnHeading(engine.input, player, {}); }
};

TEST(Gamepads, TwoPadsAndTheKeyboardSteerThreeThingsAtOnce) {
    PadGame game;
    game.start(kDuelScene, keys::kDuelMatch);
    VirtualPad first;
    VirtualPad second;
    game.frames(1);
    ASSERT_EQ(game.device().padsConnected(), 2);

    // Pad 1's stick steers player 1 left, pad 2's d-pad player 2 up, and the keyboard holds W too.
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    game.key(Key::W, true);
    EXPECT_EQ(game.heading(1), (Vec2{0, 1}));  // W comes before A, as on the keyboard
    EXPECT_TRUE(game.engine.input.held(Key::A));
    EXPECT_EQ(game.heading(2), (Vec2{0, 1}));
    game.key(Key::W, false);
    EXPECT_EQ(game.heading(1), (Vec2{-1, 0})) << "the keyboard letting go of W leaves the pad's A held";

    // A stick inside its dead zone holds nothing.
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -6000);
    game.frames(1);
    EXPECT_EQ(game.heading(1), (Vec2{0, 0}));

    // While both pads steer, Esc pauses and Start resumes.
    game.key(Key::Escape, true);
    EXPECT_TRUE(game.hud().gamePaused);
    EXPECT_EQ(game.heading(2), (Vec2{0, 1}));
    second.button(SDL_CONTROLLER_BUTTON_START, true);
    game.frames(1);
    EXPECT_FALSE(game.hud().gamePaused);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    game.frames(1);
    EXPECT_EQ(game.heading(2), (Vec2{0, 0}));
}

TEST(Gamepads, UnpluggingAPadPausesTheMatchAndLetsGoOfItsKeys) {
    PadGame game;
    game.start(kDuelScene, keys::kDuelMatch);
    VirtualPad first;
    VirtualPad second;
    game.frames(1);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    game.frames(1);
    ASSERT_EQ(game.heading(2), (Vec2{1, 0}));

    second.unplug();
    game.frames(1);
    EXPECT_TRUE(game.hud().gamePaused);
    EXPECT_EQ(game.device().padsConnected(), 1);
    EXPECT_EQ(game.heading(2), (Vec2{0, 0}));

    // A pad plugged in again takes the free slot: player 2 once more.
    VirtualPad again;
    game.frames(1);
    again.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    game.frames(1);
    EXPECT_EQ(game.heading(2), (Vec2{0, -1}));
    EXPECT_EQ(game.heading(1), (Vec2{0, 0}));
}

TEST(Gamepads, InABotMatchEitherPadSteersPlayerOne) {
    PadGame game;
    game.start(kBotScene, keys::kBotMatch);
    VirtualPad first;
    VirtualPad second;
    game.frames(1);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    game.frames(1);
    EXPECT_EQ(game.heading(1), (Vec2{-1, 0}));
    EXPECT_FALSE(game.engine.input.held(Key::J));

    // Out of the match, the second pad is player 2's again (the home screen's pawns).
    ASSERT_TRUE(game.engine.loadSceneNow(0));
    game.frames(2);
    EXPECT_EQ(game.heading(1), (Vec2{0, 0})) << "what the pad held for player 1 went up";
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    game.frames(1);
    EXPECT_EQ(game.heading(2), (Vec2{0, 1}));
}

}  // namespace
