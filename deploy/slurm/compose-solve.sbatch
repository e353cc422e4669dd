#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One slice of `tsifroslov-cli compose --solve` over a word list per task of a Slurm job array.
# usage: sbatch --array=0-N-1 --cpus-per-task=C compose-solve.sbatch WORDS OUTDIR [OPTION...]
#   WORDS   a word list, one word per line, readable on every node
#   OUTDIR  a folder on shared storage; task K writes OUTDIR/part-K (K with 5 digits)
#   OPTION  more options of compose --solve, for example --unique
# Join the parts in order with deploy/join-parts.sh OUTDIR N. TSIFROSLOV_CLI names the program
# when it is not on PATH.
#SBATCH --job-name=tsifroslov-compose-solve
#SBATCH --output=slurm-%A_%a.out
set -eu
words=$1
outdir=$2
shift 2
index=${SLURM_ARRAY_TASK_ID:?run this file with sbatch --array}
count=${SLURM_ARRAY_TASK_COUNT:-$((SLURM_ARRAY_TASK_MAX + 1))}
part=$(printf '%s/part-%05d' "$outdir" "$index")
# A part appears under its name only once it is whole, so a failed task leaves no false part.
"${TSIFROSLOV_CLI:-tsifroslov-cli}" compose --solve --quiet --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --shard "$index/$count" "$@" - < "$words" > "$part.tmp"
mv "$part.tmp" "$part"
