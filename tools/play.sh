#!/usr/bin/env bash
# Sets up, builds the release preset and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release
exec build/release/mazebags "$@"
