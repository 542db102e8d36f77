#pragma once

// The outlines of drawing objects that run through points of their own: a
// polygon's corners, a line's two ends with their markers, a connector's
// route between the objects it ties.

#include "doc/bxshapeoutline.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPen;

namespace brixo::Doc {

class BxConnector;
struct BxShapePage;

// Places a point of an object's own extent `frame` in the rectangle the
// object is drawn in; an empty frame is taken as the rectangle's size.
QPointF placeInRect(const QPointF &point, const QSizeF &frame, const QRectF &rect);

// The pen style a line shape's dash style (SOLID, DASH, DOT, DASH_DOT,
// DASH_DOT_DOT, LONG_DASH, CIRCLE) draws in; solid for any other name.
Qt::PenStyle lineShapePenStyle(const QString &style);

// The route of an open line through `points` (at least two): the points
// themselves, their first and last piece cut back where a marker at that
// end takes the line's place, and the markers drawn with `pen`'s colour.
void paintOpenLine(QPainter *painter, const QList<QPointF> &points, const BxLineEnd &head,
                   const BxLineEnd &tail, const QPen &pen);

// Draws a marker at `tip`, the end of a line that arrives from `from`.
void paintLineEnd(QPainter *painter, const QPointF &tip, const QPointF &from, const BxLineEnd &end,
                  const QPen &pen);

// The points a connector runs through on the page, from its start to its
// end, with its bends (at right angles for an elbow connector); for a
// curved connector `curve` receives its path. `origin` is its paragraph's.
QList<QPointF> connectorRoute(const BxConnector &connector, const BxKeptOutline &outline,
                              const QPointF &origin, const BxShapePage &page, QPainterPath *curve);

// Draws a connector as its record says: its route in its line's colour,
// width and dash style, with the markers at its ends.
void paintConnector(QPainter *painter, const BxConnector &connector, const QPointF &origin,
                    const BxShapePage &page);

} // namespace brixo::Doc
