// Shapes, groups and connectors.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxdrawingedits_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxconnector.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxshape.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

// Inserts, reads, changes, deletes, orders and groups shapes, which are blocks addressed by
// section and block index. The model edits share one order: check that editing is allowed, call
// beginStructural, look up the target, open a ModelEditScope, change the model, then commit under
// a translated name and call endStructural. Insertion is the exception when a canvas is present,
// since the canvas then does the work itself.
BxShape *shapeBlockAt(BxDocument *document, int sectionIdx, int blockIdx)
{
    BxSection *section = document ? document->section(sectionIdx) : nullptr;
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    // The type check is what makes the static cast valid; a missing document, section or block and
    // a block of another type all come back as null.
    return block && block->type() == BxBlockType::Shape ? static_cast<BxShape *>(block) : nullptr;
}

// An invalid colour, meaning none, becomes an empty string, which setShapeProperties turns back
// into an invalid colour. Others read "#rrggbb", without alpha.
QString shapeColorName(const QColor &color)
{
    return color.isValid() ? color.name(QColor::HexRgb) : QString();
}

// Fixed z-orders for sending to back and bringing to front; they are not worked out from the
// neighbouring shapes.
constexpr int kBackOrder = -1000;
constexpr int kFrontOrder = 1000;

} // namespace

void BxEditorViewModel::insertShape(const QString &kind, double widthPt, double heightPt)
{
    // A locked document takes no shape, also not through the model behind a
    // canvas that refused it.
    if (d->formatLocked() || !d->document)
        return;
    // Sizes below one point, also zero and negative ones, are raised to one point.
    const double w = std::max(widthPt, 1.0);
    const double h = std::max(heightPt, 1.0);
    const BxShapeKind shapeKind = shapeKindFromName(kind);
    if (d->hasCanvas()) {
        // The document is marked modified only if the canvas reports success. Either way the
        // function returns, as inserting into the model too would add a second shape.
        if (d->callCanvas("canvasInsertShape", false, int(shapeKind), w, h)) {
            Q_EMIT aboutToSave();
            d->markModified();
            Q_EMIT modifiedChanged();
        }
        return;
    }
    d->beginStructural();
    // The caret is read after beginStructural, so the position used is the one valid after that
    // call.
    const BxPosition caret = d->cursor->position();
    BxSection *section = d->document->section(caret.section);
    if (!section)
        return;
    ModelEditScope edit(d, caret.section);
    auto shape = std::make_unique<BxShape>(shapeKind);
    shape->width = w;
    shape->height = h;
    shape->strokeColor = QColor(0, 0, 0, 255);
    shape->strokeWidth = 1.0;
    // The shape lands right after the caret's block: with the caret in block 3 it becomes block 4
    // and later blocks move up by one.
    section->insertBlock(caret.block + 1, std::move(shape));
    edit.commit(tr("Insert Shape"));
    d->endStructural();
}

bool BxEditorViewModel::createShapeControl(const QString &kind, double widthPt, double heightPt)
{
    if (d->readOnly)
        return false;
    insertShape(kind, widthPt, heightPt);
    return true;
}

QVariantMap BxEditorViewModel::getShapeProperties(int sectionIdx, int blockIdx)
{
    const BxShape *shape = shapeBlockAt(d->document.get(), sectionIdx, blockIdx);
    // The "valid" entry tells a caller whether the indices hit a shape; when false, no other key
    // is present.
    if (!shape)
        return {{QStringLiteral("valid"), false}};
    return {
        {QStringLiteral("valid"), true},
        {QStringLiteral("kind"), shapeKindName(shape->kind)},
        {QStringLiteral("x"), shape->x},
        {QStringLiteral("y"), shape->y},
        {QStringLiteral("width"), shape->width},
        {QStringLiteral("height"), shape->height},
        {QStringLiteral("fillColor"), shapeColorName(shape->fillColor)},
        {QStringLiteral("strokeColor"), shapeColorName(shape->strokeColor)},
        {QStringLiteral("strokeWidth"), shape->strokeWidth},
        {QStringLiteral("zOrder"), shape->zOrder},
    };
}

void BxEditorViewModel::setShapeProperties(int sectionIdx, int blockIdx, const QVariantMap &props)
{
    if (d->readOnly || !d->document)
        return;
    d->beginStructural();
    // Looked up only after beginStructural, so that the pointer is not held across that call.
    BxShape *shape = shapeBlockAt(d->document.get(), sectionIdx, blockIdx);
    if (!shape)
        return;
    ModelEditScope edit(d, sectionIdx);
    // A key missing from the map leaves its field alone: a map with only "width" set to 80 changes
    // nothing else. A value that is no number reads as 0.
    auto number = [&props](const char *key, double &field) {
        if (props.contains(QLatin1String(key)))
            field = props.value(QLatin1String(key)).toDouble();
    };
    auto color = [&props](const char *key, QColor &field) {
        if (props.contains(QLatin1String(key)))
            field = QColor(props.value(QLatin1String(key)).toString());
    };
    number("x", shape->x);
    number("y", shape->y);
    number("width", shape->width);
    number("height", shape->height);
    color("fillColor", shape->fillColor);
    color("strokeColor", shape->strokeColor);
    number("strokeWidth", shape->strokeWidth);
    if (props.contains(QStringLiteral("zOrder")))
        shape->zOrder = props.value(QStringLiteral("zOrder")).toInt();
    edit.commit(tr("Shape Properties"));
    d->endStructural();
}

bool BxEditorViewModel::deleteShapeControl(int sectionIdx, int blockIdx)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    // Guards the removal below: takeBlock removes whatever sits at the index, so a paragraph there
    // must be turned away first.
    if (!shapeBlockAt(d->document.get(), sectionIdx, blockIdx))
        return false;
    ModelEditScope edit(d, sectionIdx);
    d->document->section(sectionIdx)->takeBlock(blockIdx);
    edit.commit(tr("Delete Shape"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::changeShapeZOrder(int sectionIdx, int blockIdx, int direction)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxShape *shape = shapeBlockAt(d->document.get(), sectionIdx, blockIdx);
    // Checked before the edit scope opens, so the default branch below can only mean direction 3.
    if (!shape || direction < 0 || direction > 3)
        return false;
    ModelEditScope edit(d, sectionIdx);
    // 0 sends to back, 1 raises by one, 2 brings to front and 3 lowers by one. Direction 2
    // followed by 3 gives 1000, then 999.
    switch (direction) {
    case 0:
        shape->zOrder = kBackOrder;
        break;
    case 1:
        shape->zOrder += 1;
        break;
    case 2:
        shape->zOrder = kFrontOrder;
        break;
    default:
        shape->zOrder -= 1;
        break;
    }
    edit.commit(tr("Arrange Shape"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::groupShapes(const QVariantList &shapeIndices)
{
    if (d->readOnly || !d->document || shapeIndices.size() < 2)
        return false;
    d->beginStructural();
    // The indices carry no section, so grouping works on the first section only.
    BxSection *section = d->document->section(0);
    if (!section)
        return false;
    QList<int> indices;
    for (const QVariant &entry : shapeIndices) {
        bool ok = false;
        const int index = entry.toInt(&ok);
        // Entries that are no number or lie outside the section are dropped silently, so fewer
        // than two may remain; the result of DrawingEdit::groupShapes then decides.
        if (ok && index >= 0 && index < section->blockCount())
            indices.append(index);
    }
    ModelEditScope edit(d, 0);
    if (!DrawingEdit::groupShapes(*section, indices))
        return false;
    edit.commit(tr("Group Shapes"));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::ungroupShape(int sectionIdx, int blockIdx)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxSection *section = d->document->section(sectionIdx);
    if (!section)
        return false;
    ModelEditScope edit(d, sectionIdx);
    // A refusal returns before commit, so no "Ungroup Shapes" edit is committed for it.
    if (!DrawingEdit::ungroup(*section, blockIdx))
        return false;
    edit.commit(tr("Ungroup Shapes"));
    d->endStructural();
    return true;
}

} // namespace brixo::Ui
