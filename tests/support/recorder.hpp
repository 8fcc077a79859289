// A behaviour that writes every hook it receives into a shared journal, so tests
// can compare the order of hooks with a table.
#pragma once

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/scene_loader.hpp"
#include "support/printers.hpp"

#include <string>
#include <vector>

namespace testing_support {

class Recorder : public engine::Behaviour {
public:
    static inline std::vector<std::string>* journal = nullptr;

    std::string label = "r";
    int order = 0;
    engine::ObjectRef buddy;  // a reference for copy and dump tests
    int counter = 0;

    void reflect(engine::Reflector& r) override {
        r.field("label", label);
        r.field("order", order);
        r.field("buddy", buddy);
        r.field("counter", counter);
    }
    [[nodiscard]] int startOrder() const override { return order; }

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onPhysicsStep(float) override { note("physics"); }
    void onFrame(float) override { note("frame"); }
    void onLateFrame(float) override { note("late"); }
    void onDestroy() override { note("destroy"); }

    void Bump(int by) { counter += by; }

private:
    void note(const char* hook) {
        if (journal != nullptr) journal->push_back(label + ":" + hook);
    }
};

/// Registers Recorder under the name "Recorder" with its one operation.
inline void registerRecorder(engine::Registry& registry) {
    registry.add<Recorder>("Recorder").op("Bump", &Recorder::Bump);
}

/// Journal scoped to one test.
struct Journal {
    std::vector<std::string> lines;
    Journal() { Recorder::journal = &lines; }
    ~Journal() { Recorder::journal = nullptr; }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
};

/// A fresh engine that keeps its log quiet and knows the Recorder.
struct QuietEngine : engine::Engine {
    QuietEngine() {
        log().setEcho(false);
        registerRecorder(registry());
    }
};

/// Loads scene JSON text into the engine at `buildIndex`; fails the test on errors.
inline bool loadSceneText(engine::Engine& e, const std::string& text, int buildIndex = 0) {
    std::vector<engine::LoadError> errors;
    auto def = engine::parseScene(text, "test.json", errors);
    if (!def) return false;
    return e.loadSceneDef(*def, buildIndex, &errors);
}

}  // namespace testing_support
