/*
 * Puts references and fields into a rich text document at the caret: index, captions,
 * bibliography, bookmarks, cross references, links, form fields and check boxes. What makes a run
 * or paragraph special is kept in format properties of the text itself, and later calls recognise
 * it by reading them back. Bookmarks also keep a cursor by name, which gives the live position for
 * jumps and cross references, so a bookmark must be set before a reference to it can be inserted.
 * Reference and link edits share one guard at their start and one notification step after the
 * change.
 */
#include "canvas/bxextendedcanvas_p.h"

#include <QSet>
#include <QTextBlock>

#include <algorithm>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

// Links are drawn in this blue and underlined.
const QColor kLinkColour(51, 109, 240);
// Captions are small and grey.
constexpr double kCaptionPointSize = 9.0;
const QColor kCaptionColour(82, 82, 91);
constexpr double kTitlePointSize = 16.0;
// canvasToggleCheckbox takes exactly these two characters for a box and swaps one for the other.
// Paragraph check bullets are separate and live in block properties.
const QChar kBoxUnchecked(0x2610);
const QChar kBoxChecked(0x2611);

// Stores just the style name, so callers add visible formatting such as alignment or a bold title
// themselves. canvasInsertCaption reads the same property back to recognise earlier captions.
QTextBlockFormat styledBlock(const QString &style)
{
    QTextBlockFormat f;
    f.setProperty(BxProperty::BxStyleName, style);
    return f;
}

QTextCharFormat titleFormat()
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontPointSize(kTitlePointSize);
    return f;
}

} // namespace

// Callers test this first: once it returns false they use the document and the cursor without
// further checks.
bool BxExtendedCanvasPrivate::referenceEditRefused() const
{
    return isViewModelReadOnly() || isFormModeEnabled() || !document || cursor.isNull();
}

// Shared tail of the reference edits, run once the text has changed. canvasUpdateCrossReferences
// skips it when no reference was replaced, so listeners are not told of a change that did not
// happen.
void BxExtendedCanvasPrivate::referenceEditDone()
{
    overlayRevision = -1;
    scheduleCaretStateRefresh();
    q->update();
    emit q->contentModified();
}

// ---- index, captions, bibliography ------------------------------------------------

void BxExtendedCanvas::canvasInsertIndex(const QStringList &terms)
{
    if (d->referenceEditRefused() || terms.isEmpty())
        return;
    d->cursor.beginEditBlock();
    // Pages are taken as equally high: the page height is the document height divided by the page
    // count. It stays 0 without a layouter or pages, and the index then shows match counts instead
    // of page numbers.
    double pageHeight = 0.0;
    Doc::BxTextLayouter *l = d->layouter();
    if (l && l->pageCount() > 0)
        pageHeight = l->documentSize().height() / l->pageCount();
    struct Entry
    {
        QString term;
        int count = 0;
        QList<int> pages;
    };
    // The whole search is finished before anything is inserted, so the lines of the new index are
    // not among the matches.
    QList<Entry> entries;
    for (const QString &term : terms) {
        if (term.isEmpty())
            continue;
        Entry entry{term, 0, {}};
        QSet<int> pages;
        // Without find flags the search ignores letter case and also matches inside longer words.
        // Handing the last match back to find() goes on behind it.
        QTextCursor found = d->document->find(term, 0);
        while (!found.isNull()) {
            ++entry.count;
            // With 3000 units over 3 pages a page is 1000 high, and a paragraph at y 2500 gives
            // int(2.5) + 1 = page 3. The top of the paragraph decides, even for a match further
            // down in it, and the set drops repeated pages.
            if (pageHeight > 0)
                pages.insert(int(l->blockBoundingRect(found.block()).y() / pageHeight) + 1);
            found = d->document->find(term, found);
        }
        // A set has no useful order, so the pages are sorted for printing.
        entry.pages = pages.values();
        std::sort(entry.pages.begin(), entry.pages.end());
        // A term listed twice is searched twice but keeps one entry, the later result replacing
        // the first.
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry &e) { return e.term == term; });
        if (same != entries.end())
            *same = entry;
        else
            entries.append(entry);
    }
    d->cursor.insertBlock(styledBlock(QStringLiteral("Heading 1")));
    d->cursor.insertText(QStringLiteral("Index"), titleFormat());
    // Lines follow the order of the caller's list, and a repeated term gets a line each time. The
    // lookup needs no check for the end because the first loop left an entry for each non-empty
    // term.
    for (const QString &term : terms) {
        if (term.isEmpty())
            continue;
        const Entry &e = *std::find_if(entries.cbegin(), entries.cend(),
                                       [&](const Entry &x) { return x.term == term; });
        d->cursor.insertBlock(styledBlock(QStringLiteral("Normal")));
        QString line = term;
        // A line takes one of three forms: "cat ... 2, 5" with known pages, "cat ... 4" with just
        // a count, or a bare "cat" when the term was not found.
        if (!e.pages.isEmpty()) {
            QStringList pages;
            for (int p : e.pages)
                pages << QString::number(p);
            line = QStringLiteral("%1 ... %2").arg(term, pages.join(QStringLiteral(", ")));
        } else if (e.count > 0) {
            line = QStringLiteral("%1 ... %2").arg(term).arg(e.count);
        }
        d->cursor.insertText(line, QTextCharFormat());
    }
    d->ensureCaretVisible();
    d->referenceEditDone();
    d->cursor.endEditBlock();
}

void BxExtendedCanvas::canvasInsertCaption(const QString &label, const QString &text)
{
    if (d->referenceEditRefused() || label.isEmpty())
        return;
    d->cursor.beginEditBlock();
    // The number comes from counting the Caption paragraphs that start with the label and a space,
    // wherever they stand. With "Figure 1" and "Figure 2" present the new one is "Figure 3". The
    // space keeps the label "Fig" from counting "Figure 1".
    int count = 0;
    const QString head = label + QLatin1Char(' ');
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().stringProperty(BxProperty::BxStyleName) == QLatin1String("Caption")
            && b.text().startsWith(head))
            ++count;
    }
    const int n = count + 1;
    const QString caption = text.isEmpty() ? QStringLiteral("%1 %2").arg(label).arg(n)
                                           : QStringLiteral("%1 %2. %3").arg(label).arg(n).arg(text);
    // Inserting through a cursor replaces its selection, so a copy without one is used and the
    // selected text survives. Going to the end of the block first keeps the paragraph from being
    // split at the caret.
    QTextCursor c = d->cursor;
    c.clearSelection();
    c.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat block = styledBlock(QStringLiteral("Caption"));
    block.setAlignment(Qt::AlignHCenter);
    // The caption is in the face of the words at the caret, smaller.
    QTextCharFormat format = d->faceAndSizeFormatOf(c.charFormat());
    // The new paragraph starts with the surrounding face and size. The smaller size and the grey
    // are set afterwards and go to the caption's characters.
    c.insertBlock(block, format);
    format.setFontPointSize(kCaptionPointSize);
    format.setForeground(QBrush(kCaptionColour));
    c.insertText(caption, format);
    d->cursor.setPosition(c.position());
    d->ensureCaretVisible();
    d->referenceEditDone();
    d->cursor.endEditBlock();
}

void BxExtendedCanvas::canvasInsertBibliography(const QStringList &entries)
{
    if (d->referenceEditRefused() || entries.isEmpty())
        return;
    d->cursor.beginEditBlock();
    d->cursor.insertBlock(styledBlock(QStringLiteral("Heading 1")));
    d->cursor.insertText(QStringLiteral("References"), titleFormat());
    // Entries keep the given order and get a paragraph each, without numbering. Empty ones leave
    // no blank paragraph.
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        d->cursor.insertBlock(styledBlock(QStringLiteral("Normal")));
        d->cursor.insertText(entry, QTextCharFormat());
    }
    d->ensureCaretVisible();
    d->referenceEditDone();
    d->cursor.endEditBlock();
}

// ---- bookmarks and cross references -----------------------------------------------

void BxExtendedCanvas::canvasSetBookmark(const QString &name)
{
    if (d->referenceEditRefused() || name.isEmpty())
        return;
    // The document keeps a stored cursor in step with edits, so the bookmark follows its text.
    // Keeping the position on insert means that text typed right at the bookmark lands behind it
    // instead of pushing it along.
    QTextCursor stored = d->cursor;
    stored.setKeepPositionOnInsert(true);
    d->bookmarks.insert(name, stored);
    QTextCursor mark = d->cursor;
    // A character property needs a character to sit on. Without a selection the one after the
    // caret takes it, or at the end of the document the one before. An empty document has neither,
    // and the stored cursor alone holds the bookmark.
    if (!mark.hasSelection()) {
        if (!mark.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor))
            mark.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    }
    if (mark.hasSelection()) {
        QTextCharFormat f;
        f.setProperty(BxProperty::BxBookmarkName, name);
        mark.mergeCharFormat(f);
    }
}

bool BxExtendedCanvas::canvasGoToBookmark(const QString &name)
{
    const auto it = d->bookmarks.constFind(name);
    if (!d->document || it == d->bookmarks.constEnd() || it->isNull())
        return false;
    // Setting the anchor before the position restores the bookmarked selection with its direction.
    d->cursor.setPosition(it->anchor());
    d->cursor.setPosition(it->position(), QTextCursor::KeepAnchor);
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

// Returns -1 for an unknown name or a null cursor, since 0 is a real position at the start of the
// document.
int BxExtendedCanvas::bookmarkPosition(const QString &name) const
{
    const auto it = d->bookmarks.constFind(name);
    return it == d->bookmarks.constEnd() || it->isNull() ? -1 : it->position();
}

bool BxExtendedCanvas::canvasInsertCrossRef(const QString &bookmarkName)
{
    if (d->referenceEditRefused())
        return false;
    const auto it = d->bookmarks.constFind(bookmarkName);
    if (it == d->bookmarks.constEnd() || it->isNull())
        return false;
    // The reference shows the whole text of the paragraph that holds the bookmark, not just the
    // marked characters. It is copied before the selection is removed, because the selection may
    // lie in that same paragraph.
    const QString text = it->block().text();
    if (text.isEmpty())
        return false;
    d->cursor.beginEditBlock();
    if (d->cursor.hasSelection())
        d->cursor.removeSelectedText();
    QTextCharFormat f = d->cursor.charFormat();
    // The bookmark's name travels with the inserted text; canvasUpdateCrossReferences finds
    // references by this property.
    f.setProperty(BxProperty::BxCrossRefTarget, bookmarkName);
    d->cursor.insertText(text, f);
    d->ensureCaretVisibleDeferred();
    d->referenceEditDone();
    d->cursor.endEditBlock();
    return true;
}

int BxExtendedCanvas::canvasUpdateCrossReferences()
{
    if (d->referenceEditRefused())
        return 0;
    struct Reference
    {
        int position;
        int length;
        QString target;
        QTextCharFormat format;
        QString text;
    };
    // References are collected first, because replacing text while walking the fragments would
    // disturb the iteration.
    QList<Reference> references;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString target = f.charFormat().stringProperty(BxProperty::BxCrossRefTarget);
            if (!target.isEmpty())
                references.append({f.position(), f.length(), target, f.charFormat(), f.text()});
        }
    }
    int count = 0;
    // Going from last to first keeps the collected positions valid. With references at 10 and 50,
    // a longer text at 50 leaves 10 where it was, while the other order would shift the second
    // one.
    for (auto r = references.crbegin(); r != references.crend(); ++r) {
        const auto it = d->bookmarks.constFind(r->target);
        if (it == d->bookmarks.constEnd() || it->isNull())
            continue;
        // References with a lost bookmark, an empty target paragraph or text that is already
        // current are left alone and not counted.
        const QString text = it->block().text();
        if (text.isEmpty() || text == r->text)
            continue;
        QTextCursor c(d->document);
        c.setPosition(r->position);
        c.setPosition(r->position + r->length, QTextCursor::KeepAnchor);
        // The old format still carries the target's name, so the next update finds this reference
        // again.
        c.insertText(text, r->format);
        ++count;
    }
    if (count > 0)
        d->referenceEditDone();
    return count;
}

// ---- links ------------------------------------------------------------------------

bool BxExtendedCanvas::canvasInsertLink(const QString &displayText, const QString &url)
{
    if (d->referenceEditRefused() || url.isEmpty())
        return false;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(url);
    link.setForeground(QBrush(kLinkColour));
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    // A target such as "#intro" points inside the document, and "intro" is stored as the bookmark
    // name next to the full address.
    if (url.startsWith(QLatin1Char('#')))
        link.setProperty(BxProperty::BxLinkBookmarkName, url.mid(1));
    d->cursor.beginEditBlock();
    // A selection without a display text becomes the link itself: merging adds the link properties
    // and keeps the rest of its formatting. Otherwise the selection is replaced by the display
    // text, or by the address if that is empty.
    if (d->cursor.hasSelection() && displayText.isEmpty()) {
        d->cursor.mergeCharFormat(link);
    } else {
        if (d->cursor.hasSelection())
            d->cursor.removeSelectedText();
        QTextCharFormat after = d->cursor.charFormat();
        const QString text = displayText.isEmpty() ? url : displayText;
        const int start = d->cursor.position();
        d->cursor.insertText(text, link);
        // The caret stands after the link, and what is typed next starts
        // plain, in the format the link was put into.
        d->cursor.setPosition(start + int(text.size()));
        // The caret may have stood in another link, so the link properties are taken off the
        // remembered format too.
        after.setAnchor(false);
        after.setAnchorHref(QString());
        after.clearProperty(BxProperty::BxLinkBookmarkName);
        // This has to follow setPosition(), because moving a cursor drops the format set for the
        // next typing.
        d->cursor.setCharFormat(after);
    }
    d->cursor.endEditBlock();
    d->referenceEditDone();
    return true;
}

QString BxExtendedCanvas::canvasLinkAtCursor() const
{
    if (!d->document || d->cursor.isNull())
        return {};
    if (d->cursor.charFormat().isAnchor())
        return d->cursor.charFormat().anchorHref();
    if (d->cursor.position() == 0)
        return {};
    QTextCursor earlier(d->document);
    earlier.setPosition(d->cursor.position() - 1);
    return earlier.charFormat().isAnchor() ? earlier.charFormat().anchorHref() : QString();
}

bool BxExtendedCanvas::canvasFollowLinkAtCursor()
{
    if (!d->document)
        return false;
    return d->followLink(d->linkFormatAtCaret());
}

bool BxExtendedCanvas::canvasGoToModelBlock(int section, int block)
{
    if (!d->document || d->cursor.isNull() || section < 0 || block < 0
        || section >= d->modelBlockStarts.size() || block >= d->modelBlockStarts[section].size())
        return false;
    // The last valid position is one less than the character count, which includes the final
    // paragraph separator. A start of 120 in a document of 101 characters becomes 100.
    d->cursor.setPosition(
        qBound(0, d->modelBlockStarts[section][block], d->document->characterCount() - 1));
    // The block of an object floating from a paragraph holds no text: the
    // caret goes to the object's place among that paragraph's characters.
    if (const int place = Doc::placeOfFloatingObject(d->cursor.block()); place >= 0)
        d->cursor.setPosition(place);
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

// ---- form fields and check boxes ---------------------------------------------------

QTextCharFormat BxExtendedCanvasPrivate::formFieldFormatAt(int position) const
{
    // A format without the kind property means "no field", which callers test with hasProperty().
    // Presence is what counts, so a field of kind 0 is still a field.
    QTextCharFormat f;
    if (position < 0 || !charFormatAt(position, &f) || !f.hasProperty(BxProperty::BxFormFieldKind))
        return {};
    return f;
}

QTextCharFormat BxExtendedCanvas::formFieldFormatForTyping() const
{
    if (!d->document || d->cursor.isNull())
        return {};
    if (d->cursor.hasSelection())
        return d->formFieldFormatAt(d->cursor.selectionStart());
    // For a field on characters 4 to 7, a caret at 4 or 8 has the field on one side and gets an
    // empty format, while 5 to 7 lie inside. Between two adjoining fields the names differ, so
    // neither grows.
    const int p = d->cursor.position();
    const QTextCharFormat before = d->formFieldFormatAt(p - 1);
    const QTextCharFormat after = d->formFieldFormatAt(p);
    // Typing extends a field only strictly inside it.
    if (before.hasProperty(BxProperty::BxFormFieldKind)
        && after.hasProperty(BxProperty::BxFormFieldKind)
        && before.stringProperty(BxProperty::BxFormFieldName)
            == after.stringProperty(BxProperty::BxFormFieldName))
        return before;
    return {};
}

bool BxExtendedCanvas::canvasInsertFormField(const QString &text, const QString &name, int kind)
{
    if (d->referenceEditRefused() || text.isEmpty() || name.isEmpty())
        return false;
    // The caret's format is remembered without the field properties and put back after the
    // insertion, so typing goes on outside the field, even if the caret stood in another field
    // before.
    QTextCharFormat plain = d->cursor.charFormat();
    QTextCharFormat field = plain;
    field.setProperty(BxProperty::BxFormFieldName, name);
    field.setProperty(BxProperty::BxFormFieldKind, kind);
    d->cursor.insertText(text, field);
    plain.clearProperty(BxProperty::BxFormFieldName);
    plain.clearProperty(BxProperty::BxFormFieldKind);
    d->cursor.setCharFormat(plain);
    d->overlayRevision = -1;
    d->scheduleCaretStateRefresh();
    update();
    emit contentChanged();
    emit contentModified();
    return true;
}

bool BxExtendedCanvas::canvasToggleCheckbox()
{
    if (d->isViewModelReadOnly() || canvasFormModeLockedHere() || !d->document
        || d->cursor.isNull())
        return false;
    const int p = d->cursor.position();
    auto isBox = [&](int i) {
        // The last character is the closing paragraph separator and cannot be a box. The lower
        // bound matters for a caret at 0, where p - 1 is -1.
        if (i < 0 || i >= d->document->characterCount() - 1)
            return false;
        const QChar c = d->document->characterAt(i);
        return c == kBoxUnchecked || c == kBoxChecked;
    };
    // The glyph before the caret wins over the one after it.
    const bool before = isBox(p - 1);
    if (!before && !isBox(p))
        return false;
    const int at = before ? p - 1 : p;
    const QChar current = d->document->characterAt(at);
    // The new glyph takes the old glyph's own format: it carries the form
    // field's name and kind, and without them the box leaves its field.
    QTextCharFormat format;
    d->charFormatAt(at, &format);
    QTextCursor glyph(d->document);
    glyph.setPosition(at);
    glyph.setPosition(at + 1, QTextCursor::KeepAnchor);
    glyph.insertText(QString(current == kBoxUnchecked ? kBoxChecked : kBoxUnchecked), format);
    d->scheduleCaretStateRefresh();
    update();
    emit contentModified();
    return true;
}

bool BxExtendedCanvas::canvasToggleCheckboxAt(int pos)
{
    // The refresh is requested before the checks, so it also happens when the toggle is refused.
    d->scheduleCaretStateRefresh();
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return false;
    const QTextBlock block = d->document->findBlock(pos);
    if (!block.isValid())
        return false;
    QTextBlockFormat f = block.blockFormat();
    // A paragraph counts as a check item by having a character for the checked state. Without a
    // stored state it reads as unchecked, so the first toggle checks it.
    if (f.stringProperty(BxProperty::HwpxBulletCheckedChar).isEmpty())
        return false;
    f.setProperty(BxProperty::HwpxBulletChecked, !f.boolProperty(BxProperty::HwpxBulletChecked));
    QTextCursor(block).setBlockFormat(f);
    update();
    emit contentChanged();
    emit contentModified();
    return true;
}

bool BxExtendedCanvas::canvasToggleCheckboxAtCursor()
{
    // Without a caret -1 is passed, for which no paragraph is found, and the toggle returns false.
    return canvasToggleCheckboxAt(d->cursor.isNull() ? -1 : d->cursor.position());
}

// Counts paragraphs whose check bullet is set. Box glyphs in the text, as swapped by
// canvasToggleCheckbox, are not included.
int BxExtendedCanvas::checkedCheckboxCount() const
{
    if (!d->document)
        return 0;
    int count = 0;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next())
        count += b.blockFormat().boolProperty(BxProperty::HwpxBulletChecked) ? 1 : 0;
    return count;
}

} // namespace brixo::Pennix
