#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A solve in the window against tsifroslov-cli on the same rebuses, side by side in one run:
# for each rebus hyperfine times the console's whole process, then window_run_probe solves it
# RUNS times in the window (under Xvfb), each time after one run of the console program, and
# the medians form one row of a Markdown table. Needs the release build's tsifroslov-cli and
# window_run_probe, hyperfine, xvfb-run.
# usage: sh bench/window_run_probe_compare.sh [RUNS] [BUILD_DIR]
set -eu
runs=${1:-9}
build=${2:-build}
cli=$build/src/cli/tsifroslov-cli
probe=$build/bench/window_run_probe
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT

echo "| Rebus | Lines | CLI, hyperfine | CLI process | CLI engine | Window: click to shown | Window − CLI | ≤ CLI + 40 ms |"
echo "|---|---:|---:|---:|---:|---:|---:|:---:|"
while IFS='|' read -r rebus zeros; do
  [ -n "$rebus" ] || continue
  zero_option=
  [ "$zeros" = z ] && zero_option=--allow-leading-zeros
  hyperfine -N --warmup 3 --runs "$runs" --export-csv "$csv" -n cli \
    "$cli solve $zero_option '$rebus'" > /dev/null
  hyperfine_ms=$(awk -F, 'NR == 2 { printf "%.2f", $4 * 1000 }' "$csv")
  # shellcheck disable=SC2086 # the option is one word or none
  summary=$(xvfb-run -a -s "-screen 0 800x600x24" env QT_QPA_PLATFORM=xcb \
    "$probe" time "$rebus" $zero_option --runs "$runs" --cli "$cli" 2> /dev/null |
    grep '^median')
  field() { echo "$summary" | sed -n "s/.*$1 \([0-9.]*\).*/\1/p"; }
  lines=$(field lines)
  shown=$(field shown)
  process=$(field 'console process')
  engine=$(field 'console engine')
  awk -v rebus="$rebus" -v zeros="$zeros" -v lines="$lines" -v hf="$hyperfine_ms" \
    -v process="$process" -v engine="$engine" -v shown="$shown" 'BEGIN {
      name = "`" rebus "`" (zeros == "z" ? ", leading zeros allowed" : "")
      printf "| %s | %s | %.2f ms | %.2f ms | %d ms | %.2f ms | %+.2f ms | %s |\n", name, lines,
        hf, process, engine, shown, shown - hf, (shown <= hf + 40 ? "yes" : "no")
    }'
done << 'EOF'
SEND+MORE=MONEY
DONALD+GERALD=ROBERT
TWO*TWO=SQUARE
AB^C+D^E=FGH
a/bc+d/ef+g/hi=1
NORTH/SOUTH=EAST/WEST
A/B+C^D=E/F+G^H
abcde+fghij=fghij+abcde|z
EOF
