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
# emscripten's JavaScript tools need Debian's acorn, which a node from
# elsewhere on the PATH does not find by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)

# The glyph tables and the icons come from the native tools, as in the native
# build; each build has a folder of its own under build/, the page's files go
# to build-web/.
native=build/web-tools
wasm=build/web
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DKEGEL_TESTS=OFF -DKEGEL_BENCH=OFF \
  >/dev/null
cmake --build "$native" --target glyphgen iconmaker -j"$jobs"
"$native/glyphgen" /usr/share/fonts/pc "$native/glyph_tables.new.cpp"
cmake -E copy_if_different "$native/glyph_tables.new.cpp" "$native/glyph_tables.cpp"
"$native/iconmaker" data "$native/page-icons" "$native/page-icons/window_icon_pixels.cpp"

emcmake cmake -S hosts/page -B "$wasm" -DCMAKE_BUILD_TYPE=Release \
  -DKEGEL_GLYPH_SOURCE="$PWD/$native/glyph_tables.cpp" \
  -DKEGEL_ICON_DIR="$PWD/$native/page-icons" \
  -DKEGEL_SITE_DIR="$PWD/build-web" >/dev/null
cmake --build "$wasm" -j"$jobs"
echo "The page is in build-web/."

[ "$serve" -eq 1 ] || exit 0
exec node scripts/serve-web.mjs build-web --port "$port"
