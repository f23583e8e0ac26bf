#!/usr/bin/env bash
# The program's start says nothing but its own sentences: without a display,
# one line that it cannot open a window (no complaint of a library below it
# before that); on a display without a sound device, nothing but the
# program's own lines, all of them beginning with "kegelrace: ".
#
# usage: quiet_start_test.sh KEGELRACE DATA_DIRECTORY
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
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
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" --on-display "$@"
fi
shift
kegelrace=$1
data=$2
work=$(mktemp -d)
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
cp "$data/MUZIEK" "$data/KLEUR" "$work/"
cd "$work"
# The sound as a player's machine would try it: whatever SDL finds (with no
# sound card here, ALSA reports its failure through its own handler).
(HOME=$work XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=alsa "$kegelrace" 2>err) &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -n 1) || {
  echo "quiet start: no window appeared" >&2
  cat err >&2
  exit 1
}
sleep 1
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" || true
program=
if grep -v '^kegelrace: ' err >noise; then
  echo "quiet start: lines that are not the program's own:" >&2
  cat noise >&2
  exit 1
fi
echo "quiet start: on a display, only the program's own sentences ($(wc -l <err) of them)"
