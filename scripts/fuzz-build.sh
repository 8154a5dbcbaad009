#!/usr/bin/env bash
# Builds fuzz targets (names given, e.g. fuzz_playback; none: all of them)
# into build-asan/ with clang, everything instrumented for libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer at -O1. The same folder
# holds the sanitized test suite (scripts/asan.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$here/build-asan"
"$here/scripts/configure-sanitized.sh" "$out" fuzzer-no-link,address,undefined
if [ $# -eq 0 ]; then
  set -- $(for f in "$here"/fuzz/*.cpp; do echo "fuzz_$(basename "$f" .cpp)"; done)
fi
cmake --build "$out" -j"$(nproc)" --target "$@"
