// The appearance table that pawns, the bot, the setup screen and the shop share:
// its names, their kinds, and lookups that must match exactly or not at all.
#include "match/appearance.hpp"

#include "engine/objects/engine.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using Kind = match::Appearance::Kind;

// Guards the table as a whole. Colours share one disk sprite and differ by tint, whereas each skin
// has a white tint, which leaves the sprite's own colours unchanged. Adding a row means updating
// the totals at the end.
TEST(Appearance, EightColoursOnTheDiskAndSixSkinsUntinted) {
    std::set<std::string_view> names;
    int colours = 0, skins = 0;
    for (const auto& row : match::appearances()) {
        SCOPED_TRACE(std::string(row.name));
        // Insert reports false for a name already in the set, so a duplicate is caught at its
        // second row.
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        if (row.kind == Kind::Colour) {
            ++colours;
            EXPECT_NE(row.name.find("Disk"), std::string_view::npos);
            EXPECT_EQ(row.sprite, "Player/silver_coin");
        } else {
            ++skins;
            EXPECT_NE(row.name.find("Skin"), std::string_view::npos);
            EXPECT_EQ(row.tint, (engine::Color{1, 1, 1, 1}));
        }
        // Every sprite the table names is shipped.
        const std::string file = std::string(MAZEBAGS_DATA_DIR "/assets/") + std::string(row.sprite) + ".svg";
        // A sprite name becomes a path by adding the assets folder and ".svg", so
        // "Player/pigPlayer" needs assets/Player/pigPlayer.svg under the data directory.
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(colours, 8);
    EXPECT_EQ(skins, 6);
}

// The misses cover different kinds of near match: changed case, a trailing space, only the start
// or the end of a name, the empty string, and a sprite's name used in place of an appearance's.
TEST(Appearance, LooksUpExactNamesOnly) {
    const struct {
        const char* name;
        const char* sprite;  // nullptr: not in the table
    } cases[] = {
        {"blueDisk", "Player/silver_coin"}, {"pigSkin", "Player/pigPlayer"}, {"mouseSkin", "Player/mousePlayer"},
        {"BlueDisk", nullptr},              {"bluedisk", nullptr},          {"blueDisk ", nullptr},
        {"blue", nullptr},                  {"", nullptr},                  {"Disk", nullptr},
        {"catPlayer", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const match::Appearance* row = match::findAppearance(c.name);
        if (c.sprite == nullptr) {
            EXPECT_EQ(row, nullptr);
        } else {
            // Fatal, because the next line dereferences the row.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->sprite, c.sprite);
        }
    }
}

TEST(Appearance, AppliesSpriteAndTintOrLeavesTheRendererAlone) {
    testing_support::QuietEngine e;
    engine::registerPresentationComponents(e.registry);
    auto& r = e.createObject("Pawn").addComponent<engine::render::SpriteRenderer>();
    r.setSprite("Player/catPlayer");
    // Sprite and tint both start out different from what yellowDisk sets, so the refused call
    // would be noticed if it wrote either one.
    r.setColor({0.2f, 0.3f, 0.4f, 1});
    // Differs from a real name only in its first letter. The call returns false and must leave
    // both values as they were.
    EXPECT_FALSE(match::applyAppearance(r, "YellowDisk"));
    EXPECT_EQ(r.sprite(), "Player/catPlayer");
    EXPECT_EQ(r.color(), (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(match::applyAppearance(r, "yellowDisk"));
    EXPECT_EQ(r.sprite(), "Player/silver_coin");
    EXPECT_EQ(r.color(), (engine::Color{1, 235.0f / 255, 4.0f / 255, 1}));
}

}  // namespace
