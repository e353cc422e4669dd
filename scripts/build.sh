#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into build/ (the release preset): everything, or with "programs" only the
# window and tsifroslov-cli (build/src/app/tsifroslov and build/src/cli/tsifroslov-cli).
# TSIFROSLOV_WARNINGS_AS_ERRORS=ON in the environment turns every warning into an error, as in CI.
# usage: sh scripts/build.sh [programs]
set -eu
cd "$(dirname "$0")/.."
werror="-DTSIFROSLOV_WARNINGS_AS_ERRORS=${TSIFROSLOV_WARNINGS_AS_ERRORS:-OFF}"
case ${1:-all} in
  all)
    cmake --preset release "$werror" -DTSIFROSLOV_BUILD_TESTS=ON -DTSIFROSLOV_BUILD_BENCHMARKS=ON
    cmake --build --preset release -j"$(nproc)"
    ;;
  programs)
    # A folder that the test command has configured keeps its tests; they are not built here.
    if [ -f build/CMakeCache.txt ]; then
      cmake --preset release "$werror"
    else
      cmake --preset release "$werror" -DTSIFROSLOV_BUILD_TESTS=OFF -DTSIFROSLOV_BUILD_BENCHMARKS=OFF
    fi
    cmake --build --preset release -j"$(nproc)" --target tsifroslov tsifroslov-cli
    ;;
  *) echo "usage: sh scripts/build.sh [programs]" >&2; exit 2 ;;
esac
