#pragma once

#include <QFont>

namespace brixo::Doc {

// Line heights from a font's own tables, so documents from other word
// processors keep their line pitch. All results are in points for a font
// measured at 72 dots per inch, 0 when the font has no such table.
qreal winLineHeight(const QFont &font);   // OS/2 usWinAscent + usWinDescent
qreal hheaLineHeight(const QFont &font);  // hhea ascender - descender + line gap
// The height one line of the font takes: for CJK fonts 1.3 times ascent and
// descent, else the hhea height; with an ODT line-gap factor in force, the
// Windows height scaled by it for CJK fonts plus what hhea adds.
qreal naturalLineHeight(QFont font);

} // namespace brixo::Doc
