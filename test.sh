#!/usr/bin/env bash
# Builds Lustrowidy from nothing and runs every test: first a Release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, then a bounded fuzzing run of the readers.
# LUSTROWIDY_WERROR=ON (as CI sets it) makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

jobs=$(nproc)
werror=-DLUSTROWIDY_WERROR=${LUSTROWIDY_WERROR:-OFF}

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$werror"
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build (address, undefined) and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUSTROWIDY_SANITIZE=ON -DLUSTROWIDY_WITH_BENCH=OFF "$werror"
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== ThreadSanitizer build and the threaded tests"
# The executables that run work on several threads: the thread runner, the block ring and the
# granted blocks, the fast pass and the fast fill, the studio's print renders, marks and eye
# view, the document's passes and the print command. cairo is not instrumented:
# scripts/tsan.supp answers what it does inside, each entry with its reason. (The window's
# tests still wait for their TSan run: Qt is not instrumented.)
threaded=(lustrowidy_transform_tests lustrowidy_fast_paths_tests lustrowidy_studio_tests
          lustrowidy_model_tests lustrowidy_cli_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUSTROWIDY_SANITIZE_THREAD=ON -DLUSTROWIDY_WITH_BENCH=OFF -DLUSTROWIDY_WITH_GUI=OFF "$werror"
cmake --build build-tsan --target "${threaded[@]}"
for executable in "${threaded[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/scripts/tsan.supp" \
    "build-tsan/bin/$executable" --gtest_brief=1
done

echo "== Fuzzing"
scripts/fuzz.sh
echo "All tests passed."
