#!/usr/bin/env bash
# Installs the Debian packages Eyebounce needs. The lists live in scripts/packages/*.txt, one
# package a line (# starts a comment), one file a concern. With no arguments every list is
# installed (what the test command and CI need); with names, only those lists:
#   deps.sh build desktop     what building and playing the game needs (play.sh)
#   deps.sh --list NAMES...   prints the packages instead of installing them
# The scripts are made for apt-based systems (Debian, Ubuntu and their kin).
set -euo pipefail
cd "$(dirname "$0")"

list_only=false
if [[ ${1:-} == --list ]]; then
  list_only=true
  shift
fi
files=()
for name in "$@"; do
  [[ -f packages/$name.txt ]] || { echo "deps.sh: no package list packages/$name.txt" >&2; exit 2; }
  files+=("packages/$name.txt")
done
[[ ${#files[@]} -gt 0 ]] || files=(packages/*.txt)

mapfile -t PACKAGES < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${files[@]}" | grep -v '^$' | sort -u)
if $list_only; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

if ! command -v apt-get >/dev/null; then
  echo "deps.sh: no apt-get here; install these (or your system's names for them) by hand:" >&2
  printf '  %s\n' "${PACKAGES[@]}" >&2
  exit 1
fi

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
# Another install (a fresh machine's own updates) may hold the package manager's lock a while.
apt=(apt-get -o DPkg::Lock::Timeout=300)
"${sudo[@]}" "${apt[@]}" update
"${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${PACKAGES[@]}"
