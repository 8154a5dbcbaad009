#!/usr/bin/env bash
# Smoke run: starts the program under Xvfb with an empty home and settings
# folder, waits for its main window, lets it run a few seconds and closes it
# with Escape. Fails when it ends or crashes at start-up, when no window
# appears, or when it does not end cleanly after Escape. Given a window
# class, also fails when the window's WM_CLASS class (the name docks match
# against a desktop entry's StartupWMClass) is another; given "icon" as the
# third argument, when the window carries no icon (_NET_WM_ICON) for the
# title bar and the dock.
#
#   scripts/smoke.sh [PROGRAM [WM_CLASS [icon]]]    default build/pelagrix
set -euo pipefail
source "$(dirname "$0")/common.sh"
program=$(realpath "${1:-$here/build/pelagrix}")
make_temp_home pelagrix-smoke

QT_QPA_PLATFORM=xcb \
xvfb-run -a -s "-screen 0 1100x850x24" bash -c '
  set -u
  program=$1 log=$2 wm_class=$3 want_icon=$4
  title="PELAGRIX Echosounder/Altimeter Control Program"
  "$program" > "$log" 2>&1 &
  pid=$!
  fail() {
    echo "smoke run of $program: $1" >&2
    cat "$log" >&2
    kill "$pid" 2> /dev/null
    exit 1
  }
  alive() {
    kill -0 "$pid" 2> /dev/null && return 0
    wait "$pid"
    fail "it ended at start-up with status $?"
  }
  # The window, within 30 s.
  window=""
  for _ in $(seq 300); do
    alive
    window=$(xdotool search --name "$title" 2> /dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no main window within 30 s"
  # WM_CLASS(STRING) = "instance", "class"
  if [ -n "$wm_class" ]; then
    class=$(xprop -id "$window" WM_CLASS | sed -n "s/^WM_CLASS(STRING) = \"[^\"]*\", \"\([^\"]*\)\"$/\1/p")
    [ "$class" = "$wm_class" ] ||
      fail "the window class is \"$class\", not \"$wm_class\" ($(xprop -id "$window" WM_CLASS))"
  fi
  if [ "$want_icon" = icon ]; then
    xprop -id "$window" _NET_WM_ICON | grep -q "^_NET_WM_ICON(CARDINAL) = " ||
      fail "the window has no icon (_NET_WM_ICON): $(xprop -id "$window" _NET_WM_ICON)"
  fi
  # Running for 4 s, past the start-up pause.
  for _ in $(seq 40); do
    alive
    sleep 0.1
  done
  xdotool windowfocus --sync "$window" key Escape
  # Ended within 20 s, with status 0.
  for _ in $(seq 200); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "still running 20 s after Escape"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "it ended with status $status after Escape"
  echo "Smoke run: $program showed its window, ran and closed on Escape."
' _ "$program" "$tmp/program.log" "${2:-}" "${3:-}"
