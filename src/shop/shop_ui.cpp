/*
 * Runs the shop screen over two stores: the coin balances in the application manager's state and
 * the owned flags in the settings. The start sequence lists the panels from the scene and shows
 * the first; each frame then copies the balances to the texts and the save. A coin purchase and a
 * rewarded video end in the same steps: mark the title owned, update the card, note a map's index,
 * count the unlock. The video path is split in time, with the card kept in videoItem while two ads
 * events are awaited. Messages run as routines that need only the box.
 */
#include "shop/shop_ui.hpp"

#include "core/item_catalogue.hpp"
#include "core/message_box.hpp"
#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "sdk/ads/ads_sdk.hpp"
#include "services/ads_manager.hpp"
#include "shop/item_info.hpp"
#include "shop/message_styles.hpp"
#include "shop/purchase_counts.hpp"
#include "shop/weekend.hpp"

namespace shop {

namespace {

/// What a video reward message calls the item: in English its title, as the game
/// has always said it; in another language its name on the card, translated.
std::string rewardName(engine::Engine& engine, const std::string& title) {
    const auto& translations = engine::i18n::translations(engine);
    const core::Item* item = core::findItem(title);
    // An item missing from the catalogue has no label to translate, so its title is used in any
    // language.
    if (translations.language() == "en" || item == nullptr) return title;
    return translations.tr(std::string(item->label));
}

constexpr const char* kColorsPanel = "colorsPanel";
constexpr const char* kSkinsPanel = "skinsPanel";
constexpr const char* kOffersPanel = "offersPanel";

/// The items of a panel: the children of its first child's first child (none if it lacks either).
std::vector<engine::GameObject*> itemsUnder(engine::GameObject* panel) {
    engine::GameObject* first = panel != nullptr ? panel->child(0) : nullptr;
    engine::GameObject* holder = first != nullptr ? first->child(0) : nullptr;
    return holder != nullptr ? holder->children() : std::vector<engine::GameObject*>{};
}

// An empty reference is skipped, so callers need not check whether the scene has the object.
void setActive(const engine::ObjectRef& ref, bool active) {
    if (engine::GameObject* o = ref.get()) o->setActive(active);
}

/// The message routine. It holds the box by a weak reference only, so it may
/// outlive the shop: with the box gone it shows and hides nothing.
engine::Routine messageRoutine(engine::ObjectRef box, std::string message, float delay, engine::Color background,
                               engine::Color textColor) {
    // The parameters are taken by value because the coroutine keeps them in its frame until it
    // ends; a reference could dangle once the caller has returned.
    engine::GameObject* shown = box.get();
    if (shown == nullptr) co_return;
    shown->setActive(true);
    if (auto* image = shown->getComponent<engine::ui::Image>()) image->setColor(background);
    // Image and text are looked up separately, so a box that lacks one still shows the other.
    if (auto* text = shown->getComponentInChildren<engine::ui::Text>()) {
        text->setColor(textColor);
        text->setText(std::move(message));
    }
    // The box may be destroyed during this wait, so `shown` must not be used after it; the
    // reference is asked again instead.
    co_await engine::waitSeconds{delay};
    // No queue: the earliest routine's end hides the box, whatever it shows by then.
    if (engine::GameObject* after = box.get()) after->setActive(false);
}

}  // namespace

ShopUi::ClassState& ShopUi::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

// The strings are the fields' outside names, and some differ from the members: silverCoinText goes
// by "silverCoinT", videoItem by "adItem". Renaming a member must leave its string alone.
void ShopUi::reflect(engine::Reflector& r) {
    r.field("titleHeader", titleHeader);
    r.field("contentPanel", contentPanel);
    r.field("silverCoinT", silverCoinText);
    r.field("goldCoinT", goldCoinText);
    r.field("shopPanels", shopPanels);
    r.field("colorPanel", colorPanel);
    r.field("skinPanel", skinPanel);
    r.field("offerPanel", offerPanel);
    r.field("colorItems", colorItems);
    r.field("skinItems", skinItems);
    r.field("offerPanels", offerPanels);
    r.field("adItem", videoItem);
    r.field("rewardedAdAvailable", rewardedAdAvailable);
    r.field("rewardAdPanel", rewardAdPanel);
    r.field("offerwallPanel", offerwallPanel);
    r.field("surveyGiftPanel", surveyGiftPanel);
    r.field("shareGame", shareGame);
    r.field("reviewPanel", reviewPanel);
    r.field("messageBox", messageBox);
    r.field("offerMultiplierIcon", offerMultiplierIcon);
}

void ShopUi::reflectClassState(engine::Reflector& r) {
    // The shared state holds a plain pointer, so a local object reference is built for the
    // reflector, empty when no shop is live. Whatever a reflector writes into that local is
    // dropped on return.
    ShopUi* live = state(engine()).instance;
    engine::ObjectRef instance = live != nullptr ? live->gameObject().ref() : engine::ObjectRef();
    r.field("Instance", instance);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void ShopUi::onCreate() {
    ClassState& s = state(engine());
    // The first shop created takes the slot and hosts the messages. Another one created while it
    // lives changes neither.
    if (s.instance != nullptr) return;
    s.instance = this;
    core::MessageBox::setHost(*this, *this);
}

void ShopUi::onDestroy() {
    ClassState& s = state(engine());
    // Only the shop that holds the slot may clear it; otherwise destroying a second shop would
    // take the message host away from the live one.
    if (s.instance != this) return;
    s.instance = nullptr;
    core::MessageBox::clearHost(engine(), *this);
}

void ShopUi::onStart() {
    listPanels();
    // Must follow listPanels, which fills the list this index refers to. Index 0 is the content
    // panel's first child.
    setPanel(0);
    if (auto* header = titleHeader.get()) header->setSourceText(engine::i18n::N_("Colors"));
    for (std::size_t i = 1; i < shopPanels.size(); ++i) setActive(shopPanels[i], false);
    refreshCounters();
    // Decided once: the marker does not change while the screen stays open.
    setActive(offerMultiplierIcon, weekendMarkerShown(engine().installed<engine::platform::Device>()));
}

void ShopUi::onFrame(float dt) {
    (void)dt;
    // The balances belong to the application manager and can change without a purchase here, so
    // the texts are polled rather than updated on change.
    refreshCounters();
    // Every frame, changed or not: the store's write of an unchanged value costs nothing.
    const auto& s = core::UniversalManager::state(engine());
    // This is where the class saves the balances: purchase lowers only the shared number and
    // leaves the saving to the next frame.
    core::Settings::of(engine()).set(core::keys::kSilverCoins, s.silverCoinsCount);
    core::Settings::of(engine()).set(core::keys::kGoldCoins, s.goldCoinsCount);
}

void ShopUi::refreshCounters() {
    const auto& s = core::UniversalManager::state(engine());
    if (auto* t = silverCoinText.get()) t->setText(std::to_string(s.silverCoinsCount));
    if (auto* t = goldCoinText.get()) t->setText(std::to_string(s.goldCoinsCount));
}

// ---- Panels -------------------------------------------------------------------------------------

void ShopUi::listPanels() {
    // The lists are appended to and not cleared here, so this is meant to run once: a second call
    // would list every panel twice.
    engine::GameObject* content = contentPanel.get();
    if (content == nullptr) return;
    for (engine::GameObject* panel : content->children()) {
        // Child order becomes the index that setPanel takes, so reordering the panels in the scene
        // changes what each tab number shows.
        shopPanels.push_back(panel->ref());
        // Matched by name, wherever the panel stands among its siblings. A panel with another name
        // is still listed above but gets no reference of its own.
        if (panel->name() == kColorsPanel) colorPanel = panel->ref();
        else if (panel->name() == kSkinsPanel) skinPanel = panel->ref();
        else if (panel->name() == kOffersPanel) offerPanel = panel->ref();
    }
    // Read after the loop, since the panel may be found at any point in it. Without a panel the
    // list is empty and the log line says 0.
    const std::vector<engine::GameObject*> colours = itemsUnder(colorPanel.get());
    engine().log().line(std::to_string(colours.size()));
    for (engine::GameObject* item : colours) colorItems.push_back(item->ref());
    const std::vector<engine::GameObject*> skins = itemsUnder(skinPanel.get());
    engine().log().line(std::to_string(skins.size()));
    for (engine::GameObject* item : skins) skinItems.push_back(item->ref());
    // The entries lie one level higher than the items do: under the first child itself, not under
    // that child's first child.
    if (engine::GameObject* offers = offerPanel.get())
        if (engine::GameObject* entries = offers->child(0))
            for (engine::GameObject* entry : entries->children()) offerPanels.push_back(entry->ref());
}

void ShopUi::setPanel(int n) {
    // Hiding all of them first means at most one panel shows. With four panels, 3 shows the last,
    // while 4 or -1 leaves none.
    for (const engine::ObjectRef& panel : shopPanels) setActive(panel, false);
    if (n >= 0 && static_cast<std::size_t>(n) < shopPanels.size())
        setActive(shopPanels[static_cast<std::size_t>(n)], true);
}

void ShopUi::setPanelTitle(const std::string& title) {
    if (auto* header = titleHeader.get()) header->setSourceText(title);  // a tab's English caption
}

// ---- The message box ---------------------------------------------------------------------------

engine::Routine ShopUi::showTheMessage(std::string message, float delay, engine::Color warnBg, engine::Color warnText) {
    // Hands over a copy of the box's reference instead of being a coroutine itself, because a
    // member coroutine would still depend on `this` after the wait.
    return messageRoutine(messageBox, std::move(message), delay, warnBg, warnText);
}

engine::Routine ShopUi::showTheMessage(std::string text, core::MessageStyle style, float seconds) {
    // The style picks only the background; the text colour is the same for all styles.
    return showTheMessage(std::move(text), seconds, messageBackground(style), kMessageText);
}

void ShopUi::showMessage(std::string text, core::MessageStyle style) {
    // The shop's own messages run on the shop itself.
    startRoutine(showTheMessage(std::move(text), style, core::kMessageSeconds));
}

// ---- Buying with coins ------------------------------------------------------------------------------

void ShopUi::purchaseWithSilver(engine::GameObject* item) { purchase(item, false); }
void ShopUi::purchaseWithGold(engine::GameObject* item) { purchase(item, true); }

// Every check comes before the first change, so a refused purchase leaves balance, flag, card and
// counter as they were. A refusal is silent: no message is shown.
void ShopUi::purchase(engine::GameObject* item, bool gold) {
    ItemInfo* card = item != nullptr ? item->getComponent<ItemInfo>() : nullptr;
    if (card == nullptr) return;
    core::Settings settings = core::Settings::of(engine());
    // An owned title ends here, so a second press on a bought card neither charges nor counts
    // again.
    if (settings.ownedFlag(card->title) != 0) return;
    auto& s = core::UniversalManager::state(engine());
    // A reference, not a copy: the subtraction below must reach the shared balance.
    int& balance = gold ? s.goldCoinsCount : s.silverCoinsCount;
    const int price = gold ? card->goldCost : card->silverCost;
    // An exact match is enough: a balance of 100 buys at a price of 100 and leaves 0, while 99 is
    // refused.
    if (balance < price) return;
    balance -= price;
    settings.setOwned(card->title);
    card->becomeOwned(ItemInfo::kCoinGroup);
    // A map card's place among its siblings is its map index.
    if (categoryOf(card->title) == Category::Map) s.mapPurchased.push_back(static_cast<int>(item->siblingIndex()));
    // Shows the lowered balance at once instead of on the next frame.
    refreshCounters();
    countUnlock(engine(), card->title);
}

}  // namespace shop

// ---- Videos and offers -------------------------------------------------------------------------------

namespace shop {

void ShopUi::onEnable() {
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    // Subscriptions are keyed by the screen's object, and the same reference is what unsubscribes
    // them later.
    const engine::ObjectRef self = gameObject().ref();
    ads.rewardedVideoAvailabilityChanged.subscribe(self,
                                                   [this](bool available) { onVideoAvailabilityChanged(available); });
    ads.offerwallAvailable.subscribe(self, [this](bool can) { onOfferwallAvailable(can); });
}

void ShopUi::onDisable() {
    engine().installed<sdk::ads::AdsSdk>().rewardedVideoAvailabilityChanged.unsubscribe(gameObject().ref());
}

void ShopUi::useOffer(int offerNo) {
    // Turning other numbers away here lets the final else below mean exactly offer 1.
    if (offerNo != 0 && offerNo != 1) return;
    services::AdsManager* ads = services::AdsManager::state(engine()).instance;
    if (ads == nullptr) {
        // Before the policy question is answered there is no ads service to ask;
        // say so rather than leave the button dead.
        sayUnavailable(offerNo == 0 ? engine::i18n::N_("Ad Unavailable") : engine::i18n::N_("Offer Unavailable"));
        return;
    }
    // This is the ads service's own video for coins, not the playRewardedVideo of this class: it
    // sets no pending card and subscribes nothing here.
    if (offerNo == 0) ads->playRewardedVideo(0);
    else ads->showOfferwall();
}

void ShopUi::watchVideoForItem(engine::GameObject* item) {
    // Each request replaces the pending card, even if no video turns out to be ready. A null item
    // empties the reference, and a reward that finds no card unlocks nothing.
    videoItem = item != nullptr ? item->ref() : engine::ObjectRef();
    playRewardedVideo();
}

void ShopUi::playRewardedVideo() {
    // The flag starts false, so until the ads SDK first reports a video ready, a request ends in
    // the message.
    if (!rewardedAdAvailable) {
        sayUnavailable(engine::i18n::N_("Ad Unavailable"));
        return;
    }
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    const engine::ObjectRef self = gameObject().ref();
    // One subscription each: a video closed early leaves the pair waiting, and the
    // next request replaces it rather than adding a second.
    ads.rewardedVideoRewarded.subscribe(self, [this](const sdk::ads::Placement& p) { onVideoRewarded(p); });
    ads.rewardedVideoShowFailed.subscribe(self, [this](const sdk::ads::ShowError& e) { onVideoShowFailed(e); });
    // Comes after both subscriptions, so an outcome reported during the call itself still reaches
    // its handler.
    ads.showRewardedVideo();
}

void ShopUi::onVideoRewarded(const sdk::ads::Placement& placement) {
    (void)placement;
    engine::GameObject* item = videoItem.get();
    ItemInfo* card = item != nullptr ? item->getComponent<ItemInfo>() : nullptr;
    if (card == nullptr) return;  // no card pending
    // From here the steps match a coin purchase without the charge; the card's prices play no
    // part.
    core::Settings::of(engine()).setOwned(card->title);
    card->becomeOwned(ItemInfo::kAdGroup);
    if (categoryOf(card->title) == Category::Map)
        core::UniversalManager::state(engine()).mapPurchased.push_back(static_cast<int>(item->siblingIndex()));
    countUnlock(engine(), card->title);
    // The card stays in videoItem, so ending the subscriptions is what keeps a later reward event
    // from unlocking and counting it again.
    unsubscribeRewardPair();
    // The name is filled in after the sentence is translated, so a translation can place {item}
    // where its grammar needs it.
    showMessage(engine::i18n::format(engine::i18n::tr(engine(), "Ad Reward: {item}"),
                                     {{"item", rewardName(engine(), card->title)}}),
                core::MessageStyle::Reward);
}

void ShopUi::onVideoShowFailed(const sdk::ads::ShowError& error) {
    (void)error;
    showMessage(engine::i18n::tr(engine(), "Ad Failure"), core::MessageStyle::Failure);
    // The failed card stays in videoItem but no longer listens; pressing its button again
    // subscribes the pair anew.
    unsubscribeRewardPair();
}

// The two go together: once either outcome has been handled, the other must not answer for the
// same request.
void ShopUi::unsubscribeRewardPair() {
    sdk::ads::AdsSdk& ads = engine().installed<sdk::ads::AdsSdk>();
    ads.rewardedVideoRewarded.unsubscribe(gameObject().ref());
    ads.rewardedVideoShowFailed.unsubscribe(gameObject().ref());
}

void ShopUi::onVideoAvailabilityChanged(bool available) {
    // playRewardedVideo reads this flag, so a false report turns card videos away until a true one
    // arrives.
    rewardedAdAvailable = available;
    // An entry that cannot be served goes to the end of the list, and stays there.
    if (!available)
        if (engine::GameObject* entry = rewardAdPanel.get()) entry->setAsLastSibling();
}

void ShopUi::onOfferwallAvailable(bool canShowOfferwall) {
    // Only a refusal moves the entry; a true report leaves the order alone.
    if (!canShowOfferwall)
        if (engine::GameObject* entry = offerwallPanel.get()) entry->setAsLastSibling();
    // Only the first report after the screen is enabled counts.
    engine().installed<sdk::ads::AdsSdk>().offerwallAvailable.unsubscribe(gameObject().ref());
}

void ShopUi::sayUnavailable(const char* unavailable) {
    // Asked at the moment of the press, and being offline takes precedence over the caller's
    // reason. Callers pass the English text marked with N_, because the translation happens here.
    const bool online = engine().installed<engine::platform::Device>().networkReachable();
    showMessage(engine::i18n::tr(engine(), online ? unavailable : engine::i18n::N_("No Internet")),
                core::MessageStyle::Warning);
}

}  // namespace shop
