#!/usr/bin/env bash
# A full disk, for real: a small file system of its own, filled up, holds the
# per-user data folder, a recording and a WAV file.  The first start leaves no
# empty game file behind and the next start, with room again, plays; an old
# recording is kept whole; each failure says why.  A file system of its own
# needs root (a private mount namespace), so without it the test is skipped
# (exit 77); the same failures are covered through the file size limit in the
# unit tests.
#
# usage: full_disk_test.sh KEGELRACE DATA_DIRECTORY
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "full disk test: skipped (a file system of its own needs root)"
    exit 77
  fi
  exec unshare --mount --propagation private bash "$0" --inside "$@"
fi
shift
kegelrace=$1
data=$2
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/disk" "$work/game"
mount -t tmpfs -o size=64k tmpfs "$work/disk"
mkdir -p "$work/disk/data"
printf 'kegelrace recording 1\noptions --adapter vga\nclock 0\nkey 5 x\n' >"$work/disk/keep.rec"
cp "$work/disk/keep.rec" "$work/keep.copy"
head -c 1M /dev/zero >"$work/disk/filler" 2>/dev/null || true

failures=0
fail() {
  echo "full disk test: $*" >&2
  sed 's/^/  /' "$work/err" >&2
  failures=$((failures + 1))
}
# One key for the opening, one for the title, two players with their default
# names: the first turn, where a game that could read its files has come.
play() {
  (cd "$work/game" && printf 'key x y 2 enter enter\nrun\nscreen\nquit\n' |
    XDG_DATA_HOME="$work/disk/data" HOME="$work" timeout 30 "$kegelrace" --headless "$@" \
      >"$work/out" 2>"$work/err")
}

play || true
found=$(find "$work/disk/data" -type f | wc -l)
[ "$found" -eq 0 ] || fail "the first start on a full disk left $found files"

status=0
play --record "$work/disk/keep.rec" || status=$?
[ "$status" -eq 2 ] && grep -q "^kegelrace: cannot write the recording $work/disk/keep.rec: No space left on device$" "$work/err" ||
  fail "--record on a full disk: status $status"
cmp -s "$work/disk/keep.rec" "$work/keep.copy" || fail "the old recording was changed"
[ "$(ls -A "$work/disk")" = "$(printf 'data\nfiller\nkeep.rec')" ] || fail "files were left: $(ls -A "$work/disk")"

status=0
play --wav "$work/disk/game.wav" || status=$?
[ "$status" -eq 1 ] && grep -q "^kegelrace: cannot write $work/disk/game.wav.part: No space left on device$" "$work/err" ||
  fail "--wav on a full disk: status $status"

rm "$work/disk/filler"
play || true
grep -q 'is aan de beurt' "$work/out" || fail "with room again the game did not start"
for name in MUZIEK KLEUR; do
  cmp -s "$work/disk/data/kegelrace/$name" "$data/$name" || fail "$name was not copied whole"
done
[ "$failures" -eq 0 ] || exit 1
echo "full disk test: nothing half-written, every failure said why, and the next start played"
