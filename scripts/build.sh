#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into build/ (Release): everything, or with "programs" only the window
# and tsifroslov-cli (build/src/app/tsifroslov and build/src/cli/tsifroslov-cli).
# usage: sh scripts/build.sh [programs]
set -eu
cd "$(dirname "$0")/.."
case ${1:-all} in
  all)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTSIFROSLOV_BUILD_TESTS=ON \
      -DTSIFROSLOV_BUILD_BENCHMARKS=ON
    cmake --build build -j"$(nproc)"
    ;;
  programs)
    # A folder that the test command has configured keeps its tests; they are not built here.
    if [ -f build/CMakeCache.txt ]; then
      cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    else
      cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTSIFROSLOV_BUILD_TESTS=OFF \
        -DTSIFROSLOV_BUILD_BENCHMARKS=OFF
    fi
    cmake --build build -j"$(nproc)" --target tsifroslov tsifroslov-cli
    ;;
  *) echo "usage: sh scripts/build.sh [programs]" >&2; exit 2 ;;
esac
