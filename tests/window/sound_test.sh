#!/usr/bin/env bash
# Plays the windowed program with a real sound server: a PulseAudio of its
# own (in a private runtime folder) whose only output is a null sink, whose
# monitor is recorded.  Checks that the opening and the title sound through
# the server, that the audio thread sleeps while the program waits for a key
# with nothing queued, and that a throw of the die wakes it and sounds.
#
# usage: sound_test.sh KEGELRACE SHOWN_EXACTLY DATA_DIRECTORY
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" --on-display "$@"
fi
shift
kegelrace=$(realpath "$1")
shown_exactly=$(realpath "$2")
data=$(realpath "$3")
sound_server_script=$(realpath "$(dirname "$0")/../../tools/measure/sound_server.sh")

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data/MUZIEK" "$data/KLEUR" "$work/"
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config

fail() {
  echo "sound test: $*" >&2
  for log in window.err pulse.log; do
    [ -s "$log" ] && tail -n 20 "$log" | sed "s/^/  $log: /" >&2
  done
  exit 1
}

# shellcheck source=tools/measure/sound_server.sh
. "$sound_server_script"
start_sound_server "$work" || fail "the sound server did not start"
pids+=("$sound_server")

parec --device=speaker.monitor --format=s16le --rate=48000 --channels=1 --raw \
  --latency-msec=20 >sound.raw &
pids+=($!)

# Whether the recording holds sound after its first BYTES bytes.
sounds_after() {
  local loud
  loud=$(tail -c +$(($1 + 1)) sound.raw | od -An -v -t d2 -w2 |
    awk '$1 > 300 || $1 < -300 {n++} END {print n + 0}')
  [ "$loud" -gt 0 ]
}

# The throw prompt of the first player, as the headless program shows it.
printf 'key x y\nrun\nkey 2\nrun\nkey enter\nrun\nkey enter\nrun\npng prompt.png\nquit\n' |
  "$kegelrace" --headless >headless.out

"$kegelrace" --windowed 2>window.err &
program=$!
pids+=("$program")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -n 1) ||
  fail "no window appeared"
xdotool windowfocus --sync "$window" key --delay 100 x y 2 Return Return
shown=
for _ in $(seq 200); do
  if import -window "$window" shot.png 2>/dev/null && "$shown_exactly" shot.png prompt.png \
    >compare.out; then
    shown=yes
    break
  fi
  sleep 0.25
done
[ -n "$shown" ] || fail "the window does not show the throw prompt: $(cat compare.out)"
sounds_after 0 || fail "nothing of the opening or the title reached the sound server"

# At the key wait, once what was queued has been heard, the audio thread
# sleeps: a handful of wake-ups in three seconds, where playing silence takes
# hundreds.
sleep 1
thread=$(grep -l '^SDLAudio' /proc/"$program"/task/*/comm | head -n 1) ||
  fail "no audio thread"
status=${thread%/comm}/status
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "$status"; }
before=$(wakeups)
sleep 3
woken=$(($(wakeups) - before))
[ "$woken" -le 20 ] || fail "the audio thread woke $woken times in 3 s at a key wait"

# A throw of the die plays a tune (a six's or "Jammer"'s): the sleeping device
# wakes for it.
recorded=$(stat -c %s sound.raw)
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key space
sleep 1.5
sounds_after "$recorded" || fail "the throw's tune did not reach the sound server"
echo "sound test: the game sounded through the server and its audio thread slept ($woken wake-ups)"
