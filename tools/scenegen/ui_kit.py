"""Building blocks for the menu scenes (home, setup, shop) in the match's look:
rounded panels, bold white text on saturated blue, red and green buttons, coin
counters with their icons. A scene generator imports it, builds plain dicts and
hands them to write_scenes(), which writes them or, with --check, compares.

    import ui_kit as ui
    screen = ui.obj("Canvas", [ui.comp("Canvas")], children=[
        ui.header("Shop", back=ui.call("Navigation", "SwitchScenes", "SwitchScene", 0)),
        ui.text_button("Play", "Play", ui.GREEN, ui.rect((0.5, 0), (0.5, 0), pos=(0, 200), size=(600, 140))),
    ])
    ui.write_scenes({"shop.json": {"name": "Shop", "objects": [ui.camera(), screen, ...]}})

Rectangles are canvas units (1080 x 1920, y up), with the anchors of the engine's
RectTransform. Rounded sprites are drawn sliced, so they keep their corners at
any size.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCENE_DIR = os.path.join(ROOT, "scenes")

# Colours (r, g, b, a).
WHITE = [1, 1, 1, 1]
INK = [0.13, 0.12, 0.2, 1]           # dark text on light panels
CREAM = [0.96, 0.94, 0.88, 1]        # the maze floor, the menus' backdrop
BLUE = [0.16, 0.42, 0.85, 1]         # the main buttons and the header
BLUE_DARK = [0.09, 0.3, 0.62, 1]
RED = [0.88, 0.26, 0.22, 1]
GREEN = [0.2, 0.62, 0.32, 1]
ORANGE = [0.95, 0.62, 0.1, 1]
GREY = [0.55, 0.55, 0.6, 1]
SHADE = [0.02, 0.02, 0.06, 0.62]     # behind a modal panel


# ---- Texts a player reads ----------------------------------------------------------------

def _(text):
    """Marks a text for translation: tools/i18n.py collects every _("...") of the scene
    generators into the catalogue template, and the game shows a marked text in the
    player's language. The scene file keeps the English as written. Mark only literal
    texts (the collector reads the source, not the running script); names, numbers and
    stored values stay unmarked."""
    return text


# ---- Plain builders -------------------------------------------------------------------

def obj(name, components=None, children=None, **extra):
    """An object: name, components, children; extra keys (active, tag...) as given."""
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0), rotation=0):
    fields = dict(anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                  anchoredPosition=list(pos), sizeDelta=list(size))
    if rotation:
        fields["rotation"] = rotation
    return comp("RectTransform", **fields)


def fill(inset=0):
    """The parent's whole rectangle, `inset` units inside each edge."""
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def top(y, height, inset_x=0):
    """Across the parent's width, its top edge `y` units below the parent's top."""
    return rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -y), size=(-2 * inset_x, height))


def at(ax, ay, w, h, x=0, y=0, pivot=None):
    """A `w` x `h` box anchored at one point (ax, ay) of the parent, shifted by (x, y)."""
    return rect((ax, ay), (ax, ay), pivot=pivot or (ax, ay), pos=(x, y), size=(w, h))


def text(value, size, color=WHITE, bold=False, alignment="MiddleCenter", wrap=True):
    fields = {"text": value, "fontSize": size, "color": color}
    if bold:
        fields["bold"] = True
    if alignment != "MiddleCenter":
        fields["alignment"] = alignment
    if not wrap:
        fields["wrap"] = False
    return comp("Text", **fields)


def image(sprite="", color=WHITE, raycast=True, preserve=False, sliced=False):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    if not raycast:
        fields["raycastTarget"] = False
    if preserve:
        fields["preserveAspect"] = True
    if sliced:
        fields["imageType"] = "sliced"
    return comp("Image", **fields)


def call(target, component, op, arg=None):
    """A binding; `arg` an int, bool or str becomes that kind of argument. For an
    object argument pass {"object": "path"}."""
    b = {"target": target, "component": component, "op": op}
    if isinstance(arg, bool):
        b["bool"] = arg
    elif isinstance(arg, int):
        b["int"] = arg
    elif isinstance(arg, str):
        b["string"] = arg
    elif isinstance(arg, dict):
        b.update(arg)
    return b


def button(*bindings):
    return comp("Button", onClick=list(bindings))


# ---- The look ----------------------------------------------------------------------------

def panel(name, place, color=WHITE, children=None, raycast=True, **extra):
    """A rounded panel (white by default; tint it for coloured strips)."""
    return obj(name, [place, image("UI/panel", color, raycast=raycast, sliced=True)], children, **extra)


def label(name, place, value, size, color=WHITE, bold=True, alignment="MiddleCenter", wrap=True):
    """A text on its own object; never takes clicks. `wrap=False` keeps it on one line
    (it shrinks, then ends in an ellipsis, rather than break a word)."""
    return obj(name, [place, text(value, size, color, bold, alignment, wrap)])


def picture(name, place, sprite, color=WHITE):
    """A sprite drawn at its own shape inside the box; takes no clicks."""
    return obj(name, [place, image(sprite, color, raycast=False, preserve=True)])


def text_button(name, caption, color, place, *bindings, size=48, children=None):
    """A rounded coloured button with a bold white caption ("Label")."""
    kids = [label("Label", fill(12), caption, size)] + (children or [])
    return obj(name, [place, image("UI/button", color, sliced=True), button(*bindings)], kids)


def icon_button(name, icon, color, place, *bindings, shape="UI/circle", inset=18):
    """A round (or `shape`) coloured button with a white icon ("Icon")."""
    return obj(name, [place, image(shape, color), button(*bindings)],
               [picture("Icon", fill(inset), icon)])


def coin(kind):
    """The icon sprite of "silver" or "gold" coins."""
    return "UI/silverCoin" if kind == "silver" else "UI/goldCoin"


def coin_amount(name, kind, place, value="0", size=44, color=WHITE):
    """A coin icon followed by a number ("Icon", "Amount"): a balance or a price."""
    return obj(name, [place], [
        picture("Icon", rect((0, 0), (0, 1), pivot=(0, 0.5), size=(size * 1.25, 0)), coin(kind)),
        label("Amount", rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(size * 1.45, 0), size=(-size * 1.45, 0)),
              value, size, color, alignment="MiddleLeft"),
    ])


def header(title, back=None, height=170, color=BLUE, children=None):
    """The blue bar across the top ("Header") with the screen's title ("Title") and,
    when `back` is a binding, a round back button on the left ("Back")."""
    kids = [label("Title", rect((0, 0), (1, 1), size=(-2 * height, 0)), title, 64)]
    if back is not None:
        kids.append(icon_button("Back", "UI/home", BLUE_DARK, at(0, 0.5, height - 40, height - 40, x=24), back))
    kids += children or []
    return obj("Header", [top(0, height), image("UI/square", color)], kids)


def backdrop(color=CREAM):
    """The whole canvas in one flat colour, behind everything; takes no clicks."""
    return obj("Background", [fill(), image("", color, raycast=False)])


def focus_default(node):
    """Marks `node` as where the keyboard's focus ring starts while it shows."""
    node["components"].append(comp("FocusDefault"))
    return node


def modal(name, card_size, children, active=False):
    """A shaded screen with a white rounded card in the middle ("Card"); the shade
    stops clicks reaching what is behind."""
    return obj(name, [fill(), image("UI/square", SHADE)], [
        panel("Card", at(0.5, 0.5, *card_size), children=children),
    ], active=active)


# ---- What every scene carries -----------------------------------------------------------------

def camera(color=CREAM):
    return obj("Main Camera", [comp("Camera", backgroundColor=color)], position=[0, 0, -10])


def navigation():
    return obj("Navigation", [comp("SwitchScenes")])


# ---- Output ------------------------------------------------------------------------------------

def dump(value, indent=0):
    """JSON with one key per line, but lists of plain values (vectors, colours) on one line."""
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return json.dumps(value)


def write_scenes(scenes, argv=None, doc=None):
    """Writes each {file name: scene} under scenes/, or with --check on the command
    line reports the files that differ. Returns the exit code."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only compare with the files on disk")
    args = parser.parse_args(argv)
    stale = []
    for file, scene in scenes.items():
        path = os.path.join(SCENE_DIR, file)
        wanted = dump(scene) + "\n"
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != wanted:
                        stale.append(file)
            except OSError:
                stale.append(file)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(wanted)
    if stale:
        print("out of date (run its generator in tools/scenegen/): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
