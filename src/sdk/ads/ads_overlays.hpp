// The simulated ads SDK's two overlays, shown over everything and across scene
// loads: the rewarded "video" ("AdsVideo": a countdown, then the reward, and a
// close button at any time) and the offerwall ("AdsOfferwall": a list of offers
// with their credits, each with a button that completes it, and a close button).
// Their buttons call the SDK; the SDK keeps the state and refreshes the texts.
#pragma once

#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "sdk/ads/simulated_ads.hpp"

namespace sdk::ads {

/// The video overlay's behaviour: its close button.
class AdsVideoOverlay : public engine::Behaviour {
public:
    void close();
};

/// The offerwall overlay's behaviour: an offer's button (its index) and the close button.
class OfferwallOverlay : public engine::Behaviour {
public:
    void complete(int index);
    void close();
};

/// Builds the video overlay as a kept root "AdsVideo".
engine::GameObject& buildVideoOverlay(engine::Engine& engine);
/// Shows `secondsLeft` (0: the reward is earned) on the video overlay.
void showVideoCountdown(engine::GameObject& overlay, float secondsLeft);

/// Builds the offerwall as a kept root "AdsOfferwall" listing `offers`; offer i
/// sits at "AdsOfferwall/Panel/Offers/Offer<i>" with its button "Complete".
engine::GameObject& buildOfferwallOverlay(engine::Engine& engine, const std::vector<SimulatedAds::Offer>& offers);
/// Marks the offers done so far, and the account's total.
void showOffers(engine::GameObject& overlay, const std::vector<SimulatedAds::Offer>& offers, int totalCredits);

void registerAdsComponents(engine::Registry& registry);

}  // namespace sdk::ads
