// Stand-ins for paragraph-reader members that the section and table tests
// need while the real paragraph reader is not part of the library. Each one is
// compiled only when the library does not define it (see sections.cmake).
// They read just what the fixtures of these tests hold: runs with text, and
// tables and section properties inside runs.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Hwpx {

#ifdef BX_STUB_PARSE_OWPML_PARAGRAPH
// Text from each t element is gathered into one string, so the paragraph gains at most one run.
// Finished tables wait in pendingTables, where assignTextAnchor later links them to their
// paragraph. The loop stops at the first closing p it meets itself, so parseTable must consume the
// paragraphs nested in table cells.
bool BxHwpxParserPrivate::parseOwpmlParagraph(QXmlStreamReader &reader, BxParagraph &paragraph)
{
    QString text;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("p"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("t")) {
            readRunText(reader, text);
        } else if (reader.name() == QLatin1String("tbl")) {
            auto table = std::make_unique<BxTable>();
            if (parseTable(reader, *table)) {
                // Runs are appended only after the loop, so the text read so far has to be passed
                // along with the paragraph.
                table->beforeText = !paragraphHasVisibleText(text, paragraph);
                pendingTables.push_back(std::move(table));
            }
        } else if (reader.name() == QLatin1String("secPr")) {
            // With no open section the whole element is skipped, which keeps its children out of
            // this loop.
            if (currentSection)
                parseSectionProperties(reader, currentSection->pageSetup, currentSection);
            else
                reader.skipCurrentElement();
        }
    }
    if (!text.isEmpty()) {
        BxRun run;
        run.text = text;
        paragraph.runs.append(run);
    }
    return !reader.hasError();
}
#endif

#ifdef BX_STUB_PARSE_SIMPLE_RUN_PROPERTIES
bool BxHwpxParserPrivate::parseSimpleRunProperties(QXmlStreamReader &reader, BxCharFormat &format)
{
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("rPr"))
            break;
        // The mere presence of the element sets bold; its attributes are not read.
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("bold"))
            format.bold = true;
    }
    return !reader.hasError();
}
#endif

#ifdef BX_STUB_ASSIGN_TEXT_ANCHOR
void BxHwpxParserPrivate::assignTextAnchor(BxBlock &paragraph)
{
    int id = 0;
    for (const auto &table : pendingTables) {
        // The counter advances only once a table is found. From 4, two pending tables and the
        // paragraph all get 5; with no tables the counter stays at 4 and the paragraph gets 0.
        if (id == 0)
            id = ++anchorGroupCounter;
        table->textAnchor = id;
    }
    paragraph.textAnchor = id;
}
#endif

#ifdef BX_STUB_IS_BLOCK_LIKE_FLOATING_TABLE
bool isBlockLikeFloatingTable(const BxTable &table)
{
    // A single cell with no border on any side never counts as block-like, whatever its position
    // settings.
    if (table.rowCount() == 1 && table.columnCount() == 1) {
        const BxTableCell *cell = table.cellAt(0, 0);
        if (!cell || (cell->borderTop.style == 0 && cell->borderBottom.style == 0
                      && cell->borderLeft.style == 0 && cell->borderRight.style == 0))
            return false;
    }
    // Splitting at the bars makes each setting match as a whole entry, not as part of a longer
    // one. An offset of exactly 15.0 still passes.
    return !table.properties.treatAsChar && table.properties.floatVertOffset <= 15.0
           && table.properties.floatPosRaw.split(QLatin1Char('|'))
                  .contains(QLatin1String("vertRelTo=PARA"))
           && table.properties.frameRaw.split(QLatin1Char('|'))
                  .contains(QLatin1String("textWrap=TOP_AND_BOTTOM"));
}
#endif

#ifdef BX_STUB_PARSE_BORDER_LINE_SPEC
void parseBorderLineSpec(const QString &text, BxBorderLine &line)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    // Too few parts leave the line untouched.
    if (text.isEmpty() || parts.size() < 3)
        return;
    line.style = parts.at(0).toInt();
    line.width = parts.at(1).toDouble();
    // "1|0.5|" still splits into three parts, so style and width are set while the existing colour
    // stays.
    if (!parts.at(2).isEmpty())
        line.color = QColor::fromString(parts.at(2));
}
#endif

} // namespace brixo::Hwpx
