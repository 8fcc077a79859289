// Tearing a scene down, as every scene change does: N objects (half of them roots
// with a behaviour and a box collider each, half their children) and one wall
// holder with N / 2 colliders on its single static body, replaced by an empty
// scene. It must grow linearly with N. Baseline: the least any engine must do,
// the same number of heap objects freed and a bare Box2D world holding the same
// bodies and fixtures destroyed.
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "engine/base/log.hpp"
#include "engine/base/scene_def.hpp"
#include "engine/objects/engine.hpp"
#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Marker : public engine::Behaviour {
public:
    void onDestroy() override { benchmark::DoNotOptimize(this); }
};

void buildScene(engine::Engine& e, int objects) {
    const int roots = objects / 2;
    for (int i = 0; i < roots; ++i) {
        engine::GameObject& root = e.createObject("Root" + std::to_string(i));
        root.setPosition({static_cast<float>(i % 200), static_cast<float>(i / 200), 0});
        root.addComponent<Marker>();
        root.addComponent<engine::BoxCollider2D>().setTrigger(true);
        e.createObject("Child", &root).addComponent<Marker>();
    }
    engine::GameObject& walls = e.createObject("Walls");
    for (int i = 0; i < roots; ++i) {
        auto& box = walls.addComponent<engine::BoxCollider2D>();
        box.setOffset({static_cast<float>(i % 200), -1.0f - static_cast<float>(i / 200)});
    }
}

void TeardownOurs(benchmark::State& state, int objects) {
    const engine::SceneDef empty{};
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<engine::Engine>();
        e->log().setEcho(false);
        auto& world = e->addSystem(std::make_unique<engine::PhysicsWorld>(*e));
        buildScene(*e, objects);
        world.physicsStep(1.0f / 50.0f);  // every body and fixture built
        state.ResumeTiming();
        e->loadSceneDef(empty, 1);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

void TeardownBaseline(benchmark::State& state, int objects) {
    struct Thing {
        std::string name;
        std::vector<std::unique_ptr<int>> parts;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Thing>> things;
        for (int i = 0; i < objects; ++i) {
            things.push_back(std::make_unique<Thing>());
            things.back()->name = "Root" + std::to_string(i);
            things.back()->parts.push_back(std::make_unique<int>(i));
        }
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2PolygonShape box;
        const int roots = objects / 2;
        for (int i = 0; i < roots; ++i) {
            b2BodyDef def;
            def.position.Set(static_cast<float>(i % 200), static_cast<float>(i / 200));
            b2FixtureDef fixture;
            box.SetAsBox(0.5f, 0.5f);
            fixture.shape = &box;
            fixture.isSensor = true;
            world->CreateBody(&def)->CreateFixture(&fixture);
        }
        b2BodyDef wallDef;
        b2Body* walls = world->CreateBody(&wallDef);
        for (int i = 0; i < roots; ++i) {
            box.SetAsBox(0.5f, 0.5f, b2Vec2(static_cast<float>(i % 200), -1.0f - static_cast<float>(i / 200)), 0);
            b2FixtureDef fixture;
            fixture.shape = &box;
            walls->CreateFixture(&fixture);
        }
        world->Step(1.0f / 50.0f, 8, 3);
        state.ResumeTiming();
        world.reset();
        things.clear();
    }
    state.counters["objects"] = objects;
}

}  // namespace

BENCHMARK_CAPTURE(TeardownOurs, 10k, 10000)->Name("scene/teardown_10k_objects/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TeardownBaseline, 10k, 10000)
    ->Name("scene/teardown_10k_objects/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TeardownOurs, 20k, 20000)->Name("scene/teardown_20k_objects/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TeardownBaseline, 20k, 20000)
    ->Name("scene/teardown_20k_objects/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TeardownOurs, 40k, 40000)->Name("scene/teardown_40k_objects/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TeardownBaseline, 40k, 40000)
    ->Name("scene/teardown_40k_objects/baseline")
    ->Unit(benchmark::kMillisecond);
