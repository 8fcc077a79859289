#!/usr/bin/python3
"""Cuts the CJK fallback font down to the characters the shipped translations use
(and the CJK punctuation and full-width forms), for the web build's download: the
whole of Droid Sans Fallback is 4 MB, the characters of the game's own texts about
a hundred kilobytes. Text a player types in a CJK script beyond those is not covered
on the web. Runs on Debian's python3 with python3-fonttools."""
import argparse
import sys
from pathlib import Path

from fontTools import subset

# CJK symbols and punctuation, and the full-width forms of ASCII.
ALWAYS = [chr(c) for c in range(0x3000, 0x3040)] + [chr(c) for c in range(0xFF01, 0xFF5F)]


def used_characters(po_files):
    chars = set(ALWAYS)
    for po in po_files:
        for line in Path(po).read_text(encoding="utf-8").splitlines():
            # msgstr lines and the continuation lines of any entry; DejaVu covers the rest.
            if line.startswith("msgstr") or line.startswith('"'):
                chars.update(c for c in line if ord(c) >= 0x2E80)
    return chars


def main() -> int:
    p = argparse.ArgumentParser()
    p.add_argument("--font", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("po", nargs="*")
    a = p.parse_args()
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["*"]
    font = subset.load_font(a.font, options)
    s = subset.Subsetter(options)
    s.populate(text="".join(sorted(used_characters(a.po))))
    s.subset(font)
    Path(a.out).parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, a.out, options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
