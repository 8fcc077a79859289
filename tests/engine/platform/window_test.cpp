// The SDL seam as SDL reports things: a touch arrives once (as a finger, not again
// as a mouse click), keys by scancode, F11 and Alt+Enter toggle fullscreen, and
// minimising reaches the engine as one notice.
#include "engine/platform/video.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <filesystem>

using engine::platform::PlatformEvent;
using T = PlatformEvent::Type;

namespace {

// Pushes hand-made SDL events into SDL's queue, polls them through the engine's event source and
// compares what comes out; two tests also read back pixels. A test opens the fixture's Video
// first, then pushes, then polls, and state such as fullscreen is looked at only after the poll.
// The tests that need a particular window size open the Video themselves instead of through
// open().
class SeamTest : public ::testing::Test {
protected:
    void open(bool headless) {
        engine::platform::WindowOptions o;
        o.headless = headless;
        std::string error;
        ASSERT_TRUE(video_.open(o, error)) << error;
        SDL_PumpEvents();
        // Opening a window queues notices of its own. Pumping brings in what is still pending and
        // the flush drops it, so the tests can compare exact event counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::vector<PlatformEvent> poll() {
        std::vector<PlatformEvent> out;
        video_.events().pollEvents(out);
        return out;
    }
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so only 1 will do.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The sym field stays 0 unless a test sets it, so these events can be told apart by scancode
    // alone.
    static SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        return e;
    }

    engine::platform::Video video_;
};

}  // namespace

TEST_F(SeamTest, ATouchArrivesOnceAsAFingerAndTheMouseStaysTheMouse) {
    open(true);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.25 of 1080 is 270 and 0.5 of 1920
    // is 960, the canvas position expected below.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    push(finger);
    // SDL's own mouse copy of the same touch.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    // This id marks a mouse event that SDL made from a touch. If it were let through, four events
    // would arrive instead of three.
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 270;
    copy.button.y = 960;
    push(copy);
    // The copy keeps y at 0.5; the new x of 0.75 becomes 810 on the canvas.
    SDL_Event second = finger;
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.75f;
    push(second);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    // Differs from SDL_TOUCH_MOUSEID, so this click is a real mouse and has to be kept.
    mouse.button.which = 0;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 100;
    mouse.button.y = 200;
    push(mouse);

    const auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, T::PointerDown);
    EXPECT_EQ(events[0].pointer, 7);
    EXPECT_FLOAT_EQ(events[0].position.x, 270);
    EXPECT_FLOAT_EQ(events[0].position.y, 960);
    EXPECT_EQ(events[1].pointer, 8);
    EXPECT_FLOAT_EQ(events[1].position.x, 810);
    EXPECT_EQ(events[2].pointer, engine::platform::kMousePointer);
    EXPECT_FLOAT_EQ(events[2].position.x, 100);
}

TEST_F(SeamTest, KeysAreReportedByTheirPlaceOnTheKeyboard) {
    open(true);
    // The key in the place of W on a US board, whatever letter it carries here.
    SDL_Event w = key(SDL_KEYDOWN, SDL_SCANCODE_W);
    // The symbol says Z, as on an AZERTY keyboard, while the scancode still says W. Getting Key::W
    // shows that the scancode decides.
    w.key.keysym.sym = SDLK_z;
    push(w);
    push(key(SDL_KEYUP, SDL_SCANCODE_L));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F5));  // not one the game names
    const auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, T::KeyDown);
    EXPECT_EQ(events[0].key, engine::Key::W);
    EXPECT_EQ(events[1].type, T::KeyUp);
    EXPECT_EQ(events[1].key, engine::Key::L);
    // A key without a name in the engine is still reported, as Key::Count, and not dropped.
    EXPECT_EQ(events[2].key, engine::Key::Count);
}

TEST_F(SeamTest, F11AndAltEnterToggleFullscreen) {
    open(false);  // a real window, on the dummy display
    // A trial switch: on a display that refuses fullscreen, the checks below would fail whatever
    // the shortcuts did.
    video_.window().setFullscreen(true);
    if (!video_.window().fullscreen()) GTEST_SKIP() << "this display cannot go fullscreen";
    video_.window().setFullscreen(false);
    ASSERT_FALSE(video_.window().fullscreen());

    push(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    push(key(SDL_KEYUP, SDL_SCANCODE_F11));
    // The poll is needed for its effect, though its result is not used. Press and release are
    // drained together, so a release that toggled too would undo the press.
    poll();
    EXPECT_TRUE(video_.window().fullscreen());
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT));
    poll();
    EXPECT_FALSE(video_.window().fullscreen());
    // A held key repeating does not flip it back and forth.
    SDL_Event repeat = key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    repeat.key.repeat = 1;
    push(repeat);
    poll();
    EXPECT_FALSE(video_.window().fullscreen());
    // Return alone is only a key.
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    const auto events = poll();
    EXPECT_FALSE(video_.window().fullscreen());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, engine::Key::Return);
}

TEST_F(SeamTest, MinimisingAndGoingToTheBackgroundReachTheEngine) {
    open(true);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    // push() takes the event by value, so changing e here does not touch the one already queued.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    SDL_Event away{};
    // An app sent to the background gives the same Minimised event as a minimised window, so the
    // engine has one case to handle.
    away.type = SDL_APP_WILLENTERBACKGROUND;
    push(away);
    const auto events = poll();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, T::Minimised);
    EXPECT_EQ(events[1].type, T::Restored);
    EXPECT_EQ(events[2].type, T::FocusLost);
    EXPECT_EQ(events[3].type, T::Minimised);
}

TEST_F(SeamTest, ALetterboxedWindowMapsPointersOntoTheCanvasAndShotsAreAtCanvasSize) {
    // Twice as wide as the portrait canvas needs: bars left and right.
    engine::platform::WindowOptions o;
    o.headless = false;
    o.width = 1080;
    o.height = 960;
    std::string error;
    ASSERT_TRUE(video_.open(o, error)) << error;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The 1080 x 1920 canvas fits by height: 960 / 1920 = 0.5. The picture is then 540 pixels
    // wide, with a bar of (1080 - 540) / 2 = 270 on each side.
    EXPECT_FLOAT_EQ(video_.renderer().pixelScale(), 0.5f);
    // A window x becomes (x - 270) / 0.5 and a window y becomes y / 0.5: 809 gives 1078, and 100
    // gives -340, which is passed on and not clamped to the canvas edge.
    const struct {
        int x, y;
        float canvasX, canvasY;
    } points[] = {
        {540, 480, 540, 960},    // the middle
        {270, 0, 0, 0},          // the canvas's top-left corner
        {809, 959, 1078, 1918},  // near its bottom-right corner
        {100, 480, -340, 960},   // on the left bar: outside the canvas
    };
    for (const auto& p : points) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = p.x;
        e.button.y = p.y;
        push(e);
    }
    const auto events = poll();
    ASSERT_EQ(events.size(), std::size(points));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(events[i].position.x, points[i].canvasX);
        EXPECT_FLOAT_EQ(events[i].position.y, points[i].canvasY);
    }

    // Nothing is drawn after the clear, so the background alone must fill the shot. The shot is
    // taken before endFrame, while the frame is still open.
    video_.renderer().beginFrame({1, 0, 0, 1});
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-seam-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(video_.renderer().saveScreenshot(file, error)) << error;
    video_.renderer().endFrame();
    testing_support::Picture shot(file);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 1080);
    EXPECT_EQ(shot.height(), 1920);
    // The canvas only, no bar: red to the edges.
    EXPECT_GT(shot.at(1, 960).r, 200);
    EXPECT_GT(shot.at(1078, 960).r, 200);
    std::filesystem::remove_all(dir);
}

TEST_F(SeamTest, CtrlVPastesTheClipboardAsTypedTextOnlyWhileAFieldTakesText) {
    open(false);
    if (SDL_SetClipboardText("Zoë 2") != 0) GTEST_SKIP() << "no clipboard here: " << SDL_GetError();
    SDL_Event paste = key(SDL_KEYDOWN, SDL_SCANCODE_V, KMOD_LCTRL);
    paste.key.keysym.sym = SDLK_v;

    video_.events().stopTextInput();
    push(paste);
    auto events = poll();
    ASSERT_EQ(events.size(), 1u) << "without a field taking text, Ctrl+V is only a key";

    video_.events().startTextInput({0, 0, 100, 40});
    push(paste);
    // Polled while the field still takes text: the event that gave one entry above now gives two,
    // the key press first and the text after it.
    events = poll();
    video_.events().stopTextInput();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, T::KeyDown);
    EXPECT_EQ(events[1].type, T::TextInput);
    EXPECT_EQ(events[1].text, "Zoë 2");
}

TEST_F(SeamTest, NothingIsDrawnOnTheBarsOfALandscapeWindow) {
    // The portrait canvas in a 1280 x 720 window: 405 pixels wide in the middle.
    engine::platform::WindowOptions o;
    o.headless = false;
    o.width = 1280;
    o.height = 720;
    std::string error;
    ASSERT_TRUE(video_.open(o, error)) << error;
    auto* renderer = static_cast<SDL_Renderer*>(video_.renderer().nativeRenderer());
    // Reads a single pixel, hence the pitch of 4 bytes, and masks off the alpha so that colours
    // compare as RRGGBB.
    auto pixel = [&](int x, int y) {
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0) << SDL_GetError();
        return p & 0xffffff;
    };
    // Spans x from -2000 to 3080. At a scale of 720 / 1920 = 0.375 that is more than the 437.5
    // pixels of bar on either side, so both bars would be covered if nothing held the drawing
    // back.
    const engine::platform::RectF wide{-2000, -500, 5080, 2920};  // far past every edge of the canvas
    // The second round shows that lifting a clip brings back the limit to the canvas and does not
    // leave drawing unbounded.
    for (int clipped = 0; clipped < 2; ++clipped) {
        SCOPED_TRACE(clipped ? "after a clip was set and lifted" : "with no clip set");
        video_.renderer().beginFrame({0, 0, 1, 1});
        if (clipped) {
            video_.renderer().setClip(engine::platform::RectF{100, 100, 200, 200});
            video_.renderer().setClip(std::nullopt);
        }
        video_.renderer().fillRect(wide, {1, 1, 1, 1});
        // Red goes over the white fill, so both ways of drawing are tried against the bars, and
        // the canvas must end up red.
        video_.renderer().draw(video_.renderer().whiteTexture(), nullptr, wide, {1, 0, 0, 1});
        video_.renderer().endFrame();  // the frame's draws are done here
        EXPECT_EQ(pixel(640, 360), 0xff0000u) << "the canvas is drawn";
        EXPECT_EQ(pixel(100, 360), 0u) << "the left bar stays black";
        EXPECT_EQ(pixel(1200, 10), 0u) << "the right bar stays black";
    }
}
