// The words of a text box being typed into: the selection in it, words
// typed and removed (tracked as in the body while changes are tracked, the
// objects' rooms among them kept), the look set on selected words, and the
// box's paragraphs stored back into the shape.

#include "canvas/bxcanvasboxrooms_p.h"
#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtrackedchange.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxshapetext_p.h"
#include "text/bxtextlayouter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextLayout>

namespace brixo::Pennix {

using Doc::BxProperty;

// Yields one rectangle for each laid-out line the selection touches, in the coordinates that the
// box's origin is given in. The list is empty without a box being typed into, without a selection,
// or when the text has no layouter to ask for places.
QList<QRectF> BxExtendedCanvasPrivate::boxTextSelectionRects() const
{
    QList<QRectF> rects;
    if (!boxText || !boxText->text || boxText->anchor == boxText->position)
        return rects;
    Doc::BxTextLayouter *boxLayouter = BoxRooms::layouterOf(boxText->text.get());
    if (!boxLayouter)
        return rects;
    // The anchor may lie after the position when the selection was made backwards, so both ends
    // are put in order first.
    const int from = qMin(boxText->anchor, boxText->position);
    const int to = qMax(boxText->anchor, boxText->position);
    for (QTextBlock block = boxText->text->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QRectF r = boxLayouter->blockBoundingRect(block);
        const int start = qMax(from - block.position(), 0);
        // A block's length counts its paragraph separator, which no line shows, so the end stops
        // one short. For a block at 10 of length 6 and a selection from 12 to 30, start is 2 and
        // end is 5.
        const int end = qMin(to - block.position(), block.length() - 1);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = qMax(start, line.textStart());
            const int lineEnd = qMin(end, line.textStart() + line.textLength());
            // Passes over lines outside the selection, and also a block that the selection only
            // reaches the start of, where start and end are both 0.
            if (lineStart >= lineEnd)
                continue;
            const qreal x0 = line.cursorToX(lineStart);
            const qreal x1 = line.cursorToX(lineEnd);
            // In right-to-left words the later place has the smaller x, hence the minimum and the
            // absolute width. The line's y counts from its own layout, so the block's top, the
            // layouter's top margin and the box's origin are added.
            rects.append(QRectF(boxText->origin.x() + r.x() + qMin(x0, x1),
                                boxText->origin.y() + r.y() + boxLayouter->topMargin() + line.y(),
                                std::abs(x1 - x0), line.height()));
        }
    }
    return rects;
}

// Callers must have checked that boxText and its text exist. Both ends are held within the text,
// since edits may have shortened it, and the anchor stays the anchor, so the selection keeps its
// direction.
QTextCursor BxExtendedCanvasPrivate::boxTextCursor() const
{
    QTextDocument *text = boxText->text.get();
    // The character count includes the final paragraph separator, so five letters count as 6 and
    // the last place a cursor can take is 5.
    const int last = text->characterCount() - 1;
    QTextCursor cursor(text);
    cursor.setPosition(qBound(0, boxText->anchor, last));
    cursor.setPosition(qBound(0, boxText->position, last), QTextCursor::KeepAnchor);
    return cursor;
}

void BxExtendedCanvasPrivate::insertBoxWords(QTextCursor &cursor, const QString &words)
{
    // Words typed right after an object take the words' look, not its room.
    QTextCharFormat format = cursor.charFormat();
    if (BoxRooms::isRoom(format)) {
        QTextCursor before(cursor.document());
        before.setPosition(cursor.block().position());
        // Walks back over neighbouring rooms to the nearest character of words. In a block at 0
        // with "ab" and rooms at 2 and 3, a cursor at 4 stops at p = 2, whose format is that of
        // "b".
        for (int p = cursor.position() - 1; p > cursor.block().position(); --p) {
            if (!BoxRooms::isRoomAt(cursor.document(), p - 1)) {
                before.setPosition(p);
                break;
            }
        }
        format = before.charFormat();
        // With nothing but rooms before the cursor, the place stays at the block's start, where Qt
        // gives the format of the character after it, and that can be a room again.
        if (BoxRooms::isRoom(format))
            Doc::clearShapeCharacterKeys(format);
    }
    // The size stepped to at this place with nothing selected.
    const bool stepped = boxText && boxText->typingAt >= 0 && boxText->typingAt == cursor.position()
                         && !cursor.hasSelection();
    if (stepped)
        format.merge(boxText->typingLook);
    // Set after the neighbour's look is taken over, so words typed behind a tracked deletion
    // become an insertion (type 1) instead of inheriting type 2.
    if (isTracking()) {
        format.setProperty(BxProperty::HwpxTrackChangeType, 1);
        format.setProperty(BxProperty::HwpxTrackChangeAuthor, currentAuthorName());
        format.setProperty(BxProperty::BxTrackChangeDate, Doc::trackedChangeStampNow());
        hasTrackedChangeMarks = true;
    }
    cursor.insertText(words, format);
    // The stepped size moves along with the caret: three characters typed at 7 leave typingAt at
    // 10, so the next ones get it too. Words typed anywhere else drop it.
    if (boxText)
        boxText->typingAt = stepped ? cursor.position() : -1;
}

// Leaves every room in the selection in place and takes only the pieces between them: really
// removed, or just marked as deleted while changes are tracked. The cursor ends up without a
// selection at the start.
void BxExtendedCanvasPrivate::removeBoxWords(QTextCursor &cursor)
{
    QTextDocument *text = cursor.document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    // The rooms in the selection, which part it into pieces of words.
    QList<int> rooms;
    for (QTextBlock block = text->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !BoxRooms::isRoom(fragment.charFormat()))
                continue;
            // Neighbouring rooms of equal format share one fragment, and a fragment can reach
            // beyond the selection, so each position is tested by itself.
            for (int p = fragment.position(); p < fragment.position() + fragment.length(); ++p) {
                if (p >= from && p < to)
                    rooms.append(p);
            }
        }
    }
    // The selection's end closes the last piece. Selecting 3 to 10 with rooms at 5 and 8 gives 5,
    // 8, 10, hence the pieces 9–10, 6–8 and 3–5; without rooms the whole selection is one piece.
    rooms.append(to);
    QTextCharFormat mark;
    if (isTracking()) {
        mark.setProperty(BxProperty::HwpxTrackChangeType, 2);
        mark.setProperty(BxProperty::HwpxTrackChangeAuthor, currentAuthorName());
        mark.setProperty(BxProperty::BxTrackChangeDate, Doc::trackedChangeStampNow());
        hasTrackedChangeMarks = true;
    }
    // From the last piece back, so that the places before stay.
    for (qsizetype i = rooms.size() - 1; i >= 0; --i) {
        const int start = i > 0 ? rooms.at(i - 1) + 1 : from;
        const int end = rooms.at(i);
        if (start >= end)
            continue;
        QTextCursor piece(text);
        piece.setPosition(start);
        piece.setPosition(end, QTextCursor::KeepAnchor);
        // An empty mark means that changes are not tracked.
        if (mark.isEmpty())
            piece.removeSelectedText();
        else
            piece.mergeCharFormat(mark);
    }
    cursor.setPosition(from);
}

// The shape is held either by a paragraph's format or by a single character's format. Only the
// paragraph form stores the rooms, and an empty string leaves those already stored as they are.
void BxExtendedCanvasPrivate::storeBoxText(const QString &json, const QString &rooms)
{
    if (boxText->shapeBlock >= 0) {
        const QTextBlock shape = document->findBlockByNumber(boxText->shapeBlock);
        QTextBlockFormat f = shape.blockFormat();
        f.setProperty(BxProperty::BxShapeTextJson, json);
        if (!rooms.isEmpty())
            f.setProperty(BxProperty::BxBoxObjectRooms, rooms);
        QTextCursor at(document);
        at.setPosition(shape.position());
        // This replaces the whole block format, which is why it starts from a copy of the present
        // one.
        at.setBlockFormat(f);
    } else if (boxText->shapeCharacter >= 0) {
        QTextCursor at(document);
        at.setPosition(boxText->shapeCharacter);
        // Selects exactly the shape's character, so the format read is its own and the one set
        // reaches no neighbour.
        at.setPosition(boxText->shapeCharacter + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat was = at.charFormat();
        std::unique_ptr<Doc::BxShape> shape = Doc::shapeFromCharacter(was);
        if (shape) {
            shape->textBlocks.clear();
            for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array()) {
                if (std::unique_ptr<Doc::BxParagraph> paragraph = Doc::BxParagraph::fromJson(value.toObject()))
                    shape->textBlocks.push_back(std::move(paragraph));
            }
            at.setCharFormat(Doc::shapeCharacterFormat(*shape, was));
        }
    }
}

bool BxExtendedCanvasPrivate::formatBoxText(const QString &op, const QVariant &value)
{
    if (!boxText || !boxText->text || !isEditable())
        return false;
    // Nothing selected: a size step is kept for the words typed at the
    // caret, as the body's caret keeps one.
    const auto sizeAt = [this](const QTextCharFormat &format) {
        const double size = format.fontPointSize();
        if (size > 0)
            return size;
        // A format without a point size reports 0, and a default font sized in pixels reports -1,
        // so 10 is the last resort.
        const double fallback = boxText->text->defaultFont().pointSizeF();
        return fallback > 0 ? fallback : 10.0;
    };
    if (boxText->anchor == boxText->position) {
        if (op != QLatin1String("fontSizeStep") || value.toInt() == 0)
            return false;
        // A second step at the same caret builds on the first one's size, as the text itself does
        // not hold it yet.
        const bool stepped = boxText->typingAt == boxText->position && boxText->typingLook.fontPointSize() > 0;
        const double size = stepped ? boxText->typingLook.fontPointSize() : sizeAt(boxTextCursor().charFormat());
        boxText->typingLook.setFontPointSize(steppedFontSize(size, value.toInt()));
        boxText->typingAt = boxText->position;
        return true;
    }
    QTextCursor cursor = boxTextCursor();
    QTextCursor first(boxText->text.get());
    // A cursor reports the format of the character before it, so one past the start reads the
    // first selected character. That character decides for the whole selection: if it is bold, all
    // of it turns normal.
    first.setPosition(cursor.selectionStart() + 1);
    const QTextCharFormat current = first.charFormat();
    QTextCharFormat look;
    if (op == QLatin1String("bold")) {
        look.setFontWeight(current.fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold);
    } else if (op == QLatin1String("italic")) {
        look.setFontItalic(!current.fontItalic());
    } else if (op == QLatin1String("underline")) {
        look.setUnderlineStyle(current.fontUnderline() ? QTextCharFormat::NoUnderline
                                                       : QTextCharFormat::SingleUnderline);
    } else if (op == QLatin1String("fontFamily") && !value.toString().isEmpty()) {
        look.setFontFamilies(QStringList{value.toString()});
    } else if (op == QLatin1String("fontSize") && value.toDouble() > 0) {
        look.setFontPointSize(value.toDouble());
    } else if (op == QLatin1String("fontSizeStep") && value.toInt() != 0) {
        look.setFontPointSize(steppedFontSize(sizeAt(current), value.toInt()));
    } else {
        return false;
    }
    cursor.mergeCharFormat(look);
    // Has to be read before storeBoxText rewrites the paragraph's format, as followBoxRooms needs
    // the earlier one.
    const QTextFormat before = boxText->shapeBlock >= 0
        ? QTextFormat(document->findBlockByNumber(boxText->shapeBlock).blockFormat())
        : QTextFormat();
    QTextCursor group(document);
    // Storing the text and following its rooms become one undo step of the body.
    group.beginEditBlock();
    storeBoxText(Doc::shapeTextJson(*boxText->text), QString());
    followBoxRooms(before);
    group.endEditBlock();
    q->update();
    emit q->contentChanged();
    emit q->contentModified();
    return true;
}

} // namespace brixo::Pennix
