#!/usr/bin/env bash
# The browser build, and the page end to end in headless Chromium: the title screen, Play,
# the tutorial's pages into play, and the settings still there after a reload.
set -euo pipefail
bash scripts/web.sh --build-only
timeout 300 python3 tests/web/end_to_end.py build-web/site
