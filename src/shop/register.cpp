/*
 * Ties the names that scenes use to the shop's C++ types and methods, so a method can be renamed
 * while its string stays.
 */
#include "shop/register.hpp"

#include "engine/objects/registry.hpp"
#include "shop/item_info.hpp"
#include "shop/shop_ui.hpp"

namespace shop {

void registerShopComponents(engine::Registry& registry) {
    registry.add<ShopUi>("shopUI")
        .op("SetPanel", &ShopUi::setPanel)
        .op("SetPanelTitle", &ShopUi::setPanelTitle)
        .op("UseOffer", &ShopUi::useOffer)
        .op("PurchaseItemSilver", &ShopUi::purchaseWithSilver)
        .op("PurchaseItemGold", &ShopUi::purchaseWithGold)
        .op("WatchAdRewardItem", &ShopUi::watchVideoForItem);
    // Registered without operations: a card's buttons call ShopUi with the card object.
    registry.add<ItemInfo>("itemInfo");
}

}  // namespace shop
