// The terminal is quiet by default: the game's own program shows its warnings
// there and keeps its other lines for --verbose, while --log FILE takes every
// line whatever the terminal shows. The lines are the same in each.
#include "reliability/child_process.hpp"
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(LogLevels, TheTerminalShowsWarningsUnlessVerboseAndTheLogFileTakesEveryLine) {
    const fs::path dir = fs::temp_directory_path() / ("mazebags-log-levels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A click on an object the home screen lacks: a warning line, beside the seed's info line.
    std::ofstream(dir / "script.txt") << "0 click Canvas/NoSuchButton\n";
    const std::string info = "RANDOM: seed 3\n";
    const std::string warning = "SCRIPT: line 1: no object at \"Canvas/NoSuchButton\"\n";

    struct Case {
        const char* what;
        std::vector<std::string> extra;
        bool terminalInfo;  // the info line on standard error
        bool logFile;       // --log given: every line there
    };
    const Case cases[] = {
        {"by default", {}, false, false},
        {"--verbose", {"--verbose"}, true, false},
        {"--log FILE", {"--log", (dir / "game.log").string()}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "game.log");
        std::vector<std::string> args{"--headless",
                                      "--seed",
                                      "3",
                                      "--frames",
                                      "2",
                                      "--prefs",
                                      (dir / "p.db").string(),
                                      "--script",
                                      (dir / "script.txt").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const std::string err = (dir / "game.err").string();
        auto child = reliability::spawnChild(MAZEBAGS_GAME_BINARY, args, err,
                                             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_GE(child.pid, 0);
        reliability::readAll(child.out);
        ::close(child.out);
        reliability::waitChild(child.pid);  // a script line that fails fails the run: its exit code is not the point
        const std::string terminal = testing_support::bytesOf(err);
        EXPECT_NE(terminal.find(warning), std::string::npos) << terminal;
        EXPECT_EQ(terminal.find(info) != std::string::npos, c.terminalInfo) << terminal;
        if (c.logFile) {
            const std::string log = testing_support::bytesOf(dir / "game.log");
            EXPECT_NE(log.find(info), std::string::npos) << log;
            EXPECT_NE(log.find(warning), std::string::npos) << log;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
