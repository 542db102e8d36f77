// Pages of small files written here, one per format: what the file says is
// what the page shows, checked on the laid-out lines and cells and on the
// text of the exported PDF.

#include "doc/bxdocument.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/rtf/bxrtfparser.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

using namespace brixo::Doc;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

BxTextLayouter *layouterOf(QTextDocument *doc)
{
    return qobject_cast<BxTextLayouter *>(doc->documentLayout());
}

// Every page of the laid-out document drawn into a PDF file.
bool exportPdf(QTextDocument *doc, const QString &path)
{
    BxTextLayouter *layouter = layouterOf(doc);
    if (!layouter)
        return false;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(layouter->pageWidth(), layouter->pageHeight()), QPageSize::Point,
                                 QStringLiteral("page"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const qreal s = writer.width() / layouter->pageWidth();
    for (int i = 0; i < qMax(1, layouter->pageCount()); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.scale(s, s);
        layouter->drawPage(&painter, i);
        painter.restore();
    }
    return painter.end();
}

// The PDF's text as poppler's pdftotext reads it, in reading order.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                         QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

#define REQUIRE_PDFTOTEXT()                                                                         \
    do {                                                                                            \
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {                \
            if (qEnvironmentVariableIsSet("CI"))                                                    \
                QFAIL("pdftotext (poppler-utils) is missing");                                      \
            QSKIP("pdftotext (poppler-utils) is not installed");                                    \
        }                                                                                           \
    } while (false)

const char *const WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A DOCX package folder: one numbering definition of three decimal levels
// with the given level texts, and one paragraph per entry of `levels`
// (its list level), each with the text "H" and its level from 1.
void writeDocxList(const QString &root, const QStringList &levelTexts, const QList<int> &levels)
{
    QByteArray numbering = QByteArray("<w:numbering xmlns:w=\"") + WordNs + "\"><w:abstractNum w:abstractNumId=\"0\">";
    for (int i = 0; i < levelTexts.size(); ++i) {
        numbering += "<w:lvl w:ilvl=\"" + QByteArray::number(i) + "\"><w:start w:val=\"1\"/>"
                     "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"" + levelTexts.at(i).toUtf8()
                     + "\"/></w:lvl>";
    }
    numbering += "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    QByteArray body = QByteArray("<w:document xmlns:w=\"") + WordNs + "\"><w:body>";
    for (int level : levels) {
        body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level)
                + "\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>H" + QByteArray::number(level + 1)
                + "</w:t></w:r></w:p>";
    }
    body += "</w:body></w:document>";
    QVERIFY(writeFile(root + QStringLiteral("/[Content_Types].xml"),
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                      "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>"));
    QVERIFY(writeFile(root + QStringLiteral("/_rels/.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/_rels/document.xml.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/numbering\" Target=\"numbering.xml\"/></Relationships>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/numbering.xml"), numbering));
    QVERIFY(writeFile(root + QStringLiteral("/word/document.xml"), body));
}

// The non-empty lines of a text, white space at both ends and runs of
// spaces inside reduced to one space.
QStringList textLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// An HWPX package of one section holding a table of one row: a narrow label
// cell whose paragraph has a hanging first line (paragraph shape 1: left
// margin `left`, first-line indent `intent`, in HWP units of 1/100 pt), and
// a wide cell of plain text.
QTextTable *firstTable(QTextDocument *doc)
{
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

} // namespace

class TestFilePages : public QObject
{
    Q_OBJECT
private slots:
    void docxNumbersFollowTheLevelTexts_data();
    void docxNumbersFollowTheLevelTexts();
    void rtfNestedTableStandsBelowTheOuterText();
};

void TestFilePages::docxNumbersFollowTheLevelTexts_data()
{
    QTest::addColumn<QStringList>("levelTexts");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QStringList>("expected"); // the page's lines, number and text

    // A heading list as LibreOffice and Word number it: "%1" is the first
    // level's counter, "%1.%2" the first two, each level counting on its own
    // and starting again under a new item of the level above.
    const QStringList outline{QStringLiteral("%1"), QStringLiteral("%1.%2"), QStringLiteral("%1.%2.%3")};
    QTest::newRow("heading levels") << outline << QList<int>{0, 1, 2}
                                    << QStringList{"1 H1", "1.1 H2", "1.1.1 H3"};
    QTest::newRow("counters at every level")
        << outline << QList<int>{0, 1, 1, 2, 0, 1, 2, 2}
        << QStringList{"1 H1", "1.1 H2", "1.2 H2", "1.2.1 H3", "2 H1", "2.1 H2", "2.1.1 H3", "2.1.2 H3"};
    QTest::newRow("text around the numbers")
        << QStringList{QStringLiteral("Chapter %1:"), QStringLiteral("(%1-%2)")} << QList<int>{0, 1}
        << QStringList{"Chapter 1: H1", "(1-1) H2"};
    QTest::newRow("plain levels") << QStringList{QStringLiteral("%1."), QStringLiteral("%2.")}
                                  << QList<int>{0, 1, 1} << QStringList{"1. H1", "1. H2", "2. H2"};
}

void TestFilePages::docxNumbersFollowTheLevelTexts()
{
    QFETCH(QStringList, levelTexts);
    QFETCH(QList<int>, levels);
    QFETCH(QStringList, expected);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxList(root, levelTexts, levels);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    QCOMPARE(textLines(pdfText(pdf)), expected);
}

// An RTF table inside a table cell (Word's \itap and \nestcell form): the
// outer cell's paragraph before the inner table stands above it, the inner
// table's first cell below that paragraph's line.
void TestFilePages::rtfNestedTableStandsBelowTheOuterText()
{
    REQUIRE_PDFTOTEXT();
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n"
        "\\trowd\\cellx6000\n"
        "\\pard\\intbl\\itap1 Outer before\\par\n"
        "\\pard\\intbl\\itap2 Inner first\\nestcell Inner second\\nestcell\n"
        "{\\*\\nesttableprops\\trowd\\cellx2500\\cellx5000\\nestrow}{\\nonesttables\\par}\n"
        "\\pard\\intbl\\itap1 Outer after\\cell\n"
        "\\trowd\\cellx6000\\row\n"
        "\\pard\\par}");
    brixo::Rtf::BxRtfParser parser;
    const std::optional<BxDocument> model = parser.parse(rtf);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    QTextTable *outer = firstTable(doc.get());
    QVERIFY(outer);
    QTextTable *inner = nullptr;
    QTextBlock before;
    QTextBlock after;
    const QTextTableCell cell = outer->cellAt(0, 0);
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            inner = t;
        else if (it.currentBlock().text() == QLatin1String("Outer before"))
            before = it.currentBlock();
        else if (it.currentBlock().text() == QLatin1String("Outer after"))
            after = it.currentBlock();
    }
    QVERIFY(inner);
    QVERIFY(before.isValid());
    QVERIFY(after.isValid());
    // Table records are in document y, block boxes in layout y: the top
    // margin apart.
    BxTextLayouter *layouter = layouterOf(doc.get());
    const BxTableLayout n = layouter->tableLayout(inner);
    const QRectF table = n.bounds.translated(0, -layouter->topMargin());
    const QRectF beforeBox = layouter->blockBoundingRect(before);
    const QRectF afterBox = layouter->blockBoundingRect(after);
    const QRectF innerBox = layouter->blockBoundingRect(inner->cellAt(0, 0).firstCursorPosition().block());
    const QString where = QStringLiteral("text %1..%2, inner table %3..%4, its first text from %5, after from %6")
                              .arg(beforeBox.top()).arg(beforeBox.bottom()).arg(table.top()).arg(table.bottom())
                              .arg(innerBox.top()).arg(afterBox.top());
    QVERIFY2(beforeBox.height() > 5, qPrintable(where));
    QVERIFY2(beforeBox.bottom() <= table.top() + 0.5, qPrintable(where));
    QVERIFY2(table.top() <= innerBox.top() && innerBox.bottom() <= table.bottom(), qPrintable(where));
    QVERIFY2(table.bottom() <= afterBox.top() + 0.5, qPrintable(where));

    // On the exported page the three stand on lines of their own, in order.
    const QString pdf = QDir::temp().filePath(QStringLiteral("bx-nested-%1.pdf").arg(QCoreApplication::applicationPid()));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QStringList lines = textLines(pdfText(pdf));
    QFile::remove(pdf);
    QCOMPARE(lines.value(0), QStringLiteral("Outer before"));
    QCOMPARE(lines.value(1), QStringLiteral("Inner first Inner second"));
    QCOMPARE(lines.value(2), QStringLiteral("Outer after"));
}

QTEST_MAIN(TestFilePages)
#include "tst_bxfilepages.moc"
