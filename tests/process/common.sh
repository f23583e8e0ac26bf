# Shared by the tests that run the real program as a process.
set -euo pipefail

kegelrace=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# A fresh game directory with the shipped files.
fresh_directory() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp "$data/MUZIEK" "$data/KLEUR" "$work/game/"
}

temporary_files() {
  find "$work/game" -maxdepth 1 -name '.KLEUR.*' | wc -l
}
