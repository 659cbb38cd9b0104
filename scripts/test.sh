#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, once in a plain build and once built with
# AddressSanitizer and UndefinedBehaviorSanitizer; between the two, every fuzz harness runs for
# a short while (BENCH_FUZZ_SECONDS, default 10) so that a parser regression shows here. A file
# out of the project's layout (.clang-format) fails it first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build"
"$root/scripts/lint.sh" format
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

"$root/scripts/fuzz.sh" "${BENCH_FUZZ_SECONDS:-10}"

"$root/scripts/setup.sh" "$root/build-sanitize" -DBENCH_SANITIZE=ON -DBENCH_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"
