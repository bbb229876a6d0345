#!/usr/bin/env bash
# Runs every benchmark program of a build tree and prints the aims beside the results.
# Usage: scripts/bench.sh [BUILD_DIR] (default build; configure it as Release first)
#   TD_BENCH_QUICK=1   one repetition of the level frames and 5 soak levels (a quick look)
#   TD_BENCH_OUT=DIR   keeps every program's JSON there (default: a temporary folder)
# The machine may be shared: the load average is printed before and after; quote medians.
# Frame times run uncapped (no vsync) on the offscreen driver, llvmpipe with all its threads
# and with LP_NUM_THREADS=2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bench=$build/bench
out=${TD_BENCH_OUT:-$(mktemp -d)}
mkdir -p "$out"
quick=${TD_BENCH_QUICK:-}
reps=3
[ -n "$quick" ] && reps=1
threads=$(nproc)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset DISPLAY WAYLAND_DISPLAY  # the offscreen driver: no window system in the way, no vsync

for b in level soak start menu render ui core store tween physics vehicle scene; do
  dir=$b
  [ "$b" = soak ] || [ "$b" = scene ] && dir=level
  [ -x "$bench/$dir/bench_$b" ] || { echo "bench.sh: $bench/$dir/bench_$b is missing: build the tree first" >&2; exit 1; }
done

echo "load before: $(uptime)"
run() {  # run NAME JSON [env...] -- program args
  local name=$1 json=$2; shift 2
  echo "running $name ..." >&2
  env "$@" --benchmark_out="$out/$json" --benchmark_out_format=json >/dev/null 2>"$out/$json.log" ||
    echo "bench.sh: $name failed, see $out/$json.log" >&2
}
run "level frames, all $threads threads" level_all.json LP_NUM_THREADS="$threads" \
  "$bench/level/bench_level" --benchmark_filter=BM_RenderLevel --benchmark_repetitions=$reps
run "level frames, 2 threads" level_two.json LP_NUM_THREADS=2 \
  "$bench/level/bench_level" --benchmark_filter=BM_RenderLevel --benchmark_repetitions=$reps
run "start and idle menu" start.json X=1 "$bench/start/bench_start"
soak_levels=35
[ -n "$quick" ] && soak_levels=5
run "soak of $soak_levels levels" soak.json TD_SOAK_LEVELS=$soak_levels "$bench/level/bench_soak"
run "level build" level_build.json X=1 "$bench/level/bench_level" --benchmark_filter='BM_BuildTemplate|BM_Instantiate'
# The headless drives are short (20 game seconds, a few tens of milliseconds): repeated for a median.
run "level scene (headless)" scene.json X=1 "$bench/level/bench_scene" --benchmark_repetitions=$((reps * 3))
run "physics" physics.json X=1 "$bench/physics/bench_physics"
run "vehicles" vehicle.json X=1 "$bench/vehicle/bench_vehicle"
run "menu and garage" menu.json X=1 "$bench/menu/bench_menu"
run "render scene" render.json X=1 "$bench/render/bench_render"
run "interface" ui.json X=1 "$bench/ui/bench_ui"
run "engine frame" core.json X=1 "$bench/core/bench_core"
run "store" store.json X=1 "$bench/store/bench_store"
run "tweens" tween.json X=1 "$bench/tween/bench_tween"
echo "load after:  $(uptime)"

python3 - "$out" "$threads" <<'EOF'
import json, os, statistics, sys
out, threads = sys.argv[1], sys.argv[2]

def load(name):
    try:
        with open(os.path.join(out, name)) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []

def runs(name, prefix):
    """Per benchmark name: the individual runs (aggregates left out)."""
    got = {}
    for b in load(name):
        if b.get("run_type") == "aggregate" or not b["name"].startswith(prefix):
            continue
        got.setdefault(b.get("run_name", b["name"]), []).append(b)
    return got

def med(rs, key):
    vals = [r[key] for r in rs if key in r]
    return statistics.median(vals) if vals else None

rows = []
def row(what, value, aim, ok):
    rows.append((what, value, aim, "met" if ok is True else "NOT MET" if ok is False else ok))

themes = {"6": "desert 6", "14": "highway 14", "18": "snow 18", "28": "water 28", "33": "city 33"}
for label, name, limit in (("all %s threads" % threads, "level_all.json", 4.0), ("2 threads", "level_two.json", 8.0)):
    for run_name, rs in sorted(runs(name, "BM_RenderLevel").items(), key=lambda kv: int(kv[0].split("/")[1])):
        level = run_name.split("/")[1]
        m, p99, cpu, main = med(rs, "median_ms"), med(rs, "p99_ms"), med(rs, "cpu_ms"), med(rs, "main_cpu_ms")
        row("frame %s, %s: median" % (themes.get(level, level), label), "%.2f ms" % m, "<= %.0f ms" % limit, m <= limit)
        row("frame %s, %s: 99th" % (themes.get(level, level), label), "%.2f ms (%.2fx)" % (p99, p99 / m),
            "<= 2x median", p99 <= 2 * m)
        row("frame %s, %s: CPU" % (themes.get(level, level), label), "%.1f ms" % cpu, "(all threads)", "-")
        if main is not None:  # the driver's set-up and binning run here, before its threads start
            row("frame %s, %s: calling thread's CPU" % (themes.get(level, level), label), "%.1f ms" % main, "-", "-")

for run_name, rs in runs("start.json", "BM_Start").items():
    what = "boot scene" if run_name.endswith("/0") or "/0/" in run_name else "main menu"
    first, scene = med(rs, "first_frame_ms"), med(rs, "scene_on_screen_ms")
    row("start (%s): first frame" % what, "%.0f ms" % first, "<= 100 ms", first <= 100)
    row("start (%s): scene on screen" % what, "%.0f ms" % scene, "<= 200 ms", scene <= 200)
for run_name, rs in runs("start.json", "BM_Headless").items():
    what = "chained level" if run_name.split("/")[1] == "1" else "boot scene"
    row("headless (%s, 1 game s): wall time" % what, "%.0f ms" % med(rs, "wall_ms"), "-", "-")
    if what == "chained level":
        peak = med(rs, "peak_MiB")
        row("headless (%s): peak memory" % what, "%.1f MiB" % peak, "<= 40 MB (38.1 MiB)", peak <= 40e6 / 2**20)
for run_name, rs in runs("start.json", "BM_MenuIdle").items():
    c = med(rs, "idle_cores")
    row("idle main menu", "%.3f cores" % c, "next to nothing (< 0.05)", c < 0.05)

for run_name, rs in runs("soak.json", "BM_SoakLevels").items():
    d, p, g, g2 = (med(rs, k) for k in ("driver_MiB", "level_peak_MiB", "growth_MiB", "second_half_growth_MiB"))
    dd, lg, lg2 = (med(rs, k) for k in ("driver_drawn_MiB", "left_growth_MiB", "left_second_half_growth_MiB"))
    # The driver's share: a window, its context and a first frame that draws a triangle (any
    # drawing pages in the shader compiler's code); the older measure stopped before any shader
    # ran and counted that code against the level.
    if dd is not None:
        row("memory: the software driver on its own (first frame draws)", "%.1f MiB" % dd, "-", "-")
    row("memory: the driver, old way (first frame only cleared)", "%.1f MiB" % d, "-", "information")
    share = dd if dd is not None else d
    row("memory: peak a level adds", "%.1f MiB" % p, "<= %.1f MiB (half the driver's)" % (share / 2), p <= share / 2)
    # A leak, whatever the levels' sizes: resident memory once each level has been left.
    if lg is not None:
        row("memory: growth after leaving, first level to last", "%.1f MiB" % lg, "none", lg <= 1.0)
        row("memory: growth after leaving, over the second half", "%.1f MiB" % lg2, "none", lg2 <= 1.0)
        lf = med(rs, "left_growth_file_MiB")
        if lf is not None:
            row("memory: of the growth after leaving, code paged in", "%.1f MiB" % lf, "-", "information")
    # The older figures, taken while each level is on screen: they follow the levels' sizes.
    row("memory: growth on screen, first level to last (old way)", "%.1f MiB" % g, "-", "information")
    row("memory: growth on screen, over the second half (old way)", "%.1f MiB" % g2, "-", "information")

for prefix, what in (("BM_ChainedDriving", "chained"), ("BM_RaceDriving", "race")):
    for run_name, rs in runs("scene.json", prefix).items():
        v = med(rs, "gameSecondsPerWallSecond")
        row("headless: %s level %s, game s per wall s" % (what, run_name.split("/")[1]), "%.0f" % v,
            ">= 1000 (logic and physics)", v >= 1000)
for run_name, rs in runs("scene.json", "BM_BuildLevelScene").items():
    row("headless: %s" % run_name, "%.1f ms" % med(rs, "real_time"), "-", "not yet addressed")
for run_name, rs in runs("physics.json", "BM_").items():
    ratio = med(rs, "ratio_to_bare")
    if ratio is None:
        row("physics: chained level step, bare Bullet", "%.0f ns/step" % (med(rs, "ns_per_step") or 0), "-", "-")
    else:
        row("physics: chained level step, our layer", "%.0f ns/step (%.2fx)" % (med(rs, "ns_per_step"), ratio),
            "<= 1.3x bare Bullet", ratio <= 1.3)
for run_name, rs in runs("vehicle.json", "BM_").items():
    row("vehicles: %s" % run_name, "%.1f us" % med(rs, "real_time"), "-", "not yet addressed")

w = max(len(r[0]) for r in rows) if rows else 10
print()
print("%-*s  %-22s  %-34s  %s" % (w, "figure", "result", "aim", ""))
for what, value, aim, verdict in rows:
    print("%-*s  %-22s  %-34s  %s" % (w, what, value, aim, verdict))

print("\nevery other benchmark (median real time):")
for name in ("level_build.json", "menu.json", "render.json", "ui.json", "core.json", "store.json", "tween.json"):
    for run_name, rs in runs(name, "BM_").items():
        unit = rs[0].get("time_unit", "ns")
        extra = ", ".join("%s=%.3g" % (k, v) for k, v in rs[0].items()
                          if k.endswith("_ms") or k in ("calls", "drawn", "items", "tris", "triangles"))
        print("  %-60s %10.3f %s  %s" % (run_name, med(rs, "real_time"), unit, extra))
print("\nJSON and logs: %s" % out)
EOF
