/*
 * Checks the reading of XLSX workbooks and PDF files against files the test makes for itself, so
 * each expected value can be traced to bytes written here. The workbook tests give makeWorkbook a
 * map of part paths to XML, open the zip it packs with BxXlsxParser and compare the headings,
 * tables and cells that come back; one of them skips the package and calls readSheetRows on a bare
 * sheet. The PDF tests draw pages with QPdfWriter and read them with BxPdfReader. All the files go
 * into one temporary directory shared by the tests, so a new test needs file names that no other
 * uses.
 */
#include "misctestutil.h"
#include "bxbudget.h"

#include "doc/bxdocumentbudget.h"
#include "formats/misc/bxpdfreader.h"
#include "formats/misc/bxxlsxparser.h"
#include "package/bxzip.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Misc;
using namespace bxtest;

class TestBxXlsxPdf : public QObject
{
    Q_OBJECT

private slots:
    void workbook();
    // Qt Test pairs the two slots by name: it runs this one first, then workbookFailures once for
    // each row added.
    void workbookFailures_data();
    void workbookFailures();
    void relationshipTargetsStayInThePackage();
    void oversizedSheetIsCut();
    void wideSheetStaysWithinTheBudget();
    void pdfPages();
    void pdfPagesPastTheLimitAreReported();
    void pdfFailures();

private:
    QString makeWorkbook(const QString &name, const QMap<QString, QByteArray> &parts);
    QTemporaryDir m_dir;
};

// Left open after the sheets tag: whoever uses it appends the sheet elements and then closes both
// sheets and workbook. The r prefix is declared here because the sheets point to their parts
// through r:id.
static const QByteArray kWorkbookHead =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";

// Ids and targets go into the XML unescaped, so they must hold no quotes, ampersands or angle
// brackets. No Type attribute is written, so the tests rely on sheets being found by relationship
// id alone.
static QByteArray rels(const QList<QPair<QString, QString>> &targets)
{
    QByteArray out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto &[id, target] : targets)
        out += "<Relationship Id=\"" + id.toUtf8() + "\" Target=\"" + target.toUtf8() + "\"/>";
    return out + "</Relationships>";
}

// Writes each part under a folder named after the workbook with ".d" added, then zips that folder.
// The whole folder is packed, so a second call with the same name would also pack parts left from
// the first. Returns an empty path when a part or the zip cannot be written.
QString TestBxXlsxPdf::makeWorkbook(const QString &name, const QMap<QString, QByteArray> &parts)
{
    const QString folder = m_dir.filePath(name + QStringLiteral(".d"));
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const QString file = folder + QLatin1Char('/') + it.key();
        // Part names hold folders such as xl/worksheets, and opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!writeBytes(file, it.value()))
            return {};
    }
    const QString path = m_dir.filePath(name);
    QString error;
    if (!createZip(folder, path, &error))
        return {};
    return path;
}

void TestBxXlsxPdf::workbook()
{
    // Each odd cell has its own expected outcome. A1 takes shared string 2, and B1 asks for string
    // 9 of three and stays empty. Rows numbered 0 or not at all are dropped, as is the cell whose
    // reference "7" has no column letters. Row 3 lists C before A and B, so cells must be placed
    // by reference and not by order. A3 joins its two runs to "inline", and B3 gives its stored
    // value, not its formula.
    const QByteArray sheet1 =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"B1\" t=\"s\"><v>9</v></c></row>"
        "<row r=\"0\"><c r=\"A1\"><v>dropped</v></c></row><row><c r=\"B1\"><v>dropped</v></c></row>"
        "<row r=\"3\"><c r=\"C3\"><v>3.14159265358979</v></c><c r=\"7\"><v>x</v></c>"
        "<c r=\"A3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
        "<c r=\"B3\"><f>SUM(A1)</f><v>45292</v></c></row>"
        "<row r=\"4\"><c r=\"XFD4\"><v>edge</v></c><c r=\"XFE4\"><v>past</v></c></row>"
        "</sheetData><mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells></worksheet>";
    const QString path = makeWorkbook(
        QStringLiteral("report.2024.xlsx"),
        {{QStringLiteral("xl/workbook.xml"),
          kWorkbookHead + "<sheet name=\"Data\" r:id=\"rId1\"/><sheet name=\"Empty\" r:id=\"rId2\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          rels({{"rId1", "worksheets/sheet1.xml"}, {"rId2", "worksheets/sheet2.xml"}})},
         {QStringLiteral("xl/sharedStrings.xml"),
          "<sst><si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r></si><si><t>두</t></si></sst>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet1},
         {QStringLiteral("xl/worksheets/sheet2.xml"), "<worksheet><sheetData/></worksheet>"}});
    QVERIFY(!path.isEmpty());
    BxXlsxParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(doc->sourceFormat(), BxFileFormat::Unknown);
    // The title is the file name up to its first dot, so "2024" goes along with the extension.
    QCOMPARE(doc->metadata().title, QStringLiteral("report"));
    QCOMPARE(doc->sectionCount(), 1);
    // Both sheets share the one section, but the sheet without rows adds no heading. The heading
    // is block 0 and its table block 1, which the unchecked cast below depends on.
    QCOMPARE(paragraphTexts(*doc->section(0)), QStringList{"Data"});
    const auto &table = static_cast<const BxTable &>(*doc->section(0)->blockAt(1));
    // Row 2 is absent from the sheet and comes back as a blank row, so that row 3 keeps its place.
    // Row 4 counts although both its cells are cut.
    QCOMPARE(table.rowCount(), 4);
    // XFD lies past the model's column limit and is cut like a cell past XFD.
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("두"));
    QCOMPARE(cellText(table, 0, 1), QString());
    QCOMPARE(cellText(table, 1, 0), QString());
    QCOMPARE(cellText(table, 2, 0), QStringLiteral("inline"));
    QCOMPARE(cellText(table, 2, 1), QStringLiteral("45292"));
    QCOMPARE(cellText(table, 2, 2), QStringLiteral("3.14159265358979"));
    // The first row is set bold as a heading row; later rows are not.
    QVERIFY(static_cast<const BxParagraph &>(*table.cellAt(0, 0)->blocks.front()).runs.first().charFormat->bold);
    QVERIFY(!static_cast<const BxParagraph &>(*table.cellAt(2, 0)->blocks.front()).runs.first().charFormat->bold);
    // The sheet merges A1:B1, but merges are not carried over into the table.
    QCOMPARE(table.cellAt(0, 0)->colSpan, 1);
}

void TestBxXlsxPdf::workbookFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    // A text with %1 has the file's path put in before comparing. Each text is matched as a
    // prefix, so it may stop where variable detail begins.
    QTest::newRow("missing") << "missing" << "File not found: %1";
    QTest::newRow("not a zip") << "garbage" << "XLSX extraction failed: ";
    QTest::newRow("no sheets") << "nosheets" << "No sheets found in workbook.xml";
}

void TestBxXlsxPdf::workbookFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    // For "missing" nothing is written, so the path names no file.
    QString path = m_dir.filePath(kind + QStringLiteral(".xlsx"));
    if (kind == QLatin1String("garbage"))
        QVERIFY(writeBytes(path, QByteArray(10, 'x')));
    else if (kind == QLatin1String("nosheets"))
        path = makeWorkbook(QStringLiteral("nosheets.xlsx"), {{QStringLiteral("xl/workbook.xml"), kWorkbookHead + "</sheets></workbook>"}});
    BxXlsxParser parser;
    QVERIFY(!parser.open(path));
    QVERIFY2(parser.lastError().startsWith(error.contains(QLatin1String("%1")) ? error.arg(path) : error),
             qPrintable(parser.lastError()));
    // Without relationships the workbook opens as one empty section.
    const QString norels = makeWorkbook(QStringLiteral("norels.xlsx"),
                                        {{QStringLiteral("xl/workbook.xml"),
                                          kWorkbookHead + "<sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"}});
    // The sheet's rId1 has no target to lead to, so the sheet adds neither heading nor table, yet
    // opening succeeds.
    const auto doc = BxXlsxParser().open(norels);
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 1);
    QCOMPARE(doc->section(0)->blockCount(), 0);
}

// regression: relationship targets resolve inside the package; one that
// climbs out of it is not read, an absolute package path is.
void TestBxXlsxPdf::relationshipTargetsStayInThePackage()
{
    const QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>inside</v></c></row></sheetData></worksheet>";
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("outside.xml")),
                       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>outside</v></c></row></sheetData></worksheet>"));
    // Targets are relative to xl, so the first "../" of rId1 only reaches the package root and the
    // next ones leave it. rId3 is a full disk path to an existing file: taken as a package path it
    // names no part, and only a reader that went to the disk would find it.
    const QString path = makeWorkbook(
        QStringLiteral("targets.xlsx"),
        {{QStringLiteral("xl/workbook.xml"),
          kWorkbookHead + "<sheet name=\"Escape\" r:id=\"rId1\"/><sheet name=\"Absolute\" r:id=\"rId2\"/>"
                          "<sheet name=\"Root\" r:id=\"rId3\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          rels({{"rId1", "../../../outside.xml"},
                {"rId2", "/xl/worksheets/sheet1.xml"},
                {"rId3", QDir::rootPath() + m_dir.filePath(QStringLiteral("outside.xml"))}})},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    const auto doc = BxXlsxParser().open(path);
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 1);
    // A sheet whose target is refused loses its heading too, so the names alone show which parts
    // were read.
    QCOMPARE(paragraphTexts(*doc->section(0)), QStringList{"Absolute"});
}

// regression: a sheet larger than a table may hold is cut to the table
// limits instead of being built in full.
void TestBxXlsxPdf::oversizedSheetIsCut()
{
    QByteArray sheet = "<worksheet><sheetData>";
    // XFD is column 16384 and 1048576 the last row of an XLSX sheet, both past what a table may
    // hold.
    sheet += "<row r=\"1\"><c r=\"A1\"><v>a</v></c><c r=\"XFD1\"><v>far</v></c></row>";
    sheet += "<row r=\"1048576\"><c r=\"B1048576\"><v>last</v></c></row>";
    sheet += "</sheetData></worksheet>";
    const QString file = m_dir.filePath(QStringLiteral("big-sheet.xml"));
    QVERIFY(writeBytes(file, sheet));
    bool cut = false;
    const QList<QStringList> rows = readSheetRows(file, {}, &cut);
    QVERIFY(cut);
    // Cells that are cut leave no padding behind: only A1 sets the size, giving one row of one
    // cell.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().size(), 1);
    QCOMPARE(rows.first().first(), QStringLiteral("a"));
}

// A few hundred bytes: a cell in the ten-thousandth column and one in the
// ten-thousandth row ask for the largest table the model holds, hundreds of
// megabytes. The sheet is cut at the document budget, and the cut reported.
void TestBxXlsxPdf::wideSheetStaysWithinTheBudget()
{
    // NTP is column 14 * 676 + 20 * 26 + 16 = 10000, so with row 10000 the sheet asks for 100
    // million cells.
    const QByteArray sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>a</v></c><c r=\"NTP1\"><v>far</v></c></row>"
        "<row r=\"10000\"><c r=\"A10000\"><v>last</v></c></row></sheetData></worksheet>";
    const QString path = makeWorkbook(
        QStringLiteral("wide.xlsx"),
        {{QStringLiteral("xl/workbook.xml"), kWorkbookHead + "<sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"), rels({{"rId1", "worksheets/sheet1.xml"}})},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    QVERIFY(!path.isEmpty());
    BxXlsxParser parser;
    const auto doc = parser.open(path);
    QVERIFY(doc);
    // A cut is not a failure: the document is returned, and lastError tells that it is incomplete.
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
    const auto &table = static_cast<const BxTable &>(*doc->section(0)->blockAt(1));
    // The budget takes away rows, not columns, so the far cell of row 1 is still there at index
    // 9999.
    QCOMPARE(table.columnCount(), 10000);
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(table, 0, 9999), QStringLiteral("far"));
    QVERIFY(qint64(table.rowCount()) * table.columnCount() <= BxDocumentBudget::MaxCells);
}

void TestBxXlsxPdf::pdfPages()
{
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    {
        // The block's end matters: it destroys the painter and then the writer, which finishes the
        // PDF before the reader opens it.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("page one"));
        // A new page size applies from the next page on, so it is set before newPage.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("page two"));
    }
    BxPdfReader reader;
    // Before anything is loaded, the reader answers with no pages, an invalid size and a null
    // image.
    QCOMPARE(reader.pageCount(), 0);
    QVERIFY(!reader.pageSize(0).isValid());
    QVERIFY(reader.renderPage(0, 72).isNull());
    // load returns the error text, and an empty optional means success.
    QCOMPARE(reader.load(path), std::optional<QString>());
    QCOMPARE(reader.pageCount(), 2);
    QVERIFY(reader.lastError().isEmpty());
    // Sizes are in points, 72 to the inch: Letter is 8.5 x 11 inches, so 612 x 792. A4 is rounded
    // to whole points by toSize.
    QCOMPARE(reader.pageSize(0).toSize(), QSize(612, 792));
    QCOMPARE(reader.pageSize(1).toSize(), QSize(595, 842));
    QVERIFY(!reader.pageSize(-1).isValid());
    QVERIFY(!reader.pageSize(2).isValid());
    QVERIFY(reader.renderPage(2, 72).isNull());
    QCOMPARE(reader.renderPage(0, 72).size(), QSize(612, 792));
    // 8.5 x 11 inches at 150 dots per inch are 1275 x 1650 pixels.
    QCOMPARE(reader.renderPage(0, 150).size(), QSize(1275, 1650));
    // regression: a huge resolution is rendered within the pixel cap.
    const QImage huge = reader.renderPage(0, 7200);
    QVERIFY(!huge.isNull());
    // Uncapped, the page would be 61200 x 79200 pixels, about 4.8 billion. That is more than an
    // int holds, hence the 64-bit product.
    QVERIFY(qint64(huge.width()) * huge.height() <= BxPdfLimits().maxPagePixels);
    // An empty path leaves the loaded document in place.
    QCOMPARE(reader.load(QString()), std::optional<QString>(QStringLiteral("Empty file path")));
    QCOMPARE(reader.pageCount(), 2);
}

void TestBxXlsxPdf::pdfPagesPastTheLimitAreReported()
{
    const QString path = m_dir.filePath(QStringLiteral("long.pdf"));
    {
        QPdfWriter writer(path);
        // newPage adds pages only while a painter is active on the writer, so this one is needed
        // though it draws nothing.
        QPainter painter(&writer);
        // Painting starts on a first page, and the loop adds 2000 more: 2001 in all, one past the
        // limit.
        for (int page = 1; page < 2001; ++page)
            writer.newPage();
    }
    BxPdfReader reader;
    // Going past the limit still counts as a successful load; the shortfall is told only through
    // lastError.
    QCOMPARE(reader.load(path), std::optional<QString>());
    QCOMPARE(reader.pageCount(), 2000);
    QCOMPARE(reader.lastError(), QStringLiteral("PDF has 2001 pages; only the first 2000 were read"));
}

void TestBxXlsxPdf::pdfFailures()
{
    BxPdfReader reader;
    const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
    QCOMPARE(reader.load(missing), std::optional<QString>(QStringLiteral("File not found: %1").arg(missing)));
    const QString text = m_dir.filePath(QStringLiteral("text.pdf"));
    QVERIFY(writeBytes(text, "just some text, not a PDF"));
    QCOMPARE(reader.load(text), std::optional<QString>(QStringLiteral("Invalid PDF format")));
    // The same reader has failed twice by now and still holds no pages.
    QCOMPARE(reader.pageCount(), 0);
}

// Drawing text into the PDFs needs fonts, and so a GUI application object, which
// QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestBxXlsxPdf)
#include "tst_bxxlsxpdf.moc"
