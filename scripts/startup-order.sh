#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/cli/startup_order.txt: the symbols of every function that tsifroslov-cli's short runs
# execute, those of `solve a=a` first, for the linker to place side by side at the start of the
# text. Run it when the start-up or a small solve changes a lot (a stale entry costs only a page
# fault, and a name that no longer exists is ignored); it needs valgrind.
# usage: sh scripts/startup-order.sh [BUILD_DIR]   (default build; configured as a release build
#        when missing, and the program built there)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tsifroslov-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The linker reads the program's own order file, so the profile is taken of a copy.
cp "$build/src/cli/tsifroslov-cli" "$work/cli"

run=0
# usage: profile [timeout -s INT SECONDS] ARGUMENT...
profile() {
  run=$((run + 1))
  stop=""
  if [ "$1" = timeout ]; then stop="$1 $2 $3 $4" && shift 4; fi
  # shellcheck disable=SC2086
  LC_ALL=C.UTF-8 $stop valgrind --tool=callgrind --fair-sched=yes --callgrind-out-file="$work/profile.$run" \
    --compress-strings=no --demangle=no "$work/cli" "$@" >/dev/null 2>&1 </dev/null || true
}
profile solve 'a=a'
profile solve 'SEND+MORE=MONEY'
profile solve 'DONALD+GERALD=ROBERT'
profile solve 'SATURN+URANUS+NEPTUNE+PLUTO=PLANETS'
profile solve 'TWO*TWO=SQUARE'
profile solve 'WRIGHT+WRIGHT=TO*FLY+FLIGHT'
profile solve --json 'a+b=c'
profile solve 'a='
profile eval '2+2*2'
profile compose 'АБВ'
profile --help
profile --version
# A stopped run: its report and the watcher's request to stop.
profile timeout -s INT 3 solve 'a*b+c*d=e*f+g*h+i-i'

# Each function once, in the order of the runs; callgrind's own entries (addresses without a
# symbol, "(below main)") and its numbering of recursive calls are left out.
i=1
while [ "$i" -le "$run" ]; do
  sed -n "s/^fn=//p" "$work/profile.$i"
  i=$((i + 1))
done | sed "s/'[0-9]*\$//" | grep -v -e '^0x' -e '^(' | awk '!seen[$0]++' >src/cli/startup_order.txt
echo "src/cli/startup_order.txt: $(wc -l <src/cli/startup_order.txt) symbols"
