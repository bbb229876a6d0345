#!/usr/bin/env bash
# Every chained level played by the autopilot from each start delay after the controls appear
# (0.1, 0.5 and 1 s) with seeds 1-20 (the seed picks the AI's car), in parallel. Prints every
# run that did not complete, then the totals; exits 1 if any chain broke.
# Usage: chain_sweep.sh TANDEM_DRIVE [WORK_DIR] [LEVELS] [SEEDS]
set -uo pipefail
exe=$1
work=${2:-$(mktemp -d)}
levels=${3:-$(seq -s ' ' 1 35)}
seeds=${4:-$(seq -s ' ' 1 20)}
mkdir -p "$work"
# The controls appear at 6.02 s when the instruction is dismissed at 2 s.
delays="6.12 6.52 7.02"

one() {
  local exe=$1 work=$2 level=$3 seed=$4 at=$5
  local dir=$work/$level-$seed-$at
  rm -rf "$dir" && mkdir -p "$dir"
  printf '2 click HideInstruction_1\n%s autopilot on\n' "$at" > "$dir/drive.script"
  "$exe" --headless --fast --language English --seed "$seed" --play "$level" --mode chained --quit-at 240 --data-dir "$dir" \
    --store-str HELP=true --script "$dir/drive.script" --trace "$dir/trace.jsonl" >/dev/null 2>&1
  local end
  end=$(grep -m1 -E '"ev":"level".*"what":"(complete|fail)"' "$dir/trace.jsonl" | grep -o '"rule":"[a-z-]*"' | cut -d'"' -f4)
  echo "$level $seed $at ${end:-none}"
}
export -f one
for at in $delays; do for level in $levels; do for seed in $seeds; do echo "$level $seed $at"; done; done; done |
  xargs -P "$(nproc)" -n 3 bash -c 'one "$0" "$1" "$2" "$3" "$4"' "$exe" "$work" > "$work/results.txt"
runs=$(wc -l < "$work/results.txt")
bad=$(grep -v -E ' (finish|ai-finish)$' "$work/results.txt" | sort -n -k1 -k2)
breaks=$(grep -c ' chain$' "$work/results.txt")
[ -n "$bad" ] && printf 'level seed start-at end\n%s\n' "$bad"
echo "chained sweep: $runs runs, $breaks chain breaks, $(grep -vc -E ' (finish|ai-finish)$' "$work/results.txt") not completed"
[ "$breaks" -eq 0 ]
