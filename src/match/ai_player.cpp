#include "match/ai_player.hpp"

#include "core/settings.hpp"
#include "engine/base/log.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"

#include <algorithm>

namespace match {

namespace {
// The bot takes player 2's place: its count, its look.
constexpr int kBotPlaysAs = 2;
}  // namespace

AiPlayer::ClassState& AiPlayer::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

void AiPlayer::reflect(engine::Reflector& r) {
    reflectLinks(r);
    r.field("difficulty", difficulty);
}

void AiPlayer::reflectClassState(engine::Reflector& r) { r.field("visibility", state(engine()).visibility); }

void AiPlayer::onCreate() {
    const core::MatchSetup setup = matchSetupOf(engine(), manager.get());
    difficulty = setup.difficulty;
    map_ = setup.playedMap();
}

void AiPlayer::onStart() {
    updateDestination();
    applyDifficulty();
    wearLookOf(kBotPlaysAs);
}

void AiPlayer::applyDifficulty() {
    if (!core::keys::kBotDifficulty.inRange(difficulty)) return;
    const BotLevel& level = botLevel(difficulty);
    if (auto* agent = gameObject().getComponent<engine::PathAgent>()) {
        agent->setMaxSpeed(level.maxSpeed);
        agent->setTurnSpeed(level.turnSpeed);
        agent->setAcceleration(level.acceleration);
        agent->setTakeUpDelay(botTakeUpDelay(map_, difficulty));
    }
    engine().log().line(level.line);
}

namespace {

// The log lines are the ones the game has always written for each level; they
// name an older speed scale, not the speed set here. Easy runs through its turns
// at its top speed, medium jogs them, hard brakes for them: tuned together with
// the take-up delays below by `mazebags simulate` (README, "Bot balance").
constexpr BotLevel kLevels[] = {
    {1.2f, "speed 1.5", 1.2f, 30.0f},
    {1.6f, "speed 2.0", 1.3f, 12.0f},
    {2.0f, "speed 2.5", 1.0f, 8.0f},
};

// Seconds from a new bag to the bot heading for it, by map (rows) and difficulty.
// On the small mazes (maps 1 and 4, and 5's twisty one) short runs leave a
// person's slower start little time to make up, so the easy and medium bots wait
// a moment there; on the large ones the pawn's speed tells over long runs, and
// they go at once.
constexpr float kTakeUp[6][3] = {
    {0.35f, 0.26f, 0.25f},  // map 1
    {0.02f, 0.02f, 0.25f},  // map 2
    {0.02f, 0.02f, 0.25f},  // map 3
    {0.50f, 0.20f, 0.25f},  // map 4
    {0.15f, 0.19f, 0.25f},  // map 5
    {0.02f, 0.08f, 0.25f},  // map 6
};

}  // namespace

const BotLevel& botLevel(int difficulty) { return kLevels[std::clamp(difficulty, 0, 2)]; }

float botTakeUpDelay(int map, int difficulty) { return kTakeUp[std::clamp(map, 0, 5)][std::clamp(difficulty, 0, 2)]; }

void AiPlayer::updateDestination() {
    auto* destination = gameObject().getComponent<engine::PathDestination>();
    GameManager* gm = manager.get();
    if (destination == nullptr || gm == nullptr) return;
    destination->setTarget(gm->bag);
}

void AiPlayer::onTrigger(engine::GameObject& other) {
    // The bot follows its path, not the map's turn triggers.
    if (other.tag() == tags::kBag) pickUp(other, {kBotPlaysAs, 0.9f, 0.99f, false});
}

void AiPlayer::onVisible() { state(engine()).visibility = true; }
void AiPlayer::onInvisible() { state(engine()).visibility = false; }

}  // namespace match
