#!/usr/bin/env bash
# Configures and builds into ./build the targets named as arguments (`build.sh QEL` builds only the
# program), or everything: QEL, its tests and benchmarks. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QEL_BUILD_DIR:-build}"
# A tree made for the program alone is configured without the tests and benchmarks, so that
# building it needs none of their frameworks; building everything turns them on once.
EVERYTHING=OFF
if [ $# -eq 0 ]; then
  EVERYTHING=ON
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DQEL_BUILD_TESTS=$EVERYTHING -DQEL_BUILD_BENCHMARKS=$EVERYTHING
elif ! grep -q '^CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt"; then
  # Warnings are errors here, so none slips into a commit; a tree configured before this rule
  # is configured again once.
  cmake -S . -B "$BUILD_DIR" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
fi
if [ "$EVERYTHING" = ON ] && grep -q '^QEL_BUILD_TESTS:BOOL=OFF$' "$BUILD_DIR/CMakeCache.txt"; then
  cmake -S . -B "$BUILD_DIR" -DQEL_BUILD_TESTS=ON -DQEL_BUILD_BENCHMARKS=ON
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" --target "$@"
else
  cmake --build "$BUILD_DIR"
fi
