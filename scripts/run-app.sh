#!/usr/bin/env bash
# Builds Korvelle and runs it (with the simulated camera when no real one is attached).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target korvelle
exec build/default/app/korvelle "$@"
