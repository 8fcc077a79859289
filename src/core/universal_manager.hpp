// UniversalManager: the one behaviour that lives for the whole run. It holds the
// state every screen shares for the run (coin balances, the maps a random match
// is drawn from; one copy per engine), parents the shared audio and the ads service object, and asks
// the store for a review at a fixed cadence of matches played.
//
// It comes from the scene table's kept file (scenes/manager.json), built once
// before whichever scene the game starts at; no scene carries a copy. Should
// one arrive anyway while a manager lives, it removes itself at once.
#pragma once

#include "engine/objects/component.hpp"

#include <vector>

namespace engine {
struct SceneInfo;
}
namespace engine::audio {
class AudioSource;
}

namespace core {

class UniversalManager : public engine::Behaviour {
public:
    // ---- Shared state (one copy per engine run) ----------------------------------
    struct ClassState {
        /// The surviving manager, or nullptr before the first scene (and after it is gone).
        UniversalManager* instance = nullptr;
        int silverCoinsCount = 0;
        int goldCoinsCount = 0;
        /// Map indices (0 = map 1) a random match is drawn from; entries may repeat.
        std::vector<int> mapPurchased;
    };
    /// `UniversalManager::state(engine()).silverCoinsCount += 10;`
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// Names of the two match scenes; the review cadence skips changes into them.
    static constexpr const char* kDuelScene = "CollectBags";
    static constexpr const char* kBotScene = "CollectBags-AI";
    /// The home screen's build index: where Esc / Back goes from a screen that
    /// marks no back button of its own (engine::ui::BackTarget).
    static constexpr int kHomeScene = 0;

    /// The shared sounds under the manager's "Audios" ("ButtonClick", "CollectItem"),
    /// found by name each time; nullptr when there is no manager or the scene lacks them.
    [[nodiscard]] static engine::audio::AudioSource* clickSound(engine::Engine& engine);
    [[nodiscard]] static engine::audio::AudioSource* collectSound(engine::Engine& engine);
    /// The cue played with a pickup: "GainSound" for a bag of a player's own,
    /// "LossSound" for one the bot took.
    [[nodiscard]] static engine::audio::AudioSource* pickupCue(engine::Engine& engine, bool playersOwn);
    /// Plays the click sound if there is one (silent while "Audios" is switched off).
    static void playClick(engine::Engine& engine);

    // ---- Operations ---------------------------------------------------------------
    /// The policy panel's answer: 1 accepted, 0 declined; other values only mark
    /// the question as answered.
    void answerPolicy(int index);
    /// The active-scene-changed hook: runs the review cadence on the match counter.
    void onActiveSceneChanged(const engine::SceneInfo& current, const engine::SceneInfo& next);
    /// The review request; the caller starts it on the manager so it outlives loads.
    engine::Routine requireRate();

    /// Whether a match counter of `n` asks for a review.
    [[nodiscard]] static bool reviewDue(int n);
    /// Whether the cadence runs for a change into `next`.
    [[nodiscard]] static bool cadenceAppliesTo(const engine::SceneInfo& next);

    // ---- Engine hooks ---------------------------------------------------------------
    void reflectClassState(engine::Reflector& r) override;
    /// Startup runs before the screens' (the home screen reads the balances).
    [[nodiscard]] int startOrder() const override { return -100; }
    void onCreate() override;
    void onStart() override;
    /// Stores a balance that differs from the save, so every change (a purchase, a
    /// reward, an offerwall credit, a gift) reaches it with this frame's commit,
    /// whatever the screen.
    void onLateFrame(float dt) override;
    void onDestroy() override;

private:
    void activateAdsService();
    /// Esc / Back that the screen left to us: back to the home screen (nothing there).
    void backToHome();
};

}  // namespace core
