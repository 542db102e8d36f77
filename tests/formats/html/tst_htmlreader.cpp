/*
 * Runs HTML strings and small files through the reader and checks the document, or the refusal,
 * that comes back. The lower tests call the clean-up, CSS, border and plain-text functions
 * directly; the others go through a whole parse and look at sections, blocks and runs. Most of the
 * latter use one small helper that parses a string and hands back the parser's error text, then
 * fetch blocks by position, so the order of blocks is part of what they check. Two tests measure
 * how cost grows with input, and others set the limits on depth, size, cells and picture bytes.
 * Each test builds its own parser and document, so they can run alone or in any order.
 */
#include "htmltestutil.h"
#include "bxbudget.h"
#include "bxgrowth.h"
#include "bxpng.h"

#include "formats/html/bxhtmlcss.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"

#include "doc/bxconnector.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;
using namespace brixo::Html;
using namespace HtmlTest;

namespace {

// The parser lives only for this call, so its error text is copied out before it goes. `error` is
// overwritten on success as well, which lets one string serve several calls in a test.
std::optional<BxDocument> parseHtml(const QString &html, QString *error = nullptr)
{
    BxHtmlParser parser;
    std::optional<BxDocument> doc = parser.parse(html);
    if (error)
        *error = parser.lastError();
    return doc;
}

// Null stands both for no block at the index and for a block of another kind, so a test that
// checks the pointer checks the kind too. The section must exist: only the block is tested for
// null.
const BxParagraph *paragraphAt(const BxDocument &doc, int index, int section = 0)
{
    const BxBlock *block = doc.section(section)->blockAt(index);
    return block && block->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(block) : nullptr;
}

// The words of a cell's paragraphs.
QString cellText(const BxTable &table, int row, int column)
{
    // Paragraphs are joined by one space, so "a" and "b" in a cell read "a b". A position without
    // a cell gives an empty string, and a table nested in the cell adds nothing.
    QStringList words;
    if (const BxTableCell *cell = table.cellAt(row, column))
        for (const auto &block : cell->blocks)
            if (block->type() == BxBlockType::Paragraph)
                words << static_cast<const BxParagraph &>(*block).plainText();
    return words.join(QLatin1Char(' '));
}

// Looks in the first section only. The cast trusts the caller: `T` has to be the class that
// belongs to `type`, since only `type` is compared with the block.
template <typename T>
const T *blockAs(const BxDocument &doc, int index, BxBlockType type)
{
    const BxBlock *block = doc.section(0)->blockAt(index);
    return block && block->type() == type ? static_cast<const T *>(block) : nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row. The class has
// no fields, so nothing passes from one test to the next.
class TestHtmlReader : public QObject
{
    Q_OBJECT

private slots:
    void cleanUp_data();
    void cleanUp();
    void paragraphCss_data();
    void paragraphCss();
    void runCss();
    void borders_data();
    void borders();
    void tableBorderAttribute_data();
    void tableBorderAttribute();
    void lists();
    void inlineFormatAcrossElements();
    void pastedFragment();
    void tablesWithSpansAndNesting();
    void plainTextFallback();
    void impliedEndTags_data();
    void impliedEndTags();
    void impliedEndTagsAreLinear_data();
    void impliedEndTagsAreLinear();
    void dialectRoundTrip();
    void scriptsAndHandlersNeverReachOutput();
    void deepNestingIsRefused();
    void hugeSpanGridIsRefused();
    void oversizedSourceIsRefused();
    void picturesStayInDocumentFolder();
    void picturesAreHeldAtTheirSizeWithinTheBudget();
    void manyTablesStayWithinTheBudget();
    void plainTextFallbackIsLinear_data();
    void plainTextFallbackIsLinear();
    void emptyAndMissingSources();
    void inlineScriptKeepsParagraphText();
    void textAfterElementKeepsDefaultSize();
    void pictureAloneKeepsItsParagraphFormat();
};

// Each row pairs a source with the exact XML text expected. Anything without an html root is
// wrapped in a div, because XML allows one root element only.
void TestHtmlReader::cleanUp_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("doctype") << "<!doctype html><html><body/></html>" << "<html><body/></html>";
    QTest::newRow("void element") << "<BR>" << "<div><BR/></div>";
    QTest::newRow("unquoted value") << "<img src=a.png>" << "<div><img src=\"a.png\"/></div>";
    QTest::newRow("bare attribute") << "<input disabled>" << "<div><input disabled=\"disabled\"/></div>";
    // The bare ampersand is escaped and the one already written as a reference is left alone;
    // escaping both would turn the second into "&amp;amp;c".
    QTest::newRow("ampersand in value") << "<a href=\"x?a=1&b=2&amp;c\">t</a>"
                                        << "<div><a href=\"x?a=1&amp;b=2&amp;c\">t</a></div>";
    // XML itself defines just five named references, and neither of these is among them, so they
    // have to become the characters themselves before an XML reader sees the text.
    QTest::newRow("named reference") << "<p>a&nbsp;b&mdash;c</p>" << QString::fromUtf8("<div><p>a\u00a0b\u2014c</p></div>");
    QTest::newRow("fragment") << "<p>a</p><p>b</p>" << "<div><p>a</p><p>b</p></div>";
    // The root is recognised whatever its case, so no div is added, and the names keep the case
    // they were written in.
    QTest::newRow("upper-case html") << "<HTML></HTML>" << "<HTML></HTML>";
    // XML 1.0 forbids the form feed, so it is dropped. The literal is in two pieces because b is a
    // hexadecimal digit: "\x0cb" would be read as one longer escape.
    QTest::newRow("control characters") << QString::fromUtf8("<p>a\x0c" "b</p>") << "<div><p>ab</p></div>";
    // White space alone still gives a root element, so a blank page is a valid, empty document
    // rather than an error.
    QTest::newRow("empty") << "   " << "<div></div>";
}

void TestHtmlReader::cleanUp()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(cleanHtml(source), expected);
}

// Each row gives the CSS, the indents the paragraph has beforehand, and the format expected
// afterwards. Mode 0 with value 1.0 is what the format holds when no line height was applied.
void TestHtmlReader::paragraphCss_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<double>("startLeft");
    QTest::addColumn<double>("startFirst");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("lineMode");
    QTest::addColumn<double>("lineValue");

    // Property names match in any case, but values do not: the next row's "Center" leaves the
    // alignment at 0.
    QTest::newRow("capital name") << "TEXT-ALIGN:center" << 0.0 << 0.0 << 1 << 0.0 << 0.0 << 0 << 1.0;
    QTest::newRow("capital value") << "text-align:Center" << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 0 << 1.0;
    QTest::newRow("later wins") << "text-align:center;text-align:left" << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 0 << 1.0;
    // CSS measures the margin to the body of the paragraph, while a hanging format keeps its left
    // indent at the first line: 36 - 18 = 18, with the first line at -18.
    QTest::newRow("hanging") << "margin-left:36pt;text-indent:-18pt" << 0.0 << 0.0 << 0 << 18.0 << -18.0 << 0 << 1.0;
    // Setting the same indent again must not move the paragraph. The body edge is 18 + 18 = 36,
    // and taking the 18 off again gives the 18 it started with.
    QTest::newRow("hanging kept") << "text-indent:-18pt" << 18.0 << -18.0 << 0 << 18.0 << -18.0 << 0 << 1.0;
    // With the hanging indent gone, the left indent goes back to the body edge, 18 + 18 = 36;
    // leaving it at 18 would shift the text to the left.
    QTest::newRow("hanging removed") << "text-indent:0" << 18.0 << -18.0 << 0 << 36.0 << 0.0 << 0 << 1.0;
    // A percentage becomes a factor, 150% being 1.5 in mode 4, while a length becomes points in
    // mode 3: 24px * 0.75 = 18.
    QTest::newRow("percent") << "line-height:150%" << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 4 << 1.5;
    QTest::newRow("pixels") << "line-height:24px" << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 3 << 18.0;
    QTest::newRow("normal") << "line-height:normal" << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 0 << 1.0;
    // The mode property changes the mode a line height has just set, so it works only when it
    // comes after it. In the reversed row below, the line height comes last and puts mode 3 back.
    QTest::newRow("at least") << "line-height:12pt;-bx-line-spacing-mode:at-least" << 0.0 << 0.0 << 0 << 0.0
                              << 0.0 << 5 << 12.0;
    QTest::newRow("at least reversed") << "-bx-line-spacing-mode:at-least;line-height:12pt" << 0.0 << 0.0 << 0
                                       << 0.0 << 0.0 << 3 << 12.0;
}

void TestHtmlReader::paragraphCss()
{
    QFETCH(QString, css);
    QFETCH(double, startLeft);
    QFETCH(double, startFirst);
    // The format is given the row's indents before the CSS is applied, so the rows can tell a
    // value that was changed from one that was kept.
    BxParaFormat f;
    f.leftIndent = startLeft;
    f.firstLineIndent = startFirst;
    applyParagraphCss(css, f);
    QTEST(f.alignment, "alignment");
    QTEST(f.leftIndent, "left");
    QTEST(f.firstLineIndent, "first");
    QTEST(f.lineSpacingMode, "lineMode");
    QTEST(f.lineSpacingValue, "lineValue");
}

// The parser writes through its reference arguments and leaves alone those it finds no usable
// value for. The second call gets the variables as the first one left them, which is how the test
// sees that a value was kept.
void TestHtmlReader::runCss()
{
    QColor color, bg;
    QString family, latin;
    double size = 0, spacing = 0, width = 0, offset = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    // Units are converted on the way in: 0.1em of letter spacing becomes 10 per cent, scaleX(0.8)
    // a width of 80 per cent, and 4px an offset of 3 pt.
    parseRunCss(QStringLiteral("font-weight:bold !important;font-family:'Noto Sans KR', sans-serif;"
                               "letter-spacing:0.1em;transform:scaleX(0.8);vertical-align:4px;"
                               "text-decoration:underline line-through;background:transparent"),
                color, bg, family, size, bold, italic, underline, strike, spacing, width, offset, latin);
    // With "!important" behind it the value is not taken as bold.
    QVERIFY(!bold);
    QCOMPARE(family, QStringLiteral("Noto Sans KR"));
    QCOMPARE(spacing, 10.0);
    QCOMPARE(width, 80.0);
    QCOMPARE(offset, 3.0);
    QVERIFY(underline && strike);
    // A transparent background is stored as an invalid colour, the same as having none.
    QVERIFY(!bg.isValid());
    // Only the weight takes effect here, 600 counting as bold. A family list without a name,
    // spacing in pixels and a size in em change nothing, so the family and spacing of the first
    // call and the size of 0 remain.
    parseRunCss(QStringLiteral("font-weight:600;font-family:',';letter-spacing:2px;font-size:1.2em"), color, bg,
                family, size, bold, italic, underline, strike, spacing, width, offset, latin);
    QVERIFY(bold);
    QCOMPARE(family, QStringLiteral("Noto Sans KR"));
    QCOMPARE(spacing, 10.0);
    QCOMPARE(size, 0.0);

    BxParaFormat f;
    // Three of the five entries are kept. In the second, D gives alignment 3 and 46 is the
    // character code of the leader, a full stop. The background is in Qt's alpha-first form, and
    // the shading keeps only its red, green and blue.
    applyParagraphCss(QStringLiteral("-bx-tab-stops:36.00|L|0,144.50|D|46,36|C,0|L|0,20|c|0;background:#80FF0000"), f);
    QCOMPARE(f.tabStops.size(), 3);
    QCOMPARE(f.tabStops.at(1).alignment, 3);
    QCOMPARE(f.tabStops.at(1).leader, QLatin1Char('.'));
    QCOMPARE(f.tabStops.at(2).alignment, 0);
    QCOMPARE(f.shadingColor, QStringLiteral("#ff0000"));
}

// The parts of a border may be missing: without a usable width the line is 0.5 pt wide, and
// without a colour its colour stays invalid, shown here as an empty string.
void TestHtmlReader::borders_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("color");
    QTest::newRow("pixels") << "1px solid #f00" << 1 << 0.75 << "#ff0000";
    QTest::newRow("no colour") << "2pt dashed" << 3 << 2.0 << "";
    // The word "thick" sets no width, so the 0.5 stays, while the style and the colour after it
    // are still read.
    QTest::newRow("keywords") << "thick double blue" << 4 << 0.5 << "#0000ff";
    QTest::newRow("last style wins") << "dashed solid" << 1 << 0.5 << "";
}

void TestHtmlReader::borders()
{
    QFETCH(QString, value);
    const BxBorderLine line = parseCssBorder(value);
    QTEST(line.style, "style");
    QTEST(line.width, "width");
    QFETCH(QString, color);
    // An invalid QColor also gives "#000000" as its name, so it is turned into an empty string to
    // keep a missing colour apart from black.
    QCOMPARE(line.color.isValid() ? line.color.name() : QString(), color);
}

// border="N" on a table draws a 1px line round each of its cells (HTML's
// rendering rules); zero draws none; a cell's own CSS border overrides it, and
// a nested table without the attribute keeps its cells bare.
void TestHtmlReader::tableBorderAttribute_data()
{
    // The number matters only as zero or not zero: 4 draws the same 0.75 pt line as 1, and an
    // empty or unreadable value counts as a border. Style 0 with width 0.5 is a cell side without
    // a line.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::newRow("one") << " border=\"1\"" << 1 << 0.75;
    QTest::newRow("wide frame") << " border=\"4\"" << 1 << 0.75;
    QTest::newRow("no value") << " border=\"\"" << 1 << 0.75;
    QTest::newRow("not a number") << " border=\"yes\"" << 1 << 0.75;
    QTest::newRow("zero") << " border=\"0\"" << 0 << 0.5;
    QTest::newRow("absent") << "" << 0 << 0.5;
}

void TestHtmlReader::tableBorderAttribute()
{
    QFETCH(QString, attribute);
    // The second cell has CSS for two of its sides and none for the other two, and the nested
    // table has no attribute, so a single source covers overriding, filling in and not inheriting.
    QFETCH(int, style);
    QFETCH(double, width);
    const auto doc = parseHtml(QStringLiteral(
        "<table%1><tr><td>a</td><td style=\"border-left:none;border-top:2pt dashed red\">b</td></tr>"
        "<tr><td colspan=\"2\">c<table><tr><td>inner</td></tr></table></td></tr></table>").arg(attribute));
    QVERIFY(doc);
    const auto *t = blockAs<BxTable>(*doc, 0, BxBlockType::Table);
    QVERIFY(t);
    // These two cells have no border CSS of their own, so all four sides must come from the
    // attribute; the second one also spans both columns.
    for (const BxTableCell *cell : {t->cellAt(0, 0), t->cellAt(1, 0)}) {
        for (const BxBorderLine &line : {cell->borderTop, cell->borderBottom, cell->borderLeft, cell->borderRight}) {
            QCOMPARE(line.style, style);
            QCOMPARE(line.width, width);
        }
    }
    // Overriding goes side by side: left and top follow the cell's CSS, while right and bottom
    // still follow the table's attribute.
    const BxTableCell *styled = t->cellAt(0, 1);
    QCOMPARE(styled->borderLeft.style, 0);
    QCOMPARE(styled->borderTop.style, 3);
    QCOMPARE(styled->borderTop.color, QColor(Qt::red));
    QCOMPARE(styled->borderRight.style, style);
    QCOMPARE(styled->borderBottom.width, width);
    const BxTableCell *outer = t->cellAt(1, 0);
    // The text "c" is the first block and the nested table the second, so the size is checked
    // before the table is taken by its index.
    QCOMPARE(outer->blocks.size(), size_t(2));
    const auto *inner = static_cast<const BxTable *>(outer->blocks[1].get());
    QCOMPARE(inner->cellAt(0, 0)->borderTop.style, 0);
    QCOMPARE(inner->cellAt(0, 0)->borderLeft.style, 0);
}

void TestHtmlReader::lists()
{
    // Three lists cover a quoted marker with an explicit level, a numbered list with a start and
    // empty items, and a list nested in an item. The line break between the first two items must
    // not produce a paragraph.
    const auto doc = parseHtml(QStringLiteral(
        "<html><body><ul style=\"list-style-type:'*'\"><li>a</li>\n  <li data-bx-list-level=\"2\">b</li></ul>"
        "<ol start=\"3\" style=\"list-style-type:upper-roman\" data-bx-nt=\"7\"><li>c</li><li>d</li>"
        "<li data-bx-empty=\"1\"></li><li></li></ol>"
        "<ul><li>A<ul style=\"list-style-type:'-'\"><li>B</li></ul></li></ul></body></html>"));
    QVERIFY(doc);
    const BxSection *s = doc->section(0);
    // The blocks are a, b, c, d, the item marked as empty, A and B. The plain empty item just
    // after the marked one gives none, so the mark is what keeps an empty item through a read.
    QCOMPARE(s->blockCount(), 7);
    // A quoted marker of '*' is held as a custom bullet, type 5, with its character kept beside
    // it; the '-' further down has type 4.
    QCOMPARE(paragraphAt(*doc, 0)->paraFormat->bulletType, 5);
    QCOMPARE(paragraphAt(*doc, 0)->paraFormat->bulletCustomChar, QStringLiteral("*"));
    QCOMPARE(paragraphAt(*doc, 1)->paraFormat->numberingLevel, 2);
    QCOMPARE(paragraphAt(*doc, 1)->paraFormat->leftIndent, 108.0);
    QCOMPARE(paragraphAt(*doc, 2)->paraFormat->numberingType, 7);
    // The start value goes to the first item alone. The next one has 1 again, so a start of 3 is
    // not repeated on each item.
    QCOMPARE(paragraphAt(*doc, 2)->paraFormat->numberingStart, 3);
    QCOMPARE(paragraphAt(*doc, 3)->paraFormat->numberingStart, 1);
    QVERIFY(paragraphAt(*doc, 4)->runs.isEmpty());
    // A takes the nested list's depth and marker: it ends at B's item.
    QCOMPARE(paragraphAt(*doc, 5)->plainText(), QStringLiteral("A"));
    QCOMPARE(paragraphAt(*doc, 5)->paraFormat->numberingLevel, 1);
    QCOMPARE(paragraphAt(*doc, 5)->paraFormat->bulletType, 4);
    QCOMPARE(paragraphAt(*doc, 6)->plainText(), QStringLiteral("B"));
}

void TestHtmlReader::inlineFormatAcrossElements()
{
    // Text before, inside and after each inline element has to become a run of its own, and
    // closing an element must bring back the format that was in force before it.
    const auto doc = parseHtml(QStringLiteral(
        "<div><p>A<b>B<i>both</i>again</b>C <span style=\"vertical-align:3pt;background-color:#00ff00\">D</span>"
        "E<br/>F</p><div style=\"background-color:#ff0000\">G</div>"
        "<blockquote><p>Q</p></blockquote><h7>T</h7></div>"));
    QVERIFY(doc);
    const BxParagraph *p = paragraphAt(*doc, 0);
    QVERIFY(p);
    QStringList texts;
    for (const BxRun &r : p->runs)
        texts << r.text;
    // The line break is a run of its own holding U+2028, so the texts on either side of it stay
    // separate runs.
    QCOMPARE(texts, QStringList({"A", "B", "both", "again", "C ", "D", "E", QString(QChar(0x2028)), "F"}));
    QVERIFY(!p->runs.at(0).charFormat->bold);
    QVERIFY(p->runs.at(2).charFormat->bold && p->runs.at(2).charFormat->italic);
    // Closing the inner element takes away the italic only; the bold of the element still open
    // around it goes on.
    QVERIFY(p->runs.at(3).charFormat->bold && !p->runs.at(3).charFormat->italic);
    QVERIFY(!p->runs.at(4).charFormat->bold);
    QCOMPARE(p->runs.at(5).charFormat->baselineOffset, 3.0);
    QCOMPARE(p->runs.at(5).charFormat->bgColor, QColor(0, 255, 0));
    // The offset ends with the span, and the text after the line break does not pick it up again
    // either.
    QCOMPARE(p->runs.at(6).charFormat->baselineOffset, 0.0);
    QCOMPARE(p->runs.at(8).charFormat->baselineOffset, 0.0);
    // A background on a block element is not handed down to its runs as a text background, unlike
    // the span's above.
    QVERIFY(!paragraphAt(*doc, 1)->runs.at(0).charFormat->bgColor.isValid());
    // A quotation is read as italic text in grey, although the source has no CSS for it.
    QVERIFY(paragraphAt(*doc, 2)->runs.at(0).charFormat->italic);
    QCOMPARE(paragraphAt(*doc, 2)->runs.at(0).charFormat->color, QColor(102, 102, 102));
    // HTML has no h7, yet it is read as a heading style of that level, with its text at the normal
    // 10 pt.
    QCOMPARE(paragraphAt(*doc, 3)->styleName, QStringLiteral("Heading 7"));
    QCOMPARE(paragraphAt(*doc, 3)->runs.at(0).charFormat->fontSize, 10.0);
}

// Clipboard HTML as browsers put it there: a fragment with meta and comments.
void TestHtmlReader::pastedFragment()
{
    const auto doc = parseHtml(QStringLiteral(
        "<meta charset='utf-8'><!--StartFragment--><h2 style=\"color: #333\">Title</h2>"
        "<p>one &amp; <a href=\"https://x.example/\" title=\"tip\">two</a></p><!--EndFragment-->"));
    QVERIFY(doc);
    // The meta element has no end tag and the markers are comments; neither may add a block or
    // keep the heading and paragraph from being read.
    QCOMPARE(doc->section(0)->blockCount(), 2);
    const BxParagraph *h = paragraphAt(*doc, 0);
    QCOMPARE(h->styleName, QStringLiteral("Heading 2"));
    QCOMPARE(h->paraFormat->outlineLevel, 2);
    // Weight and size come from the heading level, since the CSS on the element gives nothing but
    // a colour.
    QVERIFY(h->runs.at(0).charFormat->bold);
    QCOMPARE(h->runs.at(0).charFormat->fontSize, 20.0);
    const BxParagraph *p = paragraphAt(*doc, 1);
    QCOMPARE(p->plainText(), QStringLiteral("one & two"));
    QCOMPARE(p->runs.last().extras->linkUrl, QStringLiteral("https://x.example/"));
    QCOMPARE(p->runs.last().extras->linkTooltip, QStringLiteral("tip"));
}

void TestHtmlReader::tablesWithSpansAndNesting()
{
    // The body rows test how cells are placed: "a" covers column 0 of two rows, so in the row
    // after it the first td lands in column 1 and the second in column 2. The last row asks for
    // 5000 columns.
    const auto doc = parseHtml(QStringLiteral(
        "<table style=\"width:50%;margin-left:auto;margin-right:auto\" data-bx-border-top=\"1pt solid #000000\">"
        "<thead><tr><th>H1</th><th>H2</th><th>H3</th></tr></thead><tbody>"
        "<tr style=\"height:20px\"><td rowspan=\"2\">a</td><td colspan=\"2\" style=\"border:1pt solid red;"
        "border-left:none;background-color:transparent\"><p>x</p><p>y</p></td></tr>"
        "<tr><td>b<table><tr><td>inner</td></tr></table></td><td><img src=\"data:image/png;base64,UE5H\"/>c</td></tr>"
        "<tr><td colspan=\"5000\">wide</td></tr></tbody></table>"));
    QVERIFY(doc);
    const auto *t = blockAs<BxTable>(*doc, 0, BxBlockType::Table);
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 4);
    // The span of 5000 is cut to 1000, and that single cell makes the whole grid 1000 columns
    // wide.
    QCOMPARE(t->columnCount(), 1000);
    QVERIFY(t->properties.repeatHeaderRows);
    // Automatic margins on both sides mean a centred table, alignment 1.
    QCOMPARE(t->properties.alignment, 1);
    QCOMPARE(t->properties.preferredWidth, 50.0);
    QVERIFY(t->properties.preferredWidthPercent);
    QCOMPARE(t->properties.borderTop.style, 1);
    // Row heights are kept in points: 20px * 0.75 = 15.
    QCOMPARE(t->rowHeights.at(1), 15.0);
    QVERIFY(t->cellAt(0, 0)->isHeader);
    QVERIFY(t->cellAt(0, 0)->blocks.size() == 1);
    QVERIFY(static_cast<const BxParagraph *>(t->cellAt(0, 0)->blocks[0].get())->runs.at(0).charFormat->bold);
    QCOMPARE(t->cellAt(1, 0)->rowSpan, 2);
    const BxTableCell *merged = t->cellAt(1, 1);
    QCOMPARE(merged->colSpan, 2);
    QCOMPARE(merged->blocks.size(), size_t(2));
    // The shorthand sets all four sides and the border-left after it clears one again, so the
    // declarations have to be applied in the order they are written.
    QCOMPARE(merged->borderTop.color, QColor(Qt::red));
    QCOMPARE(merged->borderLeft.style, 0);
    QVERIFY(!merged->bgColor.isValid());
    // A position covered by a neighbour still has a cell, marked by a row span of 0. The first of
    // these lies under the column span, the second under the row span of "a".
    QCOMPARE(t->cellAt(1, 2)->rowSpan, 0);
    QCOMPARE(t->cellAt(2, 0)->rowSpan, 0);
    const BxTableCell *nested = t->cellAt(2, 1);
    QCOMPARE(nested->blocks.size(), size_t(2));
    QCOMPARE(nested->blocks[1]->type(), BxBlockType::Table);
    const BxTableCell *picture = t->cellAt(2, 2);
    // The picture is the cell's last block, although its markup stands before the "c".
    QCOMPARE(picture->blocks.back()->type(), BxBlockType::Image);
    // The data is decoded but need not be a real picture: the base64 text stands for the three
    // letters PNG.
    QCOMPARE(static_cast<const BxImage *>(picture->blocks.back().get())->data, QByteArray("PNG"));
    QCOMPARE(t->cellAt(3, 0)->colSpan, 1000);
}

void TestHtmlReader::plainTextFallback()
{
    QString error;
    // The stray end tag of b has no start, so the source is not well formed and is read as plain
    // text instead. That counts as success, and the error text stays empty.
    const auto doc = parseHtml(QStringLiteral(
        "<p>One<br>line</b></p><script>alert(1)</script><!-- note --><p>Two &amp;lt; &#65; &#x20AC; AT&T</p>"
        "<table><tr><td>c1</td><td>c2</td></tr></table>"), &error);
    QVERIFY(doc);
    QVERIFY(error.isEmpty());
    QStringList texts;
    for (int i = 0; i < doc->section(0)->blockCount(); ++i)
        texts << paragraphAt(*doc, i)->plainText();
    // References are decoded once only, so "&amp;lt;" becomes "&lt;" and not "<", and the bare
    // ampersand of AT&T stays. The script and the comment are gone, and the cells of a row run
    // together because no table is built here.
    QCOMPARE(texts, QStringList({"One\nline", QString::fromUtf8("Two &lt; A \u20ac AT&T"), "c1c2"}));
}

// End tags HTML lets a page leave out are read where a browser puts them:
// each paragraph, item and cell stands on its own, not as plain text. A
// list item is shown as "* text", a table as its rows of cells.
void TestHtmlReader::impliedEndTags_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("paragraphs")
        << "<!DOCTYPE html><html><body><p class=a>one<p>two <b>bold</b><div>three</div></body></html>"
        << QStringList{"one", "two bold", "three"};
    QTest::newRow("paragraphs in a fragment") << "<p>one<p>two" << QStringList{"one", "two"};
    QTest::newRow("upper-case paragraphs") << "<P>one<P>two</P>" << QStringList{"one", "two"};
    QTest::newRow("list items")
        << "<ul><li>a<li>b</ul><p>after" << QStringList{"* a", "* b", "after"};
    // An item opened in an inner list must not end the item that holds the list; only once the
    // inner list is closed does the next item end "a".
    QTest::newRow("items of nested lists")
        << "<ul><li>a<ul><li>a1<li>a2</ul><li>b</ul>" << QStringList{"* a", "* a1", "* a2", "* b"};
    QTest::newRow("paragraph in an item")
        << "<ol><li><p>a<li>b</ol>" << QStringList{"* a", "* b"};
    // A new cell ends the cell before it, and a new row ends both the open cell and its row. In
    // the expected text "|" parts cells and "/" parts rows.
    QTest::newRow("cells and rows")
        << "<table><tr><td>x<td>y<tr><td>z<td>w</table><p>end"
        << QStringList{"[x|y/z|w]", "end"};
    // The body section has to end four open things in turn: the header text's cell, its row and
    // the head section, before its own rows begin.
    QTest::newRow("header cells and table sections")
        << "<table><thead><tr><th>h1<th>h2<tbody><tr><td>1<td>2</table>" << QStringList{"[h1|h2/1|2]"};
    // In a page with a doctype, browsers let a table end an open paragraph, so the table stands
    // beside "lead" and not inside it.
    QTest::newRow("paragraph before a table")
        << "<!DOCTYPE html><p>lead<table><tr><td>c</table><p>tail" << QStringList{"lead", "[c]", "tail"};
    // Options are closed as well, but they make no blocks: their texts join in one paragraph.
    QTest::newRow("options") << "<p>pick</p><select><option>a<option>b</select>" << QStringList{"pick", "ab"};
}

void TestHtmlReader::impliedEndTags()
{
    QFETCH(QString, source);
    QFETCH(QStringList, blocks);
    QString error;
    const auto doc = parseHtml(source, &error);
    QVERIFY(doc);
    QStringList seen;
    // Each block is turned into a short text, so one list comparison checks the number, order,
    // kind and content of the blocks together. Blocks other than paragraphs and tables are passed
    // over.
    for (const auto &block : doc->section(0)->blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            const auto &paragraph = static_cast<const BxParagraph &>(*block);
            // Bulleted and numbered items look alike here; the rows check that something is an
            // item, not which marker it has.
            const bool item = paragraph.paraFormat->bulletType != 0 || paragraph.paraFormat->numberingType != 0;
            seen << (item ? QStringLiteral("* ") : QString()) + paragraph.plainText();
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            QStringList rows;
            for (int r = 0; r < table.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table.columnCount(); ++c)
                    cells << cellText(table, r, c);
                rows << cells.join(QLatin1Char('|'));
            }
            seen << QLatin1Char('[') + rows.join(QLatin1Char('/')) + QLatin1Char(']');
        }
    }
    QCOMPARE(seen, blocks);
}

// The units are chosen so that a search through all open elements, or through the rest of the
// source, at each tag would make the cost grow with the square of the length.
void TestHtmlReader::impliedEndTagsAreLinear_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("every kind left open") << QStringLiteral("<p>a<li>b<dd>c<td>d<tr><option>e<tbody>");
    // Nothing is ever closed here, so the depth grows with every repeat: 5000 repeats open at
    // least 5000 lists inside one another.
    QTest::newRow("nested without end") << QStringLiteral("<ul><li><b><p>x");
    QTest::newRow("stray end tags") << QStringLiteral("<p>x</li></td></table></ul>");
}

void TestHtmlReader::impliedEndTagsAreLinear()
{
    QFETCH(QString, unit);
    const auto step = [&unit](int n) {
        // The source is built before the clock starts, so only the closing of elements is
        // measured.
        const QString source = unit.repeated(n);
        return BxGrowth::nanoseconds([&] { closeImpliedElements(source, true); });
    };
    // Four times the input takes about four times as long when the work is linear and about
    // sixteen times when it is quadratic. A ratio, unlike a time limit, does not depend on the
    // speed of the machine.
    const double ratio = BxGrowth::fourfoldRatio(step, 5000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

// What the writer puts into HTML comes back from the reader.
void TestHtmlReader::dialectRoundTrip()
{
    BxDocument doc;
    doc.setTitle(QStringLiteral("Round"));
    BxStyle style;
    // HTML ends a script element at the first such text, so this name would cut short any data
    // written inside one unless it is escaped there. It also has to match between the style and
    // the paragraph that uses it.
    style.name = QStringLiteral("Quote </script>");
    doc.addStyle(style);
    BxSection *s = doc.addSection();
    // Zero is a real margin here, and must not come back as though none had been given.
    s->pageSetup.margins.top = 0;
    s->pageSetup.columns = 2;
    s->pageSetup.paperSize = PaperCustom;
    s->pageSetup.customSize = QSizeF(300, 400);
    s->header.push_back(paragraph(QStringLiteral("head")));
    auto styled = paragraph(QStringLiteral("styled"), QStringLiteral("Quote </script>"));
    styled->paraFormat->dropCap = 1;
    styled->paraFormat->dropCapLines = 3;
    s->addBlock(std::move(styled));
    auto image = std::make_unique<BxImage>();
    image->data = QByteArray("GIF89a");
    image->mimeType = QStringLiteral("image/gif");
    // The sizes are fractions that binary floating point holds exactly, so any rounding to whole
    // units on the way would show in the comparison.
    image->width = 100.75;
    image->height = 20.5;
    image->placement = 3;
    image->hasPosition = true;
    image->position = QPointF(12.5, 30);
    s->addBlock(std::move(image));
    auto code = std::make_unique<BxCodeBlock>();
    // Two spaces, a tag-like text, a line break and a tab: each would be lost or changed if code
    // were written like ordinary text, where HTML folds white space and reads tags.
    code->code = QStringLiteral("a  <b>\n\tc");
    code->language = QStringLiteral("sql");
    code->showLineNumbers = false;
    s->addBlock(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    math->isInline = true;
    s->addBlock(std::move(math));
    auto rule = std::make_unique<BxHorizontalRule>();
    rule->thickness = 2;
    rule->color = Qt::red;
    s->addBlock(std::move(rule));
    auto shape = std::make_unique<BxShape>(BxShapeKind::Ellipse);
    shape->fillColor = Qt::blue;
    s->addBlock(std::move(shape));
    auto connector = std::make_unique<BxConnector>();
    connector->kind = BxConnectorKind::Elbow;
    connector->endY = 40;
    s->addBlock(std::move(connector));
    auto br = std::make_unique<BxPageBreak>();
    br->columnBreak = true;
    s->addBlock(std::move(br));
    // A second section with another orientation shows that page settings belong to their section
    // and are not shared by the whole page.
    BxSection *second = doc.addSection();
    second->pageSetup.orientation = 1;
    second->addBlock(paragraph(QStringLiteral("second")));

    const auto back = parseHtml(BxHtmlWriter::toHtml(doc));
    QVERIFY(back);
    QCOMPARE(back->title(), QStringLiteral("Round"));
    QVERIFY(back->findStyle(QStringLiteral("Quote </script>")));
    QCOMPARE(back->sectionCount(), 2);
    const BxPageSetup &page = back->section(0)->pageSetup;
    QCOMPARE(page.margins.top, 0.0);
    QCOMPARE(page.columns, 2);
    QCOMPARE(page.customSize, QSizeF(300, 400));
    QCOMPARE(back->section(1)->pageSetup.orientation, 1);
    QCOMPARE(back->section(0)->header.size(), size_t(1));
    const BxSection *b = back->section(0);
    // The blocks come back in the order they were added: paragraph, picture, code, formula, rule,
    // shape, connector and break. The casts below depend on that order.
    QCOMPARE(b->blockCount(), 8);
    QCOMPARE(b->blockAt(0)->styleName, QStringLiteral("Quote </script>"));
    QCOMPARE(static_cast<const BxParagraph *>(b->blockAt(0))->paraFormat->dropCap, 1);
    const auto *img = static_cast<const BxImage *>(b->blockAt(1));
    QCOMPARE(img->data, QByteArray("GIF89a"));
    QCOMPARE(img->mimeType, QStringLiteral("image/gif"));
    QCOMPARE(img->width, 100.75);
    QCOMPARE(img->height, 20.5);
    QCOMPARE(img->placement, 3);
    QCOMPARE(img->position, QPointF(12.5, 30));
    const auto *c = static_cast<const BxCodeBlock *>(b->blockAt(2));
    QCOMPARE(c->code, QStringLiteral("a  <b>\n\tc"));
    QCOMPARE(c->language, QStringLiteral("sql"));
    QVERIFY(!c->showLineNumbers);
    QCOMPARE(static_cast<const BxMathBlock *>(b->blockAt(3))->latex, QStringLiteral("x^2"));
    QVERIFY(static_cast<const BxMathBlock *>(b->blockAt(3))->isInline);
    QCOMPARE(static_cast<const BxHorizontalRule *>(b->blockAt(4))->thickness, 2.0);
    QCOMPARE(static_cast<const BxShape *>(b->blockAt(5))->kind, BxShapeKind::Ellipse);
    QCOMPARE(static_cast<const BxShape *>(b->blockAt(5))->fillColor, QColor(Qt::blue));
    QCOMPARE(static_cast<const BxConnector *>(b->blockAt(6))->kind, BxConnectorKind::Elbow);
    QCOMPARE(static_cast<const BxConnector *>(b->blockAt(6))->endY, 40.0);
    QVERIFY(static_cast<const BxPageBreak *>(b->blockAt(7))->columnBreak);
}

// Scripts, event handlers and links that run code or carry content never get
// from a read file into what the program writes.
void TestHtmlReader::scriptsAndHandlersNeverReachOutput()
{
    // Each alert has a number or text of its own, so the printed output shows which way in was
    // left open. One link has a blank before its scheme, which browsers ignore.
    const auto doc = parseHtml(QStringLiteral(
        "<html><head><script>alert('head')</script></head><body onload=\"alert(1)\">"
        "<p onclick=\"alert(2)\">text<script>alert(3)</script>"
        "<a href=\"javascript:alert(4)\">js</a> <a href=\" vbscript:x\">vb</a> "
        "<a href=\"data:text/html;base64,PHNjcmlwdD4=\">data</a> <a href=\"https://ok.example/\">ok</a></p>"
        "<img src=\"javascript:alert(5)\" onerror=\"alert(6)\"/></body></html>"));
    QVERIFY(doc);
    // Lower case makes the searches below find a name however it was written.
    const QString out = BxHtmlWriter::toHtml(*doc).toLower();
    QVERIFY2(!out.contains(QLatin1String("alert")), qPrintable(out));
    QVERIFY(!out.contains(QLatin1String("onclick")) && !out.contains(QLatin1String("onerror")));
    QVERIFY(!out.contains(QLatin1String("javascript")) && !out.contains(QLatin1String("vbscript")));
    QVERIFY(!out.contains(QLatin1String("data:text")));
    // The ordinary link must survive, so dropping all links would not pass; the text of a refused
    // link stays too, in a span without a target.
    QVERIFY(out.contains(QLatin1String("https://ok.example/")));
    QVERIFY(out.contains(QLatin1String(">js</span>")));
}

void TestHtmlReader::deepNestingIsRefused()
{
    QString html;
    // This opens 20,000 elements, none of them closed. The parse has to end in an error that names
    // the nesting, not in a stack overflow.
    for (int i = 0; i < 10000; ++i)
        html += QLatin1String("<div><span>");
    html += QLatin1String("deep");
    QString error;
    QVERIFY(!parseHtml(html, &error));
    QVERIFY2(error.contains(QLatin1String("nesting")), qPrintable(error));

    QString tables;
    // Tables have a limit of their own: these 200 open only 600 elements, far fewer than above,
    // yet they are refused with a different message.
    for (int i = 0; i < 200; ++i)
        tables += QLatin1String("<table><tr><td>");
    QVERIFY(!parseHtml(tables, &error));
    QVERIFY2(error.contains(QLatin1String("nested")), qPrintable(error));
}

// Spans that multiply to 10^9 cells are refused before any grid is built.
void TestHtmlReader::hugeSpanGridIsRefused()
{
    QString html = QStringLiteral("<table>");
    for (int r = 0; r < 1000; ++r) {
        html += QLatin1String("<tr>");
        for (int c = 0; c < 1000; ++c)
            html += QLatin1String("<td colspan=\"1000\" rowspan=\"1000\">x</td>");
        html += QLatin1String("</tr>");
        // Three rows are enough: 3 * 1000 cells, each claiming 1000 * 1000 positions, make 3 *
        // 10^9, while the source itself stays short.
        if (r == 2)
            break;
    }
    html += QLatin1String("</table>");
    QString error;
    QVERIFY(!parseHtml(html, &error));
    QVERIFY2(error.contains(QLatin1String("too large")), qPrintable(error));
}

void TestHtmlReader::oversizedSourceIsRefused()
{
    QString error;
    // The text is 33 * 1024 * 1024 letters with no markup at all, so its length is the only reason
    // to refuse it.
    QVERIFY(!parseHtml(QString(33 * 1024 * 1024, QLatin1Char('a')), &error));
    QVERIFY2(error.contains(QLatin1String("too large")), qPrintable(error));
}

void TestHtmlReader::picturesStayInDocumentFolder()
{
    QTemporaryDir root;
    const QString docDir = root.filePath(QStringLiteral("doc"));
    QVERIFY(writeFile(docDir + QStringLiteral("/img/in.png"), "INSIDE"));
    QVERIFY(writeFile(docDir + QStringLiteral("/pic.svg"), "<svg/>"));
    QVERIFY(writeFile(docDir + QStringLiteral("/notes.txt"), "TEXT"));
    // This picture lies beside the document's folder, not in it. It is a readable file with a
    // picture's name, so where it lies is all that can rule it out.
    QVERIFY(writeFile(root.filePath(QStringLiteral("out.png")), "OUTSIDE"));
    // The link itself is in the folder but leads out of it, so comparing the written path with the
    // folder is not enough: the link has to be followed first.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("out.png")), docDir + QStringLiteral("/link.png")));
    // The first two pictures may be read. The others are a file that is no picture, a path up and
    // out, one that goes down before it goes up, the link, and an absolute path.
    QVERIFY(writeFile(docDir + QStringLiteral("/page.html"),
                      "<html><body><img src=\"img/in.png\"/><img src=\"pic.svg\"/><img src=\"notes.txt\"/>"
                      "<img src=\"../out.png\"/><img src=\"img/../../out.png\"/><img src=\"link.png\"/>"
                      "<img src=\"" + root.filePath(QStringLiteral("out.png")).toUtf8() + "\"/></body></html>"));
    BxHtmlParser parser;
    const auto doc = parser.parseFile(docDir + QStringLiteral("/page.html"));
    QVERIFY(doc);
    // A picture that is not read still takes its place as a block, so the count is seven.
    QCOMPARE(doc->section(0)->blockCount(), 7);
    const auto image = [&](int i) { return static_cast<const BxImage *>(doc->section(0)->blockAt(i)); };
    QCOMPARE(image(0)->data, QByteArray("INSIDE"));
    QCOMPARE(image(0)->mimeType, QStringLiteral("image/png"));
    QCOMPARE(image(1)->mimeType, QStringLiteral("image/svg+xml"));
    // A refused picture has no data but keeps its source path, so the reference in the page is not
    // lost.
    for (int i = 2; i < 7; ++i) {
        QVERIFY2(image(i)->data.isEmpty(), qPrintable(image(i)->sourcePath));
        QVERIFY(!image(i)->sourcePath.isEmpty());
    }
    // Pasted HTML has no folder: nothing is read.
    BxHtmlParser paste;
    // This is the same relative path that was read above; without a file there is nothing to
    // resolve it against.
    const auto pasted = paste.parse(QStringLiteral("<img src=\"img/in.png\"/>"));
    QVERIFY(static_cast<const BxImage *>(pasted->section(0)->blockAt(0))->data.isEmpty());
}

void TestHtmlReader::picturesAreHeldAtTheirSizeWithinTheBudget()
{
    QTemporaryDir root;
    const QByteArray picture(1048576, 'p');
    QVERIFY(writeFile(root.filePath(QStringLiteral("big.png")), picture));
    QByteArray page = "<html><body>";
    for (int i = 0; i < 3; ++i)
        page += "<img src=\"big.png\"/>";
    page += "</body></html>";
    QVERIFY(writeFile(root.filePath(QStringLiteral("page.html")), page));

    // All but two and a half pictures' worth of the budget is spent already:
    // two pictures are read, the third is left out and the cut reported.
    BxDocumentBudget outer;
    // That leaves 5 * 1048576 / 2 = 2621440 bytes. Two pictures take 2097152 of them, and the
    // 524288 that remain are too few for a third.
    QVERIFY(BxDocumentBudget::takePictureBytes(BxDocumentBudget::MaxPictureBytes - 5 * picture.size() / 2));
    BxHtmlParser parser;
    const auto doc = parser.parseFile(root.filePath(QStringLiteral("page.html")));
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blockCount(), 3);
    for (int i = 0; i < 2; ++i) {
        const auto *image = static_cast<const BxImage *>(doc->section(0)->blockAt(i));
        QCOMPARE(image->data.size(), picture.size());
        // Held at its size, not in a buffer made for the largest picture.
        QVERIFY(image->data.capacity() < 2 * picture.size());
    }
    QVERIFY(static_cast<const BxImage *>(doc->section(0)->blockAt(2))->data.isEmpty());
    // The error text is set although a document came back, so a caller who wants to know about a
    // cut has to read it after success too.
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
}

void TestHtmlReader::manyTablesStayWithinTheBudget()
{
    // Some twenty kilobytes: tables of a hundred rows, each row one cell
    // spanning a thousand columns, a hundred thousand positions a table.
    QString row = QStringLiteral("<tr><td colspan=\"1000\">x</td></tr>");
    QString html = QStringLiteral("<html><body>");
    // Ten such tables ask for 10 * 100 * 1000 = 1,000,000 positions. Each table is modest by
    // itself, so the limit has to hold over the whole document.
    for (int t = 0; t < 10; ++t)
        html += QStringLiteral("<table>") + row.repeated(100) + QStringLiteral("</table>");
    html += QStringLiteral("</body></html>");
    BxHtmlParser parser;
    const auto doc = parser.parse(html);
    // Running out of budget cuts the document short but does not make the parse fail, unlike the
    // single huge grid above.
    QVERIFY(doc);
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
    const BxBudget::Counts counts = BxBudget::count(*doc);
    // Some cells must be there, since an empty result would also stay within the limit.
    QVERIFY(counts.cells > 0);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
}

void TestHtmlReader::plainTextFallbackIsLinear_data()
{
    QTest::addColumn<QString>("unit");
    // No start tag here has its closing bracket; the first one stands in the tail that the test
    // adds. Looking for it anew from each tag would read the rest of the source every time.
    QTest::newRow("start tags never closed") << QStringLiteral("<script x ");
    // Neither element is ever ended, so a search for its end tag runs to the end of the source and
    // finds nothing, which must not be repeated for each element.
    QTest::newRow("elements without end tags") << QStringLiteral("<style>a<script>b");
    QTest::newRow("whole elements") << QStringLiteral("<script>x</script>t<style>y</style >");
}

void TestHtmlReader::plainTextFallbackIsLinear()
{
    QFETCH(QString, unit);
    const auto step = [&unit](int n) {
        // The closing paragraph gives each source some ordinary text to read after the repeated
        // part.
        const QString source = unit.repeated(n) + QStringLiteral("<p>end</p>");
        return BxGrowth::nanoseconds([&] { parsePlainText(source); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 5000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // What the fallback removes and keeps.
    const auto doc = parsePlainText(QStringLiteral("<p>a</p><script>x</script><STYLE>y</style >"
                                                   "<p>b</p><title>t<noscript>n</noscript><p>c</p>"));
    QVERIFY(doc);
    QStringList texts;
    for (int i = 0; i < doc->section(0)->blockCount(); ++i)
        texts.append(static_cast<const BxParagraph *>(doc->section(0)->blockAt(i))->plainText());
    QCOMPARE(texts, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("c")}));
}

void TestHtmlReader::emptyAndMissingSources()
{
    // One parser is used throughout, so the last call also shows that earlier failures do not
    // spoil a later parse.
    BxHtmlParser parser;
    QVERIFY(!parser.parse(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty source"));
    QVERIFY(!parser.parseFile(QStringLiteral("/nonexistent/x.html")));
    QVERIFY(parser.lastError().startsWith(QLatin1String("Cannot open file: ")));
    // White space is not an empty source: it gives a document with one section and no blocks,
    // where the null string above is an error.
    const auto blank = parser.parse(QStringLiteral("  \n "));
    QVERIFY(blank);
    QCOMPARE(blank->section(0)->blockCount(), 0);
}

void TestHtmlReader::inlineScriptKeepsParagraphText()
{
    // The script is removed without splitting the paragraph, and the blank before it stays, so the
    // two words do not run together.
    const auto doc = parseHtml(QStringLiteral("<p>before <script>x()</script>after</p>"));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("before after"));
}

void TestHtmlReader::textAfterElementKeepsDefaultSize()
{
    const auto doc = parseHtml(QStringLiteral("<p>a<b>b</b>c</p>"));
    QVERIFY(doc);
    const BxParagraph *p = paragraphAt(*doc, 0);
    QCOMPARE(p->runs.size(), 3);
    // The run after the bold element must get the same 10 pt as the run before it, and not a size
    // left unset when the element closed.
    for (const BxRun &r : p->runs)
        QCOMPARE(r.charFormat->fontSize, 10.0);
}

// A picture alone in a centred division stands on its own in the
// division's format, which the paragraph after it does not take; a picture
// beside text shares an anchor with its paragraph.
void TestHtmlReader::pictureAloneKeepsItsParagraphFormat()
{
    // A real, decodable picture is used here, and the one argument fills both places marked %1.
    const QString png = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes(Qt::red).toBase64());
    const auto doc = parseHtml(QStringLiteral("<p>Before</p><div style=\"text-align:center\"><img src=\"%1\"/></div>"
                                              "<p>After</p><p><img src=\"%1\"/>Beside</p>")
                                   .arg(png));
    QVERIFY(doc);
    // The blocks are Before, the first picture, After, the second picture and Beside: a picture is
    // a block of its own even when it shares a paragraph with text.
    QCOMPARE(doc->section(0)->blockCount(), 5);
    const auto *alone = blockAs<BxImage>(*doc, 1, BxBlockType::Image);
    QVERIFY(alone);
    // The division leaves no paragraph of its own behind, so its alignment is kept with the
    // picture. The pointer is checked before it is followed.
    QVERIFY(alone->extras->anchorParaFormat);
    QCOMPARE(alone->extras->anchorParaFormat->alignment, 1);
    // Zero means that the picture is tied to no paragraph.
    QCOMPARE(alone->extras->textAnchor, 0);
    QCOMPARE(paragraphAt(*doc, 2)->plainText(), QStringLiteral("After"));
    QCOMPARE(paragraphAt(*doc, 2)->paraFormat->alignment, 0);
    const auto *beside = blockAs<BxImage>(*doc, 3, BxBlockType::Image);
    QVERIFY(beside);
    QVERIFY(beside->extras->beforeText);
    QCOMPARE(paragraphAt(*doc, 4)->plainText(), QStringLiteral("Beside"));
    // The anchor is first checked not to be 0, because two blocks without an anchor would be equal
    // as well.
    QVERIFY(paragraphAt(*doc, 4)->extras->textAnchor != 0);
    QCOMPARE(beside->extras->textAnchor, paragraphAt(*doc, 4)->extras->textAnchor);
}

// The tests need no window system, so a plain core application is enough. The moc output is
// included below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestHtmlReader)
#include "tst_htmlreader.moc"
