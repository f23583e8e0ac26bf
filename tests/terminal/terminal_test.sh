#!/usr/bin/env bash
# Plays the terminal host in tmux as a player would and compares what the
# pane shows (characters and colours) with the headless program's screen and
# attributes after the same keys.  The terminal records its game, so it runs
# on virtual time from the recorded time of day; its dice follow the moments
# at which it took the setup keys, which depend on when they reached it, so
# the whole game's keys come from the headless program replaying the
# terminal's own recording of the setup.  The recording must replay headless
# to its end.
#
#   board COLUMNS ROWS  the opening, the title, the count and the names to the
#                       board; 80 x 25 then plays the whole game to the win and
#                       ends it with "n" and a key, any other size ends with
#                       F10 J and a key at the exit page; a terminal smaller
#                       than 80 x 25 first asks to be made larger, and the
#                       game waits until it is
#   type TERM           the board under TERM (xterm-256color, xterm, screen,
#                       linux, vt100), in its colours (or none), and F10 J
#   locale LANG         the board in its own characters where the locale names
#                       no character set: LANG as given ("none": empty), LC_ALL
#                       and LC_CTYPE empty, as over SSH from a client that
#                       sends none
#
# usage: terminal_test.sh KEGELRACE PANE_CELLS DATA_DIRECTORY board COLUMNS ROWS
#        terminal_test.sh KEGELRACE PANE_CELLS DATA_DIRECTORY type TERM
#        terminal_test.sh KEGELRACE PANE_CELLS DATA_DIRECTORY locale LANG
source "$(dirname "$0")/common.sh"
kegelrace=$(realpath "$1")
pane_cells=$(realpath "$2")
data=$(realpath "$3")
what=$4
enter_game_directory "$data"

fail() {
  echo "terminal test ($what ${5:-} ${6:-}): $*" >&2
  [ -s terminal.err ] && sed 's/^/  stderr: /' terminal.err >&2
  exit 1
}
step() { echo "terminal test: $*"; }

board() { # COLUMNS ROWS
  local columns=$1 rows=$2
  start_terminal "$columns" "$rows" xterm-256color ""
  if [ "$columns" -lt 80 ] || [ "$rows" -lt 25 ]; then
    shows "minstens" 10 || fail "a terminal of $columns x $rows is not asked to be larger"
    sleep 1
    # The whole sentence, broken between words into lines within the width,
    # each centred.
    local sentence="Maak de terminal minstens 80 x 25 om te spelen (hij is nu $columns x $rows)."
    pane_text >small.txt
    local joined
    joined=$(grep -v '^ *$' small.txt | sed 's/^ *//; s/ *$//' | paste -sd ' ')
    [ "$joined" = "$sentence" ] || fail "the sentence went away or is broken: $joined"
    awk -v width="$columns" 'NF {
        match($0, /^ */); left = RLENGTH; sub(/ *$/, "")
        right = width - length($0)
        if (right < left || right - left > 1) bad = 1
      } END { exit bad }' small.txt || fail "the sentence is not centred: $(cat small.txt)"
    tmux -S "$socket" resize-window -x 80 -y 25
    step "$columns x $rows asks for 80 x 25 and waits; resized"
  fi
  send_lines "key x y"
  send_lines "key 2"
  # The names are typed once asked for: they reach the program while it
  # waits, at moments of their own.
  shows "mag ik je naam even" 60 || fail "the names are not asked for: $(pane_text | head -n 3)"
  send_lines "$(printf '%s\n' "$setup_lines" | tail -n 4)"
  shows "is aan de beurt" 60 || fail "the board does not come: $(pane_text | head -n 3)"
  clock=$(recorded_clock)
  headless_screen "$setup_lines" --clock "$clock"
  same_as_headless 256 board
  step "$columns x $rows: the board as the headless program shows it"
}

case $what in
  board)
    columns=$5
    rows=$6
    board "$columns" "$rows"
    if [ "$columns" -eq 80 ] && [ "$rows" -eq 25 ]; then
      # The game from here, as the headless program plays it on from the
      # setup the terminal took.
      cp game.rec setup.rec
      game=$(game_lines "" --replay setup.rec)
      play=$(printf '%s\n' "$game" | head -n -2)
      send_lines "$play"
      # The game keeps the pace of its sound (about 200 s); under the
      # sanitizers on a loaded machine the terminal lags behind it.
      shows "Nog een keer J/N" 1000 || fail "the game does not come to its win"
      headless_screen "$(printf 'run\n%s' "$play")" --replay setup.rec
      same_as_headless 256 win
      step "a whole game to the win as the headless program plays it"
      send_lines "key n"
      sleep 1
      send_lines "key space"
    else
      send_lines "key f10"
      shows "Stoppen Ja / Nee ?" 10 || fail "F10 does not ask to stop"
      send_lines "key j"
      sleep 3
      send_lines "key space"
    fi
    ended 30 || fail "the program does not end: $(pane_text | head -n 3)"
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    replays_headless
    step "the exit page and a key end the program with status 0; the recording replays"
    ;;
  type)
    type=$5
    start_terminal 80 25 "$type" ""
    send_lines "key x y 2"
    send_lines "$(printf '%s\n' "$setup_lines" | tail -n 4)"
    shows "is aan de beurt" 60 || fail "TERM=$type: the board does not come"
    headless_screen "$setup_lines" --clock "$(recorded_clock)"
    case $type in *256color) depth=256 ;; vt100) depth=none ;; *) depth=8 ;; esac
    same_as_headless "$depth" "board-$type"
    send_lines "key f10 j"
    sleep 3
    send_lines "key space"
    ended 30 || fail "TERM=$type: the program does not end"
    [ "$status" -eq 0 ] || fail "TERM=$type: the program ended with status $status"
    step "TERM=$type: the board in $depth colours, ended with status 0"
    ;;
  locale)
    lang=$5
    [ "$lang" = none ] && lang=
    start_terminal 80 25 xterm-256color "LANG=$lang LC_ALL= LC_CTYPE="
    send_lines "key x y 2"
    send_lines "$(printf '%s\n' "$setup_lines" | tail -n 4)"
    shows "is aan de beurt" 60 || fail "LANG=$lang: the board does not come"
    headless_screen "$setup_lines" --clock "$(recorded_clock)"
    same_as_headless 256 "board-lang-$5"
    send_lines "key f10 j"
    sleep 3
    send_lines "key space"
    ended 30 || fail "LANG=$lang: the program does not end"
    [ "$status" -eq 0 ] || fail "LANG=$lang: the program ended with status $status"
    step "LANG=$lang: the board in its own characters, ended with status 0"
    ;;
  *)
    echo "usage: terminal_test.sh KEGELRACE PANE_CELLS DATA board COLUMNS ROWS | type TERM |" \
      "locale LANG" >&2
    exit 2
    ;;
esac
