#!/usr/bin/env python3
"""Draws a small picture of each map from its layout, for the shop's map cards and
the setup screen's map choice.

    python3 tools/mapgen/previews.py           write assets/Maps/mapN.svg
    python3 tools/mapgen/previews.py --check   exit 1 when a file on disk differs

The picture is the maze seen from above in the match's colours: the cream floor,
the slate stone walls (one rounded block per wall tile), the pipes as dark
rings, inside a dark rounded frame. Square, whatever the map's shape.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from mapgen import LAYOUT_DIR, read_layout  # noqa: E402

OUT_DIR = os.path.join(ROOT, "assets", "Maps")
BOX = 256
MARGIN = 8
FRAME = "#2b2340"
FLOOR = "#e7e2d4"
WALL = "#5f6a84"
WALL_TOP = "#717d98"
PIPE = "#3b3350"


def preview(rows):
    cols, nrows = len(rows[0]), len(rows)
    cell = (BOX - 2 * MARGIN) / max(cols, nrows)
    ox = (BOX - cols * cell) / 2
    oy = (BOX - nrows * cell) / 2
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{BOX}" height="{BOX}" viewBox="0 0 {BOX} {BOX}">',
           f'  <rect x="{ox - 5:.2f}" y="{oy - 5:.2f}" width="{cols * cell + 10:.2f}" '
           f'height="{nrows * cell + 10:.2f}" rx="12" fill="{FRAME}"/>',
           f'  <rect x="{ox:.2f}" y="{oy:.2f}" width="{cols * cell:.2f}" height="{nrows * cell:.2f}" '
           f'rx="6" fill="{FLOOR}"/>']
    r = cell * 0.18
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            px, py = ox + x * cell, oy + y * cell
            if ch == "#":
                out.append(f'  <rect x="{px:.2f}" y="{py:.2f}" width="{cell:.2f}" height="{cell:.2f}" '
                           f'rx="{r:.2f}" fill="{WALL}"/>')
                out.append(f'  <rect x="{px:.2f}" y="{py:.2f}" width="{cell:.2f}" height="{cell * 0.82:.2f}" '
                           f'rx="{r:.2f}" fill="{WALL_TOP}"/>')
            elif ch in "012":
                out.append(f'  <circle cx="{px + cell / 2:.2f}" cy="{py + cell / 2:.2f}" r="{cell * 0.3:.2f}" '
                           f'fill="none" stroke="{PIPE}" stroke-width="{cell * 0.14:.2f}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="check the files on disk; write nothing")
    args = parser.parse_args(argv)
    os.makedirs(OUT_DIR, exist_ok=True)
    stale = []
    # The match maps only (map1.txt ...), not other mazes kept beside them.
    for name in sorted(os.listdir(LAYOUT_DIR)):
        if not re.fullmatch(r"map\d+\.txt", name):
            continue
        text = preview(read_layout(os.path.join(LAYOUT_DIR, name)))
        path = os.path.join(OUT_DIR, name[:-4] + ".svg")
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if args.check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for path in stale:
        print(f"{os.path.relpath(path, ROOT)} differs from its layout", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
