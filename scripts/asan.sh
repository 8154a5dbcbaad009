#!/usr/bin/env bash
# Builds the programs and the test binaries with AddressSanitizer and
# UndefinedBehaviorSanitizer at -O1 in build-asan/ and runs the test suite
# there. The folder is built with clang and also holds the fuzz targets
# (scripts/fuzz-build.sh), so the program's code is compiled once for both.
# Arguments go to ctest (e.g. -R connect); --build-only as the first
# argument builds and runs nothing.
# Incremental: a second run rebuilds only what changed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$here/build-asan"
"$here/scripts/configure-sanitized.sh" "$out" fuzzer-no-link,address,undefined
# Every test binary but the whole-program test: it drives the simulator in
# real time (about 85 s) and runs in the normal build; ASAN_WHOLE_PROGRAM=1
# takes it in.
skip=whole_program
if [ "${ASAN_WHOLE_PROGRAM:-0}" = 1 ]; then
  skip=
fi
# Every program: the command-line tests run each one.
targets=("${programs[@]}")
for dir in "$here"/tests/*/; do
  name=$(basename "$dir")
  if [ "$name" != support ] && [ "$name" != "$skip" ] && ls "$dir"*.cpp > /dev/null 2>&1; then
    targets+=("test_$name")
  fi
done
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}" > "$out/build.log" 2>&1 ||
  { cat "$out/build.log"; exit 1; }
[ $build_only -eq 1 ] && exit 0

echo "AddressSanitizer + UndefinedBehaviorSanitizer: the test suite"
cd "$out"
exclude=()
if [ -n "$skip" ]; then
  exclude=(-E "^$skip\$")
fi
export_sanitizer_options
ctest --output-on-failure -j"$(nproc)" "${exclude[@]}" "$@"
