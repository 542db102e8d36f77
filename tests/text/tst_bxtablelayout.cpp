// Tables on pages: row heights, page-break modes, continuation spaces, split
// rows, Word's rules and the outer margins the bridge gives a table.

#include "bxpng.h"

#include "doc/bxcellzone.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"
#include "text/bxtextlayouter.h"

#include <QFile>
#include <QJsonDocument>
#include <QImage>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

#include <cstdio>
#include <unistd.h>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

// A4 with 72 pt margins: the body is 698 pt, page i starts at i x 842 in
// layout y; table records are in document y (layout y + the top margin).
constexpr qreal PageHeight = 842;
constexpr qreal Margin = 72;

// The cast gives null for a document whose layout is of another class, and the callers use the
// result unchecked. Pass only documents that BxTextLayouter lays out.
BxTextLayouter *layouterOf(QTextDocument &doc)
{
    return qobject_cast<BxTextLayouter *>(doc.documentLayout());
}

// Paragraphs of fixed 20 pt lines filling `lines` x 20 pt of the first page.
void fillLines(QTextDocument &doc, int lines)
{
    // A new document already holds one empty block, so the first line formats that block and only
    // the later ones insert. Inserting for every line would leave an unformatted block on top, and
    // the table would no longer start at lines x 20, such as 30 x 20 = 600.
    QTextCursor cursor(&doc);
    QTextBlockFormat f;
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(f);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            cursor.insertBlock(f);
        cursor.insertText(QStringLiteral("line"));
    }
}

// Inserts the table at the end of the document with fixed columns of 200 pt. Border and column
// widths are set after `extra` is copied, so whatever `extra` states for those two is overwritten,
// while padding, alignment and custom properties pass through. In an empty document one empty
// block stays above the table, and a block follows it in either case.
QTextTable *appendTable(QTextDocument &doc, int rows, int cols, const QTextTableFormat &extra = {})
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format = extra;
    // The rows hold their content alone: the table draws no line between
    // them (Qt's tables start with one of 1 pt).
    format.setBorder(0);
    QList<QTextLength> widths;
    for (int c = 0; c < cols; ++c)
        widths.append(QTextLength(QTextLength::FixedLength, 200));
    format.setColumnWidthConstraints(widths);
    return cursor.insertTable(rows, cols, format);
}

// Fixed-height lines in a cell, one paragraph per height.
void fillCell(QTextTable *table, int row, int col, const QList<qreal> &heights)
{
    // A cell starts with one empty paragraph: the first height formats it and each further height
    // inserts a paragraph after it. With {20, 190} the cell ends up with exactly two paragraphs,
    // not three.
    QTextCursor cursor = table->cellAt(row, col).firstCursorPosition();
    for (int i = 0; i < heights.size(); ++i) {
        QTextBlockFormat f;
        f.setLineHeight(heights.at(i), QTextBlockFormat::FixedHeight);
        if (i > 0)
            cursor.insertBlock(f);
        else
            cursor.setBlockFormat(f);
        cursor.insertText(QStringLiteral("x"));
    }
}

// rowLines holds one more entry than there are rows, so row + 1 is valid for the last row too. The
// difference is the row's own height only while the row stays on one page: across a break it also
// counts the page margins between its parts.
qreal rowHeight(const BxTableLayout &t, int row)
{
    return t.rowLines.at(row + 1) - t.rowLines.at(row);
}

// Gives a model table of one cell with one paragraph in it, which the callers may cast to
// BxParagraph. The section takes ownership, and the returned pointer is for filling in properties
// before the document is built.
BxTable *addModelTable(BxSection *section)
{
    auto table = std::make_unique<BxTable>(1, 1);
    table->cellAt(0, 0)->blocks.push_back(std::make_unique<BxParagraph>());
    // The pointer must be taken before the move, which leaves `table` null.
    BxTable *raw = table.get();
    section->addBlock(std::move(table));
    return raw;
}

// Looks at the direct children of the root frame only, so a table nested in a cell is not found.
// Gives null when there is none, which the callers check before they use it.
QTextTable *firstTable(QTextDocument &doc)
{
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

} // namespace

// Each slot with a _data partner runs once per row, and the QFETCH types must be the very types
// named in addColumn. The slots build their own documents and share none, so they can run alone or
// in any order. The one that changes process-wide state, debugLinesGoToStderr, puts stderr and the
// environment variable back itself.
class TestTableLayout : public QObject
{
    Q_OBJECT
private slots:
    void columnWidths_data();
    void columnWidths();
    void nestedColumnWidths_data();
    void nestedColumnWidths();
    void columnWidthsKeptUntilTheTableChanges_data();
    void columnWidthsKeptUntilTheTableChanges();
    void cellContentStacks_data();
    void cellContentStacks();
    void cellEndsAboveItsLastLineGap_data();
    void cellEndsAboveItsLastLineGap();
    void bridgeWritesCellParagraphSpacing_data();
    void bridgeWritesCellParagraphSpacing();
    void emptyRowsKeepAFloor_data();
    void emptyRowsKeepAFloor();
    void pageBreakModes_data();
    void pageBreakModes();
    void continuationSpaces_data();
    void continuationSpaces();
    void rowsThatMayNotSplitMove_data();
    void rowsThatMayNotSplitMove();
    void wordRowRulesPushContentDown();
    void wordOneLineParagraphsMoveWhole();
    void splitRowCentresEachPart_data();
    void splitRowCentresEachPart();
    void oneLineCellsKeepTheirLine_data();
    void oneLineCellsKeepTheirLine();
    void negativeLineGapPullsTextUp();
    void tablesPassFloatsWithoutRoom_data();
    void tablesPassFloatsWithoutRoom();
    void debugLinesGoToStderr();
    void pictureZonesFillTheirCells_data();
    void pictureZonesFillTheirCells();
    void anchorLineOfAWrappedPictureInACell_data();
    void anchorLineOfAWrappedPictureInACell();
    void bridgeWritesOuterMargins_data();
    void bridgeWritesOuterMargins();
    void anchoredTableTakesItsParagraphsLineGap_data();
    void anchoredTableTakesItsParagraphsLineGap();
    void nestedTableKeepsItsMarginsAndLineGap_data();
    void nestedTableKeepsItsMarginsAndLineGap();
};

// One list codes three kinds of width by sign, so that a row can mix them: 100 is fixed, 0 leaves
// the column to its text, -25 means 25 percent. The 451 pt are a 595 pt page less 72 pt on either
// side.
void TestTableLayout::columnWidths_data()
{
    QTest::addColumn<QList<qreal>>("stated");  // fixed widths; 0: none; below 0: that percentage
    QTest::addColumn<QStringList>("texts");     // one cell text per column
    QTest::addColumn<int>("alignment");         // Qt::Alignment
    QTest::addColumn<qreal>("left");            // x of the table's left edge
    QTest::addColumn<QList<qreal>>("expected"); // column widths

    // The body is 451 pt wide from x = 72; cells have 2 pt padding.
    const qreal avail = 451;
    QTest::newRow("fixed widths that fit stay")
        << QList<qreal>{100, 150} << QStringList{QString(), QString()} << int(Qt::AlignLeft)
        << 72.0 << QList<qreal>{100, 150};
    // 600 pt are stated for 451 pt of room, so each column is scaled by 451 / 600 and 300 becomes
    // 225.5.
    QTest::newRow("fixed widths wider than the body shrink to it")
        << QList<qreal>{300, 300} << QStringList{QString(), QString()} << int(Qt::AlignLeft)
        << 72.0 << QList<qreal>{avail / 2, avail / 2};
    // 452 pt against 451: the excess is exactly 1 pt, and the widths stay as stated instead of
    // being scaled to 225.5.
    QTest::newRow("one pt too wide is tolerated")
        << QList<qreal>{226, 226} << QStringList{QString(), QString()} << int(Qt::AlignLeft)
        << 72.0 << QList<qreal>{226, 226};
    // The slack is 451 - 200 = 251 pt. Centring moves the left edge by 125.5, right alignment in
    // the next row by the whole 251.
    QTest::newRow("a centred table shifts by half the slack")
        << QList<qreal>{100, 100} << QStringList{QString(), QString()} << int(Qt::AlignHCenter)
        << 72 + 125.5 << QList<qreal>{100, 100};
    QTest::newRow("a right-aligned table shifts by all of it")
        << QList<qreal>{100, 100} << QStringList{QString(), QString()} << int(Qt::AlignRight)
        << 72 + 251.0 << QList<qreal>{100, 100};
    // 450.6 pt leave 0.4 pt of slack. Although the table is right-aligned, its left edge stays at
    // exactly 72.
    QTest::newRow("a slack of half a point is ignored")
        << QList<qreal>{225.3, 225.3} << QStringList{QString(), QString()} << int(Qt::AlignRight)
        << 72.0 << QList<qreal>{225.3, 225.3};
    QTest::newRow("a lone column without width takes the body")
        << QList<qreal>{0} << QStringList{QStringLiteral("가")} << int(Qt::AlignLeft) << 72.0
        << QList<qreal>{avail};
    QTest::newRow("empty columns share equally")
        << QList<qreal>{0, 0} << QStringList{QString(), QString()} << int(Qt::AlignLeft) << 72.0
        << QList<qreal>{avail / 2, avail / 2};
    // A long text is capped at 60 percent, an empty column counts 24 pt plus
    // its padding: the body is shared 270.6 : 28.
    QTest::newRow("columns share by their text, capped")
        << QList<qreal>{0, 0} << QStringList{QString(), QString(400, QChar(u'가'))}
        << int(Qt::AlignLeft) << 72.0
        << QList<qreal>{avail * 28 / 298.6, avail * 270.6 / 298.6};
    // The fixed 100 pt come off first, and the other column gets all of the remaining 351 pt,
    // although its single letter needs far less.
    QTest::newRow("a fixed column keeps its width, the others share the rest")
        << QList<qreal>{100, 0} << QStringList{QString(), QStringLiteral("가")}
        << int(Qt::AlignLeft) << 72.0 << QList<qreal>{100, avail - 100};
    // Shares of the room (a new table's columns, or columns made equal)
    // are those shares whatever their text.
    QTest::newRow("columns stated as shares keep them")
        << QList<qreal>{-25, -75} << QStringList{QString(40, QChar(u'가')), QStringLiteral("가")}
        << int(Qt::AlignLeft) << 72.0 << QList<qreal>{avail / 4, avail * 3 / 4};
    QTest::newRow("equal shares stay equal")
        << QList<qreal>{-100.0 / 3, -100.0 / 3, -100.0 / 3}
        << QStringList{QStringLiteral("가"), QStringLiteral("12"), QString(30, QChar(u'가'))}
        << int(Qt::AlignLeft) << 72.0 << QList<qreal>{avail / 3, avail / 3, avail / 3};
    // Three times 50 percent ask for 676.5 pt. Scaled back to 451 they come to a third each, about
    // 150.33 pt, so shares obey the same limit as fixed widths.
    QTest::newRow("shares beyond the whole shrink to it")
        << QList<qreal>{-50, -50, -50} << QStringList{QString(), QString(), QString()}
        << int(Qt::AlignLeft) << 72.0 << QList<qreal>{avail / 3, avail / 3, avail / 3};
}

void TestTableLayout::columnWidths()
{
    QFETCH(QList<qreal>, stated);
    QFETCH(QStringList, texts);
    QFETCH(int, alignment);
    QFETCH(qreal, left);
    QFETCH(QList<qreal>, expected);

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setAlignment(Qt::Alignment(alignment));
    QList<QTextLength> constraints;
    // Translates the sign code into Qt's length types. Percentages are stored negative in the test
    // data, hence the -w, and a 0 must become VariableLength: as a fixed length it would state a
    // width of nothing.
    for (qreal w : std::as_const(stated))
        constraints.append(w > 0   ? QTextLength(QTextLength::FixedLength, w)
                           : w < 0 ? QTextLength(QTextLength::PercentageLength, -w)
                                   : QTextLength(QTextLength::VariableLength, 0));
    format.setColumnWidthConstraints(constraints);
    // The column count comes from `stated`, so every row needs as many texts and expected widths
    // as stated widths. The texts go in before the layout is asked for, because columns without a
    // width are shared out by them.
    QTextTable *table = cursor.insertTable(1, int(stated.size()), format);
    for (int c = 0; c < texts.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(texts.at(c));
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    QCOMPARE(t.left, left);
    // columnLines holds only the lines between columns. With the left and right edges added, n
    // columns give n + 1 edges, and the size check has to pass before the loop may index them.
    QList<qreal> edges{t.left};
    edges += t.columnLines;
    edges.append(t.right);
    QCOMPARE(edges.size(), expected.size() + 1);
    // Widths are compared with a tolerance since shares such as 451 / 3 have no exact value. The
    // left edge above is compared exactly.
    for (int c = 0; c < expected.size(); ++c)
        QVERIFY2(qAbs(edges.at(c + 1) - edges.at(c) - expected.at(c)) < 0.01,
                 qPrintable(QStringLiteral("column %1: %2").arg(c).arg(edges.at(c + 1) - edges.at(c))));
}

// The 449 pt follow from the page: the content ends at 72 + 451 = 523 and the nested table starts
// at 72 + 2 = 74. 196 pt limit ordinary documents, 449 pt limit Word and ODT ones.
void TestTableLayout::nestedColumnWidths_data()
{
    QTest::addColumn<QVariantList>("stored"); // BxNestedColumnWidths
    QTest::addColumn<QString>("mode");        // "docx", "odt" or empty
    QTest::addColumn<QList<qreal>>("expected");

    // The outer cell's content box is 200 - 2 x 2 = 196 pt wide; from its
    // left edge to the right edge of the page content there are 449 pt.
    QTest::newRow("no stored widths: equal shares")
        << QVariantList() << QString() << QList<qreal>{98, 98};
    QTest::newRow("stored widths are taken")
        << QVariantList{50, 80} << QString() << QList<qreal>{50, 80};
    // One width for two columns: the list is dropped as a whole and both columns share 196 pt
    // equally, rather than the first taking its 50.
    QTest::newRow("a wrong count is ignored")
        << QVariantList{50} << QString() << QList<qreal>{98, 98};
    // A single 0 discards the whole list as well, including the valid 50 beside it.
    QTest::newRow("a non-positive width is ignored")
        << QVariantList{50, 0} << QString() << QList<qreal>{98, 98};
    // 400 pt go into 196 pt in proportion: 73.5 and 122.5.
    QTest::newRow("too wide for the cell: scaled into it")
        << QVariantList{150, 250} << QString()
        << QList<qreal>{196 * 150 / 400.0, 196 * 250 / 400.0};
    // 400 pt are wider than the cell's 196 but below 449, so in this mode the stored widths stay
    // untouched.
    QTest::newRow("Word: may reach the page content's edge")
        << QVariantList{150, 250} << QStringLiteral("docx") << QList<qreal>{150, 250};
    QTest::newRow("ODT: may reach the page content's edge")
        << QVariantList{150, 250} << QStringLiteral("odt") << QList<qreal>{150, 250};
    // Even here 449 pt are the limit: 900 pt are scaled to about 149.67 and 299.33.
    QTest::newRow("Word: wider than that edge, scaled to it")
        << QVariantList{300, 600} << QStringLiteral("docx")
        << QList<qreal>{449 * 300 / 900.0, 449 * 600 / 900.0};
}

void TestTableLayout::nestedColumnWidths()
{
    QFETCH(QVariantList, stored);
    QFETCH(QString, mode);
    QFETCH(QList<qreal>, expected);

    BxExtendedDocument doc;
    // Both modes are set on every run, and at most one is on. An empty mode string leaves the two
    // of them off, which is the case limited to the cell's width.
    layouterOf(doc)->setDocxMode(mode == QLatin1String("docx"));
    layouterOf(doc)->setOdtMode(mode == QLatin1String("odt"));
    QTextTableFormat outerFormat;
    outerFormat.setCellPadding(2);
    QTextTable *outer = appendTable(doc, 1, 1, outerFormat);
    QTextTableFormat innerFormat;
    innerFormat.setCellPadding(2);
    if (!stored.isEmpty())
        innerFormat.setProperty(P::BxNestedColumnWidths, stored);
    QTextTable *inner = outer->cellAt(0, 0).firstCursorPosition().insertTable(1, 2, innerFormat);
    const BxTableLayout t = layouterOf(doc)->tableLayout(inner);
    // Checks the 449 pt that the expected widths are worked out from. If padding or page defaults
    // change, this line fails first and shows that the expectations, not the scaling, are out of
    // date.
    QCOMPARE(layouterOf(doc)->leftMargin() + layouterOf(doc)->contentWidth() - t.left, 449.0);
    QList<qreal> edges{t.left};
    edges += t.columnLines;
    edges.append(t.right);
    QCOMPARE(edges.size(), 3);
    for (int c = 0; c < 2; ++c)
        QVERIFY2(qAbs(edges.at(c + 1) - edges.at(c) - expected.at(c)) < 0.01,
                 qPrintable(QStringLiteral("column %1: %2").arg(c).arg(edges.at(c + 1) - edges.at(c))));
}

// The change names are matched as strings in the test, and whatever is not matched there falls to
// the page geometry branch. A new kind of change needs its own branch before that last one.
void TestTableLayout::columnWidthsKeptUntilTheTableChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("solvedAgain");
    QTest::addColumn<bool>("widthsMove");

    QTest::newRow("typing below the table") << QStringLiteral("after") << false << false;
    QTest::newRow("typing in a cell") << QStringLiteral("cell") << true << true;
    QTest::newRow("a cell's font grows") << QStringLiteral("font") << true << true;
    QTest::newRow("the table's widths are stated") << QStringLiteral("format") << true << true;
    QTest::newRow("a page margin moves") << QStringLiteral("geometry") << true << true;
}

// Tells cached widths from solved ones by a counter. The widths alone could not show it, since
// solving again after an unrelated edit would give the same result.
void TestTableLayout::columnWidthsKeptUntilTheTableChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, solvedAgain);
    QFETCH(bool, widthsMove);

    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    QTextTable *table = cursor.insertTable(1, 2); // no stated widths: the texts share the room
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("short"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("a somewhat longer text"));
    // insertTable leaves the cursor in the first cell, so it has to be moved to the end before the
    // text below the table is typed. It stays there and is used again for the "after" change.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after"));
    auto *layouter = layouterOf(doc);
    // Asking for the layout makes the widths be solved, so the counter must be read after this
    // line. Read earlier, the first solve would count as one caused by the change.
    const qreal edge = layouter->tableLayout(table).columnLines.value(0);
    const int solves = layouter->columnWidthSolveCount();
    QVERIFY(solves > 0);

    if (change == QLatin1String("after")) {
        cursor.insertText(QStringLiteral(" more"));
    } else if (change == QLatin1String("cell")) {
        table->cellAt(0, 0).lastCursorPosition().insertText(QStringLiteral(" and a long tail of words"));
    } else if (change == QLatin1String("font")) {
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        // mergeCharFormat changes existing text only where it is selected, so the whole paragraph
        // is selected before the size goes up to 30 pt.
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat big;
        big.setFontPointSize(30);
        cell.mergeCharFormat(big);
    } else if (change == QLatin1String("format")) {
        QTextTableFormat f = table->format();
        // The table had no stated widths before. Now its first inner line is set by the 300 pt
        // column and no longer by the two texts.
        f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 300),
                                     QTextLength(QTextLength::FixedLength, 100)});
        table->setFormat(f);
    } else {
        // The page size stays and one margin goes from 72 to 172. That changes the room the two
        // texts share, so the widths have to be solved again although the table itself was not
        // touched.
        layouter->setPageGeometry(595, 842, 72, 172, 72, 72);
    }
    const qreal now = layouter->tableLayout(table).columnLines.value(0);
    QCOMPARE(layouter->columnWidthSolveCount() > solves, solvedAgain);
    // qFuzzyCompare is relative and fails to work near 0. Here both values are x positions right
    // of the 72 pt margin, so it is usable.
    QCOMPARE(!qFuzzyCompare(now, edge), widthsMove);
}

// The expected heights count one 20 pt line per paragraph, and the test adds 20 pt for each
// paragraph's second line. The first row thus checks 70 + 60 = 130 pt, a row with a spacer 45 + 40
// = 85 pt.
void TestTableLayout::cellContentStacks_data()
{
    QTest::addColumn<bool>("spacer");  // the middle paragraph is an empty structural spacer
    QTest::addColumn<bool>("cellKey"); // the spacing travels in the cell spacing key
    QTest::addColumn<qreal>("expected"); // row height

    // Three 20 pt paragraphs with 5 pt after each: the last one's spacing
    // after is not part of the cell.
    QTest::newRow("paragraphs with spacing after") << false << false << 3 * 20.0 + 2 * 5;
    // The spacer loses its own 5 pt along with its line. Only the first paragraph's spacing after
    // remains, as the last one's never counts.
    QTest::newRow("a structural spacer takes no room") << true << false << 2 * 20.0 + 5;
    QTest::newRow("spacing from the cell key") << false << true << 3 * 20.0 + 2 * 5;
    QTest::newRow("a spacer ignores its cell key") << true << true << 2 * 20.0 + 5;
}

void TestTableLayout::cellContentStacks()
{
    QFETCH(bool, spacer);
    QFETCH(bool, cellKey);
    QFETCH(qreal, expected);

    BxExtendedDocument doc;
    QTextTableFormat format;
    format.setCellPadding(0);
    QTextTable *table = appendTable(doc, 1, 1, format);
    QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
    for (int i = 0; i < 3; ++i) {
        QTextBlockFormat f;
        f.setLineHeight(20, QTextBlockFormat::FixedHeight);
        // The key holds "before,after", so "0,5" states the same spacing as the 5 pt bottom
        // margin. Only one of the two is set, so that a height of 130 pt shows that this one alone
        // was read.
        if (cellKey)
            f.setProperty(P::BxCellParaSpacing, QStringLiteral("0,5"));
        else
            f.setBottomMargin(5);
        const bool empty = spacer && i == 1;
        if (empty)
            f.setProperty(P::BxStructuralSpacer, 1);
        if (i > 0)
            cursor.insertBlock(f);
        else
            cursor.setBlockFormat(f);
        // \x2028 is the line separator, which breaks the line without starting a new paragraph.
        // The escape takes in every hex digit that follows it, so the next letter must not be one
        // of a to f; y ends it.
        if (!empty)
            cursor.insertText(QStringLiteral("x\x2028y")); // two lines: never tight
    }
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    // Each text paragraph holds two 20 pt lines.
    QCOMPARE(rowHeight(t, 0), expected + (spacer ? 2 : 3) * 20.0);
}

// The gap counts between paragraphs but not below the last one. The trim is therefore the whole
// gap when it is positive and 0 when it is negative: a cell never grows because its last gap is
// below 0.
void TestTableLayout::cellEndsAboveItsLastLineGap_data()
{
    QTest::addColumn<qreal>("gap");  // authored line gap of the cell's paragraphs
    QTest::addColumn<qreal>("trim"); // how much of the last paragraph's height the cell drops

    QTest::newRow("no gap") << 0.0 << 0.0;
    QTest::newRow("fixed pitch: the whole gap") << 6.0 << 6.0;
    QTest::newRow("a negative gap drops nothing") << -3.0 << 0.0;
}

// Measures what one paragraph takes instead of assuming it: the distance between the tops of two
// equal paragraphs. The row must then be twice that, less the trim, for example 2 x each - 6 with
// a gap of 6.
void TestTableLayout::cellEndsAboveItsLastLineGap()
{
    QFETCH(qreal, gap);
    QFETCH(qreal, trim);

    BxExtendedDocument doc;
    QTextTableFormat format;
    format.setCellPadding(0);
    QTextTable *table = appendTable(doc, 1, 1, format);
    QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
    QTextBlockFormat f;
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    f.setProperty(P::BxAuthoredLinePitch, 20);
    // Without a gap the property is left unset, so the first row covers a paragraph with an
    // authored pitch only.
    if (gap != 0)
        f.setProperty(P::BxAuthoredLineGap, gap);
    cursor.setBlockFormat(f);
    cursor.insertText(QStringLiteral("x\x2028y")); // two lines: never tight
    cursor.insertBlock(f);
    cursor.insertText(QStringLiteral("x\x2028y"));
    auto *layouter = layouterOf(doc);
    const BxTableLayout t = layouter->tableLayout(table);
    const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
    // Both paragraphs are alike: the first one's share of the cell, gap
    // included, is what each of them takes.
    const qreal each = layouter->blockBoundingRect(first.next()).top()
                       - layouter->blockBoundingRect(first).top();
    // Makes sure both lines of a paragraph are in the measured distance. The comparison below is
    // relative to it and would say little if the paragraphs had collapsed.
    QVERIFY(each >= 40);
    QVERIFY2(qAbs(rowHeight(t, 0) - (2 * each - trim)) < 0.01,
             qPrintable(QStringLiteral("row %1, each paragraph %2").arg(rowHeight(t, 0)).arg(each)));
}

void TestTableLayout::bridgeWritesCellParagraphSpacing_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("key"); // empty: absent

    QTest::newRow("spacing before only") << 6.0 << 0.0 << QStringLiteral("6,0");
    QTest::newRow("no spacing: no key") << 0.0 << 0.0 << QString();
    // 0.1 has no exact binary value, so it takes 17 significant digits to read back the same
    // double, while 2.5 is exact and stays short. A shorter text for 0.1 would make each save and
    // load a possible change.
    QTest::newRow("fractions keep every digit") << 0.1 << 2.5 << QStringLiteral("0.10000000000000001,2.5");
}

// Goes once around: from the model to the text document, back to a model, and back again after an
// edit. The key has to survive the first trip unchanged and to give way, side by side, to a margin
// set later.
void TestTableLayout::bridgeWritesCellParagraphSpacing()
{
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(QString, key);

    BxDocument model;
    BxTable *table = addModelTable(model.addSection());
    auto &paragraph = static_cast<BxParagraph &>(*table->cellAt(0, 0)->blocks.front());
    paragraph.paraFormat->spaceBefore = before;
    paragraph.paraFormat->spaceAfter = after;
    auto doc = buildExtendedDocument(model);
    QTextTable *built = firstTable(*doc);
    QVERIFY(built);
    const QTextBlock block = built->cellAt(0, 0).firstCursorPosition().block();
    const QTextBlockFormat f = block.blockFormat();
    // The spacing lives in the key, not in the margins.
    QCOMPARE(f.topMargin(), 0.0);
    QCOMPARE(f.bottomMargin(), 0.0);
    // Presence is checked apart from the value because stringProperty gives an empty string for a
    // missing property too. A key written as an empty text would pass the comparison below but not
    // this one.
    QCOMPARE(f.hasProperty(P::BxCellParaSpacing), !key.isEmpty());
    QCOMPARE(f.stringProperty(P::BxCellParaSpacing), key);

    // And comes back from it; a margin the editor gave the paragraph since
    // wins over the key.
    BxDocument back = modelFromExtendedDocument(*doc);
    // The table must come back as the section's first block. The cast is unchecked, so a paragraph
    // left in front of the table would be misread here rather than reported.
    auto *backTable = static_cast<BxTable *>(back.section(0)->blockAt(0));
    QVERIFY(backTable);
    auto *backParagraph = static_cast<BxParagraph *>(backTable->cellAt(0, 0)->blocks.front().get());
    QCOMPARE(backParagraph->paraFormat->spaceBefore, before);
    QCOMPARE(backParagraph->paraFormat->spaceAfter, after);
    QTextCursor cursor(block);
    // The edit starts from a copy of the block's format, so the key is still there beside the new
    // top margin. With "0.10000000000000001,2.5" the result is 9 before and, since the bottom
    // margin is still 0, 2.5 after from the key.
    QTextBlockFormat edited = f;
    edited.setTopMargin(9);
    cursor.setBlockFormat(edited);
    back = modelFromExtendedDocument(*doc);
    // Assigning to `back` destroyed the first model, and the earlier pointers with it. Both have
    // to be fetched again.
    backTable = static_cast<BxTable *>(back.section(0)->blockAt(0));
    backParagraph = static_cast<BxParagraph *>(backTable->cellAt(0, 0)->blocks.front().get());
    QCOMPARE(backParagraph->paraFormat->spaceBefore, 9.0);
    QCOMPARE(backParagraph->paraFormat->spaceAfter, after);
}

// Taken together the rows say: with a user height the row is the larger of that and its content,
// without one it is the larger of the content and 10 pt. So 4 over 2 gives 4, below the floor, and
// 4 over 30 gives 30.
void TestTableLayout::emptyRowsKeepAFloor_data()
{
    QTest::addColumn<qreal>("line");       // fixed line height of the cell's paragraph
    QTest::addColumn<qreal>("userHeight"); // 0: none
    QTest::addColumn<qreal>("expected");

    QTest::newRow("a nearly empty row rises to 10 pt") << 2.0 << 0.0 << 10.0;
    QTest::newRow("a user height below the floor is kept") << 2.0 << 4.0 << 4.0;
    QTest::newRow("a user height below the content is ignored") << 30.0 << 4.0 << 30.0;
    QTest::newRow("a user height above the content sets the row") << 30.0 << 50.0 << 50.0;
    QTest::newRow("content above the floor keeps its height") << 14.0 << 0.0 << 14.0;
}

void TestTableLayout::emptyRowsKeepAFloor()
{
    QFETCH(qreal, line);
    QFETCH(qreal, userHeight);
    QFETCH(qreal, expected);

    BxExtendedDocument doc;
    QTextTableFormat format;
    format.setCellPadding(0);
    QTextTable *table = appendTable(doc, 2, 1, format);
    QTextBlockFormat f;
    f.setLineHeight(line, QTextBlockFormat::FixedHeight);
    table->cellAt(0, 0).firstCursorPosition().setBlockFormat(f); // empty: never tight
    auto *layouter = layouterOf(doc);
    // The call is left out when there is no user height, so the floor is tested on a table that
    // never had one. Only the first row is given a height; the list may be shorter than the table.
    if (userHeight > 0)
        layouter->setTableRowHeights(table, {userHeight});
    const BxTableLayout t = layouter->tableLayout(table);
    QCOMPARE(rowHeight(t, 0), expected);
}

void TestTableLayout::pageBreakModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qreal>("rowHeightEach"); // three rows of this height
    QTest::addColumn<bool>("tableMoves");     // starts on page 2
    QTest::addColumn<int>("rowsOnPage1");

    // The table starts at 600 pt of a 698 pt body.
    QTest::newRow("default: rows placed one by one") << QString() << 40.0 << false << 2;
    QTest::newRow("NONE: the whole table moves") << QStringLiteral("NONE") << 40.0 << true << 0;
    QTest::newRow("CELL: the whole table moves") << QStringLiteral("CELL") << 40.0 << true << 0;
    // 750 pt fit no page, so moving the table would gain nothing. It stays at 600, its first row
    // is split after 98 pt, and the second row starts on page 2.
    QTest::newRow("CELL taller than a page: rows split") << QStringLiteral("CELL") << 250.0 << false << 1;
    // 720 pt exceed the 698 pt body as well, but NONE still moves the table and keeps it whole. It
    // then reaches 22 pt into the bottom margin.
    QTest::newRow("NONE into the bottom margin: one piece") << QStringLiteral("NONE") << 240.0 << true << 0;
}

void TestTableLayout::pageBreakModes()
{
    QFETCH(QString, mode);
    QFETCH(qreal, rowHeightEach);
    QFETCH(bool, tableMoves);
    QFETCH(int, rowsOnPage1);

    BxExtendedDocument doc;
    fillLines(doc, 30);
    QTextTableFormat format;
    if (!mode.isEmpty())
        format.setProperty(P::BxTablePageBreakRaw, mode);
    QTextTable *table = appendTable(doc, 3, 2, format);
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {rowHeightEach, rowHeightEach, rowHeightEach});
    const BxTableLayout t = layouter->tableLayout(table);
    // Record lines are in document y, where the second page starts at 842. A table left in place
    // starts at 600 + 72 = 672, a moved one at 842 + 72 = 914.
    QCOMPARE(t.rowLines.at(0) >= PageHeight, tableMoves);
    int onFirst = 0;
    // Counts where rows start, not where they end. A split row counts for the first page, and
    // rowLines.at(3) is the table's bottom and no row.
    for (int r = 0; r < 3; ++r)
        onFirst += t.rowLines.at(r) < PageHeight ? 1 : 0;
    QCOMPARE(onFirst, rowsOnPage1);
    if (mode == QLatin1String("NONE") && rowHeightEach * 3 > 698) {
        // Placed whole, running into the bottom margin: no row moved.
        QCOMPARE(t.rowLines.at(3) - t.rowLines.at(0), 3 * rowHeightEach);
        QCOMPARE(t.rowLines.at(0), PageHeight + Margin);
    }
}

void TestTableLayout::continuationSpaces_data()
{
    QTest::addColumn<bool>("mayBreak");
    QTest::addColumn<qreal>("continueTop");
    QTest::addColumn<qreal>("continueBottom");
    QTest::addColumn<qreal>("row1Top");    // document y
    QTest::addColumn<qreal>("row1Bottom"); // document y

    // Row 0 (40 pt) ends at 640; row 1 is 200 pt.
    const qreal nextBody = PageHeight + Margin;
    // 58 pt are left below row 0, too little for 200 pt. The row starts at 914 and ends at 1114,
    // and in the next case 20 pt lower on both sides.
    QTest::newRow("moved row") << false << 0.0 << 0.0 << nextBody << nextBody + 200;
    QTest::newRow("moved row below the continuation top")
        << false << 20.0 << 10.0 << nextBody + 20 << nextBody + 220;
    // Split: first part = 698 - bottom - 640, the rest continues below the top.
    QTest::newRow("split row") << true << 0.0 << 0.0 << 640 + Margin << nextBody + 200 - 58;
    // The space kept at the page's end leaves 48 pt for the first part. The other 152 pt start at
    // 914 + 20 = 934 and end at 1086.
    QTest::newRow("split row with continuation spaces")
        << true << 20.0 << 10.0 << 640 + Margin << nextBody + 20 + 200 - 48;
}

void TestTableLayout::continuationSpaces()
{
    QFETCH(bool, mayBreak);
    QFETCH(qreal, continueTop);
    QFETCH(qreal, continueBottom);
    QFETCH(qreal, row1Top);
    QFETCH(qreal, row1Bottom);

    BxExtendedDocument doc;
    fillLines(doc, 30);
    QTextTableFormat format;
    if (mayBreak)
        format.setProperty(P::BxTableAllowRowBreak, true);
    if (continueTop > 0)
        format.setProperty(P::BxTableContinueTop, continueTop);
    if (continueBottom > 0)
        format.setProperty(P::BxTableContinueBottom, continueBottom);
    QTextTable *table = appendTable(doc, 2, 1, format);
    // One 14 pt line is all the row's text, so its 200 pt come from the stated height alone. A
    // split is thus tested for the row itself and not for text that runs over.
    fillCell(table, 1, 0, {14});
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {40, 200});
    const BxTableLayout t = layouter->tableLayout(table);
    QCOMPARE(t.rowLines.at(1), row1Top);
    QCOMPARE(t.rowLines.at(2), row1Bottom);
    // The text after the table follows the row on its page.
    const QTextBlock after = doc.lastBlock();
    // Block rectangles are in layout y and table records in document y, so the top margin comes
    // off before the two are compared. Leaving it out would show as a constant error of 72.
    QCOMPARE(layouter->blockBoundingRect(after).top(), row1Bottom - Margin);
}

// Which flag decides depends on the kind of document. In Word mode a row may split unless a cell
// forbids it, and the table's flag has no say; elsewhere a row moves unless the table allows the
// split, and the cell's flag has no say.
void TestTableLayout::rowsThatMayNotSplitMove_data()
{
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("cantSplit");
    QTest::addColumn<bool>("allowBreak");
    QTest::addColumn<bool>("moves");

    QTest::newRow("word row may split") << true << false << false << false;
    QTest::newRow("word row that can't split moves") << true << true << false << true;
    QTest::newRow("word ignores the table's break flag") << true << true << true << true;
    QTest::newRow("other documents: rows move by default") << false << false << false << true;
    QTest::newRow("other documents: allowed rows split") << false << false << true << false;
    QTest::newRow("other documents ignore can't-split") << false << true << true << false;
}

void TestTableLayout::rowsThatMayNotSplitMove()
{
    QFETCH(bool, docx);
    QFETCH(bool, cantSplit);
    QFETCH(bool, allowBreak);
    QFETCH(bool, moves);

    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(docx);
    fillLines(doc, 30);
    QTextTableFormat format;
    if (allowBreak)
        format.setProperty(P::BxTableAllowRowBreak, true);
    QTextTable *table = appendTable(doc, 2, 2, format);
    // Ten lines of 14 pt need at least 140 pt, and only 58 pt are left below row 0. The row must
    // therefore either split or move.
    fillCell(table, 1, 0, {14, 14, 14, 14, 14, 14, 14, 14, 14, 14});
    if (cantSplit) {
        // The mark is set on the second cell while the text is in the first, so one marked cell
        // has to hold the whole row together. format() gives a copy, which has to be set on the
        // cell again to take effect.
        QTextTableCellFormat cf = table->cellAt(1, 1).format().toTableCellFormat();
        cf.setProperty(P::BxCellCantSplit, true);
        table->cellAt(1, 1).setFormat(cf);
    }
    layouter->setTableRowHeights(table, {40});
    const BxTableLayout t = layouter->tableLayout(table);
    QCOMPARE(t.rowLines.at(1) >= PageHeight, moves);
    // Whatever happens to the row, none of its lines sits in a page margin.
    for (QTextBlock b = table->cellAt(1, 0).firstCursorPosition().block();
         b.isValid() && b.position() < table->cellAt(1, 0).lastPosition(); b = b.next()) {
        // A line pushed over the break may be moved inside its block, so the block's top alone
        // would not say where the text is. Adding the line's own y gives its real place.
        const qreal top = layouter->blockBoundingRect(b).top() + b.layout()->lineAt(0).y();
        // In layout y each page starts at a multiple of 842, so the remainder is the distance from
        // the body's top. A 14 pt line must end by 842 - 144 = 698; beyond that lies the space of
        // the page margins.
        const qreal inPage = std::fmod(top, PageHeight);
        QVERIFY2(inPage >= -0.01 && inPage + 14 <= PageHeight - 2 * Margin + 0.01,
                 qPrintable(QString::number(top)));
    }
}

// Lays out the same table without and with a 3 pt top rule and compares the distance from the
// row's top to its text. The difference leaves out whatever else lies above the text, so it has to
// be exactly the rule's width.
void TestTableLayout::wordRowRulesPushContentDown()
{
    qreal tops[2];
    for (int withRule = 0; withRule < 2; ++withRule) {
        BxExtendedDocument doc;
        auto *layouter = layouterOf(doc);
        layouter->setDocxMode(true);
        QTextTableFormat format;
        format.setCellPadding(0);
        QTextTable *table = appendTable(doc, 1, 1, format);
        fillCell(table, 0, 0, {14});
        if (withRule) {
            QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
            cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cf.setTopBorder(3);
            table->cellAt(0, 0).setFormat(cf);
        }
        const BxTableLayout t = layouter->tableLayout(table);
        tops[withRule] = layouter->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).top()
                         - t.rowLines.at(0);
    }
    QCOMPARE(tops[1] - tops[0], 3.0);
}

void TestTableLayout::wordOneLineParagraphsMoveWhole()
{
    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(true);
    fillLines(doc, 30);
    QTextTableFormat format;
    format.setCellPadding(3);
    format.setProperty(P::BxTableContinueTop, 10.0);
    QTextTable *table = appendTable(doc, 2, 1, format);
    fillCell(table, 1, 0, {14, 14, 14, 14, 14, 14});
    layouter->setTableRowHeights(table, {40});
    // Row 1 starts at 640, its text at 643: the fourth paragraph (685 to
    // 699) crosses the body bottom at 698 and moves below the next page's
    // continuation space and the cell's padding, the rest with it.
    QTextBlock b = table->cellAt(1, 0).firstCursorPosition().block();
    // The tops are 643, 657 and 671. `b` runs on with the loop and afterwards stands on the fourth
    // paragraph, which the next checks rely on.
    for (int i = 0; i < 3; ++i, b = b.next())
        QCOMPARE(layouter->blockBoundingRect(b).top(), 643.0 + 14 * i);
    QCOMPARE(layouter->blockBoundingRect(b).top(), PageHeight + 10 + 3);
    // The whole paragraph has moved and not its line within it. If the line had been pushed down
    // instead, the block would have kept its top at 685 and this y would not be 0.
    QCOMPARE(b.layout()->lineAt(0).y(), 0.0);
    QCOMPARE(layouter->blockBoundingRect(b.next()).top(), PageHeight + 10 + 3 + 14);
}

// Expected tops for the middle case: 500 + (198 - 20) / 2 = 589 on the first page, 842 + (302 -
// 190) / 2 = 898 on the second. Centring over the whole 500 pt instead would ignore the break
// between the parts.
void TestTableLayout::splitRowCentresEachPart_data()
{
    QTest::addColumn<bool>("middle");
    QTest::addColumn<qreal>("firstTop");  // layout y of the cell's blocks
    QTest::addColumn<qreal>("secondTop");

    // The row runs from 500 to 1000: 198 pt on page 1, 302 pt continue on
    // page 2. Its cell holds a 20 pt paragraph that fits and a 190 pt one
    // that does not.
    QTest::newRow("top aligned: the second block moves to the next body top")
        << false << 500.0 << 842.0;
    // Middle: the first part centres 20 pt in 198 pt, the second 190 pt in 302.
    QTest::newRow("middle aligned: each part centred") << true << 589.0 << 842.0 + 56;
}

void TestTableLayout::splitRowCentresEachPart()
{
    QFETCH(bool, middle);
    QFETCH(qreal, firstTop);
    QFETCH(qreal, secondTop);

    BxExtendedDocument doc;
    // 25 lines of 20 pt put the table at 500, which leaves 198 pt of the body. After the 20 pt
    // paragraph 178 pt remain, too few for the one of 190 pt.
    fillLines(doc, 25);
    QTextTableFormat format;
    format.setCellPadding(0);
    format.setProperty(P::BxTableAllowRowBreak, true);
    QTextTable *table = appendTable(doc, 1, 1, format);
    fillCell(table, 0, 0, {20, 190});
    if (middle) {
        QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        table->cellAt(0, 0).setFormat(cf);
    }
    auto *layouter = layouterOf(doc);
    layouter->setTableRowHeights(table, {500});
    const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
    QCOMPARE(layouter->blockBoundingRect(first).top(), firstTop);
    QCOMPARE(layouter->blockBoundingRect(first.next()).top(), secondTop);
    const BxTableLayout t = layouter->tableLayout(table);
    // The row ends where its continuation ends.
    QCOMPARE(t.rowLines.at(1), PageHeight + 302 + Margin);
}

// A row becomes tight only when three things meet: the cell holds a single line, its file gave it
// a size, and the document is not in Word mode. Each of the other rows drops one of them.
void TestTableLayout::oneLineCellsKeepTheirLine_data()
{
    QTest::addColumn<QStringList>("texts"); // one cell per row
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("sized"); // the cells' file gave them a height (Hangul's)
    QTest::addColumn<bool>("tight");

    // Letters with and without ascenders and descenders and figures, or
    // Hangul of one face: rows of the same type are of one height, whatever
    // letters they hold.
    const QStringList latin{QStringLiteral("Name"), QStringLiteral("Apples"), QStringLiteral("12")};
    const QStringList hangul{QStringLiteral("가나다"), QStringLiteral("한글"), QStringLiteral("ㅡ")};
    QTest::newRow("one line alone in its cell") << latin << false << true << true;
    QTest::newRow("hangul alone in its cell") << hangul << false << true << true;
    QTest::newRow("word documents keep the line") << latin << true << false << false;
    QTest::newRow("two paragraphs keep their lines")
        << QStringList{QStringLiteral("ab\ncd"), QStringLiteral("Ay\nxg")} << false << true << false;
    // A table made here, or one whose file gives its rows no height, is
    // drawn as Word and LibreOffice draw it.
    QTest::newRow("cells no file sized keep the line") << latin << false << false << false;
    QTest::newRow("hangul no file sized keeps the line") << hangul << false << false << false;
}

// A cell that holds one line of text alone, of a row its file (Hangul's)
// gave a height, is as tall as its type's ink (Word documents and cells no
// file sized keep the whole line): never as tall as only its own letters,
// so rows of one type are of one height.
void TestTableLayout::oneLineCellsKeepTheirLine()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, docx);
    QFETCH(bool, sized);
    QFETCH(bool, tight);

    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(docx);
    QTextTableFormat format;
    format.setCellPadding(0);
    QTextTable *table = appendTable(doc, int(texts.size()), 1, format);
    QTextCharFormat big;
    // At 40 pt the line box exceeds the ink by clearly more than the 2 pt asked for below. With
    // small type the two heights would be too close to tell apart.
    big.setFontPointSize(40);
    for (int r = 0; r < texts.size(); ++r) {
        QTextCursor cursor = table->cellAt(r, 0).firstCursorPosition();
        const QStringList paragraphs = texts.at(r).split(QLatin1Char('\n'));
        for (int i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            // The cell's format is its first paragraph's mark: there it
            // holds the size a Hangul file states for the cell.
            QTextCharFormat mark = big;
            if (sized && i == 0)
                mark.setProperty(P::BxCellAuthoredSize, QStringLiteral("20000,282"));
            // The size property goes on the paragraph mark only, and the text is inserted with the
            // plain format. Paragraphs after the first get a mark without it.
            cursor.setBlockCharFormat(mark);
            cursor.insertText(paragraphs.at(i), big);
        }
    }
    // The layout has to be done before the loop below reads line counts and heights, as a block
    // has no lines until it is laid out.
    const BxTableLayout t = layouter->tableLayout(table);
    for (int r = 0; r < texts.size(); ++r) {
        // Adds up the full line boxes of the cell's paragraphs as the height to compare with. One
        // line height per block is enough because all of the text in a block has the same format.
        qreal natural = 0;
        const QTextBlock first = table->cellAt(r, 0).firstCursorPosition().block();
        for (QTextBlock b = first; b.isValid() && b.position() <= table->cellAt(r, 0).lastPosition(); b = b.next())
            natural += b.layout()->lineCount() * b.layout()->lineAt(0).height();
        const qreal h = rowHeight(t, r);
        const QString where = QStringLiteral("row %1: %2 of %3").arg(r).arg(h).arg(natural);
        if (tight) {
            QVERIFY2(h < natural - 2, qPrintable(where));
        } else {
            // Word lines advance by their glyphs' height, which may stay
            // below the layout's whole-point line box.
            QVERIFY2(h >= natural - 1, qPrintable(where));
        }
        // Rows of one table are compared with its first row. In the Latin case "Name", "Apples"
        // and "12" have different ink, so heights taken from the letters themselves would differ
        // here.
        if (r > 0)
            QVERIFY2(std::abs(h - rowHeight(t, 0)) < 0.5,
                     qPrintable(QStringLiteral("row %1: %2, row 0: %3").arg(r).arg(h).arg(rowHeight(t, 0))));
    }
}

// Runs once without and once with a gap of -6. The table's top must be the same in both runs, and
// only the text below it moves up by 6 pt.
void TestTableLayout::negativeLineGapPullsTextUp()
{
    qreal afterTops[2];
    for (int i = 0; i < 2; ++i) {
        BxExtendedDocument doc;
        QTextTableFormat format;
        format.setCellPadding(0);
        if (i == 1)
            format.setProperty(P::BxTableLineGap, -6.0);
        format.setProperty(P::BxTableOuterTop, 5.0);
        format.setProperty(P::BxTableOuterBottom, 3.0);
        QTextTable *table = appendTable(doc, 1, 1, format);
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("after"));
        auto *layouter = layouterOf(doc);
        layouter->setTableRowHeights(table, {30});
        // `above` is the bottom of the empty paragraph that precedes the table. It depends on the
        // font, so it is measured and not written as a number.
        const BxTableLayout t = layouter->tableLayout(table);
        // The outer top margin lies above the first row.
        const qreal above = layouter->blockBoundingRect(doc.begin()).bottom();
        QCOMPARE(t.rowLines.at(0), Margin + above + 5);
        afterTops[i] = layouter->blockBoundingRect(doc.lastBlock()).top();
        // In layout y: outer top 5, row 30, outer bottom 3. The second pass checks the first
        // pass's value again, now against its own measure of `above`, which confirms that both
        // documents start alike.
        QCOMPARE(afterTops[0], above + 5 + 30 + 3);
    }
    QCOMPARE(afterTops[1], afterTops[0] - 6);
}

void TestTableLayout::tablesPassFloatsWithoutRoom_data()
{
    QTest::addColumn<qreal>("floatWidth");
    QTest::addColumn<bool>("below");

    QTest::newRow("room beside the float: the table stays") << 100.0 << false;
    // 460 pt are more than the 451 pt body, so nothing is left beside the float for a table of 200
    // pt. The float of 100 pt leaves 351.
    QTest::newRow("no room beside it: the table goes below") << 460.0 << true;
}

void TestTableLayout::tablesPassFloatsWithoutRoom()
{
    QFETCH(qreal, floatWidth);
    QFETCH(bool, below);

    BxExtendedDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("anchor"));
    BxFloatingObject f;
    f.image = QImage(10, 10, QImage::Format_RGB32);
    f.width = floatWidth;
    f.height = 200;
    // The float belongs to block 0, the paragraph with the word "anchor", and so starts at the top
    // of the body.
    f.anchorBlock = 0;
    doc.floats.append(f);
    QTextTable *table = appendTable(doc, 1, 1);
    auto *layouter = layouterOf(doc);
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    const BxTableLayout t = layouter->tableLayout(table);
    // Below the float the table's top is exact, 72 + 200 = 272. Beside it the top depends on the
    // height of the anchor's line, so only a bound well above the float's end is checked.
    if (below)
        QCOMPARE(t.rowLines.at(0), Margin + 200);
    else
        QVERIFY(t.rowLines.at(0) < Margin + 100);
}

// Catches what the layouter writes by pointing the stderr descriptor at a temporary file. The
// order counts: flush, save, redirect, lay out, flush, restore, and only then read.
void TestTableLayout::debugLinesGoToStderr()
{
    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Whatever is still buffered from earlier would otherwise be written into the capture file.
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    QVERIFY(saved >= 0);
    QVERIFY(dup2(capture.handle(), fileno(stderr)) >= 0);
    {
        BxExtendedDocument doc;
        QTextTable *table = appendTable(doc, 3, 2);
        table->mergeCells(0, 0, 2, 1);
        auto *layouter = layouterOf(doc);
        // Lays the table out once while the variable is not set. The change of geometry below then
        // forces a new pass, and the captured lines come from that one.
        layouter->pageCount();
        qputenv("BX_TBL_DEBUG", "1");
        // A margin of 80 instead of 72 gives a content width of 595 - 80 - 72 = 443, the number
        // expected in the first line. It shows that the line stems from this pass.
        layouter->setPageGeometry(595, 842, 80, 72, 72, 72);
        layouter->pageCount();
    }
    qunsetenv("BX_TBL_DEBUG");
    {
        BxExtendedDocument quiet;
        appendTable(quiet, 1, 1);
        layouterOf(quiet)->pageCount();
    }
    // Buffered lines must reach the capture before the descriptor is switched back, or they would
    // go to the real stderr and be missing from the file.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    // Reads through a second file object, which starts at the beginning. The capture's own handle
    // shares its position with the redirected stderr and stands at the end of what was written.
    // `capture` must live on, as it removes the file when destroyed.
    QFile read(capture.fileName());
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = read.readAll().split('\n');
    QList<QByteArray> ours;
    for (const QByteArray &line : lines)
        if (line.startsWith("[tbl] "))
            ours.append(line);
    // The table announced, its merged group, its exit; the quiet table says
    // nothing.
    QVERIFY(!ours.isEmpty());
    // An empty list would pass this check as well, so the one before it is needed. Other output on
    // stderr has already been filtered out by the prefix.
    QCOMPARE(ours.size() % 3, 0); // the same three lines for every pass
    QCOMPARE(ours.at(0), QByteArray("[tbl] cols=2 totalFixed=400.00 contentW=443.00"));
    QVERIFY2(ours.at(1).startsWith("[tbl] group rows 0..1 h="), ours.at(1).constData());
    QVERIFY(ours.at(1).endsWith(" keep=1"));
    // Block 0 is the empty paragraph above the table. Three rows of two cells with two cells
    // merged leave five cells of one block each, hence 1 to 5. The heights depend on the font and
    // are not compared.
    QVERIFY2(ours.at(2).startsWith("[tbl] exit blocks=[1..5] rows=3 tableTop="), ours.at(2).constData());
}

void TestTableLayout::bridgeWritesOuterMargins_data()
{
    QTest::addColumn<bool>("treatAsChar");
    QTest::addColumn<QString>("frameRaw");
    QTest::addColumn<QString>("floatPosRaw");
    QTest::addColumn<double>("vertOffset");
    QTest::addColumn<int>("anchorGroup");
    QTest::addColumn<QList<double>>("expected"); // outer top, outer bottom, continue top, continue bottom; -1 absent

    const QString margins = QStringLiteral("outMargin=283,283,850,567");
    QTest::newRow("inline table: outer margins")
        << true << margins << QString() << 0.0 << 0 << QList<double>{8.5, 5.67, -1, -1};
    // Three items compete: the last one is complete and gives 1 and 2, and the middle one, with
    // two values, is passed over instead of resetting the margins.
    QTest::newRow("the last well-formed item wins")
        << true << margins + QStringLiteral("|outMargin=1,2|outMargin=0,0,100,200") << QString() << 0.0
        << 0 << QList<double>{1, 2, -1, -1};
    QTest::newRow("floating table: continuation spaces")
        << false << margins << QStringLiteral("vertRelTo=PAPER") << 10.0 << 0
        << QList<double>{-1, -1, 8.5, 5.67};
    // The offset from the paragraph is added to the outer top: 8.5 + 10 = 18.5. The continuation
    // space keeps the plain 8.5, since the offset applies only where the table starts.
    QTest::newRow("floating below its paragraph")
        << false << margins + QStringLiteral("|textWrap=TOP_AND_BOTTOM")
        << QStringLiteral("vertRelTo=PARA") << 10.0 << 0 << QList<double>{18.5, 5.67, 8.5, 5.67};
    // In a group the anchor's first line, 16 pt high, is taken off the offset: 20 - 16 = 4, and
    // 8.5 + 4 = 12.5.
    QTest::newRow("floating in a group far below its first line")
        << false << margins + QStringLiteral("|textWrap=TOP_AND_BOTTOM")
        << QStringLiteral("vertRelTo=PARA") << 20.0 << 3 << QList<double>{12.5, 5.67, 8.5, 5.67};
}

void TestTableLayout::bridgeWritesOuterMargins()
{
    QFETCH(bool, treatAsChar);
    QFETCH(QString, frameRaw);
    QFETCH(QString, floatPosRaw);
    QFETCH(double, vertOffset);
    QFETCH(int, anchorGroup);
    QFETCH(QList<double>, expected);

    BxDocument model;
    BxTable *table = addModelTable(model.addSection());
    table->properties.treatAsChar = treatAsChar;
    table->properties.frameRaw = frameRaw;
    table->properties.floatPosRaw = floatPosRaw;
    table->properties.floatVertOffset = vertOffset;
    table->extras.ref().anchorGroup = anchorGroup;
    BxParaFormat anchor;
    // This line height is set in every run, but only the row with a group has a result that
    // depends on it.
    anchor.lines.setAuthoredLineHeights({16});
    table->extras.ref().anchorParaFormat = anchor;
    auto doc = buildExtendedDocument(model);
    QTextTable *built = firstTable(*doc);
    QVERIFY(built);
    const QTextTableFormat f = built->format();
    // The keys stand in the order of the `expected` column and must be changed together with it. A
    // negative entry means the property must be absent, which is not the same as being present
    // with 0.
    const int keys[] = {P::BxTableOuterTop, P::BxTableOuterBottom, P::BxTableContinueTop,
                        P::BxTableContinueBottom};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.hasProperty(keys[i]), expected.at(i) >= 0);
        if (expected.at(i) >= 0)
            QCOMPARE(f.doubleProperty(keys[i]), expected.at(i));
    }
}

// The search goes upwards from the table to its paragraph and passes over blocks of the same
// anchor. Anchor 0 means none: in the last row all three blocks share the 0, and the table still
// takes no gap.
void TestTableLayout::anchoredTableTakesItsParagraphsLineGap_data()
{
    QTest::addColumn<int>("tableAnchor");
    QTest::addColumn<int>("betweenAnchor"); // the block between paragraph and table
    QTest::addColumn<bool>("beforeText");
    QTest::addColumn<double>("expected");   // -1: no line gap

    QTest::newRow("the paragraph's gap, past a rule of the same anchor") << 5 << 5 << false << 4.0;
    QTest::newRow("another anchor in between stops the search") << 5 << 3 << false << -1.0;
    QTest::newRow("a table before its text takes none") << 5 << 5 << true << -1.0;
    QTest::newRow("an unanchored table takes none") << 0 << 0 << false << -1.0;
}

void TestTableLayout::anchoredTableTakesItsParagraphsLineGap()
{
    QFETCH(int, tableAnchor);
    QFETCH(int, betweenAnchor);
    QFETCH(bool, beforeText);
    QFETCH(double, expected);

    BxDocument model;
    BxSection *section = model.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->extras.ref().textAnchor = tableAnchor;
    paragraph->paraFormat->lines.authoredLinePitch = 16;
    paragraph->paraFormat->lines.authoredLineGap = 4;
    section->addBlock(std::move(paragraph));
    // Between them: a block that is not a paragraph (passed over when it
    // shares the anchor) or a paragraph of another anchor.
    std::unique_ptr<BxBlock> between;
    // The kind of block follows from the anchors. With equal anchors a paragraph in between would
    // itself be the one found, and as it has no gap the test could not show that the search goes
    // on.
    if (betweenAnchor == tableAnchor)
        between = std::make_unique<BxHorizontalRule>();
    else
        between = std::make_unique<BxParagraph>();
    between->extras.ref().textAnchor = betweenAnchor;
    section->addBlock(std::move(between));
    BxTable *table = addModelTable(section);
    table->extras.ref().textAnchor = tableAnchor;
    table->extras.ref().beforeText = beforeText;
    auto doc = buildExtendedDocument(model);
    QTextTable *built = firstTable(*doc);
    QVERIFY(built);
    QCOMPARE(built->format().hasProperty(P::BxTableLineGap), expected >= 0);
    if (expected >= 0)
        QCOMPARE(built->format().doubleProperty(P::BxTableLineGap), expected);
}

// A zone's picture is drawn only when it is stretched over the whole zone and used as it is. Each
// of the last three rows changes one attribute, mode, brightness or effect, and each change alone
// is enough to leave the picture out.
void TestTableLayout::pictureZonesFillTheirCells_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("drawn");
    const QString plain = QStringLiteral("<hc:fillBrush><hc:imgBrush mode=\"%1\"><hc:img binaryItemIDRef=\"image1\" "
                                         "bright=\"%2\" contrast=\"0\" effect=\"%3\"/></hc:imgBrush></hc:fillBrush>");
    QTest::newRow("whole zone") << plain.arg(QStringLiteral("TOTAL"), QStringLiteral("0"), QStringLiteral("REAL_PIC")) << true;
    // The text leaves out brightness, contrast and effect and does not close the brush element.
    // Missing attributes count as unchanged, so the picture is still drawn.
    QTest::newRow("no effect named") << QStringLiteral("<hc:imgBrush mode=\"TOTAL\"><hc:img binaryItemIDRef=\"a\"/>") << true;
    QTest::newRow("tiled") << plain.arg(QStringLiteral("TILE"), QStringLiteral("0"), QStringLiteral("REAL_PIC")) << false;
    QTest::newRow("brightened") << plain.arg(QStringLiteral("TOTAL"), QStringLiteral("20"), QStringLiteral("REAL_PIC")) << false;
    QTest::newRow("grey scale") << plain.arg(QStringLiteral("TOTAL"), QStringLiteral("0"), QStringLiteral("GRAY_SCALE")) << false;
}

void TestTableLayout::pictureZonesFillTheirCells()
{
    QFETCH(QString, fill);
    QFETCH(bool, drawn);
    const QByteArray bytes = pngBytes(Qt::blue, QSize(8, 8));
    // Both ends of the zone are inclusive: rows 0 to 0 and columns 0 to 1 make two cells. The
    // table has 2 x 3, so a picture spread over a whole row or the whole table would be noticed.
    BxCellZone zone;
    zone.r0 = 0;
    zone.c0 = 0;
    zone.r1 = 0;
    zone.c1 = 1;
    zone.fill = fill.toUtf8();
    zone.image = bytes;
    zone.mime = QStringLiteral("image/png");
    QTextTableFormat format;
    format.setProperty(P::BxTableCellZones,
                       QString::fromUtf8(QJsonDocument(cellZonesToJson({zone})).toJson(QJsonDocument::Compact)));
    BxExtendedDocument doc;
    QTextTable *table = appendTable(doc, 2, 3, format);
    const BxTableLayout t = layouterOf(doc)->tableLayout(table);
    QList<BxCellFill> pictures;
    // cellFills may hold fills without a picture, so only those with an image are counted.
    for (const BxCellFill &f : t.cellFills) {
        if (!f.image.isNull())
            pictures.append(f);
    }
    QCOMPARE(pictures.size(), drawn ? 1 : 0);
    // The picture's rectangle must be the union of the two cell rectangles. A fill drawn once per
    // cell would already have failed the count above.
    if (drawn) {
        // Over the first two cells of the first row.
        QCOMPARE(pictures.first().rect, t.cellRects.value({0, 0}).united(t.cellRects.value({0, 1})));
        QCOMPARE(pictures.first().image.pixelColor(0, 0), QColor(Qt::blue));
    }
}

void TestTableLayout::anchorLineOfAWrappedPictureInACell_data()
{
    QTest::addColumn<QVariantList>("holder");
    QTest::addColumn<qreal>("extra");
    // [font, factor, exact height, the picture's offset below the anchor]
    QTest::newRow("exact line below the picture") << QVariantList{QFont(), 1.0, 40.0, 5.0} << 40.0;
    QTest::newRow("picture lower than the line") << QVariantList{QFont(), 1.0, 40.0, 45.0} << 0.0;
    // Without the fourth value the offset is unknown, and the property has no effect at all.
    QTest::newRow("three values") << QVariantList{QFont(), 1.0, 40.0} << 0.0;
}

// Builds the same cell without and with the property and compares the two row heights. What the
// font and the picture add is the same in both and cancels out.
void TestTableLayout::anchorLineOfAWrappedPictureInACell()
{
    QFETCH(QVariantList, holder);
    QFETCH(qreal, extra);
    qreal heights[2] = {0, 0};
    for (int withKey = 0; withKey < 2; ++withKey) {
        BxExtendedDocument doc;
        QTextTable *table = appendTable(doc, 1, 1);
        QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
        QTextBlockFormat f;
        if (withKey)
            f.setProperty(P::BxImageHolderLine, holder);
        cursor.setBlockFormat(f);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), picture);
        QTextImageFormat image;
        image.setName(QStringLiteral("p"));
        image.setWidth(20);
        image.setHeight(10);
        cursor.insertImage(image);
        heights[withKey] = rowHeight(layouterOf(doc)->tableLayout(table), 0);
    }
    QCOMPARE(heights[1] - heights[0], extra);
}

// Every height starts from 2 + 20 + 2 = 24 pt. Both kinds of margin add up: 5 + 7 + 3 + 4 = 19
// gives 43, and the nested top lies at 2 + 5 + 3 = 10.
void TestTableLayout::nestedTableKeepsItsMarginsAndLineGap_data()
{
    QTest::addColumn<qreal>("outerTop");
    QTest::addColumn<qreal>("outerBottom");
    QTest::addColumn<qreal>("frameTop");
    QTest::addColumn<qreal>("frameBottom");
    QTest::addColumn<qreal>("lineGap");
    QTest::addColumn<bool>("textAfter");  // a 20 pt paragraph below the nested table
    QTest::addColumn<qreal>("offset");    // nested table's top below the outer row's top
    QTest::addColumn<qreal>("outerRow");  // height of the outer table's row

    // The outer cell pads 2 pt on each side; the nested row is 20 pt.
    QTest::newRow("no margins") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false << 2.0 << 24.0;
    QTest::newRow("outer margins") << 5.0 << 7.0 << 0.0 << 0.0 << 0.0 << false << 7.0 << 36.0;
    QTest::newRow("frame margins") << 0.0 << 0.0 << 3.0 << 4.0 << 0.0 << false << 5.0 << 31.0;
    QTest::newRow("both margins") << 5.0 << 7.0 << 3.0 << 4.0 << 0.0 << false << 10.0 << 43.0;
    // 24 + 6 + 20 = 50: the gap counts because a paragraph follows. With nothing below the table,
    // as in the next row, it is dropped and 24 remain.
    QTest::newRow("line gap before the next paragraph") << 0.0 << 0.0 << 0.0 << 0.0 << 6.0 << true << 2.0 << 50.0;
    QTest::newRow("line gap at the cell's end is left out") << 0.0 << 0.0 << 0.0 << 0.0 << 6.0 << false << 2.0 << 24.0;
    // A plain sum would pull the content together. Counted as 0, the values leave 24 + 20 = 44 pt
    // and the top at the cell's padding.
    QTest::newRow("negative values count 0") << -5.0 << -7.0 << 0.0 << 0.0 << -6.0 << true << 2.0 << 44.0;
}

void TestTableLayout::nestedTableKeepsItsMarginsAndLineGap()
{
    QFETCH(qreal, outerTop);
    QFETCH(qreal, outerBottom);
    QFETCH(qreal, frameTop);
    QFETCH(qreal, frameBottom);
    QFETCH(qreal, lineGap);
    QFETCH(bool, textAfter);
    QFETCH(qreal, offset);
    QFETCH(qreal, outerRow);

    BxExtendedDocument doc;
    QTextTableFormat outerFormat;
    outerFormat.setCellPadding(2);
    QTextTable *outer = appendTable(doc, 1, 1, outerFormat);
    QTextTableFormat innerFormat;
    innerFormat.setCellPadding(0);
    innerFormat.setTopMargin(frameTop);
    innerFormat.setBottomMargin(frameBottom);
    innerFormat.setProperty(P::BxTableOuterTop, outerTop);
    innerFormat.setProperty(P::BxTableOuterBottom, outerBottom);
    innerFormat.setProperty(P::BxTableLineGap, lineGap);
    // The nested table goes into the cell's only paragraph, which leaves a paragraph of the outer
    // cell above it and one below it. These would add their own lines to the row if the loop
    // further down did not mark them.
    QTextTable *inner = outer->cellAt(0, 0).firstCursorPosition().insertTable(1, 1, innerFormat);
    fillCell(inner, 0, 0, {20});
    // The outer cell's own paragraphs around the nested table: empty ones
    // take no room, the one after it holds text when the row asks for it.
    QTextBlockFormat spacer;
    spacer.setProperty(P::BxStructuralSpacer, true);
    const QTextTableCell cell = outer->cellAt(0, 0);
    for (QTextBlock b = cell.firstCursorPosition().block();
         b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next()) {
        // The walk from the cell's first to its last position also passes the nested cell's block.
        // That one must keep its fixed 20 pt line, so only blocks whose innermost table is the
        // outer one are marked.
        if (QTextCursor(b).currentTable() == outer)
            QTextCursor(b).setBlockFormat(spacer);
    }
    if (textAfter) {
        QTextCursor after = cell.lastCursorPosition();
        QTextBlockFormat line;
        line.setLineHeight(20, QTextBlockFormat::FixedHeight);
        // setBlockFormat replaces the whole format and so removes the spacer mark from the last
        // paragraph. Were it merged instead, the paragraph would still count as a spacer.
        after.setBlockFormat(line);
        after.insertText(QStringLiteral("y"));
    }

    const BxTableLayout o = layouterOf(doc)->tableLayout(outer);
    const BxTableLayout n = layouterOf(doc)->tableLayout(inner);
    // The bounds leave out the margins and the gap: those show in the offset and in the outer
    // row's height, while the nested table stays 20 pt high in every case.
    QCOMPARE(n.bounds.top() - o.rowLines.at(0), offset);
    QCOMPARE(n.bounds.height(), 20.0);
    QCOMPARE(rowHeight(o, 0), outerRow);
}

// The macro supplies main and creates the application object before any slot runs, which fonts and
// text layout need. The moc include after it is required because the Q_OBJECT class is declared in
// a .cpp file.
QTEST_MAIN(TestTableLayout)
#include "tst_bxtablelayout.moc"
