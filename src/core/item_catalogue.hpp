// The item catalogue: every colour, skin and map the game knows, with how it is
// drawn and what it costs. It is the one list the pawns and the bot (their look),
// the shop (its cards) and the setup screen (its choices) read, so adding an item
// is adding one row to the table in item_catalogue.cpp.
//
// An item's title is its name everywhere: on its shop card, on the setup screen,
// in Player1Skin / Player2Skin, and in its owned flag (title + "buy"). Colour
// titles contain "Disk", skin titles "Skin", map titles are "map" + number; the
// purchase counters tell the categories apart by exactly these substrings.
#pragma once

#include "engine/base/math.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace engine::render {
class SpriteRenderer;
}

namespace core {

struct Item {
    enum class Kind { Colour, Skin, Map };
    /// How the shop offers the item: for silver or gold coins, or for watching a video.
    enum class Cost { Coins, Video };

    std::string_view title;  ///< the stored name, compared exactly ("blueDisk", "foxSkin", "map3")
    std::string_view label;  ///< what the player reads on a card ("Blue", "Fox", "Map 3")
    Kind kind;
    std::string_view sprite;  ///< resource path ("Player/silver_coin")
    engine::Color tint;
    int silverCost;  ///< never negative
    int goldCost;    ///< never negative
    Cost cost;
};

/// Every item: the colours, then the skins, then the maps in map order (map 1 first).
[[nodiscard]] std::span<const Item> catalogue();
/// The items of one kind, in catalogue order.
[[nodiscard]] std::vector<const Item*> itemsOf(Item::Kind kind);
/// The item titled exactly `title` (case-sensitive), or nullptr.
[[nodiscard]] const Item* findItem(std::string_view title);
/// How many maps there are (map numbers run 1 to mapCount()).
[[nodiscard]] int mapCount();

/// The card's `costType` text for a cost: "coinGem" or "watchAd".
[[nodiscard]] std::string_view costTypeName(Item::Cost cost);
/// "colour", "skin" or "map", as scene files name a kind.
[[nodiscard]] std::string_view kindName(Item::Kind kind);
/// The kind a scene file names; false for any other text.
bool parseKind(std::string_view name, Item::Kind& out);

/// The colour or skin a stored appearance name selects, or nullptr (maps and
/// unknown names are no appearance).
[[nodiscard]] const Item* findAppearance(std::string_view name);
/// Sets the renderer's sprite and then its colour from the appearance named
/// `name`. A name that is no appearance leaves the renderer as it was and
/// returns false.
bool applyAppearance(engine::render::SpriteRenderer& renderer, std::string_view name);

}  // namespace core
