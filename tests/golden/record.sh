#!/usr/bin/env bash
# Records the golden replays again, on purpose, after a change that alters how the game plays:
#   tests/golden/record.sh [path/to/eyebounce-sim]    (default: build/eyebounce-sim)
# Each replay is checked by ctest on every test run (Golden.*). Commit the new files with the
# change that made them differ, saying why the game plays differently now.
set -euo pipefail
cd "$(dirname "$0")"
sim="${1:-../../build/eyebounce-sim}"
record() { # name, then the runner's arguments
    local name="$1"
    shift
    "$sim" --record "$name.ebr" "$@" 2>/dev/null
    "$sim" --replay "$name.ebr" 2>/dev/null
}
# From the title screen, the autopilot as a weak player: a short run to a game over.
record short --seed 7 --autopilot --skill 0 --steps 6000
# Every powerup owned and on, so they drop and are caught through the run.
record powerups --seed 3 --autopilot --powerups all --steps 6000
# A strong player from level 0 past level 10.
record long --seed 5 --autopilot --steps 15000
