#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/
# (the page's files, ready to publish as they are) and serves it at
# http://127.0.0.1:8080/.  Options: --port N, --build-only.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port=$2
      shift 2
      ;;
    --port=*) port=${1#--port=}; shift ;;
    --build-only) serve=0; shift ;;
    -h|--help) echo "usage: scripts/web.sh [--port N] [--build-only]"; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port needs a number from 1 to 65535" >&2
  exit 2
fi

scripts/install-deps.sh --web
jobs=$(nproc)

# The web preset (build/web): emscripten's toolchain, with a native build of
# the glyph generator and the icon maker inside; the page's files go to
# build-web/.  A folder that an older version of this script configured from
# hosts/page alone is made afresh.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/hosts/page$' build/web/CMakeCache.txt; then
  rm -rf build/web
fi
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
echo "The page is in build-web/."

[ "$serve" -eq 1 ] || exit 0
exec node scripts/serve-web.mjs build-web --port "$port"
