# Shared steps of the real-window scenarios (sourced): the Xvfb wrapper, waiting on the trace,
# and clicks placed on the game's 1920x1080 layout canvas.
#   xdo_reexec_under_xvfb "$@"   (needs: name, work) re-runs the calling script inside xvfb-run
#   wait_for PATTERN SECONDS [FROM_LINE]; lines; alive
#   find_window; click X Y; drag X1 Y1 X2 Y2; back

xdo_reexec_under_xvfb() {
  if [ -n "${TD_INSIDE_XVFB:-}" ]; then return 0; fi
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "$name: xvfb-run is not installed; skipped (scripts/install-deps.sh installs it)"
    exit 77
  fi
  command -v xdotool >/dev/null 2>&1 || { echo "$name: FAIL: xdotool is missing" >&2; exit 1; }
  rm -rf "$work"
  mkdir -p "$work"
  TD_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
}

fail() {
  echo "$name: FAIL: $*" >&2
  [ -f "$trace" ] && { echo "--- last trace lines:" >&2; grep -v '"ev":"text"' "$trace" | tail -n 25 >&2 || true; }
  exit 1
}
step() { echo "$name: $*"; }
alive() { kill -0 "$pid" 2>/dev/null; }
lines() { if [ -f "$trace" ]; then wc -l <"$trace"; else echo 0; fi; }
# wait_for PATTERN SECONDS [FROM_LINE]: a trace line after FROM_LINE matching PATTERN (grep -E).
wait_for() {
  local pattern=$1 seconds=$2 from=${3:-0} waited=0
  while ! tail -n +"$((from + 1))" "$trace" 2>/dev/null | grep -Eq -- "$pattern"; do
    alive || fail "the game ended while waiting for $pattern (see $work/stderr.txt)"
    [ "$waited" -ge "$((seconds * 10))" ] && fail "no trace line matching $pattern within $seconds s"
    sleep 0.1
    waited=$((waited + 1))
  done
}
find_window() {
  wid=$(timeout 30 xdotool search --sync --name "Tandem Drive" | head -n 1) || true
  [ -n "$wid" ] || fail "xdotool found no window named Tandem Drive"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "xdotool gave no window size"
}
# Window pixels of a point of the 1920x1080 canvas.
canvas_point() { awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", w * x / 1920, h * y / 1080 }'; }
click() {
  xdotool mousemove --window "$wid" $(canvas_point "$1" "$2") || fail "xdotool mousemove failed"
  sleep 0.2
  xdotool click 1 || fail "xdotool click failed"
}
# drag X1 Y1 X2 Y2: the button held while the mouse moves in ten steps.
drag() {
  xdotool mousemove --window "$wid" $(canvas_point "$1" "$2") || fail "xdotool mousemove failed"
  sleep 0.1
  xdotool mousedown 1 || fail "xdotool mousedown failed"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$wid" $(canvas_point "$(( $1 + ($3 - $1) * i / 10 ))" "$(( $2 + ($4 - $2) * i / 10 ))")
    sleep 0.04
  done
  sleep 0.1
  xdotool mouseup 1 || fail "xdotool mouseup failed"
}
back() { xdotool key --window "$wid" Escape || fail "xdotool key failed"; }
