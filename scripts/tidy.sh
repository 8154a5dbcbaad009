#!/usr/bin/env bash
# clang-tidy over every source file of src/ with the checks of .clang-tidy,
# from the build's compile commands; any finding fails. Arguments: file
# patterns to check instead of all of src/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
commands="$here/build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "No $commands: build first (scripts/build.sh)." >&2
  exit 1
fi
patterns=("$@")
[ ${#patterns[@]} -gt 0 ] || patterns=("$here/src/")
log="$here/build/clang-tidy.log"
if ! run-clang-tidy -quiet -p "$here/build" -j "$(nproc)" "${patterns[@]}" > "$log" 2>&1 ||
   grep -q -E "(warning|error): " "$log"; then
  grep -E -A3 "(warning|error): " "$log" | grep -v "warnings generated" >&2 || cat "$log" >&2
  echo "clang-tidy found something (whole output in $log)." >&2
  exit 1
fi
echo "clang-tidy: no findings in ${patterns[*]}"
