#!/usr/bin/env bash
# Checks C++ files against .clang-format: the files given, or every tracked .cpp and .h.
# Names each file clang-format would change and fails if there is one; changes nothing.
# `clang-format -i FILE` then formats a file in place.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
unformatted=()
for file in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done
if ((${#unformatted[@]})); then
  printf 'not as .clang-format has it: %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files as .clang-format has them"
