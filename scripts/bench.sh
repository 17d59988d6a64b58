#!/usr/bin/env bash
# Builds and runs the shop-scale benchmarks: every figure at 50,000 and at 1,000,000
# products (or at the product counts given), the program beside a bare-SQLite baseline
# on the same store file in the same run. Stores are generated on first use (about two
# minutes for the full size) and kept in ~/.cache/lbpos-bench, or $LBPOS_BENCH_CACHE.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
cd "$here/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_shop
exec build/bench/bench_shop "$@"
