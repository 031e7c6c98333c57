#!/usr/bin/env bash
# Installs what is missing, checks the include rules and the formatting, builds
# everything with warnings as errors and runs every test: the whole
# suite (unit, widget, real child processes and the real program under Xvfb),
# the Debian package built, installed and started as a new user would (skipped
# without root or sudo), the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of every fuzz target; clang-tidy over src/ runs
# right after the first suite. Arguments go
# to both CTest runs (for example `-L archive`). QEL_QUICK_TEST=1 skips
# clang-tidy and the package, sanitizer and fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
# Each stage line says when the stage began and the processor time spent so far, on every core by
# the child processes that have ended: on a machine shared with other work the first is what this
# run took, the second what a quiet one needs.
ticks_per_second="$(getconf CLK_TCK)"
cpu_seconds() { awk -v hz="$ticks_per_second" '{ sub(/^.*\) /, ""); print int(($14 + $15) / hz) }' "/proc/$$/stat"; }
stage() {
  local cpu
  cpu="$(cpu_seconds)"
  echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s; processor time $((cpu / 60)) min $((cpu % 60)) s)"
}

stage "Include rules and formatting"
bash scripts/check.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

stage "Tests"
(cd "${QEL_BUILD_DIR:-build}" && ctest --output-on-failure -j2 "$@")

if [ "${QEL_QUICK_TEST:-0}" = "1" ]; then
  exit 0
fi

stage "Static analysis (clang-tidy)"
bash scripts/tidy.sh

stage "The Debian package, installed"
bash tests/package/test_package.sh

stage "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_DIR="${QEL_ASAN_BUILD_DIR:-build-asan}"
if [ ! -f "$ASAN_DIR/build.ninja" ]; then
  cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCHMARKS=OFF
fi
cmake --build "$ASAN_DIR"
# LeakSanitizer reports memory that nothing points to any more when a test
# program ends; what the toolkit keeps for the whole run stays reachable.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$ASAN_DIR" && ctest --output-on-failure -j2 -LE e2e "$@")
# The real program under Xvfb, without strict string checks: libxkbcommon-x11
# hands strndup() names that end without a NUL, which those checks take for an overflow.
(cd "$ASAN_DIR" && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" ctest --output-on-failure -j2 -L e2e "$@")

stage "Fuzzing"
bash scripts/fuzz.sh "${QEL_FUZZ_SECONDS:-10}"
stage "Everything passed"
