#!/usr/bin/env bash
# The first run played with a real mouse and keyboard: the game runs in an X window under Xvfb
# with a loopback configuration host that allows the exit page. xdotool answers the permission
# dialog, accepts the privacy notice, waits for the menu, presses Escape (the back key) for the
# exit page, clicks No, opens it again, clicks Rate Us and finally Yes, which quits the game.
#
# Usage: real_boot.sh GAME_EXECUTABLE ASSET_DIR WORK_DIR. Exit 77 (skipped) only without
# xvfb-run; with it, anything that keeps xdotool from working is a failure.
set -euo pipefail

exe=$1
assets=$2
work=$3

if [ -z "${TD_INSIDE_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "real boot: xvfb-run is not installed; skipped (scripts/install-deps.sh installs it)"
    exit 77
  fi
  command -v xdotool >/dev/null 2>&1 || { echo "real boot: FAIL: xdotool is missing" >&2; exit 1; }
  rm -rf "$work"
  mkdir -p "$work"
  TD_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

trace=$work/trace.jsonl
pid=
server=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "real boot: FAIL: $*" >&2
  [ -f "$trace" ] && { echo "--- last trace lines:" >&2; grep -v '"ev":"text"' "$trace" | tail -n 25 >&2 || true; }
  exit 1
}
step() { echo "real boot: $*"; }

# The configuration host: the sample documents on a free loopback port.
www=$work/www
mkdir -p "$www/MenuAdXML/LandScape"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
host="http://127.0.0.1:$port"
sed "s#https://files.pelluvo.invalid#$host#g" "$assets/config/PelluvoRacingLandscape.xml" \
  >"$www/MenuAdXML/LandScape/PelluvoRacingLandscape.xml"
cp "$assets/config/TandemDrive.xml" "$www/main.xml"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$www" >/dev/null 2>&1 &
server=$!
printf '{"services": {"XMLLink": "%s/main.xml", "menuAdHosts": ["%s", "%s"]}}\n' "$host" "$host" "$host" \
  >"$work/settings.json"

SDL_AUDIODRIVER=dummy "$exe" --data-dir "$work/data" --network online --settings "$work/settings.json" \
  --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }
lines() { if [ -f "$trace" ]; then wc -l <"$trace"; else echo 0; fi; }
wait_for() {
  local pattern=$1 seconds=$2 from=${3:-0} waited=0
  while ! tail -n +"$((from + 1))" "$trace" 2>/dev/null | grep -Eq -- "$pattern"; do
    alive || fail "the game ended while waiting for $pattern (see $work/stderr.txt)"
    [ "$waited" -ge "$((seconds * 10))" ] && fail "no trace line matching $pattern within $seconds s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

step "waiting for the privacy notice"
wait_for '"path":"privacyPopup","shown":true' 60
wid=$(timeout 30 xdotool search --sync --name "Tandem Drive" | head -n 1) || true
[ -n "$wid" ] || fail "xdotool found no window named Tandem Drive"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "xdotool gave no window size"
# Positions as fractions of the window: the layouts are made on a 1920x1080 canvas.
click() {
  xdotool mousemove --window "$wid" $(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d", w * x / 1920, h * y / 1080 }') || fail "xdotool mousemove failed"
  sleep 0.2
  xdotool click 1 || fail "xdotool click failed"
}
back() { xdotool key --window "$wid" Escape || fail "xdotool key failed"; }
sleep 1

step "allow notifications"
mark=$(lines)
click 960 585
wait_for '"ev":"permission".*"answer":"granted"' 10 "$mark"

step "accept the privacy notice"
mark=$(lines)
click 1240 840
wait_for '"key":"firstTime","value":1' 10 "$mark"
wait_for '"path":"privacyPopup","shown":false' 10 "$mark"
wait_for '"ev":"scene","index":1' 20 "$mark"

step "the back key opens the exit page"
wait_for '"field":"ExitAdActive","value":1' 30
sleep 0.5
mark=$(lines)
back
wait_for '"path":"exitPopUp","shown":true' 10 "$mark"
wait_for '"ev":"timescale","value":0' 5 "$mark"

step "No closes it"
mark=$(lines)
click 660 880
wait_for '"path":"exitPopUp","shown":false' 10 "$mark"
wait_for '"ev":"timescale","value":1' 5 "$mark"

step "again, Rate Us opens the store page and keeps the page"
mark=$(lines)
back
wait_for '"path":"exitPopUp","shown":true' 10 "$mark"
click 660 740
wait_for '"ev":"url".*details\?id=' 10 "$mark"
wait_for '"key":"ratedone","value":1' 10 "$mark"

step "Yes quits"
click 1260 880
waited=0
while alive; do
  [ "$waited" -ge 100 ] && fail "the game still runs 10 s after Yes"
  sleep 0.1
  waited=$((waited + 1))
done
wait "$pid" || fail "the game exited with an error after Yes"
pid=
grep -q '"ev":"quit"' "$trace" || fail "no quit event"
step "passed"
