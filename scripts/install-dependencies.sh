#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Tsifroslov needs on Debian 12, skipping what is present.
# usage: sh scripts/install-dependencies.sh [GROUP...]   (no group: all of them)
#   programs  building and running the window and tsifroslov-cli
#   tests     the tests and benchmarks, the validators and the X tools of the window's tests
#   fuzz      clang with libFuzzer and the sanitizers' runtime
#   package   building the Debian package and checking it with lintian
#   speed     hyperfine for the speed figures in README, valgrind for scripts/startup-order.sh
set -eu

# The tests read numbers under locales whose decimal separator is a comma.
test_locales=""
groups=${*:-"programs tests fuzz package speed"}
packages=""
for group in $groups; do
  case $group in
    programs) packages="$packages cmake g++ make pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev
                fonts-dejavu-core qt6-translations-l10n libcli11-dev nlohmann-json3-dev
                libgmp-dev lld" ;;
    tests) packages="$packages googletest libgtest-dev libgmock-dev libbenchmark-dev
             desktop-file-utils appstream xvfb xauth xdotool xclip x11-utils openbox libqt6svg6
             locales groff-base zsh fish python3-yaml"
           test_locales="de_DE.UTF-8 ru_RU.UTF-8" ;;
    fuzz) packages="$packages clang clang-tidy libclang-rt-14-dev" ;;
    package) packages="$packages dpkg-dev file lintian" ;;
    speed) packages="$packages hyperfine valgrind" ;;
    *) echo "install-dependencies.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $as_root apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
fi

# `locale -a` spells de_DE.UTF-8 as de_DE.utf8. Each locale is enabled in /etc/locale.gen, so
# that a later locale-gen (run by package upgrades) keeps it.
missing_locales=""
for name in $test_locales; do
  listed=$(echo "$name" | sed 's/\.UTF-8$/.utf8/')
  locale -a 2>/dev/null | grep -qx "$listed" || missing_locales="$missing_locales $name"
done
if [ -n "$missing_locales" ]; then
  echo "Generating locales:$missing_locales"
  for name in $missing_locales; do
    if grep -q "^# *$name UTF-8\$" /etc/locale.gen; then
      $as_root sed -i "s/^# *\($name UTF-8\)\$/\1/" /etc/locale.gen
    elif ! grep -q "^$name UTF-8\$" /etc/locale.gen; then
      echo "$name UTF-8" | $as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  $as_root locale-gen
fi
