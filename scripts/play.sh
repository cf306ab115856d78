#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target eyebounce

game=$(find build -type f -name eyebounce -perm -u+x | head -n 1)
if [[ -z "$game" ]]; then
  echo "play.sh: the build made no eyebounce program" >&2
  exit 1
fi
exec "$game" "$@"
