#!/usr/bin/env bash
# Takes the screenshots the metainfo shows (packaging/screenshots/title.png and play.png)
# from the real game in a virtual X display. Builds the game first if needed.
#   scripts/screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-packaging/screenshots}
game=build/eyebounce
[[ -x $game ]] || { cmake --preset default >/dev/null && cmake --build --preset default --target eyebounce; }
work=$(mktemp -d)
source tests/support/xvfb_game.sh
trap 'xvfb_cleanup; rm -rf "$work"' EXIT
mkdir -p "$out" "$work/data/eyebounce"
# A player who has seen the tutorial: Play goes straight into the game.
printf '[Settings]\nforceTutorial=0\n' >"$work/data/eyebounce/Ping.pong"
start_xvfb "$work"
start_game "$work" "$PWD/$game"
sleep 1.5
import -window "$wid" "$out/title.png"
room_click 48 80 # Play
sleep 14         # the first wave has come down and the ball is in play
import -window "$wid" "$out/play.png"
identify -format '%f %wx%h\n' "$out/title.png" "$out/play.png"
