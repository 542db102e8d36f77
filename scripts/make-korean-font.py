#!/usr/bin/env python3
"""Builds the bundled Korean font files from the system's CJK collections.

Debian ships the Korean Noto faces inside the CJK collections under the family
"Noto Sans CJK KR" / "Noto Serif CJK KR". The program bundles them under the
names "Noto Sans KR" / "Noto Serif KR" and only needs Korean text, so this
script takes the Korean face out of the collection, renames it and keeps only
Hangul, Latin, punctuation and the Hanja of the Korean national character set.

usage: make-korean-font.py <collection.ttc> <source family> <new family> <style> <out.otf>

Subsetting a serif face takes a minute or more of CPU, so every result is kept
in a cache outside the build folder, keyed by the content of the collection,
of this script and the arguments, and by the fontTools version; a clean build
on the same machine then only copies the file. The cache is the folder
$BX_FONT_CACHE_DIR, else $XDG_CACHE_HOME/brixo-pennix/fonts, else
~/.cache/brixo-pennix/fonts; BX_FONT_CACHE_DIR=off turns it off.
"""
import hashlib
import os
import shutil
import sys
import tempfile

from fontTools.ttLib import TTCollection
from fontTools import subset


def korean_codepoints():
    cps = set()
    cps.update(range(0x0020, 0x0250))   # Basic Latin .. Latin Extended-B
    cps.update(range(0x02B0, 0x0370))   # modifier letters, combining marks
    cps.update(range(0x2000, 0x2070))   # general punctuation
    cps.update(range(0x2070, 0x2200))   # super/subscripts, currency, letterlike, arrows
    cps.update(range(0x2460, 0x2500))   # enclosed alphanumerics
    cps.update(range(0x3000, 0x3040))   # CJK symbols and punctuation
    cps.update(range(0x1100, 0x1200))   # Hangul jamo
    cps.update(range(0x3130, 0x3190))   # Hangul compatibility jamo
    cps.update(range(0x3200, 0x3300))   # enclosed CJK letters
    cps.update(range(0xA960, 0xA980))   # jamo extended A
    cps.update(range(0xAC00, 0xD7A4))   # Hangul syllables
    cps.update(range(0xD7B0, 0xD800))   # jamo extended B
    cps.update(range(0xFF00, 0xFFF0))   # half- and full-width forms
    # Everything in the Korean national character set (KS X 1001): its symbols
    # and its 4888 Hanja.
    for lead in range(0xA1, 0xFF):
        for trail in range(0xA1, 0xFF):
            try:
                ch = bytes((lead, trail)).decode("euc_kr")
            except UnicodeDecodeError:
                continue
            cps.update(ord(c) for c in ch)
    return cps


def set_names(font, family, style):
    full = family if style == "Regular" else "%s %s" % (family, style)
    ps = "%s-%s" % (family.replace(" ", ""), style)
    table = font["name"]
    wanted = {1: family, 2: style, 3: "%s;%s" % (ps, "brixo"), 4: full, 6: ps,
              16: family, 17: style}
    table.names = [n for n in table.names if n.nameID not in wanted]
    for name_id, text in wanted.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [ps]
        top = cff.topDictIndex[0]
        for attr, value in (("FullName", full), ("FamilyName", family)):
            if hasattr(top, attr):
                setattr(top, attr, value)


def cache_folder():
    chosen = os.environ.get("BX_FONT_CACHE_DIR")
    if chosen == "off":
        return None
    if chosen:
        return chosen
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "brixo-pennix", "fonts")


def cache_key(source, arguments):
    import fontTools
    digest = hashlib.sha256()
    with open(source, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    with open(os.path.abspath(__file__), "rb") as f:
        digest.update(f.read())
    digest.update("\0".join(arguments + [fontTools.version]).encode("utf-8"))
    return digest.hexdigest()


def copy_atomically(source, target):
    folder = os.path.dirname(os.path.abspath(target))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".font-")
    os.close(handle)
    try:
        shutil.copyfile(source, temporary)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    source, source_family, family, style, out = argv[1:]
    folder = cache_folder()
    cached = None
    if folder:
        cached = os.path.join(folder, cache_key(source, [source_family, family, style]) + ".otf")
        if os.path.isfile(cached):
            copy_atomically(cached, out)
            return 0
    result = build(source, source_family, family, style, out)
    if result == 0 and cached:
        try:
            copy_atomically(out, cached)
        except OSError as error:
            # A cache that cannot be written only costs time on the next build.
            sys.stderr.write("font cache not written: %s\n" % error)
    return result


def build(source, source_family, family, style, out):
    collection = TTCollection(source, lazy=False)
    face = None
    for font in collection.fonts:
        names = {n.toUnicode() for n in font["name"].names if n.nameID in (1, 16)}
        if source_family in names:
            face = font
            break
    if face is None:
        sys.stderr.write("no face '%s' in %s\n" % (source_family, source))
        return 1
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = [0x409, 0]
    options.notdef_outline = True
    options.layout_features = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=korean_codepoints())
    subsetter.subset(face)
    set_names(face, family, style)
    face.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
