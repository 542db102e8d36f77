/*
 * Tracks a caret and selection as two model positions and turns editing requests into commands on
 * a caller's stack. The anchor stays where the selection began while the position is the moving
 * end; the two being equal means no selection. Methods that need document order take
 * selectionStart and selectionEnd, since the user may have selected backwards. The document is a
 * plain pointer that the cursor does not delete, and edits change the cursor before they emit, so
 * listeners read its new state.
 */
#include "doc/bxcursor.h"

#include "doc/bxcharformatdelta.h"
#include "doc/bxcommandstack.h"
#include "doc/bxdeletetextcommand.h"
#include "doc/bxdocument.h"
#include "doc/bxformattextcommand.h"
#include "doc/bxinserttextcommand.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <QColor>

#include <algorithm>
#include <climits>

namespace brixo::Doc {

class BxCursorPrivate
{
public:
    BxPosition position;
    BxPosition anchor;
    BxDocument *document = nullptr;
    BxCharFormat charFormat;
    int page = 0;
};

namespace {

// Adds in 64 bits and clamps, because signed int overflow is undefined: INT_MAX plus 1 stays
// INT_MAX.
int saturatedAdd(int value, qint64 amount)
{
    return int(std::clamp<qint64>(qint64(value) + amount, INT_MIN, INT_MAX));
}

} // namespace

BxCursor::BxCursor(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<BxCursorPrivate>())
{
}

BxCursor::~BxCursor() = default;

void BxCursor::setDocument(BxDocument *document) { d->document = document; }
BxDocument *BxCursor::document() const { return d->document; }
BxPosition BxCursor::position() const { return d->position; }
BxPosition BxCursor::anchor() const { return d->anchor; }

BxPosition BxCursor::selectionStart() const
{
    return std::min(d->position, d->anchor);
}

BxPosition BxCursor::selectionEnd() const
{
    return std::max(d->position, d->anchor);
}

void BxCursor::setPosition(const BxPosition &position)
{
    // Both questions must be asked before the ends are overwritten, since the new state has no
    // selection by definition. Setting the position the caret already has emits nothing unless a
    // selection collapses.
    const bool hadSelection = hasSelection();
    const bool moved = position != d->position;
    d->position = position;
    d->anchor = position;
    if (moved)
        emit positionChanged();
    if (hadSelection)
        emit selectionChanged();
}

void BxCursor::setSelection(const BxPosition &anchor, const BxPosition &position)
{
    d->anchor = anchor;
    d->position = position;
    // Unlike setPosition, this emits both signals without comparing, even when neither end
    // changed.
    emit positionChanged();
    emit selectionChanged();
}

void BxCursor::selectAll()
{
    d->anchor = BxPosition();
    if (d->document) {
        BxPosition end;
        const int sections = d->document->sectionCount();
        if (sections > 0) {
            end.section = sections - 1;
            const BxSection *section = d->document->section(end.section);
            // A section without blocks would give -1 here; the maximum keeps the index at 0.
            end.block = std::max(0, section->blockCount() - 1);
            // The end of a closing paragraph's text; any other block is
            // selected from its start.
            if (const BxParagraph *paragraph =
                        TextEdit::paragraphAt(d->document, end.section, end.block))
                end = TextEdit::positionAt(*paragraph, end.section, end.block, INT_MAX);
        }
        d->position = end;
    }
    emit positionChanged();
    emit selectionChanged();
}

const BxCharFormat &BxCursor::charFormat() const { return d->charFormat; }
void BxCursor::setCharFormat(const BxCharFormat &format) { d->charFormat = format; }

// Joins the selected parts of the blocks with newlines. A block that is not a paragraph adds no
// text but still its separator, so "abc", a table and "def" give "abc", an empty line and "def".
QString BxCursor::selectedText() const
{
    if (!hasSelection() || !d->document)
        return QString();
    const BxPosition start = selectionStart();
    const BxPosition end = selectionEnd();
    QString result;
    bool first = true;
    TextEdit::forEachBlock(d->document, start, end, [&](int s, int b, BxBlock *block) {
        if (!first)
            result += QLatin1Char('\n');
        first = false;
        if (block->type() != BxBlockType::Paragraph)
            return;
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        const QString text = paragraph->plainText();
        const bool isStart = s == start.section && b == start.block;
        const bool isEnd = s == end.section && b == end.block;
        const int length = int(text.size());
        // Just the first and last blocks are cut; those between give their whole text. When both
        // ends lie in one paragraph both cuts apply: offsets 1 and 4 in "hello" give "ell".
        const int from = isStart ? TextEdit::textOffset(*paragraph, start) : 0;
        const int to = isEnd ? TextEdit::textOffset(*paragraph, end) : length;
        if (to > from)
            result += text.mid(from, to - from);
    });
    return result;
}

bool BxCursor::insertText(const QString &text, BxCommandStack *stack)
{
    if (text.isEmpty() || !stack)
        return false;
    const bool replacing = hasSelection();
    if (!replacing) {
        stack->push(std::make_unique<BxInsertTextCommand>(d->position, text, d->document));
    } else {
        const BxPosition start = selectionStart();
        // Inserting while the selection stays would leave the document in a
        // state the user never asked for.
        std::unique_ptr<BxDeleteTextCommand> removal = BxDeleteTextCommand::forSelection(
            d->document, start, selectionEnd(), selectedText());
        // The removal is built before the macro is opened, so a selection that cannot be deleted
        // leaves document, stack and cursor untouched.
        if (!removal)
            return false;
        stack->beginMacro(QStringLiteral("Replace"));
        stack->push(std::move(removal));
        // The old ends may have stood in text that is now gone. The start lies before the removed
        // text, so caret, anchor and insertion all go there.
        d->position = start;
        d->anchor = start;
        stack->push(std::make_unique<BxInsertTextCommand>(start, text, d->document));
        stack->endMacro();
    }
    // The caret ends up behind the new text, counted in UTF-16 units: offset 4 and a text of three
    // units give 7.
    d->position.offset = saturatedAdd(d->position.offset, text.size());
    d->anchor = d->position;
    emit positionChanged();
    if (replacing)
        emit selectionChanged();
    return true;
}

// Deletes the selection if there is one, else the character after the caret. In the second case
// the caret keeps its position, so no signal is emitted. Returns false when nothing was pushed.
bool BxCursor::deleteForward(BxCommandStack *stack)
{
    if (!stack)
        return false;
    if (hasSelection()) {
        const BxPosition start = selectionStart();
        std::unique_ptr<BxDeleteTextCommand> removal = BxDeleteTextCommand::forSelection(
            d->document, start, selectionEnd(), selectedText());
        if (!removal)
            return false;
        stack->push(std::move(removal));
        d->position = start;
        d->anchor = start;
        emit positionChanged();
        emit selectionChanged();
        return true;
    }
    // No selection: the character after the caret, within its paragraph.
    const BxParagraph *paragraph =
        TextEdit::paragraphAt(d->document, d->position.section, d->position.block);
    if (!paragraph)
        return false;
    const int at = TextEdit::paragraphOffset(*paragraph, d->position);
    const QString text = paragraph->plainText();
    // At the end of the text there is nothing to take: in "abc" offset 3 returns false, and the
    // next paragraph is not joined on.
    if (at < 0 || at >= text.size())
        return false;
    BxPosition end = d->position;
    end.offset = saturatedAdd(end.offset, 1);
    // The command is handed the character it removes, read from the paragraph before the push.
    stack->push(std::make_unique<BxDeleteTextCommand>(d->position, end, text.mid(at, 1),
                                                      d->document));
    return true;
}

// Formats the runs under the selection, block by block, and skips blocks that are not paragraphs.
// An empty delta or an empty selection returns before any run is split, so the document is not
// marked modified.
void BxCursor::applyCharFormat(const BxCharFormatDelta &delta, BxCommandStack *stack)
{
    if (!stack || !hasSelection() || delta.isEmpty() || !d->document)
        return;
    const BxPosition start = selectionStart();
    const BxPosition end = selectionEnd();
    const QColor color(delta.color);
    const QColor background(delta.highlightColor);
    // The selection's ends become run boundaries, so that the change stays
    // inside it; the cursor's ends are then named by the runs as they are now.
    BxPosition newAnchor = d->anchor;
    BxPosition newPosition = d->position;
    TextEdit::forEachBlock(d->document, start, end, [&](int s, int b, BxBlock *block) {
        if (block->type() != BxBlockType::Paragraph)
            return;
        auto *paragraph = static_cast<BxParagraph *>(block);
        const int length = int(paragraph->plainText().size());
        const bool first = s == start.section && b == start.block;
        const bool last = s == end.section && b == end.block;
        const int from = first ? TextEdit::textOffset(*paragraph, start) : 0;
        const int to = last ? TextEdit::textOffset(*paragraph, end) : length;
        // Splitting changes which run an offset falls in, so the cursor's ends are first turned
        // into offsets in the paragraph's whole text, which splitting leaves alone. They become
        // positions again once both splits are done. -1 means that end lies in another block.
        const int anchorOffset = d->anchor.section == s && d->anchor.block == b
                                     ? TextEdit::textOffset(*paragraph, d->anchor) : -1;
        const int caretOffset = d->position.section == s && d->position.block == b
                                    ? TextEdit::textOffset(*paragraph, d->position) : -1;
        // The start is split first, so that endRun already counts the run this adds; the second
        // split lies at or behind the first and leaves firstRun valid. With "abcdef" in one run
        // and offsets 2 and 4, the runs become "ab", "cd", "ef", firstRun is 1, endRun is 2, and
        // just "cd" is formatted.
        const int firstRun = TextEdit::splitRunAt(*paragraph, from);
        const int endRun = TextEdit::splitRunAt(*paragraph, to);
        if (anchorOffset >= 0)
            newAnchor = TextEdit::positionAt(*paragraph, s, b, anchorOffset);
        if (caretOffset >= 0)
            newPosition = TextEdit::positionAt(*paragraph, s, b, caretOffset);
        for (int i = firstRun; i < endRun && i < paragraph->runs.size(); ++i) {
            BxCharFormat &f = *paragraph->runs[i].charFormat;
            // Each field of the delta has a value meaning "leave as is": an empty name, a size of
            // 0 or less, a negative flag. For the flags 1 switches on and other non-negative
            // values switch off, so mixed runs keep what the delta does not name.
            if (!delta.fontFamily.isEmpty())
                f.fontFamily = delta.fontFamily;
            if (delta.fontSize > 0)
                f.fontSize = delta.fontSize;
            if (delta.bold >= 0)
                f.bold = delta.bold == 1;
            if (delta.italic >= 0)
                f.italic = delta.italic == 1;
            if (delta.strikethrough >= 0)
                f.strikethrough = delta.strikethrough == 1;
            if (delta.underline >= 0)
                f.underline = delta.underline == 1 ? UnderlineSingle : UnderlineNone;
            // A name that does not parse leaves the colour alone rather than
            // wiping it; a fully transparent highlight is no highlight.
            if (!delta.color.isEmpty() && color.isValid())
                f.color = color;
            if (!delta.highlightColor.isEmpty() && background.isValid())
                f.bgColor = background.alpha() == 0 ? QColor() : background;
        }
    });
    // The ends are stored after the walk, because the loop still compares d->anchor and
    // d->position with each block.
    d->anchor = newAnchor;
    d->position = newPosition;
    d->document->setModified(true);
    stack->push(std::make_unique<BxFormatTextCommand>(start, end, delta));
}

int BxCursor::page() const { return d->page; }
// Line and column come straight from the model position: the block's index in its section and the
// position's offset, not a line of laid-out text.
int BxCursor::line() const { return d->position.block; }
int BxCursor::column() const { return d->position.offset; }
bool BxCursor::hasSelection() const { return d->position != d->anchor; }

} // namespace brixo::Doc
