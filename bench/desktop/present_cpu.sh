#!/usr/bin/env bash
# The desktop game's CPU side by side for two builds (say the one before a change and the one
# after), in one virtual X display, taking turns so both meet the same machine:
#   - the game's process in the title room (idle) and in play (the autopilot plays), percent
#     of one core, and the X server's CPU while it shows each;
#   - with BENCH_BEFORE/BENCH_AFTER set to the two builds' eyebounce_desktop_bench, the cost of
#     one drawn and presented frame (BusyFrame) and of presenting alone (PresentOnly).
# Usage: present_cpu.sh EYEBOUNCE_BEFORE EYEBOUNCE_AFTER [SECONDS] [ROUNDS]
# Prints one line per build and measurement, the median of ROUNDS runs of SECONDS each.
set -euo pipefail
before=$1 after=$2 seconds=${3:-20} rounds=${4:-3}
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: the game (with extra options) for `seconds` after a settling time; prints
# "GAME_PERCENT XSERVER_PERCENT".
measure() {
    local game=$1
    shift
    mkdir -p "$work/data"
    XDG_DATA_HOME=$work/data "$game" "$@" >/dev/null 2>&1 &
    game_pid=$!
    sleep 3 # into the title room, or into play for the autopilot
    local g0 x0 t0 g1 x1 t1
    g0=$(cpu "$game_pid") x0=$(cpu "$xvfb_pid") t0=$(date +%s%N)
    sleep "$seconds"
    g1=$(cpu "$game_pid") x1=$(cpu "$xvfb_pid") t1=$(date +%s%N)
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v hz="$ticks" -v ns=$((t1 - t0)) \
        'BEGIN { s = ns / 1e9; printf "%.2f %.2f\n", 100 * g / hz / s, 100 * x / hz / s }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for what in idle play; do
    opts=()
    [[ $what == play ]] && opts=(--autopilot)
    : >"$work/before.$what" >"$work/after.$what"
    for _ in $(seq "$rounds"); do
        measure "$before" "${opts[@]}" >>"$work/before.$what"
        measure "$after" "${opts[@]}" >>"$work/after.$what"
    done
    for build in before after; do
        g=$(cut -d' ' -f1 "$work/$build.$what" | median)
        x=$(cut -d' ' -f2 "$work/$build.$what" | median)
        printf '%-6s %-4s game %5s %% of a core, X server %5s %%  (runs: %s)\n' "$build" "$what" "$g" "$x" \
            "$(cut -d' ' -f1 "$work/$build.$what" | tr '\n' ' ')"
    done
done

if [[ -n ${BENCH_BEFORE:-} && -n ${BENCH_AFTER:-} ]]; then
    for build in before after; do
        bench=BENCH_${build^^}
        echo "$build: CPU of one frame (eyebounce_desktop_bench, medians)"
        "${!bench}" --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true 2>/dev/null |
            grep -E 'process_time_median' || true
    done
fi
