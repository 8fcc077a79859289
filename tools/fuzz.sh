#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs them, MAZEBAGS_FUZZ_JOBS at a time (default 1).
#   tools/fuzz.sh [TARGET|all] [SECONDS]      default: all targets, 60 s each
# Inputs may be large enough to nest JSON past the loaders' limits and to declare
# huge maps; a single allocation over 1 GB (-malloc_limit_mb) or a process over
# 2 GB counts as a failure, so a blow-up is found even when it does not crash.
# Targets: scene, tiled, script, command_line, prefs (the list is build/fuzz/fuzz_targets.txt).
# Seeds are read from fuzz/corpus/TARGET/ (never written); inputs that found new
# paths go to build/fuzz/corpus/TARGET/, crash inputs to build/fuzz/crashes/TARGET/.
# Replay one input:  build/fuzz/fuzz/fuzz_TARGET FILE
# A crash input belongs in tests/fixtures/fuzz/TARGET/ once its fault is fixed.
# MAZEBAGS_BUILD_DIR=DIR builds there instead (and skips installing packages).
set -euo pipefail
cd "$(dirname "$0")/.."
want="${1:-all}"
seconds="${2:-60}"
build="${MAZEBAGS_BUILD_DIR:-build/fuzz}"

if [ -z "${MAZEBAGS_BUILD_DIR:-}" ]; then
    tools/setup.sh fuzz
else
    cmake --preset fuzz -B "$build" >/dev/null
    cmake --build "$build" -j"${MAZEBAGS_JOBS:-2}"
fi

mapfile -t all < "$build/fuzz_targets.txt"
if [ "$want" = all ]; then
    targets=("${all[@]}")
else
    [[ " ${all[*]} " == *" $want "* ]] || { echo "fuzz.sh: no target '$want' (have: ${all[*]})" >&2; exit 2; }
    targets=("$want")
fi

# Largest input per target: a command line is short, a map or a save is not, and a
# scene or map must be able to nest deeper than the loaders allow (256).
max_len() {
    case "$1" in
        command_line) echo 4096 ;;
        scene) echo 262144 ;;
        tiled) echo 262144 ;;
        prefs) echo 65536 ;;
        *) echo 65536 ;;
    esac
}

# The targets write small files every run (the save target most of all): keep them
# in memory when the machine allows it.
scratch_root="$build/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_root="/dev/shm/mazebags-fuzz-$$"; fi

fuzz_one() {  # fuzz_one TARGET -> exit status 0 when clean; prints its report
    local t="$1"
    local grown="$build/corpus/$t" crashes="$build/crashes/$t" logs="$build/logs" scratch="$scratch_root/$t"
    mkdir -p "$grown" "$crashes" "$logs" "$scratch"
    local args=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048
                -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$crashes/")
    [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
    local start status=0
    start=$(date +%s)
    TMPDIR="$(cd "$scratch" && pwd)" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
        "$build/fuzz/fuzz_$t" "${args[@]}" "$grown" "fuzz/corpus/$t" > "$logs/$t.log" 2>&1 || status=$?
    rm -rf "$scratch"
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1 || true)
    if [ "$status" -eq 0 ]; then
        echo "== fuzz $t: clean in $((  $(date +%s) - start )) s, ${runs:-?} runs, ${cov:-cov: ?} (log: $logs/$t.log)"
    else
        echo "== fuzz $t: FAILED (exit $status); the input is in $crashes/:"
        grep -E 'ERROR|SUMMARY|^[a-z_]+: |Test unit written|out-of-memory' "$logs/$t.log" | head -8 | sed 's/^/   /'
    fi
    return "$status"
}

jobs_at_once="${MAZEBAGS_FUZZ_JOBS:-1}"
echo "== fuzz ${targets[*]}: $seconds s each, $jobs_at_once at a time"
mkdir -p "$build/logs"
rm -f "$build/logs/"*.status
running=0
for t in "${targets[@]}"; do
    if ((running >= jobs_at_once)); then
        wait -n || true
        running=$((running - 1))
    fi
    { status=0; fuzz_one "$t" || status=$?; echo "$status" > "$build/logs/$t.status"; } &
    running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
    [ "$(cat "$build/logs/$t.status" 2>/dev/null)" = 0 ] || failed+=("$t")
done
rmdir "$scratch_root" 2>/dev/null || true

if ((${#failed[@]})); then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    exit 1
fi
