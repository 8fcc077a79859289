#!/usr/bin/env bash
# Sets up, builds the debug preset and runs the whole test suite.
#   tools/test.sh [debug|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
tools/setup.sh "$preset"
ctest --preset "$preset"
