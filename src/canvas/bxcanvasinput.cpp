// Keyboard and input-method handling of the canvas: key presses become caret
// moves, edits and commands; typed and composed text goes through one entry,
// insertTypedText, which knows the undo grouping, note references, form
// fields and tracked changes.

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxtrackedchange.h"
#include "text/bxformatconversion.h"
#include "text/bxinlineshapes_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <optional>

namespace brixo::Pennix {

using Doc::BxProperty;

// Shift+Return breaks the line inside the paragraph.
constexpr char16_t kLineSeparator = 0x2028;
// Shift+Tab moves the paragraph back by this much.
constexpr double kOutdentStepPt = 20.0;
constexpr double kZoomKeyStep = 0.1;
constexpr double kZoomKeyMax = 4.0;
constexpr double kZoomKeyMin = 0.25;
// Auto-correct looks at most this far back from the caret.
constexpr int kAutoCorrectSpan = 8;

// Tells a modifier pressed on its own from a key that does something. Such a press must not drop
// the selection toolbar's anchor, reach the text box handler or raise the edit refusal. Lock keys
// are not in the list and count as ordinary keys.
static bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta
        || key == Qt::Key_Alt || key == Qt::Key_AltGr;
}

// The caret move of an arrow, Home or End key; with Ctrl they move by words,
// paragraphs and to the ends of the document.
static std::optional<QTextCursor::MoveOperation> caretMoveForKey(int key, bool ctrl)
{
    // No value means the key is no caret key, and the caller goes on to its next test. Page Up and
    // Page Down are left out on purpose of this table: they scroll and are handled separately.
    switch (key) {
    case Qt::Key_Home: return ctrl ? QTextCursor::Start : QTextCursor::StartOfLine;
    case Qt::Key_End: return ctrl ? QTextCursor::End : QTextCursor::EndOfLine;
    case Qt::Key_Left: return ctrl ? QTextCursor::PreviousWord : QTextCursor::Left;
    case Qt::Key_Up: return ctrl ? QTextCursor::StartOfBlock : QTextCursor::Up;
    case Qt::Key_Right: return ctrl ? QTextCursor::NextWord : QTextCursor::Right;
    case Qt::Key_Down: return ctrl ? QTextCursor::EndOfBlock : QTextCursor::Down;
    default: return std::nullopt;
    }
}

// ---- form fields ----------------------------------------------------------------

static QTextCharFormat typedFieldFormatAt(Doc::BxExtendedDocument *document, int position)
{
    // The position names the character after it. characterCount() includes the closing paragraph
    // separator, so position count - 1 is the end of the document and has no character to look at.
    if (!document || position < 0 || position >= document->characterCount() - 1)
        return {};
    // QTextCursor::charFormat() reports the character before the cursor's position. Selecting one
    // character forward therefore yields the format of the character at the given position, not
    // that of its left neighbour.
    QTextCursor c(document);
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat f = c.charFormat();
    return f.hasProperty(BxProperty::BxFormFieldKind) ? f : QTextCharFormat();
}

// Callers test isValid() and not the text: an invalid value means there is no field here, while a
// field without a name still yields a valid, empty string.
QVariant BxExtendedCanvasPrivate::formFieldNameAt(int position) const
{
    const QTextCharFormat f = typedFieldFormatAt(document, position);
    if (!f.hasProperty(BxProperty::BxFormFieldKind))
        return {};
    return f.stringProperty(BxProperty::BxFormFieldName);
}

// Fields have no list of their own; they are found by walking the characters and comparing names.
// With "ab", field X at 2 to 3, "cd" and field Y at 6 to 7, a caret at 3 goes forward past X to 4,
// over the gap, and stops at 6. Backward from 7 it leaves Y at 6, crosses the gap to 4 and runs
// through X to its start at 2. Touching fields of the same name count as one.
bool BxExtendedCanvasPrivate::goToAdjacentFormField(bool backward)
{
    if (!document || cursor.isNull())
        return false;
    const int count = document->characterCount();
    if (count < 2)
        return false;
    auto f = [this](int p) { return formFieldNameAt(p); };
    int n = cursor.position();
    // A caret just behind a field's last character still belongs to that field, so going backward
    // from there leaves it instead of stopping at its own start. Where two fields touch, the one
    // after the caret wins.
    const QVariant current = f(n).isValid() ? f(n) : f(n - 1);
    if (!backward) {
        while (n < count - 1 && f(n).isValid() && f(n) == current)
            ++n;
        while (n < count - 1 && !f(n).isValid())
            ++n;
        // The search works on a plain number, so failing here leaves the caret and any selection
        // as they were.
        if (!(n < count - 1 && f(n).isValid()))
            return false;
    } else {
        while (n >= 1 && f(n - 1).isValid() && f(n - 1) == current)
            --n;
        while (n >= 1 && !f(n - 1).isValid())
            --n;
        if (n < 1 || !f(n - 1).isValid())
            return false;
        // The walk back has reached the end of the previous field. It goes on to the field's first
        // character, so that both directions put the caret at the start of a field.
        const QVariant previous = f(n - 1);
        while (n >= 1 && f(n - 1) == previous)
            --n;
    }
    cursor.setPosition(n);
    ensureCaretVisible();
    scheduleCaretStateRefresh();
    q->update();
    return true;
}

// ---- typed text ----------------------------------------------------------------

static bool startsUndoStep(const QString &text)
{
    // Text of several characters, such as a pasted or composed word, is a step of its own. A
    // single letter or digit is not: "a" gives false, while "ab", "," and a space give true. A
    // character outside the basic plane takes two QChars and counts as several.
    if (text.size() != 1)
        return true;
    const QChar c = text.at(0);
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

// A place a Word row leaves empty in the grid (before its first cell or after
// its last) is no cell: text typed there goes to the row's nearest cell, at
// the side the place stands on.
void BxExtendedCanvasPrivate::leaveGridPlaceholder()
{
    // With a selection the typed text replaces what is selected, so the caret is not moved here.
    if (cursor.hasSelection())
        return;
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell here = table->cellAt(cursor);
    if (!here.isValid() || !here.format().boolProperty(BxProperty::BxCellGridPlaceholder))
        return;
    const int row = here.row();
    // Right is searched before left. A place before the row's first cell finds that cell and
    // enters it at its start; a place after the last finds nothing to the right and falls to the
    // second loop, which enters the nearest cell at its end. If neither loop finds a cell, the
    // caret stays.
    for (int c = here.column() + 1; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // For a grid place covered by a merged cell, cellAt() returns the covering cell, whose
        // row() is its top row. Comparing rows skips a cell that only reaches down from a row
        // above, so the text stays in this row.
        if (cell.isValid() && cell.row() == row && !cell.format().boolProperty(BxProperty::BxCellGridPlaceholder)) {
            cursor = cell.firstCursorPosition();
            return;
        }
    }
    for (int c = here.column() - 1; c >= 0; --c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.isValid() && cell.row() == row && !cell.format().boolProperty(BxProperty::BxCellGridPlaceholder)) {
            cursor = cell.lastCursorPosition();
            return;
        }
    }
}

// Callers check the edit gate before this and announce the change after it. The order inside
// matters: what the replaced text carried (bookmarks, kept markup, note styles) is read while the
// selection still exists, then the caret is brought to a proper place and format, then the text
// goes in by one of the tracked, form field or plain routes, and last the collected things are put
// back and the notes relabelled.
void BxExtendedCanvasPrivate::insertTypedText(const QString &text)
{
    if (!document || cursor.isNull() || text.isEmpty())
        return;
    leaveGridPlaceholder();
    // A run of letters stays one undo step: only a word break (or text that
    // replaces a selection) opens an edit block, which Qt's undo stack never
    // merges into what came before; the letters after it join it.
    const bool grouped = startsUndoStep(text) || cursor.hasSelection();
    if (grouped)
        cursor.beginEditBlock();
    // The placeholder of a new header or footer only marks where the words
    // go: they take the format of its paragraph's style.
    if (selectsStoryPlaceholder())
        clearStoryPlaceholder();
    // The bookmarks of the words typed over stay where those words stood.
    const int replacedAt = cursor.selectionStart();
    // Read now because the insertion destroys the selection this depends on. The list stays empty
    // for a cell selection and while changes are tracked, which take other routes below.
    const QStringList replacedMarks = cursor.hasSelection() && !cursor.hasComplexSelection() && !isTracking()
                                          ? Doc::bookmarksOnlyInSelection(cursor)
                                          : QStringList();
    // And the kept markup of a run whose first words are typed over stays
    // among the words after them.
    const std::optional<Doc::BxKeptMarkupCarry> replacedMarkup =
        !cursor.hasComplexSelection() && !isTracking() ? Doc::keptMarkupBeyondSelection(cursor) : std::nullopt;

    // Typing over a selection that holds note references takes the format of
    // its first ordinary text, never a reference's, and the remaining notes
    // are relabelled.
    QStringList noteStyles;
    QHash<QString, QSet<QString>> strayNotes;
    if (cursor.hasSelection() && !cursor.hasComplexSelection() && !isTracking()) {
        // Both lists describe the notes as they are before the removal. They are handed to
        // renumberNoteStyles() at the end, when the old state can no longer be read from the
        // document.
        noteStyles = noteStylesAtSelection(false);
        strayNotes = unreferencedNoteLabels(noteStyles);
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        bool holdsReference = !noteStyles.isEmpty() || isNoteReferenceFormat(cursor.charFormat());
        QTextCharFormat plain;
        bool plainFound = false;
        for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end;
             b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // Skips fragments that merely touch the selection. For a selection from 10 to 20,
                // a fragment covering 5 to 10 ends at the start and is left out, as is one
                // beginning at 20, while one covering 18 to 25 overlaps and counts.
                if (frag.position() + frag.length() <= start || frag.position() >= end)
                    continue;
                if (!isNoteReferenceFormat(frag.charFormat()) && !plainFound) {
                    plain = frag.charFormat();
                    plainFound = true;
                }
            }
        }
        if (holdsReference) {
            // Removed here instead of by insertText(), because the format has to be set on a bare
            // caret: with the selection still in place, setCharFormat() would restyle the selected
            // text. If only references were selected, no ordinary format was found and the check
            // for a caret behind a reference, further down, still applies.
            cursor.removeSelectedText();
            if (plainFound)
                cursor.setCharFormat(plain);
        }
    }

    // Asked afresh, since the branch above may have just turned the selection into a bare caret.
    if (!cursor.hasSelection())
        leaveNoteMark();

    // Typing right after a note reference does not grow the reference.
    if (!cursor.hasSelection() && isNoteReferenceFormat(cursor.charFormat())) {
        // The link target identifies the reference. If the character after the caret has the same
        // target, the caret stands within the reference and the format is left alone; otherwise it
        // stands behind it and needs another one.
        const QString href = cursor.charFormat().anchorHref();
        const QTextBlock para = cursor.block();
        const bool atEnd = cursor.atBlockEnd();
        bool inside = false;
        // At the end of a paragraph the next position belongs to another paragraph or lies past
        // the document, so it must not be looked at.
        if (!atEnd) {
            QTextCursor next(document);
            next.setPosition(cursor.position() + 1);
            inside = next.charFormat().anchorHref() == href;
        }
        if (!inside) {
            // Finds where the reference begins, to borrow the format of the text in front of it.
            // With a paragraph starting at 0, "word" at 0 to 3 and the mark "1" at 4, the caret at
            // 5 gives r = 4, and a cursor at 4 reports the format of the "d".
            int r = cursor.position();
            for (auto it = para.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (frag.position() + frag.length() == cursor.position()
                    && frag.charFormat().anchorHref() == href)
                    r = frag.position();
            }
            QTextCharFormat typing;
            // A reference that opens its paragraph has no text before it there, so the paragraph's
            // own character format is used instead of anything from the paragraph above.
            if (r == para.position()) {
                typing = para.charFormat();
            } else {
                QTextCursor at(document);
                at.setPosition(r);
                typing = at.charFormat();
            }
            // The text before the reference may itself be a link; clearing the anchor keeps the
            // typed words from becoming part of it.
            typing.setAnchor(false);
            typing.setAnchorHref(QString());
            cursor.setCharFormat(typing);
        }
    }

    // Text typed into a cell selection replaces the cells' content and lands
    // in the first of them.
    if (cursor.hasComplexSelection()) {
        // The cell range and the table are read before the removal, which gives up the selection
        // they come from. The -1 start values let the check below see that no range was reported.
        int firstRow = -1, rows = 0, firstColumn = -1, columns = 0;
        cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
        QTextTable *table = cursor.currentTable();
        if (isTracking())
            deleteSelectionTracked();
        else
            cursor.removeSelectedText();
        if (table && firstRow >= 0 && firstColumn >= 0)
            cursor = table->cellAt(firstRow, firstColumn).firstCursorPosition();
    }
    // Compared with the caret's paragraph after the insertion to notice line breaks in the text.
    // With a bare caret in paragraph 3, "a\nb" leaves the caret in paragraph 4, and the paragraphs
    // split off after 3 are then cleaned up.
    const int firstBlock = cursor.blockNumber();

    if (isTracking()) {
        // Must come before the insertion: insertText() on a selection removes the selected text
        // outright, bypassing the tracking.
        if (cursor.hasSelection())
            deleteSelectionTracked();
        QTextCharFormat f = Doc::typedTextFormat(cursor);
        f.setProperty(BxProperty::HwpxTrackChangeType, 1);
        f.setProperty(BxProperty::HwpxTrackChangeAuthor, currentAuthorName());
        f.setProperty(BxProperty::BxTrackChangeDate, brixo::Doc::trackedChangeStampNow());
        cursor.insertText(text, f);
        hasTrackedChangeMarks = true;
    } else {
        // A field format offered for typing makes the text part of that field. Only the field's
        // name and kind are copied onto it; the look still comes from typedTextFormat(). This is
        // asked before the branch below, which does the opposite and strips both properties.
        const QTextCharFormat field = q->formFieldFormatForTyping();
        if (field.hasProperty(BxProperty::BxFormFieldKind)) {
            QTextCharFormat f = Doc::typedTextFormat(cursor);
            f.setProperty(BxProperty::BxFormFieldName, field.property(BxProperty::BxFormFieldName));
            f.setProperty(BxProperty::BxFormFieldKind, field.property(BxProperty::BxFormFieldKind));
            cursor.insertText(text, f);
        } else if (cursor.charFormat().hasProperty(BxProperty::BxFormFieldKind)) {
            // Right after a field's last character the caret reports the
            // field's format; typed text there must not join the field.
            QTextCharFormat f = Doc::typedTextFormat(cursor);
            f.clearProperty(BxProperty::BxFormFieldName);
            f.clearProperty(BxProperty::BxFormFieldKind);
            cursor.insertText(text, f);
        } else {
            // Typed into the field that opens the paragraph: one undo step
            // with the letters typed after it.
            if (Doc::fieldOpensParagraphAt(cursor))
                Doc::typeIntoFieldOpeningParagraph(cursor, text, Doc::typedTextFormat(cursor));
            else
                cursor.insertText(text, Doc::typedFormatInFieldOpeningParagraph(cursor, Doc::typedTextFormat(cursor)));
        }
    }
    // The remembered start is still right after the edit, because the text in front of the old
    // selection was not touched.
    leaveReplacedBookmarks(replacedAt, replacedMarks);
    if (!isTracking())
        Doc::putKeptMarkup(cursor, replacedMarkup);
    // Lines typed or pasted at once are paragraphs of their own, split off
    // the one they were put in.
    if (firstBlock != cursor.blockNumber())
        Doc::clearSplitOffBlocks(cursor, firstBlock);
    // Still inside the edit block: note styles are collected only where there was a selection, and
    // a selection always sets the grouped flag. One undo thus brings back both the text and the
    // old note labels.
    renumberNoteStyles(noteStyles, strayNotes);
    // Uses the flag from the start. Asking again would go wrong, as the selection is gone by now,
    // and beginEditBlock() and endEditBlock() have to stay paired.
    if (grouped)
        cursor.endEditBlock();
}

// Runs after a space or closing bracket has been typed. It offers the last few characters of the
// paragraph to the view model and writes back only the part that came back different. An
// unfinished composition stops it, since its text is not in the document yet.
void BxExtendedCanvasPrivate::autoCorrectBeforeCaret()
{
    if (!autoCorrectEnabled || !document || !viewModel || cursor.isNull()
        || !preeditText.isEmpty())
        return;
    const QTextBlock block = cursor.block();
    const int end = cursor.position();
    // The window never crosses into the paragraph above. In a paragraph starting at 100, a caret
    // at 150 gives 142 to 150, and a caret at 103 gives 100 to 103. At the paragraph's start the
    // window is empty and nothing is done.
    const int start = qMax(block.position(), end - kAutoCorrectSpan);
    if (start >= end)
        return;
    QTextCursor span(document);
    span.setPosition(start);
    span.setPosition(end, QTextCursor::KeepAnchor);
    const QString text = span.selectedText();
    if (text.isEmpty())
        return;
    QString result;
    // The method is looked up by name, so a view model without it simply makes the call fail and
    // the text stays. The connection has to be direct, because the result is used right away.
    if (!QMetaObject::invokeMethod(viewModel, "autoCorrect", Qt::DirectConnection,
                                   Q_RETURN_ARG(QString, result), Q_ARG(QString, text)))
        return;
    if (result.isEmpty() || result == text)
        return;
    // Only the characters the correction changes are replaced: those it
    // keeps before and after them keep their own formats, and the new ones
    // take the format of the first character they replace.
    qsizetype head = 0;
    // Example: "teh " corrected to "the ". The common head is "t", the common tail is the space,
    // so only "eh" is replaced by "he" and the other two characters are not touched.
    while (head < text.size() && head < result.size() && text.at(head) == result.at(head))
        ++head;
    qsizetype tail = 0;
    // Subtracting the head keeps the two matches from overlapping. For "aa" becoming "aaa" the
    // head is 2 and the tail must be 0; without the limit the same letters would count twice and
    // the range to replace would have a negative length.
    while (tail < text.size() - head && tail < result.size() - head
           && text.at(text.size() - 1 - tail) == result.at(result.size() - 1 - tail))
        ++tail;
    const int from = start + int(head);
    const int to = end - int(tail);
    QTextCursor first(document);
    // When the correction only adds characters, from equals to and there is no replaced character
    // to copy from. The format then comes from the character before the spot, or from the window's
    // first character if the spot is at its start. The window is not empty, so one more position
    // always exists.
    first.setPosition(from < to ? from : qMax(start, from - 1));
    first.setPosition(first.position() + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = first.charFormat();
    span.setPosition(from);
    span.setPosition(to, QTextCursor::KeepAnchor);
    // Groups the removal and the insertion, so that one undo cannot stop halfway with the old
    // characters gone and the new ones not there.
    span.beginEditBlock();
    span.removeSelectedText();
    span.insertText(result.mid(head, result.size() - head - tail), format);
    span.endEditBlock();
    // The corrected text may differ in length from the typed one, so the caret is placed behind
    // the result, counted from the window's start.
    cursor.setPosition(start + int(result.size()));
    ensureCaretVisible();
}

void BxExtendedCanvasPrivate::spellCheckWordBeforeCaret()
{
    if (!viewModel || !document || cursor.isNull())
        return;
    // Works on a copy, so the search for the word neither moves the real caret nor drops its
    // selection.
    QTextCursor word = cursor;
    word.clearSelection();
    word.movePosition(QTextCursor::PreviousWord);
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    const QString w = word.selectedText().trimmed();
    // Queued, so the check runs later from the event loop and the key press does not wait for it.
    // The word travels as a copy and may have been edited by the time it is checked.
    if (!w.isEmpty())
        QMetaObject::invokeMethod(viewModel, "spellCheckWordLive", Qt::QueuedConnection,
                                  Q_ARG(QString, w));
}

void BxExtendedCanvas::spellCheckWordBeforeCursor() { d->spellCheckWordBeforeCaret(); }

// Ends a pending composition before something else acts on the text, such as another key or the
// loss of focus. Where editing is locked the composition is dropped; otherwise it becomes ordinary
// typed text.
void BxExtendedCanvasPrivate::commitPreedit()
{
    if (preeditText.isEmpty())
        return;
    if (isViewModelReadOnly() || q->canvasFormModeLockedHere()) {
        preeditText.clear();
        preeditCursor = 0;
        q->update();
        return;
    }
    // Copied before the reset, because the reset can come back through inputMethodEvent() and
    // overwrite or clear the member.
    const QString text = preeditText;
    // An input method that commits on reset delivers the text itself and
    // clears the composition; only what it left pending is inserted here.
    QGuiApplication::inputMethod()->reset();
    if (!preeditText.isEmpty()) {
        preeditText.clear();
        preeditCursor = 0;
        if (document) {
            insertTypedText(text);
            overlayRevision = -1;
            q->update();
            emit q->contentChanged();
            emit q->contentModified();
        }
    }
}

// ---- cell selection by keyboard --------------------------------------------------

void BxExtendedCanvasPrivate::clearCellSelection()
{
    // Without a selection made by F5 nothing is touched, so this is cheap to call on ordinary
    // keys. It takes away the cell highlight only; the cursor's own text selection remains.
    if (!keyboardCellSelection)
        return;
    keyboardCellSelection = false;
    cellSelectionRowCount = 0;
    cellSelectionColumnCount = 0;
    if (Doc::BxTextLayouter *l = layouter())
        l->clearCellSelection();
    q->update();
}

void BxExtendedCanvasPrivate::selectCellsByKeyboard()
{
    // The first F5 takes the caret's cell, the second the whole table. After that the counts are
    // no longer 1 by 1, unless the table itself is, so a third press starts over with one cell. It
    // takes the last one, because selecting the table left the cursor's position there.
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return;
    if (keyboardCellSelection && cellSelectionRowCount == 1 && cellSelectionColumnCount == 1) {
        // F5 again on one selected cell takes the whole table.
        cellSelectionFirstRow = 0;
        cellSelectionRowCount = table->rows();
        cellSelectionFirstColumn = 0;
        cellSelectionColumnCount = table->columns();
        cursor.setPosition(table->firstCursorPosition().position());
        cursor.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
    } else {
        keyboardCellSelection = true;
        cellSelectionFirstRow = cell.row();
        cellSelectionRowCount = 1;
        cellSelectionFirstColumn = cell.column();
        cellSelectionColumnCount = 1;
        cursor.setPosition(cell.firstCursorPosition().position());
        // In an empty cell the first and last positions are the same. The cursor then has no
        // selection, and only the layouter's cell selection shows that the cell is taken.
        if (cell.lastCursorPosition().position() > cursor.position())
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    }
    keyboardCellSelection = true;
    if (Doc::BxTextLayouter *l = layouter())
        l->setCellSelection(table, cellSelectionFirstRow, cellSelectionRowCount,
                            cellSelectionFirstColumn, cellSelectionColumnCount);
    q->update();
    emit q->isInTableChanged();
}

// ---- key presses -------------------------------------------------------------------

void BxExtendedCanvasPrivate::editTail()
{
    // The ending of key commands that change text or paragraphs. Commands that only restyle what
    // is there use formatTail(), which announces a modification but no changed content.
    editsFinished(true);
    emit q->isInTableChanged();
}

void BxExtendedCanvasPrivate::formatTail()
{
    overlayRevision = -1;
    q->update();
    emit q->isInTableChanged();
    emit q->contentModified();
}

// Sends a key through stages, each of which may use it up: pending composition, text box, story
// and object states, navigation actions, caret moves, then the edit gate. Only what passes the
// gate reaches handleKeyAfterGate(). Code that edits must therefore come after the gate or check
// the lock itself, as the removal of a floating picture does.
void BxExtendedCanvas::keyPressEvent(QKeyEvent *event)
{
    ScopedSlowTimer timer("keyPress");
    // Every key path, however it returns, leaves no spacer mark on a block it edited.
    const auto tidy = qScopeGuard([this] { d->clearSpacerMarksOfEditedBlocks(); });
    d->scheduleCaretStateRefresh();
    if (!event || !d->document) {
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (!isModifierKey(key))
        d->clearSelectionToolbarAnchor();
    // The flag is added by hand because the modifiers reported with the key's own press need not
    // include it yet. keyReleaseEvent() removes it in the same way.
    if (key == Qt::Key_Control)
        d->updateHover(mods | Qt::ControlModifier);
    // Shift alone must not end a composition: it is needed in the middle of one, for instance for
    // Korean double consonants. Other keys commit first, so that a caret move or deletion already
    // finds the composed text in the document.
    if (key != Qt::Key_Shift)
        d->commitPreedit();
    d->restartCaretBlink();
    if (d->cursor.isNull()) {
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    if (d->boxText && !isModifierKey(key) && d->boxTextKey(event)) {
        event->accept();
        return;
    }
    // Escape undoes one state per press: first the story being edited, then a selected floating
    // picture, then a cell or object selection. With none of them left the event is ignored
    // further down, so that a parent item can use it.
    if (key == Qt::Key_Escape && d->storyEdit.story) {
        d->endStoryEdit();
        event->accept();
        return;
    }

    // A selected floating picture: Escape lets go of it, Backspace and
    // Delete remove it.
    if (d->selectedFloat >= 0 && d->selectedFloat < d->document->floats.size()
        && (key == Qt::Key_Escape || key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        // The index is kept in a local, because the member is reset before the edit runs. The
        // function below holds its own copy.
        const int index = d->selectedFloat;
        d->selectedFloat = -1;
        emit imageSelectedChanged();
        // In a read-only document or in form mode Backspace and Delete only let go of the picture,
        // without reporting a refusal.
        if (key != Qt::Key_Escape && !d->isViewModelReadOnly() && !d->isFormModeEnabled()) {
            d->commitFloatEdit([index](QList<Doc::BxFloatingObject> &floats) {
                // Checked again against the list handed in, which is what the removal works on, so
                // an index past its end removes nothing.
                if (index < floats.size())
                    floats.removeAt(index);
            });
            emit contentChanged();
            emit contentModified();
        }
        update();
        event->accept();
        return;
    }
    const bool objectSelected =
        d->selectedImagePosition >= 0 || d->selectedShapeBlock >= 0 || d->selectedFloat >= 0
        || d->selectedShapeCharacter >= 0;
    // There is no return here: the same key press lets go of the object and then moves the caret
    // or scrolls as usual.
    if (objectSelected
        && (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Up
            || key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_PageUp
            || key == Qt::Key_PageDown)) {
        d->selectedImagePosition = -1;
        d->selectedShapeBlock = -1;
        d->selectedShapeCharacter = -1;
        d->selectedFloat = -1;
        emit imageSelectedChanged();
        update();
    }

    // Asked before the built-in caret moves, so an action assigned to a key combination takes
    // precedence over them.
    const QString action = d->navigationActionFor(key, mods);
    if (!action.isEmpty()) {
        d->runNavigationAction(action, shift);
        update();
        emit isInTableChanged();
        event->accept();
        return;
    }

    const auto moveCaret = [&](QTextCursor::MoveOperation op) {
        // The edges of the document are handled by moveToStoryEdge() instead of the plain cursor
        // move; the other moves go straight to QTextCursor.
        if (op == QTextCursor::Start || op == QTextCursor::End)
            d->moveToStoryEdge(op == QTextCursor::End, mode);
        else
            d->cursor.movePosition(op, mode);
        // Blocks of shapes floating among words hold no text to stand in.
        const bool back = op == QTextCursor::Start || op == QTextCursor::StartOfLine || op == QTextCursor::Left
                          || op == QTextCursor::PreviousWord || op == QTextCursor::Up
                          || op == QTextCursor::StartOfBlock || op == QTextCursor::End;
        // The corrections go on in the direction of the move, so that the caret does not bounce
        // back to where it came from. End counts as backward, since there is nothing behind the
        // last position to step to. Scrolling follows after all of them, because each may still
        // change the position.
        d->stepOverFloatBlocks(!back, mode);
        d->stepOverHiddenText(op, mode);
        d->stepOutOfPageField(back ? -1 : 1, mode);
        d->stepIntoLeadingTable();
        d->ensureCaretVisible();
        update();
        emit isInTableChanged();
        event->accept();
    };

    // Ctrl moves keep a keyboard cell selection; plain ones below drop it.
    if (ctrl) {
        if (const auto op = caretMoveForKey(key, true)) {
            moveCaret(*op);
            return;
        }
    }

    if (key == Qt::Key_Escape) {
        if (d->keyboardCellSelection || d->selectedImagePosition >= 0
            || d->selectedShapeBlock >= 0 || d->selectedShapeCharacter >= 0) {
            d->clearCellSelection();
            d->selectedImagePosition = -1;
            d->selectedShapeBlock = -1;
            d->selectedShapeCharacter = -1;
            emit imageSelectedChanged();
            update();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }

    // Has to stand before the call that clears the cell selection. Otherwise a second F5 would
    // find none and could never widen it to the whole table.
    if (key == Qt::Key_F5) {
        d->selectCellsByKeyboard();
        event->accept();
        return;
    }

    // Any key that gets this far ends the cell highlight, a bare modifier included. The cursor
    // keeps its text selection, so pressing Ctrl and then C after F5 still copies the cell's
    // words.
    d->clearCellSelection();
    if (!ctrl) {
        if (const auto op = caretMoveForKey(key, false)) {
            moveCaret(*op);
            return;
        }
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        d->scrollByPage(key == Qt::Key_PageDown, shift);
        update();
        emit isInTableChanged();
        event->accept();
        return;
    }

    // The edit gate: a locked document still lets the user select, copy and,
    // in form mode, move between fields.
    const bool readOnly = d->isViewModelReadOnly();
    if (readOnly || canvasFormModeLockedHere()) {
        // Ctrl+C passes only without Shift, because Ctrl+Shift+C clears formatting and is an edit.
        // Tab passes in form mode only, where it moves between fields; in a read-only document it
        // is refused.
        const bool passes = (ctrl && key == Qt::Key_A) || (ctrl && !shift && key == Qt::Key_C)
            || (ctrl && key == Qt::Key_Insert)
            || (!readOnly && (key == Qt::Key_Tab || key == Qt::Key_Backtab));
        if (!passes) {
            // Modifier keys alone edit nothing; refusing them would raise the
            // refusal for every Ctrl-click or Shift-selection.
            if (isModifierKey(key)) {
                QQuickPaintedItem::keyPressEvent(event);
                return;
            }
            d->reportEditRefused();
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Insert && shift && !ctrl) {
        applyVmEdit(QStringLiteral("paste"), {});
        event->accept();
        return;
    }
    d->handleKeyAfterGate(event);
}

// Expects that the edit gate has been passed, so it mostly does not ask about the lock again. Keys
// are tried in order: Tab, removal of a selected shape, deletion, Return, Ctrl commands and
// finally printable text.
void BxExtendedCanvasPrivate::handleKeyAfterGate(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    // Without a selection the change goes to the paragraph's own character format and not to the
    // characters already in it.
    auto merge = [this](const QTextCharFormat &f) {
        if (cursor.hasSelection())
            cursor.mergeCharFormat(f);
        else
            cursor.mergeBlockCharFormat(f);
        formatTail();
    };
    // Accepted in advance, so that the many returns below need not do it. The last lines take it
    // back for a key nobody used.
    event->accept();

    // Tab means the first of these that applies: the next table cell, the next form field, a list
    // level, or a typed tab character. Qt reports Shift+Tab as Key_Backtab, so both forms are
    // accepted as backward.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool backward = shift || key == Qt::Key_Backtab;
        if (QTextTable *table = cursor.currentTable()) {
            if (!backward) {
                // The move fails only when there is no next cell. Tab in the last cell then adds a
                // row and enters its first cell, except in a locked form, where the table must
                // keep its size and the caret stays.
                if (!cursor.movePosition(QTextCursor::NextCell) && !q->canvasFormModeLockedHere()) {
                    table->appendRows(1);
                    cursor = table->cellAt(table->rows() - 1, 0).firstCursorPosition();
                    editTail();
                    return;
                }
            } else {
                cursor.movePosition(QTextCursor::PreviousCell);
            }
            caretVisible = true;
            q->update();
            emit q->contentChanged();
            emit q->contentModified();
            emit q->isInTableChanged();
            return;
        }
        if (isFormModeEnabled()) {
            if (!goToAdjacentFormField(backward))
                emit q->editRefused(QCoreApplication::translate(
                    "BxExtendedCanvas", "더 이상 갈 양식 칸이 없습니다"));
            return;
        }
        if (moveListLevel(!backward)) {
            editTail();
            return;
        }
        if (!backward) {
            insertTypedText(QStringLiteral("\t"));
        } else {
            QTextBlockFormat f = cursor.blockFormat();
            // Never goes below zero: a margin of 50 becomes 30, one of 15 becomes 0.
            f.setLeftMargin(qMax(0.0, f.leftMargin() - kOutdentStepPt));
            cursor.mergeBlockFormat(f);
        }
        editTail();
        return;
    }

    if (selectedShapeCharacter >= 0 && !shapeCharacterRect(selectedShapeCharacter).isValid())
        selectedShapeCharacter = -1; // the text moved under it
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !ctrl && selectedShapeCharacter >= 0) {
        // The selected shape set as a character goes, as a selected shape does.
        if (isFormModeEnabled()) {
            reportEditRefused();
            return;
        }
        // The shape occupies exactly one character of the text, so selecting that one is enough to
        // remove it.
        cursor.setPosition(selectedShapeCharacter);
        cursor.setPosition(selectedShapeCharacter + 1, QTextCursor::KeepAnchor);
        Doc::removeSelectionWithShapeCaptions(cursor);
        selectedShapeCharacter = -1;
        emit q->imageSelectedChanged();
        ensureCaretVisibleDeferred();
        q->update();
        emit q->contentChanged();
        emit q->contentModified();
        return;
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !ctrl && selectedShapeBlock >= 0) {
        const QTextBlock shape = document->findBlockByNumber(selectedShapeBlock);
        if (isFormModeEnabled() || !shape.isValid()) {
            reportEditRefused();
            return;
        }
        // The edit block belongs to the document, so the removal made through the second cursor is
        // part of it as well.
        cursor.beginEditBlock();
        QTextCursor c(document);
        c.setPosition(shape.position());
        // First the end of the paragraph's content, then one more to take its separator too, so
        // that no empty paragraph is left. A shape paragraph at 40 with length 2 gives 41, then
        // 42. If it is the last paragraph, 41 is already the document's last position and there is
        // no separator to take.
        int end = shape.position() + shape.length() - 1;
        if (end < document->characterCount() - 1)
            ++end;
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        cursor.setPosition(c.position());
        cursor.endEditBlock();
        selectedShapeBlock = -1;
        emit q->imageSelectedChanged();
        ensureCaretVisibleDeferred();
        q->update();
        emit q->contentChanged();
        emit q->contentModified();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        const bool forward = key == Qt::Key_Delete;
        // Ctrl only widens the deletion by selecting up to the word's edge. From there it runs
        // like the deletion of any selection.
        if (ctrl && !cursor.hasSelection())
            cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                                QTextCursor::KeepAnchor);
        selectPageFieldBeside(forward);
        // The deletion itself relabels notes and tracks the change.
        const bool changed = deleteWithNotes(forward);
        // With Ctrl the ending runs whatever the outcome, since the word selection above has
        // already changed the cursor. A plain Backspace that deletes nothing reports nothing.
        if (changed || ctrl)
            editTail();
        return;
    }

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctrl) {
            if (q->canvasInsertPageBreak(shift))
                ensureCaretVisible();
            return;
        }
        // The selection has to go through the tracked deletion first, because inserting a line or
        // paragraph break would remove it outright.
        if (isTracking() && cursor.hasSelection())
            deleteSelectionTracked();
        leaveGridPlaceholder();
        // A note is one paragraph that opens with its mark: Return breaks
        // its line, after the mark where the caret stands at it, so that all
        // its words stay the note's.
        const bool inNote = opensWithNoteMark(cursor.block());
        if (inNote && !cursor.hasSelection())
            leaveNoteMark();
        if (shift || inNote) {
            cursor.insertText(QString(QChar(kLineSeparator)));
            ensureCaretVisible();
            q->update();
            emit q->contentChanged();
            emit q->contentModified();
            return;
        }
        // Return in an empty list item ends the list instead of adding another empty item.
        if (endListAtEmptyItem()) {
            editTail();
            return;
        }
        // The new paragraph takes the paragraph's look; its object, its
        // kept markup and the column change it starts stay where they are.
        // Begun at the end of a heading it is in the style that follows.
        const QString next = styleAfterParagraphEnd();
        // The following style was looked up before the split, while the caret still stood at the
        // paragraph's end. Split and style share one edit block and are undone together.
        cursor.beginEditBlock();
        cursor.insertBlock(Doc::splitOffBlockFormat(cursor.blockFormat()));
        if (!next.isEmpty())
            applyParagraphStyle(next);
        cursor.endEditBlock();
        editTail();
        return;
    }

    // A combination that breaks out of this switch goes on to the text path below. Without
    // printable text, as with a plain Ctrl+P, it ends up with the base class and can still serve
    // as a shortcut elsewhere.
    if (ctrl) {
        switch (key) {
        case Qt::Key_Z:
            if (shift)
                q->canvasRedo();
            else
                q->canvasUndo();
            emit q->contentChanged();
            emit q->isInTableChanged();
            return;
        case Qt::Key_Y:
            q->canvasRedo();
            emit q->contentChanged();
            emit q->isInTableChanged();
            return;
        case Qt::Key_A:
            cursor.select(QTextCursor::Document);
            q->update();
            emit q->isInTableChanged();
            return;
        case Qt::Key_B: {
            const QTextCharFormat current = effectiveCharFormat();
            if (!shift) {
                // A format without a weight counts as normal. Only exactly Bold is switched off; a
                // semibold text becomes bold first and normal with the next press.
                const int weight = current.hasProperty(QTextFormat::FontWeight)
                    ? current.fontWeight()
                    : int(QFont::Normal);
                QTextCharFormat f;
                f.setFontWeight(weight == QFont::Bold ? QFont::Normal : QFont::Bold);
                merge(f);
            } else {
                QTextCharFormat f = current;
                // Toggles between subscript and normal. Superscript text goes straight to
                // subscript, as the two share one property.
                f.setVerticalAlignment(f.verticalAlignment() == QTextCharFormat::AlignSubScript
                                           ? QTextCharFormat::AlignNormal
                                           : QTextCharFormat::AlignSubScript);
                merge(f);
            }
            return;
        }
        case Qt::Key_I: {
            QTextCharFormat f;
            f.setFontItalic(!effectiveCharFormat().fontItalic());
            merge(f);
            return;
        }
        case Qt::Key_U: {
            QTextCharFormat f;
            f.setUnderlineStyle(effectiveCharFormat().fontUnderline()
                                    ? QTextCharFormat::NoUnderline
                                    : QTextCharFormat::SingleUnderline);
            merge(f);
            return;
        }
        case Qt::Key_P:
            if (shift) {
                QTextCharFormat f = effectiveCharFormat();
                f.setVerticalAlignment(f.verticalAlignment() == QTextCharFormat::AlignSuperScript
                                           ? QTextCharFormat::AlignNormal
                                           : QTextCharFormat::AlignSuperScript);
                merge(f);
                return;
            }
            break;
        case Qt::Key_E:
        case Qt::Key_J:
        case Qt::Key_L:
        case Qt::Key_R:
            if (!shift) {
                QTextBlockFormat f = cursor.blockFormat();
                f.setAlignment(key == Qt::Key_E   ? Qt::AlignCenter
                                   : key == Qt::Key_J ? Qt::AlignJustify
                                   : key == Qt::Key_L ? Qt::AlignLeft
                                                      : Qt::AlignRight);
                cursor.mergeBlockFormat(f);
                formatTail();
                return;
            }
            break;
        case Qt::Key_X:
            if (shift) {
                QTextCharFormat f = effectiveCharFormat();
                f.setFontStrikeOut(!f.fontStrikeOut());
                merge(f);
                return;
            }
            // Without a selection there is nothing to cut, and the key is passed on instead of
            // being used up.
            if (QGuiApplication::clipboard() && cursor.hasSelection()) {
                q->applyVmEdit(QStringLiteral("cut"), {});
                return;
            }
            break;
        case Qt::Key_C:
            if (shift) {
                QTextCharFormat f;
                f.setFontWeight(QFont::Normal);
                f.setFontItalic(false);
                f.setUnderlineStyle(QTextCharFormat::NoUnderline);
                f.setFontStrikeOut(false);
                f.setVerticalAlignment(QTextCharFormat::AlignNormal);
                // On a selection the whole character format is replaced, so other properties such
                // as font family or colour go too. Without one only the five values set here are
                // merged into the paragraph's character format.
                if (cursor.hasSelection())
                    cursor.setCharFormat(f);
                else
                    cursor.mergeBlockCharFormat(f);
                formatTail();
                return;
            }
            if (QGuiApplication::clipboard() && cursor.hasSelection()) {
                copySelectionToClipboard();
                return;
            }
            break;
        case Qt::Key_V:
            q->applyVmEdit(shift ? QStringLiteral("pastePlain") : QStringLiteral("paste"), {});
            return;
        case Qt::Key_Insert:
            q->applyVmEdit(QStringLiteral("copy"), {});
            return;
        // On many keyboards plus is the shifted equals key, so both are taken and Ctrl+= zooms in
        // without Shift.
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            q->setZoom(qMin(kZoomKeyMax, zoom + kZoomKeyStep));
            q->update();
            return;
        case Qt::Key_Minus:
            q->setZoom(qMax(kZoomKeyMin, zoom - kZoomKeyStep));
            q->update();
            return;
        case Qt::Key_0:
            q->setZoom(1.0);
            q->update();
            return;
        default:
            break;
        }
    }

    const QString text = event->text();
    // Keys such as Escape can carry control characters as their text; these are not printable and
    // must not get into the document.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        insertTypedText(text);
        // Both run after the insertion, as they look back from the caret, and in this order, so
        // that the spelling check sees the word as corrected.
        if (text == QLatin1String(" ") || text == QLatin1String(")")) {
            autoCorrectBeforeCaret();
            spellCheckWordBeforeCaret();
        }
        overlayRevision = -1;
        ensureCaretVisible();
        q->update();
        emit q->contentChanged();
        emit q->contentModified();
        return;
    }
    event->ignore();
    q->QQuickPaintedItem::keyPressEvent(event);
}

void BxExtendedCanvas::keyReleaseEvent(QKeyEvent *event)
{
    if (event && event->key() == Qt::Key_Control)
        d->updateHover(event->modifiers() & ~Qt::ControlModifier);
    QQuickPaintedItem::keyReleaseEvent(event);
}

// ---- input methods -------------------------------------------------------------------

void BxExtendedCanvas::inputMethodEvent(QInputMethodEvent *event)
{
    ScopedSlowTimer timer("ime");
    const auto tidy = qScopeGuard([this] { d->clearSpacerMarksOfEditedBlocks(); });
    d->scheduleCaretStateRefresh();
    if (!event || !d->document || d->cursor.isNull()) {
        QQuickPaintedItem::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
        d->clearSelectionToolbarAnchor();
    // The text box takes finished words only, wrapped in a key press without a key code. Text
    // still being composed is not stored for it.
    if (d->boxText) {
        // Composed words go into the text box as typed ones do.
        if (!event->commitString().isEmpty()) {
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, event->commitString());
            d->boxTextKey(&typed);
        }
        event->accept();
        return;
    }
    // The composition is dropped on this side and in the input method. Without the reset the input
    // method would go on composing text that cannot be put in.
    if (d->isViewModelReadOnly() || canvasFormModeLockedHere()) {
        d->reportEditRefused();
        d->preeditText.clear();
        d->preeditCursor = 0;
        QGuiApplication::inputMethod()->reset();
        update();
        event->accept();
        return;
    }
    // One event can carry both finished and new composed text: in Korean typing, starting the next
    // syllable commits the previous one. The finished part goes in first, so that the new
    // composition stands behind it.
    if (!event->commitString().isEmpty()) {
        d->insertTypedText(event->commitString());
        d->overlayRevision = -1;
        emit contentChanged();
        emit contentModified();
        d->ensureCaretVisible();
    }
    // Composed text is held beside the document and not inserted, so it leaves no undo steps and
    // can be replaced whole by the next event. An empty string ends the composition.
    d->preeditText = event->preeditString();
    d->preeditCursor = 0;
    // The attribute's start is the caret's offset inside the composed text. Without such an
    // attribute it stays at 0.
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            d->preeditCursor = a.start;
            break;
        }
    }
    update();
    event->accept();
}

QVariant BxExtendedCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle: {
        const QRectF r = canvasCaretScreenRect();
        return r.isNull() ? QVariant() : QVariant(r);
    }
    case Qt::ImFont:
        return d->cursor.isNull() ? QFont() : d->cursor.charFormat().font();
    // Counted from the start of the document, to match the surrounding text below, which is the
    // whole document. toPlainText() turns separators into single line breaks, so the positions
    // line up.
    case Qt::ImCursorPosition:
        return d->cursor.isNull() ? 0 : d->cursor.position();
    case Qt::ImSurroundingText:
        return d->document ? QVariant(d->document->toPlainText()) : QVariant();
    case Qt::ImCurrentSelection:
        return d->cursor.isNull() ? QString() : d->cursor.selectedText();
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void BxExtendedCanvas::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    update();
}

void BxExtendedCanvas::focusOutEvent(QFocusEvent *event)
{
    // An edit block still open is closed before the composition is committed, so that the composed
    // text does not become part of it. The flag is cleared first and guards against closing the
    // block twice.
    if (d->editBlockOpen) {
        d->editBlockOpen = false;
        if (!d->cursor.isNull())
            d->cursor.endEditBlock();
    }
    // Keeps words still being composed from being lost when the focus goes elsewhere.
    d->commitPreedit();
    QQuickPaintedItem::focusOutEvent(event);
    update();
}

} // namespace brixo::Pennix
