#!/usr/bin/env bash
# The real game on a 1366x768 laptop-sized screen under a window manager (openbox), played
# with the keyboard alone:
#   - the whole window, frame and all, is on screen, a whole multiple of the room;
#   - cycling the pixel scale 1x, 2x, 3x, 1x keeps the window's size;
#   - F11 switches to fullscreen and back, and the settings file keeps each choice;
#   - title -> tutorial -> play; another window taking the focus pauses the game;
#     Resume, then the ball is let fall: game over, and Play Again starts a new run;
#     minimising the window pauses it again.
# The game's --verbose lines say which room and screen are in front.
# Usage: window_manager.sh EYEBOUNCE WORK_DIR
set -euo pipefail
game=$1 work=$2
W=1366 H=768

for tool in Xvfb openbox xdotool xwininfo xprop xmessage; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

wm_pid= game_pid= other_pid=
cleanup() {
    for p in "$other_pid" "$game_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n $p ]] && kill "$p" 2>/dev/null || true
    done
}
trap cleanup EXIT
log=$work/game.log
fail() { echo "FAIL: $*"; [[ -f $log ]] && sed 's/^/  game: /' "$log" | tail -20; exit 1; }

source "$(dirname "$0")/../../support/xvfb.sh"
start_xvfb "$work" "${W}x${H}"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A busy machine may make openbox give up at first: start it again then.
wm_pid=
for _ in 1 2 3; do
    [[ -n $wm_pid ]] && kill -0 "$wm_pid" 2>/dev/null && break
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$work/openbox.log")"

# Waits up to $2 seconds (default 15: a slow machine, not a speed goal) for a line of the game's log matching $1.
wait_for() {
    local limit=$(( ${2:-15} * 20 ))
    for _ in $(seq "$limit"); do
        grep -q -- "$1" "$log" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
        sleep 0.05
    done
    fail "no \"$1\" within ${2:-15} s"
}
# The last scene line, e.g. "room game, paused, windowed".
scene() { grep '^eyebounce: room ' "$log" | tail -1 | sed 's/^eyebounce: //'; }
wait_scene() {
    for _ in $(seq $(( ${2:-15} * 20 ))); do
        [[ $(scene) == "$1" ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
        sleep 0.05
    done
    fail "the scene is \"$(scene)\", not \"$1\""
}
# Sets x, y, w, h (the picture area) and fl, fr, ft, fb (the frame) of the game's window.
geometry() {
    local info extents
    info=$(xwininfo -id "$wid")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r fl fr ft fb <<<"${extents:-0,0,0,0}"
}
# Keys one at a time, each in steps of its own.
key() {
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.25
    done
}
# The button lit now, as the verbose log last told it; waits up to 5 s for it to be $1.
lit() { sed -n 's/^eyebounce: lit: //p' "$log" | tail -1; }
wait_lit() {
    for _ in $(seq 100); do [[ $(lit) == "$1" ]] && return; sleep 0.05; done
    fail "the button lit is \"$(lit)\", not \"$1\""
}
setting() { sed -n "s/^$1 *= *//p" "$data/eyebounce/Ping.pong" 2>/dev/null || true; }
wait_setting() {
    for _ in $(seq 40); do [[ $(setting "$1") == "$2" ]] && return 0; sleep 0.05; done
    fail "the settings file has $1=$(setting "$1"), not $2"
}

data=$work/data
mkdir -p "$data"
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$game" --verbose --data-dir "$data/eyebounce" >"$log" 2>&1 &
game_pid=$!
wait_scene "room title, menu, windowed" 20
wid=$(xdotool search --onlyvisible --name '^Eyebounce$' | head -1)
[[ -n $wid ]] || fail "no window"
xdotool windowactivate --sync "$wid"
sleep 0.5 # the title room's own display refresh is done

# ---- the window fits the screen ----
geometry
echo "window ${w}x${h} at $x,$y, frame $fl,$fr,$ft,$fb"
(( x - fl >= 0 && y - ft >= 0 && x + w + fr <= W && y + h + fb <= H )) || fail "the window is not wholly on screen"
(( w % 96 == 0 && h % 160 == 0 && w / 96 == h / 160 )) || fail "${w}x${h} is no whole multiple of the room"
(( (H - h - ft - fb) < 160 )) || fail "a larger multiple would have fitted"
first_w=$w first_h=$h

# ---- cycling the pixel scale keeps the window ----
key Down # the first key shows the focus
wait_lit Play
key Down
wait_lit Options
key Return # the options page slides in, its first button lit
wait_lit SFX
key Down Down # Music, the pixel scale
wait_lit Pixels
for want in 2 3 1; do
    key Return
    wait_setting pixels "$want"
    sleep 0.3
    geometry
    [[ $w == "$first_w" && $h == "$first_h" ]] || fail "at ${want}x pixels the window is ${w}x${h}, not ${first_w}x${first_h}"
done
echo "pixel scale 2x, 3x, 1x: the window stays ${w}x${h}"

# ---- F11: fullscreen and back, saved ----
key F11
wait_scene "room title, menu, fullscreen"
wait_setting fullscreen 1
sleep 0.3
geometry
[[ $w == "$W" && $h == "$H" ]] || fail "fullscreen is ${w}x${h}"
key F11
wait_scene "room title, menu, windowed"
wait_setting fullscreen 0
sleep 0.5
geometry
[[ $w == "$first_w" && $h == "$first_h" ]] || fail "back from fullscreen the window is ${w}x${h}"
echo "F11: fullscreen ${W}x${H} and back, both saved"

# ---- keyboard only: title, tutorial, play ----
key Escape # the options page's Back; the title opens on Play, never on Quit where Back stood
wait_lit Play
key Return
wait_scene "room tutorial, menu, windowed"
for _ in $(seq 12); do
    [[ $(scene) == "room game, playing, windowed" ]] && break
    key space
done
wait_scene "room game, playing, windowed"
echo "title -> tutorial -> play with the keyboard"

# ---- another window takes the focus: paused ----
xmessage -geometry +0+0 "another window" >/dev/null 2>&1 &
other_pid=$!
other=
for _ in $(seq 400); do
    other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1 || true)
    [[ -n $other ]] && break
    sleep 0.05
done
[[ -n $other ]] || fail "no other window"
xdotool windowactivate --sync "$other"
wait_scene "room game, paused, windowed"
kill "$other_pid"
other_pid=
xdotool windowactivate --sync "$wid"
echo "focus elsewhere: paused"

# ---- Resume, lose the ball, Play Again ----
key Return # Resume, lit as the pause opens
wait_scene "room game, playing, windowed"
xdotool keydown Left
wait_scene "room game, game over, windowed" 40
xdotool keyup Left
wait_lit "Play Again"
key Return # Play Again, lit as the game-over screen opens
wait_scene "room game, playing, windowed"
echo "game over -> Play Again with the keyboard"

# ---- minimising pauses too ----
xdotool windowminimize --sync "$wid"
wait_scene "room game, paused, windowed"
echo "minimised: paused"

kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
echo "PASS"
