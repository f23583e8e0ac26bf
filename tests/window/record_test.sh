#!/usr/bin/env bash
# Plays the windowed program with --record on a virtual X display, a person
# against the computer, then replays the recording headless: the replay must
# take every key at the time the window took it and come to rest where the
# window's game rested when it was closed, with the same screen (characters,
# attributes, palette) and the same tones.
#
# usage: record_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"
use_virtual_display 1024x768 "$@"
kegelrace=$1
data=$2

enter_game_directory "$data"
# The window keeps its place in a settings file of its own here, not the user's.
export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy

fail() {
  echo "record test: $*" >&2
  for file in window.err replay.err; do
    [ -s "$file" ] && sed "s/^/  $file: /" "$file" >&2
  done
  exit 1
}
keys() { grep -c '^key ' game.rec || true; }

start_window "$kegelrace" --windowed --computer 1 --record game.rec || fail "no window appeared"

# Typed ahead: one key ends the opening, one the title, then two players and
# the default name for the person in seat 1.  The computer names seat 2.
xdotool windowfocus --sync "$window" key x y 2 Return
for _ in $(seq 120); do
  [ "$(grep -c ' code:13 ' game.rec || true)" -ge 2 ] && break
  sleep 0.5
done
[ "$(grep -c ' code:13 ' game.rec || true)" -ge 2 ] || fail "the names were not typed"

# The person plays with the digits 1 to 4 in turn, which every wait of a turn
# takes, until the game has taken some sixty keys.
digit=0
for _ in $(seq 400); do
  [ "$(keys)" -ge 60 ] && break
  digit=$((digit % 4 + 1))
  xdotool key "$digit"
  sleep 0.3
done
[ "$(keys)" -ge 60 ] || fail "the game took only $(keys) keys"

# The game rests once it waits for the person: nothing is taken for a while.
last=-1
for _ in $(seq 60); do
  now=$(keys)
  [ "$now" -eq "$last" ] && break
  last=$now
  sleep 5
done
kill -TERM "$program"
wait_for_end || fail "SIGTERM did not end the window"
[ "$status" -eq 0 ] || fail "the window ended with status $status"
end=$(grep '^end ' game.rec) || fail "the recording has no end line"
end=${end#end }

# The replay checks each key's time and, after the last, the end line: the
# time, the tones and the screen; it says so on standard error where they
# differ.
answer=$(printf 'run\nquit\n' | "$kegelrace" --headless --replay game.rec 2>replay.err)
[ ! -s replay.err ] || fail "the replay went apart"
[[ "$answer" == waiting* ]] || fail "the replay answered '$answer' instead of waiting"
echo "record test: $(keys) keys replayed headless to the window's end ($end)"
