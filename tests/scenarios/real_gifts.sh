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

if [ -z "${TD_INSIDE_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "real gifts: xvfb-run is not installed; skipped (scripts/install-deps.sh installs it)"
    exit 77
  fi
  for tool in xdotool xclip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "real gifts: FAIL: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  rm -rf "$work"
  mkdir -p "$work"
  TD_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

trace=$work/trace.jsonl
pid=
fail() {
  echo "real gifts: FAIL: $*" >&2
  [ -f "$trace" ] && grep -v '"ev":"text"' "$trace" | tail -n 20 >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  exit 1
}
step() { echo "real gifts: $*"; }

# A later run with the permission answered and today's daily reward claimed, so the menu comes
# 3 s after start.
mkdir -p "$work/data"
echo '{"android.permission.POST_NOTIFICATIONS":"granted"}' >"$work/data/permissions.json"
LC_ALL=C SDL_AUDIODRIVER=dummy "$exe" --data-dir "$work/data" --network offline --store-int firstTime=1 \
  --today 2026-06-01 --store-str "CURRENT_DAY=06/01/2026 00:00:00" --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }
wait_for() {
  local pattern=$1 seconds=$2 waited=0
  while ! grep -Eq -- "$pattern" "$trace" 2>/dev/null; do
    alive || fail "the game ended while waiting for $pattern (see $work/stderr.txt)"
    [ "$waited" -ge "$((seconds * 10))" ] && fail "no trace line matching $pattern within $seconds s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

step "waiting for the menu"
wait_for '"ev":"scene","index":1' 60
wid=$(timeout 30 xdotool search --sync --name "Tandem Drive" | head -n 1) || true
[ -n "$wid" ] || fail "xdotool found no window named Tandem Drive"
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Places on the 1920x1080 layout, scaled to the window.
click() {
  xdotool mousemove --window "$wid" $(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d", w * x / 1920, h * y / 1080 }') || fail "xdotool mousemove failed"
  xdotool click 1 || fail "xdotool click failed"
}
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
