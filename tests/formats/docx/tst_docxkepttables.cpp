// Word files typed into through the real canvas and saved as DOCX keep their
// tables as Word wrote them: a table the user did not touch, and the rows,
// cells and properties of one the user typed into, come back with their
// markup as read (row ids and attributes, w:trPr with w:cnfStyle, w:tblPr
// without borders the file left to its style); only the paragraph typed
// into changes, and the typed words reopen where they were typed.

#include "docxeditor.h"
#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"
#include "ui/bxuntouchedblockscensus.h"

#include "bxcanonicalxml.h"
#include "bxcorpus.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxEditor::Editor;
using DocxEditor::unpack;
using DocxWriterCheck::Parts;

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kDocument = QStringLiteral("word/document.xml");
const QString kTyped = QStringLiteral("Typed");

// The body's tables as written: each outer table in canonical form with its
// paragraphs left empty (its properties, grid, rows and cells), and every
// paragraph of the tables, nested ones included, in canonical form in order.
struct Tables
{
    QStringList frames;
    QStringList paragraphs;
};

bool isW(const QXmlStreamReader &reader, QStringView name)
{
    return reader.namespaceUri() == kW && reader.name() == name;
}

Tables tablesOf(const QByteArray &document)
{
    Tables tables;
    {
        QXmlStreamReader reader(document);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && isW(reader, u"tbl")) {
                tables.frames << BxCanonicalXml::canonicalElement(reader, &BxCanonicalXml::valueAsWritten,
                                                                  [](const QXmlStreamReader &r) {
                                                                      return !isW(r, u"p");
                                                                  });
            }
        }
    }
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && isW(reader, u"tbl"))
            ++depth;
        else if (token == QXmlStreamReader::EndElement && isW(reader, u"tbl"))
            --depth;
        else if (token == QXmlStreamReader::StartElement && depth > 0 && isW(reader, u"p"))
            tables.paragraphs << BxCanonicalXml::canonicalElement(reader);
    }
    return tables;
}

// Compares the saved tables with the source's: the frames whole, the
// paragraphs one by one except the one the typed word stands in, which is
// `typedIndex` (-1 when the word went outside the tables).
void compareTables(const QByteArray &source, const QByteArray &saved, int typedIndex)
{
    const Tables before = tablesOf(source);
    const Tables after = tablesOf(saved);
    QCOMPARE(after.frames.size(), before.frames.size());
    for (qsizetype i = 0; i < before.frames.size(); ++i)
        QVERIFY2(after.frames.at(i) == before.frames.at(i),
                 qPrintable(QStringLiteral("table %1 was\n%2\nsaved\n%3").arg(i).arg(before.frames.at(i),
                                                                                    after.frames.at(i))));
    QCOMPARE(after.paragraphs.size(), before.paragraphs.size());
    int typedAt = -1;
    for (qsizetype i = 0; i < after.paragraphs.size(); ++i) {
        if (after.paragraphs.at(i).contains(kTyped))
            typedAt = int(i);
    }
    QCOMPARE(typedAt, typedIndex);
    for (qsizetype i = 0; i < before.paragraphs.size(); ++i) {
        if (i != typedIndex)
            QVERIFY2(after.paragraphs.at(i) == before.paragraphs.at(i),
                     qPrintable(QStringLiteral("paragraph %1 of the tables was\n%2\nsaved\n%3")
                                    .arg(i)
                                    .arg(before.paragraphs.at(i), after.paragraphs.at(i))));
    }
}

const QByteArray kCnfFirstRow = "<w:cnfStyle w:val=\"100000000000\" w:firstRow=\"1\" w:lastRow=\"0\" "
                                "w:firstColumn=\"0\" w:lastColumn=\"0\" w:oddVBand=\"0\" w:evenVBand=\"0\" "
                                "w:oddHBand=\"0\" w:evenHBand=\"0\" w:firstRowFirstColumn=\"0\" "
                                "w:firstRowLastColumn=\"0\" w:lastRowFirstColumn=\"0\" w:lastRowLastColumn=\"0\"/>";
const QByteArray kCnfBand = "<w:cnfStyle w:val=\"000000100000\" w:firstRow=\"0\" w:lastRow=\"0\" "
                            "w:firstColumn=\"0\" w:lastColumn=\"0\" w:oddVBand=\"0\" w:evenVBand=\"0\" "
                            "w:oddHBand=\"1\" w:evenHBand=\"0\" w:firstRowFirstColumn=\"0\" "
                            "w:firstRowLastColumn=\"0\" w:lastRowFirstColumn=\"0\" w:lastRowLastColumn=\"0\"/>";

QByteArray cell(const QByteArray &id, const QByteArray &text)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p w14:paraId=\"" + id
           + "\" w14:textId=\"77777777\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:r><w:t>" + text
           + "</w:t></w:r></w:p></w:tc>";
}

QByteArray row(const QByteArray &id, const QByteArray &properties, const QByteArray &cells)
{
    return "<w:tr w:rsidR=\"00A1B2C3\" w14:paraId=\"" + id + "\" w14:textId=\"77777777\" w:rsidTr=\"00D4E5F6\">"
           + properties + cells + "</w:tr>";
}

// A Word table with a style that draws its borders (the table states none
// of its own), a look, row ids and revision attributes, each row's
// conditional format; `rows` after the header row.
QByteArray table(const QByteArray &rows)
{
    return "<w:tbl xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:tblPr>"
           "<w:tblStyle w:val=\"GridTable\"/><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook w:val=\"04A0\" "
           "w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" "
           "w:noVBand=\"1\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
           + row("1A000001", "<w:trPr>" + kCnfFirstRow + "</w:trPr>", cell("2A000001", "Name") + cell("2A000002", "Game"))
           + rows + "</w:tbl>";
}

const QByteArray kBandRow =
    row("1A000002", "<w:trPr>" + kCnfBand + "</w:trPr>", cell("2A000003", "Ann") + cell("2A000004", "Chess"));
// A row that leaves its first grid column empty, and one with a cell short.
const QByteArray kGridBeforeRow =
    row("1A000003", "<w:trPr><w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"3000\" w:type=\"dxa\"/></w:trPr>",
        cell("2A000005", "Go"));
const QByteArray kShortRow = row("1A000004", QByteArray(), cell("2A000006", "Bo"));

QList<QPair<QString, QByteArray>> styleParts()
{
    const QByteArray line = "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    return {{QStringLiteral("word/styles.xml"),
             part("styles", "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                            "w:val=\"Normal\"/></w:style><w:style w:type=\"table\" w:styleId=\"GridTable\"><w:name "
                            "w:val=\"Grid Table\"/><w:tblPr><w:tblBorders><w:top " + line + "<w:left " + line
                                + "<w:bottom " + line + "<w:right " + line + "<w:insideH " + line + "<w:insideV "
                                + line + "</w:tblBorders></w:tblPr></w:style>")}};
}

// The text of the first paragraph of the first cell of the body's first table.
QString firstCellText(const brixo::Doc::BxDocument &doc)
{
    for (const auto &block : doc.section(0)->blocks) {
        if (block->type() != brixo::Doc::BxBlockType::Table)
            continue;
        const auto *cell = static_cast<const brixo::Doc::BxTable &>(*block).cellAt(0, 0);
        if (cell && !cell->blocks.empty() && cell->blocks.front()->type() == brixo::Doc::BxBlockType::Paragraph)
            return static_cast<const brixo::Doc::BxParagraph &>(*cell->blocks.front()).plainText();
        return QString();
    }
    return QString();
}

} // namespace

class TestDocxKeptTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tablesStayAsRead_data();
    void tablesStayAsRead();
    void corpusTablesStayAsRead_data();
    void corpusTablesStayAsRead();
    void changedTableKeepsWhatStands_data();
    void changedTableKeepsWhatStands();
    void unprefixedHeaderStaysInItsNamespace();
    void editedTextBoxKeepsItsTable_data();
    void editedTextBoxKeepsItsTable();
    void editedStoriesKeepTheirTables_data();
    void editedStoriesKeepTheirTables();
    void typedAtTheStartGoesIntoALeadingTable_data();
    void typedAtTheStartGoesIntoALeadingTable();
    void typedTableKeepsTheBytesOfWhatStands_data();
    void typedTableKeepsTheBytesOfWhatStands();
    void reshapedTableKeepsTheBytesOfWhatStands_data();
    void reshapedTableKeepsTheBytesOfWhatStands();
    void cellControlStaysAroundItsCell_data();
    void cellControlStaysAroundItsCell();
    void tableControlStaysOnItsBlock_data();
    void tableControlStaysOnItsBlock();
    void firstRowTakenOutLeavesTheBlocksBefore_data();
    void firstRowTakenOutLeavesTheBlocksBefore();

private:
    // Types "Typed " at the start of the body and saves: the saved file.
    // Where the body opens with a table, the start is in its first cell.
    QString typedAndSaved(const QString &source);

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestDocxKeptTables::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString TestDocxKeptTables::typedAndSaved(const QString &source)
{
    Editor editor(source);
    if (!editor.opened)
        return {};
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, kTyped + QLatin1Char(' '));
    const QString saved = m_dir.filePath(QStringLiteral("saved%1.docx").arg(++m_files));
    return editor.saveAs(saved) ? saved : QString();
}

void TestDocxKeptTables::tablesStayAsRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("typedIndex"); // the tables' paragraph typed into; -1 for none
    QTest::addColumn<QString>("firstCell");

    QTest::newRow("untouched table beside an edited paragraph")
        << QByteArray(p("First.") + table(kBandRow) + p("Last.")) << -1 << QStringLiteral("Name");
    QTest::newRow("word typed in one cell") << QByteArray(table(kBandRow) + p("Last.")) << 0
                                            << QStringLiteral("Typed Name");
    QTest::newRow("rows leaving grid columns empty, untouched")
        << QByteArray(p("First.") + table(kGridBeforeRow + kShortRow) + p("Last.")) << -1 << QStringLiteral("Name");
    QTest::newRow("rows leaving grid columns empty, typed into")
        << QByteArray(table(kGridBeforeRow + kShortRow) + p("Last.")) << 0 << QStringLiteral("Typed Name");
}

void TestDocxKeptTables::tablesStayAsRead()
{
    QFETCH(QByteArray, body);
    QFETCH(int, typedIndex);
    QFETCH(QString, firstCell);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("source%1.docx").arg(m_files)), body,
                                        styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = typedAndSaved(source);
    QVERIFY(!saved.isEmpty());
    const Parts after = unpack(saved);
    compareTables(unpack(source).value(kDocument), after.value(kDocument), typedIndex);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));

    // Reopened, the typed word stands where it was typed.
    brixo::Docx::BxDocxParser parser;
    const std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    QCOMPARE(firstCellText(*reopened), firstCell);
    if (typedIndex < 0)
        QCOMPARE(paragraphAt(*reopened, 0)->plainText(), QStringLiteral("Typed First."));
}

// Word's own files with tables, typed into at the start of the body (in
// the first cell where the body opens with a table).
void TestDocxKeptTables::corpusTablesStayAsRead_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/docx"));
    const QStringList names{QStringLiteral("test_docx_tables"), QStringLiteral("test_command_9358"),
                            QStringLiteral("test_command_9603"), QStringLiteral("test_docx_table_one_header_row"),
                            QStringLiteral("test_docx_table_captions_no_field"),
                            QStringLiteral("test_docx_table_gridbefore")};
    for (const QString &name : names) {
        const QString path = dir.filePath(name + QStringLiteral(".docx"));
        if (!QFile::exists(path))
            BX_CORPUS_MISSING("the DOCX corpus is not here");
        QTest::newRow(qPrintable(name)) << path;
    }
}

void TestDocxKeptTables::corpusTablesStayAsRead()
{
    QFETCH(QString, path);
    const QByteArray source = unpack(path).value(kDocument);
    // The word goes into the first cell where the body opens with a table.
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && isW(reader, u"body"))) {
    }
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    const bool intoTable = isW(reader, u"tbl");
    const QString saved = typedAndSaved(path);
    QVERIFY(!saved.isEmpty());
    compareTables(source, unpack(saved).value(kDocument), intoTable ? 0 : -1);
}

// The first table of a part as written: its w:tblPr and w:tblGrid, each
// row without its cells (its attributes, w:tblPrEx and w:trPr) and the
// properties of each row's cells (w:tcPr), in canonical form.
struct TableFrame
{
    QString properties;
    QString grid;
    QStringList rows;
    QList<QStringList> cells;
};

TableFrame firstTableFrame(const QByteArray &document)
{
    TableFrame frame;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && isW(reader, u"tbl"))) {
    }
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && isW(reader, u"tbl"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isW(reader, u"tblPr"))
            frame.properties = BxCanonicalXml::canonicalElement(reader);
        else if (isW(reader, u"tblGrid"))
            frame.grid = BxCanonicalXml::canonicalElement(reader);
        else if (isW(reader, u"tr"))
            frame.rows << BxCanonicalXml::canonicalElement(reader, &BxCanonicalXml::valueAsWritten,
                                                           [](const QXmlStreamReader &r) { return !isW(r, u"tc"); });
    }
    // Again for the cells' properties, row by row.
    QXmlStreamReader cells(document);
    while (!cells.atEnd() && !(cells.readNext() == QXmlStreamReader::StartElement && isW(cells, u"tbl"))) {
    }
    while (!cells.atEnd() && !cells.hasError()) {
        const QXmlStreamReader::TokenType token = cells.readNext();
        if (token == QXmlStreamReader::EndElement && isW(cells, u"tbl"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isW(cells, u"tr"))
            frame.cells << QStringList();
        else if (isW(cells, u"tcPr") && !frame.cells.isEmpty())
            frame.cells.last() << BxCanonicalXml::canonicalElement(cells);
        else if (isW(cells, u"p"))
            cells.skipCurrentElement();
    }
    return frame;
}

void TestDocxKeptTables::changedTableKeepsWhatStands_data()
{
    QTest::addColumn<QByteArray>("rows");     // after the header row
    QTest::addColumn<QString>("edit");        // "insert below", "insert above", "delete" or "insert column"
    QTest::addColumn<int>("caretRow");        // the row the caret stands in
    QTest::addColumn<QList<int>>("rowsAsRead"); // for each saved row, the source row it is; -1 for the new one

    QTest::newRow("row inserted below the header row") << kBandRow << QStringLiteral("insert below") << 0
                                                       << QList<int>{0, -1, 1};
    QTest::newRow("row inserted above the header row") << kBandRow << QStringLiteral("insert above") << 0
                                                       << QList<int>{-1, 0, 1};
    QTest::newRow("row inserted below the last row")
        << QByteArray(kBandRow + kGridBeforeRow) << QStringLiteral("insert below") << 2
        << QList<int>{0, 1, 2, -1};
    QTest::newRow("middle row deleted") << QByteArray(kBandRow + kGridBeforeRow + kShortRow)
                                        << QStringLiteral("delete") << 1 << QList<int>{0, 2, 3};
    // Every row gains a cell and stays the row it was; the table keeps its
    // properties, its grid is the document's, a column wider.
    QTest::newRow("column inserted") << kBandRow << QStringLiteral("insert column") << 0 << QList<int>{0, 1};
}

// A Word table whose rows the user changed, through the window's commands:
// its properties and grid stay as the file wrote them, and each row the
// user did not touch keeps its ids, attributes and properties; only the new
// row is written anew.
void TestDocxKeptTables::changedTableKeepsWhatStands()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, edit);
    QFETCH(int, caretRow);
    QFETCH(QList<int>, rowsAsRead);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("rows%1.docx").arg(++m_files)),
                                        table(rows) + p("Last."), styleParts(),
                                        {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("rows-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        for (int r = 0; r < caretRow; ++r)
            pressKey(editor.view.canvas, Qt::Key_Down);
        if (edit == u"delete")
            editor.vm.deleteTableRow();
        else if (edit == u"insert column")
            editor.vm.insertTableColumn(true);
        else
            editor.vm.insertTableRow(edit == u"insert below");
        QVERIFY(editor.vm.isModified());
        QVERIFY(editor.saveAs(saved));
    }
    const TableFrame before = firstTableFrame(unpack(source).value(kDocument));
    const Parts after = unpack(saved);
    const TableFrame written = firstTableFrame(after.value(kDocument));
    QCOMPARE(written.properties, before.properties);
    if (edit == u"insert column")
        QCOMPARE(written.grid.count(QLatin1String("|gridCol ")), 3);
    else
        QCOMPARE(written.grid, before.grid);
    QCOMPARE(written.rows.size(), rowsAsRead.size());
    for (qsizetype r = 0; r < rowsAsRead.size(); ++r) {
        const int read = rowsAsRead.at(r);
        // A row given a column holds one cell more.
        QString rowAsRead = before.rows.value(read);
        const QString cellMark = QLatin1Char('<') + kW + QLatin1String("|tc></>");
        if (edit == u"insert column")
            rowAsRead.insert(rowAsRead.indexOf(cellMark), cellMark);
        if (read >= 0)
            QVERIFY2(written.rows.at(r) == rowAsRead,
                     qPrintable(QStringLiteral("row %1 was\n%2\nsaved\n%3").arg(r).arg(rowAsRead, written.rows.at(r))));
        else
            QVERIFY2(!written.rows.at(r).contains(QLatin1String("paraId")), qPrintable(written.rows.at(r)));
        // The cells keep their properties as read; a new row's cells take
        // those of the row it was made beside, a new column's those of the
        // cell it was made beside.
        const int like = read >= 0 ? read : caretRow;
        QStringList cells = before.cells.value(like);
        if (edit == u"insert column" && !cells.isEmpty())
            cells.insert(1, cells.first());
        QCOMPARE(written.cells.value(r), cells);
    }
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    brixo::Docx::BxDocxParser parser;
    const std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    QCOMPARE(firstCellText(*reopened), edit == u"insert above" ? QString() : QStringLiteral("Name"));
}

// The body's section properties, which name the header and the footer
// related as rId2 and rId3.
const QByteArray kSectionWithStories =
    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/><w:footerReference w:type=\"default\" "
    "r:id=\"rId3\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";

// A content control around `content`, as Word writes one for a block.
QByteArray blockControl(const QByteArray &content)
{
    return "<w:sdt><w:sdtPr><w:alias w:val=\"Company\"/><w:tag w:val=\"company\"/><w:id w:val=\"-1450706373\"/>"
           "<w:lock w:val=\"sdtLocked\"/></w:sdtPr><w:sdtEndPr/><w:sdtContent>" + content
           + "</w:sdtContent></w:sdt>";
}

// The part's root with everything in it but its paragraphs, in canonical form.
QString frameOf(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return BxCanonicalXml::canonicalElement(reader, &BxCanonicalXml::valueAsWritten,
                                            [](const QXmlStreamReader &r) { return !isW(r, u"p"); });
}

// The comment marks of a part in order, each told by its local name, the
// comment's id and the paragraph it stands in (counted as the reader counts
// them, those in tables too; "-" between paragraphs).
QStringList commentMarksOf(const QByteArray &part)
{
    QStringList marks;
    QXmlStreamReader reader(part);
    int paragraphs = 0;
    int inParagraph = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && inParagraph > 0)
            --inParagraph;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (inParagraph > 0)
            ++inParagraph;
        else if (isW(reader, u"p"))
            inParagraph = 1, ++paragraphs;
        if (isW(reader, u"commentRangeStart") || isW(reader, u"commentRangeEnd") || isW(reader, u"commentReference"))
            marks << QStringLiteral("%1 %2 in %3")
                         .arg(reader.name().toString(), reader.attributes().value(kW, QStringLiteral("id")).toString(),
                              inParagraph > 0 ? QString::number(paragraphs - 1) : QStringLiteral("-"));
    }
    return marks;
}

// The paragraphs of a header or footer in reading order, those of its
// tables' cells (row by row) in their places.
QList<brixo::Doc::BxParagraph *> storyParagraphs(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks)
{
    QList<brixo::Doc::BxParagraph *> paragraphs;
    for (auto &block : blocks) {
        if (auto *paragraph = dynamic_cast<brixo::Doc::BxParagraph *>(block.get())) {
            paragraphs << paragraph;
        } else if (auto *table = dynamic_cast<brixo::Doc::BxTable *>(block.get())) {
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c)
                    paragraphs << storyParagraphs(table->cellAt(r, c)->blocks);
            }
        }
    }
    return paragraphs;
}

void TestDocxKeptTables::editedStoriesKeepTheirTables_data()
{
    QTest::addColumn<bool>("inHeader");
    QTest::addColumn<QByteArray>("story");  // the header's or footer's content
    QTest::addColumn<int>("edited");        // the story's paragraph typed into
    QTest::addColumn<int>("typedIndex");    // the same among the story's tables' paragraphs; -1 for none
    QTest::addColumn<QString>("typedText"); // that paragraph reopened

    QTest::newRow("word typed in a header's table cell")
        << true << QByteArray(table(kBandRow) + p("Head.")) << 0 << 0 << QStringLiteral("Typed Name");
    QTest::newRow("word typed beside a footer's table leaving grid columns empty")
        << false << QByteArray(p("Foot.") + table(kGridBeforeRow + kShortRow) + p("Tail.")) << 0 << -1
        << QStringLiteral("Typed Foot.");
    QTest::newRow("word typed in a header's content control")
        << true << QByteArray(blockControl(p("Brixo") + p("Seoul")) + p("Head.")) << 1 << -1
        << QStringLiteral("Typed Seoul");
    QTest::newRow("word typed after a content control around a header's table")
        << true << QByteArray(blockControl(table(kBandRow)) + p("Head.")) << 4 << -1
        << QStringLiteral("Typed Head.");
    // A comment on the words of the second cell.
    const QByteArray commented = "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p>"
                                 "<w:commentRangeStart w:id=\"0\"/><w:r><w:t>Go on</w:t></w:r><w:commentRangeEnd "
                                 "w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r></w:p></w:tc>";
    QTest::newRow("word typed in a header's table holding a comment")
        << true << QByteArray(table(row("1A000005", QByteArray(), cell("2A000007", "Cell.") + commented)) + p("Head."))
        << 4 << -1 << QStringLiteral("Typed Head.");
}

// A Word file whose header or footer holds a table or a content control,
// the header or footer typed into: the part keeps them as read around its
// paragraphs, and the word stands in the paragraph it was typed into.
void TestDocxKeptTables::editedStoriesKeepTheirTables()
{
    QFETCH(bool, inHeader);
    QFETCH(QByteArray, story);
    QFETCH(int, edited);
    QFETCH(int, typedIndex);
    QFETCH(QString, typedText);
    const QString storyPart = inHeader ? QStringLiteral("word/header1.xml") : QStringLiteral("word/footer1.xml");
    QList<QPair<QString, QByteArray>> parts = styleParts();
    parts << qMakePair(QStringLiteral("word/header1.xml"), part("hdr", inHeader ? story : p("Head.")))
          << qMakePair(QStringLiteral("word/footer1.xml"), part("ftr", inHeader ? p("Foot.") : story))
          << qMakePair(QStringLiteral("word/comments.xml"),
                       part("comments", "<w:comment w:id=\"0\" w:author=\"Ann\" w:date=\"2024-05-01T10:00:00Z\" "
                                        "w:initials=\"A\"><w:p><w:r><w:t>Which one?</w:t></w:r></w:p></w:comment>"));
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("story%1.docx").arg(++m_files)),
                                        p("First.") + kSectionWithStories, parts,
                                        {rel("rId1", "styles", "styles.xml"), rel("rId2", "header", "header1.xml"),
                                         rel("rId3", "footer", "footer1.xml"),
                                         rel("rId4", "comments", "comments.xml")});
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    auto storyOf = [inHeader](brixo::Doc::BxDocument &d) -> auto & {
        return inHeader ? d.section(0)->header : d.section(0)->footer;
    };
    const QList<brixo::Doc::BxParagraph *> paragraphs = storyParagraphs(storyOf(*doc));
    QVERIFY(int(paragraphs.size()) > edited);
    auto *paragraph = paragraphs.at(edited);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.first().text.prepend(kTyped + QLatin1Char(' '));
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("story-saved%1.docx").arg(m_files));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    const QByteArray before = unpack(source).value(storyPart);
    const Parts after = unpack(saved);
    QCOMPARE(frameOf(after.value(storyPart)), frameOf(before));
    compareTables(before, after.value(storyPart), typedIndex);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(commentMarksOf(after.value(storyPart)), commentMarksOf(before));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    QCOMPARE(storyOf(*reopened).size(), storyOf(*doc).size());
    QCOMPARE(storyParagraphs(storyOf(*reopened)).size(), paragraphs.size());
    paragraph = storyParagraphs(storyOf(*reopened)).at(edited);
    QVERIFY(paragraph);
    QCOMPARE(paragraph->plainText(), typedText);
}

// A text box drawn as VML in a run of its own paragraph, holding `content`.
QByteArray textBox(const QByteArray &content)
{
    return "<w:p><w:r><w:pict><v:shape id=\"Box1\" type=\"#_x0000_t202\" style=\"position:absolute;"
           "margin-left:0;margin-top:0;width:300pt;height:120pt;z-index:1\"><v:textbox><w:txbxContent>"
           + content + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
}

void TestDocxKeptTables::editedTextBoxKeepsItsTable_data()
{
    QTest::addColumn<QByteArray>("content"); // the text box's
    QTest::addColumn<int>("edited");         // its paragraph typed into
    QTest::addColumn<int>("typedIndex");     // the same among its tables' paragraphs; -1 for none

    QTest::newRow("word typed after the table") << QByteArray(table(kBandRow) + p("Boxed.")) << 4 << -1;
    QTest::newRow("word typed in a cell") << QByteArray(p("Boxed.") + table(kGridBeforeRow + kShortRow) + p(""))
                                          << 1 << 0;
    QTest::newRow("word typed in a content control")
        << QByteArray(blockControl(p("Brixo")) + p("Boxed.")) << 0 << -1;
}

// A Word text box holding a table or a content control, typed into: the
// box keeps them as read around its paragraphs.
void TestDocxKeptTables::editedTextBoxKeepsItsTable()
{
    QFETCH(QByteArray, content);
    QFETCH(int, edited);
    QFETCH(int, typedIndex);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("box%1.docx").arg(++m_files)),
                                        p("First.") + textBox(content) + p("Last."), styleParts(),
                                        {rel("rId1", "styles", "styles.xml")});
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    brixo::Doc::BxShape *box = nullptr;
    for (auto &block : doc->section(0)->blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Shape)
            box = static_cast<brixo::Doc::BxShape *>(block.get());
    }
    QVERIFY(box && int(box->textBlocks.size()) > edited);
    brixo::Doc::BxParagraph &paragraph = *box->textBlocks.at(edited);
    QVERIFY(!paragraph.runs.isEmpty());
    paragraph.runs.first().text.prepend(kTyped + QLatin1Char(' '));
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("box-saved%1.docx").arg(m_files));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    const QByteArray before = unpack(source).value(kDocument);
    const Parts after = unpack(saved);
    QCOMPARE(after.value(kDocument).count("<w:sdt>"), before.count("<w:sdt>"));
    compareTables(before, after.value(kDocument), typedIndex);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    const brixo::Doc::BxShape *again = nullptr;
    for (const auto &block : reopened->section(0)->blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Shape)
            again = static_cast<const brixo::Doc::BxShape *>(block.get());
    }
    QVERIFY(again && again->textBlocks.size() == box->textBlocks.size());
    QCOMPARE(again->textBlocks.at(edited)->plainText(), paragraph.plainText());
}

// A header whose part names WordprocessingML as its default namespace
// (no prefix), holding a table, typed into: every element of the saved part
// stays in a namespace, and the words reopen.
void TestDocxKeptTables::unprefixedHeaderStaysInItsNamespace()
{
    const QByteArray header = "<hdr xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><tbl>"
                              "<tblPr><tblW w=\"0\" type=\"auto\"/></tblPr><tblGrid><gridCol w=\"3000\"/>"
                              "</tblGrid><tr><tc><p><r><t>Cell</t></r></p></tc></tr></tbl><p><r><t>Head.</t></r></p>"
                              "</hdr>";
    QList<QPair<QString, QByteArray>> parts = styleParts();
    parts << qMakePair(QStringLiteral("word/header1.xml"), header)
          << qMakePair(QStringLiteral("word/footer1.xml"), part("ftr", p("Foot.")));
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("default%1.docx").arg(++m_files)),
                                        p("First.") + kSectionWithStories, parts,
                                        {rel("rId1", "styles", "styles.xml"), rel("rId2", "header", "header1.xml"),
                                         rel("rId3", "footer", "footer1.xml")});
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc && !doc->section(0)->header.empty());
    auto *paragraph = dynamic_cast<brixo::Doc::BxParagraph *>(doc->section(0)->header.back().get());
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.first().text.prepend(kTyped + QLatin1Char(' '));
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("default-saved%1.docx").arg(m_files));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));
    QXmlStreamReader reader(unpack(saved).value(QStringLiteral("word/header1.xml")));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            QVERIFY2(!reader.namespaceUri().isEmpty(), qPrintable(reader.name().toString()));
    }
    QVERIFY(!reader.hasError());
    std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    QStringList words;
    for (const brixo::Doc::BxParagraph *q : storyParagraphs(reopened->section(0)->header))
        words << q->plainText();
    QCOMPARE(words, QStringList({QStringLiteral("Cell"), QStringLiteral("Typed Head.")}));
}

void TestDocxKeptTables::typedAtTheStartGoesIntoALeadingTable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys"); // pressed before typing: "" (as opened), "ctrl+home", "up", "left"
    const QByteArray body = table(kBandRow) + p("Last.");
    QTest::newRow("as opened") << body << QString();
    QTest::newRow("Ctrl+Home") << body << QStringLiteral("ctrl+home");
    QTest::newRow("Up from the first row") << body << QStringLiteral("up");
    QTest::newRow("Left from the first cell's start") << body << QStringLiteral("left");
    QTest::newRow("Ctrl+Home, rows leaving grid columns empty")
        << QByteArray(table(kGridBeforeRow + kShortRow) + p("Last.")) << QStringLiteral("ctrl+home");
}

// A Word file whose body opens with a table has no place before the table:
// as in Word, the caret at the document's start stands in the first cell,
// and a word typed there is saved in that cell, with no paragraph added
// before the table.
void TestDocxKeptTables::typedAtTheStartGoesIntoALeadingTable()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("leading%1.docx").arg(++m_files)), body,
                                        styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("leading-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        if (keys == u"ctrl+home") {
            pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
            pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        } else if (keys == u"up") {
            pressKey(editor.view.canvas, Qt::Key_Up);
            pressKey(editor.view.canvas, Qt::Key_Up);
            pressKey(editor.view.canvas, Qt::Key_Home);
        } else if (keys == u"left") {
            pressKey(editor.view.canvas, Qt::Key_Left);
        }
        typeText(editor.view.canvas, kTyped + QLatin1Char(' '));
        QVERIFY(editor.saveAs(saved));
    }
    const QByteArray before = unpack(source).value(kDocument);
    const QByteArray after = unpack(saved).value(kDocument);
    // The body's blocks: the table first, no paragraph added.
    const auto bodyBlocks = [](const QByteArray &document) {
        QStringList blocks;
        QXmlStreamReader reader(document);
        int depth = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (++depth == 3 && (isW(reader, u"p") || isW(reader, u"tbl")))
                blocks << reader.name().toString();
        }
        return blocks;
    };
    QCOMPARE(bodyBlocks(after), bodyBlocks(before));
    compareTables(before, after, 0);
    if (QTest::currentTestFailed())
        return;
    brixo::Docx::BxDocxParser parser;
    const std::optional<brixo::Doc::BxDocument> reopened = parser.open(saved);
    QVERIFY(reopened);
    QCOMPARE(firstCellText(*reopened), QStringLiteral("Typed Name"));
}

namespace {

// A table written as no writer of ours writes one: attributes in another
// order, empty elements closed by an end tag or with a space before "/>".
const QByteArray kQuirkyTable =
    "<w:tbl><w:tblPr><w:tblW w:type=\"auto\" w:w=\"0\" /><w:tblLook w:val=\"04A0\"></w:tblLook></w:tblPr>"
    "<w:tblGrid><w:gridCol w:w=\"3000\" /><w:gridCol w:w=\"3000\"/></w:tblGrid>"
    "<w:tr><w:trPr><w:trHeight w:val=\"400\" /></w:trPr>"
    "<w:tc><w:tcPr><w:tcW w:type=\"dxa\" w:w=\"3000\"/></w:tcPr><w:p><w:r><w:t>Name</w:t></w:r></w:p></w:tc>"
    "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\" /><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\">"
    "</w:shd></w:tcPr><w:p><w:pPr><w:jc w:val=\"right\" /></w:pPr><w:r><w:rPr></w:rPr><w:t>Game</w:t></w:r></w:p>"
    "</w:tc></w:tr>"
    "<w:tr><w:tc><w:tcPr><w:tcW w:type=\"dxa\" w:w=\"3000\"/></w:tcPr><w:p><w:r><w:t>Ann</w:t></w:r></w:p></w:tc>"
    "<w:tc><w:tcPr><w:tcW w:type=\"dxa\" w:w=\"3000\"/><w:vAlign w:val=\"center\" /></w:tcPr><w:p><w:r>"
    "<w:t xml:space=\"preserve\">Chess </w:t></w:r></w:p></w:tc></w:tr></w:tbl>";

// The first table of a part as it stands in the bytes, with its first
// paragraph holding `words` left out.
QByteArray tableWithout(const QByteArray &part, const QByteArray &words)
{
    const qsizetype start = part.indexOf("<w:tbl>");
    const qsizetype end = part.indexOf("</w:tbl>", start);
    if (start < 0 || end < 0)
        return {};
    QByteArray table = part.mid(start, end + 8 - start);
    const qsizetype at = table.indexOf(words);
    const qsizetype open = at < 0 ? -1 : table.lastIndexOf("<w:p", at);
    const qsizetype close = at < 0 ? -1 : table.indexOf("</w:p>", at);
    if (open < 0 || close < 0)
        return {};
    return table.remove(open, close + 6 - open);
}

} // namespace

void TestDocxKeptTables::typedTableKeepsTheBytesOfWhatStands_data()
{
    QTest::addColumn<bool>("inHeader");
    QTest::newRow("the body's table") << false;
    QTest::newRow("a header's table") << true;
}

// Typed into one cell of a table, the save writes that cell's paragraph
// anew and the rest of the table in the file's bytes: its properties and
// grid, each row's properties, the typed cell's properties and every other
// cell.
void TestDocxKeptTables::typedTableKeepsTheBytesOfWhatStands()
{
    QFETCH(bool, inHeader);
    QList<QPair<QString, QByteArray>> parts = styleParts();
    QList<QByteArray> rels{rel("rId1", "styles", "styles.xml")};
    QByteArray body = kQuirkyTable + p("Last.");
    if (inHeader) {
        parts << qMakePair(QStringLiteral("word/header1.xml"), part("hdr", kQuirkyTable + p("Head.")));
        rels << rel("rId2", "header", "header1.xml");
        body = p("First.") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/></w:sectPr>";
    }
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("quirky%1.docx").arg(++m_files)), body, parts,
                                        rels);
    const QString partName = inHeader ? QStringLiteral("word/header1.xml") : kDocument;
    const QString saved = m_dir.filePath(QStringLiteral("quirky-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        if (inHeader)
            QVERIFY(editor.view.canvas->canvasEditHeaderFooter(true, 0, 0, false));
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        typeText(editor.view.canvas, kTyped + QLatin1Char(' '));
        if (inHeader)
            QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
        QVERIFY(editor.saveAs(saved));
    }
    const QByteArray written = unpack(saved).value(partName);
    QVERIFY2(written.contains("Typed Name"), written.constData());
    const QByteArray expected = tableWithout(unpack(source).value(partName), "Name");
    QVERIFY(!expected.isEmpty());
    QCOMPARE(tableWithout(written, "Typed Name"), expected);
}

namespace {

// A table as Word pretty-prints it, whose first two rows leave the first grid
// column empty (w:gridBefore with its width, w:wBefore) and whose cells span
// grid columns, some holding an empty paragraph closed on a line of its own.
QByteArray skippedColumnsTable()
{
    const auto cell = [](const QByteArray &properties, const QByteArray &id, const QByteArray &text) {
        const QByteArray paragraph = "\n      <w:p w14:paraId=\"" + id + "\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\">"
                                     + (text.isEmpty() ? QByteArray("\n      ")
                                                       : "\n        <w:r>\n          <w:t>" + text
                                                             + "</w:t>\n        </w:r>\n      ")
                                     + "</w:p>";
        return "\n    <w:tc>\n      <w:tcPr>" + properties + "</w:tcPr>" + paragraph + "\n    </w:tc>";
    };
    const QByteArray skipped = "\n    <w:trPr>\n      <w:gridBefore w:val=\"1\"/>\n      <w:wBefore w:w=\"500\" "
                               "w:type=\"dxa\"/>\n      <w:cantSplit/>\n      <w:jc w:val=\"center\"/>\n    </w:trPr>";
    const QByteArray width = "<w:tcW w:w=\"1000\" w:type=\"dxa\"/>";
    const QByteArray wide = "<w:tcW w:w=\"3000\" w:type=\"dxa\"/>";
    const QByteArray noLines = "<w:tcBorders><w:top w:val=\"nil\"/><w:bottom w:val=\"nil\"/></w:tcBorders>";
    return "<w:tbl xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\">\n  <w:tblPr>\n    "
           "<w:tblW w:w=\"0\" w:type=\"auto\"/>\n    <w:jc w:val=\"center\"/>\n    <w:tblBorders><w:top "
           "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" "
           "w:space=\"0\" w:color=\"auto\"/></w:tblBorders>\n    <w:tblLayout w:type=\"fixed\"/>\n  </w:tblPr>\n"
           "  <w:tblGrid><w:gridCol w:w=\"500\"/><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/><w:gridCol "
           "w:w=\"3000\"/></w:tblGrid>\n  <w:tr w:rsidR=\"00A1B2C3\" w14:paraId=\"1B000001\" w:rsidTr=\"00D4E5F6\">"
           + skipped + cell("<w:tcW w:w=\"2000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>", "2B000001", "Bits")
           + cell(wide + noLines, "2B000002", QByteArray())
           + "\n  </w:tr>\n  <w:tr w:rsidR=\"00A1B2C3\" w14:paraId=\"1B000002\" w:rsidTr=\"00D4E5F6\">" + skipped
           + cell(width, "2B000003", "8") + cell(width + noLines, "2B000004", "7")
           + cell(wide + noLines, "2B000005", QByteArray())
           + "\n  </w:tr>\n  <w:tr w:rsidR=\"00A1B2C3\" w14:paraId=\"1B000003\" w:rsidTr=\"00D4E5F6\">\n    "
             "<w:trPr>\n      <w:cantSplit/>\n      <w:jc w:val=\"center\"/>\n    </w:trPr>"
           + cell("<w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>", "2B000006", "0")
           + cell(width, "2B000007", "1") + cell(wide, "2B000008", "2") + "\n  </w:tr>\n</w:tbl>";
}

// A table whose first cell is merged down over the row below it, each
// cell with a shading of its own.
QByteArray mergedDownTable()
{
    const auto cell = [](const QByteArray &merge, const QByteArray &fill, const QByteArray &text) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/>" + merge
               + "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + fill + "\"/></w:tcPr>"
               + (text.isEmpty() ? QByteArray("<w:p/>") : "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>") + "</w:tc>";
    };
    const auto row = [](const QByteArray &id, const QByteArray &cells) {
        return "<w:tr w:rsidR=\"00A1B2C3\" w14:paraId=\"" + id + "\" w:rsidTr=\"00D4E5F6\">" + cells + "</w:tr>";
    };
    return "<w:tbl xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:tblPr><w:tblW w:w=\"0\" "
           "w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
           + row("1C000001", cell("<w:vMerge w:val=\"restart\"/>", "FFF2CC", "Both") + cell({}, "DDEBF7", "One"))
           + row("1C000002", cell("<w:vMerge/>", "E2EFDA", "") + cell({}, "FCE4D6", "Two"))
           + row("1C000003", cell({}, "EDEDED", "Three") + cell({}, "D9D9D9", "Four")) + "</w:tbl>";
}

// The bytes of each element of the first table of a part that opens with
// `open` ("<w:tc" finds its cells, "<w:tr" its rows), in order; a row up
// to its first cell.
QByteArrayList tablePieces(const QByteArray &part, const QByteArray &open)
{
    const qsizetype table = part.indexOf("<w:tbl");
    const qsizetype tableEnd = part.indexOf("</w:tbl>", table);
    QByteArrayList pieces;
    const bool rows = open.startsWith("<w:tr");
    for (qsizetype at = part.indexOf(open, table); table >= 0 && at >= 0 && at < tableEnd;
         at = part.indexOf(open, at + 1)) {
        const char next = part.at(at + open.size());
        if (next != ' ' && next != '>')
            continue;
        const qsizetype end = rows ? part.indexOf("<w:tc>", at) : part.indexOf("</w:tc>", at) + 7;
        if (end < at)
            break;
        pieces << part.mid(at, end - at);
    }
    return pieces;
}

} // namespace

void TestDocxKeptTables::reshapedTableKeepsTheBytesOfWhatStands_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("edit");           // "type", "row", "row above" or "column", at the first cell
    QTest::addColumn<QByteArrayList>("reached"); // the words of the cells the edit may write anew
    QTest::addColumn<int>("newCells");           // the cells it puts in; -1 where not counted
    QTest::addColumn<int>("newRows");
    // What the edit changes in the rows as read, up to their first cell:
    // pairs of the markup read and the markup saved.
    QTest::addColumn<QByteArrayList>("rowChanges");
    // And in the cells as read (a cell the new column widens): pairs again.
    QTest::addColumn<QByteArrayList>("cellChanges");

    // A column put in after the first: each row gains a cell made like the
    // one beside it; the cells as read keep their properties (the borders
    // the table's style draws stay the style's) and the rows theirs.
    QTest::newRow("column in a styled table") << table(kBandRow) << QStringLiteral("column") << QByteArrayList()
                                              << 2 << 0 << QByteArrayList() << QByteArrayList();
    // Typed into the first cell: that one paragraph alone is new.
    QTest::newRow("typed into a table with skipped columns")
        << skippedColumnsTable() << QStringLiteral("type") << QByteArrayList{"Bits"} << 0 << 0 << QByteArrayList()
        << QByteArrayList();
    // A row put in below the first.
    QTest::newRow("row in a table with skipped columns")
        << skippedColumnsTable() << QStringLiteral("row") << QByteArrayList() << -1 << 1 << QByteArrayList()
        << QByteArrayList();
    // A row put in above a cell merged down over the row below it: the
    // cell that goes on below keeps its properties too.
    QTest::newRow("row above a merged cell") << mergedDownTable() << QStringLiteral("row above") << QByteArrayList()
                                             << 2 << 1 << QByteArrayList() << QByteArrayList();
    // A column put in after the first, which the first two rows leave
    // empty: they leave two empty, as wide as both (500 twips each, the new
    // one made as wide as the one it was made beside), the rest of their
    // markup as read; the first cell of the last row spans it, as read but
    // for its span (its preferred width, which the user left, as read).
    QTest::newRow("column in a table with skipped columns")
        << skippedColumnsTable() << QStringLiteral("column") << QByteArrayList() << 0 << 0
        << QByteArrayList{"<w:gridBefore w:val=\"1\"/>", "<w:gridBefore w:val=\"2\"/>",
                          "<w:wBefore w:w=\"500\"", "<w:wBefore w:w=\"1000\""}
        << QByteArrayList{"<w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>",
                          "<w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:gridSpan w:val=\"3\"/>"};
    // A cell spanning the table's two columns, with properties the model
    // does not hold (no wrapping, a hidden mark) and a shading, grows over
    // the column put in after the first: its properties and paragraph stay
    // as read but for its span.
    const QByteArray spanning =
        row("1A000005", QByteArray(),
            "<w:tc><w:tcPr><w:tcW w:w=\"6000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:shd w:val=\"clear\" "
            "w:color=\"auto\" w:fill=\"D9D9D9\"/><w:noWrap/><w:vAlign w:val=\"center\"/><w:hideMark/></w:tcPr>"
            "<w:p w14:paraId=\"2A000009\" w14:textId=\"77777777\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\">"
            "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Across</w:t></w:r></w:p></w:tc>");
    QTest::newRow("column under a cell spanning the table")
        << table(spanning) << QStringLiteral("column") << QByteArrayList() << 1 << 0 << QByteArrayList()
        << QByteArrayList{"<w:tcW w:w=\"6000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>",
                          "<w:tcW w:w=\"6000\" w:type=\"dxa\"/><w:gridSpan w:val=\"3\"/>"};
}

// A table typed into, or given a row or a column, through the window's
// commands: every cell the edit did not reach and every row as read keep
// the file's bytes (their ids, properties and the grid columns they leave
// empty), the new cells and rows alone are written anew.
void TestDocxKeptTables::reshapedTableKeepsTheBytesOfWhatStands()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, edit);
    QFETCH(QByteArrayList, reached);
    QFETCH(int, newCells);
    QFETCH(int, newRows);
    QFETCH(QByteArrayList, rowChanges);
    QFETCH(QByteArrayList, cellChanges);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("reshaped%1.docx").arg(++m_files)),
                                        table + p("Last."), styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("reshaped-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        if (edit == u"type")
            typeText(editor.view.canvas, kTyped + QLatin1Char(' '));
        else if (edit.startsWith(u"row"))
            editor.vm.insertTableRow(edit == u"row");
        else
            editor.vm.insertTableColumn(true);
        QVERIFY(editor.vm.isModified());
        QVERIFY(editor.saveAs(saved));
    }
    const QByteArray read = unpack(source).value(kDocument);
    const QByteArray written = unpack(saved).value(kDocument);
    // The cells as read, in order, but those the edit reached.
    const QByteArrayList readCells = tablePieces(read, "<w:tc");
    const QByteArrayList writtenCells = tablePieces(written, "<w:tc");
    QVERIFY(!readCells.isEmpty());
    qsizetype at = 0;
    int kept = 0;
    for (QByteArray cell : readCells) {
        for (qsizetype i = 0; i + 1 < cellChanges.size(); i += 2)
            cell.replace(cellChanges.at(i), cellChanges.at(i + 1));
        if (std::any_of(reached.cbegin(), reached.cend(), [&](const QByteArray &words) {
                return cell.contains("<w:t>" + words + "</w:t>");
            }))
            continue;
        const qsizetype found = writtenCells.indexOf(cell, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("cell\n%1\nsaved as\n%2")
                                            .arg(QString::fromUtf8(cell),
                                                 QString::fromUtf8(writtenCells.value(at)))));
        at = found + 1;
        ++kept;
    }
    if (newCells >= 0)
        QCOMPARE(writtenCells.size() - kept, reached.size() + newCells);
    // Every row as read, up to its first cell.
    const QByteArrayList readRows = tablePieces(read, "<w:tr");
    const QByteArrayList writtenRows = tablePieces(written, "<w:tr");
    QCOMPARE(writtenRows.size(), readRows.size() + newRows);
    at = 0;
    for (QByteArray row : readRows) {
        for (qsizetype i = 0; i + 1 < rowChanges.size(); i += 2)
            row.replace(rowChanges.at(i), rowChanges.at(i + 1));
        const qsizetype found = writtenRows.indexOf(row, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("row\n%1\nsaved as\n%2")
                                            .arg(QString::fromUtf8(row), QString::fromUtf8(writtenRows.value(at)))));
        at = found + 1;
    }
    QVERIFY2(DocxWriterCheck::checkPackage(unpack(saved)).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(unpack(saved)).join(QStringLiteral("; "))));
}

// A content control the file set around a cell stays around that cell when
// a column is put in before it, through the window's commands: it wraps the
// cell that holds the words it wrapped, and the new cell stands outside it.
void TestDocxKeptTables::cellControlStaysAroundItsCell_data()
{
    QTest::addColumn<int>("caretCell"); // the cell of the first row the caret stands in
    QTest::addColumn<bool>("after");    // the column put in after it, else before

    QTest::newRow("column after the first") << 0 << true;
    QTest::newRow("column before the wrapped cell") << 1 << false;
}

void TestDocxKeptTables::cellControlStaysAroundItsCell()
{
    QFETCH(int, caretCell);
    QFETCH(bool, after);
    const QByteArray rows =
        row("1A000001", QByteArray(), cell("2A000001", "Name") + blockControl(cell("2A000002", "Game")))
        + row("1A000002", QByteArray(), cell("2A000003", "Ann") + cell("2A000004", "Chess"));
    const QByteArray body =
        "<w:tbl xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:tblPr><w:tblStyle "
        "w:val=\"GridTable\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
        "<w:gridCol w:w=\"3000\"/></w:tblGrid>" + rows + "</w:tbl>" + p("Last.");
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("cell-control%1.docx").arg(++m_files)), body,
                                        styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("cell-control-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        for (int c = 0; c < caretCell; ++c)
            pressKey(editor.view.canvas, Qt::Key_Tab);
        editor.vm.insertTableColumn(after);
        QVERIFY(editor.vm.isModified());
        QVERIFY(editor.saveAs(saved));
    }
    const QByteArray written = unpack(saved).value(kDocument);
    QCOMPARE(written.count("<w:sdt>"), 1);
    const qsizetype start = written.indexOf("<w:sdtContent>");
    const qsizetype end = written.indexOf("</w:sdtContent>", start);
    QVERIFY(start >= 0 && end > start);
    const QByteArray wrapped = written.mid(start, end - start);
    // The cell as the file wrote it, its paragraph's ids its own.
    QCOMPARE(wrapped, "<w:sdtContent>" + cell("2A000002", "Game"));
    // The row holds the cell before it, the new one and the wrapped one.
    const qsizetype rowStart = written.lastIndexOf("<w:tr ", start);
    QCOMPARE(written.mid(rowStart, start - rowStart).count("<w:tc>"), 2);
}

// A content control the file set around a row of a table, or around a
// paragraph of a cell, stays on the row or paragraph it held when rows are
// put in or taken out before it, or a paragraph before it in its cell: the
// control, with what it holds, is written as the file held it, once.
void TestDocxKeptTables::tableControlStaysOnItsBlock_data()
{
    QTest::addColumn<QByteArray>("control"); // the content control, in the table's second row or as it
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("ids"); // the rows and paragraphs with Word's ids, else without any

    const auto paragraph = [](const QByteArray &id, const QByteArray &text) {
        return "<w:p w14:paraId=\"" + id + "\" w14:textId=\"77777777\" w:rsidR=\"00A1B2C3\" "
               "w:rsidRDefault=\"00A1B2C3\"><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray aroundRow =
        blockControl(row("1A000005", QByteArray(), cell("2A000007", "Bob") + cell("2A000008", "Go")));
    const QByteArray inCell = blockControl(paragraph("3A000002", "Two"));
    for (const bool ids : {true, false}) {
        const char *named = ids ? "with ids" : "without ids";
        for (const char *edit : {"row put in above the first", "first row deleted", "row put in below the first"})
            QTest::addRow("around a row %s, %s", named, edit) << aroundRow << QString::fromLatin1(edit) << ids;
        for (const char *edit : {"row put in above the first", "first row deleted", "paragraph put in before it",
                                 "paragraph before it deleted", "column put in before its cell"})
            QTest::addRow("around a paragraph of a cell %s, %s", named, edit)
                << inCell << QString::fromLatin1(edit) << ids;
    }
}

void TestDocxKeptTables::tableControlStaysOnItsBlock()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, edit);
    QFETCH(bool, ids);
    const bool aroundRow = control.contains("<w:tr ");
    const QByteArray one = "<w:p w14:paraId=\"3A000001\" w14:textId=\"77777777\" w:rsidR=\"00A1B2C3\" "
                           "w:rsidRDefault=\"00A1B2C3\"><w:r><w:t>One</w:t></w:r></w:p>";
    const QByteArray held = aroundRow ? control
                                      : row("1A000005", QByteArray(),
                                            "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>" + one
                                                + control + "</w:tc>" + cell("2A000008", "Go"));
    QByteArray body = table(held + kBandRow) + p("Last.");
    if (!ids) {
        static const QRegularExpression wordIds(QStringLiteral(" w14:(?:paraId|textId)=\"[0-9A-F]+\""));
        body = QString::fromUtf8(body).remove(wordIds).toUtf8();
        control = QString::fromUtf8(control).remove(wordIds).toUtf8();
    }
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("table-control%1.docx").arg(++m_files)), body,
                                        styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("table-control-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        if (edit == u"row put in above the first") {
            editor.vm.insertTableRow(false);
        } else if (edit == u"row put in below the first") {
            editor.vm.insertTableRow(true);
        } else if (edit == u"first row deleted") {
            editor.vm.deleteTableRow();
        } else if (edit == u"column put in before its cell") {
            pressKey(editor.view.canvas, Qt::Key_Down);
            editor.vm.insertTableColumn(false);
        } else {
            // Down into the second row's first cell, at "One".
            pressKey(editor.view.canvas, Qt::Key_Down);
            pressKey(editor.view.canvas, Qt::Key_Home);
            if (edit == u"paragraph put in before it") {
                pressKey(editor.view.canvas, Qt::Key_End);
                pressKey(editor.view.canvas, Qt::Key_Return);
                typeText(editor.view.canvas, QStringLiteral("Put in"));
            } else {
                pressKey(editor.view.canvas, Qt::Key_Down, Qt::ShiftModifier);
                pressKey(editor.view.canvas, Qt::Key_Home, Qt::ShiftModifier);
                pressKey(editor.view.canvas, Qt::Key_Delete);
            }
        }
        QVERIFY(editor.vm.isModified());
        QVERIFY(editor.saveAs(saved));
    }
    const QByteArray written = unpack(saved).value(kDocument);
    QVERIFY2(written.count("<w:sdt>") == 1, written.constData());
    const qsizetype start = written.indexOf("<w:sdt>");
    const qsizetype end = written.indexOf("</w:sdt>", start) + int(qstrlen("</w:sdt>"));
    // With the table's first row or its columns changed, the rows are
    // written anew: the same markup, laid out in lines.
    QByteArray wrapped = written.mid(start, end - start);
    if (edit == u"first row deleted" || edit.startsWith(u"column")) {
        static const QRegularExpression layout(QStringLiteral("(?<=>)\\s+(?=<)"));
        wrapped = QString::fromUtf8(wrapped).remove(layout).toUtf8();
    }
    QCOMPARE(wrapped, control);
    if (edit.startsWith(u"paragraph"))
        QVERIFY2(written.contains(edit.endsWith(u"deleted") ? "<w:t>One</w:t>" : "<w:t>Put in</w:t>")
                     != edit.endsWith(u"deleted"),
                 written.constData());
}

// The first row of a table taken out (표 › 행 삭제) leaves what stands
// before the table as it was: at the document's start no paragraph comes
// in before it, elsewhere the paragraph before keeps its bytes.
void TestDocxKeptTables::firstRowTakenOutLeavesTheBlocksBefore_data()
{
    QTest::addColumn<QByteArray>("before"); // the body's blocks before the table

    QTest::newRow("the table opening the document") << QByteArray();
    QTest::newRow("the table after a paragraph")
        << QByteArray("<w:p w14:paraId=\"4A000001\" w14:textId=\"77777777\" xmlns:w14=\"http://schemas.microsoft.com/"
                      "office/word/2010/wordml\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Before.</w:t></w:r>"
                      "</w:p>");
}

void TestDocxKeptTables::firstRowTakenOutLeavesTheBlocksBefore()
{
    QFETCH(QByteArray, before);
    const QByteArray body = before + table(kBandRow) + p("Last.");
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("first-row%1.docx").arg(++m_files)), body,
                                        styleParts(), {rel("rId1", "styles", "styles.xml")});
    const QString saved = m_dir.filePath(QStringLiteral("first-row-saved%1.docx").arg(m_files));
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        // In the table's first cell.
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, before.isEmpty() ? 0 : 1));
        editor.vm.deleteTableRow();
        QVERIFY(editor.vm.isModified());
        QVERIFY(editor.saveAs(saved));
    }
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(unpack(saved).value(kDocument), "w:body");
    const QByteArray saying = written.join("\n");
    const qsizetype table = before.isEmpty() ? 0 : 1;
    QVERIFY2(written.size() >= table + 2 && written.at(table).startsWith("<w:tbl"), saying.constData());
    for (qsizetype i = table + 2; i < written.size(); ++i)
        QVERIFY2(written.at(i).startsWith("<w:sectPr"), saying.constData());
    if (!before.isEmpty())
        QCOMPARE(written.at(0), before);
    // The row with "Ann" is the table's only one.
    QVERIFY2(!written.at(table).contains("Name") && written.at(table).contains("Ann"), saying.constData());
    QCOMPARE(written.at(table + 1), p("Last."));
}

QTEST_MAIN(TestDocxKeptTables)
#include "tst_docxkepttables.moc"
