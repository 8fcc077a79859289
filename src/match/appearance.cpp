/*
 * Holds the fixed table of looks and the two steps built on it: a name finds its row, and the row
 * dresses a renderer. The table is constant static data, so the span and the row pointers handed
 * out stay valid for the whole run and may be kept.
 */
#include "match/appearance.hpp"

#include "engine/render/sprite_renderer.hpp"

#include <array>

namespace match {

namespace {

using Kind = Appearance::Kind;

constexpr std::string_view kDisk = "Player/silver_coin";
constexpr engine::Color kWhite{1, 1, 1, 1};

// Every disk shares the coin sprite and is told apart by its tint alone; the
// skins carry their own colours and draw untinted.
constexpr std::array<Appearance, 14> kTable{{
    {"blueDisk", Kind::Colour, kDisk, {0, 0, 1, 1}},
    {"redDisk", Kind::Colour, kDisk, {1, 0, 0, 1}},
    {"lightGreenDisk", Kind::Colour, kDisk, {0, 1, 0, 1}},
    {"cyanDisk", Kind::Colour, kDisk, {0, 1, 1, 1}},
    {"pinkDisk", Kind::Colour, kDisk, {1, 0, 1, 1}},
    {"yellowDisk", Kind::Colour, kDisk, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
    {"orangeDisk", Kind::Colour, kDisk, {1, 140.0f / 255.0f, 0, 1}},
    {"purpleDisk", Kind::Colour, kDisk, {175.0f / 255.0f, 0, 1, 1}},
    {"catSkin", Kind::Skin, "Player/catPlayer", kWhite},
    {"chickenSkin", Kind::Skin, "Player/chickenPlayer", kWhite},
    {"foxSkin", Kind::Skin, "Player/foxPlayer", kWhite},
    {"mouseSkin", Kind::Skin, "Player/mousePlayer", kWhite},
    {"pigSkin", Kind::Skin, "Player/pigPlayer", kWhite},
    {"rabbitSkin", Kind::Skin, "Player/rabbitPlayer", kWhite},
}};

}  // namespace

std::span<const Appearance> appearances() { return kTable; }

const Appearance* findAppearance(std::string_view name) {
    // Bound by reference because the address returned must be that of the table's own row, not of
    // a loop copy that is gone on return.
    for (const auto& row : kTable)
        if (row.name == name) return &row;
    return nullptr;
}

bool applyAppearance(engine::render::SpriteRenderer& renderer, std::string_view name) {
    const Appearance* row = findAppearance(name);
    if (row == nullptr) return false;
    renderer.setSprite(std::string(row->sprite));
    // Set for skins as well: their white replaces an earlier disk's tint, so a renderer going from
    // redDisk to foxSkin does not stay red.
    renderer.setColor(row->tint);
    return true;
}

}  // namespace match
