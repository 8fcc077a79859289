/*
 * Fills an item card and picks which of its child groups is visible. showItem() copies a catalogue
 * item into the fields, and onStart() later draws them and reads the owned flag; becomeOwned()
 * switches the card after a purchase.
 */
#include "shop/item_info.hpp"

#include "core/settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace shop {

void ItemInfo::reflect(engine::Reflector& r) {
    r.field("title", title);
    r.field("silverCost", silverCost);
    r.field("goldCost", goldCost);
    r.field("spr", sprite);
    r.field("sprColor", spriteColour);
    r.field("costType", costType);
    r.field("Img", image);
    r.field("silverCoinT", silverPriceText);
    r.field("goldCoinT", goldPriceText);
    r.field("nameT", nameText);
    // Prices are checked only when values are being read in, not when they are written out.
    if (r.reading()) {
        // A negative price would pay the buyer instead of charging them.
        if (silverCost < 0) r.fail("silverCost", "a price must not be negative");
        if (goldCost < 0) r.fail("goldCost", "a price must not be negative");
    }
}

// Only the name reaches the screen here; picture and prices wait for onStart(), so this must run
// before it.
void ItemInfo::showItem(const core::Item& item) {
    title = std::string(item.title);
    silverCost = item.silverCost;
    goldCost = item.goldCost;
    sprite = std::string(item.sprite);
    spriteColour = item.tint;
    costType = std::string(core::costTypeName(item.cost));
    if (engine::ui::Text* name = nameText.get()) name->setSourceText(std::string(item.label));
}

void ItemInfo::onStart() {
    if (engine::ui::Image* img = image.get()) {
        img->setSprite(sprite);
        img->setColor(spriteColour);
    }
    if (engine::ui::Text* t = silverPriceText.get()) t->setText(std::to_string(silverCost));
    if (engine::ui::Text* t = goldPriceText.get()) t->setText(std::to_string(goldCost));

    auto show = [this](std::size_t index) {
        // A card without a child at that position is left as it is.
        if (engine::GameObject* child = gameObject().child(index)) child->setActive(true);
    };
    const int owned = core::Settings::of(engine()).ownedFlag(title);
    if (owned == 1) {
        show(kOwnedMarker);
    } else if (owned == 0) {
        // A cost type other than these two shows no purchase group.
        if (costType == "coinGem") show(kCoinGroup);
        else if (costType == "watchAd") show(kAdGroup);
    }
    // Any other flag value is neither owned nor for sale: nothing shows.
}

// Changes only what is visible; the caller stores the ownership.
void ItemInfo::becomeOwned(std::size_t group) {
    if (engine::GameObject* child = gameObject().child(group)) child->setActive(false);
    if (engine::GameObject* marker = gameObject().child(kOwnedMarker)) marker->setActive(true);
}

}  // namespace shop
