// The picture cache trusts nothing it reads: an entry cut short, changed on disk,
// written for other file bytes or by another rasteriser, a pipe or a link in an
// entry's place, or an entry whose sides are not the ones asked for is a miss,
// and writing the picture again mends it. A folder that cannot be written costs
// one warning and nothing else, the folder keeps to its budget from the first
// read on, and clean-up touches only the cache's own files in its own folder.
#include "engine/platform/picture_cache.hpp"
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::platform::PictureCache;
using engine::platform::PictureKey;
using engine::platform::PicturePixels;
using testing_support::bytesOf;
using testing_support::replaceBytes;

namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-picture-cache-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static PictureKey key(std::uint64_t path) { return {path, 0xabcdef, 812, 24, 16, 1, 0x020603}; }

    /// A 24 x 16 picture whose every byte depends on `seed`.
    static PicturePixels picture(int seed) {
        PicturePixels p;
        p.width = 24;
        p.height = 16;
        p.format = 0x16762004;
        p.bytes.reset(new std::uint8_t[p.size()]);
        for (std::size_t i = 0; i < p.size(); ++i) p.bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
        return p;
    }
    static void write(PictureCache& cache, const PictureKey& k, const PicturePixels& p) {
        cache.write(k, p, p.bytes.get(), static_cast<std::size_t>(p.width) * 4);
    }
    /// Whether `cache` holds `expected` under `k`, byte for byte.
    static bool holds(PictureCache& cache, const PictureKey& k, const PicturePixels& expected) {
        PicturePixels got;
        if (!cache.read(k, got)) return false;
        return got.width == expected.width && got.height == expected.height && got.format == expected.format &&
               std::memcmp(got.bytes.get(), expected.bytes.get(), expected.size()) == 0;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(PictureCacheTest, ADamagedEntryIsAMissAndWritingThePictureAgainMendsIt) {
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"cut short in its pixels", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"cut short in its header", [](std::string b) { return b.substr(0, 20); }},
        {"empty", [](std::string) { return std::string(); }},
        {"one pixel byte changed", [](std::string b) { return b[b.size() - 7] ^= 0x10, b; }},
        {"its width changed", [](std::string b) { return b[44] ^= 0x01, b; }},
        {"its checksum changed", [](std::string b) { return b[64] ^= 0x01, b; }},
        {"a byte more than its header says", [](std::string b) { return b + 'x'; }},
        {"garbage of the same length", [](std::string b) { return std::string(b.size(), '\x5a'); }},
    };
    PictureCache cache(dir_.string());
    const PictureKey k = key(1);
    const PicturePixels p = picture(3);
    write(cache, k, p);
    ASSERT_TRUE(holds(cache, k, p));
    const std::string sound = bytesOf(cache.fileFor(k));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replaceBytes(cache.fileFor(k), c.damage(sound));
        EXPECT_FALSE(holds(cache, k, p)) << "a damaged entry is never used";
        write(cache, k, p);
        EXPECT_TRUE(holds(cache, k, p));
        EXPECT_EQ(bytesOf(cache.fileFor(k)), sound) << "the entry is whole again";
    }
}

TEST_F(PictureCacheTest, AnEntryForOtherFileBytesOrAnotherRasteriserIsAMiss) {
    const struct {
        const char* what;
        std::function<void(PictureKey&)> change;
    } cases[] = {
        {"the picture file was edited", [](PictureKey& k) { k.source ^= 1; }},
        {"the picture file grew", [](PictureKey& k) { k.sourceSize += 1; }},
        {"another version of the rasteriser", [](PictureKey& k) { k.rasteriser += 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureCache cache(dir_.string());
        const PictureKey old = key(2);
        write(cache, old, picture(1));
        PictureKey now = old;
        c.change(now);
        EXPECT_FALSE(holds(cache, now, picture(1)));
        // The new picture takes the old one's place rather than piling up beside it.
        EXPECT_EQ(cache.fileFor(now), cache.fileFor(old));
        write(cache, now, picture(2));
        EXPECT_TRUE(holds(cache, now, picture(2)));
        EXPECT_FALSE(holds(cache, old, picture(1)));
        fs::remove_all(dir_);
    }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenCostsOneWarningAndNothingElse) {
    // A file where the folder should be: no folder can be made, whoever runs the test.
    fs::create_directories(dir_);
    const fs::path blocked = dir_ / "cache";
    replaceBytes(blocked, "not a folder");
    std::vector<std::string> warnings;
    PictureCache cache(blocked.string(), [&](const std::string& line) { warnings.push_back(line); });
    write(cache, key(1), picture(1));
    write(cache, key(2), picture(2));
    EXPECT_FALSE(holds(cache, key(1), picture(1)));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("PICTURES: cannot keep pictures in " + blocked.string()), std::string::npos)
        << warnings[0];
    EXPECT_EQ(bytesOf(blocked), "not a folder");
}

TEST_F(PictureCacheTest, TheFolderKeepsToItsBudgetDroppingTheEntriesUsedLongestAgo) {
    fs::create_directories(dir_);
    // A temporary file left by a run that stopped while writing goes; a fresh one may be another run's.
    const fs::path leftOver = dir_ / "0123456789abcdef.pic.tmp-77";
    const fs::path inProgress = dir_ / "456789abcdef0123.pic.tmp-78";
    replaceBytes(leftOver, "half");
    replaceBytes(inProgress, "half");
    fs::last_write_time(leftOver, fs::file_time_type::clock::now() - std::chrono::hours(1));

    PictureCache cache(dir_.string());
    const std::uint64_t entry = fs::file_size([&] {
        write(cache, key(1), picture(1));
        return cache.fileFor(key(1));
    }());
    cache.budgetBytes = entry * 7 / 2;
    write(cache, key(2), picture(2));
    write(cache, key(3), picture(3));
    // Written in the order 1, 2, 3, then 1 used again: 2 and 3 were used longest ago.
    const auto now = fs::file_time_type::clock::now();
    for (int i = 1; i <= 3; ++i) fs::last_write_time(cache.fileFor(key(i)), now - std::chrono::minutes(10 - i));
    ASSERT_TRUE(holds(cache, key(1), picture(1)));
    write(cache, key(4), picture(4));  // over the budget: down to three quarters of it

    EXPECT_TRUE(holds(cache, key(1), picture(1)));
    EXPECT_FALSE(fs::exists(cache.fileFor(key(2))));
    EXPECT_FALSE(fs::exists(cache.fileFor(key(3))));
    EXPECT_TRUE(holds(cache, key(4), picture(4)));
    EXPECT_FALSE(fs::exists(leftOver));
    EXPECT_TRUE(fs::exists(inProgress));
}

TEST_F(PictureCacheTest, PicturesWrittenLaterAreKeptByTheTimeTheCacheCloses) {
    std::vector<std::shared_ptr<PicturePixels>> pictures;
    {
        PictureCache cache(dir_.string());
        for (int i = 1; i <= 3; ++i) {
            auto p = std::make_shared<PicturePixels>(picture(i));
            cache.writeLater(key(i), *p, p, p->bytes.get(), static_cast<std::size_t>(p->width) * 4);
            pictures.push_back(std::move(p));
        }
    }
    PictureCache reopened(dir_.string());
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(holds(reopened, key(i), *pictures[i - 1]));
        EXPECT_EQ(pictures[i - 1].use_count(), 1) << "the writer let go of the pixels";
    }
}

TEST_F(PictureCacheTest, APipeOrALinkInAnEntrysPlaceIsAMissAndIsNeverWaitedOn) {
    fs::create_directories(dir_ / "elsewhere");
    const fs::path target = dir_ / "elsewhere" / "holiday.pic";
    const struct {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"a pipe", [](const std::string& entry) { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }},
        {"a link to a sound entry elsewhere",
         [&](const std::string& entry) {
             fs::copy_file(entry + ".sound", target, fs::copy_options::overwrite_existing);
             fs::create_symlink(target, entry);
         }},
    };
    PictureCache cache(dir_.string());
    const PicturePixels p = picture(5);
    write(cache, key(1), p);
    fs::copy_file(cache.fileFor(key(1)), cache.fileFor(key(1)) + ".sound");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(cache.fileFor(key(1)));
        c.plant(cache.fileFor(key(1)));
        EXPECT_FALSE(holds(cache, key(1), p)) << "read without blocking, and refused";
        write(cache, key(1), p);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache.fileFor(key(1))))) << "replaced, not written through";
        EXPECT_TRUE(holds(cache, key(1), p));
    }
    EXPECT_EQ(bytesOf(target), bytesOf(cache.fileFor(key(1)) + ".sound")) << "the link's target is untouched";
}

TEST_F(PictureCacheTest, AnEntryIsUsedOnlyWithTheSidesThatWereAskedFor) {
    // A 48 x 32 picture written whole and with a sound checksum under the name of
    // a 24 x 16 request, as a forged entry would be.
    PicturePixels big;
    big.width = 48;
    big.height = 32;
    big.format = 0x16762004;
    big.bytes.reset(new std::uint8_t[big.size()]());
    const struct {
        const char* what;
        bool exact;
        int maxWidth, maxHeight;
        bool used;
    } cases[] = {
        {"stretched to the asked size", true, 0, 0, false},
        {"fitted within the asked size", false, 25, 17, false},
        {"fitted within a width", false, 25, 0, false},
        {"with no bound but the largest side", false, 0, 0, true},
    };
    PictureCache cache(dir_.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureKey k = key(7);
        k.exactSize = c.exact;
        k.maxWidth = c.maxWidth;
        k.maxHeight = c.maxHeight;
        write(cache, k, big);
        EXPECT_EQ(holds(cache, k, big), c.used);
        write(cache, k, picture(1));
        EXPECT_TRUE(holds(cache, k, picture(1))) << "the asked size itself is used";
    }
}

TEST_F(PictureCacheTest, TheBudgetHoldsFromTheFirstReadOfARun) {
    std::uint64_t entry = 0;
    {
        PictureCache filler(dir_.string());
        for (int i = 1; i <= 8; ++i) write(filler, key(i), picture(i));
        entry = fs::file_size(filler.fileFor(key(1)));
    }
    PictureCache cache(dir_.string());
    cache.budgetBytes = entry * 4;
    ASSERT_FALSE(holds(cache, key(99), picture(1)));  // a miss, yet the folder is counted
    std::uint64_t held = 0;
    for (const auto& e : fs::directory_iterator(dir_)) held += fs::file_size(e.path());
    EXPECT_LE(held, cache.budgetBytes) << "brought back within the budget before anything was written";
    EXPECT_GT(held, 0u);
}

TEST_F(PictureCacheTest, CleanUpDeletesOnlyTheCachesOwnFilesInItsOwnFolder) {
    const fs::path other = dir_ / "thesis";
    fs::create_directories(other);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto plant = [&](const fs::path& file) {
        replaceBytes(file, std::string(4096, 'd'));
        fs::last_write_time(file, old);
    };
    // Names the cache never makes, old and large enough to go if they were its own.
    const fs::path folder = dir_ / "pictures";
    fs::create_directories(folder / "sub");
    const char* foreign[] = {"thesis.tmp-draft",
                             "holiday.pic",
                             "scan.pic",
                             "0123456789ABCDEF.pic",
                             "0123456789abcdef.pic.tmp-",
                             "0123456789abcdef.pic.bak",
                             "sub/0123456789abcdef.pic"};
    for (const char* name : foreign) plant(folder / name);
    // And the cache's own names, through a link, to files that are not its own.
    plant(other / "0123456789abcdef.pic");
    fs::create_symlink(other / "0123456789abcdef.pic", folder / "fedcba9876543210.pic");
    fs::create_symlink(other / "0123456789abcdef.pic", folder / "fedcba9876543210.pic.tmp-1");

    PictureCache cache(folder.string());
    cache.budgetBytes = 1;  // everything of its own must go
    write(cache, key(1), picture(1));
    for (const char* name : foreign) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(other / "0123456789abcdef.pic"));
    EXPECT_TRUE(fs::is_symlink(folder / "fedcba9876543210.pic"));

    // A link in the folder's own place: the cache keeps out of it altogether.
    plant(other / "0011223344556677.pic.tmp-5");
    const fs::path linked = dir_ / "linked";
    fs::create_symlink(other, linked);
    std::vector<std::string> warnings;
    PictureCache through(linked.string(), [&](const std::string& line) { warnings.push_back(line); });
    through.budgetBytes = 1;
    write(through, key(2), picture(2));
    EXPECT_FALSE(holds(through, key(2), picture(2)));
    EXPECT_TRUE(fs::exists(other / "0011223344556677.pic.tmp-5"));
    EXPECT_TRUE(fs::exists(other / "0123456789abcdef.pic"));
    EXPECT_FALSE(fs::exists(other / fs::path(through.fileFor(key(2))).filename())) << "nothing is written there";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is a link"), std::string::npos) << warnings[0];
}
