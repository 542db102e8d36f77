#!/usr/bin/env bash
# The cross-format census as LibreOffice sees it: the census tests save every
# corpus document as DOCX and ODT through the view model (kept here with
# BX_CENSUS_OUT), and LibreOffice must open every file they wrote: each is
# converted to text (one run, with a profile of its own) and must come out.
# Needs LibreOffice Writer (not part of scripts/install-deps.sh). CENSUS_BIN
# names another folder holding the census executables.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
work="${OUT:-$(mktemp -d)}/census"
rm -rf "$work"
mkdir -p "$work/saved" "$work/lo" "$work/profile"
for target in docx odt; do
  BX_CENSUS_OUT="$work/saved" QT_QPA_PLATFORM=offscreen \
    "${CENSUS_BIN:-$BUILD_DIR/tests}/tst_crossformatcensus_$target" >"$work/census-$target.log" 2>&1 \
    || echo "note: the $target census has failures, see $work/census-$target.log"
done
failed=()
for target in docx odt; do
  shopt -s nullglob
  files=("$work"/saved/*."$target")
  shopt -u nullglob
  [ "${#files[@]}" -gt 0 ] || { echo "no $target files written"; failed+=("$target (none written)"); continue; }
  timeout 1800 soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "${files[@]}" >/dev/null 2>&1
  written=0; opened=0
  for f in "${files[@]}"; do
    stem="$(basename "$f" ."$target")"
    written=$((written + 1))
    if [ -e "$work/lo/$stem.txt" ]; then
      opened=$((opened + 1))
      rm -f "$work/lo/$stem.txt"
    else
      failed+=("$(basename "$f") (LibreOffice did not open it)")
    fi
  done
  echo "$target: $written written by the census, $opened opened by LibreOffice"
done
for f in "${failed[@]}"; do echo "  FAIL $f"; done
[ "${#failed[@]}" -eq 0 ]
