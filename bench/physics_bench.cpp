// One physics step of a match-like scene: two pawns running through a maze of
// about 500 wall tiles (each its own box fixture on the wall layer's one body,
// as the map importer builds an unmerged layer), past five trigger boxes.
//
// Baseline: a bare Box2D world with the same bodies and fixtures, stepped with
// the same settings, the pawns driven by velocity and read back as our bridge
// does, and a contact listener that only records sensor entries. What is left
// between the two is the bridge's own work: syncing poses with transforms and
// delivering trigger contacts to behaviours.
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/physics/physics.hpp"
#include "maze_carve.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr float kTile = 0.5f;
constexpr int kSize = 31;  // tiles on a side
constexpr float kPawnRadius = 0.2f;
constexpr float kPawnSpeed = 3.0f;  // world units per second

/// A maze of corridors one tile wide; true marks a wall tile.
std::vector<bool> mazeWalls() {
    std::vector<bool> wall(kSize * kSize, true);
    auto open = [&](int x, int y) { wall[static_cast<std::size_t>(y * kSize + x)] = false; };
    std::mt19937 rng(7);
    bench_support::carveMaze(kSize, rng, open);
    return wall;
}

struct Layout {
    std::vector<b2Vec2> walls;  // tile centres
    b2Vec2 pawns[2];
    b2Vec2 pawnVelocity[2];
    b2Vec2 triggers[5];
    int turnEvery[2];  // steps between a pawn's reversals
};

/// Steps to run `tiles` tiles and press on into the end wall for a few steps more.
int stepsToRun(int tiles) { return static_cast<int>(static_cast<float>(tiles) * kTile / kPawnSpeed / kStep) + 5; }

b2Vec2 tileCentre(int x, int y) {
    return {(static_cast<float>(x) + 0.5f - kSize * 0.5f) * kTile,
            (static_cast<float>(y) + 0.5f - kSize * 0.5f) * kTile};
}

/// The longest straight run of floor tiles in the maze, across (dx 1) or up (dy 1):
/// its first tile and its length.
struct Run {
    int x = 0, y = 0, length = 0;
};
/// `avoid` is a run across that the result must not cross, so the pawns never meet.
Run longestRun(const std::vector<bool>& wall, int dx, int dy, const Run& avoid = {}) {
    auto floorAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && !wall[static_cast<std::size_t>(y * kSize + x)];
    };
    Run best;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!floorAt(x, y) || floorAt(x - dx, y - dy)) continue;
            int n = 0;
            while (floorAt(x + n * dx, y + n * dy)) ++n;
            const bool crosses = avoid.length > 0 && x >= avoid.x && x < avoid.x + avoid.length && avoid.y >= y &&
                                 avoid.y < y + n;
            if (n > best.length && !crosses) best = {x, y, n};
        }
    return best;
}

Layout matchLayout() {
    const std::vector<bool> wall = mazeWalls();
    Layout l;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (wall[static_cast<std::size_t>(y * kSize + x)]) l.walls.push_back(tileCentre(x, y));
    // One pawn runs to and fro along the longest corridor across, the other along
    // the longest one up that does not cross it, each stopped by the wall at either end before it turns;
    // the bag and two turn triggers lie on the first corridor, two on the second.
    const Run across = longestRun(wall, 1, 0);
    const Run up = longestRun(wall, 0, 1, across);
    l.pawns[0] = tileCentre(across.x, across.y);
    l.pawns[1] = tileCentre(up.x, up.y);
    l.pawnVelocity[0] = {kPawnSpeed, 0};
    l.pawnVelocity[1] = {0, kPawnSpeed};
    l.turnEvery[0] = stepsToRun(across.length);
    l.turnEvery[1] = stepsToRun(up.length);
    for (int i = 0; i < 3; ++i) l.triggers[i] = tileCentre(across.x + (i + 1) * across.length / 4, across.y);
    for (int i = 0; i < 2; ++i) l.triggers[3 + i] = tileCentre(up.x, up.y + (i + 1) * up.length / 3);
    return l;
}

/// Runs like a pawn: a translation of velocity x step every step, turned round
/// at the end of its corridor.
b2Vec2 velocityAt(const Layout& l, int pawn, long step) {
    const float sign = (step / l.turnEvery[pawn]) % 2 == 0 ? 1.0f : -1.0f;
    return sign * l.pawnVelocity[pawn];
}

void StepOurs(benchmark::State& state) {
    const Layout l = matchLayout();
    engine::Engine e;
    e.log().setEcho(false);
    engine::PhysicsWorld& world = e.addSystem(std::make_unique<engine::PhysicsWorld>(e));
    engine::GameObject& walls = e.createObject("walls");
    for (const b2Vec2& w : l.walls) {
        auto& box = walls.addComponent<engine::BoxCollider2D>();
        box.setSize({kTile, kTile});
        box.setOffset({w.x, w.y});
    }
    engine::GameObject* pawns[2];
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& p = e.createObject("Player" + std::to_string(i + 1));
        p.setTag("Player");
        p.setPosition({l.pawns[i].x, l.pawns[i].y, 0});
        p.addComponent<engine::Rigidbody2D>().setFixedRotation(true);
        p.addComponent<engine::CircleCollider2D>().setRadius(kPawnRadius);
        pawns[i] = &p;
    }
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& t = e.createObject("Trigger" + std::to_string(i));
        t.setTag(i == 0 ? "Collectible" : "Turn");
        t.setPosition({l.triggers[i].x, l.triggers[i].y, 0});
        auto& box = t.addComponent<engine::BoxCollider2D>();
        box.setSize({kTile, kTile});
        box.setTrigger(true);
    }
    world.physicsStep(kStep);  // builds every body and fixture
    if (world.fixtureCount() != l.walls.size() + 7) {
        state.SkipWithError("the scene did not build the fixtures it should");
        return;
    }
    long step = 0;
    double travelled = 0;
    for (auto _ : state) {
        const engine::Vec3 before = pawns[0]->position();
        for (int i = 0; i < 2; ++i) {
            const b2Vec2 v = velocityAt(l, i, step);
            pawns[i]->translate({v.x * kStep, v.y * kStep, 0});
        }
        world.physicsStep(kStep);
        const engine::Vec3 after = pawns[0]->position();
        travelled += std::abs(after.x - before.x) + std::abs(after.y - before.y);
        ++step;
    }
    state.counters["fixtures"] = static_cast<double>(world.fixtureCount());
    // A little below the pawn's speed: the end walls stop it for a few steps each run.
    state.counters["pawn_speed"] = step > 0 ? travelled / (static_cast<double>(step) * kStep) : 0;
}
BENCHMARK(StepOurs)->Name("physics/step_match_scene/ours")->Unit(benchmark::kMicrosecond);

struct SensorEntries : b2ContactListener {
    std::vector<std::pair<b2Fixture*, b2Fixture*>> entries;
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            entries.emplace_back(c->GetFixtureA(), c->GetFixtureB());
    }
};

void StepBareBox2d(benchmark::State& state) {
    const Layout l = matchLayout();
    b2World world(b2Vec2(0, 0));
    SensorEntries listener;
    world.SetContactListener(&listener);

    b2BodyDef wallDef;
    b2Body* wallBody = world.CreateBody(&wallDef);
    for (const b2Vec2& w : l.walls) {
        b2PolygonShape box;
        box.SetAsBox(kTile * 0.5f, kTile * 0.5f, w, 0);
        wallBody->CreateFixture(&box, 0);
    }
    b2Body* pawns[2];
    for (int i = 0; i < 2; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = l.pawns[i];
        def.fixedRotation = true;
        def.bullet = true;
        def.allowSleep = false;
        pawns[i] = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = kPawnRadius;
        pawns[i]->CreateFixture(&circle, 1.0f);
    }
    for (int i = 0; i < 5; ++i) {
        b2BodyDef def;
        def.position = l.triggers[i];
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(kTile * 0.5f, kTile * 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = true;
        body->CreateFixture(&fixture);
    }
    long step = 0;
    float x = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) pawns[i]->SetLinearVelocity(velocityAt(l, i, step));
        listener.entries.clear();
        world.Step(kStep, 8, 3);
        for (b2Body* p : pawns) {
            x += p->GetPosition().x;
            p->SetLinearVelocity(b2Vec2_zero);
        }
        benchmark::DoNotOptimize(listener.entries.data());
        ++step;
    }
    benchmark::DoNotOptimize(x);
}
BENCHMARK(StepBareBox2d)->Name("physics/step_match_scene/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
