#!/usr/bin/env bash
# Builds fuzz targets (names given, e.g. fuzz_playback; none: all of them)
# into build-fuzz/ with clang, everything instrumented for libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer at -O1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags="$flags -fno-omit-frame-pointer -gline-tables-only"
launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
        -DPELAGRIX_BUILD_TESTS=OFF -DPELAGRIX_BUILD_BENCH=OFF -DPELAGRIX_BUILD_FUZZ=ON \
        "${launcher[@]}" > /dev/null
fi
if [ $# -eq 0 ]; then
  set -- $(for f in "$here"/fuzz/*.cpp; do echo "fuzz_$(basename "$f" .cpp)"; done)
fi
cmake --build "$out" -j"$(nproc)" --target "$@"
