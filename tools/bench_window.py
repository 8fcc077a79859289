#!/usr/bin/env python3
"""Measures the game in a real window, side by side with a bare SDL program in
the same run, and checks the goals in the "window" section of
tools/bench_goals.json.

    bench_window.py BUILD_DIR [ROUNDS]

Without a display (no $DISPLAY) an X virtual framebuffer is started for the run
(Debian's xvfb, installed when missing). The bare program
(bench/window/bare_window.cpp) opens a window of the same size with SDL's
software renderer shown through the window surface, draws one line of
TrueType text and presents it about 60 times a second. A probe preloaded into
both (bench/window/present_probe.cpp) ends a start at its first presented
frame, or adds up the CPU time and notes every present over a span of seconds.

Figures, each the median over ROUNDS (default 3) rounds run in a shuffled order:
  - start to the first presented frame of the home screen at 540 x 960, wall
    and CPU (a later start: the per-user folder the first start filled);
  - CPU seconds per 10 s and peak memory at 540 x 960 and 1080 x 1920: a duel
    with both pawns moving, a bot match, the home screen (its pawns roam), the
    still screens (setup, shop, the end panel); the bare program's idle loop at the same size is the
    baseline; and the home screen and the bot match with SDL_RENDER_DRIVER=software
    against the same without it;
  - the intervals between presents over 30 s of a drawn bot match at 540 x 960
    (p1, median, p99, max), the bare program's beside them.
MAZEBAGS_WINDOW_ONLY=REGEX runs only the figures whose names match (while
working on one). Exit status 1 when a goal is missed."""

import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = ((540, 960), (1080, 1920))
# Where the measured span starts (seconds after the process starts) and how long it is.
SETTLE = 3.0
SPAN = 10.0
PACING_SPAN = 30.0
# Keys held in turn by the two players of the moving duel: each player walks
# one way for half a second, then the next way, so the camera keeps panning.
DUEL_KEYS = (("W", "D", "S", "A"), ("L", "K", "J", "I"))


def size_name(size):
    return f"{size[0]}x{size[1]}"


def duel_script(path, seconds):
    lines = []
    frames = int(seconds * 60)
    step = 30
    for player, keys in enumerate(DUEL_KEYS):
        held = None
        for i, frame in enumerate(range(10 + player * 7, frames, step)):
            key = keys[(i + player) % len(keys)]
            if held is not None:
                lines.append((frame, f"{frame} key {held} up"))
            lines.append((frame, f"{frame} key {key} down"))
            held = key
    with open(path, "w") as f:
        for _, line in sorted(lines, key=lambda x: x[0]):
            f.write(line + "\n")


class Xserver:
    """A display for the run: the one there is, or a virtual framebuffer."""

    def __init__(self):
        self.proc = None
        self.display = os.environ.get("DISPLAY")

    def __enter__(self):
        if self.display:
            return self
        if shutil.which("Xvfb") is None:
            print("Installing: xvfb")
            sudo = [] if os.geteuid() == 0 else ["sudo"]
            subprocess.run(sudo + ["apt-get", "update", "-qq"], check=False)
            subprocess.run(sudo + ["apt-get", "install", "-y", "--no-install-recommends", "xvfb"], check=True,
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1200x2000x24", "-nolisten",
                                      "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("bench_window: the virtual framebuffer did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        if self.proc is not None:
            self.proc.terminate()
            self.proc.wait()


class Bench:
    def __init__(self, build, root, tmp, display):
        self.root = root
        self.tmp = tmp
        self.game = os.path.join(build, "mazebags")
        self.bare = os.path.join(build, "bench", "bare_window")
        self.probe = os.path.abspath(os.path.join(build, "bench", "libpresent_probe.so"))
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=os.path.join(tmp, "data"),
                        XDG_CACHE_HOME=os.path.join(tmp, "cache"))
        for name in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"):
            self.env.pop(name, None)
        self.script = os.path.join(tmp, "duel.txt")
        duel_script(self.script, SETTLE + PACING_SPAN + 5)

    def game_args(self, size, scene, sets=()):
        prefs = os.path.join(self.tmp, "prefs.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(prefs + suffix):
                os.remove(prefs + suffix)
        args = [self.game, "--window", size_name(size), "--scene", str(scene), "--seed", "1", "--prefs", prefs,
                "--data", self.root, "--set", "ConsentGiven=1", "--set", "PolicyAccepted=1"]
        for s in sets:
            args += ["--set", s]
        return args

    def run(self, cmd, probe, extra_env=None):
        """(wall s, CPU s, peak MiB, the probe's report or None) of one process."""
        out = os.path.join(self.tmp, "probe.txt")
        if os.path.exists(out):
            os.remove(out)
        env = dict(self.env, LD_PRELOAD=self.probe, MAZEBAGS_PROBE=probe, MAZEBAGS_PROBE_OUT=out, **(extra_env or {}))
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        if status != 0:
            sys.exit(f"bench_window: {' '.join(cmd)} failed ({status})")
        report = None
        if probe != "first":
            report = {"cpu": 0.0, "wall": 0.0, "presents": []}
            with open(out) as f:
                for line in f:
                    key, value = line.split()
                    if key == "present":
                        report["presents"].append(float(value))
                    else:
                        report[key] = float(value)
        return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, report


def percentile(values, p):
    s = sorted(values)
    if not s:
        return float("nan")
    k = (len(s) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = argv[1]
    rounds = int(argv[2]) if len(argv) > 2 else 3
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "tools", "bench_goals.json")) as f:
        goals = json.load(f).get("window", {})
    only = re.compile(os.environ.get("MAZEBAGS_WINDOW_ONLY", ""))
    tmp = tempfile.mkdtemp(prefix="mazebags-window-")
    try:
        with Xserver() as x:
            return measure(Bench(build, root, tmp, x.display), rounds, goals, only)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def measure(b, rounds, goals, only):
    span = f"{SETTLE},{SPAN}"
    # name: (command maker, probe, extra environment)
    runs = {}
    for size in SIZES:
        n = size_name(size)
        runs[f"bare_{n}"] = (lambda s=size: [b.bare, str(s[0]), str(s[1])], span, None)
        runs[f"duel_{n}"] = (lambda s=size: b.game_args(s, 3, ["BotHumanIndexNo=1", "CollectThreshold=20"]) +
                             ["--script", b.script], span, None)
        runs[f"bot_match_{n}"] = (lambda s=size: b.game_args(s, 4, ["BotHumanIndexNo=0", "CollectThreshold=20"]),
                                  span, None)
        for screen, scene in (("home", 0), ("setup", 1), ("shop", 2)):
            runs[f"{screen}_{n}"] = (lambda s=size, k=scene: b.game_args(s, k), span, None)
        # The bot wins its first bag within about 5 s at this seed and speed.
        runs[f"end_panel_{n}"] = (lambda s=size: b.game_args(
            s, 4, ["BotHumanIndexNo=0", "CollectThreshold=1", "BotDifficultyLevel=2"]), f"{SETTLE + 6},{SPAN}", None)
    big = size_name(SIZES[1])
    runs[f"home_{big}_forced_software"] = (runs[f"home_{big}"][0], span, {"SDL_RENDER_DRIVER": "software"})
    runs[f"bot_match_{big}_forced_software"] = (runs[f"bot_match_{big}"][0], span, {"SDL_RENDER_DRIVER": "software"})
    small = SIZES[0]
    runs["start_bare"] = (lambda: [b.bare, str(small[0]), str(small[1])], "first", None)
    runs["start_game"] = (lambda: b.game_args(small, 0), "first", None)
    runs["pacing_bare"] = (runs[f"bare_{size_name(small)}"][0], f"{SETTLE},{PACING_SPAN}", None)
    runs["pacing_bot_match"] = (runs[f"bot_match_{size_name(small)}"][0], f"{SETTLE},{PACING_SPAN}", None)
    runs = {k: v for k, v in runs.items() if only.search(k) or k.startswith("bare_") or
            (k == "start_bare" and only.search("start_game")) or (k == "pacing_bare" and only.search("pacing"))}
    if any(k.endswith("_forced_software") for k in runs):
        for k in list(runs):
            if k.endswith("_forced_software"):
                detected = k[: -len("_forced_software")]
                runs.setdefault(detected, runs[k][:2] + (None,))

    # The first start after installing decides and keeps what a later start
    # reads (the renderer's verdict, the pictures): every figure is of later starts.
    first = b.run(b.game_args(small, 0), "first")
    results = {k: [] for k in runs}
    order = [k for k in runs if not k.startswith("start_")]
    starts = [k for k in runs if k.startswith("start_")]
    for _ in range(rounds):
        random.shuffle(order)
        for k in order:
            make, probe, extra = runs[k]
            results[k].append(b.run(make(), probe, extra))
        # Starts are short: many of them, interleaved.
        for _ in range(5):
            random.shuffle(starts)
            for k in starts:
                make, probe, extra = runs[k]
                results[k].append(b.run(make(), probe, extra))

    med = statistics.median
    figures = {}  # name: (ours, baseline, unit, what the baseline is)

    def cpu10(k):
        return med(r[3]["cpu"] / r[3]["wall"] * 10 for r in results[k])

    def peak(k):
        return med(r[2] for r in results[k])

    print(f"{'run':36} {'CPU s/10 s':>10} {'peak MiB':>9}")
    for k in sorted(runs):
        if k.startswith("start_") or k.startswith("pacing_"):
            continue
        print(f"{k:36} {cpu10(k):10.3f} {peak(k):9.1f}")
    if "start_game" in runs:
        g, s = results["start_game"], results["start_bare"]
        print(f"{'start to first frame, 540x960':36} {'wall ms':>10} {'CPU ms':>9} {'peak MiB':>9}")
        print(f"{'  game (later start)':36} {med(r[0] for r in g) * 1e3:10.1f} {med(r[1] for r in g) * 1e3:9.1f} "
              f"{med(r[2] for r in g):9.1f}")
        print(f"{'  game (first start)':36} {first[0] * 1e3:10.1f} {first[1] * 1e3:9.1f} {first[2]:9.1f}")
        print(f"{'  bare SDL + TTF':36} {med(r[0] for r in s) * 1e3:10.1f} {med(r[1] for r in s) * 1e3:9.1f} "
              f"{med(r[2] for r in s):9.1f}")
        figures["start_wall_540x960"] = (med(r[0] for r in g) * 1e3, med(r[0] for r in s) * 1e3, "ms", "bare")
        figures["start_cpu_540x960"] = (med(r[1] for r in g) * 1e3, med(r[1] for r in s) * 1e3, "ms", "bare")
    for size in SIZES:
        n = size_name(size)
        base = f"bare_{n}"
        for screen in ("duel", "bot_match", "home", "setup", "shop", "end_panel"):
            k = f"{screen}_{n}"
            if k in results:
                figures[f"cpu_{k}"] = (cpu10(k), cpu10(base), "CPU s", "idle bare loop")
                if screen in ("home", "bot_match"):
                    figures[f"peak_memory_{k}"] = (peak(k), peak(base), "MiB", "bare")
    for k in runs:
        if k.endswith("_forced_software"):
            detected = k[: -len("_forced_software")]
            figures[f"cpu_{k}"] = (cpu10(k), cpu10(detected), "CPU s", "detected renderer")
            figures[f"peak_memory_{k}"] = (peak(k), peak(detected), "MiB", "detected renderer")
    pacing = {}
    for k in ("pacing_bot_match", "pacing_bare"):
        if k not in results:
            continue
        gaps = []
        for r in results[k]:
            p = r[3]["presents"]
            gaps += [(p[i + 1] - p[i]) * 1e3 for i in range(len(p) - 1)]
        pacing[k] = {"p1": percentile(gaps, 1), "p50": percentile(gaps, 50), "p99": percentile(gaps, 99),
                     "max": max(gaps) if gaps else float("nan"), "n": len(gaps)}
    if pacing:
        print(f"{'intervals between presents, ms':36} {'p1':>7} {'median':>7} {'p99':>7} {'max':>7} {'count':>6}")
        for k, v in pacing.items():
            print(f"{'  ' + k:36} {v['p1']:7.2f} {v['p50']:7.2f} {v['p99']:7.2f} {v['max']:7.2f} {v['n']:6}")

    missed = []
    for figure, (ours, base, unit, against) in figures.items():
        goal = goals.get(figure, {})
        ratio = ours / base if base else float("inf")
        verdict = ""
        if "max_ratio" in goal:
            verdict = "ok" if ratio <= goal["max_ratio"] else "MISSED"
            verdict += f" (goal <= {goal['max_ratio']}x)"
        print(f"{figure}: {ours:.3f} {unit} against {base:.3f} for the {against}: {ratio:.2f}x {verdict}")
        if verdict.startswith("MISSED"):
            missed.append(figure)
    if "pacing_bot_match" in pacing:
        v = pacing["pacing_bot_match"]
        goal = goals.get("present_interval_540x960", {})
        lo, hi = goal.get("min_p1_ms"), goal.get("max_p99_ms")
        verdict = ""
        if lo is not None and hi is not None:
            verdict = ("ok" if v["p1"] >= lo and v["p99"] <= hi else "MISSED") + f" (goal p1 >= {lo}, p99 <= {hi})"
            if verdict.startswith("MISSED"):
                missed.append("present_interval_540x960")
        print(f"present_interval_540x960: p1 {v['p1']:.2f} ms, p99 {v['p99']:.2f} ms {verdict}")
    if missed:
        print("missed: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
