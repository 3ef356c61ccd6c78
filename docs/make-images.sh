#!/usr/bin/env bash
# Remakes the README's pictures in docs/: the window after opening the test card, the forward
# pass and the gap filling (screenshots from a virtual X display, in the designed Polish and in
# English), the print studio's window with the card, the card, its completed anamorphosis and the
# check view. Needs a Release build in
# build/ (./run.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target lustrowidy_docs_images
xvfb-run -a -s "-screen 0 1024x768x24" \
  build/bin/lustrowidy_docs_images samples/test-card.bmp docs
