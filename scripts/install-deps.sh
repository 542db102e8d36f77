#!/usr/bin/env bash
# Installs everything needed to build, run and test brixo Pennix on Debian 12.
# The one list of system packages: the README and CI both call this script.
# With --tests it also installs what only the tests need (scripts/test.sh
# passes it; scripts/run.sh does not).
set -euo pipefail

WITH_TESTS=""
for arg in "$@"; do
  case "$arg" in
    --tests) WITH_TESTS=yes ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-pdf-dev qt6-5compat-dev
  qt6-qpa-plugins qt6-translations-l10n libgl-dev libxkbcommon-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qtqml
  qml6-module-qtqml-models
  qml6-module-qt-labs-settings qml6-module-qt-labs-folderlistmodel qml6-module-qt5compat-graphicaleffects
  qtkeychain-qt6-dev
  libhunspell-dev hunspell-ko hunspell-en-us
  zlib1g-dev
  fonts-noto-cjk fonts-dejavu-core fonts-jetbrains-mono python3-fonttools
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  qt6-svg-dev libqt6svg6
  libemf2svg-dev libemf2svg1 libwmf-dev libwmf-0.2-7 fonts-urw-base35
  xvfb xauth unzip libgl1-mesa-dri poppler-utils
  locales
)

# Only for the tests: LibreOffice's writer, headless, reads our DOCX and ODT
# to check what another program sees of them.
TEST_PACKAGES=(
  libreoffice-writer-nogui
)
if [ -n "$WITH_TESTS" ]; then
  PACKAGES+=("${TEST_PACKAGES[@]}")
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

# npm: Debian's package, unless a Node.js installation already brings one.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Korean and English locales: the self-test runs a second time on a
# Korean system, and the tests start the program under both. Named in
# /etc/locale.gen, so that a later locale-gen keeps them.
need_locales=""
for loc in ko_KR en_US; do
  if ! grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "${loc}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  if ! locale -a 2>/dev/null | grep -qix "${loc}.utf-\?8"; then
    need_locales=yes
  fi
done
if [ -n "$need_locales" ]; then
  $SUDO locale-gen
fi

# Icons: the Lucide outline set (ISC licence), from the npm registry through
# Debian's npm, at a pinned version. The build copies the icons it names from
# here (BX_LUCIDE_DIR in src/app/CMakeLists.txt).
LUCIDE_VERSION=0.468.0
LUCIDE_SHA256=d87c47325f0b2ac3ad2d6f056889da32b8f1216eafe4ed6534bc02786effe8cc
LUCIDE_DIR=/usr/local/share/brixo/lucide-static-${LUCIDE_VERSION}
if [ ! -f "${LUCIDE_DIR}/LICENSE" ]; then
  workdir="$(mktemp -d)"
  (cd "$workdir" && npm pack --silent "lucide-static@${LUCIDE_VERSION}" >/dev/null)
  tarball="$workdir/lucide-static-${LUCIDE_VERSION}.tgz"
  echo "${LUCIDE_SHA256}  ${tarball}" | sha256sum -c --quiet -
  tar -xzf "$tarball" -C "$workdir"
  $SUDO mkdir -p "${LUCIDE_DIR}"
  $SUDO cp -r "$workdir/package/icons" "$workdir/package/LICENSE" "${LUCIDE_DIR}/"
  rm -rf "$workdir"
fi
