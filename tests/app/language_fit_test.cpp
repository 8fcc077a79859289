// Every screen in every language keeps its texts in their boxes: each state a
// player can reach (panels, tabs, overlays, the match's cards) is played in each
// shipped language in a 540 x 960 window and on the whole 1080 x 1920 canvas, and
// every text drawn must fit its box, needing an ellipsis only where English does.
// With MAZEBAGS_FIT_SHOTS=FOLDER it also saves each state's picture there, to look at.
#include "app/modules.hpp"
#include "core/settings.hpp"
#include "engine/base/random.hpp"
#include "engine/i18n/languages.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_system.hpp"
#include "engine/script/script.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "support/game_run.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Both the English run and the run it is compared with advance by this same fixed step, so a given
// frame number means the same game time in each.
constexpr float kFrame = 1.0f / 60.0f;

// One row of the table that play() turns into a screen: it writes the prefs, loads the scene, then
// lets the script act on it. The two flags come last with defaults, so a row names them only when
// it needs them.
struct State {
    const char* name;
    int scene;
    // Written after play() has granted consent and accepted the policy, so a row can take either
    // back: "home-policy" sets ConsentGiven to 0 again.
    std::map<std::string, int> prefs;
    // Each line starts with the frame it acts on, which has to come before kStateFrames or the
    // line is never reached.
    const char* script;
    bool signedIn = false;
    bool weekend = false;
};

// Each reached by the game's own operations and clicks, as a player would.
const State kStates[] = {
    {"home", 0, {}, ""},
    {"home-play", 0, {}, "2 call Canvas HomeUI.SetPlayPanel"},
    {"home-settings", 0, {}, "2 call Canvas HomeUI.SetSettingsPanel"},
    {"home-credits", 0, {}, "2 call Canvas HomeUI.SetCreditsPanel"},
    {"home-gift", 0, {}, "2 call Canvas HomeUI.GiftPanelEnable true"},
    {"home-links", 0, {}, "2 call Canvas HomeUI.SocialMediaToggle true"},
    {"home-policy", 0, {{"ConsentGiven", 0}}, ""},
    {"home-review", 0, {{"GlobalPlayPressed", 2}}, ""},
    {"home-sign-in", 0, {}, "2 call Canvas HomeUI.ShowLeaderboard"},
    {"home-leaderboards", 0, {}, "2 call Canvas HomeUI.ShowLeaderboard", true},
    {"home-achievements", 0, {}, "2 call Canvas HomeUI.ShowAchievement", true},
    {"setup", 1, {}, ""},
    {"setup-duel", 1, {{"BotHumanIndexNo", 1}}, ""},
    {"setup-game", 1, {}, "2 click Canvas/PlayerConfig/Options/GameModeButton"},
    {"setup-chase",
     1,
     {},
     "2 click Canvas/PlayerConfig/Options/GameModeButton\n4 click Canvas/GameConfig/Card/ChaseMode"},
    {"setup-chase-notice",
     1,
     {},
     "2 click Canvas/PlayerConfig/Options/GameModeButton\n4 click Canvas/GameConfig/Card/ChaseMode\n"
     "6 click Canvas/GameConfig/Card/Done"},
    {"setup-maps", 1, {}, "2 click Canvas/PlayerConfig/Options/MapButton"},
    {"setup-not-yours", 1, {}, "2 call Canvas SetupUI.GoToStorePanel Canvas/GoToStore"},
    {"shop", 2, {}, "", false, true},
    {"shop-skins", 2, {}, "2 click Canvas/Tabs/Skins"},
    {"shop-maps", 2, {}, "2 click Canvas/Tabs/Maps"},
    {"shop-offers", 2, {}, "2 click Canvas/Tabs/Offers"},
    {"shop-no-video",
     2,
     {},
     "2 click Canvas/Tabs/Offers\n3 ads video-ready false\n"
     "5 click Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go"},
    {"shop-video",
     2,
     {},
     "2 click Canvas/Tabs/Offers\n3 ads video-ready true\n"
     "5 click Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go"},
    {"shop-video-reward",
     2,
     {},
     "2 click Canvas/Tabs/Offers\n3 ads video-ready true\n5 click "
     "Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go\n"
     "8 ads video-reward"},
    {"shop-offerwall",
     2,
     {},
     "2 click Canvas/Tabs/Offers\n3 ads offerwall-available true\n"
     "5 click Canvas/contentPanel/offersPanel/Entries/Offerwall/Go"},
    {"shop-offer-reward",
     2,
     {},
     "2 click Canvas/Tabs/Offers\n3 ads credit {\"credits\": \"25\", \"totalCredits\": \"25\"}"},
    {"duel", 3, {{"BotHumanIndexNo", 1}}, ""},
    {"duel-paused", 3, {{"BotHumanIndexNo", 1}}, "2 click Canvas/Pause"},
    {"duel-won",
     3,
     {{"BotHumanIndexNo", 1}},
     "2 set GameManager GameManager.bagsCollected2 3\n3 call Canvas gameplayUI.WinnerAnnouncement 2"},
    {"bot", 4, {}, ""},
    {"bot-won", 4, {}, "2 set GameManager GameManager.bagsCollected1 3\n3 call Canvas gameplayUI.WinnerAnnouncement 1"},
};

// The latest script line in the table acts on frame 8, so twenty frames leave the panel it opens
// some time to settle before the texts are measured. A row with a later line may need this raised.
constexpr int kStateFrames = 20;

// The defaults describe a text that fits whole. An overflow fails in any language, while a cut is
// held against the English run of the same state.
struct Shown {
    bool cut = false;      // ended in an ellipsis
    std::string overflow;  // how it left its box, if it did
    std::string text;
};

/// One state in one language at one window size: what each drawn text showed,
/// by its object's path (and its place among texts of the same path).
std::map<std::string, Shown> play(const State& s, const std::string& language, int width, int height,
                                  const std::string& shot) {
    std::map<std::string, Shown> out;
    // Declared before the engine so that it is destroyed after it: the engine's textures belong to
    // this video's renderer.
    engine::platform::Video video;
    testing_support::QuietEngine engine;
    engine::platform::WindowOptions w;
    w.headless = width == 1080;  // the whole canvas, or a window at half its scale
    w.width = width;
    w.height = height;
    // The pictures rasterised once serve every run (it is only a cache).
    w.pictureCacheFolder = engine::platform::defaultPictureCacheFolder();
    // The language as the player left it in the save: the game speaks it from the start.
    core::Settings(engine.prefs()).set(core::keys::kLanguage, language);
    app::SystemOptions options;
    options.dataFolder = MAZEBAGS_DATA_DIR;
    if (!testing_support::installGame(video, engine, w, s.script, s.name, options)) return out;
    auto& translations = engine::i18n::translations(engine);
    // Without this check, a language that failed to load could fall back to English, and the
    // comparison would then pass by measuring English against itself.
    EXPECT_EQ(translations.language(), language);
    // Done before the scene loads, so the leaderboard and achievement scripts find the player
    // already signed in.
    if (s.signedIn)
        if (auto* games = sdk::games::SimulatedGameServices::find(engine)) games->startSignedIn();
    // A Saturday, for the shop's weekend badge; a Wednesday otherwise.
    engine.installed<engine::platform::Device>().setClock(
        engine::platform::FixedClock::atLocal({{2027, 1, s.weekend ? 9 : 6}, 12, 0, 0}, 0));
    engine.prefs().setInt("ConsentGiven", 1);
    engine.prefs().setInt("PolicyAccepted", 1);
    // These must follow the two lines above, which would otherwise overwrite a row's own
    // ConsentGiven.
    for (const auto& [key, value] : s.prefs) engine.prefs().setInt(key, value);
    // A fixed seed, set before the scene loads, keeps random choices equal between languages, so
    // the texts of two runs can be paired by path.
    engine.random().setSeed(5);
    if (!engine.loadSceneNow(s.scene)) {
        ADD_FAILURE() << s.name << ": scene " << s.scene;
        return out;
    }
    auto& player = engine.installed<engine::script::ScriptPlayer>();
    for (int f = 0; f < kStateFrames; ++f) {
        engine.runFrame(kFrame);
        player.afterFrame();
    }
    // A script line that found no object would leave the plain screen up, and its texts might well
    // fit. Failing here keeps such a state from counting as checked.
    EXPECT_TRUE(player.errors().empty()) << s.name;
    auto& render = engine.installed<engine::render::RenderSystem>();
    // The request has to come before the draw that is to be saved.
    if (!shot.empty()) render.requestScreenshot(shot);
    // Everything below reads what this draw left behind: the picture of each text, its texture and
    // the words it ended up showing.
    render.drawNow();

    auto& ui = engine.installed<engine::ui::UiSystem>();
    auto& renderer = video.renderer();
    // Boxes are measured in screen units and textures in pixels, so box sizes are multiplied by
    // this before the two are compared.
    const float px = renderer.pixelScale();
    // Counts the texts met so far on each path. Two texts sharing a path become "path#0" and
    // "path#1", which pairs them rightly across languages as long as components are listed in the
    // same order.
    std::map<std::string, int> seen;
    for (engine::Component* c : engine.components()) {
        auto* text = dynamic_cast<engine::ui::Text*>(c);
        // Only texts with fit() on are held to their boxes. Hidden and empty ones draw nothing
        // that could be measured.
        if (text == nullptr || !text->isActiveAndEnabled() || text->text().empty() || !text->fit()) continue;
        const engine::ui::TextPicture& picture = text->picture();
        if (picture.texture() == 0) continue;  // not drawn: scrolled away or clear
        const std::string path = text->gameObject().path();
        Shown& shown = out[path + "#" + std::to_string(seen[path]++)];
        const std::string& full = text->shownText(translations.catalogue());
        shown.text = full;
        // The full translated text is compared with what the picture really shows, so any
        // shortening counts as a cut without looking for the ellipsis itself.
        shown.cut = picture.shown().text != full;
        const engine::platform::Size size = renderer.textureSize(picture.texture());
        const engine::platform::RectF box = ui.screenRect(text->gameObject());
        // The box is rounded up and given one more pixel, so rounding alone never fails a text. A
        // box 100.4 wide at a scale of 0.5 is 50.2 pixels, rounded up to 51: a texture of 52
        // passes and one of 53 is reported.
        if (size.w > std::ceil(box.w * px) + 1 || size.h > std::ceil(box.h * px) + 1)
            shown.overflow = std::to_string(size.w) + " x " + std::to_string(size.h) + " pixels in a box of " +
                             std::to_string(static_cast<int>(std::ceil(box.w * px))) + " x " +
                             std::to_string(static_cast<int>(std::ceil(box.h * px)));
    }
    return out;
}

// The parameter is the language code, which is stored in the save, used in picture names and shown
// in the test's name.
class LanguageFit : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(LanguageFit, EveryScreenKeepsItsTextsInTheirBoxes) {
    const std::string language = GetParam();
    const char* shots = std::getenv("MAZEBAGS_FIT_SHOTS");
    const struct { int w, h; } sizes[] = {{540, 960}, {1080, 1920}};
    for (const auto& size : sizes) {
        for (const State& s : kStates) {
            const std::string where = std::string(s.name) + " at " + std::to_string(size.w) + "x" +
                                      std::to_string(size.h);
            SCOPED_TRACE(where);
            // Pictures are taken at the window size only, under names such as "shop-maps-de.png".
            // An empty path means no screenshot is requested.
            const std::string shot = shots != nullptr && size.w == 540
                                         ? std::string(shots) + "/" + s.name + "-" + language + ".png"
                                         : std::string();
            // English is played again at each size because a text's room depends on the window: a
            // cut that is allowed at one size is no excuse at the other.
            const auto english = play(s, "en", size.w, size.h, "");
            // For "en" the same map serves as both sides, so the count and ellipsis checks hold by
            // themselves and the overflow check is the one that tests something.
            const auto here = language == "en" ? english : play(s, language, size.w, size.h, shot);
            // The loop below walks this language's texts only, so a text that English draws and
            // this language lacks shows up just in this count.
            EXPECT_EQ(here.size(), english.size()) << "the same texts are drawn in every language";
            for (const auto& [path, shown] : here) {
                EXPECT_EQ(shown.overflow, "") << path << " \"" << shown.text << "\" leaves its box";
                auto en = english.find(path);
                // A text with no English partner counts as not cut in English, so an ellipsis in
                // it fails.
                const bool englishCut = en != english.end() && en->second.cut;
                EXPECT_FALSE(shown.cut && !englishCut)
                    << path << " \"" << shown.text << "\" needs an ellipsis where the English \""
                    << (en != english.end() ? en->second.text : "") << "\" does not";
            }
        }
    }
}

// The code doubles as the test name's suffix, and GoogleTest accepts only letters, digits and
// underscores there, hence "pt_BR" and not "pt-BR".
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFit, ::testing::Values("en", "de", "es", "pt_BR", "ja", "zh_CN"),
                         [](const auto& info) { return info.param; });
