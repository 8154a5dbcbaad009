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
here=$(cd "$(dirname "$0")/.." && pwd)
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
tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelagrix-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp/runtime"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" \
  QT_QPA_PLATFORM=offscreen \
  LSAN_OPTIONS="suppressions=$here/sanitizers/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "$out/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" \
    "$work" "$here/fuzz/corpus/$target"
