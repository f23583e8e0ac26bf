#!/usr/bin/env bash
# The header the build puts ahead of every game source stops a planted
# sleep, clock read or file write at compile time, and leaves the game's own
# use of the machine alone.
#
# usage: game_fence_test.sh COMPILER SOURCE_DIRECTORY
set -euo pipefail
compiler=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "game fence test: $*" >&2
  exit 1
}
# Compiles a file as the build compiles the game's; what the compiler says
# goes to the second file.
compile() {
  "$compiler" -std=c++20 -fsyntax-only -I"$source" -include "$source/cmake/game_fence.h" "$1" \
    >"$2" 2>&1
}

planted=(
  'void Wait() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }'
  'void Wait() { usleep(1000); }'
  'long Now() { return static_cast<long>(std::time(nullptr)); }'
  'auto Now() { return std::chrono::steady_clock::now(); }'
  'void Save() { std::ofstream("KLEUR") << 1; }'
  'void Save() { std::FILE* file = std::fopen("KLEUR", "w"); std::fclose(file); }'
  'int Save() { return ::open("KLEUR", O_WRONLY); }'
)
# Each planted line is compiled on its own, all at once.
for i in "${!planted[@]}"; do
  printf '#include "pc/machine.h"\n%s\n' "${planted[$i]}" >"$work/planted$i.cpp"
  (compile "$work/planted$i.cpp" "$work/planted$i.out" && echo compiled >"$work/planted$i.out") &
done
wait
for i in "${!planted[@]}"; do
  grep -q "poisoned" "$work/planted$i.out" ||
    fail "not stopped by the fence header: ${planted[$i]}: $(cat "$work/planted$i.out")"
done

cat >"$work/game.cpp" <<'CPP'
#include "pc/machine.h"
// The words may stand in comments and texts: sleep, time, open, ofstream.
void Show(kegel::Machine& machine) {
  machine.PrintLine("time to open the ofstream");
  machine.WaitFrame();
}
CPP
compile "$work/game.cpp" "$work/game.out" ||
  fail "the game's own use of the machine does not compile: $(cat "$work/game.out")"
echo "game fence test: passed"
