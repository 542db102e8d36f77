#pragma once

// Arcs: the outline drawn from the geometry an HWPX arc states
// (arcGeometryText), kept on its shape paragraph.

#include "doc/bxshapeoutline.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace brixo::Doc {

// The outline of an arc standing in `rect`: from the geometry text when it
// is given, else the stretch of the ellipse in `rect` from `startAngle`
// over `sweepAngle` degrees, counter-clockwise. `closed` tells whether the
// outline encloses an area that takes the fill.
QPainterPath arcOutline(const QRectF &rect, const QString &geometry, double startAngle,
                        double sweepAngle, bool *closed);

} // namespace brixo::Doc
