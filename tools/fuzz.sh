#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs them one after another.
#   tools/fuzz.sh [TARGET|all] [SECONDS]      default: all targets, 60 s each
# Targets: scene, tiled, command_line, prefs (the list is build/fuzz/fuzz_targets.txt).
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

# Largest input per target: a command line is short, a map or a save is not.
max_len() {
    case "$1" in
        command_line) echo 1024 ;;
        scene) echo 16384 ;;
        tiled) echo 32768 ;;
        prefs) echo 20480 ;;
        *) echo 8192 ;;
    esac
}

# The targets write small files every run (the save target most of all): keep them
# in memory when the machine allows it.
scratch_root="$build/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_root="/dev/shm/mazebags-fuzz-$$"; fi

failed=()
for t in "${targets[@]}"; do
    grown="$build/corpus/$t"
    crashes="$build/crashes/$t"
    logs="$build/logs"
    scratch="$scratch_root/$t"
    mkdir -p "$grown" "$crashes" "$logs" "$scratch"
    args=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix="$crashes/")
    [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
    echo "== fuzz $t for $seconds s (log: $logs/$t.log)"
    start=$(date +%s)
    status=0
    TMPDIR="$(cd "$scratch" && pwd)" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
        "$build/fuzz/fuzz_$t" "${args[@]}" "$grown" "fuzz/corpus/$t" > "$logs/$t.log" 2>&1 || status=$?
    rm -rf "$scratch"
    rmdir "$scratch_root" 2>/dev/null || true
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1 || true)
    if [ "$status" -eq 0 ]; then
        echo "   clean: $((  $(date +%s) - start )) s, ${runs:-?} runs, ${cov:-cov: ?}"
    else
        echo "   FAILED (exit $status); the input is in $crashes/:"
        grep -E 'ERROR|SUMMARY|^[a-z_]+: |Test unit written' "$logs/$t.log" | head -8 | sed 's/^/   /'
        failed+=("$t")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    exit 1
fi
