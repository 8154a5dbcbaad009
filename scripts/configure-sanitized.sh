#!/usr/bin/env bash
# configure-sanitized.sh BUILD_DIR SANITIZERS
# Configures BUILD_DIR (once; later runs keep it) for a sanitizer build at
# -O1: tests on, benchmarks off, ccache when CCACHE_DIR is set. SANITIZERS
# is the -fsanitize list, e.g. "thread". A list with "fuzzer-no-link"
# (libFuzzer's coverage) builds with clang and adds the fuzz targets, so one
# build serves both the test suite and the fuzz targets.
set -euo pipefail
source "$(dirname "$0")/common.sh"
out=$1 sanitizers=$2
# A folder configured for other sanitizers (or by an older version of this
# script, e.g. a GCC build-asan/ without the fuzz targets) starts afresh.
stamp="$out/pelagrix-sanitizers"
wanted="v2 $sanitizers"
if [ -f "$out/CMakeCache.txt" ]; then
  [ "$(cat "$stamp" 2> /dev/null)" = "$wanted" ] && exit 0
  rm -rf "$out"
fi
mkdir -p "$out"
flags="-fsanitize=$sanitizers"
if [ "$sanitizers" != thread ]; then
  flags="$flags -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
fi
extra=()
debug="-g1"
case ",$sanitizers," in
  *,fuzzer-no-link,*)
    extra=(-DCMAKE_CXX_COMPILER=clang++ -DPELAGRIX_BUILD_FUZZ=ON)
    debug="-gline-tables-only"
    ;;
esac
launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 $debug -DNDEBUG" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
      -DPELAGRIX_BUILD_TESTS=ON -DPELAGRIX_BUILD_BENCH=OFF "${extra[@]}" "${launcher[@]}" > /dev/null
echo "$wanted" > "$stamp"
