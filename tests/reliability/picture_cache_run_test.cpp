// The pictures the game keeps between starts (in the per-user cache folder,
// under MazeBags/MazeBags/pictures/) never change what it draws. The real game binary draws the
// first frame of the home screen with no folder it can write to (the picture of
// record), then with a cold folder, a warm one, one whose every entry was
// damaged, and one whose pictures are stale because a picture file changed:
// each frame must be that run's picture of record, byte for byte.
#include "reliability/child_process.hpp"
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using testing_support::bytesOf;
using testing_support::replaceBytes;

namespace {

/// Whether two frames (or two entries) are byte for byte the same, said briefly:
/// a frame is megabytes.
::testing::AssertionResult same(const std::string& a, const std::string& b) {
    if (a == b) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " bytes, first differing at " << at;
}

::testing::AssertionResult same(const std::map<std::string, std::string>& a,
                                const std::map<std::string, std::string>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " entries";
    for (const auto& [name, bytes] : a) {
        const auto it = b.find(name);
        if (it == b.end()) return ::testing::AssertionFailure() << name << " is missing";
        if (auto r = same(bytes, it->second); !r) return r << " in " << name;
    }
    return ::testing::AssertionSuccess();
}

class KeptPictures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-kept-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // A data folder of its own, so that a picture file can be changed.
        fs::create_directories(data());
        for (const char* folder : {"scenes", "assets", "settings"})
            fs::copy(fs::path(MAZEBAGS_SOURCE_DIR) / folder, data() / folder, fs::copy_options::recursive);
        // A file where the per-user cache folder should be: nothing can be kept there.
        fs::create_directories(blockedHome() / "MazeBags/MazeBags");
        replaceBytes(blockedHome() / "MazeBags/MazeBags/pictures", "not a folder");
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] fs::path data() const { return dir_ / "data"; }
    [[nodiscard]] fs::path home() const { return dir_ / "home"; }
    [[nodiscard]] fs::path blockedHome() const { return dir_ / "blocked"; }
    [[nodiscard]] fs::path kept() const { return home() / "MazeBags/MazeBags/pictures"; }

    struct Run {
        std::string frame;   // the first frame as an uncompressed BMP
        std::string errors;  // standard error
        std::string log;     // the --log file
    };

    /// The game's first frame on a fresh save, with `userFolder` as the per-user folders.
    Run firstFrame(const fs::path& userFolder) const {
        const fs::path shot = dir_ / "shot.bmp";
        const fs::path prefs = dir_ / "prefs.db";
        const fs::path err = dir_ / "game.err";
        const fs::path log = dir_ / "game.log";
        fs::remove(shot);
        fs::remove(log);
        fs::remove(prefs);
        const auto child =
            reliability::spawnChild(MAZEBAGS_GAME_BINARY,
                                    {"--headless", "--frames", "1", "--seed", "1", "--screenshot", shot.string(),
                                     "--prefs", prefs.string(), "--data", data().string(), "--log", log.string()},
                                    err.string(),
                                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                     "XDG_DATA_HOME=" + userFolder.string(), "XDG_CACHE_HOME=" + userFolder.string()});
        if (child.pid < 0) {
            ADD_FAILURE() << "the game did not start";
            return {};
        }
        reliability::readAll(child.out);
        ::close(child.out);
        const int status = reliability::waitChild(child.pid);
        Run run{bytesOf(shot), bytesOf(err), bytesOf(log)};
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ":\n" << run.errors;
        EXPECT_GT(run.frame.size(), 1080u * 1920u) << "no frame was saved";
        return run;
    }

    /// Every entry's bytes by file name.
    [[nodiscard]] std::map<std::string, std::string> entries() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(kept())) all[e.path().filename().string()] = bytesOf(e.path());
        return all;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(KeptPictures, TheFirstFrameIsTheSameWithColdWarmDamagedAndUnwritableFolders) {
    const Run record = firstFrame(blockedHome());
    EXPECT_NE(record.errors.find("PICTURES: cannot keep pictures in"), std::string::npos) << record.errors;
    EXPECT_NE(record.log.find("PICTURES: cannot keep pictures in"), std::string::npos) << "the log file hears it too";

    EXPECT_TRUE(same(firstFrame(home()).frame, record.frame)) << "a cold start keeps its pictures and draws the same";
    const auto written = entries();
    ASSERT_GT(written.size(), 10u) << "the first frame's pictures are kept";
    EXPECT_TRUE(same(firstFrame(home()).frame, record.frame)) << "a warm start reads them and draws the same";
    EXPECT_TRUE(same(entries(), written)) << "a warm start rewrites nothing";

    // Every entry damaged, each one way of four.
    const std::function<std::string(std::string)> damages[] = {
        [](std::string b) { return b.substr(0, b.size() / 2); },
        [](std::string b) { return b[b.size() - 1] ^= 0x40, b; },
        [](std::string) { return std::string(); },
        [](std::string b) { return std::string(b.size(), '\x7f'); },
    };
    std::size_t i = 0;
    for (const auto& [name, bytes] : written) replaceBytes(kept() / name, damages[i++ % std::size(damages)](bytes));
    EXPECT_TRUE(same(firstFrame(home()).frame, record.frame)) << "damaged entries are never drawn";
    EXPECT_TRUE(same(entries(), written)) << "damaged entries are rasterised again and kept whole";
}

TEST_F(KeptPictures, APictureFileThatChangedIsRasterisedAgain) {
    const Run before = firstFrame(home());
    // The buttons' face, red instead of near-white.
    const fs::path button = data() / "assets/UI/button.svg";
    std::string svg = bytesOf(button);
    const std::size_t at = svg.find("#f5f7fa");
    ASSERT_NE(at, std::string::npos);
    replaceBytes(button, svg.replace(at, 7, "#ff0000"));

    const Run changed = firstFrame(blockedHome());
    ASSERT_FALSE(same(changed.frame, before.frame)) << "the change shows on the first frame";
    EXPECT_TRUE(same(firstFrame(home()).frame, changed.frame)) << "the stale pictures are not drawn";
    EXPECT_TRUE(same(firstFrame(home()).frame, changed.frame)) << "and the fresh ones are kept";
}
