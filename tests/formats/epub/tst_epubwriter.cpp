/*
 * Writes small documents with BxEpubWriter into a temporary directory, then inspects the resulting
 * zip entries directly and in places reads the book back through BxEpubParser. One group of tests
 * builds a BxDocument in memory and looks for the parts under OEBPS. The other packs a
 * hand-written book with sourceBook(), opens it, edits the document in memory and saves it again,
 * so the parts of the source package can be compared byte for byte. In that second group the order
 * matters: the document has to come from the parser and be edited before the write. The tests
 * share no state; each makes its own directory, writer and document.
 */
#include "bxpng.h"
#include "epubtestutil.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"

#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using brixo::Epub::BxEpubParser;
using brixo::Epub::BxEpubWriter;
using namespace HtmlTest;
using namespace EpubTest;

namespace {

// Gathers many block and run features in one document, so that a single chapter comparison covers
// them together. Any change here alters the chapter or package text that goldenChapterAndPackage()
// compares with its stored files.
BxDocument sampleDocument()
{
    BxDocument doc;
    doc.setTitle(QStringLiteral("Book"));
    BxDocumentMetadata meta = doc.metadata();
    meta.author = QStringLiteral("Team");
    // A fixed UTC time keeps the modified date in the package document the same on each run; a
    // clock value would make the stored content.opf differ.
    meta.modified = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    doc.setMetadata(meta);
    BxStyle style;
    style.name = QStringLiteral("Quote");
    doc.addStyle(style);
    BxSection *s = doc.addSection();
    s->footer.push_back(paragraph(QStringLiteral("foot")));
    s->addBlock(paragraph(QStringLiteral("Title"), QStringLiteral("Heading 1")));
    // The cast relies on the heading being the block just added: the section was empty, so index 0
    // is that paragraph. Style name and outline level are set separately, since naming the style
    // does not set the level here.
    static_cast<BxParagraph *>(s->blockAt(0))->paraFormat->outlineLevel = 1;
    auto body = paragraph(QString(), QStringLiteral("Quote"));
    // The newline sits inside a run that is bold and italic at once, so the line break has to be
    // written within nested inline formatting.
    BxRun bold = run(QStringLiteral("a\nb"));
    bold.charFormat->bold = true;
    bold.charFormat->italic = true;
    BxRun link = run(QStringLiteral(" link"));
    // This run carries a link target and a bookmark name together, so both have to be expressed
    // for the same stretch of text.
    link.extras.ref().linkUrl = QStringLiteral("https://example.com/");
    link.extras.ref().bookmarkName = QStringLiteral("bm");
    body->runs << bold << link;
    s->addBlock(std::move(body));
    // Both paragraphs have the same numbering type and the same start value 3, so they are
    // neighbouring items with a start other than 1.
    for (int i = 0; i < 2; ++i) {
        auto item = paragraph(QStringLiteral("item %1").arg(i));
        item->paraFormat->numberingType = 2;
        item->paraFormat->numberingStart = 3;
        s->addBlock(std::move(item));
    }
    auto table = std::make_unique<BxTable>(2, 2);
    table->properties.repeatHeaderRows = true;
    // The first cell spans both columns of row 0. Cell (0, 1) still exists in the 2 by 2 grid but
    // is covered and stays empty.
    table->cellAt(0, 0)->colSpan = 2;
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("head")));
    table->cellAt(1, 0)->blocks.push_back(paragraph(QStringLiteral("x y")));
    s->addBlock(std::move(table));
    auto shape = std::make_unique<BxShape>(BxShapeKind::Line);
    s->addBlock(std::move(shape));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    math->isInline = true;
    s->addBlock(std::move(math));
    // A second section gives the book a second chapter file, chapter002.xhtml, beside the one that
    // is compared in full.
    doc.addSection()->addBlock(paragraph(QStringLiteral("second")));
    return doc;
}

// Unpacks the whole book on each call and returns one part by its full path in the zip. An absent
// name yields an empty array, so a check that a part contains some text fails when the part is
// missing, while a check that it lacks some text passes.
QByteArray entry(const QString &epub, const QString &name)
{
    QHash<QString, QByteArray> entries;
    extractZipToMemory(epub, &entries);
    return entries.value(name);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data only supplies rows,
// and the slot with the same name before that suffix runs once per row, so the two names have to
// be changed together.
class TestEpubWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenChapterAndPackage();
    void structureOfEveryPackage_data();
    void structureOfEveryPackage();
    void failuresAreReported();
    void textXmlForbidsIsLeftOut_data();
    void textXmlForbidsIsLeftOut();
    void roundTripKeepsZeroMarginsHeadingItemsAndExactSizes();
    void svgCarriesItsNamespace();
    void picturesArePackageResources();
    void metadataRoundTrip();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void editedSaveKeepsSourcePackage();
    void editedNavigationDocumentStaysNavigation();
    void editedNavigationLabelStaysInItsDocument();
    void editedSaveReportsPackagingFailure();
};

// Compares the first chapter and the package document of sampleDocument() with files kept in the
// test data directory.
void TestEpubWriter::goldenChapterAndPackage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(sampleDocument(), path), qPrintable(writer.lastError()));
    const QByteArray chapter = entry(path, QStringLiteral("OEBPS/chapter001.xhtml"));
    const QByteArray opf = entry(path, QStringLiteral("OEBPS/content.opf"));
    const QString data = QStringLiteral(BX_TEST_DATA_DIR "/formats/epub/data/");
    // With the variable set, even to an empty value, the stored files are overwritten first and
    // the comparisons below then read back what was just written. A run in this mode therefore
    // records the output rather than judging it; the difference has to be read in the data files
    // themselves.
    if (qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN")) {
        QVERIFY(writeFile(data + QStringLiteral("chapter001.xhtml"), chapter));
        QVERIFY(writeFile(data + QStringLiteral("content.opf"), opf));
    }
    // Comparing as strings rather than byte arrays lets a failure show readable text.
    QCOMPARE(QString::fromUtf8(chapter), QString::fromUtf8(readFile(data + QStringLiteral("chapter001.xhtml"))));
    QCOMPARE(QString::fromUtf8(opf), QString::fromUtf8(readFile(data + QStringLiteral("content.opf"))));
    QVERIFY(!entry(path, QStringLiteral("OEBPS/chapter002.xhtml")).contains("x-bx-styles"));
    // The style sheet is checked only by its length in bytes. This number is not refreshed by
    // BX_UPDATE_GOLDEN, so a change to the styles written for sampleDocument() means changing it
    // by hand.
    QCOMPARE(entry(path, QStringLiteral("OEBPS/styles.css")).size(), 391);
}

// The rows cover an empty document, the smallest book with text, and a count that needs two digits
// in the chapter number.
void TestEpubWriter::structureOfEveryPackage_data()
{
    QTest::addColumn<int>("sections");
    QTest::newRow("no sections") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("twelve") << 12;
}

void TestEpubWriter::structureOfEveryPackage()
{
    QFETCH(int, sections);
    BxDocument doc;
    // Each section's text holds markup characters that must be escaped and a control character
    // that XML forbids, so the structure check also meets awkward text. The space after \x01 ends
    // the hex escape. With zero sections the loop adds nothing and the writer gets an empty
    // document.
    for (int i = 0; i < sections; ++i)
        doc.addSection()->addBlock(paragraph(QStringLiteral("text <&> \x01 %1").arg(i)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.epub"));
    BxEpubWriter writer;
    QVERIFY(writer.write(doc, path));
    // checkStructure() gives back a description of the first thing to report, and an empty string
    // means it found no problem. The section count is passed so that the package can be held
    // against what was put in.
    const QString problem = checkStructure(path, sections);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Failures are reported, and a failed write leaves an existing target alone.
void TestEpubWriter::failuresAreReported()
{
    // The same writer serves all three failing calls, so lastError() has to describe the latest
    // call and not keep the message of an earlier one.
    BxEpubWriter writer;
    QVERIFY(!writer.write(sampleDocument(), QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
    QTemporaryDir dir;
    // The parent directory does not exist, so the path is not empty and the failure comes later,
    // when the package is to be made. Only the prefix is compared, because the rest may depend on
    // the platform.
    QVERIFY(!writer.write(sampleDocument(), dir.filePath(QStringLiteral("missing/b.epub"))));
    QVERIFY(writer.lastError().startsWith(QLatin1String("EPUB ZIP packaging failed: ")));
    // The target here is the temporary directory itself, which cannot be replaced by a file.
    QVERIFY(!writer.write(sampleDocument(), dir.path()));
}

// Code units XML 1.0 forbids would stop the stream writer and fail the
// whole book; they are left out, the text around them is kept.
void TestEpubWriter::textXmlForbidsIsLeftOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("control character") << (QStringLiteral("before") + QChar(0x01) + QStringLiteral("after"));
    QTest::newRow("U+FFFF") << (QStringLiteral("before") + QChar(0xFFFF) + QStringLiteral("after"));
    // U+D800 is a high surrogate and needs a low one behind it; here the letter "a" follows, so it
    // forms no character.
    QTest::newRow("lone surrogate") << (QStringLiteral("before") + QChar(0xD800) + QStringLiteral("after"));
}

void TestEpubWriter::textXmlForbidsIsLeftOut()
{
    QFETCH(QString, text);
    BxDocument doc;
    doc.addSection()->addBlock(paragraph(text));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    // The two halves must touch: a space or a replacement character in place of the dropped unit
    // would break "beforeafter" and fail the test.
    QVERIFY(entry(path, QStringLiteral("OEBPS/chapter001.xhtml")).contains("beforeafter"));
}

// Covers values that are easily lost on the way through XHTML and CSS: zeros that could be taken
// for unset values, a heading that is also a list item, fractional sizes, and a run holding
// nothing but a space.
void TestEpubWriter::roundTripKeepsZeroMarginsHeadingItemsAndExactSizes()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    s->pageSetup.margins.top = 0;
    s->pageSetup.margins.left = 0;
    auto heading = paragraph(QStringLiteral("Listed heading"), QStringLiteral("Heading 2"));
    // The paragraph is both a level 2 heading and a bullet item of type 3. Neither role may
    // replace the other, which is why both numbers are compared after reading.
    heading->paraFormat->outlineLevel = 2;
    heading->paraFormat->bulletType = 3;
    s->addBlock(std::move(heading));
    auto image = std::make_unique<BxImage>();
    image->data = QByteArray("PNG");
    // Rounding to whole units would turn 120.75 into 121 and 0.5 into 0 or 1, so either value
    // shows a loss of the fraction.
    image->width = 120.75;
    image->height = 0.5;
    s->addBlock(std::move(image));
    auto table = std::make_unique<BxTable>(1, 1);
    auto cellParagraph = paragraph(QString());
    // The middle run is a single space. If white space standing alone between two elements were
    // dropped on reading, the cell would come back as "ab" instead of "a b".
    cellParagraph->runs << run(QStringLiteral("a")) << run(QStringLiteral(" ")) << run(QStringLiteral("b"));
    table->cellAt(0, 0)->blocks.push_back(std::move(cellParagraph));
    s->addBlock(std::move(table));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.epub"));
    BxEpubWriter writer;
    QVERIFY(writer.write(doc, path));
    BxEpubParser parser;
    const auto back = parser.open(path);
    // QVERIFY2 returns from the test when the parser gives back nothing, so the dereferences below
    // are reached only with a document.
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *b = back->section(0);
    // QCOMPARE on doubles allows a tiny relative difference, but none against 0.0, so these two
    // margins must be exactly zero.
    QCOMPARE(b->pageSetup.margins.top, 0.0);
    QCOMPARE(b->pageSetup.margins.left, 0.0);
    // Exactly three blocks show that nothing was split, merged or added, which also keeps the
    // fixed indexes below pointing at the heading, the picture and the table.
    QCOMPARE(b->blockCount(), 3);
    const auto *item = static_cast<const BxParagraph *>(b->blockAt(0));
    QCOMPARE(item->plainText(), QStringLiteral("Listed heading"));
    QCOMPARE(item->paraFormat->bulletType, 3);
    QCOMPARE(item->paraFormat->outlineLevel, 2);
    const auto *img = static_cast<const BxImage *>(b->blockAt(1));
    QCOMPARE(img->width, 120.75);
    QCOMPARE(img->height, 0.5);
    const auto *t = static_cast<const BxTable *>(b->blockAt(2));
    QCOMPARE(static_cast<const BxParagraph *>(t->cellAt(0, 0)->blocks[0].get())->plainText(), QStringLiteral("a b"));
}

// What the writer puts in the package metadata comes back on reading, Korean
// text and both dates included.
void TestEpubWriter::metadataRoundTrip()
{
    BxDocument doc;
    doc.setTitle(QStringLiteral("\uBCF4\uACE0\uC11C"));
    BxDocumentMetadata meta = doc.metadata();
    meta.author = QStringLiteral("\uD64D\uAE38\uB3D9");
    // The angle brackets and the ampersand have to be escaped in the package document and restored
    // on reading.
    meta.subject = QStringLiteral("Quarterly <figures> & notes");
    meta.description = QStringLiteral("First line, second part");
    // The keywords mix a semicolon and a comma as separators. They are compared as one string, so
    // splitting them and joining them again with a single separator would be noticed.
    meta.keywords = QStringLiteral("budget; \uC608\uC0B0, plan");
    // The times are UTC and in whole seconds, so a store that keeps seconds loses nothing. The two
    // dates differ, which shows if one were read in place of the other.
    meta.created = QDateTime(QDate(2023, 11, 2), QTime(9, 30, 15), Qt::UTC);
    meta.modified = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    doc.setMetadata(meta);
    doc.addSection()->addBlock(paragraph(QStringLiteral("body")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    BxEpubParser parser;
    const auto back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    // This reference points into the document held by back, so back has to outlive the
    // comparisons.
    const BxDocumentMetadata &read = back->metadata();
    QCOMPARE(back->title(), QStringLiteral("\uBCF4\uACE0\uC11C"));
    QCOMPARE(read.author, meta.author);
    QCOMPARE(read.subject, meta.subject);
    QCOMPARE(read.description, meta.description);
    QCOMPARE(read.keywords, meta.keywords);
    QCOMPARE(read.created, meta.created);
    QCOMPARE(read.modified, meta.modified);
}

// Every picture is a file of the package, listed in the manifest with its
// media type (EPUB 3.3, 3.3 and 6.1: a publication resource inside the
// container, named by the package document), written once however often it
// stands in the document; and it comes back wherever it stood: in the body,
// in a table cell, in a cell of a nested table. A line break in a cell's
// paragraph comes back too.
void TestEpubWriter::picturesArePackageResources()
{
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        // The buffer appends its output to png through the pointer. The inner scope destroys it
        // before the bytes are used elsewhere.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(red.save(&buffer, "PNG"));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(red.save(&buffer, "JPEG"));
    }
    // The height is the same for all pictures while the width is chosen per call, so each
    // placement can have its own display size even when the bytes are shared.
    const auto picture = [](const QByteArray &data, const char *mime, double width) {
        auto image = std::make_unique<BxImage>();
        image->data = data;
        image->mimeType = QLatin1String(mime);
        image->width = width;
        image->height = 10;
        return image;
    };
    // Three placements use two sets of bytes: the PNG in the body at width 30, the JPEG in a cell
    // at width 20, and the same PNG in the nested table at width 12. The differing widths show
    // that sharing a file does not depend on equal display size.
    BxDocument doc;
    BxSection *s = doc.addSection();
    s->addBlock(picture(png, "image/png", 30));
    auto table = std::make_unique<BxTable>(1, 2);
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("be\nfore")));
    table->cellAt(0, 0)->blocks.push_back(picture(jpeg, "image/jpeg", 20));
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("after")));
    auto nested = std::make_unique<BxTable>(1, 1);
    nested->cellAt(0, 0)->blocks.push_back(picture(png, "image/png", 12));
    table->cellAt(0, 1)->blocks.push_back(std::move(nested));
    s->addBlock(std::move(table));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pictures.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    const QString problem = checkStructure(path, 1);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(path, &entries));
    const QByteArray chapter = entries.value(QStringLiteral("OEBPS/chapter001.xhtml"));
    // No picture may be embedded in the chapter as a data URL.
    QVERIFY(!chapter.contains("data:"));
    // The picture files, each listed once with its media type; every src
    // names one of them.
    QMap<QString, QString> listed; // href -> media type
    // The manifest is read with an XML reader rather than searched as text, so the order of
    // attributes does not matter.
    QXmlStreamReader opf(entries.value(QStringLiteral("OEBPS/content.opf")));
    while (!opf.atEnd()) {
        if (opf.readNext() == QXmlStreamReader::StartElement && opf.name() == u"item") {
            const QString type = opf.attributes().value(QLatin1String("media-type")).toString();
            if (type.startsWith(QLatin1String("image/")))
                listed.insert(opf.attributes().value(QLatin1String("href")).toString(), type);
        }
    }
    QCOMPARE(listed.size(), 2);
    // The map is ordered by href, which the writer chooses, so the media types are compared as
    // sets and not in sequence.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()),
             QSet<QString>({QStringLiteral("image/png"), QStringLiteral("image/jpeg")}));
    QStringList sources;
    QXmlStreamReader xhtml(chapter);
    while (!xhtml.atEnd()) {
        if (xhtml.readNext() == QXmlStreamReader::StartElement && xhtml.name() == u"img")
            sources << xhtml.attributes().value(QLatin1String("src")).toString();
    }
    QCOMPARE(sources.size(), 3);
    // A src is relative to the chapter and an href relative to the package document. Both files
    // lie directly in OEBPS, so the same string names the same picture, and putting "OEBPS/" in
    // front gives its zip path.
    for (const QString &source : sources) {
        QVERIFY2(listed.contains(source), qPrintable(source));
        QVERIFY(entries.contains(QStringLiteral("OEBPS/") + source));
    }
    // Sources come in document order: PNG, JPEG, PNG. The first and third must therefore name one
    // and the same file, and the second the JPEG.
    QCOMPARE(sources.at(0), sources.at(2));
    QCOMPARE(entries.value(QStringLiteral("OEBPS/") + sources.at(0)), png);
    QCOMPARE(entries.value(QStringLiteral("OEBPS/") + sources.at(1)), jpeg);

    BxEpubParser parser;
    const auto back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *b = back->section(0);
    QCOMPARE(b->blockAt(0)->type(), BxBlockType::Image);
    QCOMPARE(static_cast<const BxImage *>(b->blockAt(0))->data, png);
    const auto *backTable = static_cast<const BxTable *>(b->blockAt(1));
    QCOMPARE(backTable->type(), BxBlockType::Table);
    const auto &first = backTable->cellAt(0, 0)->blocks;
    // The picture must stay between the two paragraphs as a block of its own; merging the text
    // around it would change the count or the order.
    QCOMPARE(first.size(), size_t(3));
    QCOMPARE(static_cast<const BxParagraph &>(*first.at(0)).plainText(), QStringLiteral("be\nfore"));
    QCOMPARE(first.at(1)->type(), BxBlockType::Image);
    const auto &cellPicture = static_cast<const BxImage &>(*first.at(1));
    QCOMPARE(cellPicture.data, jpeg);
    QCOMPARE(cellPicture.mimeType, QStringLiteral("image/jpeg"));
    QCOMPARE(cellPicture.width, 20.0);
    QCOMPARE(static_cast<const BxParagraph &>(*first.at(2)).plainText(), QStringLiteral("after"));
    const BxTable *backNested = nullptr;
    // The nested table is looked for by type, so other blocks in that cell would not disturb the
    // test.
    for (const auto &block : backTable->cellAt(0, 1)->blocks)
        if (block->type() == BxBlockType::Table)
            backNested = static_cast<const BxTable *>(block.get());
    QVERIFY(backNested);
    bool nestedPicture = false;
    for (const auto &block : backNested->cellAt(0, 0)->blocks)
        if (block->type() == BxBlockType::Image)
            nestedPicture = static_cast<const BxImage &>(*block).data == png;
    QVERIFY(nestedPicture);
}

void TestEpubWriter::svgCarriesItsNamespace()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    s->addBlock(std::make_unique<BxShape>(BxShapeKind::Rectangle));
    s->addBlock(std::make_unique<BxConnector>());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.epub"));
    QVERIFY(BxEpubWriter().write(doc, path));
    QXmlStreamReader reader(entry(path, QStringLiteral("OEBPS/chapter001.xhtml")));
    // Counts the elements checked, so that a chapter without drawings, or one whose parsing stops
    // early on an error, cannot pass through an empty loop.
    int svgElements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("svg") || reader.name() == QLatin1String("rect")
            || reader.name() == QLatin1String("line")) {
            // Without its own xmlns declaration an svg element would inherit the XHTML namespace
            // of the page and would not be drawn as SVG. Child elements are checked as well, since
            // they take the namespace from their svg parent.
            QCOMPARE(reader.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
            ++svgElements;
        }
    }
    // The rectangle gives an svg with a rect and the connector an svg with a line: 2 + 2 = 4.
    QCOMPARE(svgElements, 4);
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestEpubWriter::failedSaveKeepsOldFile_data()
{
    BxWriteLimit::addFailedSaveRows();
}

void TestEpubWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxEpubWriter, "epub");
}

namespace {

// A book of another producer's making: its package document below BOOK,
// chapters below BOOK/text, a style sheet, a picture, an NCX, a navigation
// document and a file of a reading system's own in META-INF.
QMap<QString, QByteArray> sourceBook(bool navInSpine)
{
    // With navInSpine the navigation document is the first spine entry and the book reads as three
    // sections; without it only the two chapters are read. The tests below compare these very ids,
    // paths and strings, so a change here has to be followed there.
    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("mimetype"), "application/epub+zip");
    files.insert(QStringLiteral("META-INF/container.xml"), container("BOOK/package.opf"));
    files.insert(QStringLiteral("META-INF/com.apple.ibooks.display-options.xml"),
                 "<?xml version=\"1.0\"?>\n<display_options><platform name=\"*\">"
                 "<option name=\"specified-fonts\">true</option></platform></display_options>\n");
    // Holds details a rewrite could easily lose: a foreign publisher, fixed ids, and linear="yes"
    // on one itemref. The single QByteArray in the middle is what makes the plus signs join bytes,
    // as two plain literals cannot be added.
    files.insert(QStringLiteral("BOOK/package.opf"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\">\n"
                 "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                 "    <dc:identifier id=\"bookid\">urn:uuid:0f1e2d3c-4b5a-4697-8877-665544332211</dc:identifier>\n"
                 "    <dc:title>Two Chapters</dc:title>\n"
                 "    <dc:language>en</dc:language>\n"
                 "    <dc:publisher>Somebody Else</dc:publisher>\n"
                 "    <meta property=\"dcterms:modified\">2020-01-02T03:04:05Z</meta>\n"
                 "  </metadata>\n"
                 "  <manifest>\n"
                 "    <item id=\"toc\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
                 "    <item id=\"navigation\" href=\"text/contents.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                 "    <item id=\"look\" href=\"css/book.css\" media-type=\"text/css\"/>\n"
                 "    <item id=\"dot\" href=\"img/dot.png\" media-type=\"image/png\"/>\n"
                 "    <item id=\"first\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "    <item id=\"second\" href=\"text/two.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "  </manifest>\n"
                 "  <spine toc=\"toc\">\n"
                 + QByteArray(navInSpine ? "    <itemref idref=\"navigation\"/>\n" : "")
                 + "    <itemref idref=\"first\" linear=\"yes\"/>\n"
                 "    <itemref idref=\"second\"/>\n"
                 "  </spine>\n"
                 "</package>\n");
    // Paths here are relative to BOOK, as in "text/one.xhtml", whereas the navigation document
    // lies in BOOK/text and links to plain "one.xhtml".
    files.insert(QStringLiteral("BOOK/toc.ncx"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head/>"
                 "<docTitle><text>Two Chapters</text></docTitle><navMap>"
                 "<navPoint id=\"p1\"><navLabel><text>One</text></navLabel><content src=\"text/one.xhtml\"/></navPoint>"
                 "<navPoint id=\"p2\"><navLabel><text>Two</text></navLabel><content src=\"text/two.xhtml\"/></navPoint>"
                 "</navMap></ncx>\n");
    files.insert(QStringLiteral("BOOK/text/contents.xhtml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
                 "<head><title>Contents</title></head><body><nav epub:type=\"toc\"><ol>"
                 "<li><a href=\"one.xhtml\">One</a></li><li><a href=\"two.xhtml\">Two</a></li>"
                 "</ol></nav></body></html>\n");
    files.insert(QStringLiteral("BOOK/css/book.css"), "p.first { text-indent: 2em; }\n");
    files.insert(QStringLiteral("BOOK/img/dot.png"), pngBytes(Qt::blue));
    files.insert(QStringLiteral("BOOK/text/one.xhtml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><title>One</title>"
                 "<link rel=\"stylesheet\" type=\"text/css\" href=\"../css/book.css\"/></head>"
                 "<body><p class=\"first\">The first chapter.</p><p><img src=\"../img/dot.png\" alt=\"dot\"/></p>"
                 "</body></html>\n");
    files.insert(QStringLiteral("BOOK/text/two.xhtml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Two</title>"
                 "<link rel=\"stylesheet\" type=\"text/css\" href=\"../css/book.css\"/></head>"
                 "<body><p>The second chapter.</p><p>Its last words.</p></body></html>\n");
    return files;
}

// The manifest of the package document `opfPath` of `entries`: id -> the
// package path of its file.
QMap<QString, QString> manifestOf(const QHash<QString, QByteArray> &entries, const QString &opfPath,
                                  QStringList *spine = nullptr, QStringList *navigation = nullptr)
{
    QMap<QString, QString> items;
    // Keeps everything up to and including the last slash: "BOOK/package.opf" gives "BOOK/".
    // Without a slash lastIndexOf() is -1, so the base is empty and hrefs count from the root of
    // the package.
    const QString base = opfPath.left(opfPath.lastIndexOf(QLatin1Char('/')) + 1);
    QXmlStreamReader reader(entries.value(opfPath));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = reader.attributes();
        if (reader.name() == QLatin1String("item")) {
            // cleanPath() resolves dot segments, so that an href such as "../x.png" can be
            // compared with the plain entry names of the zip.
            const QString path = QDir::cleanPath(base + a.value(QLatin1String("href")).toString());
            items.insert(a.value(QLatin1String("id")).toString(), path);
            // The attribute can list several properties, so "nav" is looked for within it rather
            // than compared with the whole value.
            if (navigation && a.value(QLatin1String("properties")).contains(QLatin1String("nav")))
                *navigation << path;
        } else if (reader.name() == QLatin1String("itemref") && spine) {
            *spine << a.value(QLatin1String("idref")).toString();
        }
    }
    return items;
}

} // namespace

void TestEpubWriter::editedSaveKeepsSourcePackage()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    const QMap<QString, QByteArray> files = sourceBook(false);
    QVERIFY(makeEpub(source, files));
    BxEpubParser parser;
    auto doc = parser.open(source);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(doc->sectionCount(), 2);

    // A word typed into the second chapter's first paragraph, and a new
    // picture after it; the first chapter stays as it was.
    BxSection *second = doc->section(1);
    auto *paragraph = static_cast<BxParagraph *>(second->blockAt(0));
    QVERIFY(paragraph && paragraph->type() == BxBlockType::Paragraph);
    // Only this run changes, so the second chapter has to be written anew while the first can keep
    // its bytes.
    paragraph->runs[0].text.prepend(QStringLiteral("Typed "));
    // A green picture has other bytes than the blue dot.png of the source book. The search by
    // content further down depends on that difference.
    const QByteArray added = pngBytes(Qt::green);
    auto picture = std::make_unique<BxImage>();
    picture->data = added;
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 3;
    picture->height = 2;
    // Index 1 puts the picture between "The second chapter." and "Its last words.".
    second->insertBlock(1, std::move(picture));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));
    const QString problem = checkStructure(saved, 2);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(saved, &entries));
    // Every part of the source package is there; what the save did not
    // change keeps its bytes.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY2(entries.contains(it.key()), qPrintable(it.key()));
    // The package document and the second chapter are absent from this list because the edit has
    // to change both.
    for (const char *kept : {"META-INF/container.xml", "META-INF/com.apple.ibooks.display-options.xml",
                             "BOOK/toc.ncx", "BOOK/text/contents.xhtml", "BOOK/css/book.css", "BOOK/img/dot.png",
                             "BOOK/text/one.xhtml"})
        QVERIFY2(entries.value(QLatin1String(kept)) == files.value(QLatin1String(kept)), kept);
    // OEBPS is where a new book's parts go. A book opened from a package must stay in its own
    // folder layout, without a second set of parts beside it.
    for (const QString &name : entries.keys())
        QVERIFY2(!name.startsWith(QLatin1String("OEBPS/")), qPrintable(name));

    // The edited chapter is written under its own name, the word in its
    // paragraph, the style sheet still linked.
    const QByteArray two = entries.value(QStringLiteral("BOOK/text/two.xhtml"));
    QVERIFY2(two.contains("Typed The second chapter."), two.constData());
    QVERIFY(two.contains("../css/book.css"));

    // The package document keeps its ids, metadata and spine, and lists
    // the new picture as a resource of the package.
    const QByteArray opf = entries.value(QStringLiteral("BOOK/package.opf"));
    QVERIFY(opf.contains("<dc:publisher>Somebody Else</dc:publisher>"));
    QVERIFY(opf.contains("urn:uuid:0f1e2d3c-4b5a-4697-8877-665544332211"));
    QVERIFY(opf.contains("<itemref idref=\"first\" linear=\"yes\"/>"));
    QVERIFY(!opf.contains("2020-01-02T03:04:05Z")); // the modified date is the save's
    QStringList spine;
    const QMap<QString, QString> manifest = manifestOf(entries, QStringLiteral("BOOK/package.opf"), &spine);
    QCOMPARE(spine, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(manifest.value(QStringLiteral("first")), QStringLiteral("BOOK/text/one.xhtml"));
    QCOMPARE(manifest.value(QStringLiteral("second")), QStringLiteral("BOOK/text/two.xhtml"));
    QCOMPARE(manifest.value(QStringLiteral("dot")), QStringLiteral("BOOK/img/dot.png"));
    QCOMPARE(manifest.value(QStringLiteral("toc")), QStringLiteral("BOOK/toc.ncx"));
    QCOMPARE(manifest.value(QStringLiteral("look")), QStringLiteral("BOOK/css/book.css"));
    // The writer picks the name of the new picture, so it is found by comparing the bytes behind
    // each manifest path. An empty result means that no manifest item leads to the picture.
    QString addedPath;
    for (const QString &path : manifest)
        if (entries.value(path) == added)
            addedPath = path;
    QVERIFY2(!addedPath.isEmpty(), "the new picture is no manifest item");
    QVERIFY(!two.contains("data:"));
    // Works out the src the chapter should use. The leading slashes make both paths absolute, so
    // the result does not depend on the working directory; for "BOOK/img/dot.png" it would be
    // "../img/dot.png".
    QVERIFY(two.contains(QDir(QStringLiteral("/BOOK/text")).relativeFilePath(QLatin1Char('/') + addedPath).toUtf8()));

    // Reopened: the chapters in their order, the word where it was typed,
    // both pictures with their bytes.
    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    QCOMPARE(reopened->sectionCount(), 2);
    QCOMPARE(static_cast<BxParagraph *>(reopened->section(1)->blockAt(0))->plainText(),
             QStringLiteral("Typed The second chapter."));
    // Only top-level blocks are visited. The expected order is that of the chapters: the source
    // picture from the first, then the added one from the second.
    QList<QByteArray> pictures;
    for (const BxSection &section : reopened->sections())
        for (const auto &block : section.blocks)
            if (block->type() == BxBlockType::Image)
                pictures << static_cast<const BxImage *>(block.get())->data;
    QCOMPARE(pictures, QList<QByteArray>({files.value(QStringLiteral("BOOK/img/dot.png")), added}));
    QCOMPARE(reopened->title(), QStringLiteral("Two Chapters"));
}

// A word typed into a label of the table of contents, read as the first
// chapter: the navigation document keeps its table with the word, where it
// was; no document is added.
void TestEpubWriter::editedNavigationLabelStaysInItsDocument()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    const QMap<QString, QByteArray> files = sourceBook(true);
    QVERIFY(makeEpub(source, files));
    BxEpubParser parser;
    auto doc = parser.open(source);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    BxSection *contents = doc->section(0);
    QVERIFY(contents->blockCount() > 0 && contents->blockAt(0)->type() == BxBlockType::Paragraph);
    auto *label = static_cast<BxParagraph *>(contents->blockAt(0));
    QCOMPARE(label->plainText(), QStringLiteral("One"));
    // Text is appended to an existing link label and no block is added, so the change fits into
    // the markup of the navigation document.
    label->runs.last().text += QStringLiteral(" typed");

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(saved, &entries));
    // The keys of a QHash come in no fixed order, so both lists are sorted. Equality then means
    // that no part was added and none dropped.
    QStringList names = entries.keys();
    names.sort();
    QStringList sourceNames = files.keys();
    sourceNames.sort();
    QCOMPARE(names, sourceNames);
    QStringList spine;
    QStringList navigation;
    manifestOf(entries, QStringLiteral("BOOK/package.opf"), &spine, &navigation);
    QCOMPARE(navigation, QStringList{QStringLiteral("BOOK/text/contents.xhtml")});
    QByteArray expected = files.value(QStringLiteral("BOOK/text/contents.xhtml"));
    // Makes sure the label occurs exactly once, so the replacement below changes one place and the
    // byte comparison allows no other difference.
    QCOMPARE(expected.count(">One</a>"), 1);
    expected.replace(">One</a>", ">One typed</a>");
    QCOMPARE(entries.value(QStringLiteral("BOOK/text/contents.xhtml")), expected);
}

void TestEpubWriter::editedNavigationDocumentStaysNavigation()
{
    // A book that reads its navigation document as its first chapter: the
    // text typed there is kept, and the book still has its table of
    // contents as it was.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    const QMap<QString, QByteArray> files = sourceBook(true);
    QVERIFY(makeEpub(source, files));
    BxEpubParser parser;
    auto doc = parser.open(source);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(doc->sectionCount(), 3);
    // Adds a whole paragraph in front of the contents, unlike the label test, which changes text
    // inside an existing link.
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun typed;
    typed.text = QStringLiteral("Typed");
    paragraph->runs << typed;
    doc->section(0)->insertBlock(0, std::move(paragraph));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));
    const QString problem = checkStructure(saved, 3);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(saved, &entries));
    QStringList spine;
    QStringList navigation;
    manifestOf(entries, QStringLiteral("BOOK/package.opf"), &spine, &navigation);
    // The spine still starts with the id "navigation", so the edited text is read where it stood
    // before.
    QCOMPARE(spine, QStringList({QStringLiteral("navigation"), QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(navigation.size(), 1);
    // The item marked as navigation has the bytes of the source table of contents, which do not
    // contain "Typed", while contents.xhtml does. The table must therefore now be in another file
    // than the edited chapter.
    QCOMPARE(entries.value(navigation.first()), files.value(QStringLiteral("BOOK/text/contents.xhtml")));
    QVERIFY(entries.value(QStringLiteral("BOOK/text/contents.xhtml")).contains("Typed"));

    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    // Still three sections: the document that now holds the table of contents is not read as a
    // further chapter.
    QCOMPARE(reopened->sectionCount(), 3);
    QCOMPARE(static_cast<BxParagraph *>(reopened->section(0)->blockAt(0))->plainText(), QStringLiteral("Typed"));
}

// A book written back into its own package reports a package that cannot be
// made as a new book does, and leaves the target alone.
void TestEpubWriter::editedSaveReportsPackagingFailure()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QVERIFY(makeEpub(source, sourceBook(false)));
    BxEpubParser parser;
    auto doc = parser.open(source);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // The edit comes before the save, so the failure is met by a changed document whose chapter
    // has to be rewritten.
    static_cast<BxParagraph *>(doc->section(1)->blockAt(0))->runs[0].text.prepend(QStringLiteral("Typed "));
    BxEpubWriter writer;
    QVERIFY(!writer.write(*doc, dir.filePath(QStringLiteral("missing/saved.epub"))));
    QVERIFY2(writer.lastError().startsWith(QLatin1String("EPUB ZIP packaging failed: ")),
             qPrintable(writer.lastError()));
    // The save must not create the absent directory on its way to failing.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// Runs the tests under a QCoreApplication, so no display is needed; QImage works without a GUI
// application. The moc file included below is required because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestEpubWriter)
#include "tst_epubwriter.moc"
