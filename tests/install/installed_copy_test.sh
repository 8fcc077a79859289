#!/usr/bin/env bash
# A copy installed into a throw-away prefix runs from there: the installed program
# draws the home screen from the installed data exactly as the build tree's program
# does, and with the installed data moved away it fails naming where it looked
# (so it never falls back on the build tree).
#   installed_copy_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export XDG_DATA_HOME="$work/user/data" XDG_CACHE_HOME="$work/user/cache" XDG_STATE_HOME="$work/user/state"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

home_screen() {  # PROGRAM SHOT
    "$1" --headless --frames 30 --seed 7 --set ConsentGiven=1 --set PolicyAccepted=1 \
        --prefs "$work/$(basename "$2").db" --screenshot "$2"
}
# In bin/, or games/ in a build configured for Debian's layout (tools/package.sh).
program="$work/prefix/bin/mazebags"
[ -x "$program" ] || program="$work/prefix/games/mazebags"
home_screen "$program" "$work/installed.png"
home_screen "$build/mazebags" "$work/build-tree.png"
cmp "$work/installed.png" "$work/build-tree.png" || {
    echo "the installed copy draws another home screen than the build tree's" >&2
    exit 1
}
[ -f "$work/prefix/share/applications/org.mazebags.MazeBags.desktop" ] &&
    [ -f "$work/prefix/share/metainfo/org.mazebags.MazeBags.metainfo.xml" ] &&
    [ -f "$work/prefix/share/icons/hicolor/scalable/apps/org.mazebags.MazeBags.svg" ] || {
    echo "the launcher entry, its metadata or its icon was not installed" >&2
    exit 1
}

mv "$work/prefix/share/mazebags" "$work/prefix/share/away"
status=0
"$program" --headless --prefs "$work/away.db" 2>"$work/away.err" || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "$work/prefix/share/mazebags/scenes" "$work/away.err"; then
    echo "without its data the installed copy should fail (exit 2) naming where it looked; got $status:" >&2
    cat "$work/away.err" >&2
    exit 1
fi
echo "installed copy: ok"
