# Shell helpers to run the desktop game in a virtual X display (sourced, not run).
#   start_xvfb WORK               a display of its own; sets DISPLAY (xvfb.sh)
#   start_game WORK GAME [ARGS]   the game with its saves in WORK/data; sets game_pid, wid
#   room_click X Y                a click at a room position, wherever the picture sits
#   wait_exit                     waits up to 15 s; sets status
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
game_pid= wid=
xvfb_cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap xvfb_cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f ${work:-/nonexistent}/game.log ]] && sed 's/^/  game: /' "$work/game.log" | tail -20; exit 1; }

start_game() {
    local dir=$1 game=$2
    shift 2
    mkdir -p "$dir/data"
    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_DATA_HOME="$dir/data" "$game" "$@" >"$dir/game.log" 2>&1 &
    game_pid=$!
    local t0=$SECONDS
    wid=
    while [[ -z $wid ]]; do
        wid=$(xdotool search --onlyvisible --name '^Eyebounce$' 2>/dev/null | head -1 || true)
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        ((SECONDS - t0 < 20)) || fail "no window within 20 s"
        if [[ -z $wid ]]; then sleep 0.05; fi
    done
}

# The picture is the room (96 x 160) scaled to fit the window, centred.
room_click() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local s=$((WIDTH * 160 < HEIGHT * 96 ? WIDTH * 1000 / 96 : HEIGHT * 1000 / 160))
    local ox=$(((WIDTH - 96 * s / 1000) / 2)) oy=$(((HEIGHT - 160 * s / 1000) / 2))
    xdotool mousemove --window "$wid" $((ox + $1 * s / 1000)) $((oy + $2 * s / 1000))
    sleep 0.1
    xdotool click 1
}

wait_exit() {
    for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    status=0
    wait "$game_pid" || status=$?
    game_pid=
}
