#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the game needs to build
# and run, and with --tests also those of the test suite.  One line per step;
# apt's and dpkg's own output goes to a log file, shown only when a step fails.
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libfreetype-dev libpng-dev fonts-pc)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox
    desktop-file-utils appstream man-db dpkg-dev file
    pulseaudio pulseaudio-utils faketime libxtst-dev libxdamage-dev libpulse-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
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
export DEBIAN_FRONTEND=noninteractive
run "updating the package lists" "${as_root[@]}" apt-get update
run "installing ${missing[*]}" "${as_root[@]}" apt-get install -y --no-install-recommends \
  "${missing[@]}"
rm -f "$log"
