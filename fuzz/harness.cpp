/*
 * Turns raw fuzz bytes into a scene file, a Tiled map, a command line or a save database, runs the
 * engine or app code on it, and checks what that code promises. The four entry points share one
 * result form: an empty string when nothing is wrong, otherwise a sentence naming the broken
 * promise. Scene and save inputs go through real files in a folder private to the process, under
 * fixed names, so two inputs of the same kind must not run at once in one process. Map and
 * command-line inputs stay in memory.
 */
#include "harness.hpp"

#include "app/cli.hpp"
#include "app/modules.hpp"
#include "engine/base/log.hpp"
#include "engine/objects/dump.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tiled/tiled_import.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fuzzing {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- Files -----------------------------------------------------------------------

/// A private folder for this process, under TMPDIR, removed at a normal exit.
const fs::path& workDir() {
    // The static makes the first call create the folder and later calls return the same one.
    // mkdtemp overwrites the X characters inside pattern, so the string must be writable, and
    // after the call it holds the real path.
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "mazebags-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workDir(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

// Truncating matters because scene inputs reuse one file name: without it, a short input could
// keep the tail of a longer earlier one.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- Checks shared by the loaders ---------------------------------------------------

/// Every error about `file` must point at a place in `doc`: one that exists, or a
/// missing member of one that exists.
std::string checkPointers(const json& doc, const std::vector<engine::LoadError>& errors, const std::string& file) {
    for (const auto& e : errors) {
        // A scene can name a map file, and a pointer into that map would mean nothing in doc, so
        // errors about other files are skipped.
        if (e.file != file) continue;
        // With a doc of {"a":{}}, the pointer /a/b passes because its parent /a exists, while /x/y
        // fails because neither it nor /x does. The empty pointer is the whole document. Malformed
        // text, such as a pointer without its leading slash, makes the json_pointer constructor
        // throw, and the handler reports that as a finding of its own.
        try {
            const json::json_pointer place(e.pointer);
            if (!doc.contains(place) && (place.empty() || !doc.contains(place.parent_pointer())))
                return "an error points at a place that is not in the file: " + e.text();
        } catch (const json::exception&) {
            return "an error's place is not a JSON pointer: " + e.text();
        }
    }
    return {};
}

// Walks arrays and object values recursively and stops at the first infinity or NaN. Integers,
// strings, booleans, null and empty containers count as finite.
bool allFinite(const json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_array() || j.is_object()) {
        for (const auto& e : j)
            if (!allFinite(e)) return false;
    }
    return true;
}

/// What the importer promises of an object tree it accepted.
std::string checkImported(const json& doc, const engine::ObjectDef& o, int depth = 0) {
    // The root is depth 0, so depth 257 is the first one reported. The test comes before the walk
    // into the children, which bounds this function's own recursion too.
    if (depth > 256) return "an imported tree nested deeper than any map can";
    for (float v : {o.position[0], o.position[1], o.position[2], o.rotation, o.scale[0], o.scale[1]})
        if (!std::isfinite(v)) return "object " + o.pointer + " has a non-finite transform";
    if (o.name.find('/') != std::string::npos) return "object " + o.pointer + " has a '/' in its name";
    // Stricter than checkPointers: a source pointer must exist itself, and an existing parent is
    // not enough, since an imported object or component has to come from something in the map.
    try {
        if (!doc.contains(json::json_pointer(o.pointer))) return "object source " + o.pointer + " is not in the map";
        for (const auto& c : o.components) {
            if (!doc.contains(json::json_pointer(c.pointer)))
                return "component source " + c.pointer + " is not in the map";
            if (!allFinite(c.fields)) return "component " + c.pointer + " has a non-finite field";
        }
    } catch (const json::exception&) {
        return "object " + o.pointer + " carries a bad JSON pointer";
    }
    // Goes depth first and passes the first problem found straight up, so one input yields one
    // message.
    for (const auto& child : o.children)
        if (auto p = checkImported(doc, child, depth + 1); !p.empty()) return p;
    return {};
}

// ---- A small registry for scenes ------------------------------------------------------

/// One component with a field of every kind the reflector knows, operations of
/// every argument kind, and hooks that exercise instantiate, destroy and bindings.
class Probe : public engine::Behaviour {
public:
    int number = 0;
    std::int64_t wide = 0;
    float real = 0;
    bool flag = false;
    std::string text;
    engine::Vec2 v2;
    engine::Vec3 v3;
    engine::Color color;
    engine::ObjectRef target;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::vector<engine::ObjectRef> targets;
    std::vector<engine::Binding> onClick;
    int order = 0;

    // The names given here are the field names the reflector sees. acted_ is left out on purpose
    // of being run state, not a reflected field.
    void reflect(engine::Reflector& r) override {
        r.field("number", number);
        r.field("wide", wide);
        r.field("real", real);
        r.field("flag", flag);
        r.field("text", text);
        r.field("v2", v2);
        r.field("v3", v3);
        r.field("color", color);
        r.field("target", target);
        r.field("numbers", numbers);
        r.field("texts", texts);
        r.field("targets", targets);
        r.field("onClick", onClick);
        r.field("order", order);
    }
    // Hands the reflected field back as the start order, so the input picks the value, negative
    // and duplicate ones included.
    [[nodiscard]] int startOrder() const override { return order; }

    void onStart() override {
        const auto bindings = onClick;  // an operation may change the list
        for (const auto& b : bindings) engine().invoke(b);
    }
    // Each probe acts once, on its first frame. text is used as the path of an object to copy, and
    // flag decides whether target is destroyed.
    void onFrame(float) override {
        if (acted_) return;
        // Set before the work below, so later frames return early whatever the copying or
        // destroying does.
        acted_ = true;
        // Copies copy their probes too: keep the growth bounded.
        if (!text.empty() && engine().components().size() < 2000) {
            // A path that matches nothing is ignored. It may also name the probe's own object,
            // which then copies itself.
            if (engine::GameObject* source = engine().findByPath(text)) engine().instantiate(*source, v3, real);
        }
        if (flag) engine().destroy(target.get());
    }

    // The operations cover an int, a bool, a string, an object and no argument. Set, Name and Aim
    // write flag, text and target, the fields onFrame acts on, so a binding run in onStart can
    // change what the probe does later.
    void Add(int by) { number += by; }
    void Set(bool on) { flag = on; }
    void Name(const std::string& name) { text = name; }
    void Aim(engine::GameObject* o) { target = engine::ObjectRef(o); }
    void Ping() { ++number; }

private:
    bool acted_ = false;
};

// Must be called on an engine's registry before a scene is loaded into it, as sceneInput does, for
// the type name and its operations to be known there.
void registerProbe(engine::Registry& registry) {
    registry.add<Probe>("Probe")
        .op("Add", &Probe::Add)
        .op("Set", &Probe::Set)
        .op("Name", &Probe::Name)
        .op("Aim", &Probe::Aim)
        .op("Ping", &Probe::Ping);
}

// One small map that scene inputs can name as "maps/tiny.json".
constexpr const char* kTinyMap = R"({
  "type": "map", "version": "1.8", "orientation": "orthogonal", "infinite": false,
  "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
  "tilesets": [{"firstgid": 1, "name": "maze", "tilecount": 1, "columns": 0, "tilewidth": 32, "tileheight": 32,
                "tiles": [{"id": 0, "image": "wall.svg",
                           "properties": [{"name": "sprite", "type": "string", "value": "Maze/wall"}]}]}],
  "layers": [
    {"id": 1, "name": "walls", "type": "tilelayer", "visible": true, "width": 2, "height": 2,
     "properties": [{"name": "collider", "type": "bool", "value": true}], "data": [1, 0, 0, 1]},
    {"id": 2, "name": "turns", "type": "objectgroup", "visible": true, "objects": [
      {"id": 1, "name": "t", "type": "coll-left", "x": 0, "y": 0, "width": 32, "height": 32}]}
  ]
})";

// Built once per process: the tiny map is written on the first call and then stays in place, while
// sceneInput overwrites only fuzz.json beside it.
const fs::path& sceneFolder() {
    static const fs::path dir = [] {
        fs::path d = workDir() / "scenes";
        fs::create_directories(d / "maps");
        writeFile(d / "maps" / "tiny.json", kTinyMap);
        return d;
    }();
    return dir;
}

}  // namespace

// ---- Scene files ------------------------------------------------------------------------

std::string sceneInput(std::string_view bytes) {
    const std::string file = "fuzz.json";
    writeFile(sceneFolder() / file, bytes);
    // With exceptions turned off, invalid JSON gives a discarded value. The pointer check is then
    // skipped, as there is no document to look places up in.
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);

    std::vector<engine::LoadError> errors;
    auto def = engine::readSceneFile(sceneFolder().string(), file, errors);
    if (!doc.is_discarded())
        if (auto p = checkPointers(doc, errors, file); !p.empty()) return p;
    // Refusing a bad scene is a correct outcome, so it is a finding only when no error explains
    // it.
    if (!def) return errors.empty() ? "a refused scene gave no error" : "";

    engine::Engine e;
    e.log().setEcho(false);
    registerProbe(e.registry());
    // Cleared so that the checks below see only what loadSceneDef reports, not leftovers from
    // reading the file.
    errors.clear();
    if (!e.loadSceneDef(*def, 1, &errors)) {
        if (errors.empty()) return "a refused scene gave no error";
        if (!e.roots().empty()) return "a refused scene left objects behind";
        return checkPointers(doc, errors, file);
    }
    // More than one frame, so that the copies and destructions a probe causes in one frame are
    // followed by further frames that run on the result.
    for (int i = 0; i < 3; ++i) e.runFrame(1.0f / 60.0f);
    try {
        (void)engine::dumpState(e).dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const json::exception& ex) {
        return std::string("the state dump cannot be written: ") + ex.what();
    }
    // The same file loaded over itself: the scene change path.
    errors.clear();
    // The definition has already loaded once, so a refusal now would mean that the first load or
    // the frames after it left something behind that matters.
    if (!e.loadSceneDef(*def, 2, &errors))
        return "a scene that loaded once was refused the second time: " +
               (errors.empty() ? std::string("(no error)") : errors.front().text());
    // Runs the replaced scene once, so that anything still tied to the first one is exercised.
    e.runFrame(1.0f / 60.0f);
    return {};
}

// ---- Tiled maps ---------------------------------------------------------------------------

std::string tiledInput(std::string_view bytes) {
    // Parsed as the scene loader parses maps, within its nesting limit.
    json doc;
    std::string problem;
    // Text that does not parse is no finding here, and problem is dropped: only the importer's
    // handling of parsed documents is under test.
    if (!engine::parseJson(bytes, doc, problem)) return {};
    const std::string file = "maps/fuzz.json";
    std::vector<engine::LoadError> errors;
    // The file name is just a label for the errors, and checkPointers filters on the same string.
    // Nothing is written to disk for a map.
    auto root = engine::importTiledMap(doc, file, errors);
    if (auto p = checkPointers(doc, errors, file); !p.empty()) return p;
    if (!root) return errors.empty() ? "a refused map gave no error" : "";
    // Has to come before the tree is moved into the scene below, which leaves root without its
    // contents.
    if (auto p = checkImported(doc, *root); !p.empty()) return p;

    // Build what came out against the game's real component types (detached
    // objects: no hooks run, so no window or world is needed).
    engine::Engine e;
    e.log().setEcho(false);
    app::registerAllComponents(e.registry());
    engine::SceneDef scene;
    scene.name = "Fuzz";
    scene.file = "fuzz.json";
    scene.objects.push_back(std::move(*root));
    std::vector<engine::GameObject*> roots;
    std::vector<engine::GameObject*> templates;
    errors.clear();
    // On success the built objects come back in two lists, and both are discarded while the engine
    // still exists. On failure at least one error is required.
    if (engine::buildScene(e, scene, roots, templates, errors)) {
        engine::discardBuilt(e, roots);
        engine::discardBuilt(e, templates);
    } else if (errors.empty()) {
        return "a refused build gave no error";
    }
    return {};
}

// ---- The command line -----------------------------------------------------------------------

std::string commandLineInput(std::string_view bytes) {
    // A NUL or a newline ends an argument. "--frames\n3" gives two arguments and "a\n\nb" gives
    // three, the middle one empty. A separator at the very end adds no empty argument, and empty
    // input still gives one empty argument.
    std::vector<std::string> args;
    std::string current;
    for (char c : bytes) {
        if (c == '\0' || c == '\n') {
            args.push_back(std::move(current));
            // A moved-from string has no specified contents, so it is cleared before the next
            // argument is collected.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty() || args.empty()) args.push_back(std::move(current));

    const app::ParseResult r = app::parseCommandLine(args);
    // A second parse of the same arguments would show state carried over from the first. Exit code
    // and output are compared, not the options.
    const app::ParseResult again = app::parseCommandLine(args);
    if (again.exitCode != r.exitCode || again.output != r.output) return "parsing the same arguments twice differs";

    const std::string tail = "Try 'mazebags --help'.\n";
    switch (r.exitCode) {
        case 0:
            if (r.output != app::usage() && r.output != std::string(app::version()) + "\n")
                return "exit 0 without help or version text";
            return {};
        case 2:
            // rfind with position 0 matches only at the start. The size test comes before the
            // compare because the subtraction would wrap around for an output shorter than tail.
            if (r.output.rfind("mazebags: ", 0) != 0 || r.output.size() < tail.size() ||
                r.output.compare(r.output.size() - tail.size(), tail.size(), tail) != 0)
                return "a refusal does not say what is wrong in the usual form: " + r.output;
            return {};
        // The code for a command line that was accepted and should run, so only this case goes on
        // to the option checks below.
        case -1: break;
        default: return "unexpected exit code " + std::to_string(r.exitCode);
    }
    const app::Options& o = r.options;
    // frames is optional and is checked only when given. Zero is allowed.
    if (o.frames && (!o.headless || *o.frames < 0)) return "--frames accepted without --headless or below 0";
    if (o.scene < 0) return "a negative build index was accepted";
    // Both limits are inclusive: 64 and 16384 pass, 63 and 16385 are findings.
    if (o.windowWidth < 64 || o.windowHeight < 64 || o.windowWidth > 16384 || o.windowHeight > 16384)
        return "a window size out of range was accepted";
    // A key must have 1 to 200 bytes and no ASCII control characters. Reading it as unsigned char
    // keeps UTF-8 bytes from 0x80 up from turning negative and failing the test against 0x20.
    auto badKey = [](const std::string& key) {
        if (key.empty() || key.size() > 200) return true;
        for (unsigned char c : key)
            if (c < 0x20 || c == 0x7f) return true;
        return false;
    };
    for (const auto& [key, value] : o.setInts)
        if (badKey(key)) return "a bad --set key was accepted";
    for (const auto& [key, value] : o.setStrings)
        if (badKey(key)) return "a bad --set-str key was accepted";
    return {};
}

// ---- The save file ----------------------------------------------------------------------------

std::string prefsInput(std::string_view bytes) {
    const fs::path dir = workDir() / "prefs";
    std::error_code ec;
    // Starts each input from an empty folder; otherwise a -wal or a set-aside file from the
    // previous input could affect this one.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.db";

    // The first byte is a switch, not save data: its lowest bit asks for a -wal file beside the
    // database.
    const unsigned mode = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
    std::string_view db = rest;
    std::string_view wal;
    // The split point takes two bytes, so a shorter rest is used whole as the database.
    const bool withWal = (mode & 1u) != 0 && rest.size() >= 2;
    if (withWal) {
        // The two bytes form a little-endian number, reduced to 0 up to the body's length. With a
        // rest of 10 bytes starting 0x0c 0x01, the number is 268, and 268 % 9 is 7, so the 8-byte
        // body gives 7 bytes of database and 1 of -wal.
        const std::size_t split = (static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8) %
                                  (rest.size() - 1);
        const std::string_view body = rest.substr(2);
        db = body.substr(0, std::min(split, body.size()));
        wal = body.substr(db.size());
    }
    writeFile(path, db);
    // SQLite finds the log by this suffix on the database's name.
    if (withWal) writeFile(path.string() + "-wal", wal);

    engine::Log log;
    log.setEcho(false);
    auto lastLine = [&] { return log.lines().empty() ? std::string("(no log line)") : log.lines().back(); };
    {
        engine::PrefStore store(log);
        if (!store.open(path.string())) {
            // Only a save SQLite can read but not write (a header asking for a newer
            // writer) or a database that is not ours is refused, and then left as it is.
            if (log.lines().empty()) return "a refused save was not reported";
            // The file is read back and compared byte for byte with what was written before
            // opening.
            std::string kept;
            if (!engine::readTextFile(path.string(), kept) || kept != db) return "a refused save was altered";
            (void)store.all();
            return {};
        }
        // A non-empty path means the store moved the input away and carried on with another file,
        // so the moved copy must equal the input.
        if (const std::string& aside = store.setAsidePath(); !aside.empty()) {
            std::string kept;
            if (!engine::readTextFile(aside, kept) || kept != db) return "the file set aside is not the original save";
            if (withWal && (!engine::readTextFile(aside + "-wal", kept) || kept != wal))
                return "the -wal set aside is not the original -wal";
            if (!log.contains("moved to " + aside)) return "setting the save aside was not reported";
        }
        (void)store.getInt("silverCoinC", 0);
        (void)store.getString("p1Name", "Player 1");
        (void)store.has("AudioSet");
        (void)store.all();
        // Two integers and a string with non-ASCII UTF-8, written over whatever the input held, to
        // be looked for after the reopen.
        store.setInt("silverCoinC", 4242);
        store.setString("p1Name", "fuzz \xe2\x98\xba");
        store.setInt("map3buy", 1);
        if (!store.commit()) return "a commit failed on a save the store accepted: " + lastLine();
    }
    // The first store went out of scope above, so these values come from the file and not from its
    // memory.
    engine::PrefStore again(log);
    if (!again.open(path.string())) return "the save could not be reopened: " + lastLine();
    // Whatever the input was, the file has by now been through a successful commit, so the store
    // must accept it as its own.
    if (!again.setAsidePath().empty()) return "a save the store wrote itself was set aside on reopen: " + lastLine();
    if (again.getInt("silverCoinC", 0) != 4242 || again.getString("p1Name") != "fuzz \xe2\x98\xba" ||
        again.getInt("map3buy", 0) != 1)
        return "a committed value was lost on reopen";
    return {};
}

}  // namespace fuzzing
