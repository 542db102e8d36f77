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

} // namespace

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
        } else if (inProperties && name == u"custGeom" && shape.kind == BxShapeKind::Polygon) {
            while (!reader.atEnd() && !reader.hasError()) {
                const auto inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"custGeom")
                    return;
                if (inner == QXmlStreamReader::StartElement && reader.name() == u"path") {
                    takeCurvedPath(reader, shape);
                    return;
                }
            }
            return;
        }
    }
}

} // namespace brixo::Docx
