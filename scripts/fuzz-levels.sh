#!/usr/bin/env bash
# Fuzzes the level reader: builds fuzz/fuzz_levels with clang (libFuzzer, AddressSanitizer,
# UBSan) in its own build tree and runs it, seeded with the shipped levels and the themes.
# Not part of CI. Usage: scripts/fuzz-levels.sh [RUNS] (default 1000000; 0 runs until stopped)
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (parallel workers, default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}

# Install step of this script only: clang and its sanitizer and libFuzzer runtimes.
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
"$root/scripts/install-deps.sh"

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DTD_FUZZ=ON -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target fuzz_levels

corpus=$dir/fuzz-corpus
mkdir -p "$corpus" "$dir/fuzz-crashes"
cp -n "$root"/assets/levels/*.json "$corpus"/
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
cd "$dir/fuzz-crashes"  # crash and leak inputs land here
"$dir/fuzz/fuzz_levels" -runs="$runs" "${parallel[@]}" -dict="$root/fuzz/levels.dict" \
  -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tee "$dir/fuzz-levels.log"
