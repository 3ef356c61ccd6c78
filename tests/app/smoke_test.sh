#!/usr/bin/env bash
# Starts the real program on a virtual X display with a picture named on its command line,
# waits for its window titled "Lustrowidy", checks its width and that the picture shows in A1,
# closes it as a user would and expects the program to end with status 0; then the same with
# --studio and the window "Lustrowidy Studio".
# Usage: smoke_test.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (Debian package xvfb)" >&2
  exit 77
fi
program=$1
closer=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# A 40 x 30 picture of one colour, RGB cc6633, as a 24-bit BMP (rows of 120 bytes, no padding).
picture="$folder/one colour.bmp"
{
  printf 'BM\x46\x0e\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x28\x00\x00\x00\x1e\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x10\x0e\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  for _ in $(seq 1200); do printf '\x33\x66\xcc'; done
} >"$picture"

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$program" "$closer" "$picture" <<'INNER'
set -u
program=$1
closer=$2
picture=$3
# Waits for the program PID to end and returns its status; 1 when it does not end.
wait_for_end() {
  local pid=$1 status
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      echo "program ended with status $status"
      return "$status"
    fi
    sleep 0.1
  done
  echo "the program did not end after its window was closed" >&2
  kill "$pid" 2>/dev/null
  return 1
}

"$program" "$picture" &
pid=$!
# A1's box starts 128 pixels down the 616-pixel client area at the bottom of the window, with a
# frame of one pixel: picture pixel (20, 20) lies 616 - 129 - 20 pixels above the bottom edge.
if ! size=$("$closer" Lustrowidy 30 21 467 cc6633); then
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "window: $size"
if [ "$(echo "$size" | head -n 1 | cut -dx -f1)" != 728 ]; then
  echo "the window is not 728 pixels wide" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
wait_for_end "$pid" || exit 1

# The print studio alone: its window appears with the picture, and closing it ends the program.
"$program" --studio "$picture" &
pid=$!
if ! size=$("$closer" "Lustrowidy Studio" 30); then
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "studio window: $size"
wait_for_end "$pid"
INNER
