#!/usr/bin/env bash
# `lustrowidy-cli print` ended from outside: SIGINT, SIGTERM and SIGHUP while a print is being
# written remove its temporary files, leave the existing file of the output's name as it was and
# end with the signal's status (130, 143, 129); under a file-size limit (ulimit -f) every format
# ends with status 1 and "File too large.", not by SIGXFSZ, and leaves no temporary either.
# A signal while the files are put in place waits until all are: the old print, preview and
# report stay as they were or are all replaced, never some of them, and none is lost.
# Usage: print_signals_test.sh LUSTROWIDY_CLI SLOW_RENAME_LIBRARY
set -euo pipefail
cli=$1
slow_rename=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/bmp_file.sh
source "$(dirname "$0")/bmp_file.sh"
# A 24-bit BMP of 2000 x 1500 pixels of noise, which no format compresses under the limit below.
make_bmp 2000 1500 noise "$work/in.bmp"
mkdir "$work/out"
printf 'the old print\n' >"$work/old"

failed=0
fail() { echo "  $*" >&2; failed=1; }
# Nothing in the output folder but the given names.
expect_only() {
  local names
  names=$(find "$work/out" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  [ "${names% }" = "$*" ] || fail "the folder holds: $names"
}

# A large print (A3 at 600 dpi, 7016 x 9921 pixels: seconds of work), stopped once its files are
# open: the preview's and the report's temporaries exist from the start of the render on.
for signal in INT TERM HUP; do
  cp "$work/old" "$work/out/print.png"
  set -m  # a job of its own: a background job of a script would ignore SIGINT
  "$cli" print --paper A3 --dpi 600 --preview "$work/out/view.png" --report "$work/out/r.json" \
    "$work/in.bmp" "$work/out/print.png" >/dev/null 2>"$work/err" &
  pid=$!
  set +m
  for _ in $(seq 600); do
    compgen -G "$work/out/print.png.tmp*" >/dev/null && break
    sleep 0.05
  done
  sleep 0.3
  kill -s "$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  expected=$((128 + $(kill -l "$signal")))
  echo "SIG$signal: status $status"
  [ "$status" = "$expected" ] || fail "SIG$signal: expected status $expected ($(cat "$work/err"))"
  cmp -s "$work/old" "$work/out/print.png" || fail "SIG$signal: the old print.png changed"
  expect_only print.png
  rm -f "$work/out/"*
done

# A hangup the tool was started to ignore (nohup) is ignored: the print goes on to its end. The
# hangup is sent once the print's temporary exists, while the print is being made.
cp "$work/old" "$work/out/print.png"
set -m
nohup "$cli" print --paper A3 --dpi 300 "$work/in.bmp" "$work/out/print.png" \
  >/dev/null 2>"$work/err" &
pid=$!
set +m
seen=no
for _ in $(seq 600); do
  compgen -G "$work/out/print.png.tmp*" >/dev/null && { seen=yes; break; }
  sleep 0.05
done
[ "$seen" = yes ] || fail "SIGHUP under nohup: no temporary appeared within 30 s"
kill -s HUP "$pid"
set +e
wait "$pid"
status=$?
set -e
echo "SIGHUP under nohup: status $status"
[ "$status" = 0 ] || fail "SIGHUP under nohup: expected status 0"
cmp -s "$work/old" "$work/out/print.png" && fail "SIGHUP under nohup: no print was written"
expect_only print.png
rm -f "$work/out/"*

# A signal between the renames that put the print, the preview and the report in place (each
# rename here followed by a pause): it is acted on once all three are in place, so the three old
# files are all replaced and none is lost; the status is still the signal's.
for signal in INT TERM; do
  printf 'the old print\n' >"$work/out/print.png"
  printf 'the old preview\n' >"$work/out/view.png"
  printf 'the old report\n' >"$work/out/r.json"
  cp "$work/out/print.png" "$work/old-print"
  cp "$work/out/view.png" "$work/old-view"
  cp "$work/out/r.json" "$work/old-report"
  set -m
  LD_PRELOAD=$slow_rename LUSTROWIDY_TEST_RENAME_PAUSE_MS=400 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0" \
    "$cli" print --dpi 100 --preview "$work/out/view.png" --report "$work/out/r.json" \
    "$work/in.bmp" "$work/out/print.png" >/dev/null 2>"$work/err" &
  pid=$!
  set +m
  # The first of the three replaced: the others are not yet.
  seen=no
  for _ in $(seq 1500); do
    if ! cmp -s "$work/old-print" "$work/out/print.png" ||
      ! cmp -s "$work/old-view" "$work/out/view.png" ||
      ! cmp -s "$work/old-report" "$work/out/r.json"; then
      seen=yes
      break
    fi
    sleep 0.02
  done
  [ "$seen" = yes ] || fail "SIG$signal during the renames: no file was replaced within 30 s"
  kill -s "$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  expected=$((128 + $(kill -l "$signal")))
  kept=""
  cmp -s "$work/old-print" "$work/out/print.png" && kept="$kept print"
  cmp -s "$work/old-view" "$work/out/view.png" && kept="$kept preview"
  cmp -s "$work/old-report" "$work/out/r.json" && kept="$kept report"
  echo "SIG$signal during the renames: status $status, old files left:${kept:- none}"
  [ "$status" = "$expected" ] || fail "SIG$signal during the renames: expected status $expected"
  [ -z "$kept" ] || fail "SIG$signal during the renames: a mix, these stayed old:$kept"
  expect_only print.png r.json view.png
  rm -f "$work/out/"*
done

# Under a file-size limit of 64 KiB, each format fails cleanly, over an old file and as a new one.
for format in png pdf jpg tif webp bmp; do
  for old in yes no; do
    [ "$old" = yes ] && cp "$work/old" "$work/out/print.$format"
    set +e
    (ulimit -f 64 && exec "$cli" print --dpi 150 "$work/in.bmp" "$work/out/print.$format") \
      >/dev/null 2>"$work/err"
    status=$?
    set -e
    message=$(cat "$work/err")
    echo "$format (old file: $old): status $status ($message)"
    [ "$status" = 1 ] || fail "$format: expected status 1"
    case $message in
      "lustrowidy-cli: Cannot create file \""*"/print.$format\". File too large.") ;;
      *) fail "$format: expected \"Cannot create file ... File too large.\"" ;;
    esac
    if [ "$old" = yes ]; then
      cmp -s "$work/old" "$work/out/print.$format" || fail "$format: the old file changed"
      expect_only "print.$format"
    else
      expect_only
    fi
    rm -f "$work/out/"*
  done
done
exit $failed
