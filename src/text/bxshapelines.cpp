/*
 * Draws connectors and open lines with their end markers. The painting of a connector first asks
 * for its route, a list of points in the painter's coordinates, which is straight, bent at right
 * angles or curved. Straight and bent routes go on to the open-line painter, which shortens the
 * line at both ends and then sets the markers on the ends as they were before shortening. A curve
 * is drawn as a path of its own, and its route serves only to aim the markers. Marker size,
 * outline and set-back all follow from the same line end and pen width, so they have to be changed
 * together.
 */
#include "text/bxshapelines_p.h"

#include "doc/bxconnector.h"
#include "text/bxshapepainter_p.h"

#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

// A marker's length along the line and its width across it, in points: a
// medium one is 8 pt on a line up to 1 pt wide and grows with wider lines.
QSizeF markerSize(const BxLineEnd &end, qreal lineWidth)
{
    // The steps stand for the values 0, 1 and 2, and others are clamped to the nearest. Length 1
    // and width 2 on a 2 pt line give 16 by 22 pt; below 1 pt the line width no longer shrinks the
    // marker.
    static const qreal steps[] = {5.0, 8.0, 11.0};
    const qreal scale = std::max<qreal>(1.0, lineWidth);
    return QSizeF(steps[std::clamp(end.length, 0, 2)] * scale, steps[std::clamp(end.width, 0, 2)] * scale);
}

// The marker's outline with its tip (or, for a diamond, a circle or a box,
// its centre) at the origin, pointing along +x.
QPainterPath markerOutline(const BxLineEnd &end, const QSizeF &size)
{
    const qreal l = size.width();
    // Half the width, since the outlines lie evenly on both sides of the x axis.
    const qreal w = size.height() / 2;
    QPainterPath path;
    switch (end.kind) {
    case BxLineEnd::Arrow:
        path.moveTo(0, 0);
        path.lineTo(-l, w);
        path.lineTo(-l, -w);
        break;
    case BxLineEnd::Spear:
        path.moveTo(0, 0);
        path.lineTo(-l / 2, w);
        path.lineTo(-l, 0);
        path.lineTo(-l / 2, -w);
        break;
    case BxLineEnd::ConcaveArrow:
        path.moveTo(0, 0);
        path.lineTo(-l, w);
        path.lineTo(-0.6 * l, 0);
        path.lineTo(-l, -w);
        break;
    case BxLineEnd::Diamond:
        path.moveTo(l / 2, 0);
        path.lineTo(0, w);
        path.lineTo(-l / 2, 0);
        path.lineTo(0, -w);
        break;
    case BxLineEnd::Circle:
        path.addEllipse(QRectF(-l / 2, -w, l, 2 * w));
        return path;
    case BxLineEnd::Box:
        path.addRect(QRectF(-l / 2, -w, l, 2 * w));
        return path;
    case BxLineEnd::None:
        return path;
    }
    // The circle and the box returned above because their subpaths are closed already; the others
    // still need their last edge.
    path.closeSubpath();
    return path;
}

// How far back from its end the line stops under its marker: at the back
// of a filled arrow, at the near edge of a marker around the end.
qreal markerSetBack(const BxLineEnd &end, const QSizeF &size)
{
    switch (end.kind) {
    case BxLineEnd::Arrow:
    case BxLineEnd::Spear:
        // Slightly less than the full length, so that line and marker overlap and no gap shows: an
        // 8 pt arrow takes 7.2 pt off the line. Unfilled, the line runs on to the tip.
        return end.filled ? size.width() * 0.9 : 0.0;
    case BxLineEnd::ConcaveArrow:
        // The same 0.6 as the notch in the marker's outline; the two must stay equal for the line
        // to meet the notch.
        return end.filled ? size.width() * 0.6 : 0.0;
    case BxLineEnd::Diamond:
    case BxLineEnd::Circle:
    case BxLineEnd::Box:
        return size.width() / 2;
    case BxLineEnd::None:
        break;
    }
    return 0.0;
}

// `tip` moved `by` towards `from`, never past it.
QPointF pulledBack(const QPointF &tip, const QPointF &from, qreal by)
{
    const QLineF line(tip, from);
    if (by <= 0 || line.length() <= 0)
        return tip;
    // A set-back of 8 on a stretch of 5 gives 1.6, held to 1, which is `from` itself.
    return line.pointAt(std::min<qreal>(by / line.length(), 1.0));
}

bool horizontalSide(int side, const QPointF &from, const QPointF &to)
{
    if (side == 1 || side == 3)
        return true;
    if (side == 0 || side == 2)
        return false;
    // A free end leaves along the longer way.
    return std::abs(to.x() - from.x()) >= std::abs(to.y() - from.y());
}

} // namespace

// Scales a point measured in `frame` to `rect`, each axis by itself. With a frame of 100 by 50 and
// a rect of 200 by 50 at (10, 20), the point (50, 25) lands on (110, 45). An axis on which the
// frame has no extent is only moved, which avoids a division by zero.
QPointF placeInRect(const QPointF &point, const QSizeF &frame, const QRectF &rect)
{
    const qreal sx = frame.width() > 0 ? rect.width() / frame.width() : 1.0;
    const qreal sy = frame.height() > 0 ? rect.height() / frame.height() : 1.0;
    return QPointF(rect.left() + point.x() * sx, rect.top() + point.y() * sy);
}

// Styles that are not listed, an empty one included, come out solid; "NONE" does too, so a caller
// has to test for it beforehand.
Qt::PenStyle lineShapePenStyle(const QString &style)
{
    if (style == QLatin1String("DASH") || style == QLatin1String("LONG_DASH"))
        return Qt::DashLine;
    if (style == QLatin1String("DOT") || style == QLatin1String("CIRCLE"))
        return Qt::DotLine;
    if (style == QLatin1String("DASH_DOT"))
        return Qt::DashDotLine;
    if (style == QLatin1String("DASH_DOT_DOT"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

void paintLineEnd(QPainter *painter, const QPointF &tip, const QPointF &from, const BxLineEnd &end,
                  const QPen &pen)
{
    // Without a distance between the two points there is no direction to turn the marker to.
    if (end.kind == BxLineEnd::None || tip == from)
        return;
    const QSizeF size = markerSize(end, pen.widthF());
    const QLineF direction(from, tip);
    QTransform place;
    place.translate(tip.x(), tip.y());
    // QLineF counts angles counter-clockwise while the painter's y axis points down, hence the
    // minus. The rotation is set after the translation so that it applies to the outline first,
    // about its origin, before that moves to the tip.
    place.rotate(-direction.angle());
    painter->save();
    QPen outline = pen;
    // A dashed line still gets an unbroken marker outline.
    outline.setStyle(Qt::SolidLine);
    outline.setJoinStyle(Qt::MiterJoin);
    painter->setPen(outline);
    painter->setBrush(end.filled ? QBrush(pen.color()) : QBrush(Qt::NoBrush));
    painter->drawPath(place.map(markerOutline(end, size)));
    painter->restore();
}

void paintOpenLine(QPainter *painter, const QList<QPointF> &points, const BxLineEnd &head,
                   const BxLineEnd &tail, const QPen &pen)
{
    if (points.size() < 2)
        return;
    QList<QPointF> route = points;
    const qsizetype last = route.size() - 1;
    // Both ends are measured on the untouched `points`, so that shortening the head of a two-point
    // line does not alter the tail's reference.
    route[0] = pulledBack(points.at(0), points.at(1), markerSetBack(head, markerSize(head, pen.widthF())));
    route[last] = pulledBack(points.at(last), points.at(last - 1), markerSetBack(tail, markerSize(tail, pen.widthF())));
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(route.constData(), int(route.size()));
    painter->restore();
    paintLineEnd(painter, points.at(0), points.at(1), head, pen);
    paintLineEnd(painter, points.at(last), points.at(last - 1), tail, pen);
}

QList<QPointF> connectorRoute(const BxConnector &connector, const BxKeptOutline &outline,
                              const QPointF &origin, const BxShapePage &page, QPainterPath *curve)
{
    const BxConnectorPlace place = connectorPlace(connector);
    // Infinite and NaN coordinates become 0, so they cannot spread through the route.
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    QPointF start(finite(connector.startX), finite(connector.startY));
    QPointF end(finite(connector.endX), finite(connector.endY));
    QList<QPointF> bends = outline.bends;
    QRectF rect;
    if (connector.childrenRaw.isEmpty()) {
        // Ends of ours stand in the paragraph's coordinates.
        rect = place.box.translated(origin);
        start = origin + start;
        end = origin + end;
        for (QPointF &p : bends)
            p = origin + p;
    } else {
        // The ends and bends are measured in the connector's own extent,
        // which the box it is drawn in may have resized.
        QHash<QString, QString> pos;
        pos.insert(QStringLiteral("vertRelTo"), place.vertRelTo);
        pos.insert(QStringLiteral("horzRelTo"), place.horzRelTo);
        const QPointF at = place.inLine ? origin
                                        : floatingObjectPlace(pos, place.box.x(), place.box.y(), place.box.size(),
                                                              origin, page);
        rect = QRectF(at, place.box.size());
        // Lacking a usable frame, the box's own size stands in, which makes the scale 1 and leaves
        // a plain shift.
        const QSizeF frame = outline.frame.isEmpty() ? place.box.size() : outline.frame;
        start = placeInRect(start, frame, rect);
        end = placeInRect(end, frame, rect);
        for (QPointF &p : bends)
            p = placeInRect(p, frame, rect);
    }
    QList<QPointF> route{start};
    if (connector.kind == BxConnectorKind::Straight) {
        route.append(end);
        return route;
    }
    const bool leavesLevel = horizontalSide(outline.startSide, start, end);
    const bool arrivesLevel = horizontalSide(outline.endSide, end, start);
    if (connector.kind == BxConnectorKind::Curved) {
        // Through its bends, else bowed out of its ends the way they face.
        QPainterPath path(start);
        // The first and last bends act as control points that draw the curve towards them; bends
        // between those two are not used, and a single bend serves as both.
        if (bends.size() >= 2) {
            path.cubicTo(bends.at(0), bends.at(bends.size() - 1), end);
        } else {
            const QPointF middle = (start + end) / 2;
            // From (0, 0) to (100, 40) with both ends level, the controls are (50, 0) and (50,
            // 40), an S that leaves and arrives horizontally.
            const QPointF c1 = leavesLevel ? QPointF(middle.x(), start.y()) : QPointF(start.x(), middle.y());
            const QPointF c2 = arrivesLevel ? QPointF(middle.x(), end.y()) : QPointF(end.x(), middle.y());
            path.cubicTo(bends.size() == 1 ? bends.first() : c1, bends.size() == 1 ? bends.first() : c2, end);
        }
        if (curve)
            *curve = path;
        // Points close to the ends, so that the markers follow the curve's direction there and not
        // the straight way across.
        route.append(path.pointAtPercent(0.02));
        route.append(path.pointAtPercent(0.98));
        route.append(end);
        return route;
    }
    if (!bends.isEmpty()) {
        route.append(bends);
    } else if (leavesLevel && arrivesLevel) {
        const qreal x = (start.x() + end.x()) / 2;
        // Two corners halfway: (0, 0) to (100, 40) bends at (50, 0) and (50, 40).
        route.append({QPointF(x, start.y()), QPointF(x, end.y())});
    } else if (!leavesLevel && !arrivesLevel) {
        const qreal y = (start.y() + end.y()) / 2;
        route.append({QPointF(start.x(), y), QPointF(end.x(), y)});
    } else {
        // One level end and one upright end meet in a single corner; leaving level, the example
        // above turns at (100, 0).
        route.append(leavesLevel ? QPointF(end.x(), start.y()) : QPointF(start.x(), end.y()));
    }
    route.append(end);
    // Bends that fall on an end or on each other are no bends.
    route.erase(std::unique(route.begin(), route.end()), route.end());
    // When all points coincide, one is left; the end is added again because callers read the
    // second and the second-last point.
    if (route.size() < 2)
        route.append(end);
    return route;
}

void paintConnector(QPainter *painter, const BxConnector &connector, const QPointF &origin,
                    const BxShapePage &page)
{
    const BxKeptOutline outline = keptOutlineOf(connector.childrenRaw);
    // Written as a negation so that a NaN width is turned away as well.
    if (outline.lineStyle == QLatin1String("NONE") || !(connector.strokeWidth > 0))
        return;
    QPainterPath curve;
    const QList<QPointF> route = connectorRoute(connector, outline, origin, page, &curve);
    QPen pen(connector.strokeColor.isValid() ? connector.strokeColor : QColor(Qt::black),
             connector.strokeWidth, lineShapePenStyle(outline.lineStyle), Qt::FlatCap, Qt::MiterJoin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The path is filled only for curved connectors, so an empty one means the route itself is the
    // line.
    if (!curve.isEmpty()) {
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(curve);
        paintLineEnd(painter, route.first(), route.at(1), outline.head, pen);
        paintLineEnd(painter, route.last(), route.at(route.size() - 2), outline.tail, pen);
    } else {
        paintOpenLine(painter, route, outline.head, outline.tail, pen);
    }
    painter->restore();
}

} // namespace brixo::Doc
