#!/usr/bin/env bash
# Soak: consecutive headless bot matches in one game process, each started from
# the end panel of the last (tools/soak.py does the driving and the measuring).
# The release build checks that resident memory stays flat after warm-up (growth
# under 1 MB); the asan build that LeakSanitizer reports nothing; the draw pass
# plays the same matches drawing every frame (release build, memory flat as well),
# so textures, texts and the stored names drawn are soaked too. Not part of CI.
#   tools/soak.sh [MATCHES] [rss|lsan|draw|both|all] [-- soak.py options]
#   default: 1000 all (both: rss and lsan)
# e.g. tools/soak.sh 200 rss -- --replay-button Canvas/WinnerPanel/Card/NextMatch
# MAZEBAGS_RELEASE_DIR / MAZEBAGS_ASAN_DIR build there instead (skipping package set-up).
set -euo pipefail
cd "$(dirname "$0")/.."
matches="${1:-1000}"
passes="${2:-all}"
shift $(( $# < 2 ? $# : 2 ))
[ "${1:-}" = "--" ] && shift
extra=("$@")

build() {  # build PRESET DIR-OVERRIDE -> prints the build folder
    local preset="$1" dir="$2"
    if [ -z "$dir" ]; then
        tools/setup.sh "$preset" >&2
        echo "build/$preset"
    else
        cmake --preset "$preset" -B "$dir" >/dev/null
        cmake --build "$dir" -j"${MAZEBAGS_JOBS:-2}" --target mazebags >&2
        echo "$dir"
    fi
}

status=0
if [ "$passes" = rss ] || [ "$passes" = both ] || [ "$passes" = all ]; then
    dir=$(build release "${MAZEBAGS_RELEASE_DIR:-}")
    echo "== soak, release build: resident memory"
    python3 tools/soak.py "$dir/mazebags" --matches "$matches" --check-rss "${extra[@]}" || status=1
fi
if [ "$passes" = lsan ] || [ "$passes" = both ] || [ "$passes" = all ]; then
    dir=$(build asan "${MAZEBAGS_ASAN_DIR:-}")
    echo "== soak, asan build: LeakSanitizer"
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        python3 tools/soak.py "$dir/mazebags" --matches "$matches" "${extra[@]}" || status=1
fi
if [ "$passes" = draw ] || [ "$passes" = all ]; then
    dir=$(build release "${MAZEBAGS_RELEASE_DIR:-}")
    echo "== soak, release build, drawing every frame: resident memory"
    python3 tools/soak.py "$dir/mazebags" --matches "$matches" --check-rss --draw "${extra[@]}" || status=1
fi
exit $status
