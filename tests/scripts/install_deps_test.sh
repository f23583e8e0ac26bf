#!/usr/bin/env bash
# scripts/install-deps.sh on a machine it must explain itself to: a normal
# user without sudo gets one sentence saying what to run instead and a clear
# status; as root, apt's chatter goes to a log and each step is one line; a
# failing step shows the end of its log.  The machine is faked by commands on
# a PATH of their own.
#
# usage: install_deps_test.sh INSTALL_DEPS
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
for tool in bash cat grep mktemp rm tail env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# No package is installed; apt-get talks a lot and fails when told to.
printf '#!/bin/bash\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/bash\nfor i in 1 2 3 4 5 6 7 8 9; do echo "Get:$i chatter"; done\n[ -e %s/apt-fails ] && { echo "E: broken"; exit 100; }\nexit 0\n' \
  "$work" >"$bin/apt-get"
chmod +x "$bin/dpkg-query" "$bin/apt-get"

fail() {
  echo "install-deps test: $*" >&2
  sed 's/^/  out: /' "$work/out" >&2
  sed 's/^/  err: /' "$work/err" >&2
  exit 1
}
# Runs the script as user UID; its status in $status.
run_as() { # UID
  printf '#!/bin/bash\necho %s\n' "$1" >"$bin/id"
  chmod +x "$bin/id"
  status=0
  env -i PATH="$bin" TMPDIR="$work" "$bin/bash" "$script" --tests >"$work/out" 2>"$work/err" ||
    status=$?
}

run_as 1000
[ "$status" -eq 1 ] || fail "a user without sudo: status $status, not 1"
[ "$(cat "$work/err" | wc -l)" -eq 1 ] && grep -q "su -c" "$work/err" ||
  fail "a user without sudo is not told in one sentence what to run"
[ ! -s "$work/out" ] || fail "a user without sudo: output besides the sentence"

run_as 0
[ "$status" -eq 0 ] || fail "as root: status $status"
[ "$(wc -l <"$work/out")" -eq 2 ] && ! grep -q chatter "$work/out" "$work/err" ||
  fail "as root: not one line per step"
ls "$work"/kegelrace-install-deps.*.log >/dev/null 2>&1 && fail "the log of a good run is left"

touch "$work/apt-fails"
run_as 0
[ "$status" -eq 1 ] || fail "a failing apt-get: status $status, not 1"
grep -q "E: broken" "$work/err" || fail "a failing apt-get: its message is not shown"
echo "install-deps test: a user without sudo, root, and a failing step all right"
