// The match controller: the start sequence on the real match scenes, the bag
// draws, the winner check, the kinds of match, the path-finding scan, and maps
// or scenes that lack what a match needs.
#include "match/match_fixture.hpp"

#include "core/settings.hpp"
#include "engine/base/random.hpp"
#include "engine/nav/nav.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/tilemap_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

using match_testing::json;
using match_testing::kBotScene;
using match_testing::kDuelScene;
using match_testing::kFrame;
using match_testing::MapSpec;
using match_testing::MatchEngine;
using match_testing::SceneSpec;
using match_testing::smallScene;
namespace keys = core::keys;

namespace {

// The tolerance applies to the straight-line distance over all three axes, so a wrong z fails as
// surely as a wrong x. A point 0.00005 away counts as the same place and one 0.001 away does not,
// which absorbs float rounding but no real move.
bool samePlace(engine::Vec3 a, engine::Vec3 b) { return (a - b).length() < 1e-4f; }

int childrenOf(const engine::GameObject& o) { return static_cast<int>(o.childCount()); }

}  // namespace

TEST(GameManager, StartSequencePlacesPawnsPointsAndTheFirstBagOnTheChosenMap) {
    struct Case {
        int scene;
        // An empty optional leaves its key unwritten, so the row shows the default: the first one
        // expects kind 0, a threshold of 3 and map index 0 with nothing stored.
        std::optional<int> kind, threshold, mapIndex;
        int wantThreshold, wantMap;
        std::vector<std::string> pawns;  // in placement order
    };
    const std::vector<Case> cases = {
        {kBotScene, std::nullopt, std::nullopt, std::nullopt, 3, 0, {"AIplayer", "Player1"}},
        {kBotScene, 0, 5, 2, 5, 2, {"AIplayer", "Player1"}},
        {kBotScene, 0, 20, 4, 20, 4, {"AIplayer", "Player1"}},
        {kDuelScene, 1, 10, 5, 10, 5, {"Player1", "Player2"}},
        {kDuelScene, 1, std::nullopt, 3, 3, 3, {"Player1", "Player2"}},
        {kDuelScene, 1, 15, 1, 15, 1, {"Player1", "Player2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " map " + std::to_string(c.wantMap));
        MatchEngine e;
        // All preferences go in before start, because the match takes its set-up when the scene
        // loads. A value written later would leave the match on the earlier one.
        if (c.kind) e.prefs().setInt(keys::kBotHumanIndex.key, *c.kind);
        if (c.threshold) e.prefs().setInt(keys::kCollectThreshold.key, *c.threshold);
        if (c.mapIndex) e.prefs().setInt(keys::kMapIndex.key, *c.mapIndex);
        e.start(c.scene);
        match::GameManager& gm = e.gm();

        EXPECT_EQ(gm.collectThreshold, c.wantThreshold);
        EXPECT_EQ(gm.matchKind, c.kind.value_or(0));
        engine::GameObject& maps = e.object("maps");
        ASSERT_EQ(maps.childCount(), 6u);
        // One condition for all six children checks both that the chosen map is on and that the
        // others are off: for index 2 it wants off, off, on, off, off, off.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(maps.child(i)->activeSelf(), int(i) == c.wantMap) << "map " << i;

        // Every pipe of the three groups, in order, and every point of the chosen map.
        engine::GameObject& map = *maps.child(static_cast<std::size_t>(c.wantMap));
        // The expected list is rebuilt from the scene's own hierarchy, where child 0 of a map
        // holds the pipe groups and child 1 the points. Group 0 comes whole before group 1, then
        // group 2, so a list with the right pipes in another order fails.
        std::vector<engine::GameObject*> pipes;
        for (std::size_t g = 0; g < 3; ++g)
            for (engine::GameObject* p : map.child(0)->child(g)->children()) pipes.push_back(p);
        ASSERT_EQ(gm.pipeList.size(), pipes.size());
        for (std::size_t i = 0; i < pipes.size(); ++i) EXPECT_EQ(gm.pipeList[i].get(), pipes[i]);
        const int points = childrenOf(*map.child(1));
        EXPECT_EQ(e.lineCount("Pipes Count: " + std::to_string(pipes.size())), 1);
        EXPECT_EQ(e.lineCount("Point Count: " + std::to_string(points)), 1);
        EXPECT_EQ(e.linesStartingWith("Used List Count: "), points);

        // Pawns and points each on a pipe of their own.
        std::set<const engine::GameObject*> taken;
        // The bot may already have taken its first step along its path in that frame.
        auto onFreePipe = [&](const engine::GameObject& o, float tolerance = 1e-4f) {
            // insert reports false in second when the pipe is already in the set, so a single
            // expression rejects both an object that is on no pipe and one that shares a pipe. The
            // first pipe within the tolerance settles it, so the tolerance must stay well below
            // the distance between pipes.
            for (engine::GameObject* p : pipes)
                if ((o.position() - p->position()).length() < tolerance) return taken.insert(p).second;
            return false;
        };
        ASSERT_EQ(gm.competitorList.size(), c.pawns.size());
        for (std::size_t i = 0; i < c.pawns.size(); ++i) {
            EXPECT_EQ(gm.competitorList[i].get(), &e.object(c.pawns[i]));
            EXPECT_TRUE(onFreePipe(e.object(c.pawns[i]), 0.05f)) << c.pawns[i];
        }
        for (engine::GameObject* point : map.child(1)->children()) EXPECT_TRUE(onFreePipe(*point)) << point->name();
        // Each successful placement added one pipe to the set, so with 2 pawns and, say, 8 points
        // both sides are 10. A pipe marked as used but left empty, or occupied without being
        // marked, makes the sizes differ.
        EXPECT_EQ(gm.usedPipes.size(), taken.size());

        // The first bag: one, on a point other than point 0, at z = 0.
        ASSERT_EQ(e.bags().size(), 1u);
        engine::GameObject* bag = gm.bag.get();
        ASSERT_NE(bag, nullptr);
        EXPECT_NE(gm.pointPick, 0);
        EXPECT_EQ(gm.lastPointPick, gm.pointPick);
        const engine::Vec3 spotAt = map.child(1)->child(static_cast<std::size_t>(gm.pointPick))->position();
        EXPECT_TRUE(samePlace(bag->position(), {spotAt.x, spotAt.y, 0}));
        EXPECT_EQ(bag->tag(), "moneyBag-collectible");

        // Labels ride just above their pawns once the frame's work is done.
        for (int frame = 0; frame < 20; ++frame) e.runFrame(kFrame);
        const std::vector<std::pair<std::string, std::string>> labels =
            c.scene == kBotScene
                ? std::vector<std::pair<std::string, std::string>>{{"P1Label", "Player1"}, {"AILabel", "AIplayer"}}
                : std::vector<std::pair<std::string, std::string>>{{"P1Label", "Player1"}, {"P2Label", "Player2"}};
        for (const auto& [label, pawn] : labels) {
            const engine::Vec3 at = e.object(pawn).position();
            // A height of 0.6 above the pawn holds only while the two pawns stand apart. If a
            // changed draw order started them side by side, the lower one's label would hang 0.6
            // below instead and this line would fail, although the labels behave as the overlap
            // test wants.
            EXPECT_TRUE(samePlace(e.object(label).position(), {at.x, at.y + 0.6f, 0})) << label;
        }
        if (c.scene == kBotScene) {
            EXPECT_EQ(gm.bot.object().get(), &e.object("AIplayer"));
            EXPECT_EQ(e.object("AIplayer").getComponent<engine::PathDestination>()->target(), gm.bag)
                << "the bot heads for the first bag";
        }
        EXPECT_EQ(e.linesStartingWith("GameManager: "), 0) << "the real scenes lack nothing";
    }
}

// The rows sit on both sides of each limit. Thresholds 0 and -4 fall back to 3 while 1 is played;
// map index 5 is the last of six, so 6 and -1 fall back to 0. The two settings are judged apart:
// -4 with map 2 replaces the threshold and keeps the map.
TEST(GameManager, StoredValuesThatCouldNeverEndAMatchFallBackToThePlayableDefaults) {
    struct Case {
        std::optional<int> threshold, mapIndex;
        int wantThreshold, wantMap;
        std::string wantLine;  // empty: the stored values are played as they are
    };
    const std::vector<Case> cases = {
        {0, std::nullopt, 3, 0, "GameManager: a threshold of 0 bags cannot be played; playing to 3"},
        {-4, 2, 3, 2, "GameManager: a threshold of -4 bags cannot be played; playing to 3"},
        {1, 5, 1, 5, ""},
        {20, 6, 20, 0, "GameManager: no map with index 6; playing map index 0"},
        {std::nullopt, -1, 3, 0, "GameManager: no map with index -1; playing map index 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold.value_or(3)) + " map " +
                     std::to_string(c.mapIndex.value_or(0)));
        MatchEngine e;
        if (c.threshold) e.prefs().setInt(keys::kCollectThreshold.key, *c.threshold);
        if (c.mapIndex) e.prefs().setInt(keys::kMapIndex.key, *c.mapIndex);
        e.start(kBotScene);
        EXPECT_EQ(e.gm().collectThreshold, c.wantThreshold);
        engine::GameObject& maps = e.object("maps");
        for (std::size_t i = 0; i < maps.childCount(); ++i)
            EXPECT_EQ(maps.child(i)->activeSelf(), int(i) == c.wantMap) << "map " << i;
        EXPECT_EQ(e.bags().size(), 1u) << "a bag to play for";
        EXPECT_EQ(e.linesStartingWith("GameManager: "), c.wantLine.empty() ? 0 : 1);
        if (!c.wantLine.empty()) {
            EXPECT_EQ(e.lineCount(c.wantLine), 1);
        }
        // The store keeps what was written; only this match plays the default.
        if (c.threshold) {
            // The default passed here is 3, the same as the fallback, so for a stored 0 the read
            // gives 3 and fails both if the match overwrote the key and if it erased it.
            EXPECT_EQ(e.prefs().getInt(keys::kCollectThreshold.key, 3), *c.threshold);
        }
    }
}

// Each of the 60 seeds gives one first draw and 25 later ones. Inside the loops every draw is held
// to its rule; the sets gathered along the way then show that no allowed point is shut out, which
// a check on single draws cannot do.
TEST(GameManager, FirstBagIsNeverAtPointZeroAndNoPointTwiceInARow) {
    std::set<int> firstPoints;
    std::set<int> laterPoints;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MatchEngine e;
        e.random().setSeed(seed);
        SceneSpec spec;
        // Three groups of three pipes and four points. A point that finds no free pipe stays where
        // the scene has it, so the bag is compared below with the point's actual position and not
        // with a pipe.
        spec.maps = {MapSpec{{3, 3, 3}, 4}};
        ASSERT_TRUE(e.load(smallScene(spec)));
        e.runFrame(kFrame);
        match::GameManager& gm = e.gm();
        ASSERT_NE(gm.bag.get(), nullptr);
        EXPECT_NE(gm.pointPick, 0);
        firstPoints.insert(gm.pointPick);
        int previous = gm.pointPick;
        for (int bag = 0; bag < 25; ++bag) {
            e.collectAndReplace();
            e.runFrame(kFrame);
            ASSERT_EQ(e.bags().size(), 1u);
            EXPECT_NE(gm.pointPick, previous);
            const engine::Vec3 at = gm.pointList[static_cast<std::size_t>(gm.pointPick)]->position();
            EXPECT_TRUE(samePlace(gm.bag->position(), {at.x, at.y, 0}));
            laterPoints.insert(gm.pointPick);
            previous = gm.pointPick;
        }
    }
    EXPECT_EQ(firstPoints, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(laterPoints, (std::set<int>{0, 1, 2, 3})) << "point 0 comes back after another one";
}

// With two points the rules leave no choice: not 0 at first gives 1, not 1 next gives 0, and so on
// in turn. With one point neither rule can be kept, so point 0 is used each time instead of
// drawing for ever. With none there is no bag, and one line says so.
TEST(GameManager, MapsWithFewPointsStillPlaceBagsAndNeverHang) {
    struct Case {
        int points;
        std::vector<int> wantSequence;  // points of the first bags; empty: no bag at all
    };
    const std::vector<Case> cases = {
        {2, {1, 0, 1, 0, 1, 0}},
        {1, {0, 0, 0, 0, 0, 0}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        MatchEngine e;
        e.prefs().setInt(keys::kCollectThreshold.key, 20);
        SceneSpec spec;
        spec.maps = {MapSpec{{3, 3, 3}, c.points}};
        ASSERT_TRUE(e.load(smallScene(spec)));
        e.runFrame(kFrame);
        match::GameManager& gm = e.gm();
        std::vector<int> sequence;
        // The pick is noted before the bag is taken, so the sequence starts with the bag the
        // opening frame placed. With no points the loop does not run, and the assertion on gm.bag
        // is not reached.
        for (std::size_t i = 0; i < c.wantSequence.size(); ++i) {
            ASSERT_NE(gm.bag.get(), nullptr);
            sequence.push_back(gm.pointPick);
            e.collectAndReplace();
            e.runFrame(kFrame);
        }
        EXPECT_EQ(sequence, c.wantSequence);
        const bool placesBags = !c.wantSequence.empty();
        EXPECT_EQ(e.bags().size(), placesBags ? 1u : 0u);
        EXPECT_EQ(e.lineCount("GameManager: the map has no instantiation points, so no bag is placed"),
                  placesBags ? 0 : 1);
    }
}

// Reaching the threshold is enough, and being past it counts too (6 of 5). When both scores are
// there, as in 3-3 of 3, player 1 is named, so the precedence between the two scores is part of
// the rule. 19 of 20 stays undecided.
TEST(GameManager, WinnerCheckAnnouncesOnceAScoreReachesTheThreshold) {
    struct Case {
        int bags1, bags2, threshold;
        int winner;  // 0: none yet
    };
    const std::vector<Case> cases = {
        {3, 0, 3, 1}, {2, 3, 3, 2}, {3, 3, 3, 1}, {6, 5, 5, 1}, {2, 2, 3, 0}, {0, 0, 3, 0}, {4, 19, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bags1) + "-" + std::to_string(c.bags2) + " of " + std::to_string(c.threshold));
        MatchEngine e;
        e.prefs().setInt(keys::kCollectThreshold.key, c.threshold);
        ASSERT_TRUE(e.load(smallScene(SceneSpec{})));
        e.runFrame(kFrame);
        match::GameManager& gm = e.gm();
        e.destroy(gm.bag.get());  // collected
        e.runFrame(kFrame);
        gm.bagsCollected1 = c.bags1;
        gm.bagsCollected2 = c.bags2;

        // The check comes before the placement, which lets a decided match refuse the next bag.
        // With 2-2 of 3 gameFinished stays false and one bag appears; with 3-0 it turns true and
        // none does. The opening bag was destroyed above so that it cannot blur this count.
        gm.checkForWinner();
        gm.placeNextBag();
        e.runFrame(kFrame);

        EXPECT_EQ(gm.gameFinished, c.winner != 0);
        EXPECT_EQ(e.object("Canvas/Panel").activeSelf(), c.winner != 0);
        // "scene name" is the text the small scene's panel carries before anyone is announced, so
        // the undecided rows also prove that the label was left alone. Player 2 bears the bot's
        // name because no kind is stored, which makes it a bot match.
        const char* name = c.winner == 1 ? "Player 1" : c.winner == 2 ? "Bot-QRN" : "scene name";
        EXPECT_EQ(e.text("Canvas/Panel/WinnerName"), name);
        EXPECT_EQ(e.bags().size(), c.winner != 0 ? 0u : 1u) << "no bag once the match is decided";
    }
}

// Kinds 0 and 1 are the bot match and the duel, while 5 and -1 name neither. Those two place no
// pawns, move no labels and scan nothing, yet the map still gets its bag.
TEST(GameManager, KindOfMatchDecidesWhichPawnsAndLabelsMoveAndWhetherTheGraphIsScanned) {
    struct Case {
        int kind;
        std::vector<std::string> moved;   // pawns placed on pipes
        std::vector<std::string> labels;  // canvases that follow
        std::uint32_t scans;
    };
    const std::vector<Case> cases = {
        {0, {"AIplayer", "Player1"}, {"AILabel", "P1Label"}, 1},
        {1, {"Player1", "Player2"}, {"P1Label", "P2Label"}, 0},
        {5, {}, {}, 0},
        {-1, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("BotHumanIndexNo " + std::to_string(c.kind));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.kind);
        ASSERT_TRUE(e.load(smallScene(SceneSpec{})));
        const std::vector<std::string> all = {"Player1", "Player2", "AIplayer", "P1Label", "P2Label", "AILabel"};
        std::vector<engine::Vec3> before;
        // Positions are taken after loading and before the first frame, because that frame puts
        // the pawns on pipes. Taken later, pawns already in place would seem not to have moved.
        for (const auto& name : all) before.push_back(e.object(name).position());
        for (int frame = 0; frame < 30; ++frame) e.runFrame(kFrame);

        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::string& name = all[i];
            const bool pawnMoves = std::find(c.moved.begin(), c.moved.end(), name) != c.moved.end();
            const bool labelMoves = std::find(c.labels.begin(), c.labels.end(), name) != c.labels.end();
            // Comparing two booleans also catches an object that moved and should not have: in a
            // duel AIplayer and its label must still be where the scene put them.
            EXPECT_EQ(!samePlace(e.object(name).position(), before[i]), pawnMoves || labelMoves) << name;
            if (pawnMoves) {
                EXPECT_FLOAT_EQ(e.object(name).position().y, 0.0f) << name << " stands on a pipe";
            }
        }
        EXPECT_EQ(e.bags().size(), 1u) << "one bag, whatever the kind";
        EXPECT_EQ(e.object("PathGraph").getComponent<engine::GridGraph>()->version(), c.scans);
    }
}

// Two pawns side by side (as they may start) would have their labels on top of
// each other: the lower one's label then hangs below it, and apart they are both above.
TEST(GameManager, NameLabelsNeverOverlapWhenThePawnsStandSideBySide) {
    // In the second row both labels above would sit at 0.6 and 0.4, only 0.2 apart in height with
    // the pawns 1 apart sideways, so the lower pawn's label goes to -0.2 - 0.6 = -0.8. In the last
    // two rows the distance, 2 sideways or 1 in height, is enough for both to stay above.
    const struct {
        engine::Vec2 p1, p2;
        bool p1Below, p2Below;
    } cases[] = {
        {{0, 0}, {0.5f, 0}, false, true},    // on one level: player 2's goes below
        {{0, 0}, {-1, -0.2f}, false, true},  // player 2 a little lower
        {{0, -0.1f}, {1, 0}, true, false},   // player 1 a little lower
        {{0, 0}, {2, 0}, false, false},      // far enough apart for both above
        {{0, 0}, {0, 1}, false, false},      // one above the other
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1.x << "," << c.p1.y << " / " << c.p2.x << "," << c.p2.y);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, keys::kDuelMatch);
        ASSERT_TRUE(e.load(smallScene(SceneSpec{})));
        e.runFrame(kFrame);
        // The pawns are moved by hand only after a first frame, since that frame draws their
        // starting places and would undo an earlier setPosition.
        e.object("Player1").setPosition({c.p1.x, c.p1.y, 0});
        e.object("Player2").setPosition({c.p2.x, c.p2.y, 0});
        // A frame of zero length lets the labels follow the new positions without giving the pawns
        // time to move, so the expected heights come straight from the table.
        e.runFrame(0);
        const engine::Vec3 l1 = e.object("P1Label").position();
        const engine::Vec3 l2 = e.object("P2Label").position();
        EXPECT_NEAR(l1.y, c.p1.y + (c.p1Below ? -0.6f : 0.6f), 1e-4f);
        EXPECT_NEAR(l2.y, c.p2.y + (c.p2Below ? -0.6f : 0.6f), 1e-4f);
        EXPECT_TRUE(std::abs(l1.x - l2.x) >= 1.5f || std::abs(l1.y - l2.y) >= 0.3f) << "the labels overlap";
    }
}

TEST(GameManager, TheBotMatchScanDescribesTheChosenMap) {
    for (int mapIndex : {0, 2, 5}) {
        SCOPED_TRACE("map index " + std::to_string(mapIndex));
        MatchEngine e;
        e.prefs().setInt(keys::kMapIndex.key, mapIndex);
        e.start(kBotScene);
        const auto& graph = *e.object("PathGraph").getComponent<engine::GridGraph>();
        EXPECT_EQ(graph.version(), 1u);
        for (int frame = 0; frame < 60; ++frame) e.runFrame(kFrame);
        EXPECT_EQ(graph.version(), 1u) << "once per match";
        for (const engine::ObjectRef& pipe : e.gm().pipeList) {
            const int node = graph.nodeAt(pipe->position().xy());
            ASSERT_GE(node, 0);
            EXPECT_TRUE(graph.grid().walkable(node)) << pipe->name();
        }
        // The corner tile of the chosen map is wall; the other maps' walls are not in the graph.
        const auto* walls = e.object("maps").child(static_cast<std::size_t>(mapIndex))->findChild("walls");
        ASSERT_NE(walls, nullptr);
        const auto* tiles = walls->getComponent<engine::render::TilemapRenderer>();
        const engine::render::WorldRect box = tiles->bounds();
        // The probe lies a quarter unit inwards from the top left corner of the wall tiles'
        // bounds, so it falls inside the corner tile and not on the border, where rounding could
        // pick a neighbouring node.
        EXPECT_FALSE(graph.grid().walkable(graph.nodeAt({box.xMin + 0.25f, box.yMax - 0.25f})));
    }
}

// One pipe has to serve two pawns and two points. Player 1 is placed first and takes it at the
// origin; the rest stay where the scene has them, player 2 at (-11, 10) and the points on y = -5.
// The used list therefore stays at 1 and is logged as such once for each point.
TEST(GameManager, CrowdedMapsLeaveWhatFindsNoFreePipeWhereTheSceneHasIt) {
    MatchEngine e;
    e.prefs().setInt(keys::kBotHumanIndex.key, 1);
    SceneSpec spec;
    spec.maps = {MapSpec{{1, 0, 0}, 2}};
    ASSERT_TRUE(e.load(smallScene(spec)));
    e.runFrame(kFrame);
    EXPECT_TRUE(samePlace(e.object("Player1").position(), {0, 0, 0}));
    EXPECT_TRUE(samePlace(e.object("Player2").position(), {-11, 10, 0})) << "both draws hit player 1's pipe";
    EXPECT_TRUE(samePlace(e.object("maps/map1/points/point0").position(), {0, -5, 0}));
    EXPECT_TRUE(samePlace(e.object("maps/map1/points/point1").position(), {1, -5, 0}));
    EXPECT_EQ(e.lineCount("Used List Count: 1"), 2);

    // With two pipes the second pawn lands on the other one or stays put, never on the first's.
    int stayed = 0;
    // A single seed shows only one of the two outcomes. Over forty seeds the duels in which player
    // 2 stayed at (-11, 10) must number more than 0 and fewer than 40, so both outcomes occur,
    // while the pawns must be apart under each seed.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        MatchEngine duel;
        duel.random().setSeed(seed);
        duel.prefs().setInt(keys::kBotHumanIndex.key, 1);
        spec.maps = {MapSpec{{1, 1, 0}, 2}};
        ASSERT_TRUE(duel.load(smallScene(spec)));
        duel.runFrame(kFrame);
        const engine::Vec3 p1 = duel.object("Player1").position();
        const engine::Vec3 p2 = duel.object("Player2").position();
        EXPECT_FALSE(samePlace(p1, p2));
        if (samePlace(p2, {-11, 10, 0})) ++stayed;
    }
    EXPECT_GT(stayed, 0);
    EXPECT_LT(stayed, 40);
}

TEST(GameManager, AScenePartMissingGivesOneLineNamingItAndNoCrash) {
    // The lines are the full list of warnings a row may give: each must appear exactly once, and
    // the total under the prefix must equal the length of the list. A new warning in the
    // controller has to be added to each row it touches.
    struct Case {
        const char* what;
        SceneSpec spec;
        int kind = 0;
        int mapIndex = 0;
        std::vector<std::string> lines;
    };
    SceneSpec noMaps;
    noMaps.mapContainer = false;
    SceneSpec noHud;
    noHud.hud = false;
    SceneSpec bareMap;
    // A MapSpec gives the pipes in each group, the number of points, and whether the pipe holder
    // and the point holder exist. So {{2, 2, 2}, 0, true, false} has six pipes but no child 1, and
    // {{3}, 3} has group 0 only, which leaves groups 1 and 2 to be reported.
    bareMap.maps = {MapSpec{{}, 0, false, false}};
    SceneSpec noPoints;
    noPoints.maps = {MapSpec{{2, 2, 2}, 0, true, false}};
    SceneSpec oneGroup;
    oneGroup.maps = {MapSpec{{3}, 3}};
    SceneSpec noBags;
    noBags.bagTemplates = 0;
    SceneSpec noBot;
    noBot.bot = false;
    SceneSpec noPlayer2;
    noPlayer2.player2 = false;
    const std::vector<Case> cases = {
        {"map container",
         noMaps,
         0,
         0,
         {"GameManager: missing the map container (maps)",
          "GameManager: the map has no instantiation points, so no bag is placed"}},
        // A map index without a map plays the first map rather than an empty maze.
        {"map index", SceneSpec{}, 0, 4, {"GameManager: no map with index 4; playing map index 0"}},
        {"negative map index", SceneSpec{}, 0, -1, {"GameManager: no map with index -1; playing map index 0"}},
        {"HUD", noHud, 0, 0, {"GameManager: missing the HUD (gpuiAccess)"}},
        {"both holders",
         bareMap,
         0,
         0,
         {"GameManager: map 0 lacks its pipe holder (child 0)",
          "GameManager: map 0 lacks its instantiation-point holder (child 1)",
          "GameManager: the map has no instantiation points, so no bag is placed"}},
        {"point holder",
         noPoints,
         0,
         0,
         {"GameManager: map 0 lacks its instantiation-point holder (child 1)",
          "GameManager: the map has no instantiation points, so no bag is placed"}},
        {"pipe groups",
         oneGroup,
         0,
         0,
         {"GameManager: the pipe holder of map 0 lacks pipe group 1",
          "GameManager: the pipe holder of map 0 lacks pipe group 2"}},
        {"bag templates", noBags, 0, 0, {"GameManager: no bag templates (collectibles), so no bag is placed"}},
        {"bot",
         noBot,
         0,
         0,
         {"GameManager: missing the bot (aiPlayerAccess)", "GameManager: missing the bot's label canvas (aiCanvas)",
          "GameManager: no bot on an object named AIplayer"}},
        {"player 2",
         noPlayer2,
         1,
         0,
         {"GameManager: missing player 2 (player2Access)", "GameManager: missing player 2's label canvas (p2Canvas)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.kind);
        e.prefs().setInt(keys::kMapIndex.key, c.mapIndex);
        ASSERT_TRUE(e.load(smallScene(c.spec)));
        for (int frame = 0; frame < 10; ++frame) e.runFrame(kFrame);
        match::GameManager& gm = e.gm();
        // The match is decided by hand, which sends the winner check and the next placement
        // through the same incomplete scene. It must finish even without a HUD, and this
        // placeNextBag must not repeat a warning that the ten frames before already gave.
        gm.bagsCollected1 = gm.collectThreshold;
        gm.checkForWinner();
        gm.placeNextBag();
        e.runFrame(kFrame);
        EXPECT_TRUE(gm.gameFinished);
        for (const auto& line : c.lines) EXPECT_EQ(e.lineCount(line), 1) << line;
        EXPECT_EQ(e.linesStartingWith("GameManager: "), static_cast<long>(c.lines.size()));
    }
}

TEST(GameManager, AWholeBotMatchEndsWithTheWinnerShownAndNoBagLeft) {
    MatchEngine e;
    e.random().setSeed(7);
    e.prefs().setInt(keys::kCollectThreshold.key, 2);
    e.prefs().setInt(keys::kBotDifficulty.key, 2);
    e.start(kBotScene);
    match::GameManager& gm = e.gm();
    std::vector<int> spots{gm.pointPick};
    for (int frame = 0; frame < 60 * 120 && !gm.gameFinished; ++frame) {
        e.runFrame(kFrame);
        // No point is used twice in a row, so a changed pointPick marks a new bag. The list starts
        // with the first bag's point, and a match to 2 therefore ends with 2 entries; a third
        // would mean a bag placed after the deciding one.
        if (gm.bag && gm.pointPick != spots.back()) spots.push_back(gm.pointPick);
    }
    ASSERT_TRUE(gm.gameFinished) << "the bot reaches both bags within two minutes of game time";
    EXPECT_EQ(gm.bagsCollected1, 0);
    EXPECT_EQ(gm.bagsCollected2, 2);
    EXPECT_EQ(spots.size(), 2u);
    for (int frame = 0; frame < 5; ++frame) e.runFrame(kFrame);
    EXPECT_TRUE(e.bags().empty());
    EXPECT_FALSE(gm.bag);
    EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
    EXPECT_FALSE(e.object("Canvas/Pause").activeSelf());
    EXPECT_EQ(e.text("Canvas/WinnerPanel/Card/WinnerName"), "Bot-QRN");
    EXPECT_EQ(e.text("Canvas/WinnerPanel/Card/ScoreGap"), "Won by 2 points!");
    EXPECT_EQ(e.text("Canvas/P2Display/Score"), "Score: 2/2");
    EXPECT_EQ(e.text("Canvas/P1Display/Score"), "Score: 0/2");
}

TEST(GameManager, TheMatchPlaysTheSetUpReadWhenItsSceneLoaded) {
    MatchEngine e;
    e.prefs().setInt(keys::kCollectThreshold.key, 5);
    e.start(kBotScene);
    // Another screen's writes (the next match's) do not reach the match being played.
    e.prefs().setInt(keys::kCollectThreshold.key, 1);
    // Under the rewritten threshold of 1, the four bags below would win at once. That the match
    // stays open at 4 and ends at 5 shows that it keeps the 5 it started with. The kind is
    // switched too, to see that the recorded result ignores it.
    e.prefs().setInt(keys::kBotHumanIndex.key, keys::kDuelMatch);
    e.runFrame(kFrame);
    match::GameManager& gm = e.gm();
    gm.bagsCollected1 = 4;
    gm.bagsCollected2 = 0;
    gm.checkForWinner();
    EXPECT_FALSE(gm.gameFinished);
    gm.bagsCollected1 = 5;
    gm.checkForWinner();
    EXPECT_TRUE(gm.gameFinished);
    EXPECT_EQ(e.lineCount("5 / 5 = 1 * 10000 = 10000%"), 1) << "recorded as the bot match to 5 it was";
}
