#!/usr/bin/env bash
# The level scene played with a real mouse: the game runs in an X window under Xvfb and xdotool
# clicks START, moves the mouse across the screen, drags on the free part of the screen, and
# clicks pause and resume. After each step the game's `camera` trace events must show the
# player's car inside the main camera's view and the orbit's pitch within 10..80 degrees; hover
# and button presses must never turn the camera, the drag must.
#
# Usage: real_input.sh GAME_EXECUTABLE WORK_DIR. Exit 77 (skipped) only without xvfb-run; with
# it, anything that keeps xdotool from working is a failure.
set -euo pipefail

exe=$1
work=$2

name="real input"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
xdo_reexec_under_xvfb "$@"

trace=$work/trace.jsonl
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

# A race, so that no chain can break on a slow machine while the mouse is at work; the
# autopilot drives the car, slower than the AI, which needs a minute to win.
printf '1 autopilot on 60\n' >"$work/drive.script"
SDL_AUDIODRIVER=dummy "$exe" --language English --play 3 --mode race --data-dir "$work" --store-str HELP=true \
  --script "$work/drive.script" --trace "$trace" --quit-at 240 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

camera_events() { tail -n +"$(($1 + 1))" "$trace" | grep -c '"ev":"camera"' || true; }
# wait_camera FROM N: at least N camera events after line FROM (the trace writes one every 0.25 s).
wait_camera() {
  local from=$1 n=$2 waited=0
  while [ "$(camera_events "$from")" -lt "$n" ]; do
    alive || fail "the game ended while waiting for camera events"
    [ "$waited" -ge 600 ] && fail "fewer than $n camera events in 60 s"
    sleep 0.1
    waited=$((waited + 1))
  done
}
# check_view FROM WHAT: every camera event after FROM has the car in view and the pitch in limits.
check_view() {
  local from=$1 what=$2 bad
  bad=$(tail -n +"$(($1 + 1))" "$trace" | grep '"ev":"camera"' | awk '
    {
      pitch = $0; sub(/.*"pitch":/, "", pitch); sub(/[,}].*/, "", pitch)
      if ($0 !~ /"inView":true/ || pitch + 0 < 9.999 || pitch + 0 > 80.001) { print; exit }
    }')
  [ -z "$bad" ] || fail "$what: $bad"
  [ "$(camera_events "$from")" -gt 0 ] || fail "$what: no camera events"
}
last_yaw() {
  tail -n +"$(($1 + 1))" "$trace" | grep '"ev":"camera"' | tail -n 1 | sed -E 's/.*"yaw":([-0-9.e]+).*/\1/'
}
# turned FROM YAW: degrees the last yaw after FROM differs from YAW, either way round.
turned() {
  awk -v a="$(last_yaw "$1")" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; while (d >= 360) d -= 360; if (d > 180) d = 360 - d; print d }'
}
never_turning() {
  ! tail -n +"$(($1 + 1))" "$trace" | grep '"ev":"camera"' | grep -q '"turning":true' || fail "$2: a finger turned the camera"
}

step "waiting for the instruction"
wait_for '"path":"Canvas/instruction_1","shown":true' 90
wid=$(timeout 30 xdotool search --sync --name "Tandem Drive" | head -n 1) || true
[ -n "$wid" ] || fail "xdotool found no window named Tandem Drive"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "xdotool gave no window size"
at() { awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", w * x, h * y }'; }
move() { xdotool mousemove --window "$wid" $(at "$1" "$2") || fail "xdotool mousemove failed"; }
click() { move "$1" "$2"; xdotool click 1 || fail "xdotool click failed"; }

step "click START"
mark=$(lines)
yaw0=$(last_yaw 0)
click 0.5 0.6625
wait_for '"path":"Canvas/instruction_1","shown":false' 30 "$mark"
wait_camera "$mark" 4
check_view "$mark" "after clicking START"
never_turning "$mark" "clicking START"
[ "$(turned "$mark" "$yaw0")" = 0 ] || fail "clicking START turned the camera by $(turned "$mark" "$yaw0") degrees"

step "move the mouse across the screen"
mark=$(lines)
yaw0=$(last_yaw 0)
for p in "0.05 0.9" "0.25 0.2" "0.45 0.8" "0.65 0.15" "0.85 0.85" "0.95 0.5" "0.5 0.05" "0.3 0.5"; do
  move $p
  sleep 0.15
done
wait_camera "$mark" 4
check_view "$mark" "after moving the mouse"
never_turning "$mark" "moving the mouse"
[ "$(turned "$mark" "$yaw0")" = 0 ] || fail "hover turned the camera by $(turned "$mark" "$yaw0") degrees"

step "wait for the driving controls"
wait_for '"text":"GO!"' 60
sleep 1

step "drag on the free part of the screen"
mark=$(lines)
yaw0=$(last_yaw 0)
move 0.42 0.42
xdotool mousedown 1 || fail "xdotool mousedown failed"
for i in 1 2 3 4 5 6 7 8 9 10; do
  move "$(awk -v i="$i" 'BEGIN { print 0.42 + 0.02 * i }')" "$(awk -v i="$i" 'BEGIN { print 0.42 - 0.004 * i }')"
  sleep 0.05
done
xdotool mouseup 1 || fail "xdotool mouseup failed"
wait_for '"turning":true' 10 "$mark"
wait_camera "$mark" 12
check_view "$mark" "during and after the drag"
[ "$(awk -v d="$(turned "$mark" "$yaw0")" 'BEGIN { print (d > 2) }')" = 1 ] || fail "the drag did not turn the camera"
sleep 1

step "click pause"
mark=$(lines)
click 0.95 0.0875
wait_for '"path":"Canvas/pausePage","shown":true' 30 "$mark"
move 0.3 0.7
sleep 0.3
move 0.7 0.3
wait_camera "$mark" 4
check_view "$mark" "after clicking pause"
never_turning "$mark" "clicking pause"

step "click resume"
mark=$(lines)
click 0.5 0.4625
wait_for '"path":"Canvas/pausePage","shown":false' 30 "$mark"
wait_camera "$mark" 4
check_view "$mark" "after clicking resume"
never_turning "$mark" "clicking resume"
grep -Eq '"ev":"level".*"what":"(fail|complete)"' "$trace" && fail "the level ended while the mouse was at work"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
step "passed"
