#include "text/bxshapewrap_p.h"

#include "text/bxextendeddocument.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxtextlayouter_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextFormat>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// An outer margin in HWP units as points; a file's nonsense counts as none.
qreal marginPoints(const QHash<QString, QString> &margins, const char *side)
{
    return qBound(0.0, margins.value(QLatin1String(side)).toDouble() / 100.0, 500.0);
}

} // namespace

std::optional<BxShapeWrap> shapeWrap(const QTextBlockFormat &format, const QPointF &origin,
                                     const BxShapePage &page)
{
    if (format.intProperty(P::BxBlockKind) != 7 || format.hasProperty(P::BxShapeInBox)
        || format.hasProperty(P::BxBoxPicturePlace))
        return std::nullopt;
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    const QHash<QString, QString> pos = parseRawAttributes(placement.value(QLatin1String("pos")).toString());
    if (pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0"))
        return std::nullopt;
    const QHash<QString, QString> place = parseRawAttributes(placement.value(QLatin1String("placement")).toString());
    const QString wrap = place.value(QStringLiteral("textWrap"));
    BxShapeWrap result;
    if (wrap == QLatin1String("TOP_AND_BOTTOM"))
        result.topAndBottom = true;
    else if (wrap != QLatin1String("SQUARE") && wrap != QLatin1String("TIGHT") && wrap != QLatin1String("THROUGH"))
        return std::nullopt;
    const QString flow = place.value(QStringLiteral("textFlow"));
    if (flow == QLatin1String("LEFT_ONLY"))
        result.sides = BxWrapSides::LeftOnly;
    else if (flow == QLatin1String("RIGHT_ONLY"))
        result.sides = BxWrapSides::RightOnly;
    else if (flow == QLatin1String("LARGEST_ONLY"))
        result.sides = BxWrapSides::Largest;
    const QHash<QString, QString> margins = parseRawAttributes(placement.value(QLatin1String("outMargin")).toString());
    const QRectF rect = shapeRect(format, origin, page);
    result.room = rect.adjusted(-marginPoints(margins, "left"), -marginPoints(margins, "top"),
                                marginPoints(margins, "right"), marginPoints(margins, "bottom"));
    return result;
}

BxWrapBand wrapBand(qreal roomLeft, qreal roomRight, BxWrapSides sides, qreal lineLeft, qreal lineWidth)
{
    const qreal lineRight = lineLeft + lineWidth;
    if (roomRight <= lineLeft || roomLeft >= lineRight || lineWidth <= 0)
        return {};
    const qreal before = qMax(roomLeft - lineLeft, 0.0); // room for words left of the object
    const qreal after = qMax(lineRight - roomRight, 0.0); // and right of it
    bool wordsLeft = false;
    switch (sides) {
    case BxWrapSides::LeftOnly: wordsLeft = true; break;
    case BxWrapSides::RightOnly: wordsLeft = false; break;
    // One band of words per line: on both sides the lines take the wider.
    case BxWrapSides::Both:
    case BxWrapSides::Largest: wordsLeft = before > after; break;
    }
    BxWrapBand band;
    if (wordsLeft)
        band.right = lineWidth - before;
    else
        band.left = lineWidth - after;
    return band;
}

BxShapeBand shapeBand(const QList<BxFloatExclusion> &exclusions, int block, qreal linesTop, qreal lineLeft,
                      qreal lineWidth)
{
    BxShapeBand band;
    for (const BxFloatExclusion &e : exclusions) {
        if (!e.shape || e.bottom <= linesTop)
            continue;
        const BxWrapBand side = wrapBand(e.left, e.right, BxWrapSides(e.sides), lineLeft, lineWidth);
        if (side.left <= 0 && side.right <= 0)
            continue;
        const qreal from = qMax(e.top - linesTop, 0.0);
        band.top = band.top < 0 ? from : qMin(band.top, from);
        band.bottom = qMax(band.bottom, e.bottom - linesTop);
        band.left = qMax(band.left, side.left);
        band.right = qMax(band.right, side.right);
        band.below = band.below || e.topAndBottom;
        band.own = band.own || e.block == block;
    }
    // No room beside them: the lines go below.
    if (band.top >= 0 && lineWidth <= band.left + band.right + 1)
        band.below = true;
    if (band.below)
        band.left = band.right = 0;
    return band;
}

} // namespace brixo::Doc
