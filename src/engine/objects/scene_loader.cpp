/*
 * Turns scene JSON into live-ready object trees in two stages that share one growing list of
 * errors. Decoding walks the document into ObjectDef and ComponentDef values, and the file reader
 * then replaces each map marker with the children imported from that map. Building makes detached
 * objects with their components first and fills in component fields in a second pass, because a
 * field may refer to an object that comes later in the file. Both stages carry on past most
 * errors, so one run reports many, and judge success by whether the list grew. A scene has to be
 * decoded before it is built, and its definition must outlive the build.
 */
#include "engine/objects/scene_loader.hpp"

#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/tiled/tiled_import.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {

// Extends a JSON pointer by one segment: "/objects/0" and "name" give "/objects/0/name". The key
// goes through pointerToken because a raw key may itself contain a slash.
std::string at(const std::string& pointer, const std::string& key) { return pointer + "/" + pointerToken(key); }

// The type test has to come first, since get<double> throws on a value that is not a number.
bool finite(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Holds the caller's error list by reference, so it must not outlive that list. Errors are
// appended and decoding goes on; callers learn of a failure by comparing the list's size before
// and after.
class Decoder {
public:
    Decoder(std::string file, std::vector<LoadError>& errors) : file_(std::move(file)), errors_(errors) {}

    void error(const std::string& pointer, const std::string& message) { errors_.push_back({file_, pointer, message}); }

    // Writes up to max numbers, so out must have room for that many. The count is checked before
    // anything is written, but a bad element leaves the earlier ones already stored; callers must
    // not use out after false.
    bool floats(const json& j, const std::string& pointer, float* out, std::size_t min, std::size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max) {
            // A fixed count reads "an array of 2 numbers", a range "an array of 2 to 3 numbers".
            error(pointer, "expected an array of " + std::to_string(min) +
                               (min == max ? "" : " to " + std::to_string(max)) + " numbers");
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!finite(j[i])) {
                error(at(pointer, std::to_string(i)), "expected a number");
                return false;
            }
            out[i] = static_cast<float>(j[i].get<double>());
        }
        return true;
    }

    // Stops at the first mistake and appends nothing, unlike object, which goes on to the next
    // key. It returns no flag: the enclosing object notices through the error count.
    void component(const json& j, const std::string& pointer, std::vector<ComponentDef>& out) {
        if (!j.is_object()) return error(pointer, "expected a component object");
        ComponentDef c;
        c.pointer = pointer;
        for (const auto& [key, value] : j.items()) {
            if (key == "type") {
                if (!value.is_string() || value.get<std::string>().empty())
                    return error(at(pointer, key), "expected a component type name");
                c.type = value.get<std::string>();
            } else if (key == "enabled") {
                if (!value.is_boolean()) return error(at(pointer, key), "expected true or false");
                c.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!value.is_object()) return error(at(pointer, key), "expected an object of fields");
                // Kept as raw JSON. Which fields exist and what they may hold depends on the
                // component type, so they are checked in buildScene against the engine's registry.
                c.fields = value;
            } else {
                return error(at(pointer, key), "unknown key \"" + key + "\"");
            }
        }
        // Can only be checked after the loop, as keys may come in any order. An empty type string
        // was refused above, so an empty type here means the key was missing.
        if (c.type.empty()) return error(pointer, "component lacks \"type\"");
        out.push_back(std::move(c));
    }

    // Fills o and returns true only if neither this object nor anything below it added an error.
    // After false, o may be partly filled and is to be dropped.
    bool object(const json& j, const std::string& pointer, ObjectDef& o, int depth) {
        // Bounds the recursion on nested input. Top-level objects have depth 0, so 65 levels are
        // accepted and the 66th is refused.
        if (depth > 64) {
            error(pointer, "objects nested too deeply");
            return false;
        }
        if (!j.is_object()) {
            error(pointer, "expected an object");
            return false;
        }
        o.pointer = pointer;
        // Records that a string was given, not what it holds, so an empty object name is accepted
        // while a missing one is reported after the loop.
        bool named = false;
        // The list may already hold errors from siblings or other files, so only growth from this
        // point counts against this object.
        const std::size_t before = errors_.size();
        for (const auto& [key, value] : j.items()) {
            const std::string p = at(pointer, key);
            if (key == "name") {
                if (!value.is_string()) {
                    error(p, "expected a string");
                    continue;
                }
                o.name = value.get<std::string>();
                named = true;
                // References are paths with '/' between names, so a name containing one could not
                // be told apart from a parent and its child.
                if (o.name.find('/') != std::string::npos) error(p, "an object name may not contain '/'");
            } else if (key == "tag") {
                if (!value.is_string()) error(p, "expected a string");
                else o.tag = value.get<std::string>();
            } else if (key == "active") {
                if (!value.is_boolean()) error(p, "expected true or false");
                else o.active = value.get<bool>();
            } else if (key == "position") {
                // Decoded into a zeroed buffer so that two numbers are enough: [3, 4] becomes (3,
                // 4, 0). A refused array leaves the position in o untouched.
                float v[3] = {0, 0, 0};
                if (floats(value, p, v, 2, 3)) std::copy(v, v + 3, o.position);
            } else if (key == "rotation") {
                if (!finite(value)) error(p, "expected a number");
                else o.rotation = static_cast<float>(value.get<double>());
            } else if (key == "scale") {
                // The result can be ignored, because a failure has added an error and that alone
                // makes this object fail.
                floats(value, p, o.scale, 2, 2);
            } else if (key == "components") {
                if (!value.is_array()) {
                    error(p, "expected an array of components");
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i)
                    component(value[i], at(p, std::to_string(i)), o.components);
            } else if (key == "children") {
                if (!value.is_array()) {
                    error(p, "expected an array of objects");
                    continue;
                }
                // A faulty child is left out, yet its errors also raise the count for this object,
                // so the failure climbs to the top-level object while the remaining children are
                // still checked.
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ObjectDef child;
                    if (object(value[i], at(p, std::to_string(i)), child, depth + 1))
                        o.children.push_back(std::move(child));
                }
            } else if (key == "map") {
                if (!value.is_string()) error(p, "expected a map file name");
                // Resolved by the file reader, which knows the scene folder.
                else o.components.push_back({"@map", true, json{{"file", value.get<std::string>()}}, p});
            } else {
                error(p, "unknown key \"" + key + "\"");
            }
        }
        if (!named) error(pointer, "object lacks \"name\"");
        return errors_.size() == before;
    }

private:
    std::string file_;
    std::vector<LoadError>& errors_;
};

/// A path inside the scene folder: relative, no "..", no root.
bool safeRelative(const std::string& path) {
    // An empty path would name the folder itself rather than a file in it.
    if (path.empty()) return false;
    const std::filesystem::path p(path);
    // The three tests differ on Windows: "C:a.json" has a root name and "/a.json" a root
    // directory, yet neither counts as absolute there.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole path parts, so "a..b.json" passes, while "maps/../a.json" is refused even
    // though it would end up inside the folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Marks a whole subtree with the file it came from, which buildObject prefers over the scene's
// file when it reports errors.
void stampFile(ObjectDef& o, const std::string& file) {
    o.file = file;
    for (auto& c : o.children) stampFile(c, file);
}

}  // namespace

// Returns a scene only if this call added no error; entries already in the list do not count
// against it.
std::optional<SceneDef> decodeScene(const json& doc, const std::string& file, std::vector<LoadError>& errors) {
    const std::size_t before = errors.size();
    Decoder d(file, errors);
    if (!doc.is_object()) {
        d.error("", "expected a scene object");
        return std::nullopt;
    }
    SceneDef scene;
    scene.file = file;
    for (const auto& [key, value] : doc.items()) {
        const std::string p = "/" + pointerToken(key);
        if (key == "name") {
            if (!value.is_string()) d.error(p, "expected a string");
            else scene.name = value.get<std::string>();
        } else if (key == "objects" || key == "templates") {
            if (!value.is_array()) {
                d.error(p, "expected an array of objects");
                continue;
            }
            // Objects and templates have the same form and differ only in the list they land in.
            auto& list = key == "objects" ? scene.objects : scene.templates;
            list.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                ObjectDef o;
                if (d.object(value[i], at(p, std::to_string(i)), o, 0)) list.push_back(std::move(o));
            }
        } else {
            d.error(p, "unknown key \"" + key + "\"");
        }
    }
    // Covers both a missing and an empty name. It is held back when there are other errors, so a
    // name of the wrong type is not reported a second time as missing.
    if (scene.name.empty() && errors.size() == before) d.error("", "scene lacks \"name\"");
    if (errors.size() != before) return std::nullopt;
    return scene;
}

std::optional<SceneDef> parseScene(std::string_view text, const std::string& file, std::vector<LoadError>& errors) {
    json doc;
    std::string problem;
    if (!parseJson(text, doc, problem)) {
        errors.push_back({file, "", problem});
        return std::nullopt;
    }
    return decodeScene(doc, file, errors);
}

namespace {
// Replaces the "@map" entries of o and everything below it with imported children. A map that
// fails is reported and skipped, so the other maps are still tried; false means at least one
// failed.
bool importMaps(ObjectDef& o, const std::string& folder, std::vector<LoadError>& errors, const std::string& file) {
    bool ok = true;
    // The loop header does not advance the iterator: ordinary components step it by hand, and
    // erase returns the element after the removed one.
    for (auto it = o.components.begin(); it != o.components.end();) {
        if (it->type != "@map") {
            ++it;
            continue;
        }
        // The path and the pointer are copied out because the erase below destroys the entry they
        // live in.
        const std::string mapFile = it->fields["file"].get<std::string>();
        const std::string pointer = it->pointer;
        it = o.components.erase(it);
        if (!safeRelative(mapFile)) {
            errors.push_back({file, pointer, "map path must stay inside the scene folder: \"" + mapFile + "\""});
            ok = false;
            continue;
        }
        std::string text;
        std::string problem;
        if (!readTextFile(folder + "/" + mapFile, text, &problem)) {
            errors.push_back({file, pointer, "cannot read map \"" + mapFile + "\": it " + problem});
            ok = false;
            continue;
        }
        json doc;
        if (!parseJson(text, doc, problem)) {
            // Named after the map file, with an empty pointer for the whole document, because the
            // mistake lies there and not in the scene.
            errors.push_back({mapFile, "", problem});
            ok = false;
            continue;
        }
        auto map = importTiledMap(doc, mapFile, errors);
        if (!map) {
            ok = false;
            continue;
        }
        for (auto& child : map->children) {
            // Stamped before the move, while the child is still whole, so that later build errors
            // name the map file.
            stampFile(child, mapFile);
            o.children.push_back(std::move(child));
        }
    }
    // The recursive call stands left of the &&, so it runs even when ok is already false and the
    // errors of all children are gathered. Children just imported are walked as well.
    for (auto& c : o.children) ok = importMaps(c, folder, errors, file) && ok;
    return ok;
}
}  // namespace

std::optional<SceneDef> readSceneFile(const std::string& folder, const std::string& file,
                                      std::vector<LoadError>& errors) {
    std::string text;
    // Preset for the case where safeRelative refuses the name: readTextFile is then not called,
    // and the message reads "it is outside the scene folder".
    std::string problem = "is outside the scene folder";
    if (!safeRelative(file) || !readTextFile(folder + "/" + file, text, &problem)) {
        errors.push_back({file, "", "cannot read the scene file in " + folder + ": it " + problem});
        return std::nullopt;
    }
    auto scene = parseScene(text, file, errors);
    if (!scene) return std::nullopt;
    bool ok = true;
    // As in importMaps, the call comes before ok so that one failed map does not hide errors in
    // later objects.
    for (auto& o : scene->objects) ok = importMaps(o, folder, errors, file) && ok;
    for (auto& o : scene->templates) ok = importMaps(o, folder, errors, file) && ok;
    if (!ok) return std::nullopt;
    return scene;
}

// ---- Building -----------------------------------------------------------------------

/// What the loader may do to an engine's objects that game code may not: build
/// objects outside the scene, hang them together, and free them again.
struct LoaderAccess {
    static GameObject& newDetachedObject(Engine& e, std::string name) { return e.newDetachedObject(std::move(name)); }
    static void reparent(Engine& e, GameObject& o, GameObject* parent) { e.reparent(o, parent); }
    static void attachComponent(Engine& e, GameObject& o, std::unique_ptr<Component> c) {
        e.attachComponent(o, std::move(c));
    }
    static void freeDetached(Engine& e, GameObject& root) { e.freeDetached(root); }
};

namespace {

// Turns path strings into references while fields are read. It keeps references to the root lists
// and the engine, so it must not outlive buildScene's local vectors, and the objects must be built
// before it is used.
class BuildCodec : public RefCodec {
public:
    BuildCodec(Engine& engine, const std::vector<GameObject*>& roots, const std::vector<GameObject*>& templates)
        : engine_(engine), roots_(roots), templates_(templates) {}

    // An empty reference, or one whose object is destroyed, is written as null.
    json encode(const ObjectRef& ref) override {
        const GameObject* o = ref.get();
        return o != nullptr ? json(o->path()) : json(nullptr);
    }

    // On failure ref is left as it was and error says why; the message carries no place in the
    // file.
    bool decode(const json& value, ObjectRef& ref, std::string& error) override {
        if (!value.is_string()) {
            error = "expected an object path or null";
            return false;
        }
        const std::string path = value.get<std::string>();
        GameObject* o = nullptr;
        constexpr std::string_view kTemplate = "template:";
        // A test for the prefix: "template:Bag" looks up "Bag" among the templates only, with no
        // fallback to the scene or the engine.
        if (path.rfind(kTemplate, 0) == 0) {
            o = findInRoots(templates_, std::string_view(path).substr(kTemplate.size()));
        } else {
            // Objects of the scene being built come first, so they win over an object with the
            // same path that the engine already holds.
            o = findInRoots(roots_, path);
            if (o == nullptr) o = engine_.findByPath(path);  // objects kept from earlier scenes
        }
        if (o == nullptr) {
            error = "no object at path \"" + path + "\"";
            return false;
        }
        ref = o->ref();
        return true;
    }

    // Checks from the type down to the target, and reports the first mismatch. The target's
    // components must already be attached, which holds because fields are read after all objects
    // are built.
    bool checkBinding(const Binding& b, std::string& error) override {
        const ComponentType* type = engine_.registry().find(b.component);
        if (type == nullptr) {
            error = "unknown component type \"" + b.component + "\"";
            return false;
        }
        auto op = type->operations.find(b.op);
        if (op == type->operations.end()) {
            error = "\"" + b.component + "\" has no operation \"" + b.op + "\"";
            return false;
        }
        // The kinds must match exactly: each operation reads just the one Arg member its signature
        // calls for, so another kind would hand it a value nobody set.
        if (op->second.arg != b.arg.kind) {
            error = "operation \"" + b.op + "\" takes a different argument";
            return false;
        }
        // An empty or destroyed target gives the same message as one that lacks the component.
        if (GameObject* target = b.target.get(); target == nullptr || target->findComponent(b.component) == nullptr) {
            error = "binding target has no \"" + b.component + "\"";
            return false;
        }
        return true;
    }

private:
    Engine& engine_;
    const std::vector<GameObject*>& roots_;
    const std::vector<GameObject*>& templates_;
};

// A component whose fields are still to be read. def points into the SceneDef and component at an
// object owned elsewhere, so entries are usable only while both exist.
struct Pending {
    Component* component;
    const ComponentDef* def;
    std::string file;
};

// Builds the object, then its children under it, and queues each component for the field pass. An
// unknown component type is reported and skipped, so the tree is still completed and further
// errors surface; buildScene throws it away afterwards.
GameObject& buildObject(Engine& engine, const ObjectDef& def, GameObject* parent, const std::string& file,
                        std::vector<Pending>& pending, std::vector<LoadError>& errors) {
    GameObject& o = LoaderAccess::newDetachedObject(engine, def.name);
    o.setTag(def.tag);
    if (!def.active) o.setActive(false);
    // Attach first: reparenting keeps the world pose, and a file gives local ones.
    if (parent != nullptr) LoaderAccess::reparent(engine, o, parent);
    o.setLocalPosition({def.position[0], def.position[1], def.position[2]});
    o.setLocalRotation(def.rotation);
    o.setLocalScale({def.scale[0], def.scale[1]});
    // Objects from a Tiled map carry their own file name; those written in the scene have none and
    // use the scene's.
    const std::string& source = def.file.empty() ? file : def.file;
    for (const auto& c : def.components) {
        auto component = engine.registry().make(c.type);
        if (!component) {
            errors.push_back({source, c.pointer + "/type", "unknown component type \"" + c.type + "\""});
            continue;
        }
        // Taken before the move, which leaves the unique_ptr empty.
        Component* raw = component.get();
        LoaderAccess::attachComponent(engine, o, std::move(component));
        if (!c.enabled) raw->setEnabled(false);
        pending.push_back({raw, &c, source});
    }
    for (const auto& child : def.children) buildObject(engine, child, &o, file, pending, errors);
    return o;
}

}  // namespace

// The error count decides the outcome, so errors from earlier calls in the same list do no harm.
// The output lists are assigned only on success and keep their old contents otherwise.
bool buildScene(Engine& engine, const SceneDef& def, std::vector<GameObject*>& roots,
                std::vector<GameObject*>& templates, std::vector<LoadError>& errors) {
    const std::size_t before = errors.size();
    std::vector<Pending> pending;
    std::vector<GameObject*> newRoots;
    std::vector<GameObject*> newTemplates;
    for (const auto& o : def.objects) newRoots.push_back(&buildObject(engine, o, nullptr, def.file, pending, errors));
    for (const auto& o : def.templates)
        newTemplates.push_back(&buildObject(engine, o, nullptr, def.file, pending, errors));

    // Fields last, so references may point anywhere in the file.
    BuildCodec codec(engine, newRoots, newTemplates);
    for (const auto& p : pending) {
        json fields = p.def->fields;
        Reflector r(Reflector::Mode::Read, fields, codec, &errors, p.file, p.def->pointer);
        p.component->reflect(r);
        // Reading a field marks it as visited, so a key left over is one the component did not ask
        // for. If it reads "PlayerId" and the file says "PlayerID", the error points to
        // "/objects/0/components/0/fields/PlayerID".
        for (const auto& [key, value] : fields.items()) {
            (void)value;
            if (std::find(r.visited().begin(), r.visited().end(), key) != r.visited().end()) continue;
            // Appended piece by piece: GCC 12 at -O3 warns falsely on the chained form.
            std::string message = "\"";
            message += p.component->typeName();
            message += "\" has no field \"";
            message += key;
            message += '"';
            errors.push_back({p.file, p.def->pointer + "/fields/" + pointerToken(key), std::move(message)});
        }
    }
    // Objects were built even where errors occurred, so both lists must be freed here; no one else
    // has been given the pointers.
    if (errors.size() != before) {
        discardBuilt(engine, newRoots);
        discardBuilt(engine, newTemplates);
        return false;
    }
    roots = std::move(newRoots);
    templates = std::move(newTemplates);
    return true;
}

// Expects the top-level objects, as buildScene returns them. The list itself is not cleared, so
// its pointers must not be used afterwards.
void discardBuilt(Engine& engine, const std::vector<GameObject*>& built) {
    for (GameObject* o : built) LoaderAccess::freeDetached(engine, *o);
}

}  // namespace engine
