#!/usr/bin/env python3
"""Soak run: many consecutive headless bot matches in ONE game process, each new
match started from the end panel of the last, while resident memory is sampled.

    soak.py GAME [--matches 1000] [--warmup 50] [--max-growth-kb 1024] ...

The game runs `--headless --scene 4` (the bot match) with a generated script
that clicks the end panel's replay button every --click-every frames; a click on
a control that is not showing does nothing, so the next match starts as soon as
the panel appears. Matches are counted live from the match counter the game
keeps in its save (GlobalPlayPressed, +1 at every match start), read from the
save while the game runs, or from the line the match set-up writes to the log
once per match ("Pipes Count: "), whichever is larger. Headless runs are
deterministic for a seed, so a short trial run first measures how many frames
a match lasts, and the soak run gets enough frames for --matches matches and a tenth more.

Checks, each printed with its figures:
  - the game ends normally (exit code 0; under AddressSanitizer a leak report
    turns into a non-zero exit code, so this is also the LeakSanitizer check);
  - at least --matches matches were started;
  - with --check-rss: anonymous resident memory (RssAnon: heaps and textures, not
    the code and fonts mapped from files) over the last --rss-window matches is less
    than --max-growth-kb above resident memory over the --rss-window matches after
    --warmup (the least of each window's samples: a picture held for a moment
    between two matches, such as the map left and the map entered, is no growth,
    while anything kept for good raises the least sample as well).
With --draw every frame is drawn (headless, to the same software renderer a
window uses), so the drawing code and its textures are soaked as well.
Exit status 0 when every check passed."""

import argparse
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time


def rss_kb(pid, field="RssAnon:"):
    """Resident memory of `pid` in kB: by default its anonymous pages (heaps, stacks,
    textures), which is what a leak or a cache without a bound grows; file-backed
    pages (code, libraries, fonts read through a map) come and go as the kernel
    likes and say nothing about the game."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Counter:
    """Reads the match counter from the save while the game writes it."""

    def __init__(self, path, key):
        self.path, self.key, self.db = path, key, None

    def read(self):
        try:
            if self.db is None:
                if not os.path.exists(self.path):
                    return None
                self.db = sqlite3.connect(f"file:{self.path}?mode=ro", uri=True, timeout=0.2)
            row = self.db.execute("SELECT ival FROM prefs WHERE key = ? AND kind = 0", (self.key,)).fetchone()
            return row[0] if row else 0
        except sqlite3.Error:
            return None  # the table is not there yet, or the file is busy: try again later


class LogCounter:
    """Counts the match set-ups in the game's log as the log grows."""

    def __init__(self, path, marker):
        self.path, self.marker, self.offset, self.count, self.tail = path, marker.encode(), 0, 0, b""

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
        except OSError:
            return self.count
        self.offset += len(chunk)
        text = self.tail + chunk
        cut = text.rfind(b"\n") + 1
        self.count += text[:cut].count(self.marker)
        self.tail = text[cut:]
        return self.count


def write_script(path, frames, every, button, wander_every, seed):
    """Clicks the button every `every` frames. Player 1 also turns to a random
    direction every `wander_every` frames, as a person would. Every match must
    end on its own: the competitors pass through each other, so nothing is
    there to break a jam, and a match that never ends shows as too few matches."""
    rng = random.Random(seed)
    lines = [(frame, f"click {button}") for frame in range(every, frames, every)]
    if wander_every > 0:
        for frame in range(wander_every // 2, frames - wander_every, wander_every):
            key = rng.choice("WASD")
            lines += [(frame, f"key {key} down"), (frame + max(1, wander_every // 2), f"key {key} up")]
    lines.sort(key=lambda line: line[0])
    with open(path, "w") as f:
        f.write(f"# soak: click {button} every {every} frames; player 1 turns every {wander_every} frames\n")
        for frame, action in lines:
            f.write(f"{frame} {action}\n")


def play(args, frames, work, report, draw=False):
    """Runs the game for `frames` frames; returns (exit code, samples, matches started)."""
    save = os.path.join(work, "prefs.db")
    log = os.path.join(work, "game.log")
    for stale in (save, save + "-wal", save + "-shm", log):  # a trial run's files
        if os.path.exists(stale):
            os.remove(stale)
    script = os.path.join(work, "soak.script")
    write_script(script, frames, args.click_every, args.replay_button, args.wander_every, args.seed)
    cmd = [args.game, "--headless", "--frames", str(frames), "--scene", str(args.scene), "--seed", str(args.seed),
           "--prefs", save, "--script", script, "--log", log]
    if draw:
        cmd.append("--draw-every-frame")
    for kv in args.set:
        cmd += ["--set", kv]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=work,
               XDG_CACHE_HOME=work, XDG_STATE_HOME=work)
    if report:
        print("soak: " + " ".join(cmd), flush=True)
    started = time.time()
    with open(os.path.join(work, "game.err"), "w") as err:
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=err)
        counter = Counter(save, args.counter_key)
        setups = LogCounter(log, args.log_marker)
        samples = []  # (seconds, matches started, rss kB)
        last_print = started
        while game.poll() is None:
            rss = rss_kb(game.pid)
            matches = max(counter.read() or 0, setups.read())
            if rss is not None:
                samples.append((time.time() - started, matches, rss))
            if report and time.time() - last_print >= 30:
                last_print = time.time()
                print(f"  {last_print - started:6.0f} s  matches {matches:5d}  rss {rss} kB", flush=True)
            time.sleep(args.sample_seconds)
    return game.returncode, samples, max(Counter(save, args.counter_key).read() or 0, setups.read())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("game", help="the mazebags binary")
    ap.add_argument("--matches", type=int, default=1000)
    ap.add_argument("--warmup", type=int, default=50, help="matches played before the memory baseline is taken")
    ap.add_argument("--max-growth-kb", type=int, default=1024)
    ap.add_argument("--check-rss", action="store_true", help="check memory growth (not under a sanitizer)")
    ap.add_argument("--rss-window", type=int, default=20,
                    help="matches over which the least resident memory is taken, after warm-up and at the end")
    ap.add_argument("--scene", type=int, default=4, help="build index of the bot match scene")
    ap.add_argument("--replay-button", default="Canvas/WinnerPanel/Card/NextMatch",
                    help="object path of the end panel's button that starts the next match")
    ap.add_argument("--click-every", type=int, default=30, help="frames between clicks on the replay button")
    ap.add_argument("--wander-every", type=int, default=40,
                    help="frames between player 1's random turns (0: player 1 stands still)")
    ap.add_argument("--frames-per-match", type=int, default=0,
                    help="frames to allow per match (default: measured by a short first run)")
    ap.add_argument("--counter-key", default="GlobalPlayPressed")
    ap.add_argument("--log-marker", default="Pipes Count: ",
                    help="a log line the match set-up writes once per match")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--set", action="append", default=["CollectThreshold=3", "BotDifficultyLevel=2"],
                    help="KEY=INT preferences for the match (default: 3 bags, hard bot)")
    ap.add_argument("--sample-seconds", type=float, default=0.25)
    ap.add_argument("--draw", action="store_true",
                    help="draw every frame (sprites, texts, the stored names) as a window would")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="mazebags-soak-")
    per_match = args.frames_per_match
    if per_match <= 0:
        # Runs are deterministic for a seed: a short run tells how long matches last.
        trial = 20 * 3600
        code, _, started = play(args, trial, work, report=False)
        if code != 0 or started < 2:
            print(f"soak: a trial of {trial} frames started {started} matches (exit code {code}): the bot match, "
                  f"its end panel or the replay button ({args.replay_button}) is missing; files in {work}")
            return 1
        per_match = trial // (started - 1) + args.click_every
        print(f"soak: about {trial // (started - 1)} frames per match (trial of {trial} frames)", flush=True)
    frames = int(args.matches * per_match * 1.1)

    started_at = time.time()
    code, samples, final = play(args, frames, work, report=True, draw=args.draw)
    elapsed = time.time() - started_at

    ok = True
    print(f"soak: {elapsed:.0f} s, {frames} frames, {final} matches started, exit code {code}")
    if samples:
        first = next((s for s in samples if s[1] >= 1), samples[0])  # once the first match is on
        print(f"  rss in the first match {first[2]} kB, peak {max(s[2] for s in samples)} kB, "
              f"at the end {samples[-1][2]} kB")
    if code != 0:
        ok = False
        print(f"FAIL: the game ended with exit code {code} (a LeakSanitizer report makes it 23); see {work}/game.err")
    if final < args.matches:
        ok = False
        print(f"FAIL: only {final} of {args.matches} matches started; the log is {work}/game.log")
    if args.check_rss:
        window = max(1, args.rss_window)
        warm = [s for s in samples if args.warmup <= s[1] < args.warmup + window]
        last = [s for s in samples if s[1] > final - window]
        if not warm or final < args.warmup + 2 * window:
            ok = False
            print(f"FAIL: fewer than {args.warmup + 2 * window} matches: no memory baseline apart from the end")
        else:
            base = min(s[2] for s in warm)
            end = min(s[2] for s in last)
            growth = end - base
            verdict = "ok" if growth < args.max_growth_kb else "FAIL"
            print(f"  rss (least over {window} matches) after {args.warmup} matches {base} kB, "
                  f"over the last {window} of {final} matches {end} kB: "
                  f"growth {growth} kB (limit {args.max_growth_kb} kB) {verdict}")
            ok = ok and growth < args.max_growth_kb
    if ok:
        shutil.rmtree(work, ignore_errors=True)
        print("soak: passed")
    else:
        print(f"soak: files kept in {work}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
