#include "text/bxshapetextart_p.h"

#include "doc/bxshape.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontfamilies.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextFormat>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Words beyond these are not drawn: a text-art object holds a few words.
constexpr int MaxTextArtCharacters = 2000;
constexpr int MaxTextArtLines = 50;
// The size the words are shaped at before they are stretched over the box.
constexpr qreal ShapingPixels = 100;

// The attributes of the object's own text-art properties element
// (hp:textartPr), a direct child of the object.
QXmlStreamAttributes textArtProperties(const QString &children)
{
    QXmlStreamReader reader(QStringLiteral("<kept>") + children + QStringLiteral("</kept>"));
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name() == u"textartPr")
                return reader.attributes();
        }
    }
    return {};
}

// The lines of the words: Hancom writes a line break in the text attribute
// as the pictures of carriage return and line feed (U+240D U+240A).
QStringList textArtLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\u240D\u240A|\u240A|\u240D|\r\n|\n|\r"));
    QStringList lines = text.left(MaxTextArtCharacters).split(breaks);
    if (lines.size() > MaxTextArtLines)
        lines.resize(MaxTextArtLines);
    return lines;
}

// How finely the words are bent: the centre line is sampled this often, and
// no piece of a letter's outline spans more than one sample of it.
constexpr int BandSamples = 256;
// The outline points of bent words; beyond this they are bent as read.
constexpr qsizetype MaxBentPoints = 400000;

// The band a curved shape lays the words along, in the object's box: the
// centre line they run on from their start to their end, and how thick the
// band is at its start and at its end. The letters' tops face the left of
// the way the line runs.
struct CurveBand
{
    QPainterPath centre;
    qreal startThickness = 0;
    qreal endThickness = 0;
};

// The thin curves run along a stretch of a circle drawn out over the box,
// thin where they run steep and thick where they run flat: THIN_CURVE_DOWN1
// rises from the bottom left, steep at first (about 60 degrees), bending
// to climb gently (about 15 degrees) at the top right, as Hancom's picture
// of such an object shows it; DOWN2 is its mirror, falling from the top
// left to the bottom right; UP1 and UP2 are the two upside down, UP1
// falling steeply from the top left to run out gently at the bottom right,
// UP2 running gently along the bottom left before it climbs steeply to the
// top right. Any other shape name gives no band.
bool curveBand(const QString &shape, const QRectF &box, CurveBand *band)
{
    const bool down1 = shape == QLatin1String("THIN_CURVE_DOWN1");
    const bool down2 = shape == QLatin1String("THIN_CURVE_DOWN2");
    const bool up1 = shape == QLatin1String("THIN_CURVE_UP1");
    const bool up2 = shape == QLatin1String("THIN_CURVE_UP2");
    if (!down1 && !down2 && !up1 && !up2)
        return false;
    const qreal thin = box.height() * 0.14;
    const qreal thick = box.height() * 0.45;
    // DOWN1's centre line: the circle from 6 to 48 degrees above its
    // leftmost point, its span drawn out over the box less the band's
    // half thickness at each end.
    constexpr qreal from = 6 * M_PI / 180;
    constexpr qreal to = 48 * M_PI / 180;
    const qreal left = box.left() + thin / 2;
    const qreal right = box.right() - thick * 0.15;
    const qreal top = box.top() + thick / 2;
    const qreal bottom = box.bottom() - thin / 2;
    const bool mirrored = down2 || up2;
    const bool upsideDown = up1 || up2;
    const int steps = 64;
    QList<QPointF> points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const qreal t = from + (to - from) * i / steps;
        qreal x = left + (std::cos(from) - std::cos(t)) / (std::cos(from) - std::cos(to)) * (right - left);
        qreal y = bottom - (std::sin(t) - std::sin(from)) / (std::sin(to) - std::sin(from)) * (bottom - top);
        if (mirrored)
            x = box.left() + box.right() - x;
        if (upsideDown)
            y = box.top() + box.bottom() - y;
        points.append(QPointF(x, y));
    }
    // The words run from left to right.
    if (mirrored)
        std::reverse(points.begin(), points.end());
    QPainterPath centre;
    centre.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        centre.lineTo(points.at(i));
    band->centre = centre;
    band->startThickness = mirrored ? thick : thin;
    band->endThickness = mirrored ? thin : thick;
    return true;
}

// The words' outline `words` (whose ink spans `ink`) bent along `band`: a
// point a fraction u across the words and v down them stands u along the
// centre line, off it by (0.5 - v) of the band's thickness there towards
// the letters' tops.
QPainterPath bentWords(const QPainterPath &words, const QRectF &ink, const CurveBand &band)
{
    QPointF centres[BandSamples + 1];
    QPointF normals[BandSamples + 1];
    for (int i = 0; i <= BandSamples; ++i)
        centres[i] = band.centre.pointAtPercent(qreal(i) / BandSamples);
    for (int i = 0; i <= BandSamples; ++i) {
        const QPointF way = centres[qMin(i + 1, BandSamples)] - centres[qMax(i - 1, 0)];
        const qreal length = std::hypot(way.x(), way.y());
        normals[i] = length > 0 ? QPointF(way.y() / length, -way.x() / length) : QPointF(0, -1);
    }
    const auto bend = [&](const QPointF &q) {
        const qreal u = qBound(0.0, (q.x() - ink.left()) / ink.width(), 1.0);
        const qreal v = (q.y() - ink.top()) / ink.height();
        const qreal at = u * BandSamples;
        const int i = qMin(int(at), BandSamples - 1);
        const qreal f = at - i;
        const QPointF centre = centres[i] * (1 - f) + centres[i + 1] * f;
        QPointF normal = normals[i] * (1 - f) + normals[i + 1] * f;
        const qreal length = std::hypot(normal.x(), normal.y());
        if (length > 0)
            normal /= length;
        const qreal thickness = band.startThickness + (band.endThickness - band.startThickness) * u;
        return centre + normal * ((0.5 - v) * thickness);
    };
    const QList<QPolygonF> outlines = words.toSubpathPolygons();
    qsizetype points = 0;
    for (const QPolygonF &outline : outlines)
        points += outline.size();
    // A piece of outline longer than a sample of the line is cut so that it
    // bends with it, while the points stay within bounds.
    const qreal piece = ink.width() / BandSamples;
    const bool cut = points * 4 < MaxBentPoints;
    QPainterPath bent;
    bent.setFillRule(words.fillRule());
    for (const QPolygonF &outline : outlines) {
        QPolygonF shaped;
        for (qsizetype k = 0; k < outline.size(); ++k) {
            if (k > 0 && cut) {
                const QPointF from = outline.at(k - 1);
                const QPointF to = outline.at(k);
                const int pieces = qBound(1, int(std::abs(to.x() - from.x()) / piece), 64);
                for (int j = 1; j < pieces; ++j)
                    shaped.append(bend(from + (to - from) * (qreal(j) / pieces)));
            }
            shaped.append(bend(outline.at(k)));
        }
        bent.addPolygon(shaped);
        bent.closeSubpath();
    }
    return bent;
}

} // namespace

QString textArtLookText(const BxShape &shape)
{
    if (shape.kind != BxShapeKind::TextArt)
        return {};
    const QString &text = shape.textArtText;
    if (text.trimmed().isEmpty())
        return {};
    QJsonObject look;
    look.insert(QStringLiteral("text"), text.left(MaxTextArtCharacters));
    const QXmlStreamAttributes properties = textArtProperties(shape.childrenRaw);
    const auto keep = [&](const char *attribute, const char *key) {
        const QString value = properties.value(QLatin1String(attribute)).toString();
        if (!value.isEmpty())
            look.insert(QLatin1String(key), value);
    };
    keep("fontName", "font");
    keep("fontStyle", "style");
    keep("align", "align");
    keep("lineSpacing", "lineSpacing");
    keep("charSpacing", "charSpacing");
    keep("textShape", "shape");
    // The face the shape itself names where its properties name none.
    if (!look.contains(QLatin1String("font")) && !shape.textArtFont.isEmpty())
        look.insert(QStringLiteral("font"), shape.textArtFont);
    if (!look.contains(QLatin1String("style")) && (shape.textArtBold || shape.textArtItalic))
        look.insert(QStringLiteral("style"), QStringList({shape.textArtBold ? QStringLiteral("BOLD") : QString(),
                                                          shape.textArtItalic ? QStringLiteral("ITALIC") : QString()})
                                                 .join(QLatin1Char(' '))
                                                 .trimmed());
    return QString::fromUtf8(QJsonDocument(look).toJson(QJsonDocument::Compact));
}

bool paintTextArtShape(QPainter *painter, const QTextFormat &format, const QRectF &rect)
{
    const QJsonObject look =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapeTextArtLook).toUtf8()).object();
    const QStringList lines = textArtLines(look.value(QLatin1String("text")).toString());
    if (lines.join(QString()).trimmed().isEmpty() || rect.width() < 1 || rect.height() < 1)
        return false;

    QFont font;
    const QString family = look.value(QLatin1String("font")).toString();
    if (!family.isEmpty())
        font.setFamilies(fontFallbackFamilies(family));
    font.setPixelSize(int(ShapingPixels));
    const QString style = look.value(QLatin1String("style")).toString();
    font.setBold(style.contains(QStringLiteral("진하게")) || style.contains(QLatin1String("BOLD"), Qt::CaseInsensitive));
    font.setItalic(style.contains(QStringLiteral("기울임"))
                   || style.contains(QLatin1String("ITALIC"), Qt::CaseInsensitive));
    const double charSpacing = look.value(QLatin1String("charSpacing")).toString().toDouble();
    if (charSpacing >= 10 && charSpacing <= 500)
        font.setLetterSpacing(QFont::PercentageSpacing, charSpacing);
    const double lineSpacing = look.value(QLatin1String("lineSpacing")).toString().toDouble();
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.height() * (lineSpacing >= 10 && lineSpacing <= 500 ? lineSpacing / 100.0 : 1.0);

    // The words shaped line under line, each placed as the art aligns them.
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const QString align = look.value(QLatin1String("align")).toString();
    QPainterPath words;
    QList<QPointF> origins;
    for (int i = 0; i < lines.size(); ++i) {
        const qreal width = metrics.horizontalAdvance(lines.at(i));
        qreal x = 0;
        if (align == QLatin1String("CENTER"))
            x = (widest - width) / 2;
        else if (align == QLatin1String("RIGHT"))
            x = widest - width;
        origins.append(QPointF(x, metrics.ascent() + i * advance));
        words.addText(origins.last(), font, lines.at(i));
    }
    const QRectF ink = words.boundingRect();
    if (ink.width() <= 0 || ink.height() <= 0)
        return false;

    // Stretched over the object's box, as Hancom fits text art to it and
    // Word a text path to its shape.
    QTransform fit;
    fit.translate(rect.left(), rect.top());
    fit.scale(rect.width() / ink.width(), rect.height() / ink.height());
    fit.translate(-ink.left(), -ink.top());

    const QColor fill = format.property(P::BxShapeFill).value<QColor>();
    const QColor stroke = format.property(P::BxShapeStroke).value<QColor>();
    const qreal strokeWidth = format.doubleProperty(P::BxShapeStrokeWidth);
    const bool stroked = stroke.isValid() && strokeWidth > 0
                         && format.stringProperty(P::BxShapeStrokeStyle) != QLatin1String("NONE");
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Words laid along a curve are drawn as their bent outline.
    if (CurveBand band; curveBand(look.value(QLatin1String("shape")).toString(), rect, &band)) {
        painter->setBrush(fill.isValid() ? QBrush(fill) : stroked ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
        if (stroked)
            painter->setPen(QPen(stroke, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        else
            painter->setPen(Qt::NoPen);
        // Fitted to the box, as the straight words are.
        const QPainterPath bent = bentWords(words, ink, band);
        const QRectF reach = bent.boundingRect();
        QTransform fitted;
        if (reach.width() > 0 && reach.height() > 0) {
            fitted.translate(rect.left(), rect.top());
            fitted.scale(rect.width() / reach.width(), rect.height() / reach.height());
            fitted.translate(-reach.left(), -reach.top());
        }
        painter->drawPath(fitted.map(bent));
    } else if (stroked) {
        painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter->setPen(QPen(stroke, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPath(fit.map(words));
    } else {
        // Filled words are drawn as text, so that a PDF holds them as
        // words in their face; words with neither fill nor line in black,
        // so they show.
        painter->setTransform(fit, true);
        painter->setFont(font);
        painter->setPen(fill.isValid() ? fill : QColor(Qt::black));
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(origins.at(i), lines.at(i));
    }
    painter->restore();
    return true;
}

} // namespace brixo::Doc
