#pragma once

class QTextDocument;

namespace brixo::Doc {

class BxTextLayouter;

// The number page `pageIndex` (from 0) of a laid-out document shows: counted
// on from the last new page number set on that page or before it (an HWPX
// paragraph's new number of the page kind, on the page its paragraph starts
// on), else from 1.
int shownPageNumber(const QTextDocument *document, const BxTextLayouter *layouter, int pageIndex);

} // namespace brixo::Doc
