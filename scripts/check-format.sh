#!/usr/bin/env bash
# Fails with the list of C++ files that are not in the house style (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
# Batches of files on every core: a process per file takes minutes on a small machine.
status=0
output=$(git ls-files -z '*.cpp' '*.h' |
  xargs -0 -n 64 -P "$(nproc)" clang-format-14 --dry-run -Werror 2>&1 >/dev/null) || status=$?
[ $status -eq 0 ] && exit 0
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$output" | sort -u)
if [ -z "$unformatted" ]; then
  # clang-format itself failed: show why.
  echo "$output"
  exit 1
fi
echo "not in the house style (run: clang-format-14 -i <file>):"
sed 's/^/  /' <<<"$unformatted"
exit 1
