#!/usr/bin/env bash
# A scripted play of the real game in a virtual X display: the autopilot plays from the title
# for SECONDS, then the game is asked to close (as a window manager would) and its --stats
# line is printed, then the steps that took over 2 ms as the game logged them, and a summary.
# Usage: play_stats.sh EYEBOUNCE [SECONDS]
set -euo pipefail
game=$1 seconds=${2:-60}
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
export XDG_DATA_HOME=$work/data

"$game" --autopilot --stats --verbose >"$work/out" 2>"$work/log" &
game_pid=$!
sleep "$seconds"
kill -TERM "$game_pid" # SDL turns it into the request to quit: the game saves and ends
wait "$game_pid" || { echo "the game ended with status $?"; exit 1; }
game_pid=
line=$(tail -n 1 "$work/out")
echo "$line"
grep 'step .* took' "$work/log" || true
python3 - "$line" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
print(f"{s['steps']} steps, {s['frames']} frames, {s['late_frames']} late; "
      f"frame_ms p50 {s['frame_ms']['p50']} p99 {s['frame_ms']['p99']} max {s['frame_ms']['max']}; "
      f"step_ms p50 {s['step_ms']['p50']} p99 {s['step_ms']['p99']} max {s['step_ms']['max']}")
PY
