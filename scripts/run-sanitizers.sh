#!/usr/bin/env bash
# Runs the tests under the sanitizers: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the camera library, camera model and PTP/IP programs (where the
# threads are) under ThreadSanitizer. KORVELLE_SANITIZERS chooses ("asan", "tsan", or both, the
# default). Extra arguments go to each ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
sanitizers="${KORVELLE_SANITIZERS:-asan tsan}"

if [[ " $sanitizers " == *" asan "* ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  ctest --preset asan "$@"
fi

if [[ " $sanitizers " == *" tsan "* ]]; then
  threaded='^korvelle_(edsdk|cameramodel|ptpip)$'
  cmake --preset tsan >/dev/null
  mapfile -t programs < <(ctest --preset tsan -N -L "$threaded" | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build --preset tsan --target "${programs[@]}"
  ctest --preset tsan -L "$threaded" "$@"
fi
