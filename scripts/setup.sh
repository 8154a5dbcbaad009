#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the demo and the
# package need, but only those that are missing. Runs as root or through
# sudo without a password prompt (sudo -n); otherwise it names the missing
# packages and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev
  fonts-liberation xvfb xauth x11-utils xdotool
  dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian
  clang libclang-rt-14-dev
  libgdal-dev gdal-bin python3
  qt6-websockets-dev chromium clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo > /dev/null && sudo -n true 2> /dev/null; then
    sudo_cmd=(sudo -n)
  else
    echo "Missing Debian packages; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
