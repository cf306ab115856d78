#!/usr/bin/env bash
# Start-up and idle figures of the real game in a virtual X display:
#   - exec to the first presented frame (median of RUNS starts),
#   - CPU of the whole process while it idles in the title room (percent of one core),
#   - its resident memory there.
# Usage: startup_idle.sh EYEBOUNCE [IDLE_SECONDS] [RUNS]
# Extra environment (SDL_RENDER_DRIVER=software, ...) is passed on to the game.
set -euo pipefail
game=$1 idle=${2:-10} runs=${3:-5}
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
export XDG_DATA_HOME=$work/data EYEBOUNCE_TIMING=1

# Starts the game; sets game_pid and first_us (exec to the first frame, microseconds).
launch() {
    local t0
    t0=$(date +%s%N)
    "$game" 2>"$work/log" >/dev/null &
    game_pid=$!
    for _ in $(seq 200); do grep -q 'first frame presented' "$work/log" 2>/dev/null && break; sleep 0.01; done
    local t1
    t1=$(sed -n 's/.*first frame presented at \([0-9]*\) ns.*/\1/p' "$work/log")
    first_us=$(( (t1 - t0) / 1000 ))
}

firsts=()
for _ in $(seq "$runs"); do
    launch
    firsts+=("$first_us")
    kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
done
median=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "first frame after exec: median $(( median / 1000 )).$(( median % 1000 / 100 )) ms of ${firsts[*]} us"

launch
sleep 2 # into the title room
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
c0=$(cpu); t0=$(date +%s%N)
sleep "$idle"
c1=$(cpu); t1=$(date +%s%N)
awk -v c=$(( c1 - c0 )) -v hz="$ticks" -v ns=$(( t1 - t0 )) \
    'BEGIN { printf "idle CPU in the title room: %.1f%% of one core\n", 100 * c / hz / (ns / 1e9) }'
echo "resident memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$game_pid/status")"
grep -v '^Assets' "$work/log" | grep -v 'first frame' | head -5 || true
