#!/usr/bin/env python3
"""Times the game's start-up as whole processes, side by side with the bare
programs it is measured against, and checks the goals.

    bench_startup.py BUILD_DIR [RUNS]

Each round runs, in a shuffled order:
  - the game headless to its first drawn frame of the home screen (saved as an
    uncompressed BMP) on a fresh save, twice: a cold start with no kept pictures
    (the first start after installing, or after the pictures changed) and a warm
    start that reads the pictures an earlier start kept;
  - a bare SDL program that opens the same software renderer and saves a blank
    frame of the same size, and the same with one line of TrueType text
    (bench/startup/hello.cpp);
  - the game playing a whole bot match headless and drawing its last frame,
    for its peak memory.
Prints medians; exit status 1 when a goal in the "startup" section of
tools/bench_goals.json is missed. Each goal is a ceiling on a figure's median
over its baseline's (max_ratio) or on the figure's median (max_ms, max_mib)."""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COLD = "game: cold start to first frame"
WARM = "game: warm start to first frame"
HELLO = "hello: SDL"
HELLO_TEXT = "hello: SDL + TTF"
MATCH = "game: a drawn bot match"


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
    with open(os.path.join(root, "tools", "bench_goals.json")) as f:
        goals = json.load(f).get("startup", {})
    tmp = tempfile.mkdtemp(prefix="mazebags-startup-")
    try:
        return measure(build, runs, root, tmp, goals)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def measure(build, runs, root, tmp, goals):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    # The per-user folder (where the game keeps its pictures): one for the cold
    # starts, emptied before each, one that the warm starts share.
    cold_home = os.path.join(tmp, "cold")
    warm_home = os.path.join(tmp, "warm")
    game = os.path.join(build, "mazebags")
    hello = os.path.join(build, "bench", "startup_hello")
    shot = os.path.join(tmp, "shot.bmp")
    prefs = os.path.join(tmp, "prefs.db")  # a fresh save each run: the policy question shows
    first_frame = [game, "--headless", "--frames", "1", "--screenshot", shot, "--prefs", prefs, "--data", root]
    commands = {
        COLD: (first_frame, cold_home),
        WARM: (first_frame, warm_home),
        HELLO: ([hello, shot], tmp),
        HELLO_TEXT: ([hello, "--text", shot], tmp),
        MATCH: ([game, "--headless", "--scene", "4", "--seed", "1", "--frames", "1800", "--screenshot", shot,
                 "--prefs", prefs, "--data", root], warm_home),
    }

    def once(name):
        cmd, home = commands[name]
        if name == COLD:
            shutil.rmtree(cold_home, ignore_errors=True)
        if os.path.exists(prefs):
            os.remove(prefs)
        return run(cmd, dict(env, XDG_DATA_HOME=home, XDG_CACHE_HOME=home))

    once(WARM)  # keeps the pictures the warm starts read
    times = {name: [] for name in commands}
    memory = {name: [] for name in commands}
    order = list(commands)
    for _ in range(runs):
        random.shuffle(order)
        for name in order:
            t, m = once(name)
            times[name].append(t)
            memory[name].append(m)

    med = statistics.median
    print(f"{'figure':36} {'median':>10} {'min':>10} {'max':>10} {'peak MiB':>9}")
    for name in commands:
        t = times[name]
        print(f"{name:36} {med(t) * 1e3:8.1f}ms {min(t) * 1e3:8.1f}ms {max(t) * 1e3:8.1f}ms {med(memory[name]):9.1f}")

    figures = {
        "cold_first_frame": (med(times[COLD]) * 1e3, med(times[HELLO_TEXT]) * 1e3, "ms", "SDL + TTF hello"),
        "warm_first_frame": (med(times[WARM]) * 1e3, med(times[HELLO_TEXT]) * 1e3, "ms", "SDL + TTF hello"),
        "drawn_match_peak_memory": (med(memory[MATCH]), med(memory[HELLO_TEXT]), "MiB", "SDL + TTF hello"),
    }
    missed = []
    for figure, (ours, base, unit, against) in figures.items():
        goal = goals.get(figure, {})
        texts, misses = [], []
        if "max_ratio" in goal:
            texts.append(f"<= {goal['max_ratio']}x")
            if ours / base > goal["max_ratio"]:
                misses.append("ratio")
        ceiling = goal.get("max_" + unit.lower())
        if ceiling is not None:
            texts.append(f"<= {ceiling} {unit}")
            if ours > ceiling:
                misses.append(unit)
        verdict = ("MISSED " + ", ".join(misses)) if misses else ("ok" if texts else "")
        goal_text = ", ".join(texts) if texts else "no goal"
        print(f"{figure}: {ours:.1f} {unit}, {ours / base:.2f}x the {against} (goal {goal_text}) {verdict}")
        if misses:
            missed.append(figure)
    if missed:
        print("missed: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
