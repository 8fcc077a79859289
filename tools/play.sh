#!/usr/bin/env bash
# Sets up, builds the game alone in the release preset (no tests, no benchmarks) and
# starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release mazebags
exec build/release/mazebags "$@"
