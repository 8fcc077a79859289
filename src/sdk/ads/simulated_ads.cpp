/*
 * Runs a simulated ads service on frame time: calls change state at once, while the events they
 * cause go into a queue that callbacks() drains. init arms two countdowns, callbacks() advances
 * them, and setVideoReady opens the way for showRewardedVideo, which builds the overlay and starts
 * the video's own countdown. The overlays' buttons come back into closeVideo, completeOffer and
 * closeOfferwall. A video needs a successful init first, and one shows at a time.
 */
#include "sdk/ads/simulated_ads.hpp"

#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "sdk/ads/ads_overlays.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

namespace sdk::ads {

namespace {

constexpr int kKeyLength = 9;

// The rewarded placement the simulated service reports for every video.
const Placement kRewardedPlacement{"DefaultRewardedVideo", "Coins", 100};

bool online(engine::Engine& e) { return e.installed<engine::platform::Device>().networkReachable(); }

/// Counts down `timer` by `dt`; true once when it runs out (and disarms it).
bool expired(std::optional<float>& timer, float dt) {
    // An empty timer means nothing is scheduled, so it does not fire however many frames pass.
    if (!timer) return false;
    *timer -= dt;
    // Exactly zero counts as run out. With 0.01 left and a dt of 0.016 the timer falls to -0.006
    // and fires; the overshoot is dropped.
    if (*timer > 0) return false;
    timer.reset();
    return true;
}

}  // namespace

SimulatedAds* SimulatedAds::find(engine::Engine& engine) {
    // The cast gives null for another AdsSdk implementation, so callers must check the result.
    return dynamic_cast<SimulatedAds*>(engine.system<AdsSdk>());
}

SimulatedAds::SimulatedAds(engine::Engine& engine)
    : engine_(engine),
      offers_{{engine::i18n::N_("Install Tower Stack and open it"), 25},
              {engine::i18n::N_("Reach level 5 in Garden Pop"), 60},
              {engine::i18n::N_("Answer a short survey"), 140}} {}

bool wellFormedAppKey(const std::string& key) {
    // Explicit ranges keep the test independent of the locale. Uppercase letters fail, and so does
    // a key of 8 or 10 characters.
    return key.size() == kKeyLength &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

void SimulatedAds::validateIntegration() {
    ++validations_;
    engine_.log().line("ADS: integration checked: rewarded video and offerwall adapters present");
}

void SimulatedAds::init(const std::string& appKey) {
    // A repeated init must not restart the countdowns.
    if (initialised_) return;
    if (!wellFormedAppKey(appKey)) {
        // The message gives the expected shape and leaves the key itself out of the log.
        engine_.log().warning("ADS: init refused: the application key is not 9 digits and lowercase letters");
        return;
    }
    initialised_ = true;
    // With automatic off no countdown is armed, so readiness comes only from direct setVideoReady
    // and reportOfferwall calls.
    if (!automatic) return;
    videoTimer_ = kFirstVideoSeconds;
    offerwallTimer_ = kOfferwallReportSeconds;
}

void SimulatedAds::post(std::function<void()> event) { queue_.push_back(std::move(event)); }

void SimulatedAds::callbacks() {
    const float dt = engine_.time().unscaledDeltaTime;
    if (expired(videoTimer_, dt)) {
        // Offline there is nothing to load: say so once, and look again later.
        const bool ready = online(engine_);
        // Only changes are reported, except that the first check reports even "not ready", which
        // equals the initial state. Started offline, the check at 3 s posts false, and the retries
        // every 2.5 s stay silent until the network is back.
        if (ready != videoReady_ || !availabilityReported_) setVideoReady(ready);
        if (!ready) videoTimer_ = kNextVideoSeconds;
    }
    // Nothing rearms this timer, so it reports once; offline the report is false.
    if (expired(offerwallTimer_, dt)) reportOfferwall(online(engine_));
    // The clamp stops the countdown at exactly 0 and that frame still refreshes the text. The
    // overlay then stays until it is closed.
    if (videoOverlay_ && videoLeft_ > 0) {
        videoLeft_ = std::max(0.0f, videoLeft_ - dt);
        refreshVideo();
    }
    // Only what was queued before this point: what a handler causes waits a frame.
    std::deque<std::function<void()>> now;
    // Swapping first also lets handlers post freely, since the deque being walked no longer
    // changes.
    now.swap(queue_);
    for (auto& event : now) event();
}

void SimulatedAds::setVideoReady(bool ready) {
    videoReady_ = ready;
    availabilityReported_ = true;
    // Left armed, the countdown would check the network later and could take this readiness back.
    if (ready) videoTimer_.reset();
    post([this, ready] { rewardedVideoAvailabilityChanged.emit(ready); });
}

void SimulatedAds::showRewardedVideo() {
    if (!initialised_ || !videoReady_ || videoOverlay_) {
        // Showing a video clears videoReady_ too, so the overlay decides the code: 520 while one
        // shows, otherwise 509, which also answers a call before init.
        const ShowError error{videoOverlay_ ? 520 : 509, videoOverlay_ ? "a video is showing" : "no video is ready"};
        post([this, error] { rewardedVideoShowFailed.emit(error); });
        return;
    }
    // The video is used up; the next one loads after this one ends.
    setVideoReady(false);
    videoLeft_ = kVideoSeconds;
    videoOverlay_ = buildVideoOverlay(engine_).ref();
    refreshVideo();
}

void SimulatedAds::refreshVideo() {
    if (engine::GameObject* o = videoOverlay_.get()) showVideoCountdown(*o, videoLeft_);
}

void SimulatedAds::endVideo() {
    if (engine::GameObject* o = videoOverlay_.get()) engine_.destroy(o);
    videoOverlay_.reset();
    videoLeft_ = 0;
    // Reward, failure and early close all end here, so each of them schedules the next video.
    if (automatic && initialised_) videoTimer_ = kNextVideoSeconds;
}

void SimulatedAds::closeVideo() {
    if (!videoOverlay_) return;
    if (videoLeft_ > 0) {
        closeVideoEarly();
        return;
    }
    reward();
}

void SimulatedAds::reward() {
    endVideo();
    post([this] { rewardedVideoRewarded.emit(kRewardedPlacement); });
}

void SimulatedAds::failShow() {
    endVideo();
    post([this] { rewardedVideoShowFailed.emit(ShowError{510, "the video could not be played"}); });
}

void SimulatedAds::closeVideoEarly() {
    if (!videoOverlay_) engine_.log().line("ADS: no video is showing");
    endVideo();
}

void SimulatedAds::reportOfferwall(bool available) {
    post([this, available] { offerwallAvailable.emit(available); });
}

void SimulatedAds::credit(CreditReport report) {
    post([this, report = std::move(report)] { offerwallCredited.emit(report); });
}

void SimulatedAds::showOfferwall(const std::string& placement) {
    // A second request while the offerwall is open is dropped without an event, unlike a refused
    // video.
    if (!initialised_ || offerwallOverlay_) return;
    engine_.log().line("ADS: offerwall \"" + placement + "\" shown");
    offerwallOverlay_ = buildOfferwallOverlay(engine_, offers_).ref();
    if (engine::GameObject* o = offerwallOverlay_.get()) showOffers(*o, offers_, totalCredits_);
}

void SimulatedAds::completeOffer(int index) {
    if (index < 0 || index >= static_cast<int>(offers_.size())) return;
    Offer& offer = offers_[static_cast<std::size_t>(index)];
    // Each offer pays once; a second press reports nothing.
    if (offer.done) return;
    offer.done = true;
    // The comparison subtracts from the maximum because adding first could overflow a signed int.
    // From 25, an offer of 60 gives 85; near the limit the total stays at the maximum.
    totalCredits_ = offer.credits > std::numeric_limits<int>::max() - totalCredits_ ? std::numeric_limits<int>::max()
                                                                                    : totalCredits_ + offer.credits;
    credit({{"credits", std::to_string(offer.credits)}, {"totalCredits", std::to_string(totalCredits_)}});
    if (engine::GameObject* o = offerwallOverlay_.get()) showOffers(*o, offers_, totalCredits_);
}

void SimulatedAds::closeOfferwall() {
    if (engine::GameObject* o = offerwallOverlay_.get()) engine_.destroy(o);
    offerwallOverlay_.reset();
}

void SimulatedAds::dump(nlohmann::json& state) const {
    state["ads"] = {{"initialised", initialised_},
                    {"consent", consent_ ? nlohmann::json(*consent_) : nlohmann::json(nullptr)},
                    {"videoReady", videoReady_},
                    {"videoShowing", static_cast<bool>(videoOverlay_)},
                    {"offerwallShowing", static_cast<bool>(offerwallOverlay_)},
                    {"totalCredits", totalCredits_}};
}

}  // namespace sdk::ads
