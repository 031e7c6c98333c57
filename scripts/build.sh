#!/usr/bin/env bash
# Configures (once) and builds into ./build the targets named as arguments (`build.sh QEL` builds
# only the program), or everything: QEL, its tests and benchmarks. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QEL_BUILD_DIR:-build}"
# Warnings are errors here, so none slips into a commit; a tree configured before this rule
# is configured again once.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
elif ! grep -q '^CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt"; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" --target "$@"
else
  cmake --build "$BUILD_DIR"
fi
