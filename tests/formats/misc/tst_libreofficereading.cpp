// What another program sees of our DOCX and ODT: LibreOffice (headless)
// converts a document written by our writers to ODF and to PDF, and the
// test reads LibreOffice's own files. Without soffice the test skips, except
// in CI, where it must run.

#include "doc/bxdocument.h"
#include "doc/bxborderline.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include <QDir>
#include <QPdfDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace brixo::Doc;

namespace {

const QString kNsText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kNsTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kNsStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

const QString kHeaderText = QStringLiteral("머리글 예산 보고서");
const QString kHeading = QStringLiteral("2026년 예산 보고서");

std::unique_ptr<BxParagraph> paragraph(const QString &text, const BxCharFormat &format = BxCharFormat(),
                                       const BxParaFormat &paraFormat = BxParaFormat())
{
    auto p = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    run.charFormat = format;
    p->runs.append(run);
    p->paraFormat = paraFormat;
    return p;
}

// Two pages: a header, a footer "- <page> / <pages> -", a bold 20 pt
// Hangul heading and a rule under it, a two-level numbered list, a 2 x 2 table whose first
// cell spans both rows, then a page break and the second page's words.
BxDocument reportDocument()
{
    BxDocument document;
    BxSection *section = document.addSection();
    section->header.push_back(paragraph(kHeaderText));
    section->footer.push_back(paragraph(QStringLiteral("- {page} / {pages} -")));

    BxCharFormat heading;
    heading.bold = true;
    heading.fontSize = 20;
    section->addBlock(paragraph(kHeading, heading));
    section->addBlock(std::make_unique<BxHorizontalRule>());

    // The list's levels: LibreOffice's reading of them is checked where
    // nested ODT lists are written (text:list inside text:list-item).
    for (const auto &[text, level] : {std::pair{QStringLiteral("첫째 항목"), 0},
                                      std::pair{QStringLiteral("하위 항목"), 1},
                                      std::pair{QStringLiteral("둘째 항목"), 0}}) {
        BxParaFormat item;
        item.numberingType = 1;
        item.numberingLevel = level;
        item.listId = QStringLiteral("report-list");
        section->addBlock(paragraph(text, BxCharFormat(), item));
    }

    auto table = std::make_unique<BxTable>(2, 2);
    table->columnWidths = {150, 150};
    const QStringList words{QStringLiteral("병합"), QStringLiteral("오른쪽 위"), QString(),
                            QStringLiteral("오른쪽 아래")};
    BxBorderLine line;
    line.style = BorderSolid;
    line.width = 0.5;
    line.color = Qt::black;
    for (int i = 0; i < 4; ++i) {
        BxTableCell *cell = table->cellAt(i / 2, i % 2);
        cell->blocks.push_back(paragraph(words.at(i)));
        cell->borderTop = cell->borderBottom = cell->borderLeft = cell->borderRight = line;
    }
    table->mergeCells(0, 0, 2, 1);
    section->addBlock(std::move(table));

    section->addBlock(std::make_unique<BxPageBreak>());
    section->addBlock(paragraph(QStringLiteral("둘째 쪽의 글")));
    return document;
}

// One automatic or common style of LibreOffice's ODF: its family's
// properties that matter here.
struct OdfStyle
{
    QString parent;
    QString weightAsian;
    QString sizeAsian;
    QString borderBottom;
    QString cellBottom; // a cell's bottom and right borders
    QString cellRight;
};

// What LibreOffice's content.xml and styles.xml say.
struct OdfReading
{
    QHash<QString, OdfStyle> styles;
    // The styles in force on the heading's Hangul: its paragraph's, then
    // those of the spans around it.
    QStringList headingStyles;
    QStringList rows;          // per table row: "s2" for a cell spanning two rows, "c" covered, "-" plain
    bool footerPageNumber = false;
    bool footerPageCount = false;
    QString headerText;
    QStringList paragraphStyles; // of the body's paragraphs, in order
    QString spanningCellStyle;
};

void readOdf(const QByteArray &xml, OdfReading &reading)
{
    QXmlStreamReader reader(xml);
    QString style;
    QStringList open;      // style names of the open text:p and text:span elements
    int inFooter = 0;
    int inHeader = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h" || reader.name() == u"span"))
                open.removeLast();
            else if (reader.namespaceUri() == kNsStyle && reader.name() == u"footer")
                --inFooter;
            else if (reader.namespaceUri() == kNsStyle && reader.name() == u"header")
                --inHeader;
            continue;
        }
        if (reader.isCharacters()) {
            if (reader.text().contains(QStringLiteral("년 예산")) && inHeader == 0)
                reading.headingStyles = open;
            if (inHeader > 0)
                reading.headerText += reader.text();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView name = reader.name();
        if (reader.namespaceUri() == kNsStyle && name == u"style") {
            style = attributes.value(kNsStyle, QStringLiteral("name")).toString();
            reading.styles[style].parent = attributes.value(kNsStyle, QStringLiteral("parent-style-name")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"text-properties" && !style.isEmpty()) {
            OdfStyle &record = reading.styles[style];
            if (attributes.hasAttribute(kNsStyle, QStringLiteral("font-weight-asian")))
                record.weightAsian = attributes.value(kNsStyle, QStringLiteral("font-weight-asian")).toString();
            if (attributes.hasAttribute(kNsStyle, QStringLiteral("font-size-asian")))
                record.sizeAsian = attributes.value(kNsStyle, QStringLiteral("font-size-asian")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"paragraph-properties" && !style.isEmpty()) {
            const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
            for (const char *side : {"border", "border-bottom"}) {
                if (attributes.hasAttribute(fo, QLatin1String(side)))
                    reading.styles[style].borderBottom = attributes.value(fo, QLatin1String(side)).toString();
            }
        } else if (reader.namespaceUri() == kNsStyle && name == u"table-cell-properties" && !style.isEmpty()) {
            const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
            OdfStyle &record = reading.styles[style];
            if (attributes.hasAttribute(fo, QStringLiteral("border")))
                record.cellBottom = record.cellRight = attributes.value(fo, QStringLiteral("border")).toString();
            if (attributes.hasAttribute(fo, QStringLiteral("border-bottom")))
                record.cellBottom = attributes.value(fo, QStringLiteral("border-bottom")).toString();
            if (attributes.hasAttribute(fo, QStringLiteral("border-right")))
                record.cellRight = attributes.value(fo, QStringLiteral("border-right")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"footer") {
            ++inFooter;
        } else if (reader.namespaceUri() == kNsStyle && name == u"header") {
            ++inHeader;
        } else if (reader.namespaceUri() == kNsText && (name == u"p" || name == u"h" || name == u"span")) {
            open.append(attributes.value(kNsText, QStringLiteral("style-name")).toString());
            if (name != u"span" && inHeader == 0 && inFooter == 0)
                reading.paragraphStyles.append(open.last());
        } else if (reader.namespaceUri() == kNsText && name == u"page-number" && inFooter > 0) {
            reading.footerPageNumber = true;
        } else if (reader.namespaceUri() == kNsText && name == u"page-count" && inFooter > 0) {
            reading.footerPageCount = true;
        } else if (reader.namespaceUri() == kNsTable && name == u"table-row") {
            reading.rows.append(QString());
        } else if (reader.namespaceUri() == kNsTable && (name == u"table-cell" || name == u"covered-table-cell")) {
            const QString span = attributes.value(kNsTable, QStringLiteral("number-rows-spanned")).toString();
            QString &row = reading.rows.last();
            if (!span.isEmpty() && span != u"1")
                reading.spanningCellStyle = attributes.value(kNsTable, QStringLiteral("style-name")).toString();
            row += (row.isEmpty() ? QString() : QStringLiteral(" "))
                   + (name == u"covered-table-cell" ? QStringLiteral("c") : span.isEmpty() || span == u"1" ? QStringLiteral("-") : QStringLiteral("s") + span);
        }
    }
}

// The value a style chain gives: the innermost style that states it, up
// through each style's parents.
QString resolved(const OdfReading &reading, const QStringList &chain, QString OdfStyle::*field)
{
    for (qsizetype i = chain.size(); i-- > 0;) {
        QString name = chain.at(i);
        for (int depth = 0; !name.isEmpty() && depth < 16; ++depth) {
            const OdfStyle style = reading.styles.value(name);
            if (!(style.*field).isEmpty())
                return style.*field;
            name = style.parent;
        }
    }
    return QString();
}

bool runSoffice(const QString &profile, const QString &format, const QString &outDir, const QStringList &files,
                QString *output)
{
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir};
    arguments += files;
    soffice.start(QStringLiteral("soffice"), arguments);
    if (!soffice.waitForStarted(-1))
        return false;
    soffice.waitForFinished(-1);
    *output = QString::fromLocal8Bit(soffice.readAll());
    return soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0;
}

} // namespace

class TestLibreOfficeReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void whatLibreOfficeSees_data();
    void whatLibreOfficeSees();

private:
    QTemporaryDir m_dir;
    QHash<QString, OdfReading> m_odf;
    QHash<QString, QString> m_pdf;
};

void TestLibreOfficeReading::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("soffice is not installed");
    }
    QVERIFY(m_dir.isValid());
    const BxDocument document = reportDocument();
    const QString docx = m_dir.filePath(QStringLiteral("report-docx.docx"));
    const QString odt = m_dir.filePath(QStringLiteral("report-odt.odt"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(document, docx));
    QVERIFY(brixo::Odt::BxOdtWriter().write(document, odt));

    // One conversion of both files per target format, from a profile of the
    // test's own.
    const QString profile = m_dir.filePath(QStringLiteral("profile"));
    const QString odfOut = m_dir.filePath(QStringLiteral("odf"));
    const QString pdfOut = m_dir.filePath(QStringLiteral("pdf"));
    QString output;
    QVERIFY2(runSoffice(profile, QStringLiteral("odt"), odfOut, {docx, odt}, &output), qPrintable(output));
    QVERIFY2(runSoffice(profile, QStringLiteral("pdf"), pdfOut, {docx, odt}, &output), qPrintable(output));
    for (const QString &name : {QStringLiteral("report-docx"), QStringLiteral("report-odt")}) {
        QHash<QString, QByteArray> parts;
        QVERIFY2(brixo::Doc::extractZipToMemory(QDir(odfOut).filePath(name + QStringLiteral(".odt")), &parts),
                 qPrintable(output));
        OdfReading reading;
        readOdf(parts.value(QStringLiteral("styles.xml")), reading);
        readOdf(parts.value(QStringLiteral("content.xml")), reading);
        m_odf.insert(name, reading);
        const QString pdf = QDir(pdfOut).filePath(name + QStringLiteral(".pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        m_pdf.insert(name, pdf);
    }
}

void TestLibreOfficeReading::whatLibreOfficeSees_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("docx") << QStringLiteral("report-docx");
    QTest::newRow("odt") << QStringLiteral("report-odt");
}

void TestLibreOfficeReading::whatLibreOfficeSees()
{
    QFETCH(QString, name);
    const OdfReading reading = m_odf.value(name);

    // The footer's page numbers are fields LibreOffice fills in.
    QVERIFY(reading.footerPageNumber);
    QVERIFY(reading.footerPageCount);
    // The header's words.
    QCOMPARE(reading.headerText, kHeaderText);
    // The heading's Hangul is bold and 20 pt for LibreOffice too.
    QVERIFY(!reading.headingStyles.isEmpty());
    QCOMPARE(resolved(reading, reading.headingStyles, &OdfStyle::weightAsian), QStringLiteral("bold"));
    QCOMPARE(resolved(reading, reading.headingStyles, &OdfStyle::sizeAsian), QStringLiteral("20pt"));
    // The rule under the heading: a paragraph ruled below.
    int ruled = 0;
    for (const QString &style : reading.paragraphStyles) {
        const QString border = resolved(reading, {style}, &OdfStyle::borderBottom);
        if (!border.isEmpty() && border != u"none")
            ++ruled;
    }
    QCOMPARE(ruled, 1);
    // The merged cell covers the first column's two cells.
    QCOMPARE(reading.rows, (QStringList{QStringLiteral("s2 -"), QStringLiteral("c -")}));
    // It keeps its borders, the bottom and right ones too.
    const OdfStyle merged = reading.styles.value(reading.spanningCellStyle);
    QVERIFY2(!merged.cellBottom.isEmpty() && merged.cellBottom != u"none", qPrintable(merged.cellBottom));
    QVERIFY2(!merged.cellRight.isEmpty() && merged.cellRight != u"none", qPrintable(merged.cellRight));

    // Printed: two pages (the page break), each with the header and its
    // own number out of two.
    QPdfDocument pdf;
    QCOMPARE(pdf.load(m_pdf.value(name)), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const QString text = pdf.getAllText(page).text().simplified();
        QVERIFY2(text.contains(kHeaderText), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- %1 / 2 -").arg(page + 1)), qPrintable(text));
    }
    QVERIFY(pdf.getAllText(1).text().contains(QStringLiteral("둘째 쪽의 글")));
}

QTEST_MAIN(TestLibreOfficeReading)
#include "tst_libreofficereading.moc"
