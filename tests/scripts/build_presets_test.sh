#!/usr/bin/env bash
# The play command and the test command keep apart.  After the game has been
# configured for playing (tests off), the test command's configuration still
# has every test, the window's among them, in a folder of its own; and a test
# stage that finds no tests fails instead of passing.
#
# usage: build_presets_test.sh SOURCE_DIRECTORY
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "build presets test: $*" >&2
  exit 1
}

# A copy of the source tree without its build folders, so that nothing here
# touches them.
tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work" -xf -
cd "$work"

# As scripts/play.sh leaves the tree, then as scripts/test.sh configures it.
cmake --preset play >/dev/null
cmake --preset release >/dev/null
[ -f build/play/CMakeCache.txt ] && [ -f build/release/CMakeCache.txt ] ||
  fail "the play and release configurations share a build folder"
tests=$(ctest --preset release -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" -gt 0 ] || fail "the release configuration has no tests after a play build"
window=$(ctest --preset release -N -L window | sed -n 's/^Total Tests: //p')
[ "${window:-0}" -gt 0 ] || fail "the release stage runs no window test"

# Every test stage fails when it finds no tests (configured afresh without
# them: a folder keeps the test list of its last configuration with tests).
for preset in release asan-ubsan tsan; do
  rm -rf "build/$preset"
  cmake --preset "$preset" -DKEGEL_TESTS=OFF -DKEGEL_BENCH=OFF >/dev/null
  if ctest --preset "$preset" >"$preset.out" 2>&1; then
    fail "ctest --preset $preset passes with no tests: $(cat "$preset.out")"
  fi
  grep -q "No tests were found" "$preset.out" || fail "$preset: $(cat "$preset.out")"
done
