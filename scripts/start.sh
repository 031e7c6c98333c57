#!/usr/bin/env bash
# Installs what is missing, builds QEL (the program only: the tests and benchmarks are built by
# test.sh and bench.sh) and starts it. Without a display it runs under a virtual one (Xvfb).
# Arguments are passed to QEL (a game path).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run
bash scripts/build.sh QEL
export QEL_HOME="${QEL_HOME:-$PWD/build/src}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/src/QEL "$@"
fi
exec build/src/QEL "$@"
