#include "text/bxshapepainter_p.h"

#include "text/bxcellfills.h"
#include "text/bxextendeddocument.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxpicturedecoder.h"
#include "text/bxshapearc_p.h"
#include "text/bxshapelines_p.h"
#include "text/bxshapetext_p.h"
#include "text/bxshapetextart_p.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextFormat>

#include <algorithm>
#include <functional>
#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

QColor validColor(const QTextFormat &format, int property)
{
    if (!format.hasProperty(property))
        return {};
    const QVariant value = format.property(property);
    if (value.canConvert<QColor>())
        return value.value<QColor>();
    return {};
}

// The brush a gradation's markup paints `rect` with, its bands as a table
// cell's fill lays them; none when the cell fill does not take it.
QBrush gradationBrush(const QString &markup, const QRectF &rect)
{
    QTextTableCellFormat cell;
    cell.setProperty(P::BxCellFillRaw, markup);
    BxCellFill fill;
    if (!gradationFill(cell, fill))
        return {};
    QLinearGradient gradient = fill.horizontalBands ? QLinearGradient(rect.topLeft(), rect.bottomLeft())
                                                    : QLinearGradient(rect.topLeft(), rect.topRight());
    QGradientStops stops;
    for (const BxFillBand &band : std::as_const(fill.bands))
        stops.append({qBound(0.0, (band.from + band.to) / 2, 1.0), band.color});
    std::sort(stops.begin(), stops.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    gradient.setStops(stops);
    return QBrush(gradient);
}

// Decoded fill pictures and the textures laid from them, kept for the next
// paint of the same shape; bounded by their pixels' bytes.
constexpr qsizetype FillCacheBytes = 96LL * 1024 * 1024;
constexpr int MaxTextureSide = 2048;
constexpr qreal TexturePixelsPerPoint = 2.0;

QImage cachedImage(const QByteArray &key, const std::function<QImage()> &make)
{
    static QMutex mutex;
    static QCache<QByteArray, QImage> images(FillCacheBytes / 1024);
    {
        QMutexLocker lock(&mutex);
        if (const QImage *image = images.object(key))
            return *image;
    }
    const QImage image = make();
    QMutexLocker lock(&mutex);
    images.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

// The size a picture has of its own, in points: its pixels at the density
// it states, else at 96 an inch.
QSizeF ownPictureSize(const QImage &picture)
{
    const qreal dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
    const qreal dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96.0;
    return QSizeF(picture.width() * 72.0 / dpiX, picture.height() * 72.0 / dpiY);
}

// A fill picture laid over a box of `size` points as its brush's mode says,
// over the fill colour where the picture lets it through: TOTAL stretches it
// over the box, ZOOM fits it whole keeping its proportions, TILE repeats it
// at its own size over the box (TILE_HORZ_TOP and _BOTTOM along the top or
// bottom edge, TILE_VERT_LEFT and _RIGHT down the left or right edge), and
// the rest stand it once at its own size at the box's centre, a side or a
// corner, as their names say.
QImage laidPicture(const QImage &picture, const QString &mode, const QColor &under, const QSizeF &size, qreal k)
{
    QImage texture(QSize(qMax(1, qRound(size.width() * k)), qMax(1, qRound(size.height() * k))),
                   QImage::Format_ARGB32_Premultiplied);
    if (texture.isNull())
        return texture;
    texture.fill(under.isValid() ? under : QColor(Qt::transparent));
    QPainter p(&texture);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(k, k);
    const QRectF box(QPointF(0, 0), size);
    const QSizeF own = ownPictureSize(picture);
    if (mode.isEmpty() || mode == u"TOTAL") {
        p.drawImage(box, picture);
    } else if (mode == u"ZOOM") {
        const QSizeF fitted = own.scaled(size, Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted),
                    picture);
    } else if (mode.startsWith(u"TILE")) {
        const bool across = mode != u"TILE_VERT_LEFT" && mode != u"TILE_VERT_RIGHT";
        const bool down = mode != u"TILE_HORZ_TOP" && mode != u"TILE_HORZ_BOTTOM";
        const qreal top = mode == u"TILE_HORZ_BOTTOM" ? size.height() - own.height() : 0.0;
        const qreal left = mode == u"TILE_VERT_RIGHT" ? size.width() - own.width() : 0.0;
        // One fill with the picture as a brush at its own size: a drawing
        // call per tile would cost as many calls as a tiny picture has tiles.
        if (own.width() > 0 && own.height() > 0) {
            const QRectF area(across ? 0.0 : left, down ? 0.0 : top, across ? size.width() : own.width(),
                              down ? size.height() : own.height());
            QBrush tiles(picture);
            QTransform laid;
            laid.translate(left, top);
            laid.scale(own.width() / picture.width(), own.height() / picture.height());
            tiles.setTransform(laid);
            p.fillRect(area.intersected(box), tiles);
        }
    } else {
        qreal x = (size.width() - own.width()) / 2;
        qreal y = (size.height() - own.height()) / 2;
        if (mode.startsWith(u"LEFT"))
            x = 0;
        else if (mode.startsWith(u"RIGHT"))
            x = size.width() - own.width();
        if (mode.endsWith(u"_TOP"))
            y = 0;
        else if (mode.endsWith(u"_BOTTOM"))
            y = size.height() - own.height();
        p.drawImage(QRectF(QPointF(x, y), own), picture);
    }
    return texture;
}

// The brush a shape filled with a picture is painted with over `rect`; none
// when the bytes read as no picture.
QBrush pictureFillBrush(const QByteArray &bytes, const QString &mode, const QColor &under, const QRectF &rect)
{
    if (bytes.isEmpty() || !(rect.width() > 0) || !(rect.height() > 0))
        return {};
    const QByteArray id = QByteArray::number(qHash(bytes)) + '/' + QByteArray::number(bytes.size());
    const QImage picture = cachedImage("p/" + id, [&] { return decodePicture(bytes); });
    if (picture.isNull())
        return {};
    const qreal k = qMin(TexturePixelsPerPoint, MaxTextureSide / qMax(rect.width(), rect.height()));
    const QByteArray key = "t/" + id + '/' + mode.toLatin1() + '/' + QByteArray::number(under.rgba()) + '/'
                           + QByteArray::number(rect.width(), 'f', 2) + 'x'
                           + QByteArray::number(rect.height(), 'f', 2);
    const QImage texture = cachedImage(key, [&] { return laidPicture(picture, mode, under, rect.size(), k); });
    if (texture.isNull())
        return {};
    QBrush brush(texture);
    QTransform placed;
    placed.translate(rect.x(), rect.y());
    placed.scale(1 / k, 1 / k);
    brush.setTransform(placed);
    return brush;
}

// A shape's points, as its block format carries them.
QList<QPointF> shapePoints(const QTextFormat &format)
{
    QList<QPointF> points;
    for (const QString &item : format.stringProperty(P::BxShapePoints).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(','));
        if (parts.size() == 2)
            points.append(QPointF(parts.at(0).toDouble(), parts.at(1).toDouble()));
    }
    return points;
}

} // namespace

BxAlignedPlace alignedPlace(const QString &alignRaw, const QSizeF &size, const BxShapePage &page,
                            int pageIndex)
{
    BxAlignedPlace place;
    if (alignRaw.isEmpty() || page.pageWidth <= 0 || page.pageHeight <= 1)
        return place;
    const QHash<QString, QString> align = parseRawAttributes(alignRaw);
    // On odd pages (the first included) the inside is the left, the outside
    // the right; on even pages the other way round.
    const bool oddPage = pageIndex % 2 == 0;
    const auto at = [oddPage](const QString &how, qreal start, qreal extent, qreal object, bool *ok) {
        *ok = true;
        if (how == QLatin1String("left") || how == QLatin1String("top"))
            return start;
        if (how == QLatin1String("center"))
            return start + (extent - object) / 2;
        if (how == QLatin1String("right") || how == QLatin1String("bottom"))
            return start + extent - object;
        if (how == QLatin1String("inside"))
            return oddPage ? start : start + extent - object;
        if (how == QLatin1String("outside"))
            return oddPage ? start + extent - object : start;
        *ok = false;
        return start;
    };
    const QString h = align.value(QStringLiteral("h"));
    if (!h.isEmpty()) {
        const QString from = align.value(QStringLiteral("hFrom"));
        const qreal rightMargin = qMax<qreal>(0, page.pageWidth - page.leftMargin - page.contentWidth);
        qreal start = -1;
        qreal extent = 0;
        if (from == QLatin1String("page")) {
            start = 0;
            extent = page.pageWidth;
        } else if (from == QLatin1String("margin") || from == QLatin1String("column")) {
            start = page.leftMargin;
            extent = page.contentWidth;
        } else if (from == QLatin1String("leftMargin")
                   || (from == QLatin1String("insideMargin") && oddPage)
                   || (from == QLatin1String("outsideMargin") && !oddPage)) {
            start = 0;
            extent = page.leftMargin;
        } else if (from == QLatin1String("rightMargin") || from == QLatin1String("insideMargin")
                   || from == QLatin1String("outsideMargin")) {
            start = page.pageWidth - rightMargin;
            extent = rightMargin;
        }
        if (start >= 0)
            place.x = at(h, start, extent, size.width(), &place.hasX);
    }
    const QString v = align.value(QStringLiteral("v"));
    if (!v.isEmpty()) {
        const QString from = align.value(QStringLiteral("vFrom"));
        const qreal paper = pageIndex * page.pageHeight;
        const qreal bottomMargin = qMax<qreal>(0, page.pageHeight - page.topMargin - page.bodyHeight);
        qreal start = -1;
        qreal extent = 0;
        if (from == QLatin1String("page")) {
            start = paper;
            extent = page.pageHeight;
        } else if (from == QLatin1String("margin")) {
            start = paper + page.topMargin;
            extent = page.bodyHeight;
        } else if (from == QLatin1String("topMargin")) {
            start = paper;
            extent = page.topMargin;
        } else if (from == QLatin1String("bottomMargin")) {
            start = paper + page.pageHeight - bottomMargin;
            extent = bottomMargin;
        }
        if (start >= 0)
            place.y = at(v, start, extent, size.height(), &place.hasY);
    }
    return place;
}

QPointF floatingObjectPlace(const QHash<QString, QString> &pos, qreal horzOffset, qreal vertOffset,
                            const QSizeF &size, const QPointF &anchor, const BxShapePage &page)
{
    const int k = page.pageHeight > 1 ? qMax(0, int((anchor.y() - page.topMargin) / page.pageHeight + 1e-9)) : 0;
    const QString vertRel = pos.value(QStringLiteral("vertRelTo"));
    const QString horzRel = pos.value(QStringLiteral("horzRelTo"));
    const QString vertAlign = pos.value(QStringLiteral("vertAlign"), QStringLiteral("TOP"));
    const QString horzAlign = pos.value(QStringLiteral("horzAlign"), QStringLiteral("LEFT"));
    qreal top = anchor.y();
    qreal span = 0;
    if (vertRel == QLatin1String("PAPER")) {
        top = k * page.pageHeight;
        span = page.pageHeight;
    } else if (vertRel == QLatin1String("PAGE")) {
        top = k * page.pageHeight + page.topMargin;
        span = page.bodyHeight;
    }
    qreal y = top + vertOffset;
    if (span > 0 && vertAlign == QLatin1String("CENTER"))
        y = top + (span - size.height()) / 2 + vertOffset;
    else if (span > 0 && vertAlign == QLatin1String("BOTTOM"))
        y = top + span - size.height() - vertOffset;
    const bool paper = horzRel == QLatin1String("PAPER");
    const qreal left = paper ? 0.0 : page.leftMargin;
    const qreal width = paper ? page.pageWidth : page.contentWidth;
    qreal x = left + horzOffset;
    if (width > 0 && horzAlign == QLatin1String("CENTER"))
        x = left + (width - size.width()) / 2 + horzOffset;
    else if (width > 0 && horzAlign == QLatin1String("RIGHT"))
        x = left + width - size.width() - horzOffset;
    return QPointF(x, y);
}

QRectF shapeRect(const QTextBlockFormat &format, const QPointF &p, const BxShapePage &page)
{
    QRectF rect(p.x() + format.doubleProperty(P::BxShapeX), p.y() + format.doubleProperty(P::BxShapeY),
                qMax(format.doubleProperty(P::BxShapeWidth), 1.0),
                qMax(format.doubleProperty(P::BxShapeHeight), 1.0));
    // A floating text box, or an object standing in one: its place against
    // the page, the paper or its paragraph, whose top the block's is (for an
    // object in a box, the layout gives it its box's). A box keeps what it
    // was moved by; an object in a box stands where the box's words put it.
    const QStringList place = format.stringProperty(P::BxBoxPicturePlace).split(QLatin1Char('|'));
    if (place.size() == 4 && page.pageHeight > 1) {
        const int k = int((p.y() - page.topMargin) / page.pageHeight + 1e-9);
        qreal y = place.at(2).toDouble() + k * page.pageHeight;
        if (place.at(0) == QLatin1String("PAGE"))
            y += page.topMargin;
        const qreal x = place.at(1) == QLatin1String("PAPER") ? place.at(3).toDouble()
                                                               : place.at(3).toDouble() + page.leftMargin;
        // Its own offset is added, as for any floating shape: a Word box
        // keeps its offsets from the page or the margins there.
        if (place.at(0) != QLatin1String("PARA"))
            return QRectF(x + format.doubleProperty(P::BxShapeX), y + format.doubleProperty(P::BxShapeY),
                          rect.width(), rect.height());
        if (format.hasProperty(P::BxShapeInBox))
            return QRectF(x, p.y() + place.at(2).toDouble(), rect.width(), rect.height());
        return QRectF(x + format.doubleProperty(P::BxShapeX),
                      p.y() + place.at(2).toDouble() + format.doubleProperty(P::BxShapeY), rect.width(),
                      rect.height());
    }
    // A Word drawing aligned against the page or its margins stands there.
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    if (const QString align = placement.value(QLatin1String("align")).toString(); !align.isEmpty()) {
        const int k = qMax(0, int((p.y() - page.topMargin) / page.pageHeight + 1e-9));
        const BxAlignedPlace place = alignedPlace(align, rect.size(), page, k);
        if (place.hasX)
            rect.moveLeft(place.x);
        if (place.hasY)
            rect.moveTop(place.y);
        return rect;
    }
    // A shape that floats stands where its kept position puts it: against
    // the paper, the page body or its paragraph, with its own offset inside
    // its group added.
    const QHash<QString, QString> pos = parseRawAttributes(placement.value(QLatin1String("pos")).toString());
    if (pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0") || page.pageHeight <= 1)
        return rect;
    auto offset = [&pos](const char *name) {
        const double v = pos.value(QLatin1String(name)).toDouble();
        return v > -2147483648.0 && v < 2147483648.0 ? int(v) / 100.0 : 0.0;
    };
    const QPointF at = floatingObjectPlace(pos, offset("horzOffset"), offset("vertOffset"), rect.size(), p, page);
    return QRectF(at + QPointF(format.doubleProperty(P::BxShapeX), format.doubleProperty(P::BxShapeY)),
                  rect.size());
}

void paintShape(QPainter *painter, const QTextBlockFormat &format, const QPointF &p,
                const BxShapePage &page)
{
    const QRectF rect = shapeRect(format, p, page);
    const QColor fill = validColor(format, P::BxShapeFill);
    const QColor stroke = validColor(format, P::BxShapeStroke);
    const qreal strokeWidth = format.doubleProperty(P::BxShapeStrokeWidth);
    const bool stroked = stroke.isValid() && strokeWidth > 0
                         && format.stringProperty(P::BxShapeStrokeStyle) != QLatin1String("NONE");
    const BxKeptOutline outline = keptOutlineFromText(format.stringProperty(P::BxShapeOutline));
    const int kind = format.intProperty(P::BxShapeKind);
    // A turned object is drawn turned about the middle of its box, with the
    // words it holds.
    const auto turn = [&] {
        if (outline.rotation != 0.0) {
            painter->translate(rect.center());
            painter->rotate(outline.rotation);
            painter->translate(-rect.center());
        }
    };
    // The points of a polygon, a curve or a line are measured in the
    // object's own extent, which its box may have resized.
    const QSizeF frame = outline.frame.isEmpty() ? QSizeF(qMax(format.doubleProperty(P::BxShapeWidth), 1.0),
                                                          qMax(format.doubleProperty(P::BxShapeHeight), 1.0))
                                                 : outline.frame;
    QBrush brush = fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
    // A gradation fills it in place of its colour.
    if (!outline.gradation.isEmpty()) {
        if (const QBrush gradation = gradationBrush(outline.gradation, rect); gradation.style() != Qt::NoBrush)
            brush = gradation;
    }
    // A picture fills it over its colour.
    if (format.hasProperty(P::BxShapeFillImage)) {
        const QBrush picture = pictureFillBrush(format.property(P::BxShapeFillImage).toByteArray(),
                                                outline.imageMode, fill, rect);
        if (picture.style() != Qt::NoBrush)
            brush = picture;
    }
    // The shadow of an outline drawn in the painter's brush and pen is that
    // outline again in the shadow's colour, without a line's end markers.
    const auto drawOutline = [&](bool shadow) {
        switch (kind) {
        case 1: // ellipse
            painter->drawEllipse(rect);
            break;
        case 5: { // curve: along its pieces, else its ellipse
            bool closed = false;
            const QList<BxPathStep> steps = curvePathOf(shapePoints(format), &closed);
            if (steps.isEmpty()) {
                painter->drawEllipse(rect);
                break;
            }
            const auto place = [&](const QPointF &q) { return placeInRect(q, frame, rect); };
            QPainterPath path;
            for (const BxPathStep &step : steps) {
                if (step.kind == BxPathStep::Move)
                    path.moveTo(place(step.to));
                else if (step.kind == BxPathStep::Line)
                    path.lineTo(place(step.to));
                else
                    path.cubicTo(place(step.control1), place(step.control2), place(step.to));
            }
            if (closed)
                path.closeSubpath();
            painter->drawPath(path);
            // An open curve's ends carry their markers, turned the way the
            // curve leaves them.
            if (!closed && stroked && !shadow && path.elementCount() > 1) {
                const QPointF first = path.elementAt(0);
                const QPointF second = path.elementAt(1);
                const QPointF last = path.elementAt(path.elementCount() - 1);
                const QPointF beforeLast = path.elementAt(path.elementCount() - 2);
                paintLineEnd(painter, first, second, outline.head, painter->pen());
                paintLineEnd(painter, last, beforeLast, outline.tail, painter->pen());
            }
            break;
        }
        case 4: { // arc
            const QStringList angles = format.stringProperty(P::BxShapeArcAngles).split(QLatin1Char(';'));
            bool closed = false;
            const QPainterPath arc =
                arcOutline(rect, format.stringProperty(P::BxShapeArcGeometry),
                           angles.size() == 2 ? angles.at(0).toDouble() : 0.0,
                           angles.size() == 2 ? angles.at(1).toDouble() : 90.0, &closed);
            // An open arc takes no fill.
            if (!closed)
                painter->setBrush(Qt::NoBrush);
            painter->drawPath(arc);
            break;
        }
        case 2: // line: between its two ends, with their markers
            if (stroked) {
                const QList<QPointF> ends = outline.hasEnds
                                                ? QList<QPointF>{placeInRect(outline.start, frame, rect),
                                                                 placeInRect(outline.end, frame, rect)}
                                                : QList<QPointF>{rect.topLeft(), rect.bottomRight()};
                paintOpenLine(painter, ends, shadow ? BxLineEnd() : outline.head,
                              shadow ? BxLineEnd() : outline.tail, painter->pen());
            }
            break;
        case 6: // text art: its words, else its box
            if (!paintTextArtShape(painter, format, rect))
                painter->drawRect(rect);
            break;
        case 7:
            if (!paintEquationShape(painter, format, rect))
                drawObjectPlaceholder(painter, rect, QColor(107, 91, 149), QStringLiteral("수식"));
            break;
        case 8:
            drawObjectPlaceholder(painter, rect, QColor(139, 125, 107), QStringLiteral("OLE"));
            break;
        case 9:
            drawObjectPlaceholder(painter, rect, QColor(244, 151, 44), QStringLiteral("Object"));
            break;
        case 0: { // rectangle, its corners rounded as it says
            const qreal radius = qMin(format.doubleProperty(P::BxShapeCornerRadius),
                                      qMin(rect.width(), rect.height()) / 2);
            if (radius > 0)
                painter->drawRoundedRect(rect, radius, radius);
            else
                painter->drawRect(rect);
            break;
        }
        case 3: { // polygon: closed through its corners, else its box
            const QList<QPointF> corners = shapePoints(format);
            if (corners.size() < 2) {
                painter->drawRect(rect);
                break;
            }
            QPolygonF polygon;
            for (const QPointF &corner : corners)
                polygon.append(placeInRect(corner, frame, rect));
            painter->drawPolygon(polygon, Qt::OddEvenFill);
            break;
        }
        default:
            painter->drawRect(rect);
            break;
        }
    };
    const Qt::PenStyle penStyle = lineShapePenStyle(format.stringProperty(P::BxShapeStrokeStyle));
    // The shadow falls on the page under the object, shifted there whichever
    // way the object is turned. Objects that draw words or stand-ins of
    // their own cast none.
    if (outline.shadowColor.isValid() && kind >= 0 && kind <= 5
        && (brush.style() != Qt::NoBrush || stroked)) {
        painter->save();
        painter->translate(outline.shadowOffset);
        turn();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(brush.style() != Qt::NoBrush ? QBrush(outline.shadowColor) : QBrush(Qt::NoBrush));
        if (stroked)
            painter->setPen(QPen(outline.shadowColor, strokeWidth, penStyle, Qt::SquareCap, Qt::BevelJoin));
        else
            painter->setPen(Qt::NoPen);
        drawOutline(true);
        painter->restore();
    }
    painter->save();
    turn();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(brush);
    if (stroked)
        painter->setPen(QPen(stroke, strokeWidth, penStyle, Qt::SquareCap, Qt::BevelJoin));
    else
        painter->setPen(Qt::NoPen);
    drawOutline(false);
    painter->restore();
    paintShapeText(painter, format, rect, page.sourceFormat);
    painter->restore();
}

void drawObjectPlaceholder(QPainter *painter, const QRectF &rect, const QColor &color,
                           const QString &label)
{
    painter->save();
    QColor translucent = color;
    translucent.setAlpha(176);
    painter->fillRect(rect, translucent);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color.darker(120), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect);
    if (rect.height() > 20 && rect.width() > 40) {
        QFont font = painter->font();
        const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
        font.setPointSizeF(qMax(size - 2, 8.0));
        painter->setFont(font);
        painter->setPen(color.darker(180));
        painter->drawText(rect.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    painter->restore();
}

void drawPicturePlaceholder(QPainter *painter, const QRectF &rect)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    painter->save();
    painter->setPen(QPen(QColor(161, 161, 170), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

BxImageCrop imageCropFromFormat(const QTextFormat &format)
{
    const QVariantList values = format.property(BxExtendedDocument::BxImageCrop).toList();
    if (values.size() != 4)
        return {};
    return {values.at(0).toDouble(), values.at(1).toDouble(), values.at(2).toDouble(), values.at(3).toDouble()};
}

QRectF imageSourceRect(const QSizeF &size, const BxImageCrop &crop)
{
    const QRectF whole(QPointF(0, 0), size);
    auto none = [](qreal v) { return std::abs(v) <= 1e-12; };
    if (none(crop.left) && none(crop.top) && none(crop.right) && none(crop.bottom))
        return whole;
    const QRectF part(size.width() * crop.left, size.height() * crop.top,
                      size.width() * (1 - crop.left - crop.right), size.height() * (1 - crop.top - crop.bottom));
    return part.isValid() ? part : whole;
}

} // namespace brixo::Doc
