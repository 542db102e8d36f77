// The HWPX writer on documents built in code: golden section and head parts,
// the mended faults, edits of real documents, and the package integrity of
// everything written.

#include "bxpng.h"
#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>


#include "bxgrowth.h"
#include "bxwritelimit.h"

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

// Gives the tests a paragraph with exactly one run, even for empty text, so they can go on to set
// markup, fields or formats on runs[0] without a check. The format lands on the run alone; the
// paragraph's own format stays at its defaults until a test changes it.
std::unique_ptr<BxParagraph> paragraph(const QString &text, const BxCharFormat &format = {})
{
    auto p = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    run.charFormat = format;
    p->runs.append(run);
    return p;
}

// A small document: a styled paragraph, a bold run, a tab, a table with a
// merged cell, a picture and a page break.
BxDocument goldenDocument()
{
    // The block order is fixed: paragraph, table, picture, page break, closing paragraph. The
    // golden parts hold this order and these values, and other tests rely on block 0 being the
    // paragraph with its two runs and on there being one section and one picture. A change here
    // means new golden parts and a look at those tests.
    BxDocument doc;
    BxSection &section = *doc.addSection();
    BxCharFormat bold;
    bold.bold = true;
    bold.fontFamily = QStringLiteral("Noto Sans KR");
    auto first = paragraph(QStringLiteral("안녕\t세상"));
    BxRun second;
    second.text = QStringLiteral(" bold");
    second.charFormat = bold;
    first->runs.append(second);
    first->paraFormat->alignment = 1;
    first->paraFormat->spaceAfter = 6;
    section.addBlock(std::move(first));
    auto table = std::make_unique<BxTable>(2, 2);
    // Sizes are given for both columns and both rows, so the golden part does not depend on how
    // the writer shares out space a table leaves open.
    table->columnWidths = {100, 120};
    table->rowHeights = {20, 20};
    // The merge is stated from both sides: cell (0, 0) spans two columns, and cell (0, 1), which
    // it covers, stays in the grid with a row span of 0. Setting one side alone would describe a
    // different table.
    table->cellAt(0, 0)->colSpan = 2;
    table->cellAt(0, 1)->rowSpan = 0;
    table->cellAt(0, 0)->borderTop.style = BorderSolid;
    table->cellAt(0, 0)->borderTop.color = Qt::red;
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("머리")));
    table->cellAt(1, 0)->bgColor = QColor(QStringLiteral("#ffff00"));
    section.addBlock(std::move(table));
    auto image = std::make_unique<BxImage>();
    image->data = pngBytes(Qt::blue);
    image->mimeType = QStringLiteral("image/png");
    image->width = 30;
    image->height = 20;
    section.addBlock(std::move(image));
    section.addBlock(std::make_unique<BxPageBreak>());
    section.addBlock(paragraph(QStringLiteral("끝")));
    // The flag marks the document as edited, which decides whether the writer makes derived parts
    // such as the preview from the model or carries the ones read from a source. Tests that need
    // the as-read state switch it off again after calling this function.
    doc.setModified(true);
    return doc;
}

// A file that cannot be opened gives an empty array, the same as an empty file. The caller has to
// test for that before comparing, as goldenParts does.
QByteArray readExpected(const QString &name)
{
    QFile file(QStringLiteral(BX_HWPX_EXPECTED_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves the document, runs the integrity check on the package and returns its parts by name. A
// failed save and a package with problems both give an empty hash, with the reason in the
// warnings. A test that looks for the absence of something should therefore also ask for something
// that is present, since an empty hash holds nothing at all.
QHash<QString, QByteArray> writeAndUnpack(const BxDocument &doc, const QString &path)
{
    BxHwpxWriter writer;
    if (!writer.write(doc, path)) {
        qWarning() << writer.lastError();
        return {};
    }
    // The check reads the finished package from disk, not the writer's state, so it covers what
    // another program would open. Because it runs in this helper, tests that only ask for a
    // non-empty result still check the whole package.
    const QStringList problems = HwpxTest::checkHwpxPackage(path);
    if (!problems.isEmpty())
        qWarning() << problems;
    QHash<QString, QByteArray> parts;
    extractZipToMemory(path, &parts);
    // The parts of a faulty package are withheld on purpose: a test then fails at its first look
    // at them instead of passing on the one part it happens to examine.
    return problems.isEmpty() ? parts : QHash<QString, QByteArray>();
}

// Opens the package with a new parser, so nothing held in memory by the save can reach the result.
// The result is empty when the parser cannot open the file, and callers test it before they use
// it.
std::optional<BxDocument> reread(const QString &path)
{
    BxHwpxParser parser;
    return parser.open(path);
}

// Looks in the first section only and gives null when there is no such section, no such block, or
// a block of another kind, so one QVERIFY covers all three. The pointer belongs to the document,
// which has to outlive it.
const BxParagraph *paragraphAt(const BxDocument &doc, int block)
{
    const BxBlock *b = doc.section(0) ? doc.section(0)->blockAt(block) : nullptr;
    return b && b->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(b) : nullptr;
}

} // namespace

// Most tests follow one path: build a document in memory, save it with writeAndUnpack, look at the
// XML of single parts, then open the file with reread and compare the model. Slots ending in _data
// supply the rows for the slot of the same name. The class has no fields, and each test makes its
// own documents and temporary folder, so the tests can run alone or in any order.
class TestHwpxWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenParts_data();
    void goldenParts();
    void emptyTargetPathFails();
    void failedWriteLeavesTargetUntouched();
    void blockKindsSurvive();
    void breaksStandOnTheParagraphAfterThem_data();
    void breaksStandOnTheParagraphAfterThem();
    void previewTextFollowsEdits();
    void droppedSectionsAndPicturesAreNotCarried();
    void keptMarkupKeepsItsIdsUnlessTaken();
    void checkBoxSplitOverRunsIsWrittenOnce();
    void foreignMarkupIsNotWritten_data();
    void foreignMarkupIsNotWritten();
    void vectorPicturesKeepTheirMediaType_data();
    void vectorPicturesKeepTheirMediaType();
    void linkedPictureStaysLinked();
    void keptPartNamesAreEscapedAndConfined();
    void everyBlockKindInHeadersAndCells();
    void commentRangeKeepsEveryId();
    void documentInformationIsWritten();
    void editsOfRealDocumentsSurvive_data();
    void editsOfRealDocumentsSurvive();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void textXmlForbidsIsLeftOut_data();
    void textXmlForbidsIsLeftOut();
    void previewPictureOfEditedDocument();
    void packageInformationInContentHpf();
    void copiedPartsNameThisPackagesItems();
    void deepTablesHaveTheirDefinitions_data();
    void deepTablesHaveTheirDefinitions();
    void keptDefinitionReferencesKeepTheirFormatting();
    void groupedPicturesStayWithTheirGroups();
    void usedSourcePicturesAreFoundInOnePass();
    void trackedChangesSurvive();
    void pointBookmarksSurvive_data();
    void pointBookmarksSurvive();
    void floatingTableTakesItsAlignment_data();
    void floatingTableTakesItsAlignment();
    void marginsFromWordSurvive_data();
    void marginsFromWordSurvive();
    void floatingPictureNamesReferencesTheFormatHas_data();
    void floatingPictureNamesReferencesTheFormatHas();
    void textWithoutAFaceKeepsTheDefaultFamily_data();
    void textWithoutAFaceKeepsTheDefaultFamily();
};

// Each row writes the golden document anew and compares one part, so a change in the head part's
// definitions and one in the section's text show up as separate failures.
void TestHwpxWriter::goldenParts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("expected");
    QTest::newRow("section") << "Contents/section0.xml" << "golden_section0.xml";
    QTest::newRow("head") << "Contents/header.xml" << "golden_header.xml";
}

void TestHwpxWriter::goldenParts()
{
    QFETCH(QString, part);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts =
        writeAndUnpack(goldenDocument(), temp.filePath(QStringLiteral("golden.hwpx")));
    QVERIFY(parts.contains(part));
    // With this variable set, the written part replaces the expected file before the comparison,
    // so the run accepts whatever the writer produced and the difference has to be judged in the
    // source tree. The file object lives only inside this block: its destructor closes and flushes
    // it, so readExpected below sees all the bytes.
    if (qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN")) {
        QFile out(QStringLiteral(BX_HWPX_EXPECTED_DIR "/") + expected);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(parts.value(part));
    }
    const QByteArray want = readExpected(expected);
    // Stops with the file's name when the expected part is missing or empty, which is clearer than
    // a comparison of the whole part with nothing.
    QVERIFY2(!want.isEmpty(), qPrintable(expected));
    QCOMPARE(QString::fromUtf8(parts.value(part)), QString::fromUtf8(want));
}

// The writer has to refuse an empty path with this exact message. A changed wording breaks the
// test even when the save still fails as it should.
void TestHwpxWriter::emptyTargetPathFails()
{
    BxHwpxWriter writer;
    QVERIFY(!writer.write(goldenDocument(), QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
}

void TestHwpxWriter::failedWriteLeavesTargetUntouched()
{
    QTemporaryDir temp;
    // A folder where the package needs a file: every part write fails.
    const QString blocked = temp.filePath(QStringLiteral("blocked"));
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/mimetype")));
    BxHwpxWriter writer;
    // writeToDir leaves out the packaging step, so the failure comes from writing a part, and the
    // message has to name the part that could not be written.
    QVERIFY(!writer.writeToDir(goldenDocument(), blocked));
    QVERIFY(writer.lastError().contains(QStringLiteral("mimetype")));

    const QString missingFolder = temp.filePath(QStringLiteral("no/such/folder/x.hwpx"));
    // Here the parts themselves are no problem, only the folder for the finished file is missing.
    // The message therefore has to come from the packaging step, and no file may appear at the
    // target.
    QVERIFY(!writer.write(goldenDocument(), missingFolder));
    QVERIFY(writer.lastError().startsWith(QStringLiteral("HWPX ZIP packaging failed")));
    QVERIFY(!QFile::exists(missingFolder));
    // An old file at the target itself: see failedSaveKeepsOldFile.
}

void TestHwpxWriter::blockKindsSurvive()
{
    // Code, equation and rule are kinds the reader has to tell apart again after the save. The
    // code text holds a line break, so it also shows that two lines stay one block and do not come
    // back as two paragraphs.
    BxDocument doc;
    BxSection &section = *doc.addSection();
    auto code = std::make_unique<BxCodeBlock>();
    code->code = QStringLiteral("a\nb");
    code->language = QStringLiteral("cpp");
    code->showLineNumbers = false;
    section.addBlock(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    section.addBlock(std::move(math));
    section.addBlock(std::make_unique<BxHorizontalRule>());
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("kinds.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxSection *s = back->section(0);
    QVERIFY(s);
    QList<BxBlockType> types;
    for (int i = 0; i < s->blockCount(); ++i)
        types << s->blockAt(i)->type();
    // Comparing the whole list catches an extra empty paragraph as well as a lost or changed kind.
    // The cast below depends on this line: QCOMPARE leaves the test on a mismatch, so block 0 is
    // known to be a code block when it is cast.
    QCOMPARE(types, (QList<BxBlockType>{BxBlockType::CodeBlock, BxBlockType::MathBlock,
                                        BxBlockType::HorizontalRule}));
    const auto *backCode = static_cast<const BxCodeBlock *>(s->blockAt(0));
    QCOMPARE(backCode->code, QStringLiteral("a\nb"));
    QCOMPARE(backCode->language, QStringLiteral("cpp"));
    QVERIFY(!backCode->showLineNumbers);
}

void TestHwpxWriter::breaksStandOnTheParagraphAfterThem_data()
{
    // The blocks ("|page" and "|column" for breaks, else a paragraph of
    // those words) and the section's paragraphs as written, each as its
    // pageBreak and columnBreak flags and its words.
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("page break between paragraphs")
        << QStringList{"one", "|page", "two"} << QStringList{"00 one", "10 two"};
    QTest::newRow("column break between paragraphs")
        << QStringList{"one", "|column", "two"} << QStringList{"00 one", "01 two"};
    // Each break needs a paragraph to stand on. The second of two breaks in a row cannot share one
    // with the first, so the first gets an empty paragraph: "10 " and then "10 two".
    QTest::newRow("two page breaks in a row")
        << QStringList{"one", "|page", "|page", "two"} << QStringList{"00 one", "10 ", "10 two"};
    // Nothing follows the last break, so the writer has to add an empty paragraph to carry the
    // flag; without it the break would be lost.
    QTest::newRow("page break at the end") << QStringList{"one", "|page"} << QStringList{"00 one", "10 "};
}

// A break the model holds as a block of its own is written as OWPML states
// one: pageBreak="1" (columnBreak="1") on the paragraph that starts the new
// page (column), no paragraph of its own and no attribute of ours; read
// back, that paragraph starts the page or column.
void TestHwpxWriter::breaksStandOnTheParagraphAfterThem()
{
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, paragraphs);
    BxDocument doc;
    BxSection &section = *doc.addSection();
    for (const QString &block : blocks) {
        if (block.startsWith(u'|')) {
            auto pageBreak = std::make_unique<BxPageBreak>();
            // One block class serves both kinds of break: the flag is true for "|column" and stays
            // false for "|page".
            pageBreak->columnBreak = block == u"|column";
            section.addBlock(std::move(pageBreak));
        } else {
            section.addBlock(paragraph(block));
        }
    }
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("breaks.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(!xml.isEmpty());
    QVERIFY2(!xml.contains("bxBlockKind"), xml.constData());
    QStringList written;
    QXmlStreamReader reader(xml);
    // Depth counts the open elements, the section root being 1, so a paragraph at depth 2 belongs
    // to the section itself and one inside a table or text box is passed over. The count goes up
    // inside the condition, after the start element test, so it rises once for each start element
    // whichever branch is then taken.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Each paragraph of the section starts an entry from its two flags and a space, such as
        // "10 ", and the branch below adds the text of its hp:t elements. readElementText also
        // consumes the end tag of hp:t, so that branch lowers the depth itself. With root 1,
        // paragraph 2, run 3 and text 4, the depth is back at 3 when the loop goes on.
        if (reader.isStartElement() && ++depth == 2 && reader.qualifiedName() == u"hp:p")
            written << reader.attributes().value(QLatin1String("pageBreak")).toString()
                           + reader.attributes().value(QLatin1String("columnBreak")).toString() + u' ';
        else if (reader.isStartElement() && reader.qualifiedName() == u"hp:t" && !written.isEmpty())
            written.last() += reader.readElementText(QXmlStreamReader::IncludeChildElements), --depth;
        else if (reader.isEndElement())
            --depth;
    }
    QCOMPARE(written, paragraphs);

    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    QStringList read;
    for (int i = 0; i < back->section(0)->blockCount(); ++i) {
        const BxParagraph *p = paragraphAt(*back, i);
        // A break that came back as a block of its own would give null here. After reading, the
        // break exists only as a flag on the paragraph, which is why the result can be compared
        // with the same list as the XML.
        QVERIFY(p);
        read << QString::number(p->paraFormat->pageBreakBefore) + QString::number(p->paraFormat->columnBreakBefore)
                    + u' ' + p->plainText();
    }
    QCOMPARE(read, paragraphs);
}

// Text that names no face is drawn in the document's default family (a new
// document's text, or a Word file's text that inherits its defaults); saved
// and read back it keeps that family rather than taking the head's first face.
void TestHwpxWriter::textWithoutAFaceKeepsTheDefaultFamily_data()
{
    QTest::addColumn<QString>("defaultFamily");
    QTest::addColumn<QString>("runFamily");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new document here") << "Noto Sans KR" << QString() << "Noto Sans KR";
    QTest::newRow("new document with Malgun Gothic") << "Malgun Gothic" << QString() << "Malgun Gothic";
    QTest::newRow("Word defaults") << "맑은 고딕" << QString() << "맑은 고딕";
    // A face named by the run itself wins over the document's default family.
    QTest::newRow("run names its face") << "Noto Sans KR" << "함초롬바탕" << "함초롬바탕";
    // With neither a run face nor a default family there is nothing to keep, so the text takes the
    // head's first face, the one that font 0 names.
    QTest::newRow("no default family") << QString() << QString() << "함초롬바탕";
}

void TestHwpxWriter::textWithoutAFaceKeepsTheDefaultFamily()
{
    QFETCH(QString, defaultFamily);
    QFETCH(QString, runFamily);
    QFETCH(QString, expected);
    BxDocument doc;
    // The family is set on the document's default style while the run's own stays empty in most
    // rows, which is how the model says that text inherits its face.
    doc.defaultStyle().charFormat.fontFamily = defaultFamily;
    BxCharFormat format;
    format.fontFamily = runFamily;
    doc.addSection()->addBlock(paragraph(QStringLiteral("새 문서 text"), format));
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("faces.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    QVERIFY(!parts.isEmpty());
    // Font 0 stays the head's first face whatever the text uses.
    QVERIFY(parts.value(QStringLiteral("Contents/header.xml")).contains("<hh:font id=\"0\" face=\"함초롬바탕\""));
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const auto *p = static_cast<const BxParagraph *>(back->section(0)->blockAt(0));
    // The text mixes Hangul and Latin letters. Finding all of it in the first run shows that the
    // save did not split the run by script, so the face checked below is the face of the whole
    // text.
    QCOMPARE(p->runs.constFirst().text, QStringLiteral("새 문서 text"));
    QCOMPARE(p->runs.constFirst().charFormat->fontFamily, expected);
}

void TestHwpxWriter::previewTextFollowsEdits()
{
    BxDocument doc = goldenDocument();
    // Plants a preview as if it had been read with the document. The golden document counts as
    // edited, so the writer has to build the preview from the present blocks, and none of the
    // planted words may reach the package.
    doc.setOriginalPart(QStringLiteral("Preview/PrvText.txt"), QByteArray("deleted secret text"), BxFileFormat::Hwpx);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("p.hwpx")));
    const QByteArray preview = parts.value(QStringLiteral("Preview/PrvText.txt"));
    QVERIFY(!preview.contains("secret"));
    // A tab shows as a space, as in Hancom's own previews.
    QVERIFY(preview.startsWith(QStringLiteral("안녕 세상 bold\r\n").toUtf8()));

    // The same document, now marked as unedited, keeps the planted preview byte for byte. The flag
    // alone makes the difference, not a comparison of the preview with the text.
    doc.setModified(false);
    const QHash<QString, QByteArray> kept = writeAndUnpack(doc, temp.filePath(QStringLiteral("k.hwpx")));
    QCOMPARE(kept.value(QStringLiteral("Preview/PrvText.txt")), QByteArray("deleted secret text"));
}

void TestHwpxWriter::droppedSectionsAndPicturesAreNotCarried()
{
    BxDocument doc = goldenDocument();
    // The document has one section, so this part stands for a section deleted since the source was
    // read. The two pictures planted below are not used by any block either; what separates them
    // is whether a kept part still names them.
    doc.setOriginalPart(QStringLiteral("Contents/section1.xml"), QByteArray("<old/>"), BxFileFormat::Hwpx);
    doc.setOriginalPart(QStringLiteral("BinData/BIN0001.png"), pngBytes(Qt::green), BxFileFormat::Hwpx);
    doc.setOriginalPart(QStringLiteral("BinData/BIN0002.png"), pngBytes(Qt::yellow), BxFileFormat::Hwpx);
    // A kept script still names the second picture: it travels with it.
    doc.setOriginalPart(QStringLiteral("Scripts/headerScripts"), QByteArray("use \"BIN0002\""), BxFileFormat::Hwpx);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("d.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    QVERIFY(!parts.isEmpty());
    QVERIFY(!parts.contains(QStringLiteral("Contents/section1.xml")));
    QVERIFY(!parts.contains(QStringLiteral("BinData/BIN0001.png")));
    // A kept picture needs both its file in the package and its entry in the package document; a
    // file without an entry could not be found by its id.
    QVERIFY(parts.contains(QStringLiteral("BinData/BIN0002.png")));
    QVERIFY(parts.value(QStringLiteral("Contents/content.hpf")).contains("BinData/BIN0002.png"));
    QVERIFY(parts.contains(QStringLiteral("Scripts/headerScripts")));
}

// Kept markup keeps the object ids it was read with; a copy of it (the
// same video pasted twice) gets ids of its own, so that no two objects of
// the package share one.
void TestHwpxWriter::keptMarkupKeepsItsIdsUnlessTaken()
{
    BxDocument doc;
    BxSection &section = *doc.addSection();
    BxCharFormat red;
    red.color = Qt::red;
    // The annotation is the run format as compact JSON in base64, which keeps the JSON's quotes
    // out of the XML attribute it is placed in. It travels in the kept markup so the writer can
    // find the format again after the source's number 41 has lost its meaning, and it must not
    // appear in the saved part.
    const QByteArray annotation =
        QJsonDocument(red.toJson()).toJson(QJsonDocument::Compact).toBase64();
    auto p = paragraph(QStringLiteral("x"));
    // One piece of markup holds several kinds of reference: object ids that should stay, a
    // character format to be looked up again through its annotation, a picture that is a part of
    // the source, and paragraph properties 99, for which this document has no definition.
    p->runs[0].extras.ref().extraXml = "<hp:video id=\"77\" zOrder=\"0\" instid=\"78\"><hp:formCharPr charPrIDRef=\"41\" bxCharPr=\""
                          + annotation + "\"/><hc:img binaryItemIDRef=\"BIN0007\"/><hp:x paraPrIDRef=\"99\"/></hp:video>";
    auto copy = paragraph(QStringLiteral("y"));
    // The second paragraph gets the same markup with the same ids, as pasting a video twice would
    // leave it.
    copy->runs[0].extras.ref().extraXml = p->runs[0].extras->extraXml;
    section.addBlock(std::move(p));
    section.addBlock(std::move(copy));
    doc.setOriginalPart(QStringLiteral("BinData/BIN0007.png"), pngBytes(Qt::red), BxFileFormat::Hwpx);
    doc.setModified(true);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("r.hwpx")));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    // This has to come first: the two checks for absent text below would also pass on an empty
    // part.
    QVERIFY2(!xml.isEmpty(), "the package failed the integrity check");
    QVERIFY(!xml.contains("bxCharPr"));
    QVERIFY(!xml.contains("charPrIDRef=\"41\""));
    QCOMPARE(xml.count("<hp:video "), 2);
    // A count of 1 says two things at once: one of the two objects kept the id 77 and the other no
    // longer has it. The same holds for the instance id below.
    QCOMPARE(xml.count(" id=\"77\""), 1);
    QCOMPARE(xml.count(" instid=\"78\""), 1);
    // The count above does not show what the other object got. Collecting both ids proves that
    // each video still has a numeric id and that the two differ.
    QRegularExpression ids(QStringLiteral("<hp:video id=\"(\\d+)\""));
    QStringList found;
    for (auto it = ids.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        found << it.next().captured(1);
    QCOMPARE(found.size(), 2);
    QVERIFY(found.at(0) != found.at(1));
    QVERIFY(xml.contains("paraPrIDRef=\"0\""));
    // The source's picture is an item of this package under its own name.
    QVERIFY(xml.contains("binaryItemIDRef=\"BIN0007\""));
    QCOMPARE(parts.value(QStringLiteral("BinData/BIN0007.png")), pngBytes(Qt::red));
    QVERIFY(parts.value(QStringLiteral("Contents/content.hpf")).contains("href=\"BinData/BIN0007.png\""));
}

// A check box whose text comes in two runs (its caption partly formatted
// apart) was written as two check boxes, and came back twice.
void TestHwpxWriter::checkBoxSplitOverRunsIsWrittenOnce()
{
    BxDocument doc;
    BxSection &section = *doc.addSection();
    auto p = paragraph(QStringLiteral("\u2610"));
    // The extras carry the field's kind, its name and its markup as read. The copy made below
    // takes all three along, so the box and its caption are two runs that state the same field.
    auto &extras = p->runs[0].extras.ref();
    extras.formFieldKind = 2;
    extras.formFieldName = QStringLiteral("CheckBox1");
    extras.formFieldRaw = "<hp:checkBtn caption=\"Yes\" value=\"UNCHECKED\" name=\"CheckBox1\"/>";
    BxRun caption = p->runs[0];
    caption.text = QStringLiteral(" Yes");
    // The bold caption is what keeps the two runs apart, since a run has one character format. The
    // box in the first run stays as it was, because the caption is a copy.
    caption.charFormat->bold = true;
    p->runs.append(caption);
    BxRun after;
    after.text = QStringLiteral(" after");
    p->runs.append(after);
    section.addBlock(std::move(p));
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY2(!xml.isEmpty(), "the package failed the integrity check");
    QCOMPARE(xml.count("<hp:checkBtn"), 1);
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    // The text has to come back once and in order: box, caption, then the plain run behind the
    // field. A field written for each run would repeat part of it.
    QCOMPARE(paragraphAt(*back, 0)->plainText(), QStringLiteral("\u2610 Yes after"));
}

void TestHwpxWriter::foreignMarkupIsNotWritten_data()
{
    // Three ways markup can fail to fit: a prefix this format's parts do not use, elements left
    // open, and end tags that would close the paragraph and the section around them.
    QTest::addColumn<QByteArray>("markup");
    QTest::newRow("WordprocessingML") << QByteArray("<w:r><w:t>x</w:t></w:r>");
    QTest::newRow("not well-formed") << QByteArray("<hp:ctrl><hp:x>");
    QTest::newRow("stray end tag") << QByteArray("</hp:p></hs:sec><hp:p>");
}

// Kept markup of another format's reader, or broken markup, would make the
// section unreadable: it is left out, the text stays.
void TestHwpxWriter::foreignMarkupIsNotWritten()
{
    QFETCH(QByteArray, markup);
    BxDocument doc;
    auto p = paragraph(QStringLiteral("본문"));
    // The same markup is put in all three places tried here: the run's kept markup, its field
    // markup and the paragraph's kept markup. Each has to be refused on its own, since one piece
    // let through is enough to spoil the section.
    p->runs[0].extras.ref().extraXml = markup;
    p->runs[0].extras.ref().fieldRaw = markup;
    p->extras.ref().extraXml = markup;
    doc.addSection()->addBlock(std::move(p));
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    QVERIFY(paragraphAt(*back, 0));
    QCOMPARE(paragraphAt(*back, 0)->plainText(), QStringLiteral("본문"));
}

void TestHwpxWriter::vectorPicturesKeepTheirMediaType_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mediaType");
    QTest::newRow("svg") << "image/svg+xml" << "BinData/image1.svg" << "image/svg+xml";
    QTest::newRow("wmf") << "image/x-wmf" << "BinData/image1.wmf" << "image/x-wmf";
    QTest::newRow("emf") << "image/x-emf" << "BinData/image1.emf" << "image/x-emf";
    // The file ending follows the media type by a table of names, not by its last word: image/jpeg
    // is stored as .jpg, as image/svg+xml is stored as .svg.
    QTest::newRow("jpeg") << "image/jpeg" << "BinData/image1.jpg" << "image/jpeg";
}

void TestHwpxWriter::vectorPicturesKeepTheirMediaType()
{
    QFETCH(QString, mime);
    QFETCH(QString, file);
    QFETCH(QString, mediaType);
    BxDocument doc;
    auto image = std::make_unique<BxImage>();
    // The bytes are plain text and no real picture, so the media type and file ending in the
    // package can only come from the picture's mimeType, not from a look at its data.
    image->data = QByteArray("picture bytes of ") + mime.toUtf8();
    image->mimeType = mime;
    image->width = 10;
    image->height = 10;
    doc.addSection()->addBlock(std::move(image));
    doc.setModified(true);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("v.hwpx")));
    QVERIFY(parts.contains(file));
    // The package states the media type twice, in the package document and in the manifest. Both
    // have to name the same file with the same type.
    QVERIFY(parts.value(QStringLiteral("Contents/content.hpf"))
                .contains(("href=\"" + file + "\" media-type=\"" + mediaType + "\"").toUtf8()));
    QVERIFY(parts.value(QStringLiteral("META-INF/manifest.xml"))
                .contains(("odf:full-path=\"" + file + "\" odf:media-type=\"" + mediaType + "\"").toUtf8()));
}

// A picture that only names its file (linked from an ODT or HTML source)
// is a manifest item that is not embedded: it stays a picture with its link,
// and its file is never read from outside the package.
void TestHwpxWriter::linkedPictureStaysLinked()
{
    BxDocument doc;
    doc.addSection()->addBlock(std::make_unique<BxParagraph>());
    // Two pictures link to the same file. They have to share one manifest item, which the count of
    // 1 below checks, and still come back as two pictures.
    for (int i = 0; i < 2; ++i) {
        auto image = std::make_unique<BxImage>();
        image->sourcePath = QStringLiteral("../../pictures/moon.jpg");
        image->mimeType = QStringLiteral("image/jpeg");
        image->width = 150;
        image->height = 100;
        doc.section(0)->addBlock(std::move(image));
    }
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("linked.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    const QByteArray hpf = parts.value(QStringLiteral("Contents/content.hpf"));
    QCOMPARE(hpf.count("href=\"../../pictures/moon.jpg\""), 1);
    QVERIFY(hpf.contains("isEmbeded=\"0\""));
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    QStringList links;
    for (int i = 0; i < back->section(0)->blockCount(); ++i) {
        const BxBlock *block = back->section(0)->blockAt(i);
        if (block->type() == BxBlockType::Image) {
            const auto *image = static_cast<const BxImage *>(block);
            // The data stays empty after reading: the picture keeps its link and its size, and no
            // bytes are fetched for it.
            QVERIFY(image->data.isEmpty());
            QCOMPARE(image->width, 150.0);
            links << image->sourcePath;
        }
    }
    QCOMPARE(links, QStringList(2, QStringLiteral("../../pictures/moon.jpg")));
}

void TestHwpxWriter::keptPartNamesAreEscapedAndConfined()
{
    BxDocument doc = goldenDocument();
    // A name with an ampersand and a quote is legal as a part name but has to be escaped in the
    // manifest, where a bare quote would end the attribute.
    doc.setOriginalPart(QStringLiteral("Contents/a&b\".xml"), QByteArray("<x/>"), BxFileFormat::Hwpx);
    // The folder written to is pkg/inner inside the temporary folder. From there,
    // Contents/../../escaped.xml leads to pkg/escaped.xml, and Scripts/../../../escaped2.xml leads
    // to escaped2.xml in the temporary folder itself. The two extra levels keep a stray file
    // inside the folder that the test removes.
    doc.setOriginalPart(QStringLiteral("Contents/../../escaped.xml"), QByteArray("<x/>"), BxFileFormat::Hwpx);
    doc.setOriginalPart(QStringLiteral("Scripts/../../../escaped2.xml"), QByteArray("<x/>"), BxFileFormat::Hwpx);
    QTemporaryDir temp;
    const QString dir = temp.filePath(QStringLiteral("pkg/inner"));
    BxHwpxWriter writer;
    // Writing to a folder instead of a package lets the test look for files on disk that landed
    // beside it.
    QVERIFY2(writer.writeToDir(doc, dir), qPrintable(writer.lastError()));
    QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("escaped.xml"))));
    QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("pkg/escaped.xml"))));
    QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("escaped2.xml"))));
    QFile manifest(dir + QStringLiteral("/META-INF/manifest.xml"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QByteArray xml = manifest.readAll();
    QVERIFY(xml.contains("Contents/a&amp;b&quot;.xml"));
    // Reading to the end shows that the whole manifest is well formed, which the search for one
    // escaped name above does not.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestHwpxWriter::everyBlockKindInHeadersAndCells()
{
    BxDocument doc;
    BxSection &section = *doc.addSection();
    // Headers and cells hold lists of blocks just as the body does, so the same kinds are put
    // there. The header gets a paragraph, a table with text in its cell, and a code block, in that
    // order.
    section.header.push_back(paragraph(QStringLiteral("머리말")));
    auto headerTable = std::make_unique<BxTable>(1, 1);
    headerTable->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("칸")));
    section.header.push_back(std::move(headerTable));
    auto headerCode = std::make_unique<BxCodeBlock>();
    headerCode->code = QStringLiteral("int x;");
    section.header.push_back(std::move(headerCode));
    auto table = std::make_unique<BxTable>(1, 2);
    table->cellAt(0, 1)->blocks.push_back(paragraph(QStringLiteral("옆")));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("a+b");
    // The equation and the rule stand in the first cell with no paragraph of their own, so the
    // writer has to give each a place in the cell's content.
    table->cellAt(0, 0)->blocks.push_back(std::move(math));
    table->cellAt(0, 0)->blocks.push_back(std::make_unique<BxHorizontalRule>());
    section.addBlock(std::move(table));
    doc.setModified(true);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("h.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxSection *s = back->section(0);
    QList<BxBlockType> headerTypes;
    for (const auto &block : s->header)
        headerTypes << block->type();
    QCOMPARE(headerTypes.constFirst(), BxBlockType::Paragraph);
    QVERIFY(headerTypes.contains(BxBlockType::Table));
    // The code block's text is in the header, whatever kind the reader makes
    // of it there.
    QVERIFY(back->toJsonBytes(QJsonDocument::Compact).contains("int x;"));
    const BxTable *backTable = nullptr;
    for (int i = 0; i < s->blockCount(); ++i) {
        if (s->blockAt(i)->type() == BxBlockType::Table)
            backTable = static_cast<const BxTable *>(s->blockAt(i));
    }
    QVERIFY(backTable);
    // The cell keeps the equation and the rule (their text, whatever kind the
    // reader makes of them inside a cell).
    const QByteArray cell = backTable->cellAt(0, 0)->toJson().isEmpty()
                                ? QByteArray()
                                : QJsonDocument(backTable->cellAt(0, 0)->toJson()).toJson(QJsonDocument::Compact);
    QVERIFY(cell.contains("a+b"));
    // The three dashes are the text by which the rule is found again in the cell's JSON.
    QVERIFY(cell.contains("---"));
}

void TestHwpxWriter::commentRangeKeepsEveryId()
{
    BxDocument doc = goldenDocument();
    // Two comments are tied to the same stretch of text. Their time has seconds and is in UTC, so
    // the comparison at the end would notice a time cut to the minute or shifted by a zone.
    for (const char *id : {"c1", "c2"}) {
        BxComment comment;
        comment.id = QLatin1String(id);
        comment.text = QStringLiteral("note");
        comment.author = QStringLiteral("kim");
        comment.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        doc.commentManager()->addComment(comment);
    }
    // The range lies in the first paragraph of the golden document and ends at run 1, the bold
    // one. It names both comments at once.
    BxCommentRange range;
    range.startBlock = 0;
    range.endBlock = 0;
    range.endRun = 1;
    range.commentIds = {QStringLiteral("c1"), QStringLiteral("c2")};
    doc.addCommentRange(range);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("c.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    // One range with both ids is asked for. Two ranges over the same text, one for each comment,
    // would hold the same ids but change the document's structure with each save.
    QCOMPARE(back->commentRanges().size(), 1);
    QCOMPARE(back->commentRanges().constFirst().commentIds,
             (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    QCOMPARE(back->commentManager()->commentCount(), 2);
    QCOMPARE(back->commentManager()->comments().constFirst().created,
             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

void TestHwpxWriter::documentInformationIsWritten()
{
    BxDocument doc = goldenDocument();
    BxDocumentMetadata meta;
    meta.title = QStringLiteral("보고서");
    meta.author = QStringLiteral("홍길동");
    meta.created = QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC);
    doc.setMetadata(meta);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("i.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    // The part is checked first and the values then through the reader, so a failure shows whether
    // the information was not written or was not read.
    QVERIFY(parts.contains(QStringLiteral("Contents/docInfo.xml")));
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    QCOMPARE(back->metadata().title, meta.title);
    QCOMPARE(back->metadata().author, meta.author);
    QCOMPARE(back->metadata().created, meta.created);

    // A document without metadata gets no such part at all, rather than one with empty fields.
    BxDocument bare = goldenDocument();
    const QHash<QString, QByteArray> none = writeAndUnpack(bare, temp.filePath(QStringLiteral("n.hwpx")));
    QVERIFY(!none.contains(QStringLiteral("Contents/docInfo.xml")));
}

void TestHwpxWriter::editsOfRealDocumentsSurvive_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("edit");
    const QString dir = QStringLiteral(BX_CORPUS_DIR "/hwpx/");
    // One file stands for the whole corpus here; the rows below take the other two to be present
    // with it.
    if (!QFile::exists(dir + QStringLiteral("testFile_reader_writer_SimpleTable.hwpx")))
        BX_CORPUS_MISSING("no HWPX corpus");
    QTest::newRow("paragraph") << dir + "testFile_reader_writer_sample1.hwpx" << "paragraph";
    QTest::newRow("cell") << dir + "testFile_reader_writer_SimpleTable.hwpx" << "cell";
    QTest::newRow("picture") << dir + "testFile_reader_writer_SimplePicture.hwpx" << "picture";
}

void TestHwpxWriter::editsOfRealDocumentsSurvive()
{
    QFETCH(QString, path);
    QFETCH(QString, edit);
    std::optional<BxDocument> doc = reread(path);
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    QVERIFY(section);
    const QString marker = QStringLiteral("편집된 글 %1").arg(edit);
    // Stays null until a table turns up, and also ends the search, so the first table of the
    // section is the one edited. The cell belongs to the document, which stays alive through the
    // save.
    BxTableCell *editedCell = nullptr;
    if (edit == u"paragraph") {
        // The new paragraph goes behind the first block, so the section's first block stays in its
        // place.
        section->insertBlock(1, paragraph(marker));
    } else if (edit == u"cell") {
        for (int i = 0; i < section->blockCount() && !editedCell; ++i) {
            if (section->blockAt(i)->type() == BxBlockType::Table)
                editedCell = static_cast<BxTable *>(section->blockAt(i))->cellAt(0, 0);
        }
        QVERIFY(editedCell);
        // Emptying the cell first leaves the marker as its only content; the text the cell was
        // read with must not be needed for the save.
        editedCell->blocks.clear();
        editedCell->blocks.push_back(paragraph(marker));
    } else {
        auto image = std::make_unique<BxImage>();
        image->data = pngBytes(Qt::magenta);
        image->mimeType = QStringLiteral("image/png");
        image->width = 40;
        image->height = 30;
        // The picture goes in front of everything the source had, so the writer has to cope with a
        // section that no longer begins with the block it was read with. After reading, it has to
        // be block 0 again.
        section->insertBlock(0, std::move(image));
    }
    doc->setModified(true);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("edited.hwpx"));
    QVERIFY(!writeAndUnpack(*doc, out).isEmpty());
    const std::optional<BxDocument> back = reread(out);
    QVERIFY(back);
    const QByteArray json = back->toJsonBytes(QJsonDocument::Compact);
    if (edit == u"picture") {
        const BxBlock *first = back->section(0)->blockAt(0);
        QVERIFY(first && first->type() == BxBlockType::Image);
        // The bytes are compared exactly, so the picture may not be decoded and encoded again, nor
        // confused with the picture the source already had.
        QCOMPARE(static_cast<const BxImage *>(first)->data, pngBytes(Qt::magenta));
    } else {
        // The marker is looked for in the whole document's JSON, which serves the body and the
        // cell alike. It names the kind of edit, so it cannot be mistaken for text of the source.
        // Qt writes JSON as UTF-8 with the Korean letters as they are, so a search for the bytes
        // works.
        QVERIFY(json.contains(marker.toUtf8()));
    }
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestHwpxWriter::failedSaveKeepsOldFile_data()
{
    // The rows come from the shared helper, and the macro in the test below expects its columns;
    // the two have to be used together.
    BxWriteLimit::addFailedSaveRows();
}

void TestHwpxWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxHwpxWriter, "hwpx");
}


// One code unit that XML cannot hold, anywhere in the text, is left out
// instead of failing the whole save; a pair of surrogates stays whole.
void TestHwpxWriter::textXmlForbidsIsLeftOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("U+0001") << QStringLiteral("a\u0001b") << QStringLiteral("ab");
    QTest::newRow("U+000B") << QStringLiteral("a\u000Bb") << QStringLiteral("ab");
    QTest::newRow("U+FFFF") << QStringLiteral("a\uFFFFb") << QStringLiteral("ab");
    // Half a surrogate pair cannot be written as an escape in a string literal, so it is put in as
    // a single QChar. 0xD83D and 0xDE00 are the two halves of U+1F600, the character of the last
    // row: the same units that are dropped alone must stay when they stand together, so a filter
    // cannot judge a unit without its neighbour.
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                         << QStringLiteral("ab");
    QTest::newRow("lone low surrogate") << (QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b"))
                                        << QStringLiteral("ab");
    QTest::newRow("pair kept") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
}

void TestHwpxWriter::textXmlForbidsIsLeftOut()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    BxDocument doc;
    BxDocumentMetadata metadata;
    // The same text goes into the title, which is written to other parts than the body. A
    // forbidden character there must not fail the save either; only the paragraph's text is
    // compared afterwards.
    metadata.title = text;
    doc.setMetadata(metadata);
    doc.addSection()->addBlock(paragraph(text));
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("odd.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back.has_value());
    const BxParagraph *p = paragraphAt(*back, 0);
    QVERIFY(p);
    QCOMPARE(p->plainText(), expected);
}


// An edited document does not carry its source's preview picture (it would
// show content that is gone): it gets the caller's thumbnail, or none.
void TestHwpxWriter::previewPictureOfEditedDocument()
{
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("source.hwpx"));
    BxHwpxWriter first;
    // The red picture serves as the source's preview. Saving and reading back makes it an original
    // part of the document, which the steps below start from.
    first.setPreviewImage(pngBytes(Qt::red));
    QVERIFY2(first.write(goldenDocument(), source), qPrintable(first.lastError()));
    std::optional<BxDocument> doc = reread(source);
    QVERIFY(doc.has_value());
    QCOMPARE(doc->originalPart(QStringLiteral("Preview/PrvImage.png")), pngBytes(Qt::red));

    // As read: the source's picture stays.
    QHash<QString, QByteArray> parts = writeAndUnpack(*doc, temp.filePath(QStringLiteral("same.hwpx")));
    QCOMPARE(parts.value(QStringLiteral("Preview/PrvImage.png")), pngBytes(Qt::red));

    // Edited, without a thumbnail: the part stays, as the transparent pixel
    // of a new document (the old picture would show content that is gone).
    doc->setModified(true);
    parts = writeAndUnpack(*doc, temp.filePath(QStringLiteral("edited.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QImage pixel = QImage::fromData(parts.value(QStringLiteral("Preview/PrvImage.png")), "PNG");
    // One fully transparent pixel shows that the placeholder was written, not the red picture. The
    // part is still listed in the manifest, as checked below.
    QCOMPARE(pixel.size(), QSize(1, 1));
    QCOMPARE(qAlpha(pixel.pixel(0, 0)), 0);
    QVERIFY(parts.value(QStringLiteral("META-INF/manifest.xml")).contains("Preview/PrvImage.png"));

    // Edited, with the caller's thumbnail of the new first page.
    const QString withThumbnail = temp.filePath(QStringLiteral("thumb.hwpx"));
    // writeAndUnpack uses a writer of its own with no preview set, so this save is done by hand.
    // The picture given to the writer has to replace the red one that the document still holds as
    // an original part.
    BxHwpxWriter writer;
    writer.setPreviewImage(pngBytes(Qt::blue));
    QVERIFY2(writer.write(*doc, withThumbnail), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(withThumbnail, &written));
    QCOMPARE(written.value(QStringLiteral("Preview/PrvImage.png")), pngBytes(Qt::blue));
    QVERIFY(written.value(QStringLiteral("META-INF/manifest.xml")).contains("Preview/PrvImage.png"));
}

// Title, author, subject, description, keywords and dates go into the
// package document as named entries, the dates in UTC.
void TestHwpxWriter::packageInformationInContentHpf()
{
    BxDocument doc = goldenDocument();
    BxDocumentMetadata meta;
    meta.title = QStringLiteral("보고서");
    meta.author = QStringLiteral("홍길동");
    meta.subject = QStringLiteral("주제");
    meta.keywords = QStringLiteral("열쇠");
    meta.created = QDateTime(QDate(2023, 3, 6), QTime(10, 21, 30), Qt::UTC);
    // This date is given at nine hours east of UTC to show the conversion: 19:24:08 there is
    // 10:24:08 in UTC, the value expected below.
    meta.modified = QDateTime(QDate(2023, 3, 6), QTime(19, 24, 8), QTimeZone(9 * 3600));
    doc.setMetadata(meta);
    // As read: an edited document's modified date is the time of its save.
    doc.setModified(false);
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("m.hwpx")));
    QXmlStreamReader reader(parts.value(QStringLiteral("Contents/content.hpf")));
    QHash<QString, QString> entries;
    QString title;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The names are compared without their prefix. The title is an element of its own, while
        // the other values are meta elements told apart by their name attribute, with the value as
        // their text.
        if (reader.name() == u"title") {
            title = reader.readElementText();
        } else if (reader.name() == u"meta") {
            // Checked inside the loop, so it applies to each meta entry of the part and not just
            // to those compared below.
            QCOMPARE(reader.attributes().value(QStringLiteral("content")).toString(), QStringLiteral("text"));
            const QString name = reader.attributes().value(QStringLiteral("name")).toString();
            entries.insert(name, reader.readElementText());
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(title, meta.title);
    QCOMPARE(entries.value(QStringLiteral("creator")), meta.author);
    QCOMPARE(entries.value(QStringLiteral("subject")), meta.subject);
    QCOMPARE(entries.value(QStringLiteral("keyword")), meta.keywords);
    QCOMPARE(entries.value(QStringLiteral("CreatedDate")), QStringLiteral("2023-03-06T10:21:30Z"));
    QCOMPARE(entries.value(QStringLiteral("ModifiedDate")), QStringLiteral("2023-03-06T10:24:08Z"));
}


// An edited document whose source has a copied part (a master page) naming
// the source's pictures, a video with its poster and OLE data: the pictures
// written now never take a source id (no item twice in the manifest), and
// every reference of the copied part names an item of this package, stored
// with its own file type.
void TestHwpxWriter::copiedPartsNameThisPackagesItems()
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("source"));
    // The source is first written to a folder so that parts the writer does not make itself, a
    // video, OLE data and a master page, can be added by hand before it is zipped and read like
    // any other file.
    BxHwpxWriter first;
    QVERIFY2(first.writeToDir(goldenDocument(), folder), qPrintable(first.lastError()));
    // True only when all the bytes were written, so a source that is not complete stops the test
    // here and not at some later comparison.
    const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(writeFile(QStringLiteral("BinData/video1.mp4"), "MP4 BYTES"));
    QVERIFY(writeFile(QStringLiteral("BinData/ole1.ole"), "OLE BYTES"));
    // The master page names three items by id: image1, the golden document's picture, which serves
    // both as a picture and as the video's poster; video1; and ole1. It is copied as a part, not
    // modelled, so its references have to be adjusted in the text.
    QVERIFY(writeFile(QStringLiteral("Contents/masterpage0.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<masterPage xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
                      "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\" id=\"m0\">"
                      "<hp:p paraPrIDRef=\"0\" styleIDRef=\"0\"><hp:run charPrIDRef=\"0\">"
                      "<hp:pic><hc:img binaryItemIDRef=\"image1\"/></hp:pic>"
                      "<hp:video fileIDRef=\"video1\" imageIDRef=\"image1\"/>"
                      "<hp:ole binaryItemIDRef=\"ole1\"/></hp:run></hp:p></masterPage>"));
    const QString source = temp.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(createZip(folder, source));
    std::optional<BxDocument> doc = reread(source);
    QVERIFY(doc.has_value());
    // The added paragraph and picture make this a real edit: the package now has two pictures of
    // its own, whose ids must not clash with those the master page uses.
    doc->section(0)->addBlock(paragraph(QStringLiteral("edited")));
    auto picture = std::make_unique<BxImage>();
    picture->data = pngBytes(Qt::green);
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 20;
    picture->height = 15;
    doc->section(0)->addBlock(std::move(picture));
    doc->setModified(true);

    const QHash<QString, QByteArray> parts = writeAndUnpack(*doc, temp.filePath(QStringLiteral("edited.hwpx")));
    QVERIFY2(!parts.isEmpty(), "the package has problems (see the warnings)");
    const QByteArray master = parts.value(QStringLiteral("Contents/masterpage0.xml"));
    QVERIFY(!master.isEmpty());
    // The items the master page names, by the manifest.
    QHash<QString, QString> hrefs;
    QXmlStreamReader manifest(parts.value(QStringLiteral("Contents/content.hpf")));
    while (!manifest.atEnd()) {
        if (manifest.readNext() == QXmlStreamReader::StartElement && manifest.name() == u"item")
            hrefs.insert(manifest.attributes().value(QStringLiteral("id")).toString(),
                         manifest.attributes().value(QStringLiteral("href")).toString());
    }
    QHash<QString, QString> named;
    QXmlStreamReader reader(master);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Collects each reference to an item under a key of element and attribute, such as
        // "video.fileIDRef", with the file that its id leads to. References to paragraph
        // properties, styles and character properties also end in IDRef but point into the head
        // part, so they are left out.
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.name().endsWith(u"IDRef") && a.name() != u"paraPrIDRef" && a.name() != u"styleIDRef"
                && a.name() != u"charPrIDRef")
                named.insert(reader.name().toString() + u'.' + a.name().toString(), hrefs.value(a.value().toString()));
        }
    }
    // Follows the chain from attribute to id to file to bytes. The ids themselves are not
    // compared, since the writer may choose new ones as long as the chain ends at the right
    // content.
    QCOMPARE(parts.value(named.value(QStringLiteral("video.fileIDRef"))), QByteArray("MP4 BYTES"));
    QVERIFY(named.value(QStringLiteral("video.fileIDRef")).endsWith(QLatin1String(".mp4")));
    QCOMPARE(parts.value(named.value(QStringLiteral("ole.binaryItemIDRef"))), QByteArray("OLE BYTES"));
    QVERIFY(named.value(QStringLiteral("ole.binaryItemIDRef")).endsWith(QLatin1String(".ole")));
    // Needed before the comparison below: two references that lead nowhere would both give empty
    // data and count as equal. The poster and the picture came from the same id, so they still
    // have to show the same picture.
    QVERIFY(!parts.value(named.value(QStringLiteral("video.imageIDRef"))).isEmpty());
    QCOMPARE(parts.value(named.value(QStringLiteral("img.binaryItemIDRef"))),
             parts.value(named.value(QStringLiteral("video.imageIDRef"))));
}

void TestHwpxWriter::deepTablesHaveTheirDefinitions_data()
{
    // The depths lie just below, at and just above the nesting limit of 64, where a difference of
    // one between the two passes would show.
    QTest::addColumn<int>("depth");
    QTest::newRow("63") << 63;
    QTest::newRow("64") << 64;
    QTest::newRow("65") << 65;
}

// Tables nested to the writer's limit and beyond: whatever is written names
// definitions of the head part (the collection and the writing stop at the
// same depth).
void TestHwpxWriter::deepTablesHaveTheirDefinitions()
{
    QFETCH(int, depth);
    // This format is used by the innermost paragraph alone, so its definition gets into the head
    // part only if the collection reaches that depth.
    BxCharFormat inner;
    inner.bold = true;
    inner.fontSize = 17;
    auto table = std::make_unique<BxTable>(1, 1);
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("innermost"), inner));
    // The innermost table counts as the first, so the loop starts at 1 and wraps it depth - 1
    // times: a depth of 65 means 64 turns and 65 tables. Each turn moves the finished table into a
    // new cell, from the inside out.
    for (int level = 1; level < depth; ++level) {
        auto outer = std::make_unique<BxTable>(1, 1);
        outer->cellAt(0, 0)->blocks.push_back(std::move(table));
        table = std::move(outer);
    }
    BxDocument doc;
    doc.addSection()->addBlock(std::move(table));
    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("deep.hwpx")));
    // The integrity check inside writeAndUnpack does the real work here. Whether the innermost
    // text is still there is not asked; a writer that stops at the limit passes as long as it
    // names no definition it left out.
    QVERIFY2(!parts.isEmpty(), "the package has problems (see the warnings)");
}


namespace {

// The attributes of the element `element` of `xml` whose `id` is `id`, and
// the attributes of its descendants by local name (the last of each name).
QHash<QString, QXmlStreamAttributes> definitionById(const QByteArray &xml, const QString &element,
                                                    const QString &id)
{
    QHash<QString, QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    // 0 means outside the wanted element and 1 means directly inside it. A child raises the count
    // to 2 and its end tag brings it back to 1; the element's own end tag gives 0, which stops the
    // collecting. The result is empty when no element has the id.
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && depth > 0)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth > 0) {
            ++depth;
            found.insert(reader.name().toString(), reader.attributes());
        } else if (reader.name() == element && reader.attributes().value(QLatin1String("id")) == id) {
            depth = 1;
            found.insert(element, reader.attributes());
        }
    }
    return found;
}

// The attribute `attribute` of the first `element` of `xml` that comes after
// the first `after` (anywhere when `after` is empty).
QString attributeOf(const QByteArray &xml, const QString &after, const QString &element,
                    const QString &attribute)
{
    QXmlStreamReader reader(xml);
    // The search goes by document order, not by nesting. After "rect", asking for "p" finds the
    // first paragraph behind the start tag of the rectangle, which is the one in its text box and
    // not the paragraph that holds the rectangle.
    bool passed = after.isEmpty();
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (passed && reader.name() == element)
            return reader.attributes().value(attribute).toString();
        // Set after the test above, so the element named by `after` cannot be its own match. A
        // missing element and a missing attribute both end in an empty string.
        passed = passed || reader.name() == after;
    }
    return QString();
}

} // namespace

// Kept markup names paragraph properties, a style and a border fill of the
// source's head part by the source's ids; the package written numbers its
// definitions afresh, so the kept references must name the new definitions
// that hold the same formatting, not the defaults nor whatever now has the
// old number.
void TestHwpxWriter::keptDefinitionReferencesKeepTheirFormatting()
{
    // The ids 5, 7 and 3 leave gaps, so they cannot agree with a fresh numbering by chance, and
    // each names something unlike the defaults: a green fill, right alignment and a style called
    // Quote. That makes it visible which definition a reference ends up with.
    const QByteArray sourceHeader =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<hh:head xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
        "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\" version=\"1.4\" secCnt=\"1\"><hh:refList>"
        "<hh:borderFills itemCnt=\"2\"><hh:borderFill id=\"1\"/>"
        "<hh:borderFill id=\"5\"><hc:fillBrush><hc:winBrush faceColor=\"#00FF00\" hatchColor=\"#000000\" "
        "alpha=\"0\"/></hc:fillBrush></hh:borderFill></hh:borderFills>"
        "<hh:paraProperties itemCnt=\"2\"><hh:paraPr id=\"0\"/>"
        "<hh:paraPr id=\"7\"><hh:align horizontal=\"RIGHT\" vertical=\"BASELINE\"/></hh:paraPr>"
        "</hh:paraProperties>"
        "<hh:styles itemCnt=\"2\"><hh:style id=\"0\" type=\"PARA\" name=\"\uBC14\uD0D5\uAE00\" engName=\"Normal\" "
        "paraPrIDRef=\"0\" charPrIDRef=\"0\"/><hh:style id=\"3\" type=\"PARA\" name=\"\uC778\uC6A9\" "
        "engName=\"Quote\" paraPrIDRef=\"0\" charPrIDRef=\"0\"/></hh:styles>"
        "</hh:refList></hh:head>";
    BxDocument doc;
    auto p = paragraph(QStringLiteral("x"));
    // A text box kept whole, as the reader keeps one it does not model.
    p->runs[0].extras.ref().extraXml =
        "<hp:rect id=\"4\" zOrder=\"0\" borderFillIDRef=\"5\"><hp:drawText><hp:subList>"
        "<hp:p id=\"0\" paraPrIDRef=\"7\" styleIDRef=\"3\"><hp:run charPrIDRef=\"0\"><hp:t>box</hp:t>"
        "</hp:run></hp:p></hp:subList></hp:drawText></hp:rect>";
    doc.addSection()->addBlock(std::move(p));
    // The source's head part has to be at hand during the save, because it is the only place that
    // says what the old numbers meant.
    doc.setOriginalPart(QStringLiteral("Contents/header.xml"), sourceHeader, BxFileFormat::Hwpx);
    doc.setModified(true);

    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("k.hwpx")));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    const QByteArray header = parts.value(QStringLiteral("Contents/header.xml"));
    QVERIFY2(!section.isEmpty(), "the package failed the integrity check");
    // The three checks work alike: take the id now written in the kept markup, look up that
    // definition in the new head part, and compare its content. The new ids may have any value.
    const QString paraPrId = attributeOf(section, QStringLiteral("rect"), QStringLiteral("p"),
                                         QStringLiteral("paraPrIDRef"));
    const auto paraPr = definitionById(header, QStringLiteral("paraPr"), paraPrId);
    QVERIFY2(paraPr.contains(QStringLiteral("align")), qPrintable(paraPrId));
    QCOMPARE(paraPr.value(QStringLiteral("align")).value(QLatin1String("horizontal")).toString(), QStringLiteral("RIGHT"));

    const QString styleId = attributeOf(section, QStringLiteral("rect"), QStringLiteral("p"),
                                        QStringLiteral("styleIDRef"));
    const auto style = definitionById(header, QStringLiteral("style"), styleId);
    QCOMPARE(style.value(QStringLiteral("style")).value(QLatin1String("engName")).toString(), QStringLiteral("Quote"));

    const QString fillId = attributeOf(section, QString(), QStringLiteral("rect"),
                                       QStringLiteral("borderFillIDRef"));
    const auto fill = definitionById(header, QStringLiteral("borderFill"), fillId);
    // Brought to upper case first, since the letters of a hexadecimal colour mean the same in
    // either case.
    QCOMPARE(fill.value(QStringLiteral("winBrush")).value(QLatin1String("faceColor")).toString().toUpper(),
             QStringLiteral("#00FF00"));
}

// Two kept groups of pictures, saved after a picture was put before them:
// the new package numbers every picture afresh, so a group's new item ids
// must not be taken for ids of the source package, whose items of the same
// names are other pictures.
void TestHwpxWriter::groupedPicturesStayWithTheirGroups()
{
    const auto group = [](const char *first, const char *second) {
        return QByteArray("<hp:container id=\"1\"><hp:pic><hp:sz width=\"100\" height=\"100\"/>"
                          "<hc:img binaryItemIDRef=\"") + first + "\"/></hp:pic><hp:pic>"
                          "<hp:sz width=\"100\" height=\"100\"/><hc:img binaryItemIDRef=\"" + second
               + "\"/></hp:pic></hp:container>";
    };
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    BxDocument doc;
    BxSection &section = *doc.addSection();
    // This picture belongs to no group. It stands before the groups and takes part in the new
    // numbering, so the groups' pictures cannot simply keep their places.
    auto lead = std::make_unique<BxImage>();
    lead->data = pngBytes(Qt::black);
    lead->mimeType = QStringLiteral("image/png");
    lead->width = lead->height = 10;
    section.addBlock(std::move(lead));
    // In the source, the first group's pictures were items 3 and 4, the
    // second group's items 1 and 2.
    const QByteArray groupRaws[2] = {group("image3", "image4"), group("image1", "image2")};
    for (int i = 0; i < 4; ++i) {
        auto picture = std::make_unique<BxImage>();
        picture->data = pngBytes(colors.at(i));
        picture->mimeType = QStringLiteral("image/png");
        picture->width = picture->height = 10;
        // i / 2 + 1 gives the groups 1, 1, 2, 2 and i % 2 the places 0, 1, 0, 1 within them. Group
        // numbers start at 1 because 0 means that a picture is in no group.
        picture->inGroupOf = i / 2 + 1;
        picture->inGroupIndex = i % 2;
        picture->groupSize = 2;
        // The markup of a whole group is kept once, on its first picture; the second picture only
        // states its group and place.
        if (i % 2 == 0)
            picture->groupRaw = groupRaws[i / 2];
        section.addBlock(std::move(picture));
    }
    // In the source, image1 to image4 are blue, yellow, red and green. The first group names
    // image3 and image4, so red and green, and the second names image1 and image2, so blue and
    // yellow: the order of `colors`. A new id wrongly looked up among these parts would bring in a
    // picture of another colour.
    const QColor sourceOrder[4] = {Qt::blue, Qt::yellow, Qt::red, Qt::green};
    for (int i = 0; i < 4; ++i)
        doc.setOriginalPart(QStringLiteral("BinData/image%1.png").arg(i + 1), pngBytes(sourceOrder[i]), BxFileFormat::Hwpx);
    doc.setModified(true);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("g.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    QList<QColor> grouped;
    QList<int> groups;
    for (const auto &block : back->section(0)->blocks) {
        if (block->type() != BxBlockType::Image)
            continue;
        const auto &image = static_cast<const BxImage &>(*block);
        if (image.inGroupOf == 0)
            continue;
        // Each picture has its own colour, so one pixel is enough to tell which picture came back
        // at which place.
        grouped.append(QImage::fromData(image.data).pixelColor(0, 0));
        groups.append(image.inGroupOf);
    }
    QCOMPARE(grouped, colors);
    QCOMPARE(groups, QList<int>({1, 1, 2, 2}));
}

// Which source pictures an edited document still carries is decided by the
// quoted words of the parts copied whole. Looking for each picture in every
// such part costs pictures x part size; one pass over the parts grows with
// their size alone. Half the pictures are named; n pictures come with a part
// of n lines, so the work at 4n is four times the work at n when linear and
// sixteen times when each picture rescans the part.
void TestHwpxWriter::usedSourcePicturesAreFoundInOnePass()
{
    const auto makeDocument = [](int n) {
        BxDocument doc;
        doc.addSection()->addBlock(paragraph(QStringLiteral("edited")));
        QByteArray script;
        for (int i = 0; i < n; ++i) {
            const QByteArray id = "BIN" + QByteArray::number(i);
            doc.setOriginalPart(QStringLiteral("BinData/") + QString::fromLatin1(id) + QStringLiteral(".png"),
                                "P" + id, BxFileFormat::Hwpx);
            // The long filler makes the script grow with n and gives the search much text to pass
            // over, so that the time of the search shows in the measurement. It stands in quotes
            // itself, so it is also a quoted word that names no picture.
            script += "var unrelated" + QByteArray::number(i) + " = \"" + QByteArray(600, 'x') + "\";\n";
            if (i % 2 == 0)
                script += "load(\"" + id + "\");\n";
        }
        doc.setOriginalPart(QStringLiteral("Scripts/headerScripts"), script, BxFileFormat::Hwpx);
        doc.setModified(true);
        return doc;
    };

    QTemporaryDir temp;
    int runs = 0;
    const auto step = [&](int n) {
        const BxDocument doc = makeDocument(n);
        // Each call writes to a folder with a new number, so no save finds files of an earlier
        // one.
        const QString dir = temp.filePath(QStringLiteral("p%1").arg(runs++));
        BxHwpxWriter writer;
        bool written = false;
        // Only the save is timed. Building the document comes before it and removing the folder
        // after it, since both also grow with n and would blur the ratio. A failed save gives 0
        // instead of a time.
        const qint64 time = BxGrowth::nanoseconds([&] { written = writer.writeToDir(doc, dir); });
        QDir(dir).removeRecursively();
        return written ? time : qint64(0);
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 300, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // The pass finds exactly the named pictures.
    const QString dir = temp.filePath(QStringLiteral("check"));
    // With four pictures the script names those with even numbers, BIN0 and BIN2. Checking both
    // kinds matters: a writer that kept all pictures or none could also be fast.
    QVERIFY(BxHwpxWriter().writeToDir(makeDocument(4), dir));
    QVERIFY(QFile::exists(dir + QStringLiteral("/BinData/BIN0.png")));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/BinData/BIN1.png")));
    QVERIFY(QFile::exists(dir + QStringLiteral("/BinData/BIN2.png")));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/BinData/BIN3.png")));
}

// Insertions, deletions and format changes keep their kind, author and the
// format before the change through a save and a reopen.
// A bookmark without text of its own (a point: "_GoBack", a heading's
// "_Toc" mark) is a run with no text; it is written and read back as one.
// Each run is given as name:text.
void TestHwpxWriter::pointBookmarksSurvive_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("alone in its paragraph") << QStringList{QStringLiteral("_GoBack:")};
    QTest::newRow("two before the text")
        << QStringList{QStringLiteral("_Toc1:"), QStringLiteral("_Toc2:"), QStringLiteral(":Heading")};
    QTest::newRow("after the text")
        << QStringList{QStringLiteral(":Body "), QStringLiteral("end:")};
    QTest::newRow("on a link")
        << QStringList{QStringLiteral("target:Chapter"), QStringLiteral("pin:")};
}

void TestHwpxWriter::pointBookmarksSurvive()
{
    QFETCH(QStringList, runs);
    BxDocument doc;
    auto p = std::make_unique<BxParagraph>();
    for (const QString &entry : runs) {
        BxRun run;
        // The part before the first colon is the name and everything after it the text: "_GoBack:"
        // is a name without text, ":Heading" is text without a name. The text may contain further
        // colons, because the second call takes all the remaining fields.
        run.extras.ref().bookmarkName = entry.section(QLatin1Char(':'), 0, 0);
        run.text = entry.section(QLatin1Char(':'), 1);
        // The name "target" is how a row asks for a link, so the row list needs no column for it.
        if (run.extras->bookmarkName == u"target")
            run.extras.ref().linkUrl = QStringLiteral("https://example.com/");
        p->runs << run;
    }
    doc.addSection()->addBlock(std::move(p));
    doc.setModified(true);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("marks.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxParagraph *read = paragraphAt(*back, 0);
    QVERIFY(read);
    // Names and text are gathered separately, so the reader may divide the text into other runs
    // than were written. The order of the names and the joined text have to be the same.
    QStringList names;
    QString text;
    for (const BxRun &run : read->runs) {
        if (!run.extras->bookmarkName.isEmpty())
            names << run.extras->bookmarkName;
        text += run.text;
    }
    QStringList expectedNames;
    QString expectedText;
    for (const QString &entry : runs) {
        // An entry that starts with a colon has no name, and the reading loop likewise passes over
        // runs without one, so both lists count the same things.
        if (!entry.startsWith(QLatin1Char(':')))
            expectedNames << entry.section(QLatin1Char(':'), 0, 0);
        expectedText += entry.section(QLatin1Char(':'), 1);
    }
    QCOMPARE(names, expectedNames);
    QCOMPARE(text, expectedText);
}

void TestHwpxWriter::trackedChangesSurvive()
{
    BxDocument doc;
    auto p = paragraph(QStringLiteral("kept "));
    BxRun inserted;
    inserted.text = QStringLiteral("added ");
    inserted.extras.ref().changeType = 1;
    inserted.extras.ref().changeAuthor = QStringLiteral("김민지");
    BxRun deleted;
    deleted.text = QStringLiteral("removed ");
    deleted.extras.ref().changeType = 2;
    deleted.extras.ref().changeAuthor = QStringLiteral("Lee");
    BxCharFormat bold;
    bold.bold = true;
    BxCharFormat italic;
    italic.italic = true;
    BxRun formatted;
    // The run is bold now and was italic before. Two different properties are used so that the
    // checks at the end can tell the present format from the earlier one if they were swapped or
    // merged.
    formatted.text = QStringLiteral("bolded");
    formatted.charFormat = bold;
    auto &extras = formatted.extras.ref();
    extras.changeType = 3;
    extras.changeAuthor = QStringLiteral("Park");
    extras.previousCharFormat = italic;
    p->runs << inserted << deleted << formatted;
    doc.addSection()->addBlock(std::move(p));
    doc.setModified(true);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("tracked.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxParagraph *read = paragraphAt(*back, 0);
    QVERIFY(read);
    QStringList marks;
    for (const BxRun &run : read->runs)
        marks << QStringLiteral("%1:%2:%3").arg(run.text).arg(run.extras->changeType).arg(run.extras->changeAuthor);
    // The text is compared run by run, so the four runs may be neither joined nor split. "kept
    // :0:" shows that the plain run before the changes did not pick up a mark or an author from
    // its neighbours.
    QCOMPARE(marks, (QStringList{QStringLiteral("kept :0:"), QStringLiteral("added :1:김민지"),
                                 QStringLiteral("removed :2:Lee"), QStringLiteral("bolded:3:Park")}));
    const BxRun &last = read->runs.constLast();
    QVERIFY(last.charFormat->bold);
    QVERIFY(last.extras->previousCharFormat);
    QVERIFY(last.extras->previousCharFormat->italic);
    QVERIFY(!last.extras->previousCharFormat->bold);
}

// A table off the text line is placed by the horzAlign of its position
// (OWPML hp:pos): the alignment the user gives it replaces the one kept
// from the source, and comes back on reopening. A table set in the line
// follows its paragraph and keeps its position as it was.
void TestHwpxWriter::floatingTableTakesItsAlignment_data()
{
    QTest::addColumn<bool>("inLine");
    QTest::addColumn<QString>("keptAlign");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("readBack");

    QTest::newRow("centred") << false << QStringLiteral("LEFT") << 1 << QStringLiteral("CENTER") << 1;
    QTest::newRow("right") << false << QStringLiteral("LEFT") << 2 << QStringLiteral("RIGHT") << 2;
    QTest::newRow("left again") << false << QStringLiteral("CENTER") << 0 << QStringLiteral("LEFT") << 0;
    QTest::newRow("unchanged left") << false << QStringLiteral("LEFT") << 0 << QStringLiteral("LEFT") << 0;
    // The table is set in the line, so the written position keeps LEFT although the alignment is
    // 1. That the 1 still comes back shows that it is stored outside the position.
    QTest::newRow("in line keeps its position")
        << true << QStringLiteral("LEFT") << 1 << QStringLiteral("LEFT") << 1;
}

void TestHwpxWriter::floatingTableTakesItsAlignment()
{
    QFETCH(bool, inLine);
    QFETCH(QString, keptAlign);
    QFETCH(int, alignment);
    QFETCH(QString, written);
    QFETCH(int, readBack);

    BxDocument doc;
    BxSection &section = *doc.addSection();
    section.addBlock(paragraph(QStringLiteral("before")));
    auto table = std::make_unique<BxTable>(1, 2);
    table->columnWidths = {100, 100};
    table->rowHeights = {20};
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("left")));
    table->cellAt(0, 1)->blocks.push_back(paragraph(QStringLiteral("right")));
    table->properties.treatAsChar = inLine;
    // The position is kept as name=value pairs joined by bars. horzAlign comes last, so the row's
    // value can simply be appended; the other pairs are the same in each row.
    table->properties.floatPosRaw = QStringLiteral("affectLSpacing=0|flowWithText=1|allowOverlap=0|holdAnchorAndSO=0|"
                                                   "vertRelTo=PARA|horzRelTo=COLUMN|vertAlign=TOP|horzAlign=")
                                    + keptAlign;
    table->properties.alignment = alignment;
    section.addBlock(std::move(table));
    doc.setModified(true);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("aligned.hwpx"));
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, path);
    QVERIFY(!parts.isEmpty());
    QXmlStreamReader xml(parts.value(QStringLiteral("Contents/section0.xml")));
    QStringList positions;
    // Limits the search to positions inside the table. The list has to hold exactly one entry, so
    // a position written twice would fail just as a missing one would.
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"tbl")
            inTable = true;
        else if (inTable && xml.isStartElement() && xml.name() == u"pos")
            positions << xml.attributes().value(QStringLiteral("horzAlign")).toString();
        else if (xml.isEndElement() && xml.name() == u"tbl")
            inTable = false;
    }
    QCOMPARE(positions, QStringList{written});

    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxTable *read = nullptr;
    for (const auto &block : back->section(0)->blocks) {
        if (block->type() == BxBlockType::Table)
            read = static_cast<const BxTable *>(block.get());
    }
    QVERIFY(read);
    QCOMPARE(read->properties.treatAsChar, inLine);
    QCOMPARE(read->properties.alignment, readBack);
}

// Word measures the top margin from the paper's edge to the body and the
// header distance to the header; OWPML's hp:margin measures top to the
// header and header as the header's height. A page written from Word's
// margins keeps them, a distance of 0 included.
void TestHwpxWriter::marginsFromWordSurvive_data()
{
    QTest::addColumn<QList<double>>("word");   // top, header, bottom, footer
    QTest::addColumn<QList<double>>("hwpx");   // top, header, bottom, footer

    // The top in HWPX is Word's header distance, and the HWPX header is what is left of Word's top
    // margin: 72 and 36 become 36 and 72 - 36 = 36. With a header distance of 0, the same margin
    // becomes 0 and 72. Bottom and footer follow the same rule.
    QTest::newRow("usual") << QList<double>{72, 36, 72, 36} << QList<double>{36, 36, 36, 36};
    QTest::newRow("header at the edge") << QList<double>{72, 0, 72, 36} << QList<double>{0, 72, 36, 36};
    QTest::newRow("footer at the edge") << QList<double>{72, 36, 72, 0} << QList<double>{36, 36, 0, 72};
    QTest::newRow("no margins") << QList<double>{0, 0, 0, 0} << QList<double>{0, 0, 0, 0};
}

void TestHwpxWriter::marginsFromWordSurvive()
{
    QFETCH(QList<double>, word);
    QFETCH(QList<double>, hwpx);

    BxDocument doc;
    BxSection &section = *doc.addSection();
    BxPageMargins &margins = section.pageSetup.margins;
    margins.top = word.at(0);
    margins.header = word.at(1);
    margins.bottom = word.at(2);
    margins.footer = word.at(3);
    section.addBlock(paragraph(QStringLiteral("body")));
    // The source format tells how the numbers in the model are meant, so the order of these three
    // calls matters: Docx has to be set before the conversion, which would otherwise have nothing
    // to convert from, and Hwpx after it, to match the numbers the conversion leaves.
    doc.setSourceFormat(Docx);
    doc.convertMarginsForFormat(Hwpx);
    doc.setSourceFormat(Hwpx);
    doc.setModified(true);

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("margins.hwpx"));
    QVERIFY(!writeAndUnpack(doc, path).isEmpty());
    const std::optional<BxDocument> back = reread(path);
    QVERIFY(back);
    const BxPageMargins &read = back->section(0)->pageSetup.margins;
    QCOMPARE((QList<double>{read.top, read.header, read.bottom, read.footer}), hwpx);
}

void TestHwpxWriter::floatingPictureNamesReferencesTheFormatHas_data()
{
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("vertRelTo"); // PAPER, PAGE or PARA
    QTest::addColumn<QString>("horzRelTo"); // PAPER, PAGE, COLUMN or PARA

    QTest::newRow("page") << 0 << QStringLiteral("PAPER") << QStringLiteral("PAPER");
    QTest::newRow("paragraph") << 1 << QStringLiteral("PARA") << QStringLiteral("PARA");
    // The format has no column as a vertical reference, so relation 2 splits: the paragraph
    // vertically and the column horizontally. The other two relations give the same reference in
    // both directions.
    QTest::newRow("column (as Word measures it)") << 2 << QStringLiteral("PARA") << QStringLiteral("COLUMN");
}

// A floating picture that came from another format is placed by the
// references the format has: the vertical one is the paper, the page or the
// paragraph, never the column.
void TestHwpxWriter::floatingPictureNamesReferencesTheFormatHas()
{
    QFETCH(int, relation);
    QFETCH(QString, vertRelTo);
    QFETCH(QString, horzRelTo);

    BxDocument doc;
    BxSection &section = *doc.addSection();
    section.addBlock(paragraph(QStringLiteral("body")));
    auto picture = std::make_unique<BxImage>();
    picture->data = pngBytes(Qt::blue);
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 30;
    picture->height = 20;
    // Placement, position flag, relation and offset together make the picture a floating one. The
    // test looks at the two references alone, not at the offset written with them.
    picture->placement = int(BxImagePlacement::Anchor);
    picture->hasPosition = true;
    picture->anchorRelation = relation;
    picture->position = QPointF(20, 10);
    section.addBlock(std::move(picture));
    doc.setModified(true);

    QTemporaryDir temp;
    const QHash<QString, QByteArray> parts = writeAndUnpack(doc, temp.filePath(QStringLiteral("float.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section0 = parts.value(QStringLiteral("Contents/section0.xml"));
    // The position is looked for behind the start of the picture element, so one that belongs to
    // an earlier object in the section is not taken for the picture's.
    QCOMPARE(attributeOf(section0, QStringLiteral("pic"), QStringLiteral("pos"), QStringLiteral("vertRelTo")), vertRelTo);
    QCOMPARE(attributeOf(section0, QStringLiteral("pic"), QStringLiteral("pos"), QStringLiteral("horzRelTo")), horzRelTo);
}

// Starts the tests with a core application, without a window system, so they also run where there
// is no display; QImage does not need one. The include after it brings in the meta-object code
// that Q_OBJECT needs for a class defined in a source file.
QTEST_GUILESS_MAIN(TestHwpxWriter)
#include "tst_hwpxwriter.moc"
