# Sourced by the scripts that play the window through a real sound server:
# start_sound_server DIRECTORY starts a PulseAudio of its own whose only
# output is a null sink called "speaker" (48000 Hz, mono), with its runtime
# folder in DIRECTORY, logging to DIRECTORY/pulse.log; it exports what the
# game and the PulseAudio tools need to find it, and leaves the server's
# process id in $sound_server.  Needs pulseaudio and pulseaudio-utils.
start_sound_server() {
  export XDG_RUNTIME_DIR=$1/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/native" \
    --load="module-null-sink sink_name=speaker rate=48000 channels=1 format=float32le" \
    2>"$1/pulse.log" &
  sound_server=$!
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/native SDL_AUDIODRIVER=pulseaudio
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
