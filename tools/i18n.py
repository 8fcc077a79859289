#!/usr/bin/env python3
"""The translation catalogue: extract the texts a player reads, check every translation.

    tools/i18n.py extract    writes po/mazebags.pot from the marked texts and merges it
                             into every po/LANG.po (new texts come in untranslated, changed
                             ones fuzzy, removed ones obsolete), as translators' tools expect
    tools/i18n.py check      exits 1 unless po/mazebags.pot is current and every po/LANG.po
                             has each text translated, none fuzzy, none unused, every
                             placeholder ({name}) of the English kept, and its language's
                             number of plural forms

Marked texts: _("...") in the scene generators (tools/scenegen/), and in C++ the
calls of engine/i18n/translations.hpp: tr(engine, "..."), trc(engine, "context",
"..."), trn(engine, "one", "many", n) and N_("...") for a text translated where it
is shown. A comment starting "TRANSLATORS:" just before a marked text reaches the
translators. Needs GNU gettext (xgettext, msgmerge, msgfmt).
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PO_DIR = os.path.join(ROOT, "po")
TEMPLATE = os.path.join(PO_DIR, "mazebags.pot")
KEYWORDS = ["_", "N_", "tr:2", "trc:2c,3", "trn:2,3"]
PLACEHOLDER = re.compile(r"\{[A-Za-z_][A-Za-z0-9_]*\}")


def sources():
    files = sorted(glob.glob(os.path.join(ROOT, "tools/scenegen/*.py")))
    for ext in ("cpp", "hpp"):
        files += sorted(glob.glob(os.path.join(ROOT, f"src/**/*.{ext}"), recursive=True))
    return [os.path.relpath(f, ROOT) for f in files]


def template_text():
    """The .pot the sources give now."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.pot")
        cmd = ["xgettext", "--from-code=UTF-8", "--add-comments=TRANSLATORS:", "--add-location=file",
               "--no-wrap", "--sort-by-file", "--package-name=Maze Bags", "--package-version=1",
               "--msgid-bugs-address=https://www.mazebags.example/translate", "-k"]
        cmd += [f"--keyword={k}" for k in KEYWORDS]
        cmd += ["-o", out] + sources()
        subprocess.run(cmd, cwd=ROOT, check=True)
        with open(out, encoding="utf-8") as f:
            text = f.read()
    # The creation date would make every run differ; the template's content is what counts.
    text = re.sub(r'"POT-Creation-Date: [^"]*\\n"\n', "", text)
    text = text.replace("# SOME DESCRIPTIVE TITLE.\n", "# Maze Bags: the texts a player reads.\n")
    text = text.replace("# This file is distributed under the same license as the Maze Bags package.\n", "")
    text = text.replace("# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER\n# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.\n", "")
    text = text.replace('"Content-Type: text/plain; charset=CHARSET\\n"', '"Content-Type: text/plain; charset=UTF-8\\n"')
    return text


# ---- Reading PO files -----------------------------------------------------------------------------

class Entry:
    def __init__(self):
        self.context = None
        self.id = None
        self.plural = None
        self.strings = {}
        self.fuzzy = False
        self.obsolete = False
        self.line = 0

    def key(self):
        return (self.context or "", self.id)


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise ValueError(f"{where}: expected a quoted string")
    out, i, body = [], 0, s[1:-1]
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in escapes:
                raise ValueError(f"{where}: a bad escape")
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """Every entry of a PO file, the header (msgid "") first."""
    entries, entry, field, flags = [], None, None, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, raw in enumerate(lines, 1):
        line = raw.strip()
        where = f"{os.path.relpath(path, ROOT)}:{n}"
        obsolete = line.startswith("#~")
        if obsolete:
            line = line[2:].strip()
        if not line:
            continue
        if line.startswith("#"):
            if line.startswith("#,"):
                flags += [x.strip() for x in line[2:].split(",")]
            continue
        keyword, _, rest = line.partition(" ") if not line.startswith('"') else ("", "", line)
        if keyword in ("msgctxt", "msgid") and not (keyword == "msgid" and field == "msgctxt"):
            entry = Entry()
            entry.fuzzy, entry.obsolete, entry.line, flags = "fuzzy" in flags, obsolete, n, []
            entries.append(entry)
        if entry is None:
            raise ValueError(f"{where}: text before the first msgid")
        if keyword == "msgctxt":
            field, entry.context = "msgctxt", unquote(rest, where)
        elif keyword == "msgid":
            field, entry.id = "msgid", unquote(rest, where)
        elif keyword == "msgid_plural":
            field, entry.plural = "msgid_plural", unquote(rest, where)
        elif keyword.startswith("msgstr"):
            index = int(keyword[7:-1]) if keyword != "msgstr" else 0
            field = ("msgstr", index)
            entry.strings[index] = unquote(rest, where)
        elif keyword == "":
            value = unquote(rest, where)
            if field == "msgctxt":
                entry.context += value
            elif field == "msgid":
                entry.id += value
            elif field == "msgid_plural":
                entry.plural += value
            elif isinstance(field, tuple):
                entry.strings[field[1]] += value
            else:
                raise ValueError(f"{where}: a string continues nothing")
        else:
            raise ValueError(f"{where}: unknown keyword {keyword}")
    return entries


def header_field(entries, name):
    for e in entries:
        if e.id == "" and e.context is None:
            for line in e.strings.get(0, "").split("\n"):
                key, _, value = line.partition(":")
                if key.strip() == name:
                    return value.strip()
    return ""


# ---- The commands --------------------------------------------------------------------------------------

def languages():
    return sorted(os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(PO_DIR, "*.po")))


def extract():
    os.makedirs(PO_DIR, exist_ok=True)
    with open(TEMPLATE, "w", encoding="utf-8") as f:
        f.write(template_text())
    for lang in languages():
        path = os.path.join(PO_DIR, lang + ".po")
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", "--add-location=file",
                        "--sort-by-file", path, TEMPLATE], check=True)
    print(f"po/mazebags.pot: {len(read_po(TEMPLATE)) - 1} texts; merged into {', '.join(languages()) or 'no language'}")
    return 0


def check_language(lang, wanted):
    """Problems of one translation against the template's entries."""
    path = os.path.join(PO_DIR, lang + ".po")
    problems = []
    try:
        entries = read_po(path)
    except (ValueError, OSError) as e:
        return [str(e)], 0
    result = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True)
    if result.returncode != 0:
        problems += [line for line in result.stderr.splitlines() if line.strip()]
    forms = re.search(r"nplurals\s*=\s*(\d+)", header_field(entries, "Plural-Forms"))
    nplurals = int(forms.group(1)) if forms else 0
    if not forms:
        problems.append(f"po/{lang}.po: the header has no Plural-Forms")
    if header_field(entries, "Language") != lang:
        problems.append(f"po/{lang}.po: the header's Language is not {lang}")
    have = {}
    for e in entries:
        if e.id == "" and e.context is None:
            continue
        where = f"po/{lang}.po:{e.line}"
        if e.obsolete or e.key() not in wanted:
            problems.append(f"{where}: unused (no longer in the game): {e.id!r}")
            continue
        have[e.key()] = e
        strings = [e.strings.get(i, "") for i in range(max(len(e.strings), 1))]
        if e.fuzzy:
            problems.append(f"{where}: fuzzy (check it, then drop the flag): {e.id!r}")
        if not all(strings):
            problems.append(f"{where}: not translated: {e.id!r}")
            continue
        if e.plural is not None and len(e.strings) != nplurals:
            problems.append(f"{where}: {len(e.strings)} plural forms where {lang} has {nplurals}: {e.id!r}")
        source = set(PLACEHOLDER.findall(e.id))
        source_plural = set(PLACEHOLDER.findall(e.plural)) if e.plural is not None else source
        for i, s in enumerate(strings):
            got = set(PLACEHOLDER.findall(s))
            # A form may leave out the count where the English singular does ("one point").
            if got != source_plural and got != source:
                problems.append(f"{where}: placeholders {sorted(got)} where the English has "
                                f"{sorted(source_plural)}: {s!r}")
    for key in wanted:
        if key not in have:
            problems.append(f"po/{lang}.po: missing: {key[1]!r}" + (f" (context {key[0]!r})" if key[0] else ""))
    return problems, sum(1 for k, e in have.items() if all(e.strings.values()) and not e.fuzzy)


def check():
    problems = []
    wanted_text = template_text()
    try:
        with open(TEMPLATE, encoding="utf-8") as f:
            if f.read() != wanted_text:
                problems.append("po/mazebags.pot is out of date: run tools/i18n.py extract")
    except OSError:
        problems.append("po/mazebags.pot is missing: run tools/i18n.py extract")
    with tempfile.NamedTemporaryFile("w", suffix=".pot", encoding="utf-8", delete=False) as f:
        f.write(wanted_text)
    try:
        wanted = {e.key(): e for e in read_po(f.name) if e.id}
    finally:
        os.unlink(f.name)
    for key, e in wanted.items():
        if e.plural is not None and set(PLACEHOLDER.findall(e.plural)) - set(PLACEHOLDER.findall(e.id)) - {"{n}"}:
            problems.append(f"the English forms of {e.id!r} name different placeholders")
    for lang in languages():
        found, done = check_language(lang, wanted)
        problems += found
        print(f"{lang:6} {done:4} of {len(wanted)} translated")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["extract", "check"])
    args = parser.parse_args(argv)
    return extract() if args.command == "extract" else check()


if __name__ == "__main__":
    sys.exit(main())
