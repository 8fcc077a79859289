#include "core/item_catalogue.hpp"

#include "engine/i18n/translations.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace core {

namespace {

using Kind = Item::Kind;
using Cost = Item::Cost;
// The labels are what the player reads on cards: marked, and shown in the player's language.
using engine::i18n::N_;

constexpr std::string_view kDisk = "Player/silver_coin";
constexpr engine::Color kWhite{1, 1, 1, 1};

// Every disk shares the coin sprite and is told apart by its tint alone; the
// skins carry their own colours and draw untinted, as do the map pictures.
// The two starting disks and map 1 are owned from the first start, so their
// prices are never asked. One colour, one skin and one map are unlocked by a
// video instead of coins.
constexpr std::array<Item, 20> kItems{{
    {"blueDisk", N_("Blue"), Kind::Colour, kDisk, {0, 0, 1, 1}, 0, 0, Cost::Coins},
    {"redDisk", N_("Red"), Kind::Colour, kDisk, {1, 0, 0, 1}, 0, 0, Cost::Coins},
    {"lightGreenDisk", N_("Green"), Kind::Colour, kDisk, {0, 1, 0, 1}, 100, 10, Cost::Coins},
    {"cyanDisk", N_("Cyan"), Kind::Colour, kDisk, {0, 1, 1, 1}, 150, 15, Cost::Coins},
    {"pinkDisk", N_("Pink"), Kind::Colour, kDisk, {1, 0, 1, 1}, 150, 15, Cost::Coins},
    {"yellowDisk", N_("Yellow"), Kind::Colour, kDisk, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}, 0, 0, Cost::Video},
    {"orangeDisk", N_("Orange"), Kind::Colour, kDisk, {1, 140.0f / 255.0f, 0, 1}, 200, 20, Cost::Coins},
    {"purpleDisk", N_("Purple"), Kind::Colour, kDisk, {175.0f / 255.0f, 0, 1, 1}, 250, 25, Cost::Coins},
    {"catSkin", N_("Cat"), Kind::Skin, "Player/catPlayer", kWhite, 400, 40, Cost::Coins},
    {"chickenSkin", N_("Chicken"), Kind::Skin, "Player/chickenPlayer", kWhite, 400, 40, Cost::Coins},
    {"foxSkin", N_("Fox"), Kind::Skin, "Player/foxPlayer", kWhite, 0, 0, Cost::Video},
    {"mouseSkin", N_("Mouse"), Kind::Skin, "Player/mousePlayer", kWhite, 500, 50, Cost::Coins},
    {"pigSkin", N_("Pig"), Kind::Skin, "Player/pigPlayer", kWhite, 500, 50, Cost::Coins},
    {"rabbitSkin", N_("Rabbit"), Kind::Skin, "Player/rabbitPlayer", kWhite, 600, 60, Cost::Coins},
    {"map1", N_("Map 1"), Kind::Map, "Maps/map1", kWhite, 0, 0, Cost::Coins},
    {"map2", N_("Map 2"), Kind::Map, "Maps/map2", kWhite, 300, 30, Cost::Coins},
    {"map3", N_("Map 3"), Kind::Map, "Maps/map3", kWhite, 500, 50, Cost::Coins},
    {"map4", N_("Map 4"), Kind::Map, "Maps/map4", kWhite, 0, 0, Cost::Video},
    {"map5", N_("Map 5"), Kind::Map, "Maps/map5", kWhite, 800, 80, Cost::Coins},
    {"map6", N_("Map 6"), Kind::Map, "Maps/map6", kWhite, 1000, 100, Cost::Coins},
}};

// A negative price would pay the buyer; the table cannot hold one.
static_assert(std::all_of(kItems.begin(), kItems.end(),
                          [](const Item& item) { return item.silverCost >= 0 && item.goldCost >= 0; }),
              "an item's price must not be negative");

}  // namespace

std::span<const Item> catalogue() { return kItems; }

std::vector<const Item*> itemsOf(Item::Kind kind) {
    std::vector<const Item*> out;
    for (const Item& item : kItems)
        if (item.kind == kind) out.push_back(&item);
    return out;
}

const Item* findItem(std::string_view title) {
    for (const Item& item : kItems)
        if (item.title == title) return &item;
    return nullptr;
}

int mapCount() {
    return static_cast<int>(
        std::count_if(kItems.begin(), kItems.end(), [](const Item& item) { return item.kind == Kind::Map; }));
}

std::string_view costTypeName(Item::Cost cost) { return cost == Cost::Video ? "watchAd" : "coinGem"; }

std::string_view kindName(Item::Kind kind) {
    switch (kind) {
        case Kind::Colour: return "colour";
        case Kind::Skin: return "skin";
        case Kind::Map: return "map";
    }
    return "colour";
}

bool parseKind(std::string_view name, Item::Kind& out) {
    for (Kind kind : {Kind::Colour, Kind::Skin, Kind::Map}) {
        if (kindName(kind) == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

const Item* findAppearance(std::string_view name) {
    const Item* item = findItem(name);
    return item != nullptr && item->kind != Kind::Map ? item : nullptr;
}

bool applyAppearance(engine::render::SpriteRenderer& renderer, std::string_view name) {
    const Item* item = findAppearance(name);
    if (item == nullptr) return false;
    renderer.setSprite(std::string(item->sprite));
    renderer.setColor(item->tint);
    return true;
}

}  // namespace core
