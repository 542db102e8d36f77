/*
 * Unpacks a workbook into a temporary directory and turns the XML parts there into a document.
 * `open` drives the steps: it reads the shared strings, the sheet list and the relationships
 * first, because a sheet's file is found through its relationship id and its string cells are
 * indexes into the shared list. Each sheet then becomes a rectangular grid of texts, from which a
 * table is built as far as the budget allows. The reading functions return an empty result when a
 * part cannot be opened, and `open` decides what that means. Leaving out sheet data is reported
 * through `m_lastError` while the document is still returned.
 */
#include "formats/misc/bxxlsxparser.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "package/bxpackagepath.h"
#include "package/bxzip.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// Row numbers are checked as written, from 1 up to and including this limit, while column indexes
// start at 0 and must stay below theirs.
constexpr int kMaxSheetRow = 1048576;
constexpr int kMaxSheetColumn = 16384;
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The texts of every "t" element up to the end of the element the reader is
// in now.
QString textsUntilEnd(QXmlStreamReader &xml, const QString &element)
{
    QString text;
    // A parse error also makes `atEnd()` true, so broken XML ends the loop with the text gathered
    // so far.
    while (!xml.atEnd()) {
        xml.readNext();
        // `readElementText` leaves the reader on the end of the "t" element, so the loop goes on
        // with its next sibling. A string split into several formatted runs is joined this way.
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == element)
            break;
    }
    return text;
}

// The column index of a cell reference such as "XFD12"; -1 without letters.
int columnIndex(const QString &reference)
{
    // The letters are read as a base 26 number with A as 1: "AB12" gives 1, then 1 * 26 + 2 = 28,
    // stops at the digit and returns 27. Without letters the number stays 0 and the result is -1.
    qint64 number = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        number = number * 26 + (c.toUpper().unicode() - 64);
        // Stopping here keeps a long run of letters from overflowing. The value returned is one
        // past the last valid index (XFD is 16383), so the caller's range check rejects it.
        if (number > kMaxSheetColumn)
            return kMaxSheetColumn;
    }
    return int(number - 1);
}

} // namespace

QStringList readSharedStrings(const QString &path)
{
    QStringList strings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return strings;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Each "si" adds one entry, even an empty one, since cells refer to the strings by
        // position; dropping one would shift all the later ones.
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(textsUntilEnd(xml, QStringLiteral("si")));
    }
    return strings;
}

QList<BxXlsxSheet> readWorkbookSheets(const QString &path)
{
    QList<BxXlsxSheet> sheets;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sheets;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // The id is looked up by namespace, not by prefix, as a file may bind any prefix to
            // it. It is the key into the map `readWorkbookRels` returns.
            sheets.append({attributes.value(QLatin1String("name")).toString(),
                           attributes.value(kRelationshipsNs, QLatin1String("id")).toString()});
        }
    }
    return sheets;
}

QMap<QString, QString> readWorkbookRels(const QString &path)
{
    QMap<QString, QString> rels;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rels;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // Should an id occur twice, the later target replaces the earlier one.
            rels.insert(attributes.value(QLatin1String("Id")).toString(),
                        attributes.value(QLatin1String("Target")).toString());
        }
    }
    return rels;
}

QList<QStringList> readSheetRows(const QString &path, const QStringList &sharedStrings, bool *cut)
{
    // The flag is only ever raised, never reset, so one variable can be passed for several sheets
    // and tells whether any of them lost data.
    const auto leaveOut = [&] {
        if (cut)
            *cut = true;
    };
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QXmlStreamReader xml(&file);
    int columns = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
        // Rows past the model's table limit cannot be shown; they are left
        // out like rows outside the sheet grid.
        if (!ok || r < 1 || r > kMaxSheetRow || r > BxTable::MaxRows) {
            if (ok && r > BxTable::MaxRows)
                leaveOut();
            // Moves past the whole row, so that the cells in it are not visited.
            xml.skipCurrentElement();
            continue;
        }
        const int rowIndex = r - 1;
        // Rows the file omits are filled in as empty ones, so a row keeps its sheet position: if
        // the first row present is number 3, it lands at index 2 after two empty rows.
        while (rows.size() <= rowIndex)
            rows.append(QStringList());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("row"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() != QLatin1String("c")) {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            const int column = columnIndex(attributes.value(QLatin1String("r")).toString());
            if (column < 0 || column >= kMaxSheetColumn || column >= BxTable::MaxColumns) {
                if (column >= BxTable::MaxColumns)
                    leaveOut();
                xml.skipCurrentElement();
                continue;
            }
            const QString type = attributes.value(QLatin1String("t")).toString();
            QStringList &row = rows[rowIndex];
            while (row.size() <= column)
                row.append(QString());
            // The widest row sets the width for the whole sheet; the shorter ones are padded at
            // the end.
            columns = std::max(columns, column + 1);
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (type == QLatin1String("s")) {
                        bool valid = false;
                        const int index = value.trimmed().toInt(&valid);
                        // An index that is no number or lies outside the list leaves the cell
                        // empty. That is also the outcome for all shared string cells when the
                        // strings part could not be read.
                        if (valid && index >= 0 && index < sharedStrings.size())
                            text = sharedStrings.at(index);
                    } else {
                        // Other values are kept as the file spells them, with no number format
                        // applied.
                        text = value;
                    }
                } else if (xml.name() == QLatin1String("is")) {
                    text += textsUntilEnd(xml, QStringLiteral("is"));
                } else {
                    // Skips the cell's other children, such as a formula, whose stored result
                    // comes from "v".
                    xml.skipCurrentElement();
                }
            }
            row[column] = text;
        }
    }
    // One table of the model holds at most so many cells.
    if (columns > 0 && qint64(rows.size()) * columns > BxTable::MaxCells) {
        // Only whole rows are kept: with a limit of 100 cells, a sheet 3 columns wide would keep
        // 33 rows.
        rows = rows.mid(0, BxTable::MaxCells / columns);
        leaveOut();
    }
    // After this all rows have the same length, so a caller can take the width from the first.
    for (QStringList &row : rows)
        while (row.size() < columns)
            row.append(QString());
    return rows;
}

std::optional<BxDocument> BxXlsxParser::open(const QString &path)
{
    m_lastError.clear();
    if (!QFileInfo::exists(path)) {
        m_lastError = QStringLiteral("File not found: %1").arg(path);
        return std::nullopt;
    }
    // The directory is deleted when this object goes out of scope, so everything needed from it
    // must be read before `open` returns.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        m_lastError = QStringLiteral("Cannot create temp dir for XLSX extraction");
        return std::nullopt;
    }
    QString zipError;
    if (!extractZip(path, temp.path(), &zipError)) {
        m_lastError = QStringLiteral("XLSX extraction failed: %1").arg(zipError);
        return std::nullopt;
    }
    const QString root = cleanAbsolutePath(temp.path());
    const QString xl = root + QStringLiteral("/xl");
    const QStringList shared = readSharedStrings(xl + QStringLiteral("/sharedStrings.xml"));
    const QList<BxXlsxSheet> sheets = readWorkbookSheets(xl + QStringLiteral("/workbook.xml"));
    if (sheets.isEmpty()) {
        m_lastError = QStringLiteral("No sheets found in workbook.xml");
        return std::nullopt;
    }
    const QMap<QString, QString> rels = readWorkbookRels(xl + QStringLiteral("/_rels/workbook.xml.rels"));

    BxDocument document;
    document.setSourceFormat(BxFileFormat::Unknown);
    document.setFilePath(path);
    BxDocumentMetadata metadata = document.metadata();
    // The title ends at the first dot: "report.v2.xlsx" gives "report".
    metadata.title = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    document.setMetadata(metadata);

    BxDocumentBudget budget;
    bool cut = false;
    for (const BxXlsxSheet &sheet : sheets) {
        if (budget.exceeded())
            break;
        const QString target = rels.value(sheet.relationshipId);
        if (target.isEmpty())
            continue;
        // Targets are package part names, resolved from the workbook part
        // and never leading outside the unpacked package.
        const std::optional<QString> part = resolvePartTarget(QStringLiteral("xl/workbook.xml"), target);
        if (!part)
            continue;
        const QString file = root + QLatin1Char('/') + *part;
        const QList<QStringList> rows = readSheetRows(file, shared, &cut);
        // With every row equally long, an empty first row means that no cell of the sheet was
        // taken.
        if (rows.isEmpty() || rows.first().isEmpty())
            continue;
        // Rows are taken while the document budget pays for them.
        const int columns = int(rows.first().size());
        int rowCount = 0;
        // Cells are paid for a full row at a time, and the first refusal ends the table there, so
        // it may be shorter than the sheet.
        while (rowCount < rows.size() && BxDocumentBudget::takeCells(columns))
            ++rowCount;
        // Not even one row could be paid for, so the import stops before adding a section that
        // would hold a name and no table.
        if (rowCount == 0)
            break;
        BxSection *section = document.addSection();
        auto name = std::make_unique<BxParagraph>();
        BxRun nameRun;
        nameRun.text = sheet.name;
        nameRun.charFormat->bold = true;
        name->runs.append(nameRun);
        section->addBlock(std::move(name));
        auto table = std::make_unique<BxTable>(rowCount, columns);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                BxTableCell *cell = table->cellAt(r, c);
                // Whatever blocks the new cell came with are dropped, so that it ends up with
                // exactly one paragraph, which has no runs if the text is empty.
                cell->blocks.clear();
                auto paragraph = std::make_unique<BxParagraph>();
                const QString text = rows.at(r).value(c);
                if (!text.isEmpty()) {
                    BxRun run;
                    run.text = text;
                    // The first sheet row is shown as a heading row.
                    run.charFormat->bold = r == 0;
                    paragraph->runs.append(run);
                }
                cell->blocks.push_back(std::move(paragraph));
            }
        }
        section->addBlock(std::move(table));
    }
    // The document returned has at least one section, even when no sheet gave any rows.
    if (document.sectionCount() == 0)
        document.addSection();
    // These messages accompany a returned document: a caller has to look at `lastError()` after a
    // success too. An exhausted budget takes precedence over left out cells.
    if (budget.exceeded())
        m_lastError = BxDocumentBudget::errorText();
    else if (cut)
        m_lastError = QStringLiteral("Sheet cells past row %1 or column %2 were left out")
                          .arg(BxTable::MaxRows)
                          .arg(BxTable::MaxColumns);
    return document;
}

} // namespace brixo::Misc
