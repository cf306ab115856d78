# Sourced by the desktop benchmarks: a work folder, a virtual X display of its own and no
# sound device; both are gone when the script exits (and the game, if game_pid is set).
work=$(mktemp -d)
game_pid=
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/xvfb.sh"
start_xvfb "$work" "${XVFB_SIZE:-1280x1024}"
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
