#!/usr/bin/env bash
# Builds the test binaries made to exercise the watch thread (the receive
# ring, the serial port, the receive path and the connect sequences) with
# ThreadSanitizer at -O1 in build-tsan/ and runs them. The window tests
# that also connect (app, logging, nmeaout, ports, operator_input,
# folderchooser_connect, whole_program) pass under it as well; add them to
# the list for a longer run (about three more minutes). Arguments go to ctest (e.g. -R connect);
# --build-only as the first argument builds and runs nothing.
# Incremental: a second run rebuilds only what changed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$here/build-tsan"
tests=(serial_ring serial_port receive_path connect connect_failures connect_reread)

"$here/scripts/configure-sanitized.sh" "$out" thread
targets=()
for t in "${tests[@]}"; do targets+=("test_$t"); done
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}" > "$out/build.log" 2>&1 ||
  { cat "$out/build.log"; exit 1; }
[ $build_only -eq 1 ] && exit 0

# ThreadSanitizer needs its fixed memory layout: run without address-space
# randomisation when the kernel's randomisation is too wide for it.
run=()
if command -v setarch > /dev/null && setarch "$(uname -m)" -R true 2> /dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
echo "ThreadSanitizer: the tests that run a watch thread"
pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
cd "$out"
export_sanitizer_options
"${run[@]}" ctest --output-on-failure -j"$(nproc)" -R "$pattern" "$@"
