#!/usr/bin/env bash
# The deep soak, on demand (not part of the test command): N seeds played by the autopilot to
# their game over under AddressSanitizer and UndefinedBehaviorSanitizer, with a summary of the
# levels reached and of every failure. Odd seeds play at full skill from a late level with
# every powerup on; even seeds are a weaker player from the start.
#   scripts/deep_soak.sh [SEEDS (default 20)] [STEP LIMIT a seed (default 200000)]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-20}
limit=${2:-200000}
jobs=${JOBS:-$(( $(nproc) > 6 ? 6 : $(nproc) ))}

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs" --target eyebounce-sim >/dev/null
sim=build-sanitize/eyebounce-sim
out=$(mktemp -d "${TMPDIR:-/tmp}/eyebounce-deep-soak.XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

one() {
  local seed=$1 args
  if (( seed % 2 )); then args=(--skill 1 --start-level $(( 18 + seed % 10 )) --powerups all)
  else args=(--skill 0.4); fi
  if "$sim" --autopilot "${args[@]}" --seed "$seed" --steps "$limit" --runs 1 \
      --data-dir "$out/data-$seed" --summary "$out/summary-$seed.json" >/dev/null 2>"$out/err-$seed.txt"; then
    echo "$seed ok"
  else
    echo "$seed FAILED (exit $?)"
  fi
}
export -f one
export sim out limit

started=$SECONDS
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'one {}' | sort -n >"$out/results.txt"

failed=$(grep -c FAILED "$out/results.txt" || true)
echo "deep soak: $seeds seeds in $(( SECONDS - started )) s, $failed failed (files in $out)"
if /usr/bin/python3 - "$out" <<'PY'
import json, pathlib, statistics, sys
out = pathlib.Path(sys.argv[1])
STALLED = 30000  # steps on one level: the run log's kStalledLevelSteps
levels, ends, stalled = [], {}, []
for f in sorted(out.glob("summary-*.json")):
    for r in json.loads(f.read_text())["runs"]:
        levels.append(r["level"])
        ends[r["end"]] = ends.get(r["end"], 0) + 1
        long = [(l, s) for l, s in enumerate(r["levelSteps"]) if s >= STALLED]
        if long:
            stalled.append(f"seed {f.stem.split('-')[1]}: level {long[0][0]} for {long[0][1]} steps")
if levels:
    print(f"levels reached: median {statistics.median(levels)}, lowest {min(levels)}, highest {max(levels)}")
    print("ends: " + ", ".join(f"{k} {v}" for k, v in sorted(ends.items())))
# A level that lasts so long is a fault of the game (a ball that never comes down), not a
# long run: told, and the soak fails.
print(f"stalled levels: {len(stalled)}" + "".join(f"\n  {s}" for s in stalled))
sys.exit(1 if stalled else 0)
PY
then stalled=0; else stalled=1; fi
if (( failed || stalled )); then
  grep FAILED "$out/results.txt" || true
  for s in $(grep FAILED "$out/results.txt" | cut -d' ' -f1); do
    echo "--- seed $s:"; grep -v '^Got the F out' "$out/err-$s.txt" | tail -n 20
  done
  exit 1
fi
