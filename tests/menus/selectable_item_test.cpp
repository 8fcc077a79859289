// The setup screen's colours and skins: one item per appearance for each player,
// locks that follow the owned flags, a pick that is stored and previewed at once
// and drawn by the match, and a locked pick that points to the shop.
#include "menus/selectable_item.hpp"

#include "core/item_catalogue.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "menus/setup_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using setup_testing::kArea;
using setup_testing::SetupEngine;
namespace keys = core::keys;

// The last node of the path is the catalogue title, so catSkin for player 2 is
// "Canvas/PlayerConfig/P2Column/Skins/List/catSkin". An item renamed in the catalogue needs the
// same name in the scene.
std::string itemPath(int player, const core::Item& item) {
    const char* row = item.kind == core::Item::Kind::Colour ? "Colours" : "Skins";
    return std::string(kArea) + "/P" + std::to_string(player) + "Column/" + row + "/List/" + std::string(item.title);
}

std::vector<const core::Item*> appearances() {
    std::vector<const core::Item*> out = core::itemsOf(core::Item::Kind::Colour);
    for (const core::Item* skin : core::itemsOf(core::Item::Kind::Skin)) out.push_back(skin);
    return out;
}

TEST(SelectableItems, EachPlayerHasEveryAppearanceAndAFirstStartLocksAllButTheTwoDefaultDisks) {
    SetupEngine e;
    e.open();
    // The fixed count keeps the loops below from passing on an empty or shortened catalogue. With
    // two players they visit 28 items.
    ASSERT_EQ(appearances().size(), 14u);
    for (int player : {1, 2}) {
        for (const core::Item* item : appearances()) {
            const std::string path = itemPath(player, *item);
            auto& selectable = e.part<menus::SelectableItem>(path);
            EXPECT_EQ(selectable.title, item->title);
            EXPECT_EQ(selectable.player, "Player" + std::to_string(player));
            EXPECT_EQ(selectable.sprite, item->sprite);
            // Both default disks are unlocked in both columns, while the chosen mark differs:
            // blueDisk for player 1 and redDisk for player 2.
            const bool free = item->title == "blueDisk" || item->title == "redDisk";
            EXPECT_EQ(e.shown(path + "/Lock"), !free) << path;
            const bool chosen = item->title == (player == 1 ? "blueDisk" : "redDisk");
            EXPECT_EQ(e.shown(path + "/Chosen"), chosen) << path;
        }
    }
}

TEST(SelectableItems, AnOwnedSkinIsStoredPreviewedAndDrawnByTheNextMatch) {
    SetupEngine e;
    // The owned flag is the item's title followed by "buy". There is one flag for both players,
    // not one for each.
    e.prefs().setInt("catSkinbuy", 1);
    e.open();
    const std::string cat = std::string(kArea) + "/P2Column/Skins/List/catSkin";
    EXPECT_FALSE(e.shown(cat + "/Lock"));
    ASSERT_TRUE(e.click(cat));
    EXPECT_EQ(e.prefString(keys::kPlayer2Skin.key), "catSkin");
    EXPECT_EQ(e.prefString(keys::kPlayer1Skin.key), "blueDisk");
    auto& preview = e.part<engine::ui::Image>(std::string(kArea) + "/P2Column/Preview");
    EXPECT_EQ(preview.sprite(), "Player/catPlayer");
    // The default red disk is tinted 1, 0, 0, so a blue channel of 1 shows that the red tint went
    // away together with the old sprite.
    EXPECT_FLOAT_EQ(preview.color().b, 1);
    EXPECT_FALSE(e.shown("Canvas/GoToStore"));
    // The mark moves to the cat for player 2 only.
    EXPECT_TRUE(e.shown(cat + "/Chosen"));
    EXPECT_FALSE(e.shown(std::string(kArea) + "/P2Column/Colours/List/redDisk/Chosen"));
    EXPECT_TRUE(e.shown(std::string(kArea) + "/P1Column/Colours/List/blueDisk/Chosen"));

    ASSERT_TRUE(e.click("Canvas/Play"));  // against the bot
    // The first frame carries out the scene load that the click asked for. The second lets the
    // match run once more before its sprite is read.
    e.runFrame(core_testing::kFrame);
    e.runFrame(core_testing::kFrame);
    ASSERT_EQ(e.activeScene().buildIndex, 4);
    // In a match against the bot, the bot's object wears player 2's stored skin.
    EXPECT_EQ(e.part<engine::render::SpriteRenderer>("AIplayer").sprite(), "Player/catPlayer");
}

TEST(SelectableItems, ALockedItemOpensTheStorePanelAndAnUnknownFlagDoesNothing) {
    struct Case {
        int flag;
        bool storePanel;
    };
    // Flag 0 means locked and leads to the store panel. Flag 2 is neither owned nor locked, so the
    // click lands but nothing is stored and no panel opens.
    for (const Case& c : std::vector<Case>{{0, true}, {2, false}}) {
        SetupEngine e;
        e.prefs().setInt("pinkDiskbuy", c.flag);
        e.open();
        const std::string pink = std::string(kArea) + "/P1Column/Colours/List/pinkDisk";
        ASSERT_TRUE(e.click(pink));
        EXPECT_EQ(e.shown("Canvas/GoToStore"), c.storePanel) << c.flag;
        EXPECT_EQ(e.prefString(keys::kPlayer1Skin.key), "blueDisk") << c.flag;
        EXPECT_EQ(e.prefString(keys::kPlayer2Skin.key), "redDisk") << c.flag;
        // The blue disk's tint has a blue channel of 1, and this checks that the preview still has
        // it.
        EXPECT_EQ(e.part<engine::ui::Image>(std::string(kArea) + "/P1Column/Preview").color().b, 1) << c.flag;
    }
}

TEST(SelectableItems, AnItemForNeitherPlayerStillWritesItsKeyButNoPreview) {
    SetupEngine e;
    e.open();
    auto& item = e.part<menus::SelectableItem>(std::string(kArea) + "/P1Column/Colours/List/redDisk");
    // The key is built from this field plus "Skin", so the press writes "Player3Skin". The redDisk
    // item is used because it is unlocked on a fresh store, so the press gets past the lock.
    item.player = "Player3";
    item.press();
    EXPECT_EQ(e.prefString("Player3Skin"), "redDisk");
    EXPECT_EQ(e.prefString(keys::kPlayer1Skin.key), "blueDisk");
    // A red preview would have 0 here, so the 1 shows that player 1's picture did not follow the
    // press, although the item sits in player 1's column.
    EXPECT_FLOAT_EQ(e.part<engine::ui::Image>(std::string(kArea) + "/P1Column/Preview").color().b, 1);
}

}  // namespace
