#!/usr/bin/env bash
# HTML and EPUB written by us, read by pandoc: every HWPX document of the
# corpus is converted by bx_convert to HTML and to EPUB, pandoc turns each into
# plain text, and that text must hold every word of ours. Also every EPUB of
# the corpus is read by us and compared with pandoc's reading of the same book.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
OUT="${OUT:-$(mktemp -d)}/html-epub"
CORPUS="${BX_CORPUS_DIR:-../shared/corpus}"
CONVERT="$BUILD_DIR/bench/bx_convert"
mkdir -p "$OUT"
if [ ! -x "$CONVERT" ]; then
  echo "bx_convert not built in $BUILD_DIR" >&2
  exit 1
fi

# words_held OURS THEIRS [--reference]: prints how many words of the first
# text the second lacks, and the first text's word count; --reference marks
# the first text as pandoc's (see textrecall.py).
words_held() {
  python3 scripts/interop/textrecall.py words "$@"
}

pass=0
fail=0
for src in "$CORPUS"/hwpx/*.hwpx; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .hwpx)
  "$CONVERT" --text "$src" "$OUT/$name.txt" >/dev/null || { echo "FAIL $name: cannot read"; fail=$((fail+1)); continue; }
  for kind in html epub; do
    if ! "$CONVERT" "$src" "$OUT/$name.$kind" >/dev/null; then
      echo "FAIL $name.$kind: not written"; fail=$((fail+1)); continue
    fi
    if ! pandoc -f "$kind" -t plain --wrap=none "$OUT/$name.$kind" -o "$OUT/$name.$kind.pandoc.txt" 2>"$OUT/$name.$kind.err"; then
      echo "FAIL $name.$kind: pandoc cannot read it ($(head -c 200 "$OUT/$name.$kind.err"))"; fail=$((fail+1)); continue
    fi
    read -r missing total < <(words_held "$OUT/$name.txt" "$OUT/$name.$kind.pandoc.txt")
    if [ "$missing" -eq 0 ]; then
      pass=$((pass+1))
    else
      echo "FAIL $name.$kind: pandoc's text lacks $missing of our $total words"; fail=$((fail+1))
    fi
  done
done
for src in "$CORPUS"/epub/*.epub; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .epub)
  if ! "$CONVERT" --all-text "$src" "$OUT/$name.ours.txt" >/dev/null; then
    echo "FAIL $name: we cannot read it"; fail=$((fail+1)); continue
  fi
  pandoc -f epub -t plain --wrap=none "$src" -o "$OUT/$name.pandoc.txt" 2>/dev/null
  # Here pandoc's words must be in ours (pandoc is the reference reader).
  read -r missing total < <(words_held --reference "$OUT/$name.pandoc.txt" "$OUT/$name.ours.txt")
  if [ "$missing" -eq 0 ]; then
    pass=$((pass+1))
  else
    echo "FAIL $name.epub: our text lacks $missing of pandoc's $total words"; fail=$((fail+1))
  fi
done
echo "html-epub: $pass passed, $fail failed (files in $OUT)"
[ "$fail" -eq 0 ]
