#!/usr/bin/env bash
# The window's sound while it records (or replays, the same paced host),
# written by SDL's disk audio driver to a file: with --mute it stays silent,
# without it the opening sounds, and Ctrl+F8 silences what follows and brings
# it back.  The plain window is checked the same way.
#
# usage: mute_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"
use_virtual_display 1024x768 "$@"
kegelrace=$1
data=$2

enter_game_directory "$data"
export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=disk

fail() {
  echo "mute test: $*" >&2
  [ -s window.err ] && sed 's/^/  window.err: /' window.err >&2
  exit 1
}

# Bytes of the sound file so far (mono 32-bit float samples, written at the
# pace of real time).
bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }

# The loudest sample of FILE from byte FROM to byte TO (the end without TO),
# in thousandths of full scale.
loudest() { # FILE FROM [TO]
  local to=${3:-$(bytes "$1")}
  od -An -v -t f4 -w4 -j "$2" -N $((to - $2)) "$1" |
    awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {printf "%d\n", m * 1000}'
}

# Plays the opening for SECONDS with OPTIONS, its sound into FILE, then quits.
play() { # FILE SECONDS OPTIONS...
  local file=$1 seconds=$2
  shift 2
  SDL_DISKAUDIOFILE=$file start_window "$kegelrace" --windowed "$@" || fail "no window appeared"
  sleep "$seconds"
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key ctrl+q
  wait_for_end || fail "the program did not end"
  [ "$(bytes "$file")" -gt 96000 ] || fail "$file: no sound was written"
}

play plain.raw 3
[ "$(loudest plain.raw 0)" -gt 100 ] || fail "the plain window was silent"
play plain-muted.raw 3 --mute
[ "$(loudest plain-muted.raw 0)" -eq 0 ] || fail "--mute sounded in the plain window"

play recorded.raw 3 --record a.rec
[ "$(loudest recorded.raw 0)" -gt 100 ] || fail "the recording window was silent"
play recorded-muted.raw 3 --mute --record b.rec
[ "$(loudest recorded-muted.raw 0)" -eq 0 ] ||
  fail "--mute --record sounded: $(loudest recorded-muted.raw 0) / 1000"
# A recording of the opening and its key, to be replayed.
printf 'key x\nrun\nquit\n' | "$kegelrace" --headless --record game.rec >/dev/null ||
  fail "the headless program made no recording"
play replayed.raw 3 --replay game.rec
[ "$(loudest replayed.raw 0)" -gt 100 ] || fail "the replaying window was silent"
play replayed-muted.raw 3 --mute --replay game.rec
[ "$(loudest replayed-muted.raw 0)" -eq 0 ] ||
  fail "--mute --replay sounded: $(loudest replayed-muted.raw 0) / 1000"

# Ctrl+F8 while the window records: silent from the press on, sound again
# after the second press.  The file's size tells the moment of a press only
# roughly (the driver writes through a buffer, the press reaches the program
# a little before the size is taken): 0.15 s on either side are left out.
SDL_DISKAUDIOFILE=toggled.raw start_window "$kegelrace" --windowed --record c.rec ||
  fail "no window appeared"
sleep 2
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+F8
off=$(bytes toggled.raw)
sleep 2
xdotool key ctrl+F8
on=$(bytes toggled.raw)
sleep 2
xdotool key ctrl+q
wait_for_end || fail "the program did not end"
margin=28800
[ "$(loudest toggled.raw 0 "$off")" -gt 100 ] || fail "no sound before Ctrl+F8"
silent=$(loudest toggled.raw $((off + margin)) $((on - margin)))
[ "$silent" -eq 0 ] || fail "Ctrl+F8 did not silence the recording window: $silent / 1000"
[ "$(loudest toggled.raw $((on + margin)))" -gt 100 ] || fail "a second Ctrl+F8 brought no sound"
echo "mute test: --mute and Ctrl+F8 silence the window, recording, replaying or not"
