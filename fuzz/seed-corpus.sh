#!/usr/bin/env bash
# Adds real documents from the shared corpus (../shared/corpus beside the
# checkout, or CORPUS_SOURCE) to a fuzz target's working corpus, so that a run
# starts from the shapes other programs write. Nothing is copied into the
# repository: the working corpus lives in the fuzz build folder.
#
#   fuzz/seed-corpus.sh <target> [max-bytes]
#
# Package targets take whole files; part targets take the one part, unpacked.
set -euo pipefail

target="${1:?usage: fuzz/seed-corpus.sh <target> [max-bytes]}"
limit="${2:-200000}"
root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="${CORPUS_SOURCE:-$root/../shared/corpus}"
build="${BUILD_DIR:-$root/build-fuzz}"
out="${CORPUS_DIR:-$build/corpus/$target}"

case "$target" in
  fuzz_docx_package)  ext=docx; part= ;;
  fuzz_docx_document) ext=docx; part=word/document.xml ;;
  fuzz_odt_package)   ext=odt;  part= ;;
  fuzz_odt_content)   ext=odt;  part=content.xml ;;
  fuzz_hwp)           ext=hwp;  part= ;;
  fuzz_hwpx_package)  ext=hwpx; part= ;;
  fuzz_hwpx_section)  ext=hwpx; part=Contents/section0.xml ;;
  fuzz_hwpx_header)   ext=hwpx; part=Contents/header.xml ;;
  fuzz_epub_package)  ext=epub; part= ;;
  fuzz_rtf)           ext=rtf;  part= ;;
  *) echo "seed-corpus.sh: no corpus files for $target" >&2; exit 2 ;;
esac

[ -d "$source_dir/$ext" ] || { echo "seed-corpus.sh: $source_dir/$ext is missing" >&2; exit 2; }
mkdir -p "$out"
count=0
while IFS= read -r -d '' file; do
  name="corpus-$(basename "$file" | tr -c 'A-Za-z0-9._-' '_')"
  if [ -z "$part" ]; then
    [ "$(stat -c %s "$file")" -le "$limit" ] || continue
    cp -n "$file" "$out/$name"
  else
    unzip -p "$file" "$part" > "$out/$name.xml" 2>/dev/null || { rm -f "$out/$name.xml"; continue; }
    if [ ! -s "$out/$name.xml" ] || [ "$(stat -c %s "$out/$name.xml")" -gt "$limit" ]; then
      rm -f "$out/$name.xml"; continue
    fi
  fi
  count=$((count + 1))
done < <(find "$source_dir/$ext" -maxdepth 1 -type f -name "*.$ext" -print0)
echo "seed-corpus.sh: $count inputs added to $out"
