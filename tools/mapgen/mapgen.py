#!/usr/bin/env python3
"""Builds the maze maps (Tiled 1.8 JSON) from the ASCII layouts in layouts/.

    python3 tools/mapgen/mapgen.py            write scenes/maps/mapN.json and check them
    python3 tools/mapgen/mapgen.py --check    check only: the files on disk must match the
                                              layouts and pass every rule (exit code 1 if not)

Layout characters (one per tile, every line the same length; lines starting
with ';' are comments):
    #        wall
    .        corridor
    0 1 2    corridor with a pipe of that pipe group
    o        corridor with an instantiation point

Corridor cells are one tile. The generator places the turn triggers itself: at
every L-shaped bend (a corridor cell with exactly two open neighbours that are
not opposite) one thin strip per way through the bend, against the wall the
pawn runs into, tagged with the direction it has to leave by.
"""

import argparse
import json
import os
import sys
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LAYOUT_DIR = os.path.join(HERE, "layouts")
MAP_DIR = os.path.join(ROOT, "scenes", "maps")
WALL_ASSET = os.path.join(ROOT, "assets", "Maze", "wall.svg")
# Tiled 1.8 draws a tile of an image collection at its image's own size, so the
# 256 px game sprite would cover eight cells in the editor. The maps point the
# editor at a copy declared 32 px; the game draws the "sprite" property instead.
EDITOR_WALL = os.path.join(HERE, "editor", "wall.svg")
EDITOR_WALL_REF = "../../tools/mapgen/editor/wall.svg"  # from scenes/maps

TILE_PX = 32
PIXELS_PER_UNIT = 64
TILE = TILE_PX / PIXELS_PER_UNIT  # world units per tile

# Camera zoom (orthographic size) per map index; the map must fit the part of
# the 9:16 portrait view between the two HUD strips.
ZOOM = [6, 8, 9, 6.5, 7.5, 8]
WIDTH_SHARE = 0.95 * 9 / 16 * 2   # of the orthographic size: 0.95 x the visible width
HEIGHT_SHARE = 0.62 * 2           # of the orthographic size: the band between the HUD strips

# Pawn geometry the triggers are laid out for (world units).
PAWN_RADIUS = 0.2
TRIGGER_MARGIN = 0.02
TRIGGER_WIDTH = 0.2

MIN_POINTS = 3
PAWNS = 2
SPARE_PIPES = 4

PIPE_PROPS = [
    {"name": "sortingOrder", "type": "int", "value": 1},
    {"name": "sprite", "type": "string", "value": "Maze/pipe"},
    {"name": "spriteSize", "type": "float", "value": 0.45},
]

# Directions in tile coordinates (row grows downwards, as in Tiled).
DIRS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}
OPPOSITE = {"up": "down", "down": "up", "left": "right", "right": "left"}


class LayoutError(Exception):
    pass


def read_layout(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n").rstrip("\r")
            if line.startswith(";") or not line.strip():
                continue
            rows.append(line)
    if not rows:
        raise LayoutError(f"{path}: empty layout")
    width = len(rows[0])
    for i, row in enumerate(rows):
        if len(row) != width:
            raise LayoutError(f"{path}: line {i + 1} has {len(row)} tiles, expected {width}")
        bad = set(row) - set("#.012o")
        if bad:
            raise LayoutError(f"{path}: line {i + 1} has unknown characters {sorted(bad)}")
    return rows


def walkable_grid(rows):
    return [[ch != "#" for ch in row] for row in rows]


def open_sides(walk, c, r):
    """Directions from cell (c, r) into walkable neighbours."""
    h, w = len(walk), len(walk[0])
    sides = []
    for name, (dc, dr) in DIRS.items():
        nc, nr = c + dc, r + dr
        if 0 <= nc < w and 0 <= nr < h and walk[nr][nc]:
            sides.append(name)
    return sides


def l_corners(walk):
    """{(c, r): (side_a, side_b)} for every walkable cell that is an L-shaped bend."""
    corners = {}
    for r, line in enumerate(walk):
        for c, ok in enumerate(line):
            if not ok:
                continue
            sides = open_sides(walk, c, r)
            if len(sides) == 2 and OPPOSITE[sides[0]] != sides[1]:
                corners[(c, r)] = (sides[0], sides[1])
    return corners


def strip_rect(c, r, wall_side):
    """Trigger strip (x, y, w, h in pixels) inside cell (c, r), against its wall on `wall_side`."""
    cx = (c + 0.5) * TILE_PX
    cy = (r + 0.5) * TILE_PX
    half = TILE_PX / 2
    thick = (TILE / 2 - PAWN_RADIUS - TRIGGER_MARGIN) * PIXELS_PER_UNIT
    span = TRIGGER_WIDTH * PIXELS_PER_UNIT
    if wall_side == "up":
        return cx - span / 2, cy - half, span, thick
    if wall_side == "down":
        return cx - span / 2, cy + half - thick, span, thick
    if wall_side == "left":
        return cx - half, cy - span / 2, thick, span
    return cx + half - thick, cy - span / 2, thick, span


def corner_triggers(c, r, sides):
    """The two turn triggers of a bend: (tag, rect) for each way through it."""
    out = []
    for enter, leave in ((sides[0], sides[1]), (sides[1], sides[0])):
        heading = OPPOSITE[enter]  # coming in through `enter`, moving away from it
        out.append(("coll-" + leave, strip_rect(c, r, heading)))
    return out


def px(v):
    # Keep the files readable: the geometry is exact to well below a pixel.
    v = round(v, 4)
    return int(v) if v == int(v) else v


def point_object(obj_id, name, c, r, props=None):
    obj = {
        "height": 0,
        "id": obj_id,
        "name": name,
        "point": True,
        "rotation": 0,
        "type": "",
        "visible": True,
        "width": 0,
        "x": px((c + 0.5) * TILE_PX),
        "y": px((r + 0.5) * TILE_PX),
    }
    if props:
        obj["properties"] = [dict(p) for p in props]
    return obj


def build_map(index, rows):
    """The Tiled JSON map (a dict) for layout `rows` of map index `index`."""
    h, w = len(rows), len(rows[0])
    walk = walkable_grid(rows)
    next_id = [1]

    def new_id():
        v = next_id[0]
        next_id[0] += 1
        return v

    pipes = [[], [], []]
    points = []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch in "012":
                g = int(ch)
                pipes[g].append(point_object(new_id(), f"pipe{g}_{len(pipes[g])}", c, r, PIPE_PROPS))
            elif ch == "o":
                points.append((c, r))
    point_objs = [point_object(new_id(), f"point{i}", c, r) for i, (c, r) in enumerate(points)]

    triggers = []
    for (c, r), sides in sorted(l_corners(walk).items(), key=lambda kv: (kv[0][1], kv[0][0])):
        for tag, (x, y, tw, th) in corner_triggers(c, r, sides):
            triggers.append({
                "height": px(th),
                "id": new_id(),
                "name": f"turn_{c}_{r}_{tag[5:]}",
                "properties": [{"name": "trigger", "type": "bool", "value": True}],
                "rotation": 0,
                "type": tag,
                "visible": True,
                "width": px(tw),
                "x": px(x),
                "y": px(y),
            })

    def object_layer(layer_id, name, objects):
        return {"draworder": "topdown", "id": layer_id, "name": name, "objects": objects,
                "opacity": 1, "type": "objectgroup", "visible": True, "x": 0, "y": 0}

    data = [0 if ok else 1 for line in walk for ok in line]
    layers = [
        {"id": 1, "layers": [object_layer(2 + g, f"pipes{g}", pipes[g]) for g in range(3)],
         "name": "pipes", "opacity": 1, "type": "group", "visible": True, "x": 0, "y": 0},
        object_layer(5, "points", point_objs),
        {"data": data, "height": h, "id": 6, "name": "walls", "opacity": 1,
         "properties": [{"name": "collider", "type": "bool", "value": True},
                        {"name": "sortingOrder", "type": "int", "value": 0}],
         "type": "tilelayer", "visible": True, "width": w, "x": 0, "y": 0},
        object_layer(7, "triggers", triggers),
    ]
    return {
        "compressionlevel": -1,
        "height": h,
        "infinite": False,
        "layers": layers,
        "nextlayerid": 8,
        "nextobjectid": next_id[0],
        "orientation": "orthogonal",
        "properties": [{"name": "name", "type": "string", "value": f"map{index + 1}"},
                       {"name": "pixelsPerUnit", "type": "float", "value": PIXELS_PER_UNIT}],
        "renderorder": "right-down",
        "tiledversion": "1.8.2",
        "tileheight": TILE_PX,
        "tilesets": [{
            "columns": 0,
            "firstgid": 1,
            "grid": {"height": 1, "orientation": "orthogonal", "width": 1},
            "margin": 0,
            "name": "maze",
            "spacing": 0,
            "tilecount": 1,
            "tileheight": TILE_PX,
            "tiles": [{"id": 0, "image": EDITOR_WALL_REF, "imageheight": TILE_PX, "imagewidth": TILE_PX,
                       "properties": [{"name": "sprite", "type": "string", "value": "Maze/wall"}]}],
            "tilewidth": TILE_PX,
        }],
        "tilewidth": TILE_PX,
        "type": "map",
        "version": "1.8",
        "width": w,
    }


def editor_wall_text():
    """The wall sprite, declared one tile in size for the editor (same drawing)."""
    with open(WALL_ASSET, encoding="utf-8") as f:
        svg = f.read()
    head, sep, rest = svg.partition(">")
    if not sep or 'width="256"' not in head or 'height="256"' not in head:
        raise LayoutError(f"{WALL_ASSET}: expected a 256 x 256 <svg> element first")
    head = head.replace('width="256"', f'width="{TILE_PX}"').replace('height="256"', f'height="{TILE_PX}"')
    return head + sep + rest


def to_text(tmap):
    """JSON text with the tile data written one map row per line, as Tiled does."""
    layer = next(l for l in tmap["layers"] if l["type"] == "tilelayer")
    data, w = layer["data"], layer["width"]
    layer["data"] = "@@DATA@@"
    text = json.dumps(tmap, indent=1, sort_keys=False)
    layer["data"] = data
    lines = [",".join(str(v) for v in data[i:i + w]) for i in range(0, len(data), w)]
    body = "[" + ",\n  ".join(lines) + "]"
    return text.replace('"@@DATA@@"', body) + "\n"


# ---------------------------------------------------------------- checks

def check_map(index, tmap):
    """Every rule a generated map must meet, read back from the Tiled JSON. Returns problems."""
    problems = []
    name = f"map{index + 1}"
    w, h = tmap["width"], tmap["height"]
    group, points_layer, walls, triggers = tmap["layers"][:4]
    if [l["name"] for l in tmap["layers"]] != ["pipes", "points", "walls", "triggers"]:
        problems.append(f"{name}: layer order must be pipes, points, walls, triggers")
        return problems
    if [l["name"] for l in group["layers"]] != ["pipes0", "pipes1", "pipes2"]:
        problems.append(f"{name}: the pipe group must hold pipes0, pipes1, pipes2")
        return problems

    walk = [[walls["data"][r * w + c] == 0 for c in range(w)] for r in range(h)]

    # Size: inside the band between the HUD strips at this map's zoom.
    s = ZOOM[index]
    max_w, max_h = WIDTH_SHARE * s, HEIGHT_SHARE * s
    if w * TILE > max_w + 1e-9:
        problems.append(f"{name}: {w * TILE} units wide, at most {max_w:.3f} fit at zoom {s}")
    if h * TILE > max_h + 1e-9:
        problems.append(f"{name}: {h * TILE} units tall, at most {max_h:.3f} fit at zoom {s}")

    # Closed all round.
    for c in range(w):
        if walk[0][c] or walk[h - 1][c]:
            problems.append(f"{name}: border open at column {c}")
    for r in range(h):
        if walk[r][0] or walk[r][w - 1]:
            problems.append(f"{name}: border open at row {r}")

    def cell_of(obj, what):
        fx, fy = obj["x"] / TILE_PX - 0.5, obj["y"] / TILE_PX - 0.5
        c, r = round(fx), round(fy)
        if abs(fx - c) > 1e-6 or abs(fy - r) > 1e-6 or not obj.get("point"):
            problems.append(f"{name}: {what} {obj['name']} is not a point at a cell centre")
            return None
        if not (0 <= c < w and 0 <= r < h) or not walk[r][c]:
            problems.append(f"{name}: {what} {obj['name']} is not on a corridor cell")
            return None
        return c, r

    pipe_cells = {}
    for layer in group["layers"]:
        if not layer["objects"]:
            problems.append(f"{name}: pipe group {layer['name']} is empty")
        for obj in layer["objects"]:
            cell = cell_of(obj, "pipe")
            if cell is None:
                continue
            if cell in pipe_cells:
                problems.append(f"{name}: pipes {pipe_cells[cell]} and {obj['name']} share cell {cell}")
            pipe_cells[cell] = obj["name"]
    point_cells = [cell_of(o, "point") for o in points_layer["objects"]]
    n_points = len(point_cells)
    if n_points < MIN_POINTS:
        problems.append(f"{name}: {n_points} instantiation points, at least {MIN_POINTS} needed")
    if len(pipe_cells) < PAWNS + n_points + SPARE_PIPES:
        problems.append(f"{name}: {len(pipe_cells)} pipes, at least {PAWNS + n_points + SPARE_PIPES} needed")

    # Connected: every corridor cell reachable from every other.
    cells = [(c, r) for r in range(h) for c in range(w) if walk[r][c]]
    if cells:
        seen = {cells[0]}
        queue = deque([cells[0]])
        while queue:
            c, r = queue.popleft()
            for side in open_sides(walk, c, r):
                dc, dr = DIRS[side]
                n = (c + dc, r + dr)
                if n not in seen:
                    seen.add(n)
                    queue.append(n)
        cut_off = [cell for cell in cells if cell not in seen]
        if cut_off:
            problems.append(f"{name}: {len(cut_off)} corridor cells cut off, e.g. {cut_off[:3]}")

    # Turn triggers: exactly the two strips of every bend, nothing anywhere else.
    expected = set()
    for (c, r), sides in l_corners(walk).items():
        for tag, rect in corner_triggers(c, r, sides):
            expected.add((tag, tuple(px(v) for v in rect)))
    found = set()
    for obj in triggers["objects"]:
        key = (obj["type"], (obj["x"], obj["y"], obj["width"], obj["height"]))
        props = {p["name"]: p["value"] for p in obj.get("properties", [])}
        if props.get("trigger") is not True:
            problems.append(f"{name}: trigger {obj['name']} lacks trigger = true")
        if key in found:
            problems.append(f"{name}: trigger {obj['name']} is doubled")
        found.add(key)
    for tag, rect in sorted(expected - found):
        problems.append(f"{name}: missing {tag} strip at {rect}")
    for tag, rect in sorted(found - expected):
        problems.append(f"{name}: stray {tag} strip at {rect}")
    return problems


def shape(walk):
    """Dead ends, junctions and independent loops of the corridor graph."""
    dead = junctions = edges = nodes = 0
    for r, line in enumerate(walk):
        for c, ok in enumerate(line):
            if not ok:
                continue
            n = len(open_sides(walk, c, r))
            nodes += 1
            edges += n
            dead += n == 1
            junctions += n >= 3
    return dead, junctions, edges // 2 - nodes + 1


def summary(index, tmap):
    w, h = tmap["width"], tmap["height"]
    pipes = [len(l["objects"]) for l in tmap["layers"][0]["layers"]]
    walk = [v == 0 for v in tmap["layers"][2]["data"]]
    dead, junctions, loops = shape([walk[r * w:(r + 1) * w] for r in range(h)])
    return (f"map{index + 1}: {w} x {h} tiles = {w * TILE:g} x {h * TILE:g} units "
            f"(fits {WIDTH_SHARE * ZOOM[index]:.2f} x {HEIGHT_SHARE * ZOOM[index]:.2f} at zoom {ZOOM[index]:g}); "
            f"pipes {sum(pipes)} ({'+'.join(map(str, pipes))}), points {len(tmap['layers'][1]['objects'])}, "
            f"corridor cells {sum(walk)}, dead ends {dead}, junctions {junctions}, loops {loops}, "
            f"turn triggers {len(tmap['layers'][3]['objects'])}")


def sync(path, text, check, problems):
    """Writes `text` to `path`, or with `check` reports a file that differs from it."""
    if not check:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return
    try:
        with open(path, encoding="utf-8") as f:
            on_disk = f.read()
    except OSError as e:
        problems.append(f"{path}: {e.strerror}")
        return
    if on_disk != text:
        problems.append(f"{path}: out of date; run tools/mapgen/mapgen.py")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="check the files on disk; write nothing")
    args = parser.parse_args(argv)

    problems = []
    try:
        sync(EDITOR_WALL, editor_wall_text(), args.check, problems)
    except (OSError, LayoutError) as e:
        problems.append(str(e))
    for index in range(len(ZOOM)):
        layout = os.path.join(LAYOUT_DIR, f"map{index + 1}.txt")
        try:
            tmap = build_map(index, read_layout(layout))
        except (OSError, LayoutError) as e:
            problems.append(str(e))
            continue
        text = to_text(tmap)
        sync(os.path.join(MAP_DIR, f"map{index + 1}.json"), text, args.check, problems)
        problems += check_map(index, json.loads(text))
        print(summary(index, tmap))
    for p in problems:
        print("error:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
