/*
 * Finds and replaces text in the document, and reads or replaces the word or selection at the
 * caret. The search options are packed into one CanvasSearch, and the loops ask it for one match
 * after another, dropping those that fail the bold or italic filter or touch a note mark. A found
 * match becomes the canvas cursor's selection, which is where the next step or replacement starts
 * from. Loops must move past empty matches, which a regular expression can give, or they would
 * stand still.
 */
#include "canvas/bxextendedcanvas_p.h"

#include <QRegularExpression>
#include <QTextBlock>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

// One search: the text or expression with the options of the find bar.
struct CanvasSearch
{
    QTextDocument *document = nullptr;
    QString text;
    QRegularExpression expression;
    bool useRegex = false;
    QTextDocument::FindFlags flags;

    // Plain text is valid as it is; an expression must be checked before findFrom() uses it.
    bool valid() const { return !useRegex || expression.isValid(); }
    QTextCursor findFrom(int position, bool backward) const
    {
        QTextDocument::FindFlags f = flags;
        if (backward)
            f |= QTextDocument::FindBackward;
        return useRegex ? document->find(expression, position, f)
                        : document->find(text, position, f);
    }
};

CanvasSearch makeSearch(QTextDocument *document, const QString &text, bool matchCase,
                        bool useRegex, bool wholeWord)
{
    CanvasSearch s;
    s.document = document;
    s.text = text;
    s.useRegex = useRegex;
    // The letter case is set on the expression as well as in the find flags, because the replace
    // methods apply the expression directly to the matched text, where the flags have no effect.
    if (useRegex)
        s.expression = QRegularExpression(text, matchCase
                                                    ? QRegularExpression::NoPatternOption
                                                    : QRegularExpression::CaseInsensitiveOption);
    if (matchCase)
        s.flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        s.flags |= QTextDocument::FindWholeWords;
    return s;
}

// Callers pass the format at the end of a match, so its last character decides for the whole
// match. With both filters on, both must hold, and weights above bold pass as bold.
bool passesFormatFilter(const QTextCharFormat &f, bool boldOnly, bool italicOnly)
{
    if (boldOnly
        && (!f.hasProperty(QTextFormat::FontWeight) || f.fontWeight() < int(QFont::Bold)))
        return false;
    if (italicOnly && !f.fontItalic())
        return false;
    return true;
}

} // namespace

// Note references in the body and the numbers at the head of note paragraphs
// are never found, counted or replaced: they are relabelled by the notes
// themselves.
bool BxExtendedCanvasPrivate::rangeTouchesNoteMark(int start, int end) const
{
    if (!document)
        return false;
    // Walks the paragraphs from the one holding the start up to the end of the range, so a match
    // that spans several is checked in full.
    for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end;
         b = b.next()) {
        const bool note = isNoteStyled(b);
        bool first = true;
        // The flag is cleared in the loop header, so a fragment skipped by the overlap test still
        // uses up the first place.
        for (auto it = b.begin(); !it.atEnd(); ++it, first = false) {
            const QTextFragment f = it.fragment();
            // Both ranges exclude their end: a fragment covering 10 to 14 does not touch a match
            // from 14 to 16, since 14 < 14 fails.
            if (!(f.position() < end && start < f.position() + f.length()))
                continue;
            const QTextCharFormat cf = f.charFormat();
            if (isNoteReferenceFormat(cf))
                return true;
            // Just the first fragment of a note paragraph can be its number. Superscript further
            // on is ordinary text and may be found.
            if (note && first && cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                return true;
        }
    }
    return false;
}

// ---- finding ---------------------------------------------------------------------

int BxExtendedCanvas::canvasFindAll(const QString &text, bool matchCase, bool useRegex,
                                    bool wholeWord)
{
    // The term is handed on before the checks, so an empty text reaches setSearchTerm() too.
    setSearchTerm(text);
    if (!d->document || text.isEmpty())
        return 0;
    const CanvasSearch search = makeSearch(d->document, text, matchCase, useRegex, wholeWord);
    if (!search.valid())
        return 0;
    int count = 0;
    int from = 0;
    const int limit = d->document->characterCount();
    while (from < limit) {
        const QTextCursor found = search.findFrom(from, false);
        if (found.isNull())
            break;
        if (!d->rangeTouchesNoteMark(found.selectionStart(), found.selectionEnd()))
            ++count;
        // Going on at the end of the match counts without overlap: "aa" in "aaaa" gives 0 to 2 and
        // 2 to 4, so 2. An empty match ends where it began, and the extra 1 keeps the loop moving.
        from = found.selectionEnd() + (found.hasSelection() ? 0 : 1);
    }
    return count;
}

QTextCursor BxExtendedCanvasPrivate::findNextAccepted(const QString &text, bool matchCase,
                                                       bool backward, bool useRegex,
                                                       bool wholeWord, bool boldOnly,
                                                       bool italicOnly) const
{
    // The caller must have made sure that there is a document; a null cursor is handled here.
    const CanvasSearch search = makeSearch(document, text, matchCase, useRegex, wholeWord);
    if (!search.valid() || cursor.isNull())
        return {};
    const int limit = document->characterCount();
    // Starting at the far edge of the selection in the search direction keeps the current match
    // from being found again at once.
    int from = backward ? cursor.selectionStart() : cursor.selectionEnd();
    // The first pass runs from the caret to the end of the document in the search direction, the
    // second from the opposite end. The second pass can come back to the current match, so a sole
    // match is found again instead of failing.
    for (int pass = 0; pass < 2; ++pass) {
        while (from >= 0 && from < limit) {
            const QTextCursor found = search.findFrom(from, backward);
            if (found.isNull())
                break;
            const int start = found.selectionStart();
            const int end = found.selectionEnd();
            if (passesFormatFilter(found.charFormat(), boldOnly, italicOnly)
                && !rangeTouchesNoteMark(start, end))
                return found;
            // A rejected match is stepped over. Going backward, an empty match at 0 makes the
            // position -1, which ends the pass and leads to the wrap.
            if (backward)
                from = start - (start == end ? 1 : 0);
            else
                from = end + (start == end ? 1 : 0);
        }
        // Wrap around once.
        from = backward ? limit - 1 : 0;
    }
    return {};
}

bool BxExtendedCanvas::canvasFindNext(const QString &text, bool matchCase, bool backward,
                                      bool useRegex, bool wholeWord, bool boldOnly,
                                      bool italicOnly)
{
    if (!d->document || text.isEmpty())
        return false;
    setSearchTerm(text);
    const QTextCursor found =
        d->findNextAccepted(text, matchCase, backward, useRegex, wholeWord, boldOnly, italicOnly);
    // Without a match the selection stays where it was.
    if (found.isNull())
        return false;
    // The match becomes the selection, so the next call starts beyond it, and canvasMatchOrdinal
    // can number it.
    d->cursor = found;
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

// Where the selection stands among the matches that stepping visits: the
// 1-based number of the accepted match it holds, 0 when it holds none.
int BxExtendedCanvas::canvasMatchOrdinal(const QString &text, bool matchCase, bool useRegex,
                                         bool wholeWord, bool boldOnly, bool italicOnly) const
{
    if (!d->document || d->cursor.isNull() || !d->cursor.hasSelection())
        return 0;
    // A search with a format filter matches the text in any letter case,
    // neither as a pattern nor by whole words.
    const bool filtered = boldOnly || italicOnly;
    if (filtered && text.isEmpty())
        return 0;
    // The filtered search uses the same plain options as canvasFindFormatted, so the number agrees
    // with that count.
    const CanvasSearch search = filtered ? makeSearch(d->document, text, false, false, false)
                                         : makeSearch(d->document, text, matchCase, useRegex, wholeWord);
    if (!search.valid() || text.isEmpty())
        return 0;
    const int selStart = d->cursor.selectionStart();
    const int selEnd = d->cursor.selectionEnd();
    int ordinal = 0;
    int from = 0;
    const int limit = d->document->characterCount();
    while (from < limit) {
        const QTextCursor found = search.findFrom(from, false);
        // Matches come in document order, so once one starts behind the selection, the selection
        // cannot be a match any more.
        if (found.isNull() || found.selectionStart() > selStart)
            break;
        const int start = found.selectionStart();
        const int end = found.selectionEnd();
        if (passesFormatFilter(found.charFormat(), boldOnly, italicOnly)
            && !d->rangeTouchesNoteMark(start, end)) {
            // In "ab ab ab" with the second word selected, the match 0 to 2 makes the ordinal 1
            // and the match 3 to 5 makes it 2, which is returned. Rejected matches do not raise
            // the number.
            ++ordinal;
            if (start == selStart && end == selEnd)
                return ordinal;
        }
        from = end + (start == end ? 1 : 0);
    }
    return 0;
}

int BxExtendedCanvas::canvasFindFormatted(const QString &text, bool boldOnly, bool italicOnly)
{
    if (!d->document)
        return 0;
    setSearchTerm(text);
    int count = 0;
    // Without a text the runs of the wanted format are counted and the caret stays put. A run ends
    // where the format changes, so two bold words in different colours are two runs.
    if (text.isEmpty()) {
        for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.text().isEmpty() && passesFormatFilter(f.charFormat(), boldOnly, italicOnly))
                    ++count;
            }
        }
        return count;
    }
    QTextCursor first;
    int from = 0;
    const int limit = d->document->characterCount();
    while (from < limit) {
        const QTextCursor found = d->document->find(text, from);
        if (found.isNull())
            break;
        if (passesFormatFilter(found.charFormat(), boldOnly, italicOnly)
            && !d->rangeTouchesNoteMark(found.selectionStart(), found.selectionEnd())) {
            // The first accepted match is kept for selection after the loop, while counting goes
            // on to the end.
            if (count++ == 0)
                first = found;
        }
        // The text is not empty here, so a match has a length and the position moves forward.
        from = found.selectionEnd();
    }
    if (!first.isNull()) {
        d->cursor = first;
        d->ensureCaretVisible();
        d->scheduleCaretStateRefresh();
        update();
    }
    return count;
}

// ---- replacing -----------------------------------------------------------------

bool BxExtendedCanvas::canvasReplaceNext(const QString &find, const QString &repl, bool matchCase,
                                         bool useRegex, bool wholeWord, bool boldOnly,
                                         bool italicOnly)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled() || !d->document || d->cursor.isNull()
        || find.isEmpty())
        return false;
    setSearchTerm(find);
    QTextCursor match;
    QString replacement = repl;
    if (useRegex) {
        const CanvasSearch search = makeSearch(d->document, find, matchCase, true, wholeWord);
        if (!search.valid())
            return false;
        match = d->findNextAccepted(find, matchCase, false, true, wholeWord, boldOnly, italicOnly);
        if (match.isNull())
            return false;
        // The expression is applied again to the matched text so that back references in the
        // replacement are filled in. With "(\d+)px" and "\1pt", the match "12px" turns into
        // "12pt".
        replacement = match.selectedText();
        replacement.replace(search.expression, repl);
    } else {
        // A selection that already is the searched text, as canvasFindNext leaves it, is replaced
        // itself. Otherwise the next match is looked up and replaced in the same call.
        const QString selected = d->cursor.selectedText();
        if (d->cursor.hasSelection()
            && selected.compare(find, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0
            && passesFormatFilter(d->cursor.charFormat(), boldOnly, italicOnly)
            && !d->rangeTouchesNoteMark(d->cursor.selectionStart(), d->cursor.selectionEnd()))
            match = d->cursor;
        else
            match = d->findNextAccepted(find, matchCase, false, false, wholeWord, boldOnly,
                                        italicOnly);
        if (match.isNull())
            return false;
    }
    match.insertText(replacement);
    // After the insertion the cursor stands behind the new text without a selection, so the next
    // call goes on from there and does not search the replacement first.
    d->cursor = match;
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    emit contentModified();
    return true;
}

int BxExtendedCanvas::canvasReplaceAll(const QString &find, const QString &repl, bool matchCase,
                                       bool useRegex, bool wholeWord, bool boldOnly,
                                       bool italicOnly)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled() || !d->document || find.isEmpty())
        return 0;
    setSearchTerm(find);
    const CanvasSearch search = makeSearch(d->document, find, matchCase, useRegex, wholeWord);
    if (!search.valid())
        return 0;
    // Tracked replacing works through the canvas cursor, so it needs one; without it the text is
    // replaced directly.
    const bool tracking = d->isTracking() && !d->cursor.isNull();
    const int remembered = d->cursor.isNull() ? 0 : d->cursor.position();
    int count = 0;
    QTextCursor edit(d->document);
    // Edit blocks belong to the document, so this one also groups the changes made through the
    // other cursors into a single undo step.
    edit.beginEditBlock();
    int from = 0;
    // The character count is read anew in each round because replacements change the length.
    while (from < d->document->characterCount()) {
        QTextCursor found = search.findFrom(from, false);
        if (found.isNull())
            break;
        const int start = found.selectionStart();
        const int end = found.selectionEnd();
        const bool empty = start == end;
        if (!passesFormatFilter(found.charFormat(), boldOnly, italicOnly)
            || d->rangeTouchesNoteMark(start, end)) {
            // A rejected match is left as it is, and the search goes on behind it.
            from = end + (empty ? 1 : 0);
            continue;
        }
        QString replacement = repl;
        if (useRegex) {
            replacement = found.selectedText();
            replacement.replace(search.expression, repl);
        }
        if (!tracking) {
            found.insertText(replacement);
            // Searching on behind the inserted text keeps replacements from being replaced again:
            // changing "a" to "aa" would otherwise not end.
            from = found.position() + (empty ? 1 : 0);
        } else {
            d->cursor.setPosition(start);
            d->cursor.setPosition(end, QTextCursor::KeepAnchor);
            d->deleteSelectionTracked();
            // The tracked range is measured from the caret after the deletion, not from the start
            // of the match. With the caret at 20, a replacement of 5 characters is marked as 20 to
            // 25.
            const int at = d->cursor.position();
            d->cursor.insertText(replacement);
            d->markTrackedInsertion(at, d->cursor.position());
            from = d->cursor.position() + (empty ? 1 : 0);
        }
        ++count;
    }
    edit.endEditBlock();
    // The loop moved the canvas cursor, so the remembered position is put back. It is a plain
    // number that did not follow the edits, hence the limit to the last valid position if the
    // document became shorter.
    if (tracking)
        d->cursor.setPosition(qMin(remembered, d->document->characterCount() - 1));
    if (count > 0) {
        d->overlayRevision = -1;
        d->scheduleCaretStateRefresh();
        update();
        emit contentModified();
    }
    return count;
}

int BxExtendedCanvas::canvasReplaceManyValues(const QStringList &finds, const QStringList &repls)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled() || !d->document || d->cursor.isNull()
        || finds.isEmpty())
        return 0;
    int total = 0;
    d->cursor.beginEditBlock();
    // Finds and replacements are paired by index, and surplus items of the longer list are
    // ignored.
    const int n = qMin(finds.size(), repls.size());
    for (int i = 0; i < n; ++i) {
        // Pairs run one after the other on the changed text, so their order matters: "a" to "b"
        // followed by "b" to "c" turns an "a" into "c". Matching is case sensitive, and a pair of
        // equal texts is skipped.
        if (!finds.at(i).isEmpty() && finds.at(i) != repls.at(i))
            total += canvasReplaceAll(finds.at(i), repls.at(i), true);
    }
    // Closing the outer edit block makes the whole series one undo step, as the blocks inside
    // canvasReplaceAll nest in it.
    d->cursor.endEditBlock();
    return total;
}

// ---- the word at the caret, Hanja, the selection -----------------------------------

QString BxExtendedCanvas::canvasWordAtCursor() const
{
    if (!d->document || d->cursor.isNull())
        return {};
    // The word is selected in a copy, so asking for it leaves the user's selection alone.
    QTextCursor word = d->cursor;
    word.select(QTextCursor::WordUnderCursor);
    return word.selectedText().trimmed();
}

bool BxExtendedCanvas::canvasReplaceWordAtCursor(const QString &replacement)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled() || !d->document || d->cursor.isNull()
        || replacement.isEmpty())
        return false;
    QTextCursor word = d->cursor;
    word.select(QTextCursor::WordUnderCursor);
    // Nothing is inserted where the caret has no word.
    if (word.selectedText().trimmed().isEmpty())
        return false;
    word.beginEditBlock();
    word.insertText(replacement);
    word.endEditBlock();
    // The caret ends up behind the replacement, with nothing selected.
    d->cursor = word;
    d->scheduleCaretStateRefresh();
    update();
    emit contentModified();
    return true;
}

QString BxExtendedCanvas::canvasHanjaSource()
{
    if (!d->document || d->cursor.isNull())
        return {};
    // Narrows the selection to one character: the first of the selected ones, or the one before
    // the caret. The canvas cursor itself is changed, so a following insertion replaces that
    // character. At the start of the document without a selection the result is empty.
    if (d->cursor.hasSelection()) {
        const int start = d->cursor.selectionStart();
        d->cursor.setPosition(start);
        d->cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else {
        d->cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    }
    d->scheduleCaretStateRefresh();
    update();
    return d->cursor.selectedText();
}

QString BxExtendedCanvas::canvasSelectedText() const
{
    if (d->cursor.isNull() || !d->cursor.hasSelection())
        return {};
    QString text = d->cursor.selectedText();
    // Qt separates selected paragraphs with U+2029 instead of a newline, and here it becomes a
    // space: "ab" and "cd" in two paragraphs give "ab cd".
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

} // namespace brixo::Pennix
