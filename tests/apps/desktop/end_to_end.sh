#!/usr/bin/env bash
# The real game in a virtual X display, driven like a player would:
#   run 0: with no display to reach, the game says so and ends with status 1 instead of
#          playing on where nobody sees it;
#   run 1: the window appears, a screenshot is drawn and shaped like the room
#          (3:5), then the pointer goes to Quit and clicks it: the game ends, status 0;
#   run 2: the window is closed the way a window manager's close button does it: the game
#          saves its settings at the room's end and exits with status 0;
#   run 3: the keys alone, the first after the title has stood still a while: Options,
#          Escape back, then Enter plays (it does not quit), Escape pauses, Menu goes to the
#          title; at each screen the button lit (the verbose log tells it) is its first, the
#          one Enter then presses, and Quit is never lit.
# Usage: end_to_end.sh EYEBOUNCE X_CLOSE WORK_DIR   (screenshots are left in WORK_DIR)
set -euo pipefail
game=$1 close=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../../support/xvfb_game.sh"
need_tools Xvfb xdotool import convert identify
start_xvfb "$work"

# ---- run 0: no display ----
log=$work/game.log
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/data0" \
    timeout 30 "$game" >"$work/game.log" 2>&1 || status=$?
[[ $status == 1 ]] || fail "with no display the game ended with status $status, not 1"
grep -q "^eyebounce: no display to open the window on" "$work/game.log" || fail "with no display: $(cat "$work/game.log")"
echo "no display: status 1, $(grep '^eyebounce: ' "$work/game.log")"

# ---- run 1: look, then Quit ----
start_game "$work/run1" "$game"
wait_scene "room title, menu, windowed"
wait_picture "$work/title.png"
read -r w h < <(identify -format '%w %h\n' "$work/title.png")
(( w * 5 == h * 3 )) || fail "screenshot is ${w}x${h}, not 3:5"
echo "screenshot ${w}x${h}, ${colours} colours, $lit of it not black"

point_at 48 128 # the Quit button
xdotool click 1
wait_exit
[[ $status == 0 ]] || fail "Quit ended the game with status $status"
echo "Quit: status 0"

# ---- run 2: close the window ----
start_game "$work/run2" "$game"
saved="$work/run2/data/eyebounce/Ping.pong"
# The start-up room writes the settings; the title room then stands until the window closes.
wait_scene "room title, menu, windowed"
[[ -f $saved ]] || fail "no settings file after the start-up room"
before=$(stat -c %y "$saved")
point_at 48 96 # over Options, without pressing
"$close" "$wid" || fail "could not send the close request"
wait_exit
[[ $status == 0 ]] || fail "closing the window ended the game with status $status"
[[ -f $saved ]] || fail "no Ping.pong in $work/run2/data/eyebounce"
[[ $(stat -c %y "$saved") != "$before" ]] || fail "closing did not save the settings at the room's end"
echo "close: status 0, settings saved"

# ---- run 3: the keys alone ----
start_game "$work/run3" "$game"
# Sends keys, each in steps of its own, then waits up to 5 s for the button lit to be $1: what
# Enter presses next.
keys_then_lit() {
    local want=$1 k
    shift
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.2
    done
    xvfb_poll 5 lit_is "$want" || fail "after $* the button lit is \"$(lit)\", not \"$want\""
}
wait_scene "room title, menu, windowed"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1.5 # the title stands still: the loop waits for input, and the first key must end the wait
keys_then_lit Play Down      # the first key shows the focus: the title's first button
keys_then_lit Options Down
keys_then_lit SFX Return     # the options page opens on its first button
keys_then_lit Play Escape    # back: Play, though Back stood where Quit stands
keys_then_lit none Return    # Enter plays (it does not quit): the tutorial
wait_scene "room tutorial, menu, windowed"
in_play() { [[ $(scene) == "room game, playing, windowed" ]] || { xdotool key Return; sleep 0.15; false; }; }
xvfb_poll 10 in_play || fail "the tutorial's pages did not lead into play: $(scene)"
keys_then_lit Resume Escape  # the pause opens on Resume
keys_then_lit Menu Down
keys_then_lit Play Return    # Menu: the title opens on Play again
wait_scene "room title, menu, windowed"
grep -q "^eyebounce: lit: Quit" "$log" && fail "Quit was lit without being chosen"
"$close" "$wid" || fail "could not send the close request"
wait_exit
[[ $status == 0 ]] || fail "closing after the keys ended the game with status $status"
echo "keys alone: Options, Escape, Enter plays, pause, Menu, the title"
echo "PASS"
