// Tables of section files: the OWPML "tbl" element with its properties,
// borders, fills, cell zones, captions, cells and nested content, and the
// simple dialect's "tbl".

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxcellzone.h"
#include "doc/bxconnector.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxtablegrid.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Hwpx {

void applyBorderFill(const BxBorderFill &fill, BxTableCell &cell)
{
    // The edges are overwritten even where the fill states none, so the cell ends up with exactly
    // the borders of this fill.
    cell.borderTop = fill.top;
    cell.borderBottom = fill.bottom;
    cell.borderLeft = fill.left;
    cell.borderRight = fill.right;
    // A solid colour wins over a gradation: with a valid colour the gradation markup is not passed
    // on to the cell.
    if (fill.fillColor.isValid())
        cell.bgColor = fill.fillColor;
    else
        cell.extras.set(&BxTableCellExtras::fillRaw, fill.gradationXml);
    cell.extras.set(&BxTableCellExtras::diagonalRaw, fill.diagonalXml);
}

namespace {

// Reads a span so that it is at least 1: "3" gives 3, while "0" and negative numbers give 1. A
// stated 0 must not get through, because span 0 is the mark of a position covered by another cell.
int spanValue(QStringView text)
{
    const int value = hwpxInt(text);
    return value < 2 ? 1 : value;
}

// The number of covered-cell writes a table may make. A sound table covers
// each position at most once; overlapping spans of a crafted table could
// otherwise cost rows x columns for every cell.
qint64 coverBudgetFor(const BxTable &table)
{
    // A table of 10 rows and 4 columns may make 2 * 40 + 1024 = 1104 writes. The first factor is
    // widened so that the product is formed in 64 bits.
    return 2 * qint64(table.rowCount()) * table.columnCount() + 1024;
}

// Gives every other grid position of the span rowSpan 0 and colSpan 0.
void coverSpannedCells(
    BxTable &table, int row, int column, int rowSpan, int colSpan, qint64 &budget)
{
    // Both ends are worked out in 64 bits and clipped to the grid, so a span running past the
    // table covers only what exists: row 1 with rowSpan 3 in a table of three rows ends at row 2.
    const qint64 lastRow = std::min<qint64>(qint64(row) + rowSpan - 1, table.rowCount() - 1);
    const qint64 lastColumn
        = std::min<qint64>(qint64(column) + colSpan - 1, table.columnCount() - 1);
    for (qint64 r = std::max(row, 0); r <= lastRow; ++r) {
        for (qint64 c = std::max(column, 0); c <= lastColumn; ++c) {
            // The cell that owns the span keeps its values and costs nothing from the budget.
            if (r == row && c == column)
                continue;
            // The budget is shared by all cells of the table. Once it is used up, the positions
            // not yet reached simply keep the spans they have.
            if (--budget < 0)
                return;
            if (BxTableCell *covered = table.cellAt(int(r), int(c))) {
                covered->rowSpan = 0;
                covered->colSpan = 0;
            }
        }
    }
}

// Takes over where a table is placed. A table off the text line gets offsets, position text and
// alignment; one on the line gets at most its position text, and only if `alwaysKeepPos` asks for
// it, as parseTable does and parseSimpleTable does not.
void applyPosition(BxTable &table, const QXmlStreamAttributes &attributes, bool alwaysKeepPos)
{
    if (attributes.value(QLatin1String("treatAsChar")) == u"0") {
        table.properties.treatAsChar = false;
        // Offsets are stated in hundredths of a point: 2550 becomes 25.5.
        table.properties.floatVertOffset
            = hwpxDouble(attributes.value(QLatin1String("vertOffset"))) / 100.0;
        table.properties.floatHorzOffset
            = hwpxDouble(attributes.value(QLatin1String("horzOffset"))) / 100.0;
        table.properties.floatPosRaw = objectPositionText(attributes);
        // A table off the text line is aligned by its own position.
        const QStringView horzAlign = attributes.value(QLatin1String("horzAlign"));
        // Any other value, a missing one included, leaves the alignment the table already has.
        if (horzAlign == u"CENTER")
            table.properties.alignment = 1;
        else if (horzAlign == u"RIGHT")
            table.properties.alignment = 2;
    } else if (alwaysKeepPos) {
        table.properties.floatPosRaw = objectPositionText(attributes);
    }
}

} // namespace

// Charges a table's cells to the document's budget before the grid is allocated. Callers must ask
// first and resize only on true; on false `lastError` is already set and the table has to be given
// up.
bool BxHwpxParserPrivate::reserveTableCells(int rows, int columns)
{
    // The same caps as the table's own resize.
    const qint64 r = std::clamp(rows, 0, BxTable::MaxRows);
    qint64 c = std::clamp(columns, 0, BxTable::MaxColumns);
    // Too many cells are cut by dropping columns, not rows. The division rounds down, so rows
    // times columns stays within the cap. The numbers charged have to match what resize allocates,
    // so a change to its limits belongs here too.
    if (r > 0 && r * c > BxTable::MaxCells)
        c = BxTable::MaxCells / r;
    const qint64 cells = r * c;
    if (!BxDocumentBudget::takeCells(cells)) {
        lastError = BxDocumentBudget::errorText();
        return false;
    }
    return true;
}

// Builds a zone from its corner addresses and the markup of the border fill it refers to. An
// unknown fill id gives empty markup, and with it no picture. The addresses are taken as stated,
// without a check against the grid.
BxCellZone BxHwpxParserPrivate::parseCellZone(const QXmlStreamAttributes &attributes) const
{
    BxCellZone zone;
    zone.r0 = hwpxInt(attributes.value(QLatin1String("startRowAddr")));
    zone.c0 = hwpxInt(attributes.value(QLatin1String("startColAddr")));
    zone.r1 = hwpxInt(attributes.value(QLatin1String("endRowAddr")));
    zone.c1 = hwpxInt(attributes.value(QLatin1String("endColAddr")));
    zone.fill
        = borderFillXmlById.value(hwpxInt(attributes.value(QLatin1String("borderFillIDRef"))));

    static const QByteArray marker = QByteArrayLiteral("binaryItemIDRef=\"");
    // Finds the first picture reference in the fill's markup and takes the id up to the closing
    // quote, so an attribute value of "image3" loads the item image3.
    const qsizetype at = zone.fill.indexOf(marker);
    if (at >= 0) {
        const qsizetype start = at + marker.size();
        const qsizetype end = zone.fill.indexOf('"', start);
        // A missing closing quote gives -1 and an empty id gives `end == start`; both leave the
        // zone without a picture.
        if (end > start) {
            const QString id = QString::fromUtf8(zone.fill.mid(start, end - start));
            zone.image = loadBinData(id);
            zone.mime = mimeTypeFromImageBytes(zone.image);
        }
    }
    return zone;
}

// Reads a whole table in one pass: attributes first, then the grid is sized from the stated
// counts, then each cell is put at its address as its end tag is met. Column widths wait until all
// cells are in. Returns false for a table nested too deep, one over the cell budget, or an XML
// error; in the last case the table may be partly filled.
bool BxHwpxParserPrivate::parseTable(QXmlStreamReader &reader, BxTable &table)
{
    // A refused table is passed over whole so that its content does not leak
    // into the paragraph around it.
    const NestingScope nesting(*this, reader, tableDepth, MaxTableDepth, "Table");
    if (!nesting.entered())
        return false;
    BxTableProperties &props = table.properties;

    // Copies of the stream reader's attribute lists are let go before the
    // children are read: one held across readNext() makes the reader copy
    // its list on the next element.
    std::optional<QXmlStreamAttributes> tableAttributes(reader.attributes());
    const QXmlStreamAttributes &attributes = *tableAttributes;
    const int rowCount = hwpxInt(attributes.value(QLatin1String("rowCnt")));
    const int columnCount = hwpxInt(attributes.value(QLatin1String("colCnt")));
    props.repeatHeaderRows = attributes.value(QLatin1String("repeatHeader")) == u"1";
    props.pageBreakRaw = attributes.value(QLatin1String("pageBreak")).toString();
    props.allowRowBreak = attributes.value(QLatin1String("bxRowBreak")) == u"1";
    if (attributes.hasAttribute(QStringLiteral("cellSpacing"))) {
        const double spacing = hwpxDouble(attributes.value(QLatin1String("cellSpacing")));
        if (spacing > 0)
            props.cellSpacing = spacing / 100.0;
    }
    // The width is kept as stated, without the division by 100 used for the spacing, since it may
    // be a percentage; the flag tells which.
    if (attributes.hasAttribute(QStringLiteral("bxTblWidth"))) {
        props.preferredWidth = hwpxDouble(attributes.value(QLatin1String("bxTblWidth")));
        if (attributes.value(QLatin1String("bxTblWidthPct")) == u"1")
            props.preferredWidthPercent = true;
    }
    parseBorderLineSpec(
        attributes.value(QLatin1String("bxBorderInsideH")).toString(), props.borderInsideH);
    parseBorderLineSpec(
        attributes.value(QLatin1String("bxBorderInsideV")).toString(), props.borderInsideV);

    // This list is kept beyond the attributes because an outer margin found among the children is
    // added to it and the text joined again.
    QStringList frameItems;
    for (const char *name :
        { "zOrder", "numberingType", "textWrap", "textFlow", "lock", "dropcapstyle", "noAdjust" }) {
        const QStringView value = attributes.value(QLatin1String(name));
        if (!value.isEmpty())
            frameItems << keptAttributeItem(QLatin1String(name), value.toString());
    }
    props.frameRaw = frameItems.join(QLatin1Char('|'));
    props.objectRaw = attributesToText(attributes);

    // Fallback margins, in the order left, right, top, bottom. They are set before the children
    // are read so that an inMargin element can replace them and cells without margins of their own
    // pick up the result.
    applyDefaultCellMargins(table, 5.1, 5.1, 1.41, 1.41);

    const int tableFillId = hwpxInt(attributes.value(QLatin1String("borderFillIDRef")));
    // `attributes` refers to the list inside this optional, so it must not be used below this
    // line; the fill id above is a copy for that reason.
    tableAttributes.reset();
    if (tableFillId > 0) {
        const auto fill = borderFillsById.constFind(tableFillId);
        if (fill != borderFillsById.constEnd()) {
            props.borderTop = fill->top;
            props.borderBottom = fill->bottom;
            props.borderLeft = fill->left;
            props.borderRight = fill->right;
            props.borderInsideH = fill->top;
            props.borderInsideV = fill->left;
        }
    }
    if (rowCount > 0 && columnCount > 0) {
        // A refused table is skipped to its end tag, so the caller goes on reading behind it and
        // not among its rows.
        if (!reserveTableCells(rowCount, columnCount)) {
            reader.skipCurrentElement();
            return false;
        }
        table.resize(rowCount, columnCount);
    }

    // Taken after the resize, as it depends on the size the grid really got.
    qint64 coverBudget = coverBudgetFor(table);
    BxHwpxTableGrid grid;
    std::vector<std::unique_ptr<BxParagraph>> captions;
    // -1 means that no row has begun. The table's own settings are accepted only in that state, so
    // elements of the same name met later cannot change them, and the first row raises the count
    // to 0.
    int row = -1;
    int column = 0;

    readXmlUntilEndTag(reader, u"tbl", [&] {
        const QStringView name = reader.name();
        QXmlStreamAttributes childAttributes = reader.attributes();
        if (row < 0 && name == u"pos") {
            applyPosition(table, childAttributes, true);
        } else if (row < 0 && name == u"sz") {
            props.sizeRaw = attributesToText(childAttributes);
        } else if (row < 0 && name == u"cellzone") {
            table.cellZones.append(parseCellZone(childAttributes));
        } else if (row < 0 && name == u"outMargin") {
            // The outer margin stays in the file's unit because it goes into a kept text, while
            // the inner margin below is scaled to points for use as cell padding.
            const auto side = [&](const char *key) {
                return QString::number(
                    hwpxDouble(childAttributes.value(QLatin1String(key))), 'g', -1);
            };
            frameItems << QStringLiteral("outMargin=%1,%2,%3,%4")
                              .arg(side("left"), side("right"), side("top"), side("bottom"));
            props.frameRaw = frameItems.join(QLatin1Char('|'));
        } else if (row < 0 && name == u"inMargin") {
            const auto side = [&](const char *key) {
                return hwpxDouble(childAttributes.value(QLatin1String(key))) * 0.01;
            };
            applyDefaultCellMargins(
                table, side("left"), side("right"), side("top"), side("bottom"));
        } else if (name == u"caption") {
            // The caption's attributes are turned into text now, since the list is released before
            // the paragraphs are read. Each paragraph kept from this caption carries the same
            // text.
            const QString captionText = attributesToText(childAttributes);
            childAttributes = QXmlStreamAttributes();
            walkXmlChildren(reader, [&](int depth) {
                if (depth == 1 && reader.name() == u"subList")
                    props.captionSubListRaw = attributesToText(reader.attributes());
                if (reader.name() != u"p")
                    return BxXmlStep::Descend;
                auto paragraph = std::make_unique<BxParagraph>();
                // Paragraphs that fail to read or hold no text are dropped. The others wait in
                // `captions` until the table is known to be complete.
                if (parseOwpmlParagraph(reader, *paragraph) && !paragraph->plainText().isEmpty()) {
                    paragraph->captionRaw = captionText;
                    captions.push_back(std::move(paragraph));
                }
                return BxXmlStep::Consumed;
            });
        } else if (name == u"tr") {
            ++row;
            column = 0;
        } else if (name == u"tc") {
            // Whatever is needed from the cell's attributes is copied out here, before the list is
            // cleared ahead of the children.
            const bool isHeader = childAttributes.value(QLatin1String("header")) == u"1";
            const int fillId = hwpxInt(childAttributes.value(QLatin1String("borderFillIDRef")));
            const bool hasMargin = childAttributes.value(QLatin1String("hasMargin")) == u"1";
            QString cellRaw = attributesToText(childAttributes);
            QString marginRaw;
            childAttributes = QXmlStreamAttributes();
            int colSpan = 1;
            int rowSpan = 1;
            int verticalAlign = 0;
            double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
            double width = 0, height = 0;
            QString lineWrap;
            QString subListRaw;
            QString widthText;
            QString heightText;
            // Content and properties are gathered in locals because the cell's address may come
            // after its content; only at the end tag is it known which grid position they belong
            // to.
            std::vector<std::unique_ptr<BxBlock>> blocks;

            readXmlUntilEndTag(reader, u"tc", [&] {
                const QStringView child = reader.name();
                QXmlStreamAttributes a = reader.attributes();
                if (child == u"cellAddr") {
                    // A stated address replaces the running position, and counting goes on from
                    // it: after a cell at column 2, one without an address lands in column 3.
                    column = hwpxInt(a.value(QLatin1String("colAddr")));
                    row = hwpxInt(a.value(QLatin1String("rowAddr")));
                } else if (child == u"cellSz") {
                    // The texts are kept beside the numbers: "7200" gives a width of 72 points,
                    // but the text itself is what goes into the authored size.
                    widthText = a.value(QLatin1String("width")).toString();
                    heightText = a.value(QLatin1String("height")).toString();
                    if (!widthText.isEmpty())
                        width = hwpxDouble(widthText) * 0.01;
                    if (!heightText.isEmpty())
                        height = hwpxDouble(heightText) * 0.01;
                } else if (child == u"cellSpan") {
                    colSpan = spanValue(a.value(QLatin1String("colSpan")));
                    rowSpan = spanValue(a.value(QLatin1String("rowSpan")));
                } else if (child == u"cellMargin") {
                    // The four values are kept as written, in the order left, right, top, bottom,
                    // for cells that state margins but do not use them.
                    marginRaw = QStringList{a.value(QLatin1String("left")).toString(),
                                            a.value(QLatin1String("right")).toString(),
                                            a.value(QLatin1String("top")).toString(),
                                            a.value(QLatin1String("bottom")).toString()}
                                    .join(u',');
                    if (!a.value(QLatin1String("left")).isEmpty())
                        marginLeft = hwpxDouble(a.value(QLatin1String("left"))) * 0.01;
                    if (!a.value(QLatin1String("right")).isEmpty())
                        marginRight = hwpxDouble(a.value(QLatin1String("right"))) * 0.01;
                    if (!a.value(QLatin1String("top")).isEmpty())
                        marginTop = hwpxDouble(a.value(QLatin1String("top"))) * 0.01;
                    if (!a.value(QLatin1String("bottom")).isEmpty())
                        marginBottom = hwpxDouble(a.value(QLatin1String("bottom"))) * 0.01;
                } else if (child == u"subList") {
                    lineWrap = a.value(QLatin1String("lineWrap")).toString();
                    subListRaw = attributesToText(a);
                    const QStringView align = a.value(QLatin1String("vertAlign"));
                    if (align == u"CENTER")
                        verticalAlign = 1;
                    else if (align == u"BOTTOM")
                        verticalAlign = 2;
                    a = QXmlStreamAttributes();
                    readXmlUntilEndTag(reader, u"subList", [&] {
                        if (reader.name() != u"p")
                            return;
                        // The place of the paragraph in the part, for a save
                        // that keeps the cell's paragraphs the user left as
                        // read inside a table it writes again.
                        const qint64 openEnd = reader.characterOffset();
                        // One paragraph may add several blocks, or none, so the index where its
                        // blocks begin is noted and only those are stamped with its place.
                        const size_t first = blocks.size();
                        readCellParagraph(reader, blocks);
                        // Past the budget the blocks may hold only part of the paragraph, so they
                        // are not tied to its source.
                        if (!BxDocumentBudget::exceeded())
                            markSourceElement(blocks, first, openEnd, reader.characterOffset(), sectionPartCrc,
                                              false);
                    });
                } else if (child == u"p") {
                    // A paragraph directly in the cell, outside a subList, is read without setting
                    // pending objects aside and gets no source place.
                    a = QXmlStreamAttributes();
                    auto paragraph = std::make_unique<BxParagraph>();
                    if (parseOwpmlParagraph(reader, *paragraph))
                        blocks.push_back(std::move(paragraph));
                }
            });

            if (!hasMargin) {
                // The cell takes the table's margins; its own, which it
                // states all the same, go back as read.
                if (!marginRaw.isEmpty())
                    cellRaw += (cellRaw.isEmpty() ? QString() : QStringLiteral("|"))
                               + keptAttributeItem(QStringLiteral("bxCellMargin"), marginRaw);
                // The table's margins are final by now, as an inMargin element counts only before
                // the first row.
                marginLeft = props.defaultCellMarginLeft;
                marginRight = props.defaultCellMarginRight;
                marginTop = props.defaultCellMarginTop;
                marginBottom = props.defaultCellMarginBottom;
            }
            // The stated address may lie outside the grid. There is then no cell to fill, and what
            // was gathered goes away with the locals.
            if (BxTableCell *cell = table.cellAt(row, column)) {
                if (isHeader)
                    cell->isHeader = true;
                cell->colSpan = colSpan;
                cell->rowSpan = rowSpan;
                cell->verticalAlign = verticalAlign;
                cell->extras.set(&BxTableCellExtras::lineWrap, cellWrapTexts.shared(lineWrap));
                cell->extras.set(&BxTableCellExtras::cellRaw, cellAttributeTexts.shared(cellRaw));
                cell->extras.set(&BxTableCellExtras::subListRaw, cellListTexts.shared(subListRaw));
                // Both texts are needed, joined by exactly one comma: that is how
                // completeSizeTexts recognises a size to complete. With a column of 72 points and
                // a row of 18, "7200,1800" ends up as "7200,1800,72.0000,18.0000".
                if (!widthText.isEmpty() && !heightText.isEmpty())
                    cell->extras.ref().authoredSizeRaw = cellSizeTexts.shared(widthText + QLatin1Char(',') + heightText);
                cell->paddingLeft = marginLeft;
                cell->paddingRight = marginRight;
                cell->paddingTop = marginTop;
                cell->paddingBottom = marginBottom;
                cell->paddingStated = 31;
                const auto fill = borderFillsById.constFind(fillId);
                if (fill != borderFillsById.constEnd())
                    applyBorderFill(*fill, *cell);
                if (cell->blocks.empty())
                    cell->blocks.reserve(blocks.size());
                // Blocks are appended, so if two cells state the same address the second one's
                // content follows the first's, while its spans, margins and texts replace them.
                for (auto &block : blocks)
                    cell->blocks.push_back(std::move(block));
            }
            coverSpannedCells(table, row, column, rowSpan, colSpan, coverBudget);
            // The cell is recorded even if it found no place; recordCell checks the row and the
            // width solver checks the column. A size that was not stated is 0 and is passed over
            // there.
            grid.recordCell(table, row, column, rowSpan, colSpan, width, height);
            ++column;
        }
    });

    grid.finish(table);
    // Checked before the captions are handed on, so a table that failed adds none that point to
    // it.
    if (reader.hasError())
        return false;
    // Each entry keeps the table's address, so the table object must not move or be destroyed
    // until the captions have been taken up.
    for (auto &caption : captions)
        pendingTableCaptions.emplace_back(&table, std::move(caption));
    return true;
}

// Reads one paragraph of a cell and adds it to `blocks` together with the tables, pictures and
// shapes found in it: first the objects that stand before the text, then the paragraph, then the
// rest. A paragraph that cannot be read adds nothing.
void BxHwpxParserPrivate::readCellParagraph(
    QXmlStreamReader &reader, std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    // The enclosing paragraph keeps its own objects: set them aside.
    PendingObjectsAside enclosingObjects(*this);

    auto paragraph = std::make_unique<BxParagraph>();
    if (parseOwpmlParagraph(reader, *paragraph)) {
        // A blank paragraph that merely carries objects would show up as an extra empty line, so
        // only its objects are kept. A blank one without objects is a real empty line and stays.
        const bool onlyAnchors = isBlankParagraph(*paragraph)
            && (!pendingTables.empty() || !pendingPictures.empty() || !pendingShapes.empty()
                || !pendingShapeGroups.empty() || !pendingConnectors.empty());
        if (!onlyAnchors) {
            // Needs the paragraph while it is still held here; two lines on it is moved into
            // `blocks`.
            assignTextAnchor(*paragraph);
            takeObjectsBeforeText(blocks);
            blocks.push_back(std::move(paragraph));
        } else {
            // This paragraph is not stored, so whatever the objects need from it has to be taken
            // over before the call ends.
            attachAnchorContext(*paragraph);
        }
        takeAllPendingObjects(blocks);
    }
}

// Reads a table that states no row or column count. The rows are collected first, then the grid is
// sized by the number of rows and the longest row, filled, and the spans applied last. A table
// without cells is no error: it returns true and is left unsized.
bool BxHwpxParserPrivate::parseSimpleTable(QXmlStreamReader &reader, BxTable &table)
{
    // A refused table is passed over whole so that its content does not leak
    // into the paragraph around it.
    const NestingScope nesting(*this, reader, tableDepth, MaxTableDepth, "Table");
    if (!nesting.entered())
        return false;

    struct SimpleCell
    {
        int colSpan = 1;
        int rowSpan = 1;
        bool isHeader = false;
        std::vector<std::unique_ptr<BxParagraph>> paragraphs;
    };
    std::vector<std::vector<SimpleCell>> rows;
    // Does the job the negative row number does in parseTable: position and zones count only
    // before the first row.
    bool seenRow = false;

    const bool read = readXmlUntilEndTag(reader, u"tbl", [&] {
        const QStringView name = reader.name();
        if (!seenRow && name == u"pos") {
            applyPosition(table, reader.attributes(), false);
        } else if (!seenRow && name == u"cellzone") {
            table.cellZones.append(parseCellZone(reader.attributes()));
        } else if (name == u"tr") {
            seenRow = true;
            rows.emplace_back();
            const bool rowRead = walkXmlChildren(reader, [&] {
                if (reader.name() != u"tc")
                    return BxXmlStep::Descend;
                SimpleCell cell;
                const QXmlStreamAttributes a = reader.attributes();
                cell.colSpan = spanValue(a.value(QLatin1String("colspan")));
                cell.rowSpan = spanValue(a.value(QLatin1String("rowspan")));
                cell.isHeader = a.value(QLatin1String("header")) == u"1";
                const bool cellRead = walkXmlChildren(reader, [&] {
                    if (reader.name() != u"p")
                        return BxXmlStep::Descend;
                    auto paragraph = std::make_unique<BxParagraph>();
                    // Unlike in parseTable, one unreadable paragraph fails the whole table: Stop
                    // ends the cell's walk, then the row's, and the false returned below ends the
                    // table's.
                    if (!parseSimpleParagraph(reader, *paragraph))
                        return BxXmlStep::Stop;
                    cell.paragraphs.push_back(std::move(paragraph));
                    return BxXmlStep::Consumed;
                });
                if (!cellRead)
                    return BxXmlStep::Stop;
                rows.back().push_back(std::move(cell));
                return BxXmlStep::Consumed;
            });
            // A cell paragraph that could not be read has said why.
            if (!rowRead)
                return false;
        }
        return true;
    });
    if (!read)
        return false;

    if (reader.hasError()) {
        lastError = QStringLiteral("XML error parsing table: %1").arg(reader.errorString());
        return false;
    }

    // The longest row sets the width: rows of 2, 4 and 3 cells give 4 columns, and the shorter
    // rows leave their last positions as resize made them. A cell's column is its index in its
    // row; spans do not shift it.
    size_t columnCount = 0;
    for (const auto &cells : rows)
        columnCount = std::max(columnCount, cells.size());
    if (rows.empty() || columnCount == 0)
        return true;

    // Clipping to one above the limit keeps the conversion to int in range for any number of rows
    // read, and leaves the real limits to reserveTableCells and resize.
    const int gridRows = int(std::min<size_t>(rows.size(), size_t(BxTable::MaxRows) + 1));
    const int gridColumns = int(std::min<size_t>(columnCount, size_t(BxTable::MaxColumns) + 1));
    if (!reserveTableCells(gridRows, gridColumns))
        return false;
    table.resize(gridRows, gridColumns);
    // The loops also stop at the table's own size, because the limits may have made the grid
    // smaller than what was read.
    for (size_t i = 0; i < rows.size() && int(i) < table.rowCount(); ++i) {
        for (size_t j = 0; j < rows[i].size() && int(j) < table.columnCount(); ++j) {
            SimpleCell &source = rows[i][j];
            BxTableCell *cell = table.cellAt(int(i), int(j));
            if (!cell)
                continue;
            cell->colSpan = source.colSpan;
            cell->rowSpan = source.rowSpan;
            if (source.isHeader)
                cell->isHeader = true;
            if (cell->blocks.empty())
                cell->blocks.reserve(source.paragraphs.size());
            for (auto &paragraph : source.paragraphs)
                cell->blocks.push_back(std::move(paragraph));
        }
    }
    // Spans are applied only after all cells are in place; done earlier, a cell filled in later
    // would overwrite the zeros that mark a covered position.
    qint64 coverBudget = coverBudgetFor(table);
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            // Going row by row, a cell already covered by an earlier span has rowSpan 0 and is
            // passed over, so its own stated span covers nothing. Cells of 1 x 1 have nothing to
            // cover.
            if (!cell || cell->rowSpan <= 0 || (cell->rowSpan <= 1 && cell->colSpan <= 1))
                continue;
            coverSpannedCells(table, r, c, cell->rowSpan, cell->colSpan, coverBudget);
        }
    }
    return true;
}

} // namespace brixo::Hwpx
