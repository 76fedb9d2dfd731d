#!/usr/bin/env bash
# Makes doc/confirm-window-and-terminal.png: the "Confirm" dialog of the
# bundled example in coltag-window and in xterm, side by side, each from a
# real run under Xvfb driven with real key events (XTest).
# Needs coltag-window built (cmake --build build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/needs.sh" screenshot
keys="$top/../shared/tools/xtest-keys"
[ -x "$keys" ] || keys="$top/scripts/xtest-keys"
build="$top/build"
out="$top/doc/confirm-window-and-terminal.png"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The example's six blocks, as the README's walk-through marks them. Left is
# the left Shift where a key tells it (the window), Control where it cannot
# (xterm without the kitty protocol).
mark() {  # left-shift key
    local left=$1
    "$keys" gap:0.08 down:"$left" tapn:Down:3 up:"$left" down:Shift_R tapn:Up:15 \
        tapn:Right:6 up:Shift_R tap:Return sleep:0.5 tap:Right type:.mp3 tap:Return sleep:0.3 \
        tapn:Right:3 down:Shift_R tapn:Right:9 up:Shift_R tap:Return \
        tapn:Right:4 down:Shift_R tapn:Right:23 up:Shift_R tap:Return \
        tapn:Right:3 down:Shift_R tapn:Right:13 up:Shift_R tap:Return \
        tapn:Right:8 down:Shift_R tapn:Right:9 up:Shift_R tap:Return \
        tapn:Left:14 down:Shift_R tapn:Right:3 up:Shift_R tap:Return sleep:1
}

scratch() {  # folder
    mkdir -p "$1"
    cp "$top"/examples/tracks.txt "$top"/examples/*.mp3 "$1"/
}

# The window, at its first size (scale 2), on a screen of its own size.
scratch "$work/window"
Xvfb :91 -screen 0 1440x800x24 >/dev/null 2>&1 &
sleep 1
(cd "$work/window" && DISPLAY=:91 "$build/coltag-window" tracks.txt >/dev/null) &
sleep 1.5
DISPLAY=:91 mark Shift_L
DISPLAY=:91 import -window root "$work/window.png"

# xterm at 80x25 on a screen just as large.
scratch "$work/terminal"
Xvfb :92 -screen 0 1000x600x24 >/dev/null 2>&1 &
sleep 1
(cd "$work/terminal" && DISPLAY=:92 xterm -geometry 80x25+0+0 -fa Monospace -fs 12 \
    -e "$build/coltag" tracks.txt) &
sleep 2
DISPLAY=:92 mark Control_L
DISPLAY=:92 import -window root "$work/terminal-screen.png"
convert "$work/terminal-screen.png" -trim +repage "$work/terminal.png"

mkdir -p "$(dirname "$out")"
convert "$work/window.png" -resize x600 \( "$work/terminal.png" -resize x600 \) \
    -background black -splice 20x0 +append "$out"
echo "$out"
