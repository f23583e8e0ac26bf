#!/usr/bin/env bash
# Runs one fuzz target for SECONDS from its corpus folders and says how it
# went.  An input that breaks the target is copied to fuzz/crashes/NAME, so
# that the test suite replays it from then on.  A timeout counts only when the
# input is slow again when it runs alone: on a machine loaded by other work an
# input can stall for seconds without any fault of the target's, and then the
# run is taken as passed, with one line that says so.
#
# usage: fuzz-one.sh NAME BINARY SECONDS WORK [CORPUS...]
#   WORK holds the target's log and the inputs that broke it; the first
#   CORPUS folder takes the new inputs.  KEGEL_FUZZ_KEEP names another folder
#   than fuzz/crashes to keep broken inputs in (for the script's own test).
set -euo pipefail
name=$1 binary=$2 seconds=$3 work=$4
shift 4
root="$(cd "$(dirname "$0")/.." && pwd)"
keep_in=${KEGEL_FUZZ_KEEP:-$root/fuzz/crashes}/$name
# The longest an input may take, alone or under load.
limit=10

mkdir -p "$work/crashes"
dictionary=()
[ -f "$root/fuzz/$name.dict" ] && dictionary=(-dict="$root/fuzz/$name.dict")
log="$work/$name.log"
prefix="$work/crashes/$name-"
rm -f "$prefix"*
if "$binary" "${dictionary[@]}" -max_total_time="$seconds" -timeout="$limit" \
  -print_final_stats=1 -artifact_prefix="$prefix" "$@" >"$log" 2>&1; then
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$name: ${runs:-?} executions in ${seconds} s"
  exit 0
fi

shopt -s nullglob
broken=("$prefix"*)
keep() {
  mkdir -p "$keep_in"
  cp "${broken[@]}" "$keep_in/"
}
if [ ${#broken[@]} -eq 1 ] && [[ "$(basename "${broken[0]}")" == "$name-timeout-"* ]]; then
  alone="$work/$name.alone.log"
  if "$binary" -timeout="$limit" -runs=1 "${broken[0]}" >"$alone" 2>&1; then
    echo "$name: an input stalled past ${limit} s under load but runs in time alone; not a fault"
    exit 0
  fi
  echo "$name: FAILED: an input takes more than ${limit} s even alone (kept in fuzz/crashes/$name)"
  keep
  tail -n 30 "$alone"
  exit 1
fi
echo "$name: FAILED (see $log)"
[ ${#broken[@]} -eq 0 ] || { keep; echo "$name: the input that broke it is kept in fuzz/crashes/$name"; }
tail -n 30 "$log"
exit 1
