/*
 * Turns document JSON into paragraphs and puts them into the canvas's document, and also builds
 * single special paragraphs such as code blocks, equations, rules and breaks. JSON is parsed into
 * a separate document first, so input that fails to parse is refused before anything on the canvas
 * changes. Each insertion then runs in one edit block: bookmarks are set while the known block
 * positions still hold, an empty paragraph is made ready at the caret, and the fragment goes into
 * it with its pictures and first paragraph format. Contents entries are handled apart, by
 * rewriting the page number after their last tab from the current layout.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "text/bxdocumentbuilder.h"
#include "text/bxformatconversion.h"
#include "text/bxtextlayouter.h"

#include <QTextBlock>
#include <QTextDocumentFragment>

namespace brixo::Pennix {

using Doc::BxProperty;

// ---- blocks given as document JSON ------------------------------------------------

std::unique_ptr<Doc::BxExtendedDocument>
BxExtendedCanvasPrivate::fragmentFromJson(const QByteArray &json) const
{
    const std::optional<Doc::BxDocument> model = Doc::BxDocument::fromJsonBytes(json);
    if (!model)
        return nullptr;
    std::unique_ptr<Doc::BxExtendedDocument> built = Doc::buildExtendedDocument(*model);
    if (!built)
        return nullptr;
    // Inserted blocks never start a section of their own.
    for (QTextBlock b = built->begin(); b.isValid(); b = b.next()) {
        // The format is a copy of the block's own, so writing it back below drops the two section
        // properties and keeps all the others.
        QTextBlockFormat f = b.blockFormat();
        if (!f.hasProperty(BxProperty::HwpxSectionId) && !f.hasProperty(BxProperty::HwpxSectionMeta))
            continue;
        f.clearProperty(BxProperty::HwpxSectionId);
        f.clearProperty(BxProperty::HwpxSectionMeta);
        QTextCursor(b).setBlockFormat(f);
    }
    // Blocks put into an HWPX page are drawn as its own text is.
    if (drawnInWholePixels)
        giveWholePixelSizes(built.get());
    return built;
}

std::unique_ptr<Doc::BxExtendedDocument> BxExtendedCanvasPrivate::blocksToInsert(const QByteArray &json) const
{
    // An empty array is refused here, before parsing, and gives the same null as JSON that cannot
    // be read; callers report both as false.
    if (objectEditsBlocked() || json.isEmpty())
        return nullptr;
    return fragmentFromJson(json);
}

// The pictures of the fragment go along with it, so that no inserted picture
// is left without its image.
static void copyImageResources(QTextDocument *from, QTextDocument *to)
{
    for (QTextBlock b = from->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (!cf.isImageFormat())
                continue;
            const QUrl name(cf.toImageFormat().name());
            const QVariant image = from->resource(QTextDocument::ImageResource, name);
            // An image the receiving document already holds under this name is kept, so pictures
            // sharing a name share the first image registered.
            if (image.isValid() && !to->resource(QTextDocument::ImageResource, name).isValid())
                to->addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

// Inserting a fragment keeps the receiving paragraph's format for the
// fragment's first paragraph; this gives it the fragment's own.
static void copyFirstBlockFormat(QTextDocument *document, int position, QTextDocument *fragment)
{
    // The block is looked up by position because the insertion may have added many paragraphs; the
    // first inserted one still starts where the caret's paragraph started.
    const QTextBlock target = document->findBlock(position);
    if (!target.isValid())
        return;
    QTextCursor(target).setBlockFormat(fragment->firstBlock().blockFormat());
}

// Puts the blocks of a parsed fragment at the caret, which stands at the start
// of a paragraph, with their pictures and the first paragraph's own format.
static void insertSourceBlocks(BxExtendedCanvasPrivate *d, QTextDocument *source,
                               const QTextDocumentFragment &fragment)
{
    // Taken before the insertion, which leaves the caret at the end of the inserted text, where
    // the first paragraph could no longer be found from it.
    const int at = d->cursor.block().position();
    copyImageResources(source, d->document);
    d->cursor.insertFragment(fragment);
    copyFirstBlockFormat(d->document, at, source);
}

// Names existing paragraphs so that the inserted blocks can refer to them. Each entry gives a
// section, a block index in that section and a name; modelBlockStarts turns the two indexes into a
// document position. Callers run this before they insert or remove text, since any such change
// would shift the positions behind the table. Entries with an empty name or an index out of range
// are skipped, and the rest still apply.
void BxExtendedCanvasPrivate::applyFragmentBookmarks(const QVariantList &list)
{
    for (const QVariant &entry : list) {
        const QVariantMap m = entry.toMap();
        const int section = m.value(QStringLiteral("section")).toInt();
        const int block = m.value(QStringLiteral("block")).toInt();
        const QString name = m.value(QStringLiteral("name")).toString();
        if (name.isEmpty() || section < 0 || section >= modelBlockStarts.size() || block < 0
            || block >= modelBlockStarts.at(section).size())
            continue;
        const QTextBlock b = document->findBlock(modelBlockStarts.at(section).at(block));
        // A block's length counts its separator, so 1 means an empty paragraph, with no character
        // to carry the mark.
        if (!b.isValid() || b.length() <= 1)
            continue;
        QTextCursor first(document);
        first.setPosition(b.position());
        first.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
        // A first character that already carries a bookmark keeps it; the new name is dropped
        // rather than replacing one that links may use.
        if (!first.charFormat().stringProperty(BxProperty::BxBookmarkName).isEmpty())
            continue;
        QTextCharFormat mark;
        mark.setProperty(BxProperty::BxBookmarkName, name);
        // Merging adds the name alone and leaves the character's font, colour and other properties
        // as they are.
        first.mergeCharFormat(mark);
        QTextCursor at(document);
        at.setPosition(b.position());
        // Without this, text inserted right at the paragraph's start would push the stored cursor
        // along, away from the start it marks.
        at.setKeepPositionOnInsert(true);
        bookmarks.insert(name, at);
    }
}

bool BxExtendedCanvas::canvasInsertBlocksAfterCaret(const QByteArray &json,
                                                    const QVariantList &bookmarks)
{
    const std::unique_ptr<Doc::BxExtendedDocument> source = d->blocksToInsert(json);
    if (!source)
        return false;
    // The fragment is made before the edit block opens, and the source document stays alive beside
    // it because the pictures and the first block format are still read from there.
    const QTextDocumentFragment fragment(source.get());
    d->cursor.beginEditBlock();
    d->applyFragmentBookmarks(bookmarks);
    d->cursor.clearSelection();
    BxExtendedCanvasPrivate::moveCursorOutOfTables(d->cursor, d->document);
    d->cursor.movePosition(QTextCursor::EndOfBlock);
    // The empty paragraph made here receives the fragment, so the caret's paragraph keeps its text
    // and format, and insertSourceBlocks finds the caret at a paragraph start as it needs.
    d->cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    insertSourceBlocks(d.get(), source.get(), fragment);
    d->editsFinished(false);
    d->cursor.endEditBlock();
    return true;
}

bool BxExtendedCanvas::canvasInsertBlocksAtCaret(const QByteArray &json, const QVariantList &bookmarks)
{
    const QTextBlock here = d->cursor.block();
    // Putting blocks before the paragraph works only with a plain caret at the start of a
    // paragraph that has text, outside tables. A selection, a caret among the words, an empty
    // paragraph or a table cell all take the other way.
    if (d->cursor.hasSelection() || d->cursor.positionInBlock() != 0 || here.length() <= 1 || d->cursor.currentTable())
        return canvasInsertBlocksAfterCaret(json, bookmarks);
    const std::unique_ptr<Doc::BxExtendedDocument> source = d->blocksToInsert(json);
    if (!source)
        return false;
    const QTextDocumentFragment fragment(source.get());
    // What starts a section, its page and its columns goes to the first
    // block put before the paragraph.
    static const int sectionKeys[] = {
        BxProperty::HwpxSectionId,        BxProperty::HwpxSectionMeta,     BxProperty::HwpxSectionBreak,
        BxProperty::HwpxHeaderRef,        BxProperty::HwpxFooterRef,       BxProperty::BxPageHidingRaw,
        BxProperty::BxPageNumRestartRaw,  BxProperty::BxColumnsFromHere,   BxProperty::BxColumnGapFromHere,
        BxProperty::BxColumnsRawFromHere};
    const QTextBlockFormat kept = here.blockFormat();
    QTextBlockFormat words = kept;
    for (const int key : sectionKeys)
        words.clearProperty(key);
    d->cursor.beginEditBlock();
    d->applyFragmentBookmarks(bookmarks);
    // With the caret before "Hello", this leaves an empty paragraph above, still with the full old
    // format, and moves "Hello" into a new paragraph below without the section properties. The
    // blocks then go into the empty one.
    d->cursor.insertBlock(words, d->cursor.charFormat());
    d->cursor.movePosition(QTextCursor::PreviousBlock);
    const int at = d->cursor.position();
    insertSourceBlocks(d.get(), source.get(), fragment);
    // The section properties are put back only now, because insertSourceBlocks replaces the whole
    // format of this paragraph with the fragment's own.
    const QTextBlock first = d->document->findBlock(at);
    QTextBlockFormat starts = first.blockFormat();
    for (const int key : sectionKeys) {
        if (kept.hasProperty(key))
            starts.setProperty(key, kept.property(key));
    }
    QTextCursor(first).setBlockFormat(starts);
    // The caret stays before the words it stood before.
    d->cursor.movePosition(QTextCursor::NextBlock);
    d->editsFinished(false);
    d->cursor.endEditBlock();
    return true;
}

// Writes the current page number into each contents entry whose heading is found. One pass
// collects both the bookmarked paragraphs and the entries, so an entry may stand before its
// heading. The result is false only when there is no layouter to ask; true does not mean that a
// number changed.
bool BxExtendedCanvas::canvasFillContentsPages()
{
    auto *layouter = d->document ? qobject_cast<Doc::BxTextLayouter *>(d->document->documentLayout()) : nullptr;
    if (!layouter)
        return false;
    const QString prefix = QStringLiteral("_toc_");
    QHash<QString, QTextBlock> headings;
    QList<QTextBlock> entries;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            const QString mark = cf.stringProperty(BxProperty::BxBookmarkName);
            // When a bookmark name occurs more than once, the first paragraph carrying it counts
            // as the heading.
            if (!mark.isEmpty() && !headings.contains(mark))
                headings.insert(mark, b);
        }
        const QTextBlock::iterator first = b.begin();
        if (!first.atEnd() && first.fragment().charFormat().stringProperty(BxProperty::BxLinkBookmarkName).startsWith(prefix)
            && b.text().contains(QLatin1Char('\t')))
            entries.append(b);
    }
    QTextCursor edit(d->document);
    bool joined = false;
    for (const QTextBlock &entry : std::as_const(entries)) {
        const QString name = entry.begin().fragment().charFormat().stringProperty(BxProperty::BxLinkBookmarkName);
        const QTextBlock heading = headings.value(name);
        if (!heading.isValid())
            continue;
        // Pages are counted from 0 in the layout and from 1 in the text, so a heading on page 11
        // of the layout is written as 12.
        const QString page = QString::number(layouter->pageOfBlock(heading) + 1);
        const QString text = entry.text();
        // The last tab is the one before the page number; earlier tabs may belong to the title. In
        // "1.\tIntro\t7" it is at offset 8, so the number begins at offset 9.
        const int tab = int(text.lastIndexOf(QLatin1Char('\t')));
        if (text.mid(tab + 1) == page)
            continue;
        if (!joined) {
            // Joined only at the first number that differs, so the update is undone together with
            // the edit before it, and a contents list that is already right leaves the undo
            // history alone.
            edit.joinPreviousEditBlock();
            joined = true;
        }
        // The tab is selected just to read its format, which the number then takes; this works
        // even when nothing follows the tab yet. Positions are asked of the block each time, since
        // longer numbers in earlier entries move the later ones.
        edit.setPosition(entry.position() + tab);
        edit.setPosition(entry.position() + tab + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = edit.charFormat();
        edit.setPosition(entry.position() + tab + 1);
        edit.setPosition(entry.position() + entry.length() - 1, QTextCursor::KeepAnchor);
        edit.insertText(page, format);
    }
    if (joined) {
        edit.endEditBlock();
        update();
        emit contentChanged();
        emit contentModified();
    }
    return true;
}

// Replaces the blocks from firstBlock to lastBlock of a section, both included, so equal indexes
// replace one block. All checks and the parsing come before the edit block, and a refused call
// leaves the document as it was.
bool BxExtendedCanvas::canvasReplaceBlocksInRange(int section, int firstBlock, int lastBlock,
                                                  const QByteArray &json,
                                                  const QVariantList &bookmarks)
{
    if (d->objectEditsBlocked() || json.isEmpty() || section < 0
        || section >= d->modelBlockStarts.size() || firstBlock < 0 || lastBlock < firstBlock
        || lastBlock >= d->modelBlockStarts.at(section).size())
        return false;
    const std::unique_ptr<Doc::BxExtendedDocument> source = d->fragmentFromJson(json);
    if (!source)
        return false;
    const QTextBlock first = d->document->findBlock(d->modelBlockStarts.at(section).at(firstBlock));
    const QTextBlock last = d->document->findBlock(d->modelBlockStarts.at(section).at(lastBlock));
    if (!first.isValid() || !last.isValid() || last.position() < first.position())
        return false;
    const QTextDocumentFragment fragment(source.get());
    d->cursor.beginEditBlock();
    d->applyFragmentBookmarks(bookmarks);
    d->cursor.setPosition(first.position());
    // The selection stops before the last paragraph's separator. If the range starts at 10 and its
    // last block is at 20 with length 6, positions 10 to 25 are removed, and one empty paragraph
    // stays to receive the fragment.
    d->cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    d->cursor.removeSelectedText();
    insertSourceBlocks(d.get(), source.get(), fragment);
    d->editsFinished(false);
    d->cursor.endEditBlock();
    return true;
}

// ---- special paragraphs -------------------------------------------------------------

bool BxExtendedCanvasPrivate::insertSpecialParagraph(const QTextBlockFormat &block,
                                                     const QTextCharFormat &chars,
                                                     const QString &text, bool paragraphAfter,
                                                     bool afterTakesLook)
{
    // A note is one paragraph that opens with its mark: a break, a code
    // block, an equation or a rule put in there would end the note early and
    // leave the words after it to the body.
    if (objectEditsBlocked() || opensWithNoteMark(cursor.block()))
        return false;
    cursor.beginEditBlock();
    cursor.clearSelection();
    moveCursorOutOfTables(cursor, document);
    cursor.movePosition(QTextCursor::EndOfBlock);
    // Both formats are read before the special paragraph is inserted; afterwards the cursor would
    // report that paragraph's look instead of the one to carry on.
    const QTextBlockFormat look = afterTakesLook ? Doc::splitOffBlockFormat(cursor.blockFormat()) : QTextBlockFormat();
    const QTextCharFormat words = afterTakesLook ? Doc::typedTextFormat(cursor) : QTextCharFormat();
    cursor.insertBlock(block, chars);
    if (!text.isEmpty())
        cursor.insertText(text);
    if (paragraphAfter)
        cursor.insertBlock(look, words);
    editsFinished(false);
    cursor.endEditBlock();
    // Inserted from the ribbon or a command as well as by a key: the caret's
    // new paragraph may lie below the view (a page break starts a page).
    ensureCaretVisibleDeferred();
    return true;
}

bool BxExtendedCanvas::canvasInsertCodeBlock(const QString &language)
{
    QTextBlockFormat f;
    f.setProperty(BxProperty::BxBlockKind, 3);
    f.setProperty(BxProperty::BxCodeLanguage, language);
    f.setProperty(BxProperty::BxCodeShowLineNumbers, 0);
    f.setBackground(QColor(245, 245, 245));
    f.setLeftMargin(12);
    f.setRightMargin(12);
    f.setTopMargin(6);
    f.setBottomMargin(6);
    QTextCharFormat chars;
    chars.setFontFamilies(
        {QStringLiteral("JetBrains Mono"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    // No paragraph is added after it, so the caret stays in the empty code block and typing goes
    // there.
    return d->insertSpecialParagraph(f, chars, {}, false);
}

bool BxExtendedCanvas::canvasInsertMath(const QString &latex)
{
    if (latex.isEmpty())
        return false;
    QTextBlockFormat f;
    f.setProperty(BxProperty::BxBlockKind, 4);
    f.setProperty(BxProperty::BxMathLatex, latex);
    f.setProperty(BxProperty::BxMathIsInline, 0);
    QString text = latex;
    // A newline in inserted text would start another paragraph and split the equation. For "a\nb"
    // the text shows two lines within one paragraph, while the stored source keeps its newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The caret leaves the equation for a new paragraph after it: what is
    // typed next must not go into the equation's source.
    return d->insertSpecialParagraph(f, QTextCharFormat(), text, true);
}

bool BxExtendedCanvas::canvasInsertHorizontalRule()
{
    QTextBlockFormat f;
    f.setProperty(BxProperty::BxBlockKind, 5);
    f.setProperty(BxProperty::BxHRuleThickness, 1.0);
    return d->insertSpecialParagraph(f, QTextCharFormat(), {}, true);
}

bool BxExtendedCanvas::canvasInsertPageBreak(bool columnBreak)
{
    // The break is an empty paragraph of its own. A page break uses the standard break policy
    // along with its block kind; a column break is marked by its property alone.
    QTextBlockFormat f;
    if (columnBreak) {
        f.setProperty(BxProperty::BxColumnBreak, true);
    } else {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        f.setProperty(BxProperty::BxBlockKind, 6);
    }
    // The paragraph the new page or column starts with goes on as the one
    // the break was put after.
    return d->insertSpecialParagraph(f, QTextCharFormat(), {}, true, true);
}

} // namespace brixo::Pennix
