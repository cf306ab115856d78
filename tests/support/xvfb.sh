# A virtual X display of its own for a test (sourced, not run). The caller defines fail and
# kills $xvfb_pid at its end.
#   start_xvfb WORK [WxH]   starts Xvfb (1280x1024 unless told), waits until it answers, sets DISPLAY
xvfb_pid=
start_xvfb() {
    # Xvfb picks a free display itself and writes its number once it listens. -noreset: an X
    # server left by its last client resets, and a client connecting meanwhile is refused; the
    # game would then fall back on a driver without a window.
    Xvfb -displayfd 3 -noreset -screen 0 "${2:-1280x1024}x24" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 300); do [[ -s $1/display ]] && break; sleep 0.1; done
    [[ -s $1/display ]] || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
    export DISPLAY=":$(tr -d '[:space:]' <"$1/display")"
    # A busy machine may still refuse the first clients for a moment: wait until it answers.
    for _ in $(seq 300); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
    xprop -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}
