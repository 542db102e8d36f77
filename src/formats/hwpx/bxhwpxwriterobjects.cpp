// Objects inside section files: tables, pictures, drawing objects, headers
// and footers, footnotes and endnotes.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxpageplaceholder.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxrawxml.h"

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Keep these two signatures in step with their definitions. They are declared here by hand, so a
// parameter changed on one side only still compiles in this unit and fails when the program is
// linked.
BxParaFormat anchorParagraphFormat(const BxBlock &block);
BxTableCell tableBorderSpec(const BxTable &table);

namespace {

// Offsets travel as unsigned 32-bit numbers; negative ones wrap around.
QString unsignedUnit(double points)
{
    // Adding 2^32 to a negative value gives the unsigned reading of the same 32 bits: -100 is
    // written as 4294967196. The sum is made in qint64 because it does not fit a 32-bit int.
    const qint64 v = hwpUnit(points);
    return QString::number(v < 0 ? v + 4294967296LL : v);
}

// Text of the "borderLineToString" form: style|width|#rrggbb.
QString borderLineToString(const BxBorderLine &line)
{
    // The style fills %1 first, then width and colour fill %2 and %3 in one call, so neither of
    // those two can disturb the other. The width has two decimals: style 1 and width 0.5 give
    // 1|0.50| and then the colour.
    return QStringLiteral("%1|%2|%3")
        .arg(line.style)
        .arg(QString::number(line.width, 'f', 2), colorText(line.color));
}

// Opens the list and leaves it open: the caller writes the paragraphs and then ends the element.
// The attributes have to follow the start element at once, as QXmlStreamWriter takes none after a
// child or text. The zero sizes suit captions, text boxes and notes; writeHeaderFooter writes the
// same attributes itself because it states a real text width and height.
void writeSubListStart(QXmlStreamWriter &w, const QString &vertAlign)
{
    w.writeStartElement(QStringLiteral("hp:subList"));
    w.writeAttribute(QStringLiteral("id"), QString());
    w.writeAttribute(QStringLiteral("textDirection"), QStringLiteral("HORIZONTAL"));
    w.writeAttribute(QStringLiteral("lineWrap"), QStringLiteral("BREAK"));
    w.writeAttribute(QStringLiteral("vertAlign"), vertAlign);
    w.writeAttribute(QStringLiteral("linkListIDRef"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("linkListNextIDRef"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("textWidth"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("textHeight"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("hasTextRef"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("hasNumRef"), QStringLiteral("0"));
}

// The switch has no default, so a compiler that checks enum switches can point at a kind added
// later. The return after it covers a value outside the enum, which is written as a rectangle.
QString shapeElementName(BxShapeKind kind)
{
    switch (kind) {
    case BxShapeKind::Rectangle: return QStringLiteral("hp:rect");
    case BxShapeKind::Ellipse: return QStringLiteral("hp:ellipse");
    case BxShapeKind::Line: return QStringLiteral("hp:line");
    case BxShapeKind::Polygon: return QStringLiteral("hp:polygon");
    case BxShapeKind::Arc: return QStringLiteral("hp:arc");
    case BxShapeKind::Curve: return QStringLiteral("hp:curve");
    case BxShapeKind::TextArt: return QStringLiteral("hp:textart");
    case BxShapeKind::Equation: return QStringLiteral("hp:equation");
    case BxShapeKind::Ole: return QStringLiteral("hp:ole");
    case BxShapeKind::ShapeObject: return QStringLiteral("hp:shapeObject");
    }
    return QStringLiteral("hp:rect");
}

// The index is part of the element's name, so index 2 writes hc:pt2. The coordinates are already
// in the file's units; callers convert points with hwpUnit before they come here.
void writeShapePoint(QXmlStreamWriter &w, int index, int x, int y)
{
    w.writeEmptyElement(QStringLiteral("hc:pt%1").arg(index));
    w.writeAttribute(QStringLiteral("x"), QString::number(x));
    w.writeAttribute(QStringLiteral("y"), QString::number(y));
}

// Only the test uses the trimmed text. A comment of nothing but blanks is left out, while one with
// words is written with its leading and trailing blanks intact.
void writeShapeComment(QXmlStreamWriter &w, const QString &altText)
{
    if (!altText.trimmed().isEmpty())
        writeHancomTextElement(w, QStringLiteral("hp:shapeComment"), altText, BxHwpxLineEnds::CrLf);
}

// The outer margin: as read, none for an object read from a file without
// one (a member of a container, say: its placement attributes are kept),
// and zero on every side for an object of the editor's making.
void writeOutMargin(QXmlStreamWriter &w, const QString &raw, const QString &placementRaw)
{
    // Two raw texts decide between three outcomes. A margin that was read goes back as it is; no
    // margin but some placement attributes means an object read without one, and nothing is
    // written; both empty means an object made in the editor, which gets the four zeros.
    const BxKeptAttributes kept = splitKeptAttributes(raw);
    if (kept.isEmpty() && !splitKeptAttributes(placementRaw).isEmpty())
        return;
    w.writeEmptyElement(QStringLiteral("hp:outMargin"));
    if (kept.isEmpty()) {
        for (const char *side : {"left", "right", "top", "bottom"})
            w.writeAttribute(QLatin1String(side), QStringLiteral("0"));
        return;
    }
    for (const auto &pair : kept)
        w.writeAttribute(pair.first, pair.second);
}

// Kept attributes with the value of one of them replaced.
QString withAttribute(const QString &raw, QStringView name, const QString &value)
{
    // Replaces the value only where the name is present and never adds the attribute. Callers look
    // for the name first and write the attribute themselves when it is not there.
    BxKeptAttributes items = splitKeptAttributes(raw);
    for (auto &pair : items) {
        if (pair.first == name)
            pair.second = value;
    }
    return keptAttributesText(items);
}

// A table that is not inline is placed by its own horzAlign, which follows
// the alignment the user gave the table; an inline table follows its
// paragraph, and keeps what it had. A Word floating table is aligned by its
// place alone (tblpXSpec), whatever its own alignment says.
QString floatingTableHorzAlign(const BxTableProperties &p, const QString &kept)
{
    // The order of the tests is the rule: an inline table keeps its value, then the user's centre
    // (1) or right (2) wins, and only then is the value that was read looked at.
    if (p.treatAsChar)
        return kept;
    if (p.alignment == 1)
        return QStringLiteral("CENTER");
    if (p.alignment == 2)
        return QStringLiteral("RIGHT");
    // Here the alignment is neither centre nor right, so a CENTER or RIGHT read earlier no longer
    // agrees with the table and becomes LEFT. The exception is a table floating from the paragraph
    // after it with no attributes read from this format: its kept value is its place and stays.
    // Values other than CENTER and RIGHT pass through unchanged.
    const bool placeAligns = floatsFromParagraphAfter(p) && p.objectRaw.isEmpty();
    if ((kept == u"CENTER" || kept == u"RIGHT") && !placeAligns)
        return QStringLiteral("LEFT");
    return kept;
}

// Attributes the model decides, in the order the writer writes them; a null
// value leaves the attribute out.
using BxDecidedAttributes = QList<QPair<QString, QString>>;

bool hasKeptAttribute(const BxKeptAttributes &kept, QStringView name)
{
    return std::any_of(kept.cbegin(), kept.cend(), [&](const auto &pair) { return pair.first == name; });
}

// The attributes an element was read with, in their order and with the
// model's value for every one the model decides, then what the model
// decides and the element did not have. An element of the editor's
// making (nothing read) gets the decided attributes alone.
void writeAttributesAsRead(QXmlStreamWriter &w, const BxKeptAttributes &read, const BxDecidedAttributes &decided)
{
    // A null QString and an empty one differ here: null removes the attribute even if it was read,
    // empty writes it with no value. With a=1 b=2 read and b=3, c=4 and a null a decided, the
    // element gets b=3 c=4. Call this straight after the start element, before any child.
    const auto decidedValue = [&](QStringView name) {
        return std::find_if(decided.cbegin(), decided.cend(), [&](const auto &pair) { return pair.first == name; });
    };
    for (const auto &pair : read) {
        const auto own = decidedValue(pair.first);
        if (own == decided.cend())
            w.writeAttribute(pair.first, pair.second);
        else if (!own->second.isNull())
            w.writeAttribute(pair.first, own->second);
    }
    // Names already handled in the first pass are skipped, since an element with the same
    // attribute twice is not well-formed XML.
    for (const auto &pair : decided) {
        if (!pair.second.isNull() && !hasKeptAttribute(read, pair.first))
            w.writeAttribute(pair.first, pair.second);
    }
}

// The width and height the grid gives a cell at (r, c) with the spans
// given, in points.
void cellGridSize(const BxTable &table, int r, int c, int rowSpan, int colSpan, double &width, double &height)
{
    // Both results are reset before summing, so the caller's old values do not matter. A span that
    // runs past the grid counts only the columns and rows that exist: with widths 50, 60 and 70,
    // column 1 and a span of 5 give 130.
    width = 0;
    for (int k = c; k < c + colSpan && k < table.columnWidths.size(); ++k)
        width += table.columnWidths.at(k);
    height = 0;
    for (int k = r; k < r + rowSpan && k < table.rowHeights.size(); ++k)
        height += table.rowHeights.at(k);
}

// The size the file stated for a cell, when the grid still gives the cell
// the size it had when it was read.
QStringList authoredCellSize(const BxTableCell &cell, double width, double height)
{
    if (cell.extras->authoredSizeRaw.isEmpty())
        return {};
    // The text holds four comma-separated fields: the width and height to write back, then the
    // width and height in points the cell had when read. Only the last two are compared. A width
    // of 100.004 against a stored 100 still counts as unchanged, 100.01 does not. Any other number
    // of fields gives an empty list, as does a changed size.
    const QStringList authored = cell.extras->authoredSizeRaw.split(u',');
    if (authored.size() == 4 && std::abs(authored.at(2).toDouble() - width) < 0.005
        && std::abs(authored.at(3).toDouble() - height) < 0.005)
        return authored;
    return {};
}

// Whether the table still has the grid it was read with: the row and column
// counts it was read with, and every cell the size the file stated.
bool gridAsRead(const BxTable &table, const BxKeptAttributes &read)
{
    // A count that was not read comes back as a null string, which equals no number, so a table
    // made in the editor always fails here and gets a size computed from its grid.
    const QHash<QString, QString> counts(read.cbegin(), read.cend());
    if (counts.value(QStringLiteral("rowCnt")) != QString::number(table.rowCount())
        || counts.value(QStringLiteral("colCnt")) != QString::number(table.columnCount()))
        return false;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            // Positions without a cell, or with a span below 1, are not compared. The spans are
            // used as they stand, because cellGridSize stops at the edge of the grid by itself.
            if (!cell || cell->rowSpan < 1 || cell->colSpan < 1)
                continue;
            double width = 0;
            double height = 0;
            cellGridSize(table, r, c, cell->rowSpan, cell->colSpan, width, height);
            // authoredCellSize is also empty for a cell that never had a stated size, so a single
            // new cell is enough to make the whole table count as changed.
            if (authoredCellSize(*cell, width, height).isEmpty())
                return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Tables

void BxHwpxWriterPrivate::writeTable(QXmlStreamWriter &w, const BxTable &table)
{
    // At the depth limit the table is left out whole. The return comes before the counter goes up,
    // so it stays balanced with the decrement at the end. writeShapeElement raises the same
    // counter for text boxes, so a table in a box in a table counts as three levels.
    if (nestingDepth >= MaxWriteNestingDepth)
        return;
    ++nestingDepth;
    const BxTableProperties &p = table.properties;
    const QHash<QString, QString> frame = keptAttributeMap(p.frameRaw);
    // Looks up a frame attribute kept from reading and falls back to the writer's default. A table
    // made in the editor has an empty map and gets the fallbacks throughout.
    const auto kept = [&](const char *name, const char *fallback) {
        return frame.value(QLatin1String(name), QLatin1String(fallback));
    };
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    // A table read from a file keeps the attributes it was read with (its
    // id unless a table written before holds it); what the model holds is
    // the model's.
    BxKeptAttributes read = splitKeptAttributes(p.objectRaw);
    // The first table to use an id keeps it and records it as id=value; a later one with the same
    // id, such as a pasted copy, loses the attribute and is written without an id. The loop has to
    // stop after the erase, because the iterator is no longer valid. writeShapeObjectAttributes
    // shares the set, so tables and shapes do not repeat each other's ids.
    for (auto it = read.begin(); it != read.end(); ++it) {
        if (it->first != u"id")
            continue;
        const QString key = it->first + u'=' + it->second;
        if (writtenObjectIds.contains(key)) {
            read.erase(it);
        } else {
            writtenObjectIds.insert(key);
        }
        break;
    }
    const auto readHas = [&](const char *name) { return hasKeptAttribute(read, QString::fromLatin1(name)); };
    // The table's own outline is a box of the head part like any cell's.
    const bool tableHasOutline = !borderFillKey(tableBorderSpec(table)).isEmpty();
    // Computed even when the table has no outline: if the element was read with a borderFillIDRef,
    // that attribute is written again below and needs a number that is valid in this package.
    const int tableFill = borderFillAsRead(read, tableBorderSpec(table), true);
    // The inside borders of a table read from a file come from its outline
    // when it is written: they need no attributes of their own then.
    const bool insideFromOutline = !read.isEmpty() && tableHasOutline && p.borderInsideH == p.borderTop
                                   && p.borderInsideV == p.borderLeft;
    // The list order is the attribute order for a table with nothing read. repeatHeader and
    // cellSpacing have three outcomes: the model's value when it is set, 0 when it is not set but
    // the attribute was read, and a null that leaves the attribute out otherwise. Without the 0, a
    // header row switched off by the user would come back from the attributes that were read. A
    // negative spacing is written as 0.
    BxDecidedAttributes decided = {
        {QStringLiteral("zOrder"), kept("zOrder", "0")},
        {QStringLiteral("numberingType"), kept("numberingType", "TABLE")},
        {QStringLiteral("textWrap"), kept("textWrap", "TOP_AND_BOTTOM")},
        {QStringLiteral("textFlow"), kept("textFlow", "BOTH_SIDES")},
        {QStringLiteral("lock"), kept("lock", "0")},
        {QStringLiteral("dropcapstyle"), kept("dropcapstyle", "None")},
        {QStringLiteral("rowCnt"), QString::number(rows)},
        {QStringLiteral("colCnt"), QString::number(cols)},
        {QStringLiteral("repeatHeader"), p.repeatHeaderRows ? QStringLiteral("1")
                                         : readHas("repeatHeader") ? QStringLiteral("0")
                                                                   : QString()},
        {QStringLiteral("cellSpacing"), p.cellSpacing > 0 || readHas("cellSpacing")
                                            ? QString::number(hwpUnit(std::max(p.cellSpacing, 0.0)))
                                            : QString()},
    };
    // The number is written with two decimals and the percent flag stands apart: 50 with
    // preferredWidthPercent gives bxTblWidth 50.00 and bxTblWidthPct 1. Without the flag only the
    // first is added.
    if (p.preferredWidth > 0) {
        decided.append({QStringLiteral("bxTblWidth"), QString::number(p.preferredWidth, 'f', 2)});
        if (p.preferredWidthPercent)
            decided.append({QStringLiteral("bxTblWidthPct"), QStringLiteral("1")});
    }
    // The entry is added even when there is nothing to say. Its null value makes
    // writeAttributesAsRead drop an inside border the table was read with but no longer has, or
    // one its outline already states.
    decided.append({QStringLiteral("bxBorderInsideH"), p.borderInsideH.style != 0 && !insideFromOutline
                                                           ? borderLineToString(p.borderInsideH)
                                                           : QString()});
    decided.append({QStringLiteral("bxBorderInsideV"), p.borderInsideV.style != 0 && !insideFromOutline
                                                           ? borderLineToString(p.borderInsideV)
                                                           : QString()});
    // A table whose rows may break is written as CELL whatever pageBreakRaw holds. Otherwise the
    // value goes back as read, and an empty one leaves the attribute out.
    if (p.allowRowBreak) {
        decided.append({QStringLiteral("pageBreak"), QStringLiteral("CELL")});
        decided.append({QStringLiteral("bxRowBreak"), QStringLiteral("1")});
    } else {
        decided.append({QStringLiteral("pageBreak"), p.pageBreakRaw.isEmpty() ? QString() : p.pageBreakRaw});
    }
    decided.append({QStringLiteral("borderFillIDRef"), tableHasOutline || readHas("borderFillIDRef")
                                                           ? QString::number(tableFill)
                                                           : QString()});
    decided.append({QStringLiteral("noAdjust"), kept("noAdjust", "0")});
    w.writeStartElement(QStringLiteral("hp:tbl"));
    writeAttributesAsRead(w, read, decided);

    double widthSum = 0;
    for (double v : table.columnWidths)
        widthSum += v;
    double heightSum = 0;
    for (double v : table.rowHeights)
        heightSum += v;
    // The size the file stated (the height it laid the rows out to, say)
    // holds while the grid is the one read.
    const BxKeptAttributes sizeRead = splitKeptAttributes(p.sizeRaw);
    // The stated size is trusted only while gridAsRead holds, because one resized column would
    // make it disagree with the cells. After a change the size is the sum of the columns and rows.
    // A table with no column widths and no size to keep gets no hp:sz.
    if (!sizeRead.isEmpty() && gridAsRead(table, read)) {
        w.writeEmptyElement(QStringLiteral("hp:sz"));
        for (const auto &pair : sizeRead)
            w.writeAttribute(pair.first, pair.second);
    } else if (widthSum > 0) {
        w.writeEmptyElement(QStringLiteral("hp:sz"));
        w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(widthSum)));
        w.writeAttribute(QStringLiteral("widthRelTo"), QStringLiteral("ABSOLUTE"));
        w.writeAttribute(QStringLiteral("height"), QString::number(hwpUnit(heightSum)));
        w.writeAttribute(QStringLiteral("heightRelTo"), QStringLiteral("ABSOLUTE"));
        w.writeAttribute(QStringLiteral("protect"), QStringLiteral("0"));
    }
    // A table of the flow that another format indents (Word's w:tblInd)
    // stands on lines of its own at its offset from its paragraph's edge,
    // as OWPML places a table there, where one set as a character would
    // stand at the paragraph's edge.
    const bool indentedInFlow = p.treatAsChar && p.floatPosRaw.isEmpty() && p.alignment == 0
                                && std::isfinite(p.indent) && hwpUnit(p.indent) != 0;
    // The indent takes two writes that belong together: treatAsChar goes to 0 here, and the indent
    // goes into horzOffset below in place of the floating offset. Changing only one would either
    // leave the table inline with an offset or make it float at the wrong place.
    w.writeEmptyElement(QStringLiteral("hp:pos"));
    w.writeAttribute(QStringLiteral("treatAsChar"),
                     p.treatAsChar && !indentedInFlow ? QStringLiteral("1") : QStringLiteral("0"));
    if (p.floatPosRaw.isEmpty()) {
        w.writeAttribute(QStringLiteral("affectLSpacing"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("flowWithText"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("holdAnchorAndSO"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("vertRelTo"), QStringLiteral("PARA"));
        w.writeAttribute(QStringLiteral("horzRelTo"), QStringLiteral("PARA"));
        w.writeAttribute(QStringLiteral("vertAlign"), QStringLiteral("TOP"));
        w.writeAttribute(QStringLiteral("horzAlign"), floatingTableHorzAlign(p, QStringLiteral("LEFT")));
    } else {
        // Remembers whether the kept position had a horzAlign. If it had none, one is added only
        // for a table that is not inline and that the user centred or set to the right; other
        // tables keep the element without it.
        bool aligned = false;
        for (const auto &pair : splitKeptAttributes(p.floatPosRaw)) {
            if (pair.first == u"horzAlign") {
                w.writeAttribute(pair.first, floatingTableHorzAlign(p, pair.second));
                aligned = true;
            } else {
                w.writeAttribute(pair.first, pair.second);
            }
        }
        if (!aligned && !p.treatAsChar && (p.alignment == 1 || p.alignment == 2))
            w.writeAttribute(QStringLiteral("horzAlign"), floatingTableHorzAlign(p, QStringLiteral("LEFT")));
    }
    // The two offsets come from the model and follow both branches above, as treatAsChar comes
    // before them. floatPosRaw must therefore hold none of these three names, or the element would
    // carry an attribute twice and the XML would not parse.
    w.writeAttribute(QStringLiteral("vertOffset"), QString::number(hwpUnit(p.floatVertOffset)));
    w.writeAttribute(QStringLiteral("horzOffset"),
                     QString::number(hwpUnit(indentedInFlow ? std::clamp(p.indent, -BxTableProperties::MaxIndent,
                                                                         BxTableProperties::MaxIndent)
                                                            : p.floatHorzOffset)));
    // The frame keeps the outer margin as one text in the order left, right, top, bottom. The
    // element is written only when there are exactly four parts; a missing entry or another count
    // leaves it out.
    const QStringList outMargin = frame.value(QStringLiteral("outMargin")).split(u',');
    if (frame.contains(QStringLiteral("outMargin")) && outMargin.size() == 4) {
        w.writeEmptyElement(QStringLiteral("hp:outMargin"));
        w.writeAttribute(QStringLiteral("left"), outMargin.at(0));
        w.writeAttribute(QStringLiteral("right"), outMargin.at(1));
        w.writeAttribute(QStringLiteral("top"), outMargin.at(2));
        w.writeAttribute(QStringLiteral("bottom"), outMargin.at(3));
    }
    writeObjectCaption(w, table, p.captionSubListRaw);
    w.writeEmptyElement(QStringLiteral("hp:inMargin"));
    w.writeAttribute(QStringLiteral("left"), QString::number(hwpUnit(p.defaultCellMarginLeft)));
    w.writeAttribute(QStringLiteral("right"), QString::number(hwpUnit(p.defaultCellMarginRight)));
    w.writeAttribute(QStringLiteral("top"), QString::number(hwpUnit(p.defaultCellMarginTop)));
    w.writeAttribute(QStringLiteral("bottom"), QString::number(hwpUnit(p.defaultCellMarginBottom)));
    if (!table.cellZones.isEmpty()) {
        w.writeStartElement(QStringLiteral("hp:cellzoneList"));
        for (const BxCellZone &zone : table.cellZones) {
            w.writeEmptyElement(QStringLiteral("hp:cellzone"));
            w.writeAttribute(QStringLiteral("startRowAddr"), QString::number(zone.r0));
            w.writeAttribute(QStringLiteral("startColAddr"), QString::number(zone.c0));
            w.writeAttribute(QStringLiteral("endRowAddr"), QString::number(zone.r1));
            w.writeAttribute(QStringLiteral("endColAddr"), QString::number(zone.c1));
            w.writeAttribute(QStringLiteral("borderFillIDRef"),
                             QString::number(internCellZoneFill(zone.fill, zone.image, zone.mime)));
        }
        w.writeEndElement();
    }

    // A cell made with default values shows which paddings were never set. The flags hold one
    // entry for each grid position, row by row: with 4 columns, row 2 column 1 is entry 9. The
    // sizes are multiplied as size_t so that a large grid does not overflow an int.
    const BxTableCell defaults;
    std::vector<bool> covered(size_t(rows) * size_t(cols), false);
    for (int r = 0; r < rows; ++r) {
        w.writeStartElement(QStringLiteral("hp:tr"));
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || covered[size_t(r) * size_t(cols) + size_t(c)])
                continue;
            // A hole in the grid (a short row of the source) becomes an empty
            // cell: the format wants every row to cover every column, and
            // spans of at least 1 that stay inside the table.
            const int rs = std::clamp(cell->rowSpan, 1, rows - r);
            // A column span of 3 starting in the last column becomes 1, and a span of 0 becomes 1
            // too. The upper bound is at least 1, because c is smaller than cols, which std::clamp
            // needs to give a defined result.
            const int cs = std::clamp(cell->colSpan, 1, cols - c);
            // Marks the positions under the span but not the cell's own. A span reaches only right
            // and down, and the grid is walked in that order, so the cell that covers a position
            // is met before the position itself.
            for (int rr = r; rr < std::min(r + rs, rows); ++rr)
                for (int cc = c; cc < std::min(c + cs, cols); ++cc)
                    if (rr != r || cc != c)
                        covered[size_t(rr) * size_t(cols) + size_t(cc)] = true;
            // A cell's own padding counts only when it is not negative and differs from a new
            // cell's; otherwise the table's margin is used. If a new cell has 5 and the table 3,
            // then a cell with 7 gives 7, while 5 or -1 gives 3.
            const auto effective = [](double own, double def, double tableDefault) {
                return own >= 0 && std::abs(own - def) > 1e-6 ? own : tableDefault;
            };
            const double ml = effective(cell->paddingLeft, defaults.paddingLeft, p.defaultCellMarginLeft);
            const double mr = effective(cell->paddingRight, defaults.paddingRight, p.defaultCellMarginRight);
            const double mt = effective(cell->paddingTop, defaults.paddingTop, p.defaultCellMarginTop);
            const double mb = effective(cell->paddingBottom, defaults.paddingBottom, p.defaultCellMarginBottom);
            // Compared after the choice above, so a cell whose own padding equals the table's
            // margin also counts as taking the table's. The small tolerance absorbs rounding in
            // the stored numbers.
            const bool hasMargin = std::abs(ml - p.defaultCellMarginLeft) > 1e-6
                                   || std::abs(mr - p.defaultCellMarginRight) > 1e-6
                                   || std::abs(mt - p.defaultCellMarginTop) > 1e-6
                                   || std::abs(mb - p.defaultCellMarginBottom) > 1e-6;
            // A cell read from a file keeps the attributes of its element and
            // of its list as read; a cell of the user's making gets the
            // writer's own.
            BxKeptAttributes cellRead = splitKeptAttributes(cell->extras->cellRaw);
            // The margins a cell that takes the table's states of its own,
            // as read; they hold while it still takes the table's.
            QStringList marginAsRead;
            // bxCellMargin is taken out of the list before the attributes are written, so that it
            // serves only the margin element further down and does not appear on hp:tc. The loop
            // stops at the erase, because the iterator is invalid after it.
            for (auto it = cellRead.begin(); it != cellRead.end(); ++it) {
                if (it->first == u"bxCellMargin") {
                    marginAsRead = it->second.split(u',');
                    cellRead.erase(it);
                    break;
                }
            }
            w.writeStartElement(QStringLiteral("hp:tc"));
            writeAttributesAsRead(
                w, cellRead,
                {{QStringLiteral("header"), cell->isHeader                                    ? QStringLiteral("1")
                                            : hasKeptAttribute(cellRead, QStringLiteral("header")) ? QStringLiteral("0")
                                                                                                  : QString()},
                 {QStringLiteral("borderFillIDRef"), QString::number(borderFillAsRead(cellRead, *cell))},
                 {QStringLiteral("hasMargin"), hasMargin ? QStringLiteral("1") : QStringLiteral("0")}});
            const BxKeptAttributes subListRead = splitKeptAttributes(cell->extras->subListRaw);
            BxDecidedAttributes subListDecided;
            // The text direction is decided only for a list with nothing read; a direction that
            // was read goes through untouched. An empty lineWrap becomes a null and so also
            // removes one that was read. Vertical alignment 1 is centre, 2 is bottom, and any
            // other value is top.
            if (subListRead.isEmpty())
                subListDecided.append({QStringLiteral("textDirection"), QStringLiteral("HORIZONTAL")});
            subListDecided.append({QStringLiteral("lineWrap"), cell->extras->lineWrap.isEmpty()
                                                                   ? QString()
                                                                   : cell->extras->lineWrap});
            subListDecided.append({QStringLiteral("vertAlign"), cell->verticalAlign == 1   ? QStringLiteral("CENTER")
                                                                : cell->verticalAlign == 2 ? QStringLiteral("BOTTOM")
                                                                                           : QStringLiteral("TOP")});
            w.writeStartElement(QStringLiteral("hp:subList"));
            writeAttributesAsRead(w, subListRead, subListDecided);
            // In a table the user typed into in its cells alone, each cell's
            // paragraphs stand between marks: the cells that changed take
            // them into the table's source markup.
            const int grainCell = grainCellOf(table, *cell);
            // A number of 0 or more requires an open grain, because back() on an empty list is
            // undefined. The opening and closing marks carry the same pair of numbers, such as
            // bxGrainCell 3 7 and /bxGrainCell 3 7, and enclose the cell's paragraphs and nothing
            // else of the list.
            if (grainCell >= 0)
                w.writeComment(QStringLiteral("bxGrainCell %1 %2").arg(openGrains.back()).arg(grainCell));
            // Comparing the counter before and after shows whether the blocks gave any paragraph
            // at all. This also catches a cell whose list is not empty but whose blocks were all
            // skipped. Such a cell gets one empty paragraph, still inside the grain marks.
            const int before = paragraphsWritten;
            // The depth is raised only around the cell's own blocks. An early return placed
            // between the two lines would leave it raised for the rest of the document.
            ++cellListDepth;
            writeBlockList(w, cell->blocks, false);
            --cellListDepth;
            if (paragraphsWritten == before)
                writeEmptyParagraph(w);
            if (grainCell >= 0)
                w.writeComment(QStringLiteral("/bxGrainCell %1 %2").arg(openGrains.back()).arg(grainCell));
            w.writeEndElement();
            // The address is the place in the grid, not the count of cells written in the row.
            // After a cell that spans columns 0 and 1, the next hp:tc has colAddr 2.
            w.writeEmptyElement(QStringLiteral("hp:cellAddr"));
            w.writeAttribute(QStringLiteral("colAddr"), QString::number(c));
            w.writeAttribute(QStringLiteral("rowAddr"), QString::number(r));
            w.writeEmptyElement(QStringLiteral("hp:cellSpan"));
            w.writeAttribute(QStringLiteral("colSpan"), QString::number(cs));
            w.writeAttribute(QStringLiteral("rowSpan"), QString::number(rs));
            double W = 0;
            double H = 0;
            // Uses the clamped spans, the same ones written in cellSpan. A cell that still has the
            // size it was read with gets the file's own numbers back as text, so converting to
            // points and back cannot shift them by a unit.
            cellGridSize(table, r, c, rs, cs, W, H);
            const QStringList authored = authoredCellSize(*cell, W, H);
            if (!authored.isEmpty()) {
                w.writeEmptyElement(QStringLiteral("hp:cellSz"));
                w.writeAttribute(QStringLiteral("width"), authored.at(0));
                w.writeAttribute(QStringLiteral("height"), authored.at(1));
            } else if (c < table.columnWidths.size() || H > 0) {
                w.writeEmptyElement(QStringLiteral("hp:cellSz"));
                w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(W)));
                w.writeAttribute(QStringLiteral("height"), QString::number(hwpUnit(H)));
            }
            // The margins that were read go back only while the cell takes the table's margins and
            // all four values are there. Once the user gives the cell a margin of its own,
            // hasMargin is true and the computed values are written.
            const bool marginsAsRead = !hasMargin && marginAsRead.size() == 4;
            w.writeEmptyElement(QStringLiteral("hp:cellMargin"));
            w.writeAttribute(QStringLiteral("left"), marginsAsRead ? marginAsRead.at(0) : QString::number(hwpUnit(ml)));
            w.writeAttribute(QStringLiteral("right"), marginsAsRead ? marginAsRead.at(1) : QString::number(hwpUnit(mr)));
            w.writeAttribute(QStringLiteral("top"), marginsAsRead ? marginAsRead.at(2) : QString::number(hwpUnit(mt)));
            w.writeAttribute(QStringLiteral("bottom"), marginsAsRead ? marginAsRead.at(3) : QString::number(hwpUnit(mb)));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    --nestingDepth;
}

// ---------------------------------------------------------------------------
// Shape skeleton and pictures

void BxHwpxWriterPrivate::writeShapeObjectAttributes(QXmlStreamWriter &w, int zOrder,
                                                     const QString &placementRaw,
                                                     const QString &objectRaw)
{
    // The counter moves on for every object, also for one that keeps its own ids, so the numbers
    // made from s are not used twice. With s at 4 a new object gets id 3005 and instid 4005.
    const int s = shapeCounter++;
    const QHash<QString, QString> kept = keptAttributeMap(placementRaw);
    // An object read from a file keeps the attributes it was read with; the
    // order and the placement are the model's.
    const BxKeptAttributes read = splitKeptAttributes(objectRaw);
    // Only attributes that were read are written here, in their order: one the object did not
    // have, zOrder included, is not added. Placement values kept by the model replace those of the
    // same name; other values pass through.
    if (!read.isEmpty()) {
        for (const auto &pair : read) {
            if (pair.first == u"zOrder") {
                w.writeAttribute(pair.first, QString::number(zOrder));
            } else if (pair.first == u"id" || pair.first == u"instid") {
                // A copy of an object written before gets ids of its own.
                const QString key = pair.first + u'=' + pair.second;
                // The lookup has to come before the insert, or every id would look taken. The key
                // joins name and value, so an id of 5 and an instid of 5 do not collide. The first
                // object keeps its number, and a copy gets one made from the counter.
                const bool taken = writtenObjectIds.contains(key);
                writtenObjectIds.insert(key);
                w.writeAttribute(pair.first, taken ? QString::number((pair.first == u"id" ? 3001 : 4001) + s)
                                                   : pair.second);
            } else
                w.writeAttribute(pair.first, kept.value(pair.first, pair.second));
        }
        return;
    }
    w.writeAttribute(QStringLiteral("id"), QString::number(3001 + s));
    w.writeAttribute(QStringLiteral("zOrder"), QString::number(zOrder));
    w.writeAttribute(QStringLiteral("numberingType"), kept.value(QStringLiteral("numberingType"), QStringLiteral("PICTURE")));
    w.writeAttribute(QStringLiteral("textWrap"), kept.value(QStringLiteral("textWrap"), QStringLiteral("TOP_AND_BOTTOM")));
    w.writeAttribute(QStringLiteral("textFlow"), kept.value(QStringLiteral("textFlow"), QStringLiteral("BOTH_SIDES")));
    w.writeAttribute(QStringLiteral("lock"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("dropcapstyle"), QStringLiteral("None"));
    w.writeAttribute(QStringLiteral("href"), QString());
    w.writeAttribute(QStringLiteral("groupLevel"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("instid"), QString::number(4001 + s));
}

// Writes the current size, no flip, no rotation and three matrices for an object drawn as it is. W
// and H are in the file's units, and the centre is found by whole-number division, so a width of
// 101 gives centerX 50. Only the translation can come from the file; the other two matrices are
// always the plain ones.
void BxHwpxWriterPrivate::writeShapeTransform(QXmlStreamWriter &w, int W, int H,
                                              const QString &translationRaw)
{
    w.writeEmptyElement(QStringLiteral("hp:curSz"));
    w.writeAttribute(QStringLiteral("width"), QString::number(W));
    w.writeAttribute(QStringLiteral("height"), QString::number(H));
    w.writeEmptyElement(QStringLiteral("hp:flip"));
    w.writeAttribute(QStringLiteral("horizontal"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("vertical"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("hp:rotationInfo"));
    w.writeAttribute(QStringLiteral("angle"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("centerX"), QString::number(W / 2));
    w.writeAttribute(QStringLiteral("centerY"), QString::number(H / 2));
    w.writeAttribute(QStringLiteral("rotateimage"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("hp:renderingInfo"));
    for (const char *m : {"hc:transMatrix", "hc:scaMatrix", "hc:rotMatrix"}) {
        w.writeEmptyElement(QLatin1String(m));
        // The translation the object was read with (a negative one included)
        // goes back as it was.
        const BxKeptAttributes kept = qstrcmp(m, "hc:transMatrix") == 0 ? splitKeptAttributes(translationRaw)
                                                                         : BxKeptAttributes();
        // The kept attributes replace the whole default set, so translationRaw has to hold every
        // entry the matrix needs: nothing is filled in for one that is missing.
        if (!kept.isEmpty()) {
            for (const auto &pair : kept)
                w.writeAttribute(pair.first, pair.second);
            continue;
        }
        // The six entries are two rows of three, 1 0 0 and 0 1 0: the identity, which neither
        // moves, scales nor turns the object.
        w.writeAttribute(QStringLiteral("e1"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("e2"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("e3"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("e4"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("e5"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("e6"), QStringLiteral("0"));
    }
    w.writeEndElement();
}

// Expects the paragraph, its run and the object's element to be open, in that order, and ends all
// three. The runs that followed the object come after its own run has ended, and the line segments
// come last, just before the paragraph ends.
void BxHwpxWriterPrivate::finishObjectParagraph(QXmlStreamWriter &w, const BxBlock &block)
{
    w.writeEndElement(); // the object
    if (sourceHasSections && block.extras->anchorRunsAfter.isEmpty())
        w.writeEmptyElement(QStringLiteral("hp:t"));
    w.writeEndElement(); // hp:run
    writeAnchorRuns(w, block.extras->anchorRunsAfter);
    writeBlockLineSegArray(w, block);
    w.writeEndElement(); // hp:p
}

// Four corners go clockwise from the top left for kinds 0 and 1, and the two ends of the diagonal
// for kind 2; other kinds get no points here. Callers pass int(BxShapeKind), so changing the order
// of that enum changes which shapes get which points.
void BxHwpxWriterPrivate::writeShapeCornerPoints(QXmlStreamWriter &w, int kind, int W, int H)
{
    if (kind == 0 || kind == 1) {
        writeShapePoint(w, 0, 0, 0);
        writeShapePoint(w, 1, W, 0);
        writeShapePoint(w, 2, W, H);
        writeShapePoint(w, 3, 0, H);
    } else if (kind == 2) {
        writeShapePoint(w, 0, 0, 0);
        writeShapePoint(w, 1, W, H);
    }
}

// The caption of an object; its list has the attributes it was read with
// (subListRaw), or the writer's own.
void BxHwpxWriterPrivate::writeObjectCaption(QXmlStreamWriter &w, const BxBlock &object,
                                             const QString &subListRaw)
{
    // The map is keyed by the block's address, so the object passed has to be the very block its
    // captions were stored under, not a clone. Without a caption nothing is written. The
    // attributes of hp:caption come from the first caption paragraph alone.
    const QList<const BxParagraph *> captions = tableCaptions.value(&object);
    if (captions.isEmpty())
        return;
    w.writeStartElement(QStringLiteral("hp:caption"));
    for (const auto &pair : splitKeptAttributes(captions.constFirst()->captionRaw))
        w.writeAttribute(pair.first, pair.second);
    const BxKeptAttributes subList = splitKeptAttributes(subListRaw);
    if (subList.isEmpty()) {
        writeSubListStart(w, QStringLiteral("TOP"));
    } else {
        w.writeStartElement(QStringLiteral("hp:subList"));
        writeAttributesAsRead(w, subList, {});
    }
    writeCaptionParagraphs(w, object);
    w.writeEndElement();
    w.writeEndElement();
}

// Saves the flag and puts back its old value instead of false, because the caption's object may
// itself stand in a text box, header or cell. writeObjectCaption returns before this call when
// there are no captions, so the empty paragraph below serves other callers only.
void BxHwpxWriterPrivate::writeCaptionParagraphs(QXmlStreamWriter &w, const BxBlock &object)
{
    const bool outer = inSubList;
    inSubList = true;
    const QList<const BxParagraph *> captions = tableCaptions.value(&object);
    for (const BxParagraph *caption : captions)
        writeParagraphBlock(w, *caption, {}, {});
    // A caption read without text keeps its place, with one empty
    // paragraph as a sub-list needs.
    if (captions.isEmpty())
        writeEmptyParagraph(w);
    inSubList = outer;
}

void BxHwpxWriterPrivate::writeShapePlacement(QXmlStreamWriter &w, int W, int H,
                                              const QString &posRaw, const QString &outMarginRaw,
                                              const QString &placementRaw, const QString &sizeRaw)
{
    w.writeEmptyElement(QStringLiteral("hp:sz"));
    // The size as read, with the model's width and height.
    const BxKeptAttributes size = splitKeptAttributes(sizeRaw);
    // Width and height are replaced where they stand, and the rest, such as what the size is
    // relative to and whether it is protected, goes back as read. An empty sizeRaw gives the full
    // set with absolute sizes.
    if (!size.isEmpty()) {
        for (const auto &pair : size) {
            if (pair.first == u"width")
                w.writeAttribute(pair.first, QString::number(W));
            else if (pair.first == u"height")
                w.writeAttribute(pair.first, QString::number(H));
            else
                w.writeAttribute(pair.first, pair.second);
        }
    } else {
        w.writeAttribute(QStringLiteral("width"), QString::number(W));
        w.writeAttribute(QStringLiteral("widthRelTo"), QStringLiteral("ABSOLUTE"));
        w.writeAttribute(QStringLiteral("height"), QString::number(H));
        w.writeAttribute(QStringLiteral("heightRelTo"), QStringLiteral("ABSOLUTE"));
        w.writeAttribute(QStringLiteral("protect"), QStringLiteral("0"));
    }
    const BxKeptAttributes kept = splitKeptAttributes(posRaw);
    // An object read without a position of its own (a member of a
    // container) gets none.
    if (kept.isEmpty() && !splitKeptAttributes(placementRaw).isEmpty()) {
        // The outer margin is still offered here: a member that was read without a position but
        // with a margin keeps the margin. writeOutMargin writes nothing when the margin is missing
        // as well.
        writeOutMargin(w, outMarginRaw, placementRaw);
        return;
    }
    w.writeEmptyElement(QStringLiteral("hp:pos"));
    if (!kept.isEmpty()) {
        for (const auto &pair : kept)
            w.writeAttribute(pair.first, pair.second);
    } else {
        // An object made in the editor is set as a character at the top left of its paragraph,
        // with no offsets.
        w.writeAttribute(QStringLiteral("treatAsChar"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("affectLSpacing"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("flowWithText"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("holdAnchorAndSO"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("vertRelTo"), QStringLiteral("PARA"));
        w.writeAttribute(QStringLiteral("horzRelTo"), QStringLiteral("PARA"));
        w.writeAttribute(QStringLiteral("vertAlign"), QStringLiteral("TOP"));
        w.writeAttribute(QStringLiteral("horzAlign"), QStringLiteral("LEFT"));
        w.writeAttribute(QStringLiteral("vertOffset"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("horzOffset"), QStringLiteral("0"));
    }
    writeOutMargin(w, outMarginRaw, placementRaw);
}

void BxHwpxWriterPrivate::writePicture(QXmlStreamWriter &w, const BxImage &image,
                                       const QString &itemId)
{
    // writeReadPicture gets the first try and writes the whole element when it returns true; what
    // follows builds a picture from the model alone. The element must not be started before this
    // call.
    if (writeReadPicture(w, image, itemId))
        return;
    const int W = hwpUnit(image.width);
    const int H = hwpUnit(image.height);
    // The counter is read and not raised here, so the id and instid differ between pictures only
    // if it has moved on since the last one. With 7 they are 1007 and 2007.
    const int p = pictureCounter;
    const QHash<QString, QString> placement = keptAttributeMap(image.placementRaw);
    const bool pageAnchored = image.hasPosition && image.anchorRelation == 0;
    w.writeStartElement(QStringLiteral("hp:pic"));
    w.writeAttribute(QStringLiteral("id"), QString::number(1000 + p));
    // A picture read from a file keeps the order it was read with, also 0.
    const bool readFromFile = !splitKeptAttributes(image.placementRaw).isEmpty();
    // For a picture made in the editor, 0 or less means that no order was set, and the counter
    // takes its place. For one read from a file 0 is a real order and is written as 0.
    w.writeAttribute(QStringLiteral("zOrder"), QString::number(image.zOrder > 0 || readFromFile ? image.zOrder : p));
    w.writeAttribute(QStringLiteral("numberingType"), placement.value(QStringLiteral("numberingType"), QStringLiteral("PICTURE")));
    w.writeAttribute(QStringLiteral("textWrap"),
                     placement.value(QStringLiteral("textWrap"),
                                     pageAnchored ? QStringLiteral("IN_FRONT_OF_TEXT") : QStringLiteral("SQUARE")));
    w.writeAttribute(QStringLiteral("textFlow"), placement.value(QStringLiteral("textFlow"), QStringLiteral("BOTH_SIDES")));
    w.writeAttribute(QStringLiteral("lock"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("dropcapstyle"), QStringLiteral("None"));
    w.writeAttribute(QStringLiteral("href"), QString());
    w.writeAttribute(QStringLiteral("groupLevel"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("instid"), QString::number(2000 + p));
    w.writeAttribute(QStringLiteral("reverse"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("hp:offset"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("hp:orgSz"));
    w.writeAttribute(QStringLiteral("width"), QString::number(W));
    w.writeAttribute(QStringLiteral("height"), QString::number(H));
    writeShapeTransform(w, W, H, image.transformRaw);
    w.writeEmptyElement(QStringLiteral("hc:img"));
    w.writeAttribute(QStringLiteral("binaryItemIDRef"), itemId);
    w.writeAttribute(QStringLiteral("bright"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("contrast"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("effect"), QStringLiteral("REAL_PIC"));
    w.writeAttribute(QStringLiteral("alpha"), QStringLiteral("0"));
    w.writeStartElement(QStringLiteral("hp:imgRect"));
    writeShapePoint(w, 0, 0, 0);
    writeShapePoint(w, 1, W, 0);
    writeShapePoint(w, 2, W, H);
    writeShapePoint(w, 3, 0, H);
    w.writeEndElement();

    // Two sets of sizes meet here. The clip rectangle and imgDim are measured on the whole source
    // picture (SW, SH), while orgSz, the corner points and hp:sz use the displayed size (W, H).
    // For a picture without a crop they are the same.
    int clip[4];
    int SW = W, SH = H;
    pictureClip(image, W, H, clip, SW, SH);
    const int clipLeft = clip[0], clipRight = clip[1], clipTop = clip[2], clipBottom = clip[3];
    w.writeEmptyElement(QStringLiteral("hp:imgClip"));
    w.writeAttribute(QStringLiteral("left"), QString::number(clipLeft));
    w.writeAttribute(QStringLiteral("right"), QString::number(clipRight));
    w.writeAttribute(QStringLiteral("top"), QString::number(clipTop));
    w.writeAttribute(QStringLiteral("bottom"), QString::number(clipBottom));
    w.writeEmptyElement(QStringLiteral("hp:inMargin"));
    for (const char *side : {"left", "right", "top", "bottom"})
        w.writeAttribute(QLatin1String(side), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("hp:imgDim"));
    w.writeAttribute(QStringLiteral("dimwidth"), QString::number(SW));
    w.writeAttribute(QStringLiteral("dimheight"), QString::number(SH));
    w.writeEmptyElement(QStringLiteral("hp:effects"));

    w.writeEmptyElement(QStringLiteral("hp:sz"));
    w.writeAttribute(QStringLiteral("width"), QString::number(W));
    w.writeAttribute(QStringLiteral("widthRelTo"), QStringLiteral("ABSOLUTE"));
    w.writeAttribute(QStringLiteral("height"), QString::number(H));
    w.writeAttribute(QStringLiteral("heightRelTo"), QStringLiteral("ABSOLUTE"));
    w.writeAttribute(QStringLiteral("protect"), QStringLiteral("0"));
    writePicturePosition(w, image);
    writeOutMargin(w, image.outMarginRaw, image.placementRaw);
    writeObjectCaption(w, image);
    writeShapeComment(w, image.altText);
    w.writeEndElement();
}

// The clip rectangle (left, right, top, bottom) and the size of the whole
// source picture that express the picture's crop, in HWPUNIT of the source
// picture; the displayed size and no clip for an uncropped picture.
void BxHwpxWriterPrivate::pictureClip(const BxImage &image, int W, int H, int clip[4], int &SW,
                                      int &SH) const
{
    // The crops are fractions of the source picture's sides, so 0.1 on the left cuts off a tenth.
    // Negative values count as no crop.
    const double cl = std::max(image.cropLeft, 0.0), ct = std::max(image.cropTop, 0.0);
    const double cr = std::max(image.cropRight, 0.0), cb = std::max(image.cropBottom, 0.0);
    SW = W;
    SH = H;
    int clipLeft = 0, clipRight = W, clipTop = 0, clipBottom = H;
    if (cl > 0 || ct > 0 || cr > 0 || cb > 0) {
        double sw = 0, sh = 0;
        // The picture is decoded only when something is cropped. Each pixel counts as 75 units:
        // 800 by 600 pixels give 60000 by 45000. With 0.1 cut on the left and 0.2 on the right,
        // clipLeft is 6000 and clipRight 48000. The right and bottom values are positions measured
        // from the left and top edges, not the amounts cut off.
        const QImage decoded = QImage::fromData(image.data);
        if (!decoded.isNull()) {
            sw = decoded.width() * 75.0;
            sh = decoded.height() * 75.0;
        } else {
            // Without readable pixels the whole size is worked back from the part that shows: W of
            // 7000 with crops of 0.1 and 0.2 gives 7000 / 0.7 = 10000. The floor of 0.001 avoids
            // dividing by zero, or by a negative number, when the crops add up to 1 or more.
            sw = W / std::max(1.0 - cl - cr, 0.001);
            sh = H / std::max(1.0 - ct - cb, 0.001);
        }
        SW = roundHalfAway(sw);
        SH = roundHalfAway(sh);
        clipLeft = roundHalfAway(sw * cl);
        clipRight = roundHalfAway(sw * (1 - cr));
        clipTop = roundHalfAway(sh * ct);
        clipBottom = roundHalfAway(sh * (1 - cb));
    }
    clip[0] = clipLeft;
    clip[1] = clipRight;
    clip[2] = clipTop;
    clip[3] = clipBottom;
}

// The picture's pos element: as read with the model's offsets, or the
// writer's own for a picture of the editor's making.
void BxHwpxWriterPrivate::writePicturePosition(QXmlStreamWriter &w, const BxImage &image)
{
    // The same test as in writePicture, where it chooses the text wrap. Keep the two alike, or a
    // picture placed on the page would get the wrap of one kind and the position of the other.
    const bool pageAnchored = image.hasPosition && image.anchorRelation == 0;
    const bool readFromFile = !splitKeptAttributes(image.placementRaw).isEmpty();
    const BxKeptAttributes pos = splitKeptAttributes(image.posRaw);
    // A picture read without a position of its own (a member of a
    // container) and still where it was gets none.
    const bool readWithoutPosition = pos.isEmpty() && readFromFile && !image.hasPosition && image.placement == 0;
    // The element is started here and its attributes are added by the branches below, so nothing
    // else may be written in between. A picture read without a position that now has one, or
    // another placement, does get the element.
    if (!readWithoutPosition)
        w.writeEmptyElement(QStringLiteral("hp:pos"));
    if (readWithoutPosition) {
        // nothing to say
    } else if (!pos.isEmpty()) {
        for (const auto &pair : pos) {
            QString value = pair.second;
            // A page-anchored picture's position is measured from the edge of the paper, so a PAGE
            // that was read becomes PAPER to match the offsets written with it. The change is
            // limited to the two names that say what the offset is relative to. The offsets
            // themselves are replaced only when the model holds a position; otherwise those read
            // go back.
            if (pageAnchored && value == u"PAGE"
                && (pair.first == u"vertRelTo" || pair.first == u"horzRelTo"))
                value = QStringLiteral("PAPER");
            else if (image.hasPosition && pair.first == u"vertOffset")
                value = QString::number(hwpUnit(image.position.y()));
            else if (image.hasPosition && pair.first == u"horzOffset")
                value = QString::number(hwpUnit(image.position.x()));
            w.writeAttribute(pair.first, value);
        }
    } else {
        // A place measured from the column is measured across from it and
        // down from the paragraph: vertRelTo names the paper, the page or the
        // paragraph only.
        const QString relation = image.anchorRelation == 0 ? QStringLiteral("PAPER") : QStringLiteral("PARA");
        // Relation 0 gives PAPER both ways, 2 gives PARA down and COLUMN across, and any other
        // value gives PARA both ways.
        const QString across = image.anchorRelation == 0   ? QStringLiteral("PAPER")
                               : image.anchorRelation == 2 ? QStringLiteral("COLUMN")
                                                           : QStringLiteral("PARA");
        // A model position makes the picture float, and without one it is set as a character. On
        // the page it neither flows with the text nor avoids overlap; elsewhere it does both. Both
        // offsets are 0 for a picture without a position, whatever its position field holds.
        w.writeAttribute(QStringLiteral("treatAsChar"), image.hasPosition ? QStringLiteral("0") : QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("affectLSpacing"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("flowWithText"), pageAnchored ? QStringLiteral("0") : QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("allowOverlap"), pageAnchored ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("holdAnchorAndSO"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("vertRelTo"), relation);
        w.writeAttribute(QStringLiteral("horzRelTo"), across);
        w.writeAttribute(QStringLiteral("vertAlign"), QStringLiteral("TOP"));
        w.writeAttribute(QStringLiteral("horzAlign"), image.placement == 2 ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
        w.writeAttribute(QStringLiteral("vertOffset"),
                         image.hasPosition ? QString::number(hwpUnit(image.position.y())) : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("horzOffset"),
                         image.hasPosition ? QString::number(hwpUnit(image.position.x())) : QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------------------
// Drawing objects

// A drawing object's element with what it holds, left open for the caller
// to end: in a paragraph of its own, or among the text of a text box.
void BxHwpxWriterPrivate::writeShapeElement(QXmlStreamWriter &w, const BxShape &shape)
{
    // Each way out of this method, the two early returns included, leaves the element open. The
    // caller has to end it exactly once, as finishObjectParagraph does.
    BxShapeKind kind = shape.kind;
    // A polygon or curve without points keeps its own element, so that
    // its kind survives the round trip.
    const bool substitute = false;
    const int W = hwpUnit(shape.width);
    const int H = hwpUnit(shape.height);
    w.writeStartElement(substitute ? QStringLiteral("hp:rect") : shapeElementName(kind));
    // An embedded object's data is a binary item of the package, as
    // Hancom's own OLE objects (charts among them) keep it.
    QString oleItem;
    // The data is stored before any attribute is written, because the item's name goes on the
    // start tag. A type already known for the item is kept. If the item could not be stored,
    // oleItem stays empty and the data is written as base64 inside the element further down.
    if (kind == BxShapeKind::Ole && !shape.oleData.isEmpty()) {
        oleItem = addBinaryItem(shape.oleData, shape.oleMimeType, QStringLiteral("ole"));
        if (!oleItem.isEmpty() && !binaryItemTypes.contains(oleItem))
            binaryItemTypes.insert(oleItem, QStringLiteral("application/ole"));
    }
    // An object read with the item named among its attributes names the
    // item of this package in the same place.
    const bool itemAmongAttributes = !oleItem.isEmpty() && keptAttributeMap(shape.objectRaw).contains(QStringLiteral("binaryItemIDRef"));
    // Replacing the value keeps the attribute in the place it was read in. It also prevents a
    // second binaryItemIDRef, since the pair written after the attributes is skipped in this case.
    QString objectRaw = itemAmongAttributes ? withAttribute(shape.objectRaw, u"binaryItemIDRef", oleItem)
                                            : shape.objectRaw;
    // A text art's words are its text attribute: as read while they are
    // the words read, else the model's.
    const bool textArt = kind == BxShapeKind::TextArt;
    // The map is kept in a variable because readText points into it. The words are compared after
    // decoding: if they still match the model, the attribute goes back exactly as read, and only
    // changed words are encoded anew.
    const auto readObject = keptAttributeMap(objectRaw);
    const auto readText = readObject.constFind(QStringLiteral("text"));
    const bool textAsRead = readText != readObject.constEnd();
    if (textArt && textAsRead && textArtWordsFromHancom(*readText) != shape.textArtText)
        objectRaw = withAttribute(objectRaw, u"text", xmlSafeText(hancomTextArtWords(shape.textArtText)));
    writeShapeObjectAttributes(w, shape.zOrder, shape.placementRaw, objectRaw);
    // Covers text art whose attributes had no text, new objects among them. It has to stay right
    // after the attributes and before the first child element, like the item and corner attributes
    // that follow.
    if (textArt && !textAsRead && !shape.textArtText.isEmpty())
        w.writeAttribute(QStringLiteral("text"), xmlSafeText(hancomTextArtWords(shape.textArtText)));
    if (!oleItem.isEmpty() && !itemAmongAttributes) {
        w.writeAttribute(QStringLiteral("objectType"), QStringLiteral("EMBEDDED"));
        w.writeAttribute(QStringLiteral("binaryItemIDRef"), oleItem);
    }
    // Rounded corners, in percent of the shorter side, where the object
    // read does not state them itself.
    const double shorter = std::min(std::abs(shape.width), std::abs(shape.height));
    // A shape of 200 by 100 with a radius of 20 gets a ratio of 20; a radius of 80 would be 80
    // percent and is limited to 50. The test on the shorter side avoids a division by zero for a
    // flat shape.
    if (kind == BxShapeKind::Rectangle && shape.cornerRadius > 0 && shorter > 0
        && !keptAttributeMap(shape.objectRaw).contains(QStringLiteral("ratio")))
        w.writeAttribute(QStringLiteral("ratio"),
                         QString::number(qRound(std::clamp(shape.cornerRadius / shorter * 100.0, 0.0, 50.0))));
    // An equation read from a file holds its size, place, comment and
    // script, and nothing of a drawn shape's geometry.
    if (kind == BxShapeKind::Equation && !shape.objectRaw.isEmpty() && shape.childrenRaw.isEmpty()) {
        // Taken only when the equation has attributes from a file but no kept children; one made
        // in the editor goes through the full shape below, where its script is written by the
        // switch.
        writeShapePlacement(w, W, H, shape.posRaw, shape.outMarginRaw, shape.placementRaw, shape.sizeRaw);
        writeObjectCaption(w, shape);
        writeShapeComment(w, shape.altText);
        if (!shape.equationSource.isEmpty())
            writeHancomTextElement(w, QStringLiteral("hp:script"), shape.equationSource);
        return;
    }
    // When this returns true the children are already written from what was read, so nothing below
    // may add to the element.
    if (writeReadShapeChildren(w, shape)) {
        return;
    }
    w.writeEmptyElement(QStringLiteral("hp:offset"));
    w.writeAttribute(QStringLiteral("x"), unsignedUnit(shape.x));
    w.writeAttribute(QStringLiteral("y"), unsignedUnit(shape.y));
    w.writeEmptyElement(QStringLiteral("hp:orgSz"));
    w.writeAttribute(QStringLiteral("width"), QString::number(W));
    w.writeAttribute(QStringLiteral("height"), QString::number(H));
    writeShapeTransform(w, W, H);
    if (shape.strokeColor.isValid()) {
        w.writeEmptyElement(QStringLiteral("hp:lineShape"));
        w.writeAttribute(QStringLiteral("color"), colorText(shape.strokeColor));
        w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(shape.strokeWidth)));
        w.writeAttribute(QStringLiteral("style"), shape.strokeStyle.isEmpty() ? QStringLiteral("SOLID") : shape.strokeStyle);
    }
    // The picture brush comes first and the plain colour only when there is none. The two are not
    // both written, because shapePictureFill already puts the shape's colour into its own brush,
    // and a shape would otherwise have two fill brushes.
    const QString pictureFill = shapePictureFill(shape);
    if (!pictureFill.isEmpty()) {
        writeRawXml(w, pictureFill.toUtf8());
    } else if (shape.fillColor.isValid()) {
        w.writeStartElement(QStringLiteral("hc:fillBrush"));
        w.writeEmptyElement(QStringLiteral("hc:winBrush"));
        w.writeAttribute(QStringLiteral("faceColor"), colorText(shape.fillColor));
        w.writeAttribute(QStringLiteral("hatchColor"), QStringLiteral("#999999"));
        w.writeAttribute(QStringLiteral("alpha"), QStringLiteral("0"));
        w.writeEndElement();
    }
    // These points all have the same element name, hc:pt, and their order alone gives the outline.
    // The corner points from writeShapePoint carry their index in the name instead.
    const auto points = [&](const QList<QPointF> &list) {
        for (const QPointF &pt : list) {
            w.writeEmptyElement(QStringLiteral("hc:pt"));
            w.writeAttribute(QStringLiteral("x"), QString::number(hwpUnit(pt.x())));
            w.writeAttribute(QStringLiteral("y"), QString::number(hwpUnit(pt.y())));
        }
    };
    const auto text = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            writeHancomTextElement(w, QLatin1String(name), value);
    };
    // Writes what belongs to one kind only. Rectangles, ellipses and lines fall to the default
    // because their points are written near the end by writeShapeCornerPoints. The arc's angles
    // are rounded to whole numbers. The text helper skips empty values, so a missing script or
    // type leaves no empty element.
    switch (kind) {
    case BxShapeKind::Polygon: points(shape.points); break;
    case BxShapeKind::Curve: points(shape.curveControlPoints); break;
    case BxShapeKind::Arc:
        w.writeEmptyElement(QStringLiteral("hc:angle"));
        w.writeAttribute(QStringLiteral("startAng"), QString::number(roundHalfAway(shape.arcStartAngle)));
        w.writeAttribute(QStringLiteral("sweepAng"), QString::number(roundHalfAway(shape.arcSweepAngle)));
        break;
    case BxShapeKind::TextArt:
        text("hc:text", shape.textArtText);
        // The face its words are drawn in, the style by Hancom's names.
        if (!shape.textArtFont.isEmpty() || shape.textArtBold || shape.textArtItalic) {
            w.writeEmptyElement(QStringLiteral("hp:textartPr"));
            if (!shape.textArtFont.isEmpty())
                w.writeAttribute(QStringLiteral("fontName"), xmlSafeText(shape.textArtFont));
            // These Korean words are values of the format, not text shown by the editor, and must
            // not be translated with its interface. They stand for bold italic, bold, italic and
            // regular; the last is written when only a font name is set.
            w.writeAttribute(QStringLiteral("fontStyle"), shape.textArtBold && shape.textArtItalic
                                                              ? QStringLiteral("진하게 기울임")
                                                          : shape.textArtBold   ? QStringLiteral("진하게")
                                                          : shape.textArtItalic ? QStringLiteral("기울임")
                                                                                : QStringLiteral("보통"));
            w.writeAttribute(QStringLiteral("fontType"), QStringLiteral("TTF"));
        }
        break;
    case BxShapeKind::Equation: text("hp:script", shape.equationSource); break;
    case BxShapeKind::Ole:
        text("hc:mimeType", shape.oleMimeType);
        // The data goes inside the element only when no binary item was made for it, so that it is
        // not stored twice.
        if (!shape.oleData.isEmpty() && oleItem.isEmpty())
            w.writeTextElement(QStringLiteral("hc:data"), QString::fromLatin1(shape.oleData.toBase64()));
        break;
    case BxShapeKind::ShapeObject:
        text("hc:objectType", shape.shapeObjectType);
        if (!shape.shapeObjectData.isEmpty())
            w.writeTextElement(QStringLiteral("hc:objectData"),
                               QString::fromLatin1(shape.shapeObjectData.toBase64()));
        break;
    default: break;
    }
    writeShapeComment(w, shape.altText);

    const QList<const BxBlock *> boxImages = takeBoxPictures(shape);
    // A box at the depth limit is written as a shape without its text. The counter and inSubList
    // are both set here and put back at the end of the block; keep new returns out of it.
    if (!shape.textBlocks.empty() && nestingDepth < MaxWriteNestingDepth) {
        ++nestingDepth;
        const bool outer = inSubList;
        inSubList = true;
        w.writeStartElement(QStringLiteral("hp:drawText"));
        w.writeAttribute(QStringLiteral("lastWidth"), QString::number(W));
        w.writeAttribute(QStringLiteral("name"), QString());
        w.writeAttribute(QStringLiteral("editable"), QStringLiteral("0"));
        // The kept text-box settings: the alignment on the sub-list, the
        // margins on their own element after it.
        QString vertAlign = QStringLiteral("CENTER");
        BxKeptAttributes textMargins;
        // The kept text mixes two things: vertAlign belongs on the sub-list, and every other name
        // becomes an attribute of hp:textMargin. They are parted before the list starts, because
        // the margin element follows the list. Without a kept alignment the text is centred.
        for (const auto &pair : splitKeptAttributes(shape.drawTextRaw)) {
            if (pair.first == u"vertAlign")
                vertAlign = pair.second;
            else
                textMargins.append(pair);
        }
        writeSubListStart(w, vertAlign);
        writeTextBoxParagraphs(w, shape, boxImages);
        // Ends the sub-list that writeSubListStart left open. The margin element is then a child
        // of hp:drawText, which is ended after it.
        w.writeEndElement();
        if (!textMargins.isEmpty()) {
            w.writeEmptyElement(QStringLiteral("hp:textMargin"));
            for (const auto &pair : std::as_const(textMargins))
                w.writeAttribute(pair.first, pair.second);
        }
        w.writeEndElement();
        inSubList = outer;
        --nestingDepth;
    }
    writeShapeCornerPoints(w, substitute ? 0 : int(kind), W, H);
    writeShapePlacement(w, W, H, shape.posRaw, shape.outMarginRaw, shape.placementRaw);
    writeObjectCaption(w, shape);
}

void BxHwpxWriterPrivate::writeDrawingObject(QXmlStreamWriter &w, const BxBlock &block)
{
    // Shapes take one path, and groups and connectors another further down; any other type writes
    // nothing. The order for a shape is fixed: paragraph start, the paragraph's controls, the runs
    // before the object, then a run of its own holding the object, which finishObjectParagraph
    // closes together with the paragraph.
    if (block.type() == BxBlockType::Shape) {
        const auto &shape = static_cast<const BxShape &>(block);
        // The run around the object uses the kept format of the paragraph mark, or entry 0 without
        // one. The paragraph's lead uses its own kept format and falls back to the run's.
        const int runId = block.extras->anchorMarkFormat ? internCharPr(*block.extras->anchorMarkFormat) : 0;
        const int leadId = block.extras->anchorLeadFormat ? internCharPr(*block.extras->anchorLeadFormat) : runId;
        const BxParaFormat format = anchorParagraphFormat(block);
        writeParagraphStart(w, internParaPr(format), objectParagraphStyleId(block), false, false, {}, leadId,
                            format.lines.paragraphIdRaw, &format);
        writeParagraphControls(w, format, runId);
        writeAnchorRuns(w, block.extras->anchorRunsBefore);
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(runId));

        writeShapeElement(w, shape);
        finishObjectParagraph(w, block);
        return;
    }
    if (block.type() != BxBlockType::ShapeGroup && block.type() != BxBlockType::Connector)
        return;
    // The paragraph the group or connector stood in alone keeps its format
    // and style as read; one of our own making takes the first of each.
    if (block.extras->anchorParaFormat) {
        const BxParaFormat format = anchorParagraphFormat(block);
        writeParagraphStart(w, internParaPr(format), objectParagraphStyleId(block), false, false, {}, 0,
                            format.lines.paragraphIdRaw, &format);
    } else {
        writeParagraphStart(w, 0, 0, false, false, {}, 0, QString());
    }
    w.writeStartElement(QStringLiteral("hp:run"));
    if (block.type() == BxBlockType::ShapeGroup)
        writeShapeGroupElement(w, static_cast<const BxShapeGroup &>(block));
    else
        writeConnectorElement(w, static_cast<const BxConnector &>(block));
    // These two calls end the run and the paragraph only. The group and connector writers end
    // their own elements, unlike writeShapeElement, so the object must not be ended again here.
    w.writeEndElement();
    w.writeEndElement();
}

// Writes the members one after another in their list order inside a single element, each one
// opened and closed within the loop. An empty slot in the list is skipped. As for a shape on its
// own, an invalid stroke or fill colour leaves out the matching element, and negative offsets wrap
// around.
void BxHwpxWriterPrivate::writeShapeGroupElement(QXmlStreamWriter &w, const BxShapeGroup &group)
{
    w.writeStartElement(QStringLiteral("hp:shapeComponent"));
    for (const auto &member : group.members) {
        if (!member)
            continue;
        const int W = hwpUnit(member->width);
        const int H = hwpUnit(member->height);
        w.writeStartElement(shapeElementName(member->kind));
        // With no placement passed, attributes that were read go back unchanged but for the order
        // and a repeated id. A member without any gets the full set for a new object.
        writeShapeObjectAttributes(w, member->zOrder, QString(), member->objectRaw);
        w.writeEmptyElement(QStringLiteral("hp:offset"));
        w.writeAttribute(QStringLiteral("x"), unsignedUnit(member->x));
        w.writeAttribute(QStringLiteral("y"), unsignedUnit(member->y));
        w.writeEmptyElement(QStringLiteral("hp:orgSz"));
        w.writeAttribute(QStringLiteral("width"), QString::number(W));
        w.writeAttribute(QStringLiteral("height"), QString::number(H));
        writeShapeTransform(w, W, H);
        if (member->strokeColor.isValid()) {
            w.writeEmptyElement(QStringLiteral("hp:lineShape"));
            w.writeAttribute(QStringLiteral("color"), colorText(member->strokeColor));
            w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(member->strokeWidth)));
        }
        if (member->fillColor.isValid()) {
            w.writeStartElement(QStringLiteral("hc:fillBrush"));
            w.writeEmptyElement(QStringLiteral("hc:winBrush"));
            w.writeAttribute(QStringLiteral("faceColor"), colorText(member->fillColor));
            w.writeAttribute(QStringLiteral("hatchColor"), QStringLiteral("#999999"));
            w.writeAttribute(QStringLiteral("alpha"), QStringLiteral("0"));
            w.writeEndElement();
        }
        writeShapeCornerPoints(w, int(member->kind), W, H);
        // With all the raw texts empty this writes the size from W and H, a position set as a
        // character and zero margins, the same as for a new object outside a group.
        writeShapePlacement(w, W, H, QString(), QString());
        w.writeEndElement();
    }
    w.writeEndElement();
}

// writeReadConnector writes the complete element when it returns true, end tag included. Otherwise
// the connector is built from the model, and a kind other than elbow or curved is written as
// straight.
void BxHwpxWriterPrivate::writeConnectorElement(QXmlStreamWriter &w, const BxConnector &c)
{
    if (writeReadConnector(w, c))
        return;
    w.writeStartElement(QStringLiteral("hp:connectLine"));
    w.writeAttribute(QStringLiteral("CONNECTLINETYPE"),
                     c.kind == BxConnectorKind::Elbow    ? QStringLiteral("elbow")
                     : c.kind == BxConnectorKind::Curved ? QStringLiteral("curved")
                                                         : QStringLiteral("straight"));
    w.writeEmptyElement(QStringLiteral("hp:startPt"));
    w.writeAttribute(QStringLiteral("x"), unsignedUnit(c.startX));
    w.writeAttribute(QStringLiteral("y"), unsignedUnit(c.startY));
    // A negative shape id means this end is attached to nothing, and the attribute is left out. 0
    // is a valid id and is written.
    if (c.startShapeId >= 0)
        w.writeAttribute(QStringLiteral("shapeId"), QString::number(c.startShapeId));
    w.writeEmptyElement(QStringLiteral("hp:endPt"));
    w.writeAttribute(QStringLiteral("x"), unsignedUnit(c.endX));
    w.writeAttribute(QStringLiteral("y"), unsignedUnit(c.endY));
    if (c.endShapeId >= 0)
        w.writeAttribute(QStringLiteral("shapeId"), QString::number(c.endShapeId));
    if (c.strokeColor.isValid()) {
        w.writeEmptyElement(QStringLiteral("hp:lineShape"));
        w.writeAttribute(QStringLiteral("color"), colorText(c.strokeColor));
        w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(c.strokeWidth)));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("SOLID"));
    }
    writeObjectCaption(w, c);
    w.writeEndElement();
}

// Gives the box, the paragraph and the offset for pictures and shapes. For a null pointer or
// another type it gives a default-made place, so callers need not test the type first.
BxTextBoxPlace placeInTextBox(const BxBlock *object)
{
    if (object && object->type() == BxBlockType::Image) {
        const auto *image = static_cast<const BxImage *>(object);
        return {image->inBoxOf, image->inBoxParagraph, image->inBoxOffset};
    }
    if (object && object->type() == BxBlockType::Shape) {
        const auto *shape = static_cast<const BxShape *>(object);
        return {shape->inBoxOf, shape->inBoxParagraph, shape->inBoxOffset};
    }
    return {};
}

// The pictures and drawing objects that stand in a text box, once: a copy
// of the box that shares its number gets none.
QList<const BxBlock *> BxHwpxWriterPrivate::takeBoxPictures(const BxShape &shape)
{
    // Box numbers start at 1. The call marks the number as used, so it changes state: a second
    // call for the same box returns an empty list. Call it once and pass the result on, as
    // writeShapeElement does.
    if (shape.boxId < 1 || writtenTextBoxIds.contains(shape.boxId))
        return {};
    writtenTextBoxIds.insert(shape.boxId);
    return boxPictures.value(shape.boxId);
}

void BxHwpxWriterPrivate::writeTextBoxParagraphs(QXmlStreamWriter &w, const BxShape &shape,
                                                 const QList<const BxBlock *> &boxObjects)
{
    // In a paragraph written from its source markup, the box's paragraphs,
    // when they changed, come from between these marks.
    const bool grainBox = grainBoxOf(shape);
    // When this is true a grain must be open, because its number is taken from the end of
    // openGrains. Both marks carry that same number and sit directly around the paragraphs.
    if (grainBox)
        w.writeComment(QStringLiteral("bxGrainBox %1 0").arg(openGrains.back()));
    writeTextBoxParagraphList(w, shape, boxObjects);
    if (grainBox)
        w.writeComment(QStringLiteral("/bxGrainBox %1 0").arg(openGrains.back()));
}

void BxHwpxWriterPrivate::writeTextBoxParagraphList(QXmlStreamWriter &w, const BxShape &shape,
                                                    const QList<const BxBlock *> &boxObjects)
{
    const int n = int(shape.textBlocks.size());
    for (int i = 0; i < n; ++i) {
        const BxParagraph *paragraph = shape.textBlocks[size_t(i)].get();
        if (!paragraph)
            continue;
        QList<const BxBlock *> objects;
        for (const BxBlock *object : boxObjects) {
            // The paragraph index is forced into the box's present range, so an object survives
            // the removal of its paragraph: in a box of 3, an index of 7 goes to the last
            // paragraph and -1 to the first. n is at least 1 inside the loop, which keeps the
            // clamp bounds in order.
            if (std::clamp(placeInTextBox(object).paragraph, 0, n - 1) == i)
                objects.append(object);
        }
        writeTextBoxParagraph(w, *paragraph, objects);
    }
}

// ---------------------------------------------------------------------------
// Headers and footers

void BxHwpxWriterPrivate::writeAutoNumControl(QXmlStreamWriter &w, bool totalPages,
                                              const QString &pageNumberType)
{
    // The caller has opened the run and closes it. With NONE nothing is written, so that run stays
    // empty and the page number does not show.
    if (pageNumberType == u"NONE")
        return;
    w.writeStartElement(QStringLiteral("hp:ctrl"));
    w.writeStartElement(QStringLiteral("hp:autoNum"));
    w.writeAttribute(QStringLiteral("num"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("numType"), totalPages ? QStringLiteral("TOTAL_PAGE") : QStringLiteral("PAGE"));
    w.writeEmptyElement(QStringLiteral("hp:autoNumFormat"));
    w.writeAttribute(QStringLiteral("type"), pageNumberType);
    w.writeAttribute(QStringLiteral("userChar"), QString());
    w.writeAttribute(QStringLiteral("prefixChar"), QString());
    w.writeAttribute(QStringLiteral("suffixChar"), QString());
    w.writeAttribute(QStringLiteral("supscript"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeEndElement();
}

// The end of the blocks from `start` that a paragraph and the equations or
// shapes set as characters tied to it make up, `start` when they make up
// none: the same anchor, one paragraph, the rest such shapes, pictures set
// as characters and tables among them, the members of a container the
// paragraph holds, or pictures, drawing objects and connector lines floating
// from it.
static size_t tiedShapeCharactersEnd(const std::vector<std::unique_ptr<BxBlock>> &blocks, size_t start)
{
    // start has to be a valid index. An anchor of 0 means the block is tied to nothing, which ends
    // the search at once.
    const BxBlock *first = blocks[start].get();
    const int anchor = first ? first->extras->textAnchor : 0;
    if (anchor == 0)
        return start;
    int paragraphs = 0;
    int shapes = 0;
    int tables = 0;
    size_t end = start;
    // Goes on while the blocks follow each other with the same anchor. A second paragraph, a
    // picture inside a text box or a block of a type not listed rejects the whole group by
    // returning start, rather than cutting it short, so a group is never written in two ways.
    for (; end < blocks.size(); ++end) {
        const BxBlock *block = blocks[end].get();
        if (!block || block->extras->textAnchor != anchor)
            break;
        if (block->type() == BxBlockType::Paragraph) {
            if (++paragraphs > 1)
                return start;
        } else if (block->type() == BxBlockType::Image) {
            if (static_cast<const BxImage &>(*block).inBoxOf != 0)
                return start;
        } else if (block->type() == BxBlockType::Shape
                   && (standsInText(static_cast<const BxShape &>(*block))
                       || static_cast<const BxShape &>(*block).inBoxOf == 0)) {
            ++shapes;
        } else if (block->type() == BxBlockType::Connector) {
            ++shapes;
        } else if (block->type() == BxBlockType::Table) {
            ++tables;
        } else {
            return start;
        }
    }
    // A paragraph at index 4 with two shapes after it gives 7. A paragraph with only a table gives
    // start, since tables count only beside a shape or connector. A paragraph alone gives start +
    // 1, which the caller reads as no group.
    return paragraphs == 1 && (tables == 0 || shapes > 0) ? end : start;
}

// With asControl the story is wrapped in hp:ctrl and a sub-list with an id and page type; without
// it the blocks stand directly in the element. counter is used only in the first case and may be
// null in the other. Each block is written in one of four ways: as part of a tied group, as a
// picture, through writeBlockList, or as a paragraph built here.
void BxHwpxWriterPrivate::writeHeaderFooter(QXmlStreamWriter &w, const BxSection &section,
                                            const QString &element,
                                            const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                            bool asControl, const QString &applyPageType,
                                            int *counter, const QString &pageNumberType)
{
    const bool outer = inSubList;
    inSubList = true;
    // Leaving out the first letter makes the test match both footer and Footer at the end of the
    // element's name.
    const bool footer = element.endsWith(u"ooter");
    const BxPageSetup &page = section.pageSetup;
    if (asControl)
        w.writeStartElement(QStringLiteral("hp:ctrl"));
    w.writeStartElement(element);
    if (asControl) {
        w.writeAttribute(QStringLiteral("id"), QString::number((*counter)++));
        w.writeAttribute(QStringLiteral("applyPageType"), applyPageType);
        const QString align = footer ? page.footerVertAlign : page.headerVertAlign;
        w.writeStartElement(QStringLiteral("hp:subList"));
        w.writeAttribute(QStringLiteral("id"), QString());
        w.writeAttribute(QStringLiteral("textDirection"), QStringLiteral("HORIZONTAL"));
        w.writeAttribute(QStringLiteral("lineWrap"), QStringLiteral("BREAK"));
        w.writeAttribute(QStringLiteral("vertAlign"), align.isEmpty() ? QStringLiteral("TOP") : align);
        w.writeAttribute(QStringLiteral("linkListIDRef"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("linkListNextIDRef"), QStringLiteral("0"));
        // The width is what the left and right margins leave of the page: 595 points with margins
        // of 85 on each side give 425, converted after the subtraction. The height is the header's
        // or footer's own band, not the page's.
        w.writeAttribute(QStringLiteral("textWidth"),
                         QString::number(hwpUnit(page.effectivePageWidth() - page.margins.left - page.margins.right)));
        w.writeAttribute(QStringLiteral("textHeight"),
                         QString::number(hwpUnit(footer ? pageMargins(page).footer : pageMargins(page).header)));
        w.writeAttribute(QStringLiteral("hasTextRef"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("hasNumRef"), QStringLiteral("0"));
    }
    // The story's paragraphs between marks, for the paragraph carrying it
    // that is written from its source markup.
    const QString story = asControl && markStories ? storyMarkName(footer, applyPageType) : QString();
    // story is empty without asControl or with markStories off, and then neither mark is written.
    // The closing mark repeats the name, and the empty paragraph written for a story without
    // content also falls between the two.
    if (!story.isEmpty())
        w.writeComment(QStringLiteral("bxStory ") + story);
    const int before = paragraphsWritten;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks[i].get();
        if (!block)
            continue;
        // A paragraph and the equations or shapes set as characters tied to
        // it are written as in the body, each object at its place among the
        // words, in its run, its page fields as page-number controls.
        if (const size_t end = tiedShapeCharactersEnd(blocks, i); end > i + 1) {
            // writeBlockList takes a list that owns its blocks, while these still belong to the
            // section, so clones are passed and freed afterwards. Anything looked up by a block's
            // address does not find the clone.
            std::vector<std::unique_ptr<BxBlock>> tied;
            for (size_t j = i; j < end; ++j)
                tied.emplace_back(blocks[j]->clone());
            // Set for the length of this one call, so that page fields in the group get the
            // section's number type, and cleared at once so that later text is not affected. An
            // empty type becomes DIGIT, since an empty value here is the cleared state.
            pageFieldNumberType = pageNumberType.isEmpty() ? QStringLiteral("DIGIT") : pageNumberType;
            writeBlockList(w, tied, false);
            pageFieldNumberType.clear();
            // The loop adds one itself: with a group from 2 up to 5, i becomes 4 here and the next
            // block is 5.
            i = end - 1;
            continue;
        }
        if (block->type() == BxBlockType::Image) {
            const auto &image = static_cast<const BxImage &>(*block);
            // The item is fetched before the paragraph starts, so a picture that cannot be stored
            // leaves nothing half written. If it was the only block, the check after the loop adds
            // an empty paragraph.
            const QString id = pictureItem(image);
            if (id.isEmpty())
                continue;
            writeParagraphStart(w, 0, 0, false, false, {}, 0);
            w.writeStartElement(QStringLiteral("hp:run"));
            w.writeAttribute(QStringLiteral("charPrIDRef"), QStringLiteral("0"));
            writePicture(w, image, id);
            w.writeEndElement();
            w.writeEndElement();
            continue;
        }
        if (block->type() != BxBlockType::Paragraph) {
            // Tables, code, equations, rules, breaks and drawing objects are
            // written as in the body, so that nothing of a header is lost.
            std::vector<std::unique_ptr<BxBlock>> single;
            single.emplace_back(block->clone());
            writeBlockList(w, single, false);
            continue;
        }
        const auto &paragraph = static_cast<const BxParagraph &>(*block);
        // A paragraph the user left as read is written as always, then is
        // its source markup (as a body element is).
        const int splice = asControl ? storySpliceAt(section, blocks, i) : -1;
        // The marks stand outside the paragraph, one before its start and one after its end,
        // because the whole paragraph between them is exchanged for its source markup. An index
        // below 0 means this paragraph is written anew and gets no marks.
        if (splice >= 0)
            w.writeComment(BxSourceSplices::openMark(splice));
        const int styleId = paragraphStyleId(paragraph);
        const BxParaFormat format = paragraph.format();
        writeParagraphStart(w, internParaPr(format), styleId, false, false, {}, 0, format.lines.paragraphIdRaw);
        bool anyText = false;
        for (const BxRun &run : paragraph.runs) {
            if (run.text.isEmpty())
                continue;
            anyText = true;
            const int P = internCharPr(run.charFormat);
            // Words inserted or deleted while changes were tracked keep
            // their marks, as in the body.
            const auto textRun = [&](const QString &text) {
                w.writeStartElement(QStringLiteral("hp:run"));
                w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(P));
                // The copy holds only this piece of the run's text, so a run that is split around
                // a page field gets its change mark on each piece. writeRunChange must come after
                // the run has started and before its text, which takes the mark it returns.
                BxRun piece = run;
                piece.text = text;
                const BxHwpxChangeMark mark = writeRunChange(w, piece);
                writeTextElement(w, text, nullptr, nullptr, mark.name.isEmpty() ? nullptr : &mark);
                w.writeEndElement();
            };
            qsizetype s = 0;
            const QString &text = run.text;
            // Cuts the run at its page fields. In a text of 11 characters with a field of length 3
            // at 5, characters 0 to 4 become a text run, the field a control in a run of its own,
            // s moves to 8, and the last 3 characters follow after the loop. Empty pieces write no
            // run.
            while (s < text.size()) {
                const brixo::Doc::BxPagePlaceholder placeholder = brixo::Doc::nextPagePlaceholder(text, s);
                if (placeholder.at < 0)
                    break;
                if (placeholder.at > s)
                    textRun(text.mid(s, placeholder.at - s));
                w.writeStartElement(QStringLiteral("hp:run"));
                w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(P));
                writeAutoNumControl(w, placeholder.pageCount, pageNumberType);
                w.writeEndElement();
                s = placeholder.at + placeholder.length;
            }
            if (s < text.size())
                textRun(text.mid(s));
        }
        if (anyText) {
            // When the paragraph mark has another format than the last run, an empty run at the
            // end carries it. When both are the same the run would add nothing and is left out.
            if (!paragraph.runs.isEmpty() && paragraph.markFormat
                && !(paragraph.runs.constLast().charFormat == *paragraph.markFormat)) {
                w.writeEmptyElement(QStringLiteral("hp:run"));
                w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(*paragraph.markFormat)));
            }
        } else {
            // A paragraph without text still gets one run to hold its character format: that of
            // its first, empty run if there is one, else the mark's, else the default.
            w.writeEmptyElement(QStringLiteral("hp:run"));
            w.writeAttribute(QStringLiteral("charPrIDRef"),
                             QString::number(internCharPr(!paragraph.runs.isEmpty()
                                                              ? *paragraph.runs.constFirst().charFormat
                                                              : paragraph.markFormat.value_or(BxCharFormat()))));
        }
        writeLineSegArray(w, format, int(paragraph.plainText().size()), &segmentsNeedRepair);
        w.writeEndElement();
        if (splice >= 0)
            w.writeComment(BxSourceSplices::closeMark(splice));
    }
    // A header or footer whose blocks wrote nothing, or that had none, gets one empty paragraph,
    // as cells do in writeTable.
    if (paragraphsWritten == before)
        writeEmptyParagraph(w);
    if (!story.isEmpty())
        w.writeComment(QStringLiteral("/bxStory ") + story);
    if (asControl) {
        // The three ends match the sub-list, the header or footer element and hp:ctrl, in that
        // order. Without asControl only the element itself was opened.
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    } else {
        w.writeEndElement();
    }
    inSubList = outer;
}

// ---------------------------------------------------------------------------
// Notes

bool BxHwpxWriterPrivate::writeNoteRun(QXmlStreamWriter &w, const BxRun &run)
{
    // The link has the form #fn-12 or #en-12, so the number starts at character 4. The tests up to
    // the first element return false with nothing written, which leaves the caller free to write
    // the run in another way.
    bool ok = false;
    const int number = run.extras->linkUrl.mid(4).toInt(&ok);
    if (!ok)
        return false;
    const bool endnote = run.extras->linkUrl.startsWith(u"#en-");
    const BxParagraph *body = (endnote ? endnoteBodies : footnoteBodies).value(number, nullptr);
    // A body without runs is refused because the first run is needed below for the format of the
    // note's number.
    if (!body || body->runs.isEmpty())
        return false;
    // The raised position belongs to the editor's own reference text. The run in the file holds
    // the note control instead, so its format is put back on the baseline.
    BxCharFormat reference = run.charFormat;
    reference.verticalAlign = VerticalBaseline;
    w.writeStartElement(QStringLiteral("hp:run"));
    w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(reference)));
    if (!run.extras->bookmarkName.isEmpty())
        w.writeAttribute(QStringLiteral("hp:bxBookmark"), xmlSafeText(run.extras->bookmarkName));
    w.writeStartElement(QStringLiteral("hp:ctrl"));
    w.writeStartElement(endnote ? QStringLiteral("hp:endNote") : QStringLiteral("hp:footNote"));
    if (endnote)
        w.writeAttribute(QStringLiteral("flag"), QStringLiteral("3"));
    w.writeAttribute(QStringLiteral("number"), QString::number(number));
    // Footnotes and endnotes draw from the same counter, so their instId values do not repeat
    // between the two. With the counter at 4 the id is 1900000005.
    w.writeAttribute(QStringLiteral("instId"), QString::number(1900000001LL + noteCounter++));
    writeSubListStart(w, QStringLiteral("TOP"));
    // In a paragraph written from its source markup, a note that changed
    // takes its paragraph from between these marks.
    const int grainNote = grainNoteOf(run, *body);
    // As for table cells, a number of 0 or more needs an open grain. The closing mark is written
    // after the note's paragraph has ended and before the sub-list ends.
    if (grainNote >= 0)
        w.writeComment(QStringLiteral("bxGrainNote %1 %2").arg(openGrains.back()).arg(grainNote));
    const bool outer = inSubList;
    inSubList = true;
    const BxParaFormat bodyFormat = body->format();
    writeParagraphStart(w, internParaPr(bodyFormat), paragraphStyleId(*body), false,
                        false, {}, 0, bodyFormat.lines.paragraphIdRaw);
    // Run 0 of the body stands for the note's number: only its format is used, on the baseline,
    // and the autoNum control takes the place of its text. The loop below starts at run 1 for that
    // reason, so real note text must not be put in run 0.
    BxCharFormat numberFormat = body->runs.constFirst().charFormat;
    numberFormat.verticalAlign = VerticalBaseline;
    w.writeStartElement(QStringLiteral("hp:run"));
    w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(numberFormat)));
    w.writeStartElement(QStringLiteral("hp:ctrl"));
    w.writeStartElement(QStringLiteral("hp:autoNum"));
    w.writeAttribute(QStringLiteral("num"), QString::number(number));
    w.writeAttribute(QStringLiteral("numType"), endnote ? QStringLiteral("ENDNOTE") : QStringLiteral("FOOTNOTE"));
    // The number format kept from the document for this type of note goes back as raw markup.
    // Without one, plain digits are written, raised by the supscript flag, whereas page numbers in
    // writeAutoNumControl have it at 0.
    const QString &autoFormat = endnote ? endNoteAutoNumFormat : footNoteAutoNumFormat;
    if (!autoFormat.isEmpty()) {
        writeRawXml(w, autoFormat.toUtf8());
    } else {
        w.writeEmptyElement(QStringLiteral("hp:autoNumFormat"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("DIGIT"));
        w.writeAttribute(QStringLiteral("userChar"), QString());
        w.writeAttribute(QStringLiteral("prefixChar"), QString());
        w.writeAttribute(QStringLiteral("suffixChar"), QString());
        w.writeAttribute(QStringLiteral("supscript"), QStringLiteral("1"));
    }
    // These three ends close autoNum, its control and the run that holds them; the note's
    // paragraph stays open for the text.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    for (int i = 1; i < body->runs.size(); ++i) {
        const BxRun &bodyRun = body->runs.at(i);
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(bodyRun.charFormat)));
        if (!bodyRun.extras->bookmarkName.isEmpty())
            w.writeAttribute(QStringLiteral("hp:bxBookmark"), xmlSafeText(bodyRun.extras->bookmarkName));
        writeTextElement(w, bodyRun.text);
        w.writeEndElement();
    }
    if (body->markFormat && !(body->runs.constLast().charFormat == *body->markFormat)) {
        w.writeEmptyElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(*body->markFormat)));
    }
    writeLineSegArray(w, bodyFormat, int(body->plainText().size()), &segmentsNeedRepair);
    w.writeEndElement();
    inSubList = outer;
    if (grainNote >= 0)
        w.writeComment(QStringLiteral("/bxGrainNote %1 %2").arg(openGrains.back()).arg(grainNote));
    // The paragraph has already ended, so these four ends close the sub-list, the note, its
    // control and the reference run.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return true;
}

// A paragraph of a text box with the pictures and drawing objects that sit
// in it: one whose place among the characters is known goes back to that
// place; the others stand before the text.
void BxHwpxWriterPrivate::writeTextBoxParagraph(QXmlStreamWriter &w, const BxParagraph &paragraph,
                                                const QList<const BxBlock *> &objects)
{
    // A negative offset means the place among the characters is not known. Such objects keep their
    // order and go in front of the text, while the others go on as pairs of offset and object to
    // be sorted into it.
    QList<const BxBlock *> before;
    QList<QPair<int, const BxBlock *>> placed;
    for (const BxBlock *object : objects) {
        const int offset = placeInTextBox(object).offset;
        if (offset >= 0)
            placed.append({offset, object});
        else
            before.append(object);
    }
    writeParagraphWithPlacedObjects(w, paragraph, before, placed, {});
}

// A paragraph with objects at places among its characters: an object whose
// place falls inside a run of text (after a field's start or end it may open
// with, in a link or a tracked change) is written inside that run, between
// its texts, as Hancom writes it; one at the start of a run before it; one
// past the text after it.
void BxHwpxWriterPrivate::writeParagraphWithPlacedObjects(QXmlStreamWriter &w, const BxParagraph &paragraph,
                                                          const QList<const BxBlock *> &objectsBefore,
                                                          QList<QPair<int, const BxBlock *>> placed,
                                                          const QList<const BxBlock *> &objectsAfter)
{
    if (placed.isEmpty()) {
        writeParagraphBlock(w, paragraph, objectsBefore, objectsAfter);
        return;
    }
    // The list is taken by value so that it can be sorted here. The sort has to be stable: objects
    // at the same offset keep the order in which they were handed over.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Text, also after a field's start or end the run opens with.
    const auto plainRun = [](const BxRun &run) {
        // This is the stricter of the two tests and decides at the edges: an object is put inside
        // a run, before its first or after its last character, only when the run has no kept
        // markup, link, form field or tracked change.
        return run.extras->extraXml.isEmpty() && run.extras->linkUrl.isEmpty() && run.extras->formFieldKind == 0
               && run.extras->changeType == 0;
    };
    // Text an object may stand between the characters of: plain text, also
    // in a link or a tracked change, beside kept markup or in a text field.
    const auto textRun = [](const BxRun &run) {
        // This looser test decides between two characters of a run. Links and tracked changes may
        // be split, but a note reference may not, because its text is replaced by the note, nor
        // may a form field of kind 2.
        return run.extras->formFieldKind != 2 && !run.extras->linkUrl.startsWith(u"#fn-")
               && !run.extras->linkUrl.startsWith(u"#en-");
    };
    const QList<BxRun> &runs = paragraph.runs;
    QList<BxRunPlace> among;
    QList<const BxBlock *> after;
    // Turns each offset into a run and a place within it. With runs of 3 and 4 characters, offset
    // 5 gives run 1 at 2; offset 3 gives run 1 at 0, before its text; offset 7 goes inside the
    // last run at 4 if that run is plain, else after the text; offset 9 goes after the text.
    for (const auto &entry : std::as_const(placed)) {
        int start = 0;
        BxRunPlace place{int(runs.size()), 0, entry.second};
        for (int r = 0; r < runs.size(); ++r) {
            const int length = int(runs.at(r).text.size());
            if (entry.first <= start) {
                // An offset at or before the start of a run puts the object in front of that run.
                // start is the sum of the lengths so far, so an offset on the border of two runs
                // belongs to the later one.
                place.run = r;
                // Before all the words: inside the first run where it is
                // plain text, before its words.
                place.opensRun = entry.first == 0 && entry.second->extras->beforeText && plainRun(runs.at(r));
                break;
            }
            if (entry.first < start + length) {
                // Inside a run that may not be split the object moves behind it, to the start of
                // the next run. Behind the last run that number equals the count of runs, and the
                // object ends up in the list after the text. Here start has not moved on, so the
                // check for the end of the words cannot match it.
                if (textRun(runs.at(r)))
                    place = {r, entry.first - start, entry.second};
                else
                    place.run = r + 1;
                break;
            }
            start += length;
        }
        // At the end of the words: inside the last run where it is plain
        // text, after its words.
        if (place.run >= runs.size() && entry.first == start && !runs.isEmpty() && plainRun(runs.constLast()))
            place = {int(runs.size()) - 1, int(runs.constLast().text.size()), entry.second};
        // Only real run indexes go into the list handed to writeParagraphBlock. Objects past the
        // text are put before those the caller wants after it, so that they stay closer to the
        // words.
        if (place.run >= runs.size())
            after.append(entry.second);
        else
            among.append(place);
    }
    // Places are taken in order, so a place never falls before one already
    // taken.
    writeParagraphBlock(w, paragraph, objectsBefore, after + objectsAfter, among);
}


// The fill brush of a shape filled with a picture: the brush as read, its
// picture stored as an item of this package and its colour the shape's
// present one; a picture from elsewhere stretched over the shape. Empty
// when the shape has no picture.
QString BxHwpxWriterPrivate::shapePictureFill(const BxShape &shape)
{
    // An empty result makes writeShapeElement fall back to the plain fill colour, both for a shape
    // without a picture and for one whose picture could not be stored.
    if (shape.fillImageData.isEmpty())
        return {};
    const QString item = addBinaryItem(shape.fillImageData, shape.fillImageMimeType);
    if (item.isEmpty())
        return {};
    // Static, so that the patterns are compiled once and not for every shape. The second keeps
    // everything up to the colour's opening quote as group 1 and the colour itself as group 2.
    static const QRegularExpression itemPattern(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
    static const QRegularExpression facePattern(QStringLiteral("(<hc:winBrush\\b[^>]*\\bfaceColor=\")([^\"]*)\""));
    QString fill = shape.fillBrushRaw;
    // The brush that was read is used only if it is one hc:fillBrush that can be written as it
    // stands and names exactly one item. The last replace changes every match, so with two items
    // both would point to this picture.
    if (!fill.startsWith(u"<hc:fillBrush") || fill.count(itemPattern) != 1
        || !isWritableFragment(fill.toUtf8(), {u"hc"})) {
        QString brush;
        if (shape.fillColor.isValid())
            brush = QStringLiteral("<hc:winBrush faceColor=\"%1\" hatchColor=\"#000000\" alpha=\"0\"/>")
                        .arg(colorText(shape.fillColor));
        // The new brush stretches the picture over the shape. It includes a binaryItemIDRef on
        // purpose, so that the replace at the end sets the real item for a new brush and a kept
        // one alike.
        fill = QStringLiteral("<hc:fillBrush>%1<hc:imgBrush mode=\"TOTAL\"><hc:img binaryItemIDRef=\"x\" "
                              "bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/>"
                              "</hc:imgBrush></hc:fillBrush>")
                   .arg(brush);
    } else if (shape.fillColor.isValid()) {
        // A colour changed since it was read replaces the kept one.
        const QRegularExpressionMatch face = facePattern.match(fill);
        // The colours are compared as values, not as text, so a brush that spells the same colour
        // in another way stays as read. In the replacement, the backslash and 1 put group 1 back
        // and arg fills in the new colour. A brush without a faceColor is not given one.
        if (face.hasMatch() && parseHwpxColor(face.captured(2)) != shape.fillColor)
            fill.replace(facePattern, QStringLiteral("\\1%1\"").arg(colorText(shape.fillColor)));
    }
    fill.replace(itemPattern, QStringLiteral("binaryItemIDRef=\"%1\"").arg(item));
    return fill;
}

} // namespace brixo::Hwpx
