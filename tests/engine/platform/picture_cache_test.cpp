// The picture cache trusts nothing it reads: an entry cut short, changed on disk,
// written for other file bytes or by another rasteriser is a miss, and writing
// the picture again mends it. A folder that cannot be written costs one warning
// and nothing else, and the folder keeps to its budget.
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
    const fs::path leftOver = dir_ / "0123.pic.tmp-77";
    const fs::path inProgress = dir_ / "4567.pic.tmp-78";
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
