// Player 2 sits at the top edge in the duel, so both of player 2's strips are
// turned half round to face that edge, and every direction button's arrow still
// points on the screen the way a tap on it moves the pawn. In the bot scene
// nobody sits at the top: the strips stay upright.
#include "core/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "match_fixture.hpp"

#include <cmath>

using namespace match_testing;
using engine::Vec2;
namespace keys = core::keys;

namespace {

float rotationOf(const MatchEngine& e, const std::string& path) {
    return e.object(path).getComponent<engine::ui::RectTransform>()->rotation();
}

/// The way an arrow picture points as drawn upright (y up).
Vec2 arrowOf(const std::string& sprite) {
    if (sprite == "UI/arrowLeft") return {-1, 0};
    if (sprite == "UI/arrowRight") return {1, 0};
    if (sprite == "UI/arrowUp") return {0, 1};
    if (sprite == "UI/arrowDown") return {0, -1};
    ADD_FAILURE() << "not an arrow: " << sprite;
    return {};
}

/// `local` (in the object's own upright frame) as the object's turns carry it
/// onto the screen, read off where its corners landed (y up, rounded to whole units).
Vec2 asTurned(const engine::GameObject& o, Vec2 local) {
    const auto c = engine::ui::cornersOf(o);  // bottom-left, top-left, top-right, bottom-right
    const Vec2 across = c[3] - c[0];
    const Vec2 up = c[1] - c[0];
    const Vec2 v = across * (local.x / across.length()) + up * (local.y / up.length());
    return {std::round(v.x), std::round(v.y)};
}

}  // namespace

TEST(DuelStrips, PlayerTwosStripsFaceTheTopEdgeInTheDuelOnly) {
    const struct {
        int scene;
        float p2Turn;
    } cases[] = {{kDuelScene, 180}, {kBotScene, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.scene == kDuelScene ? 1 : 0);
        e.start(c.scene);
        EXPECT_EQ(rotationOf(e, "Canvas/P2Display"), c.p2Turn);
        EXPECT_EQ(rotationOf(e, "Canvas/P2Controller"), c.p2Turn);
        EXPECT_EQ(rotationOf(e, "Canvas/P1Display"), 0);
        EXPECT_EQ(rotationOf(e, "Canvas/P1Controller"), 0);
    }
}

TEST(DuelStrips, EveryArrowPointsOnTheScreenWhereATapOnItMovesThePawn) {
    for (int player : {1, 2}) {
        for (const char* name : {"Left", "Up", "Down", "Right"}) {
            const std::string path = "Canvas/P" + std::to_string(player) + "Controller/" + name;
            SCOPED_TRACE(path);
            MatchEngine e;
            e.prefs().setInt(keys::kBotHumanIndex.key, 1);
            e.start(kDuelScene);
            const engine::GameObject& icon = e.object(path + "/Icon");
            const Vec2 arrow = asTurned(icon, arrowOf(icon.getComponent<engine::ui::Image>()->sprite()));

            // A finger on the button where it is drawn.
            auto& ui = e.installed<engine::ui::UiSystem>();
            const engine::platform::RectF r = ui.screenRect(e.object(path));
            ui.tap({r.x + r.w / 2, r.y + r.h / 2});
            const auto* pawn = e.object("Player" + std::to_string(player)).getComponent<match::PlayerControl>();
            EXPECT_EQ(pawn->heading(), arrow) << "the pawn goes the way the arrow points";
        }
    }
}
