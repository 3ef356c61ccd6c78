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
# view, the document's passes, the print command, and the windows (offscreen) whose long work,
# live panes and export run on threads of their own. cairo and Qt are not instrumented:
# scripts/tsan.supp answers what they do inside, each entry with its reason. The window's tests
# speak the designed Polish, as ctest runs them; one of them starts a child process (fork and
# exec) while Qt's threads run, which ThreadSanitizer allows only with die_after_fork=0. The
# options hold for the build too: it lists the window's tests by running them.
threaded=(lustrowidy_transform_tests lustrowidy_fast_paths_tests lustrowidy_studio_tests
          lustrowidy_model_tests lustrowidy_cli_tests app_tests)
export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$PWD/scripts/tsan.supp"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUSTROWIDY_SANITIZE_THREAD=ON -DLUSTROWIDY_WITH_BENCH=OFF "$werror"
env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES QT_QPA_PLATFORM=offscreen \
  cmake --build build-tsan --target "${threaded[@]}"
for executable in "${threaded[@]}"; do
  env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES QT_QPA_PLATFORM=offscreen \
    "build-tsan/bin/$executable" --gtest_brief=1
done
unset TSAN_OPTIONS

echo "== Fuzzing"
scripts/fuzz.sh
echo "All tests passed."
