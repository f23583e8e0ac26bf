#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite, each
# stage with its own preset and build folder (build/PRESET): the release build
# with every test, the real window on a virtual display included; an
# ASan+UBSan build; a TSan build of the window host's threads; a short run of
# each fuzz target.  A stage that finds no tests fails.  Last, the browser
# build (scripts/web.sh) with its page in a headless Chromium, compared with
# the release build's headless program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

# Configures, builds and tests one preset of CMakePresets.json.
stage() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs" --no-tests=error
}

echo "== Release build and tests"
stage release

echo "== ASan + UBSan build and tests"
stage asan-ubsan

echo "== TSan build and the tests of the window host's threads"
stage tsan

echo "== Fuzz targets (clang): a short run of each from its kept corpus"
scripts/fuzz.sh 20

echo "== Web build and the page in a headless Chromium"
scripts/web.sh --build-only
KEGEL_SITE="$PWD/build-web" KEGEL_PROGRAM="$PWD/build/release/kegelrace" \
  node --test tests/web/*.test.mjs

echo "All tests passed."
