// Every text of the match, at every window shape, stays inside its box and on
// one line where it must: long names, 20 bags to win, the results and pause card.
#include "app/modules.hpp"
#include "core/settings.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Plays whole matches in windows of several shapes and measures the drawn texture of each shown
// text against its box on screen. Each case gets its own window and engine, stores its settings,
// loads a scene and then checks three states in turn: playing, paused and decided. A frame runs
// between a change of state and its check, because the check measures the pictures the text
// components hold, not their strings alone.
constexpr float kFrame = 1.0f / 60.0f;
namespace keys = core::keys;

/// The game in a real (dummy-driver) window of the given size, so text is
/// rasterised at that window's scale.
struct WindowedGame {
    // Declared before the engine, so it is destroyed after it: the engine's systems are given
    // pointers to this window's renderer and events.
    engine::platform::Video video;
    testing_support::QuietEngine engine;
    bool open = false;

    WindowedGame(int width, int height) {
        engine::platform::WindowOptions w;
        w.headless = false;
        w.width = width;
        w.height = height;
        std::string error;
        open = video.open(w, error);
        EXPECT_TRUE(open) << error;
        app::registerAllComponents(engine.registry());
        app::SystemOptions options;
        // If the window did not open, the systems are installed without a renderer, and the test
        // stops at its assertion on `open` before it measures.
        if (open) {
            options.renderer = &video.renderer();
            options.events = &video.events();
        }
        app::installSystems(engine, options);
        engine.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    }
};

/// Each shown text that overflows its box, or wraps where it must stay one line.
void expectEveryTextFits(WindowedGame& g, const std::string& when) {
    SCOPED_TRACE(when);
    auto& ui = g.engine.installed<engine::ui::UiSystem>();
    const float px = g.video.renderer().pixelScale();
    int checked = 0;
    for (engine::Component* c : g.engine.components()) {
        auto* text = dynamic_cast<engine::ui::Text*>(c);
        if (text == nullptr || !text->isActiveAndEnabled() || text->text().empty()) continue;
        const engine::ui::TextPicture& picture = text->picture();
        const engine::platform::Size size = g.video.renderer().textureSize(picture.texture());
        const engine::platform::RectF box = ui.screenRect(text->gameObject());
        const std::string path = text->gameObject().path() + " \"" + picture.shown().text + "\"";
        // An empty texture would pass both upper limits below, so it is ruled out first.
        ASSERT_GT(size.w, 0) << path << " was drawn";
        // The box is scaled to pixels, rounded up and given one spare pixel: 100.4 wide at scale
        // 1.5 is 150.6, so up to 152 passes.
        EXPECT_LE(size.w, std::ceil(box.w * px) + 1) << path;
        EXPECT_LE(size.h, std::ceil(box.h * px) + 1) << path;
        if (!text->wrap()) {
            // "Ag" has a tall letter and a descender; measured at the size and weight in use, it
            // gives the height of one line.
            const int line = g.video.renderer().measureText("Ag", picture.shown().pixelSize, text->bold()).h;
            EXPECT_LE(size.h, line) << path << " is one line";
        }
        ++checked;
    }
    // Without this, a scene that shows no text would pass.
    EXPECT_GT(checked, 5);
}

TEST(MatchText, NamesScoresAndTheCardsFitAtEveryWindowShape) {
    // The shapes repeat at other scales: 360x640 is 540x960 at two thirds, and 1920x1080 is
    // 1280x720 at one and a half.
    const struct {
        int width, height, scene;
    } cases[] = {{540, 960, 3}, {1280, 720, 3}, {360, 640, 3}, {1280, 720, 4}, {1920, 1080, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " scene " + std::to_string(c.scene));
        WindowedGame g(c.width, c.height);
        ASSERT_TRUE(g.open);
        auto& prefs = g.engine.prefs();
        prefs.setInt(keys::kBotHumanIndex.key, c.scene == 3 ? 1 : 0);
        prefs.setInt(keys::kCollectThreshold.key, 20);
        prefs.setString(keys::kP1Name.key, "Maximilian Alexander von Habsburg-Lothringen");
        prefs.setString(keys::kP2Name.key, "Zoë Ångström-Villanueva de la Cruz");
        ASSERT_TRUE(g.engine.loadSceneNow(c.scene));
        for (int i = 0; i < 3; ++i) g.engine.runFrame(kFrame);
        expectEveryTextFits(g, "playing");

        auto* hud = g.engine.findByName("Canvas")->getComponent<match::GameplayUi>();
        hud->endPanelCommand(1);
        g.engine.runFrame(kFrame);
        expectEveryTextFits(g, "paused");
        // No frame runs between this second command and the announcement, so the next texts
        // measured are those of the decided match.
        hud->endPanelCommand(1);

        match::GameManager* gm = hud->manager.get();
        ASSERT_NE(gm, nullptr);
        // The scores are written straight into the manager, 20 meeting the threshold stored above
        // and 19 one short, so the HUD has to be told by hand.
        gm->bagsCollected1 = 20;
        gm->bagsCollected2 = 19;
        hud->updateScores();
        hud->announceWinner(1);
        g.engine.runFrame(kFrame);
        expectEveryTextFits(g, "decided");
    }
}

}  // namespace
