// Equations, code blocks and rules at the caret, equation blocks by index,
// equation previews and stepping through the controls of a section.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "text/bxequationrenderer.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

// Gives null when the document, section or block is missing, or when the block is of another type,
// so callers need just one check before using the result.
BxMathBlock *equationBlockAt(BxDocument *document, int sectionIdx, int blockIdx)
{
    BxSection *section = document ? document->section(sectionIdx) : nullptr;
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    return block && block->type() == BxBlockType::MathBlock ? static_cast<BxMathBlock *>(block)
                                                            : nullptr;
}

} // namespace

// Inserts a block after the caret's block: through the canvas when one is
// attached, else into the model. A locked document (read-only or form mode)
// takes nothing, and a canvas that refuses does not send the block round
// through the model.
static bool insertBlockAtCaret(BxEditorViewModelPrivate *d, const char *canvasOperation,
                               const QString *argument, std::unique_ptr<BxBlock> block,
                               const QString &undoText)
{
    BxEditorViewModel *q = d->q;
    if (d->formatLocked() || !d->document)
        return false;
    if (d->hasCanvas()) {
        // A null argument means the canvas operation takes no parameter. On this path the prepared
        // block is not used; it is destroyed when the function returns.
        const bool inserted = argument ? d->callCanvas(canvasOperation, false, *argument)
                                       : d->callCanvas(canvasOperation, false);
        if (inserted) {
            Q_EMIT q->aboutToSave();
            d->canvasEditSequence();
        }
        return inserted;
    }
    d->beginStructural();
    const BxPosition caret = d->cursor->position();
    BxSection *section = d->document->section(caret.section);
    if (!section)
        return false;
    // The edit scope is opened before the insertion and committed after it, so the change lies
    // between the two. With the caret in block 4 the new block gets index 5.
    ModelEditScope edit(d, caret.section);
    section->insertBlock(caret.block + 1, std::move(block));
    edit.commit(undoText);
    d->endStructural();
    return true;
}

void BxEditorViewModel::insertMath(const QString &latex)
{
    // Empty source inserts nothing. For a code block, by contrast, an empty language is accepted.
    if (latex.isEmpty())
        return;
    auto block = std::make_unique<BxMathBlock>();
    block->latex = latex;
    block->isInline = false;
    insertBlockAtCaret(d.get(), "canvasInsertMath", &latex, std::move(block), tr("Insert Equation"));
}

void BxEditorViewModel::insertCodeBlock(const QString &language)
{
    auto block = std::make_unique<BxCodeBlock>();
    block->language = language;
    block->showLineNumbers = true;
    insertBlockAtCaret(d.get(), "canvasInsertCodeBlock", &language, std::move(block),
                       tr("Insert Code Block"));
}

void BxEditorViewModel::insertHorizontalRule()
{
    insertBlockAtCaret(d.get(), "canvasInsertHorizontalRule", nullptr,
                       std::make_unique<BxHorizontalRule>(), tr("Insert Rule"));
}

// The three keys are present in every result. Callers should test "valid", since a missing
// equation otherwise looks like one with empty source.
QVariantMap BxEditorViewModel::getEquationProperties(int sectionIdx, int blockIdx)
{
    const BxMathBlock *math = equationBlockAt(d->document.get(), sectionIdx, blockIdx);
    return {
        {QStringLiteral("valid"), math != nullptr},
        {QStringLiteral("latex"), math ? math->latex : QString()},
        {QStringLiteral("isInline"), math ? math->isInline : false},
    };
}

void BxEditorViewModel::setEquationProperties(int sectionIdx, int blockIdx, const QVariantMap &props)
{
    if (d->readOnly || !d->document)
        return;
    // Must come before the lookup: slots may alter the model, and a block pointer fetched earlier
    // could then be stale.
    Q_EMIT aboutToSave();
    BxMathBlock *math = equationBlockAt(d->document.get(), sectionIdx, blockIdx);
    if (!math)
        return;
    // A key missing from props keeps the present value, so a caller may send just the property it
    // wants to change.
    const QString latex = props.value(QStringLiteral("latex"), math->latex).toString();
    const bool isInline = props.value(QStringLiteral("isInline"), math->isInline).toBool();
    // Without a real difference no edit scope is opened, so accepting unchanged values adds no
    // undo step.
    if (latex == math->latex && isInline == math->isInline)
        return;
    ModelEditScope edit(d, sectionIdx);
    math->latex = latex;
    math->isInline = isInline;
    edit.commit(tr("Equation"));
    d->endStructural();
}

QByteArray BxEditorViewModel::renderEquationPreview(const QString &latex, int widthPx, int heightPx)
{
    return Doc::BxEquationRenderer::renderPng(latex, widthPx, heightPx);
}

QString BxEditorViewModel::renderEquationDataUri(const QString &latex, int widthPx, int heightPx)
{
    const QByteArray png = renderEquationPreview(latex, widthPx, heightPx);
    // A failed rendering yields an empty string rather than a bare prefix, so callers can test the
    // result with isEmpty.
    if (png.isEmpty())
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A control here is any block that is not a paragraph. The search starts after fromBlockIdx, so
// passing the last result back steps to the next one. Passing -1 starts at block 0, and -1 is also
// the answer when nothing is found.
int BxEditorViewModel::findNearestControlForward(int sectionIdx, int fromBlockIdx)
{
    const BxSection *section = d->document ? d->document->section(sectionIdx) : nullptr;
    if (!section)
        return -1;
    for (int i = std::max(fromBlockIdx + 1, 0); i < section->blockCount(); ++i) {
        if (section->blockAt(i)->type() != BxBlockType::Paragraph)
            return i;
    }
    return -1;
}

int BxEditorViewModel::findNearestControlBackward(int sectionIdx, int fromBlockIdx)
{
    const BxSection *section = d->document ? d->document->section(sectionIdx) : nullptr;
    if (!section)
        return -1;
    // The starting block itself is excluded, as in the forward search. An index past the end is
    // pulled back: with 5 blocks, 9 becomes 5 and the search begins at block 4.
    for (int i = std::min(fromBlockIdx, section->blockCount()) - 1; i >= 0; --i) {
        if (section->blockAt(i)->type() != BxBlockType::Paragraph)
            return i;
    }
    return -1;
}

// A table of one row and one column is what counts as a text box. The result is blockIdx itself
// for such a table and -1 for everything else.
int BxEditorViewModel::getTextboxControlIndex(int sectionIdx, int blockIdx)
{
    const BxSection *section = d->document ? d->document->section(sectionIdx) : nullptr;
    const BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Table)
        return -1;
    const auto *table = static_cast<const BxTable *>(block);
    return table->rowCount() == 1 && table->columnCount() == 1 ? blockIdx : -1;
}

// Exports paragraphs only, and only their plain text, so run formatting is lost. Escaping keeps
// characters such as < and & as text instead of markup. Other blocks and bad indexes give an empty
// string.
QString BxEditorViewModel::exportControlHtml(int sectionIdx, int blockIdx)
{
    const BxSection *section = d->document ? d->document->section(sectionIdx) : nullptr;
    const BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Paragraph)
        return QString();
    return QStringLiteral("<p>") + static_cast<const BxParagraph *>(block)->plainText().toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace brixo::Ui
