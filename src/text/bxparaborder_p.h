#pragma once

#include "text/bxtextlayoutrecords.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;
class QTextBlockFormat;

namespace brixo::Doc {

// The four sides of a paragraph's border from its 16 kept values (style,
// width, colour, gap for top, bottom, left and right); all empty unless
// exactly 16 values are there.
BxParaBorderBox paragraphBorders(const QTextBlockFormat &format);
bool hasVisibleSide(const BxParaBorderBox &box);
// Room a side takes beside the text: width + gap of a drawn side, else 0.
qreal borderSideRoom(const BxParaBorderSide &side);

// One border segment: style 0 or no width draws nothing, 1 solid, 2 dotted,
// 3 dashed, 4 double (two lines of a third of the width).
void drawBorderLine(QPainter *painter, const QPointF &from, const QPointF &to, int style,
                    qreal width, const QColor &color);
// The border around a paragraph's text rectangle: each side stands its gap
// and its width outside the rectangle.
void drawParagraphBorder(QPainter *painter, const QRectF &rect, const BxParaBorderBox &box);

} // namespace brixo::Doc
