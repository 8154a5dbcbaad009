#!/usr/bin/env bash
# Installs what is missing, configures build/ and builds there.
#
#   scripts/build.sh              everything: program, tools, tests, benchmarks
#   scripts/build.sh TARGET...    only those targets (and what they need)
#
# A build/ that already exists keeps its generator and settings; a new one
# uses Ninja when it is installed. Configure errors are shown in full.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$here/build"
"$here/scripts/setup.sh"

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
if ! cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPELAGRIX_BUILD_TESTS=ON -DPELAGRIX_BUILD_BENCH=ON \
      -DPELAGRIX_WERROR="${PELAGRIX_WERROR:-OFF}" > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "Configuring $build failed (output above, also in $build/configure.log)." >&2
  exit 1
fi

targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
