// A column control holds more than the count and gap the model takes from
// it: the width of each column, a line between them, the layout. A save
// writes each control back as read while its count and gap stand, the one
// opening a section and those later in it alike; once the user sets other
// columns, the control says what the user set. Each case reads a small
// package of our own making.

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// Three columns of unequal widths, as Hancom writes them.
const QByteArray SectionColumns =
    "<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"3\" sameSz=\"0\" sameGap=\"0\">"
    "<hp:colSz width=\"6552\" gap=\"873\"/><hp:colSz width=\"12234\" gap=\"873\"/>"
    "<hp:colSz width=\"12236\" gap=\"0\"/></hp:colPr>";
// Two columns of unequal widths with a line between them, further on.
const QByteArray LaterColumns =
    "<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"2\" sameSz=\"0\" sameGap=\"850\">"
    "<hp:colLine type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
    "<hp:colSz width=\"20000\" gap=\"850\"/><hp:colSz width=\"21670\" gap=\"0\"/></hp:colPr>";

QByteArray textRun(const QByteArray &text)
{
    return "<hp:run charPrIDRef=\"0\"><hp:t>" + text + "</hp:t></hp:run>";
}

QByteArray sectionFixture()
{
    return fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:ctrl>"
                             + SectionColumns + "</hp:ctrl></hp:run>" + textRun("First"),
                         1)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:ctrl>" + LaterColumns
                               + "</hp:ctrl><hp:t>Second</hp:t></hp:run>",
                           2)
        + fixtureParagraph(textRun("After"), 3));
}

// Every column control of a section part, in order, canonical.
QStringList columnControls(const QByteArray &part)
{
    QStringList controls;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"colPr")
            controls.append(BxCanonicalXml::canonicalElement(reader));
    }
    return reader.hasError() ? QStringList{reader.errorString()} : controls;
}

QString canonical(const QByteArray &element)
{
    return columnControls(fixtureBareSection(element)).value(0);
}

enum class Change { None, SectionCount, SectionGap, LaterCount };

// A one-cell table, as Hancom writes one, whose paragraph opens with a
// column control of its own (as a paragraph pasted into a cell keeps it).
QByteArray tableWithColumnsInACell()
{
    return "<hp:run charPrIDRef=\"0\"><hp:tbl id=\"1\" zOrder=\"0\" numberingType=\"TABLE\" "
           "textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" "
           "pageBreak=\"CELL\" repeatHeader=\"1\" rowCnt=\"1\" colCnt=\"1\" cellSpacing=\"0\" "
           "borderFillIDRef=\"1\" noAdjust=\"0\">"
           "<hp:sz width=\"20000\" widthRelTo=\"ABSOLUTE\" height=\"1000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
           "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
           "vertOffset=\"0\" horzOffset=\"0\"/>"
           "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
           "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr>"
           "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
           "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
           "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
           "hasTextRef=\"0\" hasNumRef=\"0\">"
           + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:ctrl>" + LaterColumns
                                  + "</hp:ctrl><hp:t>Cell</hp:t></hp:run>",
                              5)
           + "</hp:subList><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
             "<hp:cellSz width=\"20000\" height=\"1000\"/>"
             "<hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc></hp:tr></hp:tbl>"
             "<hp:t/></hp:run>";
}

// A rectangle floating beside "Box" whose text box's paragraph opens with
// a column control of its own.
QByteArray textBoxWithColumns()
{
    Rectangle box;
    box.id = "21";
    box.zOrder = "1";
    box.instid = "121";
    box.width = 20000;
    box.height = 6000;
    box.shadow = false;
    box.drawText = "<hp:drawText lastWidth=\"20000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:ctrl>" + LaterColumns
                                          + "</hp:ctrl><hp:t>Cell</hp:t></hp:run>",
                                      5)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    box.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                  "horzOffset=\"0\"";
    return "<hp:run charPrIDRef=\"0\">" + rectangleMarkup(box) + "<hp:t>Box</hp:t></hp:run>";
}

} // namespace

class TestHwpxColumnsAsRead : public QObject
{
    Q_OBJECT

private slots:
    void columnControlsAsSet_data();
    void columnControlsAsSet();
    void columnControlInACellOrBoxStaysWithItsParagraph_data();
    void columnControlInACellOrBoxStaysWithItsParagraph();
};

void TestHwpxColumnsAsRead::columnControlsAsSet_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("expected"); // the section's column controls, in order

    const QString section = canonical(SectionColumns);
    const QString later = canonical(LaterColumns);
    QTest::newRow("a word typed later") << Change::None << QStringList{section, later};
    // Columns of one width each, the gap the section holds (its
    // spaceColumns, the control giving none) in HWPUNIT.
    QTest::newRow("section's count set to 2")
        << Change::SectionCount
        << QStringList{canonical("<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"2\" "
                                 "sameSz=\"1\" sameGap=\"1134\"/>"),
                       later};
    QTest::newRow("section's gap set to 20 pt")
        << Change::SectionGap
        << QStringList{canonical("<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"3\" "
                                 "sameSz=\"1\" sameGap=\"2000\"/>"),
                       later};
    QTest::newRow("later count set to 3")
        << Change::LaterCount
        << QStringList{section, canonical("<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"3\" "
                                          "sameSz=\"1\" sameGap=\"850\"/>")};
}

void TestHwpxColumnsAsRead::columnControlsAsSet()
{
    QFETCH(Change, change);
    QFETCH(QStringList, expected);

    const QByteArray source = sectionFixture();
    QCOMPARE(columnControls(source).size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {source}));
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    BxSection *body = model->section(0);
    QVERIFY(body && body->blockCount() == 3);
    QCOMPARE(body->pageSetup.columns, 3);
    QCOMPARE(body->blockAt(1)->extras->columnsFromHere, 2);
    QVERIFY(body->blockAt(2)->type() == BxBlockType::Paragraph);
    auto *after = static_cast<BxParagraph *>(body->blockAt(2));
    QCOMPARE(after->runs.size(), 1);
    after->runs.first().text.prepend(QStringLiteral("New "));
    switch (change) {
    case Change::None:
        break;
    case Change::SectionCount:
        body->pageSetup.columns = 2;
        break;
    case Change::SectionGap:
        body->pageSetup.columnSpacing = 20.0;
        break;
    case Change::LaterCount:
        body->blockAt(1)->extras.ref().columnsFromHere = 3;
        break;
    }
    model->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray written = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(written.contains("New After"));
    QCOMPARE(columnControls(written), expected);
}

// A column control in the paragraph of a table cell or of a text box sets
// no columns of the page; typed into, that paragraph keeps it where it
// stood.
void TestHwpxColumnsAsRead::columnControlInACellOrBoxStaysWithItsParagraph_data()
{
    QTest::addColumn<QByteArray>("holder"); // the runs of paragraph 2, the cell's or box's paragraph in them
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QByteArray>("expected"); // the cell's or box's paragraph's text

    QTest::newRow("typed before the cell's word") << tableWithColumnsInACell() << true << QByteArray("New Cell");
    QTest::newRow("typed after the cell's word") << tableWithColumnsInACell() << false << QByteArray("Cell New");
    QTest::newRow("typed before the text box's word") << textBoxWithColumns() << true << QByteArray("New Cell");
    QTest::newRow("typed after the text box's word") << textBoxWithColumns() << false << QByteArray("Cell New");
}

void TestHwpxColumnsAsRead::columnControlInACellOrBoxStaysWithItsParagraph()
{
    QFETCH(QByteArray, holder);
    QFETCH(bool, atStart);
    QFETCH(QByteArray, expected);

    const QByteArray source = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:ctrl>" + SectionColumns
                             + "</hp:ctrl></hp:run>" + textRun("First"),
                         1)
        + fixtureParagraph(holder, 2));
    QCOMPARE(columnControls(source).size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {source}));
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    BxSection *body = model->section(0);
    QVERIFY(body);
    QCOMPARE(body->pageSetup.columns, 3);
    BxParagraph *paragraph = nullptr;
    for (int b = 0; b < body->blockCount() && !paragraph; ++b) {
        BxBlock *block = body->blockAt(b);
        QCOMPARE(block->extras->columnsFromHere, 0);
        if (block->type() == BxBlockType::Table) {
            BxTableCell *cell = static_cast<BxTable *>(block)->cellAt(0, 0);
            if (cell && cell->blocks.size() == 1 && cell->blocks.front()->type() == BxBlockType::Paragraph)
                paragraph = static_cast<BxParagraph *>(cell->blocks.front().get());
        } else if (block->type() == BxBlockType::Shape) {
            auto *shape = static_cast<BxShape *>(block);
            if (shape->textBlocks.size() == 1)
                paragraph = shape->textBlocks.front().get();
        }
    }
    QVERIFY(paragraph);
    QCOMPARE(paragraph->extras->columnsFromHere, 0);
    QCOMPARE(paragraph->plainText(), QStringLiteral("Cell"));
    if (atStart)
        paragraph->runs.first().text.prepend(QStringLiteral("New "));
    else
        paragraph->runs.last().text.append(QStringLiteral(" New"));
    model->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray written = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY2(written.contains("<hp:t>" + expected + "</hp:t>"), written.constData());
    // The section's columns stand as read; the cell's or box's control
    // stands in its paragraph before its text.
    QCOMPARE(columnControls(written), (QStringList{canonical(SectionColumns), canonical(LaterColumns)}));
    const qsizetype cellStart = written.indexOf("<hp:subList");
    const qsizetype control = written.indexOf("<hp:colPr", cellStart);
    const qsizetype text = written.indexOf("<hp:t>" + expected);
    QVERIFY2(cellStart >= 0 && control > cellStart && text > control, written.constData());
    QVERIFY(written.indexOf("</hp:p>", control) > text);
}

QTEST_MAIN(TestHwpxColumnsAsRead)
#include "tst_hwpxcolumnsasread.moc"
