/*
 * Carries out the canvas's edits to floating pictures and drawn shapes. Pictures are entries in
 * the document's floats list: a method works out the new values first, hands commitFloatEdit() a
 * function that writes them into the list, then calls floatsChanged(). A block shape is a
 * paragraph whose format holds its geometry twice, as properties and as JSON, and
 * setShapeGeometry() writes both together. A shape set as a character is resized through its
 * character format instead. The editing methods ask objectEditsBlocked() before they change
 * anything and return false when they leave the document as it was.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxshape.h"
#include "text/bxinlineshapes_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextTable>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxFloatingObject;
using Doc::BxProperty;

// ---- floating pictures ------------------------------------------------------------

int BxExtendedCanvasPrivate::anchorBlockForPage(int page, int block) const
{
    // A block belongs to the page its top edge lies on, so one that merely runs over onto the page
    // does not count. The block passed in is kept if it already qualifies; otherwise the first
    // block outside a table that starts on the page is taken. With no layout, or no such block,
    // the old anchor comes back.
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
        // Pages follow each other without gaps in layout coordinates: with h = 842, y = 1000 falls
        // on page 1 and is stored below as 158, measured from that page's top. A y above the
        // document counts as page 0 and stays negative.
        const int page = h > 0 ? qMax(0, int(std::floor(y / h))) : 0;
        const int anchor = d->anchorBlockForPage(page, f.anchorBlock);
        d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
            BxFloatingObject &moved = floats[index];
            moved.x = x;
            moved.y = y - page * h;
            moved.anchorBlock = anchor;
            moved.beforeAnchorBlock = false;
            moved.hasAnchorParaFormat = false;
            moved.alignRaw.clear();
        });
    } else {
        // Here the drop point only chooses a paragraph and a side; the offsets are reset to zero.
        // A hit test without a result (-1) becomes position 0, and a hit inside a table walks back
        // to the nearest paragraph before it that is in none.
        const int position = l->hitTest(QPointF(x, y), Qt::FuzzyHit);
        QTextBlock block = d->document->findBlock(qMax(0, position));
        while (block.isValid() && QTextCursor(block).currentTable())
            block = block.previous();
        if (!block.isValid())
            return false;
        const double textLeft = l->leftMargin();
        const double textWidth = l->pageWidth() - l->leftMargin() - l->rightMargin();
        // Compares the picture's centre with the text area's: with textLeft 70 and textWidth 450
        // the middle is 295, so a picture 100 wide at x = 260 has its centre at 310 and goes
        // right.
        const bool right = f.width * 0.5 + x > textWidth * 0.5 + textLeft;
        const int anchor = block.blockNumber();
        d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
            BxFloatingObject &moved = floats[index];
            moved.anchorBlock = anchor;
            moved.beforeAnchorBlock = false;
            moved.hasAnchorParaFormat = false;
            moved.alignRaw.clear();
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
        // A page-anchored picture has its own offset, so a resize that moves its left or top edge
        // must shift it too. For other pictures shiftX and shiftY are ignored.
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
    // Added in 64 bits, so a step near the int limit cannot overflow before it is clamped to the
    // ends of the order. A picture already at that end gives p == q and nothing changes.
    const int q = int(qBound<qint64>(0, qint64(p) + step, order.size() - 1));
    if (p < 0 || p == q)
        return false;
    order.move(p, q);
    // Stacking values rise strictly along the new order, keeping the old
    // values wherever they already do.
    QList<int> z;
    // With A, B, C at 1, 2, 3 and A raised one step, the order is B, A, C and the values become 2,
    // 3, 4: B keeps its 2, A needs 2 + 1 and C needs 3 + 1.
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
    // Leaving an inner table can land in a cell of the table around it, so this repeats until the
    // cursor is in no table.
    while (QTextTable *table = cursor.currentTable()) {
        const int after = table->lastPosition() + 1;
        if (after < document->characterCount()) {
            cursor.setPosition(after);
        } else {
            // A table that ends the document has no position after it, so a plain paragraph is
            // added there.
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        // Without this a cursor that failed to leave the table would loop for ever.
        if (cursor.currentTable() == table)
            break;
    }
}

// 7 is the block kind that canvasInsertShape() writes.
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
    // insertBlock() would replace selected text, so the selection is dropped first. Going to the
    // end of the block then keeps the shape from splitting the paragraph.
    d->cursor.clearSelection();
    BxExtendedCanvasPrivate::moveCursorOutOfTables(d->cursor, d->document);
    d->cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat shape;
    shape.setProperty(BxProperty::BxBlockKind, 7);
    shape.setProperty(BxProperty::BxShapeKind, kind);
    shape.setProperty(BxProperty::BxShapeStroke, QColor(Qt::black));
    shape.setProperty(BxProperty::BxShapeStrokeWidth, 1.0);
    // Must come after the kind and stroke are set: the format has no JSON yet, so the record is
    // built from those properties.
    BxExtendedCanvasPrivate::setShapeGeometry(shape, 0.0, 0.0, qMax(w, 1.0), qMax(h, 1.0));
    d->cursor.insertBlock(shape, QTextCharFormat());
    // A plain paragraph follows the shape, and the cursor ends up in it, so that typing goes on
    // without the shape's format.
    d->cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    d->cursor.endEditBlock();
    d->editsFinished(false);
    return true;
}

// The write-back reads a shape from its JSON, the canvas edits its geometry
// properties: the geometry goes into the JSON too, everything else in the
// JSON stays as it was. A shape read from a file has only its JSON, so its
// geometry comes from there until the canvas sets it.
static QJsonObject shapeJson(const QTextBlockFormat &f)
{
    // Missing or unreadable JSON gives an empty object, which makes setShapeGeometry() build a new
    // record.
    return QJsonDocument::fromJson(f.stringProperty(BxProperty::BxShapeGroupJson).toUtf8()).object();
}

static double shapeValue(const QTextBlockFormat &f, int property, const QJsonObject &json,
                         const char *key, double fallback)
{
    // The property wins over the JSON. A shape with "x": 40 in its JSON and no x property yields
    // 40; with neither, the fallback.
    if (f.hasProperty(property))
        return f.doubleProperty(property);
    return json.value(QLatin1String(key)).toDouble(fallback);
}

// Changes only the format passed in; the caller still has to put it on a block.
void BxExtendedCanvasPrivate::setShapeGeometry(QTextBlockFormat &f, double x, double y, double w,
                                               double h)
{
    QJsonObject json = shapeJson(f);
    if (json.isEmpty()) {
        const int kind = f.intProperty(BxProperty::BxShapeKind);
        Doc::BxShape shape(static_cast<Doc::BxShapeKind>(kind >= 0 && kind <= 9 ? kind : 0));
        shape.strokeColor = f.colorProperty(BxProperty::BxShapeStroke);
        shape.strokeWidth = f.hasProperty(BxProperty::BxShapeStrokeWidth)
            ? f.doubleProperty(BxProperty::BxShapeStrokeWidth)
            : 1.0;
        if (f.hasProperty(BxProperty::BxShapeFill))
            shape.fillColor = f.colorProperty(BxProperty::BxShapeFill);
        json = shape.toJson();
    }
    json.insert(QStringLiteral("x"), x);
    json.insert(QStringLiteral("y"), y);
    json.insert(QStringLiteral("width"), w);
    json.insert(QStringLiteral("height"), h);
    f.setProperty(BxProperty::BxShapeX, x);
    f.setProperty(BxProperty::BxShapeY, y);
    f.setProperty(BxProperty::BxShapeWidth, w);
    f.setProperty(BxProperty::BxShapeHeight, h);
    f.setProperty(BxProperty::BxShapeGroupJson,
                  QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

// The pair a, b is the new width and height when size is true, else the new x and y; the other
// pair is read back from the shape. Moving a 120 by 60 shape to (30, 40) thus writes 30, 40, 120,
// 60.
static bool setShapeProperties(BxExtendedCanvasPrivate *d, int blockNum, bool size, double a,
                               double b)
{
    if (d->objectEditsBlocked() || blockNum < 0)
        return false;
    const QTextBlock block = d->document->findBlockByNumber(blockNum);
    if (!isShapeBlock(block))
        return false;
    QTextBlockFormat f = block.blockFormat();
    const QJsonObject json = shapeJson(f);
    const double x = size ? shapeValue(f, BxProperty::BxShapeX, json, "x", 0) : a;
    const double y = size ? shapeValue(f, BxProperty::BxShapeY, json, "y", 0) : b;
    const double w = size ? a : shapeValue(f, BxProperty::BxShapeWidth, json, "width", 100);
    const double h = size ? b : shapeValue(f, BxProperty::BxShapeHeight, json, "height", 50);
    BxExtendedCanvasPrivate::setShapeGeometry(f, x, y, w, h);
    // setBlockFormat() replaces the whole format, which is why f started as a copy of the block's
    // own: its other properties survive.
    QTextCursor(block).setBlockFormat(f);
    d->q->update();
    emit d->q->contentModified();
    return true;
}

bool BxExtendedCanvas::canvasMoveShapeAtBlock(int blockNum, double x, double y)
{
    return setShapeProperties(d.get(), blockNum, false, x, y);
}

bool BxExtendedCanvas::canvasResizeShapeAtBlock(int blockNum, double w, double h)
{
    // setShapeProperties() does not check sizes, so they are refused here.
    if (w <= 0 || h <= 0)
        return false;
    return setShapeProperties(d.get(), blockNum, true, w, h);
}

// A shape set as a character takes a new size through its handles: its
// record, drawing and room on the line change, the rest of its character
// stays.
bool BxExtendedCanvasPrivate::resizeShapeCharacter(int position, double w, double h)
{
    // The document's last character is its closing paragraph separator, so a position there has no
    // character after it to select up to.
    if (objectEditsBlocked() || position < 0 || position >= document->characterCount() - 1)
        return false;
    QTextCursor at(document);
    at.setPosition(position);
    at.setPosition(position + 1, QTextCursor::KeepAnchor);
    // With a selection, charFormat() describes the character before the cursor's position, which
    // is the one at position. The result is tested before anything is written.
    const QTextCharFormat resized = Doc::resizedShapeCharacterFormat(at.charFormat(), w, h);
    if (!Doc::isShapeCharacter(resized))
        return false;
    at.setCharFormat(resized);
    q->update();
    emit q->contentModified();
    return true;
}

bool BxExtendedCanvas::canvasDeleteSelectedShape()
{
    if (d->objectEditsBlocked() || d->selectedShapeBlock < 0)
        return false;
    const QTextBlock block = d->document->findBlockByNumber(d->selectedShapeBlock);
    if (!block.isValid())
        return false;
    // Edit blocks belong to the document, so the changes made through range join this one undo
    // step.
    d->cursor.beginEditBlock();
    QTextCursor range(d->document);
    // end is the position of the block's separator. An empty shape paragraph at 10 has length 1,
    // so end is 10: with a block after it, 10 to 11 is removed; as the last block, 9 to 10.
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
    // Reset before imageSelectedChanged() is emitted, so that its receivers find no shape
    // selected.
    d->selectedShapeBlock = -1;
    d->cursor.setPosition(range.position());
    d->cursor.endEditBlock();
    emit imageSelectedChanged();
    d->editsFinished(true);
    return true;
}

} // namespace brixo::Pennix
