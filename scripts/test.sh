#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: the
# normal build, an ASan+UBSan build, a TSan build of the window host and a
# short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== ASan + UBSan build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKEGEL_SANITIZE=address,undefined \
  -DKEGEL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE window

echo "== TSan build and the tests of the window host's threads"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKEGEL_SANITIZE=thread -DKEGEL_BENCH=OFF \
  >/dev/null
cmake --build build-tsan -j"$jobs" --target kegel_tests
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L threads

echo "== Fuzz targets (clang): a short run of each from its kept corpus"
scripts/fuzz.sh 20

echo "All tests passed."
