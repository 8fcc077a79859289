#!/usr/bin/env python3
"""Writes the objects that live for the whole run (scenes/manager.json).

    python3 tools/scenegen/manager_scene.py           write scenes/manager.json
    python3 tools/scenegen/manager_scene.py --check   exit 1 when the file on disk differs

The scene table names this file as "kept": the engine builds it once, before
the first scene, whichever scene the game starts at, and keeps it across every
load. So there is one application manager per run, and a scene's buttons that
name "UniversalManager" (the home screen's policy answers) reach that one. The
scenes carry no copy of their own.

The manager parents the shared audio ("Audios" with "ButtonClick" and
"CollectItem", "Music") and the ads service object, which stays inactive until
the policy question is answered.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_kit as ui  # noqa: E402


def manager():
    return ui.obj("UniversalManager", [ui.comp("UniversalManager")], children=[
        ui.obj("Audios", children=[
            ui.obj("ButtonClick", [ui.comp("AudioSource", clip="click", volume=0.8)]),
            ui.obj("CollectItem", [ui.comp("AudioSource", clip="collect")]),
            # Played with a pickup: a bag of a player's own, or one the bot took.
            ui.obj("GainSound", [ui.comp("AudioSource", clip="gain", volume=0.7)]),
            ui.obj("LossSound", [ui.comp("AudioSource", clip="loss", volume=0.7)]),
        ]),
        ui.obj("Music", [ui.comp("AudioSource", clip="music", volume=0.45, loop=True, playOnStart=True)]),
        ui.obj("AdsManager", [ui.comp("AdsManager")], active=False),
    ])


def scene():
    return {"name": "Run", "objects": [manager()]}


if __name__ == "__main__":
    sys.exit(ui.write_scenes({"manager.json": scene()}, doc=__doc__))
