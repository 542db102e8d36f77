#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
BUILD_DIR="${BX_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${BX_JOBS:-$(nproc)}"
# The program's own self-test and render check, on the built program.
bash scripts/selftest.sh
