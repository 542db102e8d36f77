#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextDocument>

namespace brixo::Doc {

// One undo and redo history over several text documents. Each registered
// document's own undo steps are recorded in the order they happen, so undo
// goes to the document changed last and redo to the one undone last.
class BxUndoCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stackChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stackChanged)

public:
    explicit BxUndoCoordinator(QObject *parent = nullptr);
    ~BxUndoCoordinator() override;

    // False for a null document or one registered already.
    Q_INVOKABLE bool registerDocument(QTextDocument *doc);

    bool canUndo() const;
    bool canRedo() const;

public Q_SLOTS:
    void undo();
    void redo();
    void clear();

Q_SIGNALS:
    void stackChanged();

private:
    void recordStep(QTextDocument *doc);
    void documentEdited();

    QList<QPointer<QTextDocument>> m_documents;
    QList<QPointer<QTextDocument>> m_undoList;
    QList<QPointer<QTextDocument>> m_redoList;
    bool m_replaying = false; // inside our own call of a document's undo or redo
};

} // namespace brixo::Doc
