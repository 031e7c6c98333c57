#!/usr/bin/env bash
# Checks that hold for every source file, before anything is built:
# - arrows point down: a file of src/ includes headers of its own folder and of the folders
#   listed before its own in src/folders.txt, never of one listed after it, so no two folders
#   include each other (app/ is the roof, work/ the floor); every folder of src/ is listed;
# - the runner shows no box: src/run/ includes nothing of src/services/, though it stands above;
# - every file under src/, tests/, bench/ and fuzz/ is formatted as the project's
#   .clang-format says.
# Exits non-zero and names the files when one fails.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
fail() {
  echo "check: $*" >&2
  failed=1
}

mapfile -t folders < <(grep -E '^[a-z]+$' src/folders.txt)
declare -A rank
for i in "${!folders[@]}"; do
  rank[${folders[$i]}]=$i
done
for dir in src/*/; do
  dir=$(basename "$dir")
  [ -n "${rank[$dir]+set}" ] || fail "src/$dir/ is not in src/folders.txt: give it its place in the order"
done

# Every quoted include of a header in another folder of src/, checked against the order.
while IFS=: read -r file line included; do
  from=${file#src/}
  from=${from%%/*}
  to=${included%%/*}
  [ -n "${rank[$to]+set}" ] && [ -n "${rank[$from]+set}" ] || continue
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    fail "$file:$line includes src/$included, but src/$to/ stands above src/$from/ in src/folders.txt"
  fi
  if [ "$from" = run ] && [ "$to" = services ]; then
    fail "$file:$line includes src/$included: the runner shows no box and knows no desktop"
  fi
done < <(grep -rHnoE '^\s*#\s*include\s*"[a-z]+/[^"]+"' src --include='*.h' --include='*.cpp' |
  sed -E 's/#\s*include\s*"([^"]+)"/\1/; s/:\s*/:/2')

mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tests/*.c' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

if ! clang-format --dry-run --Werror "${sources[@]}" >/dev/null 2>&1; then
  for file in "${sources[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || fail "$file is not formatted (clang-format -i $file)"
  done
fi

exit "$failed"
