#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then checks
# the program as it is shipped: a smoke run of the built program under Xvfb,
# the Debian package built and checked with lintian (scripts/package.sh),
# and the package installed into a temporary root and its files checked
# (scripts/check-install.sh). Arguments go to ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)" "$@")
# The ring and watch-thread tests once more under ThreadSanitizer.
if [ -x "$here/scripts/tsan.sh" ]; then
  "$here/scripts/tsan.sh"
fi
"$here/scripts/smoke.sh" "$here/build/pelagrix"
"$here/scripts/package.sh"
"$here/scripts/check-install.sh"
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# every fuzz target over its seed corpus plus a few seconds of fuzzing.
"$here/scripts/asan.sh"
"$here/scripts/fuzz-regression.sh"
