#!/usr/bin/env bash
# The terminal host in tmux ends on SIGTERM or SIGHUP within a few seconds and
# gives the terminal back as it found it (its modes, the main screen), also
# when its output cannot go out; Ctrl+S does not stop the game's output.
#
#   ctrl-s SIGNAL   Ctrl+S at the opening: the game still takes keys and draws,
#                   then SIGNAL ends it
#   stopped SIGNAL  the terminal's output suspended (the game blocks in its
#                   writes, as on a stopped terminal or a full pty), then
#                   SIGNAL ends it
#
# usage: signal_test.sh KEGELRACE TTY_OUTPUT DATA_DIRECTORY ctrl-s|stopped TERM|HUP
source "$(dirname "$0")/common.sh"
kegelrace=$(realpath "$1")
tty_output=$(realpath "$2")
data=$(realpath "$3")
what=$4
signal=$5
enter_game_directory "$data"

fail() {
  echo "signal test ($what $signal): $*" >&2
  [ -s terminal.err ] && sed 's/^/  stderr: /' terminal.err >&2
  exit 1
}
pane_format() { tmux -S "$socket" display-message -p "$1"; }

# The pane's terminal modes before and after the game, in modes.before and
# modes.after; its exit status in status.
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "stty -a >modes.before; env TERM=xterm-256color LANG=C.UTF-8 SDL_AUDIODRIVER=dummy \
   $kegelrace --terminal 2>terminal.err; echo \$? >status; stty -a >modes.after; sleep 600"
tmux -S "$socket" set-option -g window-size manual >/dev/null
shows "▀" 20 || fail "the opening does not come: $(pane_text | head -n 3)"
for _ in $(seq 50); do
  program=$(pgrep -P "$(pane_format '#{pane_pid}')" -x kegelrace || true)
  [ -n "$program" ] && break
  sleep 0.1
done
[ -n "$program" ] || fail "no program in the pane"

case $what in
  ctrl-s)
    tmux -S "$socket" send-keys C-s
    # A key each second ends the opening and the title once they take one.
    asked=no
    for _ in $(seq 90); do
      send_lines "key x"
      shows "Hoeveel spelers?" 1 && asked=yes && break
    done
    [ "$asked" = yes ] || fail "after Ctrl+S the game does not go on: $(pane_text | head -n 3)"
    ;;
  stopped)
    "$tty_output" stop "$(pane_format '#{pane_tty}')"
    # The opening's music and pictures keep writing: long enough for the
    # program to block in a write.
    sleep 2
    ;;
  *) fail "usage: signal_test.sh KEGELRACE TTY_OUTPUT DATA ctrl-s|stopped TERM|HUP" ;;
esac

kill -s "$signal" "$program"
ended 5 || fail "SIG$signal did not end the program within 5 seconds"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
for _ in $(seq 25); do [ -s modes.after ] && break; sleep 0.2; done
diff modes.before modes.after >modes.diff || fail "the terminal's modes differ: $(cat modes.diff)"
[ "$(pane_format '#{alternate_on}')" = 0 ] || fail "the terminal still shows the game's screen"
[ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
echo "signal test: $what, SIG$signal ends the program at once and gives the terminal back"
