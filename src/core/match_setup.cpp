#include "core/match_setup.hpp"

#include "engine/base/log.hpp"

namespace core {

namespace {
constexpr const char* kUnnamedPlayer1 = "Player 1";
constexpr const char* kUnnamedPlayer2 = "Player 2";
}  // namespace

const std::string& MatchSetup::lookOf(int playerId) const {
    static const std::string kNone;
    if (playerId == 1) return player1Look;
    if (playerId == 2) return player2Look;
    return kNone;
}

MatchSetup MatchSetup::read(const Settings& settings, engine::Log& log) {
    MatchSetup setup;
    setup.kind = settings.get(keys::kBotHumanIndex);
    setup.difficulty = settings.get(keys::kBotDifficulty);

    const std::int32_t threshold = settings.get(keys::kCollectThreshold);
    setup.threshold = settings.valid(keys::kCollectThreshold).value();
    // No score ever reaches a threshold below 1 from above, so such a match could never end.
    if (threshold != setup.threshold)
        log.warning("GameManager: a threshold of " + std::to_string(threshold) + " bags cannot be played; playing to " +
                    std::to_string(setup.threshold));

    setup.mapIndex = settings.get(keys::kMapIndex);
    // An empty maze with no bag would never end: an index outside the maps plays the first map.
    if (setup.playedMap() != setup.mapIndex)
        log.warning("GameManager: no map with index " + std::to_string(setup.mapIndex) + "; playing map index " +
                    std::to_string(setup.playedMap()));

    setup.player1Look = settings.get(keys::kPlayer1Skin);
    setup.player2Look = settings.get(keys::kPlayer2Skin);
    setup.player1Name = settings.getOr(keys::kP1Name, kUnnamedPlayer1);
    setup.player2Name = settings.getOr(keys::kP2Name, kUnnamedPlayer2);
    return setup;
}

}  // namespace core
