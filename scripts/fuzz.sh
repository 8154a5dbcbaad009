#!/usr/bin/env bash
# Fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer).
#
#   scripts/fuzz.sh                   lists the targets, one name a line
#   scripts/fuzz.sh TARGET [SECONDS]  builds TARGET into build-asan/ with clang
#                                     and fuzzes it for SECONDS (default 60)
#
# The run starts from the target's seed corpus in fuzz/corpus/TARGET/; new
# inputs it finds are kept in build-asan/corpus/TARGET/ (not in the
# repository), a crashing input is written to build-asan/artifacts/TARGET/.
# Add a crashing input worth keeping to fuzz/corpus/TARGET/ once it is fixed.
# Extra arguments after SECONDS go to libFuzzer (e.g. -jobs=2 -workers=2).
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$here/build-asan"

targets() {
  for f in "$here"/fuzz/*.cpp; do basename "$f" .cpp; done
}

if [ $# -eq 0 ]; then
  targets
  exit 0
fi
target=$1
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
if [ ! -f "$here/fuzz/$target.cpp" ]; then
  echo "Unknown fuzz target: $target (scripts/fuzz.sh lists them)" >&2
  exit 2
fi

"$here/scripts/fuzz-build.sh" "fuzz_$target"

work="$out/corpus/$target"
artifacts="$out/artifacts/$target"
mkdir -p "$work" "$artifacts"
# A HOME of its own, so the controller never reads or writes the operator's
# settings.
make_temp_home pelagrix-fuzz
export_sanitizer_options
QT_QPA_PLATFORM=offscreen \
  "$out/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" \
    "$work" "$here/fuzz/corpus/$target"
