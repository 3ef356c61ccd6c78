#!/usr/bin/env bash
# The batch tool out of memory: `open-a1 forward fill save-b2` of a 4000 x 3000 picture under a
# few address-space limits (ulimit -v) from too little for one picture to enough for all four.
# Under each limit it must either succeed or end with status 1 and "Out of memory.", never be
# killed by an exception that escaped a thread (status 134) or show an exception type's name.
# Warnings about the passes may precede that message.
# Usage: out_of_memory_test.sh LUSTROWIDY_CLI [sanitized]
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
# A 24-bit BMP of 4000 x 3000 pixels of one grey.
make_bmp 4000 3000 '\200' "$work/in.bmp"

# Two threads with stacks of the usual 8 MB, so the limits fall alike on every machine. Without
# the libraries of the line art reader (Qt), 156 and 157 MB were where, on Debian 12, the forward
# pass and the fill ran out of memory (a helper thread of the fill once ended the program there);
# those libraries take about 80 MB of address space more, so the edge now lies near 230-240 MB,
# and the job finishes under 300 MB.
export LUSTROWIDY_THREADS=2
ulimit -s 8192 2>/dev/null || true
failed=0
succeeded=0
for megabytes in 40 90 150 200 225 230 235 238 240 260 300; do
  set +e
  (ulimit -v $((megabytes * 1024)) && exec "$cli" open-a1 "$work/in.bmp" forward fill \
    save-b2 "$work/out.bmp") 2>"$work/err"
  status=$?
  set -e
  message=$(cat "$work/err")
  echo "$megabytes MB: status $status ${message:+($message)}"
  # A pass's warning (the grey picture mostly misses the mirror) may come before the failure.
  last=$(grep -v '^lustrowidy-cli: warning: ' "$work/err" || true)
  if [ "$status" = 127 ] && grep -q 'error while loading shared libraries' "$work/err"; then
    # The dynamic loader, before the program runs, found no room for the libraries it links
    # (Qt among them): nothing of the program's own ran, so there is nothing to check.
    echo "  (below what the loader needs to start the program: not checked)"
  elif [ "$status" = 0 ]; then
    succeeded=1
  elif [ "$status" != 1 ] || [ "$last" != "lustrowidy-cli: Out of memory." ]; then
    echo "  expected status 0, or 1 with \"lustrowidy-cli: Out of memory.\"" >&2
    failed=1
  fi
done
# The largest limit must be enough, or the sweep proved nothing about the passes.
[ "$succeeded" = 1 ] || { echo "no limit was enough to finish" >&2; failed=1; }
exit $failed
