// The simulated ads SDK. It behaves as the real service does, in the window and
// headless alike:
//   - after init, online, a rewarded video becomes ready a few seconds later, and
//     again a few seconds after each video ends; offline, it reports none ready;
//   - the offerwall reports its availability once, shortly after init (online only);
//   - a video shows as an overlay with a countdown and a close button: closing it
//     after the countdown pays (rewardedVideoRewarded), closing it before pays
//     nothing and reports nothing; asking with no video ready reports a failure;
//   - the offerwall is an overlay of offers with their credits; completing one
//     reports the credits and the account's running total.
// Time is the frame's unscaled time, so a paused match does not hold the SDK and a
// headless run with the same script is the same run. Events are queued and
// delivered at the engine's callback point of the next frame.
//
// Tests and scripts drive it directly too (the console operations below), and can
// switch the automatic timing off to decide everything themselves.
#pragma once

#include "sdk/ads/ads_sdk.hpp"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ads {

class SimulatedAds final : public AdsSdk {
public:
    /// Seconds from init to the first video being ready.
    static constexpr float kFirstVideoSeconds = 3.0f;
    /// Seconds from the end of a video to the next one being ready.
    static constexpr float kNextVideoSeconds = 2.5f;
    /// Seconds from init to the offerwall's one availability report.
    static constexpr float kOfferwallReportSeconds = 2.0f;
    /// How long a video runs before closing it pays.
    static constexpr float kVideoSeconds = 5.0f;

    struct Offer {
        std::string title;
        int credits = 0;
        bool done = false;
    };

    explicit SimulatedAds(engine::Engine& engine);

    /// The engine's ads SDK when it is the simulation (it always is in this game).
    static SimulatedAds* find(engine::Engine& engine);

    // ---- AdsSdk -------------------------------------------------------------------
    void setClientSideCallbacks(bool on) override { clientSide_ = on; }
    void validateIntegration() override;
    void init(const std::string& appKey) override;
    void setConsent(bool consent) override { consent_ = consent; }
    void showRewardedVideo() override;
    void showOfferwall(const std::string& placement) override;

    void callbacks() override;
    void dump(nlohmann::json& state) const override;

    // ---- What a test may look at ---------------------------------------------------
    /// False: videos and the offerwall become available only when the console says.
    bool automatic = true;
    [[nodiscard]] bool initialised() const { return initialised_; }
    [[nodiscard]] bool clientSideCallbacks() const { return clientSide_; }
    [[nodiscard]] int validations() const { return validations_; }
    [[nodiscard]] std::optional<bool> consent() const { return consent_; }
    [[nodiscard]] bool videoReady() const { return videoReady_; }
    [[nodiscard]] bool videoShowing() const { return static_cast<bool>(videoOverlay_); }
    [[nodiscard]] bool offerwallShowing() const { return static_cast<bool>(offerwallOverlay_); }
    /// Seconds the showing video still runs (0 once it may be closed for the reward).
    [[nodiscard]] float videoSecondsLeft() const { return videoLeft_; }
    [[nodiscard]] const std::vector<Offer>& offers() const { return offers_; }
    [[nodiscard]] int totalCredits() const { return totalCredits_; }
    [[nodiscard]] std::size_t queued() const { return queue_.size(); }

    // ---- Console (the --script verbs `ads ...`, and tests) -------------------------
    /// Reports a video ready or not.
    void setVideoReady(bool ready);
    /// The showing video (if any) played to its end and was closed: reports the reward.
    void reward();
    /// The showing video (if any) failed: reports the failure.
    void failShow();
    /// Closes the showing video before its end: reports nothing.
    void closeVideoEarly();
    /// Reports the offerwall available or not.
    void reportOfferwall(bool available);
    /// Reports an offerwall credit exactly as given.
    void credit(CreditReport report);

    // ---- The overlays' buttons -------------------------------------------------------
    /// The video overlay's close button: pays when the countdown is over.
    void closeVideo();
    /// The offerwall's offer `index` completed.
    void completeOffer(int index);
    void closeOfferwall();

private:
    void post(std::function<void()> event);
    void endVideo();
    void refreshVideo();

    engine::Engine& engine_;
    std::deque<std::function<void()>> queue_;
    bool initialised_ = false;
    bool clientSide_ = false;
    int validations_ = 0;
    std::optional<bool> consent_;
    bool videoReady_ = false;
    bool availabilityReported_ = false;
    std::optional<float> videoTimer_;      ///< seconds until a video is ready
    std::optional<float> offerwallTimer_;  ///< seconds until the offerwall reports
    engine::ObjectRef videoOverlay_;
    float videoLeft_ = 0;
    engine::ObjectRef offerwallOverlay_;
    std::vector<Offer> offers_;
    int totalCredits_ = 0;
};

}  // namespace sdk::ads
