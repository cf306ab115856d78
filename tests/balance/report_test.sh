#!/usr/bin/env bash
# The balance report end to end on a few tiny runs: it reads the runner's summaries, writes its
# report with a row a skill, its pictures, and the each-powerup comparison.
#   report_test.sh EYEBOUNCE_SIM
set -euo pipefail
sim=$1
tool="$(dirname "$0")/../../tools/balance/balance.py"
out=$(mktemp -d "${TMPDIR:-/tmp}/eyebounce-balance-test.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "balance report: $*" >&2; exit 1; }

printed=$(python3 "$tool" --sim "$sim" --seeds 2 --skills 1,0.5 --steps 3000 --jobs 2 --powerups all \
  --out "$out/normal" 2>"$out/progress")
[[ "$printed" == "$out/normal/report.md" ]] || fail "printed \"$printed\", not the report's path"
grep -q '2/4 runs\|4/4 runs' "$out/progress" || fail "no progress bar on standard error"
report="$out/normal/report.md"
for row in '^| 1.0 | 2 |' '^| 0.5 | 2 |' '| a level stalled | ball lost | paddle shrunk | stalled | unfinished |' '^## Powerups' '^## Currency per run'; do
  grep -q "$row" "$report" || fail "no \"$row\" in the report"
done
for png in levels ends time powerups currency; do
  f="$out/normal/$png.png"
  [[ -s "$f" && "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] || fail "$png.png is no PNG"
  grep -q "($png.png)" "$report" || fail "the report shows no $png.png"
done

python3 "$tool" --sim "$sim" --each-powerup --seeds 1 --skills 1 --steps 2000 --jobs 2 --out "$out/each" \
  >/dev/null 2>&1 || fail "--each-powerup failed"
for pool in none Plus Reflect; do
  grep -q "^| $pool | 1.0 | 1 |" "$out/each/report.md" || fail "no row for $pool alone"
done
[[ -s "$out/each/each_powerup.png" ]] || fail "no each_powerup.png"
