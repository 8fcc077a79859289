// Scene files: what a broken file is refused with, and that a refusal changes nothing.
#include "engine/base/log.hpp"
#include "engine/objects/registry.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

#include <unistd.h>

using namespace engine;
using testing_support::Journal;
using testing_support::QuietEngine;
using testing_support::Recorder;

namespace {

// Feeds scene text, scene files and build tables to the loader and checks what it accepts, which
// error it gives for the rest, and that the scene already shown survives a refusal. Text goes
// through parseScene to a definition and then through loadSceneDef into the engine, and both
// stages append to one error list. The table tests write their files to a temporary folder first,
// then call loadSceneTable before any loadSceneNow.
struct BrokenScene {
    const char* what;
    // Null means the text is too long to write out here and comes from deeplyNested().
    const char* json;
    // Matched as a prefix of the reported JSON pointer; an empty one accepts any place.
    const char* pointer;
    const char* message;  // a fragment of the expected message
};

// Indices in the pointers count from 0, so "/objects/0/position/1" is the "x" in [1, "x"]. The
// integer 4294967296 is 2^32, one more than even an unsigned 32-bit value can hold.
const BrokenScene kBroken[] = {
    {"not JSON", R"({"name": )", "", "not valid JSON"},
    {"not an object", R"([1, 2])", "", "expected a scene object"},
    {"no name", R"({"objects": []})", "", "scene lacks \"name\""},
    {"unknown top key", R"({"name": "S", "objectz": []})", "/objectz", "unknown key"},
    {"object without name", R"({"name": "S", "objects": [{"tag": "x"}]})", "/objects/0", "lacks \"name\""},
    {"slash in a name", R"({"name": "S", "objects": [{"name": "a/b"}]})", "/objects/0/name", "may not contain '/'"},
    {"bad position", R"({"name": "S", "objects": [{"name": "A", "position": [1, "x"]}]})", "/objects/0/position/1",
     "expected a number"},
    {"unknown component", R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"unknown field", R"({"name": "S", "objects": [{"name": "A", "components": [
        {"type": "Recorder", "fields": {"lable": "x"}}]}]})",
     "/objects/0/components/0/fields/lable", "has no field \"lable\""},
    {"wrong field type", R"({"name": "S", "objects": [{"name": "A", "components": [
        {"type": "Recorder", "fields": {"order": 1.5}}]}]})",
     "/objects/0/components/0/fields/order", "expected an integer"},
    {"int out of range", R"({"name": "S", "objects": [{"name": "A", "components": [
        {"type": "Recorder", "fields": {"order": 4294967296}}]}]})",
     "/objects/0/components/0/fields/order", "32-bit range"},
    {"dangling reference", R"({"name": "S", "objects": [{"name": "A", "components": [
        {"type": "Recorder", "fields": {"buddy": "Nowhere/Else"}}]}]})",
     "/objects/0/components/0/fields/buddy", "no object at path \"Nowhere/Else\""},
    {"deep nesting", nullptr, "", "nested too deeply"},
};

// Builds 80 objects, each the child of the one before. All brackets are closed again, so the text
// is valid JSON and only its depth can be the reason to refuse it.
std::string deeplyNested() {
    std::string s = R"({"name": "S", "objects": [)";
    for (int i = 0; i < 80; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < 80; ++i) s += "]}";
    return s + "]}";
}

}  // namespace

TEST(SceneLoader, BrokenFilesAreRefusedWithPlaceAndReason) {
    for (const auto& c : kBroken) {
        SCOPED_TRACE(c.what);
        QuietEngine e;
        // A good scene goes in first, so that there is something a refused load could damage.
        ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "Before", "objects": [{"name": "Keep"}]})"));
        std::vector<LoadError> errors;
        const std::string text = c.json != nullptr ? c.json : deeplyNested();
        auto def = parseScene(text, "broken.json", errors);
        // A fault may be caught by either stage: parsing gives no definition, or it gives one that
        // loadSceneDef then has to refuse.
        if (def) {
            EXPECT_FALSE(e.loadSceneDef(*def, 1, &errors));
        }
        ASSERT_FALSE(errors.empty());
        // One file may yield several errors, so it is enough that one of them has the right file,
        // place and message together.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const LoadError& err) {
            return err.file == "broken.json" && (c.pointer[0] == '\0' || err.pointer.rfind(c.pointer, 0) == 0) &&
                   err.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << "first error: " << errors.front().text();
        EXPECT_NE(e.findByPath("Keep"), nullptr) << "a refused file leaves the current scene alone";
        EXPECT_EQ(e.activeScene().name, "Before");
    }
}

// Puts one binding at a time into a button's onClick list. A null message marks the binding that
// must load and work; the others must be refused with the given fragment.
TEST(SceneLoader, BindingsAreCheckedAgainstTheRegistry) {
    const struct {
        const char* binding;
        const char* message;
    } cases[] = {
        {R"({"target": "A", "component": "Recorder", "op": "Bump", "int": 2})", nullptr},
        {R"({"target": "A", "component": "Recorder", "op": "Bump"})", "takes a different argument"},
        {R"({"target": "A", "component": "Recorder", "op": "Jump", "int": 1})", "has no operation \"Jump\""},
        {R"({"target": "B", "component": "Recorder", "op": "Bump", "int": 1})", "binding target has no"},
        {R"({"target": "A", "component": "Recorder", "op": "Bump", "int": 1, "bool": true})", "at most one argument"},
    };
    // The Recorder declares no binding list, so wrap one in a tiny component.
    struct Clicker : Behaviour {
        std::vector<Binding> onClick;
        // Hands the list to the loader under the key that the scene text below uses.
        void reflect(Reflector& r) override { r.field("onClick", onClick); }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        QuietEngine e;
        // Each pass has a new engine with its own registry, so the type is added again before the
        // scene that names it is loaded.
        e.registry().add<Clicker>("Clicker");
        // B carries no component, which is what makes the binding aimed at B's Recorder fail.
        const std::string text = std::string(R"({"name": "S", "objects": [
            {"name": "A", "components": [{"type": "Recorder"}]}, {"name": "B"},
            {"name": "Button", "components": [{"type": "Clicker", "fields": {"onClick": [)") +
                                 c.binding + "]}}]}]}";
        std::vector<LoadError> errors;
        auto def = parseScene(text, "b.json", errors);
        // All five texts must parse; a bad binding is only found by loadSceneDef, which can look
        // up the target and its operations.
        ASSERT_TRUE(def);
        const bool loaded = e.loadSceneDef(*def, 0, &errors);
        if (c.message == nullptr) {
            ASSERT_TRUE(loaded) << errors.front().text();
            auto* clicker = e.findByPath("Button")->getComponent<Clicker>();
            ASSERT_EQ(clicker->onClick.size(), 1u);
            EXPECT_TRUE(e.invoke(clicker->onClick[0]));
            // The counter equals the binding's "int": 2, so the argument reached the operation on
            // the object named by path.
            EXPECT_EQ(e.findByPath("A")->getComponent<testing_support::Recorder>()->counter, 2);
        } else {
            EXPECT_FALSE(loaded);
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.front().message.find(c.message), std::string::npos) << errors.front().text();
        }
    }
}

TEST(SceneLoader, MapPathsMayNotLeaveTheSceneFolder) {
    const auto dir = std::filesystem::temp_directory_path() / "mazebags-scene-test";
    std::filesystem::create_directories(dir);
    // One path climbs out with "..", the other is absolute.
    for (const char* bad : {"../secret.json", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before readSceneFile opens it.
        std::ofstream(dir / "s.json") << R"({"name": "S", "objects": [{"name": "M", "map": ")" << bad << R"("}]})";
        std::vector<LoadError> errors;
        EXPECT_FALSE(readSceneFile(dir.string(), "s.json", errors));
        ASSERT_FALSE(errors.empty());
        // The complaint must be about where the path leads, not about a map that cannot be read or
        // parsed.
        EXPECT_NE(errors.front().message.find("must stay inside"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// The large indices catch narrowing: 4294967296 is 2^32 and would turn into a valid 0 if cut to 32
// bits, and 18446744073709551615 is 2^64 - 1, which would read as -1 in a signed 64-bit integer.
TEST(SceneLoader, ASceneTableWithADuplicateOrImpossibleIndexIsRefusedWhole) {
    const struct {
        const char* table;
        const char* says;
    } cases[] = {
        {R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}, {"index": 1, "file": "a.json"}]})",
         "/scenes/2/index: build index 1 is listed twice (also at /scenes/1)"},
        {R"({"scenes": [{"index": -1, "file": "a.json"}]})", "/scenes/0/index: expected a build index from 0 to"},
        {R"({"scenes": [{"index": 4294967296, "file": "a.json"}]})", "/scenes/0/index: expected a build index"},
        {R"({"scenes": [{"index": 18446744073709551615, "file": "a.json"}]})",
         "/scenes/0/index: expected a build index"},
    };
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Both scene files are good, so only the table can be the cause of a refusal.
    std::ofstream(dir / "a.json") << R"({"name": "A", "objects": [{"name": "InA"}]})";
    std::ofstream(dir / "b.json") << R"({"name": "B", "objects": [{"name": "InB"}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        std::ofstream(dir / "build.json", std::ios::trunc) << c.table;
        QuietEngine e;
        EXPECT_FALSE(e.loadSceneTable(dir.string()));
        // loadSceneTable is given no error list here, so the reason is looked for in the log.
        EXPECT_TRUE(e.log().contains(c.says)) << (e.log().lines().empty() ? "" : e.log().lines().back());
        // The first case matters most: its entry for index 0 is valid by itself, but the duplicate
        // further down must drop it too.
        EXPECT_FALSE(e.loadSceneNow(0)) << "no scene of a refused table is added";
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneLoader, RunningOutOfMemoryWhileLoadingIsALoadError) {
    // A component whose fields cannot be read for want of memory, as a huge file would cause.
    struct Greedy : Behaviour {
        // Throwing here brings the failure about at a known point, without using up any real
        // memory.
        void reflect(Reflector&) override { throw std::bad_alloc(); }
    };
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-oom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "build.json")
        << R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})";
    std::ofstream(dir / "a.json") << R"({"name": "A", "objects": [{"name": "Keep"}]})";
    std::ofstream(dir / "b.json") << R"({"name": "B", "objects": [{"name": "G", "components": [{"type": "Greedy"}]}]})";
    QuietEngine e;
    e.registry().add<Greedy>("Greedy");
    ASSERT_TRUE(e.loadSceneTable(dir.string()));
    // Scene 0 has to be up before the failing load, since its object Keep is the proof that
    // nothing was torn down.
    ASSERT_TRUE(e.loadSceneNow(0));
    std::vector<LoadError> errors;
    // The exception must not escape loadSceneNow; it has to come back as false plus an entry in
    // the list.
    EXPECT_FALSE(e.loadSceneNow(1, &errors));
    ASSERT_FALSE(errors.empty());
    // The last entry is checked, as the failure ends the load and is reported after anything found
    // earlier.
    EXPECT_EQ(errors.back().file, "b.json");
    EXPECT_EQ(errors.back().message, "out of memory while loading");
    EXPECT_NE(e.findByPath("Keep"), nullptr) << "the scene shown stays";
    std::filesystem::remove_all(dir);
}

TEST(SceneLoader, TheTablesKeptFileIsBuiltOnceBeforeTheFirstSceneWhicheverItIs) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "build.json")
        << R"({"kept": "run.json", "scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})";
    std::ofstream(dir / "run.json") << R"({"name": "Run", "objects": [{"name": "Lasting",
        "components": [{"type": "Recorder", "fields": {"label": "lasting"}}]}]})";
    // A scene that names the kept object by path, as a button binding does.
    const char* scene = R"({"name": "S", "objects": [{"name": "Button",
        "components": [{"type": "Recorder", "fields": {"buddy": "Lasting"}}]}]})";
    std::ofstream(dir / "a.json") << scene;
    std::ofstream(dir / "b.json") << scene;

    // Starting with scene 1 as well shows that the kept file is not tied to build index 0.
    for (int first : {1, 0}) {
        SCOPED_TRACE("first scene " + std::to_string(first));
        // Declared before the engine and so destroyed after it, which keeps the journal there
        // while the engine takes its objects down.
        Journal journal;
        QuietEngine e;
        ASSERT_TRUE(e.loadSceneTable(dir.string()));
        ASSERT_TRUE(e.loadSceneNow(first));
        GameObject* lasting = e.findByPath("Lasting");
        ASSERT_NE(lasting, nullptr);
        // With first = 1 the loads run 1, 0, 1, so each scene is both left and entered while the
        // kept object lives on.
        for (int next : {1 - first, first}) {
            ASSERT_TRUE(e.loadSceneNow(next));
            ASSERT_EQ(e.findByPath("Lasting"), lasting) << "built once, kept across loads";
            EXPECT_EQ(e.findByPath("Button")->getComponent<Recorder>()->buddy.get(), lasting);
        }
        // Comparing pointers could miss an object rebuilt at the same address; one create line
        // over three loads rules that out.
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "lasting:create"), 1);
    }

    // A kept file the engine cannot use refuses the first load, naming it.
    std::ofstream(dir / "run.json")
        << R"({"name": "Run", "objects": [{"name": "L", "components": [{"type": "Nope"}]}]})";
    QuietEngine e;
    // The table itself still loads: the fault in the kept file comes out only when the first scene
    // is asked for.
    ASSERT_TRUE(e.loadSceneTable(dir.string()));
    std::vector<LoadError> errors;
    EXPECT_FALSE(e.loadSceneNow(0, &errors));
    ASSERT_FALSE(errors.empty());
    // The error must name the kept file and not a.json, the scene that was requested.
    EXPECT_EQ(errors.front().file, "run.json");
    // Scene 0 is good by itself, yet none of it may be built once the kept file has failed.
    EXPECT_EQ(e.findByPath("Button"), nullptr);
    std::filesystem::remove_all(dir);
}
