#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS (default 15). The corpus each run grows is kept in
# build-fuzz/corpus/, so later runs go on from it; fuzz/corpus/ holds only the inputs every run starts from. A failing
# input is written to build-fuzz/artifacts/ and ends the script with a non-zero status.
# usage: sh scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: calculate solve compose compiled system)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-15}
[ $# -gt 0 ] && shift
targets=${*:-"calculate solve compose compiled system"}

sh scripts/install-dependencies.sh programs fuzz
cmake --preset fuzz -DTSIFROSLOV_WARNINGS_AS_ERRORS="${TSIFROSLOV_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
for target in $targets; do
  cmake --build --preset fuzz -j"$(nproc)" --target "${target}_fuzzer"
done

for target in $targets; do
  corpus=build-fuzz/corpus/$target
  artifacts=build-fuzz/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: $seconds s"
  # -timeout catches an input that runs too long, -rss_limit_mb one that eats memory.
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/$target" 2>build-fuzz/$target.log ||
    { tail -n 60 "build-fuzz/$target.log"; echo "fuzzing $target found a failure" >&2; exit 1; }
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^#[0-9]+ *DONE' \
    "build-fuzz/$target.log" || true
done
