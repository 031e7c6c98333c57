#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while on its
# committed seed corpus. Usage: scripts/fuzz.sh [seconds per target, default 10]
# A longer run: scripts/fuzz.sh 600; `scripts/fuzz.sh --build` only builds them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=0
if [ "${1:-}" = --build ]; then
  BUILD_ONLY=1
fi
SECONDS_EACH="${1:-10}"
BUILD_DIR="${QEL_FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCHMARKS=OFF -DQEL_BUILD_FUZZERS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
TARGETS=(fuzz_unzip fuzz_settings fuzz_commandline fuzz_gameslist fuzz_codelist)
# Only the targets: they link the core library alone, so the window's code and the program are
# not built here.
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}"
if [ "$BUILD_ONLY" = 1 ]; then
  exit 0
fi
export QT_QPA_PLATFORM=offscreen
for target in "${TARGETS[@]}"; do
  name="${target#fuzz_}"
  corpus="fuzz/corpus/$name"
  work="$BUILD_DIR/corpus/$name"
  mkdir -p "$corpus" "$work"
  echo "== $target (${SECONDS_EACH}s)"
  "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=10 \
    -print_final_stats=0 "$work" "$corpus" 2>&1 | tail -n 3
done
echo "fuzzing finished without findings"
