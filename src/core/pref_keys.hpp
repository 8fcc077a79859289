// Every preference key the game stores, spelled exactly as saved. The store is
// the game's whole persisted state; see each key's comment for its meaning.
#pragma once

#include <string>
#include <string_view>

namespace core::keys {

// Coin balances, written by the shop while it is shown and by the home-screen gift.
inline constexpr std::string_view kSilverCoins = "silverCoinC";
inline constexpr std::string_view kGoldCoins = "goldCoinC";

// Appearance names (colours end in "Disk", skins in "Skin").
inline constexpr std::string_view kPlayer1Skin = "Player1Skin";  // default "blueDisk"
inline constexpr std::string_view kPlayer2Skin = "Player2Skin";  // default "redDisk"; also the bot's
// The appearances both players have before any choice (always owned).
inline constexpr std::string_view kDefaultPlayer1Skin = "blueDisk";
inline constexpr std::string_view kDefaultPlayer2Skin = "redDisk";

// How many colours, skins and maps were bought or unlocked (for achievements).
inline constexpr std::string_view kDiskBuyCount = "DiskBuyCount";
inline constexpr std::string_view kSkinBuyCount = "SkinBuyCount";
inline constexpr std::string_view kMapBuyCount = "MapBuyCount";

// The next match.
inline constexpr std::string_view kMapIndex = "MapIndexNo";                // 0..5 for maps 1..6
inline constexpr std::string_view kSetRandomMap = "SetRandomMap";          // 1: draw a random owned map per match
inline constexpr std::string_view kBotHumanIndex = "BotHumanIndexNo";      // kBotMatch or kDuelMatch
inline constexpr std::string_view kBotDifficulty = "BotDifficultyLevel";   // 0 easy, 1 medium, 2 hard
inline constexpr std::string_view kCollectThreshold = "CollectThreshold";  // bags to win, default 3
inline constexpr std::string_view kCollectThreshIndex = "CollectThreshIndexNo";
inline constexpr std::string_view kChaseExitThreshold = "ChaseExitThreshold";  // written, never read
inline constexpr std::string_view kChaseExitThreshIndex = "ChaseExitThreshIndexNo";

// Names and control placement.
inline constexpr std::string_view kP1Name = "p1Name";
inline constexpr std::string_view kP2Name = "p2Name";
inline constexpr std::string_view kPlayer1Setup = "player1Setup";  // 1: display top, controls bottom (default 1)
inline constexpr std::string_view kPlayer2Setup = "player2Setup";  // 0: display bottom, controls top (default 0)

// Bot-match performance totals, in ten-thousandths of a threshold.
inline constexpr std::string_view kEasyModePerf = "EasyModePerf";
inline constexpr std::string_view kMediumModePerf = "MediumModePerf";
inline constexpr std::string_view kHardModePerf = "HardModePerf";

inline constexpr std::string_view kReviewRating = "ReviewRating";            // 1 once a review panel was answered
inline constexpr std::string_view kGlobalPlayPressed = "GlobalPlayPressed";  // the match counter
inline constexpr std::string_view kAudioSet = "AudioSet";                    // 1 sound effects on
inline constexpr std::string_view kMusicSet = "MusicSet";                    // 1 music on
inline constexpr std::string_view kConsentGiven = "ConsentGiven";            // 1 once the policy was answered
inline constexpr std::string_view kPolicyAccepted = "PolicyAccepted";        // 1 accepted, 0 declined

// The kinds of match kBotHumanIndex holds, and the one a save without a choice plays.
inline constexpr int kBotMatch = 0;
inline constexpr int kDuelMatch = 1;
inline constexpr int kDefaultMatchKind = kBotMatch;
// Bags to win in a save without a chosen threshold.
inline constexpr int kDefaultCollectThreshold = 3;

/// The owned flag of an item: its title followed by "buy" ("catSkin" -> "catSkinbuy").
inline std::string ownedKey(std::string_view itemTitle) { return std::string(itemTitle) + "buy"; }
/// The owned flag of map N (1..6): "map" + N + "buy".
inline std::string mapOwnedKey(int mapNumber) { return "map" + std::to_string(mapNumber) + "buy"; }

}  // namespace core::keys
