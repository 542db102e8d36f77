/*
 * Handles the end of an element while HTML is read into a document. closeElement first stores the
 * pending text as a run in the open table cell or the current paragraph, then turns the gathered
 * runs into the block the tag stands for, and last drops the element's inline context and rebuilds
 * the character format from the one below. Tables pass through closeRow, closeCell and closeTable,
 * which extend cellRuns and tableRows in parallel and then build the table from them. The steps
 * share the pass state and the parser's fields, so their order matters.
 */
#include "formats/html/bxhtmlparser_p.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

// Emptying the list matters: runs left in it would come out again in the next paragraph. Only the
// text survives, so code and formulas lose their character formats.
QString joinedText(QList<BxRun> &runs)
{
    QString text;
    for (const BxRun &run : runs)
        text += run.text;
    runs.clear();
    return text;
}

// Sets the format anew from the context instead of undoing the ended element's changes, so nested
// elements need no record of what they altered. Zero in fontSize or charWidth means unset and
// gives the default size and 100 percent; code overrides the font family.
void rebuildCharFormat(const BxHtmlInlineContext &t, BxCharFormat &f)
{
    f.bold = t.bold;
    f.italic = t.italic;
    f.strikethrough = t.strike;
    f.verticalAlign = t.verticalAlign;
    f.underline = t.underline ? UnderlineSingle : UnderlineNone;
    f.fontFamily = t.code ? QStringLiteral("JetBrains Mono") : t.fontFamily;
    f.latinFontFamily = t.latinFontFamily;
    // An unset size is the model's default size, as for text before any element.
    f.fontSize = t.fontSize > 0 ? t.fontSize : BxCharFormat().fontSize;
    f.color = t.color;
    f.bgColor = t.bgColor;
    f.letterSpacing = t.letterSpacing;
    f.baselineOffset = t.baselineOffset;
    f.charWidth = t.charWidth > 0 ? t.charWidth : 100.0;
    f.allCaps = t.allCaps;
    f.smallCaps = t.smallCaps;
    f.hidden = t.hidden;
    f.charBorder = t.charBorder;
    f.charBorderColor = t.charBorderColor;
}

} // namespace

// Fills the end of a row with covered placeholders where cells from rows above still reach down.
// rowSpanCarry holds, per column, how many more rows are taken. With carry 0, 1, 0, 2 and
// currentColumn 1, last is 3: columns 1 to 3 get placeholders, the carry becomes 0, 0, 0, 1 and
// currentColumn 4. The gap at column 2 is covered too, since the row's lists cannot have holes.
void BxHtmlParser::Impl::closeRow(BxHtmlPassState &s)
{
    int last = -1;
    for (int c = rowSpanCarry.size() - 1; c >= currentColumn; --c) {
        if (rowSpanCarry.at(c) > 0) {
            last = c;
            break;
        }
    }
    if (last < 0)
        return;
    // Checked before the loop, so that a refusal adds nothing and cellRuns and tableRows stay in
    // step.
    if (!countTableCells(last - currentColumn + 1, last + 1))
        return;
    for (int c = currentColumn; c <= last; ++c) {
        s.cellRuns.last().append(QList<BxRun>());
        BxHtmlCell placeholder;
        placeholder.covered = true;
        tableRows.last().append(placeholder);
        if (rowSpanCarry.at(c) > 0)
            rowSpanCarry[c] -= 1;
    }
    currentColumn = last + 1;
}

// Needs an open cell, since the text goes to the last entry of the last row. That text becomes
// bold in a th or anywhere inside a thead, whatever its own style says.
void BxHtmlParser::Impl::closeCell(const QString &name, BxHtmlPassState &s)
{
    if (!s.pendingText.isEmpty()) {
        BxRun run;
        run.text = s.pendingText;
        run.charFormat = s.charFormat;
        if (name == QLatin1String("th") || s.inTableHead)
            run.charFormat->bold = true;
        s.cellRuns.last().last().append(run);
        s.pendingText.clear();
    }
    // A colSpan of 3 is followed by two covered placeholders, so that a cell's index in its row
    // stays equal to its table column.
    if (!tableRows.isEmpty() && !tableRows.last().isEmpty() && tableRows.last().last().colSpan > 1) {
        const int extra = tableRows.last().last().colSpan - 1;
        if (!countTableCells(extra, int(tableRows.last().size()) + extra))
            return;
        for (int k = 0; k < extra; ++k) {
            s.cellRuns.last().append(QList<BxRun>());
            BxHtmlCell placeholder;
            placeholder.covered = true;
            tableRows.last().append(placeholder);
        }
    }
}

// Builds the table from the collected rows, then returns to the enclosing table or to plain text.
// Building comes first, because the second half overwrites the fields it reads. If the cell budget
// refuses, no table is made, yet the state is still restored or reset.
void BxHtmlParser::Impl::closeTable(BxHtmlPassState &s)
{
    std::unique_ptr<BxTable> table;
    int columns = 0;
    for (const auto &row : s.cellRuns)
        columns = std::max(columns, int(row.size()));
    const int rows = int(s.cellRuns.size());
    // The product is taken in 64 bits, so that large row and column counts cannot overflow an int
    // before the budget sees them.
    if (rows > 0 && columns > 0 && BxDocumentBudget::takeCells(qint64(rows) * columns)) {
        table = std::make_unique<BxTable>(rows, columns);
        table->properties.defaultCellMarginTop = 2.0;
        table->properties.defaultCellMarginBottom = 2.0;
        table->properties.defaultCellMarginLeft = 5.0;
        table->properties.defaultCellMarginRight = 5.0;
        for (int r = 0; r < rows && r < table->rowCount(); ++r) {
            const auto &rowRuns = s.cellRuns.at(r);
            // Rows shorter than the widest are filled up with cells of span 0, the same mark that
            // covered cells get: in a table of three columns, a row of two has column 2 marked so.
            for (int c = int(rowRuns.size()); c < table->columnCount(); ++c) {
                BxTableCell *cell = table->cellAt(r, c);
                cell->rowSpan = 0;
                cell->colSpan = 0;
            }
            for (int c = 0; c < rowRuns.size() && c < table->columnCount(); ++c) {
                BxTableCell *cell = table->cellAt(r, c);
                const BxHtmlCell *record =
                    r < tableRows.size() && c < tableRows.at(r).size() ? &tableRows.at(r).at(c) : nullptr;
                if (record && record->covered) {
                    cell->rowSpan = 0;
                    cell->colSpan = 0;
                    continue;
                }
                // Starting with one empty list gives even an empty cell a paragraph. A run
                // consisting of just U+2029 separates paragraphs: "a", U+2029, "b" gives two, and
                // the separator itself is dropped.
                QList<QList<BxRun>> paragraphs{QList<BxRun>()};
                for (const BxRun &run : rowRuns.at(c)) {
                    if (run.text == QString(QChar(0x2029)))
                        paragraphs.append(QList<BxRun>());
                    else
                        paragraphs.last().append(run);
                }
                BxParaFormat format;
                if (record) {
                    if (record->bgColor.isValid())
                        cell->bgColor = record->bgColor;
                    cell->verticalAlign = record->verticalAlign;
                    cell->rowSpan = record->rowSpan;
                    cell->colSpan = record->colSpan;
                    cell->borderTop = record->borderTop;
                    cell->borderBottom = record->borderBottom;
                    cell->borderLeft = record->borderLeft;
                    cell->borderRight = record->borderRight;
                    cell->paddingTop = record->paddingTop;
                    cell->paddingBottom = record->paddingBottom;
                    cell->paddingLeft = record->paddingLeft;
                    cell->paddingRight = record->paddingRight;
                    cell->isHeader = record->isHeader;
                    format = record->paraFormat;
                    if (record->textAlign != 0)
                        format.alignment = record->textAlign;
                }
                for (const auto &runs : paragraphs) {
                    auto paragraph = std::make_unique<BxParagraph>();
                    paragraph->paraFormat = format;
                    paragraph->runs = runs;
                    cell->blocks.push_back(std::move(paragraph));
                }
                // A cell's blocks come in this order: text, nested tables, images. Nested tables
                // are cloned because the map holds them through shared pointers, which cannot hand
                // over ownership.
                const int key = htmlCellKey(r, c);
                for (const auto &nested : cellTables.value(key))
                    cell->blocks.push_back(nested->clone());
                for (const auto &image : cellImages.value(key))
                    cell->blocks.push_back(image->clone());
            }
        }
        BxTableProperties &p = table->properties;
        p.alignment = tableAlignment;
        p.cellSpacing = tableCellSpacing;
        p.preferredWidth = tablePreferredWidth;
        p.preferredWidthPercent = tableWidthPercent;
        p.repeatHeaderRows = tableHasHeader;
        if (!columnWidths.isEmpty())
            table->columnWidths = columnWidths;
        if (!rowHeights.isEmpty())
            table->rowHeights = rowHeights;
        p.borderTop = tableBorderTop;
        p.borderBottom = tableBorderBottom;
        p.borderLeft = tableBorderLeft;
        p.borderRight = tableBorderRight;
        p.borderInsideH = tableBorderInsideH;
        p.borderInsideV = tableBorderInsideV;
    }

    // An entry here means that the ended table was nested. A per-table field has to be put back
    // here, or the outer table would go on with the inner one's value.
    if (!savedTables.isEmpty()) {
        BxHtmlTableState saved = savedTables.takeLast();
        s.cellRuns = saved.cellRuns;
        tableRows = saved.tableRows;
        rowSpanCarry = saved.rowSpanCarry;
        currentColumn = saved.currentColumn;
        s.inTableHead = saved.inTableHead;
        tableAlignment = saved.tableAlignment;
        tableCellSpacing = saved.tableCellSpacing;
        tablePreferredWidth = saved.tablePreferredWidth;
        tableWidthPercent = saved.tableWidthPercent;
        columnWidths = saved.columnWidths;
        rowHeights = saved.rowHeights;
        tableHasHeader = saved.tableHasHeader;
        tableBorderTop = saved.tableBorderTop;
        tableBorderBottom = saved.tableBorderBottom;
        tableBorderLeft = saved.tableBorderLeft;
        tableBorderRight = saved.tableBorderRight;
        tableBorderInsideH = saved.tableBorderInsideH;
        tableBorderInsideV = saved.tableBorderInsideV;
        tableCellBorder = saved.tableCellBorder;
        cellTables = saved.cellTables;
        cellImages = saved.cellImages;
        tableCellCount = saved.tableCellCount;
        s.inTable = true;
        if (table) {
            if (!s.cellRuns.isEmpty() && !s.cellRuns.last().isEmpty()) {
                // The restored cellRuns tells which outer cell is open: with two rows and three
                // cells in the second, the key is that of row 1, column 2. The block is picked up
                // under this key when the outer table ends.
                const int key = htmlCellKey(int(s.cellRuns.size()) - 1, int(s.cellRuns.last().size()) - 1);
                cellTables[key].push_back(std::shared_ptr<BxBlock>(std::move(table)));
            } else {
                s.targetSection->addBlock(std::move(table));
            }
        }
        return;
    }
    if (table)
        s.targetSection->addBlock(std::move(table));
    // The outermost table has ended: text goes to paragraphs again, and the values reset below
    // must not carry over into the next table.
    s.inTable = false;
    s.cellRuns.clear();
    tableRows.clear();
    rowSpanCarry.clear();
    currentColumn = 0;
    tableAlignment = 0;
    tableCellSpacing = 0.0;
    tablePreferredWidth = 0.0;
    tableWidthPercent = false;
    columnWidths.clear();
    rowHeights.clear();
    tableHasHeader = false;
    tableBorderTop = tableBorderBottom = tableBorderLeft = tableBorderRight = BxBorderLine();
    tableBorderInsideH = tableBorderInsideV = BxBorderLine();
    tableCellBorder = BxBorderLine();
    cellTables.clear();
    tableCellCount = 0;
}

// Runs after the element's text is stored and before its context is dropped, because it reads the
// name from that context and looks for the text among the runs.
void BxHtmlParser::Impl::closeAnchor(BxHtmlPassState &s)
{
    // An anchor with an id and no words is a bookmark at a point: it stands
    // on an empty run of its own.
    const QString &bookmark = s.contextStack.last().bookmarkName;
    // A name equal to the parent's was inherited from there and is not this element's own.
    if (bookmark.isEmpty() || s.contextStack.size() < 2
        || s.contextStack.at(s.contextStack.size() - 2).bookmarkName == bookmark)
        return;
    const bool inCell = s.inTable && !s.cellRuns.isEmpty() && !s.cellRuns.last().isEmpty();
    QList<BxRun> &runs = inCell ? s.cellRuns.last().last() : s.paragraphRuns;
    // A last run that carries the name shows that the anchor had words, so no point is needed.
    if (!runs.isEmpty() && runs.last().extras->bookmarkName == bookmark)
        return;
    BxRun point;
    point.charFormat = s.charFormat;
    point.extras.ref().bookmarkName = bookmark;
    runs.append(point);
}

void BxHtmlParser::Impl::closeElement(QXmlStreamReader &reader, BxHtmlPassState &s)
{
    const QString name = reader.name().toString().toLower();

    if (s.inTable && name == QLatin1String("tr") && !s.cellRuns.isEmpty() && !tableRows.isEmpty())
        closeRow(s);

    const bool cellEnd = s.inTable && !s.cellRuns.isEmpty() && !s.cellRuns.last().isEmpty()
                         && (name == QLatin1String("td") || name == QLatin1String("th"));
    if (cellEnd) {
        closeCell(name, s);
    } else {
        const bool toCell = s.inTable && !s.cellRuns.isEmpty() && !s.cellRuns.last().isEmpty()
                            && !s.pendingText.isEmpty();
        appendRun(s.pendingText, s.charFormat, toCell ? s.cellRuns.last().last() : s.paragraphRuns,
                  s.contextStack.last());
    }
    s.pendingText.clear();
    if (name == QLatin1String("a"))
        closeAnchor(s);

    // The test below 128 keeps to ASCII digits, as isDigit also accepts those of other scripts. An
    // hr fails on its second letter.
    const bool heading = name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1).isDigit()
                         && name.at(1).unicode() < 128;
    if (name == QLatin1String("p") || name == QLatin1String("div")) {
        if (name == QLatin1String("div") && inMathBlock) {
            QString text = joinedText(s.paragraphRuns);
            QString latex = text;
            // The double sign is tried first, because "$$x$$" also passes the single test and
            // would keep a pair; here mid(2, 1) gives x. The size checks stop the same sign from
            // counting as both opening and closing, as in a lone "$".
            if (text.size() >= 4 && text.startsWith(QLatin1String("$$")) && text.endsWith(QLatin1String("$$")))
                latex = text.mid(2, text.size() - 4).trimmed();
            else if (text.size() >= 2 && text.startsWith(QLatin1Char('$')) && text.endsWith(QLatin1Char('$')))
                latex = text.mid(1, text.size() - 2).trimmed();
            if (!latex.isEmpty()) {
                auto math = std::make_unique<BxMathBlock>();
                math->latex = latex;
                math->isInline = mathInline;
                s.targetSection->addBlock(std::move(math));
            }
            inMathBlock = false;
            mathInline = false;
            s.inBlock = false;
        } else if (s.inTable) {
            // The text is already among the cell's runs and closeTable makes the paragraphs, so
            // nothing is flushed here.
            s.headingLevel = 0;
            s.inBlock = false;
        } else {
            // An empty p is an empty paragraph; an empty div (the wrapper that
            // clean-up puts around a fragment among them) is none.
            flushParagraph(s.targetSection, s.paragraphRuns, s.headingLevel, s.inListItem, s.listOrdered,
                           s.listDepth, name == QLatin1String("p"));
            s.headingLevel = 0;
            s.inBlock = false;
        }
    } else if (heading || name == QLatin1String("blockquote")) {
        flushParagraph(s.targetSection, s.paragraphRuns, s.headingLevel, s.inListItem, s.listOrdered,
                       s.listDepth, false);
        s.headingLevel = 0;
        s.inBlock = false;
    } else if (name == QLatin1String("li")) {
        // An empty item yields a paragraph only while listItemEmpty is set; the flag is cleared
        // after use so that it does not count for the next item.
        flushParagraph(s.targetSection, s.paragraphRuns, s.headingLevel, s.inListItem, s.listOrdered,
                       s.listDepth, listItemEmpty);
        listItemEmpty = false;
        s.headingLevel = 0;
        s.inListItem = false;
        s.inBlock = false;
        ++listsAwaitingItem;
    } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
        s.listDepth -= 1;
        if (listsAwaitingItem > 0)
            --listsAwaitingItem;
        // Depth -1 means outside any list, 0 the outermost one. Ending an inner list keeps the
        // bullet and numbering types; leaving the outermost resets them, and a surplus end cannot
        // push the depth lower.
        if (s.listDepth < 0) {
            s.listDepth = -1;
            bulletType = 1;
            bulletCustomChar.clear();
            numberingType = 1;
        }
    } else if (name == QLatin1String("pre")) {
        if (preDepth > 0)
            --preDepth;
        const QString code = joinedText(s.paragraphRuns);
        if (!code.isEmpty()) {
            auto block = std::make_unique<BxCodeBlock>();
            block->code = code;
            if (!codeLanguage.isEmpty()) {
                block->language = codeLanguage;
                codeLanguage.clear();
            }
            block->showLineNumbers = codeShowLineNumbers;
            codeShowLineNumbers = false;
            s.targetSection->addBlock(std::move(block));
        }
        s.inBlock = false;
    } else if (name == QLatin1String("table")) {
        closeTable(s);
    } else if (name == QLatin1String("thead")) {
        s.inTableHead = false;
    } else if (name == QLatin1String("svg")) {
        if (skipDepth > 0)
            --skipDepth;
    } else if (name == QLatin1String("rt") || name == QLatin1String("rp")) {
        if (skipDepth > 0)
            --skipDepth;
    } else if (name == QLatin1String("head") || name == QLatin1String("style") || name == QLatin1String("script")
               || name == QLatin1String("title")) {
        if (skipDepth > 0)
            --skipDepth;
        // Their own text was never collected; the runs of the paragraph
        // around an inline script are that paragraph's and stay.
        s.pendingText.clear();
    }

    // The bottom context is the base for text outside the elements and stays, so that last() below
    // has an entry.
    if (s.contextStack.size() > 1) {
        const BxHtmlInlineContext top = s.contextStack.takeLast();
        if (top.preserveWhitespace && preDepth > 0)
            --preDepth;
    }
    // Must follow the storing of the text, which used the ended element's format. In
    // "<b>a<i>b</i>c</b>" the end of i brings back bold without italic for c.
    rebuildCharFormat(s.contextStack.last(), s.charFormat);
}

} // namespace brixo::Html
