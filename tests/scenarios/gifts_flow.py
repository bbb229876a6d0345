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

import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading

EXE, ASSETS, WORK = sys.argv[1:4]
ONLY = set(sys.argv[4:])
failures = []

COINS_ADDED = "100 Coins Added Successfully."
GIFT_CLAIMED = "100 coins added successfully!"
BOX = "giftPopup/panel/"


def check(ok, what):
    if not ok:
        failures.append(what)
        print("  FAIL:", what)
    return ok


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(root, rate_levels):
    with open(os.path.join(ASSETS, "config", "TandemDrive.xml")) as f:
        main = f.read()
    main = main.replace('RateLevelNum="3_8_15"', 'RateLevelNum="%s"' % rate_levels)
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "main.xml"), "w") as f:
        f.write(main)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def run(name, script, data, quit_at, settings=None):
    """Runs the game once; returns (exit code, trace events, stored values at exit)."""
    work = os.path.join(WORK, name)
    os.makedirs(work, exist_ok=True)
    script_file = os.path.join(work, "script.txt")
    with open(script_file, "w") as f:
        f.write("\n".join(script) + "\n")
    trace = os.path.join(work, "trace.jsonl")
    dump = os.path.join(work, "store.json")
    cmd = [EXE, "--headless", "--fast", "--data-dir", data, "--quit-at", str(quit_at), "--script", script_file,
           "--trace", trace, "--dump-store", dump, "--network", "online", "--store-int", "firstTime=1",
           "--store-int", "levelUnlocked=2"]
    if settings:
        settings_file = os.path.join(work, "settings.json")
        with open(settings_file, "w") as f:
            json.dump(settings, f)
        cmd += ["--settings", settings_file]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        rc = subprocess.call(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env, timeout=600)
    with open(trace) as f:
        events = [json.loads(line) for line in f if line.strip()]
    with open(dump) as f:
        stored = json.load(f)
    return rc, events, stored


def of(events, ev, field):
    return [e[field] for e in events if e["ev"] == ev]


def first(events, ev, **fields):
    for e in events:
        if e["ev"] == ev and all(e.get(k) == v for k, v in fields.items()):
            return e
    return None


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
    server, host = serve(www, "2_8_15")
    settings = {"services": {"XMLLink": host + "/main.xml", "menuAdHosts": [host, host]}}
    data = os.path.join(WORK, "rate", "data")
    # Chained level 2 (preset playable) through the menu: the garage by the named "Play", the
    # level row by the garage's select button, the card; "InGame" loads at 6 s.
    level = ["3.5 click Play", "4.2 click selectBtn", "5 click Level_2",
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

shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
for name, fn in CASES.items():
    if ONLY and name not in ONLY:
        continue
    print("gifts flow:", name)
    fn()
if failures:
    print("gifts flow: %d check(s) failed" % len(failures))
    sys.exit(1)
print("gifts flow: all checks passed")
