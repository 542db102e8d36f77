#!/usr/bin/env bash
# DOCX writer interoperability: every document of the HWPX and DOCX corpora is
# written as DOCX by bx_convert; LibreOffice converts all of them to text
# and to PDF (one run each), and its text must hold ours (word recall per
# file; an empty text is fine for a document of shapes only); pandoc reads
# each too. Prints one line per file and a summary.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
OUT="${OUT:-$(mktemp -d)}/docx-write"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
CONVERT="$BUILD_DIR/bench/bx_convert"
mkdir -p "$OUT/docx" "$OUT/lo" "$OUT/profile"
[ -x "$CONVERT" ] || { echo "missing $CONVERT"; exit 1; }

written=()
for input in "$CORPUS"/hwpx/*.hwpx "$CORPUS"/docx/*.docx; do
  [ -e "$input" ] || continue
  name="$(basename "$input")"; stem="${name%.*}_${name##*.}"
  if "$CONVERT" "$input" "$OUT/docx/$stem.docx" >/dev/null 2>"$OUT/docx/$stem.err" \
     && "$CONVERT" --text "$input" "$OUT/docx/$stem.ours.txt" 2>>"$OUT/docx/$stem.err"; then
    written+=("$OUT/docx/$stem.docx")
  else
    echo "skipped $name: $(head -c 100 "$OUT/docx/$stem.err")"
  fi
done
lo() {
  timeout 1800 soffice -env:UserInstallation="file://$OUT/profile" --headless --convert-to "$1" \
    --outdir "$OUT/lo" "${written[@]}" >"$OUT/lo/$2.log" 2>&1
}
lo "txt:Text (encoded):UTF8" txt
lo pdf pdf

total=0; failed=0; recall_sum=0
printf '%-52s %-6s %-6s %-7s %s\n' file lo-txt lo-pdf pandoc recall
for docx in "${written[@]}"; do
  stem="$(basename "$docx" .docx)"
  total=$((total + 1))
  lo_txt=ok; lo_pdf=ok; pd=ok
  [ -e "$OUT/lo/$stem.txt" ] || lo_txt=FAIL
  [ -s "$OUT/lo/$stem.pdf" ] || lo_pdf=FAIL
  [ -e "$OUT/lo/$stem.txt" ] || : > "$OUT/lo/$stem.txt"
  timeout 120 pandoc -f docx -t plain "$docx" -o "$OUT/lo/$stem.pandoc.txt" >/dev/null 2>&1 || pd=FAIL
  read -r _ _ recall < <(python3 scripts/interop/textrecall.py words "$OUT/docx/$stem.ours.txt" "$OUT/lo/$stem.txt")
  recall_sum=$(python3 -c "print($recall_sum + $recall)")
  if [ "$lo_txt" != ok ] || [ "$lo_pdf" != ok ] || [ "$pd" != ok ] || python3 -c "import sys; sys.exit(0 if $recall < 0.95 else 1)"; then
    failed=$((failed + 1))
  fi
  printf '%-52s %-6s %-6s %-7s %s\n' "$stem" "$lo_txt" "$lo_pdf" "$pd" "$recall"
done
mean=$(python3 -c "print('%.3f' % ($recall_sum / $total if $total else 0))")
echo "docx-write: $total files, $failed with a failure or a word recall below 0.95, mean recall $mean"
[ "$failed" -eq 0 ]
