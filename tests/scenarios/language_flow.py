#!/usr/bin/env python3
"""The language popup through the program, headless on the virtual clock.

switch: a later run at the menu opens the gift popup, then the language popup through the menu's
language button, and clicks German's flag: the switch is traced and stored, its analytics event
logged, and the gift popup's title, shown meanwhile, changes to German at once. The next run on
the same data restores German before the boot scene. unknown: --language Klingon refuses the
start with one line naming the option and the value. level_texts: a run in German goes through
the menu to a chained level, whose row and instruction read in German.

The runs play from the shipped assets; what they expect in German is read from its translation file.

Usage: language_flow.py GAME_EXECUTABLE ASSET_DIR WORK_DIR [CASE ...]
"""

import json
import os
import subprocess
import sys

from scenario import CLAIMED_TODAY, check, first, neutral_env, play, run_cases

EXE, ASSETS, WORK = sys.argv[1:4]
ONLY = set(sys.argv[4:])

POPUP = "languageSelectionPopup"
GRID = POPUP + "/panel/popup/"

def german():
    """The shipped German translations of the texts checked here."""
    with open(os.path.join(ASSETS, "locale", "de.json"), encoding="utf-8") as f:
        table = json.load(f)["texts"]
    wanted = ["Free Gifts", "Language", "Dont brake the chain until finish."]
    missing = [k for k in wanted if k not in table]
    if missing:
        sys.exit("locale/de.json has no translation of %s" % missing)
    return {k: table[k] for k in wanted}


GERMAN = german()


def assets():
    return ASSETS


def run(name, script, data, quit_at, language="English"):
    args = ["--fast", "--seed", "5", "--network", "offline", "--assets", assets(), "--data-dir", data,
            "--quit-at", str(quit_at), "--store-int", "firstTime=1"] + CLAIMED_TODAY
    return play(EXE, os.path.join(WORK, name), args, script, language=language)


def texts(events, path, after=-1.0):
    return [e["text"] for e in events if e["ev"] == "text" and e["path"] == path and e["t"] > after]


def case_switch():
    data = os.path.join(WORK, "switch", "data")
    script = [
        "3.5 click giftButton/FreeGiftBtn",
        "4.5 press Language",                     # the menu's language button, under the gift popup
        "5.5 click " + GRID + "German",
        "6.5 click " + POPUP + "/panel/closeBtn",
    ]
    rc, ev, stored = run("switch", script, data, 8)
    check(rc == 0, "the switch run exits 0 (%s)" % rc)
    started = first(ev, "language")
    check(started is not None and started["name"] == "English" and started["t"] == 0.0,
          "--language English is traced at start (%s)" % started)
    check(first(ev, "analytics", name="MenuLanguageClick") is not None, "the language button is logged")
    check(first(ev, "page", path=POPUP, shown=True) is not None, "the language button opens the popup")
    german = first(ev, "language", 5.0, name="German")
    check(german is not None and german.get("code") == "de" and 5.55 <= german["t"] <= 5.8,
          "German's flag switches 0.1 s after its click (%s)" % german)
    logged = first(ev, "analytics", 5.0, name="Language_German")
    check(logged is not None and logged.get("param") == "Language_" and logged.get("value") == "",
          "the switch logs Language_German with its empty parameter (%s)" % logged)
    check(stored.get("selectedLanguage") == "German", "the choice is stored (%s)" % stored.get("selectedLanguage"))
    check(first(ev, "page", 6.0, path=POPUP, shown=False) is not None, "the close button hides the popup")
    title = texts(ev, "giftPopup/panel/title")
    check(title[:1] == ["Free Gifts"] and GERMAN["Free Gifts"] in title[1:],
          "the gift popup's title, shown meanwhile, turns German (%s)" % title)

    # The next run, with no --language and no desktop preference: German from the store.
    rc, ev, stored = run("switch_again", ["3.5 click giftButton/FreeGiftBtn"], data, 5, language=None)
    check(rc == 0, "the second run exits 0 (%s)" % rc)
    restored = first(ev, "language")
    scene = first(ev, "scene")
    check(restored is not None and restored["name"] == "German" and scene is not None and restored["t"] <= scene["t"],
          "the stored German is restored before the boot scene (%s)" % restored)
    check(len([e for e in ev if e["ev"] == "language"]) == 1, "and nothing else is chosen")
    check(stored.get("selectedLanguage") == "German", "the choice stays stored")
    check(texts(ev, "giftPopup/panel/title") == [GERMAN["Free Gifts"]], "the gift popup opens in German")

    # --language overrides the stored choice, by name or code, and is kept as the new choice.
    rc, ev, stored = run("switch_french", [], data, 1, language="fr")
    chosen = [e["name"] for e in ev if e["ev"] == "language"]
    check(rc == 0 and chosen == ["French"], "--language fr starts in French over the stored German (%s)" % chosen)
    check(stored.get("selectedLanguage") == "French", "and stores it (%s)" % stored.get("selectedLanguage"))


def case_level_texts():
    # Through the menu to a chained level (--play would skip the menu), in German from the start.
    script = ["4 click playBtn", "5 click ChainedMode", "6.5 click selectBtn", "8 click Level_1"]
    rc, ev, _ = run("level_texts", script, os.path.join(WORK, "level_texts", "data"), 12, language="German")
    check(rc == 0, "the level run exits 0 (%s)" % rc)
    row = texts(ev, "Canvas/levelSelectionPage/stepBar/levelnametxt")
    check(row[-1:] == [GERMAN["Dont brake the chain until finish."]], "the level row reads in German (%s)" % row)
    level = first(ev, "scene", 8.0, name="InGame")
    check(level is not None, "the level scene loads")
    if level:
        instruction = texts(ev, "Canvas/instruction_1/box/playWithChainDes", level["t"])
        check(instruction[-1:] == [GERMAN["Dont brake the chain until finish."]],
              "the level's instruction reads in German (%s)" % instruction)


def case_unknown():
    work = os.path.join(WORK, "unknown")
    os.makedirs(work, exist_ok=True)
    proc = subprocess.run([EXE, "--headless", "--fast", "--assets", assets(), "--data-dir", os.path.join(work, "data"),
                           "--quit-at", "1", "--language", "Klingon"],
                          capture_output=True, text=True, env=neutral_env(), timeout=60)
    check(proc.returncode == 2, "--language Klingon refuses the start (exit %s)" % proc.returncode)
    check(proc.stderr.strip().splitlines()[-1:] ==
          ["tandem-drive: --language: 'Klingon' is not a language of locale/languages.json"],
          "one line names the option and the value: %r" % proc.stderr.strip())


CASES = {"switch": case_switch, "unknown": case_unknown, "level_texts": case_level_texts}

if __name__ == "__main__":
    run_cases("language flow", WORK, CASES, ONLY)
