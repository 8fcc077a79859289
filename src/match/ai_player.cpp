#include "match/ai_player.hpp"

#include "core/settings.hpp"
#include "engine/base/log.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"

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

void AiPlayer::onCreate() { difficulty = matchSetupOf(engine(), manager.get()).difficulty; }

void AiPlayer::onStart() {
    updateDestination();
    applyDifficulty();
    wearLookOf(kBotPlaysAs);
}

void AiPlayer::applyDifficulty() {
    // The log lines are the ones the game has always written for each level;
    // they name an older speed scale, not the speed set here.
    struct Level {
        float maxSpeed;
        const char* line;
    };
    static constexpr Level kLevels[] = {{1.2f, "speed 1.5"}, {1.6f, "speed 2.0"}, {2.0f, "speed 2.5"}};
    if (!core::keys::kBotDifficulty.inRange(difficulty)) return;
    const Level& level = kLevels[difficulty];
    if (auto* agent = gameObject().getComponent<engine::PathAgent>()) agent->setMaxSpeed(level.maxSpeed);
    engine().log().line(level.line);
}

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
