#!/bin/sh
# Installs what building and testing Tsifroslov needs on Debian 12, skipping what is present.
set -eu

packages="cmake g++ make pkgconf googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev desktop-file-utils appstream
  xvfb xauth xdotool xclip dpkg-dev libqt6svg6 fonts-dejavu-core
  clang libclang-rt-14-dev hyperfine libgmp-dev"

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
