#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Eyebounce need. The lists
# live in scripts/packages/*.txt, one package a line (# starts a comment), one file a concern;
# scripts/test.sh, scripts/play.sh and CI all come through this file.
set -euo pipefail
cd "$(dirname "$0")"

mapfile -t PACKAGES < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' packages/*.txt | grep -v '^$' | sort -u)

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
