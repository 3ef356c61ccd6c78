#!/usr/bin/env bash
# `lustrowidy-cli print` out of memory: an A4 print at 300 dpi of a 4000 x 3000 JPEG, with its
# preview and report, under address-space limits (ulimit -v) from 40 MB to 600 MB, with the marks
# (whose lettering goes through cairo and fontconfig) and without. Under each limit it must either
# succeed or end with status 1 and "Out of memory." (or the PDF writer's own words for it), never
# by a signal, and leave nothing but the picture behind when it fails.
# Usage: print_out_of_memory_test.sh LUSTROWIDY_CLI [sanitized]
# A sanitizer's shadow memory needs far more address space than any limit here: skipped (77).
set -euo pipefail
cli=$1
if [ "${2:-}" = sanitized ]; then
  echo "skipped: ulimit -v cannot work under a sanitizer" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/bmp_file.sh
source "$(dirname "$0")/bmp_file.sh"
# A 24-bit BMP of 4000 x 3000 pixels of noise, turned into a JPEG of some 20 MB by the tool
# itself.
make_bmp 4000 3000 noise "$work/noise.bmp"
mkdir "$work/out"
"$cli" open-b2 "$work/noise.bmp" save-b2 "$work/out/in.jpg"
rm "$work/noise.bmp"

# Two threads with stacks of the usual 8 MB, so the limits fall alike on every machine. The steps
# are close where the print runs out of memory on Debian 12 (up to 140 to 150 MB: the JPEG's
# bytes, the picture, the band buffers, the preview's copy; the fonts' fault lay at 110 to 130)
# and wide above, where each run is a whole print of some seconds.
export LUSTROWIDY_THREADS=2
ulimit -s 8192 2>/dev/null || true
failed=0
succeeded=0
run() {  # MEGABYTES MARKS
  set +e
  (ulimit -v $(($1 * 1024)) && exec "$cli" print --marks "$2" --preview "$work/out/view.png" \
    --report "$work/out/r.json" "$work/out/in.jpg" "$work/out/print.png") >/dev/null 2>"$work/err"
  status=$?
  set -e
  message=$(cat "$work/err")
  echo "$1 MB, marks $2: status $status ${message:+($message)}"
  left=$(find "$work/out" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  if [ "$status" = 127 ] && grep -q 'error while loading shared libraries' "$work/err"; then
    # The dynamic loader, before the program runs, found no room for the libraries it links
    # (Qt among them): nothing of the program's own ran, so there is nothing to check.
    echo "  (below what the loader needs to start the program: not checked)"
  elif [ "$status" = 0 ]; then
    succeeded=1
    rm -f "$work/out/print.png" "$work/out/view.png" "$work/out/r.json"
  elif [ "$status" != 1 ] || [ "$message" != "lustrowidy-cli: Out of memory." ]; then
    echo "  expected status 0, or 1 with \"lustrowidy-cli: Out of memory.\"" >&2
    failed=1
  fi
  if [ "$status" != 0 ] && [ "$left" != "in.jpg " ]; then
    echo "  left behind: $left" >&2
    failed=1
    rm -f "$work/out/"*.tmp* "$work/out/print.png" "$work/out/view.png" "$work/out/r.json"
  fi
}
for megabytes in 40 60 80 100 110 120 130 140 145 150 160 200 600; do
  run $megabytes all
done
for megabytes in 100 140 600; do
  run $megabytes none
done
# The largest limit must be enough, or the sweep proved nothing about the print.
[ "$succeeded" = 1 ] || { echo "no limit was enough to finish" >&2; failed=1; }
exit $failed
