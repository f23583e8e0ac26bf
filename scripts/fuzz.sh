#!/usr/bin/env bash
# Builds the fuzz targets with clang (the fuzz preset) and runs each for
# SECONDS (default 20) from its kept corpus in fuzz/corpus.  New inputs go to
# build/fuzz/corpus, inputs that break a target to build/fuzz/crashes; keep
# those under fuzz/crashes/NAME so the test suite replays them.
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
  mkdir -p "$build/corpus/$target" "$build/crashes"
  dictionary=()
  [ -f "fuzz/$target.dict" ] && dictionary=(-dict="fuzz/$target.dict")
  # The inputs that once broke the target run first, as part of the corpus.
  kept=("fuzz/corpus/$target")
  [ -d "fuzz/crashes/$target" ] && kept+=("fuzz/crashes/$target")
  log="$build/$target.log"
  if "$build/fuzz/${target}_fuzz" "${dictionary[@]}" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
    "$build/corpus/$target" "${kept[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} executions in ${seconds} s"
  else
    echo "$target: FAILED (see $log)"
    tail -n 30 "$log"
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
