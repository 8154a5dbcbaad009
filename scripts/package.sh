#!/usr/bin/env bash
# Builds the Debian package: configures build-package/ with Debian's
# compiler and linker flags (dpkg-buildflags) and without tests and
# benchmarks, builds, runs cpack -G DEB, and checks the package with lintian
# (errors fail; warnings are shown). Prints the path of the .deb last.
# --build-only configures and builds, without the package.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$here/build-package"
"$here/scripts/setup.sh"

# Debian's flags with all hardening, less -Wdate-time: the build date and
# time written into data log headers are wanted (and follow
# SOURCE_DATE_EPOCH when it is set).
cd "$here"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags=${cxxflags//-Wdate-time/}
ldflags=$(dpkg-buildflags --get LDFLAGS)

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
  generator=(-G Ninja)
fi
mkdir -p "$build"
if ! cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=None \
      -DPELAGRIX_BUILD_TESTS=OFF -DPELAGRIX_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "Configuring $build failed (output above, also in $build/configure.log)." >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)"
[ $build_only -eq 1 ] && exit 0

rm -f "$build"/pelagrix_*.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || {
  cat "$build/cpack.log" >&2
  echo "cpack failed (output above, also in $build/cpack.log)." >&2
  exit 1
}
deb=$(ls "$build"/pelagrix_*.deb)

echo "lintian $(basename "$deb"):"
lintian --fail-on error --info "$deb" || {
  echo "lintian reports errors in $deb." >&2
  exit 1
}
echo "$deb"
