#!/usr/bin/env bash
# Builds Korvelle and runs the whole test suite. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Compiler-cache entries keyed by paths inside the checkout, so another clone of the same sources hits.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
preset="${KORVELLE_PRESET:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" "$@"
