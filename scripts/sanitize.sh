#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, the command-line program, the window and every test with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and runs the tests; any finding fails the run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh programs tests
cmake --preset asan -DTSIFROSLOV_WARNINGS_AS_ERRORS="${TSIFROSLOV_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build --preset asan -j"$(nproc)"
# The sanitizers' redzones make every frame several times larger: 1000 levels of nesting
# need under 1 MB of stack in a release build but can need more than the usual 8 MB here.
ulimit -s 65536 2>/dev/null || echo "could not raise the stack limit; deep-nesting tests may overflow" >&2
# The preset sets ASAN_OPTIONS and UBSAN_OPTIONS so that any finding fails its test.
ctest --preset asan -j"$(nproc)"
