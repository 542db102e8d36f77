#include "bxdocxwriter_p.h"
#include "bxdocxkeptproperties.h"

#include "bxdocxnamespaces.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "package/bxvaluetext.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {


void writeTwipsWidth(QXmlStreamWriter &xml, const QString &element, double points)
{
    xml.writeEmptyElement(W, element);
    xml.writeAttribute(W, QStringLiteral("w"), QString::number(twipsFromPoints(points)));
    xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
}

// A Word cell's properties as read for a cell whose span or width alone
// changed since (a column put in or taken out under it, cells merged, its
// column made wider): its w:gridSpan and w:tcW given anew, every other
// child as the file wrote it. Empty where anything else of its properties
// changed, or the markup is not one this can mend.
QByteArray respannedCellProperties(const BxTableCell &cell)
{
    const QString raw = cell.extras->propertiesRaw;
    if (raw.isEmpty() || cell.extras->propertiesKey.isEmpty())
        return QByteArray();
    static const QRegularExpression root(QStringLiteral("^\\s*<([A-Za-z_][\\w.-]*):tcPr\\b[^>]*?(/?)>"));
    const bool none = raw == kNoKeptProperties;
    const QRegularExpressionMatch head = root.match(raw);
    if (!none && !head.hasMatch())
        return QByteArray();
    const QString prefix = none ? QStringLiteral("w") : head.captured(1);
    const auto element = [&prefix](const char *name) {
        return QRegularExpression(QStringLiteral("<%1:%2\\b[^>]*?(?:/>|>\\s*</%1:%2\\s*>)")
                                      .arg(QRegularExpression::escape(prefix), QLatin1String(name)));
    };
    const auto attribute = [&prefix](const QString &tag, const char *name) {
        const QRegularExpression value(QStringLiteral("\\s%1:%2\\s*=\\s*\"([^\"]*)\"")
                                           .arg(QRegularExpression::escape(prefix), QLatin1String(name)));
        return value.match(tag).captured(1);
    };
    QString text = none ? QStringLiteral("<w:tcPr></w:tcPr>") : raw;
    if (!none && !head.captured(2).isEmpty())
        text = head.captured(0).chopped(2) + QStringLiteral("></%1:tcPr>").arg(prefix) + raw.mid(head.capturedEnd());
    // The span and width as read, as the reader takes them.
    const QRegularExpressionMatch width = element("tcW").match(text);
    const QRegularExpressionMatch span = element("gridSpan").match(text);
    const int spanAsRead =
        span.hasMatch() ? std::clamp(decimalInt(attribute(span.captured(0), "val")), 1, 10000) : 1;
    double widthAsRead = 0;
    if (width.hasMatch()) {
        const QString w = attribute(width.captured(0), "w");
        const QString type = attribute(width.captured(0), "type");
        if (!w.isEmpty() && type != u"pct" && type != u"auto")
            widthAsRead = measurePoints(w, 20.0);
    }
    if (cellPropertiesKey(cell, spanAsRead, widthAsRead) != cell.extras->propertiesKey
        || (spanAsRead == cell.colSpan && widthAsRead == cell.preferredWidth))
        return QByteArray();
    const QString newWidth = cell.preferredWidth > 0
                                 ? QStringLiteral("<%1:tcW %1:w=\"%2\" %1:type=\"dxa\"/>")
                                       .arg(prefix, QString::number(twipsFromPoints(cell.preferredWidth)))
                                 : QStringLiteral("<%1:tcW %1:w=\"0\" %1:type=\"auto\"/>").arg(prefix);
    const QString newSpan = cell.colSpan > 1
                                ? QStringLiteral("<%1:gridSpan %1:val=\"%2\"/>").arg(prefix).arg(cell.colSpan)
                                : QString();
    // The span goes after the width, the width after the conditional
    // format or first, as the schema orders them; the span, which stands
    // after the width, is placed first so that the width's place holds.
    const qsizetype opened = text.indexOf(u'>') + 1;
    const QRegularExpressionMatch conditional = element("cnfStyle").match(text);
    const qsizetype widthAt = width.hasMatch()         ? width.capturedStart()
                              : conditional.hasMatch() ? conditional.capturedEnd()
                                                       : opened;
    if (spanAsRead != cell.colSpan) {
        if (span.hasMatch())
            text.replace(span.capturedStart(), span.capturedLength(), newSpan);
        else
            text.insert(width.hasMatch() ? width.capturedEnd() : widthAt, newSpan);
    }
    if (widthAsRead != cell.preferredWidth) {
        if (width.hasMatch())
            text.replace(width.capturedStart(), width.capturedLength(), newWidth);
        else
            text.insert(widthAt, newWidth);
    }
    return text.toUtf8();
}

// How a cell's inner margin on one side (`side`: its bit of paddingStated,
// 1 top, 2 bottom, 4 left, 8 right) is written, by the table properties
// that state the margins of all its cells (null where the table states
// none). A cell read from DOCX states the sides it stated, zero ones
// included; any other cell the sides its table's margins do not give it,
// and every side where the table states none: one left out would take
// Word's own margin.
struct WrittenCellMargin
{
    bool own = false; // in the cell's own w:tcMar
    double points = -1; // the margin Word takes, negative for its own default
};

WrittenCellMargin writtenCellMargin(const BxTableCell &cell, const BxTableProperties *table, int side)
{
    const double value = side == 1   ? cell.paddingTop
                         : side == 2 ? cell.paddingBottom
                         : side == 4 ? cell.paddingLeft
                                     : cell.paddingRight;
    const double given = !table        ? -1
                         : side == 1   ? table->defaultCellMarginTop
                         : side == 2   ? table->defaultCellMarginBottom
                         : side == 4   ? table->defaultCellMarginLeft
                                       : table->defaultCellMarginRight;
    if (cell.paddingStated & 0x10) {
        if (cell.paddingStated & side)
            return {true, value};
        return {false, given};
    }
    if (table && twipsFromPoints(value) == twipsFromPoints(given))
        return {false, given};
    return {true, value};
}

void writeTableBorder(QXmlStreamWriter &xml, const QString &element, const BxBorderLine &line)
{
    if (line.style == BorderNone)
        return;
    static const char *const styles[] = {"none", "single", "dotted", "dashed", "double"};
    xml.writeEmptyElement(W, element);
    xml.writeAttribute(W, QStringLiteral("val"),
                       QLatin1String(line.style >= 1 && line.style <= 4 ? styles[line.style] : "single"));
    const double width = line.style == BorderDouble ? line.width / 3.0 : line.width;
    xml.writeAttribute(W, QStringLiteral("sz"), QString::number(roundHalfAway(width * 8.0)));
    xml.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
    xml.writeAttribute(W, QStringLiteral("color"), line.color.isValid() ? hexColor(line.color) : QStringLiteral("auto"));
}

// The style a table's kept markup names (w:tblStyle); empty for none.
QString tableStyleIdOf(const QString &markup)
{
    static const QRegularExpression styleId(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?tblStyle\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"]*)\""));
    return styleId.match(markup).captured(1);
}

// A row's properties as read, with the grid columns the row leaves empty
// before its first cell (`before`) and after its last (`after`) counted
// anew, and the widths they take (in points) where the properties measure
// them in twentieths of a point: w:gridBefore and w:gridAfter, w:wBefore and
// w:wAfter. A count of none takes both elements away; one the properties
// did not state is put in first. Everything else stands as read.
QByteArray withSkippedColumns(const QByteArray &properties, int before, double beforeWidth, int after,
                              double afterWidth, bool afterStated)
{
    static const QRegularExpression open(QStringLiteral("^<((?:[A-Za-z_][\\w.-]*:)?)trPr\\b[^>]*?(/?)>"));
    QString text = QString::fromUtf8(properties);
    const QRegularExpressionMatch start = open.match(text);
    if (!start.hasMatch())
        return properties;
    const QString prefix = start.captured(1);
    if (!start.captured(2).isEmpty())
        text = text.left(start.capturedEnd() - 2) + QStringLiteral("></%1trPr>").arg(prefix);
    const auto element = [&](const char *name) {
        return QRegularExpression(QStringLiteral("<%1%2\\b[^>]*?(?:/>|>[^<]*</%1%2\\s*>)")
                                      .arg(QRegularExpression::escape(prefix), QLatin1String(name)));
    };
    const auto replaceValue = [&](const QRegularExpressionMatch &found, const char *attribute, int value) {
        const QRegularExpression number(QStringLiteral("\\b%1=\"(-?\\d*)\"").arg(QLatin1String(attribute)));
        const QRegularExpressionMatch digits = number.match(found.captured(0));
        if (digits.hasMatch())
            text.replace(found.capturedStart() + digits.capturedStart(1), digits.capturedLength(1),
                         QString::number(value));
    };
    const auto count = [&](const char *grid, const char *width, int columns, double points) {
        const QRegularExpression gridElement = element(grid);
        const QRegularExpression widthElement = element(width);
        if (columns == 0) {
            text.remove(gridElement);
            text.remove(widthElement);
            return;
        }
        const QRegularExpressionMatch found = gridElement.match(text);
        if (found.hasMatch())
            replaceValue(found, "val", columns);
        else
            text.insert(text.indexOf(u'>') + 1,
                        QStringLiteral("<%1%2 %1val=\"%3\"/>").arg(prefix, QLatin1String(grid)).arg(columns));
        const QRegularExpressionMatch measured = widthElement.match(text);
        const QString tag = measured.captured(0);
        if (measured.hasMatch()
            && (!tag.contains(QLatin1String("type=")) || tag.contains(QLatin1String("type=\"dxa\""))))
            replaceValue(measured, "w", twipsFromPoints(points));
    };
    count("gridBefore", "wBefore", before, beforeWidth);
    if (afterStated)
        count("gridAfter", "wAfter", after, afterWidth);
    return text.toUtf8();
}

bool rowCellsAll(const BxTable &table, int r, bool BxTableCell::*flag)
{
    const int cols = table.columnCount();
    for (int c = 0; c < cols; ++c) {
        const BxTableCell *cell = table.cellAt(r, c);
        if (!cell || !(cell->*flag))
            return false;
    }
    return cols > 0;
}

bool rowCellsAny(const BxTable &table, int r, bool BxTableCell::*flag)
{
    for (int c = 0; c < table.columnCount(); ++c) {
        const BxTableCell *cell = table.cellAt(r, c);
        if (cell && cell->*flag)
            return true;
    }
    return false;
}

} // namespace

// Which rows repeat at the top of every page and which stay on one page.
// A table that repeats its header repeats its first row, and each row after
// it whose cells are all header cells while that run from the top is
// unbroken (Word ignores a header row below a body row). Rows are kept on
// one page unless the table lets them break: the cells tell which where any
// cell says so (rows read from DOCX carry it per row), else every row is
// kept, except in a table whose kept page-break mode splits at cells.
BxDocxTableRowRules BxDocxWriterPrivate::tableRowRules(const BxTable &table)
{
    BxDocxTableRowRules rules;
    const BxTableProperties &p = table.properties;
    const int rows = table.rowCount();
    if (p.repeatHeaderRows && rows > 0) {
        rules.repeatedRows = 1;
        while (rules.repeatedRows < rows && rowCellsAll(table, rules.repeatedRows, &BxTableCell::isHeader))
            ++rules.repeatedRows;
    }
    if (p.allowRowBreak) {
        rules.keep = BxDocxTableRowRules::KeepNone;
        return rules;
    }
    rules.keep = p.pageBreakRaw == u"CELL" ? BxDocxTableRowRules::KeepNone : BxDocxTableRowRules::KeepAll;
    for (int r = 0; r < rows; ++r) {
        if (rowCellsAny(table, r, &BxTableCell::cantSplit)) {
            rules.keep = BxDocxTableRowRules::KeepByCells;
            break;
        }
    }
    return rules;
}

// A table of the source is written with its own markup where it stands as
// read: its properties, grid, and the attributes and properties of each of
// its rows; the cells are the model's. Rows the user added, or changed, are
// written from the model among the others.
BxDocxWriterPrivate::KeptTable BxDocxWriterPrivate::keptSourceTable(const BxTable &table,
                                                                     const BxDocxTableAsRead &asRead)
{
    KeptTable kept;
    if (!sourceIsDocx || !document || !inDocumentPart || table.phantomColumns > 0)
        return kept;
    if (asRead.offset < 0 || sourceTablesWritten.contains(asRead.offset))
        return kept;
    if (!sourceTableMarkup)
        sourceTableMarkup = readDocxSourceTables(keptPartBytes(*document, sourceMainPart(*document)));
    const auto found = sourceTableMarkup->constFind(asRead.offset);
    if (found == sourceTableMarkup->constEnd())
        return kept;
    // Revision marks carry ids of their own, and the markup must be one this
    // part can hold.
    static const QRegularExpression revision(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?(?:tblPrChange|tblPrExChange|trPrChange|ins|del)[\\s/>]"));
    const auto writable = [&](const QByteArray &markup) {
        return markup.isEmpty()
               || (!revision.match(QString::fromUtf8(markup)).hasMatch() && keptXmlText(markup).has_value());
    };
    const QString style = tableStyleIdOf(QString::fromUtf8(found->properties));
    kept.properties = asRead.properties && writable(found->properties)
                      && (style.isEmpty() || sourceDefinesStyle(style));
    kept.grid = asRead.grid && writable(found->grid);
    // Each row kept holds the cells it was read with, between the grid
    // columns it was read leaving empty; a row whose cells changed in number
    // or span (a column put in, cells merged) keeps its own markup too, its
    // properties counting the columns it leaves empty anew.
    const int cols = table.columnCount();
    const auto rowStands = [&](int r, const BxDocxSourceRow &row) {
        int c = 0;
        while (c < cols && table.cellAt(r, c)->extras->gridPlaceholder)
            ++c;
        if (c != std::min(row.gridBefore, cols) && !asRead.cellsChanged.value(r))
            return false;
        int cells = 0;
        while (c < cols && !table.cellAt(r, c)->extras->gridPlaceholder) {
            ++cells;
            c += std::max(table.cellAt(r, c)->colSpan, 1);
        }
        while (c < cols && table.cellAt(r, c)->extras->gridPlaceholder)
            ++c;
        return c >= cols && (cells == row.cells || asRead.cellsChanged.value(r))
               && std::all_of(row.leading.cbegin(), row.leading.cend(), writable);
    };
    kept.rows = QList<const BxDocxSourceRow *>(table.rowCount(), nullptr);
    bool anyRow = false;
    for (int r = 0; r < table.rowCount() && r < asRead.rows.size(); ++r) {
        const int read = asRead.rows.at(r);
        if (read < 0 || read >= found->rows.size() || !rowStands(r, found->rows.at(read)))
            continue;
        kept.rows[r] = &found->rows.at(read);
        anyRow = true;
    }
    // A table as read but for a row whose markup cannot be kept is written
    // wholly from the model, as a table with no part left as read.
    if (asRead.whole && !(kept.properties && kept.grid && !kept.rows.contains(nullptr)))
        return {};
    if (!kept.properties && !kept.grid && !anyRow)
        return {};
    kept.source = &*found;
    sourceTablesWritten.insert(asRead.offset);
    return kept;
}

void BxDocxWriterPrivate::writeTable(QXmlStreamWriter &xml, const BxTable &table, int depth)
{
    // What of the table stands as read, worked out once for the kept markup
    // and the content controls alike.
    const BxDocxTableAsRead asRead = docxSourceTableAsRead(table);
    const KeptTable kept = keptSourceTable(table, asRead);
    xml.writeStartElement(W, QStringLiteral("tbl"));
    if (kept.properties)
        writeKeptXml(xml, kept.source->properties);
    else
        writeTableProperties(xml, table);
    if (kept.grid) {
        writeKeptXml(xml, kept.source->grid);
    } else {
        xml.writeStartElement(W, QStringLiteral("tblGrid"));
        for (int i = 0; i < table.columnCount(); ++i) {
            xml.writeEmptyElement(W, QStringLiteral("gridCol"));
            if (i < table.columnWidths.size())
                xml.writeAttribute(W, QStringLiteral("w"),
                                   QString::number(twipsFromPoints(table.columnWidths.at(i))));
        }
        xml.writeEndElement();
    }
    const BxDocxTableRowRules rules = tableRowRules(table);
    // The content controls the file set around rows, cells and blocks of
    // this table are written around them again.
    // A row, and what its cells hold, is known as the row read it still is,
    // wherever rows were put in or taken out before it.
    const int savedTable = currentSourceTable;
    const QList<int> savedReadRows = std::exchange(currentReadRows, QList<int>());
    currentSourceTable = sourceTableOf(xml, table, asRead);
    ControlCursor rowControls;
    if (currentSourceTable >= 0) {
        const SourceTable &read = sourceTables.at(currentSourceTable);
        currentReadRows = readRowsOf(table, asRead, read.rows);
        rowControls = controlsOf(SourceControl::Rows, currentSourceTable, -1, -1);
        rowControls.fewer = std::max(0, read.rows - table.rowCount());
    }
    const std::vector<RowMerge> outerMerges = std::exchange(rowMerges, std::vector<RowMerge>(size_t(table.columnCount())));
    const BxTableProperties *outerTable = std::exchange(rowTable, &table.properties);
    for (int r = 0; r < table.rowCount(); ++r) {
        QString rowWords;
        QString rowId;
        if (!rowControls.controls.isEmpty()) {
            for (int c = 0; c < table.columnCount(); ++c)
                rowWords += wordsOfCell(table.cellAt(r, c));
            const int read = currentReadRows.value(r, -1);
            rowId = read >= 0 ? sourceTables.at(currentSourceTable).rowIds.value(read) : QString();
        }
        beginControls(xml, rowControls, rowWords, rowId);
        writeTableRow(xml, table, r, rules, depth, kept.rows.value(r));
        endControls(xml, rowControls, rowWords, rowId);
    }
    endAllControls(xml, rowControls);
    currentSourceTable = savedTable;
    currentReadRows = savedReadRows;
    rowMerges = outerMerges;
    rowTable = outerTable;
    xml.writeEndElement();
}

// Word before 2013, and LibreOffice reading a file that names no later
// layout, measure a table's indent from the margin to the words of its first
// cell; later Word to the table's left line, where the page draws it.
std::optional<double> BxDocxWriterPrivate::tableIndent(const BxTable &table) const
{
    if (table.properties.alignment != 0 || table.rowCount() == 0 || table.columnCount() == 0)
        return std::nullopt;
    double indent = table.properties.indent;
    if (!tableIndentPlacesLine) {
        const BxTableCell *first = table.cellAt(0, 0);
        if (first && !first->extras->gridPlaceholder) {
            // The margin the cell is written with; where Word's own is
            // left to it, the one the page drew.
            const WrittenCellMargin margin = writtenCellMargin(
                *first, table.properties.defaultCellMarginStated ? &table.properties : nullptr, 4);
            indent += margin.points >= 0 ? margin.points : first->paddingLeft;
        }
    }
    if (!std::isfinite(indent))
        return std::nullopt;
    indent = qBound(-BxTableProperties::MaxIndent, indent, BxTableProperties::MaxIndent);
    if (twipsFromPoints(indent) == 0)
        return std::nullopt;
    return indent;
}

// A table standing off the flow with the text round it is a floating
// table: its place against the page, the margins or the paragraph after
// it, and the distances the text keeps from it. Its offset is measured to
// the words of its first cell.
void BxDocxWriterPrivate::writeFloatingTablePlace(QXmlStreamWriter &xml, const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    const QHash<QString, QString> frame = keptAttributeMap(p.frameRaw);
    const QString wrap = frame.value(QStringLiteral("textWrap"));
    if (p.treatAsChar
        || (wrap != QLatin1String("SQUARE") && wrap != QLatin1String("TIGHT") && wrap != QLatin1String("THROUGH")))
        return;
    const QHash<QString, QString> pos = keptAttributeMap(p.floatPosRaw);
    // A table of another format anchored to a paragraph stands after its
    // paragraph there: Word's would measure from the one after it.
    const auto againstPage = [&pos](const char *name) {
        const QString relation = pos.value(QLatin1String(name));
        return relation == QLatin1String("PAGE") || relation == QLatin1String("PAPER");
    };
    if (!floatsFromParagraphAfter(p) && (!againstPage("vertRelTo") || !againstPage("horzRelTo")))
        return;
    const BxTableCell *first = table.rowCount() > 0 && table.columnCount() > 0 ? table.cellAt(0, 0) : nullptr;
    const double firstCellPadding = first && !first->extras->gridPlaceholder ? first->paddingLeft : 0.0;
    xml.writeEmptyElement(W, QStringLiteral("tblpPr"));
    const QStringList margins = frame.value(QStringLiteral("outMargin")).split(QLatin1Char(','));
    if (margins.size() == 4) {
        const char *const names[] = {"leftFromText", "rightFromText", "topFromText", "bottomFromText"};
        for (int i = 0; i < 4; ++i) {
            const double points = margins.at(i).toDouble() / 100.0;
            if (std::isfinite(points) && points > 0)
                xml.writeAttribute(W, QLatin1String(names[i]),
                                   QString::number(twipsFromPoints(qMin(points, BxTableProperties::MaxIndent))));
        }
    }
    const auto anchor = [](const QString &relation) {
        if (relation == QLatin1String("PAPER"))
            return QStringLiteral("page");
        if (relation == QLatin1String("PAGE"))
            return QStringLiteral("margin");
        return QStringLiteral("text");
    };
    xml.writeAttribute(W, QStringLiteral("vertAnchor"), anchor(pos.value(QStringLiteral("vertRelTo"))));
    xml.writeAttribute(W, QStringLiteral("horzAnchor"), anchor(pos.value(QStringLiteral("horzRelTo"))));
    const auto offset = [](double points) {
        return QString::number(twipsFromPoints(std::isfinite(points) ? qBound(-BxTableProperties::MaxIndent, points,
                                                                             BxTableProperties::MaxIndent)
                                                                     : 0.0));
    };
    const QString horzAlign = pos.value(QStringLiteral("horzAlign"));
    if (horzAlign == QLatin1String("CENTER") || horzAlign == QLatin1String("RIGHT")
        || horzAlign == QLatin1String("INSIDE") || horzAlign == QLatin1String("OUTSIDE"))
        xml.writeAttribute(W, QStringLiteral("tblpXSpec"), horzAlign.toLower());
    else
        xml.writeAttribute(W, QStringLiteral("tblpX"), offset(p.floatHorzOffset + firstCellPadding));
    const QString vertAlign = pos.value(QStringLiteral("vertAlign"));
    if (vertAlign == QLatin1String("CENTER") || vertAlign == QLatin1String("BOTTOM")
        || vertAlign == QLatin1String("INSIDE") || vertAlign == QLatin1String("OUTSIDE"))
        xml.writeAttribute(W, QStringLiteral("tblpYSpec"), vertAlign.toLower());
    else
        xml.writeAttribute(W, QStringLiteral("tblpY"), offset(p.floatVertOffset));
    if (pos.value(QStringLiteral("allowOverlap")) == QLatin1String("0")) {
        xml.writeEmptyElement(W, QStringLiteral("tblOverlap"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("never"));
    }
}

void BxDocxWriterPrivate::writeTableProperties(QXmlStreamWriter &xml, const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    const std::optional<double> indent = tableIndent(table);
    xml.writeStartElement(W, QStringLiteral("tblPr"));
    // The style a Word table named stays named while the file defines it.
    if (sourceIsDocx && !p.styleRaw.isEmpty() && sourceDefinesStyle(tableStyleIdOf(p.styleRaw)))
        writeKeptXml(xml, p.styleRaw.toUtf8());
    writeFloatingTablePlace(xml, table);
    xml.writeEmptyElement(W, QStringLiteral("tblW"));
    if (p.preferredWidth != 0) {
        if (p.preferredWidthPercent) {
            xml.writeAttribute(W, QStringLiteral("w"), QString::number(roundHalfAway(p.preferredWidth * 50.0)));
            xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("pct"));
        } else {
            xml.writeAttribute(W, QStringLiteral("w"), QString::number(twipsFromPoints(p.preferredWidth)));
            xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
        }
    } else {
        xml.writeAttribute(W, QStringLiteral("w"), QStringLiteral("0"));
        xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("auto"));
    }
    if (p.alignment == 1 || p.alignment == 2) {
        xml.writeEmptyElement(W, QStringLiteral("jc"));
        xml.writeAttribute(W, QStringLiteral("val"), p.alignment == 1 ? QStringLiteral("center") : QStringLiteral("right"));
    }
    if (p.cellSpacing > 0)
        writeTwipsWidth(xml, QStringLiteral("tblCellSpacing"), p.cellSpacing);
    if (indent)
        writeTwipsWidth(xml, QStringLiteral("tblInd"), *indent);
    if (p.borderTop.isPresent() || p.borderLeft.isPresent() || p.borderBottom.isPresent() || p.borderRight.isPresent()
        || p.borderInsideH.isPresent() || p.borderInsideV.isPresent()) {
        xml.writeStartElement(W, QStringLiteral("tblBorders"));
        writeTableBorder(xml, QStringLiteral("top"), p.borderTop);
        writeTableBorder(xml, QStringLiteral("left"), p.borderLeft);
        writeTableBorder(xml, QStringLiteral("bottom"), p.borderBottom);
        writeTableBorder(xml, QStringLiteral("right"), p.borderRight);
        writeTableBorder(xml, QStringLiteral("insideH"), p.borderInsideH);
        writeTableBorder(xml, QStringLiteral("insideV"), p.borderInsideV);
        xml.writeEndElement();
    }
    if (!p.autofit) {
        xml.writeEmptyElement(W, QStringLiteral("tblLayout"));
        xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("fixed"));
    }
    // Stated margins are written even when all are zero: that is not the
    // margin a table gets without them.
    if (p.defaultCellMarginStated) {
        xml.writeStartElement(W, QStringLiteral("tblCellMar"));
        writeTwipsWidth(xml, QStringLiteral("top"), p.defaultCellMarginTop);
        writeTwipsWidth(xml, QStringLiteral("left"), p.defaultCellMarginLeft);
        writeTwipsWidth(xml, QStringLiteral("bottom"), p.defaultCellMarginBottom);
        writeTwipsWidth(xml, QStringLiteral("right"), p.defaultCellMarginRight);
        xml.writeEndElement();
    }
    const bool keptLook = sourceIsDocx && !p.lookRaw.isEmpty()
                          && (p.lookRaw == kNoKeptProperties || writeKeptXml(xml, p.lookRaw.toUtf8()));
    if (!keptLook) {
        xml.writeEmptyElement(W, QStringLiteral("tblLook"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("04A0"));
    }
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeTableRow(QXmlStreamWriter &xml, const BxTable &table, int r,
                                        const BxDocxTableRowRules &rules, int depth,
                                        const BxDocxSourceRow *source)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    xml.writeStartElement(W, QStringLiteral("tr"));
    const bool height = r < table.rowHeights.size() && table.rowHeights.at(r) > 0;
    const bool header = r < rules.repeatedRows;
    const bool keep = rules.keep == BxDocxTableRowRules::KeepAll
                      || (rules.keep == BxDocxTableRowRules::KeepByCells
                          && rowCellsAny(table, r, &BxTableCell::cantSplit));
    // Blank cells at either end of a DOCX row stand for grid columns the row
    // leaves empty (the reader's cells for gridBefore and short rows).
    auto blank = [&](int c) {
        const BxTableCell *cell = table.cellAt(r, c);
        return cell && cell->colSpan == 1 && cell->rowSpan == 1 && cell->blocks.empty();
    };
    int before = 0;
    int after = 0;
    if (source) {
        // The row's own grid columns left empty, which its markup states:
        // where a column put in or taken out changed how many, its
        // properties count them anew.
        while (before < cols && table.cellAt(r, before)->extras->gridPlaceholder)
            ++before;
        while (after < cols - before && table.cellAt(r, cols - 1 - after)->extras->gridPlaceholder)
            ++after;
        const bool recount = before != source->gridBefore || (source->gridAfter > 0 && after != source->gridAfter);
        const auto widthOf = [&](int from, int to) {
            double points = 0;
            for (int c = from; c < to && c < table.columnWidths.size(); ++c)
                points += table.columnWidths.at(c);
            return points;
        };
        writeKeptAttributesOnce(xml, source->attributes);
        for (qsizetype i = 0; i < source->leading.size(); ++i) {
            if (recount && i == source->properties)
                writeKeptXml(xml, withSkippedColumns(source->leading.at(i), before, widthOf(0, before), after,
                                                     widthOf(cols - after, cols), source->gridAfter > 0));
            else
                writeKeptXml(xml, source->leading.at(i));
        }
        if (recount && source->properties < 0) {
            xml.writeStartElement(W, QStringLiteral("trPr"));
            xml.writeEmptyElement(W, QStringLiteral("gridBefore"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(before));
            xml.writeEndElement();
        }
    } else if (sourceIsDocx) {
        while (before < cols && blank(before))
            ++before;
        while (after < cols - before && blank(cols - 1 - after))
            ++after;
        if (before == cols)
            before = 0;
    }
    if (!source && (height || header || keep || before > 0 || after > 0)) {
        xml.writeStartElement(W, QStringLiteral("trPr"));
        if (before > 0) {
            xml.writeEmptyElement(W, QStringLiteral("gridBefore"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(before));
        }
        if (after > 0) {
            xml.writeEmptyElement(W, QStringLiteral("gridAfter"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(after));
        }
        if (keep)
            xml.writeEmptyElement(W, QStringLiteral("cantSplit"));
        if (header)
            xml.writeEmptyElement(W, QStringLiteral("tblHeader"));
        if (height) {
            xml.writeEmptyElement(W, QStringLiteral("trHeight"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(twipsFromPoints(table.rowHeights.at(r))));
            xml.writeAttribute(W, QStringLiteral("hRule"), table.rowHeightExact(r) ? QStringLiteral("exact")
                                                                                   : QStringLiteral("atLeast"));
        }
        xml.writeEndElement();
    }
    const BxTableProperties &p = table.properties;
    // The controls of the row read this row is; a row put in has none.
    const int readRow = currentReadRows.value(r, -1);
    const int sourceTable = readRow >= 0 ? currentSourceTable : -1;
    ControlCursor cellGroups;
    if (sourceTable >= 0)
        cellGroups = controlsOf(SourceControl::Cells, sourceTable, readRow, -1);
    // The cells this row writes, to tell whether it holds the cells read.
    int cellsNow = 0;
    for (int k = before; k < cols - after; ++cellsNow)
        k += std::max(table.cellAt(r, k) ? table.cellAt(r, k)->colSpan : 1, 1);
    int nextReadCell = 0;
    int c = before;
    int written = before + after;
    int cellsWritten = 0;
    while (c < cols - after) {
        const BxTableCell *cell = table.cellAt(r, c);
        ++written;
        // A control around cells holds the cell of the words it held.
        const QString cellWords = cellGroups.controls.isEmpty() ? QString() : wordsOfCell(cell);
        beginControls(xml, cellGroups, cellWords, QString());
        ControlCursor blockControls;
        const int readCell =
            sourceTable >= 0 ? readCellOf(sourceTable, readRow, nextReadCell, cellsWritten, cellsNow, cell) : -1;
        if (readCell >= 0) {
            nextReadCell = readCell + 1;
            blockControls = controlsOf(SourceControl::Blocks, sourceTable, readRow, readCell);
            const int read = sourceTables.at(sourceTable).cellBlocks.value({readRow, readCell}, 0);
            blockControls.fewer = cell ? std::max(0, read - int(cell->blocks.size())) : 0;
        }
        ControlCursor *const savedCell = std::exchange(cellControls, sourceTable >= 0 ? &blockControls : nullptr);
        ++cellsWritten;
        RowMerge &merge = rowMerges[size_t(c)];
        const int mergeSpan = merge.rowsLeft > 0 ? std::clamp(merge.cell->colSpan, 1, cols - c) : 0;
        if (cell && cell->rowSpan == 0 && mergeSpan > 0 && cell->colSpan != mergeSpan) {
            // A place covered by the cell above that spans down to it, which
            // the model marks only as covered: Word wants a continuation cell
            // as wide as that cell in every row it covers, with its look.
            BxTableCell continuation;
            continuation.rowSpan = 0;
            continuation.colSpan = mergeSpan;
            continuation.borderTop = merge.cell->borderTop;
            continuation.borderLeft = merge.cell->borderLeft;
            continuation.borderBottom = merge.cell->borderBottom;
            continuation.borderRight = merge.cell->borderRight;
            continuation.bgColor = merge.cell->bgColor;
            continuation.verticalAlign = merge.cell->verticalAlign;
            --merge.rowsLeft;
            cellEdgeBorders[0] = p.borderInsideH;
            cellEdgeBorders[1] = c == 0 ? p.borderLeft : p.borderInsideV;
            cellEdgeBorders[2] = r < rows - 1 ? p.borderInsideH : p.borderBottom;
            cellEdgeBorders[3] = c + mergeSpan < cols ? p.borderInsideV : p.borderRight;
            writeTableCell(xml, continuation, depth);
            for (BxBorderLine &line : cellEdgeBorders)
                line = BxBorderLine();
            c += mergeSpan;
        } else if (cell && cell->colSpan >= 1) {
            if (cell->rowSpan > 1)
                merge = {cell, std::min(cell->rowSpan, rows - r) - 1};
            else if (cell->rowSpan == 0 && merge.rowsLeft > 0)
                --merge.rowsLeft;
            else
                merge = {};
            cellEdgeBorders[0] = r == 0 ? p.borderTop : p.borderInsideH;
            cellEdgeBorders[1] = c == 0 ? p.borderLeft : p.borderInsideV;
            cellEdgeBorders[2] = r + qMax(cell->rowSpan, 1) - 1 < rows - 1 ? p.borderInsideH : p.borderBottom;
            cellEdgeBorders[3] = c + cell->colSpan < cols ? p.borderInsideV : p.borderRight;
            writeTableCell(xml, *cell, depth);
            for (BxBorderLine &line : cellEdgeBorders)
                line = BxBorderLine();
            c += cell->colSpan;
        } else {
            xml.writeStartElement(W, QStringLiteral("tc"));
            xml.writeEmptyElement(W, QStringLiteral("p"));
            xml.writeEndElement();
            c += 1;
        }
        cellControls = savedCell;
        endControls(xml, cellGroups, cellWords, QString());
    }
    endAllControls(xml, cellGroups);
    if (table.phantomColumns > 0 && written < cols) {
        const BxTableRowFloor *floor = nullptr;
        for (const BxTableRowFloor &f : table.rowFloors) {
            if (f.row == r) {
                floor = &f;
                break;
            }
        }
        while (written < cols) {
            xml.writeStartElement(W, QStringLiteral("tc"));
            xml.writeStartElement(W, QStringLiteral("tcPr"));
            xml.writeStartElement(W, QStringLiteral("tcMar"));
            if (floor)
                writeTwipsWidth(xml, QStringLiteral("top"), floor->top);
            writeTwipsWidth(xml, QStringLiteral("left"), table.phantomColumnWidth * 0.5);
            if (floor)
                writeTwipsWidth(xml, QStringLiteral("bottom"), floor->bottom);
            writeTwipsWidth(xml, QStringLiteral("right"), table.phantomColumnWidth * 0.5);
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEmptyElement(W, QStringLiteral("p"));
            xml.writeEndElement();
            ++written;
        }
    }
    xml.writeEndElement();
}

// The drawing shapes of a cell that stand among a paragraph's words there,
// by the index of that paragraph: those the file set in the paragraph's line
// or floating from it, and Word's drawings kept as read, as in the body.
QHash<size_t, QList<const BxBlock *>>
BxDocxWriterPrivate::shapesAmongWords(const std::vector<std::unique_ptr<BxBlock>> &blocks) const
{
    QHash<size_t, QList<const BxBlock *>> found;
    const auto standsAmongWords = [&](size_t i, int anchor) {
        const BxBlock *block = blocks[i].get();
        if (block && block->type() == BxBlockType::Connector && block->extras->textAnchor == anchor)
            return true;
        // So do the members of a group written as one, which goes where
        // the first of them stands.
        if (block && block->extras->textAnchor == anchor && wordGroupOf(*block))
            return true;
        if (!block || block->type() != BxBlockType::Shape || block->extras->textAnchor != anchor)
            return false;
        const auto &shape = static_cast<const BxShape &>(*block);
        return keptShapeHolds(shape) || drawsAsWordShape(shape);
    };
    const auto sharesAnchor = [&](size_t i, int anchor) {
        const BxBlock *other = blocks[i].get();
        return other && other->type() != BxBlockType::Paragraph && other->extras->textAnchor == anchor;
    };
    for (size_t k = 0; k < blocks.size(); ++k) {
        const BxBlock *block = blocks[k].get();
        if (!block || block->type() != BxBlockType::Paragraph || block->extras->textAnchor == 0
            || noteBodyBlocks.contains(block))
            continue;
        const int anchor = block->extras->textAnchor;
        QList<const BxBlock *> shapes;
        for (size_t i = k; i-- > 0 && sharesAnchor(i, anchor);) {
            if (standsAmongWords(i, anchor))
                shapes.prepend(blocks[i].get());
        }
        for (size_t i = k + 1; i < blocks.size() && sharesAnchor(i, anchor); ++i) {
            if (standsAmongWords(i, anchor))
                shapes.append(blocks[i].get());
        }
        if (!shapes.isEmpty())
            found.insert(k, shapes);
    }
    return found;
}

void BxDocxWriterPrivate::writeTableCell(QXmlStreamWriter &xml, const BxTableCell &cell, int depth)
{
    const auto textBoxParagraph = [&](const BxParagraph &paragraph) {
        ++paragraphDepth;
        writeParagraph(xml, paragraph, -1, -1);
        --paragraphDepth;
    };
    xml.writeStartElement(W, QStringLiteral("tc"));
    writeCellProperties(xml, cell);
    bool lastIsTable = false;
    bool somethingWritten = false;
    const auto &blocks = cell.blocks;
    const QHash<size_t, QList<const BxBlock *>> amongWords = shapesAmongWords(blocks);
    QSet<const BxBlock *> claimed;
    for (const QList<const BxBlock *> &shapes : amongWords)
        claimed.unite(QSet<const BxBlock *>(shapes.cbegin(), shapes.cend()));
    ControlCursor *const controls = cellControls;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks[i].get();
        if (!block || claimed.contains(block))
            continue;
        lastIsTable = block->type() == BxBlockType::Table;
        beginBlockControls(xml, controls, *block);
        switch (block->type()) {
        case BxBlockType::Paragraph:
            if (noteBodyBlocks.contains(block))
                break;
            paragraphAnchoredImages = amongWords.value(i);
            writeParagraph(xml, *static_cast<const BxParagraph *>(block), -1, -1);
            somethingWritten = true;
            break;
        case BxBlockType::Table: {
            if (depth + 1 >= kMaxTableDepth)
                break;
            writeTable(xml, *static_cast<const BxTable *>(block), depth + 1);
            somethingWritten = true;
            for (size_t j = i + 1; j < blocks.size(); ++j) {
                if (!blocks[j])
                    continue;
                if (blocks[j]->type() == BxBlockType::Table)
                    writeTableSpacer(xml);
                break;
            }
            break;
        }
        case BxBlockType::Image: {
            // A picture of a Word group goes with the group, as one drawing.
            if (writeGroupParagraph(xml, *block, textBoxParagraph)) {
                somethingWritten = true;
                break;
            }
            QList<const BxBlock *> group = {block};
            while (block->extras->anchorGroup >= 1 && i + 1 < blocks.size() && blocks[i + 1]
                   && blocks[i + 1]->type() == BxBlockType::Image && blocks[i + 1]->extras->anchorGroup == block->extras->anchorGroup) {
                ++i;
                group.append(blocks[i].get());
            }
            writePictureParagraph(xml, group, textBoxParagraph);
            somethingWritten = true;
            break;
        }
        // Drawing shapes in a paragraph of their own, written as the body's
        // are: Word's drawing of their kind with its VML fallback.
        case BxBlockType::Shape:
            if (!writeGroupParagraph(xml, *block, textBoxParagraph))
                writeShape(xml, *static_cast<const BxShape *>(block), textBoxParagraph);
            somethingWritten = true;
            break;
        case BxBlockType::ShapeGroup:
            for (const auto &member : static_cast<const BxShapeGroup *>(block)->members) {
                if (member) {
                    writeShape(xml, *member, textBoxParagraph);
                    somethingWritten = true;
                }
            }
            break;
        // Code and equations are content of the cell like any paragraph.
        case BxBlockType::CodeBlock: {
            const auto *code = static_cast<const BxCodeBlock *>(block);
            writeCodeBlock(xml, code->code, code->language);
            somethingWritten = true;
            break;
        }
        case BxBlockType::MathBlock:
            // The equation's own paragraph, as in the body.
            writeMathBlock(xml, static_cast<const BxMathBlock *>(block)->latex);
            somethingWritten = true;
            break;
        case BxBlockType::HorizontalRule:
            writeHorizontalRule(xml);
            somethingWritten = true;
            break;
        case BxBlockType::Connector:
            writeConnector(xml, *static_cast<const BxConnector *>(block));
            somethingWritten = true;
            break;
        default:
            break;
        }
        endBlockControls(xml, controls, *block);
    }
    if (controls)
        endAllControls(xml, *controls);
    if (!somethingWritten || lastIsTable)
        xml.writeEmptyElement(W, QStringLiteral("p"));
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeCellProperties(QXmlStreamWriter &xml, const BxTableCell &cell)
{
    // A Word cell whose properties stand is written with them as read: the
    // rules its table's style draws stay the style's.
    if (sourceIsDocx && !cell.extras->propertiesRaw.isEmpty()
        && cell.extras->propertiesKey == cellPropertiesKey(cell)
        && (cell.extras->propertiesRaw == kNoKeptProperties
            || writeKeptXml(xml, cell.extras->propertiesRaw.toUtf8())))
        return;
    // One whose span or width alone changed keeps the rest as read.
    if (sourceIsDocx) {
        const QByteArray respanned = respannedCellProperties(cell);
        if (!respanned.isEmpty() && writeKeptXml(xml, respanned))
            return;
    }
    xml.writeStartElement(W, QStringLiteral("tcPr"));
    if (cell.preferredWidth > 0)
        writeTwipsWidth(xml, QStringLiteral("tcW"), cell.preferredWidth);
    if (cell.colSpan > 1) {
        xml.writeEmptyElement(W, QStringLiteral("gridSpan"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(cell.colSpan));
    }
    if (cell.rowSpan > 1) {
        xml.writeEmptyElement(W, QStringLiteral("vMerge"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("restart"));
    } else if (cell.rowSpan == 0) {
        xml.writeEmptyElement(W, QStringLiteral("vMerge"));
    }
    const BxBorderLine *own[4] = {&cell.borderTop, &cell.borderLeft, &cell.borderBottom, &cell.borderRight};
    bool any = false;
    for (int i = 0; i < 4; ++i)
        any = any || own[i]->isPresent() || cellEdgeBorders[i].isPresent();
    if (any) {
        static const char *const sides[] = {"top", "left", "bottom", "right"};
        xml.writeStartElement(W, QStringLiteral("tcBorders"));
        for (int i = 0; i < 4; ++i) {
            if (own[i]->isPresent()) {
                writeTableBorder(xml, QLatin1String(sides[i]), *own[i]);
            } else if (cellEdgeBorders[i].isPresent()) {
                xml.writeEmptyElement(W, QLatin1String(sides[i]));
                xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("nil"));
            }
        }
        xml.writeEndElement();
    }
    if (cell.bgColor.isValid()) {
        xml.writeEmptyElement(W, QStringLiteral("shd"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("clear"));
        xml.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        xml.writeAttribute(W, QStringLiteral("fill"), hexColor(cell.bgColor));
    }
    const BxTableProperties *table = rowTable && rowTable->defaultCellMarginStated ? rowTable : nullptr;
    auto wanted = [&](int side) { return writtenCellMargin(cell, table, side).own; };
    if (wanted(1) || wanted(2) || wanted(4) || wanted(8)) {
        xml.writeStartElement(W, QStringLiteral("tcMar"));
        auto side = [&](const char *name, double value, int bit) {
            if (wanted(bit))
                writeTwipsWidth(xml, QLatin1String(name), value);
        };
        side("top", cell.paddingTop, 1);
        side("left", cell.paddingLeft, 4);
        side("bottom", cell.paddingBottom, 2);
        side("right", cell.paddingRight, 8);
        xml.writeEndElement();
    }
    if (cell.verticalAlign == 1 || cell.verticalAlign == 2) {
        xml.writeEmptyElement(W, QStringLiteral("vAlign"));
        xml.writeAttribute(W, QStringLiteral("val"), cell.verticalAlign == 1 ? QStringLiteral("center")
                                                                             : QStringLiteral("bottom"));
    }
    xml.writeEndElement();
}

} // namespace brixo::Docx
