#!/usr/bin/env bash
# Installs what building and playing the game needs (no test, web or packaging tools), builds
# the game and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build desktop
if grep -qx 'EYEBOUNCE_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null; then
  cmake --preset default >/dev/null # a developer's build folder, tests and all, stays as it is
else
  cmake --preset default -DEYEBOUNCE_TESTS=OFF -DEYEBOUNCE_BENCH=OFF >/dev/null
fi
cmake --build --preset default -j "$(nproc)" --target eyebounce

if [[ ! -x build/eyebounce ]]; then
  echo "play.sh: the build made no eyebounce program" >&2
  exit 1
fi
exec build/eyebounce "$@"
