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

name="real boot"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
xdo_reexec_under_xvfb "$@"

trace=$work/trace.jsonl
pid=
server=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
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
# The game downloads its configuration once, at start: the host must be listening by then.
for _ in $(seq 1 100); do
  python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2)' "$port" \
    2>/dev/null && break
  sleep 0.1
done
printf '{"services": {"XMLLink": "%s/main.xml", "menuAdHosts": ["%s", "%s"]}}\n' "$host" "$host" "$host" \
  >"$work/settings.json"

SDL_AUDIODRIVER=dummy "$exe" --language English --data-dir "$work/data" --network online --settings "$work/settings.json" \
  --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

step "waiting for the privacy notice"
wait_for '"path":"privacyPopup","shown":true' 60
find_window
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
