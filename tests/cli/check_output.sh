#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the command-line program and compares its exit status, standard output and (when an
# expected file exists) standard error with the expected ones.
# usage: check_output.sh CLI STATUS EXPECTED_PREFIX ARGUMENTS...
set -u
cli=$1 expected_status=$2 expected=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" "$@" >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; failed=1
fi
if ! cmp -s "$work/out" "$expected.out"; then
  echo "standard output differs:"; diff "$expected.out" "$work/out" | head -20; failed=1
fi
if [ -f "$expected.err" ] && ! cmp -s "$work/err" "$expected.err"; then
  echo "standard error differs:"; diff "$expected.err" "$work/err" | head -20; failed=1
fi
if [ -f "$expected.err-first-line" ] && [ "$(head -n 1 "$work/err")" != "$(cat "$expected.err-first-line")" ]; then
  echo "first line of standard error differs: $(head -n 1 "$work/err")"; failed=1
fi
exit $failed
