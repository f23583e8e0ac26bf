# Shared by the tests that play the terminal host in tmux: a tmux server of
# the test's own, a fresh game directory, the keys of a whole game, and the
# headless program's screens to compare with.
set -euo pipefail

# The players' names, and the keys that end the opening and the title, the
# player count and the names, as protocol lines.
names=(Anna Bert)
setup_lines="key x y 2
type ${names[0]}
key enter
type ${names[1]}
key enter"

# A fresh game directory with the shipped files in $work, the working
# directory from now on; at the end the tmux server is stopped and it is
# removed.
enter_game_directory() { # DATA_DIRECTORY
  work=$(mktemp -d)
  [ -z "${KEEP:-}" ] || echo "work: $work" >&2
  socket=$work/tmux.socket
  trap 'tmux -S "$socket" kill-server 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
  cp "$1/MUZIEK" "$1/KLEUR" "$work/"
  cd "$work"
}

# The time of day the terminal's game started at, from its recording: the
# headless program started at it shows the same screens after the same keys.
recorded_clock() {
  for _ in $(seq 50); do
    if grep -q '^clock ' game.rec 2>/dev/null; then
      sed -n 's/^clock //p' game.rec
      return 0
    fi
    sleep 0.1
  done
  fail "the terminal's game has no recording"
}

# The keys of a whole game, as protocol lines, from the headless program
# started with OPTIONS: LINES first (none where a recording in OPTIONS brings
# the game to its first question), then at each question the first key it
# takes (a space where any key answers), "n" at "Nog een keer J/N" and a
# space at the exit page.
game_lines() { # LINES OPTIONS...
  local lines=$1
  shift
  coproc GAME { "$kegelrace" --headless "$@"; }
  local status line kind seat keys
  reply() {
    local answer
    data=()
    while IFS= read -r answer <&"${GAME[0]}"; do
      case $answer in ok | waiting* | running* | ended* | failure* | error*)
        status=$answer
        return
        ;;
      esac
      data+=("$answer")
    done
  }
  ask() { echo "$1" >&"${GAME[1]}"; reply; }
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    ask "$line"
    echo "$line"
  done <<<"$lines"
  ask run
  for _ in $(seq 3000); do
    ask asking
    read -r kind seat keys <<<"${data[0]}"
    case $kind in
      none) break ;;
      again) line="key n" ;;
      *) if [[ ",$keys," == *,any,* ]]; then line="key space"; else line="key ${keys%%,*}"; fi ;;
    esac
    echo "$line"
    ask "$line"
    ask run
    [[ $status == ended* ]] && break
  done
  echo quit >&"${GAME[1]}"
  wait "$GAME_PID" || true
}

# Starts the terminal host in a detached tmux session of COLUMNSxROWS with
# TERM set to TYPE and ENVIRONMENT, recording its game in game.rec (on
# virtual time, so its dice follow the time of day it started at); its exit
# status goes to the file status.
start_terminal() { # COLUMNS ROWS TYPE ENVIRONMENT OPTIONS...
  local columns=$1 rows=$2 type=$3 environment=$4
  shift 4
  rm -f status game.rec
  tmux -S "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
    "sleep 0.5; env TERM=$type LANG=C.UTF-8 SDL_AUDIODRIVER=dummy $environment \
     $kegelrace --terminal --record game.rec $* 2>terminal.err; echo \$? >status; sleep 600"
  tmux -S "$socket" set-option -g window-size manual >/dev/null
}

# The recording of the terminal's game replays headless to the same end.
replays_headless() {
  local answer
  answer=$(printf 'run\nquit\n' | "$kegelrace" --headless --replay game.rec 2>replay.err)
  [ ! -s replay.err ] || fail "the replay went apart: $(head -n 3 replay.err)"
  [[ "$answer" == ended* ]] || fail "the replay answered '$answer' instead of ending"
}

pane() { tmux -S "$socket" capture-pane -p -e -N; }
pane_text() { tmux -S "$socket" capture-pane -p -N; }

# Types protocol key lines into the pane: `key NAME...` and `type TEXT`.
send_lines() { # LINES
  local line word
  while IFS= read -r line; do
    case $line in
      "type "*) tmux -S "$socket" send-keys -l -- "${line#type }" ;;
      "key "*)
        for word in ${line#key }; do
          case $word in
            space) tmux -S "$socket" send-keys Space ;;
            enter) tmux -S "$socket" send-keys Enter ;;
            esc) tmux -S "$socket" send-keys Escape ;;
            f10) tmux -S "$socket" send-keys F10 ;;
            *) tmux -S "$socket" send-keys -l -- "$word" ;;
          esac
        done
        ;;
    esac
  done <<<"$1"
}

# Waits up to SECONDS until the pane shows TEXT.
shows() { # TEXT SECONDS
  local i
  for i in $(seq $(($2 * 5))); do
    pane_text | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}

# The headless program's screen and attributes at the last key wait it
# comes to after LINES, started with OPTIONS, in headless.screen and
# headless.attrs.
headless_screen() { # LINES OPTIONS...
  local lines=$1
  shift
  printf '%s\nrun\nscreen\nattrs\nquit\n' "$lines" | "$kegelrace" --headless "$@" >headless.out
  local at
  at=$(grep -n '^waiting' headless.out | tail -n 1 | cut -d: -f1)
  [ -n "$at" ] || fail "headless: $(tail -n 3 headless.out)"
  tail -n +"$((at + 1))" headless.out | head -n 25 >headless.screen
  tail -n +"$((at + 27))" headless.out | head -n 25 >headless.attrs
}

# Waits until the pane shows the same cells as the headless screen, for a
# terminal of DEPTH colours.
same_as_headless() { # DEPTH WHAT
  for _ in $(seq 50); do
    pane >pane.txt
    "$pane_cells" compare pane.txt "$(tmux -S "$socket" display-message -p '#{pane_width}')" \
      headless.screen headless.attrs "$1" 2>compare.out && return 0
    sleep 0.2
  done
  "$pane_cells" png pane.txt "$2.png" 2>/dev/null || true
  fail "the terminal does not show $2 as the headless program does: $(head -n 5 compare.out)"
}

# Waits up to SECONDS for the program's exit status in $status.
ended() { # SECONDS
  for _ in $(seq $(($1 * 5))); do
    if [ -s status ]; then
      status=$(cat status)
      return 0
    fi
    sleep 0.2
  done
  return 1
}
