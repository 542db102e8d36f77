#!/usr/bin/env python3
"""How much of one plain text another one holds; shared by the interop checks.

  textrecall.py words [--ignore-case] [--reference] HELD IN
      Counts the words of HELD (each as often as it occurs) that IN lacks and
      prints "missing total recall". With --reference, HELD is pandoc's text:
      its picture placeholders ([alt]) and list numbers are not words of the
      document.
  textrecall.py lines HELD IN
      Counts the non-empty lines of HELD that do not occur in IN and prints
      "missing first-missing-line". White space is left out of the comparison
      (LibreOffice writes every paragraph of a table cell on its own line, our
      text writer runs them together), and a line is split at our text
      writer's cell separator " | ", as LibreOffice puts every cell on its own
      line. A HELD file that does not exist holds no lines.

Either text may be missing or undecodable in places: bytes that are not UTF-8
are replaced, never fatal.
"""
import collections
import re
import sys
import unicodedata

WORD = re.compile(r"\w+", re.UNICODE)


def read(path):
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        return f.read()


def strip_pandoc_markup(text):
    text = re.sub(r"\[[^\]]*\]", " ", text)
    return re.sub(r"(?m)^\s*\d+[.)]\s", " ", text)


def missing_words(held, within, ignore_case=False):
    """Returns (missing, total, examples): how many words of `held` `within`
    lacks (counted with multiplicity), how many words `held` has, and up to
    eight distinct missing words."""
    fold = (lambda w: w.lower()) if ignore_case else (lambda w: w)
    want = collections.Counter(fold(w) for w in WORD.findall(held))
    have = collections.Counter(fold(w) for w in WORD.findall(within))
    total = sum(want.values())
    missing = sum(max(0, n - have[w]) for w, n in want.items())
    examples = [w for w, n in want.items() if have[w] < n][:8]
    return missing, total, examples


def normalise(s):
    return "".join(unicodedata.normalize("NFC", s).split())


def missing_lines(held_lines, within):
    theirs = normalise(within)
    ours = [normalise(cell) for line in held_lines for cell in line.split(" | ")]
    return [line for line in ours if line and line not in theirs]


def main(argv):
    if len(argv) >= 3 and argv[0] == "words":
        flags = {a for a in argv[1:-2] if a.startswith("--")}
        held = read(argv[-2])
        if "--reference" in flags:
            held = strip_pandoc_markup(held)
        missing, total, _ = missing_words(held, read(argv[-1]), "--ignore-case" in flags)
        recall = 1.0 if total == 0 else (total - missing) / total
        print(f"{missing} {total} {recall:.3f}")
        return 0
    if len(argv) == 3 and argv[0] == "lines":
        try:
            held = read(argv[1]).splitlines()
        except FileNotFoundError:
            held = []
        lost = missing_lines(held, read(argv[2]))
        print(len(lost), lost[0][:40] if lost else "")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
