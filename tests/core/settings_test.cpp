// The settings model against a real store: what a reader gets for an absent key,
// a value in range and one outside it, and the match set-up read from a save.
#include "core/settings.hpp"
#include "core/match_setup.hpp"
#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace keys = core::keys;

TEST(Settings, AReaderGetsTheStoredValueInRangeAndTheSettingsRuleOutsideIt) {
    struct Case {
        const core::IntSetting* setting;
        std::optional<int> stored;  // empty: the key is absent
        std::optional<int> want;    // empty: the reader ignores the value
    };
    // The rows show three rules for a value out of range. Map index and threshold fall back to
    // their default, so map 6 reads as 0 and threshold 0 as 3. Match kind, difficulty, player
    // setups and policy give an empty result, which tells the reader to ignore the value. Silver
    // coins accept even -40.
    const Case cases[] = {
        {&keys::kMapIndex, std::nullopt, 0},
        {&keys::kMapIndex, 5, 5},
        {&keys::kMapIndex, 6, 0},
        {&keys::kMapIndex, -1, 0},
        {&keys::kCollectThreshold, std::nullopt, 3},
        {&keys::kCollectThreshold, 7, 7},  // never written by the setup screen, played as it is
        {&keys::kCollectThreshold, 0, 3},
        {&keys::kBotHumanIndex, std::nullopt, keys::kBotMatch},
        {&keys::kBotHumanIndex, 1, keys::kDuelMatch},
        {&keys::kBotHumanIndex, 5, std::nullopt},
        {&keys::kBotDifficulty, 2, 2},
        {&keys::kBotDifficulty, 3, std::nullopt},
        {&keys::kPlayer1Setup, std::nullopt, 1},
        {&keys::kPlayer2Setup, std::nullopt, 0},
        {&keys::kPlayer2Setup, 2, std::nullopt},
        {&keys::kPolicyAccepted, -1, std::nullopt},
        {&keys::kSilverCoins, -40, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting->key) + " = " + (c.stored ? std::to_string(*c.stored) : "absent"));
        testing_support::QuietEngine e;
        core::Settings settings = core::Settings::of(e);
        // An absent case must not touch the store, or the default would be tested against a key
        // that exists.
        if (c.stored) settings.set(*c.setting, *c.stored);
        // valid() applies the range rule and get() does not: for a stored map index of 6 the first
        // gives 0, the second 6.
        EXPECT_EQ(settings.valid(*c.setting), c.want);
        EXPECT_EQ(settings.get(*c.setting), c.stored.value_or(c.setting->defaultValue)) << "the raw read is as stored";
        // The fallback -99 is stored by no case, so getting it back proves the key is still absent
        // after both reads.
        EXPECT_EQ(e.prefs().getInt(c.setting->key, -99), c.stored.value_or(-99)) << "reading writes nothing";
    }
}

// Absent keys are an ordinary first run, so defaults are used without a log line.
TEST(Settings, AnEmptySaveGivesTheFirstRunsMatch) {
    testing_support::QuietEngine e;
    const core::MatchSetup setup = core::MatchSetup::read(core::Settings::of(e), e.log());
    EXPECT_TRUE(setup.botMatch());
    EXPECT_EQ(setup.threshold, 3);
    EXPECT_EQ(setup.playedMap(), 0);
    EXPECT_EQ(setup.difficulty, 0);
    EXPECT_EQ(setup.player1Look, "blueDisk");
    EXPECT_EQ(setup.player2Look, "redDisk");
    EXPECT_EQ(setup.player1Name, "Player 1");
    EXPECT_EQ(setup.player2Name, "Player 2");
    EXPECT_TRUE(e.log().lines().empty());
}

// Unplayable values are treated in two ways. Kind 5 and difficulty 9 are kept and only flagged
// through knownKind() and knownDifficulty(), without a message from this read. The threshold is
// replaced by 3, and the map index stays 8 while playedMap() gives 0; these two are logged.
TEST(Settings, AMatchSetUpKeepsWhatIsStoredAndSaysOnceWhatItCannotPlay) {
    testing_support::QuietEngine e;
    core::Settings settings = core::Settings::of(e);
    settings.set(keys::kBotHumanIndex, 5);
    settings.set(keys::kBotDifficulty, 9);
    settings.set(keys::kCollectThreshold, -2);
    settings.set(keys::kMapIndex, 8);
    settings.set(keys::kP2Name, "Ada");
    settings.set(keys::kPlayer1Skin, "foxSkin");
    const core::MatchSetup setup = core::MatchSetup::read(settings, e.log());
    EXPECT_FALSE(setup.knownKind());
    EXPECT_EQ(setup.kind, 5);
    EXPECT_FALSE(setup.knownDifficulty());
    EXPECT_EQ(setup.threshold, 3);
    EXPECT_EQ(setup.mapIndex, 8) << "kept as stored: the camera keeps the scene's zoom for it";
    EXPECT_EQ(setup.playedMap(), 0);
    EXPECT_EQ(setup.player2Name, "Ada");
    EXPECT_EQ(setup.lookOf(1), "foxSkin");
    // Asking for a player number that does not exist gives an empty look instead of one of the two
    // players' looks.
    EXPECT_EQ(setup.lookOf(3), "");
    const std::vector<std::string> want = {
        "GameManager: a threshold of -2 bags cannot be played; playing to 3",
        "GameManager: no map with index 8; playing map index 0",
    };
    // Compares the whole log, so the threshold message must come before the map message, each
    // once, and nothing else may be written.
    EXPECT_EQ(e.log().lines(), want);
    EXPECT_EQ(e.prefs().getInt(keys::kCollectThreshold.key, 0), -2) << "the save keeps what was written";
}

}  // namespace
