#!/usr/bin/env bash
# Plays the windowed program as a player would, on a virtual X display: waits
# for its window, compares the exit page in the window with the headless
# program's picture of the same page, presses a key and checks that the
# program then ends with status 0.
#
# usage: window_test.sh KEGELRACE COMPARE_SCREENS DATA_DIRECTORY
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  # The X display: 1600 x 1200, so the starting window shows the 640 x 480
  # page at twice its size.
  exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24 -nolisten tcp" \
    bash "$0" --on-display "$@"
fi
shift
kegelrace=$1
compare=$2
data=$3

work=$(mktemp -d)
program=
cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then kill "$program"; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/MUZIEK" "$data/KLEUR" "$work/"
cd "$work"

fail() {
  echo "window test: $*" >&2
  [ -s window.err ] && sed 's/^/  stderr: /' window.err >&2
  exit 1
}

# The keys that lead to the exit page, typed ahead (the program takes them
# when it looks): one ends the opening, one the title, and F10 and "j" at the
# first question of the setup quit.  Named for the headless host and for X.
headless_keys=(x y f10 j)
x_keys=(x y F10 j)

# The page as the headless program draws it.
printf 'key %s\nrun\npng headless.png\nquit\n' "${headless_keys[*]}" | "$kegelrace" --headless \
  >headless.out
[ "$(sed -n 3p headless.out)" = ok ] || fail "headless png: $(cat headless.out)"

SDL_AUDIODRIVER=dummy "$kegelrace" --windowed 2>window.err &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace$' | head -n 1) ||
  fail "no window appeared"

xdotool windowfocus --sync "$window" key "${x_keys[@]}"

# The opening and the title take their time (about half a minute).
matched=
for _ in $(seq 180); do
  import -window "$window" shot.png
  if "$compare" shot.png headless.png >compare.out; then
    matched=yes
    break
  fi
  sleep 0.5
done
[ -n "$matched" ] || fail "the window does not show the exit page: $(cat compare.out)"

xdotool key space
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end after a key"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "exit status $status"
echo "window test: the exit page matches and a key ended the program"
