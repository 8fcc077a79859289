#include "match/competitor.hpp"

#include "core/item_catalogue.hpp"
#include "core/stored_appearance.hpp"
#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "match/pickup_burst.hpp"
#include "match/score_pop.hpp"

#include <string>

namespace match {

namespace {
// The "+1" over a scorer, in the colours of the players' cards (player 2's for the bot).
constexpr engine::Color kPlayerOneInk{0.55f, 0.85f, 1, 1};
constexpr engine::Color kPlayerTwoInk{1, 0.72f, 0.45f, 1};
}  // namespace

void Competitor::reflectLinks(engine::Reflector& r) {
    r.field("gmAccess", manager);
    r.field("gpuiAccess", hud);
}

void Competitor::wearLookOf(int player) {
    sprite_ = gameObject().getComponent<engine::render::SpriteRenderer>();
    const std::string name = matchSetupOf(engine(), manager.get()).lookOf(player);
    if (sprite_ != nullptr && !name.empty()) core::applyAppearance(*sprite_, name);
}

void Competitor::pickUp(engine::GameObject& bag, const Pickup& how) {
    // Drawn even when the scene has no sound, so a seed gives the same match with
    // or without the shared audio objects.
    const float pitch = engine().random().range(how.lowestPitch, how.highestPitch);
    if (auto* sound = core::UniversalManager::collectSound(engine())) {
        sound->setPitch(pitch);
        sound->play();
    }
    if (auto* cue = core::UniversalManager::pickupCue(engine(), how.playersOwn)) cue->play();
    PickupBurst::showAt(engine(), bag.position());
    ScorePop::showAt(engine(), gameObject().position(), how.player == 1 ? kPlayerOneInk : kPlayerTwoInk);
    GameManager* gm = manager.get();
    if (gm != nullptr) {
        if (how.player == 1) ++gm->bagsCollected1;
        else if (how.player == 2) ++gm->bagsCollected2;
    }
    if (GameplayUi* shown = hud.get()) shown->updateScores();
    engine().destroy(&bag);
    if (gm != nullptr) {
        gm->checkForWinner();
        gm->placeNextBag();
    }
}

}  // namespace match
