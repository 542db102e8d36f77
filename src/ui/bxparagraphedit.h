#pragma once

#include "doc/bxparagraph.h"
#include "doc/bxrun.h"

#include <QList>

namespace brixo::Ui {

// Character-offset edits on a paragraph's runs that keep every run outside
// the edited range as it was: format, link, bookmark, field, note reference
// and change mark. Offsets count UTF-16 code units of the paragraph's plain
// text (the run texts joined).

// Removes the characters [start, end) (end clamped to the text length). A run
// inside the range loses its text and goes, unless it held no text to begin
// with (a bookmark or field mark), which stays where it was. Runs that cross
// a range end are cut, keeping their own format.
void removeParagraphText(Doc::BxParagraph &paragraph, int start, int end);

// Splits the runs at offset: those before stay, those after are taken out and
// returned in order. A run crossing the offset is cut in two, both halves with
// its format; empty runs at the offset stay with the part before.
QList<Doc::BxRun> takeRunsFrom(Doc::BxParagraph &paragraph, int offset);

// Index of the run holding offset: the first run whose span [c, c + length]
// contains it, so an offset on a boundary belongs to the earlier run; the
// first run when none does; -1 for a paragraph without runs.
int runIndexAtOffset(const Doc::BxParagraph &paragraph, int offset);

} // namespace brixo::Ui
