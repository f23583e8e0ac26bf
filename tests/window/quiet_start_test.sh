#!/usr/bin/env bash
# The program's start says nothing but its own sentences: without a display,
# one line that it cannot open a window (no complaint of a library below it
# before that); on a display without a sound device, nothing but the
# program's own lines, all of them beginning with "kegelrace: ".
#
# usage: quiet_start_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"

if ! on_virtual_display; then
  kegelrace=$1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME="$work" \
    "$kegelrace" 2>"$work/err") || status=$?
  if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
    ! grep -q '^kegelrace: cannot open a window' "$work/err"; then
    echo "quiet start: without a display, status $status and:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  echo "quiet start: without a display, one sentence"
  rm -rf "$work"
fi
use_virtual_display 1024x768 "$@"
kegelrace=$1
data=$2
enter_game_directory "$data"
# The sound as a player's machine would try it: whatever SDL finds (with no
# sound card here, ALSA reports its failure through its own handler).
start_window env HOME="$work" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=alsa "$kegelrace" || {
  echo "quiet start: no window appeared" >&2
  cat window.err >&2
  exit 1
}
sleep 1
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+q
wait_for_end || { kill "$program"; wait_for_end || true; }
if grep -v '^kegelrace: ' window.err >noise; then
  echo "quiet start: lines that are not the program's own:" >&2
  cat noise >&2
  exit 1
fi
echo "quiet start: on a display, only the program's own sentences ($(wc -l <window.err) of them)"
