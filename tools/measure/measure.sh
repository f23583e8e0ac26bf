#!/usr/bin/env bash
# Measures the window as a player meets it, on a virtual X display with a
# private sound server whose output is a null sink: start to first picture,
# processor time in the opening's animation and at a key wait, key to changed
# pixels for a typed letter and for a colour change, and key to sound.
#
# usage: measure.sh KEGELRACE TOOLS_DIR [small|double|full ...]
#   KEGELRACE  the game's executable
#   TOOLS_DIR  where key_to_pixels, first_picture and key_to_sound were built
#   small      a window made 672 x 512 (the display 1024 x 768)
#   double     a window made 1344 x 1024 (the display 1600 x 1200)
#   full       full screen on a 1920 x 1080 display (default: all three)
# The game runs in a scratch game directory with a settings folder of its own.
# Needs Xvfb, xdotool and pulseaudio.  The figures go to standard output.
set -euo pipefail
kegelrace=$(realpath "$1")
tools=$(realpath "$2")
shift 2
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(small double full)
here=$(dirname "$(realpath "$0")")
data=$(realpath "$here/../../data")

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work XDG_CONFIG_HOME=$work/config
# shellcheck source=tools/measure/sound_server.sh
. "$here/sound_server.sh"
start_sound_server "$work" || { echo "measure.sh: the sound server did not start" >&2; exit 1; }
pids+=("$sound_server")

# Starts a virtual display of the given size and sets DISPLAY.
start_display() {
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "$1x24" -nolisten tcp 2>/dev/null &
  pids+=($!)
  local number
  read -r -t 10 number <&"$fd"
  exec {fd}>&-
  export DISPLAY=:$number
}

press() { xdotool key --delay 150 "$@"; }

for size in "${sizes[@]}"; do
  case $size in
    small) screen=1024x768 window=672x512 options=(--windowed) ;;
    double) screen=1600x1200 window=1344x1024 options=(--windowed) ;;
    full) screen=1920x1080 window=1920x1080 options=(--fullscreen) ;;
    *) echo "measure.sh: unknown size $size" >&2; exit 2 ;;
  esac
  start_display "$screen"
  game=$work/game-$size
  mkdir "$game"
  cp "$data/MUZIEK" "$data/KLEUR" "$game/"
  cd "$game"
  echo "== $size (display $screen)"
  "$tools/first_picture" --runs 9 -- "$kegelrace" "${options[@]}"

  "$kegelrace" "${options[@]}" 2>"$work/game.err" &
  game_pid=$!
  pids+=("$game_pid")
  id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kegelrace$' | head -n 1)
  [ "$size" = full ] || xdotool windowsize "$id" "${window%x*}" "${window#*x}"
  sleep 0.5
  xdotool getwindowgeometry "$id" | sed -n 's/^ *Geometry: /window: /p'
  xdotool windowfocus "$id"
  sleep 22
  echo "opening's animation:"
  "$here/idle_cpu.sh" "$game_pid" 10
  # The title ends at its next look at the keys, which can take seconds.
  press x y 2
  sleep 8
  "$tools/key_to_pixels" --samples 40 a BackSpace | sed 's/^/typed letter: /'
  press Return Return
  sleep 3
  echo "key wait:"
  "$here/idle_cpu.sh" "$game_pid" 10
  press k 4
  sleep 1
  "$tools/key_to_pixels" --samples 40 6 | sed 's/^/colour change: /'
  press Escape Escape
  sleep 3
  "$tools/key_to_sound" --samples 30 1 2 3 4
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  cd "$work"
done
