// The outline Word's own drawing gives a shape read from the fallback of a
// markup-compatibility wrapper: VML has no preset arc with angles, and its
// polyline no curved pieces, so an arc or a curve is taken from the shape
// properties of the wrapper's first choice (ECMA-376 Part 1, 20.1.9).

#include "formats/docx/bxdocxreader_p.h"

#include "doc/bxshape.h"
#include "doc/bxshapeoutline.h"
#include "package/bxvaluetext.h"

#include <QXmlStreamReader>

#include <cmath>

using brixo::Doc::BxShape;
using brixo::Doc::BxShapeKind;

namespace brixo::Docx {

namespace {

// The points of one path that are read; a longer path leaves the shape as
// its fallback gave it.
constexpr int MaxOutlinePoints = 300000;

// An angle of DrawingML (60,000ths of a degree clockwise) in degrees.
double clockwiseDegrees(QStringView formula, double fallback)
{
    if (!formula.startsWith(u"val "))
        return fallback;
    bool ok = false;
    const qint64 value = formula.mid(4).trimmed().toLongLong(&ok);
    return ok ? double(value % 21600000) / 60000.0 : fallback;
}

// An arc, pie or chord preset: the stretch of the ellipse in the box from
// its first adjust value clockwise to its second, with the defaults of
// Part 1's preset definitions, as the model's counter-clockwise angles.
void takePresetArc(QXmlStreamReader &reader, const QString &preset, BxShape &shape)
{
    double start = preset == u"pie" ? 0.0 : preset == u"chord" ? 45.0 : 270.0;
    double end = preset == u"arc" ? 0.0 : 270.0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"prstGeom")
            break;
        if (token != QXmlStreamReader::StartElement || reader.name() != u"gd")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("name")) == u"adj1")
            start = clockwiseDegrees(a.value(QLatin1String("fmla")), start);
        else if (a.value(QLatin1String("name")) == u"adj2")
            end = clockwiseDegrees(a.value(QLatin1String("fmla")), end);
    }
    shape.kind = BxShapeKind::Arc;
    const auto turn = [](double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); };
    shape.arcStartAngle = turn(-end);
    shape.arcSweepAngle = turn(end - start);
    if (shape.objectRaw.isEmpty() && preset != u"arc")
        shape.objectRaw = preset == u"pie" ? QStringLiteral("type=PIE") : QStringLiteral("type=CHORD");
}

// A custom path with curved pieces (the reader at its a:path): the curve
// through its points, in the shape's box.
void takeCurvedPath(QXmlStreamReader &reader, BxShape &shape)
{
    QList<QPointF> points;
    // The path's own size stretches over the shape's box.
    double scaleX = 1.0 / 12700.0;
    double scaleY = scaleX;
    const double w = brixo::Doc::decimalNumber(reader.attributes().value(QLatin1String("w")));
    const double h = brixo::Doc::decimalNumber(reader.attributes().value(QLatin1String("h")));
    if (w > 0 && shape.width > 0)
        scaleX = shape.width / w;
    if (h > 0 && shape.height > 0)
        scaleY = shape.height / h;
    bool curved = false;
    bool closed = false;
    QString step;
    QList<QPointF> stepPoints;
    while (!reader.atEnd() && !reader.hasError() && points.size() < MaxOutlinePoints) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (name == u"path")
                break;
            if (name != u"moveTo" && name != u"lnTo" && name != u"cubicBezTo")
                continue;
            if (name == u"moveTo" && stepPoints.size() == 1 && points.isEmpty()) {
                points << stepPoints.first();
            } else if (name == u"lnTo" && stepPoints.size() == 1 && !points.isEmpty()) {
                points << points.last() << stepPoints.first() << stepPoints.first();
            } else if (name == u"cubicBezTo" && stepPoints.size() == 3 && !points.isEmpty()) {
                points << stepPoints;
                curved = true;
            } else {
                return; // a second figure or a broken step: not one curve
            }
            stepPoints.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"pt") {
            stepPoints << QPointF(brixo::Doc::decimalNumber(a.value(QLatin1String("x"))) * scaleX,
                                  brixo::Doc::decimalNumber(a.value(QLatin1String("y"))) * scaleY);
        } else if (name == u"close") {
            closed = true;
        } else if (name == u"arcTo" || name == u"quadBezTo") {
            return;
        }
    }
    if (!curved || points.size() < 4)
        return;
    // A closed path ends where it starts.
    if (closed && points.last() != points.first())
        points << points.last() << points.first() << points.first();
    shape.kind = BxShapeKind::Curve;
    shape.curveControlPoints = points;
    shape.points.clear();
}

// The direction `clockwise` degrees from the right (y pointing down) as the
// angle of the ellipse's own parameter, counter-clockwise on the page.
double ellipseParameter(double clockwise, double rx, double ry)
{
    const double t = clockwise * M_PI / 180.0;
    return -std::atan2(rx * std::sin(t), ry * std::cos(t)) * 180.0 / M_PI;
}

// A custom path of one arc (the reader at its a:path), as arcs are written:
// a move to the arc's start, or to its centre and a line to its start for a
// pie; one arcTo; a close for a pie or a chord. The arc of the ellipse the
// box holds keeps its angles; a quarter of another ellipse, with its ends on
// the ellipse's axes (as Hancom draws arcs), keeps its centre and the ends
// as its points. Any other path leaves the shape as its fallback gave it.
void takeArcPath(QXmlStreamReader &reader, BxShape &shape)
{
    const double w = brixo::Doc::decimalNumber(reader.attributes().value(QLatin1String("w")));
    const double h = brixo::Doc::decimalNumber(reader.attributes().value(QLatin1String("h")));
    const double scaleX = w > 0 && shape.width > 0 ? shape.width / w : 1.0 / 12700.0;
    const double scaleY = h > 0 && shape.height > 0 ? shape.height / h : 1.0 / 12700.0;
    QString steps; // M, L, A, Z or X (any other) in order
    QList<QPointF> points;
    QXmlStreamAttributes arc;
    while (!reader.atEnd() && !reader.hasError() && steps.size() <= 4) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"path")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"pt") {
            points << QPointF(brixo::Doc::decimalNumber(a.value(QLatin1String("x"))) * scaleX,
                              brixo::Doc::decimalNumber(a.value(QLatin1String("y"))) * scaleY);
            continue;
        }
        if (name == u"arcTo")
            arc = a;
        steps += name == u"moveTo" ? u'M' : name == u"lnTo" ? u'L' : name == u"arcTo" ? u'A' : name == u"close" ? u'Z' : u'X';
    }
    const bool pie = steps == u"MLAZ";
    if ((!pie && steps != u"MAZ" && steps != u"MA") || points.size() != (pie ? 2 : 1))
        return;
    const double rx = brixo::Doc::decimalNumber(arc.value(QLatin1String("wR"))) * scaleX;
    const double ry = brixo::Doc::decimalNumber(arc.value(QLatin1String("hR"))) * scaleY;
    const double start = brixo::Doc::decimalNumber(arc.value(QLatin1String("stAng"))) / 60000.0;
    const double turn = brixo::Doc::decimalNumber(arc.value(QLatin1String("swAng"))) / 60000.0;
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(start)
        || !std::isfinite(turn) || std::abs(turn) > 360.0)
        return;
    // The path runs clockwise (for a positive turn) from its start; the
    // model's stretch runs counter-clockwise from the other end.
    const auto turnOf = [](double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); };
    const double first = ellipseParameter(start, rx, ry);
    const double last = ellipseParameter(start + turn, rx, ry);
    const double from = turn >= 0 ? last : first;
    double sweep = std::abs(turn) >= 360.0 ? 360.0 : turnOf(turn >= 0 ? first - last : last - first);
    const double t = -first * M_PI / 180.0;
    const QPointF centre = points.last() - QPointF(rx * std::cos(t), ry * std::sin(t));
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    const QSizeF box(shape.width, shape.height);
    const double tolerance = 0.01 * std::max({box.width(), box.height(), 1.0});
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    const bool inscribed = near(centre.x(), box.width() / 2) && near(centre.y(), box.height() / 2)
                           && near(rx, box.width() / 2) && near(ry, box.height() / 2);
    const double quarterStart = std::round(turnOf(from) / 90.0) * 90.0;
    const bool axisQuarter = std::abs(sweep - 90.0) < 0.01 && std::abs(turnOf(from) - quarterStart) < 0.01;
    if (!inscribed && !axisQuarter)
        return;
    shape.kind = BxShapeKind::Arc;
    shape.arcStartAngle = inscribed ? turnOf(from) : turnOf(quarterStart);
    shape.arcSweepAngle = sweep;
    shape.points.clear();
    if (!inscribed) {
        const auto end = [&](double degrees) {
            const double r = degrees * M_PI / 180.0;
            return centre + QPointF(rx * std::round(std::cos(r)), -ry * std::round(std::sin(r)));
        };
        shape.points = {centre, end(quarterStart), end(quarterStart + 90.0)};
    }
    if (shape.objectRaw.isEmpty() && steps != u"MA")
        shape.objectRaw = pie ? QStringLiteral("type=PIE") : QStringLiteral("type=CHORD");
}

} // namespace

bool takeArcOutline(const QByteArray &properties, BxShape &shape)
{
    QXmlStreamReader reader(wrapWithNamespaces(properties));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"prstGeom")
            return false;
        if (reader.name() == u"path") {
            const BxShapeKind before = shape.kind;
            shape.kind = BxShapeKind::Ellipse;
            takeArcPath(reader, shape);
            if (shape.kind == BxShapeKind::Arc)
                return true;
            shape.kind = before;
            return false;
        }
    }
    return false;
}

void takeDrawingOutline(const QByteArray &captured, BxShape &shape)
{
    QXmlStreamReader reader(wrapWithNamespaces(captured));
    bool inChoice = false;
    bool inProperties = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Only the first shape's own properties count.
            if (reader.name() == u"spPr" || reader.name() == u"Choice")
                return;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"Fallback")
            return;
        if (name == u"Choice")
            inChoice = true;
        else if (inChoice && name == u"spPr" && reader.namespaceUri() != u"http://schemas.openxmlformats.org/drawingml/2006/picture")
            inProperties = true;
        else if (inProperties && name == u"prstGeom") {
            const QString preset = reader.attributes().value(QLatin1String("prst")).toString();
            if (preset == u"arc" || preset == u"pie" || preset == u"chord")
                takePresetArc(reader, preset, shape);
            return;
        } else if (inProperties && name == u"custGeom"
                   && (shape.kind == BxShapeKind::Polygon || shape.kind == BxShapeKind::Ellipse)) {
            // A curve's fallback is a polyline, an arc's a polyline along it
            // (an oval in files of earlier versions).
            if (shape.kind == BxShapeKind::Polygon && takeArcOutline(captured, shape))
                return;
            while (!reader.atEnd() && !reader.hasError()) {
                const auto inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"custGeom")
                    return;
                if (inner == QXmlStreamReader::StartElement && reader.name() == u"path") {
                    if (shape.kind == BxShapeKind::Polygon)
                        takeCurvedPath(reader, shape);
                    else
                        takeArcPath(reader, shape);
                    return;
                }
            }
            return;
        }
    }
}

} // namespace brixo::Docx
