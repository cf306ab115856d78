#!/usr/bin/env bash
# The default (optimised) build and every test in it.
set -euo pipefail
cmake --preset default
cmake --build --preset default -j "$JOBS"
ctest --preset default -j "$JOBS" --output-on-failure
