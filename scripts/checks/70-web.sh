#!/usr/bin/env bash
# The browser build; its renderer drawn and read back in a page; the game's page end to end in
# headless Chromium (the title screen, Play, the tutorial's pages into play, touch, keys, the
# settings still there after a reload, Quit and its page); the page around it (see below); the engine's and the game's test suites built to
# WebAssembly under node; the runner built to WebAssembly tracing as the native one; and the
# golden replays recorded natively verifying in it.
set -euo pipefail
bash scripts/web.sh --build-only
timeout 120 python3 tests/backends/web/renderer_test.py build-web/tests
timeout 300 python3 tests/apps/web/end_to_end.py build-web/site
# The page around the game: two tabs and the saves, touch hold, a hidden page's sound, whole
# device pixels, offline play, a frame, each error page, and a replay played from its address.
timeout 300 python3 tests/apps/web/page_test.py build-web/site tests/golden/short.ebr
# Left out there: a file size limit (how the native suite makes a write fail half-way) has no
# effect, and the saves' worker thread, whose queue one test holds up, does not exist (the
# browser build writes on the caller's thread).
timeout 300 node build-web/tests/eyebounce_tests.js --gtest_brief=1 \
  --gtest_filter=-HeadlessStorage.AFailedWriteKeepsTheOldFile:HeadlessStorage.QueuedWritesKeepTheirOrderAndTheNewestWins
# The native runner as the sources stand (nothing to do after the default check).
[[ -f build/CMakeCache.txt ]] || cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}" --target eyebounce-sim >/dev/null
timeout 300 python3 tests/apps/web/same_trace.py build/eyebounce-sim build-web/tests/eyebounce-sim.js
# The golden replays, recorded by the native build, play the same in the WebAssembly runner.
for replay in tests/golden/*.ebr; do
  timeout 300 node build-web/tests/eyebounce-sim.js --replay "$replay" 2>/dev/null | tail -n 1
done
