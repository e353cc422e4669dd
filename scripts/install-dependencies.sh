#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Tsifroslov needs on Debian 12, skipping what is present.
# usage: sh scripts/install-dependencies.sh [GROUP...]   (no group: all of them)
#   programs  building and running the window and tsifroslov-cli
#   tests     the tests and benchmarks, the validators and the X tools of the window's tests
#   fuzz      clang with libFuzzer and the sanitizers' runtime
#   package   building the Debian package and checking it with lintian
#   speed     hyperfine, for the speed figures in README
set -eu

groups=${*:-"programs tests fuzz package speed"}
packages=""
for group in $groups; do
  case $group in
    programs) packages="$packages cmake g++ make pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev
                fonts-dejavu-core qt6-translations-l10n" ;;
    tests) packages="$packages googletest libgtest-dev libgmock-dev libbenchmark-dev
             desktop-file-utils appstream xvfb xauth xdotool xclip libqt6svg6" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    package) packages="$packages dpkg-dev file lintian" ;;
    speed) packages="$packages hyperfine" ;;
    *) echo "install-dependencies.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "Installing:$missing"
$as_root apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
