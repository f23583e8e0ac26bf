#!/usr/bin/env bash
# Measures the terminal host in tmux, as a player over a connection meets it:
# the bytes it writes to the terminal for each key of a seeded game (a throw
# and a move, the board drawn whole after the names, the exit page), and the
# time from a key sent with tmux to the first bytes of the changed cells.
#
# usage: terminal_measure.sh KEGELRACE [TERM]
#   TERM  the terminal type (default xterm-256color); the terminal is 80 x 25
# Needs tmux and libfaketime (the game starts at noon, the seeded game of the
# tests).  The figures go to standard output.
set -euo pipefail
kegelrace=$(realpath "$1")
type=${2:-xterm-256color}
here=$(dirname "$(realpath "$0")")
source "$here/../../tests/terminal/common.sh"
enter_game_directory "$here/../../data"
fail() {
  echo "terminal_measure: $*" >&2
  exit 1
}
faketime_library=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
[ -n "$faketime_library" ] || fail "libfaketime is missing"

game=$(game_lines 43200)
start_terminal 80 25 "$type" "TZ=UTC LD_PRELOAD=$faketime_library \
  FAKETIME='2024-01-01 12:00:00' FAKETIME_DONT_FAKE_MONOTONIC=1" --mute
touch written.raw
tmux -S "$socket" pipe-pane -o "cat >>written.raw"
size() { stat -c %s written.raw; }
# Microseconds, without starting a process.
now() { local t=${EPOCHREALTIME/./}; echo $((10#$t)); }

# Waits until nothing has been written for QUIET milliseconds; the bytes
# written since SIZE in $bytes.
settle() { # SIZE QUIET
  local last=-1 still=0 current
  while [ "$still" -lt "$2" ]; do
    current=$(size)
    if [ "$current" -eq "$last" ]; then still=$((still + 50)); else still=0; fi
    last=$current
    sleep 0.05
  done
  bytes=$((last - $1))
}

send_lines "key x y 2"
shows "mag ik je naam even" 60 || fail "the names are not asked"
settle 0 500

# Key to the first bytes of the changed cells: letters of a name, each
# echoed.  A client in control mode sends each key and is told of the pane's
# output as tmux reads it, so no process is started between the two.
coproc CONTROL { tmux -S "$socket" -C attach-session 2>/dev/null; }
latencies=()
for letter in a b c d e f g h i j k l m n o p q r s t; do
  start=${EPOCHREALTIME/./}
  echo "send-keys -l $letter" >&"${CONTROL[1]}"
  while IFS= read -r reply <&"${CONTROL[0]}"; do
    [[ $reply == %output* ]] && break
  done
  end=${EPOCHREALTIME/./}
  latencies+=($((10#$end - 10#$start)))
  # The rest of this key's output, then the next.
  while IFS= read -r -t 0.3 reply <&"${CONTROL[0]}"; do :; done
done
echo "detach-client" >&"${CONTROL[1]}"
sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
echo "key to changed cells through tmux ($type), a typed letter, 20 keys:" \
  "median $(sed -n 10p <<<"$sorted") us, most $(tail -n 1 <<<"$sorted") us"
send_lines "key esc"
settle 0 300

# The bytes of each key of the seeded game, until the terminal is quiet.
lines=()
while IFS= read -r line; do lines+=("$line"); done <<<"$(printf '%s\n' "$game" | sed -n '2,$p')"
table=$work/bytes.txt
: >"$table"
for line in "${lines[@]}"; do
  before=$(size)
  send_lines "$line"
  settle "$before" 700
  echo "$bytes $line" >>"$table"
  [ -s status ] && break
done
board=$(sed -n 4p "$table" | cut -d' ' -f1)
echo "the board drawn whole after the last name (Enter): $board bytes"
awk 'NR > 4 {print $1}' "$table" | sort -n >sorted.txt
count=$(wc -l <sorted.txt)
echo "each key of the game after the board ($count keys, every throw and move among them):" \
  "median $(sed -n "$((count / 2))p" sorted.txt) bytes, 90th percentile" \
  "$(sed -n "$((count * 9 / 10))p" sorted.txt), most $(tail -n 1 sorted.txt)"

# The exit page, a picture of the whole terminal, after F10 J at the board.
tmux -S "$socket" kill-server
start_terminal 80 25 "$type" "" --mute
touch written.raw
tmux -S "$socket" pipe-pane -o "cat >>written.raw"
send_lines "$setup_lines"
shows "is aan de beurt" 60 || fail "the board does not come"
settle 0 700
send_lines "key f10"
settle "$(size)" 700
before=$(size)
send_lines "key j"
settle "$before" 1500
echo "the exit page after F10 J: $bytes bytes"
