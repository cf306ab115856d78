#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, the "fuzz" preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one briefly from its seed corpus. Bounded: every
# target gets FUZZ_SECONDS (default 20) of fuzzing, JOBS of them at a time. A finding fails the
# check and leaves the input that caused it in build-fuzz/fuzz/findings/.
# To run one target for longer: scripts/fuzz.sh NAME SECONDS (see the README).
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=${JOBS:-$(nproc)}
export FUZZ_SECONDS=${FUZZ_SECONDS:-20}

cmake --preset fuzz
cmake --build --preset fuzz -j "$JOBS"

mapfile -t targets < build-fuzz/fuzz/targets.txt
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash scripts/fuzz.sh {} "$FUZZ_SECONDS" --quiet
