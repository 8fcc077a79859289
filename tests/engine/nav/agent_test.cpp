// The path agent in a small maze with walls, run frame by frame like the game:
// it catches a moving target, never runs faster than its maximum speed, keeps
// out of walls, runs straight where it can, takes up a new target at its next
// re-plan, gains speed at its acceleration and brakes for each turn, and stands
// still when the target is unreachable, gone or inactive.
#include "engine/physics/world_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::PathAgent;
using engine::PathDestination;
using engine::Vec2;
using physics_testing::TestMover;
using physics_testing::TriggerJournal;
using physics_testing::TriggerLog;
using physics_testing::WorldEngine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTile = 0.5f;
constexpr float kBotRadius = 0.2f;

// Row 0 on top. The sealed room on the right (columns 11 to 13) has no door.
const std::vector<std::string> kMaze = {
    "###############", "#.....#....#..#", "#.###.#.##.#..#", "#...#...#..#..#", "###.#####.##..#",
    "#.........#####", "#.#######.#...#", "#.........#...#", "###############",
};

/// The centre of the tile at (column, row) of kMaze, which is centred on the origin.
Vec2 tile(int column, int row) {
    const float w = static_cast<float>(kMaze.front().size());
    const float h = static_cast<float>(kMaze.size());
    return {(static_cast<float>(column) + 0.5f - w / 2) * kTile, (h / 2 - static_cast<float>(row) - 0.5f) * kTile};
}

struct MazeWorld : WorldEngine {
    GameObject* bot = nullptr;
    engine::GridGraph* graph = nullptr;

    MazeWorld() {
        // The walls as the map importer makes them: one object, one box per tile.
        GameObject& walls = createObject("Walls");
        for (std::size_t r = 0; r < kMaze.size(); ++r) {
            for (std::size_t c = 0; c < kMaze[r].size(); ++c) {
                if (kMaze[r][c] != '#') continue;
                auto& box = walls.addComponent<engine::BoxCollider2D>();
                box.setSize({kTile, kTile});
                box.setOffset(tile(static_cast<int>(c), static_cast<int>(r)));
            }
        }
        graph = &createObject("Graph").addComponent<engine::GridGraph>();
        graph->setSize(static_cast<int>(kMaze.front().size()), static_cast<int>(kMaze.size()));
        graph->setCellSize(kTile);
        graph->setAgentRadius(kBotRadius);
    }

    /// The bot: a dynamic body with a circle, an agent and a destination.
    PathAgent& makeBot(Vec2 at, float maxSpeed) {
        bot = &pawn("Bot", at.x, at.y, kBotRadius, {0, 0});
        auto& agent = bot->addComponent<PathAgent>();
        agent.setMaxSpeed(maxSpeed);
        bot->addComponent<PathDestination>();
        return agent;
    }

    /// A bag: a small static trigger that follows its transform.
    GameObject& bag(const std::string& name, Vec2 at) {
        GameObject& o = createObject(name);
        o.setTag("moneyBag-collectible");
        o.setPosition({at.x, at.y, 0});
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.15f);
        c.setTrigger(true);
        o.addComponent<TriggerLog>();
        return o;
    }

    void target(GameObject* o) { bot->getComponent<PathDestination>()->setTarget(o); }

    /// Runs game frames, checking the bot's speed and clearance after each one.
    void run(int frames, float maxSpeed) {
        for (int i = 0; i < frames; ++i) {
            const Vec2 before = bot->position().xy();
            runFrame(kFrame);
            const Vec2 after = bot->position().xy();
            ASSERT_LE((after - before).length(), maxSpeed * kFrame * 1.001f + 1e-5f) << "frame " << i;
            ASSERT_TRUE(clearOfWalls(after)) << "frame " << i << " at " << after.x << "," << after.y;
        }
    }

    /// No wall tile overlaps the bot's circle (beyond Box2D's contact skin).
    static bool clearOfWalls(Vec2 p) {
        for (std::size_t r = 0; r < kMaze.size(); ++r) {
            for (std::size_t c = 0; c < kMaze[r].size(); ++c) {
                if (kMaze[r][c] != '#') continue;
                const Vec2 t = tile(static_cast<int>(c), static_cast<int>(r));
                const float dx = std::max(std::fabs(p.x - t.x) - kTile / 2, 0.0f);
                const float dy = std::max(std::fabs(p.y - t.y) - kTile / 2, 0.0f);
                if (std::hypot(dx, dy) < kBotRadius - 0.01f) return false;
            }
        }
        return true;
    }
};

float distance(const GameObject& a, const GameObject& b) { return (a.position().xy() - b.position().xy()).length(); }

/// Standing still: the physics world may still settle the last move by a rounding error.
void expectAt(const GameObject& o, Vec2 at) {
    EXPECT_LT((o.position().xy() - at).length(), 1e-4f) << o.position().x << "," << o.position().y;
}

TEST(PathAgent, CatchesATargetThatMovesAlongTheMaze) {
    MazeWorld w;
    TriggerJournal journal;
    PathAgent& agent = w.makeBot(tile(1, 1), 2.0f);
    // The bag slides along the bottom corridor, away from the bot, then stops.
    GameObject& bag = w.bag("Bag", tile(3, 7));
    bag.addComponent<TestMover>().velocity = {0.6f, 0};
    w.target(&bag);
    w.run(150, 2.0f);  // 2.5 s: the bag covers 1.5 units, to column 6
    bag.getComponent<TestMover>()->velocity = {0, 0};
    const int plansWhileMoving = agent.plans();
    EXPECT_GE(plansWhileMoving, 3);  // re-planned on its interval as the bag moved on
    float nearest = distance(*w.bot, bag);
    for (int i = 0; i < 300 && nearest > 0.01f; ++i) {
        w.run(1, 2.0f);
        nearest = std::min(nearest, distance(*w.bot, bag));
    }
    EXPECT_LT(nearest, 0.01f);
    EXPECT_TRUE(agent.reachedEnd());
    // The pickup comes from the physics world, as a pawn's would.
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_EQ(journal.lines.front(), "Bag<-Bot:Untagged");
}

TEST(PathAgent, RunsStraightAcrossOpenGroundAndTurnsAtCorridorBends) {
    // An open room: the bot runs one straight leg, not a staircase of cells.
    WorldEngine e;
    auto& graph = e.createObject("Graph").addComponent<engine::GridGraph>();
    graph.setSize(20, 20);
    graph.setCellSize(0.5f);
    GameObject& bot = e.pawn("Bot", -4, -3, kBotRadius, {0, 0});
    bot.addComponent<PathAgent>().setMaxSpeed(2);
    GameObject& goal = e.createObject("Goal");
    goal.setPosition({3, 2, 0});
    bot.addComponent<PathDestination>().setTarget(&goal);
    const Vec2 a{-4, -3};
    const Vec2 b{3, 2};
    const Vec2 dir = (b - a) * (1.0f / (b - a).length());
    for (int i = 0; i < 300; ++i) {
        e.runFrame(kFrame);
        const Vec2 p = bot.position().xy() - a;
        ASSERT_NEAR(p.x * dir.y - p.y * dir.x, 0, 1e-3) << "off the straight line at frame " << i;
    }
    EXPECT_NEAR(bot.position().x, 3, 1e-3);
    EXPECT_NEAR(bot.position().y, 2, 1e-3);

    // In the maze, the path's legs turn only at corridor bends.
    MazeWorld w;
    PathAgent& agent = w.makeBot(tile(1, 1), 2.0f);
    GameObject& far = w.bag("Far", tile(9, 7));
    w.target(&far);
    w.run(1, 2.0f);
    ASSERT_TRUE(agent.hasPath());
    // The shortest way from (1,1) to (9,7): down to (1,3), right to (3,3), down to
    // (3,5), right to (9,5), down to the bag.
    const std::vector<Vec2> expected{tile(1, 3), tile(3, 3), tile(3, 5), tile(9, 5), tile(9, 7)};
    ASSERT_EQ(agent.path().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(agent.path()[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(agent.path()[i].y, expected[i].y, 1e-4) << i;
    }
    w.run(400, 2.0f);
    EXPECT_LT(distance(*w.bot, far), 0.01f);
}

TEST(PathAgent, TakesUpAReplacedTargetAtItsNextReplanOrAfterItsTakeUpDelay) {
    // The bot runs right along the corridor of row 5; ten frames on, its target
    // is replaced by one behind it. Planned at its first frame, it re-plans half a
    // second later; with no interval it turns in the very next frame. A take-up
    // delay turns it that long after the swap, whether a re-plan falls sooner or not.
    struct Case {
        float repathInterval, takeUpDelay;
        int firstFrameBack, lastFrameBack;  // frames after the swap in which it turns round
    };
    for (const Case& c : {Case{0.0f, 0, 1, 1}, Case{0.5f, 0, 20, 22}, Case{0.5f, 0.1f, 6, 7}, Case{0.5f, 0.8f, 48, 49},
                          Case{0.0f, 0.3f, 18, 19}}) {
        SCOPED_TRACE("repathInterval " + std::to_string(c.repathInterval) + ", takeUpDelay " +
                     std::to_string(c.takeUpDelay));
        MazeWorld w;
        PathAgent& agent = w.makeBot(tile(5, 5), 2.0f);
        agent.setRepathInterval(c.repathInterval);
        agent.setTakeUpDelay(c.takeUpDelay);
        GameObject& ahead = w.bag("Ahead", tile(9, 5));
        GameObject& behind = w.bag("Behind", tile(1, 5));
        w.target(&ahead);
        w.run(10, 2.0f);
        w.target(&behind);
        int turnedAt = 0;
        for (int frame = 1; frame <= 60 && turnedAt == 0; ++frame) {
            const float x = w.bot->position().x;
            w.run(1, 2.0f);
            if (w.bot->position().x < x) turnedAt = frame;
        }
        EXPECT_GE(turnedAt, c.firstFrameBack);
        EXPECT_LE(turnedAt, c.lastFrameBack);
        w.run(200, 2.0f);
        EXPECT_LT(distance(*w.bot, behind), 0.01f);
    }
}

TEST(PathAgent, GainsSpeedAtItsAccelerationAndTakesRightAngleTurnsAtItsTurnSpeed) {
    // A turn speed of 0 takes each right angle from standing.
    for (const float turnSpeed : {0.0f, 1.0f}) {
        SCOPED_TRACE(turnSpeed);
        MazeWorld w;
        constexpr float kAcceleration = 4.0f;
        PathAgent& agent = w.makeBot(tile(1, 1), 2.0f);
        agent.setAcceleration(kAcceleration);
        agent.setTurnSpeed(turnSpeed);
        GameObject& far = w.bag("Far", tile(9, 7));
        w.target(&far);
        // The way of RunsStraightAcrossOpenGroundAndTurnsAtCorridorBends: four right-angle turns.
        // (A re-plan made just before a turn may round it by a few hundredths.)
        const std::vector<Vec2> corners{tile(1, 3), tile(3, 3), tile(3, 5), tile(9, 5)};
        constexpr float kNear = 0.06f;
        std::vector<float> slowestAt(corners.size(), 2.0f);
        float fastest = 0;
        bool underway = false;
        int frame = 0;
        for (; frame < 600 && distance(*w.bot, far) > 0.01f; ++frame) {
            const float before = agent.speed();
            const Vec2 at = w.bot->position().xy();
            w.run(1, 2.0f);
            ASSERT_LE(agent.speed(), before + kAcceleration * kFrame + 1e-5f) << "sped up too fast at frame " << frame;
            // What it covers in a frame is what its speed allows (and the physics world's
            // nudge off a wall's skin).
            ASSERT_LE((w.bot->position().xy() - at).length(), (before + kAcceleration * kFrame) * kFrame + 0.005f)
                << "frame " << frame;
            fastest = std::max(fastest, agent.speed());
            bool atCorner = false;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                if ((w.bot->position().xy() - corners[i]).length() > kNear) continue;
                atCorner = true;
                slowestAt[i] = std::min(slowestAt[i], agent.speed());
            }
            // Re-planning on the way keeps its speed: it slows down only for a turn.
            const bool arrived = distance(*w.bot, far) <= 0.01f;
            // (Setting off it is slow, as from any standing start.)
            underway = underway || agent.speed() >= turnSpeed + 0.1f;
            if (frame > 0 && underway && !arrived && agent.speed() < turnSpeed * 0.9f + 0.1f)
                EXPECT_TRUE(atCorner) << "slowed between turns, frame " << frame;
        }
        EXPECT_LT(distance(*w.bot, far), 0.01f) << "arrived";
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_LT(slowestAt[i], turnSpeed + 0.1f) << "turn " << i << " taken too fast";
            EXPECT_GT(slowestAt[i], turnSpeed * 0.9f - 0.01f) << "turn " << i << " taken slower than it may";
        }
        // Three units along row 5 give room to reach the top speed and brake again.
        EXPECT_FLOAT_EQ(fastest, 2.0f);

        // Without an acceleration the same way takes less time.
        MazeWorld quick;
        quick.makeBot(tile(1, 1), 2.0f);
        GameObject& same = quick.bag("Far", tile(9, 7));
        quick.target(&same);
        int quickFrames = 0;
        for (; quickFrames < 600 && distance(*quick.bot, same) > 0.01f; ++quickFrames) quick.run(1, 2.0f);
        EXPECT_LT(quickFrames, frame);
    }
}

TEST(PathAgent, StandsStillWhenTheTargetCannotBeReached) {
    MazeWorld w;
    PathAgent& agent = w.makeBot(tile(1, 1), 2.0f);
    GameObject& sealed = w.bag("Sealed", tile(12, 2));  // in the room without a door
    w.target(&sealed);
    const Vec2 start = w.bot->position().xy();
    w.run(120, 2.0f);
    EXPECT_FALSE(agent.hasPath());
    expectAt(*w.bot, start);
    // Re-planned on its interval, never found: still cheap, still standing.
    EXPECT_GE(agent.plans(), 3);
    // A target outside the graph is as unreachable.
    sealed.setPosition({40, 40, 0});
    w.run(30, 2.0f);
    expectAt(*w.bot, start);
}

TEST(PathAgent, StopsWhenTheTargetIsDestroyedMidPathAndGoesOnToTheNextOne) {
    MazeWorld w;
    PathAgent& agent = w.makeBot(tile(1, 7), 2.0f);
    GameObject& first = w.bag("First", tile(9, 7));
    w.target(&first);
    w.run(30, 2.0f);
    ASSERT_TRUE(agent.hasPath());
    w.destroy(&first);  // as a pawn's pickup does, from its trigger handler
    w.run(1, 2.0f);
    const Vec2 stopped = w.bot->position().xy();
    w.run(30, 2.0f);
    expectAt(*w.bot, stopped);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(w.bot->getComponent<PathDestination>()->target().get(), nullptr);

    GameObject& next = w.bag("Next", tile(1, 5));
    w.target(&next);
    w.run(200, 2.0f);
    EXPECT_LT(distance(*w.bot, next), 0.01f);
}

TEST(PathAgent, FollowsAReplacedTargetAndWaitsWhileOneIsInactive) {
    MazeWorld w;
    PathAgent& agent = w.makeBot(tile(1, 5), 2.0f);
    GameObject& left = w.bag("Left", tile(1, 7));
    GameObject& right = w.bag("Right", tile(9, 5));
    w.target(&left);
    w.run(20, 2.0f);
    w.target(&right);
    w.run(200, 2.0f);
    EXPECT_LT(distance(*w.bot, right), 0.01f);

    right.setActive(false);
    w.target(&left);
    w.run(10, 2.0f);
    w.target(&right);
    const Vec2 waiting = w.bot->position().xy();
    w.run(30, 2.0f);
    expectAt(*w.bot, waiting);
    right.setPosition({tile(1, 7).x, tile(1, 7).y, 0});
    right.setActive(true);
    w.run(200, 2.0f);
    EXPECT_LT(distance(*w.bot, right), 0.01f);
    EXPECT_TRUE(agent.reachedEnd());
}

TEST(PathAgent, WaitsForAScanAndKeepsTheSpeedItIsGiven) {
    MazeWorld w;
    w.graph->setEnabled(false);  // no graph at all: nowhere to go
    PathAgent& agent = w.makeBot(tile(1, 5), 1.2f);
    GameObject& bag = w.bag("Bag", tile(9, 5));
    w.target(&bag);
    const Vec2 start = w.bot->position().xy();
    w.run(30, 1.2f);
    expectAt(*w.bot, start);
    w.graph->setEnabled(true);
    engine::nav::scanAll(w);
    w.run(60, 1.2f);  // one second at 1.2 units per second along a straight corridor
    EXPECT_NEAR(w.bot->position().x - start.x, 1.2f, 0.03f);
    EXPECT_EQ(agent.maxSpeed(), 1.2f);
}

}  // namespace
