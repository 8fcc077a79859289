#!/usr/bin/env python3
"""Writes the servable web folder: the page files, the game's .js/.wasm/.data, the
icons rasterised from the game's SVG icon, and the service worker with the list of
files it keeps and a version that changes whenever any of them does."""
import argparse
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

GAME_FILES = ["mazebags.js", "mazebags.wasm", "mazebags.data"]
ICON_SIZES = [192, 512]


def main() -> int:
    p = argparse.ArgumentParser()
    p.add_argument("--page", required=True, type=Path, help="folder of the page's own files")
    p.add_argument("--game", required=True, type=Path, help="folder holding mazebags.js/.wasm/.data")
    p.add_argument("--icon", required=True, type=Path)
    p.add_argument("--rsvg", default="rsvg-convert")
    p.add_argument("--version", default="0")
    p.add_argument("--out", required=True, type=Path)
    a = p.parse_args()

    out: Path = a.out
    if out.exists():
        shutil.rmtree(out)
    (out / "icons").mkdir(parents=True)
    for f in sorted(a.page.iterdir()):
        if f.is_file() and f.name != "sw.js":
            shutil.copy2(f, out / f.name)
    for name in GAME_FILES:
        src = a.game / name
        if not src.is_file():
            print(f"make_site: {src} is missing", file=sys.stderr)
            return 1
        shutil.copy2(src, out / name)
    shutil.copy2(a.icon, out / "icons" / "icon.svg")
    for size in ICON_SIZES:
        subprocess.run([a.rsvg, "-w", str(size), "-h", str(size), "-o", str(out / "icons" / f"icon-{size}.png"),
                        str(a.icon)], check=True)

    files = sorted(str(f.relative_to(out)) for f in out.rglob("*") if f.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        digest.update((out / name).read_bytes())
    version = f"{a.version}-{digest.hexdigest()[:12]}"
    # The page itself is asked for as "./" too.
    kept = ["./"] + files
    worker = (a.page / "sw.js").read_text()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("@FILES@", json.dumps(kept))
    (out / "sw.js").write_text(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
