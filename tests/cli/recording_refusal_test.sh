#!/usr/bin/env bash
# A recording that cannot be read or is malformed, and one that cannot be
# written, are refused at start with one sentence; the program starts no
# session and touches nothing of the game directory (nor seeds the per-user
# one).  The sentence shows the recording's words escaped and shortened.  An
# old recording survives a game that cannot start.
#
# usage: recording_refusal_test.sh KEGELRACE
set -euo pipefail
kegelrace=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/home" "$work/keep"
printf 'kegelrace recording 1\noptions --adapter vga\nclock 0\nkey 5 x\nkey 4 y\n' >"$work/order.rec"
printf 'kegelrace recording 1\noptions --windowed\nclock 0\n' >"$work/options.rec"
printf 'kegelrace recording 1\noptions\nclock noon\n' >"$work/clock.rec"
printf 'kegelrace recording 1\noptions \033]0;owned\007\nclock 0\n' >"$work/escape.rec"
{ printf 'kegelrace recording 1\noptions --adapter '; head -c 4000 /dev/zero | tr '\0' 'x'
  printf '\nclock 0\n'; } >"$work/long.rec"
{ printf 'kegelrace recording 1\noptions --adapter '; head -c 10000000 /dev/zero | tr '\0' 'x'; } \
  >"$work/huge.rec"
mkfifo "$work/fifo.rec"

failures=0
check() {  # ARGUMENTS... -- EXPECTED-SENTENCE-START
  local args=() expected
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  expected=$2
  local status=0
  (cd "$work/game" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    timeout 20 "$kegelrace" "${args[@]}" </dev/null >"$work/out" 2>"$work/err") || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF "kegelrace: $expected" "$work/err" ||
    grep -q $'\033' "$work/err" || [ "$(wc -c <"$work/err")" -gt 400 ] ||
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
check --headless --replay "$work/escape.rec" -- \
  "$work/escape.rec: line 2: \\x1b]0;owned\\x07 is not an option a recording keeps"
check --headless --replay "$work/long.rec" -- \
  "$work/long.rec: line 2: --adapter takes vga, hercules or cga, not 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"
check --headless --replay "$work/huge.rec" -- "$work/huge.rec: line 2: longer than 4096 bytes"
# A named pipe that nothing reads is refused at once rather than waited for.
check --headless --record "$work/fifo.rec" -- \
  "cannot write the recording $work/fifo.rec: a named pipe that no program reads"

# Without a display the window cannot start: the old recording stays whole
# and nothing is left beside it.
printf 'kegelrace recording 1\noptions --adapter vga\nclock 0\nkey 5 x\n' >"$work/keep/keep.rec"
cp "$work/keep/keep.rec" "$work/keep.copy"
status=0
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" \
  XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  "$kegelrace" --record "$work/keep/keep.rec" </dev/null >/dev/null 2>"$work/err") || status=$?
if [ "$status" -ne 2 ] || ! cmp -s "$work/keep/keep.rec" "$work/keep.copy" ||
  [ "$(ls -A "$work/keep")" != keep.rec ]; then
  echo "refusal test: a window that could not start changed the old recording (status $status):" >&2
  ls -la "$work/keep" >&2
  sed 's/^/  /' "$work/err" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "refusal test: every bad recording was refused at start, an old one kept"
