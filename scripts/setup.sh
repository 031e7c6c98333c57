#!/usr/bin/env bash
# Installs the Debian packages QEL needs, doing nothing when they are all present. Needs root (or
# sudo) when something is missing.
#   setup.sh --run     what building and running QEL needs (start.sh)
#   setup.sh --test    that and everything the tests use (test.sh): the test frameworks, clang for
#                      the sanitizers and fuzzers, the X tools, the programs that start a desktop's
#                      autostart entries (GIO, systemd's generator, dex), the tools that build and
#                      check the Debian package (so that building it beside the tests installs
#                      nothing), and the emulator's own kinds: wine with its 32-bit support
#                      (multiarch i386), DOSBox, mingw-w64 and nasm for the stand-in programs
#   setup.sh NAME...   only the packages named
set -euo pipefail

RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzip-dev libxcb1-dev
  xvfb xauth fonts-dejavu-core
)
TEST_PACKAGES=(
  "${RUN_PACKAGES[@]}" git zip unzip
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xdotool trayer imagemagick x11-utils libxfixes3
  desktop-file-utils poppler-utils
  libglib2.0-bin systemd dex
  at-spi2-core python3-pyatspi dbus-x11
  wine wine64 dosbox strace
  gcc-mingw-w64-x86-64 gcc-mingw-w64-i686 nasm
  dpkg-dev file appstream lintian dbus
)

# True when the kernel runs 32-bit x86 programs: it starts a 91-byte one that only exits. Some
# kernels are built or booted without that support; there 32-bit wine cannot start at all, and
# with it installed Debian's `wine` would pick its 32-bit loader for every program and fail.
runs_32bit_programs() {
  local probe
  probe="$(mktemp)"
  printf '%b' '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80' >"$probe"
  chmod +x "$probe"
  local status=0
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  return "$status"
}

case "${1:-}" in
  --run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  --test | "")
    PACKAGES=("${TEST_PACKAGES[@]}")
    if [ "$(dpkg --print-architecture)" = amd64 ] && runs_32bit_programs; then
      PACKAGES+=(wine32:i386)
    else
      echo "This machine runs no 32-bit programs: 32-bit wine is left out; its tests are skipped." >&2
    fi
    ;;
  *) PACKAGES=("$@") ;;
esac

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
# A package of another architecture (wine32:i386) needs that architecture added first.
for pkg in "${missing[@]}"; do
  arch="${pkg##*:}"
  if [ "$arch" != "$pkg" ] && [ "$arch" != "$(dpkg --print-architecture)" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $SUDO dpkg --add-architecture "$arch"
  fi
done
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
