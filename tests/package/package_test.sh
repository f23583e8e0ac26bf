#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB), unpacks it into
# a scratch root, checks what it puts in place (its dependencies, desktop
# entry, AppStream file, icons, manual page, copyright) with the validators a
# distribution uses, lintian among them, and plays the installed program
# headless to its exit page, its game files coming from the package and from
# nowhere else; its game server finds the page the package carries and serves
# it.  The page comes from the browser build, which this builds first
# (scripts/web.sh --build-only) where the build's KEGEL_PAGE_DIR is the
# source tree's build-web/ and has no page yet.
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

page=$(sed -n 's/^KEGEL_PAGE_DIR:PATH=//p' "$build/CMakeCache.txt")
if [ ! -f "$page/index.html" ] && [ "$page" = "$source/build-web" ]; then
  "$source/scripts/web.sh" --build-only >"$work/web.log" 2>&1 ||
    fail "the page's build: $(tail -n 20 "$work/web.log")"
fi
[ -f "$page/index.html" ] || fail "no page in $page to put in the package"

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

# The installed game server finds the package's page by itself and serves it.
installed_page=$share/kegelrace/page
cmp -s "$page/index.html" "$installed_page/index.html" || fail "the package carries no page"
HOME=$work/home "$program" --serve --listen 127.0.0.1:0 --rooms "$work/rooms" \
  2>"$work/serve.err" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/serve.err" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || fail "--serve ended: $(cat "$work/serve.err")"
  sleep 0.1
done
[ -n "$port" ] || fail "--serve does not say where it listens: $(cat "$work/serve.err")"
curl --silent --show-error --max-time 10 "http://127.0.0.1:$port/" >"$work/served.html" ||
  fail "nothing served on port $port"
cmp -s "$installed_page/index.html" "$work/served.html" ||
  fail "--serve does not serve the package's index.html: $(head -c 200 "$work/served.html")"
kill "$server"
wait "$server" 2>/dev/null || true
echo "package test: $(basename "$deb") installs, validates, plays to the exit page and serves its page"
