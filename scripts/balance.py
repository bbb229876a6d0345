#!/usr/bin/env python3
"""Balance report: plays the levels headless with the autopilot standing in for a good driver and
checks that every race can be won by someone who plays the game as it comes.

The driver engages 0.5 s after the touch controls appear (a person is never quicker), at full
speed in the race and abreast of the AI in the chained mode. A race's margin is the AI's arrival
after the player's (trace `arrival`); when the AI is stopped before it arrives, its road still to
go at its top speed (a lower bound). A chained level's margin is the time limit left at the finish.

The economy: a player completes levels 1 to n-1 once in each mode, is paid their rewards (no
videos, no daily rewards) and buys, when the vehicles they own cannot win race level n by the
margin or none of them is fast enough for chained level n, the cheapest vehicle that does both.
The recommended vehicle of a race level is the cheapest vehicle owned that wins it; the chained
level is driven in the same vehicle when it is fast enough, else in the cheapest one owned that is. Vehicles are assumed to get no worse along the garage (the report
checks the figures), so the cheapest winner is found by bisection.

Rules (exit 1 when one fails):
  fair-start   vehicle 0 wins race levels 1-5 by at least MARGIN
  fair-race    every race level is won by MARGIN with a vehicle the player can own by then
  chain-hold   every chained level is completed by vehicle 0 and by the recommended vehicle
  chain-speed  the recommended vehicle of every chained level tops out at least SPEED_MARGIN km/h
               above the announced AI speed (its top speed as the garage caption shows it), so the
               AI, which slows only while its partner lags, keeps the announced speed. The drive
               fades out over the last 3 km/h below the top speed, and the chain's pull costs a
               little more. The figure is checked rather than the AI's measured average speed,
               which curves, the AI's launch and the partner's power lower on every road alike
  chain-all    (--every-vehicle, on its own: about 4 minutes with 8 jobs for every level and seed)
               every garage vehicle holds the chain on every chained level, so that no vehicle a
               player buys makes a level impossible
  garage       top speed, acceleration and grip never fall along the garage (cost order), costs
               rise, and every vehicle is better than the one before it in at least one figure
  tiers        each vehicle bought opens a level the vehicle before it could not win by MARGIN, and
               each tier of the garage (TIER vehicles in garage order) opens a race level that the
               best vehicle of the tier below cannot win by MARGIN (played with the first seed)
  curve        the recommended vehicle's margin shrinks with the level (block averages of 7
               levels never rise) and never falls below MARGIN
"""

import argparse
import concurrent.futures as cf
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARGIN = 2.0
TIER = 5  # vehicles per garage tier
LEVELS = 35
SPEED_MARGIN = 5  # km/h above the chained AI's announced speed
START = 6.52  # the controls appear at 6.02 s when the instruction is dismissed at 2 s


ASSETS = os.path.join(ROOT, "assets")


def load(path, assets=None):
    with open(os.path.join(assets or ASSETS, path)) as f:
        return json.load(f)


class Runner:
    def __init__(self, exe, seeds, jobs, workdir, assets=None):
        self.exe, self.seeds, self.workdir = exe, seeds, workdir
        self.assets = assets or ASSETS
        self.pool = cf.ThreadPoolExecutor(max_workers=jobs)
        self.cache = {}
        self.catalogue = load("levels/catalogue.json", self.assets)

    def ai_speed(self, level, mode):
        return self.catalogue["aiSpeed"][level - 1][mode]

    def submit(self, level, mode, vehicle):
        """Starts the runs of every seed; result() then gives the worst of them."""
        for seed in self.seeds:
            key = (level, mode, vehicle, seed)
            if key not in self.cache:
                self.cache[key] = self.pool.submit(self._run, level, mode, vehicle, seed)
        return self

    def result(self, level, mode, vehicle):
        self.submit(level, mode, vehicle)
        rs = [self.cache[(level, mode, vehicle, seed)].result() for seed in self.seeds]
        failed = [r for r in rs if not r["ok"]]
        if failed:
            return min(failed, key=lambda r: -1e9 if r["margin"] is None else r["margin"])
        return min(rs, key=lambda r: r["margin"] if r["margin"] is not None else -1e9)

    def _run(self, level, mode, vehicle, seed):
        work = os.path.join(self.workdir, f"{mode}.{level}.v{vehicle}.s{seed}")
        os.makedirs(work, exist_ok=True)
        script = os.path.join(work, "drive.script")
        drive = "autopilot on 150" if mode == "race" else "autopilot on"
        with open(script, "w") as f:
            f.write(f"2 click HideInstruction_1\n{START} {drive}\n")
        trace = os.path.join(work, "trace.jsonl")
        cmd = [self.exe, "--headless", "--fast", "--seed", str(seed), "--play", str(level), "--mode", mode,
               "--vehicle", str(vehicle), "--quit-at", "240", "--data-dir", work, "--store-str", "HELP=true",
               "--script", script, "--trace", trace, "--assets", self.assets]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if p.returncode != 0:
            return {"ok": False, "rule": f"exit {p.returncode}", "margin": None}
        return self._parse(trace, level, mode)

    def _parse(self, trace, level, mode):
        end, arrivals, controls, started = None, {}, None, None
        peak, strained = 0.0, None  # the chain gauge's highest value and when it first passed half
        with open(trace) as f:
            for line in f:
                try:
                    e = json.loads(line)
                except json.JSONDecodeError:
                    continue  # a line torn at exit, after the level's end
                ev = e.get("ev")
                if ev == "level" and e.get("what") == "start":
                    started = e["gt"]
                elif ev == "level" and end is None and e.get("what") in ("complete", "fail"):
                    end = e
                elif ev == "gauge" and e["path"].endswith("chainGauge") and end is None:
                    peak = max(peak, e["value"])
                    if strained is None and e["value"] >= 0.5:
                        strained = e["gt"]
                elif ev == "arrival" and e["who"] not in arrivals:
                    arrivals[e["who"]] = e
                elif ev == "text" and controls is None and e["path"].endswith("timeToReachText") and e["text"]:
                    controls = e["gt"]  # the controls appear as the level timer starts
        r = {"ok": bool(end and end["what"] == "complete"), "rule": end.get("rule") if end else "never ended",
             "controls": controls, "margin": None, "peak": peak, "strained": strained,
             "end": end["gt"] if end else None}
        if mode == "chained":
            if r["ok"] and controls is not None:
                limit = load(f"levels/level{level:02d}.json", self.assets).get("timeToReach", 30)
                r["margin"] = round(limit - (end["gt"] - controls), 2)
            return r
        me, ai = arrivals.get("player"), arrivals.get("ai")
        kmh = self.ai_speed(level, mode)
        if me and ai:
            r["margin"] = ai["gt"] - me["gt"]
        elif me:
            r["margin"] = me.get("otherToGo", 0.0) / (kmh / 3.6)
            r["bound"] = True
        elif ai and r["rule"] == "ai-won":
            r["margin"] = -ai.get("otherToGo", 0.0) / (max(ai.get("otherKmh", 0.0), 20.0) / 3.6)
        if r["margin"] is not None:
            r["margin"] = round(r["margin"], 2)
        return r


def wins(r):
    return r["ok"] and r["margin"] is not None and r["margin"] >= MARGIN


def cheapest_winner(run, level, lo, n):
    """The lowest garage index above lo that wins the race level by the margin, or None."""
    if lo + 1 >= n or not wins(run.result(level, "race", n - 1)):
        return None
    hi = n - 1  # lo loses (or is owned and was tried), hi wins
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if wins(run.result(level, "race", mid)):
            hi = mid
        else:
            lo = mid
    return hi


def top_speed(vehicle):
    """The top speed as the garage caption shows it (rounded half away from zero, km/h)."""
    return math.floor(vehicle["model"]["topSpeed"] + 0.5)


def keeps_up(vehicle, kmh):
    return top_speed(vehicle) >= kmh + SPEED_MARGIN


def garage_checks(garage):
    problems = []
    vs = garage["vehicles"]
    def figures(v):
        m = v["model"]
        return (m["topSpeed"], m.get("power", 1.0), m.get("grip", 1.0))
    for i in range(1, len(vs)):
        a, b = figures(vs[i - 1]), figures(vs[i])
        if vs[i]["cost"] <= vs[i - 1]["cost"]:
            problems.append(f"vehicle {i} costs no more than vehicle {i - 1}")
        if any(y < x for x, y in zip(a, b)):
            problems.append(f"vehicle {i} {b} is worse than the cheaper vehicle {i - 1} {a} in a figure")
        if all(y <= x for x, y in zip(a, b)):
            problems.append(f"vehicle {i} is no better than the cheaper vehicle {i - 1}")
    return problems


def parse_levels(text):
    levels = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        levels += list(range(int(a), int(b or a) + 1))
    return levels


def every_vehicle(args):
    """chain-all: every vehicle of the garage holds the chain on every chained level given, so that no
    vehicle a player buys makes a level impossible."""
    levels = parse_levels(args.levels)
    seeds = [int(x) for x in args.seeds.split(",")]
    vehicles = load("vehicles/garage.json")["vehicles"]
    work = args.work or tempfile.mkdtemp(prefix="balance.")
    run = Runner(args.exe, seeds, args.jobs, work)
    for lv in levels:
        for v in range(len(vehicles)):
            run.submit(lv, "chained", v)
    failures = []
    print(f"seeds {','.join(map(str, seeds))}; start {START} s; every vehicle on chained levels "
          f"{levels[0]}-{levels[-1]}; runs in {work}")
    print(f"{'lvl':>3}  time left per vehicle (x: failed)")
    for lv in levels:
        cells = []
        for v in range(len(vehicles)):
            r = run.result(lv, "chained", v)
            if r["ok"]:
                cells.append(f"{r['margin']:.0f}" if r["margin"] is not None else "ok")
                continue
            cells.append("x")
            where = f" at {r['end']:.1f} s" if r.get("end") is not None else ""
            gauge = f", gauge peak {r['peak']:.2f}" + (f", past 0.5 at {r['strained']:.1f} s"
                                                      if r.get("strained") is not None else "")
            failures.append(f"chain-all: vehicle {v} fails chained level {lv} ({r['rule']}{where}{gauge})")
        print(f"{lv:>3}  " + " ".join(f"{c:>3}" for c in cells))
    for f in failures:
        print("RULE FAILED: " + f)
    print("all rules hold" if not failures else f"{len(failures)} rule(s) failed")
    return 1 if failures else 0


def main():
    global ASSETS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "bin", "tandem-drive"))
    ap.add_argument("--assets", default=ASSETS, help="the asset folder to play and read (default: the source's)")
    ap.add_argument("--seeds", default="7,1,2", help="seeds played (the AI's car among them); a margin is the "
                    "smallest of them")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--levels", default=f"1-{LEVELS}", help="e.g. 1-35 or 1,2,17")
    ap.add_argument("--modes", default="race,chained")
    ap.add_argument("--work", default=None, help="folder for the runs (default: a temporary one)")
    ap.add_argument("--vehicle0-only", action="store_true", help="only vehicle 0's margins, no economy")
    ap.add_argument("--check", default="all", choices=["all", "race", "chained"],
                    help="which rules decide the exit code: all, the race's (fair-start, fair-race, garage, tiers, "
                         "curve) or the chained mode's (chain-hold, chain-speed)")
    ap.add_argument("--every-vehicle", action="store_true",
                    help="the chain-all rule only: every garage vehicle on the chained levels with every seed, "
                         "listing where the chain breaks")
    args = ap.parse_args()
    ASSETS = os.path.abspath(args.assets)
    if args.every_vehicle:
        return every_vehicle(args)

    levels = parse_levels(args.levels)
    modes = args.modes.split(",")
    garage = load("vehicles/garage.json")
    vehicles = garage["vehicles"]
    work = args.work or tempfile.mkdtemp(prefix="balance.")
    seeds = [int(x) for x in args.seeds.split(",")]
    run = Runner(args.exe, seeds, args.jobs, work)
    rewards = run.catalogue["levelReward"]
    failures = []

    for lv in levels:
        for mode in modes:
            run.submit(lv, mode, 0)

    # The economy walks every level from 1 so that the coins are right for a sample too.
    owned, spent, plan = [0], 0, {}
    if not args.vehicle0_only and "race" in modes:
        for lv in range(1, max(levels) + 1):
            coins = 2 * sum(rewards[: lv - 1]) - spent
            if lv not in levels:
                continue
            # The vehicles owned first, cheapest first; then the cheapest better one that wins the
            # race and is fast enough for the chained level.
            chain_kmh = run.ai_speed(lv, "chained") if "chained" in modes else 0
            fast = [i for i, v in enumerate(vehicles) if keeps_up(v, chain_kmh)]
            for v in owned:
                run.submit(lv, "race", v)
            have = [v for v in sorted(owned) if wins(run.result(lv, "race", v))]
            keepers = [v for v in sorted(owned) if v in fast]
            k = bought = None
            if have and keepers:
                k = have[0]
            elif fast:
                lo = max(owned) if not have else -1
                if not keepers:
                    lo = max(lo, fast[0] - 1)
                k = cheapest_winner(run, lv, lo, len(vehicles))
                if k is not None and vehicles[k]["cost"] <= coins:
                    bought = k
                    owned.append(k)
                    spent += vehicles[k]["cost"]
                    have = [v for v in sorted(owned) if v == k or wins(run.result(lv, "race", v))]
                    keepers = [v for v in sorted(owned) if v in fast]
            affordable = max(i for i, v in enumerate(vehicles) if v["cost"] <= coins or i in owned)
            pick = have[0] if have else None
            # The chained level is driven in the race's vehicle when it is fast enough.
            chain_pick = pick if pick in keepers else keepers[0] if keepers else None
            plan[lv] = {"coins": coins, "cheapest": k, "pick": pick, "bought": bought,
                        "chain_pick": chain_pick, "fast": fast[0] if fast else None,
                        "affordable": affordable}
        for lv, p in plan.items():
            if p["pick"] is not None:
                run.submit(lv, "race", p["pick"])
            if p["chain_pick"] is not None and "chained" in modes:
                run.submit(lv, "chained", p["chain_pick"])

    def fmt(r):
        if r is None:
            return "-"
        if r["margin"] is None:
            return "fail:" + r["rule"]
        s = f"{r['margin']:+.1f}"
        if r.get("bound"):
            s = ">" + s
        if not r["ok"]:
            s += " " + r["rule"]
        return s

    print(f"seeds {args.seeds}; start {START} s (controls + 0.5 s); margin rule {MARGIN} s; runs in {work}")
    print(f"{'lvl':>3} {'mode':<7} {'AI':>4} {'veh0':>14} {'rec':>4} {'rec km/h':>8} {'rec margin':>14} "
          f"{'coins':>6} {'buys':>5} {'can buy up to':>13}")
    controls = set()
    for lv in levels:
        for mode in modes:
            r0 = run.result(lv, mode, 0)
            if r0.get("controls") is not None:
                controls.add(round(r0["controls"], 2))
            p = plan.get(lv, {})
            pick = p.get("pick") if mode == "race" else p.get("chain_pick")
            rr = run.result(lv, mode, pick) if pick is not None else None
            kmh = "" if pick is None else top_speed(vehicles[pick])
            coins = p.get("coins", "")
            buys = p.get("bought")
            print(f"{lv:>3} {mode:<7} {run.ai_speed(lv, mode):>4} {fmt(r0):>14} "
                  f"{'' if pick is None else pick:>4} {kmh:>8} {fmt(rr):>14} {coins:>6} "
                  f"{'' if buys is None else buys:>5} {p.get('affordable', ''):>13}")
            if mode == "race" and lv <= 5 and not wins(r0):
                failures.append(f"fair-start: vehicle 0 does not win race level {lv} by {MARGIN} s ({fmt(r0)})")
            if mode == "chained" and not r0["ok"]:
                failures.append(f"chain-hold: vehicle 0 fails chained level {lv} ({r0['rule']})")
            if args.vehicle0_only:
                continue
            if mode == "race":
                if pick is None:
                    why = "no vehicle wins" if p.get("cheapest") is None else \
                        f"vehicle {p['cheapest']} costs {vehicles[p['cheapest']]['cost']}, the player has {coins}"
                    failures.append(f"fair-race: race level {lv}: {why}")
                elif not wins(rr):
                    failures.append(f"fair-race: race level {lv}: vehicle {pick} wins by {fmt(rr)}")
            elif "race" in modes:
                if rr is not None and not rr["ok"]:
                    failures.append(f"chain-hold: vehicle {pick} fails chained level {lv} ({rr['rule']})")
                ai = run.ai_speed(lv, mode)
                if pick is None:
                    k = p.get("cheapest")
                    why = f"no vehicle tops {ai + SPEED_MARGIN} km/h" if p.get("fast") is None else \
                        "no vehicle fast enough wins the race" if k is None else \
                        f"vehicle {k} costs {vehicles[k]['cost']}, the player has {coins}"
                    failures.append(f"chain-speed: chained level {lv} (AI {ai} km/h): {why}")
                elif not keeps_up(vehicles[pick], ai):
                    failures.append(f"chain-speed: vehicle {pick} tops {kmh} km/h on chained level {lv} (AI {ai})")
    print(f"controls appeared at game second(s) {sorted(controls)}")

    if not args.vehicle0_only and "race" in modes and plan and args.check != "chained":
        for msg in garage_checks(garage):
            failures.append("garage: " + msg)
        # Each purchase opens a level that the vehicle used before could not win comfortably.
        prev = 0
        for lv in sorted(plan):
            b = plan[lv]["bought"]
            if b is None:
                continue
            if wins(run.result(lv, "race", prev)) and ("chained" not in modes or
                                                       keeps_up(vehicles[prev], run.ai_speed(lv, "chained"))):
                failures.append(f"tiers: vehicle {b}, bought for level {lv}, was not needed there")
            prev = b
        # Each tier is worth its price: its cheapest vehicle wins a race the tier below cannot.
        first = Runner(args.exe, seeds[:1], args.jobs, work, ASSETS)
        first.pool = run.pool
        tiers = range(1, (len(vehicles) + TIER - 1) // TIER)
        for t in tiers:
            for lv in levels:
                first.submit(lv, "race", t * TIER)
                first.submit(lv, "race", t * TIER - 1)
        opened = {}
        for t in tiers:
            opened[t] = [lv for lv in levels if wins(first.result(lv, "race", t * TIER))
                         and not wins(first.result(lv, "race", t * TIER - 1))]
            if not opened[t]:
                failures.append(f"tiers: tier {t} (vehicle {t * TIER}) wins no race that vehicle {t * TIER - 1} cannot")
        print("levels each tier opens: " + "; ".join(f"tier {t}: {opened[t]}" for t in tiers))
        margins = [(lv, run.result(lv, "race", plan[lv]["pick"])["margin"]) for lv in sorted(plan)
                   if plan[lv]["pick"] is not None]
        blocks = {}
        for lv, m in margins:
            blocks.setdefault((lv - 1) // 7, []).append(m)
        means = [round(sum(v) / len(v), 2) for _, v in sorted(blocks.items())]
        print(f"recommended vehicle's mean margin by blocks of 7 levels: {means}")
        if len(levels) == LEVELS and any(b > a for a, b in zip(means, means[1:])):
            failures.append(f"curve: the margin does not shrink with the level: {means}")
        print("recommended (race, and chained where it differs): " + " ".join(
            f"{lv}:{p['pick']}" + ("" if p["chain_pick"] in (p["pick"], None) else f"/{p['chain_pick']}")
            for lv, p in sorted(plan.items())))
        print("purchases: " + ", ".join(f"level {lv}: vehicle {p['bought']} ({vehicles[p['bought']]['cost']})"
                                        for lv, p in sorted(plan.items()) if p["bought"] is not None))

    if args.check == "race":
        failures = [f for f in failures if not f.startswith("chain-")]
    elif args.check == "chained":
        failures = [f for f in failures if f.startswith("chain-")]
    for f in failures:
        print("RULE FAILED: " + f)
    print("all rules hold" if not failures else f"{len(failures)} rule(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
