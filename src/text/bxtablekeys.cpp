/*
 * Carries the properties of a table and its cells from the document model into Qt's table and cell
 * formats and back again. Whatever Qt's formats have no field for is stored as custom properties:
 * plain values, lists, or short texts and JSON. The writing functions mostly leave a key out when
 * the model holds a default, and the reading functions change a model value only when its key is
 * there, so a missing key means "leave as it is". Both sides must therefore agree on each key's
 * text shape and item order. Outer margins and line gaps are worked out for placing the table and
 * are not read back here. Reading needs the table's row and column counts, and the cells' border
 * styles, to be set beforehand.
 */
#include "text/bxtablekeys_p.h"

#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxobjectkeys_p.h"
#include "doc/bxkeptattributes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A floating table placed in the flow below its anchor paragraph keeps the
// distance the paragraph gives it.
void applyParaAnchoredTableOffsets(QTextTableFormat &format, const BxTable &table)
{
    // Both conditions must hold: the offset is measured from the paragraph, and text stands only
    // above and below the table. For any other float no outer margin or line gap is written here.
    const BxTableProperties &p = table.properties;
    if (parseRawAttributes(p.floatPosRaw).value(QStringLiteral("vertRelTo")) != QLatin1String("PARA")
        || keptAttributeMap(p.frameRaw).value(QStringLiteral("textWrap")) != QLatin1String("TOP_AND_BOTTOM"))
        return;
    // Either empty or exactly four numbers, so a single isEmpty() test is enough before at(2) and
    // at(3), the top and bottom margins. They are stored in hundredths of the unit used for the
    // offset.
    const QList<double> margins = outerMarginItems(p.frameRaw);
    const double v = p.floatVertOffset;
    const auto &anchor = table.extras->anchorParaFormat;
    const QList<double> heights = anchor ? anchor->lines.authoredLineHeights() : QList<double>();
    // A large offset in a grouped anchor is counted from the paragraph's top, so the height of its
    // first line, already taken up in the flow, comes off. With a top margin of 283, an offset of
    // 30 and a first line of 12, the space above is 2.83 + 30 - 12 = 20.83. The result never drops
    // below 0.
    if (v > 15 && anchor && table.extras->anchorGroup != 0 && !heights.isEmpty()) {
        if (!margins.isEmpty()) {
            format.setProperty(P::BxTableOuterTop,
                               qMax(margins.at(2) / 100.0 + v - heights.first(), 0.0));
            format.setProperty(P::BxTableOuterBottom, qMax(margins.at(3) / 100.0, 0.0));
        }
        return;
    }
    // Read alone in its paragraph, or with text after it there: the text
    // stands below the table and its outer margins.
    if (v >= 0 && v <= 15 && (anchor || table.extras->textAnchor != 0) && table.extras->anchorGroup == 0) {
        if (!margins.isEmpty()) {
            // The margin alone is held at 0 or above and the offset is added afterwards, so a
            // margin of -100 with an offset of 10 still gives 10, not 9.
            format.setProperty(P::BxTableOuterTop, qMax(margins.at(2) / 100.0, 0.0) + v);
            format.setProperty(P::BxTableOuterBottom, qMax(margins.at(3) / 100.0, 0.0));
        }
        // A table known only by its text anchor has no paragraph format to take a line pitch from,
        // so it gets the margins and nothing more.
        if (!anchor)
            return;
        // Runs after the table count only when one of them has text, while before the table it is
        // enough that the list of runs is not empty.
        bool textAfter = false;
        for (const BxRun &run : table.extras->anchorRunsAfter)
            textAfter = textAfter || !run.text.isEmpty();
        if ((!table.extras->anchorRunsBefore.isEmpty() || textAfter) && anchor->lines.authoredLinePitch > 0)
            format.setProperty(P::BxTableLineGap, anchor->lines.authoredLinePitch);
    }
}

// A line of style none leaves its key unset, and readTableKeys() then keeps whatever line the
// table already has.
void setBorderKey(QTextTableFormat &format, int key, const BxBorderLine &line)
{
    if (line.style != BorderNone)
        format.setProperty(key, borderLineToString(line));
}

// Wraps each number in a QVariant, the list shape that realsOf() unpacks again.
QVariantList realList(const QList<double> &values)
{
    QVariantList list;
    for (double v : values)
        list.append(v);
    return list;
}

// An unset property gives an empty list, so callers can test the size alone instead of asking for
// the key first.
QList<double> realsOf(const QVariant &value)
{
    QList<double> list;
    for (const QVariant &v : value.toList())
        list.append(v.toDouble());
    return list;
}

// Writes one side of a cell as Qt's own border properties. The three keys must belong to the same
// side, as nothing here checks that they match.
void setCellBorder(QTextTableCellFormat &format, const BxBorderLine &line, int styleKey, int widthKey,
                   int brushKey)
{
    if (line.style == BorderNone)
        return; // its width and colour travel in the none-edge text
    format.setProperty(styleKey, line.style == BorderSolid    ? QTextFrameFormat::BorderStyle_Solid
                                 : line.style == BorderDotted ? QTextFrameFormat::BorderStyle_Dotted
                                 : line.style == BorderDashed ? QTextFrameFormat::BorderStyle_Dashed
                                 : line.style == BorderDouble ? QTextFrameFormat::BorderStyle_Double
                                                              : QTextFrameFormat::BorderStyle_None);
    // A styled side without a width is drawn as a hairline.
    format.setProperty(widthKey, line.width > 0 ? line.width : 0.5);
    // Without a valid colour the brush key stays unset rather than being filled with an invalid
    // colour.
    if (line.color.isValid())
        format.setProperty(brushKey, QBrush(line.color));
}

// Adds an item only for a side without a line, the case setCellBorder() leaves out. A top side of
// width 0.5 in opaque red becomes "t=0.5,#ffff0000", and without a colour it becomes "t=0.5,".
// Seventeen digits are enough for any double to read back unchanged.
void appendNoneEdgeItem(QStringList &items, QChar side, const BxBorderLine &line)
{
    if (line.style != BorderNone)
        return;
    items.append(QStringLiteral("%1=%2,%3")
                     .arg(side)
                     .arg(line.width, 0, 'g', 17)
                     .arg(line.color.isValid() ? line.color.name(QColor::HexArgb) : QString()));
}

} // namespace

// Returns the four numbers of the outMargin attribute in their written order, or an empty list
// when there is none with exactly four parts. Callers rely on this and index up to 3 without
// checking. A part that is not a number counts as 0.
QList<double> outerMarginItems(const QString &frameRaw)
{
    QList<double> result;
    for (const auto &item : splitKeptAttributes(frameRaw)) {
        if (item.first != u"outMargin")
            continue;
        const QStringList parts = item.second.split(QLatin1Char(','));
        if (parts.size() != 4)
            continue;
        // A later valid outMargin replaces an earlier one. Without the clear the list would grow
        // to eight items and callers would go on using the first.
        result.clear();
        for (const QString &part : parts)
            result.append(part.toDouble());
    }
    return result;
}

// Chooses the spacing keys by how the table is placed. A table treated as a character gets outer
// margins and perhaps a line gap. A floating one gets its margins under the continue keys, and
// outer ones only if the paragraph rules in applyParaAnchoredTableOffsets() apply.
void applyTableOuterMargins(QTextTableFormat &format, const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    const QList<double> margins = outerMarginItems(p.frameRaw);
    if (!p.treatAsChar) {
        if (!margins.isEmpty()) {
            format.setProperty(P::BxTableContinueTop, qMax(margins.at(2) / 100.0, 0.0));
            format.setProperty(P::BxTableContinueBottom, qMax(margins.at(3) / 100.0, 0.0));
        }
        applyParaAnchoredTableOffsets(format, table);
        return;
    }
    if (!margins.isEmpty()) {
        format.setProperty(P::BxTableOuterTop, qMax(margins.at(2) / 100.0, 0.0));
        format.setProperty(P::BxTableOuterBottom, qMax(margins.at(3) / 100.0, 0.0));
    }
    const auto &anchor = table.extras->anchorParaFormat;
    // The line data below describes a single table in its paragraph, so grouped tables stop here
    // with just their margins.
    if (!anchor || table.extras->anchorGroup != 0)
        return;
    // A table that sits on the second line of its paragraph starts below
    // the first one.
    const QList<int> starts = anchor->lines.authoredLineStarts();
    const QList<double> heights = anchor->lines.authoredLineHeights();
    // The second line must start further down and be over three times as tall as the first, which
    // marks it as the one holding the table. With starts 0 and 16, heights 12 and 200 and a gap of
    // 4, 200 exceeds 36 and the top grows by 12 + 4 = 16. The size tests come first because at()
    // must not go past the end.
    if (starts.size() >= 2 && starts.at(1) > 0 && heights.size() >= 2 && heights.at(1) > 3 * heights.at(0)) {
        // Adds to the margin written a few lines above, so that step has to run first; without
        // margins the count starts at 0.
        const double top = format.hasProperty(P::BxTableOuterTop)
                               ? format.doubleProperty(P::BxTableOuterTop) : 0.0;
        format.setProperty(P::BxTableOuterTop,
                           top + qMax(heights.at(0) + anchor->lines.authoredLineGap, 0.0));
    }
    // The gap may be negative as well, so it is compared with 0 rather than tested for being
    // positive.
    if (anchor->lines.authoredLineGap != 0)
        format.setProperty(P::BxTableLineGap, anchor->lines.authoredLineGap);
}

void applyTableProperties(QTextTableFormat &format, const BxTable &table)
{
    // Rows that keep their stated height exactly; the layouter holds them
    // to it and cuts their cells' text at their foot.
    QVariantList exactRows;
    // One exact row is enough to store the whole list, since a flag's position is its row number.
    // With no exact row the key is left out.
    bool anyExact = false;
    for (int r = 0; r < table.rows; ++r) {
        const bool exact = table.rowHeightExact(r);
        anyExact = anyExact || exact;
        exactRows.append(exact);
    }
    if (anyExact)
        format.setProperty(P::BxTableExactRows, exactRows);

    // From here on a key is set mostly when the model differs from its default, which keeps
    // formats small and lets readTableKeys() tell a stated value from a missing one.
    const BxTableProperties &p = table.properties;
    if (p.cellSpacing > 0)
        format.setCellSpacing(p.cellSpacing);
    if (p.indent != 0)
        format.setProperty(P::BxTableIndent, p.indent);
    setBorderKey(format, P::BxTableBorderInsideH, p.borderInsideH);
    setBorderKey(format, P::BxTableBorderInsideV, p.borderInsideV);
    setBorderKey(format, P::BxTableBorderTop, p.borderTop);
    setBorderKey(format, P::BxTableBorderBottom, p.borderBottom);
    setBorderKey(format, P::BxTableBorderLeft, p.borderLeft);
    setBorderKey(format, P::BxTableBorderRight, p.borderRight);
    if (p.autofit)
        format.setProperty(P::BxTableAutofit, true);
    // Count and width travel as one pair, and readTableKeys() accepts the key only when it holds
    // exactly two items.
    if (table.phantomColumns > 0)
        format.setProperty(P::BxTablePhantomColumns,
                           QVariantList{table.phantomColumns, table.phantomColumnWidth});
    if (table.joinsPrevious)
        format.setProperty(P::BxTableJoinsPrevious, true);
    if (!p.pageBreakRaw.isEmpty())
        format.setProperty(P::BxTablePageBreakRaw, p.pageBreakRaw);
    if (p.floatHorzOffset != 0)
        format.setProperty(P::BxTableFloatHorzOffset, p.floatHorzOffset);
    // The vertical offset is written even when it is 0, because readTableKeys() takes it together
    // with the flag whenever the flag is there.
    if (!p.treatAsChar) {
        format.setProperty(P::BxTableTreatAsChar, false);
        format.setProperty(P::BxTableFloatVertOffset, p.floatVertOffset);
    }
    const QString anchor = objectAnchorJson(table);
    if (!anchor.isEmpty())
        format.setProperty(P::BxObjectAnchor, anchor);
    if (!table.cellZones.isEmpty())
        format.setProperty(P::BxTableCellZones, compactJson(cellZonesToJson(table.cellZones)));
    // The before-text flag belongs to the anchor, so it is written only beside an anchor other
    // than 0.
    if (table.extras->textAnchor != 0) {
        format.setProperty(P::BxTextAnchor, table.extras->textAnchor);
        format.setProperty(P::BxBeforeText, table.extras->beforeText);
    }
    if (!p.floatPosRaw.isEmpty())
        format.setProperty(P::BxTableFloatPosRaw, p.floatPosRaw);
    if (!p.frameRaw.isEmpty())
        format.setProperty(P::BxTableFrameRaw, p.frameRaw);
    if (!p.objectRaw.isEmpty())
        format.setProperty(P::BxTableObjectRaw, p.objectRaw);
    if (!p.sizeRaw.isEmpty())
        format.setProperty(P::BxTableSizeRaw, p.sizeRaw);
    if (!p.styleRaw.isEmpty())
        format.setProperty(P::BxTableStyleRaw, p.styleRaw);
    if (!p.lookRaw.isEmpty())
        format.setProperty(P::BxTableLookRaw, p.lookRaw);
    if (!p.sourceKey.isEmpty())
        format.setProperty(P::BxTableSourceKey, p.sourceKey);
    // Margins that are mere defaults are not written, since reading the key back marks them as
    // stated.
    if (p.defaultCellMarginStated)
        stateTableCellMargins(format, p);
}

// Writes the margins as one text in the order left, right, top, bottom, for example
// "5.1,5.1,1.41,1.41". readTableKeys() splits it by position, so the order must change in both
// places or in neither.
void stateTableCellMargins(QTextTableFormat &format, const BxTableProperties &p)
{
    format.setProperty(P::BxTableInMargin,
                       QStringLiteral("%1,%2,%3,%4")
                           .arg(shortest(p.defaultCellMarginLeft), shortest(p.defaultCellMarginRight),
                                shortest(p.defaultCellMarginTop), shortest(p.defaultCellMarginBottom)));
}

// Stores the sizes of a table as keys of its own format. readTableKeys() uses them only to fill in
// sizes the table does not have yet.
void applyNestedTableKeys(QTextTableFormat &format, const BxTable &table)
{
    if (!table.columnWidths.isEmpty())
        format.setProperty(P::BxNestedColumnWidths, realList(table.columnWidths));
    if (!table.rowHeights.isEmpty())
        format.setProperty(P::BxNestedRowHeights, realList(table.rowHeights));
    if (table.properties.preferredWidth > 0)
        format.setProperty(P::BxNestedPreferredWidth,
                           QVariantList{table.properties.preferredWidth,
                                        table.properties.preferredWidthPercent});
    // Set even when it is 0, so that a header count already in the format is overwritten.
    format.setHeaderRowCount(table.properties.repeatHeaderRows ? 1 : 0);
}

// Stores each row floor twice. The JSON text holds the full mark format and is what
// readTableKeys() restores, while the second list holds the same numbers with a ready QFont in
// place of the mark. A new field of the floor has to be added to the JSON here and in the reader.
void applyRowFloorKeys(QTextTableFormat &format, const BxTable &table)
{
    if (table.rowFloors.isEmpty())
        return;
    QJsonArray floors;
    QVariantList fonts;
    for (const BxTableRowFloor &floor : table.rowFloors) {
        floors.append(QJsonObject{{QStringLiteral("row"), floor.row},
                                  {QStringLiteral("mark"), floor.mark.toJson()},
                                  {QStringLiteral("factor"), floor.factor},
                                  {QStringLiteral("top"), floor.top},
                                  {QStringLiteral("bottom"), floor.bottom}});
        // Goes through a text format so that the font comes out of the same conversion that
        // charFormatToTextFormat() does elsewhere.
        QTextCharFormat mark;
        charFormatToTextFormat(mark, floor.mark);
        fonts.append(QVariantMap{{QStringLiteral("row"), floor.row},
                                 {QStringLiteral("font"), mark.font()},
                                 {QStringLiteral("factor"), floor.factor},
                                 {QStringLiteral("top"), floor.top},
                                 {QStringLiteral("bottom"), floor.bottom}});
    }
    format.setProperty(P::BxTableRowFloors, compactJson(floors));
    format.setProperty(P::BxTableRowFloorFonts, fonts);
}

// Picks the padding shown for one side: the cell's own or the table's default. The side runs from
// 0 to 3 as top, bottom, left, right; it indexes all three arrays and is also the bit number in
// paddingStated.
double shownCellPadding(const BxTableCell &cell, const BxTableProperties &table, int side)
{
    // The paddings a cell record has when nobody set them, in the same side order. A value equal
    // to one of these says nothing by itself.
    static constexpr double recordDefaults[4] = {2, 2, 5, 5};
    const double own[4] = {cell.paddingTop, cell.paddingBottom, cell.paddingLeft, cell.paddingRight};
    const double fallback[4] = {table.defaultCellMarginTop, table.defaultCellMarginBottom,
                                table.defaultCellMarginLeft, table.defaultCellMarginRight};
    const double value = own[side];
    // A stated side wins whatever its value. Otherwise the value must be 0 or more and differ from
    // the record default. A left padding of 7 is used as it is, an unstated 5 or -1 gives way to
    // the table's left margin, and a 5 with bit 2 set stays 5. The small tolerance absorbs
    // rounding.
    if ((cell.paddingStated & (1 << side)) || (value >= 0 && std::abs(value - recordDefaults[side]) > 1e-6))
        return value;
    return fallback[side];
}

// Joins the sides that have no line with semicolons, as in "t=0.5,;l=0.5,". The text is empty when
// all four sides have a style, and the caller then sets no key. applyCellNoneEdges() reads this
// form.
QString cellNoneEdgesText(const BxTableCell &cell)
{
    QStringList items;
    appendNoneEdgeItem(items, QLatin1Char('t'), cell.borderTop);
    appendNoneEdgeItem(items, QLatin1Char('b'), cell.borderBottom);
    appendNoneEdgeItem(items, QLatin1Char('l'), cell.borderLeft);
    appendNoneEdgeItem(items, QLatin1Char('r'), cell.borderRight);
    return items.join(QLatin1Char(';'));
}

// Fills a cell's format with two kinds of values: Qt's own background, borders, paddings and
// alignment, and the extra keys that readCellKeys() takes back into the model.
void applyCellFormat(QTextTableCellFormat &cf, const BxTableCell &cell, const BxTableProperties &table,
                     bool topLevel)
{
    if (cell.isHeader)
        cf.setProperty(P::BxCellIsHeader, true);
    if (cell.cantSplit)
        cf.setProperty(P::BxCellCantSplit, true);
    if (cell.preferredWidth > 0)
        cf.setProperty(P::BxCellPreferredWidth, cell.preferredWidth);
    if (!cell.extras->lineWrap.isEmpty())
        cf.setProperty(P::BxCellLineWrap, cell.extras->lineWrap);
    if (!cell.extras->authoredSizeRaw.isEmpty())
        cf.setProperty(P::BxCellAuthoredSize, cell.extras->authoredSizeRaw);
    if (!cell.extras->cellRaw.isEmpty())
        cf.setProperty(P::BxCellRaw, cell.extras->cellRaw);
    if (!cell.extras->subListRaw.isEmpty())
        cf.setProperty(P::BxCellSubListRaw, cell.extras->subListRaw);
    // The key is stored along with the raw properties it belongs to, and readCellKeys() restores
    // the two together.
    if (!cell.extras->propertiesRaw.isEmpty()) {
        cf.setProperty(P::BxCellPropertiesRaw, cell.extras->propertiesRaw);
        cf.setProperty(P::BxCellPropertiesKey, cell.extras->propertiesKey);
    }
    if (cell.extras->gridPlaceholder)
        cf.setProperty(P::BxCellGridPlaceholder, true);
    if (!cell.extras->fillRaw.isEmpty())
        cf.setProperty(P::BxCellFillRaw, QString::fromUtf8(cell.extras->fillRaw));
    // Keeps the width and colour of sides without a line, which the setCellBorder() calls below
    // skip.
    const QString noneEdges = cellNoneEdgesText(cell);
    if (!noneEdges.isEmpty())
        cf.setProperty(P::BxCellNoneEdges, noneEdges);
    if (!cell.extras->diagonalRaw.isEmpty())
        cf.setProperty(P::BxCellDiagonalRaw, QString::fromUtf8(cell.extras->diagonalRaw));
    if (cell.bgColor.isValid())
        cf.setBackground(cell.bgColor);
    setCellBorder(cf, cell.borderTop, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorder,
                  QTextFormat::TableCellTopBorderBrush);
    setCellBorder(cf, cell.borderBottom, QTextFormat::TableCellBottomBorderStyle,
                  QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderBrush);
    setCellBorder(cf, cell.borderLeft, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorder,
                  QTextFormat::TableCellLeftBorderBrush);
    setCellBorder(cf, cell.borderRight, QTextFormat::TableCellRightBorderStyle,
                  QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush);
    // All four paddings are always written, with the table's defaults already worked in. Changing
    // the table's default later does not reach cells formatted before.
    cf.setTopPadding(shownCellPadding(cell, table, 0));
    cf.setBottomPadding(shownCellPadding(cell, table, 1));
    cf.setLeftPadding(shownCellPadding(cell, table, 2));
    cf.setRightPadding(shownCellPadding(cell, table, 3));
    // Once the defaults are worked in, the paddings no longer show which sides the cell stated
    // itself, so the bits are kept beside them.
    if (cell.paddingStated != 0)
        cf.setProperty(P::BxCellPaddingStated, cell.paddingStated);
    // Only 1 and 2 name an alignment of their own. Any other value means top, which is written for
    // cells of a top-level table and left unset in a nested one.
    if (cell.verticalAlign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.verticalAlign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    else if (topLevel)
        cf.setVerticalAlignment(QTextCharFormat::AlignTop);
}

// Lays the format's keys over a table that may already hold values, for instance from a kept
// record. Most keys that are present win over those values, while the nested sizes near the end
// only fill gaps. The row and column counts must be right before the call, because they bound the
// exact rows and check the nested lists.
void readTableKeys(const QTextTableFormat &format, BxTable &table)
{
    if (format.hasProperty(P::BxTableExactRows)) {
        const QVariantList exactRows = format.property(P::BxTableExactRows).toList();
        table.rowHeightRules.clear();
        // Stops at the shorter of the two, so flags left over from removed rows are ignored and
        // rows beyond the stored list get no entry.
        for (int r = 0; r < table.rows && r < exactRows.size(); ++r)
            table.rowHeightRules.append(exactRows.at(r).toBool() ? BxRowHeightRule::Exact : BxRowHeightRule::AtLeast);
    }
    BxTableProperties &p = table.properties;
    if (format.hasProperty(QTextFormat::TableCellSpacing) && format.cellSpacing() > 0)
        p.cellSpacing = format.cellSpacing();
    // Pairs each key with the line it fills, so the six borders share one parsing rule. The pairs
    // must match those in applyTableProperties().
    const std::pair<int, BxBorderLine *> borders[] = {
        {P::BxTableBorderInsideH, &p.borderInsideH}, {P::BxTableBorderInsideV, &p.borderInsideV},
        {P::BxTableBorderTop, &p.borderTop},         {P::BxTableBorderBottom, &p.borderBottom},
        {P::BxTableBorderLeft, &p.borderLeft},       {P::BxTableBorderRight, &p.borderRight}};
    for (const auto &[key, line] : borders) {
        // The text keeps two decimals of the width: a line that still reads
        // as written keeps its exact width.
        const QString text = format.stringProperty(key);
        const QStringList parts = text.split(QLatin1Char('|'));
        // The line is left alone when the key is missing, the text has fewer than three parts, or
        // it equals what the current line would be written as.
        if (!format.hasProperty(key) || parts.size() < 3 || text == borderLineToString(*line))
            continue;
        line->style = parts.at(0).toInt();
        line->width = parts.at(1).toDouble();
        // An empty colour part keeps the colour the line already had.
        if (!parts.at(2).isEmpty())
            line->color = QColor::fromString(parts.at(2));
    }
    if (format.hasProperty(P::BxTableRowFloors)) {
        // The floors as stated replace those of a kept record.
        table.rowFloors.clear();
        // Text that does not parse gives an empty array, which leaves the table without floors, as
        // the old ones are already cleared.
        const QJsonArray floors =
            QJsonDocument::fromJson(format.stringProperty(P::BxTableRowFloors).toUtf8()).array();
        for (const QJsonValue &value : floors) {
            const QJsonObject object = value.toObject();
            BxTableRowFloor floor;
            // A missing number falls back to a neutral value: row 0, factor 1 and no space above
            // or below.
            floor.row = object.value(QLatin1String("row")).toInt(0);
            if (object.contains(QLatin1String("mark")))
                floor.mark = BxCharFormat::fromJson(object.value(QLatin1String("mark")).toObject());
            floor.factor = object.value(QLatin1String("factor")).toDouble(1.0);
            floor.top = object.value(QLatin1String("top")).toDouble(0.0);
            floor.bottom = object.value(QLatin1String("bottom")).toDouble(0.0);
            table.rowFloors.append(floor);
        }
    }
    if (format.hasProperty(P::BxTablePageBreakRaw))
        p.pageBreakRaw = format.stringProperty(P::BxTablePageBreakRaw);
    if (format.hasProperty(P::BxTableAutofit))
        p.autofit = format.boolProperty(P::BxTableAutofit);
    const QVariantList phantom = format.property(P::BxTablePhantomColumns).toList();
    // An unset key gives an empty list, so the size test also covers the missing key.
    if (phantom.size() == 2) {
        table.phantomColumns = phantom.at(0).toInt();
        table.phantomColumnWidth = phantom.at(1).toDouble();
    }
    if (format.hasProperty(P::BxTableJoinsPrevious))
        table.joinsPrevious = format.boolProperty(P::BxTableJoinsPrevious);
    if (format.hasProperty(P::BxTableIndent))
        p.indent = format.doubleProperty(P::BxTableIndent);
    if (format.hasProperty(P::BxTableFloatHorzOffset))
        p.floatHorzOffset = format.doubleProperty(P::BxTableFloatHorzOffset);
    if (format.hasProperty(P::BxTableTreatAsChar)) {
        p.treatAsChar = format.boolProperty(P::BxTableTreatAsChar);
        p.floatVertOffset = format.doubleProperty(P::BxTableFloatVertOffset);
    }
    if (format.hasProperty(P::BxTableFloatPosRaw))
        p.floatPosRaw = format.stringProperty(P::BxTableFloatPosRaw);
    if (format.hasProperty(P::BxTableFrameRaw))
        p.frameRaw = format.stringProperty(P::BxTableFrameRaw);
    if (format.hasProperty(P::BxTableObjectRaw))
        p.objectRaw = format.stringProperty(P::BxTableObjectRaw);
    if (format.hasProperty(P::BxTableSizeRaw))
        p.sizeRaw = format.stringProperty(P::BxTableSizeRaw);
    if (format.hasProperty(P::BxTableStyleRaw))
        p.styleRaw = format.stringProperty(P::BxTableStyleRaw);
    if (format.hasProperty(P::BxTableLookRaw))
        p.lookRaw = format.stringProperty(P::BxTableLookRaw);
    if (format.hasProperty(P::BxTableSourceKey))
        p.sourceKey = format.stringProperty(P::BxTableSourceKey);
    objectAnchorFromJson(format.stringProperty(P::BxObjectAnchor), table);
    if (format.hasProperty(P::BxTableCellZones))
        table.cellZones = cellZonesFromJson(
            QJsonDocument::fromJson(format.stringProperty(P::BxTableCellZones).toUtf8()).array());
    if (format.hasProperty(P::BxTextAnchor)) {
        table.extras.ref().textAnchor = format.intProperty(P::BxTextAnchor);
        table.extras.ref().beforeText = format.boolProperty(P::BxBeforeText);
    }
    const QStringList margins = format.stringProperty(P::BxTableInMargin).split(QLatin1Char(','));
    // Splitting an empty text still gives one part, so the count of four is what guards the
    // indexing below.
    if (format.hasProperty(P::BxTableInMargin) && margins.size() == 4) {
        p.defaultCellMarginLeft = margins.at(0).toDouble();
        p.defaultCellMarginRight = margins.at(1).toDouble();
        p.defaultCellMarginTop = margins.at(2).toDouble();
        p.defaultCellMarginBottom = margins.at(3).toDouble();
        // Marks the margins as stated, so applyTableProperties() writes them again the next time.
        p.defaultCellMarginStated = true;
    }
    const QList<double> nestedWidths = realsOf(format.property(P::BxNestedColumnWidths));
    // Stored widths are used only when the table has none and their number fits. Two widths for a
    // table that now has three columns are dropped rather than matched to the wrong ones.
    if (table.columnWidths.isEmpty() && nestedWidths.size() == table.cols)
        table.columnWidths = nestedWidths;
    const QVariantList preferred = format.property(P::BxNestedPreferredWidth).toList();
    // A preferred width the table already has is kept. The stored pair counts only with a positive
    // width, the same condition under which it was written.
    if (p.preferredWidth <= 0 && preferred.size() == 2 && preferred.at(0).toDouble() > 0) {
        p.preferredWidth = preferred.at(0).toDouble();
        p.preferredWidthPercent = preferred.at(1).toBool();
    }
    const QList<double> nestedHeights = realsOf(format.property(P::BxNestedRowHeights));
    if (table.rowHeights.isEmpty() && nestedHeights.size() == table.rows)
        table.rowHeights = nestedHeights;
}

// Reads the text of cellNoneEdgesText() back into the cell. The cell's border styles must be set
// before this, as they decide which items still apply.
void applyCellNoneEdges(BxTableCell &cell, const QString &text)
{
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // An item needs a one-letter side followed by "=", which also makes mid(2) the start of
        // the width.
        if (item.size() < 2 || item.at(1) != QLatin1Char('='))
            continue;
        BxBorderLine *line = nullptr;
        switch (item.at(0).unicode()) {
        case 't': line = &cell.borderTop; break;
        case 'b': line = &cell.borderBottom; break;
        case 'l': line = &cell.borderLeft; break;
        case 'r': line = &cell.borderRight; break;
        default: break;
        }
        // Skips unknown letters, and sides that have since been given a line: such a side keeps
        // its own width and colour over the remembered ones.
        if (!line || line->style != BorderNone)
            continue;
        const QStringList parts = item.mid(2).split(QLatin1Char(','));
        bool ok = false;
        const double width = parts.at(0).toDouble(&ok);
        // A width that does not parse leaves the old one in place, and so does an empty colour.
        // "t=0.5," sets only the width.
        if (ok)
            line->width = width;
        if (parts.size() > 1 && !parts.at(1).isEmpty())
            line->color = QColor::fromString(parts.at(1));
    }
}

// Takes the extra cell keys back into the model. The cell's borders and background colour must
// already be read, since the none-edge text and the raw fill both depend on them. Qt's own
// borders, paddings and alignment are not handled here.
void readCellKeys(const QTextTableCellFormat &format, BxTableCell &cell)
{
    if (format.hasProperty(P::BxCellNoneEdges))
        applyCellNoneEdges(cell, format.stringProperty(P::BxCellNoneEdges));
    if (format.hasProperty(P::BxCellDiagonalRaw))
        cell.extras.ref().diagonalRaw = format.stringProperty(P::BxCellDiagonalRaw).toUtf8();
    if (format.hasProperty(P::BxCellIsHeader))
        cell.isHeader = format.boolProperty(P::BxCellIsHeader);
    if (format.hasProperty(P::BxCellCantSplit))
        cell.cantSplit = format.boolProperty(P::BxCellCantSplit);
    if (format.hasProperty(P::BxCellPreferredWidth))
        cell.preferredWidth = format.doubleProperty(P::BxCellPreferredWidth);
    if (format.hasProperty(P::BxCellLineWrap))
        cell.extras.ref().lineWrap = format.stringProperty(P::BxCellLineWrap);
    if (format.hasProperty(P::BxCellAuthoredSize))
        cell.extras.ref().authoredSizeRaw = format.stringProperty(P::BxCellAuthoredSize);
    if (format.hasProperty(P::BxCellRaw))
        cell.extras.ref().cellRaw = format.stringProperty(P::BxCellRaw);
    if (format.hasProperty(P::BxCellSubListRaw))
        cell.extras.ref().subListRaw = format.stringProperty(P::BxCellSubListRaw);
    if (format.hasProperty(P::BxCellPropertiesRaw)) {
        cell.extras.ref().propertiesRaw = format.stringProperty(P::BxCellPropertiesRaw);
        cell.extras.ref().propertiesKey = format.stringProperty(P::BxCellPropertiesKey);
    }
    // An unset key reads as false, so no separate test is needed, and a flag the cell already has
    // is never cleared.
    if (format.boolProperty(P::BxCellGridPlaceholder))
        cell.extras.ref().gridPlaceholder = true;
    // A plain background colour takes precedence, so the raw fill is restored only for a cell
    // without one.
    if (!cell.bgColor.isValid() && format.hasProperty(P::BxCellFillRaw))
        cell.extras.ref().fillRaw = format.stringProperty(P::BxCellFillRaw).toUtf8();
}

// Returns the cell's raw attribute text with the value of each "name" attribute emptied. The
// attribute itself stays in its place, and the others keep their values and order.
QString cellRawWithoutName(const QString &cellRaw)
{
    BxKeptAttributes attributes = splitKeptAttributes(cellRaw);
    for (auto &attribute : attributes) {
        if (attribute.first == u"name")
            attribute.second.clear();
    }
    // When no attribute could be split off, the text is returned unchanged instead of being
    // rebuilt from an empty list.
    return attributes.isEmpty() ? cellRaw : keptAttributesText(attributes);
}

} // namespace brixo::Doc
