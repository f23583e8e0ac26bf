#!/usr/bin/env bash
# Ends the program at random moments while it saves the colours again and
# again: SIGKILL, and SIGINT, SIGTERM and SIGHUP.  KLEUR always holds the old
# or the new colours, never part of them.  A killed save may leave its
# temporary file, which the next start removes; the other signals end the
# program cleanly, so it leaves none, and it ends by that signal.
#
# usage: kill_test.sh KEGELRACE DATA_DIRECTORY [ROUNDS]
source "$(dirname "$0")/common.sh"
rounds=${3:-120}

# Colour 1 becomes 15 or 13 and is saved, over and over, for longer than the
# program lives; the keys that land on another prompt than the throw prompt
# move the game on (a pawn, the choice after a six, another game).
{
  printf 'key x y 2 enter enter\nrun\n'
  for _ in $(seq 6000); do
    printf 'key k 1 6 esc s 2 3 4 j x y 2 enter enter\nrun\n'
    printf 'key k 1 4 esc s 1 2 3 j x y 2 enter enter\nrun\n'
  done
} >"$work/saves"
line() { printf ' %s \r\n' "$@"; }
shipped=$(cat "$data/KLEUR" | od -An -c)
fifteen=$(line 15 2 60 4 0 | od -An -c)
thirteen=$(line 13 2 60 4 0 | od -An -c)

check_colours() {
  local now
  now=$(od -An -c <"$work/game/KLEUR")
  [ "$now" = "$shipped" ] || [ "$now" = "$fifteen" ] || [ "$now" = "$thirteen" ] ||
    fail "$1: KLEUR holds neither the old nor the new colours:$now"
}

fresh_directory
left=0
signals=(KILL INT KILL TERM KILL HUP)
for round in $(seq "$rounds"); do
  signal=${signals[$((round % 6))]}
  (cd "$work/game" && exec "$kegelrace" --headless <"$work/saves" >/dev/null 2>&1) &
  program=$!
  sleep "0.$(printf '%03d' $((RANDOM % 300 + 20)))"
  kill -s "$signal" "$program" 2>/dev/null || true
  status=0
  { wait "$program"; } 2>/dev/null || status=$?
  check_colours "round $round ($signal)"
  if [ "$signal" = KILL ]; then
    left=$((left + $(temporary_files)))
  else
    [ "$(temporary_files)" -eq 0 ] || fail "round $round: SIG$signal left a temporary file"
    # Ended by the signal, or it had already ended by itself.
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || [ "$status" -eq 0 ] ||
      fail "round $round: SIG$signal gave exit status $status"
  fi
  # The next start removes what a killed save left behind.
  (cd "$work/game" && echo quit | "$kegelrace" --headless >/dev/null)
  [ "$(temporary_files)" -eq 0 ] || fail "round $round: a temporary file survived the next start"
done
echo "kill test: $rounds rounds, KLEUR always whole; $left temporary files left by SIGKILL, all removed at the next start"
