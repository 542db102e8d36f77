// What another program sees of our DOCX and ODT: LibreOffice (headless)
// converts a document written by our writers to ODF and to PDF, and the
// test reads LibreOffice's own files. Without soffice the test skips, except
// in CI, where it must run.

#include <cmath>

#include "app/bxapplication.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxborderline.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include "bxcommentfixture.h"
#include "bxlibreoffice.h"
#include "bxzipparts.h"
#include "../odt/odttestutil.h"

#include <QDir>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QPdfDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

using namespace brixo::Doc;
using namespace BxLibreOffice;

namespace {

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
    // The merged cell's line below is the covered cell's: the first cell
    // states none there, as a file's first cell of a merge may.
    table->cellAt(0, 0)->borderBottom = BxBorderLine();
    table->mergeCells(0, 0, 2, 1);
    section->addBlock(std::move(table));

    section->addBlock(std::make_unique<BxPageBreak>());
    section->addBlock(paragraph(QStringLiteral("둘째 쪽의 글")));
    return document;
}

// A 2 x 3 table of words, each cell ruled on every side and with inner
// margins of its own, the last column's two cells merged; the table states
// those margins as its cells' (a Word table writes them once). Under it a
// numbered list of two levels.
constexpr double kColumns[] = {100, 120, 140};
constexpr double kCellLeft = 12; // the cells' inner margin on the left
const QList<std::pair<QString, int>> kLevels{{QStringLiteral("Alpha"), 0},
                                             {QStringLiteral("Beta"), 1},
                                             {QStringLiteral("Gamma"), 0}};

BxDocument cellsDocument()
{
    BxDocument document;
    BxSection *section = document.addSection();
    auto table = std::make_unique<BxTable>(2, 3);
    table->columnWidths = {kColumns[0], kColumns[1], kColumns[2]};
    BxTableProperties &properties = table->properties;
    properties.defaultCellMarginStated = true;
    properties.defaultCellMarginLeft = kCellLeft;
    properties.defaultCellMarginRight = 6;
    properties.defaultCellMarginTop = 4;
    properties.defaultCellMarginBottom = 4;
    BxBorderLine line;
    line.style = BorderSolid;
    line.width = 0.5;
    line.color = Qt::black;
    const QStringList words{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"),
                            QStringLiteral("A2"), QStringLiteral("B2"), QString()};
    for (int i = 0; i < 6; ++i) {
        BxTableCell *cell = table->cellAt(i / 3, i % 3);
        cell->blocks.push_back(paragraph(words.at(i)));
        cell->borderTop = cell->borderBottom = cell->borderLeft = cell->borderRight = line;
        cell->paddingLeft = kCellLeft;
        cell->paddingRight = 6;
        cell->paddingTop = cell->paddingBottom = 4;
    }
    table->mergeCells(0, 2, 2, 1);
    section->addBlock(std::move(table));
    for (const auto &[text, level] : kLevels) {
        BxParaFormat item;
        item.numberingType = 1;
        item.numberingLevel = level;
        item.leftIndent = 24.0 * (level + 1);
        section->addBlock(paragraph(text, BxCharFormat(), item));
    }
    return document;
}

// A floating table against the paper, 3 inches from its left and 4 from its
// top, between two paragraphs; the text goes round it.
constexpr double kFloatX = 216;
constexpr double kFloatY = 288;

BxDocument floatingTableDocument()
{
    BxDocument document;
    BxSection *section = document.addSection();
    section->addBlock(paragraph(QStringLiteral("Before the table.")));
    auto table = std::make_unique<BxTable>(1, 2);
    table->columnWidths = {72, 72};
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("Alpha")));
    table->cellAt(0, 1)->blocks.push_back(paragraph(QStringLiteral("Beta")));
    BxTableProperties &p = table->properties;
    p.treatAsChar = false;
    p.floatPosRaw = keptAttributesText({qMakePair(QStringLiteral("vertRelTo"), QStringLiteral("PAPER")),
                                        qMakePair(QStringLiteral("horzRelTo"), QStringLiteral("PAPER")),
                                        qMakePair(QStringLiteral("vertAlign"), QStringLiteral("TOP")),
                                        qMakePair(QStringLiteral("horzAlign"), QStringLiteral("LEFT"))});
    p.floatHorzOffset = kFloatX;
    p.floatVertOffset = kFloatY;
    p.frameRaw = keptAttributesText({qMakePair(QStringLiteral("anchorFollows"), QStringLiteral("1")),
                                     qMakePair(QStringLiteral("textWrap"), QStringLiteral("SQUARE")),
                                     qMakePair(QStringLiteral("textFlow"), QStringLiteral("BOTH_SIDES")),
                                     qMakePair(QStringLiteral("outMargin"), QStringLiteral("900,900,0,0"))});
    section->addBlock(std::move(table));
    section->addBlock(paragraph(QStringLiteral("After the table.")));
    return document;
}

// An ODT whose words state no size anywhere, its default style a face only,
// and three lines in one paragraph.
QHash<QString, QByteArray> unsizedOpenDocument()
{
    QHash<QString, QByteArray> parts = OdtTest::libreOfficeText(
        QStringLiteral("<text:p>Alpha<text:line-break/>Beta<text:line-break/>Gamma</text:p>"));
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral(
                     "<office:font-face-decls><style:font-face style:name=\"Liberation Sans\" "
                     "svg:font-family=\"'Liberation Sans'\" style:font-family-generic=\"swiss\"/>"
                     "</office:font-face-decls><office:styles><style:default-style style:family=\"paragraph\">"
                     "<style:text-properties style:font-name=\"Liberation Sans\"/></style:default-style>"
                     "</office:styles>")));
    return parts;
}

// What a user types into a new document on the canvas: Latin words,
// digits and signs among Hangul, a bold piece in the middle.
const QStringList kTypedLines{QStringLiteral("Budget 2026: 예산 보고서 (draft)"),
                              QStringLiteral("Total 1,250,000 원 - 100% spent")};
const QString kTypedBold = QStringLiteral("Bold 굵게");

// The same words with the face chosen for them: "Noto Sans KR" from the
// font box, on each run.
BxDocument namedFaceDocument()
{
    BxDocument document;
    BxSection *section = document.addSection();
    BxCharFormat face;
    face.fontFamily = QStringLiteral("Noto Sans KR");
    BxCharFormat bold = face;
    bold.bold = true;
    section->addBlock(paragraph(kTypedLines.at(0), face));
    section->addBlock(paragraph(kTypedBold, bold));
    section->addBlock(paragraph(kTypedLines.at(1), face));
    return document;
}

void typeText(QObject *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
    }
}

void pressReturn(QObject *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// The faces the body's words are in: each run's own, else its document's
// default style's (the style of that name among the document's styles, else
// the default style itself).
QStringList facesOfTheWords(const BxDocument &document)
{
    BxCharFormat defaults = document.defaultStyle().charFormat;
    const QString defaultName =
        document.defaultStyle().name.isEmpty() ? QStringLiteral("Normal") : document.defaultStyle().name;
    for (const BxStyle &style : document.styles()) {
        if (style.name == defaultName && !style.charFormat.fontFamily.isEmpty())
            defaults = style.charFormat;
    }
    QStringList faces;
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs) {
                const BxCharFormat &own = *run.charFormat;
                const QString main = own.fontFamily.isEmpty() ? defaults.fontFamily : own.fontFamily;
                const QString latin = !own.latinFontFamily.isEmpty() ? own.latinFontFamily
                                      : !own.fontFamily.isEmpty()   ? own.fontFamily
                                      : !defaults.latinFontFamily.isEmpty() ? defaults.latinFontFamily
                                                                            : defaults.fontFamily;
                for (const QString &face : {main, latin}) {
                    if (!faces.contains(face))
                        faces << face;
                }
            }
        }
    }
    return faces;
}

// The height of the word "Alpha" and the distance from its line's top to
// the next one's, in a PDF; nothing when it lacks them.
QPair<double, double> wordAndLineHeight(const QString &pdf)
{
    const QList<QPair<QString, QRectF>> words = pdfWordsOfPage(pdf);
    const QRectF box = wordBox(words, QStringLiteral("Alpha"));
    const QRectF below = wordBox(words, QStringLiteral("Beta"));
    if (box.isNull() || below.isNull())
        return {};
    return {box.height(), below.top() - box.top()};
}

} // namespace

class TestLibreOfficeReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void whatLibreOfficeSees_data();
    void whatLibreOfficeSees();
    void wordsOfNoFaceInOurPagesFace_data();
    void wordsOfNoFaceInOurPagesFace();
    void cellsAsOurPageDrawsThem_data();
    void cellsAsOurPageDrawsThem();
    void listLevelsAsOurPageDrawsThem_data();
    void listLevelsAsOurPageDrawsThem();
    void floatingTableStandsAtItsPlace();
    void wordsOfNoStatedSizeKeepTheirSize_data();
    void wordsOfNoStatedSizeKeepTheirSize();
    void typedWordsInOurPagesFace_data();
    void typedWordsInOurPagesFace();
    void commentsOfOurOdtAreLibreOfficesComments_data();
    void commentsOfOurOdtAreLibreOfficesComments();

private:
    // A new document typed on the canvas, saved as DOCX and as ODT.
    void writeNewDocument(const QString &docx, const QString &odt);

    QTemporaryDir m_dir;
    QHash<QString, OdfReading> m_odf;
    QHash<QString, QString> m_pdf;
    // LibreOffice's Word file of our ODT of the Word file with comments.
    QHash<QString, QByteArray> m_commentsDocx;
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
    // Saved as from the window, which gives the document the format of the
    // file it is saved in first.
    BxDocument savedAs = reportDocument();
    savedAs.setSourceFormat(int(BxFileFormat::Docx));
    const QString savedAsDocx = m_dir.filePath(QStringLiteral("saved-as-docx.docx"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(savedAs, savedAsDocx));
    savedAs.setSourceFormat(int(BxFileFormat::Odt));
    const QString savedAsOdt = m_dir.filePath(QStringLiteral("saved-as-odt.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(savedAs, savedAsOdt));
    const BxDocument cells = cellsDocument();
    const QString cellsDocx = m_dir.filePath(QStringLiteral("cells-docx.docx"));
    const QString cellsOdt = m_dir.filePath(QStringLiteral("cells-odt.odt"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(cells, cellsDocx));
    QVERIFY(brixo::Odt::BxOdtWriter().write(cells, cellsOdt));
    const QString floatingOdt = m_dir.filePath(QStringLiteral("floating-odt.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(floatingTableDocument(), floatingOdt));

    // One conversion of both files per target format, from a profile of the
    // test's own.
    const QString profile = m_dir.filePath(QStringLiteral("profile"));
    const QString odfOut = m_dir.filePath(QStringLiteral("odf"));
    const QString pdfOut = m_dir.filePath(QStringLiteral("pdf"));
    // An ODT of no stated size and what we save of it: as DOCX, and as ODT
    // from that DOCX opened again (a default style of ours).
    const QString unsized = m_dir.filePath(QStringLiteral("unsized.odt"));
    QVERIFY(zipParts(unsizedOpenDocument(), unsized));
    const std::optional<BxDocument> unsizedRead = brixo::Odt::BxOdtParser().open(unsized);
    QVERIFY(unsizedRead);
    const QString unsizedDocx = m_dir.filePath(QStringLiteral("unsized-docx.docx"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(*unsizedRead, unsizedDocx));
    const std::optional<BxDocument> unsizedAgain = brixo::Docx::BxDocxParser().open(unsizedDocx);
    QVERIFY(unsizedAgain);
    const QString unsizedOdt = m_dir.filePath(QStringLiteral("unsized-odt.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(*unsizedAgain, unsizedOdt));

    const QString typedDocx = m_dir.filePath(QStringLiteral("typed-docx.docx"));
    const QString typedOdt = m_dir.filePath(QStringLiteral("typed-odt.odt"));
    writeNewDocument(typedDocx, typedOdt);
    if (QTest::currentTestFailed())
        return;
    const QString namedDocx = m_dir.filePath(QStringLiteral("named-docx.docx"));
    const QString namedOdt = m_dir.filePath(QStringLiteral("named-odt.odt"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(namedFaceDocument(), namedDocx));
    QVERIFY(brixo::Odt::BxOdtWriter().write(namedFaceDocument(), namedOdt));

    // The Word file with comments, read and saved as ODT.
    const QString commentsSource = m_dir.filePath(QStringLiteral("comments-source.docx"));
    QVERIFY(zipParts(BxCommentFixture::wordFileWithComments(), commentsSource));
    const std::optional<BxDocument> commented = brixo::Docx::BxDocxParser().open(commentsSource);
    QVERIFY(commented);
    const QString commentsOdt = m_dir.filePath(QStringLiteral("comments-odt.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(*commented, commentsOdt));

    QString output;
    const QString docxOut = m_dir.filePath(QStringLiteral("docx"));
    QVERIFY2(runSoffice(profile, QStringLiteral("docx"), docxOut, {commentsOdt}, &output), qPrintable(output));
    QVERIFY2(brixo::Doc::extractZipToMemory(QDir(docxOut).filePath(QStringLiteral("comments-odt.docx")),
                                            &m_commentsDocx),
             qPrintable(output));
    const QStringList files{docx, odt, cellsDocx, cellsOdt, floatingOdt};
    QVERIFY2(runSoffice(profile, QStringLiteral("odt"), odfOut, files, &output), qPrintable(output));
    QVERIFY2(runSoffice(profile, QStringLiteral("pdf"), pdfOut,
                        files + QStringList{unsized, unsizedDocx, unsizedOdt, savedAsDocx, savedAsOdt, typedDocx,
                                            typedOdt, namedDocx, namedOdt},
                        &output),
             qPrintable(output));
    for (const QString &name :
         {QStringLiteral("unsized"), QStringLiteral("unsized-docx"), QStringLiteral("unsized-odt"),
          QStringLiteral("saved-as-docx"), QStringLiteral("saved-as-odt"), QStringLiteral("typed-docx"),
          QStringLiteral("typed-odt"), QStringLiteral("named-docx"), QStringLiteral("named-odt")}) {
        const QString pdf = QDir(pdfOut).filePath(name + QStringLiteral(".pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        m_pdf.insert(name, pdf);
    }
    for (const QString &name : {QStringLiteral("report-docx"), QStringLiteral("report-odt"),
                                QStringLiteral("cells-docx"), QStringLiteral("cells-odt"),
                                QStringLiteral("floating-odt")}) {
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

void TestLibreOfficeReading::writeNewDocument(const QString &docx, const QString &odt)
{
    // The program's own faces, as it loads them at start.
    QVERIFY2(brixo::Pennix::preloadFonts().bundledFiles > 0, "built without the bundled fonts");
    QQuickWindow window;
    window.resize(800, 600);
    auto *canvas = new brixo::Pennix::BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    brixo::Ui::BxEditorViewModel vm;
    canvas->setViewModel(&vm);
    canvas->forceActiveFocus();
    typeText(canvas, kTypedLines.at(0));
    pressReturn(canvas);
    vm.toggleBold();
    typeText(canvas, kTypedBold);
    vm.toggleBold();
    pressReturn(canvas);
    typeText(canvas, kTypedLines.at(1));
    // Words of a new document are drawn in the program's own sans face here,
    // where the system has no Malgun Gothic.
    if (!QFontDatabase::hasFamily(QStringLiteral("Malgun Gothic")))
        QCOMPARE(vm.currentFontFamily(), QStringLiteral("Noto Sans KR"));
    for (const QString &path : {docx, odt}) {
        QSignalSpy saved(&vm, &brixo::Ui::BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(path));
        QCOMPARE(saved.count(), 1);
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
    // The table's left line stands at the margin, as on our page, not a
    // cell margin before it (half the line's width either way).
    QVERIFY2(std::abs(odfLengthPoints(reading.tableMarginLeft)) <= 1.0, qPrintable(reading.tableMarginLeft));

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

void TestLibreOfficeReading::wordsOfNoFaceInOurPagesFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("docx") << QStringLiteral("report-docx");
    QTest::newRow("docx saved as") << QStringLiteral("saved-as-docx");
    QTest::newRow("docx table and list") << QStringLiteral("cells-docx");
    QTest::newRow("odt") << QStringLiteral("report-odt");
    QTest::newRow("odt saved as") << QStringLiteral("saved-as-odt");
    QTest::newRow("odt table and list") << QStringLiteral("cells-odt");
}

// The documents name no face anywhere: LibreOffice draws every word of our
// DOCX and ODT of them, the header's and the footer's page numbers too, in
// the sans face of our page, where it would put its own default serif face
// in their place.
void TestLibreOfficeReading::wordsOfNoFaceInOurPagesFace()
{
    QFETCH(QString, name);
    const QList<QPair<QString, QString>> pieces = pdfTextFaces(m_pdf.value(name));
    QVERIFY2(!pieces.isEmpty(), "pdftohtml read no text");
    // The faces of the Noto Sans CJK collection share one CFF font, which a
    // PDF names after the collection's first (Japanese) face.
    QCOMPARE(unnamedFace(), QStringLiteral("Noto Sans CJK KR"));
    const QString ours = QStringLiteral("NotoSansCJK");
    int pageNumbers = 0;
    for (const auto &[text, face] : pieces) {
        QVERIFY2(face.startsWith(ours, Qt::CaseInsensitive), qPrintable(text + QStringLiteral(": ") + face));
        if (text.contains(QStringLiteral(" / 2 -")))
            ++pageNumbers;
    }
    if (!name.startsWith(u"cells"))
        QCOMPARE(pageNumbers, 2);
}

void TestLibreOfficeReading::typedWordsInOurPagesFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("typed, docx") << QStringLiteral("typed-docx");
    QTest::newRow("typed, odt") << QStringLiteral("typed-odt");
    QTest::newRow("chosen, docx") << QStringLiteral("named-docx");
    QTest::newRow("chosen, odt") << QStringLiteral("named-odt");
}

// Words typed into a new document, or given the face from the font box, are
// in the program's own "Noto Sans KR", which other programs do not know by
// that name: LibreOffice draws every piece of our DOCX and ODT of them,
// Latin letters, digits and the bold words too, in the installed face it is
// cut from, where it drew them in its own default sans face. Our own reader
// still names the face as the user had it.
void TestLibreOfficeReading::typedWordsInOurPagesFace()
{
    QFETCH(QString, name);
    const QList<QPair<QString, QString>> pieces = pdfTextFaces(m_pdf.value(name));
    QVERIFY2(!pieces.isEmpty(), "pdftohtml read no text");
    QString drawn;
    for (const auto &[text, face] : pieces) {
        QVERIFY2(face.startsWith(QStringLiteral("NotoSansCJK"), Qt::CaseInsensitive),
                 qPrintable(text + QStringLiteral(": ") + face));
        drawn += text;
    }
    const auto unspaced = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString &line : kTypedLines + QStringList{kTypedBold})
        QVERIFY2(unspaced(drawn).contains(unspaced(line)), qPrintable(drawn));
    // The faces the PDF holds: the face's regular and bold cuts, and no other.
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {m_pdf.value(name)});
    QVERIFY(pdffonts.waitForFinished(-1));
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList embedded;
    for (const QString &line : lines.mid(2))
        embedded << line.section(u' ', 0, 0).section(u'+', -1);
    QVERIFY2(embedded.size() >= 2, qPrintable(lines.join(u'\n')));
    for (const QString &face : embedded)
        QVERIFY2(face.startsWith(QStringLiteral("NotoSansCJK")), qPrintable(embedded.join(u", ")));
    QVERIFY2(std::any_of(embedded.cbegin(), embedded.cend(), [](const QString &face) { return face.contains(u"-Bold"); }),
             qPrintable(embedded.join(u", ")));

    const QString path = m_dir.filePath(name + (name.endsWith(u"docx") ? QStringLiteral(".docx")
                                                                       : QStringLiteral(".odt")));
    const std::optional<BxDocument> again = name.endsWith(u"docx") ? brixo::Docx::BxDocxParser().open(path)
                                                                   : brixo::Odt::BxOdtParser().open(path);
    QVERIFY(again);
    const QStringList faces = facesOfTheWords(*again);
    QCOMPARE(faces, QStringList{QStringLiteral("Noto Sans KR")});
}

void TestLibreOfficeReading::cellsAsOurPageDrawsThem_data()
{
    QTest::addColumn<QString>("name");
    // Word's table model draws a line between two cells once whichever
    // cells state it; LibreOffice keeps both cells' sides of our DOCX.
    QTest::addColumn<bool>("sidesOnce");
    QTest::newRow("docx") << QStringLiteral("cells-docx") << false;
    QTest::newRow("odt") << QStringLiteral("cells-odt") << true;
}

// LibreOffice draws each line between two cells once, as our page does, the
// merged cell's far lines too, and starts each cell's words its inner margin
// in from the cell's left line: the table stands at the page's left margin
// (72 pt), its columns 100, 120 and 140 pt wide, the words 12 pt in.
void TestLibreOfficeReading::cellsAsOurPageDrawsThem()
{
    QFETCH(QString, name);
    QFETCH(bool, sidesOnce);
    const OdfReading reading = m_odf.value(name);
    QCOMPARE(reading.rows, (QStringList{QStringLiteral("- - s2"), QStringLiteral("- - c")}));
    const auto drawn = [&](int row, int column, QString OdfStyle::*side) {
        const QString line = reading.styles.value(reading.cellStyleNames.value(row).value(column)).*side;
        return !line.isEmpty() && line != u"none";
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 2)
                continue; // covered by the merged cell
            const QString where = QStringLiteral("cell %1,%2").arg(row).arg(column);
            // The table's outline.
            if (row == 0)
                QVERIFY2(drawn(row, column, &OdfStyle::cellTop), qPrintable(where));
            if (column == 0)
                QVERIFY2(drawn(row, column, &OdfStyle::cellLeft), qPrintable(where));
            if (row == 1 || column == 2)
                QVERIFY2(drawn(row, column, &OdfStyle::cellBottom), qPrintable(where));
            if (column == 2)
                QVERIFY2(drawn(row, column, &OdfStyle::cellRight), qPrintable(where));
            // A line between two cells is drawn by one of them.
            if (!sidesOnce)
                continue;
            if (column + 1 < 3) {
                const int right = column + 1;
                QCOMPARE(int(drawn(row, column, &OdfStyle::cellRight)) + int(drawn(row == 1 && right == 2 ? 0 : row, right, &OdfStyle::cellLeft)), 1);
            }
            if (row == 0 && column < 2)
                QCOMPARE(int(drawn(0, column, &OdfStyle::cellBottom)) + int(drawn(1, column, &OdfStyle::cellTop)), 1);
        }
    }

    const QList<QPair<QString, QRectF>> words = pdfWordsOfPage(m_pdf.value(name));
    const struct
    {
        const char *word;
        double cellLeft;
    } cells[] = {{"A1", 72}, {"B1", 72 + kColumns[0]}, {"C1", 72 + kColumns[0] + kColumns[1]},
                 {"A2", 72}, {"B2", 72 + kColumns[0]}};
    for (const auto &cell : cells) {
        const QRectF box = wordBox(words, QLatin1String(cell.word));
        QVERIFY2(!box.isNull(), cell.word);
        QVERIFY2(qAbs(box.left() - (cell.cellLeft + kCellLeft)) <= 1.5,
                 qPrintable(QStringLiteral("%1 at %2 pt, its cell's line at %3 pt")
                                .arg(QLatin1String(cell.word)).arg(box.left()).arg(cell.cellLeft)));
    }
}

// Our page draws a list item's number at the paragraph's indent and starts
// its words a third of the number's line height (1.45 em of 10 pt, so
// 4.35 pt) after the number; LibreOffice shows our DOCX and ODT so, at both
// levels, where a default tab stop or a fixed room for the number would put
// the words elsewhere.
void TestLibreOfficeReading::listLevelsAsOurPageDrawsThem_data()
{
    cellsAsOurPageDrawsThem_data();
}

void TestLibreOfficeReading::listLevelsAsOurPageDrawsThem()
{
    QFETCH(QString, name);
    const QList<QPair<QString, QRectF>> words = pdfWordsOfPage(m_pdf.value(name));
    for (const auto &[text, level] : kLevels) {
        const QRectF box = wordBox(words, text);
        QVERIFY2(!box.isNull(), qPrintable(text));
        // The number: the word just left of the item's words on its line.
        QRectF number;
        for (const auto &[word, other] : words) {
            if (qAbs(other.center().y() - box.center().y()) < 1.0 && other.right() < box.left()
                && word.endsWith(QLatin1Char('.')) && (number.isNull() || other.right() > number.right()))
                number = other;
        }
        QVERIFY2(!number.isNull(), qPrintable(text));
        const double indent = 72 + 24.0 * (level + 1);
        QVERIFY2(qAbs(number.left() - indent) <= 1.5,
                 qPrintable(QStringLiteral("%1: its number at %2 pt, the indent at %3 pt")
                                .arg(text).arg(number.left()).arg(indent)));
        const double gap = box.left() - number.right();
        QVERIFY2(qAbs(gap - 4.35) <= 1.0,
                 qPrintable(QStringLiteral("%1: its words %2 pt after its number").arg(text).arg(gap)));
    }
}

// LibreOffice draws our ODT's floating table where our page does: at its
// offsets from the paper's corner, its first cell's words inside the cell's
// left margin (the table's own, 5.1 pt), and the paragraphs round it keep
// their places in the flow.
void TestLibreOfficeReading::floatingTableStandsAtItsPlace()
{
    const QList<QPair<QString, QRectF>> words = pdfWordsOfPage(m_pdf.value(QStringLiteral("floating-odt")));
    const QRectF alpha = wordBox(words, QStringLiteral("Alpha"));
    const QRectF beta = wordBox(words, QStringLiteral("Beta"));
    QVERIFY2(!alpha.isNull() && !beta.isNull(), "pdftotext read no cell words");
    QVERIFY2(qAbs(alpha.left() - (kFloatX + 5.1)) <= 2.0, qPrintable(QString::number(alpha.left())));
    QVERIFY2(qAbs(beta.left() - (kFloatX + 72 + 5.1)) <= 2.0, qPrintable(QString::number(beta.left())));
    QVERIFY2(alpha.top() >= kFloatY && alpha.top() <= kFloatY + 12, qPrintable(QString::number(alpha.top())));
    const QRectF before = wordBox(words, QStringLiteral("Before"));
    const QRectF after = wordBox(words, QStringLiteral("After"));
    QVERIFY2(!before.isNull() && !after.isNull(), "pdftotext read no body words");
    // The paragraph after the table follows the one before it.
    QVERIFY2(after.top() > before.top() && after.top() < before.top() + 30,
             qPrintable(QStringLiteral("%1 after %2").arg(after.top()).arg(before.top())));
}

void TestLibreOfficeReading::wordsOfNoStatedSizeKeepTheirSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("docx") << QStringLiteral("unsized-docx");
    QTest::newRow("odt through docx") << QStringLiteral("unsized-odt");
}

// The file's words are 12 pt for LibreOffice, the size ODF leaves to the
// application; read here and saved whole in another format, they stay as
// large, their lines as tall.
void TestLibreOfficeReading::wordsOfNoStatedSizeKeepTheirSize()
{
    QFETCH(QString, name);
    const auto [wordHeight, lineHeight] = wordAndLineHeight(m_pdf.value(QStringLiteral("unsized")));
    QVERIFY2(wordHeight > 0 && lineHeight > 0, "LibreOffice's PDF of the file lacks its lines");
    const auto [savedWordHeight, savedLineHeight] = wordAndLineHeight(m_pdf.value(name));
    QVERIFY2(savedWordHeight > 0 && savedLineHeight > 0, "LibreOffice's PDF of our file lacks the file's lines");
    QVERIFY2(qAbs(savedWordHeight - wordHeight) <= 0.25,
             qPrintable(QStringLiteral("words %1 pt high, in the file %2 pt").arg(savedWordHeight).arg(wordHeight)));
    QVERIFY2(qAbs(savedLineHeight - lineHeight) <= 0.25,
             qPrintable(QStringLiteral("lines %1 pt apart, in the file %2 pt").arg(savedLineHeight).arg(lineHeight)));
}

void TestLibreOfficeReading::commentsOfOurOdtAreLibreOfficesComments_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("on a word") << 0;
    QTest::newRow("on words across two paragraphs, of two lines") << 1;
    QTest::newRow("at a point") << 2;
}

// LibreOffice reads the comments of our ODT as comments: saved by it as a
// Word file, each is a comment of the Word file's author and text, its
// range marks around the words it stands on (none for a point).
void TestLibreOfficeReading::commentsOfOurOdtAreLibreOfficesComments()
{
    QFETCH(int, index);
    const BxCommentFixture::Comment expected = BxCommentFixture::wordFileComments().at(index);
    // LibreOffice's comments by their ids: author, and text with a line
    // feed between paragraphs.
    QHash<QString, std::pair<QString, QString>> comments;
    QXmlStreamReader reader(m_commentsDocx.value(QStringLiteral("word/comments.xml")));
    QString id;
    QStringList lines;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"comment") {
            id = reader.attributes().value(QLatin1String("w:id")).toString();
            comments[id].first = reader.attributes().value(QLatin1String("w:author")).toString();
            lines.clear();
        } else if (reader.isStartElement() && reader.name() == u"p") {
            lines.append(QString());
        } else if (reader.isStartElement() && reader.name() == u"t" && !lines.isEmpty()) {
            lines.last() += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"comment") {
            comments[id].second = lines.join(QLatin1Char('\n'));
        }
    }
    QCOMPARE(comments.size(), BxCommentFixture::wordFileComments().size());
    QString found;
    for (auto it = comments.cbegin(); it != comments.cend(); ++it) {
        if (it->first == expected.author)
            found = it.key();
    }
    QVERIFY2(!found.isEmpty(), qPrintable(expected.author));
    QCOMPARE(comments.value(found).second, expected.text);
    const QMap<QString, QString> ranges =
        BxCommentFixture::wordRanges(m_commentsDocx.value(QStringLiteral("word/document.xml")));
    QCOMPARE(ranges.value(found), expected.words);
}

QTEST_MAIN(TestLibreOfficeReading)
#include "tst_libreofficereading.moc"
