/*
 * Decodes the border values kept on a paragraph's block format into four sides and paints them
 * round the text rectangle. The decoded box goes from paragraphBorders to the measuring helpers
 * and to drawParagraphBorder, which works out the outer edges and passes each side on to
 * drawBorderLine. Nothing is kept between calls, and the painter's state is saved and restored
 * round the drawing.
 */
#include "text/bxparaborder_p.h"

#include "text/bxextendeddocument.h"

#include <QPainter>
#include <QTextBlockFormat>

#include <cmath>

namespace brixo::Doc {

namespace {

constexpr int ParaBorderValueCount = 16;

// A gap without a style or without a width does not count, so such a side takes no room and leaves
// its edge on the text rectangle.
bool drawn(const BxParaBorderSide &side) { return side.style != 0 && side.width > 0; }

} // namespace

BxParaBorderBox paragraphBorders(const QTextBlockFormat &format)
{
    BxParaBorderBox box;
    const QVariantList values = format.property(BxExtendedDocument::BxParaBorder).toList();
    if (values.size() != ParaBorderValueCount)
        return box;
    // The order of these pointers is the order of the kept values: the left side is number 2, so
    // its width is value 4 * 2 + 1 = 9.
    BxParaBorderSide *sides[4] = {&box.top, &box.bottom, &box.left, &box.right};
    for (int i = 0; i < 4; ++i) {
        BxParaBorderSide &side = *sides[i];
        side.style = values.at(4 * i).toInt();
        side.width = values.at(4 * i + 1).toDouble();
        const QString colour = values.at(4 * i + 2).toString();
        side.color = colour.isEmpty() ? QColor(Qt::black) : QColor::fromString(colour);
        side.gap = values.at(4 * i + 3).toDouble();
    }
    return box;
}

bool hasVisibleSide(const BxParaBorderBox &box)
{
    return drawn(box.top) || drawn(box.bottom) || drawn(box.left) || drawn(box.right);
}

qreal borderSideRoom(const BxParaBorderSide &side)
{
    return drawn(side) ? side.width + side.gap : 0.0;
}

void drawBorderLine(QPainter *painter, const QPointF &from, const QPointF &to, int style,
                    qreal width, const QColor &color)
{
    if (style == 0 || width <= 0)
        return;
    painter->save();
    // Flat caps end a stroke exactly at its end points, so sides that meet at a corner do not
    // stick out past the outer edges.
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    if (style == 4) {
        const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());
        if (length > 0) {
            // The unit normal works for a line of any direction. For a width of 3 the two lines
            // are 1 wide, centred 1 to either side, so they fill the full 3 with an empty third
            // between them.
            const QPointF normal(-(to.y() - from.y()) / length, (to.x() - from.x()) / length);
            const QPointF shift = normal * (width / 3);
            pen.setWidthF(width / 3);
            painter->setPen(pen);
            painter->drawLine(from + shift, to + shift);
            painter->drawLine(from - shift, to - shift);
        }
        painter->restore();
        return;
    }
    pen.setStyle(style == 2 ? Qt::DotLine : style == 3 ? Qt::DashLine : Qt::SolidLine);
    painter->setPen(pen);
    painter->drawLine(from, to);
    painter->restore();
}

void drawParagraphBorder(QPainter *painter, const QRectF &rect, const BxParaBorderBox &box)
{
    // Outer edges of the frame. With the text's left at 100, a gap of 4 and a width of 2, the edge
    // is 94 and the stroke is centred on 95, which leaves 96 to 100 empty.
    const qreal left = drawn(box.left) ? rect.left() - box.left.gap - box.left.width : rect.left();
    const qreal right = drawn(box.right) ? rect.right() + box.right.gap + box.right.width : rect.right();
    const qreal top = drawn(box.top) ? rect.top() - box.top.gap - box.top.width : rect.top();
    const qreal bottom = drawn(box.bottom) ? rect.bottom() + box.bottom.gap + box.bottom.width
                                           : rect.bottom();
    painter->save();
    painter->setBrush(Qt::NoBrush);
    if (drawn(box.top)) {
        const qreal y = top + box.top.width / 2;
        drawBorderLine(painter, {left, y}, {right, y}, box.top.style, box.top.width, box.top.color);
    }
    if (drawn(box.bottom)) {
        const qreal y = bottom - box.bottom.width / 2;
        drawBorderLine(painter, {left, y}, {right, y}, box.bottom.style, box.bottom.width,
                       box.bottom.color);
    }
    if (drawn(box.left)) {
        const qreal x = left + box.left.width / 2;
        drawBorderLine(painter, {x, top}, {x, bottom}, box.left.style, box.left.width, box.left.color);
    }
    if (drawn(box.right)) {
        const qreal x = right - box.right.width / 2;
        drawBorderLine(painter, {x, top}, {x, bottom}, box.right.style, box.right.width,
                       box.right.color);
    }
    painter->restore();
}

} // namespace brixo::Doc
