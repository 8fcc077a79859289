#!/usr/bin/env bash
# Builds the release preset and runs every benchmark in bench/, printing each
# figure beside its baseline and its goal (tools/bench_goals.json), then the
# whole-process start-up and memory figures (tools/bench_startup.py), then the
# game in a real window beside a bare SDL program (tools/bench_window.py; a
# virtual framebuffer when there is no display), then the web build's figures in
# headless Chromium (tools/web.sh bench; MAZEBAGS_BENCH_WEB=0 skips them).
#   tools/bench.sh [extra Google Benchmark options, e.g. --benchmark_filter=prefs]
# Exit status 1 when a figure misses its goal. The raw results are kept in
# build/release/bench.json. MAZEBAGS_BUILD_DIR=DIR builds there instead (and skips
# installing packages); MAZEBAGS_BENCH_REPETITIONS sets the repetitions (default 5),
# MAZEBAGS_WINDOW_ROUNDS the rounds of the windowed figures (default 3; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${MAZEBAGS_BUILD_DIR:-build/release}"
if [ -z "${MAZEBAGS_BUILD_DIR:-}" ]; then
    tools/setup.sh release
else
    cmake --preset release -B "$build" >/dev/null
    cmake --build "$build" -j"${MAZEBAGS_JOBS:-2}"
fi

results="$build/bench.json"
# Repetitions interleaved at random, so a figure and its baseline share the
# machine's ups and downs; medians are reported.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/bench/mazebags_bench" \
    --benchmark_repetitions="${MAZEBAGS_BENCH_REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json \
    --benchmark_format=console "$@" > "$build/bench.txt"
status=0
python3 tools/bench_report.py "$results" tools/bench_goals.json || status=1
# Start-up and memory are whole processes, timed beside bare SDL programs.
echo
python3 tools/bench_startup.py "$build" "${MAZEBAGS_STARTUP_RUNS:-15}" || status=1
# A player's window: start, memory, CPU per 10 s and pacing (about 4 minutes a round).
if [ "${MAZEBAGS_WINDOW_ROUNDS:-3}" != 0 ]; then
    echo
    python3 tools/bench_window.py "$build" "${MAZEBAGS_WINDOW_ROUNDS:-3}" || status=1
fi
# The web build in headless Chromium, beside a bare SDL page (bench/web/).
if [ "${MAZEBAGS_BENCH_WEB:-1}" != 0 ]; then
    echo
    tools/web.sh bench || status=1
fi
exit $status
