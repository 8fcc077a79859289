// The item catalogue that pawns, the bot, the setup screen and the shop share:
// its titles and kinds, the category substrings the purchase counters rely on,
// and the appearance lookup that must match exactly or not at all.
#include "core/item_catalogue.hpp"

#include "engine/objects/engine.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using Kind = core::Item::Kind;
using Cost = core::Item::Cost;

TEST(ItemCatalogue, EightColoursSixSkinsSixMapsEachNamedOnceAndDrawable) {
    // The set holds views into the catalogue's titles; insert reports false in its second member
    // when a title is already there, which is how duplicates show.
    std::set<std::string_view> titles;
    int count[3] = {0, 0, 0};
    int videos[3] = {0, 0, 0};
    for (const core::Item& item : core::catalogue()) {
        SCOPED_TRACE(std::string(item.title));
        EXPECT_TRUE(titles.insert(item.title).second) << "named twice";
        EXPECT_FALSE(item.label.empty());
        EXPECT_GE(item.silverCost, 0);
        EXPECT_GE(item.goldCost, 0);
        // The kind's numeric value indexes both tallies, so kinds must stay within 0 to 2, with
        // colours at 0, skins at 1 and maps at 2 for the totals checked at the end. A further kind
        // would need larger arrays.
        const auto k = static_cast<int>(item.kind);
        // Counted before the switch, so that the map check sees a number starting at one: the
        // first map finds count[k] == 1 and must be titled "map1".
        ++count[k];
        if (item.cost == Cost::Video) ++videos[k];
        switch (item.kind) {
            case Kind::Colour:
                // The substrings keep the categories apart: a colour's title contains "Disk",
                // while a skin's contains "Skin" and must not contain "Disk", or it would match
                // both. Colours share one sprite and differ by tint; skins keep a white tint and
                // differ by sprite.
                EXPECT_NE(item.title.find("Disk"), std::string_view::npos);
                EXPECT_EQ(item.sprite, "Player/silver_coin");
                break;
            case Kind::Skin:
                EXPECT_EQ(item.title.find("Disk"), std::string_view::npos);
                EXPECT_NE(item.title.find("Skin"), std::string_view::npos);
                EXPECT_EQ(item.tint, (engine::Color{1, 1, 1, 1}));
                break;
            case Kind::Map:
                // Maps stand in map order: the k-th map is titled "map" + k.
                EXPECT_EQ(item.title, "map" + std::to_string(count[k]));
                break;
        }
        // Every sprite the catalogue names is shipped.
        const std::string file = std::string(MAZEBAGS_DATA_DIR "/assets/") + std::string(item.sprite) + ".svg";
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(count[0], 8);
    EXPECT_EQ(count[1], 6);
    EXPECT_EQ(count[2], 6);
    EXPECT_EQ(core::mapCount(), 6);
    // At least one item of each kind is unlocked by a video, most cost coins.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(videos[k], 1);
        // Integer division sets the limit: among eight colours fewer than 4 may be video items,
        // among six skins or six maps fewer than 3.
        EXPECT_LT(videos[k], count[k] / 2);
    }
    EXPECT_EQ(core::itemsOf(Kind::Skin).size(), 6u);
    EXPECT_EQ(core::itemsOf(Kind::Map).front()->title, "map1");
}

TEST(ItemCatalogue, LooksUpExactTitlesAndOnlyColoursAndSkinsAreAppearances) {
    // The near misses cover wrong case, a trailing space, a bare part of a title, a sprite's file
    // name and a map number past the last. "map3" separates the two lookups: findItem knows it,
    // but findAppearance gives null because a map cannot be worn by a pawn.
    const struct {
        const char* name;
        bool item;
        const char* appearance;  // nullptr: not an appearance
    } cases[] = {
        {"blueDisk", true, "Player/silver_coin"},
        {"pigSkin", true, "Player/pigPlayer"},
        {"mouseSkin", true, "Player/mousePlayer"},
        {"map3", true, nullptr},
        {"BlueDisk", false, nullptr},
        {"bluedisk", false, nullptr},
        {"blueDisk ", false, nullptr},
        {"blue", false, nullptr},
        {"", false, nullptr},
        {"Disk", false, nullptr},
        {"catPlayer", false, nullptr},
        {"map7", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::findItem(c.name) != nullptr, c.item);
        const core::Item* row = core::findAppearance(c.name);
        if (c.appearance == nullptr) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->sprite, c.appearance);
        }
    }
}

TEST(ItemCatalogue, NamesOfKindsAndCostTypesRoundTrip) {
    for (Kind kind : {Kind::Colour, Kind::Skin, Kind::Map}) {
        Kind back = Kind::Colour;
        EXPECT_TRUE(core::parseKind(core::kindName(kind), back));
        EXPECT_EQ(back, kind);
    }
    // Starts as Skin, which differs from what the text would mean if case were ignored, so a
    // failed parse that still wrote its output would show.
    Kind untouched = Kind::Skin;
    EXPECT_FALSE(core::parseKind("Colour", untouched));
    EXPECT_EQ(untouched, Kind::Skin);
    EXPECT_EQ(core::costTypeName(Cost::Coins), "coinGem");
    EXPECT_EQ(core::costTypeName(Cost::Video), "watchAd");
}

TEST(ItemCatalogue, AppliesSpriteAndTintOrLeavesTheRendererAlone) {
    // The renderer starts with a sprite and colour that neither name could produce, so a partial
    // change would be noticed. "YellowDisk" fails on its capital letter, while "map2" is a real
    // item that is no appearance.
    testing_support::QuietEngine e;
    engine::registerPresentationComponents(e.registry());
    auto& r = e.createObject("Pawn").addComponent<engine::render::SpriteRenderer>();
    r.setSprite("Player/catPlayer");
    r.setColor({0.2f, 0.3f, 0.4f, 1});
    for (const char* notAnAppearance : {"YellowDisk", "map2"}) {
        EXPECT_FALSE(core::applyAppearance(r, notAnAppearance));
        EXPECT_EQ(r.sprite(), "Player/catPlayer");
        EXPECT_EQ(r.color(), (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    }
    EXPECT_TRUE(core::applyAppearance(r, "yellowDisk"));
    EXPECT_EQ(r.sprite(), "Player/silver_coin");
    EXPECT_EQ(r.color(), (engine::Color{1, 235.0f / 255, 4.0f / 255, 1}));
}

}  // namespace
