#!/usr/bin/env bash
# Plays the built web site in headless Chromium (tools/web.sh test runs it).
#   tests/web/run.sh SITE_FOLDER [SHOTS_FOLDER]
# The pictures of each step go to SHOTS_FOLDER (default build/web/shots).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
site="$1"
shots="${2:-$root/build/web/shots}"
NODE_PATH="$("$root/tools/web/node_modules.sh")"
export NODE_PATH
exec node "$here/play_test.js" "$site" "$shots"
