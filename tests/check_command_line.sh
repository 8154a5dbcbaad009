#!/bin/sh
# check_command_line.sh PROGRAM NAME VERSION
# The program answers --version with "NAME VERSION" and --help with a usage
# text, both with exit status 0 and without a display.
set -u
program=$1 name=$2 version=$3
unset DISPLAY WAYLAND_DISPLAY
out=$("$program" --version) || { echo "$name --version failed"; exit 1; }
if [ "$out" != "$name $version" ]; then
  echo "$name --version printed '$out', expected '$name $version'"
  exit 1
fi
out=$("$program" --help) || { echo "$name --help failed"; exit 1; }
if ! printf '%s\n' "$out" | grep -qi '^usage: .*'"$name"; then
  echo "$name --help printed no usage line:"
  printf '%s\n' "$out"
  exit 1
fi
echo "$name: --version and --help answer"
