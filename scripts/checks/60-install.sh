#!/usr/bin/env bash
# The installed game and its Debian package (needs the default build of 20-default).
set -euo pipefail
bash tests/packaging/install_test.sh build
