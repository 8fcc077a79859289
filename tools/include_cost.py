#!/usr/bin/env python3
"""How many objects a change to each header rebuilds, from a build folder's ninja deps.

    tools/include_cost.py [BUILD_FOLDER] [--game] [--over FRACTION]

For every header under src/engine (with --game, every header under src/), prints how many
objects of the game's own sources ("src", the objects of src/) and how many objects in all
("all": with the tests, benchmarks and fuzzers) list it in the dependencies the compiler
reported on their last build. Touching the header rebuilds exactly those objects. The
folder must have been built (default build/debug); headers are matched through the layer
links, so each counts once whatever path it was included by.

--over FRACTION lists only the headers that more than that fraction of the src objects
depend on (--over 0.333 shows the ones above a third).
"""

import argparse
import os
import signal
import subprocess
import sys
from collections import defaultdict

HEADER_ENDINGS = (".hpp", ".h")


def read_deps(build):
    """Yields (source, [dependency, ...]) per object, with every path made real."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True, text=True).stdout
    source, deps = None, []
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            if source is not None:
                yield source, deps
            source, deps = None, []
            continue
        path = os.path.realpath(os.path.join(build, line.strip()))
        if source is None:
            source = path
        else:
            deps.append(path)
    if source is not None:
        yield source, deps


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/debug")
    parser.add_argument("--game", action="store_true", help="the game's own headers too, not only src/engine")
    parser.add_argument("--over", type=float, default=0.0, metavar="FRACTION")
    args = parser.parse_args()
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head

    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    src = os.path.join(root, "src") + os.sep
    shown = src if args.game else os.path.join(src, "engine") + os.sep

    src_count = defaultdict(int)
    all_count = defaultdict(int)
    src_objects = all_objects = 0
    for source, deps in read_deps(args.build):
        if not source.startswith(root + os.sep):
            continue
        all_objects += 1
        in_src = source.startswith(src)
        src_objects += in_src
        for dep in set(deps):
            if dep.startswith(shown) and dep.endswith(HEADER_ENDINGS):
                all_count[dep] += 1
                src_count[dep] += in_src
    if src_objects == 0:
        sys.exit(f"{args.build}: no dependencies recorded; build it first")

    headers = [h for h in all_count if src_count[h] > args.over * src_objects]
    headers.sort(key=lambda h: (-src_count[h], -all_count[h], h))
    third = src_objects / 3
    print(f"{src_objects} src objects, {all_objects} in all; a third of src is {third:.0f}")
    print(f"{'src':>4} {'all':>4}  header (* more than a third of src)")
    for h in headers:
        mark = "*" if src_count[h] > third else " "
        print(f"{src_count[h]:>4} {all_count[h]:>4} {mark} {os.path.relpath(h, src)}")


if __name__ == "__main__":
    main()
