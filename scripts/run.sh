#!/usr/bin/env bash
# Installs the dependencies, builds everything and starts the program.
# Without a display it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BX_BUILD_DIR:-build}"
APP="$BUILD_DIR/src/app/pennix"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
