#!/usr/bin/env bash
# Installs the Debian package into a temporary root (dpkg-deb -x) and checks
# what it installs: every program answers --version and --help and has its
# man page, the desktop entry passes desktop-file-validate without a remark
# and names an installed program and icon, the icon is there as SVG and in
# every PNG size, the AppStream metadata passes appstreamcli validate-tree
# --pedantic without a remark, the package's dependencies were computed and
# name the fonts, /usr/share/doc/pelagrix holds the README, and the
# installed program starts from its desktop entry under Xvfb with the window
# class the entry names and the program's icon (scripts/smoke.sh).
#
#   scripts/check-install.sh [PACKAGE.deb]   default build-package/pelagrix_*.deb
set -euo pipefail
source "$(dirname "$0")/common.sh"
deb=${1:-$(ls "$here"/build-package/pelagrix_*.deb 2> /dev/null | head -n 1)}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "No package to check; scripts/package.sh builds one." >&2
  exit 1
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/pelagrix-root.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

app_id=com.halvorn.pelagrix
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libqt6widgets6*) ;;
  *) fail "Depends does not name the Qt libraries: '$depends'" ;;
esac
# The labels need the Liberation fonts, which a recommendation would not
# bring in with --no-install-recommends.
case ", $depends," in
  *", fonts-liberation,"* | *", fonts-liberation ("*) ;;
  *) fail "Depends does not name fonts-liberation: '$depends'" ;;
esac

# Programs: the two that must be there, and every program installed.
for program in pelagrix pelagrix-sim; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is missing"
done
for path in "$root"/usr/bin/*; do
  program=$(basename "$path")
  "$here/tests/check_command_line.sh" "$path" "$program" "$version" > /dev/null ||
    fail "$program does not answer --version and --help"
  page="$root/usr/share/man/man1/$program.1.gz"
  if [ ! -f "$page" ]; then
    fail "no man page for $program"
  elif ! gzip -dc "$page" | grep -q '^\.TH '; then
    fail "usr/share/man/man1/$program.1.gz is not a man page"
  fi
done

# Desktop entry: valid, starts an installed program, names the icon.
desktop="$root/usr/share/applications/$app_id.desktop"
exec_name=""
wm_class=""
if [ ! -f "$desktop" ]; then
  fail "no desktop entry $app_id.desktop"
else
  # Hints and warnings fail too: the entry is to pass without a remark.
  remarks=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$remarks" ] || {
    echo "$remarks" >&2
    fail "desktop-file-validate reports on $app_id.desktop"
  }
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', not installed"
  grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
  grep -qx 'Categories=Science;Geoscience;' "$desktop" || fail "the desktop entry's categories"
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
fi

# Icon: SVG and PNG sizes, each PNG of its size.
icons="$root/usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/$app_id.png"
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
  elif ! file "$png" | grep -q "PNG image data, $size x $size,"; then
    fail "${size}x${size} icon: $(file -b "$png")"
  fi
done

# AppStream metadata.
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
if [ ! -f "$metainfo" ]; then
  fail "no AppStream metadata"
else
  # validate-tree checks the metadata and that its launchable desktop entry
  # is installed beside it. Pedantic remarks fail too (they leave the exit
  # status 0).
  remarks=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) &&
    ! grep -q '^ *[EWIP]: ' <<< "$remarks" || {
    echo "$remarks" >&2
    fail "appstreamcli validate-tree --pedantic reports on the metadata"
  }
  grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metadata does not list release $version"
fi

[ -f "$root/usr/share/doc/pelagrix/copyright" ] || fail "no copyright file"
[ -f "$root/usr/share/doc/pelagrix/changelog.gz" ] || fail "no changelog"
readme="$root/usr/share/doc/pelagrix/README.md.gz"
if [ ! -f "$readme" ]; then
  fail "no README in usr/share/doc/pelagrix"
elif ! gzip -dc "$readme" | cmp -s - "$here/README.md"; then
  fail "usr/share/doc/pelagrix/README.md.gz is not README.md (a package built before the README changed?)"
fi

# The installed program, started the way the desktop entry starts it; its
# window's WM_CLASS must be the entry's StartupWMClass, or docks do not
# group the window with its launcher.
# Its icons are found where the package put them, and the window carries
# the program's icon for the title bar.
if [ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ]; then
  XDG_DATA_DIRS="$root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    "$here/scripts/smoke.sh" "$root/usr/bin/$exec_name" "${wm_class:-}" icon ||
    fail "the installed program did not start, its window's WM_CLASS is not '${wm_class:-}', or it shows no icon"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of $(basename "$deb") failed." >&2
  exit 1
fi
echo "Installed files of $(basename "$deb") checked: programs, man pages, desktop entry, icon, metadata, dependencies, documentation."
