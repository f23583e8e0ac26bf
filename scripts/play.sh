#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (options are passed on,
# for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEGEL_TESTS=OFF -DKEGEL_BENCH=OFF >/dev/null
cmake --build build --target kegelrace -j"$(nproc)"
exec build/kegelrace "$@"
