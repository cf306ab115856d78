#!/usr/bin/env bash
# Replays between the desktop game and the headless runner, in a virtual X display:
#   keep:     the game plays itself for a moment, is switched to fullscreen and its window is
#             closed; the run's replay is in replays/ of the --data-dir, and the runner
#             verifies it (the window mode changed outside the recorded input: the setting
#             follows at the end);
#   best, last: --replay best and --replay last play that run, the one kept; with none kept,
#             status 2 and a message;
#   playback: a run the runner recorded plays back in the window (paused, stepped, resumed
#             at 4 times the speed) to the same end as the runner's summary of it, saves
#             nothing, and Escape ends it with status 0;
#   bad file: a file that is no replay, or a cut-off one, is refused with status 2 before any
#             window opens.
# The game's debug lines (start_game turns them on) say what is in front and what the playback does.
# Usage: replays.sh EYEBOUNCE EYEBOUNCE_SIM X_CLOSE WORK_DIR
set -euo pipefail
game=$1 sim=$2 close=$3 work=$4

rm -rf "$work"
mkdir -p "$work/keep" "$work/playback"
source "$(dirname "$0")/../../support/xvfb_game.sh"
need_tools Xvfb xdotool xprop
start_xvfb "$work"

# ---- keep: a run of the desktop game, verified headless ----
work=$work/keep
saves=$work/saves
start_game "$work" "$game" --autopilot --data-dir "$saves"
wait_log "room game, playing" 60
# The run is under way once the ball has first run into a wall (each push-out of a wall is
# logged); the window mode changes in the middle of it.
wait_log "Got the F out after" 60
xdotool key --window "$wid" F11
wait_log "room game, playing, fullscreen"
"$close" "$wid" || fail "could not send the close request"
wait_exit
[[ $status == 0 ]] || fail "closing the window ended the game with status $status"
grep -qx "fullscreen=1" "$saves/Ping.pong" || fail "the fullscreen chosen during the run was not saved"
shopt -s nullglob
kept=("$saves"/replays/*.ebr)
((${#kept[@]} == 1)) || fail "${#kept[@]} replays in $saves/replays, not 1: $(ls -A "$saves/replays" 2>&1)"
[[ $(basename "${kept[0]}") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}-level-[0-9]+\.ebr$ ]] ||
    fail "the replay's name $(basename "${kept[0]}") is not its date and level"
grep -q "Kept the run's replay as ${kept[0]}" "$work/game.log" || fail "the game did not log the kept replay"
summary=$("$sim" --replay "${kept[0]}") || fail "the runner does not verify the desktop's replay (status $?)"
[[ $summary == *'"ended":"quit"'* ]] || fail "the desktop's run ends as $summary, not quit"
echo "keep: $(basename "${kept[0]}") verifies headless: $summary"

# ---- best and last: the kept run by the game's own names for it ----
for which in best last; do
    start_game "$work" "$game" --replay "$which" --verbose --data-dir "$saves"
    wait_log "room game, playing" 30
    xdotool key --window "$wid" Escape
    wait_exit
    [[ $status == 0 ]] || fail "--replay $which ended with status $status"
done
status=0
"$game" --replay best --data-dir "$work/nothing-kept" >"$work/none.log" 2>&1 || status=$?
[[ $status == 2 ]] || fail "--replay best with no run kept: status $status, not 2"
grep -q "^eyebounce: no run is kept in $work/nothing-kept/replays yet" "$work/none.log" || fail "--replay best: $(cat "$work/none.log")"
echo "best, last: the kept run plays; with none kept, status 2"

# ---- playback: a headless run in the window ----
work=${work%/keep}/playback
"$sim" --seed 7 --autopilot --skill 0 --steps 6000 --record "$work/run.ebr" 2>/dev/null ||
    fail "the runner did not record a run"
want=$("$sim" --replay "$work/run.ebr") || fail "the runner does not verify its own replay"
start_game "$work" "$game" --replay "$work/run.ebr"
wait_log "room game, playing"
xdotool key --window "$wid" space
wait_log "replay paused at step"
paused=$(sed -n 's/.*replay paused at step \([0-9]*\).*/\1/p' "$log")
sleep 1.5 # paused a while, the viewer waits for keys: the first must end the wait
for n in 1 2; do
    xdotool key --window "$wid" Right
    wait_log "replay stepped to step $((paused + n))$"
done
xdotool key --window "$wid" space 4
wait_log "replay resumed at step $((paused + 2))$"
wait_log "replay speed 4"
wait_log "replay ended" 120
got=$(sed -n 's/.*replay ended: //p' "$log")
[[ $got == "$want" ]] || fail "the window's replay ended as \"$got\", the runner's as \"$want\""
grep -q "differs" "$log" && fail "the window's replay differs from the recording"
xdotool key --window "$wid" Escape
wait_exit
[[ $status == 0 ]] || fail "Escape ended the playback with status $status"
grep -qxF -- "$want" "$log" || fail "no summary on standard output at the end"
[[ -z $(ls -A "$work/data") ]] || fail "the playback saved something: $(find "$work/data")"
echo "playback: paused at step $paused, stepped twice, ended as $got"

# ---- bad files ----
head -c 100 "$work/run.ebr" >"$work/cut.ebr"
echo "not a replay" >"$work/text.ebr"
for bad in cut text missing; do
    status=0
    "$game" --replay "$work/$bad.ebr" >"$work/$bad.log" 2>&1 || status=$?
    [[ $status == 2 ]] || fail "--replay $bad.ebr: status $status, not 2"
    grep -q "eyebounce: \"$work/$bad.ebr\" " "$work/$bad.log" || fail "--replay $bad.ebr: $(cat "$work/$bad.log")"
done
echo "bad files: status 2, $(cat "$work/cut.log")"
echo "PASS"
