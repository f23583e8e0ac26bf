#!/usr/bin/env bash
# scripts/fuzz-one.sh with a stand-in for a fuzz target that behaves as
# libFuzzer does: a clean run, a crash, and a timeout that is slow again alone
# or only under load.  Only the first and the last pass; a broken input is kept.
#
# usage: fuzz_one_test.sh FUZZ_ONE
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target=$work/target
cat >"$target" <<'FAKE'
#!/usr/bin/env bash
mode=$(cat "$(dirname "$0")/mode")
prefix=""
alone=no
for arg in "$@"; do
  case $arg in
    -artifact_prefix=*) prefix=${arg#-artifact_prefix=} ;;
    -runs=1) alone=yes ;;
  esac
done
if [ $alone = yes ]; then
  [ "$mode" = slow-alone ] && { echo "ERROR: libFuzzer: timeout after 11 seconds"; exit 70; }
  exit 0
fi
case $mode in
  clean) echo "stat::number_of_executed_units: 1234"; exit 0 ;;
  crash) echo x >"${prefix}crash-1f"; echo "ERROR: AddressSanitizer"; exit 1 ;;
  *) echo y >"${prefix}timeout-2e"; echo "ERROR: libFuzzer: timeout after 11 seconds"; exit 70 ;;
esac
FAKE
chmod +x "$target"

fail() {
  echo "fuzz-one test: $*" >&2
  sed 's/^/  out: /' "$work/out" >&2
  exit 1
}
# mode | status | what the output says | a kept input
while IFS='|' read -r mode want says kept; do
  echo "$mode" >"$work/mode"
  rm -rf "$work/keep" "$work/run"
  status=0
  KEGEL_FUZZ_KEEP="$work/keep" bash "$script" sample "$target" 1 "$work/run" "$work/corpus" \
    >"$work/out" 2>&1 || status=$?
  [ "$status" -eq "$want" ] || fail "$mode: status $status, not $want"
  grep -q -- "$says" "$work/out" || fail "$mode: the output does not say '$says'"
  found=0
  [ -d "$work/keep" ] && found=$(find "$work/keep" -type f | wc -l)
  [ "$found" -eq "$kept" ] || fail "$mode: $found inputs kept, not $kept"
done <<'CASES'
clean|0|1234 executions|0
crash|1|FAILED|1
slow-alone|1|even alone|1
fast-alone|0|runs in time alone|0
CASES
echo "fuzz-one: every case as expected"
