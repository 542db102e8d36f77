#include "doc/bxshapeoutline.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

QString arcNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QPointF arcPointFrom(const QString &text, bool *ok)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const QPointF point(parts.value(0).toDouble(&xOk), parts.value(1).toDouble(&yOk));
    *ok = parts.size() == 2 && xOk && yOk && std::isfinite(point.x()) && std::isfinite(point.y());
    return point;
}

// The direction of `v` (y pointing down the page) in whole degrees from 0
// to 359, counter-clockwise as seen on the page.
int pageAngle(const QPointF &v)
{
    const int degrees = int(std::lround(std::atan2(-v.y(), v.x()) * 180.0 / M_PI));
    return ((degrees % 360) + 360) % 360;
}

// An arc another format gave its centre and the ends of its two axes, as
// the shape's points (in points of its box): the same text.
QString arcPointsText(const BxShape &shape)
{
    if (shape.points.size() != 3 || !(shape.width > 0) || !(shape.height > 0))
        return {};
    QString type = keptAttributeMap(shape.objectRaw).value(QStringLiteral("type"));
    if (type.isEmpty())
        type = QStringLiteral("NORMAL");
    QString text = type;
    for (const QPointF &p : shape.points)
        text += QLatin1Char('|') + arcNumber(p.x() / shape.width) + QLatin1Char(',') + arcNumber(p.y() / shape.height);
    return text;
}

} // namespace

// An arc element holds its centre (hc:center) and the ends of its two axes
// (hc:ax1, hc:ax2) in the object's own coordinates, whose extent its
// original size (hp:orgSz) gives; the arc runs from the first axis point to
// the second. They are kept as fractions of that size so that the arc
// follows the object when it is resized.
QString arcGeometryText(const BxShape &shape)
{
    if (shape.kind != BxShapeKind::Arc)
        return {};
    if (shape.childrenRaw.isEmpty())
        return arcPointsText(shape);
    QXmlStreamReader reader(QStringLiteral("<kept>") + shape.childrenRaw + QStringLiteral("</kept>"));
    reader.setNamespaceProcessing(false);
    QPointF center;
    QPointF first;
    QPointF second;
    int found = 0;
    double width = 0;
    double height = 0;
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // Only the arc's own children count, not those of a text box in it.
        if (depth != 2)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        const QPointF point(attributes.value(QLatin1String("x")).toDouble(),
                            attributes.value(QLatin1String("y")).toDouble());
        if (name == u"center") {
            center = point;
            found |= 1;
        } else if (name == u"ax1") {
            first = point;
            found |= 2;
        } else if (name == u"ax2") {
            second = point;
            found |= 4;
        } else if (name == u"orgSz") {
            width = attributes.value(QLatin1String("width")).toDouble();
            height = attributes.value(QLatin1String("height")).toDouble();
        }
    }
    if (found != 7)
        return {};
    if (!(width > 0))
        width = shape.width * 100.0;
    if (!(height > 0))
        height = shape.height * 100.0;
    if (!(width > 0) || !(height > 0))
        return {};
    QString type = keptAttributeMap(shape.objectRaw).value(QStringLiteral("type"));
    if (type.isEmpty())
        type = QStringLiteral("NORMAL");
    const auto fraction = [&](const QPointF &p) {
        return arcNumber(p.x() / width) + QLatin1Char(',') + arcNumber(p.y() / height);
    };
    return type + QLatin1Char('|') + fraction(center) + QLatin1Char('|') + fraction(first)
           + QLatin1Char('|') + fraction(second);
}

bool readArcGeometry(const QString &geometry, QString *type, QPointF points[3])
{
    const QStringList parts = geometry.split(QLatin1Char('|'));
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 3; ++i)
        points[i] = arcPointFrom(parts.at(i + 1), &ok);
    if (ok && type)
        *type = parts.at(0);
    return ok;
}

// The quarter from the first axis point to the second (see arcOutline) is
// a stretch of one ellipse with level and upright axes when one semi-axis
// is level and the other upright: the ellipse around the centre with those
// radii, from the direction of the one to that of the other the short way
// round. Other arcs keep the model's angles in their box.
BxArcStretch arcStretchOf(const BxShape &shape)
{
    BxArcStretch stretch;
    stretch.ellipse = QRectF(0, 0, shape.width, shape.height);
    stretch.startAngle = shape.arcStartAngle;
    stretch.sweepAngle = shape.arcSweepAngle;
    stretch.type = keptAttributeMap(shape.objectRaw).value(QStringLiteral("type"));
    if (stretch.type.isEmpty())
        stretch.type = QStringLiteral("NORMAL");
    QString type;
    QPointF fractions[3];
    if (!readArcGeometry(arcGeometryText(shape), &type, fractions))
        return stretch;
    const auto place = [&shape](const QPointF &f) { return QPointF(f.x() * shape.width, f.y() * shape.height); };
    const QPointF c = place(fractions[0]);
    const QPointF u = place(fractions[1]) - c;
    const QPointF v = place(fractions[2]) - c;
    const bool uLevel = u.y() == 0 && u.x() != 0 && v.x() == 0 && v.y() != 0;
    const bool vLevel = v.y() == 0 && v.x() != 0 && u.x() == 0 && u.y() != 0;
    if (!uLevel && !vLevel)
        return stretch;
    const double rx = std::abs(uLevel ? u.x() : v.x());
    const double ry = std::abs(uLevel ? v.y() : u.y());
    stretch.ellipse = QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    const int first = pageAngle(u);
    const int second = pageAngle(v);
    // The two directions stand a quarter apart: the stretch starts at the
    // one the other follows counter-clockwise.
    stretch.startAngle = (second - first + 360) % 360 == 90 ? first : second;
    stretch.sweepAngle = 90;
    stretch.type = type;
    return stretch;
}

QList<QPointF> curveControlPolygon(const QList<BxCurveSegment> &segments)
{
    QList<QPointF> points;
    const qsizetype n = segments.size();
    if (n == 0)
        return points;
    const bool closed = segments.last().to == segments.first().from;
    // The points before and after segment i's ends: the neighbouring
    // segments' far ends, else the end itself.
    const auto before = [&](qsizetype i) {
        if (i > 0)
            return segments.at(i - 1).from;
        return closed ? segments.last().from : segments.first().from;
    };
    const auto after = [&](qsizetype i) {
        if (i + 1 < n)
            return segments.at(i + 1).to;
        return closed ? segments.first().to : segments.last().to;
    };
    points.reserve(3 * n + 1);
    points.append(segments.first().from);
    for (qsizetype i = 0; i < n; ++i) {
        const BxCurveSegment &s = segments.at(i);
        if (s.curved) {
            points.append(s.from + (s.to - before(i)) / 6.0);
            points.append(s.to - (after(i) - s.from) / 6.0);
        } else {
            points.append(s.from);
            points.append(s.to);
        }
        points.append(s.to);
    }
    return points;
}

QList<BxPathStep> curvePathOf(const QList<QPointF> &points, bool *closed)
{
    QList<BxPathStep> path;
    if (closed)
        *closed = false;
    if (points.size() < 2)
        return path;
    path.append({BxPathStep::Move, {}, {}, points.first()});
    if (points.size() >= 4 && (points.size() - 1) % 3 == 0) {
        for (qsizetype i = 1; i + 2 < points.size(); i += 3) {
            const QPointF &from = points.at(i - 1);
            const QPointF &to = points.at(i + 2);
            // A piece whose control points are its ends is straight.
            if (points.at(i) == from && points.at(i + 1) == to)
                path.append({BxPathStep::Line, {}, {}, to});
            else
                path.append({BxPathStep::Cubic, points.at(i), points.at(i + 1), to});
        }
    } else {
        for (qsizetype i = 1; i < points.size(); ++i)
            path.append({BxPathStep::Line, {}, {}, points.at(i)});
    }
    if (closed)
        *closed = points.size() > 2 && points.last() == points.first();
    return path;
}

namespace {

// A length of the markup in hundredths of a point, as points; a negative
// one may stand in its unsigned 32-bit form.
double keptPoints(QStringView text)
{
    double units = text.toDouble();
    if (units >= 2147483648.0 && units < 4294967296.0)
        units -= 4294967296.0;
    return std::isfinite(units) && std::abs(units) < 1e9 ? units * 0.01 : 0.0;
}

// "SMALL", "MEDIUM" or "LARGE" as 0, 1 or 2.
int markerSize(QStringView name)
{
    return name == u"SMALL" ? 0 : name == u"LARGE" ? 2 : 1;
}

BxLineEnd lineEndOf(const QXmlStreamAttributes &a, QLatin1String style, QLatin1String size,
                    QLatin1String fill)
{
    BxLineEnd end;
    const QStringView name = a.value(style);
    if (name == u"ARROW")
        end.kind = BxLineEnd::Arrow;
    else if (name == u"SPEAR")
        end.kind = BxLineEnd::Spear;
    else if (name == u"CONCAVE_ARROW")
        end.kind = BxLineEnd::ConcaveArrow;
    else if (name.endsWith(u"DIAMOND"))
        end.kind = BxLineEnd::Diamond;
    else if (name.endsWith(u"CIRCLE"))
        end.kind = BxLineEnd::Circle;
    else if (name.endsWith(u"BOX"))
        end.kind = BxLineEnd::Box;
    // The fill flag rules where it is stated; the style's name says it
    // otherwise.
    const QStringView filled = a.value(fill);
    end.filled = filled.isEmpty() ? !name.startsWith(u"EMPTY") : filled != u"0";
    const QStringView sizes = a.value(size);
    const qsizetype cut = sizes.indexOf(u'_');
    if (cut > 0) {
        end.width = markerSize(sizes.left(cut));
        end.length = markerSize(sizes.mid(cut + 1));
    }
    return end;
}

QJsonArray pointJson(const QPointF &p)
{
    return QJsonArray{p.x(), p.y()};
}

QPointF pointFromJson(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
}

QString lineEndText(const BxLineEnd &end)
{
    return QStringLiteral("%1,%2,%3,%4").arg(int(end.kind)).arg(end.width).arg(end.length).arg(end.filled ? 1 : 0);
}

BxLineEnd lineEndFromText(const QString &text)
{
    BxLineEnd end;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return end;
    end.kind = BxLineEnd::Kind(std::clamp(parts.at(0).toInt(), 0, int(BxLineEnd::Box)));
    end.width = std::clamp(parts.at(1).toInt(), 0, 2);
    end.length = std::clamp(parts.at(2).toInt(), 0, 2);
    end.filled = parts.at(3) != QLatin1String("0");
    return end;
}

// A shadow the file gives no distance stands this far off the object each
// way, as the authoring program draws one.
constexpr double DefaultShadowDistance = 72.0 * 2 / 25.4;

// The shadow an hp:shadow element describes: its type names the corner of
// the object it falls towards (PARELLEL_LEFTTOP, SHEAR_RIGHTBOTTOM, ...),
// its offsets how far in hundredths of a point, and alpha its transparency
// out of 255. None for the type NONE or a colour that reads as none.
void readShadow(const QXmlStreamAttributes &a, BxKeptOutline *outline)
{
    const QStringView type = a.value(QLatin1String("type"));
    if (type.isEmpty() || type == u"NONE")
        return;
    QColor color(a.value(QLatin1String("color")).toString());
    if (!color.isValid())
        return;
    double dx = std::abs(keptPoints(a.value(QLatin1String("offsetX"))));
    double dy = std::abs(keptPoints(a.value(QLatin1String("offsetY"))));
    if (dx == 0 && dy == 0)
        dx = dy = DefaultShadowDistance;
    const int transparency = std::clamp(a.value(QLatin1String("alpha")).toInt(), 0, 255);
    color.setAlpha(255 - transparency);
    outline->shadowOffset = QPointF(type.contains(u"LEFT") ? -dx : dx, type.contains(u"TOP") ? -dy : dy);
    outline->shadowColor = color;
}

// Markup of ours holds a few hundred elements; a hostile copy is read no
// further than this.
constexpr int MaxOutlineElements = 20000;
constexpr int MaxBends = 256;
constexpr int MaxGradationMarkup = 64 * 1024;

} // namespace

BxKeptOutline keptOutlineOf(const QString &childrenRaw)
{
    BxKeptOutline outline;
    if (childrenRaw.isEmpty())
        return outline;
    // A fill brush's gradation, taken whole for the painter.
    static const QRegularExpression gradation(QStringLiteral("<hc:gradation\\b(?:[^>]*/>|[^>]*>.*?</hc:gradation>)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    if (childrenRaw.contains(QLatin1String("<hc:gradation")))
        outline.gradation = gradation.match(childrenRaw).captured(0).left(MaxGradationMarkup);
    static const QRegularExpression imageBrush(QStringLiteral("<hc:imgBrush\\b[^>]*\\bmode=\"([A-Z_]{1,32})\""));
    if (childrenRaw.contains(QLatin1String("<hc:imgBrush")))
        outline.imageMode = imageBrush.match(childrenRaw).captured(1);
    QXmlStreamReader reader(QStringLiteral("<kept>") + childrenRaw + QStringLiteral("</kept>"));
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int elements = 0;
    bool inControlPoints = false;
    while (!reader.atEnd() && !reader.hasError() && elements < MaxOutlineElements) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                inControlPoints = false;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        ++elements;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        const QPointF point(keptPoints(a.value(QLatin1String("x"))), keptPoints(a.value(QLatin1String("y"))));
        if (depth == 3 && inControlPoints) {
            if (outline.bends.size() < MaxBends)
                outline.bends.append(point);
            continue;
        }
        // Only the object's own children count, not those of a text box
        // or a caption in it.
        if (depth != 2)
            continue;
        if (name == u"orgSz") {
            const double width = keptPoints(a.value(QLatin1String("width")));
            const double height = keptPoints(a.value(QLatin1String("height")));
            if (width > 0 && height > 0)
                outline.frame = QSizeF(width, height);
        } else if (name == u"startPt" || name == u"endPt") {
            const bool start = name == u"startPt";
            (start ? outline.start : outline.end) = point;
            outline.hasEnds = true;
            const QStringView side = a.value(QLatin1String("subjectIdx"));
            if (!side.isEmpty() && !a.value(QLatin1String("subjectIDRef")).isEmpty()) {
                const int index = side.toInt();
                (start ? outline.startSide : outline.endSide) = index >= 0 && index <= 3 ? index : -1;
            }
        } else if (name == u"rotationInfo") {
            const double angle = a.value(QLatin1String("angle")).toDouble();
            outline.rotation = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
        } else if (name == u"shadow") {
            readShadow(a, &outline);
        } else if (name == u"controlPoints") {
            inControlPoints = true;
        } else if (name == u"lineShape") {
            outline.head = lineEndOf(a, QLatin1String("headStyle"), QLatin1String("headSz"), QLatin1String("headfill"));
            outline.tail = lineEndOf(a, QLatin1String("tailStyle"), QLatin1String("tailSz"), QLatin1String("tailfill"));
            outline.lineStyle = a.value(QLatin1String("style")).toString();
        }
    }
    return outline;
}

QString keptOutlineText(const BxKeptOutline &outline)
{
    QJsonObject json;
    if (!outline.frame.isEmpty())
        json.insert(QStringLiteral("frame"), QJsonArray{outline.frame.width(), outline.frame.height()});
    if (outline.hasEnds) {
        json.insert(QStringLiteral("start"), pointJson(outline.start));
        json.insert(QStringLiteral("end"), pointJson(outline.end));
    }
    if (!outline.bends.isEmpty()) {
        QJsonArray bends;
        for (const QPointF &p : outline.bends)
            bends.append(pointJson(p));
        json.insert(QStringLiteral("bends"), bends);
    }
    if (outline.startSide >= 0 || outline.endSide >= 0)
        json.insert(QStringLiteral("sides"), QJsonArray{outline.startSide, outline.endSide});
    if (outline.head.kind != BxLineEnd::None)
        json.insert(QStringLiteral("head"), lineEndText(outline.head));
    if (outline.tail.kind != BxLineEnd::None)
        json.insert(QStringLiteral("tail"), lineEndText(outline.tail));
    if (!outline.lineStyle.isEmpty())
        json.insert(QStringLiteral("style"), outline.lineStyle);
    if (!outline.gradation.isEmpty())
        json.insert(QStringLiteral("gradation"), outline.gradation);
    if (!outline.imageMode.isEmpty())
        json.insert(QStringLiteral("imageMode"), outline.imageMode);
    if (outline.rotation != 0.0)
        json.insert(QStringLiteral("rotation"), outline.rotation);
    if (outline.shadowColor.isValid())
        json.insert(QStringLiteral("shadow"),
                    QJsonArray{outline.shadowOffset.x(), outline.shadowOffset.y(),
                               outline.shadowColor.name(QColor::HexArgb)});
    if (json.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

BxKeptOutline keptOutlineFromText(const QString &text)
{
    BxKeptOutline outline;
    if (text.isEmpty())
        return outline;
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonArray frame = json.value(QLatin1String("frame")).toArray();
    if (frame.size() == 2 && frame.at(0).toDouble() > 0 && frame.at(1).toDouble() > 0)
        outline.frame = QSizeF(frame.at(0).toDouble(), frame.at(1).toDouble());
    outline.hasEnds = json.contains(QLatin1String("start")) && json.contains(QLatin1String("end"));
    if (outline.hasEnds) {
        outline.start = pointFromJson(json.value(QLatin1String("start")));
        outline.end = pointFromJson(json.value(QLatin1String("end")));
    }
    const QJsonArray bends = json.value(QLatin1String("bends")).toArray();
    for (qsizetype i = 0; i < bends.size() && i < MaxBends; ++i)
        outline.bends.append(pointFromJson(bends.at(i)));
    const QJsonArray sides = json.value(QLatin1String("sides")).toArray();
    if (sides.size() == 2) {
        outline.startSide = std::clamp(sides.at(0).toInt(-1), -1, 3);
        outline.endSide = std::clamp(sides.at(1).toInt(-1), -1, 3);
    }
    outline.head = lineEndFromText(json.value(QLatin1String("head")).toString());
    outline.tail = lineEndFromText(json.value(QLatin1String("tail")).toString());
    outline.lineStyle = json.value(QLatin1String("style")).toString();
    outline.gradation = json.value(QLatin1String("gradation")).toString().left(MaxGradationMarkup);
    outline.imageMode = json.value(QLatin1String("imageMode")).toString().left(32);
    const double rotation = json.value(QLatin1String("rotation")).toDouble();
    outline.rotation = std::isfinite(rotation) ? std::fmod(rotation, 360.0) : 0.0;
    const QJsonArray shadow = json.value(QLatin1String("shadow")).toArray();
    if (shadow.size() == 3) {
        const QPointF offset(shadow.at(0).toDouble(), shadow.at(1).toDouble());
        const QColor color(shadow.at(2).toString());
        if (color.isValid() && std::isfinite(offset.x()) && std::isfinite(offset.y())
            && std::abs(offset.x()) < 1e6 && std::abs(offset.y()) < 1e6) {
            outline.shadowOffset = offset;
            outline.shadowColor = color;
        }
    }
    return outline;
}

} // namespace brixo::Doc
