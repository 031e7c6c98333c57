#!/usr/bin/env bash
# The Debian package as a new user meets it. Builds the package (scripts/package.sh), installs it
# into this machine with apt-get, and starts the installed /usr/bin/QEL under Xvfb as a user with
# an empty home and no QEL_HOME: it must make its data folder ~/.local/share/QEL and save its
# settings. With "Start QEL with the desktop" ticked the exit save writes an autostart entry (into
# a folder of this test, through XDG_CONFIG_DIRS) whose command starts the installed program with
# its data; a QEL_HOME in force, given relative, is carried into it made absolute. Then the package
# is removed. Installing needs root or sudo: without them the test is skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
  else
    echo "package test skipped: installing a package needs root or sudo"
    exit 0
  fi
fi

fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

bash scripts/setup.sh xvfb xauth desktop-file-utils appstream python3 >&2
deb="$(bash scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package.sh made no package"
echo "package: $deb"

work="$(mktemp -d)"
cleanup() {
  $SUDO apt-get remove -y -qq qel >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the package brings in is found from the libraries the program links.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libzip4; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
# The emulator's own kinds: wine for a Windows program, DOSBox for a DOS one.
recommends="$(dpkg-deb -f "$deb" Recommends)"
for runner in wine dosbox; do
  grep -qw "$runner" <<<"$recommends" || fail "the package does not recommend $runner: $recommends"
done

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "$deb" >/dev/null
[ -x /usr/bin/QEL ] || fail "/usr/bin/QEL is not installed"
desktop-file-validate /usr/share/applications/QEL.desktop || fail "the menu entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "the AppStream metadata does not validate"
[ -f /usr/share/icons/hicolor/128x128/apps/qel.png ] || fail "the menu icon is not installed"
[ -f /usr/share/doc/qel/copyright ] || fail "the copyright file is not installed"
# The printing module, which the program loads from the library folder beside its own folder.
module="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qel/libqelprinting.so"
[ -f "$module" ] || fail "the printing module is not at $module"
ldd "$module" | grep -q libQt6PrintSupport || fail "the printing module does not bring the printing support"

home="$work/home"
system="$work/xdg"
mkdir -p "$home" "$system"
settings="$home/.config/QEL/Kivu.ini"
data="$home/.local/share/QEL"
entry="$system/autostart/QEL.desktop"

# Runs a command as the new user on a display of its own: an empty home, nothing of this
# session's environment, the start-up hooks set to end the program once its window is shown.
as_new_user() {
  (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_DIRS="$system" QT_QPA_PLATFORM=xcb \
    QEL_SPLASH_MS=0 QEL_EXIT_WHEN_SHOWN=0 "$@")
}
start_installed() {
  local out
  out="$(as_new_user xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" timeout 60 "$@" 2>"$work/stderr")" ||
    fail "the installed program failed ($*): $(cat "$work/stderr")"
  grep -qx shown <<<"$out" || fail "the installed program never showed its window ($*)"
}

echo "first start of the installed program"
start_installed /usr/bin/QEL
[ -d "$data" ] || fail "the data folder $data was not made"
grep -qx '\[Options\]' "$settings" || fail "no settings were saved in $settings"
grep -qx 'StartWin=0' "$settings" || fail "the settings hold no StartWin=0"
[ ! -e "$entry" ] || fail "an autostart entry was written unasked"

echo "start with the desktop"
sed -i 's/^StartWin=0$/StartWin=1/' "$settings"
start_installed /usr/bin/QEL
[ -f "$entry" ] || fail "ticking start with the desktop wrote no autostart entry"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"
mapfile -t command < <(python3 tests/package/desktop_exec.py "$entry")
[ "${command[*]}" = "/usr/bin/QEL" ] || fail "the autostart entry runs '${command[*]}', not /usr/bin/QEL"
# The entry starts the installed program, which finds its data folder again.
rm -rf "$data"
start_installed "${command[@]}"
[ -d "$data" ] || fail "the program the entry starts did not use $data"

echo "start with the desktop, with a relative QEL_HOME"
mkdir "$home/games"
start_installed env QEL_HOME=games /usr/bin/QEL
mapfile -t command < <(python3 tests/package/desktop_exec.py "$entry")
[ "${command[*]}" = "env QEL_HOME=$home/games /usr/bin/QEL" ] ||
  fail "the autostart entry runs '${command[*]}', not the installed program with QEL_HOME=$home/games"

echo "removing the package"
$SUDO apt-get remove -y -qq qel >/dev/null
[ ! -e /usr/bin/QEL ] || fail "/usr/bin/QEL is still there after apt-get remove"
[ ! -e /usr/share/applications/QEL.desktop ] || fail "the menu entry is still there after apt-get remove"
echo "package test passed"
