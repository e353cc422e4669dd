#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Side by side on the first LINES composed lines of РЕБУСНИК (default 2000): a shell loop over
# `tsifroslov-cli solve`, then compose --solve --first-lines LINES with 1, 2, 4, 8 jobs and one
# per hardware thread, for plain counts and for --unique. Each run is timed by /usr/bin/time
# (wall and CPU seconds) with the load average before it; every output must be the bytes of
# --jobs 1, and the loop's counts those of the plain run.
# usage: sh scripts/bench-compose-solve.sh [LINES] [PATH-OF-tsifroslov-cli]
set -eu
lines=${1:-2000}
cli=${2:-build/src/cli/tsifroslov-cli}
word=РЕБУСНИК
work=$(mktemp -d /tmp/tsifroslov-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# timed NAME COMMAND...: runs COMMAND under /usr/bin/time; sets wall and cpu (user + system).
timed() {
  name=$1
  shift
  before=$(load)
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@"
  wall=$(cut -d' ' -f1 "$work/time")
  cpu=$(awk '{ printf "%.2f", $2 + $3 }' "$work/time")
  printf '%s: wall %s s, cpu %s s, load before %s, after %s' "$name" "$wall" "$cpu" "$before" "$(load)"
}

"$cli" compose "$word" | head -n "$lines" > "$work/lines"
echo "$(wc -l < "$work/lines") lines (the first of compose $word), $(nproc) hardware threads, $cli"

# shellcheck disable=SC2016
timed "shell loop over solve" sh -c 'while IFS= read -r line; do
    "$1" solve --count --quiet -- "$line"; done < "$2" > "$3"' sh "$cli" "$work/lines" "$work/loop"
echo

for mode in plain unique; do
  flag=""
  [ "$mode" = unique ] && flag=--unique
  for jobs in 1 2 4 8 "$(nproc)"; do
    # shellcheck disable=SC2086,SC2016
    timed "$mode --jobs $jobs" sh -c '"$@" > "$0"' "$work/out" "$cli" compose --solve --quiet \
      $flag --jobs "$jobs" --first-lines "$lines" "$word"
    if [ "$jobs" = 1 ]; then
      one=$wall one_cpu=$cpu
      cp "$work/out" "$work/one"
      if [ "$mode" = plain ]; then
        cut -f1 "$work/out" | cmp - "$work/lines"
        paste "$work/lines" "$work/loop" | cmp - "$work/out"
      fi
    fi
    cmp "$work/out" "$work/one"
    speedup=$(ratio "$one" "$wall")
    echo ", speed-up $speedup, per job $(ratio "$speedup" "$jobs"), cpu ratio $(ratio "$cpu" "$one_cpu")"
  done
  echo "$mode: $(wc -l < "$work/one") lines written"
done
