// AdsManager: the game's link to the ads SDK and the game service. It lives on the
// object "AdsManager" under the application manager, which stays inactive until
// the player has answered the policy question; from then on it starts the ads SDK
// with the application key and the consent, signs in to the game service without
// asking, counts the matches started, plays rewarded videos and pays their reward,
// opens the offerwall and pays its credits in gold. Outcomes are shown in the
// shop's message box (core::MessageBox) when the shop is up.
//
// Callers reach it through the run's instance:
//
//     if (auto* ads = services::AdsManager::state(engine()).instance) ads->showAds();
#pragma once

#include "engine/objects/component.hpp"
#include "sdk/ads/ads_sdk.hpp"
#include "sdk/games/game_services_sdk.hpp"

#include <string>

namespace engine {
class Registry;
}

namespace services {

class AdsManager : public engine::Behaviour {
public:
    // ---- Shared state (one copy per engine run) --------------------------------------
    struct ClassState {
        /// The ads service, once created (nullptr before the policy answer).
        AdsManager* instance = nullptr;
        /// Whether the offerwall can be shown, as the SDK first reported it this run.
        bool offerwallAvailable = false;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// The offerwall placement the shop's offer opens.
    static constexpr const char* kOfferwallPlacement = "DefaultOfferWall";
    /// Silver coins a watched video pays for reward index 0.
    static constexpr int kVideoReward = 100;

    // ---- Fields ------------------------------------------------------------------------
    /// The match counter as read at start-up, plus one per showAds().
    int globalPlayPressed = 0;
    /// The reward index of the video most recently asked for.
    int rewardIndex = 0;
    /// Whether the SDK has a rewarded video ready.
    bool rewardedAdAvailable = false;

    // ---- Operations (bindable) ----------------------------------------------------------
    /// Counts a match start (stores the counter). Shows no advertisement.
    void showAds();
    /// Plays a rewarded video for reward `index` (0: 100 silver coins), or says why not.
    void playRewardedVideo(int index);
    /// Opens the offerwall, or says why not.
    void showOfferwall();
    /// Interactive sign-in to the game service.
    void signIn();
    /// The leaderboards display when signed in, otherwise the sign-in.
    void showLeaderboard();
    /// The achievements display when signed in, otherwise the sign-in.
    void showAchievements();

    // ---- SDK callbacks -------------------------------------------------------------------
    /// The end of a sign-in; the game never tells the player how it went.
    void onSignInDone(sdk::games::SignInStatus status);
    void onVideoRewarded(const sdk::ads::Placement& placement);
    void onVideoShowFailed(const sdk::ads::ShowError& error);
    void onVideoAvailabilityChanged(bool available);
    void onOfferwallAvailable(bool canShowOfferwall);
    void onOfferwallCredited(const sdk::ads::CreditReport& report);

    // ---- Engine hooks ------------------------------------------------------------------------
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onDestroy() override;

private:
    void subscribeVideoOutcome();
    void unsubscribeVideoOutcome();
    /// "No Internet" when the device is offline, otherwise `unavailable`, in the warning style.
    void sayUnavailable(const char* unavailable);
    void startGameService();

    /// The application key, from the game's settings. Not a declared field: it is
    /// never dumped or logged.
    std::string appKey_;
};

void registerAdsManager(engine::Registry& registry);

}  // namespace services
