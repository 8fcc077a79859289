#!/usr/bin/env python3
"""Writes the match setup screen (scene 1, scenes/setup.json).

    python3 tools/scenegen/setup_scene.py           write scenes/setup.json
    python3 tools/scenegen/setup_scene.py --check   exit 1 when the file on disk differs

Screen layout (canvas 1080 x 1920, portrait), top to bottom:
  - the header: the back button to the home screen and the title;
  - the player config panel ("PlayerConfig"): player 1's and player 2's
    columns side by side (heading, name field, appearance preview, the colours
    and the skins each player can pick), then the options card: the opponent
    and the bot's difficulty, the game mode line (opens the game config panel)
    and the map line (opens the map panel);
  - the game config panel ("GameConfig", in the same place, hidden at start):
    the two modes, each mode's threshold, and the done button;
  - the play button along the bottom, always shown, so every state of the
    screen keeps a way forward as well as the way back in the header;
  - the map panel and the go-to-store panel, modal over everything.

The item rows and the map buttons are catalogue lists: one copy of a template
per item of the game's catalogue, so a new colour, skin or map needs no change
here. Every name field takes at most NAME_LIMIT characters, which fit the
match's name label above the pawn.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_kit as ui  # noqa: E402
from ui_kit import _  # noqa: E402

SCREEN = "Canvas"          # the object carrying SetupUI
NAME_LIMIT = 12            # code points; the match's name label holds this many
HEADER_H = 170
PLAY_BAR_H = 230           # the play button's strip along the bottom
AREA = "Canvas/PlayerConfig"
P1_COLOUR = ui.BLUE
P2_COLOUR = ui.RED
SOFT = [0.93, 0.92, 0.88, 1]          # light backing behind previews and pictures
CAPTION = [0.13, 0.12, 0.2, 0.75]     # small captions over a choice

SHOP_SCENE = 2
HOME_SCENE = 0

ITEM_CELL = 100
ITEM_GAP = 12
ITEM_COLUMNS = 4


def setup(op, arg=None):
    return ui.call(SCREEN, "SetupUI", op, arg)


def esc(o):
    """Marks a button as what Esc (and the phone's Back) presses while it shows: the
    topmost shown one wins, so an open panel closes before the screen is left."""
    o["components"].append(ui.comp("BackTarget"))
    return o


def area(name, children, active=True):
    """Between the header and the play bar."""
    place = ui.rect((0, 0), (1, 1), pos=(0, (PLAY_BAR_H - HEADER_H) / 2), size=(0, -(HEADER_H + PLAY_BAR_H)))
    return ui.obj(name, [place], children, active=active)


def caption(name, place, value):
    return ui.label(name, place, value, 30, CAPTION, alignment="MiddleLeft")


def dropdown(name, place, options, *bindings, title=None):
    """A white rounded dropdown with a dark caption ("Label"), and `title` just above
    it ("Title"), which hides with it."""
    kids = [ui.label("Label", ui.rect((0, 0), (1, 1), pos=(-20, 0), size=(-80, 0)), options[0], 42, ui.INK,
                     alignment="MiddleLeft")]
    if title:
        kids.append(caption("Title", ui.rect((0, 1), (1, 1), pivot=(0.5, 0), pos=(0, 2), size=(-12, 44)), title))
    return ui.obj(name, [place, ui.image("UI/button", ui.WHITE, sliced=True),
                         ui.comp("Dropdown", options=options, onValueChanged=list(bindings), fontSize=44)], kids)


def name_field(name, place, placeholder):
    return ui.obj(name, [place, ui.image("UI/button", ui.WHITE, sliced=True),
                         ui.comp("InputField", placeholder=placeholder, characterLimit=NAME_LIMIT, fontSize=44,
                                 textColor=ui.INK)])


# ---- The player columns -------------------------------------------------------------------------

def item_template(player):
    """One colour or skin for `player`: its picture (child 0), the lock (child 1) and
    the mark of the one the player has now (child 2)."""
    return ui.obj(f"P{player}Item", [
        ui.rect((0.5, 1), (0.5, 1), size=(ITEM_CELL, ITEM_CELL)),
        ui.image("UI/panel", ui.WHITE, sliced=True),
        ui.button(),
        ui.comp("SelectableItem", player=f"Player{player}", player1=f"{AREA}/P1Column/Preview",
                player2=f"{AREA}/P2Column/Preview"),
    ], [
        ui.picture("Icon", ui.fill(14), "Player/silver_coin"),
        ui.obj("Lock", [ui.fill(4), ui.image("UI/panel", [0.08, 0.08, 0.14, 0.55], raycast=False, sliced=True)], [
            ui.picture("Icon", ui.at(1, 0, 44, 44, x=-6, y=6), "UI/lock"),
        ], active=False),
        chosen_mark(),
    ])


def chosen_mark(width=6):
    """A green frame round the cell with a check in its corner; takes no clicks."""
    def bar(name, anchor_min, anchor_max, size):
        return ui.obj(name, [ui.rect(anchor_min, anchor_max, pivot=anchor_min, size=size),
                             ui.image("", ui.GREEN, raycast=False)])
    return ui.obj("Chosen", [ui.fill()], [
        bar("Top", (0, 1), (1, 1), (0, width)),
        bar("Bottom", (0, 0), (1, 0), (0, width)),
        bar("Left", (0, 0), (0, 1), (width, 0)),
        bar("Right", (1, 0), (1, 1), (width, 0)),
        ui.picture("Check", ui.at(0, 1, 44, 44, x=6, y=-6), "UI/check"),
    ], active=False)


def item_list(name, kind, player, y):
    """A scroll view two rows high over the catalogue list of one kind ("List"), so
    the rows scroll once the catalogue holds more than fit."""
    rows = 2
    height = rows * ITEM_CELL + (rows - 1) * ITEM_GAP
    items = ui.obj("List", [ui.top(0, height),
                            ui.comp("CatalogueList", kind=kind, itemTemplate=f"template:P{player}Item",
                                    columns=ITEM_COLUMNS, cellSize=[ITEM_CELL, ITEM_CELL],
                                    spacing=[ITEM_GAP, ITEM_GAP], padding=0)])
    return ui.obj(name, [ui.top(y, height, inset_x=20), ui.comp("ScrollView")], [items])


def player_column(player):
    colour = P1_COLOUR if player == 1 else P2_COLOUR
    lo, hi = (0, 0.5) if player == 1 else (0.5, 1)
    place = ui.rect((lo, 1), (hi, 1), pivot=(0.5, 1), pos=(0, -20), size=(-30, 940))
    title = _("Player 1") if player == 1 else "Bot-QRN"  # the bot's name stays as it is
    heading_name = "Title" if player == 1 else "P2Title"
    heading = ui.panel(heading_name, ui.top(0, 96), colour, raycast=False, children=[
        ui.label("Text", ui.fill(10), title, 46),
    ])
    # Under the name field: what the slot reads while player 2 is the bot (no name to type).
    slot_note = [ui.label("OpponentNote", ui.top(112, 100, inset_x=24), _("Your opponent"), 38, CAPTION)]
    return ui.panel(f"P{player}Column", place, children=[
        heading,
    ] + (slot_note if player == 2 else []) + [
        name_field(f"P{player}NameInput", ui.top(112, 100, inset_x=24), (_("Player 1"), _("Player 2"))[player - 1]),
        ui.obj("PreviewBacking", [ui.top(226, 164), ui.image("UI/circle", SOFT, raycast=False, preserve=True)]),
        ui.obj("Preview", [ui.top(238, 140), ui.image("Player/silver_coin", colour if player == 1 else ui.RED,
                                                     raycast=False, preserve=True)]),
        caption("ColoursCaption", ui.top(398, 40, inset_x=30), _("Colours")),
        item_list("Colours", "colour", player, 440),
        caption("SkinsCaption", ui.top(664, 40, inset_x=30), _("Skins")),
        item_list("Skins", "skin", player, 706),
    ])


# ---- The options card ---------------------------------------------------------------------------

def line_button(name, caption_text, value_name, value, y, *bindings, icon="UI/settings"):
    """A wide blue button: a caption on the left, the current value, and an icon on the right."""
    return ui.obj(name, [ui.top(y, 120, inset_x=24), ui.image("UI/button", ui.BLUE, sliced=True),
                         ui.button(*bindings)], [
        ui.label("Caption", ui.rect((0, 0), (0.4, 1), pos=(40, 0), size=(-40, 0)), caption_text, 42,
                 alignment="MiddleLeft"),
        ui.label(value_name, ui.rect((0.4, 0), (1, 1), pos=(-60, 0), size=(-120, 0)), value, 42,
                 alignment="MiddleRight"),
        ui.picture("Icon", ui.at(1, 0.5, 64, 64, x=-28), icon),
    ])


def options_card():
    place = ui.rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -980), size=(-30, 480))
    return ui.panel("Options", place, children=[
        dropdown("BotHumanSelect", ui.rect((0, 1), (0.5, 1), pivot=(0.5, 1), pos=(0, -64), size=(-48, 110)),
                 [_("The bot"), _("Second player")], setup("BotHumanSelection"), title=_("Opponent")),
        # What the difficulty's place says while a second player plays instead of the bot.
        ui.label("DuelNote", ui.rect((0.5, 1), (1, 1), pivot=(0.5, 1), pos=(0, -64), size=(-48, 110)),
                 _("Both players on this device"), 34, CAPTION),
        dropdown("BotDifficultySelect", ui.rect((0.5, 1), (1, 1), pivot=(0.5, 1), pos=(0, -64), size=(-48, 110)),
                 [_("Easy"), _("Medium"), _("Hard")], setup("SetBotDifficulty"), title=_("Bot difficulty")),
        # Opens the game config panel in place of this one.
        line_button("GameModeButton", _("Game"), "Threshold", "Bags to win: 3", 200,
                    setup("GoToStorePanel", {"object": "Canvas/GameConfig"}),
                    setup("GoToStorePanel", {"object": AREA})),
        line_button("MapButton", _("Map"), "SelectedMap", _("(Random)"), 336, setup("SetMapPanel"), icon="UI/arrowRight"),
    ])


def player_config():
    return area("PlayerConfig", [player_column(1), player_column(2), options_card()])


# ---- The game config panel ----------------------------------------------------------------------

def mode_button(name, icon, title, y_op):
    lo, hi = (0, 0.5) if name == "CollectMode" else (0.5, 1)
    place = ui.rect((lo, 1), (hi, 1), pivot=(0.5, 1), pos=(0, -120), size=(-48, 280))
    return ui.obj(name, [place, ui.image("UI/button", ui.GREY, sliced=True), ui.button(setup(y_op))], [
        ui.picture("Icon", ui.rect((0, 0.35), (1, 1), size=(0, -40)), icon),
        ui.label("Label", ui.rect((0, 0), (1, 0.35), pos=(0, 16)), title, 44),
    ])


THRESHOLDS = [3, 5, 10, 15, 20]   # the dropdowns' options, in the order of the screen's threshold table
# Each written out, so that each is a text of its own to translate.
BAG_OPTIONS = [_("3 bags"), _("5 bags"), _("10 bags"), _("15 bags"), _("20 bags")]
CATCH_OPTIONS = [_("3 catches"), _("5 catches"), _("10 catches"), _("15 catches"), _("20 catches")]
assert [int(o.split()[0]) for o in BAG_OPTIONS + CATCH_OPTIONS] == THRESHOLDS * 2


def threshold_group(name, title, options, dropdown_name, bindings, note=None, active=True):
    kids = [
        dropdown(dropdown_name, ui.top(50, 110, inset_x=24), options, *bindings, title=title),
    ]
    if note:
        kids.append(ui.label("Note", ui.top(190, 130, inset_x=36), note, 34, CAPTION, bold=False))
    return ui.obj(name, [ui.top(450, 340)], kids, active=active)


def game_config():
    # As tall as the whole area, so that it covers the notice behind the panels.
    card = ui.panel("Card", ui.rect((0, 0), (1, 1), size=(-30, -40)), children=[
        ui.label("Title", ui.top(30, 70), _("Game mode"), 56, ui.INK),
        # Back to the players without changing anything (the panel opens only in place of theirs).
        esc(ui.icon_button("Close", "UI/close", ui.GREY, ui.at(1, 1, 90, 90, x=-24, y=-24),
                           setup("GoToStorePanel", {"object": "Canvas/GameConfig"}),
                           setup("GoToStorePanel", {"object": AREA}))),
        mode_button("CollectMode", "Items/bag", _("Collect bags"), "Mode1Selected"),
        mode_button("ChaseMode", "UI/pointer", _("Chase"), "Mode2Selected"),
        threshold_group("Mode1Config", _("Bags to win"), BAG_OPTIONS, "CollectThreshold", [setup("SetMode1Threshold", 0)]),
        threshold_group("Mode2Config", _("Catches to win"), CATCH_OPTIONS, "ChaseExitThreshold", [],
                        note=_("Chase matches are on their way. Until then, Play starts a match of collecting bags."),
                        active=False),
        ui.focus_default(ui.text_button("Done", _("Done"), ui.GREEN, ui.top(850, 140, inset_x=210),
                                        setup("SwitchToPlayerConfg"), size=56)),
    ])
    return area("GameConfig", [card], active=False)


# ---- Play, maps and the way to the shop ---------------------------------------------------------

def chase_notice():
    """Behind both panels, covered by either: shown once the chase mode's threshold is
    set, when neither panel is (the chase mode has no match of its own yet)."""
    return area("ChaseNotice", [
        ui.label("Text", ui.top(1040, 200, inset_x=80),
                 _("Chase matches are on their way. Play starts a match of collecting bags."), 42, CAPTION),
        ui.text_button("GameMode", _("Game mode"), ui.BLUE, ui.top(1260, 130, inset_x=240),
                       setup("GoToStorePanel", {"object": "Canvas/GameConfig"})),
    ])


def play_bar():
    place = ui.rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 30), size=(-60, PLAY_BAR_H - 50))
    return ui.focus_default(ui.text_button("Play", _("Play"), ui.GREEN, place, setup("StartGame"), size=72))


def map_template():
    """One map's button: its picture (child 0, dimmed while the map is not owned) and its name."""
    return ui.obj("MapCard", [
        ui.rect((0.5, 1), (0.5, 1), size=(280, 330)),
        ui.image("UI/panel", ui.WHITE, sliced=True),
        ui.button(setup("SetMapPanel")),
        ui.comp("MapChoice", screen=SCREEN),
    ], [
        ui.obj("Picture", [ui.top(14, 250, inset_x=14), ui.image("", ui.WHITE, raycast=False, preserve=True)]),
        ui.label("Label", ui.rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 10), size=(0, 60)), "Map", 36, ui.INK),
        chosen_mark(),
    ])


def maps_panel():
    random_choice = ui.obj("Random", [ui.top(0, 150, inset_x=24), ui.image("UI/button", ui.ORANGE, sliced=True),
                                      ui.button(setup("MapSelection2", -1), setup("SetMapPanel"))], [
        ui.label("Label", ui.rect((0, 0.45), (1, 1), size=(-40, 0)), _("Random map"), 48),
        ui.label("Note", ui.rect((0, 0), (1, 0.5), size=(-40, 0)), _("an owned map drawn for every match"), 30,
                 bold=False),
        chosen_mark(),
    ])
    container = ui.obj("MapButtons", [ui.top(130, 880),
                                      ui.comp("CatalogueList", kind="map", itemTemplate="template:MapCard", columns=3,
                                              cellSize=[280, 330], spacing=[24, 24], padding=180,
                                              fitHeight=False)],
                       [random_choice])
    return ui.modal("MapsPanel", (960, 1040), [
        ui.label("Title", ui.top(30, 80), _("Choose a map"), 56, ui.INK),
        esc(ui.icon_button("Close", "UI/close", ui.GREY, ui.at(1, 1, 90, 90, x=-24, y=-24), setup("SetMapPanel"))),
        container,
    ])


def store_panel():
    me = {"object": "Canvas/GoToStore"}
    return ui.modal("GoToStore", (860, 760), [
        ui.picture("Icon", ui.at(0.5, 1, 150, 150, y=-40), "UI/shop"),
        ui.label("Title", ui.top(210, 80), _("Not yours yet"), 56, ui.INK),
        ui.label("Text", ui.top(290, 110, inset_x=60), _("Buy it in the shop with coins, or unlock it with a video."),
                 36, CAPTION, bold=False),
        ui.focus_default(ui.text_button("GoToShop", _("Go to the shop"), ui.BLUE, ui.at(0.5, 0, 600, 120, y=190),
                                        setup("SceneSwitch", SHOP_SCENE))),
        esc(ui.text_button("NotNow", _("Not now"), ui.GREY, ui.at(0.5, 0, 600, 110, y=40), setup("GoToStorePanel", me))),
    ])


def map_dropdown():
    """The map as a plain list. It stores any map, owned or not, so it is not offered
    to players: the map panel is their way to choose."""
    return ui.obj("MapNoSelect", [ui.at(0.5, 0.5, 400, 100),
                                  ui.comp("Dropdown", options=[f"Map {n}" for n in range(1, 7)],
                                          onValueChanged=[setup("MapSelection")])], active=False)


def header():
    bar = ui.header(_("Match setup"), back=setup("SceneSwitch", HOME_SCENE))
    for child in bar["children"]:
        if child["name"] == "Back":
            esc(child)
    return bar


def screen():
    config = {
        "p1NameInput": f"{AREA}/P1Column/P1NameInput",
        "p2NameInput": f"{AREA}/P2Column/P2NameInput",
        "p2Title": f"{AREA}/P2Column/P2Title",
        "mode1Confg": "Canvas/GameConfig/Card/Mode1Config",
        "mode2Confg": "Canvas/GameConfig/Card/Mode2Config",
        "playerConfg": AREA,
        "gameConfg": "Canvas/GameConfig",
        "collectThreshold": "Canvas/GameConfig/Card/Mode1Config/CollectThreshold",
        "chaseExitThreshold": "Canvas/GameConfig/Card/Mode2Config/ChaseExitThreshold",
        "botHumanSelect": f"{AREA}/Options/BotHumanSelect",
        "botDifficultySelect": f"{AREA}/Options/BotDifficultySelect",
        "mapNoSelect": "Canvas/MapNoSelect",
        "mapsPanel": "Canvas/MapsPanel",
        "selectedMapText": f"{AREA}/Options/MapButton/SelectedMap",
        "mapUIContainer": "Canvas/MapsPanel/Card/MapButtons",
        "p1Disk": f"{AREA}/P1Column/Preview",
        "p2Disk": f"{AREA}/P2Column/Preview",
        "GoToStorePanelObj": "Canvas/GoToStore",
        "thresholdSummary": f"{AREA}/Options/GameModeButton/Threshold",
        "collectModeButton": "Canvas/GameConfig/Card/CollectMode",
        "chaseModeButton": "Canvas/GameConfig/Card/ChaseMode",
        "modeDoneButton": "Canvas/GameConfig/Card/Done",
        "chosenColour": ui.GREEN,
        "otherColour": ui.GREY,
    }
    return ui.obj(SCREEN, [ui.comp("Canvas"), ui.comp("SetupUI", **config)], [
        ui.backdrop(),
        header(),
        chase_notice(),
        player_config(),
        game_config(),
        play_bar(),
        map_dropdown(),
        maps_panel(),
        store_panel(),
    ])


def scene():
    return {
        "name": "Setup",
        "objects": [ui.camera(), screen()],
        "templates": [item_template(1), item_template(2), map_template()],
    }


if __name__ == "__main__":
    sys.exit(ui.write_scenes({"setup.json": scene()}, doc=__doc__))
