#pragma once

// Arcs: the geometry an HWPX arc states, kept on its shape paragraph, and
// the outline drawn from it.

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace brixo::Doc {

class BxShape;

// The arc's type (NORMAL, PIE or CHORD) and its centre and two axis points
// as fractions of the object's own size, "type|cx,cy|x1,y1|x2,y2", read
// from the object markup the shape keeps; empty when the shape holds no
// such points.
QString arcGeometryText(const BxShape &shape);

// The outline of an arc standing in `rect`: from the geometry text when it
// is given, else the stretch of the ellipse in `rect` from `startAngle`
// over `sweepAngle` degrees, counter-clockwise. `closed` tells whether the
// outline encloses an area that takes the fill.
QPainterPath arcOutline(const QRectF &rect, const QString &geometry, double startAngle,
                        double sweepAngle, bool *closed);

} // namespace brixo::Doc
