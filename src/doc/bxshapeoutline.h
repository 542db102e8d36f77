#pragma once

// The outlines of arcs and curves, as every format that draws them needs
// them: an arc as a stretch of an ellipse between two angles, a curve as
// straight and cubic pieces through its points.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace brixo::Doc {

class BxShape;

// The arc's type (NORMAL, PIE or CHORD) and its centre and two axis points
// as fractions of the object's own size, "type|cx,cy|x1,y1|x2,y2", read
// from the object markup the shape keeps, else from its three points (an
// arc another format gave them); empty when the shape holds no such points.
QString arcGeometryText(const BxShape &shape);

// The geometry text read back: its type and the centre and the two axis
// points (as fractions of the object's size). False when it does not hold
// a type and three finite points.
bool readArcGeometry(const QString &geometry, QString *type, QPointF points[3]);

// An arc as the stretch of an ellipse whose axes stand level and upright:
// the ellipse's box in points, measured from the shape's own top left, and
// the stretch from `startAngle` over `sweepAngle` degrees, counter-clockwise
// as seen on the page with 0 pointing right (the model's arc angles).
struct BxArcStretch
{
    QRectF ellipse;
    double startAngle = 0.0;
    double sweepAngle = 90.0;
    QString type; // NORMAL (open), PIE (closed through the centre) or CHORD
};

// An arc whose own points say where it runs is the stretch between them
// (a quarter of the ellipse its two axis points span); any other arc is the
// stretch of the ellipse in its box that its angles give.
BxArcStretch arcStretchOf(const BxShape &shape);

// One stretch of a curve as HWPX states it: from one point to the next,
// curved or straight, in points of the shape's own box.
struct BxCurveSegment
{
    QPointF from;
    QPointF to;
    bool curved = true;
};

// The control points of a curve through `segments`: the first point, then
// for each segment two control points and its end ("P0 C C P1 C C P2 ...").
// A straight segment's control points are its ends; a curved one runs
// through its ends with the tangent at each point parallel to the line
// between the points before and after it (the curve closes on itself when
// the last segment ends where the first starts).
QList<QPointF> curveControlPolygon(const QList<BxCurveSegment> &segments);

// One step of a path: a move, a straight line or a cubic curve to `to`.
struct BxPathStep
{
    enum Kind { Move, Line, Cubic };
    Kind kind = Move;
    QPointF control1;
    QPointF control2;
    QPointF to;
};

// The path of a curve shape's points (BxShape::curveControlPoints): the
// pieces of a control polygon as curveControlPolygon gives it, else a line
// through the points. Empty for fewer than two points. `closed` tells
// whether the path ends where it started.
QList<BxPathStep> curvePathOf(const QList<QPointF> &points, bool *closed = nullptr);

// A marker at one end of a line or connector: its kind, its width and
// length (0 small, 1 medium, 2 large) and whether it is filled.
struct BxLineEnd
{
    enum Kind { None, Arrow, Spear, ConcaveArrow, Diamond, Circle, Box };
    Kind kind = None;
    int width = 1;
    int length = 1;
    bool filled = true;
};

// What the markup a drawing object or connector keeps of its own children
// (BxShape::childrenRaw, BxConnector::childrenRaw) says of its outline
// beyond the model's fields.
struct BxKeptOutline
{
    // The extent the object's own points are measured in (its original
    // size, hp:orgSz), in points; empty when the markup states none.
    QSizeF frame;
    // A line's two ends (hc:startPt, hc:endPt) in that extent.
    bool hasEnds = false;
    QPointF start;
    QPointF end;
    // A connector's bends (hp:controlPoints) in that extent, and the sides
    // of the objects its ends are tied to (0 top, 1 right, 2 bottom, 3
    // left; -1 for a free end).
    QList<QPointF> bends;
    int startSide = -1;
    int endSide = -1;
    // The markers at the start (head) and the end (tail) of the line, and
    // its dash style as the line shape names it (empty for none stated).
    BxLineEnd head;
    BxLineEnd tail;
    QString lineStyle;
    // The angle in degrees the object is turned by about the middle of its
    // box (hp:rotationInfo), clockwise on the page.
    double rotation = 0.0;
    // The gradation its fill brush holds (hc:gradation with its colours),
    // as markup; empty for none.
    QString gradation;
    // How its fill brush lays a picture (the imgBrush mode: TOTAL, ZOOM,
    // TILE, CENTER, LEFT_TOP, ...); empty when it lays none.
    QString imageMode;
    // The shadow it casts (hp:shadow): where it stands against the object
    // on the page, in points, and its colour with the opacity the file's
    // transparency leaves it; an invalid colour for none.
    QPointF shadowOffset;
    QColor shadowColor;
};

BxKeptOutline keptOutlineOf(const QString &childrenRaw);
// The outline as one line of text, for a block format to carry, and read
// back; a default outline for text that holds none.
QString keptOutlineText(const BxKeptOutline &outline);
BxKeptOutline keptOutlineFromText(const QString &text);

} // namespace brixo::Doc
