#!/usr/bin/env bash
# Runs every test on the checking build (scripts/build-asan.sh): any report of
# AddressSanitizer (memory errors, leaks) or UndefinedBehaviorSanitizer ends the test
# with a failure, and so fails this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build-asan.sh"
cd "$here/../build-asan"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
ctest --output-on-failure --timeout 900 "$@"
