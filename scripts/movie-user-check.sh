#!/usr/bin/env bash
# Runs the window with the simulated camera on a virtual screen, as a user would: the first two
# panes of the camera settings folded away, live view started, a movie recorded for five seconds
# from the movie pane and stopped. Takes screenshots into DIR (default ./movie-user-check) and
# lists the library (the movie must be there as .mov, nothing left as .tmp). Needs a build of
# korvelle. Run it as: xvfb-run -a -s '-screen 0 1600x1000x24' scripts/movie-user-check.sh [DIR]
# The places clicked are those of the window's first layout at 1600 x 1000.
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-movie-user-check}")
mkdir -p "$out"
export HOME="$out/home"
mkdir -p "$HOME"
shot() { import -window root "$out/$1.png"; }

build/default/app/korvelle > "$out/app.out" 2> "$out/app.err" &
app=$!
sleep 8
window=$(xdotool search --onlyvisible --name Korvelle | head -1)
xdotool windowfocus --sync "$window"
xdotool mousemove 83 89 click 1    # fold "Camera Settings"
sleep 0.5
xdotool mousemove 75 114 click 1   # fold "Bulb Exposure"
sleep 0.5
xdotool mousemove 81 361 click 1   # live view: Start
sleep 3
shot 1-live-view
xdotool mousemove 77 533 click 1   # movie: Record
sleep 2.5
shot 2-recording
sleep 2.5
xdotool mousemove 220 533 click 1  # movie: Stop
sleep 5
shot 3-stopped
find "$HOME/Korvelle" -type f | sort > "$out/library.txt"
kill "$app"
wait
echo "screenshots and library.txt in $out"
