#!/usr/bin/env bash
# Builds the Debian package of QEL, qel_<version>_<arch>.deb, into ./dist (or $QEL_PACKAGE_DIR),
# and prints its path as the last line. Installs what it needs first. Only the program is built
# (for /usr, in ./build-package or $QEL_PACKAGE_BUILD_DIR, with Debian's build flags; the symbols
# and the compiler's notes are stripped); the package's dependencies are found from the libraries
# the program links. Install it with: apt-get install ./dist/qel_….deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QEL_PACKAGE_BUILD_DIR:-build-package}"
OUT_DIR="${QEL_PACKAGE_DIR:-dist}"

bash scripts/setup.sh cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev \
  dpkg-dev file desktop-file-utils appstream >&2

# Debian's build flags, as its own packages are built: optimisation and the hardening (stack
# protector, fortified functions, read-only relocations resolved at start-up). CMake takes no
# CPPFLAGS: they go with the compiler's flags.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

# --fresh: the package is made from the project's defaults and these flags, whatever an earlier
# configure left in the folder's cache. It is linked by the system's default linker, as Debian
# links its packages: two files to link, so lld would save nothing that counts.
cmake --fresh -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCHMARKS=OFF -DQEL_BUILD_FUZZERS=OFF -DQEL_SANITIZE=OFF -DQEL_USE_LLD=OFF >&2
cmake --build "$BUILD_DIR" --target QEL >&2

# The menu entry and the AppStream metadata must pass the desktop's own checks.
desktop-file-validate resources/qel.desktop >&2
appstream_id="$(sed -n 's/^QEL_APPSTREAM_ID:STRING=//p' "$BUILD_DIR/CMakeCache.txt")"
appstreamcli validate --no-net "$BUILD_DIR/resources/$appstream_id.metainfo.xml" >&2

mkdir -p "$OUT_DIR"
OUT_DIR="$(cd "$OUT_DIR" && pwd)"
rm -f "$OUT_DIR"/qel_*.deb
# CPack leaves its work folder beside the package: it works in a folder of its own.
WORK_DIR="$OUT_DIR/.cpack"
rm -rf "$WORK_DIR"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$WORK_DIR" >&2
mv "$WORK_DIR"/qel_*.deb "$OUT_DIR"/
rm -rf "$WORK_DIR"
ls "$OUT_DIR"/qel_*.deb
