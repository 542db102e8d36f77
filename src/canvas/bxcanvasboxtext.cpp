// The words of a text box: a click on them puts the caret among them, and
// typing, Backspace, Delete, Enter, the arrows, Home and End edit the box's
// paragraphs until Escape, a click elsewhere or a command key leaves it;
// Shift with a move selects, and Ctrl+B, I and U set the selected words'
// look. The box's paragraphs are edited as a text document of their own,
// laid out as the box draws them; after each edit they go back into the
// shape, and the objects that stand in the box keep their place among its
// words.

#include "canvas/bxcanvasboxrooms_p.h"
#include "canvas/bxextendedcanvas_p.h"
#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxformatconversion.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxshapetext_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

// A press this close to the box's words, in points, is on them.
constexpr double kWordsSlackPt = 2.0;

// The number of the text box a shape carries (BxShapePlacement "box"), 0
// when none.
int boxNumberOf(const QTextFormat &format)
{
    const QJsonObject placement =
        QJsonDocument::fromJson(format.stringProperty(BxProperty::BxShapePlacement).toUtf8()).object();
    return placement.value(QLatin1String("box")).toInt();
}

// The record of a picture paragraph's picture (its place in a box among it).
QJsonObject pictureRecord(const QTextFormat &format)
{
    return QJsonDocument::fromJson(format.stringProperty(Doc::ImageModelJson).toUtf8()).object();
}

// An object that stands in a text box, at its place among the box's words.
struct BoxObject
{
    int block = -1; // a shape paragraph or picture paragraph in the box
    int floatIndex = -1; // a floating picture in the box
    int paragraph = 0;
    int offset = -1;
    int picture = -1; // the character of a picture paragraph's picture
};

// The objects that stand in the text box numbered `box`, in the document's
// order: shape and picture paragraphs, then floating pictures.
QList<BoxObject> objectsInBox(const Doc::BxExtendedDocument *document, int box)
{
    QList<BoxObject> objects;
    if (box <= 0)
        return objects;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        if (f.hasProperty(BxProperty::BxImageInBox)) {
            // A picture paragraph: its record is the picture character's.
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                    continue;
                const QJsonObject record = pictureRecord(fragment.charFormat());
                const int offset = record.value(QLatin1String("inBoxOffset")).toInt(-1);
                if (record.value(QLatin1String("inBoxOf")).toInt() == box && offset >= 0)
                    objects.append({b.blockNumber(), -1, record.value(QLatin1String("inBoxParagraph")).toInt(),
                                    offset, fragment.position()});
                break;
            }
            continue;
        }
        if (f.intProperty(BxProperty::BxBlockKind) != 7)
            continue;
        const QJsonObject record =
            QJsonDocument::fromJson(f.stringProperty(BxProperty::BxShapeGroupJson).toUtf8()).object();
        const int offset = record.value(QLatin1String("inBoxOffset")).toInt(-1);
        if (record.value(QLatin1String("inBoxOf")).toInt() == box && offset >= 0)
            objects.append({b.blockNumber(), -1, record.value(QLatin1String("inBoxParagraph")).toInt(), offset});
    }
    for (int i = 0; i < document->floats.size(); ++i) {
        const auto &image = document->floats.at(i).block;
        if (image && image->inBoxOf == box && image->inBoxOffset >= 0)
            objects.append({-1, i, image->inBoxParagraph, image->inBoxOffset});
    }
    return objects;
}

// The places (paragraph, offset) of a box's rooms (BxBoxObjectRooms), in
// their order.
QList<QPair<int, int>> roomPlacesOf(const QString &rooms)
{
    QList<QPair<int, int>> places;
    for (const QString &item : rooms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        places.append({parts.value(0).toInt(), parts.value(1).toInt()});
    }
    return places;
}

// Moves the drawn place of the object paragraph `block` in a box by `shift`.
void shiftBoxObject(QTextDocument *document, int block, QPointF shift)
{
    const QTextBlock drawn = block >= 0 ? document->findBlockByNumber(block) : QTextBlock();
    if (shift.isNull() || !drawn.blockFormat().hasProperty(BxProperty::BxBoxPicturePlace))
        return;
    QTextBlockFormat format = drawn.blockFormat();
    format.setProperty(BxProperty::BxBoxPicturePlace,
                       BoxRooms::shiftedPlace(format.stringProperty(BxProperty::BxBoxPicturePlace), shift));
    QTextCursor at(document);
    at.setPosition(drawn.position());
    at.setBlockFormat(format);
}

} // namespace

bool BxExtendedCanvasPrivate::enterBoxText(QPointF layoutPoint, int shapeCharacter)
{
    Doc::BxTextLayouter *l = layouter();
    if (!l || !document || !isEditable())
        return false;
    // The shapes under the point: the shape character pressed, or the shape
    // paragraphs whose shape holds the point, the one drawn last first.
    struct Candidate
    {
        int block = -1;
        int character = -1;
        QTextFormat format;
        QRectF rect;
        int sourceFormat = 0;
    };
    QList<Candidate> candidates;
    if (shapeCharacter >= 0 && shapeCharacter < document->characterCount() - 1) {
        QTextCursor at(document);
        at.setPosition(shapeCharacter);
        at.setPosition(shapeCharacter + 1, QTextCursor::KeepAnchor);
        // A shape set as a character draws its text by the HWPX rules.
        candidates.append({-1, shapeCharacter, at.charFormat(), shapeCharacterRect(shapeCharacter), 0});
    } else {
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            const QRectF r = l->shapeRect(b);
            if (r.isValid() && r.contains(layoutPoint))
                candidates.prepend({b.blockNumber(), -1, b.blockFormat(), r, l->shapeTextFormat()});
        }
    }
    for (const Candidate &c : std::as_const(candidates)) {
        if (!c.format.hasProperty(BxProperty::BxShapeTextJson))
            continue;
        QPointF origin;
        std::unique_ptr<Doc::BxExtendedDocument> text =
            Doc::shapeTextForEditing(c.format, c.rect, c.sourceFormat, &origin);
        Doc::BxTextLayouter *boxLayouter = BoxRooms::layouterOf(text.get());
        if (!boxLayouter)
            continue;
        // On the words: within the box's lines, not on its border or the
        // empty room around them.
        const QPointF local = layoutPoint - origin;
        const QRectF last = boxLayouter->blockBoundingRect(text->lastBlock());
        const QRectF words(0, 0, boxLayouter->contentWidth(), last.bottom());
        if (!words.adjusted(-kWordsSlackPt, -kWordsSlackPt, kWordsSlackPt, kWordsSlackPt).contains(local)
            || !c.rect.contains(layoutPoint))
            continue;
        const int position = boxLayouter->hitTest(local, Qt::FuzzyHit);
        if (position < 0)
            continue;
        boxText = std::make_unique<BoxText>();
        boxText->shapeBlock = c.block;
        boxText->shapeCharacter = c.character;
        boxText->text = std::move(text);
        boxText->origin = origin;
        boxText->position = qBound(0, position, boxText->text->characterCount() - 1);
        boxText->anchor = boxText->position;
        selectedImagePosition = -1;
        selectedShapeBlock = -1;
        selectedShapeCharacter = -1;
        selectedFloat = -1;
        emit q->imageSelectedChanged();
        q->update();
        return true;
    }
    return false;
}

void BxExtendedCanvasPrivate::leaveBoxText()
{
    if (!boxText)
        return;
    boxText.reset();
    q->update();
}

QRectF BxExtendedCanvasPrivate::boxTextCaretRect() const
{
    if (!boxText || !boxText->text)
        return {};
    Doc::BxTextLayouter *boxLayouter = BoxRooms::layouterOf(boxText->text.get());
    const QTextBlock block = boxText->text->findBlock(boxText->position);
    if (!boxLayouter || !block.isValid())
        return {};
    const QRectF r = boxLayouter->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const int offset = boxText->position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(offset) : QTextLine();
    if (!line.isValid())
        return {};
    return QRectF(boxText->origin.x() + r.x() + line.cursorToX(offset),
                  boxText->origin.y() + r.y() + boxLayouter->topMargin() + line.y(), 1.0, line.height());
}

bool BxExtendedCanvasPrivate::boxTextKey(QKeyEvent *event)
{
    if (!boxText || !boxText->text)
        return false;
    // The shape must still be there, as it was entered.
    bool shapeThere = false;
    if (boxText->shapeBlock >= 0) {
        const QTextBlock shape = document->findBlockByNumber(boxText->shapeBlock);
        shapeThere = shape.isValid() && shape.blockFormat().intProperty(BxProperty::BxBlockKind) == 7
                     && shape.blockFormat().hasProperty(BxProperty::BxShapeTextJson);
    } else if (boxText->shapeCharacter >= 0 && boxText->shapeCharacter < document->characterCount() - 1) {
        QTextCursor at(document);
        at.setPosition(boxText->shapeCharacter);
        at.setPosition(boxText->shapeCharacter + 1, QTextCursor::KeepAnchor);
        shapeThere = Doc::isShapeCharacter(at.charFormat());
    }
    if (!shapeThere) {
        leaveBoxText();
        return false;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QTextDocument *text = boxText->text.get();
    QTextCursor cursor = boxTextCursor();

    // Shift with an arrow, Home or End selects in the box.
    const auto move = [&](QTextCursor::MoveOperation operation) {
        cursor.movePosition(operation, shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        boxText->anchor = cursor.anchor();
        boxText->position = cursor.position();
        restartCaretBlink();
        q->update();
        return true;
    };
    if (key == Qt::Key_Escape) {
        leaveBoxText();
        return true;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left: return move(QTextCursor::PreviousCharacter);
        case Qt::Key_Right: return move(QTextCursor::NextCharacter);
        case Qt::Key_Up: return move(QTextCursor::Up);
        case Qt::Key_Down: return move(QTextCursor::Down);
        case Qt::Key_Home: return move(QTextCursor::StartOfLine);
        case Qt::Key_End: return move(QTextCursor::EndOfLine);
        default: break;
        }
    }

    // The edits. The objects in the box follow the words they stand among.
    QString typed;
    if (mods == Qt::NoModifier && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        for (const QChar ch : event->text()) {
            if (ch.isPrint() || ch == QChar::Space)
                typed.append(ch);
        }
    }
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
    const bool backspace = key == Qt::Key_Backspace && mods == Qt::NoModifier;
    const bool del = key == Qt::Key_Delete && mods == Qt::NoModifier;
    // Ctrl+B, Ctrl+I and Ctrl+U set the words selected in the box.
    if (mods == Qt::ControlModifier && !shift
        && formatBoxText(key == Qt::Key_B   ? QStringLiteral("bold")
                         : key == Qt::Key_I ? QStringLiteral("italic")
                         : key == Qt::Key_U ? QStringLiteral("underline")
                                            : QString(),
                         QVariant()))
        return true;
    if (typed.isEmpty() && !enter && !backspace && !del) {
        // A command key is the document's: the box is left first. Other
        // keys do nothing in a box.
        if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            leaveBoxText();
            return false;
        }
        return true;
    }
    if (!isEditable() || objectEditsBlocked())
        return true;

    // The objects that stand in this box, each at its place among the
    // box's words, followed through the edit.
    const QTextFormat shapeFormat = boxText->shapeBlock >= 0
        ? QTextFormat(document->findBlockByNumber(boxText->shapeBlock).blockFormat())
        : QTextFormat();
    const int box = boxText->shapeBlock >= 0 ? boxNumberOf(shapeFormat) : 0;
    struct Follower : BoxObject
    {
        QTextCursor place;
        int room = -1; // its room among the box's words (BxBoxObjectRooms)
    };
    QList<Follower> followers;
    for (const BoxObject &object : objectsInBox(document, box))
        followers.append({object, QTextCursor(), -1});
    // Each room of the box goes with the object that stood at its place.
    const QString roomsBefore = shapeFormat.stringProperty(BxProperty::BxBoxObjectRooms);
    QList<QPair<int, int>> roomPlaces = roomPlacesOf(roomsBefore);
    for (Follower &f : followers) {
        f.place = QTextCursor(text);
        f.place.setPosition(BoxRooms::wordPosition(text, f.paragraph, f.offset));
        f.room = int(roomPlaces.indexOf(qMakePair(f.paragraph, f.offset)));
        if (f.room >= 0)
            roomPlaces[f.room] = {-1, -1};
    }

    if (cursor.hasSelection()) {
        // The selected words go; the objects' rooms among them stay.
        removeBoxWords(cursor);
        if (enter)
            cursor.insertBlock();
        else if (!typed.isEmpty())
            insertBoxWords(cursor, typed);
    } else if (enter) {
        cursor.insertBlock();
    } else if (backspace) {
        // An object's room is stepped over, not deleted: the object stays.
        if (BoxRooms::isRoomAt(text, cursor.position() - 1)) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
        } else if (!cursor.atStart() && isTracking()) {
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            removeBoxWords(cursor);
        } else if (!cursor.atStart()) {
            cursor.deletePreviousChar();
        }
    } else if (del) {
        if (BoxRooms::isRoomAt(text, cursor.position())) {
            cursor.movePosition(QTextCursor::NextCharacter);
        } else if (cursor.position() < text->characterCount() - 1 && isTracking()) {
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            removeBoxWords(cursor);
            cursor.movePosition(QTextCursor::NextCharacter);
        } else if (cursor.position() < text->characterCount() - 1) {
            cursor.deleteChar();
        }
    } else {
        insertBoxWords(cursor, typed);
    }
    boxText->position = cursor.position();
    boxText->anchor = cursor.anchor();

    const QString json = Doc::shapeTextJson(*boxText->text);
    QTextCursor group(document);
    group.beginEditBlock();
    // How far each room moved: the objects in them are drawn that much
    // further.
    QList<QPointF> roomShifts;
    const QString roomsAfter = BoxRooms::roomsAfterEdit(text, roomsBefore);
    storeBoxText(json, roomsAfter);
    if (boxText->shapeBlock >= 0 && !roomsBefore.isEmpty())
        roomShifts = BoxRooms::roomShiftsOf(shapeFormat, document->findBlockByNumber(boxText->shapeBlock).blockFormat(),
                                  layouter() ? layouter()->shapeTextFormat() : 0);
    QList<QPair<int, QPair<int, int>>> movedFloats;
    for (const Follower &f : std::as_const(followers)) {
        shiftBoxObject(document, f.block, f.room >= 0 ? roomShifts.value(f.room) : QPointF());
        const auto [paragraph, offset] = BoxRooms::wordPlace(text, f.place.position());
        if (paragraph == f.paragraph && offset == f.offset)
            continue;
        if (f.block < 0) {
            movedFloats.append({f.floatIndex, {paragraph, offset}});
            continue;
        }
        if (f.picture >= 0) {
            QTextCursor at(document);
            at.setPosition(f.picture);
            at.setPosition(f.picture + 1, QTextCursor::KeepAnchor);
            QJsonObject record = pictureRecord(at.charFormat());
            record.insert(QStringLiteral("inBoxParagraph"), paragraph);
            record.insert(QStringLiteral("inBoxOffset"), offset);
            QTextCharFormat picture;
            picture.setProperty(Doc::ImageModelJson, Doc::compactJson(record));
            at.mergeCharFormat(picture);
            QTextBlockFormat format = at.block().blockFormat();
            format.setProperty(BxProperty::BxImageInBox, QStringLiteral("%1:%2").arg(box).arg(paragraph));
            at.setBlockFormat(format);
            continue;
        }
        const QTextBlock shape = document->findBlockByNumber(f.block);
        QTextBlockFormat format = shape.blockFormat();
        QJsonObject record =
            QJsonDocument::fromJson(format.stringProperty(BxProperty::BxShapeGroupJson).toUtf8()).object();
        record.insert(QStringLiteral("inBoxParagraph"), paragraph);
        record.insert(QStringLiteral("inBoxOffset"), offset);
        format.setProperty(BxProperty::BxShapeGroupJson, Doc::compactJson(record));
        QTextCursor at(document);
        at.setPosition(shape.position());
        at.setBlockFormat(format);
    }
    group.endEditBlock();
    if (!movedFloats.isEmpty()) {
        commitFloatEdit([movedFloats](QList<Doc::BxFloatingObject> &floats) {
            for (const auto &moved : movedFloats) {
                if (moved.first >= floats.size() || !floats[moved.first].block)
                    continue;
                std::unique_ptr<Doc::BxBlock> copy = floats[moved.first].block->clone();
                auto *image = static_cast<Doc::BxImage *>(copy.get());
                image->inBoxParagraph = moved.second.first;
                image->inBoxOffset = moved.second.second;
                floats[moved.first].block.reset(static_cast<Doc::BxImage *>(copy.release()));
            }
        });
    }
    restartCaretBlink();
    q->update();
    emit q->contentChanged();
    emit q->contentModified();
    return true;
}

// The look of the box's words changed, not their places: each object in a
// room of the box is drawn as far from where it stood as its room moved.
void BxExtendedCanvasPrivate::followBoxRooms(const QTextFormat &before)
{
    if (!boxText || boxText->shapeBlock < 0)
        return;
    QList<QPair<int, int>> roomPlaces = roomPlacesOf(before.stringProperty(BxProperty::BxBoxObjectRooms));
    if (roomPlaces.isEmpty())
        return;
    const QList<QPointF> shifts =
        BoxRooms::roomShiftsOf(before, document->findBlockByNumber(boxText->shapeBlock).blockFormat(),
                               layouter() ? layouter()->shapeTextFormat() : 0);
    for (const BoxObject &object : objectsInBox(document, boxNumberOf(before))) {
        const qsizetype room = roomPlaces.indexOf(qMakePair(object.paragraph, object.offset));
        if (room < 0)
            continue;
        roomPlaces[room] = {-1, -1};
        shiftBoxObject(document, object.block, shifts.value(room));
    }
}

} // namespace brixo::Pennix
