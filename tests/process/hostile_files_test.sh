#!/usr/bin/env bash
# KLEUR and MUZIEK as a named pipe, a link to an endless device, a file of a
# gigabyte and a directory: each ends the program with a clear failure within
# seconds, and every command of the session is answered.
#
# usage: hostile_files_test.sh KEGELRACE DATA_DIRECTORY
source "$(dirname "$0")/common.sh"

# The opening, the title, two players with their default names; then a key
# for the failure's key wait and a last look.
script='key x y 2 enter enter
run
key x
run
time
quit
'
for file in KLEUR MUZIEK; do
  for kind in pipe zeros gigabyte directory; do
    fresh_directory
    rm "$work/game/$file"
    case $kind in
      pipe) mkfifo "$work/game/$file" ;;
      zeros) ln -s /dev/zero "$work/game/$file" ;;
      gigabyte) truncate -s 1G "$work/game/$file" ;;
      directory) mkdir "$work/game/$file" ;;
    esac
    status=0
    (cd "$work/game" && printf '%s' "$script" | timeout 30 "$kegelrace" --headless \
      >"$work/out" 2>"$work/err") || status=$?
    [ "$status" -eq 0 ] || fail "$file as $kind: exit status $status ($(cat "$work/err"))"
    answers=$(wc -l <"$work/out")
    [ "$answers" -eq 6 ] || fail "$file as $kind: $answers lines answer 5 commands: $(cat "$work/out")"
    sed -n 2p "$work/out" | grep -q '^ended .* 1$' ||
      fail "$file as $kind: the program did not end with a failure: $(cat "$work/out")"
    grep -q "^kegelrace: $file: .*(error [0-9]*)$" "$work/err" ||
      fail "$file as $kind: no sentence naming the file: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$file as $kind: more than one sentence: $(cat "$work/err")"
  done
done
echo "hostile files: 8 cases ended in a clear failure"
