#pragma once

// What the editing-command groups of the view model share: telling whether
// a canvas operation without a result really edited, and the undo step of a
// structural model edit.

#include "ui/bxmodeleditcommand_p.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

#include <memory>

namespace brixo::Doc {
class BxCommandStack;
class BxDocument;
class BxParagraph;
class BxSection;
struct BxCharFormatDelta;
} // namespace brixo::Doc

namespace brixo::Ui::CanvasCall {

// Counts the canvas's content notifications while it lives: an operation
// without a result has edited when the canvas reported a change.
class EditWatcher : public QObject
{
    Q_OBJECT
public:
    explicit EditWatcher(QObject *canvas);
    bool edited() const { return m_count > 0; }

public Q_SLOTS:
    void note() { ++m_count; }

private:
    int m_count = 0;
};

// Invokes an operation without a result and says whether the canvas edited.
template <typename... Args>
bool invokeEdit(QObject *canvas, const char *name, const Args &...args)
{
    if (!canvas)
        return false;
    EditWatcher watcher(canvas);
    QMetaObject::invokeMethod(canvas, name, Qt::DirectConnection,
                              QArgument<Args>(QMetaType::fromType<Args>().name(), args)...);
    return watcher.edited();
}

} // namespace brixo::Ui::CanvasCall

namespace brixo::Ui {

class BxEditorViewModelPrivate;

// The body paragraph at the model caret, or null when the caret's block is
// missing or is not a paragraph.
Doc::BxParagraph *caretParagraph(BxEditorViewModelPrivate *d);

// The section the model selection lies in, or -1 when it spans sections.
int selectionSection(const BxEditorViewModelPrivate *d);

// Applies a selective change to the model selection as one undo step that
// gives the runs back as they were.
void applyDeltaToSelection(BxEditorViewModelPrivate *d, const Doc::BxCharFormatDelta &delta,
                           const QString &text);

// Records a model edit as one undo step: the state is taken when the scope
// starts and the step recorded by commit(). Without a canvas the step goes on
// the command stack. With one attached (the canvas has written its text into
// the model before the scope starts) the step waits for the rebuild that
// shows the edit, which keeps the canvas's text and history from before it.
class ModelEditScope
{
public:
    // Takes every section, or only the given one when the edit stays in it.
    explicit ModelEditScope(BxEditorViewModelPrivate *d, int section = -1);
    explicit ModelEditScope(const std::unique_ptr<BxEditorViewModelPrivate> &d, int section = -1)
        : ModelEditScope(d.get(), section)
    {
    }
    // joinsCanvasStep: with a canvas, the edit completes the canvas's last
    // undo step and is undone and redone with it.
    void commit(const QString &text, bool joinsCanvasStep = false);

private:
    BxEditorViewModelPrivate *m_d;
    Doc::BxDocument *m_document;
    Doc::BxCommandStack *m_stack;
    bool m_canvas;
    BxModelState m_before;
};

// Inserts at `index` of `section` a first heading `title` (bold, 16 pt)
// and one body paragraph for each of `lines`: the reference list and the
// index are both made so.
void insertTitledList(Doc::BxSection *section, int index, const QString &title,
                      const QStringList &lines);

} // namespace brixo::Ui
