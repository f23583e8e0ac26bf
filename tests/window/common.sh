# Shared by the tests that play the real window: a virtual X display of the
# test's own, a fresh game directory, and the program started there until its
# window shows.
set -euo pipefail

# True once the test runs on its virtual display.
on_virtual_display() {
  [ -n "${KEGEL_VIRTUAL_DISPLAY:-}" ]
}

# Runs the test again, with the same arguments, on a virtual display of SIZE
# (WIDTHxHEIGHT), unless it runs on it already.
use_virtual_display() { # SIZE ARGUMENTS...
  on_virtual_display && return 0
  local size=$1
  shift
  export KEGEL_VIRTUAL_DISPLAY=$size
  exec xvfb-run --auto-servernum --server-args="-screen 0 ${size}x24 -nolisten tcp" \
    bash "$0" "$@"
}

# A fresh game directory with the shipped files of DATA_DIRECTORY in $work,
# the working directory from now on.  At the end it is removed, and the
# program ($program) and whatever else the test started ($helpers) are
# stopped if they still run.
enter_game_directory() { # DATA_DIRECTORY
  work=$(mktemp -d)
  program=
  helpers=
  trap 'for pid in $program $helpers; do kill -KILL "$pid" 2>/dev/null || true; done
        rm -rf "$work"' EXIT
  cp "$1/MUZIEK" "$1/KLEUR" "$work/"
  cd "$work"
}

# Starts COMMAND in the background, its standard error into window.err, and
# waits until its window shows: $program is its process, $window its window.
# False when no window shows within 20 seconds.
start_window() { # COMMAND...
  "$@" 2>window.err &
  program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -n 1)
}

# Waits up to ten seconds for the program to end: its exit status in $status.
# False when it is still running.
wait_for_end() {
  timeout 10 tail -s 0.1 --pid="$program" -f /dev/null || return 1
  status=0
  wait "$program" || status=$?
  program=
}
