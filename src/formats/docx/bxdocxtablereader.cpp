/*
 * Reads a table of a WordprocessingML document, from its tbl start tag to its end tag, into a
 * BxTable. parseTable drives the work: it reads properties, grid and rows into a BxDocxTableWalk,
 * sizes the table from what was found, moves the cells to their grid positions, and then settles
 * spans, style parts, margins and borders in that order. Cells call back into parseTable for
 * nested tables, so members such as cellTableStyle, cellPlace, cellVerticalMerge and
 * tableCellMarginsStated are saved and put back around the inner read. Table properties and the
 * look have to be known before the first row, because paragraphs are read with the style parts of
 * the cell they stand in. Cells are charged to the document budget as they are read, and the
 * positions that spans add are charged before the table is sized.
 */
#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxkeptproperties.h"
#include "formats/docx/bxdocxsourcetables.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxmathblock.h"
#include "doc/bxstyle.h"
#include "package/bxvaluetext.h"
#include "package/bxxmlcapture.h"

#include <algorithm>
#include <utility>

namespace brixo::Docx {

using brixo::Doc::BxBlockType;
using brixo::Doc::BxKeptAttributes;
using brixo::Doc::BxRowHeightRule;
using brixo::Doc::keptAttributesText;
using brixo::Doc::splitKeptAttributes;
using brixo::Doc::BxMathBlock;
using brixo::Doc::decimalInt;
using brixo::Doc::measurePoints;
using brixo::Doc::percentValue;

namespace {

// A cell with no blocks is blank, and so is one whose paragraphs hold only whitespace. A block of
// another type, such as a nested table or an equation, makes it count as filled even if nothing in
// it shows. parseTable drops cells past the grid on the strength of this, so content must not be
// overlooked here.
bool cellIsBlank(const BxTableCell &cell)
{
    for (const auto &block : cell.blocks) {
        if (block->type() != BxBlockType::Paragraph)
            return false;
        for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs) {
            if (!run.text.trimmed().isEmpty())
                return false;
        }
    }
    return true;
}

// Has to hold before the front block is cast to BxParagraph, as parseTable does for the cells past
// the grid.
bool firstBlockIsParagraph(const BxTableCell &cell)
{
    return !cell.blocks.empty() && cell.blocks.front()->type() == BxBlockType::Paragraph;
}

// Turns one side element into a line without moving the reader. An unlisted style is drawn as a
// plain line when it belongs to a table's list, but gives no line for a cell or a style part,
// where style stays 0.
BxBorderLine borderFromElement(const QXmlStreamReader &reader, bool tableLine)
{
    BxBorderLine line;
    const QString val = wAttr(reader, "val");
    int style = 0;
    if (val == u"single")
        style = 1;
    else if (val == u"double")
        style = 4;
    else if (val == u"dotted")
        style = 2;
    else if (val == u"dashed" || (tableLine && val == u"dashSmallGap"))
        style = 3;
    else if (tableLine && val != u"none" && val != u"nil")
        style = 1;
    line.style = style;
    // The size is in eighths of a point, so sz 4 gives 0.5 pt, the same width a line gets when it
    // states no size.
    if (hasWAttr(reader, "sz")) {
        line.width = measurePoints(wAttr(reader, "sz"), 8.0);
        // A double line is held at three times its stated size: sz 4 gives 0.5 pt and is kept as
        // 1.5 pt.
        if (style == 4)
            line.width *= 3;
    } else {
        line.width = 0.5;
    }
    if (hasWAttr(reader, "color")) {
        const QString color = wAttr(reader, "color");
        // With "auto" the line keeps the colour it was constructed with. Other values are bare
        // hexadecimal digits, which QColor reads only with the number sign in front.
        if (color != u"auto")
            line.color = QColor::fromString(QLatin1Char('#') + color);
    }
    return line;
}

// The place of a side element of a border or margin list (tblBorders,
// tcBorders, tblCellMar, tcMar) in the order top, bottom, left, right,
// insideH, insideV; start and end are left and right. -1 for any other name.
int boxSide(QStringView side)
{
    // Callers use the result as an index into their own arrays of pointers, and
    // parseTableCellProperties as a bit number as well, so changing this order means changing each
    // of those arrays.
    static const QStringView names[] = {u"top", u"bottom", u"left", u"right", u"insideH", u"insideV"};
    if (side == u"start")
        return 2;
    if (side == u"end")
        return 3;
    for (int i = 0; i < 6; ++i) {
        if (side == names[i])
            return i;
    }
    return -1;
}

// Reads a border list (tblBorders, tcBorders) up to its end tag into the
// lines of its sides, given in boxSide's order; a side with no line given
// here is passed over.
void readBorderSides(BxDocxParserPrivate &parser, QXmlStreamReader &reader, QStringView endName,
                     bool tableLine, std::initializer_list<BxBorderLine *> sides)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == endName)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Name and attributes are taken from the start tag before skipElement moves the reader on.
        const int side = boxSide(reader.name());
        const BxBorderLine line = borderFromElement(reader, tableLine);
        // A cell hands over four pointers, so its insideH (4) and insideV (5) fall outside the
        // list and are dropped here rather than written past its end.
        if (side >= 0 && side < int(sides.size()) && sides.begin()[side])
            *sides.begin()[side] = line;
        parser.skipElement(reader);
    }
}

// An element of a table's properties as it stands, to be written back; none
// in a default namespace, which would be written in none.
// The reader is left on the element's end tag.
QString keptTableElement(QXmlStreamReader &reader)
{
    // The prefix is asked for first, since the capture moves the reader off the start tag that
    // carries it.
    const bool prefixed = !reader.prefix().isEmpty();
    const QByteArray element = brixo::Doc::captureXmlSubtree(reader);
    return prefixed ? QString::fromUtf8(element) : QString();
}

} // namespace

void BxDocxParserPrivate::parseTableBorders(QXmlStreamReader &reader, BxTableProperties &properties)
{
    readBorderSides(*this, reader, u"tblBorders", true,
                    {&properties.borderTop, &properties.borderBottom, &properties.borderLeft,
                     &properties.borderRight, &properties.borderInsideH, &properties.borderInsideV});
}

// The position in the list is the part's number. It must agree with the part constants that
// BxDocxCellPlace::parts shifts by, and it also decides which part overrides which in
// applyTableStyleParts. Unknown names give -1, which must not be used as an index.
int docxTablePartFromName(QStringView type)
{
    static const QStringView names[TablePartCount] = {
        u"wholeTable", u"band1Horz", u"band2Horz", u"band1Vert", u"band2Vert", u"firstCol", u"lastCol",
        u"firstRow",   u"lastRow",   u"nwCell",    u"neCell",    u"swCell",    u"seCell"};
    for (int i = 0; i < TablePartCount; ++i) {
        if (type == names[i])
            return i;
    }
    return -1;
}

// Runs over the whole text ahead of the real read, because a cell can tell that it lies in the
// last row only when the number of rows is known. Each count is stored under the character offset
// at the table's start tag, and parseTable looks it up by the offset of its own reader, so both
// have to read the same text.
QHash<qint64, int> docxTableRowCounts(QXmlStreamReader &reader)
{
    QHash<qint64, int> counts;
    // The open tables' offsets and rows; rows inside wrappers (content
    // controls, custom XML) count, those of a table in a cell its own.
    QList<std::pair<qint64, int>> open;
    int cellDepth = 0; // open cells of the innermost table
    QList<int> cells;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            if (name == u"tbl") {
                // The same bound parseTable applies. A table nested deeper is jumped over with its
                // end tag, so the lists of open tables stay in step and it gets no count.
                if (open.size() >= MaxTableDepth) {
                    reader.skipCurrentElement();
                    continue;
                }
                open.append({reader.characterOffset(), 0});
                // The outer table's cell depth is set aside so that rows of the inner table are
                // seen at depth 0 and counted for it, and it comes back when the inner table
                // closes.
                cells.append(cellDepth);
                cellDepth = 0;
            } else if (!open.isEmpty() && name == u"tc") {
                ++cellDepth;
            } else if (!open.isEmpty() && name == u"tr" && cellDepth == 0) {
                ++open.last().second;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (name == u"tbl" && !open.isEmpty()) {
                // Stored only at the end tag, so a table cut off by broken XML has no entry and
                // its row count stays unknown to parseTable.
                counts.insert(open.last().first, open.last().second);
                open.removeLast();
                cellDepth = cells.takeLast();
            } else if (!open.isEmpty() && name == u"tc" && cellDepth > 0) {
                --cellDepth;
            }
        }
    }
    return counts;
}

// Gives the parts of the table style that apply to the cell as a set of bits, one for each part
// number. With first row and first column switched on, the cell at row 0, column 0 gets the whole
// table, first row, first column and north-west corner, and no band. The span counts because a
// wide cell may reach the last column.
int BxDocxCellPlace::parts(int span, int rows) const
{
    const bool first = look.firstRow && row == 0;
    // A row count of -1 means unknown; no cell is then taken to lie in the last row, and the
    // corners of that row are not given either.
    const bool last = look.lastRow && rows > 0 && row == rows - 1;
    const bool left = look.firstColumn && column == 0;
    // A cell at column 2 spanning 2 of 4 columns reaches 4 and so lies in the last column. An
    // unknown column count (-1) gives no last column.
    const bool right = look.lastColumn && columns > 0 && column + std::max(span, 1) >= columns;
    int parts = 1 << WholeTablePart;
    // Bands are counted past the first row and column when those are
    // formatted on their own, and leave out the rows and columns that are.
    if (look.columnBands && !left && !right) {
        // With a formatted first column and a band size of 2, columns 1 and 2 give (0 and 1) / 2 =
        // 0, the first band, and columns 3 and 4 give 1, the second. The lower limit of 1 keeps a
        // band size of 0 from dividing by zero.
        const int band = (column - (look.firstColumn ? 1 : 0)) / std::max(columnBandSize, 1);
        parts |= 1 << (band % 2 == 0 ? Band1VertPart : Band2VertPart);
    }
    if (look.rowBands && !first && !last) {
        // Rows are banded the same way: with a formatted first row and a band size of 1, row 1 is
        // in the first band and row 2 in the second.
        const int band = (row - (look.firstRow ? 1 : 0)) / std::max(rowBandSize, 1);
        parts |= 1 << (band % 2 == 0 ? Band1HorzPart : Band2HorzPart);
    }
    if (first)
        parts |= 1 << FirstRowPart;
    if (last)
        parts |= 1 << LastRowPart;
    if (left)
        parts |= 1 << FirstColPart;
    if (right)
        parts |= 1 << LastColPart;
    // A corner is given only when both its row and its column are switched on in the look, since
    // first, last, left and right already include those switches.
    if (first && left)
        parts |= 1 << NwCellPart;
    if (first && right)
        parts |= 1 << NeCellPart;
    if (last && left)
        parts |= 1 << SwCellPart;
    if (last && right)
        parts |= 1 << SeCellPart;
    return parts;
}

// Collects the cell borders and shading of one conditional part up to the end of tblStylePr.
// Elements that are not named here are not skipped but entered, which is how the loop reaches
// tcBorders and shd inside their tcPr.
BxDocxPartCells BxDocxParserPrivate::parseConditionalCells(QXmlStreamReader &reader)
{
    BxDocxPartCells cells;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"tblStylePr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"tcBorders") {
            // Unlike a cell's own borders, a part's list keeps the two inside lines, which
            // applyTableStyleParts hands to the cells between the part's edges.
            readBorderSides(*this, reader, u"tcBorders", false,
                            {&cells.top, &cells.bottom, &cells.left, &cells.right, &cells.insideH,
                             &cells.insideV});
        } else if (reader.name() == u"shd") {
            cells.shading = shadingFill(reader);
        } else if (reader.name() == u"pPr" || reader.name() == u"rPr") {
            // Read with the paragraphs from the styles' properties as kept.
            skipElement(reader);
        }
    }
    return cells;
}

// Tells whether a table style gives paragraph or run properties to the last row or its two
// corners. Those are the parts that BxDocxCellPlace::parts can give only when the number of rows
// is known.
bool BxDocxParserPrivate::tableStylesSetLastRows() const
{
    for (const QHash<QString, QString> *parts : {&tablePartParaPropsXml, &tablePartRunPropsXml}) {
        for (auto it = parts->constBegin(); it != parts->constEnd(); ++it) {
            // The keys end in the part number, set off by the character 0x1F; section with -1
            // takes that last field.
            const int part = it.key().section(QChar(0x1F), -1).toInt();
            if (part == LastRowPart || part == SwCellPart || part == SeCellPart)
                return true;
        }
    }
    return false;
}

// Merges the conditional parts of a style with those of the styles it is based on. The result is
// reset first, so when no style of the chain has parts the caller gets false and a
// default-constructed result rather than what was there before.
bool BxDocxParserPrivate::resolveStyleParts(const QString &styleId, BxDocxStyleParts &style) const
{
    style = BxDocxStyleParts();
    bool any = false;
    QStringList chain;
    // The chain is built with the furthest base in front, so that the loop below lets a derived
    // style overwrite its base. An id met a second time ends the walk, as does the length limit,
    // so styles based on each other in a circle cannot hang it.
    for (QString id = styleId; !id.isEmpty() && !chain.contains(id) && chain.size() < MaxStyleChain;
         id = tableStyleBases.value(id))
        chain.prepend(id);
    for (const QString &id : std::as_const(chain)) {
        const auto found = tableStyleParts.constFind(id);
        if (found == tableStyleParts.constEnd())
            continue;
        any = true;
        // A size of 0 or less counts as not stated and leaves what the base gave.
        if (found->rowBandSize > 0)
            style.rowBandSize = found->rowBandSize;
        if (found->columnBandSize > 0)
            style.columnBandSize = found->columnBandSize;
        for (int part = 0; part < TablePartCount; ++part) {
            const BxDocxPartCells &from = found->parts[part];
            BxDocxPartCells &to = style.parts[part];
            if (from.shading.isValid())
                to.shading = from.shading;
            // Shading and lines are merged one by one: a base that gives a top line and a derived
            // style that gives only shading for the same part end up as a part with both.
            for (auto [side, own] : {std::pair{&from.top, &to.top}, {&from.bottom, &to.bottom},
                                     {&from.left, &to.left}, {&from.right, &to.right},
                                     {&from.insideH, &to.insideH}, {&from.insideV, &to.insideV}}) {
                if (side->isPresent())
                    *own = *side;
            }
        }
    }
    return any;
}

// Writes the shading and lines of the table style's conditional parts into cells that state none
// themselves. It relies on final row spans, and it has to run before parseTable hands out the
// table's own borders, because those fill only the sides still without a line; that order lets a
// part's line win over the table's.
void BxDocxParserPrivate::applyTableStyleParts(BxTable &table, const BxDocxTableWalk &walk)
{
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    BxDocxStyleParts style;
    if (rows <= 0 || columns <= 0 || !resolveStyleParts(walk.styleId.isEmpty() ? defaultTableStyle : walk.styleId, style))
        return;
    BxDocxCellPlace place;
    place.look = walk.look;
    place.columns = columns;
    place.rowBandSize = std::max(style.rowBandSize, 1);
    place.columnBandSize = std::max(style.columnBandSize, 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            BxTableCell *cell = table.cellAt(r, c);
            // Cells covered by a merge above them and blank grid positions outside the row's cells
            // take nothing from the style.
            if (!cell || cell->rowSpan == 0 || cell->extras->gridPlaceholder)
                continue;
            place.row = r;
            place.column = c;
            const int span = std::max(cell->colSpan, 1);
            // A merged cell is judged by its last row for its lower edge: in a table of 3 rows, a
            // cell at row 1 spanning 2 ends at row 2 and so takes the outer bottom line. Its parts
            // still come from its top row alone.
            const int bottomRow = r + std::max(cell->rowSpan, 1) - 1;
            const int parts = place.parts(span, rows);
            QColor shading;
            BxBorderLine sides[4]; // top, bottom, left, right
            // Parts are laid over each other in ascending number, so a later one replaces what an
            // earlier one gave: the whole table first, then bands, columns, rows and finally
            // corners. A part that gives no shading or line leaves the earlier value standing.
            for (int part = 0; part < TablePartCount; ++part) {
                if (!(parts & (1 << part)))
                    continue;
                const BxDocxPartCells &cells = style.parts[part];
                if (cells.shading.isValid())
                    shading = cells.shading;
                // A row's part has its outer lines at its first and last
                // cells and its inner ones between them; a column's at its
                // top and bottom; a corner's all round; the whole table's
                // at the table's edges.
                const bool rowPart = part == FirstRowPart || part == LastRowPart || part == Band1HorzPart
                                     || part == Band2HorzPart;
                const bool columnPart = part == FirstColPart || part == LastColPart || part == Band1VertPart
                                        || part == Band2VertPart;
                // Relies on the four corners being the last part numbers.
                const bool corner = part >= NwCellPart;
                const bool atTop = rowPart || corner || r == 0;
                const bool atBottom = rowPart || corner || bottomRow >= rows - 1;
                const bool atLeft = columnPart || corner || c == 0;
                const bool atRight = columnPart || corner || c + span >= columns;
                // In a 3 by 3 table, the cell at row 0, column 1 takes the first-row part's top
                // and bottom lines and its insideV line on both sides. The whole-table part gives
                // the same cell its top line above and insideH below.
                const BxBorderLine *lines[4] = {atTop ? &cells.top : &cells.insideH,
                                                atBottom ? &cells.bottom : &cells.insideH,
                                                atLeft ? &cells.left : &cells.insideV,
                                                atRight ? &cells.right : &cells.insideV};
                for (int side = 0; side < 4; ++side) {
                    if (lines[side]->isPresent())
                        sides[side] = *lines[side];
                }
            }
            // What the cell states itself wins.
            if (!cell->bgColor.isValid() && shading.isValid())
                cell->bgColor = shading;
            BxBorderLine *own[4] = {&cell->borderTop, &cell->borderBottom, &cell->borderLeft, &cell->borderRight};
            for (int side = 0; side < 4; ++side) {
                if (!own[side]->isPresent() && sides[side].isPresent())
                    *own[side] = sides[side];
            }
        }
    }
}

// Reads tblPr into the properties and, when a walk is given, the style id, look and floating state
// that the rows need. What depends on several elements together, such as overlap and the values
// inherited from the style, is settled after the loop, so the order of the elements does not
// matter. Returns false when the XML is broken.
bool BxDocxParserPrivate::parseTableProperties(QXmlStreamReader &reader, BxTableProperties &properties,
                                               BxDocxTableWalk *walk)
{
    QString styleId;
    bool ownBorders = false;
    bool overlap = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"tblPr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"tblStyle") {
            // Read before keptTableElement, which moves the reader to the end tag; that is also
            // why this branch continues instead of skipping the element once more.
            styleId = wAttr(reader, "val");
            if (walk)
                walk->styleId = styleId;
            properties.styleRaw = keptTableElement(reader);
            continue;
        } else if (name == u"tblLook") {
            // Each switch from its attribute, or from its bit of the older
            // hexadecimal value.
            bool ok = false;
            // A missing or malformed value leaves ok false, and the bits are then ignored.
            const int bits = wAttr(reader, "val").toInt(&ok, 16);
            // A stated attribute wins over its bit. With only val 04A0, the bits 0020, 0080 and
            // 0400 are set: first row and first column are on, and column bands are off.
            const auto look = [&](const char *attribute, int bit) {
                const QString value = wAttr(reader, attribute);
                return value.isEmpty() ? ok && (bits & bit) : docxOnOffStated(value);
            };
            if (walk) {
                walk->look.firstRow = look("firstRow", 0x0020);
                walk->look.lastRow = look("lastRow", 0x0040);
                walk->look.firstColumn = look("firstColumn", 0x0080);
                walk->look.lastColumn = look("lastColumn", 0x0100);
                // The file states the absence of bands, so both band switches are turned round;
                // with neither an attribute nor a usable value, bands are on.
                walk->look.rowBands = !look("noHBand", 0x0200);
                walk->look.columnBands = !look("noVBand", 0x0400);
            }
            properties.lookRaw = keptTableElement(reader);
            continue;
        } else if (name == u"tblW") {
            const QString w = wAttr(reader, "w");
            const QString type = wAttr(reader, "type");
            if (!w.isEmpty()) {
                // Percentages are counted in fiftieths, so 5000 is 100 percent, and dxa widths in
                // twentieths of a point, so 9000 is 450 pt. Other types, "auto" among them, leave
                // the preferred width as it was.
                if (type == u"pct") {
                    properties.preferredWidthPercent = true;
                    properties.preferredWidth = percentValue(w, 50.0);
                } else if (type == u"dxa") {
                    properties.preferredWidthPercent = false;
                    properties.preferredWidth = measurePoints(w, 20.0);
                }
            }
        } else if (name == u"jc") {
            const QString val = wAttr(reader, "val");
            if (val == u"center")
                properties.alignment = 1;
            else if (val == u"right" || val == u"end")
                properties.alignment = 2;
        } else if (name == u"tblBorders") {
            parseTableBorders(reader, properties);
            // Even an empty border list counts as the table's own and keeps the style's borders
            // out below.
            ownBorders = true;
            continue;
        } else if (name == u"tblpPr") {
            const bool byOffset = readFloatingTablePlace(reader, properties);
            if (walk)
                walk->placedByOffset = byOffset;
        } else if (name == u"tblOverlap") {
            // Only noted here, because tblpPr builds the position text this belongs in and need
            // not have been read yet.
            overlap = wAttr(reader, "val") != u"never";
        } else if (name == u"tblInd") {
            const QString w = wAttr(reader, "w");
            const QString type = wAttr(reader, "type");
            // An indent of type "nil" is zero. Percentages and other types are passed over, and a
            // measured indent is held within MaxIndent on both sides.
            if (type == u"nil")
                properties.indent = 0;
            else if (!w.isEmpty() && (type.isEmpty() || type == u"dxa"))
                properties.indent = qBound(-BxTableProperties::MaxIndent, measurePoints(w, 20.0), BxTableProperties::MaxIndent);
        } else if (name == u"tblCellSpacing") {
            const QString w = wAttr(reader, "w");
            if (!w.isEmpty())
                properties.cellSpacing = measurePoints(w, 20.0);
        } else if (name == u"tblLayout") {
            properties.autofit = wAttr(reader, "type") != u"fixed";
        } else if (name == u"tblCellMar") {
            parseTableCellMargins(reader, properties);
            // Tells parseTable to use the table's margins for cells without their own, instead of
            // its fixed 2 pt and 5 pt. parseTable saves and restores the flag, so a nested table
            // does not change it for the outer one.
            tableCellMarginsStated = true;
            continue;
        }
        skipElement(reader);
    }
    // readFloatingTablePlace writes allowOverlap as 1; it is replaced here by what tblOverlap
    // said. The text is empty for a table that was not placed as floating, and then there is
    // nothing to change.
    if (!properties.floatPosRaw.isEmpty()) {
        BxKeptAttributes pos = splitKeptAttributes(properties.floatPosRaw);
        for (auto &item : pos) {
            if (item.first == u"allowOverlap")
                item.second = overlap ? QStringLiteral("1") : QStringLiteral("0");
        }
        properties.floatPosRaw = keptAttributesText(pos);
    }
    // A table stating no cell margins takes its table style's.
    if (!properties.defaultCellMarginStated) {
        if (const BxTableProperties *margins = styleCellMargins(styleId.isEmpty() ? defaultTableStyle : styleId)) {
            properties.defaultCellMarginTop = margins->defaultCellMarginTop;
            properties.defaultCellMarginBottom = margins->defaultCellMarginBottom;
            properties.defaultCellMarginLeft = margins->defaultCellMarginLeft;
            properties.defaultCellMarginRight = margins->defaultCellMarginRight;
        }
    }
    // A table the file gave no look is written without one.
    if (properties.lookRaw.isEmpty())
        properties.lookRaw = kNoKeptProperties;
    // Only a style the table names itself lends its borders here; the default table style does
    // not. They are copied as a whole set, so a table's own list is never mixed with the style's.
    if (!ownBorders && !styleId.isEmpty()) {
        const auto style = tableStyles.constFind(styleId);
        if (style != tableStyles.constEnd()) {
            properties.borderTop = style->borderTop;
            properties.borderBottom = style->borderBottom;
            properties.borderLeft = style->borderLeft;
            properties.borderRight = style->borderRight;
            properties.borderInsideH = style->borderInsideH;
            properties.borderInsideV = style->borderInsideV;
        }
    }
    return !reader.hasError();
}

// A floating table (w:tblpPr) stands off the text's flow at its place
// against the page, the margins or the paragraph after it, the text going
// round it at its distances: it takes the model's floating-object place.
// Its paragraph is the one after it: the table is marked to stay before
// it. Word sets a table with none of the attributes, or one at no distance
// from the margin's top beside the text, in the flow. An alignment places
// the table's whole frame, its distances from the text with it: a table
// aligned to an edge keeps the distance of that side from it, as
// LibreOffice draws it, and a centred one stands in the middle.
bool BxDocxParserPrivate::readFloatingTablePlace(QXmlStreamReader &reader, BxTableProperties &properties)
{
    // Whether an attribute is present at all matters apart from its value, since a tblpPr without
    // attributes leaves the table in the flow.
    bool any = false;
    for (const char *name : {"leftFromText", "rightFromText", "topFromText", "bottomFromText", "vertAnchor",
                             "horzAnchor", "tblpXSpec", "tblpX", "tblpYSpec", "tblpY"})
        any = any || hasWAttr(reader, name);
    const QString horzAnchor = wAttr(reader, "horzAnchor");
    const QString vertAnchor = wAttr(reader, "vertAnchor");
    const QString xSpec = wAttr(reader, "tblpXSpec");
    const QString ySpec = wAttr(reader, "tblpYSpec");
    // Offsets may be negative and are held within MaxIndent either way; 720 twips are 36 pt.
    const auto twips = [&](const char *name) {
        return qBound(-BxTableProperties::MaxIndent, measurePoints(wAttr(reader, name), 20.0),
                      BxTableProperties::MaxIndent);
    };
    const double x = twips("tblpX");
    const double y = twips("tblpY");
    // A table at 0, 0 stays in the flow only if it is horizontally beside the text, vertically not
    // tied to the text, and has no alignment. The same zeros with vertAnchor "text" make it float.
    const bool inFlow = !any
                        || (x == 0 && y == 0 && (horzAnchor.isEmpty() || horzAnchor == u"text")
                            && vertAnchor != u"text" && xSpec.isEmpty() && ySpec.isEmpty());
    if (inFlow)
        return false;
    // A missing or unknown alignment gives the left or the top, from which the plain offsets are
    // then measured.
    const auto align = [](const QString &spec, bool horizontal) {
        if (spec == u"center")
            return QStringLiteral("CENTER");
        if (spec == u"right" || spec == u"bottom")
            return horizontal ? QStringLiteral("RIGHT") : QStringLiteral("BOTTOM");
        if (spec == u"inside")
            return QStringLiteral("INSIDE");
        if (spec == u"outside")
            return QStringLiteral("OUTSIDE");
        return horizontal ? QStringLiteral("LEFT") : QStringLiteral("TOP");
    };
    // A floating table is not set as a character. The allowOverlap written below is provisional,
    // as parseTableProperties sets it once tblOverlap has been read.
    properties.treatAsChar = false;
    // Word's own defaults: beside the text, below the margin's top.
    properties.floatPosRaw = keptAttributesText(
        {qMakePair(QStringLiteral("affectLSpacing"), QStringLiteral("0")),
         qMakePair(QStringLiteral("flowWithText"), QStringLiteral("1")),
         qMakePair(QStringLiteral("allowOverlap"), QStringLiteral("1")),
         qMakePair(QStringLiteral("holdAnchorAndSO"), QStringLiteral("0")),
         qMakePair(QStringLiteral("vertRelTo"), hancomRelation(vertAnchor.isEmpty() ? QStringLiteral("margin")
                                                                                    : vertAnchor, false)),
         qMakePair(QStringLiteral("horzRelTo"), hancomRelation(horzAnchor, true)),
         qMakePair(QStringLiteral("vertAlign"), align(ySpec, false)),
         qMakePair(QStringLiteral("horzAlign"), align(xSpec, true))});
    // Distances from the text cannot be negative and stop at 1584 pt, unlike the offsets, which
    // may have either sign.
    const auto distance = [&](const char *name) {
        return qBound(0.0, measurePoints(wAttr(reader, name), 20.0), 1584.0);
    };
    // An alignment places the table by itself: its offset is the distance
    // it keeps from the edge it is aligned to.
    properties.floatHorzOffset = xSpec.isEmpty()     ? x
                                 : xSpec == u"left"  ? distance("leftFromText")
                                 : xSpec == u"right" ? distance("rightFromText")
                                                     : 0.0;
    // "inline" is treated like no alignment, so the table keeps its tblpY offset. Centre, inside
    // and outside get no offset.
    properties.floatVertOffset = ySpec.isEmpty() || ySpec == u"inline" ? y
                                 : ySpec == u"top"                     ? distance("topFromText")
                                 : ySpec == u"bottom"                  ? distance("bottomFromText")
                                                                       : 0.0;
    // The margins are written as whole hundredths of a point in the order left, right, top,
    // bottom: a leftFromText of 180 twips is 9 pt and becomes 900.
    const auto hundredths = [&](const char *name) { return QString::number(qRound(distance(name) * 100)); };
    properties.frameRaw = keptAttributesText(
        {qMakePair(QStringLiteral("anchorFollows"), QStringLiteral("1")),
         qMakePair(QStringLiteral("textWrap"), QStringLiteral("SQUARE")),
         qMakePair(QStringLiteral("textFlow"), QStringLiteral("BOTH_SIDES")),
         qMakePair(QStringLiteral("outMargin"), QStringList{hundredths("leftFromText"), hundredths("rightFromText"),
                                                            hundredths("topFromText"), hundredths("bottomFromText")}
                                                    .join(QLatin1Char(',')))});
    // True only when the horizontal place came from tblpX. parseTable then moves the table left by
    // the first cell's left margin; an aligned table is not moved.
    return xSpec.isEmpty();
}

void BxDocxParserPrivate::parseTableCellMargins(QXmlStreamReader &reader, BxTableProperties &properties)
{
    // Set as soon as the list exists, even an empty one, so the table no longer takes its style's
    // margins. Sides without a width keep the values they had.
    properties.defaultCellMarginStated = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType inner = reader.readNext();
        if (inner == QXmlStreamReader::EndElement && reader.name() == u"tblCellMar")
            break;
        if (inner != QXmlStreamReader::StartElement)
            continue;
        // This is a view into the reader's current element, so it has to be used before
        // skipElement moves on.
        const QStringView side = reader.name();
        const QString w = wAttr(reader, "w");
        if (!w.isEmpty()) {
            double *margins[] = {&properties.defaultCellMarginTop, &properties.defaultCellMarginBottom,
                                 &properties.defaultCellMarginLeft, &properties.defaultCellMarginRight};
            const int i = boxSide(side);
            if (i >= 0 && i < 4)
                *margins[i] = measurePoints(w, 20.0);
        }
        skipElement(reader);
    }
}

// Looks for the nearest style with stated margins, from the given style through its bases and then
// through the default table style. Returns null when none states them. The pointer leads into
// tableStyles and holds only as long as that table is not changed.
const BxTableProperties *BxDocxParserPrivate::styleCellMargins(const QString &styleId) const
{
    QString id = styleId;
    // Bounded: a chain of bases that runs in a circle ends.
    for (int depth = 0; depth < 32 && !id.isEmpty(); ++depth) {
        const auto style = tableStyles.constFind(id);
        if (style != tableStyles.constEnd() && style->defaultCellMarginStated)
            return &*style;
        id = tableStyleBases.value(id);
    }
    // Goes at most one level deeper: in the second call the id is the default style, so this
    // condition fails.
    if (styleId != defaultTableStyle && !defaultTableStyle.isEmpty())
        return styleCellMargins(defaultTableStyle);
    return nullptr;
}

// Reads tcPr into the cell and leaves the state of its vertical merge in cellVerticalMerge: 0 for
// none, 1 for the start of a merge, 2 for a continuation. The caller sets it to 0 beforehand, as
// nothing is written when vMerge is missing.
bool BxDocxParserPrivate::parseTableCellProperties(QXmlStreamReader &reader, BxTableCell &cell, double *width)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"tcPr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QString val = wAttr(reader, "val");
        if (name == u"tcW") {
            const QString w = wAttr(reader, "w");
            const QString type = wAttr(reader, "type");
            // Percentage and automatic widths leave the width at the caller's value; parseTable
            // treats 0 as no width given.
            if (width && !w.isEmpty() && type != u"pct" && type != u"auto")
                *width = measurePoints(w, 20.0);
        } else if (name == u"gridSpan") {
            // A span is at least 1, so that each cell moves the position in its row forward, and
            // the upper limit keeps the sums over a row small.
            cell.colSpan = std::clamp(decimalInt(val), 1, 10000);
        } else if (name == u"vMerge") {
            // vMerge without a value continues the merge above, as does any value other than
            // "restart". The row span of 0 marks the cell as covered; parseTable counts such cells
            // to find how far the starting cell reaches.
            if (val == u"restart") {
                cell.rowSpan = 1;
                cellVerticalMerge = 1;
            } else {
                cell.rowSpan = 0;
                cellVerticalMerge = 2;
            }
        } else if (name == u"shd") {
            const QColor fill = shadingFill(reader);
            if (fill.isValid())
                cell.bgColor = fill;
        } else if (name == u"vAlign") {
            cell.verticalAlign = val == u"center" ? 1 : val == u"bottom" ? 2 : 0;
        } else if (name == u"tcMar") {
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"tcMar")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                const QStringView side = reader.name();
                const double value = measurePoints(wAttr(reader, "w"), 20.0);
                double *paddings[] = {&cell.paddingTop, &cell.paddingBottom, &cell.paddingLeft,
                                      &cell.paddingRight};
                const int i = boxSide(side);
                if (i >= 0 && i < 4) {
                    *paddings[i] = value;
                    // One bit for each stated side in boxSide's order: 1 for top, 2 for bottom, 4
                    // for left and 8 for right.
                    cell.paddingStated |= 1 << i;
                }
                skipElement(reader);
            }
            continue;
        } else if (name == u"tcBorders") {
            readBorderSides(*this, reader, u"tcBorders", false,
                            {&cell.borderTop, &cell.borderBottom, &cell.borderLeft, &cell.borderRight});
            continue;
        }
        skipElement(reader);
    }
    return !reader.hasError();
}

// Records what an empty paragraph in a covered or dropped cell says about its row: the format of
// its paragraph mark, its line spacing factor and the cell's upper and lower padding. Those
// paddings may still be -1 for not stated; parseTable replaces them before the table keeps the
// record.
BxTableRowFloor BxDocxParserPrivate::rowFloorFromParagraph(const BxParagraph &paragraph,
                                                           const BxTableCell &cell, int row) const
{
    BxTableRowFloor floor;
    floor.row = row;
    const brixo::Doc::BxStyle style = document ? document->resolvedStyle(paragraph.styleName)
                                               : brixo::Doc::BxStyle();
    floor.mark = paragraph.markFormat ? *paragraph.markFormat : style.charFormat;
    // A mark with its own format may leave out the font or the size; the paragraph's style fills
    // in what is missing.
    if (floor.mark.fontFamily.isEmpty())
        floor.mark.fontFamily = style.charFormat.fontFamily;
    if (!paragraph.markFormat || floor.mark.fontSize <= 0)
        floor.mark.fontSize = style.charFormat.fontSize;
    int mode = paragraph.paraFormat->lineSpacingMode;
    double value = paragraph.paraFormat->lineSpacingValue;
    // Mode 0 means the paragraph states no line spacing, so mode and value are both taken from the
    // style, never one without the other.
    if (mode == 0) {
        mode = style.paraFormat.lineSpacingMode;
        value = style.paraFormat.lineSpacingValue;
    }
    // Mode 4 carries its own multiple, so a value of 1.15 gives 1.15; modes 1 and 2 stand for one
    // and a half and double. Any other mode counts as single spacing here.
    floor.factor = mode == 4 ? value : mode == 1 ? 1.5 : mode == 2 ? 2.0 : 1.0;
    floor.top = cell.paddingTop;
    floor.bottom = cell.paddingBottom;
    return floor;
}

// The blocks of a cell, or of a content control inside it. The cell's own
// properties (depth 0 only) give its width and vertical-merge state.
void BxDocxParserPrivate::readCellContent(QXmlStreamReader &reader, BxTableCell &cell, QStringView endName,
                                          int depth, double *width, int *merge)
{
    const QString end = endName.toString();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"tcPr" && depth == 0) {
            cell.paddingTop = cell.paddingBottom = cell.paddingLeft = cell.paddingRight = -1;
            cellVerticalMerge = 0;
            // The properties are parsed from a copy while their bytes are kept for writing back,
            // so one pass of the main reader serves both.
            const QByteArray properties = readKeptCopy(
                reader, [&](QXmlStreamReader &copy) { parseTableCellProperties(copy, cell, width); });
            // Properties that cannot be written back as they stand are kept as an empty text, and
            // parseTable then gives the cell no key.
            cell.extras.ref().propertiesRaw = !properties.isEmpty() && cellPropertiesWritable(properties)
                                                  ? QString::fromUtf8(properties)
                                                  : QString();
            if (merge)
                *merge = cellVerticalMerge;
            // The cell's span tells whether it reaches the last column.
            if (!cellTableStyle.isEmpty())
                cellTableParts = cellPlace.parts(cell.colSpan, cellPlace.rows);
        } else if (name == u"p") {
            // Pictures still pending here belong to what came before: kept.
            for (auto &image : pendingImages)
                cell.blocks.push_back(std::move(image));
            // The entries were moved from and are null now; clearing them leaves only the pictures
            // that the next paragraph brings.
            pendingImages.clear();
            auto paragraph = std::make_unique<BxParagraph>();
            // A display equation in a paragraph of our equation style is an
            // equation block of the cell, as in the body.
            const bool savedCollectsMath = collectsDisplayMath;
            // The equations waiting outside are put aside, so that what is found after the call
            // belongs to this paragraph alone. The three saved values are restored straight after
            // parseParagraph, whether it succeeded or not.
            const QStringList outerMath = std::exchange(pendingDisplayMath, QStringList());
            collectsDisplayMath = true;
            // A paragraph in a cell covered by a merge is not read as a cell paragraph.
            const bool savedInCell = std::exchange(inCellParagraph, cell.rowSpan != 0);
            const bool parsed = parseParagraph(reader, *paragraph);
            inCellParagraph = savedInCell;
            collectsDisplayMath = savedCollectsMath;
            const QStringList cellMath = std::exchange(pendingDisplayMath, outerMath);
            for (const QString &latex : cellMath) {
                auto math = std::make_unique<BxMathBlock>();
                math->latex = latex;
                cell.blocks.push_back(std::move(math));
            }
            // A paragraph that held only its equations gives way to them.
            const bool onlyEquations = !cellMath.isEmpty() && paragraphIsEmpty(*paragraph)
                                       && paragraph->extras->extraXml.isEmpty();
            if (parsed && !onlyEquations) {
                // A paragraph can go four ways. A spacer is dropped, and one that only anchored
                // pictures gives way to them. An empty one in a covered cell is held in
                // pendingMarkParagraph, the first one only, from which readTableRow takes a row
                // floor. The others become blocks of the cell, including covered ones that have
                // text.
                const bool covered = cell.rowSpan == 0;
                const bool spacer = paragraph->plainText().isEmpty() && paragraph->styleName == u"BxTableSpacer";
                const bool anchorOnly = paragraphIsEmpty(*paragraph) && paragraph->extras->extraXml.isEmpty()
                                        && !pendingImages.empty();
                if (anchorOnly)
                    applyAnchorRule(*paragraph);
                // Drawing shapes set among the paragraph's words stay beside
                // it in the cell, as in the body.
                const bool stands = !spacer && !anchorOnly && (!covered || !paragraph->plainText().isEmpty());
                // The shapes are tied while the paragraph is still owned here, before it is moved
                // into the cell. A nonzero anchor then picks out the shapes that go in behind it.
                int anchor = 0;
                if (stands && hasVisibleText(*paragraph))
                    tiePendingShapes(*paragraph, anchor);
                if (stands)
                    cell.blocks.push_back(std::move(paragraph));
                else if (!spacer && !anchorOnly && !pendingMarkParagraph)
                    pendingMarkParagraph = std::move(paragraph);
                if (anchor != 0) {
                    for (auto &shape : pendingShapes) {
                        if (shape->extras->textAnchor == anchor)
                            cell.blocks.push_back(std::move(shape));
                    }
                    // Shapes moved into the cell leave null entries, which must go, since the loop
                    // above reads each entry's extras without a check.
                    pendingShapes.erase(std::remove(pendingShapes.begin(), pendingShapes.end(), nullptr),
                                        pendingShapes.end());
                }
            }
            for (auto &image : pendingImages)
                cell.blocks.push_back(std::move(image));
            pendingImages.clear();
        } else if (name == u"tbl") {
            auto table = std::make_unique<BxTable>();
            // A table that fails to parse or is nested too deep is left out, and the rest of the
            // cell is still read.
            if (parseTable(reader, *table))
                cell.blocks.push_back(std::move(table));
        } else if (name == u"sdt" && depth < MaxInlineDepth) {
            // A content control around paragraphs of the cell: its content
            // belongs to the cell.
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"sdt")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                // Content found inside a wrapper goes into the same cell. The greater depth keeps
                // a tcPr in there from resetting the cell, and the null pointers leave width and
                // merge state to the outermost call.
                if (reader.name() == u"sdtContent")
                    readCellContent(reader, cell, u"sdtContent", depth + 1, nullptr, nullptr);
                else
                    skipElement(reader);
            }
        } else if (name == u"customXml" && depth < MaxInlineDepth) {
            readCellContent(reader, cell, u"customXml", depth + 1, nullptr, nullptr);
        } else {
            skipElement(reader);
        }
    }
}

bool BxDocxParserPrivate::parseTableCell(QXmlStreamReader &reader, BxTableCell &cell, double *width)
{
    // A padding of -1 means not stated. It stays so until parseTable puts in the table's margin,
    // which it can only do once the rows are read.
    cell.paddingTop = cell.paddingBottom = cell.paddingLeft = cell.paddingRight = -1;
    cellVerticalMerge = 0;
    double readWidth = 0.0;
    int merge = 0;
    // A cell that states no properties is written without them while it stands.
    cell.extras.ref().propertiesRaw = kNoKeptProperties;
    // Width and merge state come back through locals, because a table nested in the cell
    // overwrites cellVerticalMerge while it is read.
    readCellContent(reader, cell, u"tc", 0, &readWidth, &merge);
    cell.blocks.shrink_to_fit();
    if (width)
        *width = readWidth;
    // A nested table's cells must not leave their state behind.
    cellVerticalMerge = merge;
    return !reader.hasError();
}

// Collects the cells of one row, calling itself for cells inside wrappers, so that these land in
// the same row and the same lists. The lists widths, plain and cells of the row grow together and
// share their index.
void BxDocxParserPrivate::readTableRow(QXmlStreamReader &reader, BxDocxTableWalk &walk, BxDocxTableRow &row,
                                       QList<BxTableRowFloor> &rowFloors, bool &rowHasPlainCell,
                                       int rowIndex, int depth)
{
    // Copied, because the reader's name is a view that does not outlast the next token. It is the
    // tag this call ends on: tr at first, or the wrapper's name in a nested call.
    const QString end = reader.name().toString();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"tc") {
            // Each cell is charged as it is read, so that a table past the
            // document budget is never held whole.
            if (BxDocumentBudget::exceeded() || !BxDocumentBudget::takeCells(1)) {
                skipElement(reader);
                continue;
            }
            // parseTable compares this count with the size of the finished grid and charges only
            // the difference.
            ++walk.cellsRead;
            BxTableCell cell;
            double width = 0.0;
            pendingMarkParagraph.reset();
            // The cell's grid column is the sum of what stands before it: a gridBefore of 1 and
            // earlier cells spanning 2 and 1 put it at column 4. The row's trPr has to come before
            // its cells for gridBefore to count here.
            cellPlace.column = row.gridBefore;
            for (const BxTableCell &before : row.cells)
                cellPlace.column += std::max(before.colSpan, 1);
            // The cell's own span is not known yet, so 1 is assumed; readCellContent works the
            // parts out again once tcPr has given the span.
            cellTableParts = cellPlace.parts(1, cellPlace.rows);
            parseTableCell(reader, cell, &width);
            if (cellVerticalMerge == 0)
                rowHasPlainCell = true;
            // Only a covered cell with an empty paragraph leaves a floor. Its padding is read
            // here, before the cell is moved into the row.
            if (cell.rowSpan == 0 && pendingMarkParagraph)
                rowFloors.append(rowFloorFromParagraph(*pendingMarkParagraph, cell, rowIndex));
            pendingMarkParagraph.reset();
            cell.preferredWidth = width;
            row.widths.append(width);
            // Notes whether the cell took no part in a vertical merge, which the row span alone
            // does not show, since a merge's first cell also has a span of 1.
            row.plain.append(cellVerticalMerge == 0);
            row.cells.push_back(std::move(cell));
        } else if (name == u"trPr" && depth == 0) {
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"trPr")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                const QStringView child = reader.name();
                if (child == u"tblHeader") {
                    row.isHeader = docxOnOff(wAttr(reader, "val"));
                } else if (child == u"cantSplit") {
                    row.cantSplit = docxOnOff(wAttr(reader, "val"));
                } else if (child == u"gridBefore") {
                    // Held within the column limit, since the value is used later as a starting
                    // position in the grid.
                    row.gridBefore = std::clamp(decimalInt(wAttr(reader, "val")), 0, MaxTableColumns);
                } else if (child == u"trHeight") {
                    // A stated height binds at least unless the rule says
                    // otherwise; "auto" lets the row take its text's height.
                    const QString rule = wAttr(reader, "hRule");
                    const double height = measurePoints(wAttr(reader, "val"), 20.0);
                    // "exact" fixes the height and other rules make it a minimum. A height of 0 is
                    // passed over, like "auto".
                    if (height > 0 && rule != u"auto") {
                        row.height = height;
                        row.exactHeight = rule == u"exact";
                    }
                }
                skipElement(reader);
            }
        } else if ((name == u"sdtContent" || name == u"customXml") && depth < MaxInlineDepth) {
            // Cells wrapped in a content control or custom XML stay cells.
            readTableRow(reader, walk, row, rowFloors, rowHasPlainCell, rowIndex, depth + 1);
        } else if (name == u"sdt") {
            // Descend: only its sdtContent matters; properties are skipped below.
            continue;
        } else {
            skipElement(reader);
        }
    }
}

// Reads one table, including those nested in its cells. The rows are first gathered as they come,
// since the width of the table is known only after the last one; then the grid is sized and
// filled. Returns false when the nesting is too deep or the XML is broken.
bool BxDocxParserPrivate::parseTable(QXmlStreamReader &reader, BxTable &table)
{
    if (tableDepth >= MaxTableDepth) {
        lastError = QStringLiteral("Table nesting exceeded depth limit %1").arg(MaxTableDepth);
        return false;
    }
    ++tableDepth;
    const bool savedMargins = tableCellMarginsStated;
    tableCellMarginsStated = false;
    // Taken while the reader still stands on the table's start tag. It is the key
    // docxTableRowCounts stored the row count under, and it marks the table's place in the source
    // at the end.
    const qint64 offset = reader.characterOffset();

    BxDocxTableWalk walk;
    walk.properties.autofit = true;

    // Takes over a finished row, leaving out its phantom cells: blank cells without a width that
    // lie past the declared grid. Floors from covered cells are kept only when no cell of the row
    // is free of a vertical merge.
    const auto finishRow = [&](BxDocxTableRow &row, QList<BxTableRowFloor> &rowFloors, bool rowHasPlainCell) {
        const int rowIndex = int(walk.rows.size());
        if (!rowHasPlainCell)
            walk.floors.append(rowFloors);
        BxDocxTableRow kept;
        kept.height = row.height;
        kept.exactHeight = row.exactHeight;
        kept.isHeader = row.isHeader;
        kept.cantSplit = row.cantSplit;
        kept.gridBefore = row.gridBefore;
        kept.cells.reserve(row.cells.size());
        int position = row.gridBefore;
        int phantomCount = 0;
        bool firstPhantom = true;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            BxTableCell &cell = row.cells[i];
            const double width = row.widths.value(int(i));
            const bool phantom = !walk.grid.isEmpty() && position >= walk.grid.size() && width <= 0
                                 && cellIsBlank(cell);
            if (phantom) {
                if (firstPhantom) {
                    if (firstBlockIsParagraph(cell))
                        walk.floors.append(rowFloorFromParagraph(
                            static_cast<const BxParagraph &>(*cell.blocks.front()), cell, rowIndex));
                    // Counts columns from the start of the row: with a grid of 3 columns and two
                    // phantom cells behind them, the count starts at 3 and ends at 5, which later
                    // gives 5 - 3 = 2 phantom columns. The position itself does not move past
                    // phantom cells.
                    phantomCount = position;
                    firstPhantom = false;
                }
                ++phantomCount;
                walk.phantomSpan = std::max(walk.phantomSpan, phantomCount);
                // The first phantom cell with a stated left padding supplies the paddings for the
                // whole table; a negative value means none has been found yet.
                if (walk.phantomPaddingLeft < 0) {
                    walk.phantomPaddingLeft = cell.paddingLeft;
                    walk.phantomPaddingRight = cell.paddingRight;
                }
                continue;
            }
            position += cell.colSpan;
            kept.widths.append(width);
            kept.plain.append(row.plain.value(int(i)));
            kept.cells.push_back(std::move(cell));
        }
        // Added up in 64 bits, as many cells with wide spans could overflow an int, and cut to the
        // column limit before it is stored as one.
        qint64 sum = kept.gridBefore;
        for (const BxTableCell &cell : kept.cells)
            sum += cell.colSpan;
        walk.maxColumnSum = std::max(walk.maxColumnSum, int(std::min<qint64>(sum, MaxTableColumns)));
        walk.rows.push_back(std::move(kept));
    };

    BxDocxCellPlace tablePlace;
    bool placeKnown = false;
    const auto readRow = [&](int depth) {
        BxDocxTableRow row;
        QList<BxTableRowFloor> rowFloors;
        bool rowHasPlainCell = false;
        // The cells' paragraphs take the table's style, or the default
        // table style when it names none.
        const QString outerStyle =
            std::exchange(cellTableStyle, walk.styleId.isEmpty() ? defaultTableStyle : walk.styleId);
        // And the parts of that style their cells lie in.
        if (!placeKnown) {
            // Worked out once, at the first row, from the look and the grid read so far. Unknown
            // counts are passed on as -1, with which no cell is taken to lie in the last row or
            // column.
            BxDocxStyleParts parts;
            resolveStyleParts(cellTableStyle, parts);
            tablePlace.look = walk.look;
            tablePlace.columns = walk.grid.isEmpty() ? -1 : int(walk.grid.size());
            tablePlace.rowBandSize = std::max(parts.rowBandSize, 1);
            tablePlace.columnBandSize = std::max(parts.columnBandSize, 1);
            const auto counted = tableRowsByReader.constFind(&reader);
            tablePlace.rows = counted == tableRowsByReader.constEnd() ? -1 : counted->value(offset, -1);
            placeKnown = true;
        }
        // Place, style and parts describe the cell being read. A nested table sets its own and
        // puts back the outer ones after each of its rows, so that the paragraphs after it in the
        // outer cell are read correctly.
        const BxDocxCellPlace outerPlace = std::exchange(cellPlace, tablePlace);
        const int outerParts = cellTableParts;
        cellPlace.row = int(walk.rows.size());
        readTableRow(reader, walk, row, rowFloors, rowHasPlainCell, int(walk.rows.size()), depth);
        cellTableStyle = outerStyle;
        cellPlace = outerPlace;
        cellTableParts = outerParts;
        finishRow(row, rowFloors, rowHasPlainCell);
    };

    // Rows may stand inside content controls and custom XML: those wrappers
    // are looked through, so that no row is lost.
    int wrapperDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"tbl" && wrapperDepth == 0)
                break;
            // Wrappers are entered rather than read by a nested call, so their end tags are
            // counted off here. Wrappers beyond the depth limit are skipped whole and do not reach
            // this count.
            if (wrapperDepth > 0 && (reader.name() == u"sdt" || reader.name() == u"sdtContent"
                                     || reader.name() == u"customXml"))
                --wrapperDepth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"tblPr") {
            parseTableProperties(reader, walk.properties, &walk);
        } else if (name == u"tblGrid") {
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"tblGrid")
                    break;
                if (inner == QXmlStreamReader::StartElement && reader.name() == u"gridCol") {
                    // A grid column without a width is not counted, and columns past the limit are
                    // dropped.
                    const QString w = wAttr(reader, "w");
                    if (!w.isEmpty() && walk.grid.size() < MaxTableColumns)
                        walk.grid.append(measurePoints(w, 20.0));
                    skipElement(reader);
                }
            }
        } else if (name == u"tr") {
            readRow(0);
        } else if ((name == u"sdt" || name == u"sdtContent" || name == u"customXml")
                   && wrapperDepth < MaxInlineDepth) {
            ++wrapperDepth;
        } else {
            skipElement(reader);
        }
    }

    int rows = int(walk.rows.size());
    int columns = walk.maxColumnSum;
    if (!walk.grid.isEmpty())
        columns = std::max(columns, int(walk.grid.size()));
    columns = std::min(columns, MaxTableColumns);
    // The product is taken in 64 bits. When it is too large, whole rows are cut from the bottom,
    // so walk.rows may hold more rows than the table and the loops below must stop at rows.
    if (columns >= 1 && qint64(rows) * columns > MaxTableCells)
        rows = MaxTableCells / columns;
    // Spans and the grid can make the table wider than the cells read: the
    // positions past them are charged too, or the rows cut to those paid for.
    if (columns >= 1 && qint64(rows) * columns > walk.cellsRead
        && !BxDocumentBudget::takeCells(qint64(rows) * columns - walk.cellsRead))
        rows = int(walk.cellsRead / columns);
    // Ten rows of one cell spanning four columns charge 10 cells while being read and 30 more just
    // above. If those are refused, 10 / 4 leaves 2 rows.
    table.resize(rows, columns);
    // A table that states no properties at all has no look either.
    if (walk.properties.lookRaw.isEmpty())
        walk.properties.lookRaw = kNoKeptProperties;
    table.properties = walk.properties;
    table.columnWidths = walk.grid;

    if (rows > 0) {
        // Without a grid the first row gives the column widths, a spanning cell sharing its width
        // evenly: 100 pt over 2 columns is 50 pt each. If no width is above zero the list stays
        // empty.
        if (walk.grid.isEmpty() && !walk.rows.empty()) {
            QList<double> widths;
            const BxDocxTableRow &first = walk.rows.front();
            for (size_t i = 0; i < first.cells.size() && widths.size() < columns; ++i) {
                const int span = std::max(1, first.cells[i].colSpan);
                const double width = first.widths.value(int(i));
                for (int k = 0; k < span && widths.size() < columns; ++k)
                    widths.append(width / span);
            }
            if (std::any_of(widths.cbegin(), widths.cend(), [](double w) { return w > 0; })) {
                while (widths.size() < columns)
                    widths.append(0.0);
                table.columnWidths = widths;
            }
        }
        // Both lists are grown only as far as needed. When only row 2 states a height, the heights
        // are 0, 0 and that height, and rows behind it have no entry.
        for (int i = 0; i < rows; ++i) {
            const double height = walk.rows[size_t(i)].height;
            if (height > 0) {
                while (table.rowHeights.size() <= i)
                    table.rowHeights.append(0.0);
                table.rowHeights[i] = height;
                if (walk.rows[size_t(i)].exactHeight) {
                    while (table.rowHeightRules.size() <= i)
                        table.rowHeightRules.append(BxRowHeightRule::AtLeast);
                    table.rowHeightRules[i] = BxRowHeightRule::Exact;
                }
            }
        }
    }

    // The table's switches follow its rows: a header row at the top repeats
    // on every page, and rows may break across pages unless a row says it
    // must not (Word's default).
    if (rows > 0) {
        // Only the first row decides about repeating headers, while a single held row that must
        // not split turns row breaks off for the whole table.
        table.properties.repeatHeaderRows = walk.rows.front().isHeader;
        table.properties.allowRowBreak = std::none_of(walk.rows.begin(), walk.rows.begin() + rows,
                                                      [](const BxDocxTableRow &row) { return row.cantSplit; });
    }

    // Holds the positions, as row times columns plus column, of cells that took no part in a
    // vertical merge. The merge state itself is not stored in the cells, so this is the only trace
    // of it below.
    QSet<qint64> plainCells;
    for (int r = 0; r < rows; ++r) {
        BxDocxTableRow &row = walk.rows[size_t(r)];
        // Grid columns skipped before the first cell and after the last stay
        // blank cells of the row: they take its switches and, like every
        // cell that states no margins, the table's.
        const auto blankOfRow = [&](int c) {
            if (BxTableCell *blank = table.cellAt(r, c)) {
                blank->isHeader = row.isHeader;
                blank->cantSplit = row.cantSplit;
                blank->paddingTop = blank->paddingBottom = blank->paddingLeft = blank->paddingRight = -1;
                blank->extras.ref().gridPlaceholder = true;
            }
        };
        for (int c = 0; c < std::min(row.gridBefore, columns); ++c)
            blankOfRow(c);
        int position = row.gridBefore;
        for (size_t i = 0; i < row.cells.size() && position < columns; ++i) {
            BxTableCell &cell = row.cells[i];
            const int span = cell.colSpan;
            if (row.plain.value(int(i)))
                plainCells.insert(qint64(r) * columns + position);
            // The cell moves to the grid position its predecessors' spans leave for it, and a row
            // that runs past the last column is cut there.
            if (BxTableCell *target = table.cellAt(r, position)) {
                cell.isHeader = cell.isHeader || row.isHeader;
                cell.cantSplit = cell.cantSplit || row.cantSplit;
                *target = std::move(cell);
            }
            position += span;
        }
        for (int c = position; c < columns; ++c)
            blankOfRow(c);
    }
    if (columns > 0) {
        const int heldRows = table.rowCount();
        for (int c = 0; c < columns; ++c) {
            // A continuation directly below a cell without a merge has nothing to continue, so it
            // becomes a cell of its own. Plain, continued, continued thus turns into spans 1, 2
            // and 0. This has to come before the count below, or the plain cell would swallow the
            // others.
            for (int r = 1; r < heldRows; ++r) {
                BxTableCell *cell = table.cellAt(r, c);
                if (cell && cell->rowSpan == 0 && plainCells.contains(qint64(r - 1) * columns + c))
                    cell->rowSpan = 1;
            }
            for (int r = 0; r < heldRows; ++r) {
                BxTableCell *cell = table.cellAt(r, c);
                if (!cell || cell->rowSpan != 1)
                    continue;
                // Counts the covered cells under a starting cell: restart, continued, continued
                // gives a span of 3 and leaves the two below at 0.
                int below = r + 1;
                while (below < heldRows && table.cellAt(below, c)->rowSpan == 0)
                    ++below;
                cell->rowSpan = below - r;
            }
        }
    }
    // Placed after the spans are settled and before the table's borders are handed out, as both
    // orders matter to the result.
    applyTableStyleParts(table, walk);
    // Floors of rows that were cut off are dropped, and paddings still at -1 take the table's
    // stated margins or 2 pt.
    for (BxTableRowFloor floor : walk.floors) {
        if (floor.row >= rows)
            continue;
        if (floor.top < 0)
            floor.top = tableCellMarginsStated ? walk.properties.defaultCellMarginTop : 2.0;
        if (floor.bottom < 0)
            floor.bottom = tableCellMarginsStated ? walk.properties.defaultCellMarginBottom : 2.0;
        table.rowFloors.append(floor);
    }

    const int heldRows = table.rowCount();
    const int heldColumns = table.columnCount();
    const BxTableProperties &p = table.properties;
    const auto present = [](const BxBorderLine &line) { return line.style != 0; };
    const bool anyLine = present(p.borderTop) || present(p.borderBottom) || present(p.borderLeft)
                         || present(p.borderRight) || present(p.borderInsideH) || present(p.borderInsideV);
    for (int r = 0; r < heldRows; ++r) {
        for (int c = 0; c < heldColumns; ++c) {
            BxTableCell *cell = table.cellAt(r, c);
            if (!cell)
                continue;
            cell->paddingStated |= 0x10;
            // Cells without a padding of their own take the margins stated in the table's
            // properties, or else 2 pt above and below and 5 pt at the sides.
            if (cell->paddingTop < 0)
                cell->paddingTop = tableCellMarginsStated ? p.defaultCellMarginTop : 2.0;
            if (cell->paddingBottom < 0)
                cell->paddingBottom = tableCellMarginsStated ? p.defaultCellMarginBottom : 2.0;
            if (cell->paddingLeft < 0)
                cell->paddingLeft = tableCellMarginsStated ? p.defaultCellMarginLeft : 5.0;
            if (cell->paddingRight < 0)
                cell->paddingRight = tableCellMarginsStated ? p.defaultCellMarginRight : 5.0;
            if (!anyLine)
                continue;
            // Fills only a side still without a line, so the cell's own lines and those from the
            // style's parts stay.
            const auto take = [&](BxBorderLine &side, const BxBorderLine &line) {
                if (side.style == 0 && line.style != 0)
                    side = line;
            };
            take(cell->borderTop, r == 0 ? p.borderTop : p.borderInsideH);
            take(cell->borderBottom, r == heldRows - 1 ? p.borderBottom : p.borderInsideH);
            take(cell->borderLeft, c == 0 ? p.borderLeft : p.borderInsideV);
            take(cell->borderRight, c == heldColumns - 1 ? p.borderRight : p.borderInsideV);
        }
    }
    // Word before 2013 measures the indent to the words of the first cell,
    // so the table's left line stands that cell's left margin before it;
    // a floating table's offset is measured so in every version, as
    // LibreOffice places it.
    if (heldRows > 0 && heldColumns > 0) {
        // Needs the paddings settled above; an unstated -1 would shift the table the wrong way.
        // With an indent of 0 and a left padding of 5 pt the indent becomes -5 pt.
        const BxTableCell *first = table.cellAt(0, 0);
        if (first && !first->extras->gridPlaceholder) {
            if (settingsCompatibilityMode < 15)
                table.properties.indent -= first->paddingLeft;
            if (walk.placedByOffset && floatsFromParagraphAfter(table.properties))
                table.properties.floatHorzOffset -= first->paddingLeft;
        }
    }
    // What the cells were read as, once the table's own rules are applied.
    for (int r = 0; r < heldRows; ++r) {
        // The key is taken from the cell as it stands at the end, so a step that changes cells has
        // to come before this loop.
        for (int c = 0; c < heldColumns; ++c) {
            BxTableCell *cell = table.cellAt(r, c);
            if (cell && !cell->extras->propertiesRaw.isEmpty())
                cell->extras.ref().propertiesKey = cellPropertiesKey(*cell);
        }
    }
    // The columns of the dropped cells past the grid are kept only as a number and a width. The
    // width is the left and right padding of such a cell, so 5 pt on each side makes 10 pt.
    if (walk.phantomSpan > columns) {
        table.phantomColumns = walk.phantomSpan - columns;
        const double left = walk.phantomPaddingLeft >= 0 ? walk.phantomPaddingLeft
                            : tableCellMarginsStated     ? p.defaultCellMarginLeft
                                                         : 5.0;
        const double right = walk.phantomPaddingRight >= 0 ? walk.phantomPaddingRight
                             : tableCellMarginsStated      ? p.defaultCellMarginRight
                                                           : 5.0;
        table.phantomColumnWidth = left + right;
    }

    // A table of the main part is written back with its own markup while
    // its grid and properties stand.
    if (&reader == mainPartReader)
        markDocxSourceTable(table, offset);
    // The refusal for depth returns before the counter is raised, so each raise is matched here,
    // also when the XML turned out broken.
    --tableDepth;
    tableCellMarginsStated = savedMargins;
    return !reader.hasError();
}

} // namespace brixo::Docx
