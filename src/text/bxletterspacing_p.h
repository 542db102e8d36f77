#pragma once

#include <QList>
#include <QTextLayout>

class QTextBlock;

namespace brixo::Doc {

// Qt scales an absolute letter spacing by the whole number of times the
// device's resolution holds 96 dots per inch, which is none on the
// layouter's device of 72: the spacing would be lost on the page, on screen
// and in the PDF alike. These ranges give every character whose format in
// force (its fragment's with `ranges` merged over it) states an absolute
// spacing that spacing again as the share of its own advance that adds as
// much, which Qt honours on any device; characters of one advance in a row
// share one range where the font does not kern them. Tabs, objects and
// characters without an advance are left as they are.
QList<QTextLayout::FormatRange> absoluteSpacingRuns(const QTextBlock &block,
                                                    const QList<QTextLayout::FormatRange> &ranges);
// Replaces the layout's own ranges of that kind with those for its other
// ranges; applied after them, so that it wins.
void applyAbsoluteSpacingRuns(QTextLayout *layout, const QTextBlock &block);

// The percentage spacing, in Qt's steps of 1/64, that adds `spacing` to a
// glyph of `advance` as Qt computes it; 100 (none) for a glyph without an
// advance.
qreal percentageSpacingFor(qreal advance, qreal spacing);

} // namespace brixo::Doc
