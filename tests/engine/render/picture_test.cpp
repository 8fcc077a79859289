// A small scene (tiles, tinted and rotated sprites, a world label, a screen canvas
// with texts, a button, radial and horizontal fills) run headless through the
// game's own --screenshot and compared with the stored picture. The comparison
// works on 8 x 8 blocks so that small rasteriser and font hinting differences
// between machines pass, while a moved, missing or recoloured element does not.
//
// To make a new reference after a deliberate change of the picture:
//   MAZEBAGS_UPDATE_PICTURES=1 ctest -R ScenePicture
#include "app/run.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::Picture;

namespace {

const std::string kFixture = MAZEBAGS_TEST_FIXTURES "/render/demo";
const std::string kReference = MAZEBAGS_TEST_FIXTURES "/render/demo.png";

struct Comparison {
    int blocks = 0;
    int differing = 0;  // blocks whose average differs by more than the tolerance
    double worst = 0;   // the largest block difference (0..255)
};

/// Compares block averages of two equally sized pictures.
Comparison compare(const Picture& a, const Picture& b, int block, double tolerance) {
    Comparison c;
    for (int by = 0; by + block <= a.height(); by += block) {
        for (int bx = 0; bx + block <= a.width(); bx += block) {
            double sa[3] = {0, 0, 0};
            double sb[3] = {0, 0, 0};
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    const auto pa = a.at(x, y);
                    const auto pb = b.at(x, y);
                    sa[0] += pa.r, sa[1] += pa.g, sa[2] += pa.b;
                    sb[0] += pb.r, sb[1] += pb.g, sb[2] += pb.b;
                }
            }
            double diff = 0;
            for (int k = 0; k < 3; ++k) diff = std::max(diff, std::fabs(sa[k] - sb[k]) / (block * block));
            ++c.blocks;
            c.worst = std::max(c.worst, diff);
            if (diff > tolerance) ++c.differing;
        }
    }
    return c;
}

}  // namespace

TEST(ScenePicture, TheDemoSceneLooksAsStored) {
    const fs::path dir = fs::temp_directory_path() / ("mazebags-picture-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shot = (dir / "demo.png").string();
    app::Options o;
    o.headless = true;
    o.frames = 3;
    o.dataDir = kFixture;
    o.prefsFile = (dir / "prefs.db").string();
    o.screenshotFile = shot;
    o.logFile = (dir / "log.txt").string();
    testing::internal::CaptureStderr();
    const int code = app::run(o);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;

    if (const char* update = std::getenv("MAZEBAGS_UPDATE_PICTURES"); update != nullptr && *update == '1') {
        fs::copy_file(shot, kReference, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "stored a new reference picture " << kReference;
    }
    Picture got(shot);
    Picture want(kReference);
    ASSERT_TRUE(got.ok()) << "no screenshot at " << shot;
    ASSERT_TRUE(want.ok()) << "no reference picture at " << kReference;
    // The picture is at canvas size, whatever the window was.
    ASSERT_EQ(got.width(), 1080);
    ASSERT_EQ(got.height(), 1920);
    ASSERT_EQ(want.width(), got.width());
    ASSERT_EQ(want.height(), got.height());

    const Comparison c = compare(got, want, 8, 24);
    // At most half a percent of the blocks may differ (anti-aliasing of edges and
    // glyphs); anything the player would notice covers far more.
    EXPECT_LE(c.differing, c.blocks / 200) << c.differing << " of " << c.blocks << " blocks differ; worst " << c.worst
                                           << "; the picture taken is " << shot;
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(ScenePicture, TheComparisonNoticesAMovedElement) {
    // The same scene with the coins' tints swapped must not pass for the stored one.
    const fs::path dir = fs::temp_directory_path() / ("mazebags-picture-moved-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::string scene;
    ASSERT_TRUE(engine::readTextFile(kFixture + "/scenes/demo.json", scene));
    const std::string blue = R"("color": [0, 0, 1, 1])";
    const std::string red = R"("color": [1, 0, 0, 1])";
    const auto b = scene.find(blue);
    const auto r = scene.find(red);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(r, std::string::npos);
    scene.replace(r, red.size(), blue);
    scene.replace(b, blue.size(), red);
    std::ofstream(dir / "scenes" / "demo.json") << scene;
    fs::copy_file(kFixture + "/scenes/build.json", dir / "scenes" / "build.json");
    app::Options o;
    o.headless = true;
    o.frames = 3;
    o.dataDir = dir.string();
    o.prefsFile = (dir / "prefs.db").string();
    o.screenshotFile = (dir / "shot.png").string();
    o.logFile = (dir / "log.txt").string();
    ASSERT_EQ(app::run(o), 0);
    Picture got(o.screenshotFile);
    Picture want(kReference);
    ASSERT_TRUE(got.ok());
    ASSERT_TRUE(want.ok());
    const Comparison c = compare(got, want, 8, 24);
    EXPECT_GT(c.differing, c.blocks / 200);
    fs::remove_all(dir);
}
