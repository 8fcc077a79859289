/*
 * Makes the shop's two components known by name and ties shopUI's button operations to its
 * methods.
 */
#include "shop/register.hpp"

#include "engine/objects/registry.hpp"
#include "shop/item_info.hpp"
#include "shop/shop_ui.hpp"

namespace shop {

void registerShopComponents(engine::Registry& registry) {
    registry.add<shopUI>("shopUI")
        .op("SetPanel", &shopUI::SetPanel)
        .op("SetPanelTitle", &shopUI::SetPanelTitle)
        .op("UseOffer", &shopUI::UseOffer)
        .op("PurchaseItemSilver", &shopUI::PurchaseItemSilver)
        .op("PurchaseItemGold", &shopUI::PurchaseItemGold)
        .op("WatchAdRewardItem", &shopUI::WatchAdRewardItem);
    // No operations are bound: the card is driven by its hooks and by shopUI's calls.
    registry.add<itemInfo>("itemInfo");
}

}  // namespace shop
