#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, the command-line program, the window and every test with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and runs the tests; any finding fails the run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh programs tests
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSIFROSLOV_SANITIZE=ON \
  -DTSIFROSLOV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
# The sanitizers' redzones make every frame several times larger: 1000 levels of nesting
# need under 1 MB of stack in a release build but can need more than the usual 8 MB here.
ulimit -s 65536 2>/dev/null || echo "could not raise the stack limit; deep-nesting tests may overflow" >&2
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
