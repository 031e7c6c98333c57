#!/usr/bin/env bash
# The Debian package as a packager checks it and a new user meets it. Builds the package
# (scripts/package.sh) and checks it with lintian and its AppStream metadata with appstreamcli,
# failing on any error or warning. Installs it into this machine with apt-get and checks that what
# is installed is what was built (the version, the program file). Then, as a normal user made for
# the test, with an empty home and no QEL_HOME: `qel --version` answers with the built version and
# makes nothing; the installed program, started under Xvfb as /usr/bin/qel and as /usr/bin/QEL,
# makes its data folder ~/.local/share/QEL and saves its settings. "Start QEL with the desktop",
# ticked and unticked in the window with the mouse (through what a screen reader sees), writes and
# removes the user's own autostart entry ~/.config/autostart/QEL.desktop, whose command starts the
# installed program with its data (a QEL_HOME in force, given relative, is carried into it made
# absolute, as --home); over a system-wide entry, unticking writes one that hides it; a folder the
# user cannot write is said in a message, and so is a data folder whose name no entry can hold. With nothing on the search path to open links, HomePage and
# Email say what would. Then the package and the user are removed.
# Installing needs root or sudo: without them the test is skipped.
# Usage: test_package.sh [package]: a package that scripts/package.sh has just built from these
# sources (test.sh builds it while other tests run), or none to build it here.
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

bash scripts/setup.sh xvfb xauth xdotool desktop-file-utils appstream lintian python3 python3-pyatspi \
  at-spi2-core dbus dbus-x11 >&2
deb="${1:-}"
if [ -z "$deb" ]; then
  deb="$(bash scripts/package.sh | tail -n 1)"
fi
[ -f "$deb" ] || fail "scripts/package.sh made no package"
# apt-get takes a package file only by a path it can tell from a package name ("dist/x.deb"
# reads as the package dist/x.deb of a release); an absolute one always works.
deb="$(realpath "$deb")"
echo "package: $deb"

work="$(mktemp -d)"
user=""
cleanup() {
  $SUDO apt-get remove -y -qq qel >/dev/null 2>&1 || true
  if [ -n "$user" ]; then
    $SUDO userdel "$user" >/dev/null 2>&1 || echo "package test: could not remove the user $user" >&2
  fi
  $SUDO rm -rf "$work"
}
trap cleanup EXIT

# The version: the release's number, then the day and the commit of the sources, or the moment of
# the build without git.
version="$(dpkg-deb -f "$deb" Version)"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\+(git[0-9]{8}\.[0-9a-f]+|build[0-9]{14})$ ]] ||
  fail "the package's version $version is not <release>+git<day>.<commit> or <release>+build<moment>"
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
  head="git$(TZ=UTC git log -1 --date=format-local:%Y%m%d --format=%cd).$(git log -1 --format=%h)"
  [ "${version#*+}" = "$head" ] || fail "the package's version $version is not that of HEAD ($head)"
fi
[ "$(dpkg-deb -f "$deb" Section)" = otherosfs ] || fail "the package's section is not otherosfs"

# What a Debian packager checks. lintian says when it runs as root; that is no finding.
echo "lintian"
status=0
out="$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1)" || status=$?
grep -v 'running with root privileges' <<<"$out" || true
if [ "$status" -ne 0 ] || grep -qE '^[EW]: ' <<<"$out"; then
  fail "lintian finds errors or warnings in the package"
fi

# The package's files: the AppStream metadata with the menu entry and icons it names.
root="$work/root"
dpkg-deb -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/io.github.qel_developers.QEL.metainfo.xml"
[ -f "$metainfo" ] || fail "the package holds no $(basename "$metainfo")"
for check in "validate --no-net $metainfo" "validate-tree --no-net $root"; do
  echo "appstreamcli $check"
  # shellcheck disable=SC2086 # the words of the check
  out="$(appstreamcli $check 2>&1)" || fail "appstreamcli $check fails: $out"
  echo "$out"
  ! grep -qE '^ *[EW]: ' <<<"$out" || fail "appstreamcli $check finds errors or warnings"
done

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
# What is installed is what this run built.
installed="$(dpkg-query -W -f='${Version}' qel)"
[ "$installed" = "$version" ] || fail "the installed qel is $installed, not the $version built"
if [ ! -f /usr/bin/qel ] || [ ! -x /usr/bin/qel ]; then fail "/usr/bin/qel is not installed"; fi
[ "$(sha256sum </usr/bin/qel)" = "$(sha256sum <"$root/usr/bin/qel")" ] ||
  fail "/usr/bin/qel is not the program file of the package built"
out="$($SUDO dpkg --verify qel)" || fail "dpkg --verify qel failed"
[ -z "$out" ] || fail "installed files of qel differ from the package's: $out"
[ "$(readlink /usr/bin/QEL)" = qel ] || fail "/usr/bin/QEL is not a link to qel"

entry_file=/usr/share/applications/io.github.qel_developers.QEL.desktop
desktop-file-validate "$entry_file" || fail "the menu entry does not validate"
grep -qx 'Exec=qel %f' "$entry_file" || fail "the menu entry does not run qel"
for icon in 32x32/apps/qel.png 48x48/apps/qel.png 128x128/apps/qel.png scalable/apps/qel.svg; do
  [ -f "/usr/share/icons/hicolor/$icon" ] || fail "the icon $icon is not installed"
done
for doc in copyright changelog.gz README.md; do
  [ -f "/usr/share/doc/qel/$doc" ] || fail "/usr/share/doc/qel/$doc is not installed"
done
# Whole outputs into grep: with pipefail, a reader that stops early would fail the writer.
changelog="$(zcat /usr/share/doc/qel/changelog.gz)"
[[ "$changelog" == "qel ($version) "* ]] || fail "the changelog does not start with the version built"
grep -q '^\.TH QEL 1 ' <<<"$(zcat /usr/share/man/man1/qel.1.gz)" || fail "the manual page qel(1) is not installed"
[ "$(readlink /usr/share/man/man1/QEL.1.gz)" = qel.1.gz ] || fail "QEL(1) is not a link to qel(1)"
# The printing module, which the program loads from the library folder beside its own folder.
module="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qel/libqelprinting.so"
[ -f "$module" ] || fail "the printing module is not at $module"
grep -q libQt6PrintSupport <<<"$(ldd "$module")" || fail "the printing module does not bring the printing support"

# A normal user, made for this test, with an empty home the test's folder holds.
user="qeltest$$"
home="$work/home"
system="$work/xdg"
$SUDO useradd --user-group --no-create-home --home-dir "$home" --shell /bin/sh "$user"
mkdir -p "$home" "$system"
$SUDO chown "$user:" "$home" "$system"
$SUDO chmod 711 "$work"
settings="$home/.config/QEL/Kivu.ini"
data="$home/.local/share/QEL"
entry="$home/.config/autostart/QEL.desktop"
system_entry="$system/autostart/QEL.desktop"
# The window's drivers, where the test user can read them.
mkdir -p "$work/tests"
cp -r tests/e2e tests/package "$work/tests/"
chmod -R a+rX "$work/tests"

# Runs a command as the new user: nothing of this session's environment, the start-up hooks set to
# end the program once its window is shown.
as_new_user() {
  (cd "$home" && $SUDO runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" \
    LOGNAME="$user" XDG_CONFIG_DIRS="$system" QT_QPA_PLATFORM=xcb QEL_SPLASH_MS=0 QEL_EXIT_WHEN_SHOWN=0 "$@")
}
# Runs the window's driver (tests/package/window_actions.py) as the new user on a display of its
# own, with the settings of window_env (NAME=value) besides; prints the messages the program showed.
window_env=()
drive_window() {
  local attempt
  for attempt in 1 2 3; do
    if (cd "$home" && $SUDO runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" \
      LOGNAME="$user" XDG_CONFIG_DIRS="$system" QT_QPA_PLATFORM=xcb PYTHONDONTWRITEBYTECODE=1 "${window_env[@]}" \
      xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" timeout 120 \
      python3 "$work/tests/package/window_actions.py" "$@" >"$work/said" 2>"$work/stderr"); then
      break
    fi
    # A display number that the last server has not quite given up yet: another try on a new one.
    grep -q 'could not connect to display' "$work/stderr" && [ "$attempt" -lt 3 ] ||
      fail "driving the window ($*) failed: $(cat "$work/said" "$work/stderr")"
    sleep 1
  done
  # Only the driver's lines: the accessibility services it starts say things of their own.
  grep '^message' "$work/said" || true
}
# Starts the installed program as the new user, on a display of its own.
start_installed() {
  local out
  out="$(as_new_user xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" timeout 60 "$@" 2>"$work/stderr")" ||
    fail "the installed program failed ($*): $(cat "$work/stderr")"
  grep -qx shown <<<"$out" || fail "the installed program never showed its window ($*)"
}

[ "$(as_new_user id -u)" != 0 ] || fail "the test user is root"

echo "the version, with no display"
for program in /usr/bin/qel /usr/bin/QEL; do
  answer="$(as_new_user timeout 20 "$program" --version)" || fail "$program --version failed"
  [ "$(head -n 1 <<<"$answer")" = "QEL $version" ] ||
    fail "$program --version says '$(head -n 1 <<<"$answer")', not 'QEL $version'"
done
[ -z "$(ls -A "$home")" ] || fail "qel --version made files in the home: $(ls -A "$home")"

echo "first start of the installed program"
start_installed /usr/bin/qel
[ -d "$data" ] || fail "the data folder $data was not made"
[ "$(stat -c %U "$data")" = "$user" ] || fail "the data folder is not the user's own"
grep -qx '\[Options\]' "$settings" || fail "no settings were saved in $settings"
grep -qx 'StartWin=0' "$settings" || fail "the settings hold no StartWin=0"
[ ! -e "$entry" ] || fail "an autostart entry was written unasked"

echo "first start as QEL"
rm -rf "$data" "$settings"
start_installed /usr/bin/QEL
[ -d "$data" ] || fail "started as /usr/bin/QEL, the program did not make its data folder $data"
grep -qx '\[Options\]' "$settings" || fail "started as /usr/bin/QEL, the program saved no settings"

echo "start with the desktop, ticked in the window"
said="$(drive_window /usr/bin/qel tick)"
[ -z "$said" ] || fail "ticking start with the desktop showed: $said"
[ -f "$entry" ] || fail "ticking start with the desktop wrote no autostart entry $entry"
[ "$(stat -c %U "$entry")" = "$user" ] || fail "the autostart entry is not the user's own"
[ ! -e "$system_entry" ] || fail "an entry was written in the system-wide folder"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"
grep -qx 'TryExec=/usr/bin/qel' "$entry" || fail "the autostart entry names no TryExec=/usr/bin/qel"
mapfile -t command < <(python3 tests/package/desktop_exec.py "$entry")
[ "${command[*]}" = "/usr/bin/qel" ] || fail "the autostart entry runs '${command[*]}', not /usr/bin/qel"
grep -qx 'StartWin=1' "$settings" || fail "the settings hold no StartWin=1 after the tick"
# The entry starts the installed program, which finds its data folder again.
rm -rf "$data"
start_installed "${command[@]}"
[ -d "$data" ] || fail "the program the entry starts did not use $data"

echo "start with the desktop, with a relative QEL_HOME"
as_new_user mkdir "$home/games"
start_installed env QEL_HOME=games /usr/bin/qel
mapfile -t command < <(python3 tests/package/desktop_exec.py "$entry")
[ "${command[*]}" = "/usr/bin/qel --home $home/games" ] ||
  fail "the autostart entry runs '${command[*]}', not the installed program with --home $home/games"
# The command the entry holds starts the installed program with that data folder, not its own.
rm -rf "$data"
start_installed "${command[@]}"
[ ! -e "$data" ] || fail "the program the entry starts used $data, not $home/games"

echo "start with the desktop, unticked in the window"
said="$(drive_window /usr/bin/qel untick)"
[ -z "$said" ] || fail "unticking start with the desktop showed: $said"
[ ! -e "$entry" ] || fail "unticking start with the desktop left $entry"

echo "start with the desktop, unticked over a system-wide entry"
mkdir -p "$(dirname "$system_entry")"
printf '[Desktop Entry]\nType=Application\nName=QEL\nExec=/usr/bin/qel\n' >"$system_entry"
system_before="$(cat "$system_entry")"
said="$(drive_window /usr/bin/qel untick)"
[ -z "$said" ] || fail "unticking over a system-wide entry showed: $said"
grep -qx 'Hidden=true' "$entry" || fail "unticking over a system-wide entry wrote no Hidden=true entry"
[ "$(cat "$system_entry")" = "$system_before" ] || fail "the system-wide entry was changed"
rm -f "$system_entry"
as_new_user rm -f "$entry"

echo "start with the desktop, in a folder the user cannot write"
$SUDO chown root: "$home/.config/autostart"
$SUDO chmod 755 "$home/.config/autostart"
said="$(drive_window /usr/bin/qel tick)"
expected="The entry that starts QEL with the desktop could not be written in $home/.config/autostart: Permission denied."
grep -qF "$expected" <<<"$said" || fail "an autostart folder the user cannot write was not said: '$said'"
[ "$(grep -c '^message' <<<"$said")" = 1 ] || fail "the failure was said more than once: $said"
grep -qx 'StartWin=0' "$settings" || fail "after the failure the settings do not hold what is true (StartWin=0)"
[ ! -e "$entry" ] || fail "an entry appeared in a folder the user cannot write"
$SUDO chown "$user:" "$home/.config/autostart"

echo "start with the desktop, with a data folder whose name is not UTF-8"
odd_home="$home/h"$'\xe9'"x"
as_new_user mkdir "$odd_home"
# Ticked since the last session, whose entry is still there.
as_new_user sed -i 's/^StartWin=.*/StartWin=1/' "$settings"
as_new_user sh -c 'printf "[Desktop Entry]\nType=Application\nName=QEL\nExec=/usr/bin/qel\n" >"$1"' sh "$entry"
window_env=("QEL_HOME=$odd_home")
said="$(drive_window /usr/bin/qel tick)"
window_env=()
expected="QEL cannot start with the desktop: the path of its data folder, $home/h"
grep -qF "$expected" <<<"$said" && grep -qF "is not valid UTF-8, which a desktop entry cannot hold." <<<"$said" ||
  fail "a data folder that no entry can name was not said: '$said'"
[ "$(grep -c '^message' <<<"$said")" = 1 ] || fail "the refusal was said more than once: $said"
grep -qx 'StartWin=0' "$settings" || fail "after the refusal the settings do not hold what is true (StartWin=0)"
[ ! -e "$entry" ] || fail "an entry was written for a data folder that no entry can name: $(cat "$entry")"

echo "hand-offs with nothing to take them"
said="$(drive_window /usr/bin/qel handoffs)"
grep -qF "No program is set to edit text files, so /usr/share/doc/qel/README.md could not be opened. Install xdg-utils and a text editor." <<<"$said" ||
  fail "HomePage with nothing to open the README did not say so: '$said'"
grep -qF "No program is set to write e-mail, so no new message could be started. Install xdg-utils and a mail program." <<<"$said" ||
  fail "Email with no mail program did not say so: '$said'"

echo "removing the package"
$SUDO apt-get remove -y -qq qel >/dev/null
for file in /usr/bin/qel /usr/bin/QEL "$entry_file"; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "$file is still there after apt-get remove"; fi
done
echo "package test passed"
