#!/usr/bin/env bash
# The game in a web browser: a WebAssembly build served as an installable web app.
#
#   tools/web.sh [build]        install what is missing, build, write build/web/site/
#   tools/web.sh serve [PORT]   build, then serve the site on http://127.0.0.1:PORT/ (default 8080)
#   tools/web.sh test           build, then play the site in headless Chromium (tests/web/)
#   tools/web.sh bench          build, then measure the site beside a bare SDL page (bench/web/)
#
# The libraries (SDL2, SDL2_image, SDL2_ttf, FreeType, Box2D, SQLite) are
# built for wasm from Debian's own source packages, once, into a prefix kept outside
# the clone ($MAZEBAGS_WEB_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/mazebags-web/),
# named after their versions: another clone on the same machine reuses it, and a new
# version of any of them builds a new prefix. MAZEBAGS_JOBS compile jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${MAZEBAGS_JOBS:-2}"
command="${1:-build}"
shift || true

cache="${MAZEBAGS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mazebags-web}"
build="$root/build/web"
site="$build/site"
# Debian's emscripten finds its JavaScript packages (acorn) only here.
export NODE_PATH=/usr/share/nodejs

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

log() { echo "web: $*"; }

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        log "installing ${missing[*]}"
        $sudo apt-get update -qq || true
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# ---- The libraries ----------------------------------------------------------------------------

# Source package and the binary package whose version names it.
sources=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev libsdl2-ttf:libsdl2-ttf-dev
         freetype:libfreetype-dev box2d:libbox2d-dev
         sqlite3:libsqlite3-dev nlohmann-json3:nlohmann-json3-dev)
# Raised when the way the libraries are built changes. (SDL2_image is "vendored":
# with stb inside it needs nothing else, and so its CMake file asks for nothing.)
recipe=3

candidate() { apt-cache policy "$1" | sed -n 's/^ *Candidate: //p'; }

library_key() {
    local text="recipe $recipe; emscripten $(candidate emscripten)"
    for entry in "${sources[@]}"; do text+="; ${entry%%:*} $(candidate "${entry##*:}")"; done
    echo "$text"
}

# apt-get source needs deb-src entries: the same archives as the machine's own deb entries.
ensure_deb_src() {
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
    log "adding source entries beside the machine's Debian entries"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/mazebags-web-src.sources >/dev/null
    else
        sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list |
            $sudo tee /etc/apt/sources.list.d/mazebags-web-src.list >/dev/null
    fi
    $sudo apt-get update -qq
}

# Configures, builds and installs one CMake project into the prefix.
cmake_library() {
    local dir="$1"
    shift
    emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/configure.log" 2>&1 || {
        tail -30 "$dir/configure.log"
        return 1
    }
    cmake --build "$dir/build-web" -j"$jobs" >"$dir/build.log" 2>&1 || {
        tail -30 "$dir/build.log"
        return 1
    }
    cmake --install "$dir/build-web" >/dev/null
}

timed() {
    local name="$1"
    shift
    local start=$SECONDS
    "$@"
    log "$name: $((SECONDS - start)) s"
}

build_libraries() {
    local key hash
    key=$(library_key)
    hash=$(echo "$key" | sha256sum | cut -c1-12)
    prefix="$cache/prefix-$hash"
    if [ -f "$prefix/.complete" ]; then return; fi
    log "building the libraries into $prefix ($key)"
    install_missing dpkg-dev tcl
    ensure_deb_src
    local work="$cache/work-$hash"
    rm -rf "$work" "$prefix"
    mkdir -p "$work" "$prefix"
    (cd "$work" && apt-get source -qq "${sources[@]%%:*}" >"$work/source.log" 2>&1) || {
        tail -20 "$work/source.log"
        return 1
    }
    dir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

    timed "SDL2" cmake_library "$(dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
    timed "FreeType" cmake_library "$(dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    timed "SDL2_ttf" cmake_library "$(dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=OFF
    timed "SDL2_image" cmake_library "$(dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=ON \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
        -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
    timed "Box2D" cmake_library "$(dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF
    timed "SQLite" build_sqlite "$(dir sqlite3)"
    timed "nlohmann-json" cmake_library "$(dir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
    rm -rf "$work"
    touch "$prefix/.complete"
    # Libraries of older versions are not used again.
    find "$cache" -maxdepth 1 -name 'prefix-*' ! -name "prefix-$hash" -exec rm -rf {} +
}

# SQLite's amalgamation is made natively by its own build, then compiled for wasm.
# Exclusive locking keeps the journal's index in the heap (no shared memory in a
# browser); one thread.
build_sqlite() {
    local dir="$1"
    (cd "$dir" && { [ -f sqlite3.c ] || { ./configure >configure.log 2>&1 && make sqlite3.c >make.log 2>&1; }; })
    emcc -O2 -c "$dir/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0
    mkdir -p "$prefix/lib" "$prefix/include"
    emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
    cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/"
}

# ---- The game ---------------------------------------------------------------------------------

build_game() {
    # A new library prefix is a new configuration.
    if [ "$(cat "$build/.prefix" 2>/dev/null)" != "$prefix" ]; then rm -rf "$build"; fi
    mkdir -p "$build"
    echo "$prefix" >"$build/.prefix"
    emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAZEBAGS_TESTS=OFF \
        -DMAZEBAGS_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DMAZEBAGS_WEB_SITE="$site" >"$build.configure.log" 2>&1 || {
        cat "$build.configure.log"
        return 1
    }
    cmake --build "$build" -j"$jobs" --target mazebags_web_site
}

main() {
    install_missing emscripten nodejs cmake ninja-build python3 librsvg2-bin fonts-dejavu-core \
        fonts-droid-fallback python3-fonttools
    mkdir -p "$cache" "$root/build"
    build_libraries
    timed "the game" build_game
    log "site: $site ($(du -sh "$site" | cut -f1))"
}

case "$command" in
    build) main ;;
    serve)
        main
        port="${1:-8080}"
        log "serving http://127.0.0.1:$port/ (Ctrl+C stops)"
        exec python3 "$root/tools/web/serve.py" "$site" "$port"
        ;;
    test)
        main
        exec "$root/tests/web/run.sh" "$site" "$@"
        ;;
    bench)
        main
        exec "$root/bench/web/run.sh" "$site" "$prefix" "$@"
        ;;
    *)
        echo "usage: tools/web.sh [build|serve [PORT]|test|bench]" >&2
        exit 2
        ;;
esac
