// ItemInfo: one item card of the shop. It shows the item's picture and its two
// prices, and which of its groups is shown says what the player can do with it:
//
//   child 1  the coin purchase group (the silver and gold buttons with their prices)
//   child 2  the ad purchase group (the watch-a-video button)
//   child 4  the owned marker
//
// The scene has all three hidden; the card's start shows at most one, from the
// item's owned flag (title + "buy") and its cost type. A card laid out by a
// CatalogueList takes title, prices, picture and cost type from the catalogue.
#pragma once

#include "core/catalogue_list.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/object.hpp"

#include <string>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace shop {

class ItemInfo final : public engine::Behaviour, public core::ItemView {
public:
    /// Children by position (see above).
    static constexpr std::size_t kCoinGroup = 1;
    static constexpr std::size_t kAdGroup = 2;
    static constexpr std::size_t kOwnedMarker = 4;

    std::string title;
    int silverCost = 0;
    int goldCost = 0;
    std::string sprite;                ///< resource path of the picture
    engine::Color spriteColour;        ///< its tint
    std::string costType = "coinGem";  ///< "coinGem" for coins, "watchAd" for a video
    engine::ComponentRef<engine::ui::Image> image;
    engine::ComponentRef<engine::ui::Text> silverPriceText;
    engine::ComponentRef<engine::ui::Text> goldPriceText;
    /// The name the player reads (not part of the stored item): the catalogue's label.
    engine::ComponentRef<engine::ui::Text> nameText;

    void reflect(engine::Reflector& r) override;
    void showItem(const core::Item& item) override;
    void onStart() override;

    /// The purchase (or video unlock) went through: `group` is hidden and the owned marker shown.
    void becomeOwned(std::size_t group);
};

}  // namespace shop
