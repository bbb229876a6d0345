#!/usr/bin/env bash
# The balance report: every level in both modes played headless with the autopilot, the margins
# of vehicle 0 and of the vehicle a player owns by then, the coins and what they buy; exit 1 when
# a fairness rule fails. Not part of CI (the level tests run its rules as balance.race and
# balance.chained). Options go to scripts/balance.py (--help lists them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe="${TD_EXE:-$here/../build/bin/tandem-drive}"
exec python3 "$here/balance.py" --exe "$exe" "$@"
