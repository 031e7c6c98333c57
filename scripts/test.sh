#!/usr/bin/env bash
# Installs what is missing, checks the include rules and the formatting, builds
# everything with warnings as errors and runs every test: the whole
# suite (unit, widget, real child processes and the real program under Xvfb),
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# clang-tidy over src/, the Debian package built, installed and started as a new
# user would (skipped without root or sudo), and a short run of every fuzz
# target. Arguments go to both CTest runs (for example `-L archive`).
# QEL_QUICK_TEST=1 skips clang-tidy and the package, sanitizer and fuzz runs.
#
# The tests spend much of their time waiting (on child processes, timers and the
# X server), so the work that only needs the processor (the other trees' builds
# and clang-tidy) runs beside them at the lowest priority, where it takes what the
# tests leave of the two cores; its output is shown when it has finished.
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

# Work beside the tests: one job at a time, in a process group of its own so that a failed run
# ends all of it, its output kept in a file until it is joined.
logs="$(mktemp -d)"
beside_pid=""
end_beside() {
  if [ -n "$beside_pid" ]; then
    kill -- "-$beside_pid" 2>/dev/null || true
    wait "$beside_pid" 2>/dev/null || true
  fi
  rm -rf "$logs"
}
trap end_beside EXIT
trap 'exit 130' INT TERM
# start_beside NICENESS COMMAND...: 19 for work that is only to fill the cores' idle time.
start_beside() {
  local niceness=$1
  shift
  set -m
  (
    renice -n "$niceness" -p "$BASHPID" >/dev/null
    "$@"
  ) </dev/null >"$logs/beside" 2>&1 &
  beside_pid=$!
  set +m
}
# Waits for the job beside, shows its output and fails when it failed.
join_beside() {
  local status=0
  wait "$beside_pid" || status=$?
  beside_pid=""
  cat "$logs/beside"
  [ "$status" -eq 0 ] || exit "$status"
}

BUILD_DIR="${QEL_BUILD_DIR:-build}"
ASAN_DIR="${QEL_ASAN_BUILD_DIR:-build-asan}"
PACKAGE_DIR="${QEL_PACKAGE_DIR:-dist}"

build_sanitizer_tree() {
  stage "The sanitizer tree, built beside the tests"
  # No benchmarks: the sanitizer suite runs none.
  if [ ! -f "$ASAN_DIR/build.ninja" ]; then
    cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCHMARKS=OFF
  fi
  cmake --build "$ASAN_DIR"
}

# Installing the package needs root or sudo; without them its test is skipped, and so is its build.
can_install() {
  [ "$(id -u)" -eq 0 ] || { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }
}

# clang-tidy reads the main tree's compile commands; the fuzz targets and the package are trees
# of their own, each built only as far as its stage needs.
analyse_and_build_the_rest() {
  stage "Static analysis (clang-tidy)"
  bash scripts/tidy.sh
  stage "The fuzz targets, built"
  bash scripts/fuzz.sh --build
  if can_install; then
    stage "The Debian package, built"
    QEL_PACKAGE_DIR="$PACKAGE_DIR" bash scripts/package.sh
  fi
}

stage "Include rules and formatting"
bash scripts/check.sh

stage "Build"
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

if [ "${QEL_QUICK_TEST:-0}" = "1" ]; then
  stage "Tests"
  (cd "$BUILD_DIR" && ctest --output-on-failure -j2 "$@")
  exit 0
fi

start_beside 19 build_sanitizer_tree
stage "Tests"
(cd "$BUILD_DIR" && ctest --output-on-failure -j2 "$@")
join_beside

start_beside 19 analyse_and_build_the_rest
stage "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# LeakSanitizer reports memory that nothing points to any more when a test
# program ends; what the toolkit keeps for the whole run stays reachable.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$ASAN_DIR" && ctest --output-on-failure -j2 -LE e2e "$@")
# The real program under Xvfb, without strict string checks: libxkbcommon-x11
# hands strndup() names that end without a NUL, which those checks take for an overflow.
(cd "$ASAN_DIR" && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" ctest --output-on-failure -j2 -L e2e "$@")
join_beside

# The fuzz targets run beside the package's test, which mostly waits on apt and the X server; at
# the normal priority, since each runs for a set time.
start_beside 0 bash scripts/fuzz.sh "${QEL_FUZZ_SECONDS:-10}"
stage "The Debian package, installed"
if can_install; then
  bash tests/package/test_package.sh "$(ls -t "$PACKAGE_DIR"/qel_*.deb | head -n 1)"
else
  bash tests/package/test_package.sh
fi
stage "Fuzzing"
join_beside
stage "Everything passed"
