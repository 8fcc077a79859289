// Every input that once broke a fuzz target is kept in tests/fixtures/fuzz/TARGET/
// and replayed here through the same harness the fuzzer runs, together with the
// seed corpora in fuzz/corpus/TARGET/. Under the asan preset a fault that comes
// back is a sanitizer report; in any build a broken promise (an error that points
// nowhere, a save set aside altered, a value lost) is a failure naming the file.
#include "harness.hpp"
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using testing_support::bytesOf;

namespace {

struct Target {
    const char* name;
    std::string (*run)(std::string_view);
};

const Target kTargets[] = {
    {"scene", fuzzing::sceneInput}, {"tiled", fuzzing::tiledInput},   {"command_line", fuzzing::commandLineInput},
    {"prefs", fuzzing::prefsInput}, {"script", fuzzing::scriptInput},
};

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(FuzzFixtures, EveryKeptInputIsHandledSoundly) {
    for (const auto& target : kTargets) {
        SCOPED_TRACE(target.name);
        const auto seeds = filesIn(fs::path(MAZEBAGS_FUZZ_CORPUS) / target.name);
        EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
        auto inputs = filesIn(fs::path(MAZEBAGS_TEST_FIXTURES) / "fuzz" / target.name);
        inputs.insert(inputs.end(), seeds.begin(), seeds.end());
        for (const auto& file : inputs) EXPECT_EQ(target.run(bytesOf(file)), "") << file;
    }
}
