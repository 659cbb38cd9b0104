#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of seconds, seeded from the
# small seeds in fuzz/seeds and the recorded streams beside the project. The corpus each run
# finds is kept in build-fuzz/corpus for the next. A crash stops the script with the harness's
# report and leaves the input that caused it in build-fuzz/.
# Usage: scripts/fuzz.sh [seconds per harness, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
data="$root/../shared/data"

CC=clang CXX=clang++ BENCH_TARGETS=fuzz_all \
  "$root/scripts/setup.sh" "$build" -DBENCH_FUZZ=ON -DBENCH_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The recorded streams that seed each harness, by name pattern.
seeds_for() {
  case "$1" in
    dgps_*) echo "rtcm2_*" ;;
    rtk_chunk*) echo "rtcm2_* rtcm3_*" ;;
    caster_reply*) echo "ntrip*" ;;
    *) echo "" ;;
  esac
}

failed=0
for harness in "$build"/fuzz/*_fuzz; do
  name=$(basename "$harness" _fuzz)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$root/fuzz/seeds/$name" ] && dirs+=("$root/fuzz/seeds/$name")
  patterns=$(seeds_for "$name")
  if [ -n "$patterns" ] && [ -d "$data" ]; then
    streams="$build/streams/$name"
    mkdir -p "$streams"
    for pattern in $patterns; do
      for file in "$data"/$pattern; do [ -f "$file" ] && cp -f "$file" "$streams/"; done
    done
    dirs+=("$streams")
  fi
  log="$build/$name.log"
  if (cd "$build" && "$harness" -max_total_time="$seconds" -max_len=4096 -timeout=10 "${dirs[@]}" >"$log" 2>&1); then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 || echo done) in ${seconds} s, no fault"
  else
    echo "fuzz $name: FAULT"
    tail -n 40 "$log"
    failed=1
  fi
done
exit "$failed"
