#!/usr/bin/env bash
# ODT interoperability: every ODT and HWPX file of the corpus is written as
# ODT by our converter; LibreOffice must turn each written file into text and
# PDF without error, and its text must hold every paragraph of ours.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
OUT="${OUT:-$(mktemp -d)}/odt"
CONVERT="$BUILD_DIR/bench/bxodtconvert"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
mkdir -p "$OUT/written" "$OUT/lo" "$OUT/ours"
if [ ! -x "$CONVERT" ]; then
  echo "odt: $CONVERT not built"
  exit 1
fi
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
lo() {
  soffice "-env:UserInstallation=file://$profile" --headless "$@" >/dev/null 2>&1
}

total=0; written=0; text_ok=0; pdf_ok=0; failures=()
for source in "$CORPUS"/odt/*.odt "$CORPUS"/hwpx/*.hwpx; do
  [ -e "$source" ] || continue
  total=$((total + 1))
  name="$(basename "${source%.*}")"
  target="$OUT/written/$name.odt"
  if ! "$CONVERT" "$source" "$target" 2>"$OUT/written/$name.err"; then
    failures+=("$name: our converter failed: $(cat "$OUT/written/$name.err")")
    continue
  fi
  written=$((written + 1))
  "$CONVERT" --text "$target" >"$OUT/ours/$name.txt" 2>/dev/null
  if lo --convert-to txt:Text --outdir "$OUT/lo" "$target" && [ -s "$OUT/lo/$name.txt" -o -f "$OUT/lo/$name.txt" ]; then
    # Every paragraph of ours, white space removed, must appear in LibreOffice's text.
    missing="$(python3 - "$OUT/ours/$name.txt" "$OUT/lo/$name.txt" <<'PY'
import re, sys
ours = open(sys.argv[1], encoding='utf-8').read().split('\n')
theirs = re.sub(r'\s+', '', open(sys.argv[2], encoding='utf-8-sig').read())
for line in ours:
    squeezed = re.sub(r'\s+', '', line)
    if squeezed and squeezed not in theirs:
        print(line[:60]); break
PY
)"
    if [ -z "$missing" ]; then
      text_ok=$((text_ok + 1))
    else
      failures+=("$name: LibreOffice text lacks: $missing")
    fi
  else
    failures+=("$name: LibreOffice text conversion failed")
  fi
  if lo --convert-to pdf --outdir "$OUT/lo" "$target" && [ -s "$OUT/lo/$name.pdf" ]; then
    pdf_ok=$((pdf_ok + 1))
  else
    failures+=("$name: LibreOffice PDF conversion failed")
  fi
done

echo "odt: $total sources, $written written, $text_ok text matches, $pdf_ok PDFs (output in $OUT)"
for failure in "${failures[@]}"; do
  echo "  $failure"
done
[ "$written" -eq "$total" ] && [ "$text_ok" -eq "$written" ] && [ "$pdf_ok" -eq "$written" ]
