#pragma once

#include "doc/bxtabstop.h"
#include "text/bxtextlayoutrecords.h"

#include <QList>

class QTextBlock;
class QTextLayout;

namespace brixo::Doc {

// "1" and "true" in any letter case.
bool isTrueValue(const QString &text);

// The box of a list paragraph's mark: from the list head the HWPX reader
// kept with the paragraph, or from the Word list suffix. Invalid when the
// paragraph has neither, or its list membership changed since reading.
BxListMarkBox listMarkBox(const QTextBlock &block);
// The same for a mark text already known, as the layout pass knows every
// block's from its one walk over the lists: no walk back over the list.
BxListMarkBox listMarkBox(const QTextBlock &block, const QString &markText);
// Indent of the text after the mark: width + text offset of a valid box.
qreal listMarkIndent(const BxListMarkBox &box);

// Sets the tab stops of one line into the layout's text option: the
// paragraph's stops and an implicit hanging stop, relative to origin, then
// default stops every interval continuing the grid after the last stop.
void applyLineTabStops(QTextLayout *layout, const QList<BxTabStop> &stops, qreal origin,
                       qreal hangingStop, qreal lineWidth, qreal interval);

// Where a mark's baseline meets the first line's: its top for an ascent.
qreal listMarkTop(const QTextBlock &block, qreal y, qreal ascent);
qreal listMarkTop(const QTextBlock &block, qreal y, qreal ascent, const BxListMarkBox &box);
// Left of a mark of the given advance beside a block whose left edge is x
// and whose lines are blockWidth wide.
qreal listMarkX(const QTextBlock &block, qreal x, qreal advance, qreal blockWidth);
qreal listMarkX(const QTextBlock &block, qreal x, qreal advance, qreal blockWidth,
                const BxListMarkBox &box);

} // namespace brixo::Doc
