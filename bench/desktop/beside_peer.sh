#!/usr/bin/env bash
# The desktop game beside the peer game of its genre in the same run: one virtual X display,
# the two taking turns, each pinned to the same cores, no sound device for either (our sound
# still mixes, on OpenAL Soft's null output: its mixer is most of "unnamed", waking some 85
# times a second, twice a mixing period, where a sound card's output wakes once).
#   - CPU per thread (percent of one core, and wake-ups a second) at the title and in play
#     (our autopilot plays; the peer is started into its first level with the keyboard and
#     the ball launched, then left to play itself out), medians of ROUNDS;
#   - exec to the first non-blank picture on the screen, medians of ROUNDS starts.
# The peer is Debian's lbreakouthd, installed here if missing, in its windowed 1920x1080 mode
# (its default full screen stays a 1x1 window without a window manager).
# Usage: beside_peer.sh EYEBOUNCE [SECONDS] [ROUNDS] [CORES]
set -euo pipefail
game=$(realpath "$1") seconds=${2:-20} rounds=${3:-3} cores=${4:-2-4}
peer=/usr/games/lbreakouthd
if [[ ! -x $peer ]]; then
    [[ $(id -u) == 0 ]] || { echo "the peer ($peer) is missing: apt-get install lbreakouthd" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q lbreakouthd >/dev/null
fi
export XVFB_SIZE=2560x1440
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/virtual_display.sh"
threads() { python3 "$here/threads.py" "$@"; }
mkdir -p "$work/peer/.lbreakouthd" "$work/data"
echo "mode=4" >"$work/peer/.lbreakouthd/lbreakouthd.conf" # the 1920x1080 window

# Starts one of the two (ours|peer) pinned to the cores; sets game_pid.
launch() {
    if [[ $1 == ours ]]; then
        shift
        XDG_DATA_HOME=$work/data taskset -c "$cores" "$game" "$@" >/dev/null 2>"$work/log" &
    else
        HOME=$work/peer taskset -c "$cores" "$peer" >/dev/null 2>&1 &
    fi
    game_pid=$!
}
stop() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}
# The peer's menu: Return opens the first entry, Return starts its first level, a click
# launches the ball.
peer_into_play() {
    xdotool mousemove 1280 720 key Return
    sleep 1
    xdotool key Return
    sleep 2
    xdotool click 1
}

# measure WHO WHAT: one sample of every thread's CPU, to $work/WHO.WHAT.N
measure() {
    local who=$1 what=$2 n=$3
    if [[ $who == ours ]]; then
        if [[ $what == play ]]; then launch ours --autopilot; else launch ours; fi
        sleep 3
    else
        launch peer
        sleep 3
        [[ $what == play ]] && peer_into_play
        sleep 1
    fi
    threads sample "$game_pid" "$seconds" >"$work/$who.$what.$n"
    stop
}

first_picture() {
    local who=$1 t0
    t0=$(date +%s%N)
    launch "$who"
    threads first-picture "$t0" 10
    stop
    sleep 0.5 # the screen is black again
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

for n in $(seq "$rounds"); do
    for what in idle play; do
        measure ours "$what" "$n"
        measure peer "$what" "$n"
    done
    first_picture ours >>"$work/ours.first"
    first_picture peer >>"$work/peer.first"
done

echo "cores $cores, $seconds s a sample, median of $rounds rounds (percent of one core, wake-ups a second)"
for what in idle play; do
    for who in ours peer; do
        total=$(cat "$work/$who.$what".* | awk '$1 == "total" {print $2}' | median)
        wake=$(cat "$work/$who.$what".* | awk '$1 == "total" {print $3}' | median)
        echo "$what $who: total $total % ($wake wake-ups/s)"
        cat "$work/$who.$what".* | awk '$1 != "total" {print $1}' | sort -u | while read -r t; do
            printf '    %-16s %6s %%  %5s/s\n' "$t" \
                "$(cat "$work/$who.$what".* | awk -v t="$t" '$1 == t {print $2}' | median)" \
                "$(cat "$work/$who.$what".* | awk -v t="$t" '$1 == t {print $3}' | median)"
        done
    done
done
# Ours beside the peer: the goal is a hundredth of its CPU or less.
for what in idle play; do
    ours=$(cat "$work/ours.$what".* | awk '$1 == "total" {print $2}' | median)
    peer=$(cat "$work/peer.$what".* | awk '$1 == "total" {print $2}' | median)
    awk -v w="$what" -v o="$ours" -v p="$peer" \
        'BEGIN { if (o > 0) printf "%s: ours takes 1/%.0f of what the peer takes\n", w, p / o }'
done
for who in ours peer; do
    echo "first picture $who: median $(median <"$work/$who.first") ms of $(tr '\n' ' ' <"$work/$who.first")"
done
