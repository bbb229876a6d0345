#!/usr/bin/env bash
# The gift popup with a real mouse: the game runs in an X window under Xvfb, reaches the menu,
# and xdotool clicks the gift button, the like and share boxes' claim buttons and the close
# button. The trace must show the popup opening and closing, each gift stored with its coins
# once, and the share text must be on the X clipboard afterwards.
#
# Usage: real_gifts.sh GAME_EXECUTABLE WORK_DIR. Exit 77 (skipped) only without xvfb-run.
set -euo pipefail

exe=$1
work=$2

name="real gifts"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
if [ -z "${TD_INSIDE_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  command -v xclip >/dev/null 2>&1 || { echo "real gifts: FAIL: xclip is missing (scripts/install-deps.sh)" >&2; exit 1; }
fi
xdo_reexec_under_xvfb "$@"

trace=$work/trace.jsonl
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

# A later run with the permission answered and today's daily reward claimed, so the menu comes
# 3 s after start.
mkdir -p "$work/data"
echo '{"android.permission.POST_NOTIFICATIONS":"granted"}' >"$work/data/permissions.json"
LC_ALL=C SDL_AUDIODRIVER=dummy "$exe" --language English --data-dir "$work/data" --network offline --store-int firstTime=1 \
  --today 2026-06-01 --store-str "CURRENT_DAY=06/01/2026 00:00:00" --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

step "waiting for the menu"
wait_for '"ev":"scene","index":1' 60
find_window
sleep 0.5

step "the gift button opens the popup"
click 105 235
wait_for '"path":"giftPopup","shown":true' 10
sleep 0.6

step "the like gift"
click 470 660
wait_for '"key":"isFbLike","value":"true"' 10
wait_for '"key":"totalCoins","value":100' 5

step "the share gift"
sleep 0.4
click 960 660
wait_for '"key":"isShare","value":"true"' 10
wait_for '"key":"totalCoins","value":200' 5
wait_for '"ev":"share"' 5

step "pressing a claimed box again pays nothing"
click 470 660
sleep 0.6

step "the close button"
click 1660 170
wait_for '"path":"giftPopup","shown":false' 10

clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
case "$clip" in
  *"  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : "*details\?id=*) ;;
  *) fail "the clipboard holds '$clip', not the share text" ;;
esac
# The menu's first-run setup writes 0; after that, the two gifts and nothing more.
paid=$(grep '"key":"totalCoins"' "$trace" | grep -vc '"value":0}' || true)
[ "$paid" = 2 ] || fail "the coin total was paid into $paid times, not twice"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
step "passed"
