#!/usr/bin/env bash
# Interoperability check, run by hand and never by CI: other programs
# (LibreOffice headless, pandoc) open what our writers produce. Each script
# in scripts/interop/ checks one format and prints its own summary.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BX_BUILD_DIR:-build}"
export BUILD_DIR
if ! command -v soffice >/dev/null 2>&1 || ! command -v pandoc >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends libreoffice-writer-nogui pandoc
fi
bash scripts/build.sh
OUT="${BX_INTEROP_DIR:-$(mktemp -d)}"
export OUT
status=0
for check in scripts/interop/*.sh; do
  [ -e "$check" ] || continue
  echo "== $(basename "$check" .sh)"
  bash "$check" || status=1
done
exit $status
