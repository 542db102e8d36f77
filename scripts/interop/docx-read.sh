#!/usr/bin/env bash
# DOCX reading compared with LibreOffice: every corpus DOCX is turned into
# plain text by LibreOffice and by our reader (bench/bx_convert --all-text); for each
# file the share of LibreOffice's words that our text also holds is printed,
# then the files below 98%.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
OUT="${OUT:-$(mktemp -d)}"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}/docx"
CONVERT="$BUILD_DIR/bench/bx_convert"
if [ ! -x "$CONVERT" ]; then
  cmake --build "$BUILD_DIR" --target bx_convert >/dev/null
fi
mkdir -p "$OUT/docx-read/lo" "$OUT/docx-read/bx"
PROFILE="$OUT/docx-read/profile"
# One LibreOffice run converts every file: starting it once per file would
# cost far more than the conversions.
timeout 1800 soffice -env:UserInstallation="file://$PROFILE" --headless \
  --convert-to "txt:Text (encoded):UTF8" --outdir "$OUT/docx-read/lo" "$CORPUS"/*.docx >/dev/null 2>&1 || true
for file in "$CORPUS"/*.docx; do
  name="$(basename "$file" .docx)"
  "$CONVERT" --all-text "$file" "$OUT/docx-read/bx/$name.txt" 2>/dev/null || echo "(our reader refused the file)" > "$OUT/docx-read/bx/$name.txt"
done
python3 - "$OUT/docx-read" <<'PY'
import os, sys
sys.path.insert(0, "scripts/interop")
from textrecall import missing_words, read
root = sys.argv[1]
rows = []
for name in sorted(os.listdir(os.path.join(root, "lo"))):
    if not name.endswith(".txt"):
        continue
    bx_path = os.path.join(root, "bx", name)
    bx = read(bx_path) if os.path.exists(bx_path) else ""
    lost, total, missing = missing_words(read(os.path.join(root, "lo", name)), bx, ignore_case=True)
    share = 100.0 if total == 0 else 100.0 * (total - lost) / total
    rows.append((share, name[:-4], total, missing))
for share, name, total, missing in sorted(rows, key=lambda r: r[1]):
    print(f"{share:6.1f}%  {total:6d} words  {name}")
low = [r for r in rows if r[0] < 98.0]
average = sum(r[0] for r in rows) / len(rows) if rows else 0
print(f"files: {len(rows)}, mean share {average:.1f}%, at or above 98%: {len(rows) - len(low)}")
for share, name, total, missing in sorted(low):
    print(f"below 98%: {name} {share:.1f}% missing e.g. {' '.join(missing)}")
PY
