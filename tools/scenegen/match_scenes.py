#!/usr/bin/env python3
"""Writes the two match scenes from one description, so they cannot drift apart.

    python3 tools/scenegen/match_scenes.py           write scenes/collect_bags.json and
                                                     scenes/collect_bags_ai.json
    python3 tools/scenegen/match_scenes.py --check   exit 1 when the files on disk differ

The duel scene ("CollectBags") holds two human pawns; the bot scene
("CollectBags-AI") holds one human pawn and the bot on "AIplayer" with the
path-finding graph. Everything else is shared: the controller, the six maps,
the bag templates, the name labels, the HUD with each player's strips, the
results/pause panel, the review panel and the camera.

The pawn, bot, camera and pointer parts are separate functions below; their
play values (speeds, sizes) are meant to be tuned here.

Screen layout (canvas 1080 x 1920, portrait, two people facing each other
across the phone): player 1 sits at the bottom edge, player 2 at the top.
Each player owns one half of the width (player 1 the right half, player 2
the left half: each one's right hand side), and the HUD docks that player's
display strip and control strip to the top or bottom edge inside that half.
The centre column between the halves holds the pause button.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ui_kit import _, comp, fill, obj, rect, write_scenes  # noqa: E402  the plain builders every screen shares

MAP_SIZES = [(11, 13), (17, 19), (19, 21), (13, 15), (15, 17), (17, 19)]  # tiles, see tools/mapgen
ZOOM = [6, 8, 9, 6.5, 7.5, 8]  # the match camera's orthographic size per map (CameraViewSetup::zoomFor)
# World units a second (an integer): four 0.5 cells a second on every map.
PAWN_SPEED = 2
TILE = 0.5
BAG_TAG = "moneyBag-collectible"
COMPETITORS = -1  # the physics collision group of the pawns and the bot

# Colours (r, g, b, a).
WHITE = [1, 1, 1, 1]
INK = [0.13, 0.12, 0.2, 1]
BLUE = [0, 0, 1, 1]        # player 1's disk before any appearance is applied
RED = [1, 0, 0, 1]         # player 2's (and the bot's)
P1_STRIP = [0.09, 0.3, 0.62, 0.92]
P1_BUTTON = [0.2, 0.48, 0.9, 1]
P2_STRIP = [0.62, 0.16, 0.12, 0.92]
P2_BUTTON = [0.88, 0.33, 0.24, 1]
CYAN_DARK = [0, 0.45, 0.5, 1]
ORANGE_DARK = [0.8, 0.38, 0, 1]
BACKDROP = [0.15, 0.17, 0.24, 1]

# HUD geometry, canvas units.
STRIP_INSET = 5
DISPLAY_H = 237.5
CONTROL_H = 152.3162
HALF = 0.46  # each player's share of the width; the rest is the centre column
# The control strips keep further from the centre: every button stays a fingertip
# (60 units) from the other player's buttons and from the shared pause button.
CONTROL_HALF = 0.41
ARROW_W, ARROW_H = 100, 132
PAUSE_SIZE = 76


# ---- Small builders (the plain ones are the other screens' too: ui_kit) ----------------

def text(value, size, color=WHITE, bold=False, alignment="MiddleCenter", wrap=True, min_size=0):
    """A text; one that must stay one line (a name, a score) has wrap=False and
    shrinks to fit its box, then ends with an ellipsis."""
    fields = {"text": value, "fontSize": size, "color": color}
    if bold:
        fields["bold"] = True
    if not wrap:
        fields["wrap"] = False
    if min_size:
        fields["minFontSize"] = min_size
    if alignment != "MiddleCenter":
        fields["alignment"] = alignment
    return comp("Text", **fields)


def image(sprite="", color=WHITE, raycast=True, preserve=False):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    if not raycast:
        fields["raycastTarget"] = False
    if preserve:
        fields["preserveAspect"] = True
    return comp("Image", **fields)


def call(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["int"] = arg
    return b


def button(*bindings):
    return comp("Button", onClick=list(bindings))


def hud_call(op, arg):
    return call("Canvas", "gameplayUI", op, arg)


# ---- The match controller and the maps ------------------------------------------------

def controller(duel):
    fields = {
        "gpuiAccess": "Canvas",
        "player1Access": "Player1",
        "p1Canvas": "P1Label",
        "collectibles": ["template:Bag", "template:BagGold"],
        "maps": "maps",
    }
    if duel:
        fields.update({"player2Access": "Player2", "p2Canvas": "P2Label", "aiPlayerAccess": None, "aiCanvas": None})
    else:
        fields.update({"player2Access": None, "p2Canvas": None, "aiPlayerAccess": "AIplayer", "aiCanvas": "AILabel"})
    return obj("GameManager", [comp("GameManager", **fields)])


def ground_margin(zoom):
    """Tiles of ground to draw beyond the maze on each side (x, y) at this zoom.

    The camera stays between the competitors, so its centre never leaves the
    corridors (whose outermost centres lie 1.5 tiles inside the maze's edge);
    from there the view reaches half its width and half its height, in this
    9:16 portrait view. One tile more for safety."""
    half_w, half_h = zoom * 9 / 16, zoom
    return math.ceil(half_w / TILE - 1.5) + 1, math.ceil(half_h / TILE - 1.5) + 1


def map_container():
    """Child i is map i + 1; all start inactive, the controller shows the chosen one.

    Each map's floor is drawn with a margin of ground around the maze, wide
    enough that the view never shows empty space wherever the camera goes."""
    maps = []
    for i, ((w, h), zoom) in enumerate(zip(MAP_SIZES, ZOOM)):
        mx, my = ground_margin(zoom)
        cols, rows = w + 2 * mx, h + 2 * my
        cells = [1 if mx <= c < mx + w and my <= r < my + h else 2 for r in range(rows) for c in range(cols)]
        floor = comp("TilemapRenderer", columns=cols, rows=rows, tileSize=TILE, cells=cells,
                     sprites=["Maze/floor", "Maze/ground"], sortingOrder=-1)
        maps.append(obj(f"map{i + 1}", [floor], active=False, map=f"maps/map{i + 1}.json"))
    return obj("maps", children=maps)


def bag_templates():
    def bag(name, tint):
        return obj(name, [
            comp("SpriteRenderer", sprite="Items/bag", color=tint, size=[0.46, 0.46], sortingOrder=3),
            comp("CircleCollider2D", radius=0.16, isTrigger=True),
        ], tag=BAG_TAG)
    return [bag("Bag", WHITE), bag("BagGold", [1, 0.9, 0.55, 1])]


def score_pop():
    """The "+1" that rises from a scorer (the pickup places a copy and colours it)."""
    return obj("ScorePop", [
        comp("Canvas", renderMode="world", pixelsPerUnit=100, sortingOrder=2),
        rect((0.5, 0.5), (0.5, 0.5), size=(100, 50)),
        comp("ScorePop", duration=0.8, rise=0.8),
    ], children=[obj("Text", [fill(), text("+1", 40, WHITE, bold=True, wrap=False)])])


def pickup_burst():
    """The flash a pickup leaves where the bag stood (the pickup places a copy)."""
    return obj("PickupBurst", [
        comp("SpriteRenderer", sprite="Items/burst", color=[1, 1, 1, 0.95], size=[0.5, 0.5], sortingOrder=6),
        comp("PickupBurst", duration=0.45, growth=2.2),
    ])


# ---- Pawns, bot, pointers and camera (play values tuned here) ----------------------------------

def pointer():
    """The target indicator: its child dart points along +x; hidden near the bag.

    The dart sits just outside the pawn's disk (radius 0.2), so as the pointer
    turns it runs round the rim pointing outward and never covers the pawn."""
    return obj("Pointer", [comp("targetIndicator", gmAccess="GameManager", hideDistance=1.5)], children=[
        obj("Dart", [comp("SpriteRenderer", sprite="UI/pointer", size=[0.6, 0.6], sortingOrder=5)],
            position=[0.2, 0, 0]),
    ])


def pawn_body(sprite_color, corner_slide=0):
    body = {"bodyType": "dynamic", "fixedRotation": True, "gravityScale": 0}
    if corner_slide:
        # A human pawn moves in physics steps: drawn between them, it glides.
        body.update(cornerSlide=corner_slide, interpolate=True)
    return [
        comp("SpriteRenderer", sprite="Player/silver_coin", color=sprite_color, size=[0.4, 0.4], sortingOrder=4),
        comp("Rigidbody2D", **body),
        # Corridors are one 0.5 tile wide; the turn triggers are laid out for this radius.
        # All competitors share one negative group: they run through each other, so
        # two meeting head-on in a corridor never hold each other up.
        comp("CircleCollider2D", radius=0.2, collisionGroup=COMPETITORS),
    ]


# A turn tapped up to this far (world units) before or after a side opening still
# takes it: the pawn slides along the wall to the opening. The bot follows its path.
CORNER_SLIDE = 0.45

# How the bot's path agent runs when no difficulty says otherwise (each difficulty sets its
# own, src/match/ai_player.cpp): units/s squared, the speed it keeps through a right-angle
# turn, and seconds between re-plans (so how soon it takes up a new bag).
BOT_ACCELERATION = 8
BOT_TURN_SPEED = 1.0
BOT_REPATH = 0.5


# In a duel a ring under each pawn tells the two apart whatever looks they chose (both
# may pick the same): player 1's solid, player 2's dashed, each in its player's colour.
RINGS = {1: ("Player/ring", [0.35, 0.8, 1, 1]), 2: ("Player/ringDashed", [1, 0.6, 0.25, 1])}


def ring(player_id):
    sprite, tint = RINGS[player_id]
    return obj("Ring", [comp("SpriteRenderer", sprite=sprite, color=tint, size=[0.5, 0.5], sortingOrder=3)])


def human_pawn(name, player_id, color, position, duel=False):
    children = [pointer()] + ([ring(player_id)] if duel else [])
    return obj(name, pawn_body(color, CORNER_SLIDE) + [
        comp("playerControl", gmAccess="GameManager", gpuiAccess="Canvas", PlayerId=player_id, speed=PAWN_SPEED),
    ], children=children, tag="Player", position=position)


def bot_pawn():
    return obj("AIplayer", pawn_body(RED) + [
        comp("aiPlayer", gmAccess="GameManager", gpuiAccess="Canvas"),
        # Turning at the waypoints themselves, the bot keeps to corridor centres as a pawn must.
        # The difficulty sets its top speed, how it takes its turns and how soon it takes up a
        # new bag; these values stand only for a difficulty out of range.
        comp("PathAgent", maxSpeed=1.6, graph="PathGraph", pickNextWaypointDistance=0,
             repathInterval=BOT_REPATH, acceleration=BOT_ACCELERATION, turnSpeed=BOT_TURN_SPEED),
        comp("PathDestination"),
    ], tag="Player", position=[1, 0, 0])


def path_graph():
    """Covers the largest maze with a margin; cell centres on the tile centres.

    The controller scans it once the chosen map is active, so it never scans on its own.
    """
    return obj("PathGraph", [comp("GridGraph", width=23, height=25, cellSize=TILE, agentRadius=0.2,
                                  diagonals=False, scanOnStart=False)])


def camera(duel):
    fields = {"player1T": "Player1"}
    if duel:
        fields["player2T"] = "Player2"
    else:
        fields["aiPlayerT"] = "AIplayer"
    return obj("Main Camera", [
        comp("Camera", orthographicSize=6, backgroundColor=BACKDROP),
        comp("CameraViewSetup", **fields),
    ], position=[0, 0, -10])


def pawns(duel):
    if duel:
        return [human_pawn("Player1", 1, BLUE, [-1, 0, 0], duel=True), human_pawn("Player2", 2, RED, [1, 0, 0], duel=True)]
    return [human_pawn("Player1", 1, BLUE, [-1, 0, 0]), bot_pawn(), path_graph()]


# ---- Name labels above the pawns ----------------------------------------------------------------------

def label(name, initial):
    """A world canvas the controller keeps just above its pawn; the HUD writes the name."""
    return obj(name, [
        comp("Canvas", renderMode="world", pixelsPerUnit=100, sortingOrder=1),
        rect((0.5, 0.5), (0.5, 0.5), size=(150, 30)),
    ], children=[
        obj("Backing", [fill(), image("UI/button", [0.08, 0.08, 0.12, 0.55], raycast=False)]),
        obj("Name", [fill(), text(initial, 19, WHITE, bold=True, wrap=False)]),
    ])


def labels(duel):
    second = label("P2Label", "Player 2") if duel else label("AILabel", "Bot-QRN")
    return [label("P1Label", "Player 1"), second]


# ---- The HUD ------------------------------------------------------------------------------------------

def column(player, share=HALF):
    """Horizontal anchors of a player's part of the width: player 1 right, player 2 left."""
    return (1 - share, 1) if player == 1 else (0, share)


def docked(player, top, height, share=HALF):
    lo, hi = column(player, share)
    y = 1 if top else 0
    pos = -STRIP_INSET - height / 2 if top else STRIP_INSET + height / 2
    return rect((lo, y), (hi, y), pos=(0, pos), size=(-2 * STRIP_INSET, height))


def turned_half_round(rect_component):
    """Turns a strip round to face the player sitting at the top edge."""
    rect_component["fields"]["rotation"] = 180
    return rect_component


def display_strip(player, display_on_top, name, turned=False):
    """The player's card: their look (the HUD puts the stored one on it), their name
    (the HUD writes it) and their score."""
    strip = P1_STRIP if player == 1 else P2_STRIP
    disk = BLUE if player == 1 else RED
    place = docked(player, display_on_top, DISPLAY_H)
    if turned:
        place = turned_half_round(place)
    # The texts take the card's width right of the picture, less a margin.
    width = HALF * 1080 - 2 * STRIP_INSET
    left, right = 132, width - 14
    text_pos, text_size = (left + right) / 2 - width / 2, right - left - width
    return obj(f"P{player}Display", [place, image("UI/panel", strip, raycast=False)], children=[
        obj("Look", [rect((0, 0.5), (0, 0.5), pivot=(0, 0.5), pos=(22, 0), size=(100, 100)),
                     image("Player/silver_coin", disk, raycast=False, preserve=True)]),
        obj("Name", [rect((0, 0.5), (1, 1), pos=(text_pos, -8), size=(text_size, -16)),
                     text(name, 40, [1, 1, 1, 0.9], bold=True, wrap=False, min_size=28)]),
        obj("Score", [rect((0, 0), (1, 0.5), pos=(text_pos, 12), size=(text_size, -8)),
                      text("Score: 0/3", 52, WHITE, bold=True, wrap=False)]),
    ])


OPPOSITE = {"Left": "Right", "Right": "Left", "Up": "Down", "Down": "Up"}


def control_strip(player, display_on_top, with_buttons=True, turned=False):
    """The four direction buttons, bound with the player's number; docked opposite the display.

    A strip turned half round shows each arrow pointing the other way on the
    screen, so each slot takes the opposite direction: every arrow still points
    where its pawn goes, and the player across the table sees the same row of
    arrows as the player at the bottom. Button names stay the direction moved."""
    colour = P1_BUTTON if player == 1 else P2_BUTTON
    target = f"Player{player}"
    buttons = []
    for i, (name, op, icon) in enumerate([("Left", "PressedLeft", "UI/arrowLeft"), ("Up", "PressedUp", "UI/arrowUp"),
                                          ("Down", "PressedDown", "UI/arrowDown"),
                                          ("Right", "PressedRight", "UI/arrowRight")]):
        x = (i + 0.5) / 4
        if not with_buttons:
            break
        if turned:
            name = OPPOSITE[name]
            op = "Pressed" + name
        buttons.append(obj(name, [
            rect((x, 0.5), (x, 0.5), size=(ARROW_W, ARROW_H)),
            image("UI/button", colour),
            button(call(target, "playerControl", op, player)),
        ], children=[obj("Icon", [fill(22), image(icon, WHITE, raycast=False, preserve=True)])]))
    place = docked(player, not display_on_top, CONTROL_H, CONTROL_HALF)
    if turned:
        place = turned_half_round(place)
    # The pawn keys and a pad's d-pad stand for these buttons: the focus ring keeps off them.
    return obj(f"P{player}Controller", [place, image("UI/panel", [0.05, 0.06, 0.1, 0.55], raycast=False),
                                        comp("FocusSkip")],
               children=buttons)


def panel_button(name, icon, caption, colour, x, *bindings, back=False, default=False):
    """A button of the results/pause card; `back`: what Esc / Back does while the card shows;
    `default`: where the keyboard's focus ring starts on the results."""
    components = [rect((x, 0), (x, 0), pivot=(0.5, 0), pos=(0, 40), size=(230, 200)),
                  image("UI/button", colour), button(*bindings)]
    if back:
        components.append(comp("BackTarget"))
    if default:
        components.append(comp("FocusDefault"))
    return obj(name, components, children=[
        obj("Icon", [rect((0, 0.35), (1, 1), size=(0, -20)), image(icon, WHITE, raycast=False, preserve=True)]),
        obj("Label", [rect((0, 0), (1, 0.35), pos=(0, 8)), text(caption, 30, WHITE, bold=True, wrap=False)]),
    ])


def panel_lines(y):
    """The winner's name (or "Paused") and the margin, from `y` down the card."""
    return [
        obj("WinnerName", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, y), size=(-60, 120)),
                           text("", 84, CYAN_DARK, bold=True, wrap=False)]),
        obj("ScoreGap", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, y - 120), size=(-60, 70)),
                         text("", 46, INK, wrap=False)]),
    ]


def winner_panel(duel):
    """Results after a win, and the pause menu (the HUD writes "Paused" in the name line).

    In a duel the players face each other across the phone: a turned copy of the
    two lines at the card's top edge faces player 2."""
    nav = "Navigation"
    top = 0
    children = []
    if duel:
        place = turned_half_round(rect((0, 1), (1, 1), pivot=(0.5, 0.5), pos=(0, -130), size=(0, 200)))
        children.append(obj("Turned", [place], children=panel_lines(-5)))
        top = -230
    outcome, below = [], 0
    if not duel:
        outcome = [obj("Outcome", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, top - 165), size=(-60, 90)),
                                   text("", 64, INK, bold=True, wrap=False)])]
        below = 90
    children += [
        # The game's bag rather than a trophy: the same card is the pause menu.
        obj("Emblem", [rect((0.5, 1), (0.5, 1), pivot=(0.5, 1), pos=(0, top - 30), size=(130, 130)),
                       image("Items/bag", WHITE, raycast=False, preserve=True)]),
        # A bot match's result first, plainly ("You win!" / "You lose"; the HUD writes it).
        # A duel's card names the winner, as ever.
        *outcome,
        *panel_lines(top - 170 - below),
        # Shown by the HUD while paused, over the empty margin line.
        obj("Resume", [rect((0.5, 1), (0.5, 1), pivot=(0.5, 1), pos=(0, top - 300 - below), size=(520, 120)),
                       image("UI/button", [0.2, 0.62, 0.32, 1]), button(hud_call("EndPanelCommands", 1)),
                        comp("FocusDefault")],
            children=[
                obj("Icon", [rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(40, 0), size=(90, -30)),
                             image("UI/play", WHITE, raycast=False, preserve=True)]),
                obj("Label", [rect((0, 0), (1, 1), pos=(45, 0), size=(-170, 0)),
                              text(_("Resume"), 48, WHITE, bold=True, wrap=False)]),
            ], active=False),
        panel_button("PlayAgain", "UI/replay", _("Play again"), [0.2, 0.62, 0.32, 1], 0.2,
                     hud_call("EndPanelCommands", 2), call(nav, "SwitchScenes", "SwitchToCurrScene")),
        panel_button("NextMatch", "UI/next", _("Next match"), [0.16, 0.42, 0.85, 1], 0.5,
                     hud_call("EndPanelCommands", 0), call(nav, "SwitchScenes", "SwitchToCurrScene"), default=True),
        panel_button("Home", "UI/home", _("Home"), [0.55, 0.55, 0.6, 1], 0.8,
                     hud_call("EndPanelCommands", 2), call(nav, "SwitchScenes", "SwitchScene", 0), back=True),
    ]
    height = -top + 760 + below
    return obj("WinnerPanel", [fill(), image("UI/square", [0.02, 0.02, 0.06, 0.62])], children=[
        obj("Card", [rect((0.5, 0.5), (0.5, 0.5), size=(860, height)), image("UI/panel", WHITE)], children=children),
    ], active=False)


def review_panel():
    def choice(name, caption, colour, y, arg):
        return obj(name, [rect((0.5, 0), (0.5, 0), pivot=(0.5, 0), pos=(0, y), size=(560, 110)),
                          image("UI/button", colour), button(hud_call("RatingLiked", arg))],
                   children=[obj("Label", [fill(), text(caption, 40, WHITE, bold=True)])])
    return obj("ReviewPanel", [fill(), image("UI/square", [0.02, 0.02, 0.06, 0.62])], children=[
        obj("Card", [rect((0.5, 0.5), (0.5, 0.5), size=(800, 760)), image("UI/panel", WHITE)], children=[
            obj("Star", [rect((0.5, 1), (0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(130, 130)),
                         image("UI/star", WHITE, raycast=False, preserve=True)]),
            obj("Question", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -190), size=(-80, 120)),
                             text(_("Enjoying Maze Bags? Rate it in the store!"), 42, INK, bold=True)]),
            choice("RateNow", _("Rate now"), [0.95, 0.62, 0.1, 1], 290, 1),
            choice("Later", _("Later"), [0.55, 0.55, 0.6, 1], 165, 2),
            choice("NoThanks", _("No, thanks"), [0.4, 0.4, 0.45, 1], 40, 0),
        ]),
    ], active=False)


def pause_button():
    """In the centre column at the top; drawn after the panel so it also resumes,
    and so Esc / Back (its BackTarget) toggles the pause while it shows."""
    return obj("Pause", [rect((0.5, 1), (0.5, 1), pivot=(0.5, 1), pos=(0, -STRIP_INSET - 10),
                              size=(PAUSE_SIZE, PAUSE_SIZE)),
                         image("UI/circle", [0.05, 0.06, 0.1, 0.7]), button(hud_call("EndPanelCommands", 1)),
                         comp("BackTarget"), comp("FocusSkip")],
               children=[obj("Icon", [fill(16), image("UI/pause", WHITE, raycast=False, preserve=True)])])


def controls_hint():
    """How the controls work, over the maze of a player's first match (the HUD shows it
    once; any key or tap closes it, this card too). Taps still reach the arrows."""
    # Just above the bottom strips, beside the arrows it is about; the pawns show above it.
    return obj("ControlsHint", [rect((0.5, 0), (0.5, 0), pivot=(0.5, 0), pos=(0, 262), size=(940, 300)),
                                image("UI/panel", [1, 1, 1, 0.94]), button(hud_call("DismissHint", None)),
                                # Esc closes the hint rather than pausing under it.
                                comp("BackTarget"), comp("FocusSkip")], children=[
        obj("Taps", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -36), size=(-70, 70)),
                     text(_("Tap an arrow: your pawn keeps going that way."), 32, INK, bold=True, wrap=False)]),
        obj("Keys", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -116), size=(-70, 70)),
                     text(_("Hold a key: it steers only while held."), 32, INK, bold=True, wrap=False)]),
        obj("Close", [rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 30), size=(-70, 56)),
                      text(_("Press any key or tap to play"), 32, [0.35, 0.35, 0.42, 1], wrap=False)]),
    ], active=False)


def hud(duel):
    second = "Player 2" if duel else "Bot-QRN"
    card = "Canvas/WinnerPanel/Card/"
    turned = {"winnerNameTurned": card + "Turned/WinnerName", "scoreGapTurned": card + "Turned/ScoreGap"} if duel else {}
    outcome = {} if duel else {"outcome": card + "Outcome"}
    ui = comp("gameplayUI", **{
        "gmAccess": "GameManager",
        "p1NameDisplay": "P1Label/Name",
        "p2NameDisplay": ("P2Label" if duel else "AILabel") + "/Name",
        "winnerName": "Canvas/WinnerPanel/Card/WinnerName",
        "scoreGap": "Canvas/WinnerPanel/Card/ScoreGap",
        "p1Score": "Canvas/P1Display/Score",
        "p2Score": "Canvas/P2Display/Score",
        "winnerPanel": "Canvas/WinnerPanel",
        "reviewPanel": "Canvas/ReviewPanel",
        "pauseButton": "Canvas/Pause",
        "cyanDark": CYAN_DARK,
        "orangeDark": ORANGE_DARK,
        "p1Display": "Canvas/P1Display",
        "p1Controller": "Canvas/P1Controller",
        "p2Display": "Canvas/P2Display",
        "p2Controller": "Canvas/P2Controller",
        "p1CardName": "Canvas/P1Display/Name",
        "p2CardName": "Canvas/P2Display/Name",
        "p1Look": "Canvas/P1Display/Look",
        "p2Look": "Canvas/P2Display/Look",
        **turned,
        **outcome,
        "resumeButton": card + "Resume",
        "pauseIcon": "Canvas/Pause/Icon",
        "controlsHint": "Canvas/ControlsHint",
    })
    children = [
        display_strip(1, True, "Player 1"),
        control_strip(1, True),
        # In the duel player 2 sits at the top edge: both strips face them.
        display_strip(2, False, second, turned=duel),
    ]
    if duel:
        children.append(control_strip(2, False, turned=True))
    else:
        # The bot takes no buttons: its strip stays in the tree, empty and hidden.
        strip = control_strip(2, False, with_buttons=False)
        strip["active"] = False
        children.append(strip)
    children += [winner_panel(duel), pause_button(), controls_hint(), review_panel()]
    return obj("Canvas", [comp("Canvas"), ui], children=children)


# ---- What every scene carries -------------------------------------------------------------------------

def navigation():
    return obj("Navigation", [comp("SwitchScenes")])


def scene(duel):
    objects = [camera(duel), controller(duel), map_container()]
    objects += pawns(duel)
    objects += labels(duel)
    objects += [hud(duel), navigation()]
    return {"name": "CollectBags" if duel else "CollectBags-AI", "objects": objects, "templates": bag_templates() + [pickup_burst(), score_pop()]}


OUTPUTS = [("collect_bags.json", True), ("collect_bags_ai.json", False)]


def main():
    return write_scenes({file: scene(duel) for file, duel in OUTPUTS}, doc=__doc__)


if __name__ == "__main__":
    sys.exit(main())
