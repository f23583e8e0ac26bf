#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (options are passed on,
# for example --windowed).  It builds the game alone, in build/play: the test
# command has a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
exec build/play/kegelrace "$@"
