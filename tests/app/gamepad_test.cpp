// Gamepads as SDL reports them, through SDL's virtual game controllers under the
// dummy video driver: two pads and the keyboard steer at once, each pad holding
// its player's keys; a bot match gives any pad to player 1; Start and an
// unplugged pad pause the match; a d-pad alone plays whole matches on every map.
#include "app/modules.hpp"
#include "app/sim/bag_chaser.hpp"
#include "core/pawn_heading.hpp"
#include "core/settings.hpp"
#include "engine/base/random.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "match/player_control.hpp"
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
        app::registerAllComponents(engine.registry());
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
        engine.prefs().setInt(keys::kBotHumanIndex.key, kind);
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
    Vec2 heading(int player) { return core::headingVector(core::heldHeading(engine.input(), player)); }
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
    EXPECT_TRUE(game.engine.input().held(Key::A));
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
    EXPECT_FALSE(game.engine.input().held(Key::J));

    // Out of the match, the second pad is player 2's again (the home screen's pawns).
    ASSERT_TRUE(game.engine.loadSceneNow(0));
    game.frames(2);
    EXPECT_EQ(game.heading(1), (Vec2{0, 0})) << "what the pad held for player 1 went up";
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    game.frames(1);
    EXPECT_EQ(game.heading(2), (Vec2{0, 1}));
}

// Letting go of the stick is letting go of a key: the pawn keeps the way it was sent.
TEST(Gamepads, AStickLetGoLeavesThePawnTheHeadingItGave) {
    PadGame game;
    game.engine.prefs().setInt(keys::kControlsHintSeen.key, 1);
    game.start(kBotScene, keys::kBotMatch);
    VirtualPad pad;
    game.frames(1);
    auto& pawn = *game.engine.findByPath("Player1")->getComponent<match::PlayerControl>();
    pawn.pressedUp(1);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    game.frames(3);
    EXPECT_EQ(pawn.heading(), (Vec2{1, 0})) << "the stick alone steers";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    game.frames(3);
    EXPECT_EQ(pawn.heading(), (Vec2{1, 0})) << "and its heading is kept";
    EXPECT_TRUE(pawn.p1Right && !pawn.p1Up);
}

// A whole bot match on every map at every bot speed, steered by a pad's d-pad
// alone as a player holding the way to the bag would: every one ends.
TEST(Gamepads, ADPadAlonePlaysAWholeMatchOnEveryMapAtEverySpeed) {
    for (int map = 0; map < 6; ++map)
        for (int d = 0; d < 3; ++d) {
            PadGame game;
            game.engine.random().setSeed(100 + map * 3 + d);
            game.engine.prefs().setInt(keys::kMapIndex.key, map);
            game.engine.prefs().setInt(keys::kBotDifficulty.key, d);
            game.engine.prefs().setInt(keys::kCollectThreshold.key, 3);
            game.engine.prefs().setInt(keys::kControlsHintSeen.key, 1);
            game.start(kBotScene, keys::kBotMatch);
            VirtualPad pad;
            game.frames(1);
            auto& gm = *game.engine.findByPath("GameManager")->getComponent<match::GameManager>();
            sim::BagChaser chaser;
            const engine::GameObject& pawn = *game.engine.findByPath("Player1");
            SDL_GameControllerButton held = SDL_CONTROLLER_BUTTON_INVALID;
            int f = 0;
            for (; f < 60 * 240 && !gm.gameFinished; ++f) {
                const auto choice = chaser.choose(gm, pawn);
                const SDL_GameControllerButton want = choice.want.y > 0   ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                                      : choice.want.x < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                      : choice.want.y < 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                      : choice.want.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                                          : SDL_CONTROLLER_BUTTON_INVALID;
                if (want != held) {
                    if (held != SDL_CONTROLLER_BUTTON_INVALID) pad.button(held, false);
                    if (want != SDL_CONTROLLER_BUTTON_INVALID) pad.button(want, true);
                    held = want;
                }
                game.frames(1);
            }
            EXPECT_TRUE(gm.gameFinished) << "map " << map + 1 << ", speed " << d << ": " << gm.bagsCollected1 << "-"
                                         << gm.bagsCollected2 << " after " << f * kFrame << " s";
            EXPECT_GE(gm.bagsCollected1, 1) << "the pad's player scored on map " << map + 1;
        }
}
}  // namespace
