// The game as it runs once the player answered the policy question: the home
// scene with the ads service alive, the simulated SDKs installed, and a message
// box host standing in for the shop screen that records every message asked for.
#pragma once

#include "core/core_fixture.hpp"
#include "core/message_box.hpp"
#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "sdk/ads/simulated_ads.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "services/ads_manager.hpp"
#include "services/service_settings.hpp"

#include <string>
#include <vector>

namespace services_testing {

struct Message {
    std::string text;
    core::MessageStyle style;
    float seconds;
    friend bool operator==(const Message&, const Message&) = default;
};

/// Records the messages; its routine shows nothing.
class MessageLog : public engine::Behaviour, public core::MessageBoxHost {
public:
    std::vector<Message> shown;
    engine::Routine showTheMessage(std::string text, core::MessageStyle style, float seconds) override {
        shown.push_back({std::move(text), style, seconds});
        return quiet();
    }

private:
    static engine::Routine quiet() { co_return; }
};

struct ServicesEngine : core_testing::CoreEngine {
    /// `policy` is the stored answer (1 accepted, 0 declined); the service starts with the home scene.
    explicit ServicesEngine(int policy = 1, bool automatic = false) {
        prefs().setInt(core::keys::kConsentGiven.key, 1);
        prefs().setInt(core::keys::kPolicyAccepted.key, policy);
        // The tests say when a video or the offerwall is ready.
        sim().automatic = automatic;
    }

    void startHome() {
        start(0);
        runFrame(core_testing::kFrame);
    }

    /// A message box host, as the shop screen is while it runs.
    MessageLog& hostMessages() {
        engine::GameObject& o = createObject("MessageHost");
        auto& host = o.addComponent<MessageLog>();
        core::MessageBox::setHost(host, host);
        return host;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runFrame(core_testing::kFrame);
    }

    [[nodiscard]] services::AdsManager& ads() { return *services::AdsManager::state(*this).instance; }
    [[nodiscard]] sdk::ads::SimulatedAds& sim() { return *sdk::ads::SimulatedAds::find(*this); }
    [[nodiscard]] sdk::games::SimulatedGameServices& games() { return *sdk::games::SimulatedGameServices::find(*this); }
    [[nodiscard]] core::UniversalManager::ClassState& balances() { return core::UniversalManager::state(*this); }
    void setOnline(bool online) { installed<engine::platform::Device>().setNetworkReachable(online); }
};

}  // namespace services_testing
