#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Joins the parts of a sliced compose --solve run in order: the bytes of the whole run.
# usage: sh join-parts.sh OUTDIR N > whole.txt   (fails, writing nothing, if a part is missing)
set -eu
outdir=$1
count=$2
parts=""
index=0
while [ "$index" -lt "$count" ]; do
  part=$(printf '%s/part-%05d' "$outdir" "$index")
  if [ ! -f "$part" ]; then
    echo "join-parts.sh: $part is missing: slice $index of $count has not finished" >&2
    exit 1
  fi
  parts="$parts $part"
  index=$((index + 1))
done
# shellcheck disable=SC2086
exec cat $parts
