#!/usr/bin/env bash
# Checks that hold for every source file, before anything is built:
# - src/app/ is the roof: no other folder of src/ includes from it;
# - src/platform/ is the floor: its files include only other platform/ headers and
#   system or Qt headers, never a feature folder or app/;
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

while IFS= read -r hit; do
  fail "$hit: only src/app/ includes from app/"
done < <(grep -rHnE '^\s*#\s*include\s*"app/' src --include='*.h' --include='*.cpp' | grep -v '^src/app/' || true)

# Quoted includes that name anything but a platform/ header.
while IFS= read -r hit; do
  fail "$hit: src/platform/ includes only platform/ and system headers"
done < <(grep -HnE '^\s*#\s*include\s*"' src/platform/*.h src/platform/*.cpp | grep -vE '#\s*include\s*"platform/' || true)

mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tests/*.c' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

if ! clang-format --dry-run --Werror "${sources[@]}" >/dev/null 2>&1; then
  for file in "${sources[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || fail "$file is not formatted (clang-format -i $file)"
  done
fi

exit "$failed"
