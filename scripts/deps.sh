#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Eyebounce need. The one list
# of them lives here; scripts/test.sh, scripts/play.sh and CI all come through this file.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config   # compiler and build
  libsdl2-dev libopenal-dev libx11-dev # the desktop game: window, input, drawing, sound
  nlohmann-json3-dev libsimpleini-dev libstb-dev # files and image/sound decoding
  libgtest-dev libgmock-dev libbenchmark-dev     # tests and benchmarks
  xvfb xauth xdotool x11-utils imagemagick       # the end-to-end test of the real window
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# On a machine that has everything, a developer's run skips apt; CI always asks it.
if [[ ${#missing[@]} -eq 0 && "${CI:-}" != "true" ]]; then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${PACKAGES[@]}"
