#!/usr/bin/env bash
# Plays the windowed program through a sequence of small changes, on a
# virtual X display, and checks after each that the window shows exactly the
# headless program's picture of the same screen, scaled as the window scales
# it: typed letters and one taken back, a colour stepped in the colour
# settings, a pawn that comes into play and walks.  Partial redraws must never
# leave anything of an earlier picture behind.
#
# The dice follow the time of day at which the players are set up: the
# window's clock is stopped (libfaketime) at a time that gives the first
# player a six, and the headless program is started at the same time of day.
#
# usage: present_test.sh small|double|full KEGELRACE SHOWN_EXACTLY DATA_DIRECTORY
#   small   a window on a display of 1024 x 768
#   double  a window on a display of 1600 x 1200
#   full    full screen (Alt+Enter under a window manager) on 1920 x 1080
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  case ${1:-} in
    small) screen=1024x768 ;;
    double) screen=1600x1200 ;;
    full) screen=1920x1080 ;;
    *) echo "usage: present_test.sh small|double|full KEGELRACE SHOWN_EXACTLY DATA" >&2; exit 2 ;;
  esac
  exec xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24 -nolisten tcp" \
    bash "$0" --on-display "$@"
fi
shift
size=$1
kegelrace=$(realpath "$2")
shown_exactly=$(realpath "$3")
data=$(realpath "$4")
faketime_library=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
[ -n "$faketime_library" ] || { echo "present test: libfaketime is missing" >&2; exit 1; }

work=$(mktemp -d)
program=
manager=
cleanup() {
  for pid in $program $manager; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/MUZIEK" "$data/KLEUR" "$work/"
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy TZ=UTC

fail() {
  echo "present test ($size): $*" >&2
  [ -s window.err ] && sed 's/^/  stderr: /' window.err >&2
  exit 1
}

# The keys up to the second player's name, and the time the headless program
# has reached there: the players are set up at that moment.
setup='key x y\nrun\nkey 2\nrun\ntype Kes\nkey backspace\nkey enter\nrun\n'
reached=$(printf "$setup" | "$kegelrace" --headless | awk '/^waiting/ {t = $2} END {print t}')
[ -n "$reached" ] || fail "the headless program did not reach the setup"

# A whole second of the day, not too near the edge of a clock tick, at which
# the first throw is a six.
clock=
for second in $(seq 43200 43400); do
  awk -v s="$second" 'BEGIN {r = (s * 1193182) % 65536; exit !(r > 3000 && r < 62536)}' || continue
  start=$(awk -v s="$second" -v t="$reached" 'BEGIN {printf "%.3f", s - t}')
  throw=$(printf "${setup}type Bo\nkey enter\nrun\nkey space\nrun\nscreen\n" |
    "$kegelrace" --headless --clock "$start" | grep -ac 'Je hebt 6 gegooid' || true)
  if [ "$throw" -gt 0 ]; then
    clock=$second
    break
  fi
done
[ -n "$clock" ] || fail "no time of day gives a six"

# The steps: keys for the headless program, the same keys for X, and the
# screen they lead to.
steps=(
  "key x y|x y"
  "key 2|2"
  "type K|K"
  "type e|e"
  "type s|s"
  "key backspace|BackSpace"
  "key enter|Return"
  "type Bo|B o"
  "key enter|Return"
  "key k|k"
  "key 4|4"
  "key 6|6"
  "key 6|6"
  "key esc|Escape"
  "key esc|Escape"
  "key space|space"
  "key space|space"
)
commands=
for i in "${!steps[@]}"; do
  commands+="${steps[$i]%%|*}\nrun\npng step$i.png\n"
done
printf "${commands}quit\n" | "$kegelrace" --headless --clock "$(awk -v s="$clock" -v t="$reached" \
  'BEGIN {printf "%.3f", s - t}')" >headless.out
grep -q '^error\|^failure\|^ended' headless.out && fail "headless: $(cat headless.out)"

if [ "$size" = full ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

LD_PRELOAD=$faketime_library FAKETIME="2024-01-01 $(date -u -d "@$clock" +%T)" \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$kegelrace" --windowed 2>window.err &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -n 1) ||
  fail "no window appeared"
if [ "$size" = full ]; then
  xdotool windowfocus --sync "$window" key alt+Return
  display=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  for _ in $(seq 50); do
    geometry=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' |
      cut -d= -f2 | paste -sd x)
    [ "$geometry" = "$display" ] && break
    sleep 0.1
  done
  [ "$geometry" = "$display" ] || fail "the window is $geometry, not full screen $display"
fi

# Waits until the window shows step N's picture (the opening takes about half
# a minute; a blinking cursor matches in one of its phases).
shows() {
  for _ in $(seq 240); do
    if import -window "$window" shot.png 2>/dev/null &&
      "$shown_exactly" shot.png "step$1.png" >compare.out; then
      return 0
    fi
    sleep 0.2
  done
  fail "step $1 (${steps[$1]#*|}): $(cat compare.out)"
}

for i in "${!steps[@]}"; do
  # shellcheck disable=SC2086
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --delay 50 ${steps[$i]#*|}
  shows "$i"
done
echo "present test ($size): the window showed all ${#steps[@]} steps exactly"
