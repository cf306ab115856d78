#!/usr/bin/env bash
# The browser build; its renderer drawn and read back in a page; and the game's page end to end
# in headless Chromium: the title screen, Play, the tutorial's pages into play, touch, and the
# settings still there after a reload.
set -euo pipefail
bash scripts/web.sh --build-only
timeout 120 python3 tests/web/renderer_test.py build-web/tests
timeout 300 python3 tests/web/end_to_end.py build-web/site
