#!/usr/bin/env python3
"""Plays many seeded headless matches and counts the stuck ones.

    tools/freeze_run.py [--matches N] [--jobs J] [--bags B] [--first I] [--build DIR]

A match is stuck when for 60 game seconds no score changed while a bag stood on
the map. The matches cover the six maps, the three bot speeds and three kinds
of play (the bot with player 1 idle, the bot against player 1 tapping random
directions, a duel of two players heading for the bag), one seed per match; see
tools/freeze_run/freeze_run.cpp. Slices run in parallel processes (default 6).
Prints each stuck match, then a summary; exits 1 when any match was stuck.
A stuck match replays alone with `mazebags_freeze_run INDEX 1 BAGS`.
"""

import argparse
import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
STUCK_SECONDS = 60.0
LINE = re.compile(r"^match (\d+) .* score (\d+)-(\d+) (decided|undecided) after ([\d.]+) s longest-stall ([\d.]+) s$")


def run_slice(binary, first, count, bags):
    done = subprocess.run([binary, str(first), str(count), str(bags)], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{binary} {first} {count} failed: {done.stderr.strip()}")
    return done.stdout.splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--matches", type=int, default=1080, help="how many matches (default 1080: 20 of each kind)")
    parser.add_argument("--first", type=int, default=0, help="number of the first match (default 0)")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("MAZEBAGS_JOBS", "6")),
                        help="parallel processes (default $MAZEBAGS_JOBS or 6)")
    parser.add_argument("--bags", type=int, default=10, help="bags that decide a match (default 10)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "debug"), help="the CMake build folder")
    args = parser.parse_args()

    binary = os.path.join(args.build, "tests", "mazebags_freeze_run")
    if not os.access(binary, os.X_OK):
        print(f"no {binary}: build it with cmake --build --preset debug --target mazebags_freeze_run",
              file=sys.stderr)
        return 2
    jobs = max(1, args.jobs)
    # Small slices, so the parallel processes finish together.
    size = max(1, min(27, args.matches // (jobs * 4) or 1))
    slices = [(f, min(size, args.first + args.matches - f)) for f in range(args.first, args.first + args.matches, size)]
    started = time.monotonic()
    lines = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for part in pool.map(lambda s: run_slice(binary, s[0], s[1], args.bags), slices):
            lines += part
    elapsed = time.monotonic() - started

    stuck = undecided = 0
    game_seconds = 0.0
    for line in lines:
        m = LINE.match(line)
        if not m:
            print("unreadable line:", line, file=sys.stderr)
            return 2
        game_seconds += float(m.group(5))
        if float(m.group(6)) >= STUCK_SECONDS:
            stuck += 1
            print("stuck:", line)
        elif m.group(4) == "undecided":
            undecided += 1
            print("undecided:", line)
    print(f"{len(lines)} matches, {stuck} stuck (no score change for {STUCK_SECONDS:g} s with a bag on the map), "
          f"{undecided} undecided otherwise; {game_seconds / 60:.0f} game minutes in {elapsed:.0f} s "
          f"with {jobs} processes")
    return 1 if stuck else 0


if __name__ == "__main__":
    sys.exit(main())
