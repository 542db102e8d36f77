#!/usr/bin/env bash
# RTF: every document we can read (the HWPX, HWP and RTF corpus) is written
# as RTF by our writer; LibreOffice converts each RTF to plain text, and that
# text must hold every non-empty line of the text our own reader gets back
# from the same RTF.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
CONVERT="$BUILD_DIR/bench/bx_convert"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
work="${OUT:-$(mktemp -d)}/rtf"
rm -rf "$work"
mkdir -p "$work/ours" "$work/lo" "$work/text" "$work/profile"
total=0; failed=()
for src in "$CORPUS"/hwpx/*.hwpx "$CORPUS"/hwp/*.hwp "$CORPUS"/rtf/*.rtf; do
  [ -e "$src" ] || continue
  total=$((total + 1))
  name="$(basename "$src")"
  stem="${name%.*}-${name##*.}"
  if ! QT_QPA_PLATFORM=offscreen "$CONVERT" "$src" "$work/ours/$stem.rtf" >/dev/null 2>&1; then
    failed+=("$name (our reader or writer)")
    continue
  fi
  # Our own text of the same RTF, one paragraph a line.
  QT_QPA_PLATFORM=offscreen "$CONVERT" "$work/ours/$stem.rtf" "$work/text/$stem.txt" >/dev/null 2>&1 \
    || failed+=("$name (our reader of our RTF)")
done
# One LibreOffice run converts every file, with a profile of its own.
timeout 1200 soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "$work"/ours/*.rtf >/dev/null 2>&1
opened=0; held=0
for rtf in "$work"/ours/*.rtf; do
  stem="$(basename "$rtf" .rtf)"
  if [ ! -e "$work/lo/$stem.txt" ]; then
    failed+=("$stem (LibreOffice did not open it)")
    continue
  fi
  opened=$((opened + 1))
  missing=$(python3 scripts/interop/textrecall.py lines "$work/text/$stem.txt" "$work/lo/$stem.txt")
  if [ "${missing%% *}" = "0" ]; then held=$((held + 1)); else failed+=("$stem (lines missing in LibreOffice's text: $missing)"); fi
done
echo "RTF: $total documents written, $opened opened by LibreOffice, $held with all of our text"
for f in "${failed[@]}"; do echo "  FAIL $f"; done
[ "${#failed[@]}" -eq 0 ]
