#!/usr/bin/env bash
# Reviews movies as a user would, on a virtual screen without a window manager, and takes
# screenshots into DIR (default ./movie-review-user-check). A private home holds a library with
# a "Movies" folder: the small test movie, a larger one made with the ffmpeg tool, and a
# picture. The browser shows each movie by its first frame; choosing a movie shows the movie
# panel at its first frame, a click on the slider seeks, Play moves the slider, Pause stops it;
# choosing the picture takes the preview back.
# The clicks are placed for the default 1600x1000 screen. Run it as:
#   xvfb-run -n 118 -s '-screen 0 1600x1000x24' scripts/movie-review-user-check.sh
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-movie-review-user-check}")
mkdir -p "$out"
export HOME="$out/home"
rm -rf "$HOME"
movies="$HOME/Korvelle/Movies"
mkdir -p "$movies"
cp tests/Application/MovieReview/fixtures/red-blue-h264-aac.mov "$movies/MVI_0001.MOV"
ffmpeg -v error -f lavfi -i testsrc2=s=640x426:r=30:d=6 -f lavfi -i sine=frequency=330:duration=6 \
  -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a aac -b:a 64k "$movies/MVI_0002.MOV"
convert -size 600x400 gradient:orange-purple "$movies/IMG_0003.JPG"
shot() { import -window root "$out/$1.png"; }
build/default/app/korvelle > "$out/app.out" 2> "$out/app.err" &
app=$!
for _ in $(seq 60); do xdotool search --onlyvisible --name Korvelle >/dev/null 2>&1 && break; sleep 0.5; done
sleep 3
shot 1-started
xdotool mousemove 161 61 click 1; sleep 1.5   # the Library tab
shot 2-library
xdotool mousemove 62 104 click 1; sleep 3     # the Movies folder
shot 3-browser
xdotool mousemove 389 668 click 1; sleep 2     # the picture first
shot 3b-picture
xdotool mousemove 745 668 click 1; sleep 2     # the larger movie
shot 4-movie-panel
xdotool mousemove 420 562 click 1; sleep 1.5   # a click on the slider, paused
shot 4b-seek-paused
xdotool mousemove 321 562 click 1; sleep 2     # Play
shot 5-playing
xdotool mousemove 346 562 click 1; sleep 1     # Pause
shot 6-paused
xdotool mousemove 389 668 click 1; sleep 2     # the picture
shot 7-picture
kill "$app"
wait "$app" 2>/dev/null
