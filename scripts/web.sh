#!/usr/bin/env bash
# The game in a web browser: installs what is needed (apt-get), builds the WebAssembly page into
# build-web/site/ and serves it on http://127.0.0.1:8080 until Ctrl+C.
#   --build-only   build and stop
#   --port N       serve on port N instead
# build-web/site/ is the whole page: copy the folder to any static web host.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; }
port=8080
serve=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) [[ $# -ge 2 ]] || { echo "web.sh: --port wants a number" >&2; exit 2; }; port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    -h|--help) usage; exit 0 ;;
    *) echo "web.sh: unknown argument \"$1\"" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "web.sh: --port wants a number from 1 to 65535, not \"$port\"" >&2
  exit 2
fi

bash scripts/deps.sh
# emcc runs JavaScript tools that need Debian's node modules (acorn); a node that is not
# Debian's does not look for them there.
if [[ -d /usr/share/nodejs ]]; then export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}; fi

emcmake cmake -S src/apps/web -B build-web -G "Unix Makefiles" >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}"
echo "web.sh: the page is in build-web/site/ ($(du -sh build-web/site | cut -f1))"

if ((serve)); then
  echo "web.sh: serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 src/apps/web/serve.py build-web/site --port "$port"
fi
