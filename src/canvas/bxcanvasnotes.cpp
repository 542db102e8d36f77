/*
 * Keeps the footnotes and endnotes of a text document in step with their references. A reference
 * is an anchor whose href holds a kind prefix and an id; its note is a paragraph in that kind's
 * block style that opens with the same label raised. The id appears only on the reference, so the
 * two are paired by label text. Inserting and pasting therefore count the references ahead, place
 * the note at that index and let renumberNotes rewrite labels on both sides, while the clean-up
 * path uses renumberNotes to drop notes whose reference is gone.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxhwpxlisthelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

const QString kFootnoteStyle = QStringLiteral("Footnote");
const QString kEndnoteStyle = QStringLiteral("Endnote");
// Note paragraphs are small and grey.
constexpr double kNotePointSize = 8.0;
const QColor kNoteColour(82, 82, 91);
// A reference takes this share of the surrounding point size.
constexpr double kReferenceSizeFactor = 0.7;

// Any style but the endnote one gets the footnote prefix. Both prefixes are four characters long,
// which noteIdOf relies on.
QString notePrefix(const QString &styleName)
{
    return styleName == kEndnoteStyle ? QStringLiteral("#en-") : QStringLiteral("#fn-");
}

// The reverse of notePrefix. An empty result means an ordinary link or no link at all, and callers
// test for that.
QString styleForHref(const QString &href)
{
    if (href.startsWith(QLatin1String("#fn-")))
        return kFootnoteStyle;
    if (href.startsWith(QLatin1String("#en-")))
        return kEndnoteStyle;
    return {};
}

// Skips the four-character prefix, so "#fn-12" gives 12. A tail that is no number gives 0, which
// is below the ids handed out here, as those start at 1.
int noteIdOf(const QString &href) { return href.mid(4).toInt(); }

QString blockStyle(const QTextBlock &b)
{
    return b.blockFormat().stringProperty(BxProperty::BxStyleName);
}

// Calls `visit` with each fragment of a reference to a note of the kind, in
// document order, outside the kind's own note paragraphs.
template <typename Visit>
void forEachNoteReference(const QTextDocument *document, const QString &styleName, Visit visit)
{
    const QString prefix = notePrefix(styleName);
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (blockStyle(b) == styleName)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of one format, so a reference whose characters differ in format
            // is visited once per run, with part of its label each time.
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isAnchor() && cf.anchorHref().startsWith(prefix))
                visit(f);
        }
    }
}

// The mark that opens a note's paragraph: its first fragment, raised;
// invalid when the paragraph opens otherwise.
QTextFragment noteMarkOf(const QTextBlock &block)
{
    const auto head = block.begin();
    if (head.atEnd() || head.fragment().charFormat().verticalAlignment() != QTextCharFormat::AlignSuperScript)
        return {};
    return head.fragment();
}

// Sets size and colour only, so merging it over another format leaves that format's font family as
// it was.
QTextCharFormat noteTextFormat()
{
    QTextCharFormat f;
    f.setFontPointSize(kNotePointSize);
    f.setForeground(QBrush(kNoteColour));
    return f;
}

// One pending change to the text. Positions refer to the document as it was when the edit was
// collected, so a list of these has to be applied from the end backwards.
struct NoteEdit
{
    int position = 0;
    int length = 0;
    QString text; // null: delete only
    QTextCharFormat charFormat;
    // The look the paragraph the removal joins keeps.
    std::optional<QPair<QTextBlockFormat, QTextCharFormat>> joinedLook;
};

// The edit that takes a paragraph away whole: its words and its end, so
// that the paragraph after it keeps its own look. The last paragraph goes
// with the end before it, and the paragraph before keeps its look.
NoteEdit paragraphRemoval(const QTextBlock &block)
{
    NoteEdit edit;
    // The length counts the paragraph's end as well. A paragraph of 4 characters at position 10
    // has length 5: in the middle of the document 10 to 15 goes, and as the last paragraph 9 to
    // 14, which is the end before it plus its words.
    edit.length = block.length();
    if (block.next().isValid()) {
        edit.position = block.position();
        return edit;
    }
    // This needs a paragraph in front, so a block at position 0 must not be passed in;
    // renumberNotes checks that before both of its calls.
    edit.position = block.position() - 1;
    edit.joinedLook = qMakePair(block.previous().blockFormat(), block.previous().charFormat());
    return edit;
}

} // namespace

bool BxExtendedCanvasPrivate::isNoteBlock(const QTextBlock &block, const QString &styleName)
{
    if (!block.isValid() || blockStyle(block) != styleName)
        return false;
    // A rule made of double lines is the separator above the notes, no note.
    const QString text = block.text().trimmed();
    // An empty paragraph in the style still counts as a note, for instance one whose words have
    // all been deleted. This affects the index used by nthNoteBlock and whether the endnote rule
    // stays.
    if (text.isEmpty())
        return true;
    // One character other than the double line is enough to make it a note, so "1 ═" is a note and
    // "═══" is not.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != QChar(0x2550); });
}

bool BxExtendedCanvasPrivate::isNoteStyled(const QTextBlock &block)
{
    const QString style = blockStyle(block);
    return style == kFootnoteStyle || style == kEndnoteStyle;
}

bool BxExtendedCanvasPrivate::opensWithNoteMark(const QTextBlock &block)
{
    if (!isNoteStyled(block) || block.begin().atEnd())
        return false;
    const QTextCharFormat mark = block.begin().fragment().charFormat();
    // Being raised is not enough: a paragraph may also begin with a reference, which is raised too
    // and must not be taken for the note's own mark.
    return mark.verticalAlignment() == QTextCharFormat::AlignSuperScript && !isNoteReferenceFormat(mark);
}

// A note's paragraph opens with its mark, the label of its reference raised,
// which is how the note is told from the others and paired with its
// reference. Words typed in front of the mark, inside it or right after it
// are the note's text: they go after the mark, in the format of the words
// that follow it, and leave the mark as it stands.
void BxExtendedCanvasPrivate::leaveNoteMark()
{
    const QTextBlock block = cursor.block();
    if (!opensWithNoteMark(block))
        return;
    auto it = block.begin();
    const QTextFragment mark = it.fragment();
    const QTextCharFormat markFormat = mark.charFormat();
    const int markEnd = mark.position() + mark.length();
    // The caret right at the end of the mark counts as touching it, since text typed there would
    // take the mark's format. With a two-character mark at 40, carets 40 to 42 all go to 42, and a
    // caret at 43 is left alone.
    if (cursor.position() > markEnd)
        return;
    ++it;
    // With nothing after the mark there are no words to copy from, so the mark's own format is
    // used. Lowering it below is what keeps the typed text from becoming part of the mark's
    // fragment.
    QTextCharFormat words = it.atEnd() ? markFormat : it.fragment().charFormat();
    words.setVerticalAlignment(QTextCharFormat::AlignNormal);
    // The position has to be set first: moving a QTextCursor discards the format it holds for the
    // next insertion.
    cursor.setPosition(markEnd);
    cursor.setCharFormat(words);
}

// Returns the number format and the first number for a kind, taken from the first section's page
// setup. Without a model or a section, footnotes get an empty format and endnotes lowerRoman, both
// starting at 1.
QPair<QString, int> BxExtendedCanvasPrivate::noteNumbering(const QString &styleName) const
{
    const bool endnote = styleName == kEndnoteStyle;
    QString format;
    int start = 1;
    if (viewModel && modelDocument && modelDocument->sectionCount() > 0) {
        const Doc::BxPageSetup &setup = modelDocument->section(0)->pageSetup;
        format = endnote ? setup.endnoteNumberFormat : setup.footnoteNumberFormat;
        start = endnote ? setup.endnoteNumberStart : setup.footnoteNumberStart;
    }
    // Zero and negative starts become 1, so callers can pass the result on as a valid first
    // number; 5 stays 5.
    if (start < 2)
        start = 1;
    if (endnote && format.isEmpty())
        format = QStringLiteral("lowerRoman");
    return {format, start};
}

// The index-th note paragraph of a kind, in document order; invalid when
// there are fewer.
static QTextBlock nthNoteBlock(QTextDocument *document, const QString &styleName, int index)
{
    // The index counts from 0. Callers pass the number of distinct notes referenced earlier, so
    // the paragraph found is the one the new note has to stand in front of.
    int seen = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (!BxExtendedCanvasPrivate::isNoteBlock(b, styleName))
            continue;
        if (seen++ == index)
            return b;
    }
    return {};
}

// A new paragraph of the kind before the given note paragraph, or at the end
// of the document; the cursor is left inside it.
static QTextCursor insertNoteParagraph(QTextDocument *document, const QTextBlock &before,
                                       const QString &styleName)
{
    QTextBlockFormat format;
    format.setProperty(BxProperty::BxStyleName, styleName);
    QTextCursor c(document);
    if (before.isValid()) {
        // Split in front of the paragraph: the empty first half becomes the
        // new note, the old note keeps its own format.
        c.setPosition(before.position());
        c.insertBlock(before.blockFormat(), before.charFormat());
        c.setPosition(before.position());
        // The formats given to insertBlock went to the second half, which holds the old note's
        // words. The empty first half still has the old look, so its block and character formats
        // are all replaced.
        c.setBlockFormat(format);
        c.setBlockCharFormat(QTextCharFormat());
        c.setCharFormat(QTextCharFormat());
    } else {
        c.movePosition(QTextCursor::End);
        c.insertBlock(format, QTextCharFormat());
    }
    return c;
}

// Counts notes, not references: ids 3, 1, 3 ahead of the position give 2. The result serves both
// as the index for nthNoteBlock and as the offset from the first number.
int BxExtendedCanvasPrivate::distinctNoteIdsBefore(const QString &styleName, int position) const
{
    const QString prefix = notePrefix(styleName);
    QSet<int> ids;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (blockStyle(b) == styleName)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A reference starting exactly at the position is not counted, so a reference can ask
            // for its own index by passing its start.
            if (f.position() >= position)
                break;
            const QString href = f.charFormat().anchorHref();
            if (f.charFormat().isAnchor() && href.startsWith(prefix))
                ids.insert(noteIdOf(href));
        }
    }
    return int(ids.size());
}

// One more than the result is an id not yet used by the kind. With bodyOnly the kind's own note
// paragraphs are not searched.
int BxExtendedCanvasPrivate::largestNoteId(const QString &styleName, bool bodyOnly) const
{
    const QString prefix = notePrefix(styleName);
    int largest = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (bodyOnly && blockStyle(b) == styleName)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            // The href alone decides here, without a test for isAnchor, so a reference that should
            // not count needs its href emptied as well.
            if (href.startsWith(prefix))
                largest = qMax(largest, noteIdOf(href));
        }
    }
    return largest;
}

// ---- insertion and navigation ---------------------------------------------------

void BxExtendedCanvas::canvasInsertNote(const QString &refLabel, const QString &noteText,
                                        const QString &styleName, const QString &numberFormat,
                                        int numberStart)
{
    d->scheduleCaretStateRefresh();
    if (d->isViewModelReadOnly() || d->isFormModeEnabled() || !d->document || d->cursor.isNull()
        || refLabel.isEmpty())
        return;
    const QString prefix = notePrefix(styleName);
    // The id and the count are both taken before the reference goes in, so that neither includes
    // it.
    const int newId = d->largestNoteId(styleName, false) + 1;
    const int before = d->distinctNoteIdsBefore(styleName, d->cursor.position());
    // A start below 1 means the caller's label is used as it stands, and the renumbering further
    // down is skipped too. Otherwise, with a start of 1 and two notes referenced earlier, the
    // label is made from 3.
    const QString label = numberStart < 1
        ? refLabel
        : Doc::formatNoteNumber(numberStart + before, numberFormat);

    d->cursor.beginEditBlock();
    const QTextCharFormat caretFormat = d->cursor.charFormat();
    QTextCharFormat reference = caretFormat;
    reference.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // The size is 0 when the format sets none in points, and then it is left unset. A caret format
    // of 10 points gives a reference of 7.
    if (caretFormat.fontPointSize() > 0)
        reference.setFontPointSize(caretFormat.fontPointSize() * kReferenceSizeFactor);
    reference.setAnchor(true);
    reference.setAnchorHref(prefix + QString::number(newId));
    d->cursor.insertText(label, reference);
    // Without this, words typed next would go on as part of the raised anchor.
    d->cursor.setCharFormat(caretFormat);
    // The caret follows every later edit through a cursor of its own. It
    // stays after the reference even when the note's paragraph is put in
    // right there, at the end of the document's last words.
    QTextCursor caret(d->document);
    caret.setPosition(d->cursor.position());
    caret.setKeepPositionOnInsert(true);

    const QTextBlock target = nthNoteBlock(d->document, styleName, before);
    QTextCursor note = insertNoteParagraph(d->document, target, styleName);
    // The note's words are in the face of the words at the caret, smaller.
    QTextCharFormat words = d->faceAndSizeFormatOf(caretFormat);
    // The merge comes after the face is taken, so the small size and the grey win over the size
    // and colour of the words at the caret.
    words.merge(noteTextFormat());
    QTextCharFormat head = words;
    head.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    note.insertText(label, head);
    note.insertText(QStringLiteral(" ") + noteText, words);
    int p = caret.position();
    // The new paragraph is skipped because it already bears its final label. The caret position is
    // passed by pointer, as relabelling may lengthen or shorten text in front of it.
    if (numberStart > 0)
        d->renumberNotes(styleName, numberFormat, numberStart, note.block().blockNumber(), newId,
                         false, &p);
    d->cursor.endEditBlock();
    d->cursor.setPosition(qBound(0, p, d->document->characterCount() - 1));
    // Set again because setPosition dropped the format restored after the insertion.
    d->cursor.setCharFormat(caretFormat);
    d->overlayRevision = -1;
    update();
    emit contentModified();
}

bool BxExtendedCanvas::canvasGoToNextNote(const QString &styleName)
{
    if (!d->document || d->cursor.isNull() || styleName.isEmpty())
        return false;
    const int current = d->cursor.block().blockNumber();
    QTextBlock first;
    QTextBlock next;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        if (blockStyle(b) != styleName)
            continue;
        if (!first.isValid())
            first = b;
        // Strictly greater, so a caret already in a note moves on to the following one. After the
        // last one the search wraps to the first, and with a single one the caret goes to its
        // start.
        if (b.blockNumber() > current) {
            next = b;
            break;
        }
    }
    const QTextBlock target = next.isValid() ? next : first;
    if (!target.isValid())
        return false;
    d->cursor.setPosition(target.position());
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

// ---- relabelling ------------------------------------------------------------------

bool BxExtendedCanvasPrivate::renumberNotes(const QString &styleName, const QString &numberFormat,
                                            int numberStart, int skipBlockNumber, int newId,
                                            bool removeOrphans, int *caretPos, const QSet<QString> &unreferenced)
{
    if (!document)
        return false;
    // Labels holds the new label for each id, numbered by first appearance. OldLabels maps the
    // label shown now to its id and is the only way from a note paragraph to its reference, so it
    // has to be filled before any text changes.
    QHash<int, QString> labels;
    QHash<QString, int> oldLabels;
    QList<NoteEdit> edits;
    forEachNoteReference(document, styleName, [&](const QTextFragment &f) {
        const QTextCharFormat cf = f.charFormat();
        const int id = noteIdOf(cf.anchorHref());
        if (!labels.contains(id)) {
            const int k = int(labels.size());
            labels.insert(id, Doc::formatNoteNumber(numberStart + k, numberFormat));
            // The new reference may show a label that an older one still has. With references 1,
            // new 2, old 2, leaving the new one out makes "2" lead to the old id, so the old note
            // correctly becomes 3.
            if (id != newId)
                oldLabels.insert(f.text(), id);
        }
        // Repeated references to one note share its label. Labels that are already right produce
        // no edit, so the return value tells whether anything changed.
        if (f.text() != labels.value(id))
            edits.append({f.position(), f.length(), labels.value(id), cf});
    });
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (b.blockNumber() == skipBlockNumber || !isNoteBlock(b, styleName))
            continue;
        const QTextFragment head = noteMarkOf(b);
        if (!head.isValid())
            continue;
        const auto found = oldLabels.constFind(head.text());
        if (found != oldLabels.constEnd()) {
            const QString label = labels.value(found.value());
            if (label != head.text())
                edits.append({head.position(), head.length(), label, head.charFormat()});
        } else if (removeOrphans && b.position() != 0 && !unreferenced.contains(head.text())) {
            // The note's label matches no reference, so it goes. A paragraph at the document's
            // start stays, and so does a note whose label is listed in unreferenced.
            edits.append(paragraphRemoval(b));
        }
    }
    // Applied from the highest position down, so that a change never shifts the positions of edits
    // still waiting.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const NoteEdit &a, const NoteEdit &b) { return a.position > b.position; });
    const auto apply = [this, caretPos](const NoteEdit &edit) {
        QTextCursor c(document);
        c.setPosition(edit.position);
        int inserted = 0;
        if (!edit.text.isNull()) {
            // The new label goes in ahead of the old one, and the old length is then cut from
            // behind it. Changing "9" at 20 to "10" leaves the cursor at 22, removes 22 to 23, and
            // moves a caret further on by 2 - 1 = 1.
            c.insertText(edit.text, edit.charFormat);
            inserted = int(edit.text.size());
        }
        // The document's final paragraph end cannot be selected, hence the cap.
        const int end = qMin(c.position() + edit.length, document->characterCount() - 1);
        c.setPosition(end, QTextCursor::KeepAnchor);
        const int removed = c.selectionEnd() - c.selectionStart();
        c.removeSelectedText();
        if (edit.joinedLook) {
            // Applied after the cut, when the cursor stands in the joined paragraph.
            c.setBlockFormat(edit.joinedLook->first);
            c.setBlockCharFormat(edit.joinedLook->second);
        }
        // The result may fall outside the document after removals, so canvasInsertNote and
        // renumberNoteStyles bound it before use.
        if (caretPos && edit.position < *caretPos)
            *caretPos += inserted - removed;
    };
    for (const NoteEdit &edit : std::as_const(edits))
        apply(edit);
    // The rule above the endnotes goes with the last of them.
    if (removeOrphans && styleName == kEndnoteStyle) {
        // Searched only after the edits, which may have just removed the last note. A single note
        // left, even an empty one, ends the search and keeps the rule.
        QTextBlock rule;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            if (isNoteBlock(b, styleName))
                return !edits.isEmpty();
            if (blockStyle(b) == styleName && !b.text().trimmed().isEmpty())
                rule = b;
        }
        if (rule.isValid() && rule.position() != 0) {
            apply(paragraphRemoval(rule));
            return true;
        }
    }
    return !edits.isEmpty();
}

// Renumbers whole kinds and removes orphans, carrying the caret position from one kind's pass to
// the next and setting the cursor once at the end.
void BxExtendedCanvasPrivate::renumberNoteStyles(const QStringList &styleNames,
                                                 const QHash<QString, QSet<QString>> &unreferenced)
{
    if (!document || styleNames.isEmpty())
        return;
    int p = cursor.isNull() ? 0 : cursor.position();
    for (const QString &name : styleNames) {
        const QPair<QString, int> numbering = noteNumbering(name);
        // The first -1 matches no block number, so no paragraph is skipped; the second stands for
        // no new reference.
        renumberNotes(name, numbering.first, numbering.second, -1, -1, true, &p, unreferenced.value(name));
    }
    if (!cursor.isNull())
        cursor.setPosition(qBound(0, p, document->characterCount() - 1));
}

// Collects the labels of notes that have no reference at the moment of the call. Taken before a
// deletion and passed to renumberNotes afterwards, it spares those notes, so that only the ones
// orphaned by the deletion go. Kinds without such notes get no entry.
QHash<QString, QSet<QString>> BxExtendedCanvasPrivate::unreferencedNoteLabels(const QStringList &styleNames) const
{
    QHash<QString, QSet<QString>> unreferenced;
    if (!document)
        return unreferenced;
    for (const QString &style : styleNames) {
        QSet<QString> notes;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            const QTextFragment mark = isNoteBlock(b, style) ? noteMarkOf(b) : QTextFragment();
            if (mark.isValid())
                notes.insert(mark.text());
        }
        forEachNoteReference(document, style, [&notes](const QTextFragment &f) { notes.remove(f.text()); });
        if (!notes.isEmpty())
            unreferenced.insert(style, notes);
    }
    return unreferenced;
}

QStringList BxExtendedCanvasPrivate::noteStylesInRange(int from, int to) const
{
    QStringList styles;
    if (!document || from >= to)
        return styles;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Keeps fragments that overlap the half-open range. A reference at 5 to 8 is found by
            // the range 7 to 9 but not by 8 to 9.
            if (!(f.position() < to && from < f.position() + f.length()))
                continue;
            const QString style = styleForHref(f.charFormat().anchorHref());
            if (!style.isEmpty() && !styles.contains(style))
                styles << style;
        }
    }
    return styles;
}

QStringList BxExtendedCanvasPrivate::noteStylesAtSelection(bool forward) const
{
    if (!document || cursor.isNull())
        return {};
    int from = cursor.selectionStart();
    int to = cursor.selectionEnd();
    if (!cursor.hasSelection()) {
        // Without a selection, looks at the one character after the caret when forward, or the one
        // before it otherwise. Backward from position 0 gives -1 to 0, which is clamped to an
        // empty range and yields no styles.
        from = forward ? cursor.position() : cursor.position() - 1;
        to = from + 1;
    }
    return noteStylesInRange(qMax(0, from), qMin(to, document->characterCount() - 1));
}

// ---- clipboard ---------------------------------------------------------------------

QByteArray BxExtendedCanvasPrivate::notesClipboardPayload() const
{
    if (!document || cursor.isNull() || !cursor.hasSelection())
        return {};
    const int s = cursor.selectionStart();
    const int e = cursor.selectionEnd();
    // Each entry holds a reference's href and its note as HTML, once per href however often it is
    // selected. pasteNotes reads the same two keys.
    QJsonArray notes;
    QSet<QString> seen;
    for (QTextBlock b = document->findBlock(s); b.isValid() && b.position() < e; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!(f.position() < e && s < f.position() + f.length()))
                continue;
            const QString href = f.charFormat().anchorHref();
            const QString style = styleForHref(href);
            if (style.isEmpty() || seen.contains(href))
                continue;
            seen.insert(href);
            for (QTextBlock n = document->begin(); n.isValid(); n = n.next()) {
                if (blockStyle(n) != style)
                    continue;
                auto head = n.begin();
                // The note is recognised by its raised opening fragment having the reference's
                // text, so labels must be up to date when the payload is built.
                if (head.atEnd() || head.fragment().text() != f.text()
                    || head.fragment().charFormat().verticalAlignment()
                        != QTextCharFormat::AlignSuperScript)
                    continue;
                // A note paragraph inside the selection travels with its text.
                const bool inside = n.position() < e && s < n.position() + n.length();
                if (!inside) {
                    QTextCursor c(document);
                    c.setPosition(n.position());
                    // Stops one short of the block's length, which leaves the paragraph's end out
                    // of the copied HTML.
                    c.setPosition(n.position() + n.length() - 1, QTextCursor::KeepAnchor);
                    QJsonObject note;
                    note.insert(QStringLiteral("href"), href);
                    note.insert(QStringLiteral("html"), c.selection().toHtml());
                    notes.append(note);
                }
                break;
            }
        }
    }
    if (notes.isEmpty())
        return {};
    return QJsonDocument(notes).toJson(QJsonDocument::Compact);
}

// Expects the pasted text to be in the document already, between from and to, with its references
// still bearing the hrefs they were copied with. Each one gets a fresh id and a note paragraph of
// its own.
void BxExtendedCanvasPrivate::pasteNotes(int from, int to, const QByteArray &payload, bool tracked)
{
    if (!document || payload.isEmpty() || from >= to)
        return;
    QHash<QString, QString> htmlByHref;
    const QJsonArray notes = QJsonDocument::fromJson(payload).array();
    for (const QJsonValue &v : notes) {
        const QJsonObject o = v.toObject();
        if (o.contains(QStringLiteral("href")))
            htmlByHref.insert(o.value(QStringLiteral("href")).toString(),
                              o.value(QStringLiteral("html")).toString());
    }
    if (htmlByHref.isEmpty())
        return;
    struct Pasted
    {
        // Selects the reference's characters. A cursor is kept rather than a position because each
        // round inserts a paragraph and may change labels, and a cursor moves along with that.
        QTextCursor cursor;
        QString href;
    };
    QList<Pasted> pasted;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString href = f.charFormat().anchorHref();
            if (f.position() < from || f.position() >= to || !htmlByHref.contains(href))
                continue;
            QTextCursor c(document);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            pasted.append({c, href});
        }
    }
    if (pasted.isEmpty())
        return;
    // None of them counts until it has its new id.
    QTextCharFormat plain;
    // The href has to be emptied too, since largestNoteId looks at nothing else.
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    for (Pasted &p : pasted)
        p.cursor.mergeCharFormat(plain);
    QTextCursor caret(document);
    caret.setPosition(cursor.isNull() ? 0 : cursor.position());
    for (Pasted &p : pasted) {
        const QString style = p.href.startsWith(QLatin1String("#fn-")) ? kFootnoteStyle
                                                                        : kEndnoteStyle;
        const QString prefix = notePrefix(style);
        // Worked out anew for each reference, after the previous one has been given its id, so two
        // pasted references to the same note end up as two notes.
        const int newId = largestNoteId(style, true) + 1;
        const int before = distinctNoteIdsBefore(style, p.cursor.selectionStart());
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorHref(prefix + QString::number(newId));
        p.cursor.mergeCharFormat(anchor);
        const QPair<QString, int> numbering = noteNumbering(style);
        const QString label = Doc::formatNoteNumber(numbering.second + before, numbering.first);
        QTextCursor note =
            insertNoteParagraph(document, nthNoteBlock(document, style, before), style);
        const int start = note.position();
        const QString html = htmlByHref.value(p.href);
        if (!html.isEmpty())
            note.insertFragment(QTextDocumentFragment::fromHtml(html));
        const QTextBlock block = note.block();
        auto head = block.begin();
        // The copied mark still shows the old label. It is replaced in its own format, which keeps
        // it raised, and the skip in renumberNotes below then leaves it alone.
        if (!head.atEnd()) {
            const QTextFragment f = head.fragment();
            QTextCursor relabel(document);
            relabel.setPosition(f.position());
            relabel.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            relabel.insertText(label, f.charFormat());
        }
        // The block property lets cleanUpTrackedNoteBlocks find the paragraph again later.
        if (tracked) {
            markTrackedInsertion(start, block.position() + block.length() - 1);
            QTextCursor mark(block);
            QTextBlockFormat bf;
            bf.setProperty(BxProperty::BxTrackedNoteBlock, true);
            mark.mergeBlockFormat(bf);
        }
        int at = caret.position();
        // Run once per reference, so that the next round starts from correct labels. This also
        // rewrites the pasted reference's own text, which until now shows the copied label.
        renumberNotes(style, numbering.first, numbering.second, block.blockNumber(), newId, false,
                      &at);
    }
    if (!cursor.isNull())
        cursor.setPosition(caret.position());
}

// Settles paragraphs flagged by pasteNotes: emptied ones are removed, those with no inserted text
// left lose the flag, and the rest keep it.
void BxExtendedCanvasPrivate::cleanUpTrackedNoteBlocks(const QStringList &styleNames,
                                                       const QHash<QString, QSet<QString>> &unreferenced)
{
    if (!document)
        return;
    QList<QPair<int, int>> ranges;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (!bf.boolProperty(BxProperty::BxTrackedNoteBlock))
            continue;
        if (b.text().isEmpty() && b.position() != 0) {
            // Takes in the end of the paragraph before and leaves the block's own end out. An
            // empty paragraph at 30 has length 1, which gives 29 to 30.
            ranges.append({b.position() - 1, b.position() + b.length() - 1});
            continue;
        }
        bool inserted = false;
        for (auto it = b.begin(); !it.atEnd() && !inserted; ++it)
            inserted = it.fragment().charFormat().intProperty(BxProperty::HwpxTrackChangeType) == 1;
        if (!inserted) {
            bf.clearProperty(BxProperty::BxTrackedNoteBlock);
            // The whole format is set because merging can add or change properties but not take
            // one away.
            QTextCursor(b).setBlockFormat(bf);
        }
    }
    // Removed from the last to the first, so that the ranges still to come stay valid.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        QTextCursor c(document);
        c.setPosition(it->first);
        c.setPosition(it->second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    // Comes last because an empty note paragraph counts as a note, and would otherwise keep the
    // endnote rule in place.
    renumberNoteStyles(styleNames, unreferenced);
}

} // namespace brixo::Pennix
