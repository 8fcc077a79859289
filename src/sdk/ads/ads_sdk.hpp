// The ads mediation SDK as the game sees it: started once with the game's
// application key and the player's consent, it offers rewarded videos and an
// offerwall and reports what happens through five events. Every event is
// delivered on the main thread at the engine's callback point of a frame (after
// the frame's input), never from inside the call that caused it.
#pragma once

#include "engine/objects/system.hpp"
#include "sdk/sdk_event.hpp"

#include <map>
#include <string>

namespace sdk::ads {

/// The placement a rewarded video was shown for, as the SDK reports it.
struct Placement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

/// Why a rewarded video could not be shown.
struct ShowError {
    int code = 0;
    std::string description;
};

/// An offerwall credit report: text keys to text values, as the service sends
/// them. The game reads "credits" and "totalCredits"; neither is sure to be there
/// or to be a number.
using CreditReport = std::map<std::string, std::string>;

/// Whether `key` has the shape of an application key the ads service issues:
/// 9 digits and lowercase letters.
[[nodiscard]] bool wellFormedAppKey(const std::string& key);

class AdsSdk : public engine::System {
public:
    // ---- Events -------------------------------------------------------------------
    /// The player watched a rewarded video to its end.
    SdkEvent<const Placement&> rewardedVideoRewarded;
    /// A rewarded video was asked for and could not be shown.
    SdkEvent<const ShowError&> rewardedVideoShowFailed;
    /// A rewarded video became ready (true) or stopped being ready (false).
    SdkEvent<bool> rewardedVideoAvailabilityChanged;
    /// Whether the offerwall can be shown.
    SdkEvent<bool> offerwallAvailable;
    /// The player earned credits in the offerwall.
    SdkEvent<const CreditReport&> offerwallCredited;

    // ---- Operations ---------------------------------------------------------------
    /// Rewards are reported to the game itself (rewardedVideoRewarded) rather than to a server.
    virtual void setClientSideCallbacks(bool on) = 0;
    /// The SDK's own self-check of its integration; the game does not read the result.
    virtual void validateIntegration() = 0;
    /// Starts the SDK. Nothing is offered before this.
    /// @warning The key identifies the game to the ads service: never log or show it.
    virtual void init(const std::string& appKey) = 0;
    /// Whether the player agreed to personalised ads.
    virtual void setConsent(bool consent) = 0;
    /// Shows a rewarded video over everything. The outcome arrives as rewardedVideoRewarded
    /// or rewardedVideoShowFailed, or neither when the player closes the video early.
    virtual void showRewardedVideo() = 0;
    /// Shows the offerwall of `placement` over everything.
    virtual void showOfferwall(const std::string& placement) = 0;
};

}  // namespace sdk::ads
