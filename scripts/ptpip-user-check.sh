#!/usr/bin/env bash
# Runs the window against the simulated body served over PTP/IP, as a user would with a network
# camera, on a virtual screen, and takes screenshots into DIR (default ./ptpip-user-check):
# connected with its settings, a picture taken (Ctrl+K) and shown, live view (Ctrl+L), the
# camera gone (the server stopped), back again, and a second picture. Needs a build of
# korvelle and korvelle-cli. Run it as: xvfb-run -a -s '-screen 0 1600x1000x24' scripts/ptpip-user-check.sh
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-ptpip-user-check}")
mkdir -p "$out"
export HOME="$out/home"
mkdir -p "$HOME"
cli=build/default/tools/korvelle-cli

serve() {
  "$cli" serve-ptpip --port 0 > "$out/serve.out" 2>> "$out/serve.err" &
  server=$!
  for _ in $(seq 50); do grep -q 'on ptpip' "$out/serve.out" && break; sleep 0.2; done
}
shot() { import -window root "$out/$1.png"; }

serve
port=$(sed -n 's/.*on ptpip:127.0.0.1:\([0-9]*\).*/\1/p' "$out/serve.out")
build/default/app/korvelle --port "ptpip:127.0.0.1:$port:$port" > "$out/app.out" 2> "$out/app.err" &
app=$!
sleep 8
shot 1-connected
window=$(xdotool search --onlyvisible --name Korvelle | head -1)
xdotool windowfocus --sync "$window" mousemove 600 300 click 1
xdotool key ctrl+k
sleep 5
shot 2-picture
xdotool key ctrl+l
sleep 6
shot 3-live-view
kill "$server"; wait "$server"
sleep 4
shot 4-camera-gone
# The same port again: the window finds the camera by it.
"$cli" serve-ptpip --port "$port" > "$out/serve.out" 2>> "$out/serve.err" &
server=$!
sleep 8
shot 5-camera-back
xdotool mousemove 600 300 click 1 key ctrl+k
sleep 5
shot 6-second-picture
find "$HOME/Korvelle" -type f | sort > "$out/library.txt"
kill "$app" "$server"
wait
echo "screenshots and library.txt in $out"
