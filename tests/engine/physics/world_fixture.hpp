// A headless engine with physics and path-finding installed, two small test
// behaviours (a pawn-like mover and a trigger journal), and helpers to build
// walls and to load the game's own maze maps.
#pragma once

#include "engine/base/time.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tiled/tiled_import.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace physics_testing {

/// Moves its object like a pawn: translate by velocity x step in every physics step.
class TestMover : public engine::Behaviour {
public:
    engine::Vec2 velocity;
    void reflect(engine::Reflector& r) override { r.field("velocity", velocity); }
    void onPhysicsStep(float dt) override { gameObject().translate({velocity.x * dt, velocity.y * dt, 0}); }
};

/// Writes "receiver<-other:tag" for every trigger contact, then does its action
/// to the other object: "destroy", "deactivate", or nothing.
class TriggerLog : public engine::Behaviour {
public:
    static inline std::vector<std::string>* journal = nullptr;
    std::string action;
    void reflect(engine::Reflector& r) override { r.field("action", action); }
    void onTrigger(engine::GameObject& other) override {
        if (journal != nullptr) journal->push_back(gameObject().name() + "<-" + other.name() + ":" + other.tag());
        if (action == "destroy") engine().destroy(&other);
        if (action == "deactivate") other.setActive(false);
    }
};

struct TriggerJournal {
    std::vector<std::string> lines;
    TriggerJournal() { TriggerLog::journal = &lines; }
    ~TriggerJournal() { TriggerLog::journal = nullptr; }
    TriggerJournal(const TriggerJournal&) = delete;
    TriggerJournal& operator=(const TriggerJournal&) = delete;
};

/// The game's physics step.
inline constexpr float kStep = 0.02f;

struct WorldEngine : testing_support::QuietEngine {
    engine::PhysicsWorld* world = nullptr;
    engine::NavSystem* nav = nullptr;

    WorldEngine() {
        engine::registerPhysicsComponents(registry());
        engine::registerNavComponents(registry());
        registry().add<TestMover>("TestMover");
        registry().add<TriggerLog>("TriggerLog");
        world = &addSystem(std::make_unique<engine::PhysicsWorld>(*this));
        nav = &addSystem(std::make_unique<engine::NavSystem>());
        time().fixedDeltaTime = kStep;
    }

    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) runFrame(kStep);
    }

    /// A static wall: an object with one box collider, centred at (x, y).
    engine::GameObject& wall(const std::string& name, float x, float y, float w, float h) {
        engine::GameObject& o = createObject(name);
        o.setPosition({x, y, 0});
        o.addComponent<engine::BoxCollider2D>().setSize({w, h});
        return o;
    }

    /// A pawn: a dynamic body with a circle collider, moved like the game's pawns.
    engine::GameObject& pawn(const std::string& name, float x, float y, float radius, engine::Vec2 velocity) {
        engine::GameObject& o = createObject(name);
        o.setPosition({x, y, 0});
        auto& rb = o.addComponent<engine::Rigidbody2D>();
        rb.setFixedRotation(true);
        o.addComponent<engine::CircleCollider2D>().setRadius(radius);
        o.addComponent<TestMover>().velocity = velocity;
        return o;
    }
};

/// Loads scene JSON text; fails the test on errors.
inline void loadScene(engine::Engine& e, const std::string& text) {
    std::vector<engine::LoadError> errors;
    auto def = engine::parseScene(text, "test.json", errors);
    ASSERT_TRUE(def.has_value()) << (errors.empty() ? "" : errors.front().text());
    ASSERT_TRUE(e.loadSceneDef(*def, 0, &errors)) << (errors.empty() ? "" : errors.front().text());
}

/// Keeps only the component types these tests register (the maps also carry
/// renderers, which belong to another module).
inline void keepOnly(engine::ObjectDef& o, const std::vector<std::string>& types) {
    std::erase_if(o.components, [&](const engine::ComponentDef& c) {
        return std::find(types.begin(), types.end(), c.type) == types.end();
    });
    for (auto& child : o.children) keepOnly(child, types);
}

/// One of the game's maze maps as an object definition with its colliders only.
inline engine::ObjectDef mazeMap(const std::string& file) {
    const std::string path = std::string(MAZEBAGS_DATA_DIR) + "/scenes/maps/" + file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<engine::LoadError> errors;
    auto map = engine::importTiledMap(nlohmann::json::parse(text.str()), file, errors);
    EXPECT_TRUE(map.has_value()) << path;
    if (!map) return {};
    keepOnly(*map, {"BoxCollider2D", "CircleCollider2D", "Rigidbody2D"});
    return *map;
}

/// The ASCII layout of a map's wall layer ('#' wall, '.' floor), row 0 at the top.
inline std::vector<std::string> mazeLayout(const std::string& file) {
    const std::string path = std::string(MAZEBAGS_DATA_DIR) + "/scenes/maps/" + file;
    std::ifstream in(path);
    const auto map = nlohmann::json::parse(in);
    std::vector<std::string> rows;
    for (const auto& layer : map["layers"]) {
        if (layer["type"] != "tilelayer") continue;
        const int w = layer["width"];
        const int h = layer["height"];
        for (int r = 0; r < h; ++r) {
            std::string row;
            for (int c = 0; c < w; ++c) row += layer["data"][r * w + c].get<int>() != 0 ? '#' : '.';
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace physics_testing
