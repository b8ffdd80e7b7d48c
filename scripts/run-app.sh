#!/usr/bin/env bash
# Builds Korvelle and runs it (with the simulated camera when no real one is attached).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target korvelle

# The icon and a desktop entry for this user, so menus and task bars show Korvelle.
data="${XDG_DATA_HOME:-$HOME/.local/share}"
install -D -m 644 Application/Shell/icons/korvelle.svg "$data/icons/hicolor/scalable/apps/korvelle.svg"
mkdir -p "$data/applications"
cat > "$data/applications/korvelle.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Korvelle
Comment=Tethered shooting with Canon EOS cameras
Exec=$PWD/build/default/app/korvelle
Icon=korvelle
Categories=Graphics;Photography;
Terminal=false
ENTRY

exec build/default/app/korvelle "$@"
