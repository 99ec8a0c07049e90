#!/usr/bin/env bash
# Fails with the list of C++ files that are not in the house style (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r file; do
  clang-format-14 --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not in the house style (run: clang-format-14 -i <file>):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
