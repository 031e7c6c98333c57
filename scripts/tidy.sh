#!/usr/bin/env bash
# Static analysis of the program's sources with clang-tidy and the project's .clang-tidy, over the
# compile commands of ./build (or $QEL_BUILD_DIR), which scripts/build.sh makes. Fails on any
# finding in src/; a finding that is right as it stands is marked in the code with NOLINT and the
# reason beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QEL_BUILD_DIR:-build}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
run-clang-tidy -p "$BUILD_DIR" -quiet -j "$(nproc)" "$PWD/src/.*\.cpp$" >"$out" 2>&1 || true
# Without the colours run-clang-tidy may add.
sed -i 's/\x1b\[[0-9;]*m//g' "$out"
findings="$(grep -E "^$PWD/src/[^:]+:[0-9]+:[0-9]+: (warning|error):" "$out" | sort -u || true)"
if [ -n "$findings" ]; then
  echo "$findings"
  echo "clang-tidy: $(wc -l <<<"$findings") findings in src/" >&2
  exit 1
fi
grep -q "clang-tidy" "$out" || { cat "$out"; echo "clang-tidy did not run" >&2; exit 1; }
echo "clang-tidy: no findings in src/"
