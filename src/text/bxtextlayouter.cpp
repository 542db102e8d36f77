#include "text/bxtextlayouter.h"

#include "text/bxbridgekeys_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxlistmarkers.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxshapewrap_p.h"
#include "text/bxtextlayouter_p.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

namespace brixo::Doc {

QPaintDevice *pointPaintDevice()
{
    // 72 dots per inch: 2834.6 dots per metre.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFont pointFont(const QFont &font)
{
    return QFont(font, pointPaintDevice());
}

qreal lineCursorX(const QTextLine &line, int position)
{
    const qreal shift = line.x() < 0 ? -line.x() : 0.0;
    if (shift <= 0)
        return line.cursorToX(position);
    // Measured with the line moved right by its overhang, then put back.
    QTextLine moved = line;
    const QPointF at = moved.position();
    moved.setPosition(at + QPointF(shift, 0));
    const qreal x = moved.cursorToX(position) - shift;
    moved.setPosition(at);
    return x;
}

bool paintProfileEnabled()
{
    static const bool enabled = !qEnvironmentVariable("BX_PAINT_PROFILE").isEmpty();
    return enabled;
}

namespace {

// A picture in a tracked deletion, while the deletion marks are drawn over
// it (the mark's strike-out and colour merged into its format): framed and
// struck through in the mark's colour, as deleted words are struck through.
void drawDeletionMark(QPainter *painter, const QRectF &rect, const QTextFormat &format)
{
    if (format.intProperty(BxProperty::HwpxTrackChangeType) != 2 || !format.boolProperty(QTextFormat::FontStrikeOut))
        return;
    const QBrush mark = format.brushProperty(QTextFormat::ForegroundBrush);
    const QColor colour = mark.style() == Qt::NoBrush ? QColor(Qt::red) : mark.color();
    painter->save();
    painter->setPen(QPen(colour, 1.5));
    painter->setBrush(Qt::NoBrush);
    const QRectF frame = rect.adjusted(0.75, 0.75, -0.75, -0.75);
    painter->drawRect(frame);
    painter->drawLine(QPointF(frame.left(), frame.center().y()), QPointF(frame.right(), frame.center().y()));
    painter->restore();
}

// Logs how long a painting step took while BX_PAINT_PROFILE is set.
class BxPaintTimer
{
public:
    explicit BxPaintTimer(const char *name) : m_name(name)
    {
        if (paintProfileEnabled())
            m_timer.start();
    }
    ~BxPaintTimer()
    {
        if (paintProfileEnabled())
            qInfo("PAINT %-14s %6.1f ms", m_name, m_timer.nsecsElapsed() / 1e6);
    }
    BxPaintTimer(const BxPaintTimer &) = delete;
    BxPaintTimer &operator=(const BxPaintTimer &) = delete;

private:
    const char *m_name;
    QElapsedTimer m_timer;
};

} // namespace

BxExtendedDocument *BxTextLayouterPrivate::extendedDocument() const
{
    return qobject_cast<BxExtendedDocument *>(doc);
}

quint64 blockFormatStamp(const QTextBlock &block)
{
    quint64 stamp = 0xcbf29ce484222325ULL;
    auto mix = [&stamp](quint64 v) { stamp = (stamp ^ v) * 0x100000001b3ULL; };
    mix(quint64(block.length()));
    mix(quint64(block.blockFormatIndex()));
    mix(quint64(block.charFormatIndex()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        mix(quint64(it.fragment().charFormatIndex()));
        mix(quint64(it.fragment().length()));
    }
    return stamp;
}

// Whether the block is, in text and formats, as the last pass laid it out.
// A change of a list's or a frame's own format reaches its blocks only as
// such a notice: blocks of lists are never taken for unchanged, nor blocks
// of frames other than tables whose format is the one their widths were
// worked out with.
bool BxTextLayouterPrivate::laidOutAsItStands(const QTextBlock &block, QTextLayout *layout,
                                              int revision) const
{
    if (block.revision() >= revision || block.textList())
        return false;
    const auto it = blockLayoutCache.constFind(layout);
    if (it == blockLayoutCache.constEnd() || it->revision != block.revision()
        || it->formatStamp != blockFormatStamp(block))
        return false;
    for (QTextFrame *frame = QTextCursor(block).currentFrame(); frame != doc->rootFrame();
         frame = frame->parentFrame()) {
        const auto *table = qobject_cast<const QTextTable *>(frame);
        if (!table)
            return false;
        const auto widths = columnWidthCache.constFind(table);
        if (widths == columnWidthCache.constEnd() || widths->format != table->format())
            return false;
    }
    return true;
}

void BxTextLayouterPrivate::markSizeChanged(bool textOnly)
{
    if (!textOnly)
        fullPassNeeded = true;
    dirty = true;
    emit q->documentSizeChanged(q->documentSize());
}

BxTextLayouter::BxTextLayouter(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
    , d(std::make_unique<BxTextLayouterPrivate>(this, document))
{
    setPaintDevice(pointPaintDevice());
}

BxTextLayouter::~BxTextLayouter() = default;

int BxTextLayouter::pageCount() const
{
    d->relayoutIfDirty();
    return d->numPages;
}

QSizeF BxTextLayouter::documentSize() const
{
    d->relayoutIfDirty();
    return QSizeF(d->pageWidth, d->numPages * d->pageHeight);
}

QRectF BxTextLayouter::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    d->relayoutIfDirty();
    const QTextLayout *layout = block.layout();
    if (!layout)
        return QRectF();
    const int n = block.blockNumber();
    return QRectF(d->blockLeft(n), d->blockTop(n), d->blockWidth(n),
                  layout->boundingRect().bottom());
}

qreal BxTextLayouter::blockFlowHeight(const QTextBlock &block) const
{
    if (!block.isValid())
        return 0;
    d->relayoutIfDirty();
    const qreal flowed = d->blockHeights.value(block.blockNumber(), -1.0);
    return flowed >= 0 ? flowed : blockBoundingRect(block).height();
}

QRectF BxTextLayouter::frameBoundingRect(QTextFrame *frame) const
{
    d->relayoutIfDirty();
    const QRectF whole(QPointF(0, 0), documentSize());
    if (!frame || !d->doc || frame == d->doc->rootFrame())
        return whole;
    QRectF united;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QRectF r;
        if (QTextFrame *child = it.currentFrame())
            r = frameBoundingRect(child);
        else
            r = blockBoundingRect(it.currentBlock());
        if (r.isValid())
            united = united.isNull() ? r : united.united(r);
    }
    return united.isNull() ? whole : united;
}

static QJsonObject blockModel(const QTextBlock &block)
{
    return QJsonDocument::fromJson(block.blockFormat().stringProperty(BlockModelJson).toUtf8()).object();
}

// The paragraph's block laid out before the block of a drawing object that
// stood before or after all its words (past the paragraph's other objects),
// when both were read from that paragraph; else an invalid block. The
// object stays in that paragraph when Return splits paragraphs off its end,
// so the paragraphs typed since may stand between too.
static QTextBlock holdingParagraph(const QTextBlock &block)
{
    using P = BxExtendedDocument;
    const int anchor = blockModel(block).value(QLatin1String("textAnchor")).toInt();
    if (anchor == 0)
        return {};
    QTextBlock holder = block.previous();
    for (int steps = 0; holder.isValid() && steps < 256; ++steps) {
        const int kind = holder.blockFormat().intProperty(P::BxBlockKind);
        const bool splitOff = kind == 0 && blockModel(holder).value(QLatin1String("textAnchor")).toInt() == 0;
        if (kind != 7 && !splitOff)
            break;
        holder = holder.previous();
    }
    if (!holder.isValid() || holder.blockFormat().intProperty(P::BxBlockKind) != 0)
        return {};
    return blockModel(holder).value(QLatin1String("textAnchor")).toInt() == anchor ? holder : QTextBlock();
}

bool floatsAmongWords(const QTextBlock &block)
{
    using P = BxExtendedDocument;
    const QTextBlockFormat format = block.blockFormat();
    const int kind = format.intProperty(P::BxBlockKind);
    // A connector or a group, which travels whole as its record, among the
    // words of the paragraph that holds it.
    if (kind == 8 || kind == 9) {
        const QJsonObject record =
            QJsonDocument::fromJson(format.stringProperty(kind == 9 ? P::BxConnectorJson : P::BxShapeGroupJson).toUtf8())
                .object();
        return record.value(QLatin1String("textAnchor")).toInt() != 0
               && record.contains(QLatin1String("anchorTextBefore"));
    }
    if (kind != 7)
        return false;
    const QJsonObject anchor = QJsonDocument::fromJson(format.stringProperty(P::BxObjectAnchor).toUtf8()).object();
    // An object before or after all the words has no words on one side to
    // keep its place by; its paragraph's block before it holds it all the same.
    if (!anchor.contains(QLatin1String("tb")) && !anchor.contains(QLatin1String("ta"))
        && !holdingParagraph(block).isValid())
        return false;
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    return parseRawAttributes(placement.value(QLatin1String("pos")).toString()).value(QStringLiteral("treatAsChar"))
           == QLatin1String("0");
}

int placeOfFloatingObject(const QTextBlock &block)
{
    if (!floatsAmongWords(block))
        return -1;
    QTextBlock holder = block;
    while (holder.isValid() && floatsAmongWords(holder))
        holder = holder.previous();
    if (!holder.isValid())
        return -1;
    if (blockModel(block).value(QLatin1String("beforeText")).toBool()) {
        if (const QTextBlock paragraph = holdingParagraph(block); paragraph.isValid())
            return paragraph.position();
    }
    const QTextBlockFormat format = block.blockFormat();
    const int kind = format.intProperty(BxExtendedDocument::BxBlockKind);
    QString before;
    if (kind == 7) {
        before = QJsonDocument::fromJson(format.stringProperty(BxExtendedDocument::BxObjectAnchor).toUtf8())
                     .object()
                     .value(QLatin1String("tb"))
                     .toString();
    } else {
        const auto property = kind == 9 ? BxExtendedDocument::BxConnectorJson : BxExtendedDocument::BxShapeGroupJson;
        before = QJsonDocument::fromJson(format.stringProperty(property).toUtf8())
                     .object()
                     .value(QLatin1String("anchorTextBefore"))
                     .toString();
    }
    const QString text = holder.text();
    if (!before.isEmpty() && text.startsWith(before))
        return holder.position() + int(before.size());
    return holder.position() + holder.length() - 1;
}

int wordlessParagraphGroup(const QTextBlock &block)
{
    using P = BxExtendedDocument;
    const QTextBlockFormat format = block.blockFormat();
    const int kind = format.intProperty(P::BxBlockKind);
    if (kind != 7 && kind != 8 && kind != 9)
        return 0;
    const QJsonObject record =
        QJsonDocument::fromJson(format.stringProperty(kind == 9 ? P::BxConnectorJson : P::BxShapeGroupJson).toUtf8())
            .object();
    if (record.value(QLatin1String("textAnchor")).toInt() != 0)
        return 0;
    return qMax(0, record.value(QLatin1String("anchorGroup")).toInt());
}

// The innermost table cell whose drawn rectangle holds the point, with its
// table: a cell of a table nested in a cell before that cell; none outside
// every table.
static QPair<QTextTable *, QTextTableCell> cellUnder(const BxTextLayouterPrivate *d, const QPointF &point)
{
    QPair<QTextTable *, QTextTableCell> found;
    QTextFrame *parent = d->doc->rootFrame();
    // Each round looks one level deeper, among the tables of the cell found.
    for (int depth = 0; depth < 64; ++depth) {
        QPair<QTextTable *, QTextTableCell> inner;
        for (auto it = d->tableLayouts.constBegin(); it != d->tableLayouts.constEnd() && !inner.first; ++it) {
            QTextTable *table = it.key();
            if (!d->tableIsLive(table) || table->parentFrame() != parent)
                continue;
            if (found.first && (table->firstPosition() < found.second.firstPosition()
                                || table->lastPosition() > found.second.lastPosition()))
                continue;
            const BxTableLayout &layout = it.value();
            if (!layout.bounds.isNull() && !layout.bounds.contains(point))
                continue;
            for (auto cell = layout.cellRects.constBegin(); cell != layout.cellRects.constEnd(); ++cell) {
                if (cell.value().contains(point)) {
                    inner = {table, table->cellAt(cell.key().first, cell.key().second)};
                    break;
                }
            }
        }
        if (!inner.first || !inner.second.isValid())
            break;
        found = inner;
        parent = inner.first;
    }
    return found;
}

int BxTextLayouter::hitTest(const QPointF &point, Qt::HitTestAccuracy) const
{
    if (!d->doc)
        return -1;
    d->relayoutIfDirty();
    const qreal cy = point.y() - d->topMargin;
    if (cy < 0)
        return 0;
    QTextBlock chosen;
    // A point inside a cell as it is drawn lands in that cell, the innermost
    // one of nested tables: on the cell's own block that holds it, else the
    // nearest one above or below it (a cell is often taller than its words;
    // below it when a nested table stands between), else the cell's first.
    // The blocks' own extents alone would let a point below a cell's words
    // fall through to a later row, or to the block above the table.
    if (const auto [table, cell] = cellUnder(d.get(), point); table) {
        const QTextBlock first = d->doc->findBlock(cell.firstPosition());
        const QTextBlock last = d->doc->findBlock(cell.lastPosition());
        QTextBlock above;
        qreal aboveBottom = 0;
        QTextBlock below;
        qreal belowTop = 0;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const int n = block.blockNumber();
            // The words of a table nested in the cell are the nested cells'.
            if (layout && n < d->blockTops.size() && QTextCursor(block).currentTable() == table) {
                const qreal top = d->blockTop(n);
                // An empty line that only keeps a nested table apart takes
                // no room: the words drawn over it are the next block's.
                const bool roomless =
                    block.length() <= 1 && block.blockFormat().hasProperty(BxExtendedDocument::BxStructuralSpacer);
                const qreal bottom = roomless ? top : top + layout->boundingRect().bottom();
                const qreal x = d->blockLeft(n);
                const bool under = x - 6 <= point.x() && point.x() <= x + d->blockWidth(n) + 6;
                if (!roomless && under && top <= cy && cy <= bottom) {
                    chosen = block;
                    break;
                }
                if (top <= cy && (!above.isValid() || under)) {
                    above = block;
                    aboveBottom = bottom;
                } else if (top > cy && !below.isValid()) {
                    below = block;
                    belowTop = top;
                }
            }
            if (block == last)
                break;
        }
        if (!chosen.isValid()) {
            if (above.isValid() && below.isValid())
                chosen = cy - aboveBottom <= belowTop - cy ? above : below;
            else
                chosen = above.isValid() ? above : below.isValid() ? below : first;
        }
    }
    // A narrower block outside tables (a picture of a row) level with the
    // point but not under it: the point stands beside it, unless another
    // block at that height holds it.
    QTextBlock beside;
    qreal besideDistance = 0;
    for (QTextBlock block = chosen.isValid() ? QTextBlock() : d->doc->begin(); block.isValid();
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const int n = block.blockNumber();
        const qreal top = d->blockTop(n);
        if (cy > top + layout->boundingRect().bottom())
            continue;
        const qreal x = d->blockLeft(n);
        const qreal w = d->blockWidth(n);
        const bool fullWidth = w >= d->contentWidth - 1 && std::abs(x - d->leftMargin) <= 1;
        if (fullWidth || (x - 6 <= point.x() && point.x() <= x + w + 6)) {
            chosen = beside.isValid() && cy < top ? beside : block;
            break;
        }
        if (cy >= top && !QTextCursor(block).currentTable()) {
            const qreal distance = point.x() < x ? x - point.x() : point.x() - x - w;
            if (!beside.isValid() || distance < besideDistance) {
                beside = block;
                besideDistance = distance;
            }
        }
    }
    if (!chosen.isValid())
        chosen = beside;
    // A point over the block of a shape floating from among a paragraph's
    // words, or below such a block at the end, lands in that paragraph.
    const auto holderOf = [](QTextBlock block) {
        while (block.isValid() && floatsAmongWords(block))
            block = block.previous();
        return block.isValid() && block.layout() && !QTextCursor(block).currentTable() ? block : QTextBlock();
    };
    if (!chosen.isValid()) {
        QTextBlock last = d->doc->lastBlock();
        if (const QTextBlock holder = holderOf(last); holder.isValid())
            last = holder;
        return last.position() + last.length() - 1;
    }
    if (floatsAmongWords(chosen)) {
        if (const QTextBlock holder = holderOf(chosen); holder.isValid())
            chosen = holder;
    }
    const QTextLayout *layout = chosen.layout();
    const int n = chosen.blockNumber();
    const qreal ly = cy - d->blockTop(n);
    if (layout->lineCount() == 0)
        return chosen.position();
    QTextLine hit;
    // Lines on both sides of a floating object share their row: the point
    // lands in the nearer one.
    const qreal lx = point.x() - d->blockLeft(n);
    qreal hitDistance = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.rect().top() <= ly && ly <= line.rect().bottom()) {
            const qreal distance = lx < line.x() ? line.x() - lx : qMax(lx - line.x() - line.width(), 0.0);
            if (!hit.isValid() || distance < hitDistance) {
                hit = line;
                hitDistance = distance;
            }
            if (distance <= 0)
                break;
        }
    }
    if (!hit.isValid()) {
        // Above the first line lands on the first line, below the last on
        // the last.
        hit = ly < layout->lineAt(0).rect().top() ? layout->lineAt(0)
                                                   : layout->lineAt(layout->lineCount() - 1);
    }
    return chosen.position() + hit.xToCursor(point.x() - d->blockLeft(n), QTextLine::CursorBetweenCharacters);
}

void BxTextLayouter::documentChanged(int position, int charsRemoved, int charsAdded)
{
    if (!d->doc || d->ignoreNotices)
        return;
    QTextBlock first = d->doc->findBlock(qMax(position, 0));
    QTextBlock last = d->doc->findBlock(position + qMax(charsRemoved, charsAdded));
    if (!last.isValid())
        last = d->doc->lastBlock();
    if (!first.isValid())
        first = d->doc->begin();
    // Setting format ranges on a block's lines counts in Qt as a change of
    // the block, told at the next edit, so the first keystroke after a pass
    // that gave many blocks their ranges arrives as a change of all of them.
    // In a text edit a block whose text and formats are as the pass laid them
    // out is not part of it: Qt marks every block whose text the edit
    // touched with the edit's revision.
    // Blocks next to an edited one stay in: their lines may depend on it.
    const bool textEdit = charsRemoved != charsAdded;
    const int revision = d->doc->revision();
    QList<QTextBlock> range;
    QList<bool> asLaidOut;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextLayout *layout = b.layout();
        range.append(b);
        asLaidOut.append(textEdit && layout && !d->changedLayouts.contains(layout)
                         && d->laidOutAsItStands(b, layout, revision));
        if (b == last)
            break;
    }
    for (int i = 0; i < range.size(); ++i) {
        if (asLaidOut.at(i) && (i == 0 || asLaidOut.at(i - 1))
            && (i + 1 == range.size() || asLaidOut.at(i + 1)))
            continue;
        if (QTextLayout *layout = range.at(i).layout())
            d->changedLayouts.insert(layout);
        d->changedBlocks.append(range.at(i).blockNumber());
    }
    // A format change can move list counters, keep chains or drop caps far
    // from the changed text; only pure text edits may take the quick pass.
    d->markSizeChanged(charsRemoved != charsAdded);
}

void BxTextLayouter::resizeInlineObject(QTextInlineObject item, int posInDocument,
                                        const QTextFormat &format)
{
    if (isShapeCharacter(format)) {
        const QSizeF room = shapeCharacterSize(format);
        item.setWidth(room.width());
        item.setAscent(room.height());
        item.setDescent(0);
        return;
    }
    if (format.objectType() != QTextFormat::ImageObject) {
        QAbstractTextDocumentLayout::resizeInlineObject(item, posInDocument, format);
        return;
    }
    const QTextImageFormat image = format.toImageFormat();
    qreal w = image.width();
    qreal h = image.height();
    if ((w <= 0 || h <= 0) && d->doc) {
        const QVariant resource = d->doc->resource(QTextDocument::ImageResource, QUrl(image.name()));
        const QImage picture = resource.value<QImage>();
        if (!picture.isNull()) {
            const qreal pw = picture.width() * 72.0 / 96.0;
            const qreal ph = picture.height() * 72.0 / 96.0;
            if (w <= 0 && h <= 0) {
                w = pw;
                h = ph;
            } else if (w <= 0) {
                w = ph > 0 ? h * pw / ph : pw;
            } else {
                h = pw > 0 ? w * ph / pw : ph;
            }
        }
    }
    if (w <= 0)
        w = 12;
    if (h <= 0)
        h = 12;
    item.setWidth(w);
    item.setAscent(h);
    item.setDescent(0);
}

void BxTextLayouter::positionInlineObject(QTextInlineObject, int, const QTextFormat &)
{
}

void BxTextLayouter::drawInlineObject(QPainter *painter, const QRectF &rect,
                                      QTextInlineObject object, int posInDocument,
                                      const QTextFormat &format)
{
    if (d->inlineObjectsOnly) {
        // The pass that draws only objects: the object under the clip that
        // held before the pass.
        d->inlineObjectsOnly = false;
        painter->save();
        if (d->clippedBeforeObjects)
            painter->setClipPath(d->clipBeforeObjects, Qt::ReplaceClip);
        else
            painter->setClipping(false);
        drawInlineObject(painter, rect, object, posInDocument, format);
        painter->restore();
        d->inlineObjectsOnly = true;
        return;
    }
    if (isShapeCharacter(format)) {
        paintShapeCharacter(painter, rect, format);
        return;
    }
    if (format.objectType() != QTextFormat::ImageObject) {
        QAbstractTextDocumentLayout::drawInlineObject(painter, rect, object, posInDocument, format);
        return;
    }
    if (!showImages) {
        drawPicturePlaceholder(painter, rect);
        return;
    }
    const QTextImageFormat image = format.toImageFormat();
    const QVariant resource = d->doc ? d->doc->resource(QTextDocument::ImageResource, QUrl(image.name()))
                                     : QVariant();
    const QImage picture = resource.value<QImage>();
    if (picture.isNull()) {
        // A picture whose bytes cannot be read: a grey frame in its place.
        painter->save();
        painter->setPen(QPen(QColor(170, 170, 170), 0.5));
        painter->setBrush(QColor(238, 238, 238));
        painter->drawRect(rect);
        painter->restore();
        return;
    }
    painter->drawImage(rect, picture, imageSourceRect(picture.size(), imageCropFromFormat(format)));
    drawDeletionMark(painter, rect, format);
}

void BxTextLayouter::draw(QPainter *painter, const PaintContext &context)
{
    BxPaintTimer timer("draw");
    d->relayoutIfDirty();
    d->paint(painter, context);
}

void BxTextLayouter::drawPage(QPainter *painter, int page, const PaintContext &context)
{
    d->relayoutIfDirty();
    if (page < 0 || page >= d->numPages)
        return;
    PaintContext pageContext = context;
    pageContext.clip = QRectF(0, page * d->pageHeight, d->pageWidth, d->pageHeight);
    painter->save();
    painter->translate(0, -page * d->pageHeight);
    painter->setClipRect(pageContext.clip, Qt::IntersectClip);
    d->paint(painter, pageContext);
    painter->restore();
}

void BxTextLayouter::setPageGeometry(qreal pageWidth, qreal pageHeight, qreal left, qreal right,
                                     qreal top, qreal bottom)
{
    // A page must keep a body to lay lines into: a page of a point or less
    // would make every page computation divide by nothing or loop forever.
    auto finite = [](qreal v, qreal fallback) { return std::isfinite(v) ? v : fallback; };
    pageWidth = qMax(finite(pageWidth, 595), MinPageSide);
    pageHeight = qMax(finite(pageHeight, 842), MinPageSide);
    left = qMax(finite(left, 72), 0.0);
    right = qMax(finite(right, 72), 0.0);
    top = qMax(finite(top, 72), 0.0);
    bottom = qMax(finite(bottom, 72), 0.0);
    if (left + right > pageWidth - MinContentWidth) {
        const qreal scale = (pageWidth - MinContentWidth) / (left + right);
        left *= scale;
        right *= scale;
    }
    if (top + bottom > pageHeight - MinBodyHeight) {
        const qreal scale = (pageHeight - MinBodyHeight) / (top + bottom);
        top *= scale;
        bottom *= scale;
    }
    d->pageWidth = pageWidth;
    d->pageHeight = pageHeight;
    d->leftMargin = left;
    d->rightMargin = right;
    d->topMargin = top;
    d->bottomMargin = bottom;
    d->contentWidth = pageWidth - left - right;
    d->fullPassNeeded = true;
    d->dirty = true;
    if (d->doc && d->doc->textWidth() != d->contentWidth) {
        // Qt tells the layout that the whole document changed when its text
        // width does; the full pass below is all that change needs.
        d->ignoreNotices = true;
        d->doc->setTextWidth(d->contentWidth);
        d->ignoreNotices = false;
    }
    d->markSizeChanged();
}

void BxTextLayouter::setObjectMargins(qreal top, qreal bottom)
{
    top = std::isfinite(top) ? qMax<qreal>(top, 0) : -1;
    bottom = std::isfinite(bottom) ? qMax<qreal>(bottom, 0) : -1;
    if (qFuzzyCompare(top + 2, d->objectTopMargin + 2) && qFuzzyCompare(bottom + 2, d->objectBottomMargin + 2))
        return;
    d->objectTopMargin = top;
    d->objectBottomMargin = bottom;
    d->fullPassNeeded = true;
    d->dirty = true;
    d->markSizeChanged();
}

void BxTextLayouter::setStoryPageFields(const QString &pageText, const QString &pagesText)
{
    if (pageText == d->storyPageText && pagesText == d->storyPagesText)
        return;
    d->storyPageText = pageText;
    d->storyPagesText = pagesText;
    d->fullPassNeeded = true;
    d->dirty = true;
    d->markSizeChanged();
}

void BxTextLayouter::setColumns(int count, qreal gap, const QList<qreal> &sizes)
{
    count = qBound(1, count, 4);
    gap = boundedLength(gap, MaxLength); // a gap that is no number is none
    if (count == d->columnCount && qFuzzyCompare(gap + 1, d->columnGap + 1) && sizes == d->columnSizes)
        return;
    d->columnCount = count;
    d->columnGap = gap;
    d->columnSizes = sizes;
    d->markSizeChanged();
}

void BxTextLayouter::setDefaultTabStop(qreal distance)
{
    if (!(distance > 0))
        distance = 36;
    distance = qMax(distance, MinTabDistance);
    if (qFuzzyCompare(distance, d->defaultTabStop))
        return;
    d->defaultTabStop = distance;
    d->blockLayoutCache.clear();
    d->markSizeChanged();
}

void BxTextLayouter::setFootnoteSeparator(bool custom, qreal length, qreal width,
                                          const QColor &color, qreal gap, qreal spacing)
{
    d->customFootnoteSeparator = custom;
    d->footnoteSeparatorLength = qMax(length, 0.0);
    d->footnoteSeparatorWidth = qMax(width, 0.0);
    d->footnoteSeparatorColor = color;
    d->footnoteSeparatorGap = qMax(gap, 0.0);
    d->footnoteSpacing = qMax(spacing, 0.0);
    d->markSizeChanged();
}

void BxTextLayouter::setOdtLineMetrics(bool fromOdt, bool gridMetrics)
{
    const qreal factor = !fromOdt ? 0.0 : (gridMetrics ? 1.268 : 1.0);
    if (qFuzzyCompare(factor + 1, d->odtLineGapFactor + 1))
        return;
    d->odtLineGapFactor = factor;
    d->blockLayoutCache.clear();
    d->markSizeChanged();
}

void BxTextLayouter::setOdtMode(bool on)
{
    if (on == d->odtMode)
        return;
    d->odtMode = on;
    d->markSizeChanged();
}

void BxTextLayouter::setDocxMode(bool on)
{
    if (on == d->docxMode)
        return;
    d->docxMode = on;
    d->blockLayoutCache.clear();
    d->markSizeChanged();
}

void BxTextLayouter::setPageNumberFormat(const QString &format)
{
    if (format == d->pageNumberFormat)
        return;
    d->pageNumberFormat = format;
    emit update(QRectF(0, 0, 1e9, 1e9));
}

void BxTextLayouter::setTableRowHeights(QTextTable *table, const QList<qreal> &heights)
{
    if (!table)
        return;
    if (heights.isEmpty()) {
        d->userRowHeights.remove(table);
    } else {
        if (!d->userRowHeights.contains(table)) {
            // The entry must not outlive its table: a later table at the same
            // address would inherit its heights.
            connect(table, &QObject::destroyed, this, [this, table]() {
                d->userRowHeights.remove(table);
                d->tableLayouts.remove(table);
                if (d->selectionTable == table)
                    clearCellSelection();
            });
        }
        d->userRowHeights.insert(table, heights);
    }
    d->fullPassNeeded = true;
    d->dirty = true;
}

QList<qreal> BxTextLayouter::tableRowHeights(QTextTable *table) const
{
    if (!table)
        return {};
    const QVariant stored = table->format().property(BxExtendedDocument::BxTableRowHeights);
    if (stored.isValid()) {
        QList<qreal> heights;
        for (const QVariant &v : stored.toList())
            heights.append(v.toDouble());
        return heights;
    }
    return d->userRowHeights.value(table);
}

void BxTextLayouter::setCellSelection(QTextTable *table, int firstRow, int rowCount,
                                      int firstColumn, int columnCount)
{
    d->selectionTable = table;
    d->selectionFirstRow = firstRow;
    d->selectionRowCount = rowCount;
    d->selectionFirstColumn = firstColumn;
    d->selectionColumnCount = columnCount;
}

void BxTextLayouter::clearCellSelection()
{
    d->selectionTable = nullptr;
    d->selectionFirstRow = d->selectionRowCount = 0;
    d->selectionFirstColumn = d->selectionColumnCount = 0;
}

qreal BxTextLayouter::pageWidth() const { return d->pageWidth; }
qreal BxTextLayouter::pageHeight() const { return d->pageHeight; }
qreal BxTextLayouter::leftMargin() const { return d->leftMargin; }
qreal BxTextLayouter::rightMargin() const { return d->rightMargin; }
qreal BxTextLayouter::topMargin() const { return d->topMargin; }
qreal BxTextLayouter::bottomMargin() const { return d->bottomMargin; }
qreal BxTextLayouter::contentWidth() const { return d->contentWidth; }
int BxTextLayouter::columnCount() const { return d->columnCount; }
qreal BxTextLayouter::columnGap() const { return d->columnGap; }
qreal BxTextLayouter::defaultTabStop() const { return d->defaultTabStop; }
QString BxTextLayouter::pageNumberFormat() const { return d->pageNumberFormat; }
bool BxTextLayouter::docxMode() const { return d->docxMode; }
bool BxTextLayouter::odtMode() const { return d->odtMode; }
qreal BxTextLayouter::odtLineGapFactor() const { return d->odtLineGapFactor; }
int BxTextLayouter::freshLayoutCount() const { return d->freshLayouts; }
int BxTextLayouter::columnWidthSolveCount() const { return d->columnWidthSolves; }
int BxTextLayouter::fullPassCount() const { return d->fullPasses; }

QRectF BxTextLayouter::floatRect(int index) const
{
    const BxExtendedDocument *document = d->extendedDocument();
    if (!document || index < 0 || index >= document->floats.size())
        return QRectF();
    d->relayoutIfDirty();
    const BxFloatingObject &f = document->floats.at(index);
    const int anchor = f.anchorBlock;
    const bool inRange = anchor >= 0 && anchor < d->blockTops.size();
    if (f.pageAnchored)
        return pagePictureRect(f, inRange ? d->blockTops.at(anchor) : 0.0, d->shapePage());
    qreal y = inRange ? d->blockTops.at(anchor) + d->topMargin + f.y : d->topMargin + f.y;
    if (d->floatTops.contains(index))
        y = d->floatTops.value(index) + d->topMargin;
    const qreal x = f.floatRight == 1 ? d->contentWidth + d->leftMargin - f.width : f.x + d->leftMargin;
    QRectF rect(x, y, f.width, f.height);
    // A picture Word aligns against the page or its margins stands there.
    if (!f.alignRaw.isEmpty() && d->pageHeight > 0) {
        const int page = qMax(0, int(rect.top() / d->pageHeight + 1e-9));
        const BxAlignedPlace place = alignedPlace(f.alignRaw, rect.size(), d->shapePage(), page);
        if (place.hasX)
            rect.moveLeft(place.x);
        if (place.hasY)
            rect.moveTop(place.y);
    }
    return rect;
}

QRectF BxTextLayouter::shapeRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return QRectF();
    const QTextBlockFormat format = block.blockFormat();
    if (format.intProperty(BxExtendedDocument::BxBlockKind) != 7)
        return QRectF();
    d->relayoutIfDirty();
    // Where the painter draws it (paintBlock).
    const int n = block.blockNumber();
    const QPointF origin(d->blockLeft(n), d->blockTop(n) + d->topMargin);
    return Doc::shapeRect(format, origin, d->shapePage());
}

int BxTextLayouter::shapeTextFormat() const
{
    return d->shapePage().sourceFormat;
}

BxTableLayout BxTextLayouter::tableLayout(QTextTable *table) const
{
    d->relayoutIfDirty();
    return d->tableLayouts.value(table);
}

QList<qreal> BxTextLayouter::footnoteSeparatorTops() const
{
    d->relayoutIfDirty();
    return d->footnoteSeparatorTops;
}

int BxTextLayouter::pageOfBlock(const QTextBlock &block) const
{
    if (!block.isValid())
        return -1;
    d->relayoutIfDirty();
    const int n = block.blockNumber();
    if (n < 0 || n >= d->blockTops.size())
        return -1;
    qreal y = d->blockTops.at(n);
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0)
        y += layout->lineAt(0).y() + layout->lineAt(0).height() / 2;
    return int(y / d->pageHeight + 1e-9);
}

QRectF BxTextLayouter::checkboxMarkRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    const QTextBlockFormat format = block.blockFormat();
    if (format.intProperty(BxExtendedDocument::HwpxBulletType) != 5
        || format.stringProperty(BxExtendedDocument::HwpxBulletCheckedChar).isEmpty())
        return QRectF();
    const QString text = format.boolProperty(BxExtendedDocument::HwpxBulletChecked)
                             ? format.stringProperty(BxExtendedDocument::HwpxBulletCheckedChar)
                             : format.stringProperty(BxExtendedDocument::HwpxBulletCustomChar);
    if (text.isEmpty())
        return QRectF();
    d->relayoutIfDirty();
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return QRectF();
    const int n = block.blockNumber();
    const QFontMetricsF metrics(pointFont(listMarkFont(block, text)));
    const qreal width = metrics.horizontalAdvance(text);
    const QTextLine line = layout->lineAt(0);
    // The same place the painter draws the mark.
    const qreal x = d->blockLeft(n) + line.x() - width - metrics.height() * 0.3;
    const qreal baseline = d->blockTop(n) + d->topMargin + line.y() + line.ascent();
    return QRectF(x, baseline - metrics.ascent(), width, metrics.height());
}

qreal cursorXInLine(const QTextBlock &block, const QTextLine &line, int position)
{
    const QString text = block.text();
    if (position == line.textStart() && !text.isEmpty()) {
        bool objectsOnly = true;
        for (const QChar c : text) {
            if (c != QChar::ObjectReplacementCharacter) {
                objectsOnly = false;
                break;
            }
        }
        if (objectsOnly)
            return line.x();
    }
    return lineCursorX(line, position);
}

void removeFormatRangesWithProperty(QTextLayout *layout, int propertyId)
{
    if (!layout)
        return;
    QList<QTextLayout::FormatRange> ranges = layout->formats();
    const qsizetype before = ranges.size();
    ranges.removeIf([propertyId](const QTextLayout::FormatRange &r) {
        return r.format.hasProperty(propertyId);
    });
    if (ranges.size() != before)
        layout->setFormats(ranges);
}

bool familyHasCjk(const QString &family)
{
    static QHash<QString, bool> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    const bool cjk = systems.contains(QFontDatabase::Korean) || systems.contains(QFontDatabase::Japanese)
                     || systems.contains(QFontDatabase::SimplifiedChinese)
                     || systems.contains(QFontDatabase::TraditionalChinese);
    cache.insert(family, cjk);
    return cjk;
}

} // namespace brixo::Doc
