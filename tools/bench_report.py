#!/usr/bin/env python3
"""Prints Google Benchmark results (--benchmark_format=json) as one table: each
figure beside its baseline and its goal.

    bench_report.py RESULTS.json GOALS.json

Benchmarks are named FIGURE/ours and FIGURE/baseline (anything else is a figure
on its own). With repetitions the median is used. Times are real (wall) time.
Exit status 1 when a figure misses its goal, 0 otherwise."""

import json
import sys

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def pretty(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def collect(results):
    """{benchmark name: real time in ns, or None when it failed}; medians when
    repetitions ran."""
    runs, medians, failed = {}, {}, set()
    for b in results.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            failed.add(name)
            continue
        ns = b["real_time"] * UNITS[b.get("time_unit", "ns")]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = ns
        else:
            runs.setdefault(name, []).append(ns)
    times = {name: sorted(v)[len(v) // 2] for name, v in runs.items()}
    times.update(medians)
    for name in failed:
        times[name] = None
    return times


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1]) as f:
        results = json.load(f)
    with open(argv[2]) as f:
        goals = json.load(f).get("goals", {})
    times = collect(results)

    figures = {}
    for name, ns in times.items():
        # Options such as UseRealTime() add a suffix after the role.
        for suffix in ("/real_time", "/manual_time"):
            if name.endswith(suffix):
                name = name[: -len(suffix)]
        figure, _, role = name.rpartition("/")
        if role not in ("ours", "baseline"):
            figure, role = name, "ours"
        figures.setdefault(figure, {})[role] = ns

    rows, missed = [], []
    for figure in sorted(figures):
        ours = figures[figure].get("ours")
        base = figures[figure].get("baseline")
        ratio = ours / base if ours is not None and base else None
        goal = goals.get(figure, {})
        texts, misses = [], []
        if "max_ns" in goal:
            texts.append("<= " + pretty(goal["max_ns"]))
            if ours is None or ours > goal["max_ns"]:
                misses.append("MISSED" if ours is None else f"MISSED by {ours / goal['max_ns']:.2f}x")
        if "max_ratio" in goal:
            texts.append(f"<= {goal['max_ratio']:.2f}x baseline")
            if ratio is None or ratio > goal["max_ratio"]:
                misses.append("MISSED ratio" if ratio is None else f"MISSED ratio by {ratio / goal['max_ratio']:.2f}x")
        goal_text = ", ".join(texts) if texts else "-"
        verdict = "; ".join(misses) if misses else ("ok" if texts else "")
        if verdict.startswith("MISSED"):
            missed.append(figure)
        rows.append((figure, pretty(ours), pretty(base), f"{ratio:.2f}x" if ratio is not None else "-", goal_text, verdict))

    head = ("figure", "ours", "baseline", "ours/base", "goal", "")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    for r in [head] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    for figure in sorted(set(goals) - set(figures)):
        print(f"(no benchmark for the goal {figure})")
    if missed:
        print("missed: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
