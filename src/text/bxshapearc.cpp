#include "text/bxshapearc_p.h"

#include "doc/bxshapeoutline.h"

#include <QPointF>

namespace brixo::Doc {

// The stretch from the first axis point to the second is a quarter of the
// ellipse the two semi-axes C→A1 and C→A2 span: the points
// C + (A1 - C) cos t + (A2 - C) sin t for t from 0 to 90°. As the image of
// a quarter circle under an affine map it is drawn as the one cubic curve
// that approximates a quarter circle, mapped alike.
QPainterPath arcOutline(const QRectF &rect, const QString &geometry, double startAngle,
                        double sweepAngle, bool *closed)
{
    QPainterPath path;
    QString type;
    QPointF fractions[3];
    if (!readArcGeometry(geometry, &type, fractions)) {
        // No points: the stretch of the ellipse in the box the angles give.
        if (closed)
            *closed = false;
        path.arcMoveTo(rect, startAngle);
        path.arcTo(rect, startAngle, sweepAngle);
        return path;
    }
    const auto place = [&rect](const QPointF &f) {
        return QPointF(rect.left() + f.x() * rect.width(), rect.top() + f.y() * rect.height());
    };
    const QPointF c = place(fractions[0]);
    const QPointF a = place(fractions[1]);
    const QPointF b = place(fractions[2]);
    const QPointF u = a - c;
    const QPointF v = b - c;
    constexpr double Kappa = 0.5522847498307936; // 4/3 (sqrt 2 - 1)
    if (type == QLatin1String("PIE")) {
        path.moveTo(c);
        path.lineTo(a);
    } else {
        path.moveTo(a);
    }
    path.cubicTo(a + Kappa * v, b + Kappa * u, b);
    const bool enclosed = type == QLatin1String("PIE") || type == QLatin1String("CHORD");
    if (enclosed)
        path.closeSubpath();
    if (closed)
        *closed = enclosed;
    return path;
}

} // namespace brixo::Doc
