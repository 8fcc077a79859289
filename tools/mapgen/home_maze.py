#!/usr/bin/env python3
"""Builds the home screen's decorative maze (Tiled 1.8 JSON) from layouts/home.txt.

    python3 tools/mapgen/home_maze.py            write scenes/maps/home.json and check it
    python3 tools/mapgen/home_maze.py --check    check only: the file on disk must match the
                                                 layout and pass every rule (exit code 1 if not)

Layout characters: '#' wall, '.' corridor, '1' and '2' the start cells of the
two home pawns (player 1 sets off to the right, player 2 to the left).

Nothing in a home pawn keeps it inside the maze: the triggers do. Bends get the
match maps' two turn strips (see mapgen.py). A three-way junction gets one
strip against its wall, tagged with the two ways across the leg that runs into
it ("coll-up-down" or "coll-left-right"): a pawn coming up that leg meets the
strip in the junction's centre and turns at random, a pawn on the junction's
bar passes beside it and goes straight on. The layout may hold neither dead
ends (a pawn would stop there) nor four-way crossings (no strip there is met in
the centre from all four sides). The check also plays the pawns through the
corridor graph from their starts and asks that they reach every corridor cell.
"""

import argparse
import json
import os
import random
import sys

import mapgen

LAYOUT = os.path.join(mapgen.LAYOUT_DIR, "home.txt")
MAP_FILE = os.path.join(mapgen.MAP_DIR, "home.json")
STARTS = {"1": "right", "2": "left"}
ACROSS = {"up": ("left", "right"), "down": ("left", "right"), "left": ("up", "down"), "right": ("up", "down")}
WALK_STEPS = 20000


def read(path=LAYOUT):
    """The layout rows with the start marks as corridor, and {player: (c, r)}."""
    rows = mapgen.read_layout(path)
    starts = {}
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch in STARTS:
                if ch in starts:
                    raise mapgen.LayoutError(f"{path}: player {ch} starts twice")
                starts[ch] = (c, r)
            elif ch not in "#.":
                raise mapgen.LayoutError(f"{path}: line {r + 1} has '{ch}'; only # . 1 2 belong in this layout")
    if set(starts) != set(STARTS):
        raise mapgen.LayoutError(f"{path}: both players need a start cell ('1' and '2')")
    return [row.replace("1", ".").replace("2", ".") for row in rows], starts


def junction_wall(walk, c, r):
    """The closed side of a three-way junction cell, else None."""
    sides = mapgen.open_sides(walk, c, r)
    if len(sides) != 3:
        return None
    return next(d for d in mapgen.DIRS if d not in sides)


def junction_trigger(c, r, wall):
    tag = "coll-" + "-".join(ACROSS[wall])
    return tag, mapgen.strip_rect(c, r, wall)


def expected_triggers(walk):
    """(tag, rect, name) of every trigger the layout needs, in reading order."""
    out = []
    corners = mapgen.l_corners(walk)
    for r, line in enumerate(walk):
        for c, ok in enumerate(line):
            if not ok:
                continue
            if (c, r) in corners:
                for tag, rect in mapgen.corner_triggers(c, r, corners[(c, r)]):
                    out.append((tag, rect, f"turn_{c}_{r}_{tag[5:]}"))
            wall = junction_wall(walk, c, r)
            if wall is not None:
                tag, rect = junction_trigger(c, r, wall)
                out.append((tag, rect, f"junction_{c}_{r}"))
    return out


def build(rows):
    h, w = len(rows), len(rows[0])
    walk = mapgen.walkable_grid(rows)
    triggers = []
    for i, (tag, (x, y, tw, th), name) in enumerate(expected_triggers(walk)):
        triggers.append({
            "height": mapgen.px(th), "id": i + 1, "name": name,
            "properties": [{"name": "trigger", "type": "bool", "value": True}],
            "rotation": 0, "type": tag, "visible": True,
            "width": mapgen.px(tw), "x": mapgen.px(x), "y": mapgen.px(y),
        })
    # The match maps' skeleton, without their pipes and instantiation points.
    tmap = mapgen.build_map(0, rows)
    walls = next(l for l in tmap["layers"] if l["name"] == "walls")
    walls["id"] = 1
    tmap["layers"] = [walls, {"draworder": "topdown", "id": 2, "name": "triggers", "objects": triggers,
                              "opacity": 1, "type": "objectgroup", "visible": True, "x": 0, "y": 0}]
    tmap["nextlayerid"] = 3
    tmap["nextobjectid"] = len(triggers) + 1
    tmap["properties"][0]["value"] = "home"
    return tmap


def step(walk, cell, heading, rng):
    """Where a pawn goes from `cell` running `heading`, as the triggers steer it; None if it stops."""
    c, r = cell
    sides = mapgen.open_sides(walk, c, r)
    if len(sides) == 2 and mapgen.OPPOSITE[sides[0]] != sides[1]:
        heading = sides[0] if sides[1] == mapgen.OPPOSITE[heading] else sides[1]
    elif len(sides) == 3 and junction_wall(walk, c, r) == heading:
        heading = rng.choice(ACROSS[heading])
    dc, dr = mapgen.DIRS[heading]
    nc, nr = c + dc, r + dr
    if not (0 <= nr < len(walk) and 0 <= nc < len(walk[0])) or not walk[nr][nc]:
        return None
    return (nc, nr), heading


def check(tmap, starts):
    problems = []
    w, h = tmap["width"], tmap["height"]
    walls, triggers = tmap["layers"]
    walk = [[walls["data"][r * w + c] == 0 for c in range(w)] for r in range(h)]
    for c in range(w):
        if walk[0][c] or walk[h - 1][c]:
            problems.append(f"home: border open at column {c}")
    for r in range(h):
        if walk[r][0] or walk[r][w - 1]:
            problems.append(f"home: border open at row {r}")
    cells = [(c, r) for r in range(h) for c in range(w) if walk[r][c]]
    for c, r in cells:
        n = len(mapgen.open_sides(walk, c, r))
        if n < 2:
            problems.append(f"home: dead end at {(c, r)}: a pawn would stop there")
        if n == 4:
            problems.append(f"home: crossing at {(c, r)}: no trigger there meets a pawn in the centre")
    if problems:
        return problems

    expected = {(tag, tuple(mapgen.px(v) for v in rect)) for tag, rect, _ in expected_triggers(walk)}
    found = {(o["type"], (o["x"], o["y"], o["width"], o["height"])) for o in triggers["objects"]}
    for tag, rect in sorted(expected - found):
        problems.append(f"home: missing {tag} strip at {rect}")
    for tag, rect in sorted(found - expected):
        problems.append(f"home: stray {tag} strip at {rect}")

    rng = random.Random(1)
    for player, cell in sorted(starts.items()):
        heading = STARTS[player]
        dc, dr = mapgen.DIRS[heading]
        if not walk[cell[1] + dr][cell[0] + dc]:
            problems.append(f"home: player {player} starts facing a wall")
            continue
        seen = {cell}
        state = (cell, heading)
        for _ in range(WALK_STEPS):
            state = step(walk, state[0], state[1], rng)
            if state is None:
                problems.append(f"home: player {player}'s pawn stops")
                break
            seen.add(state[0])
        missed = sorted(set(cells) - seen)
        if missed:
            problems.append(f"home: player {player}'s pawn never reaches {len(missed)} cells, e.g. {missed[:3]}")
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="check the file on disk; write nothing")
    args = parser.parse_args(argv)
    problems = []
    try:
        rows, starts = read()
    except (OSError, mapgen.LayoutError) as e:
        print("error:", e, file=sys.stderr)
        return 1
    text = mapgen.to_text(build(rows))
    mapgen.sync(MAP_FILE, text, args.check, problems)
    problems += check(json.loads(text), starts)
    tmap = json.loads(text)
    print(f"home: {tmap['width']} x {tmap['height']} tiles, triggers {len(tmap['layers'][1]['objects'])}, "
          f"starts {starts}")
    for p in problems:
        print("error:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
