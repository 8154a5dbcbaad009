# Sourced by the other scripts, never run on its own: what they share.
#
#   here        the repository root
#   build_only  1 when the script's first argument was --build-only (it is
#               taken off the script's arguments)
#   programs    the programs a build makes
#   make_temp_home PREFIX
#               a fresh folder $tmp (removed when the script ends) with an
#               empty home, settings and runtime folder, exported as HOME,
#               XDG_CONFIG_HOME and XDG_RUNTIME_DIR
#   export_sanitizer_options
#               the options every sanitizer run uses (suppressions, stack
#               traces, stop at the first undefined behaviour), added in
#               front of what the caller's environment already sets

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi

programs=(pelagrix pelagrix-echogram-png pelagrix-screenshot pelagrix-export pelagrix-sim)

make_temp_home() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home" "$tmp/config" "$tmp/runtime"
  chmod 700 "$tmp/runtime"
  export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
}

export_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$here/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  export TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$here/sanitizers/tsan.supp ${TSAN_OPTIONS:-}"
}
