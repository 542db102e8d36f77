/*
 * Builds HWP records byte by byte and checks the document model read from them. Tests of the
 * container, header and section order pack streams into a compound file on disk and go through
 * BxHwpParser::open by way of openStreams. Tests of body content skip all that and call
 * parseSection through decode, handing it the tables of character and paragraph formats that the
 * records refer to by index. DocInfo records go directly to parseCharShapes and parseParaShapes.
 * The rest feed in damaged, oversized or repetitive input and check that text, cell counts and
 * running time stay within bounds.
 */
#include "hwptestutil.h"
#include "bxbudget.h"
#include "bxgrowth.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwp/bxhwpparser_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Hwp;
using namespace bxtest;

class TestBxHwpParser : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void headerPropertiesAndCompression_data();
    void headerPropertiesAndCompression();
    void passwordProtectedDocumentIsRefused();
    void sectionsInNumberOrder();
    void paragraphTextUnits();
    void charShapeRuns_data();
    void charShapeRuns();
    void emptyParagraphMarkFormat();
    void tableCellsAndPlacement();
    void mergedCellsAndSizes();
    void cellMarginsAndTableFrame();
    void oversizedTableLeavesTextInBody();
    void seventeenthNestedTableIsIgnored();
    void tableCellBudgetSpansTheDocument();
    void pageDefinition();
    void secondColumnDefinitionBreaksPage();
    void lineSegments();
    void lineStartsOutsideTheTextAreDropped();
    void truncatedRecordKeepsEarlierOnes();
    void docInfoCharShapes();
    void docInfoParaShapes();
    void docInfoParaShapeAlignment_data();
    void docInfoParaShapeAlignment();
    void inflationIsCapped();
    void mutatedRecordsNeverCrash();
    void characterShapeRangesCostLinearWork();
    void repeatedCellMergesCostLinearWork();
    void fuzzFindingsStayWithinTheBudget_data();
    void fuzzFindingsStayWithinTheBudget();

private:
    QString writeFile(const QByteArray &bytes);
    std::optional<BxDocument> openStreams(const std::vector<std::pair<QString, QByteArray>> &streams,
                                          QString *error = nullptr);
    QTemporaryDir m_dir;
    // Numbers the files so that a later writeFile call does not overwrite an earlier one in the
    // same directory.
    int m_fileCount = 0;
};

// Returns an empty path if the file cannot be opened. The QFile is closed when the function
// returns, so the data is on disk before the parser opens the path.
QString TestBxHwpParser::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("f%1.hwp").arg(++m_fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

// Sets the error text whether or not opening worked, so a test can check the message of a refusal
// or print it when success was expected.
std::optional<BxDocument> TestBxHwpParser::openStreams(
    const std::vector<std::pair<QString, QByteArray>> &streams, QString *error)
{
    BxHwpParser parser;
    auto document = parser.open(writeFile(buildCompoundFile(streams)));
    if (error)
        *error = parser.lastError();
    return document;
}

// Turns a section into a list that shows both text and block order. Any block that is not a
// paragraph appears as "<table>", and text inside cells is left out.
static QStringList bodyTexts(const BxSection &section)
{
    QStringList texts;
    for (const auto &block : section.blocks) {
        if (block->type() == BxBlockType::Paragraph)
            texts << static_cast<const BxParagraph *>(block.get())->plainText();
        else
            texts << QStringLiteral("<table>");
    }
    return texts;
}

void TestBxHwpParser::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // 600 bytes are more than a compound file header needs, so it is the content and not the
    // length that gets refused.
    QTest::newRow("not a compound file") << QByteArray(600, 'x')
                                         << "not a valid HWP 5.0 OLE2/CFB compound file";
    // The signature field, version and properties take 32 + 4 + 4 = 40 bytes. This header is one
    // byte short; the 40-byte one further down is accepted.
    QTest::newRow("39-byte FileHeader")
        << buildCompoundFile({{QStringLiteral("FileHeader"), fileHeader(0, 39)}})
        << "missing/invalid HWP FileHeader stream";
    QTest::newRow("no FileHeader")
        << buildCompoundFile({{QStringLiteral("DocInfo"), QByteArray(64, '\0')}})
        << "missing/invalid HWP FileHeader stream";
    QByteArray wrongSignature = fileHeader(0);
    wrongSignature[0] = 'X';
    QTest::newRow("wrong signature")
        << buildCompoundFile({{QStringLiteral("FileHeader"), wrongSignature}})
        << "missing/invalid HWP FileHeader stream";
}

void TestBxHwpParser::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    BxHwpParser parser;
    QVERIFY(!parser.open(writeFile(bytes)));
    QCOMPARE(parser.lastError(), error);

    const QString missing = m_dir.filePath(QStringLiteral("missing.hwp"));
    // Uses the same parser again, so the message of the first refusal has to be replaced by the
    // new one.
    QVERIFY(!parser.open(missing));
    QCOMPARE(parser.lastError(), QStringLiteral("file not readable: %1").arg(missing));
}

void TestBxHwpParser::headerPropertiesAndCompression_data()
{
    QTest::addColumn<quint32>("properties");
    QTest::addColumn<bool>("deflate");
    QTest::addColumn<int>("headerSize");
    // The shortest header that is accepted, ending right after the properties.
    QTest::newRow("40-byte header, plain") << 0u << false << 40;
    QTest::newRow("compressed") << 1u << true << 256;
    // 0x1000C sets bits 2, 3 and 16 and leaves out bit 0 (compressed) and bit 1 (password), so the
    // file opens as a plain one.
    QTest::newRow("other bits ignored") << 0x1000Cu << false << 256;
    // The flag promises deflate but the section holds plain records. The text must still come out,
    // so the raw bytes have to be used when inflating them gives nothing usable.
    QTest::newRow("compressed flag, raw streams") << 1u << false << 256;
}

void TestBxHwpParser::headerPropertiesAndCompression()
{
    QFETCH(quint32, properties);
    QFETCH(bool, deflate);
    QFETCH(int, headerSize);
    const QByteArray body = paragraph(0, QStringLiteral("안녕 world"));
    QString error;
    auto document = openStreams({{QStringLiteral("FileHeader"), fileHeader(properties, headerSize)},
                                 {QStringLiteral("BodyText/Section0"),
                                  deflate ? deflateRawBytes(body) : body}},
                                &error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->sourceFormat(), BxFileFormat::Hwp);
    QVERIFY(!document->isModified());
    QCOMPARE(bodyTexts(*document->section(0)), QStringList{QStringLiteral("안녕 world")});
}

// regression: a password-protected body is encrypted and must not be read
// as if it were plain records.
void TestBxHwpParser::passwordProtectedDocumentIsRefused()
{
    QString error;
    // 0x3 sets the compression bit and the password bit. Compression alone opens in the test
    // above, so it is bit 1 that causes the refusal.
    auto document = openStreams({{QStringLiteral("FileHeader"), fileHeader(0x3)},
                                 {QStringLiteral("BodyText/Section0"), QByteArray(300, '\x5A')}},
                                &error);
    QVERIFY(!document);
    QCOMPARE(error, QStringLiteral("password-protected HWP documents cannot be opened"));
}

void TestBxHwpParser::sectionsInNumberOrder()
{
    // Sections are ordered by number: sorted as text, Section10 would come before Section2. The
    // empty Section3 yields no section, and "section1" is found despite its small letter, which
    // leaves three.
    auto document = openStreams({{QStringLiteral("FileHeader"), fileHeader(0)},
                                 {QStringLiteral("BodyText/Section10"), paragraph(0, QStringLiteral("ten"))},
                                 {QStringLiteral("BodyText/Section2"), paragraph(0, QStringLiteral("two"))},
                                 {QStringLiteral("BodyText/Section3"), QByteArray()},
                                 {QStringLiteral("BodyText/section1"), paragraph(0, QStringLiteral("one"))}});
    QVERIFY(document);
    QCOMPARE(document->sectionCount(), 3);
    QCOMPARE(bodyTexts(*document->section(0)), QStringList{QStringLiteral("one")});
    QCOMPARE(bodyTexts(*document->section(1)), QStringList{QStringLiteral("two")});
    QCOMPARE(bodyTexts(*document->section(2)), QStringList{QStringLiteral("ten")});

    // Nothing usable: one section with one paragraph holding one empty run.
    auto empty = openStreams({{QStringLiteral("FileHeader"), fileHeader(0)}});
    QVERIFY(empty);
    QCOMPARE(empty->sectionCount(), 1);
    QCOMPARE(empty->section(0)->blockCount(), 1);
    auto *paragraph = static_cast<BxParagraph *>(empty->section(0)->blockAt(0));
    QCOMPARE(paragraph->runs.size(), 1);
    QVERIFY(paragraph->runs.first().text.isEmpty());
}

// Reads records straight into a section with no file around them. By default both format tables
// are empty, so every shape id in the records is then out of range. It creates no
// BxDocumentBudget; a test that needs one declares it first.
static BxSection decode(const QByteArray &records, const std::vector<BxCharFormat> &chars = {},
                        const std::vector<BxParaFormat> &paras = {})
{
    BxSection section;
    parseSection(records, &section, chars, paras);
    return section;
}

// Gives null for an index past the end and for a block that is a table, so the cast is made only
// on a real paragraph.
static BxParagraph *paragraphAt(const std::vector<std::unique_ptr<BxBlock>> &blocks, size_t index)
{
    if (index >= blocks.size() || blocks[index]->type() != BxBlockType::Paragraph)
        return nullptr;
    return static_cast<BxParagraph *>(blocks[index].get());
}

void TestBxHwpParser::paragraphTextUnits()
{
    // An inline control takes eight units: its code, six units of data and the code again. All
    // eight become a single tab, and the closing 13 adds no text.
    QList<quint16> tab = {9, 0, 0, 0, 0, 0, 0, 9};
    BxSection section = decode(paraHeader(0) + record(67, 0, units(QList<quint16>{'A'} + tab + QList<quint16>{'B', 13}))
                               + paraHeader(0) + record(67, 0, units({10, 24, 30, 31, 0x0B, 1, 2, 3, 4, 5, 6, 7, 'x'})));
    QCOMPARE(section.blockCount(), 2);
    QCOMPARE(paragraphAt(section.blocks, 0)->plainText(), QStringLiteral("A\tB"));
    QCOMPARE(paragraphAt(section.blocks, 1)->plainText(),
             QString(QChar(0x2028)) + QChar(0x00AD) + QChar(0x00A0) + QChar(0x2005) + QLatin1Char('x'));
}

void TestBxHwpParser::charShapeRuns_data()
{
    QTest::addColumn<QList<quint32>>("pairs");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QList<int>>("sizes");
    // Each pair is a start position and a shape id: id 2 from 0, id 7 from 5. The sizes equal the
    // ids because charShapeRuns gives entry i the font size i.
    QTest::newRow("two ranges") << QList<quint32>{0, 2, 5, 7} << QStringList{"Hello", "World"}
                                << QList<int>{2, 7};
    // The third range starts at 2, before the second one at 3. Ranges that run backwards are not
    // used at all, and the whole text stays one run of size 10.
    QTest::newRow("overlap keeps one run") << QList<quint32>{0, 2, 3, 7, 2, 1}
                                           << QStringList{"HelloWorld"} << QList<int>{10};
    // Id 99 is outside the table of eight formats.
    QTest::newRow("bad id falls back") << QList<quint32>{0, 99} << QStringList{"HelloWorld"}
                                       << QList<int>{10};
}

void TestBxHwpParser::charShapeRuns()
{
    QFETCH(QList<quint32>, pairs);
    QFETCH(QStringList, runs);
    QFETCH(QList<int>, sizes);
    std::vector<BxCharFormat> formats(8);
    for (int i = 0; i < 8; ++i)
        formats[size_t(i)].fontSize = i;
    // Entry 0 gets 10 instead of 0, the size expected in the rows where the ranges or the id
    // cannot be used.
    formats[0].fontSize = 10;
    QByteArray pairBytes;
    for (quint32 v : pairs)
        pairBytes += le32(v);
    BxSection section = decode(paragraph(0, QStringLiteral("HelloWorld")) + record(68, 0, pairBytes), formats);
    BxParagraph *paragraph = paragraphAt(section.blocks, 0);
    QVERIFY(paragraph);
    QCOMPARE(paragraph->runs.size(), runs.size());
    for (int i = 0; i < runs.size(); ++i) {
        QCOMPARE(paragraph->runs.at(i).text, runs.at(i));
        QCOMPARE(int(paragraph->runs.at(i).charFormat->fontSize), sizes.at(i));
    }
}

void TestBxHwpParser::emptyParagraphMarkFormat()
{
    std::vector<BxCharFormat> formats(4);
    formats[3].bold = true;
    // There is no text record, so no run can carry shape 3. It goes to the paragraph mark instead,
    // which keeps the format of an empty paragraph.
    BxSection section = decode(paraHeader(0) + record(68, 0, le32(0) + le32(3)), formats);
    BxParagraph *paragraph = paragraphAt(section.blocks, 0);
    QVERIFY(paragraph && paragraph->markFormat);
    QVERIFY(paragraph->markFormat->bold);
}

void TestBxHwpParser::tableCellsAndPlacement()
{
    // Paragraphs after a cell header at the same level belong to that cell until the next header,
    // so the first cell collects three. The paragraph back at level 0 ends the table and lands in
    // the body.
    const QByteArray records = paragraph(0, QStringLiteral("before")) + tableControl(1) + tableRecord(2, 1, 2)
                               + cellHeader(2, 0, 0) + paragraph(2, QStringLiteral("c1"))
                               + paragraph(2, QStringLiteral("c2")) + paragraph(2, QStringLiteral("c3"))
                               + cellHeader(2, 0, 1) + paragraph(2, QStringLiteral("d"))
                               + paragraph(0, QStringLiteral("after"));
    BxSection section = decode(records);
    QCOMPARE(bodyTexts(section), QStringList({"before", "<table>", "after"}));
    auto *table = static_cast<BxTable *>(section.blockAt(1));
    QCOMPARE(table->cellAt(0, 0)->blocks.size(), size_t(3));
    QCOMPARE(paragraphAt(table->cellAt(0, 0)->blocks, 2)->plainText(), QStringLiteral("c3"));
    QCOMPARE(paragraphAt(table->cellAt(0, 1)->blocks, 0)->plainText(), QStringLiteral("d"));
}

void TestBxHwpParser::mergedCellsAndSizes()
{
    // The first cell states a row span of 0 and a column span of 2, and the merge across two
    // columns must still happen. The second cell claims a width of 300000, which is 3000 pt.
    const QByteArray records = paragraph(0, QString()) + tableControl(1) + tableRecord(2, 2, 3)
                               + cellHeader(2, 0, 0, 0, 2, 7200, 2000) + paragraph(2, QStringLiteral("wide"))
                               + cellHeader(2, 1, 2, 1, 1, 300000, 1000);
    BxSection section = decode(records);
    auto *table = static_cast<BxTable *>(section.blockAt(1));
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    // A row span of 0 marks a cell covered by a merged neighbour.
    QCOMPARE(table->cellAt(0, 1)->rowSpan, 0);
    // Sizes are stored in hundredths of a point, so 7200 by 2000 gives 72 by 20 pt. Only the first
    // cell's size shows up in the two lists; the 3000 pt cell leaves nothing in either.
    QCOMPARE(table->columnWidths, QList<double>({72.0}));
    QCOMPARE(table->rowHeights, QList<double>({20.0}));
}

// The margins, the size and the place a table's records state are read, so
// that a save keeps them: the inner margins of the table record, each
// cell's own margins and size, and the common object properties of the
// table control (a floating table, here 15 pt down and 3 pt left of its
// column, centred, with text above and below it).
void TestBxHwpParser::cellMarginsAndTableFrame()
{
    // treatAsChar 0; vertRelTo para (2 in bits 3-4); horzRelTo column (2 in
    // bits 8-9); horzAlign center (1 in bits 10-12); flowWithText (bit 13);
    // textWrap top-and-bottom (1 in bits 21-23); numbering as a table (2 in
    // bits 26-28).
    const quint32 property = (2u << 3) | (2u << 8) | (1u << 10) | (1u << 13) | (1u << 21) | (2u << 26);
    const QByteArray records = paragraph(0, QString()) + tableControl(1, property, 1500, -300, 3, {283, 283, 567, 0})
                               + tableRecord(2, 1, 1, {510, 510, 141, 141})
                               + cellHeader(2, 0, 0, 7200, 2000, {300, 400, 100, 200})
                               + paragraph(2, QStringLiteral("cell"));
    BxSection section = decode(records);
    QCOMPARE(section.blockCount(), 2);
    auto *table = static_cast<BxTable *>(section.blockAt(1));
    const BxTableProperties &properties = table->properties;
    // Margins use hundredths of a point too: 510 becomes 5.1 and 141 becomes 1.41.
    QCOMPARE(properties.defaultCellMarginLeft, 5.1);
    QCOMPARE(properties.defaultCellMarginRight, 5.1);
    QCOMPARE(properties.defaultCellMarginTop, 1.41);
    QCOMPARE(properties.defaultCellMarginBottom, 1.41);
    QVERIFY(properties.defaultCellMarginStated);
    QVERIFY(!properties.treatAsChar);
    QCOMPARE(properties.floatVertOffset, 15.0);
    QCOMPARE(properties.floatHorzOffset, -3.0);
    QCOMPARE(properties.alignment, 1);
    // The placement is kept as text with one name for each value, so a change to the order or
    // spelling of the fields breaks this comparison. Properties whose bits are not set appear with
    // their zero value, such as vertAlign=TOP.
    QCOMPARE(properties.floatPosRaw, QStringLiteral("affectLSpacing=0|flowWithText=1|allowOverlap=0|holdAnchorAndSO=0|"
                                                    "vertRelTo=PARA|horzRelTo=COLUMN|vertAlign=TOP|horzAlign=CENTER"));
    // Unlike the offsets above, the outer margins stay in the file's own units here: 283, not
    // 2.83.
    QCOMPARE(properties.frameRaw, QStringLiteral("zOrder=3|numberingType=TABLE|textWrap=TOP_AND_BOTTOM|"
                                                 "textFlow=BOTH_SIDES|lock=0|dropcapstyle=None|noAdjust=0|"
                                                 "outMargin=283,283,567,0"));
    const BxTableCell *cell = table->cellAt(0, 0);
    QCOMPARE(cell->paddingLeft, 3.0);
    QCOMPARE(cell->paddingRight, 4.0);
    QCOMPARE(cell->paddingTop, 1.0);
    QCOMPARE(cell->paddingBottom, 2.0);
    // 31 is 11111 in binary, so all five low flag bits have to be set.
    QCOMPARE(int(cell->paddingStated), 31);
    // Holds the size twice, first in file units and then in points.
    QCOMPARE(cell->extras->authoredSizeRaw, QStringLiteral("7200,2000,72.0000,20.0000"));
    QCOMPARE(paragraphAt(cell->blocks, 0)->plainText(), QStringLiteral("cell"));
}

void TestBxHwpParser::oversizedTableLeavesTextInBody()
{
    // 2000 by 1001 would be 2,002,000 cells. The table is refused, but its cell paragraph must not
    // be lost with it and moves up into the body.
    const QByteArray records = paragraph(0, QStringLiteral("holder")) + tableControl(1)
                               + tableRecord(2, 2000, 1001) + cellHeader(2, 0, 0)
                               + paragraph(2, QStringLiteral("cell text"));
    BxSection section = decode(records);
    QCOMPARE(bodyTexts(section), QStringList({"holder", "cell text"}));
}

void TestBxHwpParser::seventeenthNestedTableIsIgnored()
{
    QByteArray records = paragraph(0, QStringLiteral("top"));
    for (int depth = 0; depth < 17; ++depth) {
        // Each table lies two levels below the one around it: control at 1 with cells at 2, then
        // control at 3 with cells at 4, and so on. That makes every new table part of the cell
        // before it.
        const int level = 1 + 2 * depth;
        records += tableControl(level) + tableRecord(level + 1, 1, 1) + cellHeader(level + 1, 0, 0)
                   + paragraph(level + 1, QStringLiteral("p%1").arg(depth));
    }
    BxSection section = decode(records);
    QCOMPARE(bodyTexts(section), QStringList({"top", "<table>"}));
    int depth = 0;
    auto *table = static_cast<BxTable *>(section.blockAt(1));
    BxTableCell *innermost = nullptr;
    // Follows the single nested table in each first cell downwards and remembers the last cell
    // reached, which the check on "p16" below needs.
    while (table) {
        ++depth;
        innermost = table->cellAt(0, 0);
        BxTable *next = nullptr;
        for (const auto &block : innermost->blocks)
            if (block->type() == BxBlockType::Table)
                next = static_cast<BxTable *>(block.get());
        table = next;
    }
    QCOMPARE(depth, 16);
    // The ignored table's cell text still lands, in the innermost cell.
    QCOMPARE(paragraphAt(innermost->blocks, innermost->blocks.size() - 1)->plainText(),
             QStringLiteral("p16"));
}

// regression: many tables of one document share one cell budget.
void TestBxHwpParser::tableCellBudgetSpansTheDocument()
{
    // The budget object has to exist before any cells are taken, because takeCells is static and
    // both decode calls draw on the same count.
    BxDocumentBudget budget;
    // Leaves ten cells. The first 3 by 3 table takes nine of them, so the second finds only one
    // and is dropped, leaving just its paragraph.
    QVERIFY(BxDocumentBudget::takeCells(BxDocumentBudget::MaxCells - 10));
    const QByteArray oneTable = paragraph(0, QString()) + tableControl(1) + tableRecord(2, 3, 3);
    BxSection first = decode(oneTable);
    BxSection second = decode(oneTable);
    QCOMPARE(first.blockCount(), 2);
    QCOMPARE(second.blockCount(), 1);
    QVERIFY(budget.exceeded());
    // The refused table took nothing from the budget: the one remaining cell can still be taken,
    // and after that there is none.
    QVERIFY(BxDocumentBudget::takeCells(1));
    QVERIFY(!BxDocumentBudget::takeCells(1));
}

void TestBxHwpParser::pageDefinition()
{
    // The fields are paper width and height, then the left, right, top, bottom, header, footer and
    // gutter margins, then the properties, all lengths in hundredths of a point. Zero and 2000000
    // (20000 pt) are the two margins that must be ignored.
    QByteArray data = le32(59528) + le32(84188) + le32(0) + le32(2000000) + le32(5000) + le32(4000)
                      + le32(1000) + le32(1000) + le32(0) + le32(1);
    BxSection section = decode(record(73, 1, data));
    const BxPageSetup &setup = section.pageSetup;
    // The size is stored as a custom one even though it is almost exactly A4.
    QCOMPARE(setup.paperSize, int(PaperCustom));
    QCOMPARE(setup.customSize, QSizeF(595.28, 841.88));
    QCOMPARE(setup.margins.left, 72.0);   // 0 left unchanged
    QCOMPARE(setup.margins.right, 72.0);  // 20000 pt left unchanged
    QCOMPARE(setup.margins.top, 50.0);
    QCOMPARE(setup.margins.bottom, 40.0);
    QCOMPARE(setup.margins.header, 10.0);
    QCOMPARE(setup.orientation, 1);
}

void TestBxHwpParser::secondColumnDefinitionBreaksPage()
{
    const auto columns = [](int count, int gap) {
        // The column count starts at bit 2 of the first 16-bit field, so two columns are stored as
        // 8.
        return record(71, 1, le32(0x636F6C64) + le16(quint16(count << 2)) + le16(quint16(gap)));
    };
    BxSection section = decode(paragraph(0, QStringLiteral("a")) + columns(2, 1200)
                               + paragraph(0, QStringLiteral("b")) + columns(3, 0));
    QCOMPARE(section.pageSetup.columns, 3);
    // The second definition has a gap of 0, so the 12 pt from the first one (1200) stays, while
    // the column count is taken from the second.
    QCOMPARE(section.pageSetup.columnSpacing, 12.0);
    QVERIFY(!paragraphAt(section.blocks, 0)->paraFormat->pageBreakBefore);
    // The second definition belongs to paragraph "b", whose header comes before it, so that is the
    // paragraph that starts a new page.
    QVERIFY(paragraphAt(section.blocks, 1)->paraFormat->pageBreakBefore);
}

// One line segment of nine 32-bit fields, 36 bytes. Start, height, text height and spacing can be
// set; the fields left at 0 are not needed by these tests.
static QByteArray lineSeg(qint32 start, qint32 height, qint32 textHeight, qint32 spacing)
{
    return le32(quint32(start)) + le32(0) + le32(quint32(height)) + le32(quint32(textHeight)) + le32(0)
           + le32(quint32(spacing)) + le32(0) + le32(0) + le32(0);
}

void TestBxHwpParser::lineSegments()
{
    BxSection section = decode(paragraph(0, QStringLiteral("0123456789"))
                               + record(69, 0, lineSeg(0, 1000, 200, 600) + lineSeg(5, 1000, 900, 100)));
    const BxParaFormat &format = paragraphAt(section.blocks, 0)->paraFormat;
    QCOMPARE(format.lines.authoredLineCount, 2);
    // The first line reports its text height (200, so 2 pt), the second its full height (1000, so
    // 10 pt) although its text height is 900.
    QCOMPARE(format.lines.authoredLineHeights(), QList<double>({2.0, 10.0}));
    QCOMPARE(format.lines.authoredLineStarts(), QList<int>({0, 5}));
    // The pitch is the first line's height plus its spacing, 1000 + 600 = 1600 or 16 pt; the gap
    // is that spacing alone. The second line would have given 11 and 1.
    QCOMPARE(format.lines.authoredLinePitch, 16.0);
    QCOMPARE(format.lines.authoredLineGap, 6.0);
    QCOMPARE(format.lines.authoredTextLength, 10);
}

// regression: line starts are offsets into the paragraph's text.
void TestBxHwpParser::lineStartsOutsideTheTextAreDropped()
{
    // 900000 is far beyond the five characters of "short", and in the second paragraph the starts
    // go from 4 back to 2. One bad start discards all line data of its paragraph, including the
    // valid first line.
    BxSection section = decode(paragraph(0, QStringLiteral("short"))
                               + record(69, 0, lineSeg(0, 1000, 0, 0) + lineSeg(900000, 1000, 0, 0))
                               + paragraph(0, QStringLiteral("backwards"))
                               + record(69, 0, lineSeg(4, 1000, 0, 0) + lineSeg(2, 1000, 0, 0)));
    QCOMPARE(paragraphAt(section.blocks, 0)->paraFormat->lines.authoredLineCount, 0);
    QVERIFY(paragraphAt(section.blocks, 0)->paraFormat->lines.authoredLineStarts().isEmpty());
    QCOMPARE(paragraphAt(section.blocks, 1)->paraFormat->lines.authoredLineCount, 0);
}

void TestBxHwpParser::truncatedRecordKeepsEarlierOnes()
{
    QByteArray records = paragraph(0, QStringLiteral("kept"));
    // A size of 0xFFF in the record header means that the real size follows as a 32-bit number. It
    // claims a million bytes where only a few are left, so reading stops there, and the paragraph
    // added after it counts as part of the broken record.
    records += le32(67u | (0xFFFu << 20)) + le32(1000000) + QByteArray(10, 'x');
    records += paragraph(0, QStringLiteral("lost"));
    BxSection section = decode(records);
    QCOMPARE(bodyTexts(section), QStringList{QStringLiteral("kept")});
}

// One property byte, the length in UTF-16 units, then the name.
static QByteArray faceName(const QString &name)
{
    return record(19, 1, QByteArray(1, '\0') + le16(quint16(name.size())) + textUnits(name));
}

// The face ids come first, Hangul before Latin, and zeros fill the record up to offset 42. Size is
// at 42, properties at 46 and colour at 52, which makes 56 bytes in all.
static QByteArray charShape(quint16 hangul, quint16 latin, qint32 size, quint32 props, quint32 colour)
{
    QByteArray data = le16(hangul) + le16(latin) + QByteArray(10, '\0');
    data.append(QByteArray(42 - data.size(), '\0'));
    data += le32(quint32(size)) + le32(props) + QByteArray(2, '\0') + le32(colour);
    return record(21, 1, data);
}

void TestBxHwpParser::docInfoCharShapes()
{
    // The counts say two Hangul fonts and one Latin font, and the names follow in that order. Ids
    // start from 0 within each script, so Hangul 1 is the second name and Latin 0 is the third.
    const QByteArray docInfo = record(17, 0, le32(0) + le32(2) + le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0))
                               + faceName(QStringLiteral("함초롬돋움")) + faceName(QStringLiteral("바탕"))
                               + faceName(QStringLiteral("Arial"))
                               + charShape(1, 0, 950, 0x3, 0x00332211) + charShape(2, 0, 0, 0x4, 0)
                               + charShape(0, 0, 100001, 0, 0) + record(21, 1, QByteArray(55, '\0'));
    const std::vector<BxCharFormat> formats = parseCharShapes(docInfo);
    // Four shape records give three formats: the last has 55 bytes, one fewer than needed, and is
    // skipped.
    QCOMPARE(formats.size(), size_t(3));
    QCOMPARE(formats[0].fontFamily, QStringLiteral("바탕"));
    QCOMPARE(formats[0].latinFontFamily, QStringLiteral("Arial"));
    // 950 hundredths of a point. Of the properties 0x3, bit 0 is italic and bit 1 is bold.
    QCOMPARE(formats[0].fontSize, 9.5);
    QVERIFY(formats[0].italic && formats[0].bold);
    // The lowest byte of the stored colour is red, so 0x00332211 reads as red 11, green 22, blue
    // 33.
    QCOMPARE(formats[0].color, QColor(0x11, 0x22, 0x33));
    QVERIFY(formats[1].fontFamily.isEmpty()); // id 2 is not below the Hangul count
    QCOMPARE(formats[1].underline, 1);
    // 100001 would be just over 1000 pt, which is out of range, so the size becomes 10.
    QCOMPARE(formats[2].fontSize, 10.0);
}

void TestBxHwpParser::docInfoParaShapes()
{
    // Bit 2 gives the alignment field the value 1, which is left, and bit 19 asks for the page
    // break. Bits 7 and 8 lead to the wordWrap of 0 and the snapToGrid=1 checked below.
    const quint32 props = (1u << 2) | (1u << 7) | (1u << 8) | (1u << 19);
    const QByteArray docInfo = record(25, 1, le32(props) + le32(2000) + le32(500000000) + le32(0) + le32(0)
                                                 + le32(0) + le32(160))
                               + record(25, 1, QByteArray(27, '\0'));
    const std::vector<BxParaFormat> formats = parseParaShapes(docInfo);
    QCOMPARE(formats.size(), size_t(1));
    QCOMPARE(formats[0].alignment, 0);
    QVERIFY(formats[0].pageBreakBefore);
    QCOMPARE(formats[0].wordWrap, 0);
    // Indents count 200 units to the point here, not 100, so 2000 is 10 pt. The right indent of
    // 500000000 is out of range and becomes 0.
    QCOMPARE(formats[0].leftIndent, 10.0);
    QCOMPARE(formats[0].rightIndent, 0.0);
    QCOMPARE(formats[0].lineSpacingMode, 4);
    // The stored 160 is a percentage and is kept as a factor.
    QCOMPARE(formats[0].lineSpacingValue, 1.6);
    QCOMPARE(formats[0].paraShapeRaw,
             QStringLiteral("condense=0|fontLineHeight=0|snapToGrid=1|vertical=BASELINE|"
                            "breakLatinWord=KEEP_WORD|breakNonLatinWord=KEEP_WORD|widowOrphan=0"));
}

void TestBxHwpParser::docInfoParaShapeAlignment_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("betweenWords");
    // The format's table: justify, left, right, centre, distribute, divide.
    QTest::newRow("justify") << 0u << 3 << false;
    QTest::newRow("left") << 1u << 0 << false;
    QTest::newRow("right") << 2u << 2 << false;
    QTest::newRow("centre") << 3u << 1 << false;
    QTest::newRow("distribute") << 4u << 4 << false;
    // Divide and distribute both end up as alignment 4. Only the horizontal=DISTRIBUTE_SPACE entry
    // in the raw text tells them apart, so it must appear for this row and no other.
    QTest::newRow("divide") << 5u << 4 << true;
    QTest::newRow("undefined 6") << 6u << 0 << false;
    QTest::newRow("undefined 7") << 7u << 0 << false;
}

void TestBxHwpParser::docInfoParaShapeAlignment()
{
    QFETCH(quint32, stored);
    QFETCH(int, alignment);
    QFETCH(bool, betweenWords);
    const quint32 props = (stored << 2) | (3u << 20); // vertical BOTTOM beside it
    // The 24 zero bytes bring the record to the 28 it needs in order to be read.
    const std::vector<BxParaFormat> formats = parseParaShapes(record(25, 1, le32(props) + QByteArray(24, '\0')));
    QCOMPARE(formats.size(), size_t(1));
    QCOMPARE(formats[0].alignment, alignment);
    const QStringList raw = formats[0].paraShapeRaw.split(QLatin1Char('|'));
    QCOMPARE(raw.contains(QStringLiteral("horizontal=DISTRIBUTE_SPACE")), betweenWords);
    QVERIFY(raw.contains(QStringLiteral("vertical=BOTTOM")));
}

// regression: inflation stops at its cap however far the stream expands.
void TestBxHwpParser::inflationIsCapped()
{
    const QByteArray big(4 * 1048576, 'q');
    const QByteArray packed = deflateRawBytes(big);
    QCOMPARE(inflateRaw(packed), big);
    // Reaching the cap returns the data up to that point, exactly 100000 bytes, and not an empty
    // result.
    QCOMPARE(inflateRaw(packed, 100000).size(), 100000);
    // Input that ends too early also yields whatever could be inflated before the end.
    QCOMPARE(inflateRaw(packed.left(packed.size() / 2)).isEmpty(), false);
    QVERIFY(inflateRaw(QByteArray("not deflate at all")).size() < 100);
}

void TestBxHwpParser::mutatedRecordsNeverCrash()
{
    // Covers a merged cell with a size, nested text, shape ranges and a line segment, so that
    // random changes hit many kinds of record.
    QByteArray good = paragraph(0, QStringLiteral("before")) + tableControl(1) + tableRecord(2, 2, 2)
                      + cellHeader(2, 0, 0, 2, 2, 7200, 2000) + paragraph(2, QStringLiteral("cell"))
                      + record(68, 2, le32(0) + le32(1) + le32(2) + le32(0))
                      + record(69, 2, lineSeg(0, 1000, 200, 600)) + paragraph(0, QStringLiteral("after"));
    const std::vector<BxCharFormat> formats(3);
    QRandomGenerator random(1214);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + int(random.bounded(6));
        for (int i = 0; i < flips; ++i)
            bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
        BxSection section = decode(bytes, formats);
        // Each block has to come from a record with a header of at least four bytes, so more
        // blocks than bytes would mean that damaged sizes are creating content.
        QVERIFY(section.blockCount() <= bytes.size());
    }
}

void TestBxHwpParser::characterShapeRangesCostLinearWork()
{
    // Pairs that go back to the start of the text again and again: each one
    // would copy the whole text, so the work grew with text times pairs.
    const std::vector<BxCharFormat> formats(2);
    // Text length and number of pairs both grow with n, so work of text times pairs would grow
    // with the square of n and push the ratio over the limit.
    const auto step = [&formats](int n) {
        QByteArray pairs;
        // The starts alternate between 0 and n, the end of the text, so every second pair goes
        // back to the beginning.
        for (int i = 0; i < n; ++i)
            pairs += le32(i % 2 ? quint32(n) : 0) + le32(quint32(i % 2));
        const QByteArray bytes = paragraph(0, QString(n, QLatin1Char('a'))) + record(68, 0, pairs);
        // The records are built before the clock starts, so only decoding is measured.
        return BxGrowth::nanoseconds([&] { decode(bytes, formats); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 2000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // Ranges that do follow on from each other still split the text.
    const QByteArray split = paragraph(0, QStringLiteral("HelloWorld"))
                             + record(68, 0, le32(0) + le32(0) + le32(5) + le32(1));
    BxSection section = decode(split, formats);
    QCOMPARE(paragraphAt(section.blocks, 0)->runs.size(), 2);
}

void TestBxHwpParser::repeatedCellMergesCostLinearWork()
{
    // The same merge of the whole table, stated once per row: each one
    // walked every cell again.
    const auto step = [](int n) {
        QByteArray bytes = paragraph(0, QStringLiteral("holder")) + tableControl(1) + tableRecord(2, n, 20);
        // Each of the n headers merges all n * 20 cells. Walking them every time would cost 20 * n
        // * n steps.
        for (int i = 0; i < n; ++i)
            bytes += cellHeader(2, 0, 0, n, 20);
        return BxGrowth::nanoseconds([&] { decode(bytes); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 300, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // Two merges start at the same cell. The first one, 2 by 2, stays, and the later 3 by 3 has no
    // effect on the spans.
    const QByteArray once = paragraph(0, QStringLiteral("holder")) + tableControl(1) + tableRecord(2, 3, 3)
                            + cellHeader(2, 0, 0, 2, 2) + cellHeader(2, 0, 0, 3, 3);
    BxSection section = decode(once);
    const auto *table = static_cast<const BxTable *>(section.blocks.back().get());
    QCOMPARE(table->cellAt(0, 0)->rowSpan, 2);
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    QCOMPARE(table->cellAt(1, 1)->rowSpan, 0);
}

void TestBxHwpParser::fuzzFindingsStayWithinTheBudget_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("wholeFile");
    // Whole files, and single section record streams as they stand after
    // inflation.
    for (const char *folder : { "fuzz_hwp", "fuzz_hwp_section" }) {
        const QDir dir(QStringLiteral(BX_TEST_DATA_DIR "/../fuzz/regressions/") + QLatin1String(folder));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        // Without this check an empty or missing folder would leave the test with no rows of that
        // kind, and nobody would notice.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << dir.filePath(file) << (qstrcmp(folder, "fuzz_hwp") == 0);
    }
}

// Inputs the fuzzer found slow (seconds under its sanitizers on a loaded
// machine): each asks for large tables, the section streams for 160,000
// cells in about 200 bytes. Reading them ends with the cells inside the
// document budget.
void TestBxHwpParser::fuzzFindingsStayWithinTheBudget()
{
    QFETCH(QString, path);
    QFETCH(bool, wholeFile);
    std::optional<BxDocument> document;
    if (wholeFile) {
        BxHwpParser parser;
        document = parser.open(path);
        // Refusing the file is a valid outcome; the limits below matter only for a document that
        // was opened.
        if (!document)
            return;
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Four default formats in each table, so that small shape ids in the stream point at an
        // entry.
        const std::vector<BxCharFormat> chars(4);
        const std::vector<BxParaFormat> paras(4);
        // parseSection is called directly here, without BxHwpParser::open, so the test has to set
        // up the budget itself, and before the first record is read.
        BxDocumentBudget budget;
        document.emplace();
        parseSection(file.readAll(), document->addSection(), chars, paras);
    }
    // Counts what the finished document really contains, so the check does not depend on the
    // budget's own bookkeeping.
    const BxBudget::Counts counts = BxBudget::count(*document);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
    QVERIFY(counts.paragraphs <= BxDocumentBudget::MaxParagraphs);
}

QTEST_GUILESS_MAIN(TestBxHwpParser)
#include "tst_bxhwpparser.moc"
