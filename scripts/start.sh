#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh machine to running window: what building and running the programs needs, a build of
# the two programs alone, then the window. Without a display it stops before any of that.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "start.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set);" \
    "start it from a desktop session, over ssh -X, or under xvfb-run" >&2
  exit 1
fi
sh scripts/install-dependencies.sh programs
sh scripts/build.sh programs
exec ./build/src/app/tsifroslov
