#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Side by side on the same composed lines of РЕБУСНИК: a shell loop over `tsifroslov-cli solve`,
# then compose --solve with 1, 2, 4, 8 jobs and one per hardware thread, for plain counts and for
# --unique. The lines are slice 0 of SLICES (default 163: about the first 2,000 lines).
# usage: sh scripts/bench-compose-solve.sh [SLICES] [PATH-OF-tsifroslov-cli]
set -eu
slices=${1:-163}
cli=${2:-build/src/cli/tsifroslov-cli}
word=РЕБУСНИК
work=$(mktemp -d /tmp/tsifroslov-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

"$cli" compose --solve --quiet --shard "0/$slices" "$word" > "$work/reference"
cut -f1 "$work/reference" > "$work/lines"
echo "lines: $(wc -l < "$work/lines") (compose --solve --shard 0/$slices $word), $(nproc) hardware threads, load $(cut -d' ' -f1-3 /proc/loadavg)"

start=$(seconds)
while IFS= read -r line; do "$cli" solve --count --quiet -- "$line"; done < "$work/lines" > "$work/loop"
loop=$(elapsed "$start" "$(seconds)")
paste "$work/lines" "$work/loop" | cmp - "$work/reference"
echo "shell loop over solve: $loop s"

for mode in plain unique; do
  flag=""
  [ "$mode" = unique ] && flag=--unique
  for jobs in 1 2 4 8 "$(nproc)"; do
    start=$(seconds)
    # shellcheck disable=SC2086
    "$cli" compose --solve --quiet $flag --jobs "$jobs" --shard "0/$slices" "$word" > "$work/out"
    took=$(elapsed "$start" "$(seconds)")
    [ "$jobs" = 1 ] && one=$took && cp "$work/out" "$work/one"
    cmp "$work/out" "$work/one"
    echo "$mode --jobs $jobs: $took s, speed-up $(ratio "$one" "$took")"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
