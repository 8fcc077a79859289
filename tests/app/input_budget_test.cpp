// No file given to the game can crash it or exhaust its memory: a script, scene or
// map that is not a regular file, is larger than the budget, or nests JSON deeper
// than the budget is refused with exit code 2 and a message naming the file and
// the limit.
#include "app/run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the whole game in-process against a throwaway data folder and checks how it refuses bad
// input. SetUp builds the folder with a scene table that names one scene, and each test then puts
// a script, scene or map there that breaks a single limit. runGame starts the app headless for one
// frame and returns its exit code with the captured stderr, which the tests search for the
// expected message. The folder is shared by all cases of a test, so a case has to clear or
// overwrite what the one before it left.
class InputBudgets : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests running in parallel out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("mazebags-budgets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes" / "maps");
        // Scene 0 is the only entry, so a test needs to supply just scenes/start.json.
        write("scenes/build.json", R"({"scenes": [{"index": 0, "file": "start.json"}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces any earlier content. The parent folder must already exist, and the temporary stream
    // closes at the end of the statement, so the game sees a complete file.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    /// A file of `bytes` zeros that costs no disk.
    void sparse(const std::string& file, std::uintmax_t bytes) const {
        // resize_file needs an existing file, so an empty one is created first; the growth then
        // reads back as zeros.
        std::ofstream(dir_ / file).close();
        fs::resize_file(dir_ / file, bytes);
    }

    struct Result {
        int exitCode;
        std::string stderrText;
    };
    // An empty script leaves scriptFile empty, as the scene and map cases need.
    Result runGame(const std::string& script = {}) const {
        app::Options o;
        o.headless = true;
        o.frames = 1;
        o.dataDir = dir_.string();
        o.prefsFile = (dir_ / "prefs.db").string();
        o.scriptFile = script;
        ::testing::internal::CaptureStderr();
        // The run must finish before the capture is collected, hence the separate variable.
        const int code = app::run(o);
        return {code, ::testing::internal::GetCapturedStderr()};
    }

    fs::path dir_;
};

// One byte past the limit: 8 << 20 is 8388608, so this is 8388609.
constexpr std::uintmax_t kTooLarge = (std::uintmax_t{8} << 20) + 1;

}  // namespace

TEST_F(InputBudgets, AScriptThatIsNoFileOrTooLargeIsRefused) {
    // A valid scene, so that the script is the only thing left to refuse.
    write("scenes/start.json", R"({"name": "Start", "objects": [{"name": "A"}]})");
    sparse("big.script", kTooLarge);
    const struct {
        std::string script;
        const char* says;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir_.string(), "is a folder, not a file"},
        {(dir_ / "big.script").string(), "is larger than the limit of 8388608 bytes"},
        {(dir_ / "missing.script").string(), "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = runGame(c.script);
        EXPECT_EQ(r.exitCode, 2);
        // The parts join into one sentence, for example "cannot read the script /dev/zero: it is
        // not a regular file".
        EXPECT_NE(r.stderrText.find("cannot read the script " + c.script + ": it " + c.says), std::string::npos)
            << r.stderrText;
    }
}

TEST_F(InputBudgets, ScenesAndMapsBeyondTheBudgetsAreLoadErrors) {
    // 200,000 characters, far below the 8388608-byte limit, so only the depth limit can refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* says;
    } cases[] = {
        {"a scene larger than the budget", [&] { sparse("scenes/start.json", kTooLarge); },
         "larger than the limit of 8388608 bytes"},
        {"a scene that is a folder", [&] { fs::create_directories(dir_ / "scenes" / "start.json"); },
         "is a folder, not a file"},
        {"fields nested 100,000 deep (a 200 KB file)",
         [&] {
             write("scenes/start.json",
                   R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Text", "fields": {"text": )" +
                       deep + "}}]}]}");
         },
         "start.json: /: arrays and objects nested deeper than the limit of 256"},
        {"a map larger than the budget",
         [&] {
             // The scene itself is valid here; the failure has to come from following its map
             // reference.
             write("scenes/start.json", R"({"name": "S", "objects": [{"name": "A", "map": "maps/m.json"}]})");
             sparse("scenes/maps/m.json", kTooLarge);
         },
         "cannot read map \"maps/m.json\": it is larger than the limit of 8388608 bytes"},
        {"a map nested too deeply",
         [&] {
             write("scenes/start.json", R"({"name": "S", "objects": [{"name": "A", "map": "maps/m.json"}]})");
             // Overwrites the oversized m.json of the previous case, which would otherwise fail on
             // size before depth.
             write("scenes/maps/m.json", R"({"type": "map", "properties": )" + deep + "}");
         },
         "maps/m.json: /: arrays and objects nested deeper than the limit of 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case leaves a folder under this name, and a file could not be opened for
        // writing in its place. When nothing is there, remove_all does nothing.
        fs::remove_all(dir_ / "scenes" / "start.json");
        c.prepare();
        const Result r = runGame();
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
    }
}
