# Shell helpers to run the desktop game in a virtual X display (sourced, not run). Each wait
# polls for what it needs; its limit is for a slow (sanitized, busy) machine, not a speed goal.
#   need_tools TOOL...              fails unless each is installed
#   start_xvfb WORK [WxH]           a display of its own; sets DISPLAY (xvfb.sh)
#   start_game WORK GAME [ARGS]     the game with its saves in WORK/data and its debug log in
#                                   WORK/game.log; waits for its window; sets game_pid, wid, log
#   wait_log PATTERN [S]            until a line of the game's log matches (30 s unless told)
#   scene, wait_scene SCENE [S]     the last scene the game logged ("room game, paused,
#                                   windowed"); until it is SCENE (30 s unless told)
#   wait_picture FILE               screenshots the window into FILE until something is drawn;
#                                   sets lit (the share not black) and colours
#   point_at X Y, room_click X Y    the pointer onto a room position, wherever the picture sits
#                                   (checked); and a click there
#   wait_exit [S]                   until the game ends (15 s unless told); sets status
#   also_kill PID                   ends PID too when the script ends
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
game_pid= wid= log=
xvfb_also_kill=()
xvfb_cleanup() {
    local p
    for p in "$game_pid" "${xvfb_also_kill[@]}" "$xvfb_pid"; do
        [[ -n $p ]] && kill "$p" 2>/dev/null || true
    done
}
trap xvfb_cleanup EXIT
also_kill() { xvfb_also_kill+=("$1"); }
fail() { echo "FAIL: $*"; [[ -n $log && -f $log ]] && sed 's/^/  game: /' "$log" | tail -20; exit 1; }

need_tools() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
}

# xvfb_poll S COMMAND [ARGS]: runs the command every 0.05 s for up to S s; true once it is.
xvfb_poll() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

# In a sanitizer build the exit status must not count what the system's own libraries
# (D-Bus, the GL driver) keep until exit; our code's leaks are the unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_game() {
    local dir=$1 game=$2
    shift 2
    mkdir -p "$dir/data"
    log=$dir/game.log
    EYEBOUNCE_VERBOSE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME="$dir/data" \
        "$game" "$@" >"$log" 2>&1 &
    game_pid=$!
    wid=
    xvfb_poll 40 xvfb_window_shown || fail "no window within 40 s"
}
xvfb_window_shown() {
    wid=$(xdotool search --onlyvisible --name '^Eyebounce$' 2>/dev/null | head -1 || true)
    [[ -n $wid ]] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    return 1
}

# Whether the log has a line matching $1; fails when the game has ended without one.
xvfb_logged() {
    grep -q -- "$1" "$log" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
    return 1
}
wait_log() { xvfb_poll "${2:-30}" xvfb_logged "$1" || fail "no \"$1\" within ${2:-30} s"; }

scene() { grep '^eyebounce: room ' "$log" | tail -1 | sed 's/^eyebounce: //'; }
xvfb_in_scene() {
    [[ $(scene) == "$1" ]] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
    return 1
}
wait_scene() { xvfb_poll "${2:-30}" xvfb_in_scene "$1" || fail "the scene is \"$(scene)\", not \"$1\""; }
# The button lit now, as the verbose log last told it.
lit() { sed -n 's/^eyebounce: lit: //p' "$log" | tail -1; }
lit_is() { [[ $(lit) == "$1" ]]; }

# Drawn: more than 1 % of the picture is not black, in more than two colours.
xvfb_drawn() {
    import -window "$wid" "$1" || fail "no screenshot"
    lit=$(convert "$1" -colorspace Gray -threshold 0 -format '%[fx:mean]' info:)
    colours=$(identify -format '%k' "$1")
    awk -v f="$lit" 'BEGIN { exit !(f > 0.01) }' && ((colours > 2))
}
wait_picture() {
    xvfb_poll 30 xvfb_drawn "$1" || fail "the window shows nothing: $lit of it lit, $colours colours"
}

# The picture is the room (96 x 160) scaled to fit the window, centred.
point_at() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local s=$((WIDTH * 160 < HEIGHT * 96 ? WIDTH * 1000 / 96 : HEIGHT * 1000 / 160))
    local ox=$(((WIDTH - 96 * s / 1000) / 2)) oy=$(((HEIGHT - 160 * s / 1000) / 2))
    local px=$((ox + $1 * s / 1000)) py=$((oy + $2 * s / 1000)) wx=$X wy=$Y
    xdotool mousemove --window "$wid" "$px" "$py"
    eval "$(xdotool getmouselocation --shell)"
    ((X - wx == px && Y - wy == py)) || fail "pointer at $X,$Y, not over room point $1,$2"
}
room_click() {
    point_at "$1" "$2"
    xdotool click 1
}

xvfb_game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_exit() {
    xvfb_poll "${1:-15}" xvfb_game_ended || fail "the game did not end"
    status=0
    wait "$game_pid" || status=$?
    game_pid=
}
