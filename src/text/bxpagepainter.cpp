// Painting laid-out pages: text with selections, list marks, code blocks,
// equations, rules, tables, floats, page-number fields and note separators.

#include "doc/bxconnector.h"
#include "doc/bxtabstop.h"
#include "text/bxequationrenderer.h"
#include "text/bxextendeddocument.h"
#include "text/bxlistmarkbox_p.h"
#include "text/bxlistmarkers.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxpagenumbers.h"
#include "text/bxparaborder_p.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxpdftext.h"
#include "text/bxrubytext_p.h"
#include "text/bxscriptruns_p.h"
#include "text/bxshapelines_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The font to give a painter for text whose sizes are layout points. A
// painter sizes a point font for its device's resolution, so a list mark
// came out four times too large on a 300-dpi PDF page and a third too large
// on a 96-dpi picture; the paragraphs' own layouts measure in points.
QFont fontForPainter(const QFont &font, const QPainter *painter)
{
    // A painter without a device counts as 72 dots per inch, where a point is one layout unit and
    // nothing needs scaling.
    const QPaintDevice *device = painter->device();
    const int dpi = device ? device->logicalDpiY() : 72;
    // A font sized in pixels is not scaled by the device's resolution, and one without a positive
    // point size has nothing to scale, so both go back unchanged.
    if (font.pixelSize() > 0 || font.pointSizeF() <= 0 || dpi <= 0 || dpi == 72)
        return font;
    QFont sized = font;
    // A 10 point font for a 300-dpi device becomes 10 * 72 / 300 = 2.4 points, which the painter
    // scales up again to 10 units.
    sized.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    // Qt scales an absolute letter spacing by the whole times the device
    // holds 96 dots per inch; the spacing is in layout points too.
    if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() != 0 && dpi >= 96)
        sized.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() / (dpi / 96));
    return sized;
}

// Draws text in a font whose sizes are layout points; the text takes the
// painter's pen.
void drawPointText(QPainter *painter, const QPointF &baseline, const QString &text, const QFont &font)
{
    // The font stays set on the painter after the call, while the pen has to be set before it.
    painter->setFont(fontForPainter(font, painter));
    drawTextKeepingCharacters(painter, baseline, text);
}

// Calls visit(line, a, b) for the part [a, b) of the text range [start, end)
// that stands on each line of the layout.
template <typename Visit>
void forEachLineOfRange(const QTextLayout *layout, int start, int end, Visit visit)
{
    // Range and lines are both counted from the start of the block. The range [5, 20) over lines
    // [0, 10), [10, 18) and [18, 30) is visited as [5, 10), [10, 18) and [18, 20); a line that
    // shares no character with the range is passed over.
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int a = qMax(start, line.textStart());
        const int b = qMin(end, line.textStart() + line.textLength());
        if (a >= b)
            continue;
        visit(line, a, b);
    }
}

// Whether the block is a floating drawing object set in front of the
// text: it covers the words of every paragraph it stands over, not only
// those laid out before it.
bool floatsInFrontOfText(const QTextBlock &block)
{
    // Reads the placement JSON kept on the paragraph, whose "pos" and "placement" members are raw
    // attribute texts of their own. Missing or malformed JSON gives empty values, which match
    // neither comparison, so such a shape is painted in document order with the other blocks.
    // Shapes inside a text box are left out because paint() collects them separately.
    const QTextBlockFormat format = block.blockFormat();
    if (format.intProperty(P::BxBlockKind) != 7 || format.hasProperty(P::BxShapeInBox))
        return false;
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    return parseRawAttributes(placement.value(QLatin1String("pos")).toString()).value(QStringLiteral("treatAsChar"))
               == QLatin1String("0")
           && parseRawAttributes(placement.value(QLatin1String("placement")).toString())
                      .value(QStringLiteral("textWrap"))
                  == QLatin1String("IN_FRONT_OF_TEXT");
}

// The fill behind a block's words: its own shading, else the innermost
// cell's it stands in.
QBrush blockFill(const QTextBlock &block)
{
    // Looks from the inside outwards and stops at the first fill found. A background that is not a
    // solid pattern is passed over here, but the cell's brush is returned whatever its style, so
    // callers such as automaticInk have to check the style themselves.
    const QTextBlockFormat format = block.blockFormat();
    if (format.background().style() == Qt::SolidPattern)
        return format.background();
    const QString shading = format.stringProperty(P::BxParaShadingColor);
    if (!shading.isEmpty() && QColor::isValidColorName(shading))
        return QBrush(QColor::fromString(shading));
    if (const QTextTable *table = QTextCursor(block).currentTable()) {
        const QTextTableCell cell = table->cellAt(block.position());
        if (cell.isValid())
            return cell.format().background();
    }
    return QBrush();
}

} // namespace

QColor automaticInk(const QBrush &fill, const QColor &ink)
{
    // A fill less than half opaque lets what lies behind it show through, so it does not decide
    // the colour of the words.
    if (fill.style() != Qt::SolidPattern || fill.color().alpha() < 128)
        return ink;
    const QColor c = fill.color().toRgb();
    // The weights add up to 256, so the shift by 8 brings the brightness back to 0 to 255. Pure
    // blue gives 255 * 29 >> 8 = 28 and takes white words; pure red gives 255 * 76 >> 8 = 75 and
    // does not.
    if ((c.red() * 76 + c.green() * 151 + c.blue() * 29) >> 8 <= 62)
        return QColor(Qt::white);
    // On a lighter solid fill a light ink, such as the white chosen for a dark paragraph around
    // it, turns black; a dark ink is kept as it is.
    return ink.lightness() > 127 ? QColor(Qt::black) : ink;
}

// Paints in layers, each over the one before: note separators and cell fills, cell highlights, the
// blocks in document order, table borders, shapes in front of the text, objects in text boxes, and
// last the floats. Moving a layer changes what covers what. The painter's state is saved around
// the whole, since the steps leave pens, fonts and brushes changed.
void BxTextLayouterPrivate::paint(QPainter *painter,
                                  const QAbstractTextDocumentLayout::PaintContext &context)
{
    if (!painter || !doc)
        return;
    BxClipBand band;
    // Only the top and bottom of the clip are used to leave work out; without a valid clip the
    // band stays off and every laid-out block is considered.
    if (context.clip.isValid() && !context.clip.isNull()) {
        band.on = true;
        band.top = context.clip.top();
        band.bottom = context.clip.bottom();
    }
    painter->save();
    paintFootnoteSeparators(painter, band);
    paintCellFills(painter, band);

    // A selection of whole cells is shown on the cells, not on their text.
    QAbstractTextDocumentLayout::PaintContext textContext = context;
    // The selections are sorted anew into two groups, so that paintBlock gets a context holding
    // the text selections alone, with its caret and palette untouched.
    textContext.selections.clear();
    QList<QTextCursor> cellSelections;
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        if (selection.cursor.hasComplexSelection() || selectionCoversOneCell(selection.cursor))
            cellSelections.append(selection.cursor);
        else
            textContext.selections.append(selection);
    }
    paintCellHighlights(painter, cellSelections, band);

    // lowestTopFrom[i]: the highest top of the blocks from i on, so the walk
    // can stop once no later block reaches the band.
    if (lowestTopFrom.size() != blockTops.size()) {
        // Filled from the back, each entry is the smaller of its own top and the entry after it:
        // tops of 10, 300 and 40 give 10, 40 and 40. The table is rebuilt only when its size
        // differs from that of blockTops, so code that moves tops without changing their number
        // has to empty it.
        lowestTopFrom.resize(blockTops.size());
        qreal lowest = std::numeric_limits<qreal>::max();
        for (qsizetype i = blockTops.size() - 1; i >= 0; --i) {
            lowest = qMin(lowest, blockTops.at(i));
            lowestTopFrom[i] = lowest;
        }
    }
    const auto shapeInTextBox = [](const QTextBlock &block) {
        // The mere presence of these properties decides, whatever their values.
        const QTextBlockFormat format = block.blockFormat();
        return (format.intProperty(P::BxBlockKind) == 7 && format.hasProperty(P::BxShapeInBox))
               || format.hasProperty(P::BxImageInBox);
    };
    // Cell text past the foot of a row that keeps its height is cut there.
    QHash<int, QRectF> clippedBlocks;
    // The rectangles of all tables go into one hash keyed by block number, so the walk below needs
    // one lookup for each block and no search through the tables.
    for (const BxTableLayout &table : std::as_const(tableLayouts))
        clippedBlocks.insert(table.clippedBlocks);
    QList<QTextBlock> inBoxes;
    QList<QTextBlock> inFront;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int n = block.blockNumber();
        const QTextLayout *layout = block.layout();
        // A block numbered past the end of blockTops has no position yet and cannot be painted.
        if (!layout || n >= blockTops.size())
            continue;
        const qreal top = blockTop(n) + topMargin;
        if (band.on) {
            if (top + layout->boundingRect().bottom() < band.top)
                continue;
            if (top > band.bottom) {
                // A block below the band does not end the walk by itself, as a later block may
                // stand higher. With tops of 10, 300 and 40, no top margin and a band ending at
                // 100, the second block is skipped, but the lowest remaining top is 40, so the
                // third is still reached.
                const qreal lowest = (n < lowestTopFrom.size() ? lowestTopFrom.at(n) : 0.0) + topMargin;
                if (band.bottom < lowest)
                    break;
                continue;
            }
        }
        // A drawing object or a picture in a text box is drawn over the
        // box, after it; one in front of the text over all the text.
        if (shapeInTextBox(block)) {
            // Both lists keep document order, so among objects of the same layer the later one
            // covers the earlier. Blocks outside the band have been dropped before this point.
            inBoxes.append(block);
            continue;
        }
        if (floatsInFrontOfText(block)) {
            inFront.append(block);
            continue;
        }
        if (const auto cut = clippedBlocks.constFind(n); cut != clippedBlocks.constEnd()) {
            // A block that starts at or below the cut has nothing visible and is left out
            // altogether.
            if (top < cut->bottom()) {
                painter->save();
                // Intersecting keeps whatever clip the painter already had; replacing it would let
                // the cell's text show outside the area being repainted.
                painter->setClipRect(*cut, Qt::IntersectClip);
                paintBlock(painter, block, textContext, *cut);
                painter->restore();
            }
            continue;
        }
        paintBlock(painter, block, textContext, QRectF());
    }
    // The borders follow the blocks because a block's background is filled a little beyond its
    // text and would otherwise cover the lines beside it.
    paintTableBorders(painter, band);
    for (const QTextBlock &block : std::as_const(inFront))
        paintBlock(painter, block, textContext, QRectF());
    for (const QTextBlock &block : std::as_const(inBoxes))
        paintBlock(painter, block, textContext, QRectF());
    paintFloats(painter, band);
    painter->restore();
}

// Paints one block from the back to the front: fills, the object the block stands for, shadows,
// the words with their selections, then everything laid over or beside the words. The order of the
// middle steps matters, since the selection is split before the text is drawn and the colours this
// yields are used by the repainting after it. Two cases return early, an equation with a picture
// and a page field line laid out without its numbers, and skip all later steps.
void BxTextLayouterPrivate::paintBlock(QPainter *painter, const QTextBlock &block,
                                       const QAbstractTextDocumentLayout::PaintContext &context,
                                       const QRectF &clip)
{
    const int n = block.blockNumber();
    QTextLayout *layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    // Stored tops do not include the top margin, so it is added here once; every position below is
    // relative to this origin.
    const QPointF origin(blockLeft(n), blockTop(n) + topMargin);
    const QString text = block.text();
    const int kind = format.intProperty(P::BxBlockKind);
    // The height is the bottom edge of the layout's bounds measured from the origin, so space
    // above the first line counts as part of the box.
    const QRectF box(origin.x(), origin.y(), blockWidth(n), layout->boundingRect().bottom());

    // Backgrounds: code blocks and shaded paragraphs.
    const QBrush background = format.background();
    if (background.style() != Qt::NoBrush)
        painter->fillRect(box.adjusted(-format.leftMargin() * 0 - 4, -2, 4, 2), background);
    const QString shading = format.stringProperty(P::BxParaShadingColor);
    if (!shading.isEmpty() && QColor::isValidColorName(shading))
        painter->fillRect(box, QColor::fromString(shading));

    // None of these object kinds returns, so text held by the block is still drawn afterwards,
    // over the object.
    if (kind == 7) {
        paintShape(painter, format, origin, shapePage());
    } else if (kind == 8) {
        drawObjectPlaceholder(painter, QRectF(origin.x(), origin.y(), contentWidth, qMax(box.height(), 12.0)),
                              QColor(168, 139, 200), QStringLiteral("Group"));
    } else if (kind == 9) {
        const QJsonObject record = QJsonDocument::fromJson(format.stringProperty(P::BxConnectorJson).toUtf8()).object();
        // A record that yields no connector draws nothing.
        if (const std::unique_ptr<BxConnector> connector = BxConnector::fromJson(record))
            paintConnector(painter, *connector, origin, shapePage());
    }
    // A thickness that is missing or below 0.5 becomes 0.5, and a missing or invalid colour
    // becomes grey, so a rule stays visible.
    if (kind == 5) {
        // A rule across the text width through the middle of its block.
        const qreal thickness = qMax(format.hasProperty(P::BxHRuleThickness)
                                         ? format.doubleProperty(P::BxHRuleThickness) : 0.5, 0.5);
        const QColor stated = format.colorProperty(P::BxHRuleColor);
        const qreal y = origin.y() + box.height() / 2;
        painter->save();
        painter->setPen(QPen(stated.isValid() ? stated : QColor(102, 102, 102), thickness, Qt::SolidLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(QPointF(origin.x(), y), QPointF(origin.x() + contentWidth, y));
        painter->restore();
    }
    if (kind == 4) {
        // An equation stands in a tinted box with a bar on its left; its
        // rendered picture replaces the source text.
        const qreal h = box.height();
        const QRectF frame(origin.x() - 4, origin.y() - 2, contentWidth + 8, h + 4);
        painter->fillRect(frame, QColor(227, 242, 253, 136));
        painter->save();
        painter->setPen(QPen(QColor(33, 150, 243), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(frame.topLeft(), frame.bottomLeft());
        painter->restore();
        const QString latex = format.stringProperty(P::BxMathLatex);
        // Without a formula, or when the cache returns a null image, the code falls through to the
        // ordinary text path and the source text shows inside the tinted box.
        const QImage image = latex.isEmpty() ? QImage() : mathImageCache.image(latex, 18);
        if (!image.isNull()) {
            QSizeF size = image.size();
            // The picture is shrunk to the height of the block but not enlarged, both sides by the
            // same factor: 200 by 40 in a block 20 high becomes 100 by 20. A lower picture keeps
            // its size and is centred by the offset below.
            if (h > 1 && h < size.height())
                size *= h / size.height();
            painter->drawImage(QRectF(QPointF(origin.x() + 4, origin.y() + (h - size.height()) / 2), size), image);
            // The picture replaces the text, so the selections, caret, list mark and border
            // handled further down are not drawn for this block.
            return;
        }
    }

    // Selections of this block.
    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    // The length includes the paragraph separator, so a selection running on into the next block
    // covers one position more than the visible text.
    const int length = block.length();
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        const int s = selection.cursor.selectionStart();
        const int e = selection.cursor.selectionEnd();
        // Selection ends are exclusive, so one that ends exactly where this block begins does not
        // touch it.
        if (e <= start || s >= start + length)
            continue;
        QTextLayout::FormatRange range;
        // Document positions become block positions, cut to the block: a selection from 90 to 110
        // over a block at 100 with length 20 gives start 0 and length 10.
        range.start = qMax(s, start) - start;
        range.length = qMin(e, start + length) - start - range.start;
        range.format = selection.format;
        selections.append(range);
    }

    // A page field shows the number of the page it stands on, or the
    // number of pages.
    const QList<QPair<int, int>> pageFields = pageFieldRanges(layout);
    // Texts set for the story take precedence over the computed ones. Otherwise the page index is
    // the block's top divided by the page height and cut to a whole number: a top of 1700 with
    // pages 800 high gives index 2, which shownPageNumber then turns into the number to show.
    const auto pageFieldText = [&](bool pageCount) {
        if (pageCount)
            return !storyPagesText.isEmpty() ? storyPagesText : QString::number(qMax(numPages, 1));
        return !storyPageText.isEmpty()
                   ? storyPageText
                   : pageNumberText(shownPageNumber(doc, q, int(origin.y() / pageHeight)), pageNumberFormat);
    };
    if (pageFields.isEmpty()
        && (text.contains(QLatin1String("{page}")) || text.contains(QLatin1String("{pages}")))) {
        // Laid out without room for its numbers: the line as it reads.
        const QString label = pageFieldText(false);
        // The order of the two replacements does not matter, because the closing brace keeps
        // "{page}" from matching inside "{pages}".
        const QString shown = QString(text)
                                  .replace(QLatin1String("{page}"), label)
                                  .replace(QLatin1String("{pages}"), pageFieldText(true));
        QTextCharFormat cf = block.charFormat();
        // The whole line takes the format of its first run; an empty paragraph keeps the block's
        // own character format.
        if (block.begin() != block.end())
            cf = block.begin().fragment().charFormat();
        const QFont font = pointFont(cf.font());
        const QBrush fg = cf.foreground();
        painter->setPen(fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color());
        if (layout->lineCount() > 0) {
            // The words shown stand on the line as its paragraph aligns them.
            const QTextLine line = layout->lineAt(0);
            // This is negative when the words are wider than the line; the qMax calls below then
            // leave them at the line's start instead of moving them out to the left.
            const qreal room = line.width() - QFontMetricsF(font).horizontalAdvance(shown);
            const Qt::Alignment alignment = block.blockFormat().alignment();
            // Leading and trailing follow the paragraph's direction.
            const bool mirrored = block.textDirection() == Qt::RightToLeft && !(alignment & Qt::AlignAbsolute);
            qreal x = line.x();
            if (alignment & Qt::AlignHCenter)
                x += qMax<qreal>(0, room / 2);
            else if (bool(alignment & Qt::AlignRight) != mirrored && !(alignment & Qt::AlignJustify))
                x += qMax<qreal>(0, room);
            drawPointText(painter, QPointF(origin.x() + x, origin.y() + line.y() + line.ascent()), shown, font);
        } else {
            // Without a laid-out line there is no baseline to use, so the font's ascent below the
            // top of the block stands in for it.
            drawPointText(painter, QPointF(origin.x(), origin.y() + QFontMetricsF(font).ascent()), shown,
                          font);
        }
        return;
    }

    // Text without a colour of its own is drawn in the context's text colour,
    // never in whatever pen an earlier border left behind.
    drawCharacterShadows(painter, block, layout, origin);
    // On a dark fill, of the paragraph or its cell, in white; a run's own
    // fill sets the colour of its words again.
    const QColor ink = automaticInk(blockFill(block), context.palette.color(QPalette::Text));
    painter->setPen(ink);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat words = it.fragment().charFormat();
        // A run with a colour of its own keeps it, and a run without a solid fill already has the
        // right ink from the painter's pen.
        if (words.hasProperty(QTextFormat::ForegroundBrush) || words.background().style() != Qt::SolidPattern)
            continue;
        // In a dark paragraph the ink is white; a run there with a solid yellow fill gets black,
        // since white on it would be unreadable.
        const QColor own = automaticInk(words.background(), ink);
        if (own == ink)
            continue;
        QTextLayout::FormatRange range;
        range.start = it.fragment().position() - start;
        range.length = it.fragment().length();
        range.format.setForeground(own);
        // These ranges go in front so that the user's selections come later in the list and their
        // text colour wins where both cover the same words.
        selections.prepend(range);
    }
    // Runs the layouter repaints itself get the selection's background
    // from Qt and its text colour from the repainting.
    QList<QPair<int, int>> selfDrawn;
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (range.format.boolProperty(GlyphRepaintProperty))
            selfDrawn.append({range.start, range.length});
    }
    // Page fields are treated like the repainted runs, because drawPageField writes their numbers
    // after the layout has been drawn.
    selfDrawn.append(pageFields);
    // Receives the text colours taken out of the selections by the split; repaintMarkedGlyphs,
    // drawPageField and nothing before them need it, so the split has to come first.
    QList<BxHiddenSelectionColour> hiddenColours;
    const QList<QTextLayout::FormatRange> drawnSelections =
        splitSelectionForSelfDrawnRuns(selections, selfDrawn, &hiddenColours);
    // The PDF path is handed the clip rectangle as an argument; the layout's own drawing depends
    // on the clip already set on the painter.
    if (paintsIntoPdf(painter))
        drawBlockTextForPdf(painter, block, layout, origin, drawnSelections, clip);
    else
        layout->draw(painter, origin, drawnSelections);

    if (dropCapBlocks.contains(n) && layout->lineCount() > 0) {
        const BxDropCapInfo cap = dropCapInfo(block);
        if (cap.present) {
            // The letter's baseline sits on the baseline of its last line.
            const QTextLine last = layout->lineAt(qMin(cap.lines, layout->lineCount()) - 1);
            // A cap of kind 2 hangs to the left of the text by its width and gap; other kinds
            // begin at the block's left edge. The line chosen above is limited to the lines there
            // are, so a cap of 3 lines in a paragraph of 2 rests on the second.
            const qreal x = cap.kind == 2 ? origin.x() - cap.width - cap.gap : origin.x();
            painter->setPen(cap.color);
            drawPointText(painter, QPointF(x, origin.y() + last.y() + last.ascent()), QString(cap.letter),
                          cap.font);
        }
    }
    // Line numbers beside a code block.
    if (kind == 3 && format.intProperty(P::BxCodeShowLineNumbers) == 1 && layout->lineCount() > 0) {
        qreal size = 12;
        // The first format that states a size decides, pixels before points; the 12 set above is
        // used when none does.
        for (const QTextLayout::FormatRange &range : layout->formats()) {
            const QFont f = range.format.font();
            if (f.pixelSize() >= 1) {
                size = f.pixelSize();
                break;
            }
            if (f.pointSizeF() > 0) {
                size = f.pointSizeF();
                break;
            }
        }
        QFont numbers(QStringLiteral("Consolas"));
        // The numbers are 85 percent of the code's size, cut to a whole pixel and at least 7: 12
        // gives 10, and 8 gives 6, raised to 7.
        numbers.setPixelSize(qMax(int(size * 0.85), 7));
        numbers = pointFont(numbers);
        const QFontMetricsF metrics(numbers);
        painter->setPen(QColor(153, 153, 153));
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The count follows the lines of the layout, starting from 1 for each block.
            const QString label = QString::number(i + 1);
            // Taking off the width of the label aligns the numbers on the right, so 9 and 10 both
            // end 6 units left of the block.
            drawPointText(painter,
                          QPointF(origin.x() - 6 - metrics.horizontalAdvance(label),
                                  origin.y() + line.y() + line.ascent()),
                          label, numbers);
        }
    }
    drawTabLeaders(painter, block, layout, origin);
    repaintMarkedGlyphs(painter, block, layout, origin, hiddenColours);
    if (!pageFields.isEmpty())
        painter->setPen(context.palette.color(QPalette::Text));
    for (const QPair<int, int> &field : pageFields) {
        // The marker's own letters in the text tell the number of pages from the current page's
        // number; the range carries no kind.
        const bool pageCount = text.mid(field.first, field.second) == QLatin1String("{pages}");
        drawPageField(painter, block, layout, origin, field, pageFieldText(pageCount), hiddenColours);
    }
    drawCharacterDecorations(painter, block, layout, origin, ink);
    drawRubyTexts(painter, block, layout, origin);
    if (q->showFormattingMarks)
        drawFormattingMarks(painter, block, layout, origin);

    // The caret of the context, when it lies in this block.
    if (context.cursorPosition >= start && context.cursorPosition < start + length) {
        // The test above includes the separator's position, so a caret at the end of a paragraph
        // belongs to that paragraph and one at the start of the next is left to the next block.
        layout->drawCursor(painter, origin, context.cursorPosition - start, 1);
    }

    // A picture bullet beside the first line.
    if (format.intProperty(P::HwpxBulletType) == 6 && layout->lineCount() > 0) {
        QImage bullet;
        bullet.loadFromData(format.property(P::BxBulletImage).toByteArray());
        // Missing or unreadable image data leaves the image null, and the paragraph then shows no
        // picture bullet.
        if (!bullet.isNull()) {
            const QTextLine line = layout->lineAt(0);
            // The square stands on the baseline with a gap of 0.4 of its side before the text: an
            // ascent of 10 gives a side of 8 and a left edge 11.2 units before the line.
            const qreal side = qMax(line.ascent() * 0.8, 4.0);
            painter->drawImage(QRectF(origin.x() + line.x() - side - side * 0.4,
                                      origin.y() + line.y() + line.ascent() - side, side, side),
                               bullet);
        }
    }

    // List mark beside the first line.
    if (n < listMarks.size() && !listMarks.at(n).isEmpty() && layout->lineCount() > 0) {
        const QString mark = listMarks.at(n);
        const QFont font = pointFont(listMarkFont(block, mark));
        const QFontMetricsF metrics(font);
        const QTextLine line = layout->lineAt(0);
        const qreal width = metrics.horizontalAdvance(mark);
        // A mark with a box of its own sits in that box before the text;
        // others stand just left of the first line.
        const BxListMarkBox box = listMarkBox(block, mark);
        // From here to the end of this branch "box" is the mark's own box and hides the block
        // rectangle of the same name.
        const bool boxed = box.valid;
        const qreal x = boxed ? listMarkX(block, origin.x(), width, blockWidth(n), box)
                              : origin.x() + line.x() - width - metrics.height() * 0.3;
        // listMarkTop is given the ascent and returns a top edge, so the ascent is added again to
        // reach the baseline that the drawing call expects.
        const qreal baseline = boxed ? listMarkTop(block, origin.y(), metrics.ascent(), box) + metrics.ascent()
                                     : origin.y() + line.y() + line.ascent();
        // The mark's colour follows the first run of the paragraph, or the block's character
        // format when the paragraph is empty.
        QTextCharFormat cf = block.charFormat();
        if (block.begin() != block.end())
            cf = block.begin().fragment().charFormat();
        const QBrush fg = cf.foreground();
        painter->setPen(fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color());
        drawPointText(painter, QPointF(x, baseline), mark, font);
    }

    // Paragraph border.
    if (paraBorderHeights.contains(n)) {
        // The height comes from paraBorderHeights and not from the text's bounds, so the frame can
        // differ in height from the box used for the shading.
        drawParagraphBorder(painter, QRectF(origin.x(), origin.y(), blockWidth(n), paraBorderHeights.value(n)),
                            paragraphBorders(format));
    }
}

// Writes the small texts that belong to words of the block, at the places rubyPlacesOf finds for
// them. It runs after the main text and puts the pen's colour back at the end, so the marks drawn
// next do not inherit the last ruby colour.
void BxTextLayouterPrivate::drawRubyTexts(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                                          const QPointF &origin)
{
    const QList<BxRubyPlace> places = rubyPlacesOf(block);
    if (places.isEmpty())
        return;
    const QColor pen = painter->pen().color();
    for (const BxRubyPlace &place : places) {
        QPointF baseline;
        // A place for which no position is found on the laid-out lines is skipped without
        // affecting the others.
        if (!rubyTextOrigin(place, layout, origin, &baseline))
            continue;
        // The fallback is the colour the pen had on entry, not the colour of the ruby text drawn
        // before this one.
        const QColor ink = place.colour.isValid() ? place.colour : pen;
        painter->setPen(ink);
        drawPointText(painter, baseline, place.ruby.rubyText, place.font);
    }
    painter->setPen(pen);
}

// Adds the character decorations that the layout's drawing leaves out: frames around runs,
// emphasis marks, and double and thick underlines. Measures are taken once for each run, and the
// drawing is repeated for each line the run touches. The caller passes the block's ink so that
// decorations without a colour of their own match the words.
void BxTextLayouterPrivate::drawCharacterDecorations(QPainter *painter, const QTextBlock &block,
                                                     const QTextLayout *layout, const QPointF &origin,
                                                     const QColor &blockInk)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        const bool border = cf.intProperty(P::BxCharBorder) != 0;
        const int underline = cf.intProperty(P::HwpxUnderlineStyle);
        const QString emphasis = cf.stringProperty(P::HwpxEmphasisMark);
        if (!border && underline != 2 && underline != 6 && emphasis.isEmpty())
            continue;
        // The mark above each character: half the text's size, upright.
        QFont markFont = pointFont(cf.font());
        const qreal size = markFont.pointSizeF() > 0 ? markFont.pointSizeF() : 10.0;
        // The mark does not go below 6 points: text of 16 points gives 8, text of 10 points gives
        // 6 instead of 5.
        markFont.setPointSizeF(qMax(size * 0.5, 6.0));
        markFont.setWeight(QFont::Normal);
        markFont.setItalic(false);
        markFont = pointFont(markFont);
        const qreal markAdvance = emphasis.isEmpty() ? 0 : QFontMetricsF(markFont).horizontalAdvance(emphasis);
        const QFontMetricsF metrics(pointFont(cf.font()));
        const qreal textAscent = metrics.ascent();
        const qreal lineWidth = metrics.lineWidth();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        // One box or line per line the run touches.
        forEachLineOfRange(layout, start, end, [&](const QTextLine &line, int a, int b) {
            const qreal x1 = origin.x() + lineCursorX(line, a);
            const qreal x2 = origin.x() + lineCursorX(line, b);
            if (x2 - x1 <= 0)
                return;
            const qreal top = origin.y() + line.y();
            const qreal baseline = top + line.ascent();
            const QBrush fg = cf.foreground();
            // This is the same rule paintBlock uses for the words, so a run on a light fill in a
            // dark paragraph gets decorations as dark as its letters.
            const QColor ink = fg.style() == Qt::NoBrush ? automaticInk(cf.background(), blockInk) : fg.color();
            if (border && metrics.ascent() + metrics.descent() > 0) {
                const QColor stated = cf.colorProperty(P::BxCharBorderColor);
                painter->setPen(QPen(stated.isValid() ? stated : ink, qMax(lineWidth, 0.75)));
                painter->setBrush(Qt::NoBrush);
                // The frame stands one unit off the text on every side: an ascent of 8 and a
                // descent of 2 give a frame from 9 above the baseline to 3 below it.
                painter->drawRect(QRectF(x1 - 1, baseline - metrics.ascent() - 1, x2 - x1 + 2,
                                         metrics.ascent() + metrics.descent() + 2));
            }
            if (!emphasis.isEmpty()) {
                painter->setFont(fontForPainter(markFont, painter));
                painter->setPen(ink);
                const qreal markBaseline = baseline - textAscent - 1;
                for (int i = a; i < b; ++i) {
                    // The cursor positions before and after a character give its middle: for one
                    // from 10 to 18, a mark 4 wide starts at 14 - 2 = 12.
                    const qreal centre = (lineCursorX(line, i) + lineCursorX(line, i + 1)) / 2;
                    painter->drawText(QPointF(origin.x() + centre - markAdvance / 2, markBaseline), emphasis);
                }
            }
            if (underline == 2 || underline == 6) {
                // Qt draws the single line at the font's underline place; a
                // double underline adds its second line above it, a thick one
                // widens it. Both in the underline's own colour when it has one.
                const QColor colour = cf.underlineColor().isValid() ? cf.underlineColor() : ink;
                const qreal y = baseline + metrics.underlinePos();
                if (underline == 2) {
                    painter->setPen(QPen(colour, lineWidth));
                    painter->drawLine(QPointF(x1, y), QPointF(x2, y));
                    // With a line width of 1 the second line lies 2.5 higher, which leaves 1.5
                    // clear between the two strokes.
                    const qreal above = y - (2 * lineWidth + 0.5);
                    painter->drawLine(QPointF(x1, above), QPointF(x2, above));
                } else {
                    // The flat cap ends the stroke exactly at the edges of the run; a square cap
                    // would add half of this wide pen at each end.
                    painter->setPen(QPen(colour, 2.5 * lineWidth, Qt::SolidLine, Qt::FlatCap));
                    painter->drawLine(QPointF(x1, y), QPointF(x2, y));
                }
            }
        });
    }
}

// Writes the number where the field's marker begins, in the format of the run that holds the
// marker's first character. The painter's current pen serves as the colour when that run has none,
// so the caller has to set the pen first. The painter's state is the same again on return.
void BxTextLayouterPrivate::drawPageField(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                                          const QPointF &origin, const QPair<int, int> &field,
                                          const QString &shown, const QList<BxHiddenSelectionColour> &selected)
{
    // The line of the marker's first character carries the whole number, which is drawn in one
    // piece and not wrapped.
    const QTextLine line = layout->lineForTextPosition(field.first);
    if (!line.isValid() || shown.isEmpty())
        return;
    QTextCharFormat cf = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int at = fragment.position() - block.position();
        if (field.first >= at && field.first < at + fragment.length()) {
            cf = fragment.charFormat();
            break;
        }
    }
    const QBrush fg = cf.foreground();
    QColor colour = fg.style() == Qt::NoBrush ? painter->pen().color() : fg.color();
    // Selected, it takes the selection's text colour.
    for (const BxHiddenSelectionColour &part : selected) {
        if (field.first >= part.start && field.first < part.start + part.length)
            colour = part.colour;
    }
    if (colour.alpha() == 0)
        return;
    painter->save();
    painter->setPen(colour);
    // Attributes the run's font does not state are filled in from the document's default font;
    // without a document the run's font is used as it stands.
    QFont font = pointFont(block.document() ? cf.font().resolve(block.document()->defaultFont()) : cf.font());
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    drawPointText(painter, QPointF(origin.x() + lineCursorX(line, field.first), origin.y() + line.y() + line.ascent()),
                  shown, font);
    painter->restore();
}

// Draws the glyphs of the ranges marked with GlyphRepaintProperty again over the text the layout
// has drawn. It works one character at a time, because the wider face drawn as a whole string
// would drift away from the positions the lines were laid out with.
void BxTextLayouterPrivate::repaintMarkedGlyphs(QPainter *painter, const QTextBlock &block,
                                                const QTextLayout *layout, const QPointF &origin,
                                                const QList<BxHiddenSelectionColour> &selected)
{
    const QString text = block.text();
    // A page field's letters stand for the number drawn in their place.
    const QList<QPair<int, int>> pageFields = pageFieldRanges(layout);
    const auto inPageField = [&pageFields](int i) {
        return std::any_of(pageFields.cbegin(), pageFields.cend(), [i](const QPair<int, int> &field) {
            return i >= field.first && i < field.first + field.second;
        });
    };
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (!range.format.boolProperty(GlyphRepaintProperty))
            continue;
        QTextCharFormat cf;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The run is found by its start alone, so a marked range has to begin exactly where a
            // run begins for its font and colour to be used.
            if (it.fragment().position() - block.position() == range.start) {
                cf = it.fragment().charFormat();
                break;
            }
        }
        const QBrush fg = cf.foreground();
        const QColor own = fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color();
        painter->save();
        QFont bold = pointFont(cf.font());
        bold.setStrikeOut(false);
        bold.setUnderline(false);
        bold.setOverline(false);
        painter->setFont(fontForPainter(bold, painter));
        // Each glyph of the bold face at the place the regular face gave it.
        const int end = qMin(range.start + range.length, int(text.size()));
        for (int i = range.start; i < end; ++i) {
            const QChar c = text.at(i);
            // A low surrogate is drawn together with the high one before it, and the letters of a
            // page field must not appear under the number written there.
            if (c.isSpace() || c.isLowSurrogate() || inPageField(i))
                continue;
            const QTextLine line = layout->lineForTextPosition(i);
            if (!line.isValid())
                continue;
            // A surrogate pair goes out as one text of two units, since half a pair is no
            // character; the check against the end keeps the read inside the range.
            const int length = c.isHighSurrogate() && i + 1 < end ? 2 : 1;
            // Selected glyphs take the selection's text colour (the last
            // selection over them wins).
            QColor colour = own;
            for (const BxHiddenSelectionColour &part : selected) {
                if (i >= part.start && i < part.start + part.length)
                    colour = part.colour;
            }
            painter->setPen(colour);
            drawTextKeepingCharacters(
                painter, QPointF(origin.x() + lineCursorX(line, i), origin.y() + line.y() + line.ascent()),
                text.mid(i, length));
        }
        painter->restore();
    }
}

// Has to run before the words are drawn, so that they lie over their shadows. The shadow is a
// second copy of the run's text in the shadow colour, moved by the offset.
void BxTextLayouterPrivate::drawCharacterShadows(QPainter *painter, const QTextBlock &block,
                                                 const QTextLayout *layout, const QPointF &origin)
{
    const QString text = block.text();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // A picture's run holds only a placeholder character, which has no letters to shadow.
        if (!fragment.isValid() || fragment.charFormat().isImageFormat())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        // A run's own shadow colour and offset, else the kept HWPX offset
        // in a translucent black.
        QPointF offset;
        QColor colour;
        // The run's own colour decides by its presence: once it is set, the kept HWPX offset is
        // not looked at, even if the run's own offset is zero.
        if (cf.hasProperty(P::BxCharShadowColor)) {
            colour = cf.colorProperty(P::BxCharShadowColor);
            offset = QPointF(cf.doubleProperty(P::BxCharShadowOffsetX),
                             cf.doubleProperty(P::BxCharShadowOffsetY));
        } else if (cf.hasProperty(P::HwpxShadowOffset)) {
            colour = QColor(0, 0, 0, 160);
            offset = cf.property(P::HwpxShadowOffset).toPointF();
        }
        // Runs with neither property end here with an invalid colour, as do those with a zero
        // offset, whose shadow would lie exactly under the letters.
        if (!colour.isValid() || offset.isNull())
            continue;
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        painter->save();
        painter->setFont(fontForPainter(pointFont(cf.font()), painter));
        painter->setPen(colour);
        // The shadow follows the run over every line it covers.
        forEachLineOfRange(layout, start, end, [&](const QTextLine &line, int a, int b) {
            painter->drawText(QPointF(origin.x() + lineCursorX(line, a) + offset.x(),
                                      origin.y() + line.y() + line.ascent() + offset.y()),
                              text.mid(a, b - a));
        });
        painter->restore();
    }
}

void BxTextLayouterPrivate::drawFormattingMarks(QPainter *painter, const QTextBlock &block,
                                                const QTextLayout *layout, const QPointF &origin)
{
    // Besides having nothing to mark, a layout without lines has no last line for the paragraph
    // sign below.
    if (layout->lineCount() == 0)
        return;
    const QString text = block.text();
    const QColor colour(120, 120, 200);
    painter->setPen(colour);
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const qreal mid = origin.y() + line.y() + line.ascent() * 0.6;
        // The second bound keeps the index within the text, whatever length the line reports.
        for (int i = line.textStart(); i < line.textStart() + line.textLength() && i < text.size(); ++i) {
            const qreal x1 = origin.x() + lineCursorX(line, i);
            const qreal x2 = origin.x() + lineCursorX(line, i + 1);
            if (text.at(i) == QLatin1Char(' ')) {
                painter->setBrush(colour);
                // A space shows as a dot of radius 0.6 in the middle of the width it really takes,
                // so the dots spread out in justified text.
                painter->drawEllipse(QPointF((x1 + x2) / 2, mid), 0.6, 0.6);
            } else if (text.at(i) == QLatin1Char('\t')) {
                // A tab becomes an arrow over its whole width, less one unit at each end, with two
                // short strokes as its head.
                painter->drawLine(QPointF(x1 + 1, mid), QPointF(x2 - 1, mid));
                painter->drawLine(QPointF(x2 - 3, mid - 2), QPointF(x2 - 1, mid));
                painter->drawLine(QPointF(x2 - 3, mid + 2), QPointF(x2 - 1, mid));
            }
        }
    }
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // The natural width measures the words; the line's full width is the room it was given and
    // would push the sign out to the right edge.
    const qreal x = origin.x() + last.x() + last.naturalTextWidth() + 1;
    QFont font = pointFont(block.charFormat().font());
    painter->setFont(fontForPainter(font, painter));
    painter->drawText(QPointF(x, origin.y() + last.y() + last.ascent()), QStringLiteral("\u00B6"));
}

// Draws the pictures kept outside the text flow, which only an extended document has. They go in
// the order floatIndicesByZOrder returns, so a later picture covers an earlier one where they
// overlap.
void BxTextLayouterPrivate::paintFloats(QPainter *painter, const BxClipBand &band)
{
    const BxExtendedDocument *document = extendedDocument();
    if (!document)
        return;
    for (int index : document->floatIndicesByZOrder()) {
        const BxFloatingObject &f = document->floats.at(index);
        // An object without a picture or without a positive size has nothing to draw, and its
        // place is not even asked for.
        if (f.image.isNull() || f.width <= 0 || f.height <= 0)
            continue;
        const QRectF rect = q->floatRect(index);
        // A null rectangle means the float has no place in the layout; the others are drawn only
        // if they meet the band.
        if (rect.isNull() || !band.meets(rect.top(), rect.bottom()))
            continue;
        if (!q->showImages) {
            drawPicturePlaceholder(painter, rect);
            continue;
        }
        // The crops choose the part of the picture to use, and that part is stretched to fill the
        // whole rectangle.
        painter->drawImage(rect, f.image,
                           imageSourceRect(f.image.size(), {f.cropLeft, f.cropTop, f.cropRight, f.cropBottom}));
    }
}

void BxTextLayouterPrivate::paintFootnoteSeparators(QPainter *painter, const BxClipBand &band)
{
    // A custom length is limited to the width of the text. Without one the line takes a third of
    // that width, so 450 gives 150.
    const qreal length = customFootnoteSeparator ? qMin(footnoteSeparatorLength, contentWidth) : contentWidth / 3;
    if (length <= 0)
        return;
    QPen pen(QColor(102, 102, 102), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    if (customFootnoteSeparator) {
        // A width of zero is replaced by 1, because Qt draws a zero-width pen one device pixel
        // thin at any scale.
        pen.setWidthF(footnoteSeparatorWidth > 0 ? footnoteSeparatorWidth : 1.0);
        pen.setColor(footnoteSeparatorColor.isValid() ? footnoteSeparatorColor : QColor(Qt::black));
    }
    for (qreal y : std::as_const(footnoteSeparatorTops)) {
        const qreal at = y + topMargin;
        // The band is tested with a full pen width to either side, so a line lying on its edge is
        // not lost.
        if (!band.meets(at - pen.widthF(), at + pen.widthF()))
            continue;
        painter->save();
        painter->setPen(pen);
        painter->drawLine(QPointF(leftMargin, at), QPointF(leftMargin + length, at));
        painter->restore();
    }
}

} // namespace brixo::Doc
