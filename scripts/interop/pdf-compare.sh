#!/usr/bin/env bash
# Pages against LibreOffice: every DOCX and ODT file of the corpus is exported
# as PDF by us (the editor's own PDF export) and by LibreOffice (one run with
# a profile of its own); both PDFs are rendered page by page and compared by
# where their ink lies (a grey grid 24 cells wide, the correlation of the
# cells' darkness, as the page fidelity test does). Prints one line per file
# (pages ours/theirs, mean and lowest correlation over the pages both have)
# and the overall figures. A comparison, not a check: it fails only when a
# file cannot be exported or read.
#
# PICTURES=1 keeps each pair of pages side by side under $OUT/pdf/pictures/.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
TOOL="$BUILD_DIR/bench/bx_pagecompare"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
work="${OUT:-$(mktemp -d)}/pdf"
if [ ! -x "$TOOL" ]; then
  echo "PDF comparison: $TOOL is missing (Qt PDF not found at configure time?)"
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/src" "$work/ours" "$work/lo" "$work/profile" "$work/pictures"
failed=()
sources=()
for src in "$CORPUS"/docx/*.docx "$CORPUS"/odt/*.odt; do
  [ -e "$src" ] || continue
  name="$(basename "$src")"
  stem="${name%.*}-${name##*.}"
  # Each source under a name of its own, so LibreOffice's PDFs do not clash.
  cp "$src" "$work/src/$stem.${name##*.}"
  sources+=("$work/src/$stem.${name##*.}")
  if ! timeout 300 "$TOOL" export "$src" "$work/ours/$stem.pdf" >/dev/null 2>"$work/ours/$stem.err"; then
    failed+=("$name (our export: $(head -c 200 "$work/ours/$stem.err"))")
  fi
done
timeout 1800 soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to pdf --outdir "$work/lo" "${sources[@]}" >/dev/null 2>&1
printf '%-62s %5s %6s %6s %6s\n' "file" "ours" "theirs" "mean" "min"
results="$work/results.txt"
: > "$results"
for src in "${sources[@]}"; do
  stem="$(basename "${src%.*}")"
  [ -s "$work/ours/$stem.pdf" ] || continue
  if [ ! -s "$work/lo/$stem.pdf" ]; then
    failed+=("$stem (no PDF from LibreOffice)")
    continue
  fi
  pictures=""
  [ -n "${PICTURES:-}" ] && pictures="$work/pictures/$stem"
  line=$(timeout 300 "$TOOL" compare "$work/ours/$stem.pdf" "$work/lo/$stem.pdf" $pictures 2>/dev/null)
  if [ -z "$line" ]; then
    failed+=("$stem (the PDFs could not be compared)")
    continue
  fi
  read -r ours theirs mean min pages <<<"$line"
  printf '%-62s %5s %6s %6s %6s\n' "$stem" "$ours" "$theirs" "$mean" "$min"
  echo "$stem $ours $theirs $mean $min $pages" >> "$results"
done
awk '{ n++; sum += $4; if ($2 == $3) same++; if ($4 >= 0.8) good++ }
     END { if (n) printf "PDF comparison: %d files, mean %.3f, %d at 0.8 or more, %d with LibreOffice'"'"'s page count\n", n, sum / n, good, same }' "$results"
echo "worst five:"
sort -k4 -n "$results" | head -5 | awk '{ printf "  %s  mean %s  min %s  pages %s/%s\n", $1, $4, $5, $2, $3 }'
for f in "${failed[@]}"; do echo "  FAIL $f"; done
[ "${#failed[@]}" -eq 0 ]
