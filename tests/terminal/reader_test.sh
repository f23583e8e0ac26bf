#!/usr/bin/env bash
# Plays the seeded game in the terminal host's screen-reader mode in tmux:
# everything it writes must be whole lines and nothing else (no escape
# sequence: no cursor movement, no colours), the front end's own keys F1 to
# F5 must be answered without reaching the game, and the lines must carry the
# seeded game's transcript in its order.  The game starts at noon: the
# terminal's clock stands still there (libfaketime) and it records its game,
# so it runs on virtual time from noon, as the headless program does with
# --clock 43200.
#
# usage: reader_test.sh KEGELRACE DATA_DIRECTORY TRANSCRIPT
source "$(dirname "$0")/common.sh"
kegelrace=$(realpath "$1")
data=$(realpath "$2")
transcript=$(realpath "$3")
enter_game_directory "$data"

fail() {
  echo "reader test: $*" >&2
  [ -s terminal.err ] && sed 's/^/  stderr: /' terminal.err >&2
  [ -s said.txt ] && tail -n 5 said.txt | sed 's/^/  said: /' >&2
  exit 1
}

faketime_library=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
[ -n "$faketime_library" ] || fail "libfaketime is missing"
game=$(game_lines "$setup_lines" --clock 43200)
# (A program built with AddressSanitizer lets the clock's library come first.)
start_terminal 100 30 xterm-256color "TZ=UTC LD_PRELOAD=$faketime_library \
  FAKETIME='2024-01-01 12:00:00' FAKETIME_DONT_FAKE_MONOTONIC=1 \
  ASAN_OPTIONS=verify_asan_link_order=0" --screen-reader
tmux -S "$socket" pipe-pane -o "cat >>said.raw"
said() { tr -d '\r' <said.raw >said.txt 2>/dev/null || true; }
saying() { # TEXT SECONDS
  for _ in $(seq $(($2 * 5))); do
    said
    grep -qF -- "$1" said.txt && return 0
    sleep 0.2
  done
  return 1
}

saying "F5: zeg het nog eens" 10 || fail "the front end's keys are not told first"
send_lines "$(printf '%s\n' "$game" | head -n 5)"
saying "Anna is aan de beurt: druk op een toets om te gooien." 60 || fail "the first throw is not asked"
# The front end's keys at the first throw, where the game takes any key: none
# of them throws.
for key in F1 F2 F3 F4 F5; do tmux -S "$socket" send-keys "$key"; done
saying "Anna is aan de beurt: druk op een toets om te gooien." 5
answers=("Anna: pion 1 thuis, pion 2 thuis, pion 3 thuis en pion 4 thuis."
  "Anna: pion 1 thuis, pion 2 thuis, pion 3 thuis en pion 4 thuis; Bert: pion 1 thuis"
  "Er is nog niet gegooid."
  "Toetsen: k, K of F10, of een andere toets.")
for answer in "${answers[@]}"; do
  saying "$answer" 5 || fail "no answer '$answer'"
done
[ "$(grep -cF "Anna is aan de beurt: druk op een toets om te gooien." said.txt)" -eq 2 ] ||
  fail "F5 does not say the last sentence again"
grep -q "gooit" said.txt && fail "a front-end key reached the game"

send_lines "$(printf '%s\n' "$game" | sed -n '6,$p')"
ended 400 || fail "the game does not end"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
replays_headless
said
if LC_ALL=C grep -q $'\x1b' said.raw; then fail "an escape sequence was written"; fi
# Every line of the transcript, in its order, among the lines said.
awk 'NR == FNR {want[++n] = $0; next} i < n && $0 == want[i + 1] {i++}
     END {if (i < n) {print "missing from line " i + 1 ": " want[i + 1]; exit 1}}' \
  "$transcript" said.txt >missing.txt || fail "$(cat missing.txt)"
echo "reader test: $(wc -l <said.txt) lines, the seeded game's transcript among them, no escape"
