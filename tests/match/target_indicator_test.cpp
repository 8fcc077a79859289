// The bag pointer: its angle to the bag, the hide distance (exactly at it the
// pointer shows), picking up the next bag, and standing still once decided.
#include "match/target_indicator.hpp"

#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using pawns_testing::json;
using pawns_testing::PawnEngine;
using pawns_testing::vec3;

// An indicator at (1, 1) turned to 17 degrees with one arrow child, a
// controller, and a bag object `dx`, `dy` away from the indicator.
struct Pointer {
    PawnEngine e;
    match::GameManager* gm = nullptr;

    explicit Pointer(float hideDistance, float dx, float dy) {
        json indicator{{"name", "Indicator"},
                       {"position", vec3(1, 1)},
                       {"rotation", 17},
                       {"components",
                        {{{"type", "targetIndicator"},
                          {"fields", {{"gmAccess", "GM"}, {"hideDistance", hideDistance}}}}}},
                       {"children",
                        {{{"name", "Arrow"},
                          {"components", {{{"type", "SpriteRenderer"}, {"fields", {{"sprite", "UI/arrowRight"}}}}}}}}}};
        json gmObject{{"name", "GM"}, {"components", {{{"type", "GameManager"}}}}};
        json bag{{"name", "Bag"}, {"tag", "moneyBag-collectible"}, {"position", vec3(1 + dx, 1 + dy)}};
        EXPECT_TRUE(e.load(json::array({gmObject, indicator, bag})));
        gm = &e.component<match::GameManager>("GM");
        e.steps(1);  // the controller's own start-up first
        gm->bag = e.object("Bag").ref();
    }
    [[nodiscard]] engine::GameObject& indicator() const { return e.object("Indicator"); }
    [[nodiscard]] bool shown() const { return e.object("Indicator/Arrow").activeSelf(); }
};

TEST(TargetIndicator, TurnsToTheBagByTheAngleFromPlusX) {
    const struct {
        float dx, dy, degrees;
    } cases[] = {{-1, 1, 135}, {3, 0, 0}, {0, 2, 90}, {0, -2, -90}, {-2, 0, 180}, {1, -1, -45}, {-3, -3, -135}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bag at " << c.dx << "," << c.dy);
        Pointer p(0.5f, c.dx, c.dy);
        p.e.steps(1);
        EXPECT_NEAR(p.indicator().rotation(), c.degrees, 1e-3);
        EXPECT_TRUE(p.shown());
        EXPECT_EQ(p.indicator().position(), (engine::Vec3{1, 1, 0})) << "the pointer never moves itself";
    }
}

TEST(TargetIndicator, HidesBelowTheHideDistanceAndShowsFromIt) {
    const struct {
        float dx, dy;
        bool shown;
        float degrees;
    } cases[] = {
        {3, 4, true, 53.130102f},  // exactly 5 away
        {3, 3.99f, false, 17},     // just inside: hidden, turned no further
        {0, 0, false, 17},
        {0, 5.5f, true, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bag at " << c.dx << "," << c.dy);
        Pointer p(5, c.dx, c.dy);
        p.e.steps(1);
        EXPECT_EQ(p.shown(), c.shown);
        EXPECT_NEAR(p.indicator().rotation(), c.degrees, 1e-3);
    }
}

TEST(TargetIndicator, ShowsAgainWhenTheBagIsFarAgain) {
    Pointer p(5, 1, 0);
    p.e.steps(1);
    EXPECT_FALSE(p.shown());
    p.e.object("Bag").setPosition({1, -5, 0});
    p.e.steps(1);
    EXPECT_TRUE(p.shown());
    EXPECT_NEAR(p.indicator().rotation(), -90, 1e-3);
}

TEST(TargetIndicator, PicksUpTheNextBagOnceTheLastIsTaken) {
    Pointer p(0.5f, 2, 0);
    p.e.steps(1);
    engine::GameObject& next = p.e.createObject("NextBag");
    next.setPosition({1, 3, 0});
    p.e.destroy(&p.e.object("Bag"));
    p.gm->bag = next.ref();
    p.e.steps(1);
    EXPECT_NEAR(p.indicator().rotation(), 90, 1e-3);
}

TEST(TargetIndicator, StaysAsItWasOnceTheMatchIsDecided) {
    for (bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore ? "hidden" : "shown");
        Pointer p(2, hiddenBefore ? 1.0f : -3.0f, 0);
        p.e.steps(1);
        const float turned = p.indicator().rotation();
        p.gm->gameFinished = true;
        p.e.destroy(&p.e.object("Bag"));
        // No new bag is placed, so the controller still names the taken one.
        p.e.steps(3);
        EXPECT_EQ(p.shown(), !hiddenBefore);
        EXPECT_FLOAT_EQ(p.indicator().rotation(), turned);
    }
}

TEST(TargetIndicator, AScenePointedTargetIsKeptUntilItGoes) {
    PawnEngine e;
    json indicator{{"name", "Indicator"},
                   {"components", {{{"type", "targetIndicator"}, {"fields", {{"target", "Flag"}}}}}},
                   {"children", {{{"name", "Arrow"}}}}};
    json flag{{"name", "Flag"}, {"position", vec3(0, -4)}};
    ASSERT_TRUE(e.load(json::array({indicator, flag})));
    e.steps(1);
    EXPECT_NEAR(e.object("Indicator").rotation(), -90, 1e-3);
    e.destroy(&e.object("Flag"));
    e.steps(2);  // no controller to ask: nothing more happens
    EXPECT_NEAR(e.object("Indicator").rotation(), -90, 1e-3);
}

}  // namespace

namespace {

// The match scenes hang each pointer under its pawn: it must ride at the pawn's
// place (a scene file's positions are local) and still point from there.
TEST(TargetIndicator, RidesOnThePawnItHangsUnder) {
    PawnEngine e;
    json pawn = pawns_testing::pawn("Player1", 1, 2, 3);
    pawn["children"] = json::array(
        {{{"name", "Pointer"},
          {"components", {{{"type", "targetIndicator"}, {"fields", {{"gmAccess", "GM"}, {"hideDistance", 0.5}}}}}},
          {"children", {{{"name", "Dart"}, {"position", vec3(0.25f, 0)}}}}}});
    json gmObject{{"name", "GM"}, {"components", {{{"type", "GameManager"}}}}};
    json bag{{"name", "Bag"}, {"position", vec3(2, 6)}};
    ASSERT_TRUE(e.load(json::array({gmObject, pawn, bag})));
    e.steps(1);
    e.component<match::GameManager>("GM").bag = e.object("Bag").ref();
    e.steps(1);
    EXPECT_EQ(e.object("Player1/Pointer").position(), (engine::Vec3{2, 3, 0}));
    EXPECT_NEAR(e.object("Player1/Pointer").rotation(), 90, 1e-3);
    const engine::Vec3 dart = e.object("Player1/Pointer/Dart").position();
    EXPECT_NEAR(dart.x, 2, 1e-4);
    EXPECT_NEAR(dart.y, 3.25f, 1e-4) << "its graphic turns with it";
}

}  // namespace
