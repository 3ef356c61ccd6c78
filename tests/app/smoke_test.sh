#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its window titled "Lustrowidy",
# checks its width, closes it as a user would and expects the program to end with status 0.
# Usage: smoke_test.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (Debian package xvfb)" >&2
  exit 77
fi
program=$1
closer=$2

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$program" "$closer" <<'INNER'
set -u
program=$1
closer=$2
"$program" &
pid=$!
if ! size=$("$closer" Lustrowidy 30); then
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "window: $size"
if [ "${size%x*}" != 728 ]; then
  echo "the window is ${size%x*} pixels wide, not 728" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    echo "program ended with status $status"
    exit "$status"
  fi
  sleep 0.1
done
echo "the program did not end after its window was closed" >&2
kill "$pid" 2>/dev/null
exit 1
INNER
