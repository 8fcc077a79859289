#!/usr/bin/env bash
# Builds the baseline page (bench/web/hello.c) against the same libraries as the game
# and runs the web benchmarks (tools/web.sh bench runs it).
#   bench/web/run.sh SITE_FOLDER LIBRARY_PREFIX
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
site="$1"
prefix="$2"
out="$root/build/web/baseline"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ ! -f "$out/hello.wasm" ] || [ "$here/hello.c" -nt "$out/hello.wasm" ]; then
    NODE_PATH=/usr/share/nodejs emcc -O2 "$here/hello.c" -o "$out/hello.js" -I"$prefix/include/SDL2" \
        "$prefix/lib/libSDL2_ttf.a" "$prefix/lib/libfreetype.a" "$prefix/lib/libSDL2.a" \
        -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@$root/web/library_funcs.json" \
        "--preload-file=$font@$font"
fi
cp "$here/index.html" "$out/index.html"
NODE_PATH="$("$root/tools/web/node_modules.sh")"
export NODE_PATH
exec node "$here/bench.js" "$site" "$out" "$root/tools/bench_goals.json" "$root/build/web/bench.json"
