// The engine's fixed costs: a scene change to a 500-object scene file, and a frame
// of 1,000 behaviours that do nothing. Baselines: parsing the same file as bare
// JSON (the floor of any JSON scene loader), and a plain loop calling the same
// hooks on the same components (the floor of any engine that has hooks).
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/scene_loader.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// A behaviour with a few declared fields, as a typical game component has.
class Mover : public engine::Behaviour {
public:
    float speed = 1;
    int lane = 0;
    std::string label;
    engine::ObjectRef next;
    void reflect(engine::Reflector& r) override {
        r.field("speed", speed);
        r.field("lane", lane);
        r.field("label", label);
        r.field("next", next);
    }
};

/// A behaviour that overrides the per-frame hooks and does nothing in them.
class Idle : public engine::Behaviour {
public:
    void onPhysicsStep(float dt) override { benchmark::DoNotOptimize(dt); }
    void onFrame(float dt) override { benchmark::DoNotOptimize(dt); }
    void onLateFrame(float dt) override { benchmark::DoNotOptimize(dt); }
};

/// 100 rows of one parent and four cells: 500 objects, each with a Mover whose
/// reference points into the row before.
json sceneWith500Objects() {
    json objects = json::array();
    for (int row = 0; row < 100; ++row) {
        const std::string name = "Row" + std::to_string(row);
        const std::string before = "Row" + std::to_string(row == 0 ? 0 : row - 1);
        json children = json::array();
        for (int cell = 0; cell < 4; ++cell) {
            children.push_back({{"name", "Cell" + std::to_string(cell)},
                                {"tag", "Cell"},
                                {"position", {cell * 1.5, row * 0.5, 0}},
                                {"components",
                                 {{{"type", "Mover"},
                                   {"fields",
                                    {{"speed", 2.5},
                                     {"lane", cell},
                                     {"label", name + "/" + std::to_string(cell)},
                                     {"next", before + "/Cell" + std::to_string(cell)}}}}}}});
        }
        objects.push_back({{"name", name},
                           {"position", {0, row * 0.5, 0}},
                           {"rotation", 90},
                           {"components", {{{"type", "Mover"}, {"fields", {{"lane", row}, {"next", before}}}}}},
                           {"children", std::move(children)}});
    }
    return {{"name", "Bench"}, {"objects", std::move(objects)}};
}

class SceneFolder {
public:
    SceneFolder() : path_(fs::temp_directory_path() / ("mazebags-bench-scene-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
        std::ofstream(path_ / "bench.json") << sceneWith500Objects().dump(2);
        std::ofstream(path_ / "build.json") << R"({"scenes": [{"index": 0, "file": "bench.json"}]})";
    }
    ~SceneFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

void LoadScene500(benchmark::State& state) {
    SceneFolder folder;
    engine::Engine e;
    e.log().setEcho(false);
    e.registry().add<Mover>("Mover");
    if (!e.loadSceneTable(folder.path()) || !e.loadSceneNow(0)) {
        state.SkipWithError("the bench scene did not load");
        return;
    }
    // Each load replaces the previous copy: the cost of a scene change.
    for (auto _ : state) {
        if (!e.loadSceneNow(0)) state.SkipWithError("load failed");
    }
    state.counters["objects"] = 500;
}
BENCHMARK(LoadScene500)->Name("scene/load_500_objects/ours")->Unit(benchmark::kMillisecond);

void LoadScene500Baseline(benchmark::State& state) {
    SceneFolder folder;
    for (auto _ : state) {
        std::string text;
        engine::readTextFile(folder.path() + "/bench.json", text);
        json doc = json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(LoadScene500Baseline)->Name("scene/load_500_objects/baseline")->Unit(benchmark::kMillisecond);

void Frame1000Idle(benchmark::State& state) {
    engine::Engine e;
    e.log().setEcho(false);
    for (int i = 0; i < 1000; ++i) e.createObject("Idle" + std::to_string(i)).addComponent<Idle>();
    e.runFrame(1.0f / 60.0f);  // every onStart done
    for (auto _ : state) e.runFrame(1.0f / 60.0f);
}
BENCHMARK(Frame1000Idle)->Name("engine/frame_1000_idle/ours")->Unit(benchmark::kMicrosecond);

void Frame1000IdleBaseline(benchmark::State& state) {
    // The same components, hooks called straight from a vector; physics steps at
    // the same average rate (50 per second of 60 frames).
    engine::Engine e;
    e.log().setEcho(false);
    std::vector<engine::Component*> hooks;
    for (int i = 0; i < 1000; ++i) hooks.push_back(&e.createObject("Idle" + std::to_string(i)).addComponent<Idle>());
    double accumulator = 0;
    for (auto _ : state) {
        for (accumulator += 1.0 / 60.0; accumulator >= 1.0 / 50.0; accumulator -= 1.0 / 50.0)
            for (auto* c : hooks) c->onPhysicsStep(1.0f / 50.0f);
        for (auto* c : hooks) c->onFrame(1.0f / 60.0f);
        for (auto* c : hooks) c->onLateFrame(1.0f / 60.0f);
    }
}
BENCHMARK(Frame1000IdleBaseline)->Name("engine/frame_1000_idle/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
