// The pagination pass: lines of every paragraph, paragraphs, tables, pictures,
// floats and footnotes placed on pages and in columns.

#include "doc/bxkeptattributes.h"
#include "doc/bxpageplaceholder.h"
#include "doc/bxtabstop.h"
#include "text/bxcellfills.h"
#include "text/bxcellfit_p.h"
#include "text/bxcodehighlighter.h"
#include "text/bxconversioncontext.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxlayoutpass_p.h"
#include "text/bxlinebreaking.h"
#include "text/bxlistmarkbox_p.h"
#include "text/bxlistmarkers.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxpagenumbers.h"
#include "text/bxparaborder_p.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxscriptruns_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxshapewrap_p.h"
#include "text/bxtableautofit_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;



// The size of the picture a picture-only paragraph holds: from its image
// format, else from the picture itself; empty for other paragraphs.
QSizeF pictureParagraphSize(const QTextBlock &block)
{
    const QString text = block.text().trimmed();
    if (text.size() != 1 || text.at(0) != QChar::ObjectReplacementCharacter)
        return {};
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat cf = it.fragment().charFormat();
        if (!cf.isImageFormat())
            continue;
        const QTextImageFormat image = cf.toImageFormat();
        QSizeF size(image.width(), image.height());
        if (size.width() <= 0 || size.height() <= 0) {
            const QImage picture = block.document()
                                       ->resource(QTextDocument::ImageResource, QUrl(image.name()))
                                       .value<QImage>();
            if (size.width() <= 0)
                size.setWidth(picture.width());
            if (size.height() <= 0)
                size.setHeight(picture.height());
        }
        return size;
    }
    return {};
}

bool isObjectOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c != QChar::ObjectReplacementCharacter)
            return false;
    }
    return true;
}

// Whether a paragraph holds words, all of them hidden, and a hidden mark:
// it takes no room, as Word shows it with hidden text off. A Word paragraph
// whose mark is seen (stated so, or not stated hidden) keeps its empty line
// there; in the other formats a paragraph whose mark states nothing goes
// with its words.
bool holdsOnlyHiddenText(const QTextBlock &block, const QTextBlockFormat &format, bool wordRules)
{
    if (block.length() <= 1)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0 && !isHiddenText(fragment.charFormat()))
            return false;
    }
    if (!format.hasProperty(P::BxMarkFormat))
        return !wordRules;
    const QJsonObject mark = QJsonDocument::fromJson(format.stringProperty(P::BxMarkFormat).toUtf8()).object();
    return mark.value(QLatin1String("hidden")).toBool(false);
}

// Once a pass is done, the list marks remembered for paragraphs edited since
// the last pass no longer hold, and the record of edits starts afresh.
void forgetChangedLayouts(BxTextLayouterPrivate *d)
{
    for (auto it = d->markShifts.begin(); it != d->markShifts.end();) {
        if (d->changedLayouts.contains(it.key()))
            it = d->markShifts.erase(it);
        else
            ++it;
    }
    d->changedLayouts.clear();
}

// An object more than a few pages away from its paragraph (which starts at
// `anchorTop`), or taller than that, is a file's nonsense: the text does not
// wrap around it.
bool sensibleExclusion(const BxFloatExclusion &e, qreal anchorTop)
{
    return e.bottom > e.top && e.bottom - e.top < 10000 && std::abs(e.top - anchorTop) < 10000;
}

// How many pages a paragraph moves on at most to start where the pass
// before found it.
constexpr int MaxPagesAhead = 4;

} // namespace

bool BxTextLayouterPrivate::dropDestroyedTables()
{
    // A table is alive while the document still holds it under the object
    // index it had; the pointer is compared, never followed.
    auto alive = [this](const QTextTable *table) {
        const auto index = tableObjectIndex.constFind(const_cast<QTextTable *>(table));
        return index != tableObjectIndex.constEnd() && doc
               && doc->object(index.value()) == static_cast<const QTextObject *>(table);
    };
    bool dropped = false;
    for (auto it = tableLayouts.begin(); it != tableLayouts.end();) {
        if (alive(it.key())) {
            ++it;
        } else {
            it = tableLayouts.erase(it);
            dropped = true;
        }
    }
    for (auto it = columnWidthCache.begin(); it != columnWidthCache.end();) {
        const bool known = tableObjectIndex.contains(const_cast<QTextTable *>(it.key()));
        it = !known || alive(it.key()) ? std::next(it) : columnWidthCache.erase(it);
    }
    for (auto it = tableObjectIndex.begin(); it != tableObjectIndex.end();)
        it = doc && doc->object(it.value()) == it.key() ? std::next(it) : tableObjectIndex.erase(it);
    return dropped;
}

void BxTextLayouterPrivate::relayoutIfDirty()
{
    if (!dirty || inPass)
        return;
    inPass = true;
    if (fullPassNeeded || !relayoutChangedBlocksOnly()) {
        bool resumed = false;
        if (!fullPassNeeded && !changedBlocks.isEmpty()) {
            BxLayoutPass pass(this);
            const auto [first, last] = std::minmax_element(changedBlocks.cbegin(), changedBlocks.cend());
            resumed = pass.resume(*first, *last);
        }
        if (!resumed) {
            BxLayoutPass pass(this);
            pass.run();
        }
        fullPassNeeded = dirty; // a pass that asks for another asks for a full one
    }
    changedBlocks.clear();
    inPass = false;
}

void BxLayoutPass::run()
{
    d->dirty = false;
    ++d->passNumber;
    ++d->fullPasses;
    if (d->relayoutDepth == 0)
        d->keepBreakBlocks.clear();
    BxConversionScope scope;
    BxConversionContext::current().lineGapFactor = d->odtLineGapFactor;

    d->blockTops.clear();
    d->lowestTopFrom.clear();
    d->blockLefts.clear();
    d->footnoteSeparatorTops.clear();
    d->blockWidths.clear();
    d->tableLayouts.clear();
    d->floatTops.clear();
    d->cursorY = 0;
    d->numPages = 1;
    if (!d->doc)
        return;
    d->dropDestroyedTables();
    d->dropCapBlocks.clear();
    d->paraBorderHeights.clear();
    d->blockTable.clear();
    d->flowSnapshots.clear();
    d->flowResumable = false;
    xdoc = d->extendedDocument();

    body = d->bodyHeight();
    columns = qBound(1, d->columnCount, MaxFlowColumns);
    gap = d->columnGap;
    columnWidth = columns > 1 ? qMax((d->contentWidth - (columns - 1) * gap) / columns, 1.0)
                              : d->contentWidth;
    setColumnSizes(d->columnSizes);

    const int blockCount = d->doc->blockCount();
    d->blockTops.fill(0.0, blockCount);
    d->blockHeights.fill(-1.0, blockCount);
    d->blockLefts.fill(d->leftMargin, blockCount);
    d->blockWidths.fill(d->contentWidth, blockCount);
    d->listMarks = listMarkTexts(d->doc);
    d->listMarkShift.fill(0.0, blockCount);

    if (xdoc) {
        for (int i = 0; i < xdoc->floats.size(); ++i) {
            const BxFloatingObject &f = xdoc->floats.at(i);
            if (f.pageAnchored && f.anchorBlock >= 0 && pagePictureWraps(f))
                pagePicturesOfBlock[f.anchorBlock].append(i);
            if (f.pageAnchored || f.width <= 0 || f.height <= 0
                || (f.floatRight != 0 && f.floatRight != 1))
                continue;
            const int anchor = f.hasAnchorParaFormat ? f.anchorBlock + 1 : f.anchorBlock;
            floatsOfBlock[qMax(anchor, 0)].append(i);
        }
    }

    d->hasAuthoredLineStarts = false;
    for (QTextBlock b = d->doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().hasProperty(P::HwpxAuthoredLineStarts)) {
            d->hasAuthoredLineStarts = true;
            break;
        }
    }
    d->zonesUsed.clear();
    walkRoot();
    for (auto it = d->zoneImageCache.begin(); it != d->zoneImageCache.end();) {
        if (!d->zonesUsed.contains(it.key()))
            it = d->zoneImageCache.erase(it);
        else
            ++it;
    }
    quickAllowed = quickAllowed && columns == 1 && d->columnCount == 1 && footnotes.isEmpty()
                   && (!xdoc || xdoc->floats.isEmpty());
    balanceColumns();
    placeFootnotes();
    d->numPages = qBound(1, d->numPages, MaxPages);

    const bool foundNotes = !footnotes.isEmpty();
    if (foundNotes && !d->hadFootnotes)
        d->dirty = true;
    d->hadFootnotes = foundNotes;

    // So do the widths kept for them.
    for (auto it = d->columnWidthCache.begin(); it != d->columnWidthCache.end();) {
        if (!tablesSeen.contains(const_cast<QTextTable *>(it.key())))
            it = d->columnWidthCache.erase(it);
        else
            ++it;
    }
    // Row heights of tables that left the document go with them.
    for (auto it = d->userRowHeights.begin(); it != d->userRowHeights.end();) {
        if (!tablesSeen.contains(it.key()))
            it = d->userRowHeights.erase(it);
        else
            ++it;
    }
    d->tableObjectIndex.clear();
    for (auto it = d->tableLayouts.constBegin(); it != d->tableLayouts.constEnd(); ++it)
        d->tableObjectIndex.insert(it.key(), it.key()->objectIndex());

    // Entries no block used in this pass belong to removed or reformatted
    // blocks.
    for (auto it = d->blockLayoutCache.begin(); it != d->blockLayoutCache.end();) {
        if (it->pass != d->passNumber)
            it = d->blockLayoutCache.erase(it);
        else
            ++it;
    }
    forgetChangedLayouts(d);

    d->quickPassAllowed = quickAllowed;
    d->flowResumable = quickAllowed && !sawKeepWithNext && d->keepBreakBlocks.isEmpty()
                       && d->relayoutDepth == 0;
    // Pictures placed against the page above their paragraphs: once more,
    // with each on its page before the lines that come before its
    // paragraph there.
    if (picturesAhead.isEmpty() && !picturesAboveAnchors.isEmpty()) {
        std::stable_sort(picturesAboveAnchors.begin(), picturesAboveAnchors.end(),
                         [](const PictureAhead &a, const PictureAhead &b) { return a.top < b.top; });
        BxLayoutPass again(d);
        again.picturesAhead = picturesAboveAnchors;
        again.run();
        return;
    }
    // Pictures whose paragraphs went to a later page with the lines before
    // them wrapped round them: once more, each paragraph on the page it went
    // to and its picture there, so that no lines wrap round where it stood.
    if (!picturesMoved.isEmpty() && startPages.isEmpty()) {
        BxLayoutPass again(d);
        again.picturesAhead = picturesAhead;
        for (const PictureAhead &moved : std::as_const(picturesMoved)) {
            for (PictureAhead &ahead : again.picturesAhead) {
                if (ahead.picture == moved.picture)
                    ahead = moved;
            }
            again.startPages.insert(moved.block, moved.page);
        }
        std::stable_sort(again.picturesAhead.begin(), again.picturesAhead.end(),
                         [](const PictureAhead &a, const PictureAhead &b) { return a.top < b.top; });
        again.run();
        return;
    }
    if (d->relayoutDepth < MaxKeepWithNextReruns && findKeepWithNextMoves()) {
        ++d->relayoutDepth;
        d->dirty = true;
        BxLayoutPass again(d);
        again.picturesAhead = picturesAhead;
        again.startPages = startPages;
        again.run();
        --d->relayoutDepth;
    }
}

bool BxLayoutPass::resume(int firstChangedBlock, int lastChangedBlock)
{
    if (!d->doc || !d->flowResumable || !d->quickPassAllowed || d->relayoutDepth != 0
        || !d->keepBreakBlocks.isEmpty() || d->doc->blockCount() != d->blockTops.size()
        || d->blockHeights.size() != d->blockTops.size()
        || d->listMarkShift.size() != d->blockTops.size()
        || d->listMarks.size() != d->blockTops.size())
        return false;
    xdoc = d->extendedDocument();
    if (xdoc && !xdoc->floats.isEmpty())
        return false;
    // An edit may have removed a table and left the block count as it was:
    // the last pass's layouts of such a table point at freed memory. They
    // go, and the flow is no longer the last pass's.
    if (d->dropDestroyedTables())
        return false;
    // The item holding the first changed block, and one more before it: a
    // table looks at the paragraph after it.
    previous = d->flowSnapshots;
    auto after = std::upper_bound(previous.cbegin(), previous.cend(), firstChangedBlock,
                                  [](int block, const BxFlowSnapshot &s) { return block < s.firstBlock; });
    const int index = int(after - previous.cbegin()) - 2;
    if (index < 1)
        return false;
    const BxFlowSnapshot s = previous.at(index);
    if (!s.plain || s.columns != 1)
        return false;

    d->dirty = false;
    ++d->passNumber;
    BxConversionScope scope;
    BxConversionContext::current().lineGapFactor = d->odtLineGapFactor;
    body = d->bodyHeight();
    const qreal oldCursorY = d->cursorY;
    const int oldPages = d->numPages;
    d->cursorY = s.cursorY;
    d->numPages = s.numPages;
    pageIndex = s.pageIndex;
    pageTop = s.pageTop;
    columns = s.columns;
    gap = s.gap;
    columnWidth = s.columnWidth;
    columnLefts = s.columnLefts;
    columnWidths = s.columnWidths;
    columnIndex = s.columnIndex;
    columnTop = s.columnTop;
    columnsBottom = s.columnsBottom;
    anythingPlaced = s.anythingPlaced;
    rowFirstWidth = s.rowFirstWidth;
    rowTop = s.rowTop;
    rowUsed = s.rowUsed;
    rowHeight = s.rowHeight;
    rowGroup = s.rowGroup;

    // What the pass wrote from that item on is written again. The text
    // changed, the structure did not: the same blocks, tables and formats,
    // so the list marks and the per-block sets stay as they are.
    const int from = s.firstBlock;
    const int blockCount = d->blockTops.size();
    const QList<qreal> oldTops = d->blockTops;
    const QList<qreal> oldLefts = d->blockLefts;
    const QList<qreal> oldWidths = d->blockWidths;
    const QList<qreal> oldHeights = d->blockHeights;
    const QList<qreal> oldShifts = d->listMarkShift;
    for (int n = from; n < blockCount; ++n) {
        d->blockTops[n] = 0;
        d->blockHeights[n] = -1;
        d->blockLefts[n] = d->leftMargin;
        d->blockWidths[n] = d->contentWidth;
        d->listMarkShift[n] = 0;
    }
    d->lowestTopFrom.clear();
    d->flowSnapshots.resize(index);

    resyncAfterBlock = lastChangedBlock;
    walkRoot(s.item);
    if (!footnotes.isEmpty() || sawKeepWithNext || !exclusions.isEmpty() || columns != 1
        || d->columnCount != 1)
        return false; // the full pass that follows sorts it out

    if (resyncItem >= 0) {
        // The flow met the last pass's state again, whole pages later or
        // earlier: everything from there on is the last pass's, moved.
        const BxFlowSnapshot &met = previous.at(resyncItem);
        const qreal dy = resyncPages * d->pageHeight;
        for (int n = met.firstBlock; n < blockCount; ++n) {
            d->blockTops[n] = oldTops.at(n) + dy;
            d->blockLefts[n] = oldLefts.at(n);
            d->blockWidths[n] = oldWidths.at(n);
            d->blockHeights[n] = oldHeights.at(n);
            d->listMarkShift[n] = oldShifts.at(n);
        }
        if (resyncPages != 0) {
            const int firstPosition = d->doc->findBlockByNumber(met.firstBlock).position();
            for (auto it = d->tableLayouts.begin(); it != d->tableLayouts.end(); ++it) {
                if (it.key()->firstPosition() >= firstPosition)
                    translateTableLayout(it.value(), 0, dy);
            }
        }
        for (int i = resyncItem; i < previous.size(); ++i) {
            BxFlowSnapshot moved = previous.at(i);
            moved.cursorY += dy;
            moved.numPages += resyncPages;
            moved.pageIndex += resyncPages;
            moved.pageTop += dy;
            moved.columnTop += dy;
            moved.columnsBottom += dy;
            moved.rowTop += dy;
            d->flowSnapshots.append(moved);
        }
        d->cursorY = oldCursorY + dy;
        d->numPages = oldPages + resyncPages;
    }
    d->numPages = qBound(1, d->numPages, MaxPages);

    d->tableObjectIndex.clear();
    for (auto it = d->tableLayouts.constBegin(); it != d->tableLayouts.constEnd(); ++it)
        d->tableObjectIndex.insert(it.key(), it.key()->objectIndex());
    forgetChangedLayouts(d);
    d->quickPassAllowed = true;
    d->flowResumable = true;
    return true;
}

// Whether the flow at this root item is the last pass's flow moved by whole
// pages; then nothing after it can differ but for that move.
bool BxLayoutPass::meetsPrevious(const BxFlowSnapshot &now, int &pages) const
{
    if (now.item >= previous.size() || now.firstBlock <= resyncAfterBlock || d->pageHeight <= 1)
        return false;
    const BxFlowSnapshot &old = previous.at(now.item);
    if (old.item != now.item || old.firstBlock != now.firstBlock || !old.plain || !now.plain)
        return false;
    const int k = now.pageIndex - old.pageIndex;
    const qreal dy = k * d->pageHeight;
    auto same = [](qreal a, qreal b) { return std::abs(a - b) < 1e-6; };
    if (!same(now.cursorY, old.cursorY + dy) || !same(now.pageTop, old.pageTop + dy)
        || !same(now.columnTop, old.columnTop + dy)
        || !same(now.columnsBottom, old.columnsBottom + dy) || now.numPages != old.numPages + k
        || now.columns != old.columns || !same(now.gap, old.gap)
        || !same(now.columnWidth, old.columnWidth) || now.columnLefts != old.columnLefts
        || now.columnWidths != old.columnWidths || now.columnIndex != old.columnIndex
        || now.anythingPlaced != old.anythingPlaced || !same(now.rowFirstWidth, old.rowFirstWidth)
        || now.rowGroup != old.rowGroup)
        return false;
    if (now.rowFirstWidth >= 0
        && (!same(now.rowTop, old.rowTop + dy) || !same(now.rowUsed, old.rowUsed)
            || !same(now.rowHeight, old.rowHeight)))
        return false;
    pages = k;
    return true;
}

BxDropCapInfo dropCapInfo(const QTextBlock &block)
{
    BxDropCapInfo info;
    const QTextBlockFormat format = block.blockFormat();
    const int kind = format.intProperty(P::BxDropCap);
    const QString text = block.text();
    if (kind <= 0 || text.isEmpty() || text.at(0).isSpace()
        || text.at(0) == QChar::ObjectReplacementCharacter)
        return info;
    const int lines = format.intProperty(P::BxDropCapLines);
    info.lines = lines >= 2 && lines <= 5 ? lines : 3;
    QTextCharFormat first = block.charFormat();
    if (block.begin() != block.end())
        first = block.begin().fragment().charFormat();
    QFont font = first.font();
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(info.lines * base);
    font.setWeight(first.font().weight() > 500 ? QFont::Bold : QFont::Normal);
    info.font = pointFont(font);
    info.letter = text.at(0);
    info.width = QFontMetricsF(info.font).horizontalAdvance(info.letter);
    info.gap = 0.15 * base;
    info.kind = kind;
    const QBrush fg = first.foreground();
    info.color = fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color();
    info.present = true;
    return info;
}

bool BxLayoutPass::relayoutInPlace(const QTextBlock &block)
{
    const int n = block.blockNumber();
    QTextLayout *layout = block.layout();
    if (!layout)
        return false;
    const QTextBlockFormat format = block.blockFormat();
    const qreal lineWidth = d->blockWidths.at(n);
    const qreal before = d->blockHeights.at(n);
    d->listMarks = d->listMarks.size() == d->blockTops.size() ? d->listMarks : listMarkTexts(d->doc);
    bool everyLine = false;
    const qreal markShift = markShiftFor(block, format, &everyLine);
    qreal height = layoutLines(block, layout, format, lineWidth, 0, 0, 0, true, markShift, everyLine);
    // A paragraph running over a page bottom splits there again.
    const qreal top = d->blockTops.at(n);
    const qreal offset = top - pageOf(top) * d->pageHeight;
    if (body < height + offset && layout->lineCount() > 1)
        height += splitLinesAcrossPages(layout, top, top, block);
    return std::abs(height - before) <= 0.001;
}

void BxLayoutPass::walkRoot(int fromItem)
{
    QTextFrame *root = d->doc->rootFrame();
    int item = 0;
    for (auto it = root->begin(); !it.atEnd(); ++it, ++item) {
        if (item < fromItem)
            continue;
        QTextFrame *frame = it.currentFrame();
        BxFlowSnapshot snapshot;
        // Positions, not cursors: a cursor asks the line layout of its block
        // for its x, and inside an undo that layout may be the old text's.
        snapshot.firstBlock = frame ? d->doc->findBlock(frame->firstPosition()).blockNumber()
                                    : it.currentBlock().blockNumber();
        snapshot.item = item;
        snapshot.cursorY = d->cursorY;
        snapshot.numPages = d->numPages;
        snapshot.pageIndex = pageIndex;
        snapshot.pageTop = pageTop;
        snapshot.columns = columns;
        snapshot.gap = gap;
        snapshot.columnWidth = columnWidth;
        snapshot.columnLefts = columnLefts;
        snapshot.columnWidths = columnWidths;
        snapshot.columnIndex = columnIndex;
        snapshot.columnTop = columnTop;
        snapshot.columnsBottom = columnsBottom;
        snapshot.anythingPlaced = anythingPlaced;
        snapshot.rowFirstWidth = rowFirstWidth;
        snapshot.rowTop = rowTop;
        snapshot.rowUsed = rowUsed;
        snapshot.rowHeight = rowHeight;
        snapshot.rowGroup = rowGroup;
        snapshot.plain = columns == 1 && balanceList.isEmpty() && exclusions.isEmpty()
                         && footnotes.isEmpty();
        if (resyncAfterBlock >= 0 && meetsPrevious(snapshot, resyncPages)) {
            resyncItem = item;
            return;
        }
        d->flowSnapshots.append(snapshot);
        if (QTextFrame *child = frame) {
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                closePictureRow();
                if (!tablesPlacedEarly.contains(table))
                    topLevelTable(table);
            } else {
                // Plain frames flow their blocks like the root.
                for (auto inner = child->begin(); !inner.atEnd(); ++inner) {
                    if (inner.currentBlock().isValid())
                        paragraph(inner.currentBlock());
                }
            }
        } else {
            // A table against the page that the model moved after this
            // paragraph (and the empty block a table stands after) stood
            // before it in the file: the paragraph's lines go round it.
            auto next = it;
            ++next;
            if (!next.atEnd() && !next.currentFrame() && next.currentBlock().text().isEmpty())
                ++next;
            if (auto *table = qobject_cast<QTextTable *>(next.atEnd() ? nullptr : next.currentFrame());
                table && table->format().boolProperty(P::BxTableFloatReordered) && !tablesPlacedEarly.contains(table)
                && tableAgainstPage(table))
                tablesPlacedEarly.insert(table);
            paragraph(it.currentBlock());
        }
    }
}

void BxLayoutPass::newPage()
{
    ++pageIndex;
    d->numPages = qMax(d->numPages, pageIndex + 1);
    pageTop = pageIndex * d->pageHeight;
    d->cursorY = pageTop;
    columnIndex = 0;
    columnTop = columnsBottom = pageTop;
    keepColumnsAsFlowed = false;
}

bool BxLayoutPass::nextColumnOrPage()
{
    if (columns > 1 && columnIndex < columns - 1) {
        ++columnIndex;
        d->cursorY = columnTop;
        return false;
    }
    newPage();
    return true;
}

void BxLayoutPass::setColumnSizes(const QList<qreal> &sizes)
{
    columnLefts.clear();
    columnWidths.clear();
    if (columns < 2 || sizes.size() != 2 * columns)
        return;
    // The stated widths and the gaps between them, the last column's gap
    // left out, share the text's width as they share their total.
    qreal total = 0;
    for (int i = 0; i < sizes.size() - 1; ++i)
        total += sizes.at(i);
    if (total <= 0)
        return;
    const qreal scale = d->contentWidth / total;
    qreal x = 0;
    for (int c = 0; c < columns; ++c) {
        columnLefts.append(x);
        columnWidths.append(qMax(sizes.at(2 * c) * scale, 1.0));
        x += (sizes.at(2 * c) + sizes.at(2 * c + 1)) * scale;
    }
}

void BxLayoutPass::startColumnSet(int count, qreal newGap, const QList<qreal> &sizes)
{
    quickAllowed = false;
    balanceColumns();
    d->cursorY = qMax(d->cursorY, columnsBottom);
    // The authoring program leaves 4 mm before a column set that does not
    // open its page.
    if (d->hasAuthoredLineStarts && d->cursorY > pageTop + 0.01)
        d->cursorY += AuthoredColumnSetGap;
    columns = qBound(1, count, MaxFlowColumns);
    gap = newGap > 0 ? qMin(newGap, MaxLength) : d->columnGap;
    columnWidth = columns > 1 ? qMax((d->contentWidth - (columns - 1) * gap) / columns, 1.0)
                              : d->contentWidth;
    setColumnSizes(sizes);
    columnIndex = 0;
    columnTop = columnsBottom = d->cursorY;
    balanceList.clear();
    keepColumnsAsFlowed = false;
}

void BxLayoutPass::balanceColumns()
{
    // Columns of their own widths keep their lines as they flowed: a
    // paragraph's height holds for the width it was laid out at.
    if (columns < 2 || balanceList.size() < 2 || std::abs(balanceTop - columnTop) > 0.01
        || keepColumnsAsFlowed || !columnWidths.isEmpty())
        return;
    qreal lo = 0;
    qreal hi = 0;
    for (const BalanceEntry &e : std::as_const(balanceList)) {
        lo = qMax(lo, e.height + e.after);
        hi += e.before + e.height + e.after;
    }
    auto fits = [&](qreal m) {
        int column = 0;
        qreal used = 0;
        bool empty = true;
        for (const BalanceEntry &e : std::as_const(balanceList)) {
            const qreal add = empty ? e.height + e.after : e.before + e.height + e.after;
            if (!empty && m + 0.01 < used + add) {
                if (++column >= columns)
                    return false;
                used = e.height + e.after;
                empty = false;
                continue;
            }
            used += add;
            empty = false;
        }
        return true;
    };
    for (int i = 0; i < 40 && hi - lo > 0.25; ++i) {
        const qreal m = (lo + hi) / 2;
        if (fits(m))
            hi = m;
        else
            lo = m;
    }
    int column = 0;
    qreal used = 0;
    bool empty = true;
    qreal bottom = columnTop;
    for (const BalanceEntry &e : std::as_const(balanceList)) {
        qreal add = empty ? e.height + e.after : e.before + e.height + e.after;
        if (!empty && hi + 0.01 < used + add && column < columns - 1) {
            ++column;
            used = 0;
            empty = true;
            add = e.height + e.after;
        }
        const qreal top = columnTop + used + (empty ? 0 : e.before);
        d->blockTops[e.block] = top;
        d->blockLefts[e.block] = columnLeft(column) + e.xOffset;
        used += add;
        empty = false;
        bottom = qMax(bottom, columnTop + used);
    }
    d->cursorY = columnsBottom = bottom;
    columnIndex = 0;
    balanceList.clear();
}

qreal BxLayoutPass::markShiftFor(const QTextBlock &block, const QTextBlockFormat &format,
                                 bool *everyLine)
{
    bool ignored = false;
    if (!everyLine)
        everyLine = &ignored;
    *everyLine = false;
    const int n = block.blockNumber();
    if (n < 0 || n >= d->listMarks.size() || d->listMarks.at(n).isEmpty())
        return 0;
    const QString mark = d->listMarks.at(n);
    QTextLayout *layout = block.layout();
    if (layout && !d->changedLayouts.contains(layout)) {
        const auto known = d->markShifts.constFind(layout);
        if (known != d->markShifts.constEnd() && known->revision == block.revision()
            && known->mark == mark) {
            *everyLine = known->everyLine;
            return known->width;
        }
    }
    // A mark with its own box moves the text by the box and its offset.
    const BxListMarkBox box = listMarkBox(block, mark);
    if (box.valid) {
        const qreal indent = listMarkIndent(box);
        *everyLine = box.autoIndent;
        if (layout)
            d->markShifts.insert(layout, {block.revision(), mark, indent, box.autoIndent});
        return indent;
    }
    const QFont font = listMarkFont(block, mark);
    // Measuring is costly and the same few marks repeat in every list.
    static QHash<QString, qreal> widths;
    const QString key = font.key() + QLatin1Char('\x1f') + mark;
    auto it = widths.constFind(key);
    if (it == widths.constEnd()) {
        const QFontMetricsF metrics(pointFont(font));
        it = widths.insert(key, metrics.horizontalAdvance(mark) + metrics.height() * 0.3);
    }
    const qreal width = *it;
    // A hanging indent wide enough holds the mark; otherwise the first line
    // moves right to make room.
    const qreal hang = -format.textIndent();
    const qreal shift = hang >= width ? 0.0 : width;
    if (layout)
        d->markShifts.insert(layout, {block.revision(), mark, shift, false});
    return shift;
}

QString BxLayoutPass::pageFieldTexts(QString *page, QString *pages) const
{
    const QString pageText = !d->storyPageText.isEmpty()
        ? d->storyPageText : pageNumberText(shownPageNumber(d->doc, d->q, pageIndex), d->pageNumberFormat);
    const QString pagesText = !d->storyPagesText.isEmpty() ? d->storyPagesText
                                                           : QString::number(qMax(shownPageCount, 1));
    if (page)
        *page = pageText;
    if (pages)
        *pages = pagesText;
    return pageText + QLatin1Char('|') + pagesText;
}

qreal BxLayoutPass::layoutLines(const QTextBlock &block, QTextLayout *layout,
                                const QTextBlockFormat &format, qreal lineWidth, qreal bandLeft,
                                qreal bandRight, qreal bandHeight, bool cacheable, qreal markShift,
                                bool markEveryLine, bool noWrap, qreal bandTop, bool bandSkip,
                                qreal bandGapFrom, qreal bandGapTo)
{
    BxBlockLayoutKey key;
    key.revision = block.revision();
    key.lineWidth = lineWidth;
    key.alignment = int(format.alignment());
    key.lineHeightType = format.lineHeightType();
    key.lineHeight = format.lineHeight();
    key.kind = format.intProperty(P::BxBlockKind);
    key.styleName = format.stringProperty(P::BxStyleName);
    key.firstIndent = markShift;
    key.otherIndent = markEveryLine ? markShift : 0;
    key.reusable = cacheable;
    key.noWrap = noWrap;

    if (cacheable && !d->changedLayouts.contains(layout)) {
        const auto it = d->blockLayoutCache.find(layout);
        if (it != d->blockLayoutCache.end()) {
            BxBlockLayoutKey &old = *it;
            if (old.reusable && old.revision == key.revision
                && qFuzzyCompare(old.lineWidth + 1, key.lineWidth + 1)
                && qFuzzyCompare(old.lineHeight + 1, key.lineHeight + 1)
                && old.alignment == key.alignment && old.lineHeightType == key.lineHeightType
                && old.kind == key.kind && old.styleName == key.styleName
                && old.noWrap == key.noWrap
                && qFuzzyCompare(old.firstIndent + 1, key.firstIndent + 1)
                && qFuzzyCompare(old.otherIndent + 1, key.otherIndent + 1)
                && (layout->lineCount() > 0 || block.length() <= 1)
                && (old.lineTops.isEmpty() || old.lineTops.size() == layout->lineCount())
                && (old.pageFields.isEmpty() || old.pageFields == pageFieldTexts(nullptr, nullptr))) {
                for (int i = 0; i < old.lineTops.size(); ++i) {
                    QTextLine line = layout->lineAt(i);
                    line.setPosition(QPointF(line.x(), old.lineTops.at(i)));
                }
                old.pass = d->passNumber;
                return old.height;
            }
        }
    }
    ++d->freshLayouts;

    BxParagraphLineInput input;
    input.lineWidth = lineWidth;
    input.bandLeft = bandLeft;
    input.bandRight = bandRight;
    input.bandHeight = bandHeight;
    input.bandTop = bandTop;
    input.bandSkip = bandSkip;
    input.bandGapFrom = bandGapFrom;
    input.bandGapTo = bandGapTo;
    input.markIndent = markShift;
    input.markEveryLine = markEveryLine;
    input.noWrap = noWrap;
    input.defaultTabStop = d->defaultTabStop;
    input.docxMode = d->docxMode;
    input.odtLineGapFactor = d->odtLineGapFactor;
    input.hasAuthoredLineStarts = d->hasAuthoredLineStarts;
    if (bandHeight > 0 && columns == 1) {
        // The band beside a float may end at a page bottom.
        input.pageBottomCheck = true;
        input.top = d->cursorY;
        input.pageHeight = d->pageHeight;
        input.bodyHeight = body;
    }
    if (nextPagePlaceholder(block.text(), 0).at >= 0)
        key.pageFields = pageFieldTexts(&input.pageText, &input.pagesText);
    const qreal height = layoutParagraphLines(block, layout, input);
    key.height = height;
    key.formatStamp = blockFormatStamp(block);
    key.blockFormatIndex = block.blockFormatIndex();
    key.pass = d->passNumber;
    d->blockLayoutCache.insert(layout, key);
    return height;
}

qreal BxLayoutPass::splitLinesAcrossPages(QTextLayout *layout, qreal top, qreal,
                                          const QTextBlock &block, qreal spaceBefore)
{
    QList<qreal> tops;
    tops.reserve(layout->lineCount());
    for (int i = 0; i < layout->lineCount(); ++i)
        tops.append(layout->lineAt(i).y());
    const bool fixedPitch = block.isValid() && usesAuthoredFixedPitch(block);
    const QTextBlockFormat format = block.isValid() ? block.blockFormat() : QTextBlockFormat();
    const qreal pitchHeight = format.lineHeight() - format.doubleProperty(P::BxAuthoredLineGap);
    const qreal baselineRatio = format.doubleProperty(P::BxAuthoredBaseline) > 0
                                    ? format.doubleProperty(P::BxAuthoredBaseline) : 0.85;
    qreal shift = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        // A line of a fixed pitch stands below its box by its baseline.
        const qreal lh = fixedPitch ? lineFontScale(block, layout, i) * pitchHeight : line.height();
        const qreal lead = fixedPitch ? baselineRatio * lh - line.ascent() : 0.0;
        if (shift > 0)
            line.setPosition(QPointF(line.x(), line.y() + shift));
        const qreal boxTop = top + line.y() - lead;
        if (lh > body)
            continue;
        const int page = pageOf(boxTop);
        if (boxTop + lh > bodyBottomOf(page) + 0.01) {
            const qreal keep = i == 0 && d->hasAuthoredLineStarts ? spaceBefore : 0.0;
            const qreal delta = (page + 1) * d->pageHeight + keep - boxTop;
            shift += delta;
            line.setPosition(QPointF(line.x(), line.y() + delta));
        }
    }
    if (shift > 0) {
        // The entry stays usable: it remembers where the lines stood before
        // they moved.
        auto it = d->blockLayoutCache.find(layout);
        if (it != d->blockLayoutCache.end() && it->lineTops.isEmpty())
            it->lineTops = tops;
    }
    return shift;
}

// The top of the paragraph a text box stands against, for an object in the
// box: the top of the box's block, which comes before its objects' blocks;
// the object's own place in the flow when the box is not found.
qreal BxLayoutPass::paragraphTopOfBox(const QTextBlock &object) const
{
    const QTextBlockFormat format = object.blockFormat();
    const int box = format.hasProperty(P::BxShapeInBox)
        ? format.intProperty(P::BxShapeInBox)
        : format.stringProperty(P::BxImageInBox).section(QLatin1Char(':'), 0, 0).toInt();
    if (box <= 0)
        return d->cursorY;
    constexpr int MaxStepsBack = 256;
    QTextBlock b = object.previous();
    for (int steps = 0; b.isValid() && steps < MaxStepsBack; ++steps, b = b.previous()) {
        const QTextBlockFormat f = b.blockFormat();
        if (f.intProperty(P::BxBlockKind) != 7 || f.hasProperty(P::BxShapeInBox)
            || !f.hasProperty(P::BxBoxPicturePlace))
            continue;
        const QJsonObject placement = QJsonDocument::fromJson(f.stringProperty(P::BxShapePlacement).toUtf8()).object();
        if (placement.value(QLatin1String("box")).toInt() == box && b.blockNumber() < d->blockTops.size())
            return d->blockTops.at(b.blockNumber());
    }
    return d->cursorY;
}

void BxLayoutPass::standOnLineOf(QTextLayout *layout, int n, int holder)
{
    layout->beginLayout();
    QTextLine caretLine = layout->createLine();
    if (caretLine.isValid()) {
        caretLine.setLineWidth(qMax(d->blockWidths.at(holder), 1.0));
        caretLine.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    d->blockTops[n] = d->blockTops.at(holder);
    d->blockLefts[n] = d->blockLefts.at(holder);
    d->blockWidths[n] = d->blockWidths.at(holder);
}

std::optional<BxFloatExclusion> BxLayoutPass::pagePictureExclusion(int index, int block, qreal anchorTop) const
{
    const std::optional<BxShapeWrap> wrap = pagePictureWrap(xdoc->floats.at(index), anchorTop, d->shapePage());
    if (!wrap)
        return std::nullopt;
    BxFloatExclusion e = wrapExclusion(*wrap, d->topMargin, block);
    e.picture = index;
    if (!sensibleExclusion(e, anchorTop))
        return std::nullopt;
    return e;
}

bool BxLayoutPass::captionBesideShape(const QTextBlock &block, QTextLayout *layout)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(P::BxCaptionRaw))
        return false;
    // The shape is the block before, past its caption's paragraphs before this one.
    QTextBlock shape = block.previous();
    QTextBlock above; // the caption's paragraph before this one
    for (int steps = 0; steps < 64 && shape.isValid() && shape.blockFormat().hasProperty(P::BxCaptionRaw)
                        && shape.blockFormat().stringProperty(P::BxCaptionRaw) == format.stringProperty(P::BxCaptionRaw);
         ++steps) {
        if (!above.isValid())
            above = shape;
        shape = shape.previous();
    }
    const int m = shape.isValid() ? shape.blockNumber() : -1;
    if (m < 0 || m >= d->blockTops.size() || !shape.text().isEmpty())
        return false;
    const QTextBlockFormat shapeFormat = shape.blockFormat();
    if (shapeFormat.intProperty(P::BxBlockKind) != 7 || shapeFormat.hasProperty(P::BxShapeInBox)
        || shapeFormat.hasProperty(P::BxBoxPicturePlace))
        return false;
    const QJsonObject placement =
        QJsonDocument::fromJson(shapeFormat.stringProperty(P::BxShapePlacement).toUtf8()).object();
    if (parseRawAttributes(placement.value(QLatin1String("pos")).toString()).value(QStringLiteral("treatAsChar"))
        != QLatin1String("0"))
        return false;
    const QHash<QString, QString> caption = keptAttributeMap(format.stringProperty(P::BxCaptionRaw));
    const QString side = caption.value(QStringLiteral("side"), QStringLiteral("BOTTOM"));
    auto length = [&caption](const char *name) {
        return qBound(0.0, caption.value(QLatin1String(name)).toDouble() / 100.0, 2000.0);
    };
    // Where the painter draws the shape.
    const QRectF rect = shapeRect(shapeFormat, QPointF(d->blockLefts.at(m), d->blockTops.at(m) + d->topMargin),
                                  d->shapePage());
    const bool beside = side == QLatin1String("LEFT") || side == QLatin1String("RIGHT");
    const qreal width = qMax(beside ? length("width") : rect.width(), 1.0);
    const qreal gap = length("gap");
    // Its lines are laid out where they stand, not where the flow is.
    const qreal flowY = d->cursorY;
    d->cursorY = rect.bottom() + gap - d->topMargin;
    const qreal height = layoutLines(block, layout, format, width, 0, 0, 0, true, 0);
    d->cursorY = flowY;
    qreal x = rect.left();
    qreal y = rect.bottom() + gap - d->topMargin;
    if (side == QLatin1String("TOP"))
        y = rect.top() - gap - layout->boundingRect().bottom() - d->topMargin; // its last line's foot at the gap
    else if (beside)
        y = rect.top() - d->topMargin;
    if (side == QLatin1String("LEFT"))
        x = rect.left() - gap - width;
    else if (side == QLatin1String("RIGHT"))
        x = rect.right() + gap;
    // A paragraph after the caption's first goes on below it.
    if (above.isValid() && side != QLatin1String("TOP")) {
        const int a = above.blockNumber();
        y = d->blockTops.at(a) + d->blockHeights.value(a);
    }
    const int n = block.blockNumber();
    d->blockTops[n] = y;
    d->blockLefts[n] = x;
    d->blockWidths[n] = width;
    d->blockHeights[n] = height;
    quickAllowed = false;
    return true;
}

void BxLayoutPass::placePicturesAhead(qreal top)
{
    for (; aheadPlaced < picturesAhead.size(); ++aheadPlaced) {
        const PictureAhead &ahead = picturesAhead.at(aheadPlaced);
        if (pageOf(ahead.top) > pageOf(top))
            return; // not on this page yet
        // One whose paragraph came first stands with it.
        if (ahead.picture < 0 || ahead.picture >= xdoc->floats.size() || placedAhead.contains(ahead.picture))
            continue;
        if (const std::optional<BxFloatExclusion> e = pagePictureExclusion(ahead.picture, ahead.block,
                                                                           ahead.anchorTop)) {
            exclusions.append(*e);
            placedAhead.insert(ahead.picture);
            aheadRoomTops.insert(ahead.picture, e->top);
            quickAllowed = false;
        }
    }
}

void BxLayoutPass::paragraph(const QTextBlock &block)
{
    if (!block.isValid())
        return;
    const int n = block.blockNumber();
    const QTextBlockFormat format = block.blockFormat();
    const int columnsFromHere = format.intProperty(P::BxColumnsFromHere);
    if (columnsFromHere > 0)
        startColumnSet(columnsFromHere, format.doubleProperty(P::BxColumnGapFromHere),
                       statedColumnSizes(format.property(P::BxColumnsRawFromHere).toByteArray(), columnsFromHere));

    QTextLayout *layout = block.layout();
    if (!layout) {
        d->blockTops[n] = d->cursorY;
        return;
    }
    // A floating object whose block follows its paragraph's words stands
    // where that paragraph puts it and takes no room of its own: the words
    // wrapped round it when they were laid out.
    if (const QTextBlock words = wordsBeforeObject(block);
        words.isValid() && words.blockNumber() < n && n < d->blockTops.size()) {
        standOnLineOf(layout, n, words.blockNumber());
        return;
    }
    if (captionBesideShape(block, layout))
        return;
    // A drawing object of a text box placed against its paragraph stands
    // against the box's, wherever the box's words put it, and takes no room
    // in the flow.
    if (format.intProperty(P::BxBlockKind) == 7 && format.hasProperty(P::BxShapeInBox)
        && format.stringProperty(P::BxBoxPicturePlace).startsWith(QLatin1String("PARA|"))) {
        layout->beginLayout();
        QTextLine caretLine = layout->createLine();
        if (caretLine.isValid()) {
            caretLine.setLineWidth(qMax(d->contentWidth, 1.0));
            caretLine.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        d->blockTops[n] = paragraphTopOfBox(block);
        d->blockLefts[n] = d->leftMargin;
        d->blockWidths[n] = d->contentWidth;
        return;
    }
    const QString text = block.text();
    const bool hiddenOnly = holdsOnlyHiddenText(block, format, d->docxMode);
    // In documents with authored line starts, an empty paragraph the author
    // never had (one without starts) takes no room either; nor does one of
    // hidden words only.
    if (hiddenOnly
        || (text.isEmpty()
            && (format.hasProperty(P::BxStructuralSpacer)
                || (d->hasAuthoredLineStarts && !format.hasProperty(P::HwpxAuthoredLineStarts))))) {
        if (format.hasProperty(P::HwpxSectionId)
            && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && anythingPlaced) {
            balanceColumns();
            newPage();
        }
        // An empty spacer takes no room but keeps one line for the caret.
        if (hiddenOnly)
            applyHiddenTextRuns(layout, block);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(qMax(d->contentWidth, 1.0));
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        // Its line ends where the flow stands, but never on the page before:
        // a spacer that opens a section on a new page reports that page.
        const qreal pageStart = d->pageHeight > 1 ? pageOf(d->cursorY) * d->pageHeight : 0.0;
        d->blockTops[n] = qMax(d->cursorY - line.height(), pageStart);
        d->blockLefts[n] = d->leftMargin;
        d->blockWidths[n] = d->contentWidth;
        return;
    }

    // The later objects of a paragraph that held only floating objects
    // stand on that paragraph's one line, the first of their blocks, and
    // take no room of their own.
    if (text.isEmpty()) {
        if (const int group = wordlessParagraphGroup(block)) {
            QTextBlock first = block;
            while (first.previous().isValid() && wordlessParagraphGroup(first.previous()) == group)
                first = first.previous();
            const int line = first.blockNumber();
            if (first != block && line < d->blockTops.size()) {
                standOnLineOf(layout, n, line);
                return;
            }
        }
    }

    const qreal leftIndent = qMax(format.leftMargin(), 0.0);
    const qreal rightIndent = qMax(format.rightMargin(), 0.0);
    qreal before = qMax(format.topMargin(), 0.0);
    qreal after = qMax(format.bottomMargin(), 0.0);
    const BxParaBorderBox border = paragraphBorders(format);
    before += borderSideRoom(border.top);
    after += borderSideRoom(border.bottom);
    auto lineWidthInColumn = [&] {
        return qMax((columns > 1 ? widthOfColumn(columnIndex) : d->contentWidth) - leftIndent - rightIndent, 1.0);
    };
    qreal lineWidth = lineWidthInColumn();

    // Breaks before the paragraph.
    const bool pageBreak = (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                           || format.intProperty(P::BxBlockKind) == 6
                           || d->keepBreakBlocks.contains(n);
    // A forced break drops the paragraph's space before: a new column always,
    // a new page unless the authoring program keeps it at a page top. The
    // room of a top border stays, so the border stays on its page.
    bool dropBefore = false;
    if (pageBreak) {
        closePictureRow();
        if (anythingPlaced) {
            balanceColumns();
            newPage();
            dropBefore = !d->hasAuthoredLineStarts;
        }
    } else if (format.boolProperty(P::BxColumnBreak)) {
        closePictureRow();
        const bool pageStarted = nextColumnOrPage();
        keepColumnsAsFlowed = !pageStarted;
        balanceList.clear();
        dropBefore = !pageStarted || !d->hasAuthoredLineStarts;
    }
    if (dropBefore)
        before = borderSideRoom(border.top);
    // Columns of their own widths: the lines take the width of the column
    // the paragraph now stands in.
    lineWidth = lineWidthInColumn();

    // A picture of this paragraph that would run below the page body moves
    // the paragraph to the next page, unless it already opens its page or
    // the picture would not fit any page. Outside Word documents the bottom
    // margin counts as room.
    if (columns == 1 && d->pageHeight > 1 && floatsOfBlock.contains(n)) {
        const int page = pageOf(d->cursorY);
        const qreal offset = d->cursorY - page * d->pageHeight;
        const qreal limit = body + (d->docxMode ? 0.0 : d->bottomMargin);
        bool move = false;
        for (int index : floatsOfBlock.value(n)) {
            const BxFloatingObject &f = xdoc->floats.at(index);
            const qreal end = before + f.y + f.height;
            if (limit + 0.01 < end + offset && limit >= end && offset > 0.01)
                move = true;
        }
        if (move) {
            closePictureRow();
            balanceColumns();
            newPage();
            d->cursorY += (d->hasAuthoredLineStarts ? before : 0.0) - before;
        }
    }

    // A paragraph the lines before it pushed to a later page, with the
    // picture it places there, starts on that page.
    if (const auto start = startPages.constFind(n); start != startPages.constEnd() && d->pageHeight > 1) {
        for (int pages = 0; pages < MaxPagesAhead && pageOf(d->cursorY) < *start; ++pages) {
            closePictureRow();
            balanceColumns();
            newPage();
            d->cursorY += (d->hasAuthoredLineStarts ? before : 0.0) - before;
        }
    }

    // Floats of this paragraph and of earlier ones still beside the text.
    qreal bandLeft = 0;
    qreal bandRight = 0;
    qreal bandHeight = 0;
    // Drawing objects the text wraps around: the lines from bandTop to
    // bandHeight (from the paragraph's first line) stand beside them, or
    // below them when bandSkip.
    qreal bandTop = 0;
    bool bandSkip = false;
    // The object's room between the two sides of the lines, when they stand
    // on both.
    qreal bandGapFrom = 0;
    qreal bandGapTo = 0;
    // The paragraph's own objects: the one its block holds, and those whose
    // blocks follow its words.
    QList<QTextBlock> ownObjects = objectsAfterWords(block);
    ownObjects.prepend(block);
    const qreal lineLeft = columnLeft(columnIndex) + leftIndent;
    {
        const qreal t = d->cursorY;
        bool stays = false;
        qreal anchorLine = 0;
        for (const QTextBlock &object : std::as_const(ownObjects)) {
            const std::optional<BxShapeWrap> wrap =
                shapeWrap(object.blockFormat(), QPointF(lineLeft, t + before + d->topMargin), d->shapePage());
            if (!wrap)
                continue;
            BxFloatExclusion e = wrapExclusion(*wrap, d->topMargin, n);
            e.object = object.blockNumber();
            if (sensibleExclusion(e, t)) {
                exclusions.append(e);
                // Its lines have a band: they are never laid out in place.
                quickAllowed = false;
            }
        }
        // Pictures placed against the page of the paragraph's first line,
        // and those of later paragraphs that stand on this page by now.
        placePicturesAhead(t);
        for (int index : pagePicturesOfBlock.value(n)) {
            const std::optional<BxFloatExclusion> e = pagePictureExclusion(index, n, t + before);
            if (placedAhead.contains(index)) {
                // Placed ahead where the pass before found its paragraph:
                // should the lines before have moved the paragraph to
                // another page, the picture stands there now, and the
                // lines wrap round it there.
                if (!e || std::abs(aheadRoomTops.value(index) - e->top) < 0.01)
                    continue;
                exclusions.removeIf([index](const BxFloatExclusion &x) { return x.picture == index; });
                aheadRoomTops.insert(index, e->top);
                exclusions.append(*e);
                picturesMoved.append({index, n, t + before, e->top, pageOf(t)});
                continue;
            }
            // Its paragraph comes before the page it was placed ahead on:
            // the picture stands here, and not again there.
            placedAhead.insert(index);
            if (!e)
                continue;
            aheadRoomTops.insert(index, e->top);
            exclusions.append(*e);
            quickAllowed = false;
            // One that reaches above its paragraph, beside lines laid out
            // before it on its page: they wrap round it in a second pass.
            const qreal pageStart = pageOf(t) * d->pageHeight;
            if (picturesAhead.isEmpty() && d->pageHeight > 1 && e->top < t - 0.01 && t > pageStart + 0.01
                && e->bottom > pageStart)
                picturesAboveAnchors.append({index, n, t + before, e->top});
        }
        for (int index : floatsOfBlock.value(n)) {
            const BxFloatingObject &f = xdoc->floats.at(index);
            BxFloatExclusion e;
            const QMarginsF gaps = pictureWrapGaps(f);
            e.top = t + before + f.y - gaps.top();
            e.bottom = t + before + f.y + f.height + gaps.bottom();
            e.side = f.floatRight;
            e.width = f.floatRight == 1 ? f.width + gaps.left() : f.width + gaps.right() + f.x;
            e.topAndBottom = f.wrapsTopAndBottom;
            if (f.floatRight != 1) {
                // Its room across, should the lines stand on both sides.
                e.left = d->leftMargin + f.x - gaps.left();
                e.right = d->leftMargin + f.x + f.width + gaps.right();
                e.sides = int(pictureWrapSides(f));
            }
            exclusions.append(e);
            d->floatTops.insert(index, t + before + f.y);
            if (!f.hasAnchorParaFormat)
                stays = true;
            // Word puts the text below a picture after the line of the
            // paragraph that held its anchor.
            if (d->docxMode && f.hasAnchorParaFormat && !f.anchorFont.family().isEmpty()) {
                const qreal a = f.anchorLineHeight > 0
                                    ? f.anchorLineHeight
                                    : naturalLineHeight(pointFont(f.anchorFont)) * f.anchorLineFactor;
                if (a > f.y)
                    anchorLine = qMax(anchorLine, a);
            }
        }
        for (int i = exclusions.size() - 1; i >= 0; --i) {
            // An object the lines of one column passed may still stand
            // beside a later column of its page.
            const BxFloatExclusion &e = exclusions.at(i);
            if (e.bottom <= t && !(e.shape && columns > 1 && pageOf(qMax(e.top, 0.0)) == pageOf(t)))
                exclusions.removeAt(i);
        }
        qreal lowest = t;
        bool topAndBottom = false;
        bool active = false;
        // The first line the pictures reach, from the paragraph's first line.
        qreal reached = -1;
        int besideLines = 0;
        BxWrapBand sides;
        for (const BxFloatExclusion &e : std::as_const(exclusions)) {
            if (!e.shape && e.top < t + 10000 && e.bottom > t) {
                active = true;
                ++besideLines;
                sides = e.right > e.left ? wrapBand(e.left, e.right, BxWrapSides(e.sides), lineLeft, lineWidth)
                                         : BxWrapBand();
                const qreal from = qMax(e.top - (t + before), 0.0);
                reached = reached < 0 ? from : qMin(reached, from);
                if (e.side == 1)
                    bandRight = qMax(bandRight, e.width);
                else
                    bandLeft = qMax(bandLeft, e.width);
                lowest = qMax(lowest, e.bottom);
                topAndBottom = topAndBottom || e.topAndBottom;
            }
        }
        if (active) {
            if (!topAndBottom && lineWidth > bandLeft + bandRight) {
                // The lines wholly above the pictures take the full width.
                bandTop = reached;
                bandHeight = lowest - t;
                // Beside one picture with room on both sides, they stand
                // on both.
                if (besideLines == 1 && sides.splits()) {
                    bandGapFrom = sides.gapFrom;
                    bandGapTo = sides.gapTo;
                    bandLeft = bandRight = 0;
                }
            } else {
                bandLeft = bandRight = 0;
                if (!stays && t < lowest)
                    d->cursorY = lowest + anchorLine;
            }
        }
        // Beside the drawing objects where pictures leave the paragraph
        // whole; one it starts within that leaves no room beside it (or
        // wants the lines below it) puts the paragraph below it, and the
        // paragraph's own object puts its lines below it instead.
        const BxShapeBand shapes = active ? BxShapeBand() : shapeBand(exclusions, n, t + before, lineLeft, lineWidth);
        if (shapes.top >= 0) {
            if (shapes.below && !shapes.own && shapes.top <= 0) {
                d->cursorY = t + before + shapes.bottom;
            } else {
                bandTop = shapes.top;
                bandHeight = shapes.bottom;
                bandSkip = shapes.below;
                bandLeft = shapes.left;
                bandRight = shapes.right;
                bandGapFrom = shapes.gapFrom;
                bandGapTo = shapes.gapTo;
            }
        }
    }

    bool everyLine = false;
    const qreal markShift = markShiftFor(block, format, &everyLine);
    d->listMarkShift[n] = markShift;
    if (format.intProperty(P::HwpxKeepFlags) & 1)
        sawKeepWithNext = true;
    d->cursorY += before;
    const bool cacheable = bandHeight <= 0;
    qreal height = layoutLines(block, layout, format, lineWidth, bandLeft, bandRight, bandHeight,
                               cacheable, markShift, everyLine, false, bandTop, bandSkip, bandGapFrom,
                               bandGapTo);
    qreal blockX = columnLeft(columnIndex) + leftIndent;

    if (format.stringProperty(P::BxStyleName) == QLatin1String("Footnote")) {
        d->blockTops[n] = d->cursorY;
        d->blockLefts[n] = blockX;
        d->blockWidths[n] = lineWidth;
        int number = 0;
        int k = 0;
        while (k < text.size() && text.at(k).isDigit())
            ++k;
        if (k > 0)
            number = text.left(k).toInt();
        footnotes.append({n, height, number, text});
        return;
    }

    // A picture of a floating text box stands where the box puts it and
    // takes no room in the flow.
    const QStringList place = format.stringProperty(P::BxBoxPicturePlace).split(QLatin1Char('|'));
    const QSizeF pictureSize = place.size() == 4 ? pictureParagraphSize(block) : QSizeF();
    if (pictureSize.width() > 0 && pictureSize.height() > 0) {
        const int page = d->pageHeight > 1 ? int(d->cursorY / d->pageHeight + 1e-9) : 0;
        // Offsets from a file: not a number is 0, and none reaches beyond
        // a page's length.
        auto offset = [](const QString &text) {
            const qreal v = text.toDouble();
            return v < 0 ? -boundedLength(-v, MaxLength) : boundedLength(v, MaxLength);
        };
        const qreal offsetY = offset(place.at(2));
        qreal y = page * d->pageHeight + offsetY;
        if (place.at(0) == QLatin1String("PAPER"))
            y -= d->topMargin;
        else if (place.at(0) == QLatin1String("PARA"))
            y = offsetY + paragraphTopOfBox(block);
        qreal x = offset(place.at(3));
        if (place.at(1) != QLatin1String("PAPER"))
            x += d->leftMargin;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(QPointF(0, line.y()));
        }
        d->blockTops[n] = y;
        d->blockLefts[n] = x;
        d->blockWidths[n] = pictureSize.width();
        d->blockHeights[n] = height;
        closePictureRow();
        anythingPlaced = true;
        return;
    }

    // Note references on this paragraph's page.
    if (d->hadFootnotes) {
        const int page = pageOf(d->cursorY);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().anchorHref();
            if (!href.startsWith(QLatin1String("#fn-")))
                continue;
            bool ok = false;
            const int number = href.mid(4).toInt(&ok);
            if (ok)
                noteNumberPage.insert(number, page);
            const QString t = fragment.text().trimmed();
            if (!t.isEmpty())
                noteTextPage.insert(t, page);
        }
    }

    // Picture rows: small picture-only paragraphs stand side by side.
    if (!pageBreak && columns == 1 && isObjectOnly(text.trimmed()) && text.trimmed().size() == 1) {
        qreal pictureWidth = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (cf.isImageFormat()) {
                pictureWidth = cf.toImageFormat().width();
                break;
            }
        }
        const int group = format.intProperty(P::BxWordPictureGroup);
        if (pictureWidth > 0
            && (group != 0 ? pictureWidth <= d->contentWidth : pictureWidth <= 0.6 * d->contentWidth)) {
            const qreal pictureGap = group != 0 ? 0 : 6;
            const bool continues = rowFirstWidth >= 0
                                   && (group != 0 ? rowGroup == group
                                                  : rowGroup == 0
                                                        && std::abs(pictureWidth - rowFirstWidth) < 2);
            if (continues) {
                if (d->contentWidth + 0.5 < rowUsed + pictureGap + pictureWidth) {
                    rowTop += rowHeight;
                    rowUsed = 0;
                    rowHeight = 0;
                }
            } else {
                rowTop = d->cursorY;
                rowUsed = 0;
                rowHeight = 0;
                rowFirstWidth = pictureWidth;
                rowGroup = group;
            }
            const int page = pageOf(rowTop);
            if (rowTop - page * d->pageHeight > 0.5 && rowTop + height > bodyBottomOf(page) + 0.01) {
                rowTop = (page + 1) * d->pageHeight;
                rowHeight = 0;
                rowUsed = 0;
                pageIndex = page + 1;
                d->numPages = qMax(d->numPages, pageIndex + 1);
                pageTop = columnTop = pageIndex * d->pageHeight;
            }
            d->blockTops[n] = rowTop;
            d->blockLefts[n] = d->leftMargin + (rowUsed > 0 ? rowUsed + pictureGap : 0);
            d->blockWidths[n] = pictureWidth;
            rowUsed += pictureWidth + (rowUsed > 0 ? pictureGap : 0);
            rowHeight = qMax(rowHeight, height);
            d->cursorY = rowTop + rowHeight;
            if (d->cursorY > pageTop + d->pageHeight) {
                pageIndex = int((d->cursorY - 0.01) / d->pageHeight);
                d->numPages = qMax(d->numPages, pageIndex + 1);
                pageTop = columnTop = pageIndex * d->pageHeight;
            }
            columnsBottom = qMax(columnsBottom, d->cursorY);
            anythingPlaced = true;
            return;
        }
    }
    closePictureRow();

    // Flow placement.
    const qreal offset = d->cursorY - pageTop;
    const qreal fit = paragraphFitHeight(block, layout, height, d->docxMode);
    const bool fits = !(body < fit + offset && offset > 0.01);
    if (columns > 1) {
        if (!fits && fit <= body) {
            nextColumnOrPage();
            blockX = columnLeft(columnIndex) + leftIndent;
            // A column of another width breaks the lines again, and so do
            // the objects standing in the column's way: the lines go round
            // them, or below them.
            const qreal newWidth = lineWidthInColumn();
            const BxShapeBand shapes = shapeBand(exclusions, n, d->cursorY, blockX, newWidth);
            if (shapes.top >= 0 && shapes.below && !shapes.own && shapes.top <= 0) {
                d->cursorY += shapes.bottom;
                lineWidth = newWidth;
                height = layoutLines(block, layout, format, lineWidth, 0, 0, 0, true, markShift, everyLine);
            } else if (shapes.top >= 0) {
                lineWidth = newWidth;
                height = layoutLines(block, layout, format, lineWidth, shapes.left, shapes.right, shapes.bottom,
                                     false, markShift, everyLine, false, shapes.top, shapes.below, shapes.gapFrom,
                                     shapes.gapTo);
            } else if (std::abs(newWidth - lineWidth) > 0.01) {
                lineWidth = newWidth;
                height = layoutLines(block, layout, format, lineWidth, 0, 0, 0, true, markShift, everyLine);
            }
        }
    } else if (body < fit + offset && layout->lineCount() > 1 && !text.contains(QChar::ObjectReplacementCharacter)) {
        height += splitLinesAcrossPages(layout, d->cursorY, d->cursorY, block, before);
    } else if (!fits && fit <= body) {
        newPage();
        // The authoring program keeps the space before at a page top.
        if (d->hasAuthoredLineStarts)
            d->cursorY += before;
        blockX = columnLeft(0) + leftIndent;
    }

    d->blockTops[n] = d->cursorY;
    d->blockLefts[n] = blockX;
    d->blockWidths[n] = lineWidth;
    d->blockHeights[n] = height;
    // The paragraph's own objects move with it to a new page or column.
    for (BxFloatExclusion &e : exclusions) {
        if (!e.shape || e.block != n)
            continue;
        std::optional<BxShapeWrap> wrap;
        if (e.picture >= 0) {
            wrap = pagePictureWrap(xdoc->floats.at(e.picture), d->cursorY, d->shapePage());
        } else {
            const QTextBlock object = e.object == n ? block : block.document()->findBlockByNumber(e.object);
            wrap = shapeWrap(object.blockFormat(), QPointF(blockX, d->cursorY + d->topMargin), d->shapePage());
        }
        if (wrap) {
            e.top = wrap->room.top() - d->topMargin;
            e.bottom = wrap->room.bottom() - d->topMargin;
            e.left = wrap->room.left();
            e.right = wrap->room.right();
        }
    }
    if (columns > 1) {
        if (std::abs(balanceTop - columnTop) > 0.01)
            balanceList.clear();
        balanceTop = columnTop;
        balanceList.append({n, before, height, after, blockX - columnLeft(columnIndex)});
    }
    if (hasVisibleSide(border))
        d->paraBorderHeights.insert(n, height);
    if (format.intProperty(P::BxDropCap) > 0)
        d->dropCapBlocks.insert(n);

    d->cursorY += height + after;
    if (d->cursorY > pageTop + d->pageHeight) {
        pageIndex = int((d->cursorY - 0.01) / d->pageHeight);
        d->numPages = qMax(d->numPages, pageIndex + 1);
        pageTop = columnTop = pageIndex * d->pageHeight;
    }
    columnsBottom = qMax(columnsBottom, d->cursorY);
    anythingPlaced = true;
}

void BxLayoutPass::placeFootnotes()
{
    if (footnotes.isEmpty())
        return;
    const int lastPage = d->numPages - 1;
    QList<int> pageOfNote(footnotes.size(), -1);
    for (int i = 0; i < footnotes.size(); ++i) {
        const Footnote &note = footnotes.at(i);
        for (int len = qMin(8, int(note.text.size())); len >= 1 && pageOfNote[i] < 0; --len) {
            const auto it = noteTextPage.constFind(note.text.left(len));
            if (it != noteTextPage.constEnd())
                pageOfNote[i] = *it;
        }
        if (pageOfNote[i] < 0 && note.number > 0 && noteNumberPage.contains(note.number))
            pageOfNote[i] = noteNumberPage.value(note.number);
    }
    for (int i = 0; i < footnotes.size(); ++i) {
        if (pageOfNote[i] >= 0)
            continue;
        for (int j = i + 1; j < footnotes.size(); ++j) {
            if (pageOfNote[j] >= 0) {
                pageOfNote[i] = pageOfNote[j];
                break;
            }
        }
        if (pageOfNote[i] < 0)
            pageOfNote[i] = i > 0 ? pageOfNote[i - 1] : lastPage;
    }
    const qreal separatorGap = d->customFootnoteSeparator ? d->footnoteSeparatorGap + 0.8 : 5.0;
    const qreal spacing = d->customFootnoteSeparator ? d->footnoteSpacing : 0.0;
    QMap<int, QList<int>> byPage;
    for (int i = 0; i < footnotes.size(); ++i)
        byPage[pageOfNote[i]].append(i);
    for (auto it = byPage.constBegin(); it != byPage.constEnd(); ++it) {
        int p = it.key();
        qreal total = 0;
        for (int i : it.value())
            total += footnotes.at(i).height;
        total += (it.value().size() - 1) * spacing;
        if (p == lastPage && body < qMax(d->cursorY - p * d->pageHeight, 0.0) + 10 + total) {
            d->numPages = qMax(d->numPages, p + 2);
            ++p;
        }
        qreal top = p * d->pageHeight + body - total;
        d->cursorY = qMax(d->cursorY, p * d->pageHeight + body);
        d->footnoteSeparatorTops.append(top - separatorGap);
        for (int i : it.value()) {
            d->blockTops[footnotes.at(i).block] = top;
            d->blockLefts[footnotes.at(i).block] = d->leftMargin;
            top += footnotes.at(i).height + spacing;
        }
    }
}

bool BxLayoutPass::findKeepWithNextMoves()
{
    if (!sawKeepWithNext || d->columnCount > 1 || d->pageHeight <= 0)
        return false;
    struct Entry
    {
        int block;
        bool keep;
        bool breakBefore;
        int firstPage;
        int lastPage;
    };
    auto linePage = [this](const QTextBlock &b, bool last) {
        const int n = b.blockNumber();
        const QTextLayout *layout = b.layout();
        if (!layout || layout->lineCount() == 0 || n >= d->blockTops.size())
            return -1;
        const QTextLine line = layout->lineAt(last ? layout->lineCount() - 1 : 0);
        return int((line.y() + d->blockTops.at(n) + line.height() / 2) / d->pageHeight + 1e-9);
    };
    QList<Entry> entries;
    bool anyKeep = false;
    QTextFrame *root = d->doc->rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            if (table->rows() < 1 || table->columns() < 1)
                continue;
            const QTextBlock first = d->doc->findBlock(table->cellAt(0, 0).firstPosition());
            const QTextBlock last = d->doc->findBlock(table->cellAt(table->rows() - 1, 0).lastPosition());
            entries.append({-1, false,
                            bool(first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore),
                            linePage(first, false), linePage(last, true)});
            continue;
        }
        if (it.currentFrame())
            continue;
        const QTextBlock b = it.currentBlock();
        const QTextBlockFormat f = b.blockFormat();
        if (f.intProperty(P::BxColumnsFromHere) > 1)
            return false;
        if (f.stringProperty(P::BxStyleName) == QLatin1String("Footnote"))
            continue;
        if (b.length() <= 1 && f.hasProperty(P::BxStructuralSpacer))
            continue;
        const int firstPage = linePage(b, false);
        if (firstPage < 0)
            continue;
        const bool keep = f.intProperty(P::HwpxKeepFlags) & 1;
        anyKeep = anyKeep || keep;
        entries.append({b.blockNumber(), keep,
                        bool(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore), firstPage,
                        linePage(b, true)});
    }
    if (!anyKeep)
        return false;
    bool added = false;
    for (int i = 0; i + 1 < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        const Entry &next = entries.at(i + 1);
        if (e.block < 0 || !e.keep || next.breakBefore || next.firstPage < 0
            || e.lastPage >= next.firstPage)
            continue;
        int j = i;
        while (j > 0 && entries.at(j - 1).block >= 0 && entries.at(j - 1).keep
               && entries.at(j).firstPage == entries.at(j - 1).lastPage)
            --j;
        if (j == 0)
            continue;
        if (entries.at(j - 1).lastPage < entries.at(j).firstPage)
            continue;
        if (d->keepBreakBlocks.contains(entries.at(j).block))
            continue;
        d->keepBreakBlocks.insert(entries.at(j).block);
        added = true;
    }
    return added;
}

} // namespace brixo::Doc

namespace brixo::Doc {

// After typing, most edits leave the edited paragraph as tall as before; then
// nothing after it moves and only its own lines need laying out again. Any
// doubt falls back to the full pass.
bool BxTextLayouterPrivate::relayoutChangedBlocksOnly()
{
    if (!doc || !quickPassAllowed || changedBlocks.isEmpty() || relayoutDepth != 0
        || doc->blockCount() != blockTops.size() || blockHeights.size() != blockTops.size())
        return false;
    QList<QTextBlock> blocks;
    for (int n : std::as_const(changedBlocks)) {
        const QTextBlock block = doc->findBlockByNumber(n);
        if (!block.isValid() || blockTable.contains(n) || blockHeights.at(n) < 0)
            return false;
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(BxExtendedDocument::BxStructuralSpacer)
            || format.hasProperty(BxExtendedDocument::BxColumnsFromHere)
            || format.hasProperty(BxExtendedDocument::BxBoxPicturePlace)
            || block.text().contains(QChar::ObjectReplacementCharacter))
            return false;
        if (!QTextCursor(block).currentFrame() || QTextCursor(block).currentFrame() != doc->rootFrame())
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref().startsWith(QLatin1String("#fn-")))
                return false;
        }
        // The quick pass keeps the paragraph's place and width: one whose
        // own format changed since (its indents set in the same edit as its
        // words, which Qt tells as one change of text) is laid out anew.
        const auto laidOut = blockLayoutCache.constFind(block.layout());
        if (laidOut == blockLayoutCache.constEnd() || laidOut->blockFormatIndex != block.blockFormatIndex())
            return false;
        blocks.append(block);
    }
    BxConversionScope scope;
    BxConversionContext::current().lineGapFactor = odtLineGapFactor;
    BxLayoutPass pass(this);
    for (const QTextBlock &block : std::as_const(blocks)) {
        if (!pass.relayoutInPlace(block))
            return false; // the full pass reuses what was laid out here
    }
    dirty = false;
    changedLayouts.clear();
    return true;
}

} // namespace brixo::Doc
