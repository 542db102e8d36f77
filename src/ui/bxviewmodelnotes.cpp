// Footnotes and endnotes.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Returns one more than the largest number found after the prefix in any run's link, or 1 when
// there is none. Links "#fn-3", "#fn-7" and "#fn-x" give 8: toInt yields 0 for text that is not a
// number, so such links do not count, and gaps are not filled.
int nextNoteId(const BxDocument &document, const QString &prefix)
{
    int largest = 0;
    for (int s = 0; s < document.sectionCount(); ++s) {
        for (const auto &block : document.section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs) {
                if (run.extras->linkUrl.startsWith(prefix))
                    largest = qMax(largest, run.extras->linkUrl.mid(prefix.size()).toInt());
            }
        }
    }
    return largest + 1;
}

BxRun noteRun(const QString &text, bool superscript)
{
    BxRun run;
    run.text = text;
    run.charFormat->fontSize = 8.0;
    run.charFormat->color = QColor(82, 82, 91);
    if (superscript)
        run.charFormat->verticalAlign = VerticalSuperscript;
    return run;
}

} // namespace

// The canvas labels and places the note; it may refuse (a form-locked canvas,
// no text document), and then nothing was inserted and nothing is marked.
static void insertNote(BxEditorViewModel *q, BxEditorViewModelPrivate *d, const QString &text,
                       bool footnote)
{
    if (d->readOnly || text.isEmpty())
        return;
    // A reference, so that the increment reaches the member counter for the chosen kind. Footnotes
    // and endnotes are numbered independently.
    int &counter = footnote ? d->footnoteCounter : d->endnoteCounter;
    ++counter;
    const BxSection *first = d->document && d->document->sectionCount() > 0
        ? d->document->section(0)
        : nullptr;
    QString format;
    int start = 1;
    // Numbering settings come from the first section, whichever section holds the caret.
    if (first) {
        format = footnote ? first->pageSetup.footnoteNumberFormat : first->pageSetup.endnoteNumberFormat;
        start = footnote ? first->pageSetup.footnoteNumberStart : first->pageSetup.endnoteNumberStart;
    }
    // Only endnotes get a default here; for a footnote an empty format is passed on as it is.
    if (!footnote && format.isEmpty())
        format = QStringLiteral("lowerRoman");
    const QString label = formatNoteNumber(counter, format);
    const QString style = footnote ? QStringLiteral("Footnote") : QStringLiteral("Endnote");
    if (d->hasCanvas()) {
        if (CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertNote", label, text, style, format,
                                   start >= 2 ? start : 1))
            d->canvasEditSequence();
        return;
    }
    if (!d->document)
        return;
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    BxBlock *block = section ? section->blockAt(at.block) : nullptr;
    // A reference is a run, so only a paragraph can take one. With the caret in any other block
    // the model stays unchanged.
    if (!block || block->type() != BxBlockType::Paragraph)
        return;
    auto *paragraph = static_cast<BxParagraph *>(block);
    BxRun reference;
    reference.text = label;
    // Starts from the format at the caret, then raises the text and shrinks it to 70 percent: size
    // 10 becomes 7.
    reference.charFormat = d->cursor->charFormat();
    reference.charFormat->verticalAlign = VerticalSuperscript;
    reference.charFormat->fontSize *= 0.7;
    const QString prefix = footnote ? QStringLiteral("#fn-") : QStringLiteral("#en-");
    // The link number is separate from the visible label. It is taken from the links already in
    // the document, so it does not repeat one that is still in use there.
    reference.extras.ref().linkUrl = prefix + QString::number(nextNoteId(*d->document, prefix));
    // Places the reference right after the caret's run: run 1 of 3 gives index 2. A run index
    // outside the paragraph appends at the end instead.
    const int runIndex = at.run < 0 || at.run >= paragraph->runs.size() ? int(paragraph->runs.size())
                                                                         : at.run + 1;
    paragraph->runs.insert(runIndex, reference);
    auto note = std::make_unique<BxParagraph>();
    // The style name is what identifies a note later: getFootnoteInfo and the counting done when a
    // file is opened both rely on it.
    note->styleName = style;
    note->runs = {noteRun(label, true), noteRun(QLatin1Char(' ') + text, false)};
    // A footnote's text goes to the end of the section that holds the caret, an endnote's to the
    // end of the last section.
    BxSection *target = footnote ? section : d->document->section(d->document->sectionCount() - 1);
    target->addBlock(std::move(note));
    d->markModified();
    // Signals go out only after both the reference and the note text are in the model, so slots do
    // not see one without the other.
    Q_EMIT q->documentChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->contentChanged();
    d->recountWords();
}

// Counts the blocks styled as footnotes in one section. A missing document or an index out of
// range gives a count of 0, not an error.
QVariantMap BxEditorViewModel::getFootnoteInfo(int sectionIdx)
{
    int count = 0;
    if (d->document && sectionIdx >= 0 && sectionIdx < d->document->sectionCount()) {
        for (const auto &block : d->document->section(sectionIdx)->blocks)
            count += block->styleName == QLatin1String("Footnote") ? 1 : 0;
    }
    return {{QStringLiteral("count"), count}};
}

bool BxEditorViewModel::deleteTextInFootnote(int, int, int) { return false; }

bool BxEditorViewModel::mergeParagraphInFootnote(int, int) { return false; }

void BxEditorViewModel::insertFootnote(const QString &text) { insertNote(this, d.get(), text, true); }

void BxEditorViewModel::insertEndnote(const QString &text) { insertNote(this, d.get(), text, false); }

// Works only with a canvas attached; without one it returns false and the model cursor stays where
// it is.
bool BxEditorViewModel::goToNextFootnote()
{
    if (!d->hasCanvas())
        return false;
    return d->callCanvas<bool>("canvasGoToNextNote", false, QStringLiteral("Footnote"));
}

} // namespace brixo::Ui
