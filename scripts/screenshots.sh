#!/usr/bin/env bash
# Takes screenshots of the running program under Xvfb, for looking at what the
# interface really draws (not part of CI):
#   start-screen.png    the start screen after the start-up tab is closed
#   document.png        a document given on the command line (by default the
#                       first HWPX file of the corpus)
#   document-light.png  the same document in the light theme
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

# shot <file> <keys to press after start-up, or ""> <program arguments...>
shot() {
  local file="$1" keys="$2"
  shift 2
  local home
  home="$(mktemp -d)"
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
      xdotool key $2
      sleep 1.5
    fi
    import -window root "$1"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' "$BIN" "$OUT/$file" "$keys" _ "$@"
  rm -rf "$home"
  echo "wrote $OUT/$file"
}

shot start-screen.png "ctrl+w"
if [ -n "$DOC" ] && [ -f "$DOC" ]; then
  shot document.png "" "$(realpath "$DOC")"
  shot document-light.png "" --light "$(realpath "$DOC")"
else
  echo "no document to open: pass one as the second argument" >&2
fi
