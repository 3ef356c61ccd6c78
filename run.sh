#!/usr/bin/env bash
# Builds Lustrowidy (Release, into build/) and opens the window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY is not set)." >&2
  echo "Start it under a display, e.g.: xvfb-run -a build/bin/lustrowidy" >&2
  echo "The batch tool needs none: build/bin/lustrowidy-cli --help" >&2
  exit 1
fi
exec build/bin/lustrowidy "$@"
