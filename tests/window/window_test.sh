#!/usr/bin/env bash
# Plays the windowed program as a player would, on a virtual X display of
# 1600 x 1200, with no window manager or with openbox: compares what the
# window shows with the headless program's picture of the same screen in a
# window, full screen and back (Alt+Enter, --fullscreen), presses the
# window's own keys (screenshot, sound, phosphor, quit) and checks that they
# never reach the game, and that the window's place and full-screen state are
# remembered from one run to the next.
#
# usage: window_test.sh none|openbox KEGELRACE COMPARE_SCREENS DATA_DIRECTORY
source "$(dirname "$0")/common.sh"
use_virtual_display 1600x1200 "$@"
manager=$1
kegelrace=$2
compare=$3
data=$4

enter_game_directory "$data"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
export SDL_AUDIODRIVER=dummy
settings=$XDG_CONFIG_HOME/kegelrace/kegelrace.conf

fail() {
  echo "window test ($manager): $*" >&2
  [ -s window.err ] && sed 's/^/  stderr: /' window.err >&2
  exit 1
}
step() { echo "window test ($manager): $*"; }

if [ "$manager" = openbox ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  helpers=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

# The headless program's pictures of the screens the window will show.
headless() { # OUT.png OPTIONS... (commands on standard input)
  local out=$1
  shift
  { cat; printf 'png %s\nquit\n' "$out"; } | "$kegelrace" --headless "$@" >headless.out ||
    fail "headless: $(cat headless.out)"
}
printf 'key x y\nrun\n' | headless setup.png
printf 'key x y\nrun\n' | headless setup-amber.png --adapter hercules --phosphor amber
printf 'key x y\nrun\n' | headless setup-white.png --adapter hercules --phosphor white
throw='key x y\nrun\nkey 2\nrun\ntype a\nkey enter\nrun\ntype b\nkey enter\nrun\n'
printf "$throw" | headless throw.png
printf "${throw}key f10 j\nrun\n" | headless exit.png

start() { # OPTIONS...
  start_window "$kegelrace" "$@" || fail "no window appeared"
}

press() { # KEYS... (typed into the game's window)
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --delay 50 "$@"
}

# Waits until the window shows PICTURE (the opening and the title take about
# half a minute).
shows() { # PICTURE WHAT
  for _ in $(seq 240); do
    if import -window "$window" shot.png 2>/dev/null && "$compare" shot.png "$1" >compare.out; then
      return 0
    fi
    sleep 0.25
  done
  fail "the window does not show $2: $(cat compare.out)"
}

geometry() {
  xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | cut -d= -f2 |
    paste -sd x
}

# Waits until the window has the size WIDTHxHEIGHT.
sized() { # SIZE WHAT
  for _ in $(seq 40); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is $(geometry), not $1"
}

# Waits until the window's title, where its notices show, matches PATTERN
# (an extended regular expression).
titled() { # PATTERN WHAT
  local title
  for _ in $(seq 30); do
    title=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  fail "$2: the window's title is '$title'"
}

ends() { # STATUS
  wait_for_end || fail "the program did not end"
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
}

# First run: nothing remembered, and the window chosen.  A window of 9/10
# of the screen's height.
start --windowed
sized 1440x1080 "the first window"
press x y
shows setup.png "the setup's question in the window"
press alt+Return
sized 1600x1200 "full screen"
shows setup.png "the setup's question full screen"
press 2 a Return b Return
shows throw.png "the throw prompt full screen"

# The window's keys at the throw prompt, where any key the game got would
# throw the die.
# A notice shows for three seconds: each is read first, right after its key.
press ctrl+F5
titled "^Kegelrace: plaatje van het scherm bewaard: kegelrace-.*\.png$" "Ctrl+F5's notice"
for _ in $(seq 50); do
  shot=$(ls pictures/kegelrace/*.png 2>/dev/null | head -n 1) && [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "${shot:-}" ] || fail "Ctrl+F5 saved no screenshot"
[ "$(identify -format %wx%h "$shot")" = 960x720 ] || fail "the screenshot is not 960 x 720"
"$compare" --screenshot "$shot" throw.png >compare.out || fail "the screenshot: $(cat compare.out)"
press ctrl+F8
titled "^Kegelrace: (geluid uit|geen geluid: er is geen geluidsapparaat)$" "Ctrl+F8's notice"
press ctrl+F8
titled "^Kegelrace: (geluid aan|geen geluid: er is geen geluidsapparaat)$" "Ctrl+F8's notice"
sleep 1
shows throw.png "the throw prompt after the window's keys"
press alt+Return
sized 1440x1080 "back in the window"
shows throw.png "the throw prompt in the window again"

# A place and size of the player's own, to be remembered.
xdotool windowsize "$window" 1000 750
sized 1000x750 "the window made smaller"
press F10 j
shows exit.png "the exit page"
press ctrl+q
ends 0
step "first run: window, full screen, screenshot and quit all right"
grep -qx 'fullscreen = no' "$settings" || fail "the settings: $(cat "$settings")"
grep -qx 'window-width = 1000' "$settings" || fail "the settings: $(cat "$settings")"

# Second run: full screen from the command line, the monochrome screen in
# amber, and F11 for the next phosphor.
start --fullscreen --adapter hercules --phosphor amber
sized 1600x1200 "--fullscreen"
press x y
shows setup-amber.png "the amber setup question"
press F11
titled "^Kegelrace: wit scherm$" "F11's notice"
shows setup-white.png "the white setup question after F11"
press ctrl+F9
ends 0
grep -qx 'fullscreen = yes' "$settings" || fail "the settings: $(cat "$settings")"
grep -qx 'phosphor = white' "$settings" || fail "F11's phosphor not kept: $(cat "$settings")"
step "second run: --fullscreen, phosphors and Ctrl+F9 all right"

# Third run: full screen as left, and the window as the player made it.
start
sized 1600x1200 "the remembered full screen"
press alt+Return
sized 1000x750 "the remembered window"
press ctrl+q
ends 0
[ ! -s window.err ] || fail "the program complained"
step "third run: the remembered state all right"

# Fourth run: nothing remembered and no option: full screen.  Ctrl+F1 shows
# the help over the picture, and the key that closes it is no key for the
# game, which still asks for the number of players.
rm -f "$settings"
start
sized 1600x1200 "full screen with nothing remembered"
press x y
shows setup.png "the setup's question full screen"
press ctrl+F1
sleep 1
import -window "$window" help.png
"$compare" help.png setup.png >compare.out && fail "no help over the picture"
press 3
shows setup.png "the setup's question after the help"
press 2 a Return b Return
shows throw.png "the throw prompt after the help"
press ctrl+q
ends 0
step "fourth run: full screen by default and the help all right"
