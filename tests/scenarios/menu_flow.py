#!/usr/bin/env python3
"""The menu scene through the program, headless on the virtual clock.

The navigation map end to end (start -> race -> garage -> level 4 -> "InGame" -> complete ->
back on the garage with race still selected), the level row's lock marks and scroll target for
three counters in both modes, buying with exact and one-too-few coins, and the named-button
dispatcher's delay. Each case runs tandem-drive with a script and checks its trace.

Usage: menu_flow.py GAME_EXECUTABLE WORK_DIR [CASE ...]
"""

import os
import sys

from scenario import CLAIMED_TODAY, check, first, play, run_cases

EXE, WORK = sys.argv[1:3]
ONLY = set(sys.argv[3:])
# A later run: the privacy notice was accepted and today's daily reward claimed (date and culture
# fixed, so the stored date text is known), the menu opens at 3 s.
ACCEPTED = ["--store-int", "firstTime=1"] + CLAIMED_TODAY


def run(name, script, quit_at, extra=()):
    work = os.path.join(WORK, name)
    args = ["--fast", "--seed", "3", "--network", "offline", "--data-dir", os.path.join(work, "data"),
            "--quit-at", str(quit_at)] + ACCEPTED + list(extra)
    return play(EXE, work, args, script)


def shown_at(events, path, after=-1.0):
    e = first(events, "page", after, path=path, shown=True)
    return e["t"] if e else None


def case_navigation_map():
    # Fresh progress except level 4 playable in the race mode.
    script = [
        "4 click playBtn",            # the level-type panel over the main menu
        "5 click RaceMode",           # the garage 0.2 s later
        "7 click selectBtn",          # the owned starter car: the level selection
        "9 click Level_4",            # "InGame" 1 s later
        "12 click HideInstruction_1",
        "16.1 autopilot on 160",
    ]
    rc, ev, stored = run("navigation", script, 150, ["--store-int", "levelUnlockedWithoutChain=4"])
    check(rc == 0, "navigation run exits 0 (%s)" % rc)
    check(shown_at(ev, "Canvas/menuPage") is not None, "a fresh start opens on the main menu")
    panel = shown_at(ev, "Canvas/menuPage/levelTypePage")
    check(panel is not None and 4.0 <= panel <= 4.1, "the play button shows the level-type panel (%s)" % panel)
    garage = shown_at(ev, "Canvas/upgradePage", 5.0)
    check(garage is not None and 5.15 <= garage <= 5.35, "race opens the garage 0.2 s later (%s)" % garage)
    levels = shown_at(ev, "Canvas/levelSelectionPage", 7.0)
    check(levels is not None, "select opens the level selection")
    sel = first(ev, "levelSelection", 7.0)
    check(sel is not None and sel.get("mode") == "race" and sel.get("playable") == 4,
          "the race row shows 4 playable cards (%s)" % sel)
    game = first(ev, "scene", 9.0, name="InGame")
    check(game is not None and 9.9 <= game["t"] <= 10.2, "level 4 loads about 1 s after its card (%s)" % game)
    start = first(ev, "level", 9.0, what="start")
    check(start is not None and start["level"] == 4 and start["mode"] == "race", "race level 4 starts (%s)" % start)
    done = first(ev, "level", 9.0, what="complete")
    check(done is not None, "the level is completed")
    check(stored.get("levelUnlockedWithoutChain") == 5, "completing level 4 unlocks race level 5")


def case_back_on_the_garage():
    # A completed level's Next leads back to the menu scene (from level 3 on; the first two lead
    # straight to the next level), which opens on the garage; the race is still chosen.
    script = [
        "4 click playBtn", "5 click RaceMode", "7 click selectBtn", "9 click Level_3",
        "12 click HideInstruction_1", "16.1 autopilot on 160",
    ]
    unlocked = ["--store-int", "levelUnlockedWithoutChain=3"]
    rc, ev, _ = run("to-level-3", script, 200, unlocked)
    done = first(ev, "level", 9.0, what="complete")
    if not check(done is not None, "race level 3 is completed"):
        return
    # Next on the complete page, 3 s after the completion (the page opens 1 s after it).
    script += ["%.2f click NextBtnClick" % (done["t"] + 3.0), "%.2f click selectBtn" % (done["t"] + 7.0)]
    rc, ev, _ = run("back-on-garage", script, done["t"] + 10.0, unlocked)
    menu = first(ev, "scene", done["t"], name="MainMenu")
    check(menu is not None, "Next loads the menu scene")
    if menu:
        garage = shown_at(ev, "Canvas/upgradePage", menu["t"] - 0.01)
        check(garage is not None and garage - menu["t"] < 0.2, "the menu opens on the garage after a result")
        check(shown_at(ev, "Canvas/menuPage", menu["t"]) is None, "not on the main menu")
        sel = first(ev, "levelSelection", menu["t"])
        check(sel is not None and sel.get("mode") == "race", "the race mode is still chosen (%s)" % sel)


def case_lock_marks():
    for mode, key, button in (("chained", "levelUnlocked", "ChainedMode"),
                              ("race", "levelUnlockedWithoutChain", "RaceMode")):
        for counter, playable, x in ((1, 1, 0), (9, 9, 8), (36, 35, 34)):
            name = "locks-%s-%d" % (mode, counter)
            script = ["4 click playBtn", "5 click " + button, "7 click selectBtn"]
            rc, ev, _ = run(name, script, 9, ["--store-int", "%s=%d" % (key, counter)])
            sel = first(ev, "levelSelection", 7.0)
            check(sel is not None and sel.get("mode") == mode and sel.get("playable") == playable and
                  sel.get("x") == x and sel.get("rowX") == -225 * x,
                  "%s counter %d: %d playable, row at card %d (%s)" % (mode, counter, playable, x, sel))


def case_buying():
    # Vehicle 1's price, read from the garage's own price text, then bought with exactly that
    # and refused with one coin less. A double tap within the dispatch delay charges once.
    rc, ev, _ = run("price", ["4 click Play", "6 click nextBtn"], 8)
    price_text = [e["text"] for e in ev if e["ev"] == "text" and e["path"].endswith("priceText")]
    if not check(price_text, "the garage shows a price"):
        return
    price = int("".join(ch for ch in price_text[-1] if ch.isdigit()) or "0")
    check(price > 0, "vehicle 1 costs something (%s)" % price_text[-1])
    buy = ["4 click Play", "6 click nextBtn", "8 click buyBtn", "8.2 click buyBtn"]
    for coins, owned in ((price, True), (price - 1, False)):
        rc, ev, stored = run("buy-%d" % coins, buy, 11, ["--store-int", "totalCoins=%d" % coins])
        got = stored.get("vehiclePurchased", "")
        check((got[1:2] == "1") == owned, "%d coins %s vehicle 1 (%s)" % (coins, "buy" if owned else "do not buy", got))
        check(stored.get("totalCoins") == (0 if owned else coins), "coins after the purchase: %s" % stored.get("totalCoins"))


def case_dispatch_delay():
    # "Play" then "SettingsOpen" within 0.4 s: both dispatches perform the second name, the
    # first of them 0.4 s after the first press; the garage never opens.
    rc, ev, _ = run("dispatch", ["4 click Play", "4.2 click SettingsOpen"], 6)
    settings = shown_at(ev, "Canvas/settingsPages", 4.0)
    check(settings is not None and 4.4 <= settings <= 4.5, "the last name wins, from the first dispatch (%s)" % settings)
    check(shown_at(ev, "Canvas/upgradePage", 4.0) is None, "the first name's page never opens")


def case_name_kept():
    # The generated name is stored by the play button and shown again on the next start.
    work = os.path.join(WORK, "name")
    rc, ev, stored = run("name", ["4 click playBtn"], 6)
    name = stored.get("myNameStr", "")
    check(name.startswith("Player_"), "the play button stores the generated name (%s)" % name)
    # Same data folder: a second start of the same installation.
    os.rename(os.path.join(work, "data"), os.path.join(WORK, "name-data"))
    os.makedirs(os.path.join(WORK, "name-again"), exist_ok=True)
    os.rename(os.path.join(WORK, "name-data"), os.path.join(WORK, "name-again", "data"))
    rc, ev, _ = run("name-again", [], 5)
    texts = [e["text"] for e in ev if e["ev"] == "text" and e["path"].startswith("Canvas/menuPage/inputFieldObj")]
    check(name in texts, "the next start shows the stored name (%s)" % texts)


def case_double_coins():
    # Race level 3 completed, then the complete page's 2x button: a watched video pays the level's
    # reward once more; a closed one pays nothing.
    script = ["4 click playBtn", "5 click RaceMode", "7 click selectBtn", "9 click Level_3",
              "12 click HideInstruction_1", "16.1 autopilot on 160"]
    unlocked = ["--store-int", "levelUnlockedWithoutChain=3"]
    rc, ev, stored = run("to-2x", script, 200, unlocked)
    done = first(ev, "level", 9.0, what="complete")
    if not check(done is not None, "race level 3 is completed"):
        return
    paid = stored.get("totalCoins", 0)
    at = done["t"] + 3.0
    for outcome, expect in (("watched", 2 * paid), ("closed", paid)):
        extra = ["%.2f ad %s" % (at - 1.0, outcome), "%.2f click 2xCoins" % at]
        rc, ev, stored = run("2x-" + outcome, script + extra, at + 10.0, unlocked)
        check(stored.get("totalCoins") == expect, "2x after a %s video: %s coins, %s expected" %
              (outcome, stored.get("totalCoins"), expect))
        toast = first(ev, "toast", at, text="Reward Successful.")
        check((toast is not None) == (outcome == "watched"), "the reward toast only after a watched video")


def case_steering_and_sound():
    # The steering popup: opening it picks the wheel (2), the buttons option stores 0; the sound
    # toggle turns the output off and on.
    script = ["4 click SettingsOpen", "5 click Controls", "6 click ButtonsOption", "7 click ClosePopup",
              "8 click Sound", "9 click Sound"]
    rc, ev, stored = run("steering", script, 10)
    writes = [e["value"] for e in ev if e["ev"] == "store" and e["key"] == "controlstypeenum"]
    check(writes[-2:] == [2, 0], "the popup stores the wheel, then the buttons (%s)" % writes)
    check(stored.get("controlstypeenum") == 0, "the buttons choice is kept")
    states = [e["text"] for e in ev if e["ev"] == "text" and e["path"].endswith("soundState")]
    check(states[-2:] == ["OFF", "ON"], "the sound toggle goes off and back on (%s)" % states)


CASES = {
    "steering-and-sound": case_steering_and_sound,
    "name-kept": case_name_kept,
    "double-coins": case_double_coins,
    "navigation-map": case_navigation_map,
    "back-on-the-garage": case_back_on_the_garage,
    "lock-marks": case_lock_marks,
    "buying": case_buying,
    "dispatch-delay": case_dispatch_delay,
}

run_cases("menu flow", WORK, CASES, ONLY)
