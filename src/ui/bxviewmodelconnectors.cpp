// Connectors: inserting them, moving line ends and keeping connectors on the
// shapes they join.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxdrawingedits_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxshape.h"

namespace brixo::Ui {

using namespace Doc;

// Inserts connectors, moves the ends of lines and updates the connectors that join shapes, each as
// one undo step. The two direct edits run between beginStructural and endStructural, while the
// three updates hand a lambda to updateConnectors, which does the checks, the write-back and the
// signals around it. In both, the ModelEditScope has to be made before the model changes, because
// it takes the state that undo returns to.
bool BxEditorViewModel::insertConnector(const QString &kind, double startX, double startY,
                                        double endX, double endY)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxSection *section = d->document->section(0);
    if (!section)
        return false;
    ModelEditScope edit(d, 0);
    auto connector = std::make_unique<BxConnector>();
    connector->kind = connectorKindFromName(kind);
    connector->startX = startX;
    connector->startY = startY;
    connector->endX = endX;
    connector->endY = endY;
    connector->strokeColor = QColor(0, 0, 0, 255);
    connector->strokeWidth = 1.0;
    // The section takes ownership here, so the connector must have all its values by now and must
    // not be used afterwards.
    section->addBlock(std::move(connector));
    edit.commit(tr("Insert Connector"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::moveLineEndpoint(int sectionIdx, int blockIdx, bool isStart, double x,
                                         double y)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxSection *section = d->document->section(sectionIdx);
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    // The type is tested before the cast, since static_cast checks nothing itself; only then can
    // the kind be read. Any shape other than a line is refused.
    if (!block || block->type() != BxBlockType::Shape
        || static_cast<BxShape *>(block)->kind != BxShapeKind::Line)
        return false;
    ModelEditScope edit(d, sectionIdx);
    DrawingEdit::moveLineEnd(*static_cast<BxShape *>(block), isStart, x, y);
    edit.commit(tr("Move Line End"));
    d->endStructural();
    return true;
}

// The three connector updates read and change the model: an attached canvas
// writes its text back first, so that nothing typed since the last
// write-back is lost in the rebuild, and a read-only document is left alone.
template <typename Update>
static void updateConnectors(BxEditorViewModelPrivate *d, BxEditorViewModel *q, const QString &text,
                             Update update)
{
    if (d->readOnly || !d->document || d->document->sectionCount() == 0)
        return;
    Q_EMIT q->aboutToSave();
    ModelEditScope edit(d);
    // Leaving without commit() records no undo step, so an update that found nothing to do neither
    // marks the document modified nor causes a rebuild.
    if (!update(*d->document))
        return;
    edit.commit(text);
    d->markModified();
    Q_EMIT q->modelMutated();
}

void BxEditorViewModel::recalculateConnectorRouting()
{
    updateConnectors(d.get(), this, tr("Route Connectors"), [](BxDocument &document) {
        bool changed = false;
        for (BxSection &section : document.sections())
            changed = DrawingEdit::routeConnectors(section) || changed;
        return changed;
    });
}

void BxEditorViewModel::updateConnectorsInSection(int sectionIdx)
{
    // Checked before the shared helper runs, because the lambda uses the section without a null
    // test.
    if (!d->document || !d->document->section(sectionIdx))
        return;
    updateConnectors(d.get(), this, tr("Route Connectors"), [sectionIdx](BxDocument &document) {
        // The lambda captures the index and not the pointer, so the section is looked up after the
        // write-back.
        BxSection *section = document.section(sectionIdx);
        return section->blockCount() > 0 && DrawingEdit::routeConnectors(*section);
    });
}

void BxEditorViewModel::updateConnectorSubjectIds()
{
    updateConnectors(d.get(), this, tr("Update Connectors"), [](BxDocument &document) {
        bool changed = false;
        // As in the routing loop, the call comes first in the || so that a change in one section
        // does not skip the later ones.
        for (BxSection &section : document.sections())
            changed = DrawingEdit::dropStaleConnectorIds(section) || changed;
        return changed;
    });
}

} // namespace brixo::Ui
