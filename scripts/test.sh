#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then checks
# the program as it is shipped: a smoke run of the built program under Xvfb,
# the Debian package built and checked with lintian (scripts/package.sh),
# and the package installed into a temporary root and its files checked
# (scripts/check-install.sh). Arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"
start=$SECONDS
step() { echo "== $1 ($((SECONDS - start)) s)"; }

step "build"
"$here/scripts/build.sh"

# The clang-tidy pass (scripts/tidy.sh) and the ThreadSanitizer,
# AddressSanitizer (with the fuzz targets) and package builds run while the
# test suite runs, at the lowest priority: the
# suite mostly waits on the instrument's timing (start-up pause, port
# closing, command pacing), and at that priority the compilers only take the
# processor time the tests leave. Their output goes to a log that is shown
# when one of them fails. Job control gives the builds a process group of
# their own (to stop them all at once) in this session: a new session would
# be a scheduling group of its own, which the kernel's autogroup feature
# shares the processor with as an equal, whatever its nice value.
background_log="$here/build/background-builds.log"
set -m
nice -n 19 bash -c '
  set -e
  "$1/scripts/tidy.sh"
  "$1/scripts/tsan.sh" --build-only
  "$1/scripts/asan.sh" --build-only
  "$1/scripts/fuzz-build.sh"
  "$1/scripts/package.sh" --build-only > /dev/null
' _ "$here" > "$background_log" 2>&1 &
builds=$!
set +m
stop_builds() { kill -- -"$builds" 2> /dev/null || true; }
trap stop_builds EXIT

step "test suite"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)" "$@")

step "waiting for clang-tidy and the sanitizer and package builds"
if ! wait "$builds"; then
  cat "$background_log"
  echo "The clang-tidy pass or a sanitizer or package build failed (output above, also in $background_log)." >&2
  exit 1
fi
trap - EXIT

# The ring and watch-thread tests once more under ThreadSanitizer.
step "ThreadSanitizer"
"$here/scripts/tsan.sh"
step "smoke run"
"$here/scripts/smoke.sh" "$here/build/pelagrix"
step "package"
"$here/scripts/package.sh"
"$here/scripts/check-install.sh"
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# every fuzz target over its seed corpus plus a few seconds of fuzzing.
step "AddressSanitizer"
"$here/scripts/asan.sh"
step "fuzz regression"
"$here/scripts/fuzz-regression.sh"
step "done"
