#!/usr/bin/env bash
# Walks through the preferences window as a user would, on a virtual screen without a window
# manager, and takes screenshots into DIR (default ./preferences-user-check): Preferences
# (Ctrl+Comma) on the General page with an update check, the Files and Folders page with text
# typed into the folder name, the Year token dragged from the palette into the file name and a
# second counter refused, the Night Mode and Movie Recording pages, a picture taken with the new
# name, and the library view's naming command opening Files and Folders. geom.txt records the
# window's place after every page change (its top edge stays put). The clicks are placed for the
# default 1600x1000 screen. Run it as:
#   xvfb-run -n 117 -s '-screen 0 1600x1000x24' scripts/preferences-user-check.sh
# (a display number of its own: another virtual screen starting at the same moment takes focus races)
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-preferences-user-check}")
mkdir -p "$out"
export HOME="$out/home"
mkdir -p "$HOME"
shot() { import -window root "$out/$1.png"; }
geom() { echo "$1: $(xdotool getwindowgeometry "$pw" | tr '\n' ' ')" >> "$out/geom.txt"; }
build/default/app/korvelle > "$out/app.out" 2> "$out/app.err" &
app=$!
for _ in $(seq 60); do xdotool search --onlyvisible --name Korvelle >/dev/null 2>&1 && break; sleep 0.5; done
sleep 3
xdotool mousemove 600 400 click 1; sleep 0.3
xdotool key ctrl+comma; sleep 1.5
pw=$(xdotool search --onlyvisible --name "General" | head -1)
geom general
xdotool mousemove --window "$pw" 169 186 click 1; sleep 1.5
shot 1-general-update-check
xdotool mousemove --window "$pw" 127 30 click 1; sleep 1.5
geom files
xdotool mousemove --window "$pw" 400 90 click 1; sleep 0.3
xdotool type --delay 50 "_cam"; xdotool key Return; sleep 1
shot 2-files-typed
xdotool mousemove --window "$pw" 240 90 click 1; xdotool key End BackSpace; sleep 0.5
# The Year chip of the palette, dragged to the start of the file name.
xdotool mousemove 607 451 mousedown 1; sleep 0.3
for x in 620 660 700 740 780 806; do xdotool mousemove $x 430; sleep 0.1; done
xdotool mousemove 548 422; sleep 0.3; xdotool mouseup 1; sleep 1
# The Counter chip: the file name has one already and refuses it.
xdotool mousemove 985 451 mousedown 1; sleep 0.3
for x in 970 940 900 860 820 800; do xdotool mousemove $x 425; sleep 0.1; done
xdotool mousemove 800 422; sleep 0.3; xdotool mouseup 1; sleep 1
shot 3-files-dragged
xdotool mousemove --window "$pw" 228 30 click 1; sleep 1.5
geom night
shot 4-night-mode
xdotool mousemove --window "$pw" 329 30 click 1; sleep 1.5
geom movie
shot 5-movie-recording
xdotool mousemove --window "$pw" 34 30 click 1; sleep 1.5
geom general-again
# A picture named by the new template.
xdotool mousemove 150 805 click 1; sleep 0.3
xdotool key ctrl+k; sleep 5
xdotool mousemove 32 61 click 1; sleep 1
shot 6-captured
find "$HOME/Korvelle" -type f > "$out/library.txt"
# The library view's naming command (the last item of its context menu).
xdotool mousemove 120 200 click 3; sleep 1
shot 7-context-menu
xdotool key Up Return; sleep 1.5
shot 8-files-from-library-view
kill "$app"
wait "$app" 2>/dev/null
cat "$out/geom.txt" "$out/library.txt"
