// Words typed into an empty table cell that has a background, in the
// program's own window, as a user does: a click into the cell and the keys
// of a word. The words take the look of the cell's paragraph, never the
// cell's background as a shading of their own, and the save changes the
// cell's words only. A click anywhere in a cell puts the caret in that cell,
// also below its words, on a later page and in a nested table.

#include <QtTest>

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "bxhwpxfixture.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"
#include "package/bxzip.h"

using namespace BxHwpxFixture;
using namespace BxWindowTesting;

namespace {

// The fixture's head part with a second border fill, 2, whose fill is the
// pink of a sum row (#E8B8B8).
QByteArray shadedCellHeader()
{
    QByteArray header = fixtureHeader(1);
    header.replace("<hh:borderFills itemCnt=\"1\">", "<hh:borderFills itemCnt=\"2\">");
    header.replace("</hh:borderFills>",
                   "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" "
                   "breakCellSeparateLine=\"0\"><hh:leftBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
                   "<hh:rightBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
                   "<hh:topBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
                   "<hh:bottomBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
                   "<hc:fillBrush><hc:winBrush faceColor=\"#E8B8B8\" hatchColor=\"#999999\" alpha=\"0\"/>"
                   "</hc:fillBrush></hh:borderFill></hh:borderFills>");
    return header;
}

QByteArray hwpxCell(int column, const QByteArray &fill, const QByteArray &runs)
{
    return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" borderFillIDRef=\""
           + fill
           + "\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" "
             "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
             "hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
             "merged=\"0\">"
           + runs + "</hp:p></hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(column)
           + "\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/><hp:cellSz width=\"10000\" "
             "height=\"1000\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
}

// "Title", then a table of one row: an empty cell filled pink, and a
// cell holding "Total" without a fill.
QByteArray shadedCellSection()
{
    return fixtureSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:tbl id=\"7\" zOrder=\"1\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" rowCnt=\"1\" "
        "colCnt=\"2\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"20000\" "
        "widthRelTo=\"ABSOLUTE\" height=\"1000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" "
        "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
        "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
        "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:inMargin left=\"510\" right=\"510\" "
        "top=\"141\" bottom=\"141\"/><hp:tr>"
            + hwpxCell(0, "2", "<hp:run charPrIDRef=\"0\"/>") + hwpxCell(1, "1", "<hp:run charPrIDRef=\"0\"><hp:t>Total</hp:t></hp:run>")
            + "</hp:tr></hp:tbl><hp:t/></hp:run>",
        1));
}

// The same table in a Word document: the first cell shaded pink, empty.
QByteArray shadedCellBody()
{
    return "<w:p><w:r><w:t>Title</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr>"
           "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>"
           "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" "
           "w:fill=\"E8B8B8\"/></w:tcPr><w:p/></w:tc>"
           "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Total</w:t></w:r></w:p></w:tc>"
           "</w:tr></w:tbl><w:p/>";
}

// The same table in an OpenDocument text: the first cell's style fills it
// pink.
QHash<QString, QByteArray> shadedCellOdtParts()
{
    return OdtTest::libreOfficeText(
        QStringLiteral("<text:p text:style-name=\"Standard\">Title</text:p><table:table table:name=\"Table1\" "
                       "table:style-name=\"Table1\"><table:table-column table:number-columns-repeated=\"2\"/>"
                       "<table:table-row><table:table-cell table:style-name=\"Table1.A1\" office:value-type=\"string\">"
                       "<text:p text:style-name=\"Standard\"/></table:table-cell><table:table-cell "
                       "office:value-type=\"string\"><text:p text:style-name=\"Standard\">Total</text:p>"
                       "</table:table-cell></table:table-row></table:table><text:p text:style-name=\"Standard\"/>"),
        QStringLiteral("<style:style style:name=\"Table1\" style:family=\"table\"><style:table-properties "
                       "style:width=\"8cm\"/></style:style><style:style style:name=\"Table1.A1\" "
                       "style:family=\"table-cell\"><style:table-cell-properties fo:background-color=\"#e8b8b8\" "
                       "fo:border=\"0.5pt solid #000000\"/></style:style>"));
}

// The fixture's head part with a second border fill, 2, of dashed lines.
QByteArray dashedCellHeader()
{
    QByteArray header = fixtureHeader(1);
    header.replace("<hh:borderFills itemCnt=\"1\">", "<hh:borderFills itemCnt=\"2\">");
    QByteArray sides;
    for (const char *side : {"left", "right", "top", "bottom"})
        sides += "<hh:" + QByteArray(side) + "Border type=\"DASH\" width=\"0.4 mm\" color=\"#000000\"/>";
    header.replace("</hh:borderFills>", "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" "
                                        "breakCellSeparateLine=\"0\">" + sides + "</hh:borderFill></hh:borderFills>");
    return header;
}

// A paragraph of the given words in the body's formats.
QByteArray wordsParagraph(const QByteArray &words)
{
    return "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
           "<hp:run charPrIDRef=\"0\"><hp:t>" + words + "</hp:t></hp:run></hp:p>";
}

// A cell of a table with dashed borders: its paragraphs as they stand, in a
// cell `width` wide and `height` HWPUNIT high (100 to the point) with
// paddings of 1.41 pt above and below, spanning the rows and columns given.
QByteArray formCell(int row, int column, const QByteArray &paragraphs, int width, int height, int rowSpan = 1,
                    int colSpan = 1)
{
    return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
           "borderFillIDRef=\"2\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
           "vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
           "hasTextRef=\"0\" hasNumRef=\"0\">" + paragraphs + "</hp:subList><hp:cellAddr colAddr=\""
           + QByteArray::number(column) + "\" rowAddr=\"" + QByteArray::number(row)
           + "\"/><hp:cellSpan colSpan=\"" + QByteArray::number(colSpan) + "\" rowSpan=\"" + QByteArray::number(rowSpan)
           + "\"/><hp:cellSz width=\"" + QByteArray::number(width) + "\" height=\"" + QByteArray::number(height)
           + "\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
}

// A table as a character of its paragraph: its rows of cells (hwpxCell's),
// `width` wide and `height` high in all, with dashed borders.
QByteArray hwpxTable(int id, const QList<QByteArray> &rows, int columns, int width, int height)
{
    QByteArray trs;
    for (const QByteArray &row : rows)
        trs += "<hp:tr>" + row + "</hp:tr>";
    return "<hp:tbl id=\"" + QByteArray::number(id)
           + "\" zOrder=\"1\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
             "lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"0\" rowCnt=\""
           + QByteArray::number(rows.size()) + "\" colCnt=\"" + QByteArray::number(columns)
           + "\" cellSpacing=\"0\" borderFillIDRef=\"2\" noAdjust=\"0\"><hp:sz width=\"" + QByteArray::number(width)
           + "\" widthRelTo=\"ABSOLUTE\" height=\"" + QByteArray::number(height)
           + "\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" "
             "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
             "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" "
             "right=\"0\" top=\"0\" bottom=\"0\"/><hp:inMargin left=\"510\" right=\"510\" top=\"141\" "
             "bottom=\"141\"/>" + trs + "</hp:tbl>";
}

// A paragraph holding the table, with words before and after it when given.
QByteArray tableParagraph(const QByteArray &table, const QByteArray &before = {}, const QByteArray &after = {})
{
    return "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
           "<hp:run charPrIDRef=\"0\">" + (before.isEmpty() ? QByteArray() : "<hp:t>" + before + "</hp:t>") + table
           + "<hp:t>" + after + "</hp:t></hp:run></hp:p>";
}

// "Title", then a table of two columns whose rows are `rows` (each row its
// two cells' paragraphs), every cell `height` high, with dashed borders.
QByteArray formSection(const QList<QList<QList<QByteArray>>> &rows, int height)
{
    QList<QByteArray> trs;
    for (int r = 0; r < rows.size(); ++r) {
        QByteArray cells;
        for (int c = 0; c < 2; ++c) {
            QByteArray paragraphs;
            for (const QByteArray &words : rows.at(r).at(c))
                paragraphs += wordsParagraph(words);
            cells += formCell(r, c, paragraphs, 15000, height);
        }
        trs.append(cells);
    }
    return fixtureSection(tableParagraph(hwpxTable(8, trs, 2, 30000, height * int(rows.size())))
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
}

// A table of two by two, "<prefix>00" to "<prefix>11", each cell `height` high.
QByteArray innerTable(int id, const QByteArray &prefix, int width, int height)
{
    QList<QByteArray> trs;
    for (int r = 0; r < 2; ++r) {
        QByteArray cells;
        for (int c = 0; c < 2; ++c)
            cells += formCell(r, c, wordsParagraph(prefix + QByteArray::number(r) + QByteArray::number(c)), width / 2,
                              height);
        trs.append(cells);
    }
    return hwpxTable(id, trs, 2, width, 2 * height);
}

// "Title", then a table of two rows and two columns whose first cell holds
// "before", a table of two by two and "after", in paragraphs of their own
// or, `inOneParagraph`, the table among the words of one paragraph.
QByteArray nestedTableSection(bool inOneParagraph)
{
    const QByteArray inner = innerTable(21, "in", 14000, 1500);
    const QByteArray first = inOneParagraph ? tableParagraph(inner, "before", "after")
                                            : wordsParagraph("before") + tableParagraph(inner) + wordsParagraph("after");
    const QList<QByteArray> rows = {
        formCell(0, 0, first, 15000, 6000) + formCell(0, 1, wordsParagraph("beside"), 15000, 6000),
        formCell(1, 0, wordsParagraph("under"), 15000, 1500) + formCell(1, 1, wordsParagraph("corner"), 15000, 1500),
    };
    return fixtureSection(tableParagraph(hwpxTable(20, rows, 2, 30000, 7500))
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
}

// "Title", then a table of three by three with merged cells: "wide" over
// the first two columns of the first row, "tall" over the last column's
// second and third rows.
QByteArray mergedCellsSection()
{
    const int w = 10000;
    const int h = 2000;
    const QList<QByteArray> rows = {
        formCell(0, 0, wordsParagraph("wide"), 2 * w, h, 1, 2) + formCell(0, 2, wordsParagraph("c02"), w, h),
        formCell(1, 0, wordsParagraph("c10"), w, h) + formCell(1, 1, wordsParagraph("c11"), w, h)
            + formCell(1, 2, wordsParagraph("tall"), w, 2 * h, 2, 1),
        formCell(2, 0, wordsParagraph("c20"), w, h) + formCell(2, 1, wordsParagraph("c21"), w, h),
    };
    return fixtureSection(tableParagraph(hwpxTable(30, rows, 3, 3 * w, 3 * h))
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
}

// "Title", then a table of four columns and two rows of empty cells, each
// 104.88 pt wide with paddings of 5.1 pt and as short as its line lets it
// be, as forms leave them to be filled.
QByteArray emptyCellsSection()
{
    const QByteArray empty = "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
                             "merged=\"0\"><hp:run charPrIDRef=\"0\"/></hp:p>";
    QList<QByteArray> rows;
    for (int r = 0; r < 2; ++r) {
        QByteArray cells;
        for (int c = 0; c < 4; ++c)
            cells += formCell(r, c, empty, 10488, 282);
        rows.append(cells);
    }
    return fixtureSection(tableParagraph(hwpxTable(40, rows, 4, 4 * 10488, 2 * 282))
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
}

// The same nested table in a Word document, and merged cells there.
QByteArray docxCell(const QByteArray &content, const QByteArray &properties = {})
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"2400\" w:type=\"dxa\"/>" + properties + "</w:tcPr>" + content + "</w:tc>";
}

QByteArray docxWords(const QByteArray &words)
{
    return "<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>";
}

QByteArray docxTable(const QList<QByteArray> &rows, int columns)
{
    QByteArray grid;
    for (int c = 0; c < columns; ++c)
        grid += "<w:gridCol w:w=\"2400\"/>";
    QByteArray trs;
    for (const QByteArray &row : rows)
        trs += "<w:tr>" + row + "</w:tr>";
    return "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(2400 * columns)
           + "\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"dashed\" w:sz=\"4\"/><w:left w:val=\"dashed\" "
             "w:sz=\"4\"/><w:bottom w:val=\"dashed\" w:sz=\"4\"/><w:right w:val=\"dashed\" w:sz=\"4\"/>"
             "<w:insideH w:val=\"dashed\" w:sz=\"4\"/><w:insideV w:val=\"dashed\" w:sz=\"4\"/></w:tblBorders>"
             "</w:tblPr><w:tblGrid>" + grid + "</w:tblGrid>" + trs + "</w:tbl>";
}

QByteArray docxNestedBody()
{
    const QByteArray inner = docxTable({docxCell(docxWords("in00")) + docxCell(docxWords("in01")),
                                        docxCell(docxWords("in10")) + docxCell(docxWords("in11"))},
                                       2);
    return docxWords("Title")
           + docxTable({docxCell(docxWords("before") + inner + docxWords("after")) + docxCell(docxWords("beside")),
                        docxCell(docxWords("under")) + docxCell(docxWords("corner"))},
                       2)
           + docxWords("After");
}

QByteArray docxMergedBody()
{
    const QByteArray restart = "<w:vMerge w:val=\"restart\"/>";
    return docxWords("Title")
           + docxTable({docxCell(docxWords("wide"), "<w:gridSpan w:val=\"2\"/>") + docxCell(docxWords("c02")),
                        docxCell(docxWords("c10")) + docxCell(docxWords("c11")) + docxCell(docxWords("tall"), restart),
                        docxCell(docxWords("c20")) + docxCell(docxWords("c21")) + docxCell("<w:p/>", "<w:vMerge/>")},
                       3)
           + docxWords("After");
}

} // namespace

class TestBxTypingInCells : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wordsTypedInAShadedCellTakeTheParagraphsLook_data();
    void wordsTypedInAShadedCellTakeTheParagraphsLook();
    void clickLandsInTheCellUnderIt_data();
    void clickLandsInTheCellUnderIt();
    void clickOnEveryCellsWordsLandsThere_data();
    void clickOnEveryCellsWordsLandsThere();
    void clickAcrossACellLandsThere_data();
    void clickAcrossACellLandsThere();
    void wordsTypedInATemplatesTableKeepTheirFace_data();
    void wordsTypedInATemplatesTableKeepTheirFace();

private:
    void clickOn(QObject *item);
    QString hwpxFixture(const char *name, const QByteArray &section);
    QString docxFixture(const char *name, const QByteArray &body);
    QTemporaryDir m_fixtures;
};

// A one-section HWPX of the given section, its cells' borders dashed.
QString TestBxTypingInCells::hwpxFixture(const char *name, const QByteArray &section)
{
    const QString path = m_fixtures.filePath(QString::fromLatin1(name) + QStringLiteral(".hwpx"));
    QFile::remove(path);
    if (!packFixture(path, {section}, {}, dashedCellHeader()))
        qWarning("could not pack %s", name);
    return path;
}

QString TestBxTypingInCells::docxFixture(const char *name, const QByteArray &body)
{
    return DocxTest::writeFixture(m_fixtures.filePath(QString::fromLatin1(name) + QStringLiteral(".docx")), body);
}

void TestBxTypingInCells::initTestCase()
{
    useOwnHome();
    QVERIFY(m_fixtures.isValid());
}

void TestBxTypingInCells::cleanup()
{
    closeWindow();
}

void TestBxTypingInCells::wordsTypedInAShadedCellTakeTheParagraphsLook_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("part");     // the body part
    QTest::addColumn<QString>("typed");    // how the typed word stands in it
    QTest::addColumn<QString>("looks");    // the part of character formats, when not the body part
    QTest::addColumn<bool>("returnFirst"); // Return pressed in the empty cell before the word

    const QString hwpx = m_fixtures.filePath(QStringLiteral("cell.hwpx"));
    QVERIFY(packFixture(hwpx, {shadedCellSection()}, {}, shadedCellHeader()));
    // The empty run's character property, 0, is the body's: no other one
    // is added to the head part for the typed word.
    QTest::newRow("hwpx") << hwpx << QStringLiteral("Contents/section0.xml")
                          << QStringLiteral("<hp:run charPrIDRef=\"0\"><hp:t>Pennix</hp:t></hp:run>")
                          << QStringLiteral("Contents/header.xml") << false;
    QTest::newRow("hwpx, after Return") << hwpx << QStringLiteral("Contents/section0.xml")
                                        << QStringLiteral("<hp:run charPrIDRef=\"0\"><hp:t>Pennix</hp:t></hp:run>")
                                        << QStringLiteral("Contents/header.xml") << true;

    const QString docx = m_fixtures.filePath(QStringLiteral("cell.docx"));
    DocxTest::writeFixture(docx, shadedCellBody());
    // The empty paragraph states no run properties: neither does the word.
    QTest::newRow("docx") << docx << QStringLiteral("word/document.xml")
                          << QStringLiteral("<w:r>\\s*<w:t>Pennix</w:t>\\s*</w:r>") << QString() << false;
    QTest::newRow("docx, after Return") << docx << QStringLiteral("word/document.xml")
                                        << QStringLiteral("<w:r>\\s*<w:t>Pennix</w:t>\\s*</w:r>") << QString() << true;

    const QString odt = m_fixtures.filePath(QStringLiteral("cell.odt"));
    QVERIFY(zipParts(shadedCellOdtParts(), odt));
    QTest::newRow("odt") << odt << QStringLiteral("content.xml") << QStringLiteral("<text:p text:style-name=\"Standard\">Pennix</text:p>")
                         << QString() << false;
}

// A click into the empty pink cell, (Return,) "Pennix" key by key, Ctrl+S: the word
// carries no background of its own in the window, and the saved word
// stands in the cell bare, with the paragraph's look; the background
// stays the cell's, stated once as before.
void TestBxTypingInCells::wordsTypedInAShadedCellTakeTheParagraphsLook()
{
    QFETCH(QString, source);
    QFETCH(QString, part);
    QFETCH(QString, typed);
    QFETCH(QString, looks);
    QFETCH(bool, returnFirst);
    QTemporaryDir temp;
    const QString path = temp.filePath(QFileInfo(source).fileName());
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    // A background stated anywhere, and the character formats there are.
    static const QRegularExpression shading(QStringLiteral("w:shd |fo:background-color=|faceColor=|shadeColor=\"#"));
    static const QRegularExpression charFormats(QStringLiteral("<hh:charPr |style:family=\"text\"|<w:rPr>"));
    const QString sourceText = QString::fromUtf8(before.value(part) + before.value(looks));

    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    QTextTable *table = firstTable(text);
    QVERIFY(table);
    const QTextBlock cell = table->cellAt(0, 0).firstCursorPosition().block();
    QVERIFY(cell.isValid());
    QCOMPARE(cell.text(), QString());
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
    const QRectF box = layouter->blockBoundingRect(cell);
    const QPointF click = windowPointOf(m_canvas, QPointF(box.left() + 4, box.center().y() + layouter->topMargin()));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click.toPoint());
    QVERIFY(m_canvas->property("isInTable").toBool());
    QCOMPARE(m_canvas->property("activeTableRow").toInt(), 0);
    QCOMPARE(m_canvas->property("activeTableCol").toInt(), 0);
    if (returnFirst)
        QTest::keyClick(m_window, Qt::Key_Return);
    for (const QChar ch : QStringLiteral("Pennix"))
        QTest::keyClick(m_window, ch.toLatin1());

    const QTextCursor word = text->find(QStringLiteral("Pennix"));
    QVERIFY(!word.isNull());
    QCOMPARE(word.block().blockNumber(), cell.blockNumber() + (returnFirst ? 1 : 0));
    QVERIFY2(!word.charFormat().hasProperty(QTextFormat::BackgroundBrush),
             qPrintable(word.charFormat().background().color().name()));

    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));
    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QString savedText = QString::fromUtf8(saved.value(part) + saved.value(looks));
    QVERIFY2(savedText.contains(QRegularExpression(typed)), saved.value(part).constData());
    QCOMPARE(savedText.count(shading), sourceText.count(shading));
    QCOMPARE(savedText.count(charFormats), sourceText.count(charFormats));
}

void TestBxTypingInCells::clickLandsInTheCellUnderIt_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("row");      // the cell clicked
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("below"); // points below the top of the cell's first line
    QTest::addColumn<QString>("typed"); // the cell's first paragraph after "x" is typed

    // The second cell's three lines make the row taller than the first
    // cell's one line: a click below "a" but inside its cell.
    const QList<QList<QList<QByteArray>>> tall = {{{"a"}, {"b1", "b2", "b3"}}, {{"c"}, {"d"}}};
    QTest::newRow("below the words of a cell in a row that another cell makes taller")
        << formSection(tall, 1000) << 0 << 0 << 30.0 << QStringLiteral("ax");
    QTest::newRow("on the words of the cell below it") << formSection(tall, 1000) << 1 << 0 << 6.0
                                                       << QStringLiteral("cx");
    // Rows of 30 pt, each cell one line: a click low in a row.
    const QList<QList<QList<QByteArray>>> spaced = {{{"a"}, {"b"}}, {{"c"}, {"d"}}, {{"e"}, {"f"}}};
    QTest::newRow("low in a dashed-border row of fixed height, first column")
        << formSection(spaced, 3000) << 1 << 0 << 24.0 << QStringLiteral("cx");
    QTest::newRow("low in a dashed-border row of fixed height, second column")
        << formSection(spaced, 3000) << 2 << 1 << 24.0 << QStringLiteral("fx");
    // Forty rows of 30 pt run onto a second page: a click low in a row there.
    QList<QList<QList<QByteArray>>> long_;
    for (int r = 0; r < 40; ++r)
        long_.append({{"r" + QByteArray::number(r)}, {"s" + QByteArray::number(r)}});
    QTest::newRow("low in a row on the table's second page")
        << formSection(long_, 3000) << 33 << 0 << 24.0 << QStringLiteral("r33x");
}

// A click in the cell just after its first line's words, "x": the letter
// stands at the end of that line.
void TestBxTypingInCells::clickLandsInTheCellUnderIt()
{
    QFETCH(QByteArray, section);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(double, below);
    QFETCH(QString, typed);
    const QString path = m_fixtures.filePath(QStringLiteral("form.hwpx"));
    QFile::remove(path);
    QVERIFY(packFixture(path, {section}, {}, dashedCellHeader()));
    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    QTextTable *table = firstTable(text);
    QVERIFY(table);
    const QTextBlock cell = table->cellAt(row, column).firstCursorPosition().block();
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
    const QRectF box = layouter->blockBoundingRect(cell);
    const QTextLine first = cell.layout()->lineAt(0);
    const QPointF at(box.left() + first.naturalTextWidth() + 2,
                     box.top() + layouter->topMargin() + first.y() + below);
    // A place below the view is brought into it as a user does, with the
    // end of the document.
    if (!m_canvas->contains(m_canvas->mapFromScene(windowPointOf(m_canvas, at)))) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(m_canvas->contains(m_canvas->mapFromScene(windowPointOf(m_canvas, at))));
    }
    const QPointF click = windowPointOf(m_canvas, at);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click.toPoint());
    QTest::keyClick(m_window, 'x');
    QTRY_COMPARE(table->cellAt(row, column).firstCursorPosition().block().text(), typed);
}

void TestBxTypingInCells::clickOnEveryCellsWordsLandsThere_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("corpusFile"); // instead of a fixture, in the corpus

    const auto hwpx = [this](const char *name, const QByteArray &section) { return hwpxFixture(name, section); };
    const auto docx = [this](const char *name, const QByteArray &body) { return docxFixture(name, body); };
    QTest::newRow("hwpx: a nested table between paragraphs of its cell")
        << hwpx("nested", nestedTableSection(false)) << QString();
    QTest::newRow("hwpx: a nested table among the words of its paragraph")
        << hwpx("nestedamongwords", nestedTableSection(true)) << QString();
    QTest::newRow("hwpx: merged cells") << hwpx("merged", mergedCellsSection()) << QString();
    QList<QList<QList<QByteArray>>> long_;
    for (int r = 0; r < 40; ++r)
        long_.append({{"r" + QByteArray::number(r)}, {"s" + QByteArray::number(r)}});
    QTest::newRow("hwpx: a dashed table under a title, across two pages")
        << hwpx("long", formSection(long_, 3000)) << QString();
    QTest::newRow("docx: a nested table between paragraphs of its cell") << docx("nested", docxNestedBody()) << QString();
    QTest::newRow("docx: merged cells") << docx("merged", docxMergedBody()) << QString();
    for (const char *file : {"hwpx/testFile_reader_writer_SimpleTable.hwpx", "hwpx/testFile_tool_finder_TestFinder.hwpx",
                             "hwpx/testFile_tool_textextractor_Table.hwpx", "docx/test_docx_tables.docx",
                             "docx/test_docx_table_variable_width.docx", "docx/test_command_9358.docx"})
        QTest::newRow(file) << QString() << QString::fromLatin1(file);
}

// A click in the middle of the words of the first line of every paragraph
// of every cell (an empty one's in the middle of its line), nested tables'
// cells and the words after a nested table included, puts the caret in
// that paragraph: not on the empty line after the nested table, nor on a
// column's line that a merged cell hides, nor on a border close beside.
void TestBxTypingInCells::clickOnEveryCellsWordsLandsThere()
{
    QFETCH(QString, path);
    QFETCH(QString, corpusFile);
    if (!corpusFile.isEmpty()) {
        path = QStringLiteral(BX_CORPUS_DIR "/") + corpusFile;
        if (!QFile::exists(path))
            BX_CORPUS_MISSING("the corpus's documents with tables are not here");
    }
    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    // The point's place in the canvas, taken anew as the view scrolls.
    const auto inView = [this](const QPointF &at) {
        return m_canvas->mapFromScene(windowPointOf(m_canvas, at)).y();
    };
    int clicked = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        // An empty line that only keeps a nested table apart is not drawn.
        if (!QTextCursor(block).currentTable() || !block.layout() || block.layout()->lineCount() == 0
            || (block.length() <= 1 && block.blockFormat().hasProperty(brixo::Doc::BxExtendedDocument::BxStructuralSpacer)))
            continue;
        const QTextLine first = block.layout()->lineAt(0);
        const QRectF words = rangeRect(m_canvas, block.position() + first.textStart(),
                                       block.position() + first.textStart() + first.textLength());
        // An empty paragraph is clicked in the middle of its line.
        const bool empty = block.text().trimmed().isEmpty();
        if (!empty && words.width() < 2)
            continue;
        auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
        const QPointF at(empty ? layouter->blockBoundingRect(block).center().x() : words.center().x(),
                         words.center().y());
        // Brought into the view as a user does, the caret taken a line at a
        // time towards it.
        for (int line = 0; line < 400; ++line) {
            const qreal y = inView(at);
            if (y > 10 && y < m_canvas->height() - 10)
                break;
            QTest::keyClick(m_window, y <= 10 ? Qt::Key_Up : Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        BxQmlHarness::settle(m_window);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, at).toPoint());
        QTextCursor caret(text);
        caret.setPosition(m_canvas->cursorOffset());
        QVERIFY2(caret.block() == block, qPrintable(QStringLiteral("a click on \"%1\" put the caret in \"%2\"")
                                                       .arg(block.text(), caret.block().text())));
        ++clicked;
    }
    QVERIFY(clicked > 0);
}

void TestBxTypingInCells::clickAcrossACellLandsThere_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("corpusFile"); // instead of a fixture, in the corpus
    QTest::addColumn<int>("row");            // the cell clicked, of the document's last table
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("across");         // Qt::AlignLeft: 5 pt right of its left line, AlignRight: 5 pt
                                             // left of its right line, AlignHCenter: its middle
    QTest::addColumn<double>("down");        // where down its first line: 0 its top, 1 its foot

    const auto hwpx = [this](const char *name, const QByteArray &section) { return hwpxFixture(name, section); };
    const auto docx = [this](const char *name, const QByteArray &body) { return docxFixture(name, body); };
    struct Kind
    {
        const char *name;
        QString path;
        QString corpusFile;
        int row;
        int column;
    };
    const QList<Kind> kinds = {
        {"hwpx: empty cells", hwpx("emptycells", emptyCellsSection()), QString(), 1, 1},
        {"hwpx: cells with words", hwpx("words", formSection({{{"a"}, {"b"}}, {{"c"}, {"d"}}}, 1000)), QString(), 1, 0},
        {"hwpx: a cell merged across columns", hwpx("merged", mergedCellsSection()), QString(), 0, 0},
        {"docx: a cell merged across rows", docx("merged", docxMergedBody()), QString(), 1, 2},
        {"TestFinder's last table", QString(), QStringLiteral("hwpx/testFile_tool_finder_TestFinder.hwpx"), 2, 2},
    };
    // High on the line, its middle, low on it: in a row hardly taller than
    // its line, within 4 pt of the row's lines.
    const QList<QPair<const char *, int>> across = {{"near the left line", Qt::AlignLeft},
                                                    {"in the middle", Qt::AlignHCenter},
                                                    {"near the right line", Qt::AlignRight}};
    const QList<QPair<const char *, double>> down = {{"high on its line", 0.15}, {"mid-line", 0.5},
                                                     {"low on its line", 0.85}};
    for (const Kind &kind : kinds) {
        for (const auto &[place, x] : across) {
            for (const auto &[height, y] : down)
                QTest::addRow("%s, %s, %s", kind.name, place, height)
                    << kind.path << kind.corpusFile << kind.row << kind.column << x << y;
        }
    }
}

// A click anywhere on the line of a cell's first paragraph, 5 pt inside
// the cell's left or right line included (in its padding, past the end of
// its words), and high or low on the line in a row hardly taller than it,
// puts the caret in that paragraph, from wherever it stood: at the start of
// its words left of them, at their end right of them.
void TestBxTypingInCells::clickAcrossACellLandsThere()
{
    QFETCH(QString, path);
    QFETCH(QString, corpusFile);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, across);
    QFETCH(double, down);
    if (!corpusFile.isEmpty()) {
        path = QStringLiteral(BX_CORPUS_DIR "/") + corpusFile;
        if (!QFile::exists(path))
            BX_CORPUS_MISSING("the corpus's documents with tables are not here");
    }
    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
    QTextTable *table = nullptr;
    for (QTextBlock b = text->begin(); b.isValid(); b = b.next()) {
        if (QTextTable *t = QTextCursor(b).currentTable(); t && t->parentFrame() == text->rootFrame())
            table = t;
    }
    QVERIFY(table);
    const QTextBlock cell = table->cellAt(row, column).firstCursorPosition().block();
    const QRectF box = layouter->tableLayout(table).cellRects.value({row, column});
    QVERIFY(box.isValid());
    const QTextLine line = cell.layout()->lineAt(0);
    const QRectF words = rangeRect(m_canvas, cell.position(), cell.position() + line.textLength());
    const double x = across == Qt::AlignLeft ? box.left() + 5 : across == Qt::AlignRight ? box.right() - 5
                                                                                        : box.center().x();
    const QPointF at(x, words.top() + down * words.height());
    // Another cell's words first, in the middle of the cell on the row
    // above or below: the click must move the caret from there.
    const int otherRow = row > 0 ? row - 1 : row + 1;
    const QTextBlock other = table->cellAt(otherRow, column).firstCursorPosition().block();
    QVERIFY(other != cell);
    const QRectF otherBox = layouter->tableLayout(table).cellRects.value({otherRow, column});
    const QPointF otherAt(otherBox.center().x(), rangeRect(m_canvas, other.position(), other.position()).center().y());
    // Brought into the view as a user does, the caret taken a line at a
    // time towards it.
    for (int step = 0; step < 400; ++step) {
        const qreal y = m_canvas->mapFromScene(windowPointOf(m_canvas, at)).y();
        const qreal otherY = m_canvas->mapFromScene(windowPointOf(m_canvas, otherAt)).y();
        if (qMin(y, otherY) > 10 && qMax(y, otherY) < m_canvas->height() - 10)
            break;
        QTest::keyClick(m_window, qMin(y, otherY) <= 10 ? Qt::Key_Up : Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    BxQmlHarness::settle(m_window);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, otherAt).toPoint());
    QTRY_COMPARE(text->findBlock(m_canvas->cursorOffset()), other);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, at).toPoint());
    QTextCursor caret(text);
    caret.setPosition(m_canvas->cursorOffset());
    QVERIFY2(caret.block() == cell, qPrintable(QStringLiteral("the caret stands in \"%1\", not in cell %2, %3")
                                                   .arg(caret.block().text()).arg(row).arg(column)));
    const int expected = x < words.left() ? 0 : x > words.right() ? line.textLength()
                                                                   : caret.positionInBlock();
    QCOMPARE(caret.positionInBlock(), expected);
}

void TestBxTypingInCells::clickOn(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    QVERIFY(item);
    QTRY_VERIFY(item->isVisible() && item->width() > 0);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestBxTypingInCells::wordsTypedInATemplatesTableKeepTheirFace_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("HWPX") << QStringLiteral("hwpx");
    QTest::newRow("DOCX") << QStringLiteral("docx");
    QTest::newRow("ODT") << QStringLiteral("odt");
}

// A new document from the official-letter template: a word typed into a
// cell of its table is drawn in the face, size and weight it comes back in
// after Save As and reopening.
void TestBxTypingInCells::wordsTypedInATemplatesTableKeepTheirFace()
{
    QFETCH(QString, suffix);
    m_root.reset(BxQmlHarness::createMainWindow(QString(), QString(), true));
    m_window = BxQmlHarness::showMainWindow(m_root.data());
    QVERIFY(m_window);
    QObject *ribbon = BxQmlHarness::find(m_root.data(), QStringLiteral("ribbonBar"));
    QVERIFY(ribbon);
    clickOn(BxQmlHarness::find(ribbon, QStringLiteral("ribbonTab_0")));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    clickOn(BxQmlHarness::find(ribbon, QStringLiteral("ribbonTemplateNewButton")));
    QObject *dialog = BxQmlHarness::find(m_root.data(), QStringLiteral("templateDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QQuickItem *row = nullptr;
    auto *list = qobject_cast<QQuickItem *>(BxQmlHarness::find(dialog, QStringLiteral("templateList")));
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() > 0);
    const auto rows = qobject_cast<QQuickItem *>(list->property("contentItem").value<QObject *>())->childItems();
    for (QQuickItem *child : rows) {
        if (child->property("modelData").toString() == QStringLiteral("공문"))
            row = child;
    }
    QVERIFY(row);
    clickOn(row);
    clickOn(BxQmlHarness::find(dialog, QStringLiteral("templatePrimaryButton")));
    m_canvas = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(
        BxQmlHarness::find(m_root.data(), QStringLiteral("editorCanvas")));
    QVERIFY(m_canvas);
    QTRY_VERIFY(m_canvas->textDocument() && !m_canvas->textDocument()->find(QStringLiteral("기안자")).isNull());
    QTRY_VERIFY(!dialog->property("visible").toBool());
    BxQmlHarness::settle(m_window);

    // A table of two by two in a new paragraph at the top, from the
    // Insert tab's grid.
    QTextDocument *text = m_canvas->textDocument();
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Up);
    QVERIFY(BxQmlHarness::insertTableFromTheGrid(m_window, m_root.data(), 2, 2));
    QTRY_VERIFY(firstTable(text) && firstTable(text)->rows() == 2 && firstTable(text)->columns() == 2);
    BxQmlHarness::settle(m_window);
    QTextTable *table = firstTable(text);
    const QTextBlock cell = table->cellAt(0, 0).firstCursorPosition().block();
    const QRectF words = rangeRect(m_canvas, cell.position(), cell.position() + cell.length() - 1);
    const QPointF at(words.right() + 1, words.center().y());
    if (!m_canvas->contains(m_canvas->mapFromScene(windowPointOf(m_canvas, at)))) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(m_canvas->contains(m_canvas->mapFromScene(windowPointOf(m_canvas, at))));
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, at).toPoint());
    QVERIFY(m_canvas->property("isInTable").toBool());
    for (const QChar ch : QStringLiteral(" Pennix"))
        QTest::keyClick(m_window, ch.toLatin1());
    QTextCursor typed = text->find(QStringLiteral("Pennix"));
    QVERIFY(!typed.isNull());
    QCOMPARE(QTextCursor(typed.block()).currentTable(), table);
    const QTextCharFormat drawn = typed.charFormat();

    const QString path = m_fixtures.filePath(QStringLiteral("letter.") + suffix);
    QFile::remove(path);
    saveAsThroughTheDialog(path);
    if (QTest::currentTestFailed())
        return;
    closeWindow();
    QVERIFY(open(path));
    text = m_canvas->textDocument();
    typed = text->find(QStringLiteral("Pennix"));
    QVERIFY(!typed.isNull());
    const QTextCharFormat reopened = typed.charFormat();
    QCOMPARE(QFontInfo(reopened.font()).family(), QFontInfo(drawn.font()).family());
    QCOMPARE(reopened.fontFamilies().toStringList().value(0), drawn.fontFamilies().toStringList().value(0));
    QCOMPARE(reopened.fontPointSize(), drawn.fontPointSize());
    QVERIFY(drawn.fontPointSize() > 0);
    QCOMPARE(reopened.font().weight(), drawn.font().weight());
}

QTEST_MAIN(TestBxTypingInCells)
#include "tst_bxtypingincells.moc"
