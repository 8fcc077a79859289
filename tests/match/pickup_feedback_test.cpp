// What a player sees and hears of a pickup and of the pointer: a flash where the
// bag was taken that fades within the second, a "+1" rising from the scorer, the
// scorer's card pulsing, a cue of its own for a player's bag and for the bot's,
// and the dart on the rim of its pawn, pointing from it at the bag.
#include "match/match_fixture.hpp"

#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <cmath>

using match_testing::kBotScene;
using match_testing::kDuelScene;
using match_testing::kFrame;
using match_testing::MatchEngine;
namespace keys = core::keys;

namespace {

// Gathers the root objects named PickupBurst, passing over those already marked for destruction,
// so a burst on its way out counts as gone. The list is a snapshot: ask again after running more
// frames.
std::vector<engine::GameObject*> bursts(const MatchEngine& e) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : e.roots())
        if (root->name() == "PickupBurst" && !root->pendingDestroy()) out.push_back(root);
    return out;
}

}  // namespace

TEST(PickupFeedback, APickupFlashesWhereTheBagWasAndTheFlashFades) {
    for (int scene : {kDuelScene, kBotScene}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        MatchEngine e;
        // The preference goes with the scene, 1 for the duel and 0 for the bot, and is written
        // before the start so that the scene's start-ups find it.
        e.prefs().setInt(keys::kBotHumanIndex.key, scene == kDuelScene ? 1 : 0);
        e.start(scene);
        ASSERT_TRUE(bursts(e).empty());
        // Copied before the pickup, because the bag standing there is taken away once it is
        // collected.
        const engine::Vec3 bagAt = e.gm().bag->position();
        e.object("Player1").getComponent<engine::Rigidbody2D>()->teleport(bagAt);
        // Stops in the very frame that scores, with ten frames as the cap, so the two frames run
        // below are counted from the pickup itself.
        for (int frame = 0; frame < 10 && e.gm().bagsCollected1 == 0; ++frame) e.runFrame(kFrame);
        ASSERT_EQ(e.gm().bagsCollected1, 1);

        e.runFrame(kFrame);
        e.runFrame(kFrame);
        // Exactly one: a second burst would mean the same bag was picked up twice.
        ASSERT_EQ(bursts(e).size(), 1u) << "two frames on, the pickup shows";
        engine::GameObject& burst = *bursts(e).front();
        // The burst's own z stands in for the bag's, so only x and y are compared and the flash
        // may be drawn at another depth.
        EXPECT_LT((burst.position() - engine::Vec3{bagAt.x, bagAt.y, burst.position().z}).length(), 1e-3f);
        const auto* sprite = burst.getComponent<engine::render::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_GT(sprite->color().a, 0.5f);
        EXPECT_TRUE(sprite->isVisible());

        for (int frame = 0; frame < 60; ++frame) e.runFrame(kFrame);
        EXPECT_TRUE(bursts(e).empty()) << "gone within a second";
    }
}

TEST(PickupFeedback, TheScorerGetsARisingPlusOneAPulseOfItsCardAndItsOwnCue) {
    // One row for each scorer. Both players of the duel get GainSound; only the bot's bag swaps
    // the two cues, and its score belongs to the P2Display card.
    const struct {
        int scene;
        const char* scorer;
        const char* card;
        const char* cue;
        const char* silent;
    } cases[] = {
        {kDuelScene, "Player1", "Canvas/P1Display", "GainSound", "LossSound"},
        {kDuelScene, "Player2", "Canvas/P2Display", "GainSound", "LossSound"},
        {kBotScene, "Player1", "Canvas/P1Display", "GainSound", "LossSound"},
        {kBotScene, "AIplayer", "Canvas/P2Display", "LossSound", "GainSound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scorer) + " in scene " + std::to_string(c.scene));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.scene == kDuelScene ? 1 : 0);
        e.start(c.scene);
        auto* card = e.object(c.card).getComponent<engine::ui::Image>();
        ASSERT_NE(card, nullptr);
        // Read before the pickup, since the pulse changes it; the last check wants exactly this
        // colour back.
        const engine::Color base = card->color();
        const int before = e.gm().bagsCollected1 + e.gm().bagsCollected2;
        e.object(c.scorer).getComponent<engine::Rigidbody2D>()->teleport(e.gm().bag->position());
        // Watching the sum of both counters lets one loop serve either scorer, and the check after
        // it also catches a bag counted twice.
        for (int frame = 0; frame < 10 && e.gm().bagsCollected1 + e.gm().bagsCollected2 == before; ++frame)
            e.runFrame(kFrame);
        ASSERT_EQ(e.gm().bagsCollected1 + e.gm().bagsCollected2, before + 1);
        e.runFrame(kFrame);
        e.runFrame(kFrame);

        engine::GameObject* pop = nullptr;
        for (engine::GameObject* root : e.roots())
            if (root->name() == "ScorePop" && !root->pendingDestroy()) pop = root;
        ASSERT_NE(pop, nullptr) << "a +1 over the scorer";
        EXPECT_EQ(pop->findChild("Text")->getComponent<engine::ui::Text>()->text(), "+1");
        const engine::Vec3 scorer = e.object(c.scorer).position();
        EXPECT_LT(std::abs(pop->position().x - scorer.x), 0.5f) << "beside the scorer";
        EXPECT_GT(pop->position().y, scorer.y) << "above the scorer";
        EXPECT_NE(card->color(), base) << "the scorer's card pulses";
        auto cue = [&](const char* name) {
            return e.object(std::string("UniversalManager/Audios/") + name).getComponent<engine::audio::AudioSource>();
        };
        EXPECT_TRUE(cue(c.cue)->isPlaying());
        EXPECT_FALSE(cue(c.silent)->isPlaying());

        // Compared across a single frame, so the pop has to be climbing already and not merely
        // placed above the scorer.
        const float risen = pop->position().y;
        e.runFrame(kFrame);
        EXPECT_GT(pop->position().y, risen) << "it rises";
        // The pop may be destroyed during these frames, so its pointer is not used again and the
        // roots are searched afresh.
        for (int frame = 0; frame < 60; ++frame) e.runFrame(kFrame);
        for (engine::GameObject* root : e.roots())
            EXPECT_FALSE(root->name() == "ScorePop" && !root->pendingDestroy()) << "gone within a second";
        EXPECT_EQ(card->color(), base) << "and the card back to its colour";
    }
}

TEST(PickupFeedback, TheDartSitsOnItsPawnsRimPointingAtTheBag) {
    for (int scene : {kDuelScene, kBotScene}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, scene == kDuelScene ? 1 : 0);
        e.start(scene);
        // A few frames for the pointer to be placed and turned before it is measured.
        for (int frame = 0; frame < 3; ++frame) e.runFrame(kFrame);
        const engine::Vec3 bag = e.gm().bag->position();
        // Only pawns steered by people are looked at; in the bot scene that leaves Player1.
        const std::vector<std::string> pawns = scene == kDuelScene ? std::vector<std::string>{"Player1", "Player2"}
                                                                   : std::vector<std::string>{"Player1"};
        for (const std::string& name : pawns) {
            SCOPED_TRACE(name);
            const engine::GameObject& pawn = e.object(name);
            const engine::GameObject& dart = e.object(name + "/Pointer/Dart");
            const engine::Vec3 toBag = bag - pawn.position();
            if (toBag.length() < 1.5f) continue;  // hidden near the bag
            ASSERT_TRUE(dart.activeInHierarchy());
            // The sprite's width is the pawn's diameter, so half of it is the distance from centre
            // to rim.
            const float radius = pawn.getComponent<engine::render::SpriteRenderer>()->size().x / 2;
            const engine::Vec3 toDart = dart.position() - pawn.position();
            EXPECT_GE(toDart.length(), radius - 1e-4f) << "not over the pawn";
            // Dot product over the product of the lengths: 1 means the same direction, and 0.999
            // allows about 2.5 degrees. The lengths include z, so a difference in depth would
            // lower the result too.
            const float cosine = (toDart.x * toBag.x + toDart.y * toBag.y) / (toDart.length() * toBag.length());
            EXPECT_GT(cosine, 0.999f) << "outward, toward the bag";
        }
    }
}
