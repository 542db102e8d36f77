#include "text/bxshapearc_p.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"

#include <QLocale>
#include <QPointF>
#include <QStringList>
#include <QXmlStreamReader>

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

} // namespace

// An arc element holds its centre (hc:center) and the ends of its two axes
// (hc:ax1, hc:ax2) in the object's own coordinates, whose extent its
// original size (hp:orgSz) gives; the arc runs from the first axis point to
// the second. They are kept as fractions of that size so that the arc
// follows the object when it is resized.
QString arcGeometryText(const BxShape &shape)
{
    if (shape.kind != BxShapeKind::Arc || shape.childrenRaw.isEmpty())
        return {};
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

// The stretch from the first axis point to the second is a quarter of the
// ellipse the two semi-axes C→A1 and C→A2 span: the points
// C + (A1 - C) cos t + (A2 - C) sin t for t from 0 to 90°. As the image of
// a quarter circle under an affine map it is drawn as the one cubic curve
// that approximates a quarter circle, mapped alike.
QPainterPath arcOutline(const QRectF &rect, const QString &geometry, double startAngle,
                        double sweepAngle, bool *closed)
{
    QPainterPath path;
    const QStringList parts = geometry.split(QLatin1Char('|'));
    bool ok = parts.size() == 4;
    QPointF fractions[3];
    for (int i = 0; ok && i < 3; ++i)
        fractions[i] = arcPointFrom(parts.at(i + 1), &ok);
    if (!ok) {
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
    const QString &type = parts.at(0);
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
