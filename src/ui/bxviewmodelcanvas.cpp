// The canvas protocol: the members the canvas writes and calls by name, and
// the signals through which model and canvas text stay in step.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxtrackchangesmanager.h"

namespace brixo::Ui {

using namespace brixo::Doc;

QObject *BxEditorViewModel::canvas() const
{
    return d->canvas.data();
}

void BxEditorViewModel::setCanvas(QObject *canvas)
{
    d->canvas = canvas;
}

bool BxEditorViewModel::hasCanvas() const
{
    return d->hasCanvas();
}

void BxEditorViewModel::setHasCanvas(bool attached)
{
    // Attachment follows the canvas pointer alone; detaching clears it.
    if (!attached)
        d->canvas.clear();
}

BxTrackChangesManager *BxEditorViewModel::trackChangesManager() const
{
    return d->trackChangesManager;
}

void BxEditorViewModel::notifyUndoRedoChanged()
{
    Q_EMIT undoRedoChanged();
}

void BxEditorViewModel::notifyCanvasSelectionChanged()
{
    Q_EMIT formatChanged();
}

} // namespace brixo::Ui
