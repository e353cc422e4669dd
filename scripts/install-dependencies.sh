#!/bin/sh
# Installs what building and testing Tsifroslov needs on Debian 12, skipping what is present.
set -eu

packages="cmake g++ make pkgconf googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev desktop-file-utils appstream
  xvfb xauth xdotool xclip x11-utils openbox dpkg-dev libqt6svg6 fonts-dejavu-core
  clang libclang-rt-14-dev hyperfine locales"

# The tests read numbers under locales whose decimal separator is a comma.
test_locales="de_DE.UTF-8 ru_RU.UTF-8"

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
