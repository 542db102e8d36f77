/*
 * Checks the HTML that BxHtmlWriter makes from documents built in memory: a whole page against a
 * stored one, single fragments, and files on disk. In the block and escaping tests each table row
 * carries a Builder; the test adds one section to a fresh document, lets the Builder change it,
 * converts the result with toHtml and searches the text. The class has no fields, so no test hands
 * state to another.
 */
#include "htmltestutil.h"

#include "formats/html/bxhtmlwriter.h"

#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"

#include <QTemporaryDir>
#include <QtTest>

#include "bxwritelimit.h"

#include <functional>

using namespace brixo::Doc;
using brixo::Html::BxHtmlWriter;
using namespace HtmlTest;

using Builder = std::function<void(BxDocument &, BxSection &)>;
// QTest stores row values by meta-type, so the callable type has to be declared before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(Builder)

namespace {

// The result is compared with sample.html as a whole, so changing a block or its order here needs
// a new expected file. The quotes in the title and the ampersands in author and link bring
// characters that need escaping into the page.
BxDocument sampleDocument()
{
    BxDocument doc;
    doc.setTitle(QStringLiteral("Sample \"book\""));
    BxDocumentMetadata meta = doc.metadata();
    meta.author = QStringLiteral("Kim & Lee");
    meta.language = QStringLiteral("ko");
    doc.setMetadata(meta);
    BxStyle style;
    style.name = QStringLiteral("Quote");
    doc.addStyle(style);
    BxSection *s = doc.addSection();
    s->pageSetup.margins.left = 54;
    s->header.push_back(paragraph(QStringLiteral("Running head")));
    s->addBlock(paragraph(QStringLiteral("Title"), QStringLiteral("Heading 1")));
    // Bold and link belong to single runs while alignment belongs to the paragraph, so the two
    // runs are added by hand.
    auto body = paragraph(QString(), QStringLiteral("Quote"));
    BxRun bold = run(QStringLiteral("bold"));
    bold.charFormat->bold = true;
    BxRun link = run(QStringLiteral(" link"));
    link.extras.ref().linkUrl = QStringLiteral("https://example.com/?a=1&b=2");
    body->runs << bold << link;
    body->paraFormat->alignment = 1;
    s->addBlock(std::move(body));
    for (const QString &item : {QStringLiteral("one"), QStringLiteral("two")}) {
        auto li = paragraph(item);
        li->paraFormat->bulletType = 2;
        s->addBlock(std::move(li));
    }
    // Only the diagonal cells get a paragraph; (0,1) and (1,0) stay as the table made them, so
    // untouched cells are covered too.
    auto table = std::make_unique<BxTable>(2, 2);
    table->cellAt(0, 0)->blocks.push_back(paragraph(QStringLiteral("a")));
    table->cellAt(1, 1)->blocks.push_back(paragraph(QStringLiteral("d")));
    s->addBlock(std::move(table));
    auto code = std::make_unique<BxCodeBlock>();
    // A less-than sign, a line break and leading spaces are what escaping and white space handling
    // could spoil.
    code->code = QStringLiteral("if (a < b)\n  return;");
    code->language = QStringLiteral("cpp");
    s->addBlock(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    s->addBlock(std::move(math));
    s->addBlock(std::make_unique<BxHorizontalRule>());
    s->addBlock(std::make_unique<BxPageBreak>());
    BxSection *second = doc.addSection();
    second->pageSetup.orientation = 1;
    second->addBlock(paragraph(QStringLiteral("Second section")));
    return doc;
}

} // namespace

// QTest runs the private slots as tests, but a slot named like another plus _data is called first
// to fill that test's table, and the test then runs once per row. Renaming one of such a pair
// alone breaks the link.
class TestHtmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenDocument();
    void blocks_data();
    void blocks();
    void markupIsEscaped_data();
    void markupIsEscaped();
    void unsafeLinksAreDropped();
    void failedWriteKeepsTarget();
    void onlyWebMailAndPageLinksAreWritten_data();
    void onlyWebMailAndPageLinksAreWritten();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

// The whole text of a small document against its expected file.
void TestHtmlWriter::goldenDocument()
{
    const QString html = BxHtmlWriter::toHtml(sampleDocument());
    const QString goldenPath = QStringLiteral(BX_TEST_DATA_DIR "/formats/html/data/sample.html");
    // Setting the variable, even to an empty value, replaces the expected file with the current
    // output. The comparison below then only shows that the text survives being stored and read
    // back.
    if (qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN"))
        QVERIFY(writeFile(goldenPath, html.toUtf8()));
    QCOMPARE(html, QString::fromUtf8(readFile(goldenPath)));
}

// Each row pairs a Builder with a fragment that must occur somewhere in the page. These Builders
// change only the section.
void TestHtmlWriter::blocks_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("expected");

    // Nothing is built, so 72 is the margin a new section starts with.
    QTest::newRow("empty document") << Builder([](BxDocument &, BxSection &) {})
                                     << QStringLiteral("data-bx-margin-top=\"72\" data-bx-margin-bottom=\"72\"");
    QTest::newRow("zero margin is written") << Builder([](BxDocument &, BxSection &s) { s.pageSetup.margins.top = 0; })
                                            << QStringLiteral("data-bx-margin-top=\"0\"");
    // No heading style is named, so the outline level alone makes the h3. The text also gets no
    // font-size span, unlike the plain paragraph in the double spaces row.
    QTest::newRow("outline level makes a heading") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("x"));
        p->paraFormat->outlineLevel = 3;
        s.addBlock(std::move(p));
    }) << QStringLiteral("<h3>x</h3>");
    // The h2 stands for the bold and the size, so both are left out; the italic is not implied by
    // the heading and stays as a span.
    QTest::newRow("heading drops size and bold") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString(), QStringLiteral("Heading 2"));
        BxRun r = run(QStringLiteral("T"));
        r.charFormat->bold = true;
        r.charFormat->italic = true;
        r.charFormat->fontSize = 20;
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("<h2><span style=\"font-style:italic\">T</span></h2>");
    // CSS measures text-indent from the margin, so the margin has to include the hanging part: 36
    // + 18 = 54, and the first line starts at 54 - 18 = 36.
    QTest::newRow("hanging indent") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("x"));
        p->paraFormat->leftIndent = 36;
        p->paraFormat->firstLineIndent = -18;
        s.addBlock(std::move(p));
    }) << QStringLiteral("<p style=\"margin-left:54pt;text-indent:-18pt\">");
    // line-height carries the 14 pt, but CSS cannot say there that it is a minimum, so a separate
    // property records the mode.
    QTest::newRow("at-least line spacing") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("x"));
        p->paraFormat->lineSpacingMode = 5;
        p->paraFormat->lineSpacingValue = 14;
        s.addBlock(std::move(p));
    }) << QStringLiteral("line-height:14pt;-bx-line-spacing-mode:at-least");
    // A stop is written as position with two decimals, alignment letter and character code of the
    // leader. Thus 144.5, alignment 3 and a dot, code 46, give 144.50|D|46; a stop without a
    // leader ends in 0.
    QTest::newRow("tab stops") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("x"));
        BxTabStop a;
        a.position = 36;
        BxTabStop b;
        b.position = 144.5;
        b.alignment = 3;
        b.leader = QLatin1Char('.');
        p->paraFormat->tabStops << a << b;
        s.addBlock(std::move(p));
    }) << QStringLiteral("-bx-tab-stops:36.00|L|0,144.50|D|46");
    // HTML folds neighbouring spaces into one, so the paragraph has to ask for pre-wrap to keep
    // both.
    QTest::newRow("double spaces keep white space") << Builder([](BxDocument &, BxSection &s) {
        s.addBlock(paragraph(QStringLiteral("a  b")));
    }) << QStringLiteral("<p style=\"white-space:pre-wrap\"><span style=\"font-size:10pt\">a  b</span></p>");
    // The order of declarations counts: text-decoration resets the line kinds, so
    // text-decoration-line must come after it for underline and line-through to apply together.
    QTest::newRow("thick struck underline") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString());
        BxRun r = run(QStringLiteral("u"));
        r.charFormat->fontSize = 0;
        r.charFormat->underline = 6;
        r.charFormat->strikethrough = true;
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("text-decoration:underline;-bx-underline:thick;text-decoration-line:underline line-through");
    // With fontSize 0 the run has no style to write, so its text stands directly in the ins
    // element without a span.
    QTest::newRow("tracked insertion") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString());
        BxRun r = run(QStringLiteral("new"));
        r.charFormat->fontSize = 0;
        r.extras.ref().changeType = 1;
        r.extras.ref().changeAuthor = QStringLiteral("Kim");
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("<ins data-bx-author=\"Kim\">new</ins>");
    // The numbering type is written twice, as a CSS list style and as the plain number 7. The
    // start goes to the list, the level to the item.
    QTest::newRow("numbered list with start") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("x"));
        p->paraFormat->numberingType = 7;
        p->paraFormat->numberingStart = 3;
        p->paraFormat->numberingLevel = 2;
        s.addBlock(std::move(p));
    }) << QStringLiteral("<ol style=\"list-style-type:cjk-ideographic\" data-bx-nt=\"7\" start=\"3\">\n"
                         "<li data-bx-list-level=\"2\"><span style=\"font-size:10pt\">x</span></li>\n</ol>");
    // A span of 2 fills the first row of a two-column table, so one th is expected and nothing for
    // the covered column. repeatHeaderRows puts that row into thead, and tbody opens after it.
    QTest::newRow("merged header table") << Builder([](BxDocument &, BxSection &s) {
        auto t = std::make_unique<BxTable>(2, 2);
        t->properties.repeatHeaderRows = true;
        t->cellAt(0, 0)->colSpan = 2;
        s.addBlock(std::move(t));
    }) << QStringLiteral("  <thead>\n  <tr>\n    <th style=\"border-top:none;border-bottom:none;border-left:none;"
                         "border-right:none;padding-top:2pt;padding-bottom:2pt;padding-left:5pt;padding-right:5pt\" "
                         "colspan=\"2\"></th>\n  </tr>\n  </thead>\n  <tbody>");
    // The plain attributes cut the fraction off, so 100.7 gives 100 and not 101, while the data-bx
    // attributes keep the exact size. UE5H is base64 for the three bytes PNG.
    QTest::newRow("image keeps exact size") << Builder([](BxDocument &, BxSection &s) {
        auto image = std::make_unique<BxImage>();
        image->data = QByteArray("PNG");
        image->width = 100.7;
        image->height = 50.2;
        s.addBlock(std::move(image));
    }) << QStringLiteral("<img src=\"data:image/png;base64,UE5H\" width=\"100\" height=\"50\" "
                         "data-bx-width=\"100.7\" data-bx-height=\"50.2\"/>");
    // The row sets no size, so the numbers rest on the shape's default box: 100 by 50 puts the
    // centre at 50,25 with radii 50 and 25.
    QTest::newRow("ellipse") << Builder([](BxDocument &, BxSection &s) {
        s.addBlock(std::make_unique<BxShape>(BxShapeKind::Ellipse));
    }) << QStringLiteral("<ellipse cx=\"50\" cy=\"25\" rx=\"50\" ry=\"25\" fill=\"none\" stroke=\"none\" stroke-width=\"1\"/>");
    // Both ends have x = 10, which would make the drawing 0 wide, so the width is raised to 1. The
    // height is 80 - 10 = 70.
    QTest::newRow("vertical connector") << Builder([](BxDocument &, BxSection &s) {
        auto c = std::make_unique<BxConnector>();
        c->startX = 10;
        c->startY = 10;
        c->endX = 10;
        c->endY = 80;
        s.addBlock(std::move(c));
    }) << QStringLiteral("width=\"1\" height=\"70\"");
    QTest::newRow("column break") << Builder([](BxDocument &, BxSection &s) {
        auto b = std::make_unique<BxPageBreak>();
        b->columnBreak = true;
        s.addBlock(std::move(b));
    }) << QStringLiteral("<div style=\"break-after:column\" data-bx-column-break=\"true\"></div>");
}

// The section is added before the Builder runs, so even the empty row converts a document with one
// section. On failure the whole page is printed, because the missing fragment would not show what
// was written instead.
void TestHtmlWriter::blocks()
{
    QFETCH(Builder, build);
    QFETCH(QString, expected);
    BxDocument doc;
    BxSection *s = doc.addSection();
    build(doc, *s);
    const QString html = BxHtmlWriter::toHtml(doc);
    QVERIFY2(html.contains(expected), qPrintable(html));
}

void TestHtmlWriter::markupIsEscaped_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("forbidden");
    QTest::addColumn<QString>("expected");

    QTest::newRow("style name cannot end the script") << Builder([](BxDocument &doc, BxSection &) {
        BxStyle style;
        style.name = QStringLiteral("</script><script>alert(1)</script>");
        doc.addStyle(style);
    }) << QStringLiteral("<script>alert") << QStringLiteral("\\u003c/script\\u003e");
    QTest::newRow("language") << Builder([](BxDocument &doc, BxSection &) {
        BxDocumentMetadata meta;
        meta.language = QStringLiteral("ko\" onload=\"x");
        doc.setMetadata(meta);
    }) << QStringLiteral("\" onload=\"") << QStringLiteral("lang=\"ko&quot; onload=&quot;x\"");
    // In CSS, \22 is a double quote and one space after it ends the code and is swallowed. The two
    // spaces before onmouseover are therefore that ending space and the one from the name.
    QTest::newRow("font name") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString());
        BxRun r = run(QStringLiteral("x"));
        r.charFormat->fontFamily = QStringLiteral("A\" onmouseover=\"y");
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("\" onmouseover=\"") << QStringLiteral("font-family:'A\\22  onmouseover=\\22 y'");
    // The address may stay in the page, since inside the quoted string it is only part of a name.
    // Just the quote followed by a declaration is forbidden.
    QTest::newRow("font name cannot add declarations") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString());
        BxRun r = run(QStringLiteral("x"));
        r.charFormat->fontFamily = QStringLiteral("x';background:url(http://evil.example/a.png);'");
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("';background") << QStringLiteral("font-family:'x\\27 ;background:url(http://evil.example/a.png);\\27 '");
    // The backslash needs a code of its own: left as it is, it would join the backslash of the \27
    // behind it and spoil the escape.
    QTest::newRow("latin font name") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QString());
        BxRun r = run(QStringLiteral("x"));
        r.charFormat->latinFontFamily = QStringLiteral("y\\';color:red");
        p->runs << r;
        s.addBlock(std::move(p));
    }) << QStringLiteral("';color") << QStringLiteral("-bx-latin-font:'y\\5c \\27 ;color:red'");
    QTest::newRow("custom bullet") << Builder([](BxDocument &, BxSection &s) {
        auto p = paragraph(QStringLiteral("item"));
        p->paraFormat->bulletType = 5;
        p->paraFormat->bulletCustomChar = QStringLiteral("';background:red;'");
        s.addBlock(std::move(p));
    }) << QStringLiteral("';background") << QStringLiteral("list-style-type:'\\27 ;background:red;\\27 '");
    QTest::newRow("code language") << Builder([](BxDocument &, BxSection &s) {
        auto code = std::make_unique<BxCodeBlock>();
        code->code = QStringLiteral("x");
        code->language = QStringLiteral("c\"><script>");
        s.addBlock(std::move(code));
    }) << QStringLiteral("<script>") << QStringLiteral("language-c&quot;&gt;&lt;script&gt;");
    QTest::newRow("picture type") << Builder([](BxDocument &, BxSection &s) {
        auto image = std::make_unique<BxImage>();
        image->data = QByteArray("x");
        image->mimeType = QStringLiteral("image/png\" onerror=\"z");
        s.addBlock(std::move(image));
    }) << QStringLiteral("\" onerror=\"") << QStringLiteral("data:image/png&quot; onerror=&quot;z;base64");
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one: unsplit, it would be the single character 0x1B. The control character is dropped,
    // leaving ab.
    QTest::newRow("control characters") << Builder([](BxDocument &, BxSection &s) {
        s.addBlock(paragraph(QStringLiteral("a\x01" "b")));
    }) << QStringLiteral("\x01") << QStringLiteral(">ab<");
}

// Nothing written into markup, attributes or the styles script can leave
// the place it was written to.
void TestHtmlWriter::markupIsEscaped()
{
    QFETCH(Builder, build);
    QFETCH(QString, forbidden);
    QFETCH(QString, expected);
    BxDocument doc;
    BxSection *s = doc.addSection();
    build(doc, *s);
    const QString html = BxHtmlWriter::toHtml(doc);
    // Both checks are needed: the first alone would also pass if the writer dropped the text
    // entirely.
    QVERIFY2(!html.contains(forbidden), qPrintable(html));
    QVERIFY2(html.contains(expected), qPrintable(html));
}

// Five runs carry a link and only the last may become an anchor. The second address has a leading
// space, mixed case and a tab within the scheme, which browsers overlook when they read it.
void TestHtmlWriter::unsafeLinksAreDropped()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    auto p = paragraph(QString());
    for (const char *url : {"javascript:alert(1)", " JaVa\tScRiPt:alert(2)", "vbscript:msgbox", "data:text/html,x",
                            "https://ok.example/"}) {
        BxRun r = run(QStringLiteral("t"));
        r.extras.ref().linkUrl = QLatin1String(url);
        p->runs << r;
    }
    s->addBlock(std::move(p));
    // In lower case one search for script: finds every spelling, vbscript included.
    const QString html = BxHtmlWriter::toHtml(doc).toLower();
    QVERIFY(!html.contains(QLatin1String("script:")));
    QVERIFY(!html.contains(QLatin1String("data:text")));
    QVERIFY(html.contains(QLatin1String("href=\"https://ok.example/\"")));
    QCOMPARE(html.count(QLatin1String("<a ")), 1);
}

// A write that cannot complete reports failure and leaves the old file.
void TestHtmlWriter::failedWriteKeepsTarget()
{
    QTemporaryDir dir;
    BxDocument doc;
    doc.addSection()->addBlock(paragraph(QStringLiteral("x")));
    BxHtmlWriter writer;
    // The target is the directory itself, which cannot be written as a file; the error text has to
    // name that path.
    QVERIFY(!writer.write(doc, dir.path()));
    QVERIFY(writer.lastError().contains(dir.path()));
    QVERIFY(!writer.write(doc, dir.filePath(QStringLiteral("missing/out.html"))));

    // An old file at the target under a full disk: see failedSaveKeepsOldFile.
    const QString target = dir.filePath(QStringLiteral("out.html"));
    QVERIFY(writeFile(target, "old"));
    // The same writer has just failed twice, so this also shows that an earlier failure does not
    // stick.
    QVERIFY(writer.write(doc, target));
    QVERIFY(readFile(target).contains("<p>"));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestHtmlWriter::failedSaveKeepsOldFile_data()
{
    // The rows come from a shared helper and are used by the macro in failedSaveKeepsOldFile, so
    // the two have to agree on the columns.
    BxWriteLimit::addFailedSaveRows();
}

void TestHtmlWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxHtmlWriter, "html");
}


void TestHtmlWriter::onlyWebMailAndPageLinksAreWritten_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("written");
    // QTest stores a plain string literal in a row as QString, which matches the type of the url
    // column.
    QTest::newRow("http") << "http://a.example/x" << true;
    QTest::newRow("https upper case") << "HTTPS://a.example/" << true;
    QTest::newRow("mailto") << "mailto:someone@a.example" << true;
    QTest::newRow("in the page") << "#part2" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://a.example/" << false;
    QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
    // An address without a scheme is refused as well, unlike the one that starts with a hash sign.
    QTest::newRow("relative file") << "other.html" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
}

// Links are written only for the web, mail and places inside the page.
void TestHtmlWriter::onlyWebMailAndPageLinksAreWritten()
{
    QFETCH(QString, url);
    QFETCH(bool, written);
    BxDocument doc;
    auto p = paragraph(QString());
    BxRun r = run(QStringLiteral("linked"));
    r.extras.ref().linkUrl = url;
    p->runs << r;
    doc.addSection()->addBlock(std::move(p));
    const QString html = BxHtmlWriter::toHtml(doc);
    // The page has no other href, so one search tells whether the link was written.
    QCOMPARE(html.contains(QStringLiteral("href=")), written);
    // A refused address must not take the linked text with it.
    QVERIFY(html.contains(QStringLiteral("linked")));
    if (written)
        QVERIFY(html.contains(QStringLiteral("href=\"%1\"").arg(url)));
}

// Starts a core application only, so the tests need no display. The moc output is included after
// it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHtmlWriter)
#include "tst_htmlwriter.moc"
