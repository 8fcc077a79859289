// Drawing again only what changed must give the picture that drawing every frame
// whole gives. Each case plays one screen twice side by side, with the same seed
// and the same input, once redrawing changes only and once drawing everything,
// and compares the two pictures pixel for pixel every few frames, through the
// screens' animations (roaming pawns, the breathing play button, the blinking
// caret, the ads video's countdown), presses, focus moves, panels opening and
// closing, text typed, lists scrolled and matches played and decided.
#include "app/modules.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_system.hpp"
#include "engine/script/script.hpp"
#include "support/game_run.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Case {
    const char* what;
    int scene;
    std::map<std::string, int> prefs;
    const char* script;
    int frames;
};

/// One run of a screen, drawing into its own window.
class Run {
public:
    Run(const Case& c, bool changesOnly, bool windowed) {
        engine.log().setEcho(false);
        engine::platform::WindowOptions w;
        w.headless = !windowed;
        w.redrawChangesOnly = changesOnly;
        app::SystemOptions options;
        options.drawEveryFrame = true;
        if (!testing_support::installGame(video, engine, w, c.script, c.what, options)) return;
        engine.prefs().setInt("ConsentGiven", 1);
        engine.prefs().setInt("PolicyAccepted", 1);
        for (const auto& [key, value] : c.prefs) engine.prefs().setInt(key, value);
        engine.random().setSeed(11);
        ok = engine.loadSceneNow(c.scene);
    }

    /// Plays one frame; with `shot`, saves its picture there.
    void frame(const std::string& shot) {
        auto& render = engine.installed<engine::render::RenderSystem>();
        if (!shot.empty()) render.requestScreenshot(shot);
        testing_support::playFrame(engine, kFrame);
    }

    engine::platform::Video video;  // outlives the engine's textures
    engine::Engine engine;
    bool ok = false;
};

/// How many pixels of two saved pictures differ (-1: one is missing).
long differing(const std::string& a, const std::string& b) {
    SDL_Surface* x = SDL_LoadBMP(a.c_str());
    SDL_Surface* y = SDL_LoadBMP(b.c_str());
    long n = -1;
    if (x != nullptr && y != nullptr && x->w == y->w && x->h == y->h && x->format->format == y->format->format) {
        n = 0;
        const int bytes = x->w * x->format->BytesPerPixel;
        for (int row = 0; row < x->h; ++row) {
            const auto* p = static_cast<const Uint8*>(x->pixels) + row * x->pitch;
            const auto* q = static_cast<const Uint8*>(y->pixels) + row * y->pitch;
            for (int i = 0; i < bytes; ++i) n += p[i] != q[i] ? 1 : 0;
        }
    }
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return n;
}

void playSideBySide(const Case& c, bool windowed) {
    SCOPED_TRACE(std::string(c.what) + (windowed ? ", in a 540 x 960 window" : ", on the whole canvas"));
    Run changes(c, true, windowed);
    Run whole(c, false, windowed);
    ASSERT_TRUE(changes.ok && whole.ok);
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string a = (dir / ("mazebags_changes_" + std::to_string(getpid()) + ".bmp")).string();
    const std::string b = (dir / ("mazebags_whole_" + std::to_string(getpid()) + ".bmp")).string();
    int mismatches = 0;
    for (int f = 0; f < c.frames && mismatches < 3; ++f) {
        const bool compare = f % 3 == 2;
        changes.frame(compare ? a : "");
        whole.frame(compare ? b : "");
        if (!compare) continue;
        const long n = differing(a, b);
        if (n != 0) {
            ++mismatches;
            ADD_FAILURE() << "frame " << f << ": " << n << " bytes differ from the whole redraw";
        }
    }
    EXPECT_TRUE(changes.engine.installed<engine::script::ScriptPlayer>().errors().empty());
    std::error_code ec;
    std::filesystem::remove(a, ec);
    std::filesystem::remove(b, ec);
}

const Case kCases[] = {
    {"the home screen: pawns, the glow, focus moves, the settings panel and a switch",
     0,
     {},
     "20 key Down down\n21 key Down up\n30 key Down down\n31 key Down up\n40 click Canvas/Settings\n"
     "55 click Canvas/SettingsPanel/Card/Sound/Back/Button\n65 click Canvas/SettingsPanel/Card/Close\n"
     "75 click Canvas/Gift/Button\n",
     90},
    {"the setup screen: a name typed, the caret, a dropdown, the maps panel",
     1,
     {},
     "5 click Canvas/PlayerConfig/P1Column/P1NameInput\n8 text Ann\n40 key Backspace down\n41 key Backspace up\n"
     "50 key Return down\n51 key Return up\n55 click Canvas/PlayerConfig/Options/BotDifficultySelect\n"
     "62 key Escape down\n63 key Escape up\n66 key Down down\n67 key Down up\n"
     "70 click Canvas/PlayerConfig/Options/MapButton\n",
     84},
    {"the shop: tabs, a press, a list scrolled, the video overlay",
     2,
     {},
     "5 click Canvas/Tabs/Skins\n12 tap 540 1000\n20 set Canvas/contentPanel/skinsPanel/Scroll/Content "
     "RectTransform.anchoredPosition [0, 300]\n30 set Canvas/contentPanel/skinsPanel/Scroll/Content "
     "RectTransform.anchoredPosition [0, 640]\n40 click Canvas/Tabs/Offers\n"
     "45 click Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go\n",
     75},
    {"a duel: both pawns moving, then the pause card",
     3,
     {{"BotHumanIndexNo", 1}},
     "2 key D down\n4 key Left down\n40 click Canvas/Pause\n",
     60},
    {"a bot match decided: the end panel over the moving bot",
     4,
     {{"BotHumanIndexNo", 0}, {"CollectThreshold", 3}},
     "2 key D down\n20 set GameManager GameManager.bagsCollected1 3\n"
     "21 call Canvas gameplayUI.WinnerAnnouncement 1\n",
     50},
};

}  // namespace

TEST(RedrawChanges, GivesThePictureOfAWholeRedrawInAWindow) {
    for (const Case& c : kCases) playSideBySide(c, true);
}

TEST(RedrawChanges, GivesThePictureOfAWholeRedrawOnTheWholeCanvas) {
    // Fewer cases: the canvas's pictures are four times larger.
    playSideBySide(kCases[0], false);
    playSideBySide(kCases[4], false);
}
