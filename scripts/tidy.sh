#!/usr/bin/env bash
# Runs clang-tidy with the checks of the root .clang-tidy over every source
# file of the release build (the generated ones left out), its headers
# included; any finding fails.  Needs Debian's clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v run-clang-tidy >/dev/null ||
  { echo "tidy.sh: clang-tidy is missing (apt-get install clang-tidy)" >&2; exit 2; }
cmake --preset release >/dev/null
sources=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' build/release/compile_commands.json |
  grep -v '/generated/' | sort -u)
# The build's options are GCC's; clang-tidy reads them with clang.
run-clang-tidy -p build/release -quiet -j 4 -extra-arg=-Wno-unknown-warning-option \
  -header-filter="^$PWD/(app|bench|computer|frame|fuzz|game|hostkit|hosts|os|pc|play|presentation|settings|tests|tools|cmake)/" \
  $sources
