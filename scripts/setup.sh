#!/usr/bin/env bash
# Installs every Debian package that building, running and testing QEL needs, or only the
# packages named as arguments. Does nothing when they are all present. Needs root (or sudo)
# when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzip-dev zip unzip
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool trayer imagemagick x11-utils
  fonts-dejavu-core desktop-file-utils
  poppler-utils
  at-spi2-core python3-pyatspi dbus-x11
  wine wine64 gcc-mingw-w64-x86-64
)

if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
