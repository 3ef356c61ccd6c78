#!/usr/bin/env bash
# Builds the picture readers' fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for its share of a bounded time: BMP on
# its committed seed corpus, PNG, JPEG, TIFF and WebP on seeds made here by the formats' own
# encoders (fuzz/make_picture_seeds.cpp). New corpus entries go to a temporary folder; a crash
# fails the run and is saved as fuzz/regressions/<format>-* (bmp-*, png-*, ...) to be committed
# and replayed by the unit tests (tests/imaging/fuzz_regression_test.cpp).
# Usage: scripts/fuzz.sh [seconds]   (default 60 in all; FUZZ_SECONDS works too)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
formats=(bmp png jpeg tiff webp)
declare -A shown=([bmp]=BMP [png]=PNG [jpeg]=JPEG [tiff]=TIFF [webp]=WebP)
share=$((seconds / ${#formats[@]}))
[ "$share" -ge 1 ] || share=1

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUSTROWIDY_WERROR="${LUSTROWIDY_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz --target make_picture_seeds "${formats[@]/%/_reader_fuzzer}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build-fuzz/make_picture_seeds "$scratch/seeds"

for format in "${formats[@]}"; do
  if [ "$format" = bmp ]; then
    seeds=fuzz/corpus
    max_len=4096
  else
    seeds=$scratch/seeds/$format
    max_len=16384
  fi
  log="$scratch/$format.log"
  mkdir -p "$scratch/new-$format"
  status=0
  "build-fuzz/${format}_reader_fuzzer" "$scratch/new-$format" "$seeds" \
    -dict="fuzz/$format.dict" -max_total_time="$share" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="fuzz/regressions/$format-" \
    >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz.sh: the ${shown[$format]} reader failed after ${executions:-?} executions" \
         "(exit $status); the input is saved under fuzz/regressions/." >&2
    exit 1
  fi
  echo "fuzz.sh: ${shown[$format]} reader, ${executions:-?} executions in ${share} s, no crash" \
       "($(ls "$scratch/new-$format" | wc -l) new corpus entries discarded)."
done
