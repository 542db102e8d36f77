/*
 * Turns one table element of an EPUB chapter into a BxTable and adds it to a section. The reader
 * is walked once to gather rows of pending cells, with covered entries holding the positions that
 * spans hide, because the grid's size is known only after the last row; the table is then made at
 * that size and the cells' blocks are cloned into it. Tables inside cells are read by recursion
 * through a temporary section. Meanwhile cellParagraphContent maps paragraph blocks, by address,
 * to their range in the chapter's text, so those entries have to follow the blocks into their
 * clones. Cells are charged to the document budget before they are read, and a refusal cuts the
 * table short or drops it.
 */
#include "formats/epub/bxepubparser_p.h"

#include "formats/html/bxhtmlcss.h"
#include "formats/html/bxhtmlsafety.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bxtable.h"
#include "package/bxvaluetext.h"

#include <QScopeGuard>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Epub {

namespace {

// The paragraph being built while a cell is read. It becomes a block only when addParagraph is
// called, so its format and runs can still grow until then.
struct CellParagraph
{
    BxParaFormat format;
    QList<BxRun> runs;
    // Where its inline content stands in the chapter's text, when known.
    qsizetype contentStart = -1;
    qsizetype contentEnd = -1;
};

// A cell as read, before the grid exists. It is copied along with its row, so its blocks are held
// by shared_ptr: the copies share the same blocks, and the addresses used as keys in
// paragraphContent stay good.
struct PendingCell
{
    // All text flushed in the cell, in paragraphs or not. It is used only when the cell ends up
    // with no paragraph.
    QString text;
    // The cell's paragraphs, pictures and nested tables in their order.
    std::vector<std::shared_ptr<BxBlock>> blocks;
    // Set by addParagraph alone. Pictures and nested tables don't set it, so a cell holding just a
    // picture still gets an empty paragraph in front of it.
    bool hasParagraph = false;
    // The content of the cell element in the chapter's text, when known.
    qsizetype contentStart = -1;
    qsizetype contentEnd = -1;
    // For each paragraph among `blocks`, where its inline content stands.
    QHash<const BxBlock *, QPair<qsizetype, qsizetype>> paragraphContent;
    QColor bgColor;
    // 0 unless the style says middle (1) or bottom (2).
    int verticalAlign = 0;
    int colSpan = 1;
    int rowSpan = 1;
    // True for a position hidden by a span. Such an entry carries no content; it keeps the index
    // in the row equal to the grid column.
    bool covered = false;
    bool isHeader = false;
    BxBorderLine borderTop;
    BxBorderLine borderBottom;
    BxBorderLine borderLeft;
    BxBorderLine borderRight;
    // The paddings are in points and stay at these values unless the cell's style gives its own.
    double paddingTop = 2.0;
    double paddingBottom = 2.0;
    double paddingLeft = 5.0;
    double paddingRight = 5.0;

    void addParagraph(const CellParagraph &paragraph)
    {
        auto block = std::make_shared<BxParagraph>();
        block->paraFormat = paragraph.format;
        block->runs = paragraph.runs;
        // The key is taken before the block is moved into the list, since the local pointer is
        // null afterwards. A negative start means the place is not known and nothing is recorded.
        if (paragraph.contentStart >= 0)
            paragraphContent.insert(block.get(), {paragraph.contentStart, paragraph.contentEnd});
        blocks.push_back(std::move(block));
        hasParagraph = true;
    }
};

double tableNumber(const QString &text)
{
    return decimalNumber(QStringView(text).trimmed());
}

// Reads a border from words in any order, such as "dashed 1.5pt #336699". Words that fit no form
// are ignored, and an empty value gives the default line.
BxBorderLine borderFromAttribute(const QString &value)
{
    BxBorderLine line;
    if (value.isEmpty())
        return line;
    // Tells an explicit "none", which is style 0 and must stay so, from a value that names no
    // style. "0.5pt #000000" names none and so becomes solid.
    bool styled = false;
    for (const QString &token : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int style = token == QLatin1String("none")     ? 0
                          : token == QLatin1String("solid")  ? 1
                          : token == QLatin1String("dotted") ? 2
                          : token == QLatin1String("dashed") ? 3
                          : token == QLatin1String("double") ? 4
                                                             : -1;
        if (style >= 0) {
            line.style = style;
            styled = true;
        } else if (token.startsWith(QLatin1Char('#'))) {
            line.color = QColor(token);
        } else if (token.endsWith(QLatin1String("pt"))) {
            line.width = tableNumber(token.chopped(2));
        }
    }
    if (!styled)
        line.style = BorderSolid;
    return line;
}

// Differs from borderFromAttribute in three ways: px widths are accepted, an invalid colour leaves
// the default one, and a missing style word leaves the line's default style instead of solid. The
// words are compared in lower case, so the caller lowers the value first. At 0.75pt to the px,
// "2px" gives 1.5.
BxBorderLine borderFromCss(const QString &value)
{
    BxBorderLine line;
    for (const QString &token : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("none"))
            line.style = 0;
        else if (token == QLatin1String("solid"))
            line.style = 1;
        else if (token == QLatin1String("dotted"))
            line.style = 2;
        else if (token == QLatin1String("dashed"))
            line.style = 3;
        else if (token == QLatin1String("double"))
            line.style = 4;
        else if (token.endsWith(QLatin1String("pt")))
            line.width = tableNumber(token.chopped(2));
        else if (token.endsWith(QLatin1String("px")))
            line.width = tableNumber(token.chopped(2)) * 0.75;
        else if (token.startsWith(QLatin1Char('#'))) {
            const QColor c(token);
            if (c.isValid())
                line.color = c;
        }
    }
    return line;
}

// The first match wins here, whereas the loops over cssDeclarations elsewhere let a later
// declaration overwrite an earlier one. A missing property gives a null string.
QString firstDeclaration(const QString &style, const char *property, bool lower)
{
    for (const auto &[name, value] : brixo::Html::cssDeclarations(style)) {
        if (name == QLatin1String(property))
            return lower ? value.toLower() : value;
    }
    return QString();
}

// Empty text counts as blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// Moves the recorded places of the paragraphs in `from`'s cells, to the
// blocks of `to` where `to` is its copy, or forgets them where `to` is
// null; no place is kept for a block that is gone.
void moveCellContent(QHash<const BxBlock *, QPair<qsizetype, qsizetype>> &content, const BxBlock &from,
                     const BxBlock *to)
{
    if (from.type() == BxBlockType::Paragraph) {
        const auto place = content.constFind(&from);
        if (place == content.constEnd())
            return;
        // Copied out before the erase, which makes the iterator unusable.
        const QPair<qsizetype, qsizetype> range = place.value();
        content.erase(place);
        if (to)
            content.insert(to, range);
        return;
    }
    // Pictures and other blocks have no recorded place. A copy of another type can't be matched
    // cell by cell, so nothing is moved to it.
    if (from.type() != BxBlockType::Table || (to && to->type() != BxBlockType::Table))
        return;
    const auto &table = static_cast<const BxTable &>(from);
    const auto *copy = static_cast<const BxTable *>(to);
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            const BxTableCell *copied = copy ? copy->cellAt(r, c) : nullptr;
            if (!cell)
                continue;
            // Blocks are paired with the copy's by position. One with no counterpart is passed on
            // with null, which drops its record.
            for (size_t k = 0; k < cell->blocks.size(); ++k)
                moveCellContent(content, *cell->blocks.at(k),
                                copied && k < copied->blocks.size() ? copied->blocks.at(k).get() : nullptr);
        }
    }
}

} // namespace

void BxEpubParser::Impl::parseTable(QXmlStreamReader &reader, BxSection *target, int depth)
{
    // The reader stands on the table's start tag here. The element must be consumed even when it
    // is too deep, because the caller goes on reading from behind its end tag.
    if (depth >= MaxTableDepth) {
        reader.skipCurrentElement();
        return;
    }
    const QXmlStreamAttributes tableAttributes = reader.attributes();
    int alignment = 0;
    double cellSpacing = 0.0;
    double preferredWidth = 0.0;
    bool percent = false;
    {
        // The margins are judged together after the loop, since they may come in either order.
        // Both auto gives alignment 1, left auto with right exactly "0" gives 2, and the rest
        // gives 0.
        bool leftAuto = false, rightAuto = false, rightZero = false;
        for (const auto &[name, raw] : brixo::Html::cssDeclarations(tableAttributes.value(QLatin1String("style")).toString())) {
            const QString value = raw.toLower();
            if (name == QLatin1String("margin-left")) {
                leftAuto = value == QLatin1String("auto");
            } else if (name == QLatin1String("margin-right")) {
                rightAuto = value == QLatin1String("auto");
                rightZero = value == QLatin1String("0");
            } else if (name == QLatin1String("border-spacing")) {
                cellSpacing = brixo::Html::cssLengthToPt(value);
            } else if (name == QLatin1String("width")) {
                if (value.endsWith(QLatin1Char('%'))) {
                    const double number = tableNumber(value.chopped(1));
                    percent = true;
                    // A width within 1e-10 of 100 percent is stored as 0 with percent still set,
                    // so "100%" gives 0 and "80%" gives 80. The tolerance absorbs rounding in the
                    // parsed number.
                    preferredWidth = std::abs(number - 100.0) * 1e12 <= 100.0 ? 0.0 : number;
                } else {
                    percent = false;
                    preferredWidth = brixo::Html::cssLengthToPt(value);
                }
            }
        }
        alignment = leftAuto && rightAuto ? 1 : (leftAuto && rightZero ? 2 : 0);
    }
    const auto border = [&](const char *name) {
        return borderFromAttribute(tableAttributes.value(QLatin1String(name)).toString());
    };
    // The order matters: the table's properties pick these up by index at the end.
    const BxBorderLine borders[6] = {border("data-bx-border-top"),      border("data-bx-border-bottom"),
                                     border("data-bx-border-left"),     border("data-bx-border-right"),
                                     border("data-bx-border-inside-h"), border("data-bx-border-inside-v")};

    QList<double> columnWidths;
    QList<double> rowHeights;
    // Must be declared before the guard below, which walks the rows when the function is left and
    // so has to be destroyed first.
    QList<QList<PendingCell>> rows;
    // Tables read inside cells and left out of this one take no recorded
    // places with them.
    const auto forgetNested = qScopeGuard([&] {
        // Runs on every way out. After a finished table it finds nothing left, because cloning has
        // already moved the records to the new blocks; after an early return it removes those of
        // the nested tables, whose blocks are about to be freed.
        for (const QList<PendingCell> &row : std::as_const(rows))
            for (const PendingCell &cell : row)
                for (const auto &block : cell.blocks)
                    if (block->type() == BxBlockType::Table)
                        moveCellContent(cellParagraphContent, *block, nullptr);
    });
    // For each column, how many coming rows are still covered by a cell above. A cell with rowspan
    // 3 in column 0 sets 2; the next row takes it to 1, the one after to 0, and then the column is
    // free again.
    QList<int> counters;
    bool hasThead = false;
    bool inThead = false;
    // Positions accepted so far, covered ones included, which makes it the sum of the row lengths.
    int cellCount = 0;
    bool capped = false;
    // Past the bound the rest of the table's cells are left out.
    const auto roomFor = [&](int count, int width) {
        // The budget is asked last, so a cell refused by the table's own limits costs the document
        // nothing. Once capped, every later cell is refused as well, even one that would fit, and
        // the warning is printed once.
        if (capped || cellCount + count > MaxTableCells || width > MaxTableColumns
            || !BxDocumentBudget::takeCells(count)) {
            if (!capped)
                qWarning("BxEpubParser: table cut at %d cells", cellCount);
            capped = true;
            return false;
        }
        cellCount += count;
        return true;
    };

    // Reads up to the cell's own end tag. Text collects in pending, flush turns it into a run with
    // the format in force, and endParagraph turns the runs into a block, so flush has to come
    // before any change of format or paragraph.
    const auto readCell = [&](PendingCell &cell, const QString &cellName) {
        if (sourceText)
            cell.contentStart = reader.characterOffset();
        BxCharFormat format;
        QString link;
        QString pending;
        CellParagraph paragraph;
        bool pOpen = false;
        // Pictures inside a paragraph follow it, as the body reader places them.
        std::vector<std::shared_ptr<BxBlock>> paragraphPictures;
        const auto endParagraph = [&]() {
            cell.addParagraph(paragraph);
            paragraph = CellParagraph();
            pOpen = false;
            for (auto &picture : paragraphPictures)
                cell.blocks.push_back(std::move(picture));
            paragraphPictures.clear();
        };
        // The format and link as they were before an inline element opened. In "<b>x<i>y</i>z</b>"
        // the entry for i holds bold alone, and z gets that back.
        struct Saved { QString name; BxCharFormat format; QString link; };
        QList<Saved> scopes;
        const auto flush = [&]() {
            if (pending.isEmpty())
                return;
            BxRun run;
            run.text = pending;
            run.charFormat = format;
            if (!link.isEmpty())
                run.extras.ref().linkUrl = link;
            paragraph.runs.append(run);
            cell.text += pending;
            pending.clear();
        };
        while (!reader.atEnd() && !reader.hasError()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Must come before the saved format is restored, or the text just read would take
                // the format outside its element.
                flush();
                const QString name = reader.name().toString();
                if (name == cellName && scopes.isEmpty()) {
                    // The offset is just behind the end tag, so the last '<' before it is where
                    // that tag starts. For "<td>ab</td>" at offset 0 the content starts at 4, the
                    // offset now is 11, and the search finds 6, giving the range 4 to 6.
                    if (sourceText)
                        cell.contentEnd = sourceText->lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
                    break;
                }
                if (name == QLatin1String("p")) {
                    if (sourceText && pOpen && paragraph.contentStart >= 0)
                        paragraph.contentEnd = sourceText->lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
                    else
                        paragraph.contentStart = -1;
                    endParagraph();
                }
                if (!scopes.isEmpty() && scopes.last().name == name) {
                    format = scopes.last().format;
                    link = scopes.last().link;
                    scopes.removeLast();
                }
                continue;
            }
            if (token == QXmlStreamReader::Characters) {
                const QString text = reader.text().toString();
                // Layout white space (with a line break) is no content; a
                // space between two runs is.
                if (isBlank(text) && (text.contains(QLatin1Char('\n')) || paragraph.runs.isEmpty()))
                    continue;
                pending += text;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Text before the tag belongs to the format outside the new element.
            flush();
            const QString name = reader.name().toString();
            const QXmlStreamAttributes a = reader.attributes();
            if (name == QLatin1String("table")) {
                // The nested table is read into a section of its own and then handed over by
                // pointer. Its blocks keep their addresses, so places already recorded for its
                // paragraphs remain valid.
                BxSection nested;
                parseTable(reader, &nested, depth + 1);
                for (auto &block : nested.blocks) {
                    if (block && block->type() == BxBlockType::Table)
                        cell.blocks.push_back(std::shared_ptr<BxBlock>(block.release()));
                }
                continue;
            }
            if (name == QLatin1String("br")) {
                // A line break inside the cell's paragraph, as written.
                pending += QLatin1Char('\n');
                // Consumes the end tag too, so the element needs no entry in scopes.
                reader.skipCurrentElement();
                continue;
            }
            if (name == QLatin1String("img")) {
                // Outside a paragraph the picture takes its place among the blocks at once; inside
                // one it waits for endParagraph.
                std::shared_ptr<BxBlock> picture = readImage(a);
                (pOpen ? paragraphPictures : cell.blocks).push_back(std::move(picture));
                reader.skipCurrentElement();
                continue;
            }
            if (name == QLatin1String("p")) {
                // Text read before the paragraph joins it: then its place
                // in the text is not one range.
                if (sourceText && !pOpen && paragraph.runs.isEmpty())
                    paragraph.contentStart = reader.characterOffset();
                // Paragraphs are not put in scopes: their end is handled by name, and their style
                // goes to the paragraph's format, not to the runs.
                pOpen = true;
                applyEpubParagraphCss(a.value(QLatin1String("style")).toString(), paragraph.format);
                continue;
            }
            // An element nested too deeply is left out together with its text.
            if (scopes.size() >= MaxInlineDepth) {
                reader.skipCurrentElement();
                continue;
            }
            // Elements with no formatting of their own are entered too, so that each end tag
            // removes its own entry and scopes is empty when the cell ends.
            scopes.append({name, format, link});
            if (name == QLatin1String("strong") || name == QLatin1String("b")) {
                format.bold = true;
            } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
                format.italic = true;
            } else if (name == QLatin1String("u")) {
                format.underline = 1;
            } else if (name == QLatin1String("s") || name == QLatin1String("del")) {
                format.strikethrough = true;
            } else if (name == QLatin1String("sup")) {
                format.verticalAlign = 1;
            } else if (name == QLatin1String("sub")) {
                format.verticalAlign = 2;
            } else if (name == QLatin1String("a")) {
                // When the target comes back empty, the link of an enclosing element, if there is
                // one, stays in force.
                const QString href = brixo::Html::safeLinkTarget(a.value(QLatin1String("href")).toString());
                if (!href.isEmpty())
                    link = href;
            } else if (name == QLatin1String("span")) {
                // Values are used as written here, not lowered as for cells; lowering them would
                // break the match on "scaleX(" below.
                for (const auto &[property, value] : brixo::Html::cssDeclarations(a.value(QLatin1String("style")).toString())) {
                    if (property == QLatin1String("color")) {
                        const QColor c(value);
                        if (c.isValid())
                            format.color = c;
                    } else if (property == QLatin1String("background-color")) {
                        const QColor c(value);
                        if (c.isValid())
                            format.bgColor = c;
                    } else if (property == QLatin1String("font-weight")) {
                        if (value == QLatin1String("bold"))
                            format.bold = true;
                    } else if (property == QLatin1String("font-style")) {
                        if (value == QLatin1String("italic"))
                            format.italic = true;
                    } else if (property == QLatin1String("font-family")) {
                        QString family = value;
                        family.remove(QLatin1Char('\''));
                        format.fontFamily = family;
                    } else if (property == QLatin1String("font-size")) {
                        if (value.endsWith(QLatin1String("pt")))
                            format.fontSize = tableNumber(value.chopped(2));
                    } else if (property == QLatin1String("letter-spacing")) {
                        // Both units end up on one scale, hundredths of an em: "0.05em" gives 5,
                        // and points are counted against a 10pt em, so "1.5pt" gives 15. Zero or
                        // another unit leaves the inherited spacing alone.
                        double spacing = 0.0;
                        if (value.endsWith(QLatin1String("em")))
                            spacing = tableNumber(value.chopped(2)) * 100.0;
                        else if (value.endsWith(QLatin1String("pt")))
                            spacing = tableNumber(value.chopped(2)) * 10.0;
                        if (spacing != 0)
                            format.letterSpacing = spacing;
                    } else if (property == QLatin1String("transform")) {
                        if (value.startsWith(QLatin1String("scaleX("))) {
                            // The number starts at index 7, right behind "scaleX(". In
                            // "scaleX(0.9)" the bracket is at 10, so three characters are read and
                            // the width becomes 90.
                            const int close = value.indexOf(QLatin1Char(')'), 7);
                            const double scale =
                                tableNumber(close < 0 ? value.mid(7, value.size() - 8) : value.mid(7, close - 7));
                            if (scale > 0)
                                format.charWidth = scale * 100.0;
                        }
                    } else if (property == QLatin1String("vertical-align")) {
                        // Only lengths count here, with "4px" giving 3. Keywords leave the offset
                        // at 0 and change nothing.
                        double offset = 0.0;
                        if (value.endsWith(QLatin1String("pt")))
                            offset = tableNumber(value.chopped(2));
                        else if (value.endsWith(QLatin1String("px")))
                            offset = tableNumber(value.chopped(2)) * 0.75;
                        if (offset != 0)
                            format.baselineOffset = offset;
                    }
                }
            }
        }
        flush();
        // In well-formed text each p has closed before the cell does, so this keeps what was read
        // when the document breaks off or fails inside a paragraph.
        if (pOpen && (!paragraph.runs.isEmpty() || !paragraphPictures.empty()))
            endParagraph();
    };

    // Reads one row up to its end tag, fitting its cells around the columns that counters marks as
    // covered from above. If A has rowspan 2 in column 0, the next row's first cell finds one
    // placeholder and lands in column 1.
    const auto readRow = [&](const QXmlStreamAttributes &rowAttributes) {
        QList<PendingCell> row;
        int column = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("tr"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = reader.name().toString();
            if (name != QLatin1String("td") && name != QLatin1String("th"))
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            int placeholders = 0;
            // Only counted at this point. The counters change after roomFor has agreed, so a
            // refused cell leaves them untouched.
            while (column + placeholders < counters.size() && counters.at(column + placeholders) >= 1)
                ++placeholders;
            // A missing, unreadable, zero or negative span counts as 1, since toInt gives 0 on
            // failure. Large ones are cut to MaxSpan.
            const auto span = [&](const char *attrName) {
                const int value = std::min(a.value(QLatin1String(attrName)).toString().toInt(), MaxSpan);
                return value < 2 ? 1 : value;
            };
            PendingCell cell;
            cell.colSpan = span("colspan");
            cell.rowSpan = span("rowspan");
            // Asks for the covered columns passed over as well as the cell's own, because each
            // becomes an entry in the row. The second value is the width the row would then reach.
            if (!roomFor(placeholders + cell.colSpan, column + placeholders + cell.colSpan)) {
                reader.skipCurrentElement();
                continue;
            }
            for (int k = 0; k < placeholders; ++k) {
                PendingCell covered;
                covered.covered = true;
                row.append(covered);
                // This row uses up one of the rows the span above still had to cover. It has to be
                // done before column moves on.
                counters[column] -= 1;
                ++column;
            }
            cell.isHeader = inThead || name == QLatin1String("th");
            for (const auto &[property, raw] : brixo::Html::cssDeclarations(a.value(QLatin1String("style")).toString())) {
                const QString value = raw.toLower();
                if (property == QLatin1String("background-color")) {
                    const QColor c(value);
                    if (c.isValid())
                        cell.bgColor = c;
                } else if (property == QLatin1String("vertical-align")) {
                    cell.verticalAlign = value == QLatin1String("middle") ? 1 : value == QLatin1String("bottom") ? 2 : 0;
                } else if (property == QLatin1String("border-top")) {
                    cell.borderTop = borderFromCss(value);
                } else if (property == QLatin1String("border-bottom")) {
                    cell.borderBottom = borderFromCss(value);
                } else if (property == QLatin1String("border-left")) {
                    cell.borderLeft = borderFromCss(value);
                } else if (property == QLatin1String("border-right")) {
                    cell.borderRight = borderFromCss(value);
                } else if (property == QLatin1String("padding-top")) {
                    cell.paddingTop = brixo::Html::cssLengthToPt(value);
                } else if (property == QLatin1String("padding-bottom")) {
                    cell.paddingBottom = brixo::Html::cssLengthToPt(value);
                } else if (property == QLatin1String("padding-left")) {
                    cell.paddingLeft = brixo::Html::cssLengthToPt(value);
                } else if (property == QLatin1String("padding-right")) {
                    cell.paddingRight = brixo::Html::cssLengthToPt(value);
                }
            }
            readCell(cell, name);
            // Kept aside because the cell is moved into the row before the spans are used.
            const int colSpan = cell.colSpan;
            const int rowSpan = cell.rowSpan;
            row.append(std::move(cell));
            if (rowSpan > 1) {
                while (counters.size() < column + colSpan)
                    counters.append(0);
                // The current row is already accounted for by the cell itself, hence one less.
                // These columns lie before the final value of column, so the countdown at the end
                // of the row doesn't touch them.
                for (int c = column; c < column + colSpan; ++c)
                    counters[c] = rowSpan - 1;
            }
            // The rest of the column span gets covered entries, so a cell with colspan 3 adds
            // three entries to the row.
            for (int k = 1; k < colSpan; ++k) {
                PendingCell covered;
                covered.covered = true;
                row.append(covered);
            }
            column += colSpan;
        }
        if (row.isEmpty())
            return;
        // Columns behind the last cell were not visited above, yet a span reaching into them has
        // used up this row too.
        for (int c = column; c < counters.size(); ++c)
            if (counters.at(c) >= 1)
                counters[c] -= 1;
        // Rows and heights are appended together so that their indexes stay in step.
        rows.append(row);
        rowHeights.append(brixo::Html::cssLengthToPt(
            firstDeclaration(rowAttributes.value(QLatin1String("style")).toString(), "height", false)));
    };

    // Nested tables are consumed whole by readCell or skipped with a refused cell, so an end tag
    // named table met here closes this table. Elements not named below are passed over, but their
    // children are still looked at.
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("table"))
                break;
            if (reader.name() == QLatin1String("thead"))
                inThead = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("col")) {
            columnWidths.append(brixo::Html::cssLengthToPt(
                firstDeclaration(reader.attributes().value(QLatin1String("style")).toString(), "width", true)));
        } else if (name == QLatin1String("thead")) {
            hasThead = true;
            inThead = true;
        } else if (name == QLatin1String("tbody") || name == QLatin1String("tfoot")) {
            inThead = false;
        } else if (name == QLatin1String("tr")) {
            readRow(reader.attributes());
        }
    }

    // The widest row decides the number of columns. Shorter rows leave the table's own default
    // cells at their end.
    int columns = 0;
    for (const auto &row : rows)
        columns = std::max(columns, int(row.size()));
    if (rows.isEmpty() || columns == 0)
        return;
    // Ragged rows leave positions no cell paid for; they are charged too.
    const qint64 grid = qint64(rows.size()) * columns;
    if (grid > cellCount && !BxDocumentBudget::takeCells(grid - cellCount))
        return;
    auto table = std::make_unique<BxTable>(int(rows.size()), columns);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int k = 0; k < rows.at(r).size() && k < table->columnCount(); ++k) {
            const PendingCell &pending = rows.at(r).at(k);
            // The table's own cell stays as it was created; the span is recorded on the cell that
            // covers this position.
            if (pending.covered)
                continue;
            BxTableCell *cell = table->cellAt(r, k);
            if (pending.bgColor.isValid())
                cell->bgColor = pending.bgColor;
            cell->verticalAlign = pending.verticalAlign;
            cell->colSpan = pending.colSpan;
            cell->rowSpan = pending.rowSpan;
            cell->borderTop = pending.borderTop;
            cell->borderBottom = pending.borderBottom;
            cell->borderLeft = pending.borderLeft;
            cell->borderRight = pending.borderRight;
            cell->paddingTop = pending.paddingTop;
            cell->paddingBottom = pending.paddingBottom;
            cell->paddingLeft = pending.paddingLeft;
            cell->paddingRight = pending.paddingRight;
            cell->isHeader = pending.isHeader;
            // Text that stood in no paragraph makes one, first in the cell.
            if (!pending.hasParagraph) {
                auto block = std::make_unique<BxParagraph>();
                BxRun run;
                run.text = pending.text;
                block->runs.append(run);
                // The range is recorded only when it runs forwards; an unknown end is -1 and fails
                // this test.
                if (pending.contentStart >= 0 && pending.contentEnd >= pending.contentStart)
                    cellParagraphContent.insert(block.get(), {pending.contentStart, pending.contentEnd});
                cell->blocks.push_back(std::move(block));
            }
            for (const auto &block : pending.blocks) {
                // The pending cell shares ownership of its blocks while the table owns its own,
                // hence the clone. A clone has a new address, so the recorded place is entered
                // again under it; for a nested table, moveCellContent does this for the paragraphs
                // in its cells.
                cell->blocks.push_back(block->clone());
                const auto content = pending.paragraphContent.constFind(block.get());
                if (content != pending.paragraphContent.constEnd())
                    cellParagraphContent.insert(cell->blocks.back().get(), content.value());
                else
                    moveCellContent(cellParagraphContent, *block, cell->blocks.back().get());
            }
        }
    }
    BxTableProperties &p = table->properties;
    p.alignment = alignment;
    p.cellSpacing = cellSpacing;
    p.preferredWidth = preferredWidth;
    p.preferredWidthPercent = percent;
    // Any thead in the table turns this on, even an empty one.
    p.repeatHeaderRows = hasThead;
    p.borderTop = borders[0];
    p.borderBottom = borders[1];
    p.borderLeft = borders[2];
    p.borderRight = borders[3];
    p.borderInsideH = borders[4];
    p.borderInsideV = borders[5];
    // Without col elements the widths stay as BxTable set them up.
    if (!columnWidths.isEmpty())
        table->columnWidths = columnWidths;
    table->rowHeights = rowHeights;
    target->addBlock(std::move(table));
}

} // namespace brixo::Epub
