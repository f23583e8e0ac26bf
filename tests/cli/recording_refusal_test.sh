#!/usr/bin/env bash
# A recording that cannot be read or is malformed, and one that cannot be
# written, are refused at start with one sentence; the program starts no
# session and touches nothing of the game directory (nor seeds the per-user
# one).
#
# usage: recording_refusal_test.sh KEGELRACE
set -euo pipefail
kegelrace=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/home"
printf 'kegelrace recording 1\noptions --adapter vga\nclock 0\nkey 5 x\nkey 4 y\n' >"$work/order.rec"
printf 'kegelrace recording 1\noptions --windowed\nclock 0\n' >"$work/options.rec"
printf 'kegelrace recording 1\noptions\nclock noon\n' >"$work/clock.rec"

failures=0
check() {  # ARGUMENTS... -- EXPECTED-SENTENCE-START
  local args=() expected
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  expected=$2
  local status=0
  (cd "$work/game" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    "$kegelrace" "${args[@]}" </dev/null >"$work/out" 2>"$work/err") || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF "kegelrace: $expected" "$work/err" ||
    [ -s "$work/out" ] || [ -n "$(find "$work/game" "$work/home" -mindepth 1)" ]; then
    echo "refusal test: ${args[*]}: status $status, stderr:" >&2
    sed 's/^/  /' "$work/err" >&2
    failures=$((failures + 1))
  fi
}

check --headless --replay "$work/none.rec" -- "cannot read the recording $work/none.rec"
check --replay "$work/order.rec" -- "$work/order.rec: line 5: the key comes before"
check --headless --replay "$work/options.rec" -- \
  "$work/options.rec: line 2: --windowed is not an option a recording keeps"
check --headless --replay "$work/clock.rec" -- "$work/clock.rec: line 3: \"clock SECONDS\""
check --headless --record "$work" -- "cannot write the recording $work"
[ "$failures" -eq 0 ] || exit 1
echo "refusal test: every bad recording was refused at start"
