#!/usr/bin/env python3
"""Times the game's start-up as whole processes, side by side with the bare
programs it is measured against, and checks the goals.

    bench_startup.py BUILD_DIR [RUNS]

Each round runs, in a shuffled order: the game headless to its first drawn
frame of the home screen (saved as an uncompressed BMP), a bare SDL program that opens the
same software renderer and saves a blank frame of the same size, and the same
with one line of TrueType text (bench/startup/hello.cpp). A second pair times
memory: the game drawing a whole bot match frame by frame beside the hello
drawing one frame. Prints medians; exit status 1 when a goal is missed:
  - start-up at most 3 times the SDL + TTF hello;
  - peak memory of the drawn match at most 2 times the hello's."""

import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, env):
    """Wall time in seconds and peak resident memory in MiB of one process."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"bench_startup: {' '.join(cmd)} failed ({status})")
    return elapsed, usage.ru_maxrss / 1024.0


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = argv[1]
    runs = int(argv[2]) if len(argv) > 2 else 15
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    tmp = tempfile.mkdtemp(prefix="mazebags-startup-")
    env["XDG_DATA_HOME"] = tmp  # a fresh save each run is the cold first start
    game = os.path.join(build, "mazebags")
    hello = os.path.join(build, "bench", "startup_hello")
    shot = os.path.join(tmp, "shot.bmp")
    prefs = os.path.join(tmp, "prefs.db")
    commands = {
        "game: start to first frame": [game, "--headless", "--frames", "1", "--screenshot", shot,
                                       "--prefs", prefs, "--data", root],
        "hello: SDL": [hello, shot],
        "hello: SDL + TTF": [hello, "--text", shot],
        "game: a drawn bot match (peak memory)": [game, "--headless", "--scene", "4", "--seed", "1",
                                                  "--frames", "1800", "--screenshot", shot,
                                                  "--prefs", prefs, "--data", root],
    }
    times = {name: [] for name in commands}
    memory = {name: [] for name in commands}
    order = list(commands)
    for _ in range(runs):
        random.shuffle(order)
        for name in order:
            if os.path.exists(prefs):
                os.remove(prefs)
            t, m = run(commands[name], env)
            times[name].append(t)
            memory[name].append(m)

    def med(v):
        return statistics.median(v)

    print(f"{'figure':42} {'median':>10} {'min':>10} {'max':>10} {'peak MiB':>9}")
    for name in commands:
        t = times[name]
        print(f"{name:42} {med(t) * 1e3:8.1f}ms {min(t) * 1e3:8.1f}ms {max(t) * 1e3:8.1f}ms {med(memory[name]):9.1f}")
    start_ratio = med(times["game: start to first frame"]) / med(times["hello: SDL + TTF"])
    mem_ratio = med(memory["game: a drawn bot match (peak memory)"]) / med(memory["hello: SDL + TTF"])
    missed = []
    print(f"start-up / SDL + TTF hello: {start_ratio:.2f}x (goal <= 3x)")
    if start_ratio > 3:
        missed.append("start-up")
    print(f"drawn match peak memory / SDL + TTF hello: {mem_ratio:.2f}x (goal <= 2x)")
    if mem_ratio > 2:
        missed.append("memory")
    if missed:
        print("missed: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
