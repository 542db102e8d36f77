#pragma once

// The room the page gives a list item's mark before the item's words, as
// the writers state it for other programs.

#include <QString>

namespace brixo::Doc {

// The width of `mark` in a face of `size` points and the gap after it (0.3
// of its line's height), in points: an em for Hangul and Han, about half one
// for digits and Latin letters, less for punctuation, the line 1.45 em high,
// as the usual faces for Korean text have them.
double listMarkRoom(const QString &mark, double size);

// The mark of a numbered level's first item: its level text ("%1." and the
// like) with each counter shown as the first number of `numberingType`.
QString firstListMark(int numberingType, const QString &levelText);

} // namespace brixo::Doc
