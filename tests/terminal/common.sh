# Shared by the tests that play the terminal host in tmux: a tmux server of
# the test's own, a fresh game directory, the dice of a seeded game, and the
# headless program's screens to compare with.
set -euo pipefail

# The players' names, and the moment the terminal's clock stands still at:
# the dice are seeded from the time of day when the players are set up, and
# the headless program starts its clock so that it reads the same then.
names=(Anna Bert)
frozen="2024-01-01 12:00:00"
frozen_seconds=43200
# The keys that end the opening and the title, the player count and the
# names, as protocol lines.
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
  faketime_library=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
  [ -n "$faketime_library" ] || { echo "terminal test: libfaketime is missing" >&2; exit 1; }
}

# The time of day the headless program starts at, so that it seeds its dice
# as the terminal's stopped clock does.
headless_clock() {
  local setup
  setup=$(printf '%s\nrun\ntime\nquit\n' "$setup_lines" | "$kegelrace" --headless | tail -n 2 |
    head -n 1)
  awk -v f="$frozen_seconds" -v t="$setup" 'BEGIN {printf "%.3f", f - t}'
}

# The keys of a whole seeded game, as protocol lines, from the headless
# program: at each question the first key it takes (a space where any key
# answers), "n" at "Nog een keer J/N" and a space at the exit page.
game_lines() { # CLOCK
  coproc GAME { "$kegelrace" --headless --clock "$1"; }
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
  while IFS= read -r line; do ask "$line"; echo "$line"; done <<<"$setup_lines"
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
# TERM set to TYPE, its clock stopped at $frozen; its exit status goes to
# the file status.
start_terminal() { # COLUMNS ROWS TYPE OPTIONS...
  local columns=$1 rows=$2 type=$3
  shift 3
  rm -f status
  tmux -S "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
    "env TERM=$type LANG=C.UTF-8 TZ=UTC SDL_AUDIODRIVER=dummy LD_PRELOAD=$faketime_library \
     FAKETIME='$frozen' FAKETIME_DONT_FAKE_MONOTONIC=1 $kegelrace --terminal $* 2>terminal.err; \
     echo \$? >status; sleep 600"
  tmux -S "$socket" set-option -g window-size manual >/dev/null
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

# The headless program's screen and attributes after LINES, in
# headless.screen and headless.attrs.
headless_screen() { # CLOCK LINES
  printf '%s\nrun\nscreen\nattrs\nquit\n' "$2" | "$kegelrace" --headless --clock "$1" >headless.out
  grep -q '^waiting' headless.out || fail "headless: $(tail -n 3 headless.out)"
  awk '/^waiting/ {on = 1; next} on && n < 25 {print; n++}' headless.out >headless.screen
  awk '/^waiting/ {on = 1; next} on {n++} on && n > 26 && n <= 51 {print}' headless.out \
    >headless.attrs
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
