"""What the program-level scenario scripts share: one run of tandem-drive with a script and its
trace read back, the checks and their summary, the search of trace events, a loopback HTTP host
for the configuration documents, and the case runner."""

import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

# Today's daily reward already claimed (the date text in the C culture), so the menu follows the
# boot at once instead of waiting for the daily popup.
CLAIMED_TODAY = ["--today", "2026-06-01", "--store-str", "CURRENT_DAY=06/01/2026 00:00:00"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("  FAIL:", what)
    return ok


# Every run is in English whatever the machine's locale, unless a case says otherwise.
ENGLISH = ["--language", "English"]


def neutral_env(locale="C"):
    """The environment of a run: no sound device, the date culture `locale`, and no desktop
    language preference (SDL reads LANG and LANGUAGE) for the runs that pick none."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LC_ALL=locale, LANG="C")
    env.pop("LANGUAGE", None)
    return env


def play(exe, work, args, script=(), settings=None, locale="C", timeout=900, language="English"):
    """Runs the game once, headless, with `args` (the run's own options) and the script lines;
    the trace, the store dump, the settings override and stderr live in `work`. The run is in
    `language` (None: the stored choice, as a player's later run). Returns (exit code, trace
    events, stored values at exit)."""
    os.makedirs(work, exist_ok=True)
    script_file = os.path.join(work, "script.txt")
    with open(script_file, "w") as f:
        f.write("\n".join(script) + "\n")
    trace = os.path.join(work, "trace.jsonl")
    dump = os.path.join(work, "store.json")
    cmd = [exe, "--headless", "--script", script_file, "--trace", trace, "--dump-store", dump] + list(args)
    if language:
        cmd += ["--language", language]
    if settings:
        settings_file = os.path.join(work, "settings.json")
        with open(settings_file, "w") as f:
            json.dump(settings, f)
        cmd += ["--settings", settings_file]
    env = neutral_env(locale)
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        rc = subprocess.call(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env, timeout=timeout)
    events = []
    if os.path.exists(trace):
        with open(trace) as f:
            events = [json.loads(line) for line in f if line.strip()]
    stored = {}
    if os.path.exists(dump):
        with open(dump) as f:
            stored = json.load(f)
    return rc, events, stored


def first(events, ev, after=-1.0, **fields):
    """The first event named `ev` later than `after` (real seconds) whose fields match."""
    for e in events:
        if e["ev"] == ev and e["t"] > after and all(e.get(k) == v for k, v in fields.items()):
            return e
    return None


class _Quiet(http.server.SimpleHTTPRequestHandler):
    delay = 0.0

    def log_message(self, *args):
        pass

    def do_GET(self):
        time.sleep(self.delay)
        super().do_GET()


def serve(root, delay=0.0):
    """A loopback HTTP host serving `root`, each answer `delay` seconds late; returns (server,
    base address)."""
    os.makedirs(root, exist_ok=True)
    handler = type("_Slow", (_Quiet,), {"delay": delay}) if delay else _Quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def sample_documents(assets, root, host, main_changes=()):
    """The sample promotion and main documents under the addresses that `host_settings` gives."""
    with open(os.path.join(assets, "config", "PelluvoRacingLandscape.xml")) as f:
        promo = f.read().replace("https://files.pelluvo.invalid", host)
    with open(os.path.join(assets, "config", "TandemDrive.xml")) as f:
        main = f.read()
    for old, new in main_changes:
        main = main.replace(old, new)
    os.makedirs(os.path.join(root, "MenuAdXML", "LandScape"), exist_ok=True)
    with open(os.path.join(root, "MenuAdXML", "LandScape", "PelluvoRacingLandscape.xml"), "w") as f:
        f.write(promo)
    with open(os.path.join(root, "main.xml"), "w") as f:
        f.write(main)


def host_settings(host):
    """A --settings override pointing the configuration addresses at `host`."""
    return {"services": {"XMLLink": host + "/main.xml", "menuAdHosts": [host, host + "/second"]}}


def run_cases(title, work, cases, only):
    """Runs the named cases (all when `only` is empty) in a fresh `work` folder and exits with
    the summary: 0 when every check held."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name, fn in cases.items():
        if only and name not in only:
            continue
        print("%s: %s" % (title, name))
        fn()
    if failures:
        print("%s: %d check(s) failed" % (title, len(failures)))
        sys.exit(1)
    print("%s: all checks passed" % title)
