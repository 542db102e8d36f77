#pragma once

// Ruby (a reading set over or under its base text, a DOCX w:ruby or an HWPX
// dutmal) on the page: the line of the base text is made tall enough for the
// reading, which is drawn centred over (or under) the base in its own size.

#include "doc/bxcharformat.h"

#include <QColor>
#include <QFont>
#include <QList>

class QPointF;
class QTextBlock;
class QTextCharFormat;
class QTextLayout;
class QTextLine;

namespace brixo::Doc {

// A run of a paragraph whose text carries a reading.
struct BxRubyPlace
{
    int start = 0;
    int end = 0;
    BxRuby ruby;
    QFont font;     // the reading's font, in layout points
    QColor colour;  // the base text's own colour; invalid when it has none
    // The reading as its faces draw it (a fallback face among them): its
    // width and how far it reaches above and below its baseline.
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// The reading a character format carries; empty rubyText when none.
BxRuby rubyOfFormat(const QTextCharFormat &format);
// The runs of the block with a reading, in order; usually none.
QList<BxRubyPlace> rubyPlacesOf(const QTextBlock &block);

// The room a line needs above and below its text for the readings of the
// runs on it.
struct BxRubyBand
{
    qreal above = 0;
    qreal below = 0;
};
BxRubyBand rubyBandOf(const QList<BxRubyPlace> &places, const QTextLine &line);

// Where the reading of the place starts on its baseline, the layout placed
// at origin: centred over (or under) the part of the base on the first line
// that holds it. False when no line holds it.
bool rubyTextOrigin(const BxRubyPlace &place, const QTextLayout *layout, const QPointF &origin,
                    QPointF *baseline);

} // namespace brixo::Doc
