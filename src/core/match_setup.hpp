// A match's set-up as the save holds it: the kind of match, the bags to win, the
// map, the bot's difficulty, both players' looks and names. The match controller
// reads it once when the match scene loads (core::MatchSetup::read) and the
// match's behaviours take it from there (match::GameManager::setup()), so every
// range check happens here, once:
//
//   setup screen -> keys::kCollectThreshold -> MatchSetup::threshold -> GameManager::collectThreshold
//   setup screen -> keys::kMapIndex -> MatchSetup::mapIndex -> GameManager::setUpMap(playedMap()), CameraViewSetup's zoom
#pragma once

#include "core/settings.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Log;
}

namespace core {

struct MatchSetup {
    /// The stored kind of match: keys::kBotMatch, keys::kDuelMatch, or any other
    /// value, with which no pawn is placed (kept as stored for the dump).
    std::int32_t kind = keys::kBotMatch;
    /// Bags needed to win, at least 1.
    std::int32_t threshold = 3;
    /// The stored map index, 0..5 for maps 1..6, as stored: the camera keeps the
    /// scene's zoom for any other value, while the match plays playedMap().
    std::int32_t mapIndex = 0;
    /// The stored difficulty: 0 easy, 1 medium, 2 hard; any other value leaves the
    /// bot as the scene sets it (kept as stored for the dump).
    std::int32_t difficulty = 0;
    /// Appearance names of player 1 and of player 2 (the bot wears player 2's).
    std::string player1Look, player2Look;
    /// The players' names as a match shows them ("Player 1", "Player 2" when none is stored).
    std::string player1Name, player2Name;

    [[nodiscard]] bool botMatch() const { return kind == keys::kBotMatch; }
    [[nodiscard]] bool duel() const { return kind == keys::kDuelMatch; }
    /// Whether the kind is one of the two (with any other nothing is set up).
    [[nodiscard]] bool knownKind() const { return botMatch() || duel(); }
    /// The map the match plays: the stored index, or map 1 (index 0) for one outside the maps.
    [[nodiscard]] std::int32_t playedMap() const { return keys::kMapIndex.checked(mapIndex).value(); }
    [[nodiscard]] bool knownDifficulty() const { return keys::kBotDifficulty.inRange(difficulty); }
    /// The look of player 1 or 2; empty for any other player.
    [[nodiscard]] const std::string& lookOf(int playerId) const;

    /// Reads and checks the set-up; a value that cannot be played is replaced as
    /// its setting says, with one diagnostic line.
    [[nodiscard]] static MatchSetup read(const Settings& settings, engine::Log& log);
};

}  // namespace core
