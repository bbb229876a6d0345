#!/usr/bin/env bash
# Builds with AddressSanitizer + UndefinedBehaviorSanitizer and runs the unit and scenario tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-asan" RelWithDebInfo -DTD_SANITIZE=ON -DTD_BUILD_BENCH=OFF
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 900 -L 'unit|scenario'
