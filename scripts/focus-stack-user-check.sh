#!/usr/bin/env bash
# Tries a focus stack as a user would, under Xvfb with the simulated camera, and records into DIR
# (default ./focus-stack-user-check) screenshots and a sharpness figure per stored picture: the
# Tasks tab, live view started from the focus-bracketing pane, an 8-frame stack with the smallest
# step towards near, and the Camera tab afterwards (the AF mode is back at One-Shot AF). The
# sharpness (standard deviation of the Laplacian, ImageMagick) falls from frame to frame as the
# lens moves away from the sharp subject. Needs a build of korvelle. Run it as:
# scripts/focus-stack-user-check.sh
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-focus-stack-user-check}")
rm -rf "$out/home"
mkdir -p "$out/home/run"
chmod 700 "$out/home/run"
export HOME="$out/home" XDG_RUNTIME_DIR="$out/home/run" KORVELLE_SIMULATED_PICTURE_SIZE=1620x1080
Xvfb :77 -screen 0 1400x900x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
server=$!
sleep 1
export DISPLAY=:77
shot() { import -window root "$out/$1.png"; }
build/default/app/korvelle > "$out/app.out" 2>&1 &
app=$!
sleep 8
# No window manager: the window sits at the top left.
xdotool mousemove 100 61 click 1                 # Tasks tab
sleep 1
shot 1-tasks
xdotool mousemove 81 412 click 1                 # Start Live View in the focus pane
sleep 3
xdotool mousemove 160 497 click 1 key ctrl+a type 8
xdotool key Tab
xdotool mousemove 150 468 click 1                # the smallest step towards near
sleep 0.5
shot 2-live-view
xdotool mousemove 81 525 click 1                 # Start
sleep 15
shot 3-stack-running
sleep 25
shot 4-stack-done
xdotool mousemove 35 61 click 1                  # Camera tab: the AF mode
sleep 1
shot 5-camera-settings
kill "$app"; wait "$app" 2>/dev/null
kill "$server"; wait "$server" 2>/dev/null
for picture in $(find "$out/home" -name 'IMG_*.JPG' | sort); do
  printf '%s sharpness %s\n' "$(basename "$picture")" \
    "$(convert "$picture" -colorspace gray -define convolve:scale='!' -morphology Convolve Laplacian:0 \
       -format '%[fx:standard_deviation*1000]' info:)"
done | tee "$out/sharpness.txt"
