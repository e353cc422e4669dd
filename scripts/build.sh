#!/bin/sh
# Configures and builds everything into build/ (the release preset). TSIFROSLOV_WARNINGS_AS_ERRORS=ON
# in the environment turns every warning into an error, as in CI.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release -DTSIFROSLOV_WARNINGS_AS_ERRORS="${TSIFROSLOV_WARNINGS_AS_ERRORS:-OFF}"
cmake --build --preset release -j"$(nproc)"
