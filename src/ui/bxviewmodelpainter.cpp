// Format painter, clear formatting and the letter-case cycle.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtextcase_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcharformatdelta.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

// Copies a format from the caret to a selection, resets character formatting and cycles letter
// case. The painter is a small state machine: activation captures the caret's character and
// paragraph formats, applying writes them once and switches the painter off, and deactivation
// discards them. Model edits are opened in a ModelEditScope before the change and committed after
// it. Letter case is changed by the canvas if one is attached, and in the paragraph runs
// otherwise.
BxParagraph *painterParagraphAt(BxDocument *document, int sectionIdx, int blockIdx)
{
    BxSection *section = document ? document->section(sectionIdx) : nullptr;
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    // The type is tested before the cast, so page breaks and other blocks come back as null and
    // callers simply skip them.
    return block && block->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(block)
                                                            : nullptr;
}

QString painterColorName(const QColor &color)
{
    // An invalid colour becomes an empty string. A valid one becomes "#rrggbb", which carries no
    // alpha.
    return color.isValid() ? color.name(QColor::HexRgb) : QString();
}

} // namespace

void BxEditorViewModel::toggleFormatPainter()
{
    if (d->formatPainterActive)
        deactivateFormatPainter();
    else
        activateFormatPainter();
}

// Calling this while the painter is already active captures the formats afresh from the current
// caret.
void BxEditorViewModel::activateFormatPainter()
{
    if (!d->cursor || !d->document)
        return;
    d->runCanvas("canvasCaptureFormatPainter");
    d->storedCharFormat = d->cursor->charFormat();
    const BxPosition caret = d->cursor->position();
    // When the caret's block is no paragraph, the stored paragraph format stays what it was; it is
    // a default one after an earlier deactivation or use.
    if (const BxParagraph *paragraph = painterParagraphAt(d->document.get(), caret.section, caret.block))
        d->storedParaFormat = paragraph->format();
    d->formatPainterActive = true;
    Q_EMIT formatPainterActiveChanged();
    Q_EMIT formatChanged();
}

void BxEditorViewModel::deactivateFormatPainter()
{
    if (!d->formatPainterActive)
        return;
    d->formatPainterActive = false;
    // The captured formats are emptied so that a later activation can't pick up leftovers.
    d->storedCharFormat = BxCharFormat();
    d->storedParaFormat = BxParaFormat();
    d->runCanvas("canvasDisarmFormatPainter");
    Q_EMIT formatPainterActiveChanged();
    Q_EMIT formatChanged();
}

// Uses up the captured formats: character attributes go to the selection, the paragraph format to
// each paragraph it covers, or to the caret's paragraph when nothing is selected.
void BxEditorViewModel::applyStoredFormat()
{
    if (!d->formatPainterActive || !d->cursor || !d->commandStack || !d->document)
        return;
    // Local copies are needed because the stored members are reset before the signals at the end
    // go out.
    const BxCharFormat stored = d->storedCharFormat;
    const BxParaFormat storedPara = d->storedParaFormat;
    ModelEditScope edit(d, selectionSection(d.get()));
    // The macro encloses both the character delta and the paragraph edit, so the commit has to
    // come before endMacro().
    d->commandStack->beginMacro(tr("Format Painter"));
    if (d->cursor->hasSelection()) {
        BxCharFormatDelta delta;
        delta.fontFamily = stored.fontFamily;
        delta.fontSize = stored.fontSize;
        // The flags are written as explicit 1 or 0, so a plain source also takes bold or italic
        // off the target.
        delta.bold = stored.bold ? 1 : 0;
        delta.italic = stored.italic ? 1 : 0;
        delta.underline = stored.underline != UnderlineNone ? 1 : 0;
        delta.strikethrough = stored.strikethrough ? 1 : 0;
        delta.color = painterColorName(stored.color);
        delta.highlightColor = painterColorName(stored.bgColor);
        d->cursor->applyCharFormat(delta, d->commandStack);
    }
    const BxPosition caret = d->cursor->position();
    if (BxSection *section = d->document->section(caret.section)) {
        const bool selection = d->cursor->hasSelection();
        const int first = selection ? d->cursor->selectionStart().block : caret.block;
        const int last = selection ? d->cursor->selectionEnd().block : caret.block;
        for (int b = std::max(first, 0); b <= last && b < section->blockCount(); ++b) {
            if (BxParagraph *paragraph = painterParagraphAt(d->document.get(), caret.section, b)) {
                paragraph->paraFormat = storedPara;
                // The line data kept with the paragraph goes together with the format it belonged
                // to.
                paragraph->lines.clear();
            }
        }
    }
    edit.commit(tr("Format Painter"));
    d->commandStack->endMacro();
    // Gives the cursor the captured format as well, which is how the character part takes effect
    // when there is no selection.
    d->cursor->setCharFormat(stored);
    d->formatPainterActive = false;
    d->storedCharFormat = BxCharFormat();
    d->storedParaFormat = BxParaFormat();
    Q_EMIT formatPainterActiveChanged();
    d->markModified();
    d->refreshFormatState();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

void BxEditorViewModel::applyFormatPainter()
{
    applyStoredFormat();
}

// Returns characters to the document's default style, with fixed fallbacks for what that style
// leaves open. Paragraph formats aren't changed here.
void BxEditorViewModel::clearFormatting()
{
    if (d->formatLocked() || !d->cursor || !d->commandStack || !d->document)
        return;
    const BxCharFormat &base = d->document->defaultStyle().charFormat;
    const QString family = base.fontFamily.isEmpty() ? QStringLiteral("Malgun Gothic") : base.fontFamily;
    // A size of zero or less counts as unset: a default style with size 0 and no valid colour
    // gives size 10.0 in black.
    const double size = base.fontSize > 0.0 ? base.fontSize : 10.0;
    const QColor color = base.color.isValid() ? base.color : QColor(Qt::black);
    BxCharFormatDelta delta;
    delta.fontFamily = family;
    delta.fontSize = size;
    delta.bold = 0;
    delta.italic = 0;
    delta.underline = 0;
    delta.strikethrough = 0;
    delta.color = color.name(QColor::HexRgb);
    // The alpha digits matter here: transparent is written as "#00000000", while the short form
    // would give "#000000", an opaque black highlight.
    delta.highlightColor = QColor(Qt::transparent).name(QColor::HexArgb);
    applyDeltaToSelection(d.get(), delta, tr("Clear Formatting"));
    // The same values are set on the cursor, separately from the delta applied to the selection.
    BxCharFormat typing;
    typing.fontFamily = family;
    typing.fontSize = size;
    typing.color = color;
    typing.bgColor = QColor(Qt::transparent);
    d->cursor->setCharFormat(typing);
    d->markModified();
    d->refreshFormatState();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("clearFormat"), QVariant());
    Q_EMIT contentChanged();
}

void BxEditorViewModel::toggleCase()
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        // The follow-up runs only when the canvas reports true. Either way the model path below is
        // skipped.
        if (d->callCanvas("canvasToggleCaseSelection", false))
            d->canvasEditSequence();
        return;
    }
    if (!d->cursor || !d->document || !d->cursor->hasSelection())
        return;
    const QString selected = d->cursor->selectedText();
    if (selected.isEmpty())
        return;
    // The conversion is chosen once from the whole selected text, so every run and paragraph
    // changes the same way even if their present case differs.
    const TextCase::Conversion conversion = TextCase::nextConversion(selected);
    const BxPosition start = d->cursor->selectionStart();
    const BxPosition end = d->cursor->selectionEnd();
    ModelEditScope edit(d, selectionSection(d.get()));
    // Title case looks at the character before each part: a paragraph
    // boundary counts as white space.
    bool afterBreak = true;
    for (int s = start.section; s <= end.section; ++s) {
        BxSection *section = d->document->section(s);
        if (!section)
            continue;
        // Only the first and last sections are cut by the selection; a section between them is
        // processed from its first block to its last.
        const int firstBlock = s == start.section ? start.block : 0;
        const int lastBlock = s == end.section ? end.block : section->blockCount() - 1;
        for (int b = std::max(firstBlock, 0); b <= lastBlock && b < section->blockCount(); ++b) {
            BxParagraph *paragraph = painterParagraphAt(d->document.get(), s, b);
            if (!paragraph)
                continue;
            // Offsets count characters from the start of the paragraph, across its runs.
            // Paragraphs strictly inside the selection are taken whole.
            const int from = s == start.section && b == start.block
                                 ? TextEdit::paragraphOffset(*paragraph, start)
                                 : 0;
            const int to = s == end.section && b == end.block
                               ? TextEdit::paragraphOffset(*paragraph, end)
                               : int(paragraph->plainText().size());
            int runStart = 0;
            for (BxRun &run : paragraph->runs) {
                // The end is measured before the text is replaced, so the positions of later runs
                // keep matching the original offsets even if a conversion changes the length.
                const int runEnd = runStart + int(run.text.size());
                const int a = std::max(from, runStart);
                const int z = std::min(to, runEnd);
                // Converts just the overlap of run and selection. With runs of 5 and 3 characters
                // and a selection from 3 to 7, the first run converts its last two characters and
                // the second its first two.
                if (a < z) {
                    const QString part = run.text.mid(a - runStart, z - a);
                    run.text.replace(a - runStart, z - a, TextCase::convert(part, conversion, afterBreak));
                    const QChar last = part.back();
                    // Carried over to the next run, so a word split between two runs isn't
                    // capitalised again in the middle. A hyphen starts a new word just like white
                    // space.
                    afterBreak = last.isSpace() || last == QLatin1Char('-');
                }
                runStart = runEnd;
            }
            afterBreak = true;
        }
    }
    edit.commit(tr("Change Case"));
    d->markModified();
    d->recountWords();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

} // namespace brixo::Ui
