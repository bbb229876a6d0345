#!/usr/bin/env bash
# The daily-rewards popup played with a real mouse: the game runs in an X window under Xvfb and
# xdotool clicks as a player would. First run: allow notifications, accept the privacy notice
# (the menu opens under the popup), claim card 1, click it again while the reward panel is up
# (paid once), and the popup closes 5 s later. Next day on the same data: card 2 is the one to
# claim, and after the close the menu follows.
#
# Usage: real_daily.sh GAME_EXECUTABLE WORK_DIR. Exit 77 (skipped) only without xvfb-run; with it,
# anything that keeps xdotool from working is a failure.
set -euo pipefail

exe=$1
work=$2

name="real daily"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
xdo_reexec_under_xvfb "$@"

pid=
trace=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

# Trace lines matching a pattern after line FROM.
count() { tail -n +"$(($2 + 1))" "$trace" | grep -Ec -- "$1" || true; }

# Starts a run on DATE; sets pid, trace and the window's geometry.
start() {
  trace=$work/$1.jsonl
  LC_ALL=en_US.UTF-8 SDL_AUDIODRIVER=dummy "$exe" --language English --data-dir "$work/data" --network offline --today "$2" \
    --trace "$trace" --quit-at 60 >"$work/$1.stdout" 2>"$work/$1.stderr" &
  pid=$!
  wait_for '"ev":"scene","index":0' 60
  find_window
  sleep 1
}
# The claim button of card N (1-based) of the seven: cards 224 wide, 16 apart, centred.
claim() { click $((960 + ($1 - 4) * 240)) 806; }
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

step "first run: allow notifications, accept the notice"
start first 2026-03-01
wait_for '"path":"dailyRewardsPopup","shown":true' 10
mark=$(lines)
click 960 585
wait_for '"ev":"permission".*"answer":"granted"' 10 "$mark"
mark=$(lines)
click 1240 840
wait_for '"key":"firstTime","value":1' 10 "$mark"
wait_for '"ev":"scene","index":1' 20 "$mark"
# The menu writes its missing progress keys (the coin total among them) as it opens: let it.
wait_for '"path":"Canvas/menuPage","shown":true' 10 "$mark"
sleep 0.5
grep -q '"path":"dailyRewardsPopup","shown":false' "$trace" && fail "the popup closed without a claim"

step "claim card 1, then click it again while the reward panel is up"
mark=$(lines)
claim 1
wait_for '"key":"totalCoins","value":100' 10 "$mark"
wait_for '"path":"dailyRewardsPopup/panel/rewardCollectedObj/coisText","text":"100 coins"' 5 "$mark"
claim 1
sleep 1
[ "$(count '"key":"totalCoins"' "$mark")" -eq 1 ] || fail "the second click paid again"
wait_for '"path":"dailyRewardsPopup","shown":false' 10 "$mark"
grep -q '"key":"CURRENT_DAY_INDEX","value":1' "$trace" || fail "the cycle did not move to card 2"
stop

step "next day: card 2"
start second 2026-03-02
wait_for '"path":"dailyRewardsPopup/panel/parent/Day2/claimButton/claimText","text":"CLAIM"' 10
grep -q '"path":"dailyRewardsPopup/panel/parent/Day1/claimButton/claimText","text":"CLAIMED"' "$trace" ||
  fail "card 1 is not shown as claimed"
mark=$(lines)
claim 2
wait_for '"key":"totalCoins","value":250' 10 "$mark"
wait_for '"path":"dailyRewardsPopup","shown":false' 10 "$mark"
wait_for '"ev":"scene","index":1' 10 "$mark"
stop
step "passed"
