#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: once in a plain build (GCC), once built with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang). The sanitizer build holds the fuzz
# harnesses too, so the libraries are compiled for both at once. After the plain tests the Debian
# package is made from the plain build and checked (scripts/package.sh). Between the two test runs
# every fuzz harness runs for a short while (BENCH_FUZZ_SECONDS, default 10) so that a parser
# regression shows here. A file out of the project's layout (.clang-format) fails it first. At the end it
# prints how long each stage took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Most test cases wait on their peers (casters, pseudo-terminals, timers) far more than they
# compute, so two run per core.
test_jobs=$((2 * jobs))

stages=()
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stages+=("$(printf '%-18s %4d s' "$name" $((SECONDS - start)))")
}
report() {
  echo "Time by stage:"
  printf '  %s\n' "${stages[@]}"
  echo "  total              $(printf '%4d' "$SECONDS") s"
}
trap report EXIT

plain_tests() { ctest --test-dir "$root/build" --output-on-failure --parallel "$test_jobs"; }
sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$test_jobs"
}

stage "set-up" "$root/scripts/setup.sh" --packages
"$root/scripts/lint.sh" format
# Line tables only (-g1) for the code under test: stack traces keep file and line, the compiler
# spends a fifth less time, and the package made from this build is stripped anyway.
stage "plain build" "$root/scripts/setup.sh" "$root/build" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
stage "plain tests" plain_tests
stage "package" "$root/scripts/package.sh" "$root/build"
# -O1 with line tables, as libFuzzer's own guide builds: stack traces keep file and line, and
# the sanitizers' instrumentation compiles faster than at -O2 with full debug information.
stage "sanitizer build" env CC=clang CXX=clang++ "$root/scripts/setup.sh" "$root/build-sanitize" \
  -DBENCH_SANITIZE=ON -DBENCH_FUZZ=ON -DBENCH_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
stage "fuzz runs" env BENCH_FUZZ_BUILD="$root/build-sanitize" "$root/scripts/fuzz.sh" "${BENCH_FUZZ_SECONDS:-10}"
stage "sanitizer tests" sanitizer_tests
