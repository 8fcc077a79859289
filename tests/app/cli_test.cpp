// The command line: what is accepted, and what is refused with exit code 2.
#include "app/cli.hpp"

#include <gtest/gtest.h>

using app::parseCommandLine;

TEST(CommandLine, AcceptsTheDocumentedOptions) {
    // The options are given together in one line, so the test also shows that they do not disturb
    // each other, and --set is repeated to show that its pairs add up.
    const auto r = parseCommandLine({"--headless",   "--frames",  "120",           "--scene",   "4",
                                     "--seed",       "42",        "--prefs",       "p.db",      "--set",
                                     "MapIndexNo=3", "--set",     "X=-2147483648", "--set-str", "p1Name=Ann=Lee",
                                     "--dump-state", "d.json",    "--log",         "l.txt",     "--window",
                                     "720x1280",     "--offline", "--signed-in"});
    // An accepted line leaves -1, distinct from the 0 of --help and the 2 of a refusal. A failure
    // ends the test here, as the options would mean little after a refusal.
    ASSERT_EQ(r.exitCode, -1) << r.output;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.scene, 4);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.prefsFile, "p.db");
    // An assertion and not an expectation, because indexing a shorter vector below would be
    // undefined behaviour.
    ASSERT_EQ(o.setInts.size(), 2u);
    // The smallest 32-bit integer, written as a subtraction because the literal 2147483648 does
    // not fit a 32-bit int before its minus is applied.
    EXPECT_EQ(o.setInts[1].second, -2147483647 - 1);
    ASSERT_EQ(o.setStrings.size(), 1u);
    // Only the first '=' separates key from value, so "p1Name=Ann=Lee" keeps the second one in the
    // value.
    EXPECT_EQ(o.setStrings[0], (std::pair<std::string, std::string>{"p1Name", "Ann=Lee"}));
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.signedIn);
}

TEST(CommandLine, RefusesBadArgumentsWithExitCode2) {
    // The bad --frames values come with --headless so that the value is the only fault; "--frames
    // 5" alone is well formed and fails for the missing --headless. 2147483648 is one above the
    // largest 32-bit integer.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--headless", "--frames"}, "--frames needs"},
        {{"--headless", "--frames", "ten"}, "--frames needs"},
        {{"--headless", "--frames", "-1"}, "--frames needs"},
        {{"--frames", "5"}, "--frames needs --headless"},
        {{"--scene", "1x"}, "--scene needs"},
        {{"--seed", "-3"}, "--seed needs"},
        {{"--set", "MapIndexNo"}, "KEY=VALUE"},
        {{"--set", "=4"}, "KEY=VALUE"},
        {{"--set", "A=2147483648"}, "32-bit integer"},
        {{"--set", "A=3.5"}, "32-bit integer"},
        {{"--window", "10x10"}, "--window needs"},
        {{"--prefs"}, "--prefs needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto r = parseCommandLine(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // Only a fragment of the message is compared, so the rest of its wording can change.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
    EXPECT_EQ(parseCommandLine({"--help"}).exitCode, 0);
    EXPECT_NE(parseCommandLine({"--help"}).output.find("--dump-state"), std::string::npos);
    EXPECT_EQ(parseCommandLine({"--version"}).exitCode, 0);
}

TEST(CommandLine, ClockTakesALocalTimeWithItsZoneAndRefusesEverythingElse) {
    // The first row traced: 19:00 on the 25th at -05:00 is five hours behind UTC, so the instant
    // is 00:00 on the 26th and the offset is -18000 seconds. The refused rows each break one part
    // of the format or one range.
    const struct {
        const char* text;
        bool ok;
        const char* utc;  // the same instant in UTC, as the text would give it at +00:00
        int offset;
    } cases[] = {
        {"2026-12-25T19:00:00-05:00", true, "2026-12-26T00:00:00+00:00", -5 * 3600},
        {"2026-12-26T09:00:00+09:00", true, "2026-12-26T00:00:00+00:00", 9 * 3600},
        {"2024-02-29T23:59:59+05:30", true, "2024-02-29T18:29:59+00:00", 5 * 3600 + 30 * 60},
        {"2026-12-26T19:00:00+14:00", true, "2026-12-26T05:00:00+00:00", 14 * 3600},
        {"2026-02-29T12:00:00+00:00", false, nullptr, 0},  // not a leap year
        {"2026-13-01T12:00:00+00:00", false, nullptr, 0},
        {"2026-12-26T24:00:00+00:00", false, nullptr, 0},
        {"2026-12-26T12:60:00+00:00", false, nullptr, 0},
        {"2026-12-26T12:00:00+15:00", false, nullptr, 0},
        {"2026-12-26T12:00:00Z", false, nullptr, 0},
        {"2026-12-26 12:00:00+00:00", false, nullptr, 0},
        {"2026-12-26T12:00:00+0000", false, nullptr, 0},
        {"26-12-26T12:00:00+00:00", false, nullptr, 0},
        {"2026-1a-26T12:00:00+00:00", false, nullptr, 0},
        {"", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = parseCommandLine({"--clock", c.text});
        if (!c.ok) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.output.find("--clock needs"), std::string::npos) << r.output;
            // Refused rows hold a null `utc`, which must not reach parseClock below.
            continue;
        }
        ASSERT_EQ(r.exitCode, -1) << r.output;
        std::int64_t utc = 0;
        int zero = -1;
        // The expected instant is read from the +00:00 text, where no shift applies, and is
        // compared with what the zoned text gave.
        ASSERT_TRUE(app::parseClock(c.utc, utc, zero));
        EXPECT_EQ(r.options.clockUnixSeconds, utc);
        EXPECT_EQ(r.options.clockUtcOffsetSeconds, c.offset);
    }
    // Kept out of the table, whose rows each pass a text: an empty value and a missing one are
    // different cases.
    EXPECT_EQ(parseCommandLine({"--clock"}).exitCode, 2);
}
