#!/usr/bin/env bash
# The menu played with a real mouse under Xvfb: PLAY, the chained mode, the garage's SELECT, then
# on the level row a drag that starts on a card scrolls the row and opens nothing, and a click
# on a playable card opens exactly that one level, once.
#
# Usage: real_menu.sh GAME_EXECUTABLE WORK_DIR. Exit 77 (skipped) only without xvfb-run.
set -euo pipefail

exe=$1
work=$2

name="real menu"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
xdo_reexec_under_xvfb "$@"

trace=$work/trace.jsonl
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
# A later run (notice accepted, notifications answered, today's daily reward claimed) with nine
# chained levels playable.
mkdir -p "$work/data"
echo '{"android.permission.POST_NOTIFICATIONS":"granted"}' >"$work/data/permissions.json"
LC_ALL=C SDL_AUDIODRIVER=dummy "$exe" --language English --data-dir "$work/data" --network offline --store-int firstTime=1 \
  --today 2026-06-01 --store-str "CURRENT_DAY=06/01/2026 00:00:00" \
  --store-int levelUnlocked=9 --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

step "waiting for the main menu"
wait_for '"path":"Canvas/menuPage","shown":true' 60
find_window
sleep 1

step "PLAY, then CHAINED"
mark=$(lines)
click 960 660
wait_for '"path":"Canvas/menuPage/levelTypePage","shown":true' 10 "$mark"
click 1210 565
wait_for '"path":"Canvas/upgradePage","shown":true' 10 "$mark"

step "SELECT opens the level row, scrolled to level 9"
sleep 1
mark=$(lines)
click 1640 950
wait_for '"ev":"levelSelection".*"mode":"chained","playable":9.*"x":8' 10 "$mark"
sleep 1

step "a drag that starts on a card scrolls the row and opens nothing"
mark=$(lines)
drag 960 480 1560 480
wait_for '"ev":"levelSelection".*"x":[0-7]}' 10 "$mark"
sleep 2
tail -n +"$((mark + 1))" "$trace" | grep -q '"ev":"scene","index":2' && fail "the drag opened a level"

step "a click on a playable card opens that level once"
mark=$(lines)
x=$(tail -n +"$((mark - 20))" "$trace" | grep '"ev":"levelSelection"' | tail -n 1 | sed -E 's/.*"x":([0-9]+).*/\1/')
click 960 480
wait_for '"ev":"scene","index":2' 10 "$mark"
wait_for '"ev":"level","level":'"$((x + 1))"',"mode":"chained","what":"start"' 10 "$mark"
sleep 2
n=$(tail -n +"$((mark + 1))" "$trace" | grep -c '"ev":"scene","index":2' || true)
[ "$n" = 1 ] || fail "the click loaded the level scene $n times"
step "passed"
