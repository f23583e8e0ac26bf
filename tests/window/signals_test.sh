#!/usr/bin/env bash
# SIGHUP, SIGTERM and SIGINT end the windowed program as a close of its window
# does: at once, with status 0, saying nothing and leaving no temporary file.
#
# usage: signals_test.sh KEGELRACE DATA_DIRECTORY
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" --on-display "$@"
fi
shift
kegelrace=$1
data=$2

work=$(mktemp -d)
program=
cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then kill -KILL "$program"; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/MUZIEK" "$data/KLEUR" "$work/"
cd "$work"

for signal in HUP TERM INT; do
  SDL_AUDIODRIVER=dummy "$kegelrace" --windowed 2>window.err &
  program=$!
  timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace$' >/dev/null ||
    { echo "signals test: no window appeared" >&2; exit 1; }
  kill -s "$signal" "$program"
  status=0
  timeout 10 tail --pid="$program" -f /dev/null || { echo "signals test: SIG$signal did not end it" >&2; exit 1; }
  wait "$program" || status=$?
  program=
  [ "$status" -eq 0 ] || { echo "signals test: SIG$signal gave status $status" >&2; exit 1; }
  [ ! -s window.err ] || { echo "signals test: SIG$signal: $(cat window.err)" >&2; exit 1; }
  [ -z "$(find . -name '.KLEUR.*')" ] || { echo "signals test: a temporary file was left" >&2; exit 1; }
done
echo "signals test: SIGHUP, SIGTERM and SIGINT each closed the window"
