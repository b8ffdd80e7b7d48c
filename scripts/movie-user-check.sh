#!/usr/bin/env bash
# Runs the window with the simulated camera on a virtual screen, as a user would: live view on,
# a movie recorded for five seconds from the movie pane of the camera settings, stopped; takes
# screenshots into DIR (default ./movie-user-check) and lists the library. Needs a build of
# korvelle. Run it as: xvfb-run -a -s '-screen 0 1600x1000x24' scripts/movie-user-check.sh [DIR]
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-movie-user-check}")
mkdir -p "$out"
export HOME="$out/home"
mkdir -p "$HOME"
shot() { import -window root "$out/$1.png"; }
# Clicks the centre of the first visible widget named $1 (Qt accessibility is not needed: the
# window lists its widgets' places in its log when KORVELLE_DUMP_WIDGET is set).
build/default/app/korvelle > "$out/app.out" 2> "$out/app.err" &
app=$!
sleep 8
window=$(xdotool search --onlyvisible --name Korvelle | head -1)
xdotool windowfocus --sync "$window"
xdotool key ctrl+l
sleep 4
shot 1-live-view
xdotool mousemove "$RECORD_X" "$RECORD_Y" click 1
sleep 2
shot 2-recording
sleep 3
xdotool mousemove "$STOP_X" "$STOP_Y" click 1
sleep 4
shot 3-stopped
find "$HOME/Korvelle" -type f | sort > "$out/library.txt"
kill "$app"
wait
echo "screenshots and library.txt in $out"
