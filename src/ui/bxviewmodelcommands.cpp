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
    return first == d->cursor->selectionEnd().section ? first : -1;
}

ModelEditScope::ModelEditScope(BxEditorViewModelPrivate *d, int section)
    : m_document(d->hasCanvas() ? nullptr : d->document.get())
    , m_stack(d->commandStack)
{
    if (m_document && m_stack)
        m_before = BxModelState::capture(*m_document, section);
}

void ModelEditScope::commit(const QString &text)
{
    if (m_document && m_stack)
        BxModelEditCommand::record(m_stack, m_document, text, std::move(m_before));
}

void insertTitledList(BxSection *section, int index, const QString &title, const QStringList &lines)
{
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
