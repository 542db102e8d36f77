#include "text/bxshapetext_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxlaidoutcache_p.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxmodelfromtext.h"
#include "text/bxtextlayouter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <numeric>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// A text box's paragraphs are laid out on a page of their own, as tall as
// this: text that does not fit is not drawn.
constexpr qreal BoxPageHeight = 20000;

// A box's text is laid out as a document of its own, which could hold a
// shape of its own: this many levels are drawn.
constexpr int MaxShapeTextNesting = 2;
thread_local int shapeTextNesting = 0;

// A box's text laid out, with the height its content takes and where the
// rooms of its objects set as characters stand in it.
struct LaidOutBoxText
{
    std::unique_ptr<BxExtendedDocument> document;
    qreal used = 0;
    QList<QRectF> rooms;
};

// A room: the place of an object set as a character among a paragraph's
// words, and its size.
struct Room
{
    int paragraph = 0;
    int offset = 0;
    QSizeF size;
};

// The box's rooms (BxBoxObjectRooms), in their order; none at all when one
// of them cannot be read.
QList<Room> roomsOf(const QTextFormat &format)
{
    QList<Room> rooms;
    const QString text = format.stringProperty(P::BxBoxObjectRooms);
    if (text.isEmpty())
        return rooms;
    for (const QString &item : text.split(QLatin1Char(';'))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        bool ok[4] = {};
        const Room room{parts.value(0).toInt(&ok[0]), parts.value(1).toInt(&ok[1]),
                        QSizeF(parts.value(2).toDouble(&ok[2]), parts.value(3).toDouble(&ok[3]))};
        if (parts.size() != 4 || !ok[0] || !ok[1] || !ok[2] || !ok[3] || room.paragraph < 0 || room.offset < 0
            || !(room.size.width() >= 0 && room.size.width() < 10000)
            || !(room.size.height() >= 0 && room.size.height() < 10000))
            return {};
        rooms.append(room);
    }
    return rooms;
}

// Puts a room character for each room into the laid-out box text, at its
// place among its paragraph's characters (the end of the paragraph when it
// is shorter); returns the room characters' positions, in the rooms' order
// (-1 for a paragraph the box does not have).
QList<int> putRooms(QTextDocument *document, const QList<Room> &rooms)
{
    QList<int> positions(rooms.size(), -1);
    if (rooms.isEmpty())
        return positions;
    // In the order of their places, rooms at one place in their own order:
    // each goes in after those before it, which it does not move.
    QList<int> order(rooms.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rooms](int a, int b) {
        return std::make_pair(rooms.at(a).paragraph, rooms.at(a).offset)
               < std::make_pair(rooms.at(b).paragraph, rooms.at(b).offset);
    });
    QTextCursor cursor(document);
    int paragraph = -1;
    int put = 0; // rooms put into that paragraph so far
    for (int index : std::as_const(order)) {
        const Room &room = rooms.at(index);
        const QTextBlock block = document->findBlockByNumber(room.paragraph);
        if (!block.isValid())
            continue;
        if (room.paragraph != paragraph) {
            paragraph = room.paragraph;
            put = 0;
        }
        const int length = block.length() - 1 - put;
        cursor.setPosition(block.position() + std::min(room.offset, length) + put);
        positions[index] = cursor.position();
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          roomCharacterFormat(cursor.charFormat(), room.size));
        ++put;
    }
    return positions;
}

// The boxes' text laid out lately: a box is laid out again only when its
// text, its text box or its width changes.
using BoxTextCache = BxLaidOutCache<LaidOutBoxText, 64>;

thread_local int boxTextLayouts = 0;

// The box's paragraphs as a text document laid out `width` wide, or null
// when they hold no text.
std::unique_ptr<BxExtendedDocument> boxTextDocument(const QTextFormat &format, qreal width, int sourceFormat)
{
    BxDocument model;
    model.setSourceFormat(sourceFormat);
    BxSection *section = model.addSection();
    bool anyText = false;
    const QJsonArray paragraphs =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapeTextJson).toUtf8()).array();
    for (const QJsonValue &value : paragraphs) {
        std::unique_ptr<BxParagraph> paragraph = BxParagraph::fromJson(value.toObject());
        if (!paragraph)
            continue;
        anyText = anyText || !paragraph->plainText().trimmed().isEmpty();
        section->addBlock(std::move(paragraph));
    }
    if (!anyText)
        return nullptr;
    std::unique_ptr<BxExtendedDocument> document = buildExtendedDocument(model);
    auto *layouter = qobject_cast<BxTextLayouter *>(document->documentLayout());
    if (!layouter)
        return nullptr;
    layouter->setPageGeometry(width, BoxPageHeight, 0, 0, 0, 0);
    return document;
}

// The box's paragraphs laid out `width` wide, or null when they hold no
// text.
std::shared_ptr<LaidOutBoxText> layOutBoxText(const QTextFormat &format, qreal width, int sourceFormat)
{
    auto laidOut = std::make_shared<LaidOutBoxText>();
    laidOut->document = boxTextDocument(format, width, sourceFormat);
    if (!laidOut->document)
        return nullptr;
    auto *layouter = qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout());
    const QList<Room> rooms = roomsOf(format);
    const QList<int> positions = putRooms(laidOut->document.get(), rooms);
    ++boxTextLayouts;
    const QRectF last = layouter->blockBoundingRect(laidOut->document->lastBlock());
    // Objects floating in the box's first paragraph count as its content.
    laidOut->used = qMax<qreal>(qMax<qreal>(0, last.bottom()), format.doubleProperty(P::BxBoxContentExtent));
    // Each room stands on its line with its bottom on the line's baseline,
    // as an object set as a character does.
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        const QTextBlock block = laidOut->document->findBlock(positions.at(i));
        const QTextLayout *layout = block.layout();
        if (positions.at(i) < 0 || !block.isValid() || !layout) {
            laidOut->rooms.append(QRectF());
            continue;
        }
        const int at = positions.at(i) - block.position();
        const QTextLine line = layout->lineForTextPosition(at);
        if (!line.isValid()) {
            laidOut->rooms.append(QRectF());
            continue;
        }
        const QRectF r = layouter->blockBoundingRect(block);
        const QSizeF size = rooms.at(i).size;
        laidOut->rooms.append(QRectF(r.x() + line.cursorToX(at), r.y() + line.y() + line.ascent() - size.height(),
                                     size.width(), size.height()));
    }
    return laidOut;
}

} // namespace

int shapeTextLayoutCount()
{
    return boxTextLayouts;
}

namespace {

// A box's text laid out for the shape's rectangle `rect`: its layout, and
// where its top-left corner stands.
struct PlacedBoxText
{
    std::shared_ptr<LaidOutBoxText> laidOut;
    QPointF origin;
    qreal width = 0;
};

PlacedBoxText placeBoxText(const QTextFormat &format, const QRectF &rect, int sourceFormat)
{
    if (!format.hasProperty(P::BxShapeTextJson) || shapeTextNesting >= MaxShapeTextNesting)
        return {};
    const QJsonObject placement =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    const QString drawText = placement.value(QLatin1String("drawText")).toString();
    if (drawText.isEmpty())
        return {};
    // Text margins are HWP units (1/100 pt).
    const QHash<QString, QString> box = parseRawAttributes(drawText);
    const auto margin = [&box](const char *name) {
        const double value = box.value(QLatin1String(name)).toDouble() / 100.0;
        return value > 0 && value < 10000 ? value : 0.0;
    };
    const QRectF inner = rect.adjusted(margin("left"), margin("top"), -margin("right"), -margin("bottom"));
    if (inner.width() < 1 || inner.height() <= 0)
        return {};

    ++shapeTextNesting;
    const QString key = format.stringProperty(P::BxShapeTextJson) + QChar(0x1f) + drawText + QChar(0x1f)
        + QString::number(inner.width(), 'g', 10) + QChar(0x1f)
        + QString::number(format.doubleProperty(P::BxBoxContentExtent), 'g', 10) + QChar(0x1f)
        + format.stringProperty(P::BxBoxObjectRooms) + QChar(0x1f) + QString::number(sourceFormat);
    std::shared_ptr<LaidOutBoxText> laidOut = BoxTextCache::forThisThread().find(key);
    if (!laidOut) {
        laidOut = layOutBoxText(format, inner.width(), sourceFormat);
        if (laidOut)
            BoxTextCache::forThisThread().insert(key, laidOut);
    }
    --shapeTextNesting;
    if (!laidOut)
        return {};
    const qreal used = laidOut->used;
    const QString align = box.value(QStringLiteral("vertAlign"));
    qreal top = inner.top();
    if (align == QLatin1String("CENTER"))
        top += (inner.height() - used) / 2;
    else if (align == QLatin1String("BOTTOM"))
        top += inner.height() - used;
    return {laidOut, QPointF(inner.left(), top), inner.width()};
}

} // namespace

std::unique_ptr<BxExtendedDocument> shapeTextForEditing(const QTextFormat &format, const QRectF &rect,
                                                        int sourceFormat, QPointF *origin)
{
    const PlacedBoxText placed = placeBoxText(format, rect, sourceFormat);
    if (!placed.laidOut)
        return nullptr;
    ++shapeTextNesting;
    std::unique_ptr<BxExtendedDocument> document = boxTextDocument(format, placed.width, sourceFormat);
    // The objects set as characters among the words take their rooms, as
    // they do where the box is drawn.
    if (document)
        putRooms(document.get(), roomsOf(format));
    --shapeTextNesting;
    if (document && origin)
        *origin = placed.origin;
    return document;
}

QString shapeTextJson(const BxExtendedDocument &edited)
{
    const BxDocument model = modelFromExtendedDocument(edited);
    QJsonArray text;
    for (int s = 0; s < model.sectionCount(); ++s) {
        const BxSection *section = model.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            if (block && block->type() == BxBlockType::Paragraph)
                text.append(static_cast<const BxParagraph *>(block)->toJson());
        }
    }
    return compactJson(text);
}

QList<QRectF> shapeTextRooms(const QTextFormat &format, const QRectF &rect, int sourceFormat)
{
    const PlacedBoxText placed = placeBoxText(format, rect, sourceFormat);
    if (!placed.laidOut)
        return {};
    QList<QRectF> rooms;
    for (const QRectF &room : std::as_const(placed.laidOut->rooms))
        rooms.append(room.isNull() ? room : room.translated(placed.origin));
    return rooms;
}

void paintShapeText(QPainter *painter, const QTextFormat &format, const QRectF &rect, int sourceFormat)
{
    const PlacedBoxText placed = placeBoxText(format, rect, sourceFormat);
    if (!placed.laidOut)
        return;
    ++shapeTextNesting;
    auto *layouter = qobject_cast<BxTextLayouter *>(placed.laidOut->document->documentLayout());
    // Text beyond the box is cut off at its edges; Word lets it run on
    // (a text box's vertOverflow is "overflow" unless stated), and a box
    // that grows to fit its text may be stored lower than the text.
    painter->save();
    if (sourceFormat != int(BxFileFormat::Docx))
        painter->setClipRect(rect, Qt::IntersectClip);
    painter->translate(placed.origin);
    layouter->drawPage(painter, 0);
    painter->restore();
    --shapeTextNesting;
}

} // namespace brixo::Doc
