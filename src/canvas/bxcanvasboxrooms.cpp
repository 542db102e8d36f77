// The rooms that objects set as characters take among a text box's words,
// in the box's text as it is edited: where they stand, the places among
// the words they keep through an edit, and how far the objects in them
// move on the page.

#include "canvas/bxcanvasboxrooms_p.h"

#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxshapetext_p.h"
#include "text/bxtextlayouter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace brixo::Pennix::BoxRooms {

using Doc::BxProperty;

Doc::BxTextLayouter *layouterOf(const QTextDocument *document)
{
    return document ? qobject_cast<Doc::BxTextLayouter *>(document->documentLayout()) : nullptr;
}

// Whether a character of a box's edited text is the room of an object set
// as a character among the box's words (a room only: no drawing of its own).
bool isRoom(const QTextCharFormat &format)
{
    return Doc::isShapeCharacter(format) && !format.hasProperty(BxProperty::BxShapeKind);
}

bool isRoomAt(const QTextDocument *text, int position)
{
    if (position < 0 || position >= text->characterCount() - 1
        || text->characterAt(position) != QChar::ObjectReplacementCharacter)
        return false;
    const QTextBlock block = text->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.contains(position))
            return isRoom(fragment.charFormat());
    }
    return false;
}

// A place among the box's words (paragraph, offset counting no room) as a
// position of its edited text: before the rooms that stand there.
int wordPosition(const QTextDocument *text, int paragraph, int offset)
{
    const QTextBlock block = text->findBlockByNumber(qBound(0, paragraph, text->blockCount() - 1));
    int words = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        if (words >= offset)
            return fragment.position();
        if (isRoom(fragment.charFormat()))
            continue;
        if (offset - words <= fragment.length())
            return fragment.position() + offset - words;
        words += fragment.length();
    }
    return block.position() + block.length() - 1;
}

// The place among the box's words of a position of its edited text: its
// paragraph and the words before it there.
QPair<int, int> wordPlace(const QTextDocument *text, int position)
{
    const QTextBlock block = text->findBlock(position);
    int rooms = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.position() >= position)
            break;
        if (isRoom(fragment.charFormat()))
            rooms += qMin(fragment.position() + fragment.length(), position) - fragment.position();
    }
    return {block.blockNumber(), position - block.position() - rooms};
}

// The box's rooms (BxBoxObjectRooms: paragraph, offset, width and height of
// each, in the box's order) with each room's place as its character now
// stands in the edited text; the rooms as they were when the characters
// do not match them.
QString roomsAfterEdit(const QTextDocument *text, const QString &rooms)
{
    if (rooms.isEmpty())
        return rooms;
    QStringList items = rooms.split(QLatin1Char(';'));
    // The room characters stand in the order of their places, rooms at one
    // place in their own order.
    QList<QPair<QPair<int, int>, int>> order;
    for (int i = 0; i < items.size(); ++i) {
        const QStringList parts = items.at(i).split(QLatin1Char(':'));
        if (parts.size() != 4)
            return rooms;
        order.append({{parts.at(0).toInt(), parts.at(1).toInt()}, i});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    int k = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !isRoom(fragment.charFormat()))
                continue;
            for (int c = 0; c < fragment.length(); ++c, ++k) {
                if (k >= order.size())
                    return rooms;
                const QPair<int, int> place = wordPlace(text, fragment.position() + c);
                QStringList parts = items.at(order.at(k).second).split(QLatin1Char(':'));
                parts[0] = QString::number(place.first);
                parts[1] = QString::number(place.second);
                items[order.at(k).second] = parts.join(QLatin1Char(':'));
            }
        }
    }
    return k == order.size() ? items.join(QLatin1Char(';')) : rooms;
}

// How far each room of a box (BxBoxObjectRooms) moved between the box's
// formats `before` and `after` an edit, laid out as the document builder
// lays them out; none when their rooms cannot be compared.
QList<QPointF> roomShiftsOf(const QTextFormat &before, const QTextFormat &after, int sourceFormat)
{
    const QRectF box(0, 0, before.doubleProperty(BxProperty::BxShapeWidth),
                     before.doubleProperty(BxProperty::BxShapeHeight));
    const QList<QRectF> was = Doc::shapeTextRooms(before, box, sourceFormat);
    const QList<QRectF> now = Doc::shapeTextRooms(after, box, sourceFormat);
    QList<QPointF> shifts;
    if (was.size() != now.size())
        return shifts;
    for (qsizetype i = 0; i < was.size(); ++i)
        shifts.append(was.at(i).isNull() || now.at(i).isNull() ? QPointF() : now.at(i).topLeft() - was.at(i).topLeft());
    return shifts;
}

// A place of an object in a box's room ("vertRelTo|horzRelTo|y|x", as
// boxRoomPlacement writes it) moved by `shift`.
QString shiftedPlace(const QString &place, QPointF shift)
{
    QStringList parts = place.split(QLatin1Char('|'));
    if (parts.size() != 4)
        return place;
    parts[2] = QString::number(parts.at(2).toDouble() + shift.y(), 'g', 10);
    parts[3] = QString::number(parts.at(3).toDouble() + shift.x(), 'g', 10);
    return parts.join(QLatin1Char('|'));
}

} // namespace brixo::Pennix::BoxRooms
