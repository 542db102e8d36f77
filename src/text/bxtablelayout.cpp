// The table phase of the pagination pass: column widths, cell content, row
// heights, rows on pages and the decoration records of every table.

#include "doc/bxcellzone.h"
#include "doc/bxkeptattributes.h"
#include "text/bxcellfills.h"
#include "text/bxcellfit_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxlayoutpass_p.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxpicturedecoder.h"
#include "text/bxscriptruns_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxshapewrap_p.h"
#include "text/bxtableautofit_p.h"
#include "text/bxtablekeys_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

BxCellEdge edgeFrom(QTextFrameFormat::BorderStyle style, qreal width, const QBrush &brush)
{
    BxCellEdge edge;
    if (style == QTextFrameFormat::BorderStyle_None || width <= 0)
        return edge;
    edge.present = true;
    edge.style = int(style);
    edge.width = width;
    edge.color = brush.color();
    return edge;
}
} // namespace

void translateTableLayout(BxTableLayout &t, qreal dx, qreal dy)
{
    t.bounds.translate(dx, dy);
    for (qreal &v : t.rowLines)
        v += dy;
    for (qreal &v : t.columnLines)
        v += dx;
    t.left += dx;
    t.right += dx;
    for (BxCellFill &f : t.cellFills)
        f.rect.translate(dx, dy);
    for (QRectF &r : t.outlinePieces)
        r.translate(dx, dy);
    for (BxCellBorder &b : t.cellBorders)
        b.rect.translate(dx, dy);
    for (auto it = t.cellRects.begin(); it != t.cellRects.end(); ++it)
        it.value().translate(dx, dy);
    for (auto it = t.clippedBlocks.begin(); it != t.clippedBlocks.end(); ++it)
        it.value().translate(dx, dy);
}

// ---------------------------------------------------------------- tables

// The widest one-line advance of a block's text, in the font of its first
// fragment; kept with the block's cached lines.
qreal BxLayoutPass::naturalAdvance(const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    auto cached = layout ? d->blockLayoutCache.find(layout) : d->blockLayoutCache.end();
    if (cached != d->blockLayoutCache.end() && cached->naturalAdvance >= 0
        && cached->revision == block.revision())
        return cached->naturalAdvance;
    QFont font = block.charFormat().font();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid()) {
            font = it.fragment().charFormat().font();
            break;
        }
    }
    const qreal advance = QFontMetricsF(pointFont(font)).horizontalAdvance(block.text());
    if (cached != d->blockLayoutCache.end() && cached->revision == block.revision())
        cached->naturalAdvance = advance;
    return advance;
}

void BxLayoutPass::applyPictureZones(QTextTable *table, BxTableLayout &layout)
{
    const QString text = table->format().stringProperty(P::BxTableCellZones);
    if (text.isEmpty())
        return;
    layout.cellFills.removeIf([](const BxCellFill &fill) { return !fill.image.isNull(); });
    auto cached = d->zoneImageCache.constFind(text);
    if (cached == d->zoneImageCache.constEnd()) {
        QList<BxTextLayouterPrivate::ZonePicture> pictures;
        const QList<BxCellZone> zones =
            cellZonesFromJson(QJsonDocument::fromJson(text.toUtf8()).array());
        for (const BxCellZone &zone : zones) {
            const QString fill = QString::fromUtf8(zone.fill);
            // Only a plain picture over the whole zone; effects are not drawn.
            if (zone.image.isEmpty()
                || xmlElementAttribute(fill, QStringLiteral("hc:imgBrush"), QStringLiteral("mode"))
                       != QLatin1String("TOTAL")
                || !imageAttributeIs(fill, QStringLiteral("bright"), QStringLiteral("0"))
                || !imageAttributeIs(fill, QStringLiteral("contrast"), QStringLiteral("0"))
                || !imageAttributeIs(fill, QStringLiteral("alpha"), QStringLiteral("0"))
                || !imageAttributeIs(fill, QStringLiteral("effect"), QStringLiteral("REAL_PIC")))
                continue;
            const QImage image = brixo::Doc::decodePicture(zone.image);
            if (!image.isNull())
                pictures.append({zone.r0, zone.c0, zone.r1, zone.c1, image});
        }
        cached = d->zoneImageCache.insert(text, pictures);
    }
    d->zonesUsed.insert(text);
    for (const BxTextLayouterPrivate::ZonePicture &picture : *cached) {
        QRectF area;
        for (auto it = layout.cellRects.constBegin(); it != layout.cellRects.constEnd(); ++it) {
            const int r = it.key().first;
            const int c = it.key().second;
            if (r >= picture.r0 && r <= picture.r1 && c >= picture.c0 && c <= picture.c1)
                area = area.united(it.value());
        }
        if (area.isNull())
            continue;
        BxCellFill fill;
        fill.rect = area;
        fill.image = picture.image;
        layout.cellFills.append(fill);
    }
}

QList<qreal> BxLayoutPass::columnWidthsOf(QTextTable *table, qreal available, bool topLevel,
                                          qreal roomToRight) const
{
    const int n = qMax(table->columns(), 1);
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const qreal pad = qMax(format.cellPadding(), 0.0);
    QList<qreal> widths(n, 0.0);
    int fixedCount = 0;
    qreal totalFixed = 0;
    // A column stated as a share of the room (a new table's, or one whose
    // columns were made equal) is that share of it, as the model saves it.
    for (int j = 0; j < n && j < constraints.size(); ++j) {
        const QTextLength &l = constraints.at(j);
        const qreal stated = l.type() == QTextLength::FixedLength        ? l.rawValue()
                             : l.type() == QTextLength::PercentageLength ? available * l.rawValue() / 100.0
                                                                         : 0.0;
        if (stated > 0 && std::isfinite(stated)) {
            widths[j] = stated;
            ++fixedCount;
            totalFixed += widths.at(j);
        }
    }
    auto scaleTo = [&widths](qreal limit) {
        qreal sum = 0;
        for (qreal w : std::as_const(widths))
            sum += w;
        if (sum > 0)
            for (qreal &w : widths)
                w *= limit / sum;
    };

    if (!topLevel) {
        // A nested table takes the widths stored for it, or shares its cell.
        qreal sum = totalFixed;
        if (fixedCount < n) {
            const QVariantList stated = format.property(P::BxNestedColumnWidths).toList();
            bool usable = stated.size() == n;
            for (const QVariant &v : stated)
                usable = usable && v.toDouble() > 0;
            if (usable) {
                sum = 0;
                for (int j = 0; j < n; ++j) {
                    widths[j] = stated.at(j).toDouble();
                    sum += widths.at(j);
                }
            } else {
                sum = 0;
                for (qreal &w : widths) {
                    if (w <= 0)
                        w = available / n;
                    sum += w;
                }
            }
        }
        // Word and ODT let a nested table run past its cell up to the right
        // edge of the page content before they shrink it.
        const qreal limit = d->docxMode || d->odtMode ? qMax(available, roomToRight) : available;
        if (sum > limit + 0.5)
            scaleTo(limit);
        return widths;
    }

    if (fixedCount < n || totalFixed <= 0) {
        // Columns without a width share the room by the width of their text,
        // none wider than 60 percent of it nor narrower than 24 pt.
        const qreal cap = n > 1 ? available * 0.6 : available;
        QList<qreal> natural(n, 0.0);
        qreal naturalSum = 0;
        for (int l = 0; l < n; ++l) {
            if (widths.at(l) > 0)
                continue;
            qreal g = 0;
            for (int r = 0; r < table->rows(); ++r) {
                const QTextTableCell cell = table->cellAt(r, l);
                if (!cell.isValid() || cell.column() != l || cell.columnSpan() != 1)
                    continue;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (block.isValid())
                        g = qMax(g, naturalAdvance(block));
                }
            }
            natural[l] = qMax(qMin(2 * pad + g, cap), 2 * pad + 24);
            naturalSum += natural.at(l);
        }
        const qreal free = qMax(available - totalFixed, 0.0);
        for (int l = 0; l < n; ++l) {
            if (widths.at(l) > 0)
                continue;
            widths[l] = naturalSum > 0 && free > 0 ? free * natural.at(l) / naturalSum
                                                   : available / n;
        }
        qreal sum = 0;
        for (qreal w : std::as_const(widths))
            sum += w;
        if (sum > available + 1)
            scaleTo(available);
    } else if (totalFixed > available + 1
               && !(d->hasAuthoredLineStarts && totalFixed <= available + d->rightMargin)) {
        // Stated widths wider than the page shrink to it, unless the file's
        // own line breaks let the table run into the right margin.
        scaleTo(available);
    }
    return widths;
}

CellContent BxLayoutPass::layoutCellContent(const QTextTableCell &cell, qreal x, qreal width,
                                            int depth, bool tight)
{
    CellContent content;
    int children = 0;
    qreal trailingAfter = 0;
    int lastText = -1; // the paragraph that ends the cell, when one does
    const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
    // The cell's content in order: its paragraphs and nested tables. Tables
    // nested beyond the limit give their paragraphs to this cell, one below
    // the other, so that their text still stands where it belongs.
    struct Item
    {
        QTextFrame *frame = nullptr;
        QTextBlock block;
    };
    QList<Item> items;
    std::function<void(QTextFrame *)> flatten = [&](QTextFrame *frame) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame())
                flatten(child);
            else
                items.append({nullptr, it.currentBlock()});
        }
    };
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        QTextFrame *child = it.currentFrame();
        if (child && depth >= MaxTableNesting && qobject_cast<QTextTable *>(child)) {
            ++children;
            flatten(child);
        } else {
            items.append({child, child ? QTextBlock() : it.currentBlock()});
        }
    }
    for (const Item &item : std::as_const(items)) {
        if (QTextFrame *child = item.frame) {
            ++children;
            auto *nested = qobject_cast<QTextTable *>(child);
            if (!nested)
                continue;
            qreal h = 0;
            QList<Placed> placed;
            QList<QPair<QTextTable *, BxTableLayout>> deeper;
            const qreal outerOrigin = tableOriginX;
            tableOriginX = x;
            BxTableLayout t = layoutTable(nested, 0, width, content.height, false, depth + 1, &h,
                                          &placed, &deeper);
            tableOriginX = outerOrigin;
            const int first = content.blocks.size();
            // The table's blocks come placed from the table's own top, which
            // stands below the cell's content before it.
            for (Placed p : std::as_const(placed)) {
                p.y += content.height;
                content.blocks.append(p);
            }
            for (int k = 0; k < deeper.size(); ++k)
                content.tableFirstBlocks.append(first);
            content.tables += deeper;
            content.tables.append({nested, t});
            content.tableFirstBlocks.append(first);
            content.height += h;
            // A cell that ends with the table ends above the table's line gap.
            trailingAfter = qMin(boundedLength(nested->format().doubleProperty(P::BxTableLineGap), body), h);
            lastText = -1;
            continue;
        }
        const QTextBlock block = item.block;
        if (!block.isValid())
            continue;
        QTextLayout *layout = block.layout();
        const int n = block.blockNumber();
        if (!layout || n < 0 || n >= d->blockTops.size())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        const qreal left = qMax(format.leftMargin(), 0.0);
        const qreal right = qMax(format.rightMargin(), 0.0);
        const qreal lineWidth = qMax(width - left - right, 1.0);
        const qreal markShift = markShiftFor(block, format);
        d->listMarkShift[n] = markShift;
        BxCellFitInput fit;
        fit.usable = lineWidth;
        fit.markWidth = markShift;
        fit.docxMode = d->docxMode;
        if (fitCellParagraph(block, layout, cellFormat, fit))
            d->blockLayoutCache.remove(layout);
        const auto [before, after] = cellParagraphSpacing(format);
        const qreal h = layoutLines(block, layout, format, lineWidth, 0, 0, 0, true, markShift, false,
                                    isSqueezeParagraph(block, cellFormat))
                        + imageHolderLine(block);
        ++children;
        if (block.length() <= 1 && format.hasProperty(P::BxStructuralSpacer)) {
            // An empty paragraph that only keeps a nested table apart takes
            // no room.
            content.blocks.append({n, left, content.height + before, lineWidth, 0});
            continue;
        }
        content.height += before;
        lastText = int(content.blocks.size());
        content.blocks.append({n, left, content.height, lineWidth, h});
        content.height += h + after;
        // A Word cell holds its last paragraph's space after as well.
        trailingAfter = d->docxMode ? 0 : after;
    }
    // Otherwise the cell ends at its last paragraph's text, not below its
    // spacing.
    content.height -= trailingAfter;
    // Only a cell that holds nothing but one line of text shrinks to its type's
    // ink.
    if (tight && children == 1 && content.blocks.size() == 1) {
        Placed &only = content.blocks.first();
        const QTextBlock block = d->doc->findBlockByNumber(only.block);
        QTextLayout *layout = block.layout();
        if (layout->lineCount() == 1 && block.length() > 1 && !usesAuthoredFixedPitch(block)) {
            // The measure shapes the text: it is kept with the block's lines.
            auto cached = d->blockLayoutCache.find(layout);
            QPair<qreal, qreal> ink(0, std::numeric_limits<qreal>::max());
            if (cached != d->blockLayoutCache.end() && cached->tightHeight >= 0) {
                ink = {cached->tightTop, cached->tightHeight};
            } else {
                ink = tightTextExtent(block);
                if (cached != d->blockLayoutCache.end()) {
                    cached->tightTop = ink.first;
                    cached->tightHeight = ink.second;
                }
            }
            if (ink.second < only.height) {
                // The line moves up with its ink, which then stands inside
                // the cell.
                content.height -= only.height - ink.second;
                only.height = ink.second;
                only.y -= ink.first;
            }
        }
    }
    // Nor below the gap under its last line.
    if (lastText >= 0) {
        Placed &last = content.blocks[lastText];
        const QTextBlock block = d->doc->findBlockByNumber(last.block);
        last.trim = qMin(trailingLineGap(block, block.layout(), last.height, d->docxMode),
                         last.height);
        content.height -= last.trim;
    }
    return content;
}

// The ink of a one-line cell as (where it starts below the line's top, its
// height): from the top of its fonts' tallest letters to the foot of their
// deepest, with a point of air above and below. It is the fonts' measure,
// not that of the letters the cell holds, so cells of one type are of one
// height whatever they say, and no glyph reaches past its cell. A lone short
// label then sits in a row no taller than its type needs.
QPair<qreal, qreal> BxLayoutPass::tightTextExtent(const QTextBlock &block) const
{
    // Capitals, ascenders, descenders and a Hangul syllable.
    static const QString reach = QStringLiteral("Hdgjpy\uAC00");
    const QTextLine line = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
    if (!line.isValid())
        return {0, std::numeric_limits<qreal>::max()};
    const qreal baseline = line.y() + line.ascent();
    qreal top = 0;
    qreal bottom = 0;
    bool measured = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.charFormat().isImageFormat())
            continue;
        const QRectF box = QFontMetricsF(pointFont(fragment.charFormat().font())).tightBoundingRect(reach);
        if (box.isEmpty())
            continue;
        top = measured ? qMin(top, box.top()) : box.top();
        bottom = measured ? qMax(bottom, box.bottom()) : box.bottom();
        measured = true;
    }
    if (!measured)
        return {0, std::numeric_limits<qreal>::max()};
    const qreal inkTop = qMax(baseline + top - 1, 0.0);
    return {inkTop, baseline + bottom + 1 - inkTop};
}

namespace {

struct CellWork
{
    QTextTableCell cell;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    CellContent content;
    BxCellPaddings pad; // the top one with the rule above the row
    QTextCharFormat::VerticalAlignment align = QTextCharFormat::AlignTop;
    qreal contentTop = 0;
    qreal splitOffset = 0; // centring of a middle-aligned cell's continuation
    QList<qreal> startY;   // block offsets before any moved past a page bottom
    bool placed = false;
};

// A row with nothing in it still takes this much room.
constexpr qreal MinEmptyRowHeight = 10.0;

bool tableDebug()
{
    return qEnvironmentVariableIsSet("BX_TBL_DEBUG");
}

// The width of a border that is really drawn.
qreal styledBorderWidth(QTextFrameFormat::BorderStyle style, qreal width)
{
    return width > 0 && style != QTextFrameFormat::BorderStyle_None ? width : 0;
}

// The space a caption below the table asks for, or -1 without one.
qreal bottomCaptionGap(const QTextTable *table)
{
    QTextBlock block = table->document()->findBlock(table->lastPosition() + 1);
    while (block.isValid() && block.text().isEmpty()
           && block.blockFormat().intProperty(BxExtendedDocument::BxStructuralSpacer) == 1)
        block = block.next();
    if (!block.isValid())
        return -1;
    const QStringList parts = block.blockFormat()
                                  .stringProperty(BxExtendedDocument::BxCaptionRaw)
                                  .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (!parts.contains(QStringLiteral("side=BOTTOM")))
        return -1;
    qreal gap = -1;
    for (const QString &part : parts) {
        if (!part.startsWith(QLatin1String("gap=")))
            continue;
        bool ok = false;
        const double v = part.mid(4).toDouble(&ok);
        if (ok && v >= 0)
            gap = v / 100.0;
    }
    return gap;
}

// Sums up the texts and formats of the blocks from first to last: any edit
// of a text, a character, paragraph or cell format, or a block added or
// taken away changes it.
void stampBlocks(quint64 &stamp, QTextBlock block, const QTextBlock &last)
{
    auto mix = [&stamp](quint64 v) { stamp = (stamp ^ v) * 0x100000001b3ULL; };
    for (; block.isValid(); block = block.next()) {
        mix(quint64(block.revision()));
        mix(quint64(block.length()));
        mix(quint64(block.blockFormatIndex()));
        mix(quint64(block.charFormatIndex()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            mix(quint64(it.fragment().charFormatIndex()));
            mix(quint64(it.fragment().length()));
        }
        if (block == last)
            break;
    }
}

// The stamp of what a table's column widths measure: its own blocks and,
// for automatic widths, a following table that may join it.
quint64 columnWidthStamp(const QTextTable *table, bool autofit)
{
    const QTextDocument *doc = table->document();
    quint64 stamp = 0xcbf29ce484222325ULL;
    stampBlocks(stamp, doc->findBlock(table->firstPosition()), doc->findBlock(table->lastPosition()));
    stamp ^= qHash(doc->defaultFont().key());
    if (!autofit)
        return stamp;
    QTextBlock next = doc->findBlock(table->lastPosition() + 1);
    for (int i = 0; i < 4 && next.isValid(); ++i, next = next.next()) {
        const QTextTable *joined = QTextCursor(next).currentTable();
        if (joined && joined != table) {
            stampBlocks(stamp, doc->findBlock(joined->firstPosition()),
                        doc->findBlock(joined->lastPosition()));
            break;
        }
        stampBlocks(stamp, next, next);
    }
    return stamp;
}

// A table off the text's lines that stands in the flow on lines of its
// own (a Hancom table) keeps its offset from the edge of its column or
// paragraph where it is placed by its left.
qreal flowTableOffset(const QTextTableFormat &format)
{
    if (!format.hasProperty(P::BxTableTreatAsChar) || format.boolProperty(P::BxTableTreatAsChar)
        || (format.alignment() & (Qt::AlignHCenter | Qt::AlignRight)))
        return 0;
    const QHash<QString, QString> pos = parseRawAttributes(format.stringProperty(P::BxTableFloatPosRaw));
    const QString relation = pos.value(QStringLiteral("horzRelTo"));
    if ((relation != QLatin1String("PARA") && relation != QLatin1String("COLUMN"))
        || pos.value(QStringLiteral("horzAlign"), QStringLiteral("LEFT")) != QLatin1String("LEFT"))
        return 0;
    const qreal offset = format.doubleProperty(P::BxTableFloatHorzOffset);
    return std::isfinite(offset) ? qBound(-2000.0, offset, 2000.0) : 0.0;
}

} // namespace

BxTableLayout BxLayoutPass::layoutTable(QTextTable *table, qreal x, qreal available, qreal top,
                                        bool paginate, int depth, qreal *heightOut,
                                        QList<Placed> *placedOut,
                                        QList<QPair<QTextTable *, BxTableLayout>> *nestedOut)
{
    tablesSeen.insert(table);
    BxTableLayout result;
    const int rows = table->rows();
    const int cols = table->columns();
    const QTextTableFormat format = table->format();
    const bool debug = depth == 0 && tableDebug();
    const bool topLevel = depth == 0;
    if (rows < 1 || cols < 1) {
        *heightOut = paginate ? qMax(format.topMargin(), 0.0) + qMax(format.bottomMargin(), 0.0)
                              : 0;
        return result;
    }
    QList<qreal> widths;
    if (debug) {
        qreal totalFixed = 0;
        for (const QTextLength &l : format.columnWidthConstraints())
            if (l.type() == QTextLength::FixedLength && l.rawValue() > 0)
                totalFixed += l.rawValue();
        std::fprintf(stderr, "[tbl] cols=%d totalFixed=%.2f contentW=%.2f\n", cols, totalFixed,
                     d->contentWidth);
    }
    const bool autofit = topLevel && format.boolProperty(P::BxTableAutofit);
    // A left-aligned table in the flow stands at its indent from the text's
    // left edge; a floating one where its place puts it.
    if (topLevel && !(format.alignment() & (Qt::AlignHCenter | Qt::AlignRight))
        && (!format.hasProperty(P::BxTableTreatAsChar) || format.boolProperty(P::BxTableTreatAsChar))) {
        const qreal indent = format.doubleProperty(P::BxTableIndent);
        if (std::isfinite(indent))
            x += qBound(-2000.0, indent, 2000.0);
    }
    const qreal roomToRight = d->leftMargin + d->contentWidth - (tableOriginX + x);
    // The widths measure the cells' texts, which seldom change between
    // passes: the last pass's widths stand while nothing they came from has.
    const quint64 stamp = columnWidthStamp(table, autofit);
    auto cached = d->columnWidthCache.find(table);
    if (cached != d->columnWidthCache.end() && cached->contentStamp == stamp
        && cached->format == format && cached->available == available
        && cached->roomToRight == roomToRight && cached->rightMargin == d->rightMargin
        && cached->tabStop == d->defaultTabStop && cached->docxMode == d->docxMode
        && cached->odtMode == d->odtMode && cached->authoredLines == d->hasAuthoredLineStarts
        && cached->widths.size() == cols) {
        widths = cached->widths;
    } else {
        ++d->columnWidthSolves;
        if (autofit) {
            widths = autofitColumnWidths(table, qMax(format.cellPadding(), 0.0), available,
                                         d->defaultTabStop);
            qreal sum = 0;
            for (qreal w : std::as_const(widths))
                sum += w;
            if (widths.size() != cols)
                widths.clear();
            else if (sum > available + d->rightMargin + 0.5)
                for (qreal &w : widths)
                    w *= available / sum;
        }
        if (widths.isEmpty())
            widths = columnWidthsOf(table, available, topLevel, roomToRight);
        BxColumnWidthEntry entry;
        entry.contentStamp = stamp;
        entry.format = format;
        entry.available = available;
        entry.roomToRight = roomToRight;
        entry.rightMargin = d->rightMargin;
        entry.tabStop = d->defaultTabStop;
        entry.docxMode = d->docxMode;
        entry.odtMode = d->odtMode;
        entry.authoredLines = d->hasAuthoredLineStarts;
        entry.widths = widths;
        d->columnWidthCache.insert(table, entry);
    }
    qreal tableWidth = 0;
    for (qreal w : widths)
        tableWidth += w;
    const qreal slack = available - tableWidth;
    if (topLevel && slack > 0.5) {
        if (format.alignment() & Qt::AlignHCenter)
            x += slack / 2;
        else if (format.alignment() & Qt::AlignRight)
            x += slack;
    }
    QList<qreal> columnX(cols + 1, x);
    for (int c = 0; c < cols; ++c)
        columnX[c + 1] = columnX[c] + widths.at(c);

    const qreal tablePadding = qMax(format.cellPadding(), 0.0);

    // Word draws the rules between rows in the row's own height: the widest
    // border above a row pushes its content down.
    QList<qreal> rowRules(rows + 1, 0.0);
    // Rows of cells the file's own program gave a height (Hangul's) keep
    // its measure: their lines are cut to their type's ink and their
    // borders stand on their edges. Every other row, a row of a table made
    // here among them, is drawn as Word and LibreOffice draw it, with its
    // cells' whole lines and the rule above it inside it, so that it looks
    // the same in every format it is saved in.
    QList<bool> sizedByFile(rows, false);
    for (int r = 0; r < rows && !d->docxMode && topLevel; ++r) {
        for (int c = 0; c < cols && !sizedByFile.at(r); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            sizedByFile[r] = cell.isValid() && cell.row() == r && cell.column() == c
                             && cellSizedByItsFile(cell.format().toTableCellFormat());
        }
    }
    // Where no cell states a line of its own, the table's line is drawn
    // between every two rows (as for a table made here).
    const qreal tableRule = !d->docxMode && tablePenDrawsEveryCell(table)
                                ? styledBorderWidth(format.borderStyle(), format.border())
                                : 0.0;
    if (topLevel) {
        for (int r = 0; r <= rows; ++r) {
            if (!d->docxMode && sizedByFile.at(qMin(r, rows - 1)))
                continue;
            rowRules[r] = tableRule;
            for (int c = 0; c < cols; ++c) {
                if (r < rows) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.isValid() && cell.row() == r) {
                        const QTextTableCellFormat f = cell.format().toTableCellFormat();
                        rowRules[r] = qMax(rowRules.at(r),
                                           styledBorderWidth(f.topBorderStyle(), f.topBorder()));
                    }
                }
                if (r > 0) {
                    const QTextTableCell cell = table->cellAt(r - 1, c);
                    if (cell.isValid() && cell.row() + qMax(cell.rowSpan(), 1) == r) {
                        const QTextTableCellFormat f = cell.format().toTableCellFormat();
                        rowRules[r] = qMax(rowRules.at(r), styledBorderWidth(f.bottomBorderStyle(),
                                                                             f.bottomBorder()));
                    }
                }
            }
        }
    }

    QList<CellWork> work;
    QHash<QPair<int, int>, int> workAt; // (row, column) of every grid position -> its cell
    QList<qreal> rowHeights(rows, 0.0);
    const QList<qreal> userHeights = d->q->tableRowHeights(table);
    // Rows that keep their stated height whatever their text: the height
    // each keeps, or none.
    QList<qreal> exactHeights(rows, -1.0);
    {
        const QVariantList exactRows = format.property(P::BxTableExactRows).toList();
        const QVariantList nestedHeights = format.property(P::BxNestedRowHeights).toList();
        for (int r = 0; r < rows && r < exactRows.size(); ++r) {
            const qreal stated = topLevel ? userHeights.value(r) : nestedHeights.value(r).toDouble();
            if (exactRows.at(r).toBool() && stated > 0)
                exactHeights[r] = boundedLength(stated, body);
        }
    }
    const auto exactRow = [&exactHeights](int r) { return exactHeights.at(r) > 0; };
    for (int r = 0; r < rows; ++r) {
        if (r < userHeights.size())
            rowHeights[r] = boundedLength(userHeights.at(r), body);
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            CellWork w;
            w.cell = cell;
            w.row = r;
            w.column = c;
            w.rowSpan = qMax(cell.rowSpan(), 1);
            w.columnSpan = qMax(cell.columnSpan(), 1);
            w.pad = cellPaddings(cell, tablePadding);
            // A padding never takes more than a page body.
            w.pad.top = boundedLength(w.pad.top, body) + rowRules.at(r);
            w.pad.bottom = boundedLength(w.pad.bottom, body);
            w.pad.left = boundedLength(w.pad.left, MaxLength);
            w.pad.right = boundedLength(w.pad.right, MaxLength);
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle
                || cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                w.align = cf.verticalAlignment();
            const int lastColumn = qMin(c + w.columnSpan, cols);
            const qreal cellWidth = columnX[lastColumn] - columnX[c];
            w.content = layoutCellContent(cell, tableOriginX + columnX[c] + w.pad.left,
                                          qMax(cellWidth - w.pad.left - w.pad.right, 1.0), depth,
                                          topLevel && !d->docxMode && cellSizedByItsFile(cf));
            for (Placed &p : w.content.blocks) {
                p.x += columnX[c] + w.pad.left;
                d->blockTable.insert(p.block, table);
                w.startY.append(p.y);
            }
            for (auto &t : w.content.tables)
                translateTableLayout(t.second, columnX[c] + w.pad.left, 0);
            if (w.rowSpan <= 1)
                rowHeights[r] = qMax(rowHeights[r], w.content.height + w.pad.top + w.pad.bottom);
            for (int rr = r; rr < qMin(r + w.rowSpan, rows); ++rr)
                for (int cc = c; cc < lastColumn; ++cc)
                    workAt.insert({rr, cc}, work.size());
            work.append(std::move(w));
        }
    }
    // A cell spanning rows shares what it needs beyond them among its rows.
    for (const CellWork &w : std::as_const(work)) {
        if (w.rowSpan <= 1)
            continue;
        const int last = qMin(w.row + w.rowSpan, rows);
        qreal sum = 0;
        for (int r = w.row; r < last; ++r)
            sum += rowHeights.at(r);
        const qreal need = w.content.height + w.pad.top + w.pad.bottom;
        // Only rows that may grow take a share.
        int growing = 0;
        for (int r = w.row; r < last; ++r)
            growing += exactRow(r) ? 0 : 1;
        if (need > sum && growing > 0)
            for (int r = w.row; r < last; ++r)
                if (!exactRow(r))
                    rowHeights[r] += (need - sum) / growing;
    }
    if (!topLevel) {
        const QVariantList stated = format.property(P::BxNestedRowHeights).toList();
        for (int r = 0; r < qMin(rows, int(stated.size())); ++r)
            rowHeights[r] = qMax(rowHeights.at(r), boundedLength(stated.at(r).toDouble(), body));
    }
    if (topLevel) {
        // An empty row keeps a usable height unless the user sized it or its
        // text keeps the file's own line pitch.
        for (int r = 0; r < rows; ++r) {
            if ((r < userHeights.size() && userHeights.at(r) > 0)
                || rowHeights.at(r) >= MinEmptyRowHeight)
                continue;
            bool fixedPitch = false;
            for (const CellWork &w : std::as_const(work)) {
                if (w.row != r || fixedPitch)
                    continue;
                for (const Placed &p : w.content.blocks) {
                    if (usesAuthoredFixedPitch(d->doc->findBlockByNumber(p.block))) {
                        fixedPitch = true;
                        break;
                    }
                }
            }
            if (!fixedPitch)
                rowHeights[r] = MinEmptyRowHeight;
        }
    }

    // Word documents state a floor per row: one line of a given font.
    if (d->docxMode && topLevel) {
        const QVariantList floors = format.property(P::BxTableRowFloorFonts).toList();
        for (const QVariant &entry : floors) {
            const QVariantMap floor = entry.toMap();
            const int row = floor.value(QStringLiteral("row"), -1).toInt();
            if (row < 0 || row >= rows)
                continue;
            const qreal h = naturalLineHeight(floor.value(QStringLiteral("font")).value<QFont>())
                            * floor.value(QStringLiteral("factor"), 1.0).toDouble();
            if (h > 0)
                rowHeights[row] = qMax(rowHeights.at(row),
                                       boundedLength(floor.value(QStringLiteral("top")).toDouble() + h
                                                         + floor.value(QStringLiteral("bottom")).toDouble()
                                                         + rowRules.at(row),
                                                     body));
        }
    }
    for (int r = 0; r < rows; ++r)
        if (exactRow(r))
            rowHeights[r] = exactHeights.at(r);
    qreal tableHeight = rowRules.at(rows);
    for (qreal h : std::as_const(rowHeights))
        tableHeight += h;

    // Where the table starts, and the page-break mode it asks for.
    const QString breakMode = format.stringProperty(P::BxTablePageBreakRaw);
    bool noneOverflow = false;
    qreal tableTop = top;
    qreal trailingSpace = 0;
    qreal continueTop = 0;
    qreal continueBottom = 0;
    bool rowMaySplit = false;
    const qreal lineGap = format.doubleProperty(P::BxTableLineGap);
    const qreal captionGap = paginate ? bottomCaptionGap(table) : -1;
    if (paginate) {
        const bool noneMode = breakMode == QLatin1String("NONE");
        noneOverflow = noneMode && tableHeight > body
                       && tableHeight <= body + d->bottomMargin;
        const bool cellMode = tableHeight <= body && breakMode == QLatin1String("CELL");
        const qreal offset = d->cursorY - pageTop;
        const qreal remaining = body - offset;
        if (d->pageHeight > 1 && offset > 0 && offset + tableHeight > body
            && (tableHeight <= body || noneOverflow) && (noneMode || cellMode || remaining < 0))
            newPage();
        tableTop = d->cursorY + qMax(format.topMargin(), 0.0)
                   + qMax(format.doubleProperty(P::BxTableOuterTop), 0.0);
        const qreal gapAfter = captionGap >= 0 ? captionGap : qMax(lineGap, 0.0);
        trailingSpace = qMax(format.bottomMargin(), 0.0) + gapAfter
                        + qMax(format.doubleProperty(P::BxTableOuterBottom), 0.0);
        continueTop = qMax(format.doubleProperty(P::BxTableContinueTop), 0.0);
        continueBottom = qMax(format.doubleProperty(P::BxTableContinueBottom), 0.0);
        rowMaySplit = format.boolProperty(P::BxTableAllowRowBreak)
                      || breakMode == QLatin1String("CELL");
    } else {
        // A nested table keeps its outer margins and the line gap below it
        // inside its cell.
        tableTop = top + boundedLength(format.topMargin(), body)
                   + boundedLength(format.doubleProperty(P::BxTableOuterTop), body);
        trailingSpace = boundedLength(format.bottomMargin(), body)
                        + boundedLength(format.doubleProperty(P::BxTableOuterBottom), body)
                        + boundedLength(lineGap, body);
    }

    // Rows joined by a vertically merged cell form a group that moves to the
    // next page together when the whole group fits a page.
    QList<int> groupEnd(rows);
    QList<bool> groupKept(rows, false);
    QList<qreal> groupHeight(rows, 0.0);
    {
        QList<int> reach(rows);
        for (int r = 0; r < rows; ++r)
            reach[r] = r;
        for (const CellWork &w : std::as_const(work))
            reach[w.row] = qMax(reach.at(w.row), w.row + w.rowSpan - 1);
        for (int s = 0; s < rows;) {
            int e = reach.at(s);
            for (int r = s + 1; r <= e && r < rows; ++r)
                e = qMax(e, reach.at(r));
            e = qMin(e, rows - 1);
            qreal h = 0;
            for (int r = s; r <= e; ++r)
                h += rowHeights.at(r);
            const bool keep = !d->docxMode && e > s && h > 0 && body >= h;
            for (int r = s; r <= e; ++r) {
                groupEnd[r] = e;
                groupKept[r] = keep;
                groupHeight[r] = h;
            }
            if (debug && e > s)
                std::fprintf(stderr, "[tbl] group rows %d..%d h=%.1f keep=%d\n", s, e, h,
                             keep ? 1 : 0);
            s = e + 1;
        }
    }

    auto contentSlack = [](const CellWork &w, qreal extent) {
        const qreal slack = extent - w.pad.top - w.pad.bottom - w.content.height;
        if (w.align == QTextCharFormat::AlignMiddle)
            return qMax(slack / 2, 0.0);
        if (w.align == QTextCharFormat::AlignBottom)
            return qMax(slack, 0.0);
        return 0.0;
    };

    // Rows on pages.
    const bool pages = paginate && d->pageHeight > 1;
    QList<qreal> rowTops(rows + 1, tableTop);
    // Where each row ends: the next one's top, unless that row moved on to
    // a later page.
    QList<qreal> rowBottoms(rows, tableTop);
    qreal rowTop = tableTop;
    int tablePage = pageIndex;
    for (int r = 0; r < rows; ++r) {
        const qreal rowH = rowHeights.at(r);
        bool atTop = false;
        if (pages) {
            tablePage = qMax(tablePage, pageOf(rowTop));
            d->numPages = qMax(d->numPages, tablePage + 1);
            atTop = rowTop <= tablePage * d->pageHeight + 0.5;
            const bool inGroup = r > 0 && groupEnd.at(r - 1) >= r && groupKept.at(r);
            const qreal need = !inGroup && groupKept.at(r) ? groupHeight.at(r) : rowH;
            bool maySplit = rowMaySplit && !exactRow(r);
            if (d->docxMode && !exactRow(r)) {
                maySplit = true;
                for (int c = 0; c < cols; ++c) {
                    const int i = workAt.value({r, c}, -1);
                    if (i >= 0 && work.at(i).row == r
                        && work.at(i).cell.format().boolProperty(P::BxCellCantSplit))
                        maySplit = false;
                }
            }
            const qreal bottom = bodyBottomOf(tablePage);
            bool move = false;
            if (inGroup || noneOverflow || (r == 0 && atTop)) {
                move = false;
            } else if (maySplit) {
                if (rowH > 0 && body >= rowH && rowTop + rowH > bottom + 0.01) {
                    // A row that may split stays when some of its text fits.
                    int fitting = 0;
                    for (const CellWork &w : std::as_const(work)) {
                        if (w.row != r || w.rowSpan != 1)
                            continue;
                        const qreal origin = rowTop + w.pad.top + contentSlack(w, rowH);
                        for (const Placed &p : w.content.blocks)
                            if (p.height > 0 && origin + p.y + p.height <= bottom + 0.01)
                                ++fitting;
                    }
                    move = fitting == 0;
                }
            } else {
                move = rowH > 0 && body >= need && rowTop + need > bottom;
            }
            if (move) {
                ++tablePage;
                d->numPages = qMax(d->numPages, tablePage + 1);
                rowTop = tablePage * d->pageHeight + continueTop;
            }
        }
        rowTops[r] = rowTop;
        qreal rowBottom = rowTop + rowH;

        // The cells that start in this row.
        const qreal room = bodyBottomOf(tablePage) - rowTop;
        for (int i = 0; i < work.size(); ++i) {
            CellWork &w = work[i];
            if (w.row != r)
                continue;
            qreal extent = rowH;
            if (w.rowSpan > 1) {
                qreal sum = 0;
                for (int rr = r; rr < qMin(r + w.rowSpan, rows); ++rr)
                    sum += rowHeights.at(rr);
                extent = pages ? qMax(qMin(sum, room), rowH) : sum;
            }
            if (pages && d->docxMode && rowTop < bodyBottomOf(tablePage)
                && rowTop + extent > bodyBottomOf(tablePage) + 0.01)
                extent = room;
            w.contentTop = rowTop + w.pad.top + contentSlack(w, extent);
        }

        // A row crossing the page bottom continues on the next page.
        if (pages) {
            const int p = pageOf(rowTop);
            const qreal fullBottom = rowTop + qMax(rowH, 0.0);
            // A row of exact height is never split: its text stays in it.
            if (!exactRow(r)
                && (rowH > body || p != int(fullBottom / d->pageHeight)
                    || fullBottom > bodyBottomOf(p) + 0.01)) {
                const qreal nextTop = (p + 1) * d->pageHeight + continueTop;
                const qreal firstPart = p * d->pageHeight + body - continueBottom - rowTop;
                const qreal remainder = rowH - firstPart;
                if (!noneOverflow && !d->docxMode && firstPart > 0 && remainder > 0
                    && body - continueTop >= remainder)
                    rowBottom = qMax(rowBottom, nextTop + remainder);
                for (int i = 0; i < work.size(); ++i) {
                    CellWork &w = work[i];
                    if (w.row != r || w.rowSpan != 1 || w.content.blocks.isEmpty())
                        continue;
                    if (noneOverflow)
                        continue;
                    if (d->docxMode) {
                        // Word splits the lines of a paragraph between pages; a
                        // paragraph of one line, or whose first line does not
                        // fit, moves whole below the continuation space.
                        qreal shift = 0;
                        for (Placed &p : w.content.blocks) {
                            p.y += shift;
                            QTextLayout *layout = d->doc->findBlockByNumber(p.block).layout();
                            if (!layout || layout->lineCount() == 0)
                                continue;
                            const qreal blockTop = w.contentTop + p.y;
                            const int page = pageOf(blockTop);
                            if (p.height <= 0 || p.height > body
                                || blockTop + p.height - p.trim <= bodyBottomOf(page) + 0.01)
                                continue;
                            const QTextLine first = layout->lineAt(0);
                            const qreal firstTop = blockTop + first.y();
                            if (layout->lineCount() >= 2
                                && firstTop + first.height() <= bodyBottomOf(pageOf(firstTop)) + 0.01) {
                                shift += splitLinesAcrossPages(layout, blockTop, blockTop);
                                continue;
                            }
                            const qreal target = (page + 1) * d->pageHeight + continueTop
                                                 + boundedLength(cellPaddings(w.cell, tablePadding).top, body);
                            shift += target - blockTop;
                            p.y += target - blockTop;
                        }
                        w.content.height += shift;
                        rowBottom = qMax(rowBottom, w.contentTop + w.content.height + tablePadding);
                        w.placed = true;
                        continue;
                    }
                    // The first block that does not end above the page bottom.
                    auto crosses = [&](qreal blockTop, const Placed &b) {
                        return blockTop + b.height - b.trim
                               > bodyBottomOf(pageOf(blockTop)) + 0.01;
                    };
                    int split = -1;
                    if (firstPart > 0 && w.align == QTextCharFormat::AlignMiddle) {
                        // Each part of the split row centres its own share.
                        const qreal origin = rowTop + w.pad.top;
                        qreal shift = 0;
                        qreal firstBottom = origin;
                        qreal secondBottom = nextTop + w.pad.top;
                        for (int k = 0; k < w.content.blocks.size(); ++k) {
                            const Placed &b = w.content.blocks.at(k);
                            if (b.height <= 0)
                                continue;
                            if (b.height > body)
                                break;
                            qreal blockTop = origin + b.y + shift;
                            if (split < 0
                                && blockTop + b.height - b.trim > bodyBottomOf(p) + 0.01) {
                                split = k;
                                shift += nextTop + w.pad.top - blockTop;
                                blockTop = nextTop + w.pad.top;
                            }
                            if (split < 0)
                                firstBottom = qMax(firstBottom, blockTop + b.height - b.trim);
                            else
                                secondBottom = qMax(secondBottom, blockTop + b.height - b.trim);
                        }
                        w.contentTop = origin + qMax((firstPart - w.pad.top - w.pad.bottom
                                                      - (firstBottom - origin)) / 2, 0.0);
                        if (split >= 0 && remainder > 0 && secondBottom > nextTop + w.pad.top)
                            w.splitOffset = qMax((remainder - w.pad.top - w.pad.bottom
                                                          - (secondBottom - (nextTop + w.pad.top)))
                                                             / 2, 0.0);
                    }
                    // Blocks that cross the page bottom move whole to the
                    // next page and take the rest of the cell with them.
                    qreal shift = 0;
                    qreal bottom = w.contentTop;
                    for (int k = 0; k < w.content.blocks.size(); ++k) {
                        Placed &b = w.content.blocks[k];
                        b.y += shift;
                        const qreal blockTop = w.contentTop + b.y;
                        if (b.height > 0 && b.height <= body) {
                            const bool move = split >= 0 ? k == split : crosses(blockTop, b);
                            if (move) {
                                const qreal target = (pageOf(blockTop) + 1) * d->pageHeight
                                                     + continueTop
                                                     + boundedLength(cellPaddings(w.cell, tablePadding).top, body)
                                                     + (k == split ? w.splitOffset : 0);
                                shift += target - blockTop;
                                b.y += target - blockTop;
                            }
                        }
                        bottom = qMax(bottom, w.contentTop + b.y + b.height);
                    }
                    w.content.height += shift;
                    bottom = w.contentTop + w.content.height;
                    rowBottom = qMax(rowBottom, bottom + tablePadding);
                    w.placed = true;
                }
            }
        }
        rowTop = rowBottom;
        rowTops[r + 1] = rowBottom;
        rowBottoms[r] = rowBottom;
        if (pages)
            d->numPages = qMax(d->numPages, pageOf(qMax(rowBottom - 0.01, 0.0)) + 1);
    }

    // Blocks of cells the row split did not walk still move past a page
    // bottom they would cross; so do blocks of cells spanning rows.
    if (pages && !noneOverflow && !d->docxMode) {
        for (CellWork &w : work) {
            if (w.placed)
                continue;
            qreal shift = 0;
            for (Placed &b : w.content.blocks) {
                b.y += shift;
                const qreal blockTop = w.contentTop + b.y;
                if (b.height > 0 && b.height <= body
                    && blockTop + b.height - b.trim > bodyBottomOf(pageOf(blockTop)) + 0.01) {
                    const qreal target = (pageOf(blockTop) + 1) * d->pageHeight + continueTop
                                         + boundedLength(cellPaddings(w.cell, tablePadding).top, body);
                    shift += target - blockTop;
                    b.y += target - blockTop;
                }
            }
            w.content.height += shift;
        }
    }

    // Place the cell blocks and build the decoration records.
    for (const CellWork &w : std::as_const(work)) {
        const int r = w.row;
        const int c = w.column;
        const int lastRow = qMin(r + w.rowSpan, rows);
        const int lastColumn = qMin(c + w.columnSpan, cols);
        const QRectF rect(columnX[c], rowTops[r], columnX[lastColumn] - columnX[c],
                          rowBottoms[lastRow - 1] - rowTops[r]);
        const QTextTableCellFormat cf = w.cell.format().toTableCellFormat();
        qreal contentTop = w.contentTop;
        if (!paginate) {
            // Stacked rows: the cell's extent is known only now.
            contentTop = rect.top() + w.pad.top + contentSlack(w, rect.height());
        }
        for (const Placed &p : w.content.blocks) {
            Placed placed = p;
            placed.y += contentTop - top;
            placedOut->append(placed);
        }
        for (int k = 0; k < w.content.tables.size(); ++k) {
            auto t = w.content.tables.at(k);
            // A nested table moves with its first block.
            const int first = w.content.tableFirstBlocks.value(k, -1);
            qreal moved = 0;
            if (first >= 0 && first < w.content.blocks.size())
                moved = w.content.blocks.at(first).y - w.startY.value(first);
            translateTableLayout(t.second, 0, contentTop + moved);
            nestedOut->append(t);
        }
        const QRectF docRect = rect.translated(0, d->topMargin);
        result.cellRects.insert({r, c}, docRect);
        // The text of a cell whose rows keep their heights exactly is cut
        // at the cell's foot.
        bool cut = true;
        for (int rr = r; rr < lastRow && cut; ++rr)
            cut = exactRow(rr);
        if (cut && w.content.height + w.pad.top + w.pad.bottom > rect.height() + 0.01)
            for (const Placed &p : w.content.blocks)
                result.clippedBlocks.insert(p.block, docRect);
        if (!cf.boolProperty(P::BxCellAbsent)) {
            const QBrush background = cf.background();
            if (background.style() != Qt::NoBrush && background.color().isValid()) {
                BxCellFill fill;
                fill.rect = docRect;
                fill.color = background.color();
                result.cellFills.append(fill);
            }
            BxCellFill gradation;
            gradation.rect = docRect;
            if (gradationFill(cf, gradation))
                result.cellFills.append(gradation);
            // Only the edges the cell states; the painter gives the others
            // the table's pen while no cell states any.
            BxCellBorder border;
            border.rect = docRect;
            border.top = edgeFrom(cf.topBorderStyle(), cf.topBorder(), cf.topBorderBrush());
            border.bottom = edgeFrom(cf.bottomBorderStyle(), cf.bottomBorder(), cf.bottomBorderBrush());
            border.left = edgeFrom(cf.leftBorderStyle(), cf.leftBorder(), cf.leftBorderBrush());
            border.right = edgeFrom(cf.rightBorderStyle(), cf.rightBorder(), cf.rightBorderBrush());
            cellDiagonal(cf, border);
            result.cellBorders.append(border);
        }
    }
    const qreal lastBottom = rowTops[rows];
    result.bounds = QRectF(columnX[0], rowTops[0] + d->topMargin, columnX[cols] - columnX[0],
                           lastBottom - rowTops[0]);
    result.left = columnX[0];
    result.right = columnX[cols];
    for (int c = 1; c < cols; ++c)
        result.columnLines.append(columnX[c]);
    for (qreal t : std::as_const(rowTops))
        result.rowLines.append(t + d->topMargin);
    if (!paginate) {
        result.outlinePieces.append(result.bounds);
        *heightOut = lastBottom + trailingSpace - top;
        return result;
    }
    // One outline piece per page the table touches.
    {
        qreal pieceTop = rowTops[0];
        while (pages && pieceTop < lastBottom - 0.01) {
            const int page = pageOf(pieceTop);
            if (page >= MaxPages)
                break;
            // The foot of the last row on the page, or the page body's
            // where a row goes on to the next page.
            qreal pieceBottom = pieceTop;
            for (int r = 0; r < rows && pageOf(rowTops[r]) <= page; ++r)
                pieceBottom = qMax(pieceBottom, qMin(rowBottoms[r], bodyBottomOf(page)));
            if (pieceBottom > pieceTop)
                result.outlinePieces.append(QRectF(result.left, pieceTop + d->topMargin,
                                                   result.right - result.left, pieceBottom - pieceTop));
            pieceTop = (page + 1) * d->pageHeight + continueTop;
        }
        if (!pages)
            result.outlinePieces.append(result.bounds);
    }
    if (debug) {
        const int first = table->firstCursorPosition().blockNumber();
        const int last = table->lastCursorPosition().blockNumber();
        std::fprintf(stderr, "[tbl] exit blocks=[%d..%d] rows=%d tableTop=%.1f tableH=%.1f rowTop=%.1f\n",
                     first, last, rows, tableTop, tableHeight, lastBottom);
    }
    qreal cursor = qMax(tableTop + tableHeight, lastBottom + rowRules.at(rows)) + trailingSpace;
    // A negative gap after a table on one page pulls the following text up.
    if (lineGap < 0 && captionGap < 0 && pages
        && pageOf(tableTop) == int((cursor - 0.01) / d->pageHeight))
        cursor = qMax(cursor + lineGap, tableTop);
    *heightOut = cursor - top;
    return result;
}

void BxLayoutPass::storeTable(QTextTable *table, BxTableLayout &layout, qreal top,
                              const QList<Placed> &placed,
                              const QList<QPair<QTextTable *, BxTableLayout>> &nested)
{
    for (const Placed &p : placed) {
        d->blockTops[p.block] = top + p.y;
        d->blockLefts[p.block] = p.x;
        d->blockWidths[p.block] = p.width;
    }
    for (auto t : nested) {
        applyPictureZones(t.first, t.second);
        d->tableLayouts.insert(t.first, t.second);
    }
    applyPictureZones(table, layout);
    d->tableLayouts.insert(table, layout);
}

void BxLayoutPass::topLevelTable(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore && anythingPlaced) {
        balanceColumns();
        newPage();
    }
    if (tableAgainstPage(table))
        return;
    // In a column set a table as wide as its column or narrower stands in
    // the column the flow is in; a wider one spans the page from the left
    // margin at its own width, below every column. Either stands below
    // floats that leave no room beside it.
    if (columns > 1) {
        qreal natural = 0;
        for (qreal w : columnWidthsOf(table, d->contentWidth, true, d->contentWidth))
            natural += w;
        if (natural <= widthOfColumn(columnIndex) + 0.5) {
            tableInColumn(table);
            return;
        }
    }
    const qreal available = d->contentWidth;
    const qreal x = d->leftMargin + flowTableOffset(format);
    if (columns > 1)
        d->cursorY = qMax(d->cursorY, columnsBottom);
    {
        qreal lowest = -1;
        qreal leftWidth = 0;
        qreal rightWidth = 0;
        for (const BxFloatExclusion &e : std::as_const(exclusions)) {
            if (e.bottom <= d->cursorY)
                continue;
            lowest = qMax(lowest, e.bottom);
            if (e.side == 1)
                rightWidth = qMax(rightWidth, e.width);
            else
                leftWidth = qMax(leftWidth, e.width);
        }
        if (lowest >= 0 && available <= leftWidth + rightWidth)
            d->cursorY = lowest;
    }
    qreal height = 0;
    QList<Placed> placed;
    QList<QPair<QTextTable *, BxTableLayout>> nested;
    // A table that would start in the bottom margin starts on the next page.
    if (d->cursorY - pageTop > body - 1)
        newPage();
    const qreal top = d->cursorY;
    BxTableLayout layout = layoutTable(table, x, available, top, true, 0, &height, &placed,
                                       &nested);
    storeTable(table, layout, top, placed, nested);
    d->cursorY = top + height;
    pageIndex = qMax(pageIndex, pageOf(qMax(d->cursorY - 0.01, 0.0)));
    d->numPages = qMax(d->numPages, pageIndex + 1);
    pageTop = pageIndex * d->pageHeight;
    columnIndex = 0;
    columnTop = columnsBottom = d->cursorY;
    balanceList.clear();
    anythingPlaced = true;
}

bool BxLayoutPass::tableAgainstPage(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    if (!format.hasProperty(P::BxTableTreatAsChar) || format.boolProperty(P::BxTableTreatAsChar)
        || d->pageHeight <= 1)
        return false;
    const QHash<QString, QString> pos = parseRawAttributes(format.stringProperty(P::BxTableFloatPosRaw));
    // A table placed before the paragraph it is anchored to (a Word
    // floating table) floats against that paragraph and its column too.
    const QHash<QString, QString> frame = keptAttributeMap(format.stringProperty(P::BxTableFrameRaw));
    const bool wordFloat = frame.value(QStringLiteral("anchorFollows")) == QLatin1String("1");
    auto placedAgainst = [&pos, wordFloat](const char *name, QLatin1String text) {
        const QString relation = pos.value(QLatin1String(name));
        return relation == QLatin1String("PAGE") || relation == QLatin1String("PAPER")
               || (wordFloat && relation == text);
    };
    // Across, against its column or its paragraph, whose text's edges are
    // the column's.
    if ((!placedAgainst("horzRelTo", QLatin1String("COLUMN")) && !placedAgainst("horzRelTo", QLatin1String("PARA")))
        || !placedAgainst("vertRelTo", QLatin1String("PARA")))
        return false;

    // Where the flow stands: the table takes no room in it.
    const qreal flowY = d->cursorY;
    const int flowPage = pageIndex;
    const int flowPages = d->numPages;
    const qreal flowPageTop = pageTop;
    const int flowColumn = columnIndex;
    const qreal flowColumnTop = columnTop;
    const qreal flowColumnsBottom = columnsBottom;

    // On the page of the paragraph that holds it, at the file's offsets
    // from the paper or the page's body, at the width its cells state.
    const BxShapePage page = d->shapePage();
    const int onPage = pageOf(qMax(d->cursorY, 0.0));
    qreal width = 0;
    for (qreal w : columnWidthsOf(table, d->pageWidth, true, d->pageWidth))
        width += w;
    auto offset = [](qreal v) { return std::isfinite(v) ? qBound(-100000.0, v, 100000.0) : 0.0; };
    const qreal horzOffset = offset(format.doubleProperty(P::BxTableFloatHorzOffset));
    const qreal vertOffset = offset(format.doubleProperty(P::BxTableFloatVertOffset));
    // Against its paragraph: from where the paragraph after it starts.
    const QPointF anchor(0, pos.value(QStringLiteral("vertRelTo")) == QLatin1String("PARA")
                                ? d->cursorY + d->topMargin
                                : onPage * d->pageHeight + page.topMargin);
    auto layOutAt = [&](qreal height, qreal *heightOut, QList<Placed> *placed,
                        QList<QPair<QTextTable *, BxTableLayout>> *nested) {
        const QPointF at = floatingObjectPlace(pos, horzOffset, vertOffset, QSizeF(width, height), anchor, page);
        // Never above its page's paper.
        const qreal top = qMax(at.y() - d->topMargin, onPage * d->pageHeight - d->topMargin);
        d->cursorY = top;
        pageIndex = onPage;
        pageTop = onPage * d->pageHeight;
        placed->clear();
        nested->clear();
        *heightOut = 0;
        BxTableLayout layout = layoutTable(table, at.x(), width, top, true, 0, heightOut, placed, nested);
        return std::make_pair(layout, top);
    };
    qreal height = 0;
    QList<Placed> placed;
    QList<QPair<QTextTable *, BxTableLayout>> nested;
    auto [layout, top] = layOutAt(0, &height, &placed, &nested);
    // Centred on or standing on the foot of its area: placed again by the
    // height it takes.
    const QString vertAlign = pos.value(QStringLiteral("vertAlign"));
    if ((vertAlign == QLatin1String("CENTER") || vertAlign == QLatin1String("BOTTOM")) && layout.bounds.height() > 0) {
        const qreal h = layout.bounds.height();
        std::tie(layout, top) = layOutAt(h, &height, &placed, &nested);
    }
    storeTable(table, layout, top, placed, nested);

    d->cursorY = flowY;
    pageIndex = flowPage;
    d->numPages = qMax(flowPages, pageOf(qMax(layout.bounds.bottom() - d->topMargin - 0.01, 0.0)) + 1);
    pageTop = flowPageTop;
    columnIndex = flowColumn;
    columnTop = flowColumnTop;
    columnsBottom = flowColumnsBottom;

    // The text of every column it stands over goes round it as its wrap
    // says: above and below it, or beside it; in front of or behind the
    // text it leaves the lines alone.
    const QString wrap = frame.value(QStringLiteral("textWrap"));
    if (layout.bounds.isEmpty()
        || (wrap != QLatin1String("TOP_AND_BOTTOM") && wrap != QLatin1String("SQUARE")
            && wrap != QLatin1String("TIGHT") && wrap != QLatin1String("THROUGH")))
        return true;
    const QList<double> margins = outerMarginItems(format.stringProperty(P::BxTableFrameRaw));
    auto margin = [&margins](int i) { return margins.size() == 4 ? qBound(0.0, margins.at(i) / 100.0, 500.0) : 0.0; };
    BxShapeWrap room;
    room.room = layout.bounds.adjusted(-margin(0), -margin(2), margin(1), margin(3));
    room.topAndBottom = wrap == QLatin1String("TOP_AND_BOTTOM");
    const QString flow = frame.value(QStringLiteral("textFlow"));
    room.sides = flow == QLatin1String("LEFT_ONLY")      ? BxWrapSides::LeftOnly
                 : flow == QLatin1String("RIGHT_ONLY")   ? BxWrapSides::RightOnly
                 : flow == QLatin1String("LARGEST_ONLY") ? BxWrapSides::Largest
                                                         : BxWrapSides::Both;
    exclusions.append(wrapExclusion(room, d->topMargin, -1));
    // The columns stand as they flowed round it.
    keepColumnsAsFlowed = true;
    quickAllowed = false;
    return true;
}

void BxLayoutPass::tableInColumn(QTextTable *table)
{
    // Where the flow stands before the table; a table that runs past the
    // column's foot while a whole column would hold it starts the next
    // column instead.
    struct Flow
    {
        qreal cursorY;
        int numPages, pageIndex, columnIndex;
        qreal pageTop, columnTop, columnsBottom;
        bool kept;
    };
    auto save = [this] {
        return Flow{d->cursorY, d->numPages, pageIndex, columnIndex, pageTop, columnTop, columnsBottom,
                    keepColumnsAsFlowed};
    };
    auto restore = [this](const Flow &f) {
        d->cursorY = f.cursorY;
        d->numPages = f.numPages;
        pageIndex = f.pageIndex;
        columnIndex = f.columnIndex;
        pageTop = f.pageTop;
        columnTop = f.columnTop;
        columnsBottom = f.columnsBottom;
        keepColumnsAsFlowed = f.kept;
    };
    qreal height = 0;
    QList<Placed> placed;
    QList<QPair<QTextTable *, BxTableLayout>> nested;
    BxTableLayout layout;
    qreal top = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (d->cursorY - pageTop > body - 1)
            nextColumnOrPage();
        const Flow before = save();
        const int column = columnIndex;
        top = d->cursorY;
        height = 0;
        placed.clear();
        nested.clear();
        layout = layoutTable(table, columnLeft(column) + flowTableOffset(table->format()), widthOfColumn(column),
                             top, true, 0, &height, &placed, &nested);
        // The table's own page breaks keep it in its column.
        columnIndex = column;
        const bool ranPast = pageOf(qMax(top + height - 0.01, 0.0)) != pageOf(top);
        if (attempt > 0 || !ranPast || d->pageHeight <= 1 || height > body || column >= columns - 1
            || top <= columnTop + 0.01)
            break;
        restore(before);
        ++columnIndex;
        d->cursorY = columnTop;
    }
    storeTable(table, layout, top, placed, nested);
    d->cursorY = top + height;
    const int page = pageOf(qMax(d->cursorY - 0.01, 0.0));
    if (page > pageIndex) {
        pageIndex = page;
        pageTop = page * d->pageHeight;
        columnTop = pageTop;
    }
    d->numPages = qMax(d->numPages, pageIndex + 1);
    columnsBottom = qMax(columnsBottom, d->cursorY);
    // The columns stand as they were filled: balancing moves paragraphs, not
    // tables.
    keepColumnsAsFlowed = true;
    balanceList.clear();
    anythingPlaced = true;
}

} // namespace brixo::Doc
