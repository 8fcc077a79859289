// A headless engine as the game runs it (physics, path-finding, presentation,
// every component), with builders for the small scenes the pawn, bot, camera
// and pointer tests are made of. Class-wide state is reset first: many engines
// run in one test process.
#pragma once

#include "app/modules.hpp"
#include "app/sim/bag_chaser.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/time.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/physics/physics.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/tiled/tiled_import.hpp"
#include "match/ai_player.hpp"
#include "match/game_engine.hpp"
#include "match/player_control.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pawns_testing {

using nlohmann::json;

/// The game's physics step; the tests run one step per frame.
inline constexpr float kStep = 0.02f;

struct PawnEngine : match_testing::GameEngine {
    PawnEngine() { time().fixedDeltaTime = kStep; }

    /// Loads a scene made of `objects` (and `templates`) now; fails the test on errors.
    bool load(const json& objects, const json& templates = json::array()) {
        json scene{{"name", "Test"}, {"objects", objects}, {"templates", templates}};
        std::vector<engine::LoadError> errors;
        auto def = engine::parseScene(scene.dump(), "test.json", errors);
        if (def) loadSceneDef(*def, 0, &errors);
        for (const auto& e : errors) ADD_FAILURE() << e.text();
        return errors.empty() && def.has_value();
    }

    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) runFrame(kStep);
    }

    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = findByPath(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    [[nodiscard]] T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (c == nullptr) throw std::runtime_error("no such component on " + path);
        return *c;
    }

    /// Calls an operation the way a button binding does.
    bool press(const std::string& path, const std::string& type, const std::string& op, int arg) {
        engine::Binding b;
        b.target = object(path).ref();
        b.component = type;
        b.op = op;
        b.arg.kind = engine::Arg::Kind::Int;
        b.arg.i = arg;
        return invoke(b);
    }
};

inline json vec3(float x, float y) { return json::array({x, y, 0}); }

/// A pawn as the match scenes carry it: sprite, dynamic body with the corner
/// forgiveness and drawn between steps, the corridor-sized circle, the behaviour.
inline json pawn(const std::string& name, int playerId, float x, float y, json extra = json::object()) {
    json fields{{"PlayerId", playerId}, {"speed", 2}};
    fields.update(extra);
    return {{"name", name},
            {"position", vec3(x, y)},
            {"components",
             {{{"type", "SpriteRenderer"},
               {"fields", {{"sprite", "Player/mousePlayer"}, {"color", {0.5, 0.5, 0.5, 1}}, {"size", {0.4, 0.4}}}}},
              {{"type", "Rigidbody2D"},
               {"fields",
                {{"bodyType", "dynamic"}, {"fixedRotation", true}, {"cornerSlide", 0.3}, {"interpolate", true}}}},
              {{"type", "CircleCollider2D"}, {"fields", {{"radius", 0.2}}}},
              {{"type", "playerControl"}, {"fields", fields}}}}};
}

/// The bot's object: sprite, dynamic body, circle, agent and destination, behaviour.
inline json bot(float x, float y, float sceneMaxSpeed = 0.77f, json extra = json::object()) {
    json fields = json::object();
    fields.update(extra);
    return {{"name", "AIplayer"},
            {"position", vec3(x, y)},
            {"components",
             {{{"type", "SpriteRenderer"},
               {"fields", {{"sprite", "Player/mousePlayer"}, {"color", {0.5, 0.5, 0.5, 1}}, {"size", {0.4, 0.4}}}}},
              {{"type", "Rigidbody2D"}, {"fields", {{"bodyType", "dynamic"}, {"fixedRotation", true}}}},
              {{"type", "CircleCollider2D"}, {"fields", {{"radius", 0.2}}}},
              {{"type", "PathAgent"}, {"fields", {{"maxSpeed", sceneMaxSpeed}}}},
              {{"type", "PathDestination"}},
              {{"type", "aiPlayer"}, {"fields", fields}}}}};
}

/// A trigger strip tagged `tag`, `w` x `h` world units.
inline json trigger(const std::string& name, const std::string& tag, float x, float y, float w = 0.5f, float h = 0.5f) {
    return {{"name", name},
            {"tag", tag},
            {"position", vec3(x, y)},
            {"components", {{{"type", "BoxCollider2D"}, {"fields", {{"size", {w, h}}, {"isTrigger", true}}}}}}};
}

/// The shared sounds' owner, as the game's kept file (scenes/manager.json) makes it for the run.
inline json universalManager() {
    return {{"name", "UniversalManager"},
            {"components", {{{"type", "UniversalManager"}}}},
            {"children",
             {{{"name", "Audios"},
               {"children",
                {{{"name", "ButtonClick"},
                  {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", "click"}}}}}}},
                 {{"name", "CollectItem"},
                  {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", "collect"}}}}}}}}}},
              {{"name", "AdsManager"}, {"active", false}}}}};
}

/// A camera in front of the maze.
inline json camera(float x, float y, float size, json extra = json::array()) {
    json components{{{"type", "Camera"}, {"fields", {{"orthographicSize", size}}}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", "Main Camera"}, {"position", json::array({x, y, -10})}, {"components", components}};
}

/// A bag template as the match scenes carry it.
inline json bagTemplate(const std::string& name = "Bag") {
    return {{"name", name},
            {"tag", "moneyBag-collectible"},
            {"components",
             {{{"type", "SpriteRenderer"}, {"fields", {{"sprite", "Items/bag"}, {"size", {0.35, 0.35}}}}},
              {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.3, 0.3}}, {"isTrigger", true}}}}}}};
}

/// A one-map container the controller can set up: pipes at `pipes` (all in
/// group 0), instantiation points (placed on pipes by the controller) `points` many.
inline json mapContainer(const std::vector<std::pair<float, float>>& pipes, int points) {
    json group0 = json::array();
    for (std::size_t i = 0; i < pipes.size(); ++i)
        group0.push_back({{"name", "pipe" + std::to_string(i)}, {"position", vec3(pipes[i].first, pipes[i].second)}});
    json pts = json::array();
    for (int i = 0; i < points; ++i) pts.push_back({{"name", "point" + std::to_string(i)}});
    return {{"name", "Maps"},
            {"children",
             {{{"name", "Map1"},
               {"active", false},
               {"children",
                {{{"name", "pipes"},
                  {"children",
                   {{{"name", "pipes0"}, {"children", group0}}, {{"name", "pipes1"}}, {{"name", "pipes2"}}}}},
                 {{"name", "points"}, {"children", pts}}}}}}}};
}

/// A controller wired to the usual object names; `extra` adds or overrides fields.
inline json controller(json extra = json::object()) {
    json fields{{"aiPlayerAccess", "AIplayer"},
                {"player1Access", "Player1"},
                {"collectibles", json::array({"template:Bag"})},
                {"maps", "Maps"}};
    fields.update(extra);
    return {{"name", "GameManager"}, {"components", {{{"type", "GameManager"}, {"fields", fields}}}}};
}

/// A walkable graph over open ground (no walls), `w` x `h` cells of half a unit.
inline json openGraph(float cx, float cy, int w, int h) {
    return {{"name", "Pathfinder"},
            {"components",
             {{{"type", "GridGraph"},
               {"fields", {{"center", {cx, cy}}, {"width", w}, {"height", h}, {"cellSize", 0.5}}}}}}};
}

/// Loads a scene whose objects may name the game's maps ("map": "maps/map1.json"),
/// imported from the game's scene folder as the game's own loader does.
inline bool loadWithMaps(PawnEngine& e, const json& objects, const json& templates = json::array()) {
    json scene{{"name", "Test"}, {"objects", objects}, {"templates", templates}};
    std::vector<engine::LoadError> errors;
    auto def = engine::parseScene(scene.dump(), "test.json", errors);
    std::function<void(engine::ObjectDef&)> importIn = [&](engine::ObjectDef& o) {
        for (auto it = o.components.begin(); it != o.components.end();) {
            if (it->type != "@map") {
                ++it;
                continue;
            }
            std::string text;
            const std::string file = it->fields["file"].get<std::string>();
            it = o.components.erase(it);
            if (!engine::readTextFile(std::string(MAZEBAGS_DATA_DIR "/scenes/") + file, text)) {
                ADD_FAILURE() << "cannot read " << file;
                continue;
            }
            auto map = engine::importTiledMap(json::parse(text), file, errors);
            if (map)
                for (auto& child : map->children) o.children.push_back(std::move(child));
        }
        for (auto& c : o.children) importIn(c);
    };
    if (def)
        for (auto& o : def->objects) importIn(o);
    if (def && errors.empty()) e.loadSceneDef(*def, 0, &errors);
    for (const auto& err : errors) ADD_FAILURE() << err.text();
    return def.has_value() && errors.empty();
}

/// The six maps in index order, each inactive until the controller picks one.
inline json allMaps() {
    json maps = json::array();
    for (int i = 1; i <= 6; ++i)
        maps.push_back({{"name", "map" + std::to_string(i)},
                        {"active", false},
                        {"map", "maps/map" + std::to_string(i) + ".json"}});
    return {{"name", "Maps"}, {"children", maps}};
}

}  // namespace pawns_testing
