#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite, each
# stage with its own preset and build folder (build/PRESET): the release build
# with every test, the real window on a virtual display included; an
# ASan+UBSan build; a TSan build of the window host's threads; a short run of
# each fuzz target; last, the browser build (the web preset, as scripts/web.sh
# makes it) with its page in a headless Chromium, compared with the release
# build's headless program.  A stage that finds no tests fails.  Each stage
# says how long it took, and the end a summary of them all.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

summary=()
current=""
started=$SECONDS
# Runs one stage: its name, then its command.
stage() {
  current=$1
  shift
  echo "== $current"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  echo "-- $current: ${took} s"
  summary+=("$(printf '%6d s  %s' "$took" "$current")")
  current=""
}
report() {
  local status=$?
  echo "== Summary"
  local line
  for line in "${summary[@]}"; do echo "$line"; done
  [ -z "$current" ] || echo "failed    $current"
  echo "$(printf '%6d s  in all' $((SECONDS - started)))"
  [ "$status" -eq 0 ] && echo "All tests passed."
  return "$status"
}
trap report EXIT

# Configures, builds and tests one preset of CMakePresets.json.
preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
  ctest --preset "$1" -j"$jobs" --no-tests=error
}

stage "Installing what is missing" scripts/install-deps.sh --tests
stage "Release build and tests" preset release
stage "ASan + UBSan build and tests" preset asan-ubsan
stage "TSan build and the tests of the window host's threads" preset tsan
stage "Fuzz targets (clang): a short run of each from its kept corpus" scripts/fuzz.sh 20
stage "Web build and the page in a headless Chromium" \
  bash -c 'scripts/web.sh --build-only && ctest --preset web -j4 --no-tests=error'
