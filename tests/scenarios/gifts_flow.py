#!/usr/bin/env python3
"""The gift popup and the rate prompt through the program, headless on the virtual clock.

gifts: a later run reaches the menu, the gift button opens the popup, the like and share gifts
pay 100 coins each with their two toasts, pressing a claimed box again pays nothing, and the
next run finds the boxes claimed and pays nothing more. rate: a chained level 2 fails with 2 in
the configured rate list (a loopback host plays the configuration host); the rate prompt comes
1 s after the fail report, a five-star rating leads to the store page and the prompt never
returns on the next failure.

Usage: gifts_flow.py GAME_EXECUTABLE ASSET_DIR WORK_DIR [CASE ...]
"""

import os
import sys

from scenario import CLAIMED_TODAY, check, first, play, run_cases, serve

EXE, ASSETS, WORK = sys.argv[1:4]
ONLY = set(sys.argv[4:])

COINS_ADDED = "100 Coins Added Successfully."
GIFT_CLAIMED = "100 coins added successfully!"
BOX = "giftPopup/panel/"




def serve_main(root, rate_levels):
    """The main document with the given rate levels on a loopback host."""
    with open(os.path.join(ASSETS, "config", "TandemDrive.xml")) as f:
        main = f.read()
    main = main.replace('RateLevelNum="3_8_15"', 'RateLevelNum="%s"' % rate_levels)
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "main.xml"), "w") as f:
        f.write(main)
    return serve(root)


def run(name, script, data, quit_at, settings=None):
    """Runs the game once; returns (exit code, trace events, stored values at exit)."""
    args = ["--fast", "--data-dir", data, "--quit-at", str(quit_at), "--network", "online", "--store-int",
            "firstTime=1", "--store-int", "levelUnlocked=2"] + CLAIMED_TODAY
    return play(EXE, os.path.join(WORK, name), args, script, settings, timeout=600)


def of(events, ev, field):
    return [e[field] for e in events if e["ev"] == ev]


def case_gifts():
    data = os.path.join(WORK, "gifts", "data")
    script = ["4 click giftButton/FreeGiftBtn", "5 click %slikeBox/claimBtn" % BOX,
              "6 click %slikeBox/visitBtn" % BOX, "7 click %sshareBox/claimBtn" % BOX,
              "8 click %sshareBox/visitBtn" % BOX, "9 click %sCloseBtn" % BOX]
    rc, ev, stored = run("gifts", script, data, 20)
    check(rc == 0, "the gift run exits 0 (%s)" % rc)
    check(first(ev, "page", path="giftPopup", shown=True) is not None, "the gift button opens the popup")
    check(first(ev, "page", path="giftPopup", shown=False) is not None, "the close button hides it")
    check(stored.get("isFbLike") == "true" and stored.get("isShare") == "true", "like and share are flagged")
    check(stored.get("isSubscribe") == "false", "subscribe is not")
    check(stored.get("totalCoins") == 200, "two gifts pay 200 coins (%s)" % stored.get("totalCoins"))
    check(of(ev, "toast", "text") == [COINS_ADDED, GIFT_CLAIMED] * 2,
          "two toasts per gift, in order (%s)" % of(ev, "toast", "text"))
    likes = [u for u in of(ev, "url", "address") if "social" in u]
    check(len(likes) == 2, "the like page opens on the claim and on the visit (%s)" % likes)
    check(len(of(ev, "share", "text")) == 2 and stored.get("sharedone") == 1, "both share presses share")

    # The next run: the boxes are claimed at once and a press pays nothing.
    rc, ev, stored = run("gifts-again", ["4 click giftButton/FreeGiftBtn", "5 click %slikeBox/visitBtn" % BOX], data, 8)
    check(rc == 0 and stored.get("totalCoins") == 200, "nothing more is paid (%s)" % stored.get("totalCoins"))
    check(of(ev, "toast", "text") == [], "and nothing is announced")


def case_rate():
    www = os.path.join(WORK, "www")
    server, host = serve_main(www, "2_8_15")
    settings = {"services": {"XMLLink": host + "/main.xml", "menuAdHosts": [host, host]}}
    data = os.path.join(WORK, "rate", "data")
    # Chained level 2 (preset playable) through the menu: the garage by the named "Play", the
    # level row by the garage's select button, the card; "InGame" loads at 6 s. The main
    # document (with the rate levels) is waited for first: the game's time here is virtual.
    level = ["3 downloads 20", "3.5 click Play", "4.2 click selectBtn", "5 click Level_2",
             "7.5 click HideInstruction_1"]
    # The level fails some 14 s in (the web answers on real time, so not to the frame): the
    # script presses star 5 and the rate button every half second from 10 s on; presses of a
    # hidden prompt do nothing.
    presses = []
    for i in range(60):
        at = 12.5 + 0.5 * i
        presses += ["%.2f click ratePopup/popup/Star5" % at, "%.2f click ratePopup/popup/RateYes" % (at + 0.2)]
    rc, ev, stored = run("rate", level + presses, data, 45, settings)
    fail = first(ev, "level", what="fail")
    shown = first(ev, "page", path="ratePopup", shown=True)
    if not check(fail is not None and shown is not None, "the rate prompt follows the failed level 2"):
        server.shutdown()
        return
    check(abs(shown["t"] - fail["t"] - 1.0) < 0.15, "1 s after the fail report")
    check(rc == 0 and stored.get("ratedone") == 1, "rating stores ratedone = 1 (%s)" % stored.get("ratedone"))
    store_page = [e for e in ev if e["ev"] == "url" and "details?id=" in e["address"]]
    hidden = first(ev, "page", path="ratePopup", shown=False)
    if check(len(store_page) == 1, "the rate button opens the store page once (%d)" % len(store_page)):
        check(hidden is not None and abs(hidden["t"] - store_page[0]["t"] - 0.3) < 0.1,
              "the prompt shrinks away and hides 0.3 s later")
    rc, ev, _ = run("rate-again", level, data, 43, settings)
    server.shutdown()
    check(first(ev, "level", what="fail") is not None and first(ev, "page", path="ratePopup", shown=True) is None,
          "once rated, the prompt never returns")


CASES = {"gifts": case_gifts, "rate": case_rate}
run_cases("gifts flow", WORK, CASES, ONLY)
