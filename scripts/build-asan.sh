#!/usr/bin/env bash
# Configures and builds the checking build in build-asan/: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage. Builds the targets given, or all.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLBPOS_SANITIZE=ON -DLBPOS_FUZZ=ON -DLBPOS_WERROR=ON >/dev/null
if (($#)); then
  cmake --build build-asan --parallel --target "$@"
else
  cmake --build build-asan --parallel
fi
