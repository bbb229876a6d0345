#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh DIR BUILD_TYPE [cmake options...]
# TD_BUILD_TARGETS="a b" builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; type=$2; shift 2
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ -n "${TD_BUILD_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$dir" --parallel "$jobs" --target $TD_BUILD_TARGETS
else
  cmake --build "$dir" --parallel "$jobs"
fi
