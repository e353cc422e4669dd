#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` puts the program, its man page and its completions where Debian looks.
# usage: install_test.sh BUILD_DIR
set -u
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$1" --prefix /usr >/dev/null || { echo "cmake --install failed"; exit 1; }
failed=0
for file in bin/tsifroslov-cli share/man/man1/tsifroslov-cli.1 \
    share/bash-completion/completions/tsifroslov-cli share/zsh/vendor-completions/_tsifroslov-cli \
    share/fish/vendor_completions.d/tsifroslov-cli.fish; do
  [ -f "$root/usr/$file" ] || { echo "not installed: /usr/$file"; failed=1; }
done
exit $failed
