/*
 * Records edits made straight on the model so that they can be undone, and holds small helpers
 * that find the caret's paragraph and insert a titled list. A ModelEditScope captures the state
 * before an edit, and commit hands it on: to the command stack without a canvas, or to
 * pendingCanvasStep with one. There it waits until claimModelEditStep adds the state after the
 * edit and moves it to canvasModelSteps. Undo and redo then shift steps between that list and
 * canvasModelRedoSteps, restoring a state and moving the canvas's text along with it.
 */
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

namespace CanvasCall {

EditWatcher::EditWatcher(QObject *canvas)
{
    if (!canvas)
        return;
    const QMetaObject *mo = canvas->metaObject();
    // The canvas is known only as a QObject, so signal and slot are looked up by name, and -1 for
    // either means no connection. A direct connection runs note() inside the emission, so the
    // watcher is up to date once the emission returns.
    const int signal = mo->indexOfSignal("contentModified()");
    const int slot = metaObject()->indexOfSlot("note()");
    if (signal >= 0 && slot >= 0)
        QMetaObject::connect(canvas, signal, this, slot, Qt::DirectConnection);
}

} // namespace CanvasCall

Doc::BxParagraph *caretParagraph(BxEditorViewModelPrivate *d)
{
    if (!d->document || !d->cursor)
        return nullptr;
    const Doc::BxPosition caret = d->cursor->position();
    Doc::BxSection *section = d->document->section(caret.section);
    Doc::BxBlock *block = section ? section->blockAt(caret.block) : nullptr;
    return block && block->type() == Doc::BxBlockType::Paragraph
               ? static_cast<Doc::BxParagraph *>(block)
               : nullptr;
}

int selectionSection(const BxEditorViewModelPrivate *d)
{
    if (!d->cursor)
        return -1;
    const int first = d->cursor->selectionStart().section;
    // A result of -1 stands for no single section, as for a selection from section 0 to 2, and
    // makes ModelEditScope capture the whole document.
    return first == d->cursor->selectionEnd().section ? first : -1;
}

ModelEditScope::ModelEditScope(BxEditorViewModelPrivate *d, int section)
    : m_d(d)
    , m_document(d->document.get())
    , m_stack(d->commandStack)
    , m_canvas(d->hasCanvas())
{
    // A canvas's write-back may renumber the blocks of any section: its
    // steps keep the whole document.
    if (m_document && (m_canvas || m_stack))
        m_before = BxModelState::capture(*m_document, m_canvas ? -1 : section);
}

void ModelEditScope::commit(const QString &text, bool joinsCanvasStep)
{
    // A state captured from a document since replaced must not be recorded against the new one.
    // m_before is moved out below, so a scope is good for one commit.
    if (!m_document || m_document != m_d->document.get())
        return;
    if (m_canvas)
        m_d->noteCanvasModelEdit(std::move(m_before), joinsCanvasStep);
    else if (m_stack)
        BxModelEditCommand::record(m_stack, m_document, text, std::move(m_before));
}

void BxEditorViewModelPrivate::noteCanvasModelEdit(BxModelState before, bool joinsCanvasStep)
{
    // Two edits before one rebuild are one step, from the state before the
    // first.
    if (!pendingCanvasStep)
        pendingCanvasStep = CanvasModelStep{std::move(before), {}, joinsCanvasStep};
}

bool BxEditorViewModel::claimModelEditStep()
{
    std::optional<BxEditorViewModelPrivate::CanvasModelStep> step;
    // The swap empties the pending slot, so a step is claimed once. The redo steps go whether or
    // not there was one.
    step.swap(d->pendingCanvasStep);
    d->canvasModelRedoSteps.clear();
    if (!step || !d->document) {
        // A rebuild for anything else starts the canvas's history anew.
        d->canvasModelSteps.clear();
        return false;
    }
    step->after = BxModelState::capture(*d->document);
    d->canvasModelSteps.push_back(std::move(*step));
    // As many as the canvas keeps texts for.
    constexpr std::size_t kMaxSteps = 30;
    // The 31st step pushes out the oldest.
    if (d->canvasModelSteps.size() > kMaxSteps)
        d->canvasModelSteps.erase(d->canvasModelSteps.begin());
    return true;
}

bool BxEditorViewModelPrivate::undoCanvasModelStep()
{
    if (canvasModelSteps.empty() || !document)
        return false;
    // When the canvas reports no earlier text, the kept steps have nothing to pair with and are
    // dropped together.
    if (!callCanvas("canvasHasEarlierText", false)) {
        canvasModelSteps.clear();
        return false;
    }
    CanvasModelStep step = std::move(canvasModelSteps.back());
    canvasModelSteps.pop_back();
    step.before.restoreInto(*document);
    callCanvas("canvasStepToEarlierText", false);
    if (step.joinsCanvasStep)
        runCanvas("canvasUndo");
    canvasModelRedoSteps.push_back(std::move(step));
    markModified();
    Q_EMIT q->documentChanged();
    Q_EMIT q->undoRedoChanged();
    return true;
}

bool BxEditorViewModelPrivate::redoCanvasModelStep()
{
    if (canvasModelRedoSteps.empty() || !document)
        return false;
    if (!callCanvas("canvasHasLaterText", false)) {
        canvasModelRedoSteps.clear();
        return false;
    }
    CanvasModelStep step = std::move(canvasModelRedoSteps.back());
    canvasModelRedoSteps.pop_back();
    step.after.restoreInto(*document);
    callCanvas("canvasStepToLaterText", false);
    canvasModelSteps.push_back(std::move(step));
    markModified();
    Q_EMIT q->documentChanged();
    Q_EMIT q->undoRedoChanged();
    return true;
}

void insertTitledList(BxSection *section, int index, const QString &title, const QStringList &lines)
{
    // With index 3 and two lines, the heading goes to 3 and the lines to 4 and 5. No edit scope is
    // opened here, so a caller that wants an undo step has to hold one around the call.
    auto heading = std::make_unique<BxParagraph>();
    heading->styleName = QStringLiteral("Heading 1");
    BxRun titleRun;
    titleRun.text = title;
    titleRun.charFormat->bold = true;
    titleRun.charFormat->fontSize = 16.0;
    heading->runs.append(titleRun);
    section->insertBlock(index++, std::move(heading));
    for (const QString &line : lines) {
        auto paragraph = std::make_unique<BxParagraph>();
        paragraph->styleName = QStringLiteral("Normal");
        BxRun run;
        run.text = line;
        paragraph->runs.append(run);
        section->insertBlock(index++, std::move(paragraph));
    }
}

} // namespace brixo::Ui
