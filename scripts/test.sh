#!/bin/sh
# Fresh machine to test report: dependencies, build, then every test (the window's offscreen).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
sh scripts/build.sh
ctest --preset release -j"$(nproc)"
