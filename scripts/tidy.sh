#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over every source file of ours in the release
# build's compile_commands.json (configured first if need be); any finding fails the run.
set -eu
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || cmake --preset release >/dev/null
# The build's flags are GCC's; clang does not know three of its warnings.
run-clang-tidy -p build -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(src|tests|bench|fuzz)/.*\.cpp$"
