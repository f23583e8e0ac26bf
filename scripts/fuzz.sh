#!/usr/bin/env bash
# Builds the fuzz targets with clang (the fuzz preset) and runs each for
# SECONDS (default 20) from its kept corpus in fuzz/corpus (scripts/fuzz-one.sh
# runs each).  New inputs go to build/fuzz/corpus; an input that breaks a
# target is copied to fuzz/crashes/NAME, where the test suite replays it.
#
# usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build/fuzz

cmake --preset fuzz >/dev/null
targets=(draw_macro note_macro number_items text_number line_item protocol recording settings_file
  room_message key_decoder)
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  # The inputs that once broke the target run first, as part of the corpus.
  kept=("fuzz/corpus/$target")
  [ -d "fuzz/crashes/$target" ] && kept+=("fuzz/crashes/$target")
  scripts/fuzz-one.sh "$target" "$build/fuzz/${target}_fuzz" "$seconds" "$build" \
    "$build/corpus/$target" "${kept[@]}" || failed+=("$target")
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
