#!/usr/bin/env bash
# Tries night mode as a user would, on an X server that keeps its colour tables (Xorg with the
# dummy video driver; Xvfb reads back zeros), and records into DIR (default ./night-mode-user-check)
# what `xrandr --verbose` says after each step, with screenshots (gamma acts at scan-out, so a
# screenshot never shows the dimming): a calibrated screen, the toolbar's Night Mode pressed,
# the window killed with night mode on, the next start, quitting, and korvelle-cli on and --restore.
# Needs a build of korvelle and korvelle-cli, and root (Xorg opens a console). Run it as:
# scripts/night-mode-user-check.sh
set -u
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-night-mode-user-check}")
mkdir -p "$out/conf.d" "$out/home/Desktop"
export HOME="$out/home" XDG_RUNTIME_DIR="$out/home/run"
cat > "$out/dummy.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
CONF
exec 3> "$out/display"
Xorg -config "$out/dummy.conf" -configdir "$out/conf.d" -noreset -nolisten tcp -logfile "$out/Xorg.log" -displayfd 3 &
server=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$out/display")"
record() { { echo "== $1"; xrandr --verbose | grep -E 'CRTC:|Gamma|Brightness' | head -3; } >> "$out/xrandr.txt"; }
shot() { import -window root "$out/$1.png"; }
start() { build/default/app/korvelle > "$out/app.out" 2>&1 & app=$!; sleep 8; }

: > "$out/xrandr.txt"
output=$(xrandr | awk '/ connected/ {print $1; exit}')
xrandr --output "$output" --gamma 0.8:1:1.1
record "calibrated screen"
start
shot 1-started
# No window manager: the window sits at the top left; Night Mode is the last toolbar button.
xdotool mousemove 387 33 click 1
sleep 1
record "night mode pressed"
shot 2-night-mode-on
kill -9 "$app"; wait "$app" 2>/dev/null
record "killed with night mode on"
start
record "next start (put back, then dimmed again: the setting is on)"
# SIGTERM quits through the Quit command's path, as a logout does.
kill "$app"; wait "$app" 2>/dev/null
record "quit with night mode on"
build/default/tools/korvelle-cli night-mode on >> "$out/cli.txt" 2>&1
record "korvelle-cli night-mode on"
build/default/tools/korvelle-cli night-mode --restore >> "$out/cli.txt" 2>&1
record "korvelle-cli night-mode --restore"
build/default/tools/korvelle-cli night-mode off >> "$out/cli.txt" 2>&1
kill "$server"; wait "$server" 2>/dev/null
cat "$out/xrandr.txt"
