#!/usr/bin/env python3
"""Writes the home screen (scene 0, scenes/home.json).

    python3 tools/scenegen/home_scene.py           write scenes/home.json
    python3 tools/scenegen/home_scene.py --check   exit 1 when the file on disk differs

The policy answers call the application manager, which no scene carries: it
lives for the whole run (scenes/manager.json, tools/scenegen/manager_scene.py).

Screen layout (canvas 1080 x 1920, portrait), top to bottom: the silver
balance and the settings button, the title, the decorative maze with its two
pawns (in the world, behind the canvas), the big play button, a row of round
buttons (shop, leaderboards, achievements, gift, links), then credits and
quit. Every panel is a shaded card over the screen with a close button; the
policy question covers everything until it is answered, and the review
invitation sits over the rest.

The maze is tools/mapgen/layouts/home.txt (built by tools/mapgen/home_maze.py);
the pawns start on its '1' and '2' cells.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "mapgen"))

import home_maze  # noqa: E402
import ui_kit as ui  # noqa: E402
from ui_kit import _  # noqa: E402

SETUP_SCENE = 1
SHOP_SCENE = 2

# The world: the camera's half height in world units, and where the maze's
# centre sits on the canvas (units from the top).
CAMERA_SIZE = 6.5
MAZE_CENTRE_FROM_TOP = 838
TILE = 0.5
PAWN_SPEED = 1  # world units per second: an unhurried roam
PAWNS_GROUP = -1
CORNER_SLIDE = 0.3

HOME = ("Canvas", "HomeUI")
NAV = "Navigation"

BACKDROP = [0.1, 0.27, 0.6, 1]
ROUND_BLUE = [0.22, 0.52, 0.96, 1]  # round buttons, lighter than the backdrop
PANEL_GREY = [0.93, 0.94, 0.97, 1]
P1_COLOUR = [0.2, 0.48, 0.9, 1]
P2_COLOUR = [0.88, 0.33, 0.24, 1]
STRIP_DARK = [0.1, 0.11, 0.16, 1]
MARK_GREEN = [0.13, 0.6, 0.3, 1]

LINKS = [
    (_("Website"), "UI/globe", "https://www.mazebags.example/"),
    (_("Community"), "UI/chat", "https://community.mazebags.example/"),
    (_("Videos"), "UI/video", "https://videos.mazebags.example/channel"),
]
LINK_NAMES = ["Website", "Community", "Videos"]  # the objects, whatever the captions say
PRIVACY_URL = "https://www.mazebags.example/privacy"

CREDITS = [
    (_("Made by the Maze Bags team"), 40, True),
    (_("Code, mazes, sprites and sounds"), 34, False),
    ("", 20, False),
    (_("Built with"), 42, True),
    (_("SDL2 · zlib licence"), 34, False),
    (_("SDL2_image, SDL2_ttf, SDL2_mixer · zlib licence"), 34, False),
    (_("Box2D · MIT licence"), 34, False),
    (_("SQLite · public domain"), 34, False),
    (_("nlohmann/json · MIT licence"), 34, False),
    (_("DejaVu fonts · DejaVu Fonts licence"), 34, False),
    (_("Droid Sans Fallback · Apache License 2.0"), 34, False),
    ("", 20, False),
    (_("Thank you for playing!"), 38, True),
]

POLICY_TEXT = _("Maze Bags is free to play because it shows ads. To show them, and to keep your "
               "leaderboard scores and achievements, the game uses an ads service and an online "
               "game service. May they use data from this device to choose the ads you see? "
               "You can play either way, and you are asked only once.")


def home(op, arg=None):
    return ui.call(*HOME, op, arg)


def pixels_per_unit():
    return 1920 / (2 * CAMERA_SIZE)


def maze_world_y():
    return (960 - MAZE_CENTRE_FROM_TOP) / pixels_per_unit()


# ---- The world: maze and pawns ----------------------------------------------------------------

def maze(width, height):
    floor = ui.comp("TilemapRenderer", columns=width, rows=height, tileSize=TILE, cells=[1] * (width * height),
                    sprites=["Maze/floor"], sortingOrder=-1)
    return ui.obj("HomeMaze", [floor], position=[0, maze_world_y(), 0], map="maps/home.json")


def maze_shadow(width, height):
    """A soft dark block under the maze so it lifts off the backdrop."""
    return ui.obj("MazeShadow", [ui.comp("SpriteRenderer", sprite="UI/square", color=[0, 0, 0, 0.22],
                                         size=[width * TILE + 0.16, height * TILE + 0.16], sortingOrder=-2)],
                  position=[0.05, maze_world_y() - 0.07, 0])


def cell_centre(cell, width, height):
    c, r = cell
    return [(c + 0.5 - width / 2) * TILE, maze_world_y() + (height / 2 - r - 0.5) * TILE, 0]


def pawn(player, colour, position):
    return ui.obj(f"HomePlayer{player}", [
        ui.comp("SpriteRenderer", sprite="Player/silver_coin", color=colour, size=[0.4, 0.4], sortingOrder=4),
        # Corner forgiveness as the match's pawns have it: a pawn steered a little
        # off its line by a held key still finds the opening it is pushed toward.
        ui.comp("Rigidbody2D", bodyType="dynamic", fixedRotation=True, gravityScale=0, cornerSlide=CORNER_SLIDE),
        # The maze's turn strips are laid out for this radius (see tools/mapgen); the
        # shared negative group lets the two pawns run through each other.
        ui.comp("CircleCollider2D", radius=0.2, collisionGroup=PAWNS_GROUP),
        ui.comp("homeMovement", PlayerId=player, speed=PAWN_SPEED),
        # Each pawn wears its player's chosen colour or skin.
        ui.comp("StoredAppearance", PlayerId=player),
    ], tag="Player", position=position)


def world():
    rows, starts = home_maze.read()
    width, height = len(rows[0]), len(rows)
    return [
        maze_shadow(width, height),
        maze(width, height),
        pawn(1, [0, 0, 1, 1], cell_centre(starts["1"], width, height)),
        pawn(2, [1, 0, 0, 1], cell_centre(starts["2"], width, height)),
    ]


# ---- Small pieces -------------------------------------------------------------------------------

def back_target(node):
    """Esc (and a phone's Back) presses this button while it is on screen."""
    node["components"].append(ui.comp("BackTarget"))
    return node


def close_button(binding):
    return back_target(ui.icon_button("Close", "UI/close", PANEL_GREY, ui.at(1, 1, 110, 110, x=-24, y=-24), binding,
                                      inset=24))


def card_title(value, y=44):
    return ui.label("Title", ui.top(y, 100, inset_x=140), value, 58, ui.INK)


def captioned_icon_button(name, icon, colour, x, caption, *bindings, y=222, size=150):
    """A round button with its caption below, centred at `x` across the canvas."""
    return ui.obj(name, [ui.at(0, 0, size + 40, size + 60, x=x, y=y, pivot=(0.5, 0))], [
        ui.icon_button("Button", icon, colour, ui.at(0.5, 1, size, size), *bindings, inset=30),
        ui.label("Caption", ui.rect((0, 0), (1, 0), pivot=(0.5, 0), size=(20, 50)), caption, 30),
    ])


# ---- The main screen --------------------------------------------------------------------------

def top_bar():
    balance = ui.obj("Balance", [ui.at(0, 1, 320, 100, x=30, y=-36), ui.image("UI/panel", [0, 0, 0, 0.25],
                                                                              raycast=False, sliced=True)], [
        ui.coin_amount("Silver", "silver", ui.fill(18), size=44),
    ])
    balance["children"][0]["children"][1]["components"].append(ui.comp("CoinBalanceText", coin="silver"))
    settings = ui.icon_button("Settings", "UI/settings", ROUND_BLUE, ui.at(1, 1, 120, 120, x=-30, y=-26),
                              home("SetSettingsPanel"), inset=24)
    return [balance, settings]


def title():
    return [
        ui.label("TitleShadow", ui.top(186, 170), "Maze Bags", 132, [0.02, 0.05, 0.16, 0.45]),
        ui.label("Title", ui.top(178, 170), "Maze Bags", 132, ui.WHITE),
        ui.label("Tagline", ui.top(338, 64), _("First to the bag wins!"), 44, [1, 1, 1, 0.85], bold=False),
    ]


PLAY_PLACE = dict(ax=0.5, ay=0, w=660, h=190, y=445, pivot=(0.5, 0))


def play_glow():
    """Breathes behind the play button until the first match (PlayInvitation)."""
    p = PLAY_PLACE
    # Centred on the button, so it grows evenly round it.
    return ui.obj("PlayGlow", [ui.at(p["ax"], p["ay"], p["w"], p["h"], y=p["y"] + p["h"] / 2, pivot=(0.5, 0.5)),
                               ui.image("UI/button", [0.62, 1, 0.42, 0.3], raycast=False, sliced=True),
                               ui.comp("PlayInvitation", reach=18)])


def play_button():
    p = PLAY_PLACE
    place = ui.at(p["ax"], p["ay"], p["w"], p["h"], y=p["y"], pivot=p["pivot"])
    b = ui.text_button("Play", _("PLAY"), ui.GREEN, place, home("SetPlayPanel"), size=84)
    b["children"][0]["components"][0] = ui.rect((0, 0), (1, 1), pos=(50, 0), size=(-140, -24))
    b["children"].append(ui.picture("Icon", ui.at(0, 0.5, 120, 120, x=70), "UI/play"))
    return ui.focus_default(b)


def button_row():
    entries = [
        ("Shop", "UI/shop", ui.ORANGE, _("Shop"), ui.call(NAV, "SwitchScenes", "SwitchScene", SHOP_SCENE)),
        ("Leaderboards", "UI/trophy", ROUND_BLUE, _("Ranks"), home("ShowLeaderboard")),
        ("Achievements", "UI/medal", ROUND_BLUE, _("Awards"), home("ShowAchievement")),
        ("Gift", "UI/gift", ui.RED, _("Gift"), home("GiftPanelEnable", True)),
        ("Links", "UI/share", ROUND_BLUE, _("Follow"), home("SocialMediaToggle", True)),
    ]
    return [captioned_icon_button(name, icon, colour, 140 + 200 * i, caption, binding)
            for i, (name, icon, colour, caption, binding) in enumerate(entries)]


def bottom_row():
    def small(name, icon, caption, x, pivot_x, binding):
        place = ui.at(x, 0, 300, 100, x=60 if x == 0 else -60, y=60, pivot=(pivot_x, 0))
        b = ui.text_button(name, caption, [0, 0, 0, 0.25], place, binding, size=40)
        b["children"][0]["components"][0] = ui.rect((0, 0), (1, 1), pos=(40, 0), size=(-100, -16))
        b["children"].append(ui.picture("Icon", ui.at(0, 0.5, 64, 64, x=26), icon))
        return b
    return [
        small("Credits", "UI/info", _("Credits"), 0, 0, home("SetCreditsPanel")),
        small("Quit", "UI/power", _("Quit"), 1, 1, ui.call(NAV, "QuitGame", "Quit")),
    ]


# ---- Panels ---------------------------------------------------------------------------------------

def opponent_button(name, icon, colour, caption, hint, y, index):
    place = ui.top(y, 250, inset_x=60)
    return ui.obj(name, [place, ui.image("UI/button", colour, sliced=True),
                         ui.button(home("SetBotHuman", index), ui.call(NAV, "SwitchScenes", "SwitchScene", SETUP_SCENE))], [
        ui.picture("Icon", ui.at(0, 0.5, 150, 150, x=40), icon),
        ui.label("Label", ui.rect((0, 0.45), (1, 1), pos=(100, -14), size=(-260, -14)), caption, 54,
                 alignment="MiddleLeft"),
        ui.label("Hint", ui.rect((0, 0), (1, 0.45), pos=(100, 16), size=(-260, -10)), hint, 34,
                 [1, 1, 1, 0.85], bold=False, alignment="MiddleLeft"),
    ])


def play_panel():
    return ui.modal("PlayPanel", (940, 760), [
        card_title(_("Pick your opponent")),
        close_button(home("SetPlayPanel")),
        ui.focus_default(opponent_button("VsBot", "UI/robot", ui.BLUE, _("Against the bot"),
                                         _("One player, three bot speeds"), 190, 0)),
        opponent_button("VsFriend", "UI/people", P2_COLOUR, _("Against a friend"), _("Two players, one device"), 470, 1),
    ])


def toggle(name, x, caption, sprite, op):
    """A round blue button whose icon image the home screen swaps for on and off."""
    return ui.obj(name, [ui.at(x, 1, 200, 230, y=-170, pivot=(0.5, 1))], [
        ui.obj("Back", [ui.at(0.5, 1, 170, 170), ui.image("UI/circle", ui.BLUE, raycast=False)], [
            ui.obj("Button", [ui.fill(28), ui.image(sprite, preserve=True), ui.button(home(op))]),
        ]),
        ui.label("Caption", ui.rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 54)), caption, 36, ui.INK),
    ])


def phone_picture(player, display_on_top):
    """A small phone with one player's half: the display strip and the arrow strip
    where the match will put them."""
    lo, hi = (0.5, 1) if player == 1 else (0, 0.5)
    colour = P1_COLOUR if player == 1 else P2_COLOUR

    def strip(name, on_top, height, tint, children=None):
        y = 1 if on_top else 0
        return ui.obj(name, [ui.rect((lo, y), (hi, y), pivot=(0.5, y), pos=(0, -4 if on_top else 4),
                                     size=(-8, height)),
                             ui.image("UI/square", tint, raycast=False)], children)
    disk = ui.obj("Disk", [ui.rect((0, 0.5), (0, 0.5), pivot=(0, 0.5), pos=(6, 0), size=(30, 30)),
                           ui.image("UI/circle", ui.WHITE, raycast=False)])
    arrows = [ui.obj(f"Key{i}", [ui.rect(((i + 0.5) / 4, 0.5), ((i + 0.5) / 4, 0.5), size=(14, 14)),
                                 ui.image("UI/circle", ui.WHITE, raycast=False)]) for i in range(4)]
    screen = ui.obj("Screen", [ui.fill(8), ui.image("UI/square", ui.CREAM, raycast=False)], [
        strip("Display", display_on_top, 48, colour, [disk]),
        strip("Controls", not display_on_top, 30, STRIP_DARK, arrows),
    ])
    # Left of centre, so the option's mark fits beside it.
    return ui.obj("Phone", [ui.at(0.5, 1, 140, 220, x=-26, y=-24),
                            ui.image("UI/panel", ui.INK, raycast=False, sliced=True)],
                  [screen])


def placement_option(player, placement, index, x, mark_name):
    display_on_top = placement == 1
    caption = _("Arrows below") if display_on_top else _("Arrows above")
    return ui.obj(f"Placement{placement}", [ui.at(x, 1, 250, 320, pivot=(0.5, 1)),
                                            ui.image("UI/panel", PANEL_GREY, sliced=True),
                                            ui.button(home("PlayerControlSetup", index))], [
        phone_picture(player, display_on_top),
        ui.label("Caption", ui.rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 14), size=(-16, 60)), caption, 30,
                 ui.INK),
        ui.obj(mark_name, [ui.at(1, 1, 70, 70, x=-6, y=-8), ui.text("✔", 60, MARK_GREEN, bold=True)]),
    ])


def placement_group(player, y):
    first = 2 * (player - 1)
    return ui.obj(f"P{player}Placement", [ui.top(y, 400, inset_x=40)], [
        ui.label("Heading", ui.top(0, 60), (_("Player 1 controls"), _("Player 2 controls"))[player - 1], 40, ui.INK),
        ui.obj("Options", [ui.top(76, 320)], [
            placement_option(player, 1, first + 1, 0.3, "Mark"),
            placement_option(player, 0, first, 0.7, "Mark"),
        ]),
    ])


def language_row(y):
    """The language: a caption and the list, which LanguageChoice fills with the
    device's language and every one the game speaks."""
    select = "Canvas/SettingsPanel/Card/Language/Select"
    return ui.obj("Language", [ui.top(y, 110, inset_x=60)], [
        ui.label("Caption", ui.rect((0, 0), (0.36, 1)), _("Language"), 40, ui.INK, alignment="MiddleLeft"),
        ui.obj("Select", [ui.rect((0.38, 0), (1, 1)), ui.image("UI/button", PANEL_GREY, sliced=True),
                          ui.comp("Dropdown", onValueChanged=[ui.call(select, "LanguageChoice", "Choose")],
                                  fontSize=40),
                          ui.comp("LanguageChoice")], [
            ui.label("Label", ui.rect((0, 0), (1, 1), pos=(-20, 0), size=(-80, 0)), "", 40, ui.INK, bold=False,
                     alignment="MiddleLeft", wrap=False),
        ]),
    ])


def settings_panel():
    return ui.modal("SettingsPanel", (940, 1480), [
        card_title(_("Settings")),
        close_button(home("SetSettingsPanel")),
        toggle("Sound", 0.32, _("Sound"), "UI/soundOn", "AudioSettings"),
        toggle("Music", 0.68, _("Music"), "UI/musicOn", "MusicSettings"),
        placement_group(1, 440),
        placement_group(2, 880),
        language_row(1300),
    ])


def credits_panel():
    lines = []
    y = 150
    for i, (value, size, bold) in enumerate(CREDITS):
        height = size + 26
        lines.append(ui.label(f"Line{i}", ui.top(y, height, inset_x=50), value, size, ui.INK, bold=bold))
        y += height
    return ui.modal("CreditsPanel", (960, y + 80), [
        card_title(_("Credits")),
        close_button(home("SetCreditsPanel")),
    ] + lines)


def policy_panel():
    def answer(name, caption, colour, x, index):
        return ui.text_button(name, caption, colour, ui.at(x, 0, 360, 130, y=50, pivot=(0.5, 0)),
                              ui.call("UniversalManager", "UniversalManager", "PolicyAgreement", index),
                              home("DeactivatePolicyPanel"), size=48)
    panel = ui.modal("PolicyPanel", (960, 1180), [
        ui.picture("Emblem", ui.at(0.5, 1, 140, 140, y=-40), "Items/bag"),
        card_title(_("Before you play"), y=190),
        ui.label("Text", ui.top(300, 540, inset_x=60), POLICY_TEXT, 38, ui.INK, bold=False),
        ui.text_button("Privacy", _("Read the privacy policy"), ui.BLUE, ui.at(0.5, 0, 600, 100, y=220, pivot=(0.5, 0)),
                       ui.call(NAV, "OpenUrl", "OpenThisUrl", PRIVACY_URL), size=38),
        ui.focus_default(answer("Accept", _("Accept"), ui.GREEN, 0.72, 1)),
        answer("Decline", _("Decline"), ui.GREY, 0.28, 0),
    ])
    panel["components"][1]["fields"]["color"] = [0.03, 0.06, 0.15, 0.92]  # covers the screen
    return panel


def gift_panel():
    collect = ui.text_button("Collect", _("Collect 100"), ui.GREEN, ui.at(0.5, 0, 560, 140, y=60, pivot=(0.5, 0)),
                             home("GiftCoins"), size=50)
    collect["children"][0]["components"][0] = ui.rect((0, 0), (1, 1), pos=(40, 0), size=(-120, -24))
    collect["children"].append(ui.picture("Coin", ui.at(0, 0.5, 90, 90, x=50), "UI/silverCoin"))
    balance = ui.coin_amount("Balance", "silver", ui.at(0.5, 0, 330, 80, x=-100, y=240, pivot=(0, 0)), size=46,
                             color=ui.INK)
    balance["children"][1]["components"].append(ui.comp("CoinBalanceText", coin="silver"))
    return ui.modal("GiftPanel", (860, 860), [
        card_title(_("A gift for you!")),
        close_button(home("GiftPanelEnable", False)),
        ui.picture("Picture", ui.at(0.5, 1, 240, 240, y=-160), "UI/gift"),
        ui.label("Text", ui.top(420, 70, inset_x=50), _("100 silver coins, free, as often as you like."), 36,
                 ui.INK, bold=False),
        ui.label("YouHave", ui.at(0.5, 0, 200, 80, x=-120, y=240, pivot=(1, 0)), _("You have"), 36, ui.INK,
                 bold=False, alignment="MiddleRight"),
        balance,
        collect,
    ])


def social_panel():
    buttons = []
    for i, (caption, icon, url) in enumerate(LINKS):
        name = LINK_NAMES[i]
        b = ui.text_button(name, caption, ui.BLUE, ui.top(180 + 160 * i, 130, inset_x=90),
                           ui.call(NAV, "OpenUrl", "OpenThisUrl", url), size=46)
        b["children"][0]["components"][0] = ui.rect((0, 0), (1, 1), pos=(40, 0), size=(-120, -24))
        b["children"].append(ui.picture("Icon", ui.at(0, 0.5, 90, 90, x=40), icon))
        buttons.append(b)
    return ui.modal("SocialMedia", (920, 200 + 160 * len(LINKS) + 40), [
        card_title(_("Follow Maze Bags")),
        close_button(home("SocialMediaToggle", False)),
    ] + buttons)


def review_panel():
    def choice(name, caption, colour, y, index):
        return ui.text_button(name, caption, colour, ui.at(0.5, 0, 560, 110, y=y, pivot=(0.5, 0)),
                              home("RatingGame", index), size=42)
    return ui.modal("ReviewPanel", (820, 780), [
        ui.picture("Star", ui.at(0.5, 1, 130, 130, y=-40), "UI/star"),
        ui.label("Question", ui.top(190, 130, inset_x=50), _("Enjoying Maze Bags? Rate it in the store!"), 44,
                 ui.INK),
        choice("RateNow", _("Rate now"), ui.ORANGE, 300, 1),
        back_target(choice("Later", _("Later"), ui.GREY, 170, 2)),
        choice("NoThanks", _("No, thanks"), [0.4, 0.4, 0.45, 1], 40, 0),
    ], active=True)


# ---- The scene ------------------------------------------------------------------------------------------

def canvas():
    panels = {
        "playPanel": "Canvas/PlayPanel",
        "settingsPanel": "Canvas/SettingsPanel",
        "creditsPanel": "Canvas/CreditsPanel",
        "policyPanel": "Canvas/PolicyPanel",
        "giftPanel": "Canvas/GiftPanel",
        "reviewPanel": "Canvas/ReviewPanel",
    }
    settings = "Canvas/SettingsPanel/Card"
    behaviour = ui.comp("HomeUI", **panels, **{
        "musicSprite": ["UI/musicOff", "UI/musicOn"],
        "audioSprite": ["UI/soundOff", "UI/soundOn"],
        "musicButton": f"{settings}/Music/Back/Button",
        "audioButton": f"{settings}/Sound/Back/Button",
        "p1S1": f"{settings}/P1Placement/Options/Placement0/Mark",
        "p1S2": f"{settings}/P1Placement/Options/Placement1/Mark",
        "p2S1": f"{settings}/P2Placement/Options/Placement0/Mark",
        "p2S2": f"{settings}/P2Placement/Options/Placement1/Mark",
        "socialMediaHolder": "Canvas/SocialMedia",
    })
    children = top_bar() + title() + [play_glow(), play_button()] + button_row() + bottom_row()
    children += [play_panel(), settings_panel(), credits_panel(), gift_panel(), social_panel(), review_panel(),
                 policy_panel()]
    return ui.obj("Canvas", [ui.comp("Canvas"), behaviour], children)


def scene():
    camera = ui.obj("Main Camera", [ui.comp("Camera", orthographicSize=CAMERA_SIZE, backgroundColor=BACKDROP)],
                    position=[0, 0, -10])
    navigation = ui.obj(NAV, [ui.comp("SwitchScenes"), ui.comp("OpenUrl"), ui.comp("QuitGame")])
    return {"name": "Home", "objects": [camera] + world() + [canvas(), navigation]}


if __name__ == "__main__":
    sys.exit(ui.write_scenes({"home.json": scene()}, doc=__doc__))
