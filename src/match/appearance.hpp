// The appearance table: the colour and skin names a player can choose (the
// shop's item titles), each with the sprite and tint that draw it. Pawns, the
// bot, the menus' previews and the shop's cards all look a name up here.
#pragma once

#include "engine/base/math.hpp"

#include <span>
#include <string_view>

namespace engine::render {
class SpriteRenderer;
}

namespace match {

struct Appearance {
    enum class Kind { Colour, Skin };
    std::string_view name;    ///< the stored name, compared exactly ("blueDisk", "foxSkin")
    Kind kind;
    std::string_view sprite;  ///< resource path ("Player/silver_coin")
    engine::Color tint;
};

/// Every colour and skin, colours first, in the order the shop lists them.
[[nodiscard]] std::span<const Appearance> appearances();
/// The row named exactly `name` (case-sensitive), or nullptr.
[[nodiscard]] const Appearance* findAppearance(std::string_view name);
/// Sets the renderer's sprite and then its colour from the row named `name`.
/// A name not in the table leaves the renderer as it was and returns false.
bool applyAppearance(engine::render::SpriteRenderer& renderer, std::string_view name);

}  // namespace match
