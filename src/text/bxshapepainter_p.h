#pragma once

// Drawing objects on the page: shapes from the keys of their paragraph, and
// the placeholders of objects the painter cannot draw itself.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QTextBlockFormat;

namespace brixo::Doc {

// Page geometry a shape placed against the page or paper needs.
struct BxShapePage
{
    qreal pageHeight = 0;
    qreal topMargin = 0;
    qreal leftMargin = 0;
    qreal pageWidth = 0;
    qreal contentWidth = 0;
    qreal bodyHeight = 0;
};

// The rectangle a shape paragraph's shape takes, for a paragraph whose
// origin is p.
QRectF shapeRect(const QTextBlockFormat &format, const QPointF &p, const BxShapePage &page);
// Draws the shape a shape paragraph (block kind 7) carries.
void paintShape(QPainter *painter, const QTextBlockFormat &format, const QPointF &p,
                const BxShapePage &page);
// A filled, framed box with a label, standing for an object.
void drawObjectPlaceholder(QPainter *painter, const QRectF &rect, const QColor &color,
                           const QString &label);

} // namespace brixo::Doc
