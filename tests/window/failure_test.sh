#!/usr/bin/env bash
# A failure that ends the program in the window: with --adapter cga the
# opening cannot draw its letters and the program ends through its error
# trap.  The window stays, its last picture with the failure's sentence over
# it, until a key; the exit status is the failure's.  The close button ends
# it the same way.
#
# usage: failure_test.sh KEGELRACE DATA_DIRECTORY [SHOTS_DIRECTORY]
source "$(dirname "$0")/common.sh"
use_virtual_display 1024x768 "$@"
kegelrace=$1
data=$2
shots=${3:-}

enter_game_directory "$data"
export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy

fail() {
  echo "failure test: $*" >&2
  [ -s window.err ] && sed 's/^/  window.err: /' window.err >&2
  exit 1
}

# Waits until standard error has the failure's sentence.
reported() {
  for _ in $(seq 100); do
    grep -q '(error 5)' window.err && return 0
    sleep 0.1
  done
  fail "no failure was reported"
}

# The share of the window's picture in the box's dark blue.
box_share() {
  import -window "$window" shot.png 2>/dev/null || return 1
  convert shot.png -alpha off -fill black +opaque '#00002A' -fill white -opaque '#00002A' \
    -format '%[fx:int(mean*1000)]' info:
}

start_window "$kegelrace" --windowed --adapter cga || fail "no window appeared"
reported
sleep 1
kill -0 "$program" 2>/dev/null || fail "the window went away with the failure"
share=$(box_share) || fail "no picture of the window"
[ "$share" -ge 20 ] || fail "no box with the sentence over the picture ($share / 1000)"
[ -n "$shots" ] && cp shot.png "$shots/failure.png"
sleep 1
kill -0 "$program" 2>/dev/null || fail "the window did not wait for a key"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key space
wait_for_end || fail "a key did not close the window"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

# The close button, as a window manager sends it.
start_window "$kegelrace" --windowed --adapter cga || fail "no window appeared"
reported
sleep 1
kill -0 "$program" 2>/dev/null || fail "the window went away with the failure"
xdotool windowclose "$window" 2>/dev/null || xdotool windowkill "$window"
wait_for_end || fail "closing did not end the program"
[ "$status" -eq 1 ] || fail "exit status $status after closing, not 1"
echo "failure test: the failure stays in the window until a key or the close button"
