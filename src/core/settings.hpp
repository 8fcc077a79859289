// The game's settings: every key the game keeps in the save, declared once with
// its kind, the default a read gives when the key is absent, the values it may
// hold and what a reader uses instead of a value outside them. Settings is the
// one way game code reads and writes them; it writes through to the store at
// once, as every screen expects (the store commits at the end of the frame).
//
//     core::Settings settings = core::Settings::of(engine());
//     const int bags = settings.valid(core::keys::kCollectThreshold).value();
//     settings.set(core::keys::kMapIndex, 2);
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace core {

/// A stored integer.
struct IntSetting {
    /// Any value is used as stored.
    constexpr IntSetting(std::string_view key, std::int32_t defaultValue = 0) : key(key), defaultValue(defaultValue) {}
    constexpr IntSetting(std::string_view key, std::int32_t defaultValue, std::int32_t min, std::int32_t max,
                         std::optional<std::int32_t> outOfRange)
        : key(key), defaultValue(defaultValue), min(min), max(max), outOfRange(outOfRange) {}

    std::string_view key;
    /// What a read gives when the key is absent.
    std::int32_t defaultValue = 0;
    /// The values the game writes and uses as they are (both ends included).
    std::int32_t min = std::numeric_limits<std::int32_t>::min();
    std::int32_t max = std::numeric_limits<std::int32_t>::max();
    /// What a reader uses for a stored value outside [min, max]; none: the reader
    /// leaves things as they are (the value is ignored).
    std::optional<std::int32_t> outOfRange;

    [[nodiscard]] constexpr bool inRange(std::int32_t value) const { return value >= min && value <= max; }
    /// The value a reader uses for `stored`: itself in range, else the out-of-range rule.
    [[nodiscard]] constexpr std::optional<std::int32_t> checked(std::int32_t stored) const {
        return inRange(stored) ? std::optional<std::int32_t>(stored) : outOfRange;
    }
};

/// A stored text.
struct TextSetting {
    std::string_view key;
    /// What a read gives when the key is absent.
    std::string_view defaultValue;
};

namespace keys {

// Integers that hold 1 for yes and 0 (or anything else) for no are flags: their
// readers compare with 1, so they carry no range of their own.

// Coin balances: the application manager holds them for the run and stores a
// changed one at the end of the frame, whatever the screen; the shop writes both
// every frame while it is shown, the home-screen gift at once.
inline constexpr IntSetting kSilverCoins{"silverCoinC"};
inline constexpr IntSetting kGoldCoins{"goldCoinC"};

// Appearance names (colours end in "Disk", skins in "Skin"); a name the catalogue
// lacks leaves a look as it is. Player 2's is also the bot's.
inline constexpr TextSetting kPlayer1Skin{"Player1Skin", "blueDisk"};
inline constexpr TextSetting kPlayer2Skin{"Player2Skin", "redDisk"};

// How many colours, skins and maps were bought or unlocked (for achievements).
inline constexpr IntSetting kDiskBuyCount{"DiskBuyCount"};
inline constexpr IntSetting kSkinBuyCount{"SkinBuyCount"};
inline constexpr IntSetting kMapBuyCount{"MapBuyCount"};

// The next match. A map index outside the six maps plays map 1 (index 0); a
// threshold below one bag could never be reached, so it plays to 3; any other
// kind of match places no pawn; any other difficulty leaves the bot as the scene
// sets it and keeps no record.
inline constexpr IntSetting kMapIndex{"MapIndexNo", 0, 0, 5, 0};
inline constexpr IntSetting kSetRandomMap{"SetRandomMap", 1};  // flag: draw a random owned map per match
inline constexpr int kBotMatch = 0;
inline constexpr int kDuelMatch = 1;
inline constexpr IntSetting kBotHumanIndex{"BotHumanIndexNo", kBotMatch, kBotMatch, kDuelMatch, std::nullopt};
inline constexpr IntSetting kBotDifficulty{"BotDifficultyLevel", 0, 0, 2, std::nullopt};  // easy, medium, hard
inline constexpr IntSetting kCollectThreshold{"CollectThreshold", 3, 1, std::numeric_limits<std::int32_t>::max(), 3};
// The setup screen's threshold dropdowns (0..4 in its table); the chase mode's
// threshold is written and never read.
inline constexpr IntSetting kCollectThreshIndex{"CollectThreshIndexNo", 0};
inline constexpr IntSetting kChaseExitThreshold{"ChaseExitThreshold", 0};
inline constexpr IntSetting kChaseExitThreshIndex{"ChaseExitThreshIndexNo", 0};

// Names as typed on the setup screen (empty when never typed; a match shows
// "Player 1" / "Player 2" for an absent name).
inline constexpr TextSetting kP1Name{"p1Name", ""};
inline constexpr TextSetting kP2Name{"p2Name", ""};
// Control placement: 1 display strip at the top and controls at the bottom, 0 the
// reverse; any other value leaves the scene's placement.
inline constexpr IntSetting kPlayer1Setup{"player1Setup", 1, 0, 1, std::nullopt};
inline constexpr IntSetting kPlayer2Setup{"player2Setup", 0, 0, 1, std::nullopt};

// Bot-match performance totals, in ten-thousandths of a threshold.
inline constexpr IntSetting kEasyModePerf{"EasyModePerf"};
inline constexpr IntSetting kMediumModePerf{"MediumModePerf"};
inline constexpr IntSetting kHardModePerf{"HardModePerf"};

inline constexpr IntSetting kReviewRating{"ReviewRating"};            // flag: a review panel was answered
inline constexpr IntSetting kGlobalPlayPressed{"GlobalPlayPressed"};  // the match counter
// Sound effects and music: 1 on, 0 off, written 1 on a first run (told apart by
// the key's presence); any other value is left alone by the switches.
inline constexpr IntSetting kAudioSet{"AudioSet", 0, 0, 1, std::nullopt};
inline constexpr IntSetting kMusicSet{"MusicSet", 0, 0, 1, std::nullopt};
inline constexpr IntSetting kConsentGiven{"ConsentGiven"};  // flag: the policy question was answered
// 1 accepted, 0 declined; any other value keeps the ads service off.
inline constexpr IntSetting kPolicyAccepted{"PolicyAccepted", 0, 0, 1, std::nullopt};
inline constexpr IntSetting kControlsHintSeen{"ControlsHintSeen"};  // flag: the first match's controls hint was closed
// The language the player chose in the settings panel ("de", "pt_BR", ...); absent,
// empty or one the game does not ship follows the system's preferred languages.
inline constexpr TextSetting kLanguage{"Language", ""};

}  // namespace keys

/// The game's view of the save.
class Settings {
public:
    explicit Settings(engine::PrefStore& store) : store_(&store) {}
    [[nodiscard]] static Settings of(engine::Engine& engine);

    /// The stored value, or the setting's default when absent; as stored, in range or not.
    [[nodiscard]] std::int32_t get(const IntSetting& setting) const;
    /// The same with another default for an absent key (a diagnostic line's -1).
    [[nodiscard]] std::int32_t getOr(const IntSetting& setting, std::int32_t absent) const;
    /// What a reader uses: the stored value (or default) when in range, else the
    /// setting's out-of-range rule (empty: ignore the value).
    [[nodiscard]] std::optional<std::int32_t> valid(const IntSetting& setting) const {
        return setting.checked(get(setting));
    }
    /// Whether the value is 1 (a flag that is set).
    [[nodiscard]] bool isSet(const IntSetting& flag) const { return get(flag) == 1; }
    void set(const IntSetting& setting, std::int32_t value);

    [[nodiscard]] std::string get(const TextSetting& setting) const;
    [[nodiscard]] std::string getOr(const TextSetting& setting, std::string_view absent) const;
    void set(const TextSetting& setting, const std::string& value);

    /// Whether the key is stored at all (a first run has none).
    [[nodiscard]] bool has(const IntSetting& setting) const;
    [[nodiscard]] bool has(const TextSetting& setting) const;

    // ---- Owned flags: the item's title followed by "buy" ("catSkin" -> "catSkinbuy") ----
    /// The stored flag (0 when absent); only 1 means owned.
    [[nodiscard]] std::int32_t ownedFlag(std::string_view itemTitle) const;
    [[nodiscard]] bool owns(std::string_view itemTitle) const { return ownedFlag(itemTitle) == 1; }
    void setOwned(std::string_view itemTitle);
    /// Map N (1..6) is the item "map" + N.
    [[nodiscard]] static std::string mapTitle(int mapNumber) { return "map" + std::to_string(mapNumber); }

    /// The appearance setting of player 1 or 2; nullptr for any other player.
    [[nodiscard]] static const TextSetting* appearanceOf(int playerId);
    // ---- Appearances by a setup item's player: its name followed by "Skin" ("Player1" ->
    // Player1Skin, the same key as kPlayer1Skin); any other name gets a key of its own.
    /// The stored name, empty when absent.
    [[nodiscard]] std::string appearance(std::string_view player) const;
    void setAppearance(std::string_view player, const std::string& name);

private:
    engine::PrefStore* store_;
};

}  // namespace core
