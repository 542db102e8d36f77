#!/usr/bin/env bash
# ODT: every ODT and HWPX file of the corpus is written as ODT by our
# converter; LibreOffice converts every written file to text and to PDF (one
# run each, with a profile of its own), and its text must hold every
# paragraph of the text our own reader gets back from the same file.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
CONVERT="$BUILD_DIR/bench/bx_convert"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
work="${OUT:-$(mktemp -d)}/odt"
rm -rf "$work"
mkdir -p "$work/ours" "$work/text" "$work/lo" "$work/profile"
total=0; failed=()
for src in "$CORPUS"/odt/*.odt "$CORPUS"/hwpx/*.hwpx; do
  [ -e "$src" ] || continue
  total=$((total + 1))
  name="$(basename "$src")"
  stem="${name%.*}-${name##*.}"
  if ! QT_QPA_PLATFORM=offscreen "$CONVERT" "$src" "$work/ours/$stem.odt" >/dev/null 2>&1; then
    failed+=("$name (our reader or writer)")
    continue
  fi
  QT_QPA_PLATFORM=offscreen "$CONVERT" --text "$work/ours/$stem.odt" "$work/text/$stem.txt" 2>/dev/null \
    || failed+=("$name (our reader of our ODT)")
done
timeout 1800 soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "$work"/ours/*.odt >/dev/null 2>&1
timeout 1800 soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to pdf --outdir "$work/lo" "$work"/ours/*.odt >/dev/null 2>&1
written=0; opened=0; held=0; pdfs=0
for odt in "$work"/ours/*.odt; do
  stem="$(basename "$odt" .odt)"
  written=$((written + 1))
  if [ -s "$work/lo/$stem.pdf" ]; then pdfs=$((pdfs + 1)); else failed+=("$stem (no PDF from LibreOffice)"); fi
  if [ ! -e "$work/lo/$stem.txt" ]; then
    failed+=("$stem (LibreOffice did not convert it to text)")
    continue
  fi
  opened=$((opened + 1))
  missing=$(python3 scripts/interop/textrecall.py lines "$work/text/$stem.txt" "$work/lo/$stem.txt")
  if [ "${missing%% *}" = "0" ]; then held=$((held + 1)); else failed+=("$stem (lines missing in LibreOffice's text: $missing)"); fi
done
echo "ODT: $total sources, $written written, $opened converted to text by LibreOffice, $held with all of our text, $pdfs PDFs"
for f in "${failed[@]}"; do echo "  FAIL $f"; done
[ "${#failed[@]}" -eq 0 ]
