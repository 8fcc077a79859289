// The match controller: sets up the chosen map, places the pawns and the bag
// spots on drawn pipes, holds the scores, places a new bag after each pickup and
// hands the winner to the HUD. One per match scene.
#pragma once

#include "core/match_setup.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/object.hpp"
#include "engine/objects/refs.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace match {

class GameplayUi;
class AiPlayer;
class PlayerControl;

class GameManager : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    /// Starts before the pawns and the bot, which read what the set-up placed.
    [[nodiscard]] int startOrder() const override { return -100; }

    void onCreate() override;
    void onStart() override;
    void onLateFrame(float dt) override;
    void onDestroy() override;

    /// The match's set-up, read from the settings and checked once, when the scene
    /// loads (on the first call); the pawns, the bot, the HUD and the camera take it from here.
    [[nodiscard]] const core::MatchSetup& setup();

    /// The match scene's controller, or nullptr outside a match.
    struct ClassState {
        GameManager* instance = nullptr;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// Activates map `levelNo`, places the pawns and the instantiation points.
    void setUpMap(int levelNo);
    /// Places the next bag at another instantiation point (nothing once decided).
    void placeNextBag();
    /// Announces the winner once a score has reached the threshold.
    void checkForWinner();

    // Scene-set references.
    engine::ComponentRef<GameplayUi> hud;
    engine::ComponentRef<AiPlayer> bot;
    engine::ComponentRef<PlayerControl> player1;
    engine::ComponentRef<PlayerControl> player2;
    engine::ObjectRef player1Label, player2Label, botLabel;
    std::vector<engine::ObjectRef> bagTemplates;
    engine::ObjectRef maps;

    // Match state; the collectors add to the scores (the bot counts as player 2).
    engine::ObjectRef bag;
    std::int32_t bagsCollected1 = 0;
    std::int32_t bagsCollected2 = 0;
    std::int32_t collectThreshold = core::keys::kCollectThreshold.defaultValue;
    bool gameFinished = false;

    // Set-up state, kept for inspection and dumps.
    engine::ObjectRef currentMap, currentPipeHolder, currentPipeGroup, currentPointHolder;
    std::vector<engine::ObjectRef> mapList, pipeList, pointList, competitorList, usedPipes;
    std::int32_t pointPick = 0;
    std::int32_t lastPointPick = 0;
    std::int32_t bagPick = 0;
    /// The stored kind of match, as the set-up holds it.
    std::int32_t matchKind = core::keys::kBotHumanIndex.defaultValue;
    engine::ObjectRef player1Pawn, player2Pawn, botPawn;

private:
    /// One diagnostic line for each part of the scene the match needs and lacks.
    void reportMissingParts();
    /// Moves each label canvas just above its pawn for the kind of match.
    void placeLabels();
    /// Appends the children of `holder` to `out`, in child order.
    static void appendChildren(const engine::GameObject& holder, std::vector<engine::ObjectRef>& out);
    /// Whether `pipe` already holds a pawn start or a bag spot.
    [[nodiscard]] bool pipeUsed(const engine::ObjectRef& pipe) const;
    /// Puts a pawn (or a bag spot) on `target`, as a jump rather than a sweep through the maze.
    static void moveOnto(engine::GameObject& mover, engine::Vec3 target);

    std::optional<core::MatchSetup> setup_;
};

/// The set-up of the match `manager` plays (GameManager::setup()); without a
/// controller (a scene that has none) the settings' set-up as it stands.
[[nodiscard]] core::MatchSetup matchSetupOf(engine::Engine& engine, GameManager* manager);

}  // namespace match
