#!/usr/bin/env bash
# The real game on a 1366x768 laptop-sized screen under a window manager (openbox), played
# with the keyboard alone:
#   - the whole window, frame and all, is on screen, a whole multiple of the room;
#   - cycling the pixel scale 1x, 2x, 3x, 1x keeps the window's size;
#   - F11 switches to fullscreen and back, and the settings file keeps each choice;
#   - title -> tutorial -> play; another window taking the focus pauses the game;
#     Resume, then the ball is let fall: game over, and Play Again starts a new run;
#     minimising the window pauses it again.
# The game's debug lines (start_game turns them on) say which room and screen are in front.
# Usage: window_manager.sh EYEBOUNCE WORK_DIR
set -euo pipefail
game=$1 work=$2
W=1366 H=768

rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../../support/xvfb_game.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xmessage
start_xvfb "$work" "${W}x${H}"

# A busy machine may make openbox give up at first: start it again then.
wm_pid=
wm_running() { kill -0 "$wm_pid" 2>/dev/null; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! wm_running; }
for _ in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    also_kill "$wm_pid"
    xvfb_poll 10 wm_ready
    wm_running && break
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$work/openbox.log")"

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
# Until the arithmetic test $1 on the geometry holds, for up to $2 s (10 unless told).
geometry_is() { geometry && (($1)); }
wait_geometry() { xvfb_poll "${2:-10}" geometry_is "$1"; }
# Whether the geometry keeps to the test $1 at each of 6 looks 0.05 s apart: a window that
# must not change has no moment to wait for, so it is watched for a while instead.
keeps_geometry() {
    local _
    for _ in 1 2 3 4 5 6; do
        geometry_is "$1" || return 1
        sleep 0.05
    done
}
# Waits up to 5 s for the button lit to be $1.
wait_lit() { xvfb_poll 5 lit_is "$1" || fail "the button lit is \"$(lit)\", not \"$1\""; }
# Keys one at a time, each in steps of its own, with a pause after each: a menu page sliding in
# or out tells nothing of when it stands, and the next key must find it standing. Where a key
# shows (a lit button, a scene, a setting), the caller waits for that.
key() {
    local k
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.25
    done
}
setting() { sed -n "s/^$1 *= *//p" "$work/data/eyebounce/Ping.pong" 2>/dev/null || true; }
setting_is() { [[ $(setting "$1") == "$2" ]]; }
wait_setting() { xvfb_poll 5 setting_is "$1" "$2" || fail "the settings file has $1=$(setting "$1"), not $2"; }

start_game "$work" "$game"
wait_scene "room title, menu, windowed"
xdotool windowactivate --sync "$wid"

# ---- the window fits the screen ----
# Once the window manager has framed it and the game has fitted it: wholly on screen, a whole
# multiple of the room, and no larger multiple would fit.
fits='x - fl >= 0 && y - ft >= 0 && x + w + fr <= W && y + h + fb <= H &&
      w % 96 == 0 && h % 160 == 0 && w / 96 == h / 160 && H - h - ft - fb < 160'
wait_geometry "$fits" || fail "the window ${w}x${h} at $x,$y (frame $fl,$fr,$ft,$fb) does not fit the screen best"
echo "window ${w}x${h} at $x,$y, frame $fl,$fr,$ft,$fb"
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
    keeps_geometry 'w == first_w && h == first_h' ||
        fail "at ${want}x pixels the window is ${w}x${h}, not ${first_w}x${first_h}"
done
echo "pixel scale 2x, 3x, 1x: the window stays ${w}x${h}"

# ---- F11: fullscreen and back, saved ----
key F11
wait_scene "room title, menu, fullscreen"
wait_setting fullscreen 1
wait_geometry 'w == W && h == H' || fail "fullscreen is ${w}x${h}"
key F11
wait_scene "room title, menu, windowed"
wait_setting fullscreen 0
wait_geometry 'w == first_w && h == first_h' || fail "back from fullscreen the window is ${w}x${h}"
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
also_kill "$other_pid"
other=
other_shown() { other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1 || true); [[ -n $other ]]; }
xvfb_poll 20 other_shown || fail "no other window"
xdotool windowactivate --sync "$other"
wait_scene "room game, paused, windowed"
kill "$other_pid"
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
