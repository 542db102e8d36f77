/*
 * Moves text between the canvas and the clipboard, and removes it from the document. A copy goes
 * out as HTML and plain text, with two private formats beside them for the notes and for the
 * shapes set as characters. A rich paste puts the HTML in first, then sets shapes, bookmarks, kept
 * markup and notes by their distance from where the paste began, so that start position must be
 * taken after the old selection has gone. Bookmarks, note labels and kept markup are read before a
 * removal, since the document no longer tells them afterwards. While changes are tracked, selected
 * text is handed to deleteSelectionTracked instead of being removed.
 */
#include "canvas/bxextendedcanvas_p.h"
#include "text/bxinlineshapes_p.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace brixo::Pennix {

using Doc::BxProperty;

// copySelectionToClipboard writes the notes under this name and pasteHtml reads them by it, so
// both must go through this method.
QString BxExtendedCanvasPrivate::notesMimeType()
{
    return QStringLiteral("application/x-brixo-notes");
}

// Shapes set as characters go with a copy apart: the copy's HTML leaves
// their characters out. Each is kept with its place among the copied text
// (the characters before it, the shapes left out) and its character format,
// and with its captions, which stand in paragraphs of their own: the
// paragraph format and the pieces of text of each. A caption the selection
// reaches into comes with the HTML instead.
using ShapeCharacterPlaces = QList<QPair<int, QTextFormat>>;
using CaptionParagraph = QPair<QTextFormat, QList<QPair<QString, QTextFormat>>>;

static QString shapeCharactersMimeType()
{
    return QStringLiteral("application/x-brixo-shape-characters");
}

// Works on the positions from `from` up to but not including `to`. An empty result tells the
// caller that no shape was met and that the format can be left off the clipboard.
static QByteArray shapeCharactersPayload(QTextDocument *document, int from, int to)
{
    ShapeCharacterPlaces places;
    QList<QList<CaptionParagraph>> captions;
    QTextCursor at(document);
    for (int p = from; p < to; ++p) {
        // Pictures and other inline objects use this same character, so the character format
        // tested below decides whether it is a shape.
        if (document->characterAt(p) != QChar::ObjectReplacementCharacter)
            continue;
        // A cursor's charFormat() is that of the character before it, hence the position one past
        // the shape.
        at.setPosition(p + 1);
        if (!Doc::isShapeCharacter(at.charFormat()))
            continue;
        // Shapes already met are taken off the count. With a copy from 10 and shapes at 12 and 14,
        // the places are 12 - 10 - 0 = 2 and 14 - 10 - 1 = 3, which are offsets in the text
        // without shapes.
        places.append({int(p - from - places.size()), at.charFormat()});
        QList<CaptionParagraph> own;
        const QList<QTextBlock> blocks = Doc::shapeCaptionBlocks(document, p, p + 1);
        const QList<Doc::BxShapeCaption> taken = Doc::shapeCaptionsAt(document, p);
        // Block i and caption i are read as a pair, so the shorter list sets the end.
        for (qsizetype i = 0; i < taken.size() && i < blocks.size(); ++i) {
            const QTextBlock &block = blocks.at(i);
            // True when the selection touches the caption's paragraph, its closing separator
            // included. A caption at 20 with length 6 covers 20 to 25: a selection ending at 20
            // leaves it out, one ending at 21 reaches it.
            if (block.position() < to && from <= block.position() + block.length() - 1)
                continue;
            QList<QPair<QString, QTextFormat>> pieces;
            for (const auto &[text, format] : taken.at(i).pieces)
                pieces.append({text, format});
            own.append({taken.at(i).format, pieces});
        }
        // Appended even when empty, so that entry i here belongs to entry i of the places.
        captions.append(own);
    }
    if (places.isEmpty())
        return {};
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // pasteShapeCharacters reads in this same order. With the places first, the shapes can still
    // be pasted when the captions cannot be read.
    out << places << captions;
    return payload;
}

// A caption pasted with its shape carries no change of the copied text.
static QTextCharFormat withoutChange(const QTextFormat &format)
{
    QTextCharFormat piece = format.toCharFormat();
    piece.clearProperty(BxProperty::HwpxTrackChangeType);
    piece.clearProperty(BxProperty::HwpxTrackChangeAuthor);
    piece.clearProperty(BxProperty::BxTrackChangeDate);
    return piece;
}

// Puts the shapes copied with the text pasted from `from` back at their
// places in it, each with its captions; the cursor stays after the pasted
// text. Returns the captions put in, each selected.
static QList<QTextCursor> pasteShapeCharacters(QTextCursor &cursor, int from, const QByteArray &payload)
{
    // QMimeData gives an empty array for a format it does not hold, so a paste from another
    // program ends here.
    if (payload.isEmpty())
        return {};
    ShapeCharacterPlaces places;
    QList<QList<CaptionParagraph>> captions;
    QDataStream in(payload);
    in >> places;
    if (in.status() != QDataStream::Ok)
        return {};
    in >> captions;
    // Unreadable captions are dropped whole, and the shapes go in without them.
    if (in.status() != QDataStream::Ok)
        captions.clear();
    QTextDocument *document = cursor.document();
    // Taken before the first insertion: it is the end of the text that the places were counted in.
    const int end = cursor.position();
    // Each place follows the text as shapes and captions go in before it.
    QList<QTextCursor> targets;
    // All the cursors are set before anything goes in, because Qt moves a cursor along with text
    // inserted at or before it. Two neighbouring shapes share one place: the first insertion
    // pushes the second cursor behind it, which keeps their order.
    for (const auto &place : std::as_const(places)) {
        QTextCursor target(document);
        // The place comes from the clipboard, so it is held within the pasted text.
        target.setPosition(qBound(from, from + place.first, end));
        targets.append(target);
    }
    QList<QTextCursor> pasted;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QTextCharFormat shape = places.at(i).second.toCharFormat();
        // An entry that is no shape is passed over without being taken from the lists, so the
        // index still pairs shapes with captions.
        if (!Doc::isShapeCharacter(shape))
            continue;
        QTextCursor &at = targets[i];
        // Read before the insertion, which moves the cursor behind the shape; the captions are
        // asked for at the shape itself.
        const int position = at.position();
        at.insertText(QString(QChar::ObjectReplacementCharacter), shape);
        QList<Doc::BxShapeCaption> own;
        // value() gives an empty list past the end, which covers captions cleared above.
        for (const auto &[blockFormat, pieces] : captions.value(i)) {
            Doc::BxShapeCaption caption;
            caption.format = blockFormat.toBlockFormat();
            for (const auto &[text, charFormat] : pieces)
                caption.pieces.append({text, withoutChange(charFormat)});
            own.append(caption);
        }
        const QPair<int, int> range = Doc::insertShapeCaptions(document, position, own);
        if (range.second > range.first) {
            // Kept as a cursor rather than two numbers, so that the range follows text put in
            // before it later.
            QTextCursor caption(document);
            caption.setPosition(range.first);
            caption.setPosition(range.second, QTextCursor::KeepAnchor);
            pasted.append(caption);
        }
    }
    return pasted;
}

// Does nothing without a selection, so the clipboard keeps what it held.
void BxExtendedCanvasPrivate::copySelectionToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || cursor.isNull() || !cursor.hasSelection())
        return;
    auto *mime = new QMimeData;
    mime->setHtml(cursor.selection().toHtml());
    const QByteArray notes = notesClipboardPayload();
    if (!notes.isEmpty())
        mime->setData(notesMimeType(), notes);
    const QByteArray shapes = shapeCharactersPayload(document, cursor.selectionStart(), cursor.selectionEnd());
    if (!shapes.isEmpty())
        mime->setData(shapeCharactersMimeType(), shapes);
    // selectedText() parts paragraphs with U+2029, which other programs may not take as a line
    // end.
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    mime->setText(text);
    // The clipboard takes ownership of the data here; it must not be used or deleted afterwards.
    clipboard->setMimeData(mime, QClipboard::Clipboard);
}

// A deletion that starts outside tables never reaches into one, and one that
// starts in a table stops at its edge.
bool BxExtendedCanvasPrivate::trimSelectionAgainstTables()
{
    // Returns false when nothing is left to delete. With both ends in the same table no branch
    // applies, and the selection stays as it is.
    int s = cursor.selectionStart();
    int e = cursor.selectionEnd();
    auto tableAt = [this](int position) {
        QTextCursor c(document);
        c.setPosition(position);
        return c.currentTable();
    };
    QTextTable *ts = tableAt(s);
    QTextTable *te = tableAt(e);
    const int s0 = s;
    const int e0 = e;
    if (ts && te && ts != te) {
        // One before the first cell's position is the place in front of the table.
        e = te->firstCursorPosition().position() - 1;
    } else if (ts && !te) {
        // The start moves out behind the table: with cells from 20 to 60, a selection from 30 to
        // 80 becomes 61 to 80.
        s = ts->lastCursorPosition().position() + 1;
    } else if (!ts && te) {
        // With cells from 20 on, a selection from 10 to 30 becomes 10 to 19.
        e = te->firstCursorPosition().position() - 1;
    } else if (!ts && !te) {
        // Both ends stand outside tables, but a table may lie between them. The first one met
        // among the root frame's children decides, and the search ends there.
        for (QTextFrame *frame : document->rootFrame()->childFrames()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table)
                continue;
            const int first = table->firstCursorPosition().position();
            const int last = table->lastCursorPosition().position();
            if (first - 1 < e && s < last + 1) {
                // Words before the table win over words after it. With cells from 20 to 60, a
                // selection from 10 to 80 becomes 10 to 19, while one from 19 to 80 has nothing in
                // front and becomes 61 to 80.
                if (s < first - 1)
                    e = first - 1;
                else
                    s = last + 1;
                break;
            }
        }
    }
    if (s == s0 && e == e0)
        return true;
    if (e <= s)
        return false;
    // The anchor goes to the start, so a trimmed selection runs forwards whichever way it was
    // made.
    cursor.setPosition(s);
    cursor.setPosition(e, QTextCursor::KeepAnchor);
    return true;
}

// Deletes the selection or, without one, the character after or before the caret. There are three
// ways through: tracked changes, a selection, and a single character. A shape beside the caret is
// turned into a selection first so that it takes the second way. Callers use the result to decide
// whether notes need renumbering.
bool BxExtendedCanvasPrivate::deleteSelectionOrCharacter(bool forward)
{
    if (!document || cursor.isNull())
        return false;
    const bool tracking = isTracking();
    // paintChangeBars draws nothing until this is set.
    if (tracking)
        hasTrackedChangeMarks = true;
    if (cursor.hasSelection() && !trimSelectionAgainstTables())
        return false;
    // Hidden letters are not seen: Delete and Backspace pass over them to
    // the character the user sees beside the caret, and the caret stays
    // where it was seen.
    int rest = -1;
    if (!cursor.hasSelection()) {
        const QTextBlock block = cursor.block();
        int at = cursor.position();
        if (forward) {
            while (isHiddenCharacter(block, at))
                ++at;
            if (at != cursor.position()) {
                // With the caret at 5 and hidden letters at 5 and 6, the deletion happens at 7 and
                // the caret is set back to 5 at the end.
                rest = cursor.position();
                cursor.setPosition(at);
            }
        } else {
            // Stops at the paragraph's start, so Backspace there still joins the paragraph to the
            // one before.
            while (at > block.position() && isHiddenCharacter(block, at - 1))
                --at;
            cursor.setPosition(at);
        }
    }
    if (tracking) {
        // The tracked deletion works on a selection, so one character is selected for it.
        if (!cursor.hasSelection())
            cursor.movePosition(forward ? QTextCursor::NextCharacter
                                        : QTextCursor::PreviousCharacter,
                                QTextCursor::KeepAnchor);
        // At the document's edge the cursor cannot move and there is nothing to mark.
        if (!cursor.hasSelection())
            return false;
        deleteSelectionTracked(forward);
        return true;
    }
    if (!cursor.hasSelection()) {
        // A shape set as a character goes with its captions.
        const int at = forward ? cursor.position() : cursor.position() - 1;
        QTextCursor shape(document);
        // Backspace at the document's start gives -1, and the upper bound keeps at + 1 a position
        // a cursor can take.
        if (at >= 0 && at + 1 < document->characterCount()
            && document->characterAt(at) == QChar::ObjectReplacementCharacter) {
            shape.setPosition(at);
            shape.setPosition(at + 1, QTextCursor::KeepAnchor);
            if (Doc::isShapeCharacter(shape.charFormat()))
                cursor = shape;
        }
    }
    // The body's last paragraph keeps its end before the notes: the first
    // note's words do not run on into it, nor the note into the body.
    int from = cursor.selectionStart();
    int to = cursor.selectionEnd();
    if (!cursor.hasSelection()) {
        // The single character as a range, so that the test for the notes serves both cases.
        from = forward ? cursor.position() : cursor.position() - 1;
        to = from + 1;
    }
    // True when the range ends exactly where the first note begins, so its last character is the
    // body's closing paragraph separator.
    const QTextBlock after = document->findBlock(to);
    if (from >= 0 && to > from && after.isValid() && after.position() == to && isNoteStyled(after)
        && !isNoteStyled(after.previous())) {
        // That separator alone was to go, so nothing is deleted.
        if (to - 1 <= from)
            return false;
        // Runs again without the separator: with the first note at 41, a range from 35 to 41
        // becomes 35 to 40. Position 40 lies in the body's paragraph, so the test does not hold a
        // second time.
        cursor.setPosition(from);
        cursor.setPosition(to - 1, QTextCursor::KeepAnchor);
        return deleteSelectionOrCharacter(forward);
    }
    if (cursor.hasSelection()) {
        const QTextBlock first = document->findBlock(from);
        // A format is kept aside only if the paragraph goes from its very start; otherwise its
        // beginning stays and holds the format itself.
        const QTextBlockFormat going = first.position() == from ? first.blockFormat() : QTextBlockFormat();
        // Paragraphs going from the first one's start leave the last one's
        // paragraph, in its style: words typed into it where nothing of it
        // stays take its letters too, not those of the first words going.
        const QTextBlock last = document->findBlock(to);
        const bool leavesTheLast = first.position() == from && last != first;
        QTextCharFormat lastLetters;
        if (leavesTheLast) {
            QTextCursor at(last);
            at.setPosition(to);
            lastLetters = Doc::typedTextFormat(at);
        }
        // A bookmark whose words all go stays, as a point where they stood.
        const QStringList marks = Doc::bookmarksOnlyInSelection(cursor);
        // So does the kept markup of a run whose first words go.
        const std::optional<Doc::BxKeptMarkupCarry> kept = Doc::keptMarkupBeyondSelection(cursor);
        // What must be known of the old text has been read by now. The edit block makes the
        // removal and the repairs one undo step.
        cursor.beginEditBlock();
        Doc::removeSelectionWithShapeCaptions(cursor);
        Doc::keepBreakOfDeletedParagraph(cursor, going);
        Doc::setBookmarkPoints(cursor, marks);
        Doc::putKeptMarkup(cursor, kept);
        // A length of 1 is the separator alone, so the paragraph is empty and has no letters to
        // take a format from.
        if (leavesTheLast && cursor.block().length() == 1) {
            cursor.setBlockCharFormat(lastLetters);
            cursor.setCharFormat(lastLetters);
        }
        cursor.endEditBlock();
        return true;
    }
    // The count tells whether something went: at the document's edge the delete calls change
    // nothing.
    const int before = document->characterCount();
    // A second cursor spans the character, so the bookmarks and markup can be looked up while the
    // real one stays unselected.
    QTextCursor character(cursor);
    character.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                           QTextCursor::KeepAnchor);
    const QStringList marks = Doc::bookmarksOnlyInSelection(character);
    const std::optional<Doc::BxKeptMarkupCarry> kept = Doc::keptMarkupBeyondSelection(character);
    const bool grouped = !marks.isEmpty() || kept;
    if (grouped)
        cursor.beginEditBlock();
    if (forward)
        cursor.deleteChar();
    else
        cursor.deletePreviousChar();
    if (grouped) {
        Doc::setBookmarkPoints(cursor, marks);
        Doc::putKeptMarkup(cursor, kept);
        cursor.endEditBlock();
    }
    if (rest >= 0)
        cursor.setPosition(rest);
    return document->characterCount() != before;
}

// Sets points for those of the names that the document lacks now, so a bookmark still present is
// not moved.
void BxExtendedCanvasPrivate::leaveReplacedBookmarks(int at, const QStringList &names)
{
    if (names.isEmpty() || !document)
        return;
    const QStringList missing = Doc::bookmarksMissing(document, names);
    if (missing.isEmpty())
        return;
    QTextCursor place(document);
    // The last position a cursor can take is characterCount() - 1.
    place.setPosition(qBound(0, at, document->characterCount() - 1));
    Doc::setBookmarkPoints(place, missing);
}

// Renumbers the notes after a deletion, within the same undo step. Under tracking the list of
// kinds stays empty and the plain deletion runs.
bool BxExtendedCanvasPrivate::deleteWithNotes(bool forward)
{
    const QStringList kinds = isTracking() ? QStringList() : noteStylesAtSelection(forward);
    if (kinds.isEmpty())
        return deleteSelectionOrCharacter(forward);
    // The notes no reference referred to before stay.
    const QHash<QString, QSet<QString>> strays = unreferencedNoteLabels(kinds);
    cursor.beginEditBlock();
    const bool deleted = deleteSelectionOrCharacter(forward);
    if (deleted)
        renumberNoteStyles(kinds, strays);
    cursor.endEditBlock();
    return deleted;
}

void BxExtendedCanvasPrivate::pasteHtml(const QMimeData *mime)
{
    cursor.beginEditBlock();
    // Read before the selection goes, while the caret still stands where the user would type.
    const QTextCharFormat field = q->formFieldFormatForTyping();
    const bool tracking = isTracking();
    const QStringList kinds =
        cursor.hasSelection() && !tracking ? noteStylesAtSelection(true) : QStringList();
    const QHash<QString, QSet<QString>> strays = unreferencedNoteLabels(kinds);
    const QStringList marks =
        cursor.hasSelection() && !tracking ? Doc::bookmarksOnlyInSelection(cursor) : QStringList();
    const std::optional<Doc::BxKeptMarkupCarry> kept =
        tracking ? std::nullopt : Doc::keptMarkupBeyondSelection(cursor);
    if (cursor.hasSelection()) {
        if (tracking)
            deleteSelectionTracked();
        else
            cursor.removeSelectedText();
    }
    renumberNoteStyles(kinds, strays);
    // Pasted at a place a Word row leaves empty, it goes into the row's cell.
    leaveGridPlaceholder();
    // Removing the selection and leaving the placeholder may both move the cursor, so the start is
    // read after them. The shapes' places count from here.
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment::fromHtml(mime->html()));
    const QList<QTextCursor> captions = pasteShapeCharacters(cursor, start, mime->data(shapeCharactersMimeType()));
    const int end = cursor.position();
    if (field.hasProperty(BxProperty::BxFormFieldKind)) {
        // Just the two field properties are merged over the pasted range, which otherwise keeps
        // its own formatting.
        QTextCharFormat keep;
        keep.setProperty(BxProperty::BxFormFieldName,
                         field.property(BxProperty::BxFormFieldName));
        keep.setProperty(BxProperty::BxFormFieldKind,
                         field.property(BxProperty::BxFormFieldKind));
        QTextCursor c(document);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.mergeCharFormat(keep);
    }
    leaveReplacedBookmarks(start, marks);
    Doc::putKeptMarkup(cursor, kept);
    if (tracking) {
        markTrackedInsertion(start, end);
        // The captions are marked by their own ranges, because they stand in paragraphs apart from
        // the pasted words.
        for (const QTextCursor &caption : captions)
            markTrackedInsertion(caption.selectionStart(), caption.selectionEnd());
    }
    pasteNotes(start, cursor.position(), mime->data(notesMimeType()), tracking);
    ensureCaretVisibleDeferred();
    overlayRevision = -1;
    q->update();
    emit q->contentModified();
    cursor.endEditBlock();
}

// Runs an edit command by its name. An unknown name still commits the text being composed but
// edits nothing further.
void BxExtendedCanvas::applyVmEdit(const QString &op, const QVariant &value)
{
    Q_UNUSED(value)
    d->skipNextRebuild = true;
    d->scheduleCaretStateRefresh();
    if (!d->document || d->cursor.isNull())
        return;
    d->commitPreedit();
    const bool changes = op == QLatin1String("cut") || op == QLatin1String("paste")
        || op == QLatin1String("pastePlain");
    if (changes && (d->isViewModelReadOnly() || canvasFormModeLockedHere()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (op == QLatin1String("selectAll")) {
        d->cursor.select(QTextCursor::Document);
        d->selecting = d->cursor.hasSelection();
        update();
        emit selectingChanged(d->selecting);
    } else if (op == QLatin1String("copy")) {
        if (clipboard && d->cursor.hasSelection())
            d->copySelectionToClipboard();
    } else if (op == QLatin1String("cut")) {
        // Without a clipboard to hold the words, cut leaves them in the document.
        if (!clipboard || !d->cursor.hasSelection())
            return;
        d->copySelectionToClipboard();
        // The edit blocks opened further down nest in this one, so the cut is undone in one step.
        d->cursor.beginEditBlock();
        d->deleteWithNotes(true);
        d->overlayRevision = -1;
        update();
        emit contentModified();
        d->cursor.endEditBlock();
    } else if (op == QLatin1String("paste") || op == QLatin1String("pastePlain")) {
        if (!clipboard)
            return;
        const QMimeData *mime = clipboard->mimeData(QClipboard::Clipboard);
        const bool rich = op == QLatin1String("paste") && mime;
        d->leaveGridPlaceholder();
        if (rich && mime->hasImage()) {
            // A clipboard may offer a picture and HTML together. The picture is taken only if the
            // HTML has no words; if it cannot be inserted, the paste goes on to the HTML or the
            // plain text.
            const bool wordsInHtml = mime->hasHtml()
                && !QTextDocumentFragment::fromHtml(mime->html()).toPlainText().trimmed().isEmpty();
            if (!wordsInHtml) {
                const QImage image = qvariant_cast<QImage>(mime->imageData());
                if (!image.isNull() && canvasInsertImage(image, QString(), 0, 0))
                    return;
            }
        }
        if (rich && mime->hasHtml()) {
            d->pasteHtml(mime);
            return;
        }
        // Reached by pastePlain, and by paste when there is no HTML.
        const QString text = clipboard->text(QClipboard::Clipboard);
        if (text.isEmpty())
            return;
        d->insertTypedText(text);
        d->ensureCaretVisibleDeferred();
        d->overlayRevision = -1;
        update();
        emit contentModified();
    }
}

} // namespace brixo::Pennix
