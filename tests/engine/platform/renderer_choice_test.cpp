// The renderer verdict kept between starts: read back only for the identity it
// was found for, and never taken from a file that is not a whole verdict.
#include "engine/platform/renderer_choice.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using engine::platform::readRendererVerdict;
using engine::platform::rendererIdentity;
using engine::platform::RendererVerdict;
using engine::platform::writeRendererVerdict;

// Writes a verdict for one identity string, reads it back, and checks that a read gives nothing
// for another identity, an empty path or a damaged file. The tests share only the fixture's path:
// SetUp clears the folder without making it, and file() lies one level deeper, so the first write
// has to create both levels.
class RendererChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("mazebags-renderer-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    [[nodiscard]] std::string file() const { return (dir_ / "cache" / "renderer.txt").string(); }
    std::filesystem::path dir_;
};

TEST_F(RendererChoice, AVerdictIsReadBackForItsOwnIdentityOnly) {
    const std::string here = rendererIdentity("x11", ":0");
    EXPECT_FALSE(readRendererVerdict(file(), here)) << "nothing kept yet";
    // Accelerated is written over Software, so the second round also shows that a write replaces
    // the verdict kept before.
    for (RendererVerdict v : {RendererVerdict::Software, RendererVerdict::Accelerated}) {
        ASSERT_TRUE(writeRendererVerdict(file(), here, v));  // its folder made as needed
        EXPECT_EQ(readRendererVerdict(file(), here), v);
    }
    EXPECT_FALSE(readRendererVerdict(file(), rendererIdentity("x11", ":1"))) << "another display";
    EXPECT_FALSE(readRendererVerdict(file(), rendererIdentity("wayland", ":0"))) << "another video driver";
    EXPECT_FALSE(readRendererVerdict("", here)) << "no cache folder";
}

TEST_F(RendererChoice, TheSettingsThatPickTheGlDriverArePartOfTheIdentity) {
    const char* name = "LIBGL_ALWAYS_SOFTWARE";
    const char* was = std::getenv(name);
    // Copied now, because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::string saved = was != nullptr ? was : "";
    ::unsetenv(name);
    const std::string without = rendererIdentity("x11", ":0");
    ::setenv(name, "1", 1);
    const std::string with = rendererIdentity("x11", ":0");
    // Restored before the checks, so later tests in this process see the environment as it was.
    if (was != nullptr) ::setenv(name, saved.c_str(), 1);
    else ::unsetenv(name);
    EXPECT_NE(without, with);
    EXPECT_EQ(without.find('\n'), std::string::npos) << "one line";
}

TEST_F(RendererChoice, AFileThatIsNotAWholeVerdictIsIgnored) {
    const std::string here = rendererIdentity("x11", ":0");
    ASSERT_TRUE(writeRendererVerdict(file(), here, RendererVerdict::Software));
    std::string whole;
    {
        std::ifstream in(file());
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Three cases are cut from or built on a file the writer really made, so each differs from a
    // good one in a single way.
    const std::string cases[] = {
        "",                                                 // empty
        whole.substr(0, whole.find("verdict software")),    // cut before the verdict
        "garbage\n" + whole,                                // not our header
        whole.substr(0, whole.rfind("software")) + "gpu\n"  // a verdict we do not know
    };
    for (const std::string& text : cases) {
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // the read below.
        std::ofstream(file(), std::ios::trunc) << text;
        EXPECT_FALSE(readRendererVerdict(file(), here)) << text;
    }
}

}  // namespace
