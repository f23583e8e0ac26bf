#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the game needs to build
# and run, with --web also those of the browser build, and with --tests those
# of the test suite (the browser build and its tests included).  One line per
# step; apt's and dpkg's own output goes to a log file, shown only when a step
# fails.
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libfreetype-dev libpng-dev libboost-dev
  libxxhash-dev fonts-pc libncurses-dev libqrencode-dev libhiredis-dev)
web=(emscripten node-acorn nodejs)
# A node from elsewhere may bring its own npm, which Debian's would clash with.
command -v npm >/dev/null || web+=(npm)
case "${1:-}" in
  --web) packages+=("${web[@]}") ;;
  --tests)
    packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox
      desktop-file-utils appstream man-db dpkg-dev file lintian clang libclang-rt-dev "${web[@]}"
      chromium pulseaudio pulseaudio-utils faketime libxtst-dev libxdamage-dev libpulse-dev nginx
      tmux curl zlib1g-dev brotli redis-server nftables)
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# The browser tests drive Chromium through puppeteer-core, pinned by the
# committed lock file; npm installs them when the lock file has changed.
case "$0" in */*) web_tests=${0%/*}/../tests/web ;; *) web_tests=../tests/web ;; esac
npm_packages_stale() {
  [ "${1:-}" = "--tests" ] && command -v npm >/dev/null &&
    ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock"
}
install_npm_packages() {
  run "installing the browser tests' npm packages" npm ci --prefix "$web_tests" --no-audit \
    --no-fund
  cp "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock"
}

if [ ${#missing[@]} -eq 0 ] && ! npm_packages_stale "$@"; then exit 0; fi

as_root=()
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: installing ${missing[*]} needs root and there is no sudo;" \
      "run as root: su -c '$0 $*'" >&2
    exit 1
  fi
  as_root=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/kegelrace-install-deps.XXXXXX.log")
run() { # WHAT COMMAND...
  local what=$1
  shift
  echo "install-deps: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: $what failed; the last lines of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  run "updating the package lists" "${as_root[@]}" apt-get update
  run "installing ${missing[*]}" "${as_root[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi
if npm_packages_stale "$@"; then install_npm_packages; fi
rm -f "$log"
