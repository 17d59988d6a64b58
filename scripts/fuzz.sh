#!/usr/bin/env bash
# Runs each fuzz target of fuzz/ for FUZZ_SECONDS (default 25) from its committed seed
# corpus (fuzz/corpus/<target>/) on the checking build. A crash, a hang (one input over
# 10 s), a leak or a sanitizer report fails the script; the input that did it is kept in
# build-asan/fuzz-findings/<target>/, to be fixed and added to the seeds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
seconds="${FUZZ_SECONDS:-25}"
"$here/setup.sh"
targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
"$here/build-asan.sh" "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for target in "${targets[@]}"; do
  findings="$root/build-asan/fuzz-findings/$target"
  work="$(mktemp -d)"
  mkdir -p "$findings"
  log="$findings/log.txt"
  if "$root/build-asan/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 || true)"
  else
    echo "$target: FAILED (input and log in $findings)"
    tail -n 40 "$log"
    failed+=("$target")
  fi
  rm -rf "$work"
done
((${#failed[@]} == 0)) || { echo "fuzzing failed: ${failed[*]}"; exit 1; }
