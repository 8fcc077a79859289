#!/usr/bin/env bash
# Makes the game's Debian package, and with --check inspects it.
#   tools/package.sh [--check] [package|debug]
# package (the default) builds the game alone in release (build/package); debug
# packages the debug build's program instead (what CI does: it has built that one
# already). The package lands in build/PRESET/package/mazebags_VERSION_ARCH.deb.
# --check lists its files, runs lintian (its errors fail; only when lintian is
# installed), then unpacks it with dpkg -x and runs the unpacked program headless
# against the unpacked data to a screenshot of the home screen.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
preset="${1:-package}"
case "$preset" in package | debug) ;; *) echo "usage: tools/package.sh [--check] [package|debug]" >&2; exit 2 ;; esac

# dpkg-shlibdeps (dpkg-dev) finds the shared libraries' packages; file tells CPack what to strip.
missing=()
for p in dpkg-dev file; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build="build/$preset"
if [ "$preset" = package ]; then
    tools/setup.sh package mazebags
else
    tools/setup.sh debug mazebags
    # Debian's games live in /usr/games.
    cmake "$build" -DMAZEBAGS_INSTALL_BINDIR=games >/dev/null
fi
rm -f "$build"/package/mazebags_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/mazebags_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
$check || exit 0

echo "== files"
dpkg-deb -c "$deb" | awk '{print $1, $6}'
for f in ./usr/games/mazebags ./usr/share/mazebags/scenes/build.json ./usr/share/mazebags/settings/services.json \
    ./usr/share/applications/org.mazebags.MazeBags.desktop ./usr/share/metainfo/org.mazebags.MazeBags.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.mazebags.MazeBags.svg ./usr/share/doc/mazebags/copyright; do
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -qxF "$f" || { echo "package: $f is missing" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || { echo "package: no dependency on SDL found" >&2; exit 1; }

if command -v lintian >/dev/null; then
    echo "== lintian"
    # Errors fail; warnings are shown.
    report=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null || true)
    [ -z "$report" ] || echo "$report"
    if grep -q "^E:" <<<"$report"; then
        echo "package: lintian reports errors" >&2
        exit 1
    fi
else
    echo "== lintian is not installed: not run"
fi

echo "== the unpacked program on its unpacked data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
XDG_DATA_HOME="$work/user" XDG_CACHE_HOME="$work/user" XDG_STATE_HOME="$work/user" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy "$work/root/usr/games/mazebags" --headless --frames 30 --seed 7 \
    --set ConsentGiven=1 --set PolicyAccepted=1 --prefs "$work/prefs.db" --screenshot "$work/home.png"
[ "$(head -c 8 "$work/home.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    { echo "package: the unpacked program drew no home screen" >&2; exit 1; }
mkdir -p build/package-check
cp "$work/home.png" build/package-check/home.png
echo "package: ok (the unpacked program's home screen: build/package-check/home.png)"
