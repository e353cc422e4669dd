#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window started where it cannot open: it must say so in exactly one line on standard
# error, with a way to get a display, and end with status 1 instead of Qt's abort.
set -u
app=$1
failures=0

# expect NAME PATTERN ENVIRONMENT...: runs the window in exactly that environment.
expect() {
  name=$1 pattern=$2
  shift 2
  env -i PATH="$PATH" HOME="${HOME:-/tmp}" "$@" timeout 20 "$app" >/dev/null 2>"$errors"
  status=$?
  lines=$(wc -l <"$errors")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q -- "$pattern" "$errors" ||
     ! grep -q 'xvfb-run' "$errors"; then
    echo "FAIL $name: status $status, $lines lines on standard error:"
    cat "$errors"
    failures=$((failures + 1))
  else
    echo "ok   $name: $(cat "$errors")"
  fi
}

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# A display number nobody serves: no socket and no lock file for it.
unserved=59173
while [ -e "/tmp/.X11-unix/X$unserved" ] || [ -e "/tmp/.X$unserved-lock" ]; do
  unserved=$((unserved + 1))
done

expect "no display named" "no display to open the window on"
expect "empty display names" "no display to open the window on" DISPLAY= WAYLAND_DISPLAY=
expect "X display not served" "DISPLAY=:$unserved" DISPLAY=":$unserved"
expect "unknown Qt platform" "QT_QPA_PLATFORM=no-such-platform" QT_QPA_PLATFORM=no-such-platform
[ "$failures" -eq 0 ]
