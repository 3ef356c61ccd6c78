#!/usr/bin/env bash
# Builds the BMP reader's fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for a bounded time on the committed seed corpus. New corpus entries
# go to a temporary folder; a crash fails the run and is saved as fuzz/regressions/bmp-* to be
# committed and replayed by the unit tests (tests/imaging/fuzz_regression_test.cpp).
# Usage: scripts/fuzz.sh [seconds]   (default 60; FUZZ_SECONDS works too)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUSTROWIDY_WERROR="${LUSTROWIDY_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz --target bmp_reader_fuzzer

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log="$scratch/fuzz.log"

status=0
build-fuzz/bmp_reader_fuzzer "$scratch" fuzz/corpus \
  -dict=fuzz/bmp.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=fuzz/regressions/bmp- >"$log" 2>&1 || status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "fuzz.sh: the BMP reader failed after ${executions:-?} executions (exit $status);" \
       "the input is saved under fuzz/regressions/." >&2
  exit 1
fi
echo "fuzz.sh: BMP reader, ${executions:-?} executions in ${seconds} s, no crash" \
     "($(ls "$scratch" | grep -vc '^fuzz.log$') new corpus entries discarded)."
