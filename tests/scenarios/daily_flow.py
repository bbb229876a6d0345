#!/usr/bin/env python3
"""The daily login rewards through the program, headless on the virtual clock.

One data folder is played over several dates with --today, as a player's phone would be: the
first run, a second start the same day, the next day, missed days, the last card, a clock set
back and a change of culture. Each run's trace gives the cards' states (their traced captions),
the popup's pages, the stored values and the menu's scene event. Further cases: a card pressed
twice pays once, a stored index beyond the table starts the cycle again, the first run's privacy
notice, and a spoilt table stopping the start.

Usage: daily_flow.py GAME_EXECUTABLE ASSET_DIR WORK_DIR [CASE ...]
"""

import os
import shutil
import subprocess
import sys

from scenario import ENGLISH, check, neutral_env, play, run_cases

EXE, ASSETS, WORK = sys.argv[1:4]
ONLY = set(sys.argv[4:])

POPUP = "dailyRewardsPopup"
CARDS = POPUP + "/panel/parent/Day%d"


def claim_at_1(card):
    return ["1 click " + CARDS % card + "/claimButton"]




def run(name, data, today, script=(), quit_at=10, extra=(), locale="en_US.UTF-8", accepted=True):
    """Runs the game once; returns (exit code, trace events, stored values at exit)."""
    args = ["--fast", "--data-dir", data, "--today", today, "--quit-at", str(quit_at), "--network", "offline"]
    if accepted:
        args += ["--store-int", "firstTime=1"]
    return play(EXE, os.path.join(WORK, name), args + list(extra), script, locale=locale, timeout=300)


def pages(events, path):
    return [(e["t"], e["shown"]) for e in events if e["ev"] == "page" and e["path"] == path]


def states(events):
    """Each card's last caption, in card order."""
    last = {}
    for e in events:
        if e["ev"] == "text" and e["path"].endswith("/claimButton/claimText"):
            last[e["path"]] = e["text"]
    out = []
    day = 1
    while (CARDS % day) + "/claimButton/claimText" in last:
        out.append(last[(CARDS % day) + "/claimButton/claimText"])
        day += 1
    return out


def menu_at(events):
    times = [e["t"] for e in events if e["ev"] == "scene" and e["name"] == "MainMenu"]
    return times


def writes(events, key):
    return [e["value"] for e in events if e["ev"] == "store" and e["key"] == key]


def expect_claim(name, ev, stored, card, index_after, coins, date_text):
    """A claim of `card` at 1 s: the keys, the panel's text, the close at 6 s and the menu at 9 s."""
    check(stored.get("CURRENT_DAY") == date_text, "%s: the claim stores %r (%r)" % (name, date_text,
                                                                                   stored.get("CURRENT_DAY")))
    check(stored.get("CURRENT_DAY_INDEX") == index_after,
          "%s: card %d leaves index %d (%s)" % (name, card, index_after, stored.get("CURRENT_DAY_INDEX")))
    check(stored.get("totalCoins") == coins, "%s: coins total %d (%s)" % (name, coins, stored.get("totalCoins")))
    shown = pages(ev, POPUP)
    check(len(shown) == 2 and shown[0][1] and not shown[1][1] and abs(shown[1][0] - 6.0) < 0.1,
          "%s: the popup opens at start and closes 5 s after the claim (%s)" % (name, shown))
    m = menu_at(ev)
    check(len(m) == 1 and abs(m[0] - 9.0) < 0.1, "%s: the menu 3 s after the close (%s)" % (name, m))


def case_cycle():
    data = os.path.join(WORK, "cycle", "data")
    tomorrow6 = ["TOMORROW"] * 6

    rc, ev, st = run("first-run", data, "2026-03-01", claim_at_1(1))
    check(rc == 0, "first run exits 0 (%s)" % rc)
    check(states(ev)[:7] == ["CLAIM"] + tomorrow6, "first run: card 1 claimable (%s)" % states(ev))
    texts = {e["path"]: e["text"] for e in ev if e["ev"] == "text"}
    check(texts.get(POPUP + "/panel/rewardCollectedObj/coisText") == "100 coins", "the panel shows 100 coins")
    check(texts.get(POPUP + "/panel/presentDay") == "3/1/2026 12:00:00 AM", "the date text in en-US")
    expect_claim("first run", ev, st, 1, 1, 100, "3/1/2026 12:00:00 AM")

    rc, ev, st = run("same-day", data, "2026-03-01", quit_at=5)
    check(not pages(ev, POPUP), "same day: no popup")
    m = menu_at(ev)
    check(len(m) == 1 and 2.95 <= m[0] <= 3.1, "same day: the menu about 3 s after start (%s)" % m)

    rc, ev, st = run("next-day", data, "2026-03-02", claim_at_1(2))
    check(states(ev) == ["CLAIMED", "CLAIM"] + ["TOMORROW"] * 5, "next day: card 2 (%s)" % states(ev))
    expect_claim("next day", ev, st, 2, 2, 250, "3/2/2026 12:00:00 AM")

    # Two days without a start, then a start without a claim: the cycle waits for claims.
    rc, ev, st = run("missed-unclaimed", data, "2026-03-05", quit_at=20)
    check(states(ev) == ["CLAIMED", "CLAIMED", "CLAIM"] + ["TOMORROW"] * 4, "missed days: card 3 (%s)" % states(ev))
    check(not menu_at(ev), "no claim, no menu")
    check(st.get("CURRENT_DAY") == "3/2/2026 12:00:00 AM" and st.get("CURRENT_DAY_INDEX") == 2,
          "a start without a claim changes nothing")
    rc, ev, st = run("missed-claimed", data, "2026-03-06", claim_at_1(3))
    check(states(ev) == ["CLAIMED", "CLAIMED", "CLAIM"] + ["TOMORROW"] * 4, "still card 3 (%s)" % states(ev))
    expect_claim("missed days", ev, st, 3, 3, 450, "3/6/2026 12:00:00 AM")

    # The last card: index 6 of 7.
    rc, ev, st = run("last-card", data, "2026-03-07", claim_at_1(7),
                     extra=["--store-int", "CURRENT_DAY_INDEX=6"])
    check(states(ev) == ["CLAIMED"] * 6 + ["CLAIM"], "last card claimable (%s)" % states(ev))
    expect_claim("last card", ev, st, 7, 0, 1450, "3/7/2026 12:00:00 AM")
    rc, ev, st = run("after-last", data, "2026-03-08", quit_at=3)
    check(states(ev) == ["CLAIM"] + tomorrow6, "after the last card: card 1 again, no ticks (%s)" % states(ev))

    # The clock set back to an earlier day: a different text, so a new day.
    rc, ev, st = run("clock-back", data, "2026-02-20", claim_at_1(1))
    check(states(ev) == ["CLAIM"] + tomorrow6, "clock set back: the popup opens (%s)" % states(ev))
    expect_claim("clock set back", ev, st, 1, 1, 1550, "2/20/2026 12:00:00 AM")

    # The same date in another culture's form is a new day too.
    rc, ev, st = run("culture", data, "2026-02-20", quit_at=3, locale="de_DE.UTF-8")
    texts = {e["path"]: e["text"] for e in ev if e["ev"] == "text"}
    check(pages(ev, POPUP)[:1] == [(0.0, True)], "another culture: the popup opens")
    check(texts.get(POPUP + "/panel/presentDay") == "20.02.2026 00:00:00", "the date text in de-DE (%s)" %
          texts.get(POPUP + "/panel/presentDay"))
    check(states(ev) == ["CLAIMED", "CLAIM"] + ["TOMORROW"] * 5, "card 2 next (%s)" % states(ev))


def case_claim_pays_once():
    data = os.path.join(WORK, "twice", "data")
    press = "click " + CARDS % 1 + "/claimButton"
    rc, ev, st = run("twice", data, "2026-03-01", ["1 " + press, "1.5 " + press, "3 " + press],
                     extra=["--store-int", "totalCoins=2000"])
    check(writes(ev, "totalCoins") == [2000, 2100], "one payment of card 1 on 2000 (%s)" % writes(ev, "totalCoins"))
    check(writes(ev, "CURRENT_DAY_INDEX") == [1], "one step of the cycle (%s)" % writes(ev, "CURRENT_DAY_INDEX"))
    check(len(menu_at(ev)) == 1, "the menu once")


def case_index_beyond_table():
    data = os.path.join(WORK, "beyond", "data")
    rc, ev, st = run("beyond", data, "2026-03-01", claim_at_1(1), extra=["--store-int", "CURRENT_DAY_INDEX=12"])
    check(states(ev) == ["CLAIM"] + ["TOMORROW"] * 6, "an index past the table starts at card 1 (%s)" % states(ev))
    check(st.get("CURRENT_DAY_INDEX") == 1 and st.get("totalCoins") == 100, "card 1 paid, index 1 (%s)" % st)


def case_first_run_notice():
    data = os.path.join(WORK, "notice", "data")
    script = ["1 click privacyPopup/CloseMe", "5 click " + CARDS % 1 + "/claimButton"]
    rc, ev, st = run("notice", data, "2026-03-01", script, quit_at=14, accepted=False)
    check(pages(ev, "privacyPopup")[:1] == [(0.0, True)] and pages(ev, POPUP)[:1] == [(0.0, True)],
          "the first run shows the notice and the daily popup")
    m = menu_at(ev)
    check(len(m) == 1 and abs(m[0] - 4.0) < 0.1, "the menu 3 s after the acceptance, under the popup (%s)" % m)
    shown = pages(ev, POPUP)
    check(len(shown) == 2 and abs(shown[1][0] - 10.0) < 0.1, "the popup closes 5 s after the claim (%s)" % shown)
    check(st.get("totalCoins") == 100 and st.get("firstTime") == 1, "claimed and accepted")
    counter = [e for e in ev if e["ev"] == "text" and e["path"].endswith("totalCoinsText") and e["t"] > 4.9]
    check(counter and counter[0]["text"] == "100", "the menu's coin counter under the popup shows the claim (%s)" %
          counter[:1])


def case_bad_table():
    assets = os.path.join(WORK, "bad-assets")
    shutil.copytree(ASSETS, assets)
    table = os.path.join(assets, "meta", "daily_rewards.json")
    with open(table) as f:
        text = f.read()
    with open(table, "w") as f:
        f.write(text.replace('"rewards": 200', '"rewards": "lots"', 1))
    proc = subprocess.run([EXE, "--headless", "--fast", "--assets", assets, "--data-dir",
                           os.path.join(WORK, "bad-data"), "--quit-at", "1"] + ENGLISH,
                          capture_output=True, text=True, env=neutral_env(), timeout=60)
    check(proc.returncode == 1, "a spoilt table stops the start (exit %s)" % proc.returncode)
    check("tandem-drive: meta/daily_rewards.json: data[2].rewards: " in proc.stderr,
          "the message names the file and the field: %r" % proc.stderr.strip())


CASES = {
    "cycle": case_cycle,
    "claim-pays-once": case_claim_pays_once,
    "index-beyond-table": case_index_beyond_table,
    "first-run-notice": case_first_run_notice,
    "bad-table": case_bad_table,
}

run_cases("daily flow", WORK, CASES, ONLY)
