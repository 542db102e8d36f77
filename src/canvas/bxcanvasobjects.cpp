#include "canvas/bxextendedcanvas_p.h"

#include <QTextBlock>
#include <QTextTable>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxFloatingObject;
using Doc::BxProperty;

// ---- floating pictures ------------------------------------------------------------

int BxExtendedCanvasPrivate::anchorBlockForPage(int page, int block) const
{
    Doc::BxTextLayouter *l = layouter();
    const double h = l ? l->pageHeight() : 0.0;
    if (h <= 0)
        return block;
    auto pageOf = [&](const QTextBlock &b) {
        return int(std::floor(l->blockBoundingRect(b).y() / h));
    };
    const QTextBlock own = document->findBlockByNumber(block);
    if (own.isValid() && pageOf(own) == page)
        return block;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (QTextCursor(b).currentTable())
            continue;
        if (pageOf(b) == page)
            return b.blockNumber();
    }
    return block;
}

QRectF BxExtendedCanvas::canvasFloatRect(int index) const
{
    Doc::BxTextLayouter *l = d->layouter();
    return l ? l->floatRect(index) : QRectF();
}

bool BxExtendedCanvas::canvasMoveFloatTo(int index, double x, double y)
{
    Doc::BxTextLayouter *l = d->layouter();
    if (d->objectEditsBlocked() || !l || index < 0 || index >= d->document->floats.size())
        return false;
    const BxFloatingObject &f = d->document->floats.at(index);
    if (f.pageAnchored) {
        const double h = l->pageHeight();
        const int page = h > 0 ? qMax(0, int(std::floor(y / h))) : 0;
        const int anchor = d->anchorBlockForPage(page, f.anchorBlock);
        d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
            BxFloatingObject &moved = floats[index];
            moved.x = x;
            moved.y = y - page * h;
            moved.anchorBlock = anchor;
            moved.hasAnchorParaFormat = false;
        });
    } else {
        const int position = l->hitTest(QPointF(x, y), Qt::FuzzyHit);
        QTextBlock block = d->document->findBlock(qMax(0, position));
        while (block.isValid() && QTextCursor(block).currentTable())
            block = block.previous();
        if (!block.isValid())
            return false;
        const double textLeft = l->leftMargin();
        const double textWidth = l->pageWidth() - l->leftMargin() - l->rightMargin();
        const bool right = f.width * 0.5 + x > textWidth * 0.5 + textLeft;
        const int anchor = block.blockNumber();
        d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
            BxFloatingObject &moved = floats[index];
            moved.anchorBlock = anchor;
            moved.hasAnchorParaFormat = false;
            moved.x = 0;
            moved.y = 0;
            moved.floatRight = right ? 1 : 0;
        });
    }
    d->floatsChanged();
    return true;
}

bool BxExtendedCanvas::canvasResizeFloat(int index, double w, double h, double shiftX,
                                         double shiftY)
{
    if (d->objectEditsBlocked() || index < 0 || index >= d->document->floats.size()
        || w < kMinFloatSize || h < kMinFloatSize)
        return false;
    d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
        BxFloatingObject &f = floats[index];
        if (f.pageAnchored) {
            f.x += shiftX;
            f.y += shiftY;
        }
        f.width = w;
        f.height = h;
    });
    d->floatsChanged();
    return true;
}

bool BxExtendedCanvas::canvasArrangeFloatAtCursor(int step)
{
    if (d->objectEditsBlocked() || step == 0)
        return false;
    const auto &floats = d->document->floats;
    int target = d->selectedFloat;
    if (target < 0 || target >= floats.size())
        target = d->pictureAtCaret().floatIndex;
    if (target < 0)
        return false;
    QList<int> order = d->document->floatIndicesByZOrder();
    const int p = int(order.indexOf(target));
    const int q = int(qBound<qint64>(0, qint64(p) + step, order.size() - 1));
    if (p < 0 || p == q)
        return false;
    order.move(p, q);
    // Stacking values rise strictly along the new order, keeping the old
    // values wherever they already do.
    QList<int> z;
    for (int i = 0; i < order.size(); ++i) {
        const int own = floats.at(order.at(i)).zOrder;
        z << (i == 0 ? qMax(own, 1) : qMax(own, z.last() + 1));
    }
    d->commitFloatEdit([=](QList<BxFloatingObject> &list) {
        for (int i = 0; i < order.size(); ++i)
            list[order.at(i)].zOrder = z.at(i);
    });
    d->floatsChanged();
    return true;
}

// ---- shapes -----------------------------------------------------------------------

void BxExtendedCanvasPrivate::moveCursorOutOfTables(QTextCursor &cursor, QTextDocument *document)
{
    if (!document || cursor.isNull())
        return;
    while (QTextTable *table = cursor.currentTable()) {
        const int after = table->lastPosition() + 1;
        if (after < document->characterCount()) {
            cursor.setPosition(after);
        } else {
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        if (cursor.currentTable() == table)
            break;
    }
}

static bool isShapeBlock(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().hasProperty(BxProperty::BxBlockKind)
        && block.blockFormat().intProperty(BxProperty::BxBlockKind) == 7;
}

bool BxExtendedCanvas::canvasInsertShape(int kind, double w, double h)
{
    if (d->objectEditsBlocked())
        return false;
    d->cursor.beginEditBlock();
    d->cursor.clearSelection();
    BxExtendedCanvasPrivate::moveCursorOutOfTables(d->cursor, d->document);
    d->cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat shape;
    shape.setProperty(BxProperty::BxBlockKind, 7);
    shape.setProperty(BxProperty::BxShapeKind, kind);
    shape.setProperty(BxProperty::BxShapeX, 0.0);
    shape.setProperty(BxProperty::BxShapeY, 0.0);
    shape.setProperty(BxProperty::BxShapeWidth, qMax(w, 1.0));
    shape.setProperty(BxProperty::BxShapeHeight, qMax(h, 1.0));
    shape.setProperty(BxProperty::BxShapeStroke, QColor(Qt::black));
    shape.setProperty(BxProperty::BxShapeStrokeWidth, 1.0);
    d->cursor.insertBlock(shape, QTextCharFormat());
    d->cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    d->cursor.endEditBlock();
    d->editsFinished(false);
    return true;
}

static bool setShapeProperties(BxExtendedCanvasPrivate *d, int blockNum, int first, double a,
                               int second, double b)
{
    if (d->objectEditsBlocked() || blockNum < 0)
        return false;
    const QTextBlock block = d->document->findBlockByNumber(blockNum);
    if (!isShapeBlock(block))
        return false;
    QTextBlockFormat f = block.blockFormat();
    f.setProperty(first, a);
    f.setProperty(second, b);
    QTextCursor(block).setBlockFormat(f);
    d->q->update();
    emit d->q->contentModified();
    return true;
}

bool BxExtendedCanvas::canvasMoveShapeAtBlock(int blockNum, double x, double y)
{
    return setShapeProperties(d.get(), blockNum, BxProperty::BxShapeX, x, BxProperty::BxShapeY, y);
}

bool BxExtendedCanvas::canvasResizeShapeAtBlock(int blockNum, double w, double h)
{
    if (w <= 0 || h <= 0)
        return false;
    return setShapeProperties(d.get(), blockNum, BxProperty::BxShapeWidth, w,
                              BxProperty::BxShapeHeight, h);
}

bool BxExtendedCanvas::canvasDeleteSelectedShape()
{
    if (d->objectEditsBlocked() || d->selectedShapeBlock < 0)
        return false;
    const QTextBlock block = d->document->findBlockByNumber(d->selectedShapeBlock);
    if (!block.isValid())
        return false;
    d->cursor.beginEditBlock();
    QTextCursor range(d->document);
    const int end = block.position() + block.length() - 1;
    if (block.next().isValid()) {
        range.setPosition(block.position());
        range.setPosition(end + 1, QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last paragraph goes with the separator before it, so that no
        // empty paragraph keeps the shape's format.
        range.setPosition(block.position() - 1);
        range.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        range.setPosition(block.position());
        range.setPosition(end, QTextCursor::KeepAnchor);
        range.setBlockFormat(QTextBlockFormat());
    }
    range.removeSelectedText();
    d->selectedShapeBlock = -1;
    d->cursor.setPosition(range.position());
    d->cursor.endEditBlock();
    emit imageSelectedChanged();
    d->editsFinished(true);
    return true;
}

} // namespace brixo::Pennix
