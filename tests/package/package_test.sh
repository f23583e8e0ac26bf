#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB), unpacks it into
# a scratch root, checks what it puts in place (its dependencies, desktop
# entry, AppStream file, icons, manual page, copyright) with the validators a
# distribution uses, lintian among them, and plays the installed program
# headless to its exit page, its game files coming from the package and from
# nowhere else.
#
# usage: package_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libx11 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"

root=$work/root
dpkg -x "$deb" "$root"
share=$root/usr/share
desktop=$share/applications/nl.dwarrelkotter.Kegelrace.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# The window's class, so that a dock matches the window to its launcher.
grep -qx 'StartupWMClass=kegelrace' "$desktop" || fail "no StartupWMClass"
appstreamcli validate --no-net "$share/metainfo/nl.dwarrelkotter.Kegelrace.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
for element in '<url type="homepage">' '<screenshot type="default">'; do
  grep -qF "$element" "$share/metainfo/nl.dwarrelkotter.Kegelrace.metainfo.xml" ||
    fail "the AppStream file has no $element"
done
for size in 16 32 48 64 128 192 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/kegelrace.png
  [ "$(identify -format %wx%h "$icon")" = "${size}x${size}" ] || fail "no ${size}px icon"
done
manual=$(man --warnings -l "$share/man/man6/kegelrace.6.gz" 2>"$work/man.err" | col -b)
[ ! -s "$work/man.err" ] || fail "man: $(cat "$work/man.err")"
for word in Ctrl+F1 Ctrl+F5 --computer --computer-level --record --replay; do
  grep -q -- "$word" <<<"$manual" || fail "the manual page does not tell of $word"
done
[ -f "$share/doc/kegelrace/changelog.gz" ] || fail "no changelog"
grep -q "CC-BY-SA-4.0" "$share/doc/kegelrace/copyright" || fail "no font licence in copyright"

# The installed program names no folder of the build, of the source tree or
# of another prefix to look for its files in.
program=$root/usr/games/kegelrace
for folder in "$source" "$build" /usr/local; do
  ! strings "$program" | grep -qF "$folder" || fail "the program names $folder"
done

# The installed program in an empty directory: its game files come from the
# package's share/kegelrace, into a fresh per-user game directory.
mkdir "$work/empty" "$work/home"
cd "$work/empty"
printf 'key x y\nrun\nkey f10 j\nrun\nscreen\nkey x\nrun\n' |
  HOME=$work/home XDG_DATA_HOME=$work/home/data "$program" --headless \
    >"$work/session.out" 2>"$work/session.err" || fail "the session: $(cat "$work/session.err")"
grep -q '^Hagelslaghapper' "$work/session.out" || fail "no exit page: $(cat "$work/session.out")"
tail -n 1 "$work/session.out" | grep -Eq '^ended [0-9.]+ 0$' ||
  fail "the program did not end well: $(tail -n 1 "$work/session.out")"
[ -f "$work/home/data/kegelrace/MUZIEK" ] || fail "the game directory was not seeded"
echo "package test: $(basename "$deb") installs, validates and plays to the exit page"
