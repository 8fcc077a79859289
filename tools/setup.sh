#!/usr/bin/env bash
# Installs whatever the build needs that this Debian 12 machine lacks, then
# configures and builds one CMake preset (default: debug).
#   tools/setup.sh [debug|release|package|asan|fuzz] [TARGET...]
# With targets only those are built (tools/play.sh builds the game alone).
# MAZEBAGS_JOBS compile jobs at once (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done

packages=(cmake ninja-build g++ pkg-config
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libbox2d-dev libsqlite3-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev fonts-dejavu-core
          fonts-droid-fallback gettext
          clang-format desktop-file-utils appstream)
# libFuzzer comes with clang's runtime libraries.
if [ "$preset" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"${MAZEBAGS_JOBS:-2}" "${targets[@]}"
