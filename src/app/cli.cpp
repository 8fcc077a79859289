/*
 * Turns the argument list into an Options value, or into an exit code and a text to print.
 * parseCommandLine walks the arguments once from left to right, takes an option's value from the
 * argument after it, and stops at the first mistake or at a request for help or the version. The
 * number and clock readers it relies on accept a text as a whole or refuse it, so trailing
 * characters are an error. Nothing here opens a file or touches the engine; paths and preferences
 * are just recorded for the caller to act on.
 */
#include "app/cli.hpp"

#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"

#include <charconv>
#include <limits>

namespace app {

namespace {

// Reads the whole of `text` as one decimal number of type T. The range is that of T, so the caller
// picks the limits by the type of `out`. After a false return `out` may still have changed: "12x"
// stores 12 before the leftover x is noticed.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if constexpr (std::is_unsigned_v<T>) {
        // An unsigned number takes no sign at all. For signed types from_chars reads a leading '-'
        // but not a '+', so "-5" passes and "+5" is refused.
        if (*begin == '-' || *begin == '+') return false;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Both tests are needed: a value too big for T sets `ec`, while "12x" parses without an error
    // and shows just by `ptr` stopping short of the end.
    return ec == std::errc() && ptr == end;
}

/// `count` decimal digits of `text` from `at`, as a number; false if any is not a digit.
bool digits(const std::string& text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // Signs and blanks are refused too, so a field such as "-5" cannot slip in as a negative
        // number. On failure `out` holds the digits read so far.
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// `month` must be 1 to 12, since it indexes the table directly. Leap years follow the Gregorian
// rule: 2024 and 2000 have 29 days in February, 2100 has 28.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Checks the fixed layout first, then the digits, then the ranges, and writes the two outputs only
// once all of them hold, so a refused text leaves the caller's values alone.
bool parseClock(const std::string& text, std::int64_t& unixSeconds, int& utcOffsetSeconds) {
    // 2026-12-26T19:00:00-05:00
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':')
        return false;
    engine::platform::DateTime local;
    int zoneHours = 0;
    int zoneMinutes = 0;
    if (!digits(text, 0, 4, local.date.year) || !digits(text, 5, 2, local.date.month) ||
        !digits(text, 8, 2, local.date.day) || !digits(text, 11, 2, local.hour) || !digits(text, 14, 2, local.minute) ||
        !digits(text, 17, 2, local.second) || !digits(text, 20, 2, zoneHours) || !digits(text, 23, 2, zoneMinutes))
        return false;
    // The month is tested before daysInMonth is called, because || stops at the first true test
    // and the table has no entry for month 0 or 13. The digits cannot give negative numbers, so
    // the times need upper bounds only. A zone of 14:00 passes and 14:01 does not.
    if (local.date.year < 1970 || local.date.month < 1 || local.date.month > 12 || local.date.day < 1 ||
        local.date.day > daysInMonth(local.date.year, local.date.month) || local.hour > 23 || local.minute > 59 ||
        local.second > 59 || zoneHours > 14 || zoneMinutes > 59 || (zoneHours == 14 && zoneMinutes > 0))
        return false;
    // The sign covers hours and minutes together: -03:30 gives -(10800 + 1800) = -12600.
    const int offset = (text[19] == '-' ? -1 : 1) * (zoneHours * 3600 + zoneMinutes * 60);
    // The local time is converted as if it were UTC, then the offset is taken away. For
    // 19:00:00-05:00 the offset is -18000, so five hours are added and the instant is 00:00:00 UTC
    // on the next day.
    unixSeconds = engine::platform::unixFromCivil(local) - offset;
    utcOffsetSeconds = offset;
    return true;
}

const char* version() { return "mazebags 0.1.0"; }

// Nothing ties this text to the parser or to the defaults in Options, so a new option or a changed
// default has to be written here by hand as well.
std::string usage() {
    return "Usage: mazebags [options]\n"
           "       mazebags simulate [options]   many headless matches against the bot (see simulate --help)\n"
           "Maze Bags: two pawns race through a maze to touch the bag.\n"
           "\n"
           "  --headless            run without a window or sound\n"
           "  --frames N            with --headless, run N frames of 1/60 s, then exit (default 1)\n"
           "  --scene I             start at the scene with build index I (default 0, the home screen)\n"
           "  --seed N              seed the random generator (same seed and inputs, same run);\n"
           "                        without it each run draws one and logs it (RANDOM: seed N)\n"
           "  --prefs FILE          keep the save in FILE instead of the per-user data folder\n"
           "  --set KEY=INT         store an integer preference before the first scene loads\n"
           "  --set-str KEY=TEXT    store a string preference before the first scene loads\n"
           "  --script FILE         play timed input from FILE (see README)\n"
           "  --screenshot FILE     save the last frame as a PNG (BMP for a .bmp name)\n"
           "  --dump-state FILE     write the scene tree and the preferences as JSON after the last frame\n"
           "  --log FILE            write every diagnostic line to FILE (a window keeps them in\n"
           "                        ~/.local/state/MazeBags/MazeBags/mazebags.log without it)\n"
           "  --verbose             show every diagnostic line here, not only warnings and errors\n"
           "  --offline             the device reports no network\n"
           "  --clock TIME          the device's clock stands at TIME in TIME's zone for the whole run,\n"
           "                        given as YYYY-MM-DDTHH:MM:SS+HH:MM (2026-12-26T19:00:00-05:00)\n"
           "  --draw-every-frame    with --headless, draw every frame as a window does\n"
           "  --signed-in           the player is signed in to the game service (as from an earlier run)\n"
           "  --window WxH          window size (default 540x960)\n"
           "  --fullscreen          start in fullscreen (F11 or Alt+Enter toggles)\n"
           "  --data DIR            folder holding scenes/ and assets/\n"
           "  --help                show this help\n"
           "  --version             show the version\n"
           "\n"
           "Script lines (--script): F is the frame number, counting from 0.\n"
           "  F key NAME down|up    hold or release a key (W, Up, Return, Escape, F11...)\n"
           "  F click PATH          click the control of the object at PATH (\"Canvas/Menu/Play\")\n"
           "  F tap X Y             tap at canvas point X Y\n"
           "  F text STRING         type STRING into the focused input field\n"
           "  F call PATH Component.Operation [ARG]\n"
           "                        run an operation as a button bound to it would\n"
           "                        (ARG: an int, true|false, a text or an object path)\n"
           "  F set PATH Component.field VALUE\n"
           "                        set a declared field from a JSON value\n"
           "  F ads video-ready true|false | video-reward | video-fail | video-close\n"
           "  F ads offerwall-available true|false | credit {\"credits\": \"25\", ...}\n"
           "                        what the simulated ads SDK reports\n"
           "  F services sign-in ok|fail\n"
           "                        how the next sign-in to the game service ends\n"
           "  F screenshot FILE     save frame F as a PNG\n"
           "  F dump FILE           write the state dump after frame F\n"
           "A PATH or text holding blanks goes in double quotes; '#' starts a comment.\n";
}

// `args` must not contain the program's name, since each element is read as an option or a value.
// When a single-value option is repeated the last one wins, while --set and --set-str add to their
// lists in the order given.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Returns a copy of the result with exit code 2. Its options hold whatever was parsed before
    // the mistake, so a caller has to look at exitCode before using them.
    auto fail = [&](const std::string& message) {
        result.exitCode = 2;
        result.output = "mazebags: " + message + "\nTry 'mazebags --help'.\n";
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` past the value so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--prefs --help" names a file called "--help".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Acts when the loop gets here, so a mistake earlier on the line is reported instead, and
        // anything after it is not looked at.
        if (arg == "--help" || arg == "-h") {
            result.exitCode = 0;
            result.output = usage();
            return result;
        }
        if (arg == "--version") {
            result.exitCode = 0;
            result.output = std::string(version()) + "\n";
            return result;
        }
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--signed-in") {
            o.signedIn = true;
        } else if (arg == "--clock") {
            std::int64_t at = 0;
            int offset = 0;
            if (!value(v) || !parseClock(v, at, offset))
                return fail("--clock needs a local time and zone such as 2026-12-26T19:00:00-05:00, got '" + v + "'");
            // The two fields belong together: the offset means something only when the instant is
            // set.
            o.clockUnixSeconds = at;
            o.clockUtcOffsetSeconds = offset;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (arg == "--frames") {
            std::int64_t n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 0)
                return fail("--frames needs a whole number of frames (0 or more)");
            o.frames = n;
        } else if (arg == "--scene") {
            int n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 0) return fail("--scene needs a build index (0 or more)");
            o.scene = n;
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (arg == "--set" || arg == "--set-str") {
            if (!value(v)) return fail(arg + " needs KEY=VALUE");
            // Splits at the first '=', so a value may contain more of them: "a=b=c" gives the key
            // "a" and the text "b=c". An empty text is kept by --set-str but refused by --set,
            // which needs a number.
            const auto eq = v.find('=');
            if (eq == std::string::npos || !engine::PrefStore::validKey(v.substr(0, eq)))
                return fail(arg + " needs KEY=VALUE, got '" + v + "'");
            const std::string key = v.substr(0, eq);
            const std::string text = v.substr(eq + 1);
            if (arg == "--set") {
                std::int32_t n = 0;
                if (!parseNumber(text, n)) return fail("--set " + key + " needs a 32-bit integer, got '" + text + "'");
                o.setInts.emplace_back(key, n);
            } else {
                o.setStrings.emplace_back(key, text);
            }
        } else if (arg == "--window") {
            if (!value(v)) return fail("--window needs WIDTHxHEIGHT");
            const auto x = v.find('x');
            int w = 0;
            int h = 0;
            // The first 'x' divides the sizes, so "800x600x2" fails on the height "600x2". The
            // limits apply to each side separately.
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("--window needs WIDTHxHEIGHT between 64 and 16384, got '" + v + "'");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (arg == "--prefs" || arg == "--script" || arg == "--screenshot" || arg == "--dump-state" ||
                   arg == "--log" || arg == "--data") {
            // An empty name is refused because an empty string in Options means that the option
            // was not given.
            if (!value(v) || v.empty()) return fail(arg + " needs a file name");
            if (arg == "--prefs") o.prefsFile = v;
            else if (arg == "--script") o.scriptFile = v;
            else if (arg == "--screenshot") o.screenshotFile = v;
            else if (arg == "--dump-state") o.dumpStateFile = v;
            else if (arg == "--log") o.logFile = v;
            else o.dataDir = v;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop so the two options may come in either order. It tests whether
    // --frames was given, not its value, so "--frames 0" needs --headless too.
    if (o.frames && !o.headless) return fail("--frames needs --headless");
    return result;
}

}  // namespace app
