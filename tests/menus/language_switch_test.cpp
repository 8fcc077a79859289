// The language as a player meets it: picked in the home screen's settings panel,
// it is stored and every text on the screen speaks it at the next frame, with no
// restart and no scene load; the stored choice is spoken from the start; and a
// number shown takes each language's plural form (the results card's margin).
#include "app/modules.hpp"
#include "core/settings.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/platform/video.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/text.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
namespace keys = core::keys;

/// The game drawing headless, the save set up by `before` as an earlier run left it.
struct Game {
    engine::platform::Video video;
    testing_support::QuietEngine engine;

    explicit Game(int scene, const std::function<void(engine::PrefStore&)>& before = {}) {
        engine::platform::WindowOptions w;
        std::string error;
        EXPECT_TRUE(video.open(w, error)) << error;
        core::Settings(engine.prefs()).set(keys::kConsentGiven, 1);
        if (before) before(engine.prefs());
        app::registerAllComponents(engine.registry());
        app::SystemOptions options;
        options.renderer = &video.renderer();
        options.events = &video.events();
        options.dataFolder = MAZEBAGS_DATA_DIR;
        app::installSystems(engine, options);
        engine.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
        EXPECT_TRUE(engine.loadSceneNow(scene));
        frame();
    }
    void frame() {
        engine.runFrame(kFrame);
        engine.installed<engine::render::RenderSystem>().drawNow();
    }
    /// What the text at `path` showed in the last picture drawn.
    std::string drawn(const std::string& path) {
        engine::GameObject* o = engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        auto* t = o != nullptr ? o->getComponentInChildren<engine::ui::Text>() : nullptr;
        return t != nullptr ? t->picture().shown().text : std::string("(no text)");
    }
};

const std::string kSelect = "Canvas/SettingsPanel/Card/Language/Select";

}  // namespace

TEST(LanguageSwitch, APickInTheSettingsPanelIsStoredAndTheScreenSpeaksItAtOnce) {
    Game g(0);
    const engine::GameObject* home = g.engine.findByPath("Canvas");
    ASSERT_EQ(g.drawn("Canvas/Play/Label"), "PLAY");
    g.engine.findByPath("Canvas/SettingsPanel")->setActive(true);
    g.frame();
    auto& list = *g.engine.findByPath(kSelect)->getComponent<engine::ui::Dropdown>();
    EXPECT_EQ(g.drawn(kSelect), "Device language");
    const struct {
        int option;
        const char* stored;
        const char* play;
        const char* title;
        const char* caption;
    } picks[] = {
        {2, "de", "SPIELEN", "Einstellungen", "Deutsch"},
        {5, "ja", "プレイ", "設定", "日本語"},
        {6, "zh_CN", "开始", "设置", "简体中文"},
        {0, "", "PLAY", "Settings", "Device language"},  // the system's: English here
        {1, "en", "PLAY", "Settings", "English"},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.caption);
        ASSERT_TRUE(list.select(p.option));
        g.frame();
        EXPECT_EQ(core::Settings(g.engine.prefs()).getOr(keys::kLanguage, "(none)"), p.stored);
        EXPECT_EQ(g.drawn("Canvas/Play/Label"), p.play);
        EXPECT_EQ(g.drawn("Canvas/SettingsPanel/Card/Title"), p.title);
        EXPECT_EQ(g.drawn(kSelect), p.caption);
        // The same screen, the panel still open: no restart, no reload.
        EXPECT_EQ(g.engine.findByPath("Canvas"), home);
        EXPECT_TRUE(g.engine.findByPath("Canvas/SettingsPanel")->activeSelf());
    }
    // Stored values and what the scene files say stay English.
    ASSERT_TRUE(list.select(2));
    g.frame();
    EXPECT_EQ(g.engine.findByPath("Canvas/Play/Label")->getComponent<engine::ui::Text>()->text(), "PLAY");
    EXPECT_EQ(core::Settings(g.engine.prefs()).get(keys::kPlayer1Skin), "blueDisk");
}

TEST(LanguageSwitch, TheStoredChoiceIsSpokenFromTheStart) {
    const struct {
        const char* stored;
        const char* play;
    } cases[] = {{"es", "JUGAR"}, {"pt_BR", "JOGAR"}, {"klingon", "PLAY"}, {"", "PLAY"}};
    for (const auto& c : cases) {
        Game g(0, [&](engine::PrefStore& prefs) { core::Settings(prefs).set(keys::kLanguage, c.stored); });
        EXPECT_EQ(g.drawn("Canvas/Play/Label"), c.play) << c.stored;
    }
}

TEST(LanguageSwitch, TheResultsCardsMarginTakesEachLanguagesPluralForm) {
    const struct {
        const char* language;
        int gap;
        const char* margin;
    } cases[] = {
        {"en", 1, "Won by 1 point!"},         {"en", 3, "Won by 3 points!"},       {"de", 1, "Mit 1 Punkt gewonnen!"},
        {"de", 2, "Mit 2 Punkten gewonnen!"}, {"pt_BR", 1, "Venceu por 1 ponto!"}, {"pt_BR", 4, "Venceu por 4 pontos!"},
        {"ja", 1, "1点差で勝利！"},           {"ja", 3, "3点差で勝利！"},          {"zh_CN", 1, "领先 1 分获胜！"},
        {"zh_CN", 5, "领先 5 分获胜！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " by " + std::to_string(c.gap));
        Game g(4, [&](engine::PrefStore& prefs) {
            core::Settings(prefs).set(keys::kLanguage, c.language);
            core::Settings(prefs).set(keys::kCollectThreshold, 5);
        });
        auto* gm = g.engine.findByPath("GameManager")->getComponent<match::GameManager>();
        gm->bagsCollected1 = 5;
        gm->bagsCollected2 = 5 - c.gap;
        g.engine.findByPath("Canvas")->getComponent<match::GameplayUi>()->announceWinner(1);
        g.frame();
        EXPECT_EQ(g.drawn("Canvas/WinnerPanel/Card/ScoreGap"), c.margin);
    }
}
