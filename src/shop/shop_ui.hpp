// ShopUi: the shop screen. It lists its content panels (colours, skins, maps,
// offers) and their items at start, switches panels for the tab buttons, shows
// both coin balances and writes them to the save every frame, shows the weekend
// marker, buys items for coins, unlocks items for a watched video, hands the coin
// offers to the ads service, and hosts the message box that the shop and the ads
// service show their outcomes in.
//
// The layout it finds things in (by position and by name):
//   contentPanel's direct children are the content panels, the colours panel
//   ("colorsPanel") first; the colour items are the children of the colours
//   panel's first child's first child, the skin items the same under "skinsPanel";
//   the offer entries are the children of "offersPanel"'s first child.
//
// Balances live in the application manager; this screen only shows and stores them.
#pragma once

#include "core/message_box.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/object.hpp"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace sdk::ads {
struct Placement;
struct ShowError;
}  // namespace sdk::ads

namespace shop {

class ShopUi final : public engine::Behaviour, public core::MessageBoxHost {
public:
    // ---- Shared state (one copy per engine run) ----------------------------------
    struct ClassState {
        /// The live shop screen, or nullptr.
        ShopUi* instance = nullptr;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    // ---- Fields, in this order ----------------------------------------------------
    engine::ComponentRef<engine::ui::Text> titleHeader;
    engine::ObjectRef contentPanel;
    engine::ComponentRef<engine::ui::Text> silverCoinText;
    engine::ComponentRef<engine::ui::Text> goldCoinText;
    std::vector<engine::ObjectRef> shopPanels;
    engine::ObjectRef colorPanel;
    engine::ObjectRef skinPanel;
    engine::ObjectRef offerPanel;
    std::vector<engine::ObjectRef> colorItems;
    std::vector<engine::ObjectRef> skinItems;
    std::vector<engine::ObjectRef> offerPanels;
    /// The card whose video reward is pending (it stays set after the reward).
    engine::ObjectRef videoItem;
    /// Whether the ads SDK last reported a rewarded video ready to this screen.
    bool rewardedAdAvailable = false;
    engine::ObjectRef rewardAdPanel;
    engine::ObjectRef offerwallPanel;
    engine::ObjectRef surveyGiftPanel;
    engine::ObjectRef shareGame;
    engine::ObjectRef reviewPanel;
    /// An image (the background) with a text among its descendants; inactive while no message shows.
    engine::ObjectRef messageBox;
    /// The weekend marker.
    engine::ObjectRef offerMultiplierIcon;

    // ---- Operations ---------------------------------------------------------------
    /// Fills the panel, item and entry lists from the layout (the start sequence's first step).
    void listPanels();
    /// Hides every content panel, then shows panel `n` (none for an index out of range).
    void setPanel(int n);
    /// The header text above the panels.
    void setPanelTitle(const std::string& title);
    /// The offer entries' buttons: 0 a rewarded video for silver coins, 1 the
    /// offerwall for gold coins (both through the ads service); others nothing.
    void useOffer(int offerNo);
    /// A routine that shows `message` in the message box, on `warnBg` in `warnText`,
    /// for `delay` seconds of game time, then hides the box. Returned unstarted: the
    /// caller starts it on an object of its own. Once this screen is gone the routine
    /// shows nothing and hides nothing.
    [[nodiscard]] engine::Routine showTheMessage(std::string message, float delay, engine::Color warnBg,
                                                 engine::Color warnText);
    /// The same in one of the three styles: the message box as the rest of the
    /// game sees it (core::MessageBox; the live shop is its host).
    [[nodiscard]] engine::Routine showTheMessage(std::string text, core::MessageStyle style, float seconds) override;

    /// A card's silver and gold buttons, with the card object.
    void purchaseWithSilver(engine::GameObject* item);
    void purchaseWithGold(engine::GameObject* item);
    /// A card's watch-a-video button, with the card object.
    void watchVideoForItem(engine::GameObject* item);
    /// Asks the ads SDK for a video for the pending card.
    void playRewardedVideo();

    // The ads SDK's events: the pair subscribed for a card's video request, and the
    // availability reports (subscribed while the screen is enabled).
    void onVideoRewarded(const sdk::ads::Placement& placement);
    void onVideoShowFailed(const sdk::ads::ShowError& error);
    void onVideoAvailabilityChanged(bool available);
    void onOfferwallAvailable(bool canShowOfferwall);

    // ---- Engine hooks ---------------------------------------------------------------
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame(float dt) override;
    void onDestroy() override;

private:
    void purchase(engine::GameObject* item, bool gold);
    void refreshCounters();
    void showMessage(std::string text, core::MessageStyle style);
    /// "No Internet" when the device is offline, otherwise `unavailable`, as a warning.
    void sayUnavailable(const char* unavailable);
    void unsubscribeRewardPair();
};

}  // namespace shop
