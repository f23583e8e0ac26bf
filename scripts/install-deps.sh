#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the game needs to build
# and run, with --web also those of the browser build, and with --tests those
# of the test suite (the browser build and its tests included).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsdl2-dev libfreetype-dev libpng-dev fonts-pc)
web=(emscripten node-acorn nodejs)
# A node from elsewhere may bring its own npm, which Debian's would clash with.
command -v npm >/dev/null || web+=(npm)
case "${1:-}" in
  --web) packages+=("${web[@]}") ;;
  --tests) packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick "${web[@]}"
                      chromium) ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests drive Chromium through puppeteer-core, pinned by the
# committed lock file.
stamp=tests/web/node_modules/.installed-lock
if [ "${1:-}" = "--tests" ] && ! cmp -s tests/web/package-lock.json "$stamp"; then
  npm ci --prefix tests/web --no-audit --no-fund
  cp tests/web/package-lock.json "$stamp"
fi
