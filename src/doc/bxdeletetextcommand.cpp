/*
 * Removes a stretch of text from the document and puts it back on undo. The constructor only
 * stores the range and the expected text; execute checks the document against that text before it
 * changes anything, then edits one paragraph in place or joins two paragraphs and drops the blocks
 * after the first. Each run records what undo needs: run lists for a single paragraph, cloned
 * blocks for a longer range. canDelete and execute rest on the same checks, so they must be
 * changed together. mergeWith folds single-character deletions into an earlier command.
 */
#include "doc/bxdeletetextcommand.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <iterator>
#include <vector>

namespace brixo::Doc {

namespace {

// Says nothing about direction: a reversed range also counts, so callers pair this with start <
// end.
bool spansBlocks(const BxPosition &start, const BxPosition &end)
{
    return end.section != start.section || end.block != start.block;
}

// The text a range from one paragraph to a later one of the same section
// holds, blocks joined by line feeds; null when the range cannot be removed
// (other sections, a non-paragraph at either end, a reversed range).
std::optional<QString> spanText(BxDocument *document, const BxPosition &start,
                                const BxPosition &end)
{
    if (!document || end.section != start.section || end.block <= start.block)
        return std::nullopt;
    BxSection *section = document->section(start.section);
    BxParagraph *first = TextEdit::paragraphAt(document, start.section, start.block);
    BxParagraph *last = TextEdit::paragraphAt(document, end.section, end.block);
    if (!section || !first || !last)
        return std::nullopt;
    // Paragraphs "abc" and "def" with a non-paragraph block between them, from offset 1 to offset
    // 2, give "bc", a line feed, nothing for the middle block, a line feed and "de". The text
    // compared with this must be built the same way, or the deletion is refused.
    QString text = first->plainText().mid(TextEdit::paragraphOffset(*first, start));
    for (int index = start.block + 1; index < end.block; ++index) {
        text += QLatin1Char('\n');
        const BxBlock *block = section->blockAt(index);
        if (block && block->type() == BxBlockType::Paragraph)
            text += static_cast<const BxParagraph *>(block)->plainText();
    }
    text += QLatin1Char('\n');
    text += last->plainText().left(TextEdit::paragraphOffset(*last, end));
    return text;
}

} // namespace

class BxDeleteTextCommandPrivate
{
public:
    BxPosition start;
    BxPosition end;
    // Both the text to look for on execute and the text to reinsert on undo; mergeWith extends it.
    QString deletedText;
    // Not owned; it has to outlive the command.
    BxDocument *document = nullptr;
    bool applied = false;
    // Set by execute and read by undo and mergeWith, so it describes the last run rather than the
    // bare range.
    bool spansBlocks = false;
    // What the edited paragraph looked like around the last execute; for a
    // range over several blocks, copies of every block it removed or changed.
    TextEdit::RunSnapshot snapshot;
    std::vector<std::unique_ptr<BxBlock>> beforeBlocks;
    // Block count of the section right after the join; undo compares it to notice blocks added or
    // removed since.
    int blockCountAfter = 0;
};

BxDeleteTextCommand::BxDeleteTextCommand(const BxPosition &start, const BxPosition &end,
                                         const QString &deletedText, BxDocument *document)
    : d(std::make_unique<BxDeleteTextCommandPrivate>())
{
    d->start = start;
    d->end = end;
    d->deletedText = deletedText;
    d->document = document;
}

// Defaulted here because the header only forward declares the private class, and unique_ptr needs
// the full type to delete it.
BxDeleteTextCommand::~BxDeleteTextCommand() = default;

bool BxDeleteTextCommand::canDelete(BxDocument *document, const BxPosition &start,
                                    const BxPosition &end, const QString &deletedText)
{
    if (deletedText.isEmpty())
        return false;
    // A reversed range over blocks falls through to the one-paragraph check, which looks for the
    // text at start and does not use end. execute branches in the same way.
    if (spansBlocks(start, end) && start < end) {
        const std::optional<QString> text = spanText(document, start, end);
        return text && *text == deletedText;
    }
    const BxParagraph *paragraph = TextEdit::paragraphAt(document, start.section, start.block);
    return paragraph && TextEdit::holdsTextAt(*paragraph, start, deletedText);
}

std::unique_ptr<BxDeleteTextCommand> BxDeleteTextCommand::forSelection(
    BxDocument *document, const BxPosition &start, const BxPosition &end,
    const QString &selectedText)
{
    // The check holds for the document as it is at this moment; execute repeats it, so a command
    // made here can still end up doing nothing.
    if (!selectedText.isEmpty() && !canDelete(document, start, end, selectedText))
        return nullptr;
    return std::make_unique<BxDeleteTextCommand>(start, end, selectedText, document);
}

void BxDeleteTextCommand::execute()
{
    // Results of an earlier run are dropped first, so that a redo which finds other text leaves
    // nothing for undo to act on.
    d->applied = false;
    d->snapshot.valid = false;
    d->beforeBlocks.clear();
    if (d->deletedText.isEmpty())
        return;
    d->spansBlocks = spansBlocks(d->start, d->end) && d->start < d->end;
    if (!d->spansBlocks) {
        BxParagraph *paragraph =
            TextEdit::paragraphAt(d->document, d->start.section, d->start.block);
        if (!paragraph || !TextEdit::holdsTextAt(*paragraph, d->start, d->deletedText))
            return;
        d->snapshot.before = paragraph->runs;
        TextEdit::removeText(*paragraph, TextEdit::paragraphOffset(*paragraph, d->start),
                             int(d->deletedText.size()), d->start.run, true);
        d->snapshot.after = paragraph->runs;
        d->applied = true;
        d->snapshot.valid = true;
        return;
    }

    // The whole range is verified before the first change, so a refusal leaves the document
    // untouched.
    const std::optional<QString> text = spanText(d->document, d->start, d->end);
    if (!text || *text != d->deletedText)
        return;
    BxSection *section = d->document->section(d->start.section);
    // A body list may hold null entries; they are kept as they are so that
    // undo restores the list entry for entry.
    for (int index = d->start.block; index <= d->end.block; ++index) {
        const BxBlock *block = section->blockAt(index);
        d->beforeBlocks.push_back(block ? block->clone() : nullptr);
    }
    BxParagraph *first = TextEdit::paragraphAt(d->document, d->start.section, d->start.block);
    BxParagraph *last = TextEdit::paragraphAt(d->document, d->end.section, d->end.block);
    // Measured before any removal, since the offset is worked out from the paragraph as it stands.
    const int firstFrom = TextEdit::paragraphOffset(*first, d->start);
    TextEdit::removeText(*first, firstFrom, int(first->plainText().size()) - firstFrom,
                         d->start.run, true);
    TextEdit::removeText(*last, 0, TextEdit::paragraphOffset(*last, d->end), -1, false);
    // The remaining runs of the last paragraph must be copied over before the loop below takes
    // that block out of the section.
    first->runs.append(last->runs);
    // Runs from the highest index down so that the indexes still to be taken do not shift. For
    // blocks 2 to 4 it takes 4, then 3, and block 2 stays as the joined paragraph.
    for (int index = d->end.block; index > d->start.block; --index)
        section->takeBlock(index);
    d->snapshot.after = first->runs;
    d->blockCountAfter = section->blockCount();
    d->applied = true;
    d->snapshot.valid = true;
}

void BxDeleteTextCommand::undo()
{
    if (!d->applied)
        return;
    d->applied = false;
    BxParagraph *paragraph =
        TextEdit::paragraphAt(d->document, d->start.section, d->start.block);
    if (!paragraph)
        return;
    if (d->spansBlocks) {
        // Blocks come back only onto the state this command left; anything
        // else would put back stale copies over newer edits.
        BxSection *section = d->document->section(d->start.section);
        if (!d->snapshot.valid || paragraph->runs != d->snapshot.after
            || section->blockCount() != d->blockCountAfter || d->beforeBlocks.empty())
            return;
        // The joined paragraph gives way to the clones. With blocks 2 to 4 of ten, the count goes
        // from 8 to 7 here and back to 10 after the insert.
        std::unique_ptr<BxBlock> taken = section->takeBlock(d->start.block);
        // Inserted directly: insertBlock drops null entries, which would
        // shift every later block.
        const auto at = section->blocks.begin() + d->start.block;
        section->blocks.insert(at, std::make_move_iterator(d->beforeBlocks.begin()),
                               std::make_move_iterator(d->beforeBlocks.end()));
        // The moved-from entries are empty now; the next execute clones the blocks afresh.
        d->beforeBlocks.clear();
        return;
    }
    // If the recorded runs cannot be put back, the plain text is inserted at the start position
    // instead.
    if (d->snapshot.restore(paragraph->runs))
        return;
    TextEdit::insertText(*paragraph, d->start, d->deletedText);
}

QString BxDeleteTextCommand::text() const
{
    return QStringLiteral("Delete");
}

bool BxDeleteTextCommand::mergeWith(const BxICommand *other)
{
    const auto *later = dynamic_cast<const BxDeleteTextCommand *>(other);
    // Size counts UTF-16 units, so a character stored as a surrogate pair is not merged.
    if (!later || later->d->deletedText.size() != 1)
        return false;
    // Joined paragraphs are one step of their own.
    if (d->spansBlocks || later->d->spansBlocks || d->applied != later->d->applied)
        return false;
    // Same start means deleting forward: the following text moved up to the caret, so it is
    // appended. In the other case the later range ends where this one starts, as with backspace:
    // after "c" at 2 to 3, "b" at 1 to 2 gives "bc" from 1 to 3.
    if (later->d->start == d->start) {
        d->deletedText.append(later->d->deletedText);
        d->end = later->d->end;
    } else if (later->d->end == d->start) {
        d->deletedText.prepend(later->d->deletedText);
        d->start = later->d->start;
    } else {
        return false;
    }
    // The snapshots are linked as well, so that one undo covers both deletions.
    if (d->applied)
        d->snapshot.chain(later->d->snapshot);
    return true;
}

BxPosition BxDeleteTextCommand::start() const { return d->start; }
BxPosition BxDeleteTextCommand::end() const { return d->end; }
QString BxDeleteTextCommand::deletedText() const { return d->deletedText; }
BxDocument *BxDeleteTextCommand::document() const { return d->document; }
bool BxDeleteTextCommand::isApplied() const { return d->applied; }

} // namespace brixo::Doc
