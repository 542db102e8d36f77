#!/usr/bin/env bash
# Takes screenshots of the running program under Xvfb, for looking at what the
# interface really draws (not part of CI):
#
# The pictures themselves are listed by area in scripts/screenshots.d/*.sh,
# each a list of `shot` lines read in name order:
#   shot <file> "<xdotool commands after start-up, or empty>" <program arguments...>
# for example  shot find-bar.png "key ctrl+f type 결과" "$DOC_PATH"
# (xdotool chains commands: "key ctrl+f sleep 0.5 mousemove 300 200 click 3").
# With SHOT_SETTINGS set, the program starts with that settings file.
#
#   scripts/screenshots.sh [output-folder] [document]
#
# Needs xvfb-run, xdotool and imagemagick's import (apt-get install xvfb
# xdotool imagemagick). Each run uses a fresh settings folder, so stored
# preferences of your own do not change the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT="${1:-screenshots}"
DOC="${2:-$(ls ../shared/corpus/hwpx/*.hwpx 2>/dev/null | head -n 1 || true)}"
BIN="${BX_BUILD_DIR:-build}/src/app/pennix"
SIZE="1400x900x24"

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$BIN" ] || { echo "build the program first (scripts/build.sh)" >&2; exit 1; }
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

# shot <file> <xdotool commands after start-up, or ""> <program arguments...>
shot() {
  local file="$1" keys="$2"
  shift 2
  local home
  home="$(mktemp -d)"
  # SHOT_SETTINGS, when set, is the settings file the program starts with
  # (for example "[%General]" and "themeMode=highContrast" on two lines).
  if [ -n "${SHOT_SETTINGS:-}" ]; then
    mkdir -p "$home/config/brixo"
    printf '%s\n' "$SHOT_SETTINGS" >"$home/config/brixo/brixo Pennix.conf"
  fi
  # The software scene graph: no shader compilation on a machine without a GPU.
  QT_QUICK_BACKEND=software HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  xvfb-run -a -s "-screen 0 $SIZE" bash -c '
    "$0" "${@:4}" &
    pid=$!
    # The main window shows once the splash has run; a loaded machine takes a while.
    win=""
    for _ in $(seq 1 60); do
      win=$(xdotool search --onlyvisible --name "brixo Pennix" 2>/dev/null | tail -n 1 || true)
      [ -n "$win" ] && break
      sleep 0.5
    done
    sleep 2
    if [ -n "$2" ] && [ -n "$win" ]; then
      xdotool windowfocus --sync "$win" 2>/dev/null || true
      xdotool $2
      sleep 1.5
    fi
    import -window root "$1"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' "$BIN" "$OUT/$file" "$keys" _ "$@"
  rm -rf "$home"
  echo "wrote $OUT/$file"
}

if [ -n "$DOC" ] && [ -f "$DOC" ]; then
  DOC_PATH="$(realpath "$DOC")"
else
  DOC_PATH=""
  echo "no document to open: pass one as the second argument" >&2
fi

# Only the lists whose name contains ONLY (when set) are taken, to retake one area.
for list in scripts/screenshots.d/*.sh; do
  case "$list" in *"${ONLY:-}"*) ;; *) continue ;; esac
  # shellcheck source=/dev/null
  source "$list"
done
