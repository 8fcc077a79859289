// The setup screen's map panel on its real scene: random mode, owned and locked
// maps, the label across openings, the dimming, the store handler added once,
// and the plain dropdown.
#include "engine/prefs/prefs.hpp"
#include "menus/setup_fixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using setup_testing::kArea;
using setup_testing::SetupEngine;
namespace keys = core::keys;

const std::string kLabel = std::string(kArea) + "/Options/MapButton/SelectedMap";
const std::string kMapButton = std::string(kArea) + "/Options/MapButton";
const std::string kMaps = "Canvas/MapsPanel/Card/MapButtons";

// Buttons are numbered from 1 while the stored map index counts from 0, so mapButton(4) is the
// node ".../map4" and picking it stores 3.
std::string mapButton(int number) { return kMaps + "/map" + std::to_string(number); }

TEST(MapSelection, AFreshInstallShowsRandomAndDrawsFromTheOwnedMaps) {
    SetupEngine e;
    e.open();
    EXPECT_EQ(e.textAt(kLabel), "(Random)");
    // Map 1 is owned without any flag in the store, so with nothing else owned the draw can give
    // only index 0. The random flag is still absent afterwards: a missing flag counts as random
    // mode, and opening does not write it.
    EXPECT_EQ(e.prefInt(keys::kMapIndex.key), 0);
    EXPECT_FALSE(e.prefs().has(keys::kSetRandomMap.key));
}

TEST(MapSelection, TheRandomDrawTakesOnlyListedMaps) {
    SetupEngine e;
    // A map is owned when its title followed by "buy" holds exactly 1. The flags go in before
    // open() because the start-up already makes one draw.
    e.prefs().setInt(core::Settings::mapTitle(3) + "buy", 1);
    e.prefs().setInt(core::Settings::mapTitle(6) + "buy", 1);
    e.prefs().setInt(core::Settings::mapTitle(4) + "buy", 2);  // not owned: a flag other than 1
    e.open();
    std::set<int> drawn{e.prefInt(keys::kMapIndex.key)};
    // The opening's draw and these 40 make 41. If the three owned maps are equally likely, the
    // chance of missing one of them is about 3 * (2/3)^41, or 2 in 10 million, so the exact set
    // can be expected below.
    for (int i = 0; i < 40; ++i) {
        // The argument -1 stands for the random choice, and each call draws and stores a new
        // index.
        ASSERT_TRUE(e.call("MapSelection2", -1));
        drawn.insert(e.prefInt(keys::kMapIndex.key));
    }
    // Maps 1, 3 and 6 give the indices 0, 2 and 5. Index 3 would mean that the flag value 2 was
    // taken as owned.
    EXPECT_EQ(drawn, (std::set<int>{0, 2, 5}));
    // "map0buy" is never written, so the random choice leaves the mirror alone.
    EXPECT_EQ(e.screen().mapIndex, 0);
}

TEST(MapSelection, AnOwnedMapIsPickedAndALockedOneOpensTheStorePanelInstead) {
    struct Case {
        int flag;
        int storedIndex;   // -99: absent
        int storedRandom;  // -99: absent
        const char* label;
        bool storePanel;
    };
    // With flag 1 the pick of map 4 stores index 3, writes 0 for the random flag and changes the
    // label. With flag 0 nothing is stored: the index keeps the 0 drawn at the opening, the random
    // flag stays absent (-99 is the fallback of prefInt) and the store panel opens.
    for (const Case& c : std::vector<Case>{{1, 3, 0, "(Map 4)", false}, {0, 0, -99, "(Random)", true}}) {
        SetupEngine e;
        e.prefs().setInt(core::Settings::mapTitle(4) + "buy", c.flag);
        e.open();
        ASSERT_TRUE(e.click(kMapButton));
        ASSERT_TRUE(e.shown("Canvas/MapsPanel"));
        ASSERT_TRUE(e.click(mapButton(4)));
        EXPECT_EQ(e.prefInt(keys::kMapIndex.key), c.storedIndex) << "flag " << c.flag;
        EXPECT_EQ(e.prefInt(keys::kSetRandomMap.key), c.storedRandom) << "flag " << c.flag;
        EXPECT_EQ(e.textAt(kLabel), c.label) << "flag " << c.flag;
        EXPECT_EQ(e.shown("Canvas/GoToStore"), c.storePanel) << "flag " << c.flag;
        EXPECT_EQ(e.screen().mapIndex, c.flag == 1 ? 3 : 0);
        // Choosing closes the map panel either way.
        EXPECT_FALSE(e.shown("Canvas/MapsPanel"));
    }
}

TEST(MapSelection, APickedMapIsShownAgainAtTheNextOpeningAndFixedModeIsStoredAgain) {
    SetupEngine e;
    e.prefs().setInt(core::Settings::mapTitle(2) + "buy", 1);
    e.open();
    ASSERT_TRUE(e.click(kMapButton));
    ASSERT_TRUE(e.click(mapButton(2)));
    EXPECT_TRUE(e.log().contains("Map : 1 Random : 0"));
    // The opening below logs the same line as the pick, so the log is emptied first; otherwise the
    // later check would pass on the old entry.
    e.log().clear();
    // This builds a fresh screen on the same store, so the label can come only from the stored
    // index 1, shown as map 2.
    e.open();
    EXPECT_EQ(e.textAt(kLabel), "(Map 2)");
    EXPECT_EQ(e.prefInt(keys::kSetRandomMap.key), 0);
    EXPECT_EQ(e.prefInt(keys::kMapIndex.key), 1);
    EXPECT_TRUE(e.log().contains("Map : 1 Random : 0"));
    // The panel marks the map now chosen.
    ASSERT_TRUE(e.click(kMapButton));
    // shown() asks for the whole chain of parents to be active, so the marks can be read only
    // while the map panel is open.
    EXPECT_TRUE(e.shown(mapButton(2) + "/Chosen"));
    EXPECT_FALSE(e.shown(mapButton(1) + "/Chosen"));
    EXPECT_FALSE(e.shown(kMaps + "/Random/Chosen"));
}

TEST(MapSelection, FixedModeWithAnIndexOutsideTheMapsKeepsTheSceneLabel) {
    SetupEngine e;
    // The opening turns the 7 into a stored 0, but the index 9 is neither clamped nor replaced.
    e.prefs().setInt(keys::kSetRandomMap.key, 7);  // anything but 1 is fixed mode
    e.prefs().setInt(keys::kMapIndex.key, 9);
    e.open();
    // This "(Random)" is the text laid out in the scene, left in place because index 9 has no map
    // title; it does not mean that random mode is on.
    EXPECT_EQ(e.textAt(kLabel), "(Random)");
    EXPECT_EQ(e.prefInt(keys::kSetRandomMap.key), 0);
    EXPECT_EQ(e.prefInt(keys::kMapIndex.key), 9);
    EXPECT_TRUE(e.log().contains("Map : 9 Random : 0"));
}

TEST(MapSelection, TheRandomChoiceSwitchesRandomModeBackOn) {
    SetupEngine e;
    e.prefs().setInt(keys::kSetRandomMap.key, 0);
    e.prefs().setInt(keys::kMapIndex.key, 0);
    e.open();
    EXPECT_EQ(e.textAt(kLabel), "(Map 1)");
    ASSERT_TRUE(e.click(kMapButton));
    EXPECT_TRUE(e.shown(mapButton(1) + "/Chosen"));
    ASSERT_TRUE(e.click(kMaps + "/Random"));
    EXPECT_EQ(e.prefInt(keys::kSetRandomMap.key), 1);
    EXPECT_EQ(e.textAt(kLabel), "(Random)");
    // Only map 1 is owned here, so the new draw gives index 0 again and the switch of mode shows
    // in the flag alone.
    EXPECT_TRUE(e.log().contains("Map : 0 Random : 1"));
    // The pick closed the panel, so it has to be opened again before its marks can be seen.
    ASSERT_TRUE(e.click(kMapButton));
    EXPECT_TRUE(e.shown(kMaps + "/Random/Chosen"));
    EXPECT_FALSE(e.shown(mapButton(1) + "/Chosen"));
}

TEST(MapSelection, OpeningThePanelDimsEveryMapNotOwnedAndLightsEveryOwnedOne) {
    SetupEngine e;
    e.prefs().setInt(core::Settings::mapTitle(5) + "buy", 1);
    e.prefs().setInt(core::Settings::mapTitle(6) + "buy", 3);  // neither: left as laid out
    e.open();
    ASSERT_TRUE(e.click(kMapButton));
    struct Row {
        int map;
        float buttonAlpha;
        float pictureAlpha;
    };
    // Maps 2 to 4 have no flag and are dimmed, the button to 0.11 and its picture to 0.33. Map 1
    // is owned from the start and map 5 by its flag, so both are fully lit.
    const std::vector<Row> expected{{1, 1, 1},         {2, 0.11f, 0.33f}, {3, 0.11f, 0.33f},
                                    {4, 0.11f, 0.33f}, {5, 1, 1},         {6, 1, 1}};
    for (const Row& row : expected) {
        engine::GameObject& button = e.at(mapButton(row.map));
        EXPECT_FLOAT_EQ(button.getComponent<engine::ui::Image>()->color().a, row.buttonAlpha) << row.map;
        // The picture is found as the button's first child, so the order of the children in the
        // scene matters here.
        EXPECT_FLOAT_EQ(button.child(0)->getComponent<engine::ui::Image>()->color().a, row.pictureAlpha) << row.map;
    }
    EXPECT_EQ(e.at(mapButton(3)).child(0)->getComponent<engine::ui::Image>()->sprite(), "Maps/map3");
}

TEST(MapSelection, TheStoreHandlerIsAddedOncePerButtonHoweverOftenThePanelOpens) {
    SetupEngine e;
    e.open();
    // SetMapPanel is a toggle, so each round opens and closes the panel once. A handler added at
    // every opening would leave four on each locked button instead of one.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(e.call("SetMapPanel"));  // open
        ASSERT_TRUE(e.call("SetMapPanel"));  // close
    }
    for (int map = 1; map <= 6; ++map)
        EXPECT_EQ(e.part<engine::ui::Button>(mapButton(map)).clicked.size(), map == 1 ? 0u : 1u) << map;
}

TEST(MapSelection, TheDropdownStoresAnyMapOwnedOrNot) {
    SetupEngine e;
    e.prefs().setInt(keys::kSetRandomMap.key, 1);
    e.open();
    auto& dropdown = e.part<engine::ui::Dropdown>("Canvas/MapNoSelect");
    // The dropdown's value counts from 0, so 4 is map 5. The call to MapSelection then stores it
    // without looking at the owned flag.
    dropdown.setValue(4);  // map 5, not owned
    ASSERT_TRUE(e.call("MapSelection"));
    EXPECT_EQ(e.prefInt(keys::kMapIndex.key), 4);
    EXPECT_EQ(e.screen().mapIndex, 4);
    // Random mode stays on, unlike after a pick in the map panel, which stores 0 here.
    EXPECT_EQ(e.prefInt(keys::kSetRandomMap.key), 1);
}

TEST(MapSelection, TheStorePanelButtonsCloseItOrLeadToTheShop) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.click(kMapButton));
    ASSERT_TRUE(e.click(mapButton(2)));
    ASSERT_TRUE(e.shown("Canvas/GoToStore"));
    ASSERT_TRUE(e.click("Canvas/GoToStore/Card/NotNow"));
    EXPECT_FALSE(e.shown("Canvas/GoToStore"));
    // NotNow has closed the store panel, and this operation opens it again so that its other
    // button can be clicked.
    ASSERT_TRUE(e.call("MapIsAvailable"));
    ASSERT_TRUE(e.click("Canvas/GoToStore/Card/GoToShop"));
    e.runFrame(core_testing::kFrame);
    EXPECT_EQ(e.activeScene().buildIndex, 2);
}

}  // namespace
