#include "doc/bxundocoordinator.h"

namespace brixo::Doc {

BxUndoCoordinator::BxUndoCoordinator(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QTextDocument *>();
}

BxUndoCoordinator::~BxUndoCoordinator() = default;

bool BxUndoCoordinator::registerDocument(QTextDocument *doc)
{
    if (!doc)
        return false;
    for (const QPointer<QTextDocument> &known : std::as_const(m_documents)) {
        if (known && known.data() == doc)
            return false;
    }
    m_documents.append(QPointer<QTextDocument>(doc));
    doc->setUndoRedoEnabled(true);
    // Every step the document adds to its own history becomes a step here,
    // in the order the steps happen across all documents.
    connect(doc, &QTextDocument::undoCommandAdded, this,
            [this, doc]() { recordStep(doc); });
    // Typing that the document merges into its newest step adds no step,
    // but it still makes the steps undone before it stale.
    connect(doc, &QTextDocument::contentsChanged, this, &BxUndoCoordinator::documentEdited);
    return true;
}

void BxUndoCoordinator::recordStep(QTextDocument *doc)
{
    m_undoList.append(QPointer<QTextDocument>(doc));
    // A new change ends the redo history, as it does in the document itself.
    m_redoList.clear();
    Q_EMIT stackChanged();
}

void BxUndoCoordinator::documentEdited()
{
    if (m_replaying || m_redoList.isEmpty())
        return;
    m_redoList.clear();
    Q_EMIT stackChanged();
}

bool BxUndoCoordinator::canUndo() const
{
    return !m_undoList.isEmpty();
}

bool BxUndoCoordinator::canRedo() const
{
    return !m_redoList.isEmpty();
}

void BxUndoCoordinator::undo()
{
    if (m_undoList.isEmpty())
        return;
    const QPointer<QTextDocument> entry = m_undoList.takeLast();
    if (entry && entry->isUndoAvailable()) {
        m_replaying = true;
        entry->undo();
        m_replaying = false;
    }
    m_redoList.append(entry);
    Q_EMIT stackChanged();
}

void BxUndoCoordinator::redo()
{
    if (m_redoList.isEmpty())
        return;
    const QPointer<QTextDocument> entry = m_redoList.takeLast();
    if (entry && entry->isRedoAvailable()) {
        m_replaying = true;
        entry->redo();
        m_replaying = false;
    }
    m_undoList.append(entry);
    Q_EMIT stackChanged();
}

void BxUndoCoordinator::clear()
{
    const bool hadSteps = !m_undoList.isEmpty() || !m_redoList.isEmpty();
    m_undoList.clear();
    m_redoList.clear();
    if (hadSteps)
        Q_EMIT stackChanged();
}

} // namespace brixo::Doc
