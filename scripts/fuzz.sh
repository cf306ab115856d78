#!/usr/bin/env bash
# Runs one fuzz target: scripts/fuzz.sh NAME [SECONDS] [--quiet]  (default 60 seconds).
# Needs the fuzz build (cmake --preset fuzz && cmake --build --preset fuzz). The corpus it
# grows is kept in build-fuzz/fuzz/corpus/NAME/ (so a longer run goes on from the last),
# beside the seeds in build-fuzz/fuzz/seeds/NAME/; a finding is written to
# build-fuzz/fuzz/findings/ and the script fails. Replay one: build-fuzz/fuzz/fuzz_NAME FILE
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh NAME [SECONDS] [--quiet]}
seconds=${2:-60}
quiet=${3:-}
dir=build-fuzz/fuzz
binary=$dir/fuzz_$name
[[ -x $binary ]] || { echo "no $binary: build it with cmake --preset fuzz && cmake --build --preset fuzz" >&2; exit 2; }
mkdir -p "$dir/corpus/$name" "$dir/findings"
log=$dir/findings/$name.log
start=$SECONDS
status=0
# -timeout: one input taking more than 10 s is a finding (a hang); -rss_limit_mb: so is more
# than 2 GB of memory.
# fuzz/NAME.dict, when there is one, holds the words its input format is made of.
dict=()
[[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
  -artifact_prefix="$dir/findings/$name-" "$dir/corpus/$name" "$dir/seeds/$name" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log" >&2
  echo "fuzz $name: FAILED after $((SECONDS - start)) s (log: $log; the input: $dir/findings/$name-*)" >&2
  exit 1
fi
[[ $quiet == --quiet ]] || tail -n 12 "$log"
echo "fuzz $name: ${runs:-?} inputs in $((SECONDS - start)) s, nothing found"
rm -f "$log"
