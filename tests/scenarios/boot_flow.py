#!/usr/bin/env python3
"""The boot scene through the program, headless on the virtual clock.

Each case runs tandem-drive with a script and checks its trace: the privacy notice on the first
run (accepted: the menu 3 s later; declined: quit, nothing stored, asked again next time), a
later run reaching the menu about 3 s after start, the page events of a level run, and the back
key's exit page freezing a level. A loopback HTTP server plays the configuration host; the build
settings are pointed at it with --settings.

Usage: boot_flow.py GAME_EXECUTABLE ASSET_DIR WORK_DIR [CASE ...]
"""

import os
import resource
import socket
import sys
import threading

from scenario import CLAIMED_TODAY, check, first, host_settings, play, run_cases, sample_documents, serve

EXE, ASSETS, WORK = sys.argv[1:4]
ONLY = set(sys.argv[4:])


# From the main menu (open at 3 s) to chained level 2 (playable): the garage through the named
# "Play" button, the level selection through the garage's select button, the level's card;
# "InGame" loads 1 s after the card, at 6 s.
TO_LEVEL_2 = ["3.5 click Play", "4.2 click selectBtn", "5 click Level_2"]




def silent_host():
    """A host that accepts connections and never answers; returns (socket, base address)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def accept():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return

    threading.Thread(target=accept, daemon=True).start()
    return listener, "http://127.0.0.1:%d" % listener.getsockname()[1]


# No daily reward is due in these runs: today's was claimed (the daily cycle has its own cases in
# daily_flow.py).
def run(name, script, data, quit_at, extra=(), settings=None, fast=True, network="online"):
    """Runs the game once; returns (exit code, trace events, stored values at exit)."""
    args = ["--data-dir", data, "--quit-at", str(quit_at), "--network", network] + CLAIMED_TODAY
    args += (["--fast"] if fast else []) + list(extra)
    return play(EXE, os.path.join(WORK, name), args, script, settings)


def scene_at(events, name):
    e = first(events, "scene", name=name)
    return e["t"] if e else None


def case_first_run_accepted():
    data = os.path.join(WORK, "accepted", "data")
    rc, ev, stored = run("accepted", ["1 click privacyPopup/CloseMe"], data, 6)
    check(rc == 0, "first run exits 0 (%s)" % rc)
    check(first(ev, "page", path="privacyPopup", shown=True) is not None, "the notice is shown on the first run")
    check(first(ev, "page", path="loadingPage", shown=True) is not None, "the loading page is shown")
    check(stored.get("firstTime") == 1, "accepting stores firstTime = 1")
    t = scene_at(ev, "MainMenu")
    check(t is not None and 3.95 <= t <= 4.1, "the menu opens 3 s after the acceptance at 1 s (at %s)" % t)
    # A later run on the same data: no notice, the menu about 3 s after start.
    rc, ev, _ = run("later", [], data, 5)
    t = scene_at(ev, "MainMenu")
    check(t is not None and 2.95 <= t <= 3.1, "a later run opens the menu about 3 s after start (at %s)" % t)
    check(first(ev, "page", path="privacyPopup", shown=True) is None, "no notice once accepted")


def case_first_run_declined():
    data = os.path.join(WORK, "declined", "data")
    rc, ev, stored = run("declined", ["1 click privacyPopup/CloseApp"], data, 10)
    check(rc == 0, "a declined notice quits cleanly (%s)" % rc)
    quit_event = first(ev, "quit")
    check(quit_event is not None and quit_event["t"] < 1.2, "declining quits at once")
    check("firstTime" not in stored, "declining stores nothing")
    check(scene_at(ev, "MainMenu") is None, "no menu after a decline")
    rc, ev, _ = run("declined-again", [], data, 5)
    check(first(ev, "page", path="privacyPopup", shown=True) is not None, "the next start shows the notice again")
    check(scene_at(ev, "MainMenu") is None, "and waits for it")


def case_level_pages_and_exit_page():
    www = os.path.join(WORK, "www")
    # Every answer is late, as from a real host: the main document is asked for only once the
    # promotion document has been read, so the wait below must follow one download to the next.
    server, host = serve(www, delay=0.4)
    sample_documents(ASSETS, www, host, [('RateLevelNum="3_8_15"', 'RateLevelNum="2_8_15"')])
    settings = host_settings(host)
    data = os.path.join(WORK, "level", "data")
    # Chained level 2, nobody drives: the AI pulls the chain apart and the level fails. The back
    # key opens the exit page during the countdown, which freezes until No. The back key does
    # nothing until the configuration has arrived, which takes longer than the 8 s of game time
    # the fast clock runs by then: the run waits for its downloads first.
    script = TO_LEVEL_2 + ["7.5 click HideInstruction_1", "8 downloads 20", "8.5 key back", "10.5 click exitPopUp/No"]
    rc, ev, stored = run("level", script, data, 45, ["--store-int", "firstTime=1", "--store-int", "levelUnlocked=2"],
                         settings)
    server.shutdown()
    check(rc == 0, "level run exits 0 (%s)" % rc)
    names = [e["name"] for e in ev if e["ev"] == "analytics"]
    check(names[:5] == ["Menu_1", "Upgrade_1", "LevelSelection_1", "InGame_2", "levelFail_2"],
          "page events in order (got %s)" % names)
    params = {e["name"]: (e["param"], e["value"]) for e in ev if e["ev"] == "analytics"}
    check(params.get("levelFail_2") == ("levelFail", ""), "levelFail_2 carries levelFail with an empty value")
    check(first(ev, "config", field="ExitAdActive", value=1) is not None, "the configuration arrived")
    shown = first(ev, "page", path="exitPopUp", shown=True)
    check(shown is not None and 8.5 <= shown["t"] <= 8.7, "the back key opens the exit page")
    scales = [(e["t"], e["value"]) for e in ev if e["ev"] == "timescale"]
    check(any(v == 0 and 8.5 <= t <= 8.7 for t, v in scales), "the exit page freezes the level (%s)" % scales)
    check(any(v == 1 and 10.5 <= t <= 10.7 for t, v in scales), "No resumes it (%s)" % scales)
    go = first(ev, "text", path="Canvas/countDownTxt", text="GO!")
    check(go is not None and go["t"] > 13.0, "the countdown stood still behind the page (GO! at %s)" % (go and go["t"]))
    fail = first(ev, "level", what="fail")
    check(fail is not None and fail.get("rule") == "chain", "the level fails by the chain")
    rate = first(ev, "page", path="ratePopup", shown=True)
    check(rate is not None and fail is not None and abs(rate["t"] - fail["t"] - 1.0) < 0.15,
          "level 2 is a rate level: the rate prompt 1 s after the fail report")


def case_no_network():
    # Unreachable: the downloads fail at once and the game plays on the absent values.
    rc, ev, _ = run("offline", [], os.path.join(WORK, "offline"), 5, ["--store-int", "firstTime=1"],
                    network="offline")
    t = scene_at(ev, "MainMenu")
    check(rc == 0 and t is not None and 2.95 <= t <= 3.1, "offline, the menu opens on time (at %s)" % t)
    check(first(ev, "config") is None, "offline, no configuration value is stored")
    # A host that accepts and never answers, on the real clock for 20 s: the menu still opens on
    # time, the downloads give up at their 15 s limit, and memory stays small.
    listener, host = silent_host()
    settings = {"services": {"XMLLink": host + "/main.xml", "menuAdHosts": [host, host]}}
    rc, ev, _ = run("silent", [], os.path.join(WORK, "silent"), 20, ["--store-int", "firstTime=1"], settings,
                    fast=False)
    peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    listener.close()
    # On the real clock a slow machine's frames stretch game time against real time: the menu's
    # 3 s are game seconds, and the menu comes with the first frame at or past them, which on a
    # busy machine can be up to one frame late (a frame counts at most 1/3 s of game time).
    menu = first(ev, "scene", name="MainMenu")
    t = menu["gt"] if menu else None
    check(rc == 0 and t is not None and 2.95 <= t <= 3.0 + 1.0 / 3.0 + 0.01,
          "a silent host holds up nothing (menu at %s)" % t)
    promo = first(ev, "fetch")
    # The limit counts from the transfer's start, which a slow start-up (a sanitized build)
    # pushes later on the program's clock: never sooner than 15 s, and before the run ends.
    check(promo is not None and not promo["ok"] and "timed out" in promo.get("error", "") and
          14.5 <= promo["t"] <= 20.0, "the promotion download gives up at its 15 s limit (%s)" % promo)
    print("  peak resident memory: %d MiB" % (peak_kib // 1024))
    check(peak_kib < 600 * 1024, "memory stays bounded (peak %d MiB)" % (peak_kib // 1024))


def case_skip_level_video():
    # Chained level 2 fails by the chain (nobody drives); the fail page's skip button plays a
    # real rewarded video. Watched to the end: level 3 unlocked, once, and the menu follows.
    script = TO_LEVEL_2 + ["7.5 click HideInstruction_1", "25.5 click skipLevelBtn"]
    presets = ["--seed", "7", "--store-int", "firstTime=1", "--store-int", "levelUnlocked=2"]
    rc, ev, stored = run("skip-watched", script, os.path.join(WORK, "skip-watched"), 38, presets)
    ads = [e["what"] for e in ev if e["ev"] == "ad"]
    check(rc == 0 and "show" in ads and ads.count("reward") == 1, "the skip button shows a video (%s)" % ads)
    check(stored.get("levelUnlocked") == 3, "a watched video unlocks the next level (%s)" % stored.get("levelUnlocked"))
    check(first(ev, "toast", text="Level Skipped Successfully.") is not None, "the skip toast")
    # Closed half way: nothing paid, the fail page stays.
    rc, ev, stored = run("skip-closed", ["17 ad closed"] + script, os.path.join(WORK, "skip-closed"), 38, presets)
    ads = [e["what"] for e in ev if e["ev"] == "ad"]
    check("closed" in ads and "reward" not in ads, "a closed video pays nothing (%s)" % ads)
    check(stored.get("levelUnlocked") == 2, "no unlock after a closed video")
    check(scene_at(ev, "MainMenu") is not None and len([e for e in ev if e["ev"] == "scene"]) == 3,
          "the level stays on its fail page")


CASES = {
    "skip-level-video": case_skip_level_video,
    "no-network": case_no_network,
    "first-run-accepted": case_first_run_accepted,
    "first-run-declined": case_first_run_declined,
    "level-pages-and-exit-page": case_level_pages_and_exit_page,
}

run_cases("boot flow", WORK, CASES, ONLY)
