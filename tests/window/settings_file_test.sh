#!/usr/bin/env bash
# The settings file as people keep it, through the real window: a named pipe
# there gives one warning and stays a pipe; a symbolic link into a folder of
# dotfiles keeps its link, its CR LF line ends and the comments of its window
# lines when the window rewrites it; a temporary file that a killed rewrite
# left beside it is removed at the start.
#
# usage: settings_file_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"
use_virtual_display 1024x768 "$@"
kegelrace=$1
enter_game_directory "$2"
export HOME=$work XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
settings=$XDG_CONFIG_HOME/kegelrace/kegelrace.conf
mkdir -p "$XDG_CONFIG_HOME/kegelrace" "$work/dotfiles"

fail() {
  echo "settings file test: $*" >&2
  [ -s window.err ] && sed 's/^/  stderr: /' window.err >&2
  exit 1
}
play_and_quit() {
  start_window "$kegelrace" --windowed "$@" || fail "no window appeared"
  sleep 1
  xdotool windowfocus --sync "$window" key ctrl+q
  wait_for_end || fail "Ctrl+Q did not end the window"
  [ "$status" -eq 0 ] || fail "the window ended with status $status"
}

mkfifo "$settings"
play_and_quit
[ "$(wc -l <window.err)" -eq 1 ] && grep -q "^kegelrace: $settings: cannot be read, ignored$" window.err ||
  fail "a named pipe gave other than one warning"
[ -p "$settings" ] || fail "the named pipe was replaced"
echo "settings file test: a named pipe gives one warning and stays"

rm "$settings"
printf '# mine\r\nphosphor = amber\r\nwindow-x = 5    # where I like it\r\nfullscreen = no\r\n' \
  >"$work/dotfiles/kegelrace.conf"
ln -s "$work/dotfiles/kegelrace.conf" "$settings"
stale=$work/dotfiles/.kegelrace.conf.AbC123
echo "half" >"$stale"
play_and_quit
[ ! -s window.err ] || fail "the window complained"
[ -L "$settings" ] || fail "the link was replaced by a file"
[ ! -e "$stale" ] || fail "the stale temporary file was left"
file=$work/dotfiles/kegelrace.conf
grep -q $'^window-x = [0-9-]*    # where I like it\r$' "$file" || fail "the comment was lost: $(cat -A "$file")"
grep -q $'^# mine\r$' "$file" && grep -q $'^phosphor = amber\r$' "$file" || fail "lines were lost"
[ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "mixed line ends: $(cat -A "$file")"
grep -q $'^window-height = [0-9]*\r$' "$file" || fail "the window's size is missing: $(cat -A "$file")"
[ "$(ls -A "$work/dotfiles")" = kegelrace.conf ] || fail "files were left: $(ls -A "$work/dotfiles")"
echo "settings file test: a linked CR LF file keeps its link, line ends and comments"
