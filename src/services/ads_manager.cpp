/*
 * Turns ads SDK events into coins and messages, and signs the player in to the game service.
 * Availability reports set the flags that playRewardedVideo() and showOfferwall() test; reward and
 * credit reports add to the coin counts in UniversalManager and raise a message box. onEnable()
 * subscribes the lasting handlers and onStart() starts the SDKs, while the two video outcome
 * handlers are added per request and dropped on reward or failure. Offerwall availability sits in
 * the shared ClassState, video availability in the component itself.
 */
#include "services/ads_manager.hpp"

#include "core/coins.hpp"
#include "core/message_box.hpp"
#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/platform/device.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "services/game_service_ids.hpp"
#include "services/service_settings.hpp"

#include <cctype>
#include <charconv>
#include <limits>

namespace services {

namespace {

using core::MessageStyle;

/// The text parsed as a decimal 32-bit integer (blanks around it and a sign
/// allowed), or nullopt.
std::optional<int> parseInt32(std::string_view text) {
    // std::isspace is undefined for negative values other than EOF, hence the cast for bytes above
    // 127.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: " +25 " gives 25, while "25.5" stops at the dot and
    // "3000000000" is out of range, so both give nullopt.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The game service's configuration of this game's entries, for the simulated displays.
void configureGameService(engine::Engine& engine) {
    auto* simulated = sdk::games::SimulatedGameServices::find(engine);
    // Without the simulated service there is nothing to configure here.
    if (simulated == nullptr) return;
    std::vector<sdk::games::SimulatedGameServices::Entry> entries;
    for (const GameServiceEntry& e : gameServiceEntries())
        entries.push_back({e.id, e.title,
                           e.leaderboard ? sdk::games::SimulatedGameServices::Entry::Kind::Leaderboard
                                         : sdk::games::SimulatedGameServices::Entry::Kind::Achievement});
    simulated->configure(std::move(entries));
}

}  // namespace

AdsManager::ClassState& AdsManager::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

void AdsManager::reflect(engine::Reflector& r) {
    r.field("globalPlayPressed", globalPlayPressed);
    r.field("giftNo", rewardIndex);
    r.field("rewardedAdAvailable", rewardedAdAvailable);
}

// Both values are passed as local copies, so nothing written to them through the reflector reaches
// the ClassState.
void AdsManager::reflectClassState(engine::Reflector& r) {
    ClassState& s = state(engine());
    engine::ObjectRef instance = s.instance != nullptr ? s.instance->gameObject().ref() : engine::ObjectRef();
    bool offerwall = s.offerwallAvailable;
    r.field("Instance", instance);
    r.field("offerwallAvailable", offerwall);
}

void AdsManager::onCreate() {
    ClassState& s = state(engine());
    // The first one created keeps the slot; a later duplicate does not replace it.
    if (s.instance == nullptr) s.instance = this;
}

void AdsManager::onDestroy() {
    ClassState& s = state(engine());
    // Only the holder clears the slot, so destroying a duplicate leaves the live instance
    // reachable.
    if (s.instance == this) s.instance = nullptr;
}

// Each subscription is keyed by the game object, so enabling again replaces the handlers instead
// of paying a credit twice.
void AdsManager::onEnable() {
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    const engine::ObjectRef self = gameObject().ref();
    ads.offerwallCredited.subscribe(self, [this](const sdk::ads::CreditReport& r) { onOfferwallCredited(r); });
    ads.offerwallAvailable.subscribe(self, [this](bool can) { onOfferwallAvailable(can); });
    ads.rewardedVideoAvailabilityChanged.subscribe(self,
                                                   [this](bool available) { onVideoAvailabilityChanged(available); });
}

// Only the video availability handler is dropped. The credit handler stays, so an offerwall credit
// reported while this is disabled is still paid.
void AdsManager::onDisable() {
    engine().installed<sdk::ads::AdsSdk>().rewardedVideoAvailabilityChanged.unsubscribe(gameObject().ref());
}

void AdsManager::onStart() {
    core::Settings settings = core::Settings::of(engine());
    const std::optional<std::string>& key = engine().installed<ServiceSettings>().adsAppKey();
    // Without a key the ads SDK stays off (the settings said why, once); the game
    // service and the match counter do not depend on it.
    if (key) {
        appKey_ = *key;
        sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
        ads.setClientSideCallbacks(true);
        ads.validateIntegration();
        ads.init(appKey_);
        const int consent = settings.get(core::keys::kPolicyAccepted);
        // A stored 1 grants consent and 0 refuses it; with any other value the SDK is told
        // nothing.
        if (consent == 1 || consent == 0) ads.setConsent(consent == 1);
    }
    startGameService();
    // Until this runs the counter is 0, so showAds() must not be called earlier: it would store 1
    // over the saved count.
    globalPlayPressed = settings.get(core::keys::kGlobalPlayPressed);
}

void AdsManager::startGameService() {
    // Entries are configured before the sign-in starts, so the simulated displays know them by the
    // time a player can open one.
    configureGameService(engine());
    sdk::games::GameServicesSdk& games = engine().installed<sdk::games::GameServicesSdk>();
    const engine::ObjectRef self = gameObject().ref();
    // The callback keeps an object reference rather than this, because the sign-in may end after
    // the object is gone; it then finds no object and does nothing.
    games.authenticate([self](sdk::games::SignInStatus status) {
        if (engine::GameObject* o = self.get())
            if (auto* ads = o->getComponent<AdsManager>()) ads->onSignInDone(status);
    });
    games.activate();
}

// Both the automatic sign-in and the one from signIn() end here.
void AdsManager::onSignInDone(sdk::games::SignInStatus status) { (void)status; }

void AdsManager::showAds() {
    // A counter at the top of the range stays there rather than wrapping negative.
    if (globalPlayPressed < std::numeric_limits<int>::max()) ++globalPlayPressed;
    core::Settings::of(engine()).set(core::keys::kGlobalPlayPressed, globalPlayPressed);
}

// The text must be untranslated source text marked with N_, since the translation happens here.
// Being offline takes precedence over the reason passed in.
void AdsManager::sayUnavailable(const char* unavailable) {
    const bool online = engine().installed<engine::platform::Device>().networkReachable();
    core::MessageBox::show(*this, engine::i18n::tr(engine(), online ? unavailable : engine::i18n::N_("No Internet")),
                           MessageStyle::Warning);
}

void AdsManager::playRewardedVideo(int index) {
    if (!rewardedAdAvailable) {
        sayUnavailable(engine::i18n::N_("Ad Unavailable"));
        return;
    }
    // Subscribed before the show, so that a failure reported from inside that call is still
    // caught.
    subscribeVideoOutcome();
    engine().installed<sdk::ads::AdsSdk>().showRewardedVideo();
    rewardIndex = index;
}

void AdsManager::subscribeVideoOutcome() {
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    const engine::ObjectRef self = gameObject().ref();
    // At most once each: a video closed early leaves them subscribed, and the next
    // request must not make them pay twice.
    ads.rewardedVideoRewarded.subscribe(self, [this](const sdk::ads::Placement& p) { onVideoRewarded(p); });
    ads.rewardedVideoShowFailed.subscribe(self, [this](const sdk::ads::ShowError& e) { onVideoShowFailed(e); });
}

// Either outcome ends the request, so reward and failure both drop the pair together.
void AdsManager::unsubscribeVideoOutcome() {
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    ads.rewardedVideoRewarded.unsubscribe(gameObject().ref());
    ads.rewardedVideoShowFailed.unsubscribe(gameObject().ref());
}

void AdsManager::onVideoRewarded(const sdk::ads::Placement& placement) {
    (void)placement;
    // Index 0 is the one reward paid here; for any other index the video ends without coins or a
    // message.
    if (rewardIndex == 0) {
        int& silver = core::UniversalManager::state(engine()).silverCoinsCount;
        silver = core::addCoins(silver, kVideoReward);
        // The amount is part of the translated text, so a change to kVideoReward needs a change
        // here and in the translations.
        core::MessageBox::show(*this, engine::i18n::tr(engine(), "Ad Reward: 100 Silver coins"), MessageStyle::Reward);
    }
    unsubscribeVideoOutcome();
}

void AdsManager::onVideoShowFailed(const sdk::ads::ShowError& error) {
    (void)error;
    unsubscribeVideoOutcome();
    core::MessageBox::show(*this, engine::i18n::tr(engine(), "Ad Failure"), MessageStyle::Failure);
}

void AdsManager::onVideoAvailabilityChanged(bool available) { rewardedAdAvailable = available; }

// The flag stays false until the SDK's first report arrives, so an early request gets the "Offer
// Unavailable" or "No Internet" message.
void AdsManager::showOfferwall() {
    if (state(engine()).offerwallAvailable) {
        engine().installed<sdk::ads::AdsSdk>().showOfferwall(kOfferwallPlacement);
        return;
    }
    sayUnavailable(engine::i18n::N_("Offer Unavailable"));
}

void AdsManager::onOfferwallAvailable(bool canShowOfferwall) {
    // Kept in the shared state, so it outlives this component within the engine run.
    state(engine()).offerwallAvailable = canShowOfferwall;
    // Only the first report of the run counts.
    engine().installed<sdk::ads::AdsSdk>().offerwallAvailable.unsubscribe(gameObject().ref());
}

void AdsManager::onOfferwallCredited(const sdk::ads::CreditReport& report) {
    const auto credits = report.find("credits");
    const auto total = report.find("totalCredits");
    // Both keys are required even though the total is only logged; the payment uses credits alone.
    if (credits == report.end() || total == report.end()) {
        engine().log().warning("OfferwallAdCreditedEvent without credits or totalCredits: nothing paid");
        return;
    }
    engine().log().line("I got OfferwallAdCreditedEvent, current credits = " + credits->second +
                        "totalCredits = " + total->second);
    engine().log().line(credits->second);
    // A report that is not a number pays nothing; nor does one that would take coins away.
    const int n = std::max(0, parseInt32(credits->second).value_or(0));
    engine().log().line("Collected Offerwall Coins: +" + std::to_string(n));
    int& gold = core::UniversalManager::state(engine()).goldCoinsCount;
    gold = core::addCoins(gold, n);
    // English says "Gold coins" for any number, as the game always has; other languages take their forms.
    const std::string reward =
        engine::i18n::format(engine::i18n::trn(engine(), "Offer Reward: {n} Gold coins", "Offer Reward: {n} Gold coins",
                                               static_cast<std::uint64_t>(std::max(n, 0))),
                             {{"n", std::to_string(n)}});
    core::MessageBox::show(*this, reward, MessageStyle::Reward);
}

// Signs in twice over: to the game services SDK and to the social platform, whose local user
// decides whether the displays open.
void AdsManager::signIn() {
    const engine::ObjectRef self = gameObject().ref();
    engine().installed<sdk::games::GameServicesSdk>().manuallyAuthenticate([self](sdk::games::SignInStatus status) {
        if (engine::GameObject* o = self.get())
            if (auto* ads = o->getComponent<AdsManager>()) ads->onSignInDone(status);
    });
    // The result can be ignored because showLeaderboard() and showAchievements() ask for the
    // current state on every call.
    sdk::games::SocialPlatform::of(engine()).authenticateLocalUser([](bool) {});
}

// A signed-out player gets only the sign-in; the leaderboards do not open by themselves afterwards
// and must be asked for again.
void AdsManager::showLeaderboard() {
    if (sdk::games::SocialPlatform::of(engine()).localUserAuthenticated())
        engine().installed<sdk::games::GameServicesSdk>().showLeaderboardsUI();
    else signIn();
}

void AdsManager::showAchievements() {
    sdk::games::SocialPlatform& social = sdk::games::SocialPlatform::of(engine());
    if (social.localUserAuthenticated()) social.showAchievementsUI();
    else signIn();
}

// Bindings refer to operations by these exact strings, so a respelled name no longer matches what
// was bound to it.
void registerAdsManager(engine::Registry& registry) {
    registry.add<AdsManager>("AdsManager")
        .op("ShowAds", &AdsManager::showAds)
        .op("PlayRewardedAd", &AdsManager::playRewardedVideo)
        .op("ShowOfferwall", &AdsManager::showOfferwall)
        .op("SignIn", &AdsManager::signIn)
        .op("ShowLeaderboard", &AdsManager::showLeaderboard)
        .op("ShowAchievments", &AdsManager::showAchievements);
}

}  // namespace services
