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
# The build's commands without what clang cannot take from g++: the
# precompiled header (g++'s own format) and g++-only options.
mkdir -p "$here/build/tidy"
python3 - "$commands" "$here/build/tidy/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    command = entry["command"]
    command = re.sub(r" -include \S*cmake_pch\.hxx", "", command)
    command = command.replace(" -Winvalid-pch", "").replace(" -fvect-cost-model=dynamic", "")
    entry["command"] = command
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY
patterns=("$@")
[ ${#patterns[@]} -gt 0 ] || patterns=("$here/src/")
log="$here/build/clang-tidy.log"
if ! run-clang-tidy -quiet -p "$here/build/tidy" -j "$(nproc)" "${patterns[@]}" > "$log" 2>&1 ||
   grep -q -E "(warning|error): " "$log"; then
  grep -E -A3 "(warning|error): " "$log" | grep -v "warnings generated" >&2 || cat "$log" >&2
  echo "clang-tidy found something (whole output in $log)." >&2
  exit 1
fi
echo "clang-tidy: no findings in ${patterns[*]}"
