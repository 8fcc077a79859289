// The command line: what is accepted, and what is refused with exit code 2.
#include "app/cli.hpp"

#include <gtest/gtest.h>

using app::parseCommandLine;

TEST(CommandLine, AcceptsTheDocumentedOptions) {
    const auto r = parseCommandLine({"--headless", "--frames", "120", "--scene", "4", "--seed", "42", "--prefs",
                                     "p.db", "--set", "MapIndexNo=3", "--set", "X=-2147483648", "--set-str",
                                     "p1Name=Ann=Lee", "--dump-state", "d.json", "--log", "l.txt", "--window",
                                     "720x1280", "--offline", "--signed-in"});
    ASSERT_EQ(r.exitCode, -1) << r.output;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.scene, 4);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.prefsFile, "p.db");
    ASSERT_EQ(o.setInts.size(), 2u);
    EXPECT_EQ(o.setInts[1].second, -2147483647 - 1);
    ASSERT_EQ(o.setStrings.size(), 1u);
    EXPECT_EQ(o.setStrings[0], (std::pair<std::string, std::string>{"p1Name", "Ann=Lee"}));
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.signedIn);
}

TEST(CommandLine, RefusesBadArgumentsWithExitCode2) {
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
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
    EXPECT_EQ(parseCommandLine({"--help"}).exitCode, 0);
    EXPECT_NE(parseCommandLine({"--help"}).output.find("--dump-state"), std::string::npos);
    EXPECT_EQ(parseCommandLine({"--version"}).exitCode, 0);
}
