#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of both programs in build-package/ (Release, hardened, without the
# tests) with CPack and prints its path.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh programs package
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTSIFROSLOV_HARDEN=ON \
  -DTSIFROSLOV_BUILD_TESTS=OFF -DTSIFROSLOV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/tsifroslov_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/tsifroslov_*.deb
