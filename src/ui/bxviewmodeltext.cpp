// Model-path text editing, undo and redo.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {
constexpr int UndoDescriptionCount = 10;

// Finds the paragraph at a section and block index. A missing document, an index that finds
// nothing and a block of another type all give null, so the callers below test one result instead
// of three. The document keeps ownership of what is returned.
BxParagraph *paragraphAt(BxDocument *doc, int sectionIdx, int blockIdx)
{
    if (!doc)
        return nullptr;
    BxSection *section = doc->section(sectionIdx);
    if (!section)
        return nullptr;
    BxBlock *block = section->blockAt(blockIdx);
    if (!block || block->type() != BxBlockType::Paragraph)
        return nullptr;
    // The cast is unchecked and relies on the type test just before it.
    return static_cast<BxParagraph *>(block);
}
} // namespace

// ---- index-based access ------------------------------------------------------------

int BxEditorViewModel::getParagraphCount(int sectionIdx)
{
    if (!d->document)
        return 0;
    const BxSection *section = d->document->section(sectionIdx);
    if (!section)
        return 0;
    // Counts paragraphs, not blocks, so the result is no upper bound for a blockIdx. A section
    // holding a paragraph, a block of another type and a paragraph gives 2, while its last
    // paragraph stands at block index 2.
    int count = 0;
    for (const auto &block : section->blocks) {
        if (block && block->type() == BxBlockType::Paragraph)
            ++count;
    }
    return count;
}

// Zero stands both for an empty paragraph and for indexes that lead to no paragraph. The length is
// in UTF-16 units, as are the offsets of the methods below, so a character outside the basic plane
// counts as two.
int BxEditorViewModel::getParagraphLength(int sectionIdx, int blockIdx)
{
    const BxParagraph *p = paragraphAt(d->document.get(), sectionIdx, blockIdx);
    return p ? int(p->plainText().size()) : 0;
}

// The end offset is exclusive and may lie past the text, because mid() stops at its end. In
// "abcdef", 2 to 4 gives "cd", 4 to 99 gives "ef", and a start of 6 gives an empty string.
QString BxEditorViewModel::getTextRange(int sectionIdx, int blockIdx, int startOff, int endOff)
{
    if (startOff < 0 || endOff < startOff)
        return {};
    const BxParagraph *p = paragraphAt(d->document.get(), sectionIdx, blockIdx);
    if (!p)
        return {};
    const QString text = p->plainText();
    if (startOff >= text.size())
        return {};
    return text.mid(startOff, endOff - startOff);
}

bool BxEditorViewModel::deleteTextRange(int sectionIdx, int blockIdx, int startOff, int endOff)
{
    // An empty range is refused here, while getTextRange accepts one and answers with an empty
    // string.
    if (d->readOnly || !d->document || startOff < 0 || startOff >= endOff)
        return false;
    d->beginStructural();
    // The pointer is fetched after beginStructural, so it belongs to the document as that call
    // leaves it.
    BxParagraph *p = paragraphAt(d->document.get(), sectionIdx, blockIdx);
    if (!p)
        return false;
    const int length = int(p->plainText().size());
    if (startOff >= length)
        return false;
    // Only the end is clamped: with five characters, a range of 3 to 99 removes 3 to 5.
    removeParagraphText(*p, startOff, qMin(length, endOff));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::splitParagraph(int sectionIdx, int blockIdx, int charOffset)
{
    if (d->readOnly || !d->document || charOffset < 0)
        return false;
    d->beginStructural();
    BxParagraph *p = paragraphAt(d->document.get(), sectionIdx, blockIdx);
    // An offset equal to the length is valid and splits at the very end of the paragraph; only a
    // larger one is refused.
    if (!p || charOffset > p->plainText().size())
        return false;
    auto second = std::make_unique<BxParagraph>();
    second->runs = takeRunsFrom(*p, charOffset);
    // The new paragraph goes right behind the old one, so the block index of everything after it
    // grows by one. The section needs no null test, since paragraphAt has just found a paragraph
    // in it.
    d->document->section(sectionIdx)->insertBlock(blockIdx + 1, std::move(second));
    d->endStructural();
    return true;
}

// Joins a paragraph with the block directly after it, which must be a paragraph too. The first
// keeps its own style and paragraph format, because only runs are carried over.
bool BxEditorViewModel::mergeParagraphAt(int sectionIdx, int blockIdx)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxParagraph *first = paragraphAt(d->document.get(), sectionIdx, blockIdx);
    BxParagraph *second = paragraphAt(d->document.get(), sectionIdx, blockIdx + 1);
    if (!first || !second)
        return false;
    // The runs are copied before the second block is taken out of the section; `second` must not
    // be used after that.
    first->runs.append(second->runs);
    d->document->section(sectionIdx)->takeBlock(blockIdx + 1);
    d->endStructural();
    return true;
}

// ---- caret-based editing -----------------------------------------------------------

void BxEditorViewModel::insertText(const QString &text)
{
    if (d->readOnly || text.isEmpty())
        return;
    // With a canvas the text goes there, and the command stack used below is not involved. undo
    // and redo make the same choice, so an edit is undone on the side that made it.
    if (d->hasCanvas()) {
        d->runCanvas("canvasInsertText", text);
        d->canvasEditSequence();
        return;
    }
    if (!d->document)
        return;
    d->cursor->insertText(text, d->commandStack);
    d->textSequence();
}

void BxEditorViewModel::undo()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        // Past the canvas's own history lies the model edit that rebuilt it.
        if (d->canvasModelSteps.empty() || d->callCanvas("canvasCanUndo", false))
            d->runCanvas("canvasUndo");
        else
            d->undoCanvasModelStep();
        Q_EMIT modifiedChanged();
        return;
    }
    if (!d->commandStack->canUndo())
        return;
    d->commandStack->undo();
    // The undone step may have changed both the text and the formatting at the caret, so both are
    // read again before the signals go out.
    d->refreshFormatState();
    d->recountWords();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

void BxEditorViewModel::redo()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        // Mirrors undo: the canvas's own steps come first, and a model step waits until the canvas
        // has none left.
        if (d->canvasModelRedoSteps.empty() || d->callCanvas("canvasCanRedo", false)) {
            d->runCanvas("canvasRedo");
            // A model edit that completes this step comes back with it.
            const bool joined = !d->canvasModelRedoSteps.empty()
                                && d->canvasModelRedoSteps.back().joinsCanvasStep;
            // Asked again after canvasRedo, since that call may have used up the last canvas step.
            // With two canvas steps left and a joined model step waiting, the first redo brings
            // back one canvas step; the second brings back the other and the model step together.
            if (joined && !d->callCanvas("canvasCanRedo", false))
                d->redoCanvasModelStep();
        } else {
            d->redoCanvasModelStep();
        }
        Q_EMIT modifiedChanged();
        return;
    }
    if (!d->commandStack->canRedo())
        return;
    d->commandStack->redo();
    d->refreshFormatState();
    d->recountWords();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

bool BxEditorViewModel::canUndo() const
{
    if (d->readOnly)
        return false;
    // A waiting model step alone is not enough: the canvas must also report earlier text. canRedo
    // applies the same rule to later text.
    if (d->hasCanvas())
        return d->callCanvas("canvasCanUndo", false)
               || (!d->canvasModelSteps.empty() && d->callCanvas("canvasHasEarlierText", false));
    return d->commandStack->canUndo();
}

bool BxEditorViewModel::canRedo() const
{
    if (d->readOnly)
        return false;
    if (d->hasCanvas())
        return d->callCanvas("canvasCanRedo", false)
               || (!d->canvasModelRedoSteps.empty() && d->callCanvas("canvasHasLaterText", false));
    return d->commandStack->canRedo();
}

QStringList BxEditorViewModel::undoDescriptions()
{
    return d->commandStack ? d->commandStack->undoDescriptions(UndoDescriptionCount) : QStringList();
}

void BxEditorViewModel::selectAll()
{
    if (d->hasCanvas()) {
        // Sent as a signal rather than a call, so no result comes back here.
        Q_EMIT canvasEditRequested(QStringLiteral("selectAll"), QVariant());
        return;
    }
    d->cursor->selectAll();
}

QString BxEditorViewModel::selectedText()
{
    return d->hasCanvas() ? d->callCanvas("canvasSelectedText", QString()) : QString();
}

} // namespace brixo::Ui
