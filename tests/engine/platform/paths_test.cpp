// Where the game looks for its data and keeps its files: the data beside the
// program in an installed layout and in the build tree, and the per-user cache and
// state folders from the freedesktop variables.
#include "engine/platform/paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace engine::platform;

namespace {

class DataBesideProgram : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("mazebags-paths-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    /// A data folder at `folder` (under the root) with a scene table, or only its folders.
    void data(const std::string& folder, bool withTable = true) {
        fs::create_directories(root_ / folder / "scenes");
        if (withTable) std::ofstream(root_ / folder / "scenes/build.json") << "{}";
    }
    [[nodiscard]] std::string at(const std::string& folder) const {
        return folder.empty() ? std::string() : (root_ / folder).lexically_normal().string();
    }

    fs::path root_;
};

TEST_F(DataBesideProgram, FindsTheInstalledDataThenTheBuildTreesThenNothing) {
    struct Case {
        const char* layout;
        const char* dataAt;  // where the layout keeps its data ("" for none)
        bool withTable;
        const char* program;  // the program's folder
        const char* found;    // what the lookup gives ("" for nothing)
    };
    const Case cases[] = {
        {"installed in bin/", "usr/share/mazebags", true, "usr/bin", "usr/share/mazebags"},
        {"installed in games/", "usr/share/mazebags", true, "usr/games", "usr/share/mazebags"},
        {"the build tree", "build/debug/share/mazebags", true, "build/debug", "build/debug/share/mazebags"},
        {"a program one folder down the build tree", "build/debug/share/mazebags", true, "build/debug/tests",
         "build/debug/share/mazebags"},
        {"a data folder without its scene table", "usr/share/mazebags", false, "usr/bin", ""},
        {"no data at all", "", true, "usr/bin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        fs::remove_all(root_);
        fs::create_directories(root_ / c.program);
        if (*c.dataAt != '\0') data(c.dataAt, c.withTable);
        EXPECT_EQ(dataFolderBeside((root_ / c.program).string() + "/"), at(c.found));
    }
}

TEST(UserFolders, CacheAndStateFollowTheFreedesktopVariables) {
    struct Case {
        const char* what;
        const char* cache;  // XDG_CACHE_HOME (nullptr: unset)
        const char* state;  // XDG_STATE_HOME
        const char* pictures;
        const char* log;
    };
    const Case cases[] = {
        {"set", "/tmp/c", "/tmp/s", "/tmp/c/MazeBags/MazeBags/pictures", "/tmp/s/MazeBags/MazeBags/mazebags.log"},
        {"unset: under the home folder", nullptr, nullptr, "/home/ann/.cache/MazeBags/MazeBags/pictures",
         "/home/ann/.local/state/MazeBags/MazeBags/mazebags.log"},
        {"relative, so ignored", "cache", "state", "/home/ann/.cache/MazeBags/MazeBags/pictures",
         "/home/ann/.local/state/MazeBags/MazeBags/mazebags.log"},
    };
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    ::setenv("HOME", "/home/ann", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cache != nullptr) ::setenv("XDG_CACHE_HOME", c.cache, 1);
        else ::unsetenv("XDG_CACHE_HOME");
        if (c.state != nullptr) ::setenv("XDG_STATE_HOME", c.state, 1);
        else ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(defaultPictureCacheFolder(), c.pictures);
        EXPECT_EQ(defaultLogFile(), c.log);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
