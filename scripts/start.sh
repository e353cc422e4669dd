#!/bin/sh
# Fresh machine to running program: dependencies, build, then the window.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
sh scripts/build.sh
exec ./build/src/app/tsifroslov
