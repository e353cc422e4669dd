#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh machine to test report: dependencies, build, then every test (the window's offscreen).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh programs tests
sh scripts/build.sh
ctest --preset release -j"$(nproc)"
