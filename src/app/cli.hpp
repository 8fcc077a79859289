// The command line of `mazebags`: the game's own options and our test and demo
// interface. Parsing is a pure function so it can be tested and fuzzed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;  // headless: frames to run (default 1)
    int scene = 0;
    std::optional<std::uint64_t> seed;
    std::string prefsFile;  // empty: the per-user preference folder
    std::vector<std::pair<std::string, std::int32_t>> setInts;
    std::vector<std::pair<std::string, std::string>> setStrings;
    std::string scriptFile;
    std::string screenshotFile;
    std::string dumpStateFile;
    std::string logFile;
    bool verbose = false;  // every log line on standard error, not only warnings and errors
    std::string dataDir;   // folder holding scenes/ and assets/; empty: the installed default
    bool offline = false;
    bool signedIn = false;  // the game service's player signed in from the start
    /// --clock: the device's clock stands at this instant (seconds since 1970 UTC) ...
    std::optional<std::int64_t> clockUnixSeconds;
    /// ... in a time zone this far from UTC (seconds; UTC+9 is 32400).
    int clockUtcOffsetSeconds = 0;
    bool fullscreen = false;
    bool drawEveryFrame = false;  // headless: draw every frame as a window does (soak runs)
    int windowWidth = 540;
    int windowHeight = 960;
};

struct ParseResult {
    Options options;
    /// -1: run the game. Otherwise exit at once with this code after printing `output`
    /// (0 for --help and --version, 2 for a bad argument).
    int exitCode = -1;
    std::string output;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

/// A local date and time with its zone, "YYYY-MM-DDTHH:MM:SS+HH:MM" (or "-HH:MM"),
/// as the instant (seconds since 1970 UTC) and the zone's offset in seconds. False
/// for anything else: a date that does not exist, a time past 23:59:59, a zone
/// beyond 14 hours.
bool parseClock(const std::string& text, std::int64_t& unixSeconds, int& utcOffsetSeconds);

[[nodiscard]] std::string usage();
[[nodiscard]] const char* version();

}  // namespace app
