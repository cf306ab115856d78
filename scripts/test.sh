#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: each check in scripts/checks/, in the
# order of their names (formatting, the default build, the sanitizer build, ...). Fails when
# any check fails; prints how long each took.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
export JOBS=${JOBS:-$(nproc)}

total_start=$SECONDS
for check in scripts/checks/*.sh; do
  name=$(basename "$check" .sh)
  echo "== $name"
  start=$SECONDS
  bash "$check"
  echo "== $name: done in $((SECONDS - start)) s"
done
echo "== every check passed in $((SECONDS - total_start)) s"
