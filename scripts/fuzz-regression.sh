#!/usr/bin/env bash
# The fuzz targets' regression run for CI: builds every target (see
# fuzz-build.sh), runs each over its seed corpus in fuzz/corpus/, then fuzzes
# each for a short while (FUZZ_SECONDS, default 5; 0 runs the corpus only).
# Any crash, sanitizer report or timeout fails the run.
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$here/build-asan"
seconds=${FUZZ_SECONDS:-5}

"$here/scripts/fuzz-build.sh" > /dev/null

make_temp_home pelagrix-fuzz
export QT_QPA_PLATFORM=offscreen
export_sanitizer_options

passed=0
failed=0
for target in $("$here/scripts/fuzz.sh"); do
  corpus="$here/fuzz/corpus/$target"
  work="$tmp/corpus/$target"
  mkdir -p "$work" "$tmp/artifacts/$target"
  log="$tmp/$target.log"
  ok=1
  # Every seed once, then new inputs for a few seconds (kept out of the
  # repository).
  if ! "$out/fuzz_$target" -runs=0 -timeout=20 \
         -artifact_prefix="$tmp/artifacts/$target/" "$corpus" > "$log" 2>&1; then
    ok=0
  elif [ "$seconds" -gt 0 ] &&
       ! "$out/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
           -artifact_prefix="$tmp/artifacts/$target/" -print_final_stats=1 \
           "$work" "$corpus" >> "$log" 2>&1; then
    ok=0
  fi
  if [ $ok -eq 1 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
    echo "fuzz $target: passed (${runs:-0} inputs fuzzed in ${seconds} s)"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED"
    tail -60 "$log"
    for artifact in "$tmp/artifacts/$target"/*; do
      [ -f "$artifact" ] || continue
      echo "crashing input ($(basename "$artifact")), base64:"
      base64 "$artifact" | head -40
    done
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
