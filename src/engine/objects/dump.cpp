/*
 * Turns the running engine into one JSON object for other programs to read. dumpState() walks the
 * live roots, appends one flat entry per object with its components' reflected fields, then adds
 * preferences, scene and clock values. Last, each system may write into the same object.
 * writeStateDump() prints the result to a file. The direction is one-way: references become paths,
 * and decoding is refused.
 */
#include "engine/objects/dump.hpp"

#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/system.hpp"
#include "engine/prefs/prefs.hpp"

#include <fstream>

namespace engine {

using nlohmann::json;

namespace {

class PathCodec : public RefCodec {
public:
    json encode(const ObjectRef& ref) override {
        // A reference is written as its target's path rather than its id, so entries can be
        // matched by "path"; a target that get() cannot resolve gives null.
        const GameObject* o = ref.get();
        return o != nullptr ? json(o->path()) : json(nullptr);
    }
    bool decode(const json&, ObjectRef&, std::string& error) override {
        error = "a dump is not read back";
        return false;
    }
};

void dumpObject(const GameObject& o, json& out, PathCodec& codec) {
    const Vec3 p = o.position();
    json entry = {{"path", o.path()},
                  {"name", o.name()},
                  {"tag", o.tag()},
                  {"active", o.activeInHierarchy()},
                  {"position", {p.x, p.y, p.z}},
                  {"rotation", o.rotation()}};
    json components = json::array();
    for (const auto& c : o.components()) {
        json fields = json::object();
        Reflector r(Reflector::Mode::Write, fields, codec);
        c->reflect(r);
        // Uses the same Reflector, so state shared by the class lands in "fields" beside the
        // instance's own values.
        c->reflectClassState(r);
        components.push_back({{"type", std::string(c->typeName())}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    // Children follow their parent in the same flat array; the hierarchy is readable from "path"
    // alone.
    for (const auto* child : o.children()) dumpObject(*child, out, codec);
}

}  // namespace

json dumpState(const Engine& engine) {
    PathCodec codec;
    json objects = json::array();
    for (const auto* root : engine.roots()) dumpObject(*root, objects, codec);
    json prefs = json::object();
    for (const auto& [key, value] : engine.prefs().all()) {
        // A value is either a 32-bit integer or a string; with a third kind in the variant,
        // std::get below would throw.
        if (const auto* i = std::get_if<std::int32_t>(&value)) prefs[key] = *i;
        else prefs[key] = std::get<std::string>(value);
    }
    json state = {{"scene", {{"name", engine.activeScene().name}, {"buildIndex", engine.activeScene().buildIndex}}},
                  {"frame", engine.time().frameCount},
                  {"timeScale", engine.time().timeScale},
                  {"objects", std::move(objects)},
                  {"prefs", std::move(prefs)}};
    for (const auto& system : engine.systems()) system->dump(state);
    return state;
}

bool writeStateDump(const Engine& engine, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Stored strings are kept as the player typed them; bytes that are not UTF-8
    // come out as U+FFFD instead of stopping the dump.
    out << dumpState(engine).dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
}

}  // namespace engine
