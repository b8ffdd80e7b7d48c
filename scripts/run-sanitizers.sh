#!/usr/bin/env bash
# Runs the tests under the sanitizers: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the camera library, camera model and PTP/IP programs (where the
# threads are) under ThreadSanitizer. Extra arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"

threaded='^korvelle_(edsdk|cameramodel|ptpip)$'
cmake --preset tsan >/dev/null
mapfile -t programs < <(ctest --preset tsan -N -L "$threaded" | sed -n 's/^ *Test *#[0-9]*: *//p')
cmake --build --preset tsan --target "${programs[@]}"
ctest --preset tsan -L "$threaded" "$@"
