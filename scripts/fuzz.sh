#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of seconds, seeded from the
# small seeds in fuzz/seeds, the crafted RTCM 3 false starts (fuzz/seeds/rtcm3_false_starts) and
# the recorded streams in tests/data. The corpus each run finds is kept in build-fuzz/corpus for
# the next. A crash, or an input that takes longer than the per-input limit (every parser is
# linear, so a slow input is a fault), stops the script with the harness's report and leaves the
# input that caused it in build-fuzz/. The harnesses run side by side, one per core.
# Usage: scripts/fuzz.sh [seconds per harness, default 60]
# BENCH_FUZZ_BUILD names another build folder (scripts/test.sh builds them beside its sanitizer
# tests, in build-sanitize/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${BENCH_FUZZ_BUILD:-"$root/build-fuzz"}
data="$root/tests/data"
# Seconds one input may take; the largest inputs (64 KiB) take milliseconds.
per_input=2

CC=clang CXX=clang++ BENCH_TARGETS=fuzz_all \
  "$root/scripts/setup.sh" "$build" -DBENCH_FUZZ=ON -DBENCH_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The recorded streams that seed each harness, by name pattern.
seeds_for() {
  case "$1" in
    dgps_*) echo "rtcm2_*" ;;
    rtk_chunk*|monitor_decoder|playback_*) echo "rtcm2_* rtcm3_*" ;;
    caster_reply*) echo "ntrip*" ;;
    *) echo "" ;;
  esac
}

# The harnesses that frame RTCM 3 take whole recordings' worth of bytes and the crafted seeds.
frames_rtcm3() {
  case "$1" in
    rtk_chunk|monitor_decoder|playback_*) return 0 ;;
    *) return 1 ;;
  esac
}

# Runs one harness; prints one line, and the end of the report on a fault.
fuzz_one() {
  local harness=$1 name corpus max_len patterns streams log
  name=$(basename "$harness" _fuzz)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "$root/fuzz/seeds/$name" ] && dirs+=("$root/fuzz/seeds/$name")
  max_len=4096
  if frames_rtcm3 "$name"; then
    dirs+=("$root/fuzz/seeds/rtcm3_false_starts")
    max_len=65536
  fi
  patterns=$(seeds_for "$name")
  if [ -n "$patterns" ]; then
    streams="$build/streams/$name"
    mkdir -p "$streams"
    for pattern in $patterns; do
      for file in "$data"/$pattern; do [ -f "$file" ] && cp -f "$file" "$streams/"; done
    done
    dirs+=("$streams")
  fi
  log="$build/$name.log"
  if (cd "$build" && "$harness" -max_total_time="$seconds" -max_len="$max_len" -timeout="$per_input" "${dirs[@]}" >"$log" 2>&1); then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 || echo done) in ${seconds} s, no fault"
  else
    echo "fuzz $name: FAULT"
    tail -n 40 "$log"
    return 1
  fi
}
export -f fuzz_one seeds_for frames_rtcm3
export root seconds build data per_input

# xargs runs one harness per core and exits non-zero when any of them found a fault.
printf '%s\0' "$build"/fuzz/*_fuzz | xargs -0 -n 1 -P "$(nproc)" bash -c 'fuzz_one "$1"' _
