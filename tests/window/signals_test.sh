#!/usr/bin/env bash
# SIGHUP, SIGTERM and SIGINT end the windowed program as a close of its window
# does: at once, with status 0, saying nothing and leaving no temporary file.
#
# usage: signals_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"
use_virtual_display 1024x768 "$@"
kegelrace=$1
data=$2

enter_game_directory "$data"
export SDL_AUDIODRIVER=dummy

for signal in HUP TERM INT; do
  start_window "$kegelrace" --windowed || { echo "signals test: no window appeared" >&2; exit 1; }
  kill -s "$signal" "$program"
  wait_for_end || { echo "signals test: SIG$signal did not end it" >&2; exit 1; }
  [ "$status" -eq 0 ] || { echo "signals test: SIG$signal gave status $status" >&2; exit 1; }
  [ ! -s window.err ] || { echo "signals test: SIG$signal: $(cat window.err)" >&2; exit 1; }
  [ -z "$(find . -name '.KLEUR.*')" ] || { echo "signals test: a temporary file was left" >&2; exit 1; }
done
echo "signals test: SIGHUP, SIGTERM and SIGINT each closed the window"
