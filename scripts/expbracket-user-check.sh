#!/usr/bin/env bash
# Tries exposure bracketing as a user would, on a virtual screen, with the simulated camera set
# to Tv at 1/60: the tasks panel's exposure-bracketing pane with 5 shots at 1 EV, Start, and
# screenshots into DIR (default ./expbracket-user-check) before, during and after the series;
# then the pictures' recorded exposure times (exiftool) and the camera's shutter speed afterwards.
# Needs a build of korvelle. Run it as:
#   xvfb-run -a -s '-screen 0 1600x1000x24' scripts/expbracket-user-check.sh [DIR]
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-expbracket-user-check}")
rm -rf "$out"
mkdir -p "$out/home/.config/Korvelle" "$out/home/.local/state/Korvelle"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_STATE_HOME="$out/home/.local/state"
state="$XDG_STATE_HOME/Korvelle/SimulatedCamera-Canon-EOS-5D-Mark-IV.json"
# Tv mode (dial 1) at 1/60 (0x68 = 104); the tasks tab shown; 5 shots a stop apart.
cat > "$state" <<'JSON'
{"afMode":0,"av":48,"colorTemperature":5200,"driveMode":0,"exposureCompensation":0,"fileNumber":1,"flashCompensation":0,"imageQuality":1310479,"iso":72,"meteringMode":3,"modeDial":1,"pictureStyle":129,"tv":104,"whiteBalance":0}
JSON
cat > "$XDG_CONFIG_HOME/Korvelle/Korvelle.conf" <<'CONF'
[General]
selectedLeftPanelTab=2
ExposureBracketingNumOfShotsTag=5
CameraModelExposureBracketingIncrement=3
CONF
shot() { import -window root "$out/$1.png"; }

build/default/app/korvelle > "$out/app.out" 2> "$out/app.err" &
app=$!
sleep 10
shot 1-tasks-panel
window=$(xdotool search --onlyvisible --name Korvelle | head -1)
# The pane's Start button, found on the first screenshot (no window manager: the window sits at 0,0).
xdotool windowfocus --sync "$window" mousemove "${START_X:-77}" "${START_Y:-751}" click 1
sleep 2
shot 2-running
sleep 25
shot 3-done
find "$HOME/Korvelle" -type f -name '*.JPG' | sort > "$out/library.txt"
while read -r picture; do exiftool -s -s -s -ExposureTime "$picture"; done < "$out/library.txt" > "$out/exposure-times.txt"
kill "$app"
wait
# The camera's shutter speed as the body keeps it (saved when the session closed).
sed -n 's/.*"tv":\([0-9]*\).*/tv after the run: \1 (104 = 1\/60)/p' "$state" >> "$out/exposure-times.txt"
echo "screenshots, library.txt and exposure-times.txt in $out"
