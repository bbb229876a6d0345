#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test (unit, render and scenario).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" Release
jobs=$(nproc 2>/dev/null || echo 2)
# Rendering tests draw offscreen through Mesa; they need no X server.
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600
