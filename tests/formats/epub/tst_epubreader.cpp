/*
 * Builds small EPUB books in temporary directories, runs them through the parser and checks the
 * resulting document model block by block and run by run. In most tests, body markup goes through
 * readBook, which zips it into a one-chapter book and hands back the parsed document, and the test
 * then picks out blocks by position. Two tests drive the parser directly, because they need a
 * package layout of their own or an unpacked directory. The checks cover both how markup maps to
 * model values and how the reader holds its limits on nesting, table size, file paths and link
 * schemes. The tests share no state, so each can run alone.
 */
#include "epubtestutil.h"
#include "bxbudget.h"

#include "formats/epub/bxepubparser.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"

#include <QtTest>

using namespace brixo::Doc;
using brixo::Epub::BxEpubParser;
using namespace HtmlTest;
using namespace EpubTest;

namespace {

// A one-chapter book with `body` as its chapter body, read back.
std::optional<BxDocument> readBook(const QByteArray &body, QString *error = nullptr,
                                   const QMap<QString, QByteArray> &extra = {})
{
    // The directory and the parser both end with this function, so whatever the caller looks at
    // later must be held by the returned document itself.
    QTemporaryDir dir;
    // The fixed entries are inserted after the extra ones, and inserting replaces an equal key. So
    // `extra` can add files to the book but cannot replace the mimetype, container, package or
    // chapter.
    QMap<QString, QByteArray> files = extra;
    files.insert(QStringLiteral("mimetype"), "application/epub+zip");
    files.insert(QStringLiteral("META-INF/container.xml"), container());
    files.insert(QStringLiteral("OEBPS/content.opf"), packageDocument({QStringLiteral("text/c1.xhtml")}));
    files.insert(QStringLiteral("OEBPS/text/c1.xhtml"), chapter(body));
    const QString path = dir.filePath(QStringLiteral("b.epub"));
    // On this path `error` is left untouched, so an empty error string does not by itself mean
    // that a book was read.
    if (!makeEpub(path, files))
        return std::nullopt;
    BxEpubParser parser;
    auto doc = parser.open(path);
    // Copied whether or not a document came back: a book cut at the budget yields both a document
    // and an error text, and manyTablesStayWithinTheBudget relies on having the two.
    if (error)
        *error = parser.lastError();
    return doc;
}

// Lists the plain text of the top-level paragraphs in the first section. Other blocks are skipped
// and tables are not entered, so a position in this list can differ from the block index that
// paragraphAt takes.
QStringList paragraphTexts(const BxDocument &doc)
{
    QStringList out;
    for (const auto &block : doc.section(0)->blocks) {
        if (block->type() == BxBlockType::Paragraph)
            out << static_cast<const BxParagraph *>(block.get())->plainText();
    }
    return out;
}

// The cast is unchecked: the caller must know that block `i` is a paragraph, counting pictures,
// tables and breaks as blocks too. The pointer is into `doc` and is good only as long as `doc`
// lives.
const BxParagraph *paragraphAt(const BxDocument &doc, int i)
{
    return static_cast<const BxParagraph *>(doc.section(0)->blockAt(i));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the test of the same name. A failed QVERIFY or QCOMPARE returns from its slot at once,
// which is why the tests check the document before they dereference it.
class TestEpubReader : public QObject
{
    Q_OBJECT

private slots:
    void packageAndMetadata();
    void containerPathIsConfined_data();
    void containerPathIsConfined();
    void looseTextIsRead();
    void divisionFramingBlocksIsNoParagraph();
    void listsAndHeadings();
    void specialDivisionsAndCode();
    void inlineContent();
    void tables();
    void deepNestingIsBounded();
    void hugeSpanGridIsCapped();
    void manyTablesStayWithinTheBudget();
    void picturesStayInPackage();
    void unsafeLinksAreDropped();
};

void TestEpubReader::packageAndMetadata()
{
    QTemporaryDir dir;
    // The package sits at the root of the book, so "../outside.xhtml" points out of it and must
    // yield no section, while "sub/../b.xhtml" cleans up to "b.xhtml" and must be found. Three
    // entries therefore give two sections.
    const QByteArray opf = packageDocument(
        {QStringLiteral("a.xhtml"), QStringLiteral("../outside.xhtml"), QStringLiteral("sub/../b.xhtml")},
        "<dc:title>My Book</dc:title><dc:creator>A</dc:creator><dc:creator>B</dc:creator>"
        "<meta property=\"dcterms:modified\">2024-03-05T07:08:09Z</meta>"
        "<meta name=\"keywords\" content=\"x, y\"/>");
    const QString path = dir.filePath(QStringLiteral("b.epub"));
    // The first rootfile has an empty path. The reader has to pass over it and take the second, or
    // no package would be found.
    QVERIFY(makeEpub(path, {{QStringLiteral("mimetype"), "application/epub+zip"},
                            {QStringLiteral("META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"\"/><rootfile full-path=\"content.opf\"/>"
                             "</rootfiles></container>"},
                            {QStringLiteral("content.opf"), opf},
                            {QStringLiteral("a.xhtml"), chapter("<p>one</p>", " data-bx-margin-top=\"0\"")},
                            {QStringLiteral("b.xhtml"), chapter("<p>two</p>")}}));
    BxEpubParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(doc->sourceFormat(), BxFileFormat::Epub);
    QCOMPARE(doc->sectionCount(), 2);
    QCOMPARE(doc->title(), QStringLiteral("My Book"));
    // With two creators, the later one is the author kept.
    QCOMPARE(doc->metadata().author, QStringLiteral("B"));
    QCOMPARE(doc->metadata().keywords, QStringLiteral("x, y"));
    QVERIFY(doc->metadata().modified.isValid());
    // The chapter sets its top margin to 0, and that zero has to arrive as a real value rather
    // than be taken for a missing one.
    QCOMPARE(doc->section(0)->pageSetup.margins.top, 0.0);
    QCOMPARE(static_cast<const BxParagraph *>(doc->section(1)->blockAt(0))->plainText(), QStringLiteral("two"));

    // The same parser is used again after a success, so lastError must describe the latest call.
    // The two failures are told apart by the start of their messages: no such file, and a file
    // that is not an archive.
    QVERIFY(!parser.open(dir.filePath(QStringLiteral("missing.epub"))));
    QVERIFY(parser.lastError().startsWith(QLatin1String("File not found")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("junk.epub")), "not a zip"));
    QVERIFY(!parser.open(dir.filePath(QStringLiteral("junk.epub"))));
    QVERIFY(parser.lastError().startsWith(QLatin1String("EPUB ZIP extraction failed")));
}

void TestEpubReader::containerPathIsConfined_data()
{
    QTest::addColumn<QByteArray>("fullPath");
    // Taken from the book directory, both parent rows lead to the content.opf next to it:
    // "OEBPS/../../content.opf" goes down one level and up two.
    QTest::newRow("parent") << QByteArray("../content.opf");
    QTest::newRow("deep parent") << QByteArray("OEBPS/../../content.opf");
    QTest::newRow("absolute") << QByteArray("/etc/content.opf");
}

// The container cannot name a package document outside the book.
void TestEpubReader::containerPathIsConfined()
{
    QFETCH(QByteArray, fullPath);
    QTemporaryDir outer;
    const QString bookDir = outer.filePath(QStringLiteral("book"));
    // A usable package outside the book, whose chapter path leads back to a real chapter inside
    // it. If the reader followed "../content.opf", parsing could succeed, so the failure expected
    // below comes from the confinement and not from a missing file.
    QVERIFY(writeFile(outer.filePath(QStringLiteral("content.opf")), packageDocument({QStringLiteral("book/c.xhtml")})));
    QVERIFY(writeFile(bookDir + QStringLiteral("/c.xhtml"), chapter("<p>x</p>")));
    QVERIFY(writeFile(bookDir + QStringLiteral("/META-INF/container.xml"), container(fullPath)));
    const QString found = BxEpubParser::readContainer(bookDir);
    // Either answer is accepted here: no path, or one inside the book. The slash added to the
    // prefix matters, since without it a sibling such as "book2" would also match "book".
    QVERIFY2(found.isEmpty() || found.startsWith(QDir::cleanPath(bookDir) + QLatin1Char('/')), qPrintable(found));
    BxEpubParser parser;
    QVERIFY(!parser.parseFromDir(bookDir));
}

// Text directly in body, section, blockquote, figcaption and bare li text
// is content too.
void TestEpubReader::looseTextIsRead()
{
    const auto doc = readBook(
        "\n  Body text <b>bold</b> end\n  <section>In a section<p>para</p></section>"
        "<blockquote>Quoted</blockquote><figure><img src=\"x.png\"/><figcaption>Caption</figcaption></figure>"
        "<ul><li>bare item</li><li><p>in p</p></li></ul>");
    QVERIFY(doc);
    QCOMPARE(paragraphTexts(*doc), QStringList({"Body text bold end", "In a section", "para", "Quoted", "Caption",
                                                "bare item", "in p"}));
    // The paragraph splits where the format changes, into "Body text ", "bold" and " end", so run
    // 1 is the bold one.
    QVERIFY(paragraphAt(*doc, 0)->runs.at(1).charFormat->bold);
    // The picture takes block 4 although its file is not in the book. That puts "bare item" at
    // block 6, while in the text list above it stands at index 5.
    const BxBlock *bare = doc->section(0)->blockAt(6);
    QCOMPARE(static_cast<const BxParagraph *>(bare)->paraFormat->bulletType, 1);
}

// A div around paragraphs, as layout programs write a text frame, frames
// them: each paragraph is one of its own, its words not run together with
// the next one's. A div holding only text and inline markup is a paragraph.
void TestEpubReader::divisionFramingBlocksIsNoParagraph()
{
    const auto doc = readBook(
        "<div class=\"frame\" id=\"f1\"><p class=\"a\">First.</p><p>Second <span>words</span>.</p>"
        "<div class=\"inner\"><h2>Title</h2></div></div>"
        "<div style=\"text-align:center\">Centered <b>text</b></div>"
        "<div>Before <p>inside</p></div>");
    QVERIFY(doc);
    QCOMPARE(paragraphTexts(*doc),
             QStringList({"First.", "Second words.", "Title", "Centered text", "Before", "inside"}));
    // The heading keeps its own style even though it lies two divisions deep.
    QCOMPARE(paragraphAt(*doc, 2)->styleName, QStringLiteral("Heading 2"));
    // The alignment set on a division passes to the paragraph made from its text.
    QCOMPARE(paragraphAt(*doc, 3)->paraFormat->alignment, alignmentFromName(QStringLiteral("center")));
}

void TestEpubReader::listsAndHeadings()
{
    const auto doc = readBook(
        "<ol start=\"3\" style=\"list-style-type:lower-roman\" data-bx-nt=\"7\"><li><p>a</p></li>"
        "<li data-bx-list-level=\"2\"><p>b</p></li></ol>"
        "<ul style=\"list-style-type:'*'\"><li><h3>head item</h3></li></ul><h7>seven</h7><p></p>");
    QVERIFY(doc);
    // The explicit data-bx-nt value wins over the lower-roman list style.
    QCOMPARE(paragraphAt(*doc, 0)->paraFormat->numberingType, 7);
    QCOMPARE(paragraphAt(*doc, 0)->paraFormat->numberingStart, 3);
    // The start value of 3 belongs to the list's own level. The second item is moved to level 2,
    // where numbering begins at 1.
    QCOMPARE(paragraphAt(*doc, 1)->paraFormat->numberingStart, 1);
    QCOMPARE(paragraphAt(*doc, 1)->paraFormat->numberingLevel, 2);
    // A quoted list-style-type gives the custom bullet type, with the quoted character stored
    // beside it.
    QCOMPARE(paragraphAt(*doc, 2)->paraFormat->bulletType, 5);
    QCOMPARE(paragraphAt(*doc, 2)->paraFormat->bulletCustomChar, QStringLiteral("*"));
    // A heading inside a list item is one paragraph that carries both the bullet and the heading
    // style.
    QCOMPARE(paragraphAt(*doc, 2)->styleName, QStringLiteral("Heading 3"));
    QCOMPARE(paragraphAt(*doc, 2)->plainText(), QStringLiteral("head item"));
    // h7 is not an HTML element, yet it is read as a heading of outline level 7.
    QCOMPARE(paragraphAt(*doc, 3)->paraFormat->outlineLevel, 7);
    // Two numbered items, the bulleted heading and the h7 make four blocks; the empty paragraph is
    // kept as the fifth.
    QCOMPARE(doc->section(0)->blockCount(), 5);
}

void TestEpubReader::specialDivisionsAndCode()
{
    const auto doc = readBook(
        "<div class=\"math\">$$x^2$$</div><div class=\"math\" data-bx-inline=\"true\">$y$</div>"
        "<div style=\"PAGE-BREAK-AFTER:always\"></div><div data-bx-column-break=\"true\"></div>"
        "<pre>\n    <code class=\"language-sql\">select *\n  from t</code>\n</pre><pre></pre>"
        "<div><img src=\"data:image/png;base64,UE5H\"/></div>");
    QVERIFY(doc);
    const BxSection *s = doc->section(0);
    // Two formulas, a page break, a column break, one code block and one picture make six. The
    // empty pre leaves no block, and a stray one would shift the picture from index 5.
    QCOMPARE(s->blockCount(), 6);
    QCOMPARE(static_cast<const BxMathBlock *>(s->blockAt(0))->latex, QStringLiteral("x^2"));
    QVERIFY(static_cast<const BxMathBlock *>(s->blockAt(1))->isInline);
    // The style is written in capitals, so this also shows that the property name is matched
    // without regard to case.
    QVERIFY(!static_cast<const BxPageBreak *>(s->blockAt(2))->columnBreak);
    QVERIFY(static_cast<const BxPageBreak *>(s->blockAt(3))->columnBreak);
    const auto *code = static_cast<const BxCodeBlock *>(s->blockAt(4));
    // White space between the pre and code tags is dropped, but the line break and indent inside
    // the code element are kept exactly.
    QCOMPARE(code->code, QStringLiteral("select *\n  from t"));
    QCOMPARE(code->language, QStringLiteral("sql"));
    QVERIFY(!code->showLineNumbers);
    // A picture alone in a division is a block of its own in the
    // division's format.
    QCOMPARE(s->blockAt(5)->type(), BxBlockType::Image);
    QCOMPARE(static_cast<const BxImage *>(s->blockAt(5))->data, QByteArray("PNG"));
    QVERIFY(s->blockAt(5)->extras->anchorParaFormat);
}

void TestEpubReader::inlineContent()
{
    const auto doc = readBook(
        "<p><b>x</b> <i>y</i><span style=\"font-size:16px;letter-spacing:0.05em;transform:scaleX(0.8);"
        "-bx-underline:wavy;border:0.5pt solid #ff0000\">z<u>w</u></span>"
        "<del data-bx-author=\"Kim\">gone</del><del>struck</del><a id=\"bm\"></a><a href=\"#n1\">note</a>"
        "<strong>a<br/>b</strong><code>mono</code></p>");
    QVERIFY(doc);
    // The run numbers used below follow the list of texts: z is 3, w is 4, the two deletions are 5
    // and 6, the bookmark is 7, the link is 8 and the line break is 10. Adding inline markup to
    // the book shifts them.
    const BxParagraph *p = paragraphAt(*doc, 0);
    QStringList texts;
    for (const BxRun &r : p->runs)
        texts << r.text;
    // The empty anchor is a bookmark at a point, on an empty run of its own.
    QCOMPARE(texts, QStringList({"x", " ", "y", "z", "w", "gone", "struck", "", "note", "a", "\n", "b", "mono"}));
    const BxCharFormat &z = p->runs.at(3).charFormat;
    // Lengths become points at 0.75 per pixel, so 16px is 12. Letter spacing and width become
    // percentages: 0.05em is 5 and scaleX(0.8) is 80.
    QCOMPARE(z.fontSize, 12.0);
    QCOMPARE(z.letterSpacing, 5.0);
    QCOMPARE(z.charWidth, 80.0);
    QCOMPARE(z.underline, 5);
    QVERIFY(z.charBorder);
    QCOMPARE(z.charBorderColor, QColor(Qt::red));
    // The u element lies inside the wavy span and must not reset the underline to a plain one.
    QCOMPARE(p->runs.at(4).charFormat->underline, 5);
    // A del with an author is a tracked deletion, so it is recorded as a change and not struck
    // through. The bare del that follows is plain strikethrough.
    QCOMPARE(p->runs.at(5).extras->changeType, 2);
    QVERIFY(!p->runs.at(5).charFormat->strikethrough);
    QVERIFY(p->runs.at(6).charFormat->strikethrough);
    QCOMPARE(p->runs.at(7).extras->bookmarkName, QStringLiteral("bm"));
    // The bookmark stays on its own empty run and must not spread to the link after it.
    QVERIFY(p->runs.at(8).extras->bookmarkName.isEmpty());
    QCOMPARE(p->runs.at(8).extras->linkUrl, QStringLiteral("#n1"));
    // The line break is a run of its own and does not take the bold of the strong element around
    // it.
    QVERIFY(!p->runs.at(10).charFormat->bold);
}

void TestEpubReader::tables()
{
    const auto doc = readBook(
        "<table style=\"width:300px;margin-left:auto;margin-right:0\" data-bx-border-top=\"1.5pt dashed #FF0000\" "
        "data-bx-border-left=\"2pt\"><thead><tr><td>h</td><td colspan=\"2\">hh</td></tr></thead>"
        "<tr style=\"height:20px\"><td rowspan=\"2\" style=\"border-left:2px dotted #00ff00\">plain <b>bold</b></td>"
        "<td><p>x</p><table><tr><td>in</td></tr></table><p><span>a</span> <span>b</span></p></td>"
        "<td colspan=\"5000\">wide</td></tr><tr><td>r2</td></tr></table>");
    QVERIFY(doc);
    const auto *t = static_cast<const BxTable *>(doc->section(0)->blockAt(0));
    QCOMPARE(t->rowCount(), 3);
    // The second row sets the width: one column, one column, and a colspan of 5000 cut to 1000,
    // which makes 1002. The header row alone would need only 3.
    QCOMPARE(t->columnCount(), 1002);
    // An auto left margin with a zero right margin pushes the table to the right, which is
    // alignment 2.
    QCOMPARE(t->properties.alignment, 2);
    // 300px at 0.75 points per pixel is 225; the 20px row height and the 2px cell border below
    // convert the same way, to 15 and 1.5.
    QCOMPARE(t->properties.preferredWidth, 225.0);
    QVERIFY(t->properties.repeatHeaderRows);
    QCOMPARE(t->properties.borderTop.style, 3);
    QCOMPARE(t->properties.borderTop.width, 1.5);
    // The left border gives a width but no line style, and style 1 is what it falls back to.
    QCOMPARE(t->properties.borderLeft.style, 1);
    // The header cells are written as td, so it is their place in thead that marks them as
    // headers.
    QVERIFY(t->cellAt(0, 0)->isHeader);
    QCOMPARE(t->cellAt(0, 1)->colSpan, 2);
    QCOMPARE(t->rowHeights.at(1), 15.0);
    const BxTableCell *spanned = t->cellAt(1, 0);
    QCOMPARE(spanned->rowSpan, 2);
    QCOMPARE(spanned->borderLeft.style, 2);
    QCOMPARE(spanned->borderLeft.width, 1.5);
    // Loose text and inline markup in a cell are gathered into one paragraph, as they are in the
    // body.
    QCOMPARE(static_cast<const BxParagraph *>(spanned->blocks[0].get())->plainText(), QStringLiteral("plain bold"));
    const BxTableCell *mixed = t->cellAt(1, 1);
    // The cell's paragraphs and nested table stand in the file's order.
    QCOMPARE(mixed->blocks.size(), size_t(3));
    QCOMPARE(static_cast<const BxParagraph *>(mixed->blocks[0].get())->plainText(), QStringLiteral("x"));
    QCOMPARE(mixed->blocks[1]->type(), BxBlockType::Table);
    QCOMPARE(static_cast<const BxParagraph *>(mixed->blocks[2].get())->plainText(), QStringLiteral("a b"));
    QCOMPARE(t->cellAt(1, 2)->colSpan, 1000);
    // The row span covers row 2's first column.
    QCOMPARE(static_cast<const BxParagraph *>(t->cellAt(2, 1)->blocks[0].get())->plainText(), QStringLiteral("r2"));
}

// Feeds in nesting far beyond real books: 20,000 inline elements, 2,000 tables within tables and
// 5,000 list items that are never closed. Descending without a limit could exhaust the stack, so
// the test is first of all that reading returns.
void TestEpubReader::deepNestingIsBounded()
{
    QByteArray spans;
    for (int i = 0; i < 10000; ++i)
        spans += "<span><b>";
    spans += "deep";
    for (int i = 0; i < 10000; ++i)
        spans += "</b></span>";
    QByteArray tables;
    for (int i = 0; i < 2000; ++i)
        tables += "<table><tr><td>";
    tables += "cell";
    for (int i = 0; i < 2000; ++i)
        tables += "</td></tr></table>";
    QByteArray items;
    for (int i = 0; i < 5000; ++i)
        items += "<li>";
    const auto doc = readBook("<p>" + spans + "</p>" + tables + "<ul>" + items + "</ul>");
    QVERIFY(doc);
    // The limit may not cost the text: the word inside the innermost span still has to reach the
    // paragraph.
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("deep"));
    QCOMPARE(doc->section(0)->blockAt(1)->type(), BxBlockType::Table);
}

// A table whose spans multiply to 10^9 cells is cut at the bound.
void TestEpubReader::hugeSpanGridIsCapped()
{
    // Uncut, the first row alone would ask for 1000 cells times 1000 columns, a million columns,
    // against the limit of 10,000 checked below.
    QByteArray rows;
    for (int r = 0; r < 3; ++r) {
        rows += "<tr>";
        for (int c = 0; c < 1000; ++c)
            rows += "<td colspan=\"1000\" rowspan=\"1000\">x</td>";
        rows += "</tr>";
    }
    // A few kilobytes ask for a grid of a hundred million positions; the
    // table is cut to its bounds and stays within the document budget.
    const auto doc = readBook("<table>" + rows + "</table><p>after</p>");
    QVERIFY(doc);
    const auto *t = static_cast<const BxTable *>(doc->section(0)->blockAt(0));
    QVERIFY(t->columnCount() <= 10000);
    const BxBudget::Counts counts = BxBudget::count(*doc);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
    // Cutting the table must not end the reading, so the paragraph after it has to be there.
    QCOMPARE(paragraphTexts(*doc).last(), QStringLiteral("after"));
}

void TestEpubReader::manyTablesStayWithinTheBudget()
{
    // Tables of a hundred rows, each row one cell spanning a thousand
    // columns: each fits on its own, together they pass the budget.
    const QByteArray table = "<table>" + QByteArray("<tr><td colspan=\"1000\">x</td></tr>").repeated(100) + "</table>";
    QString error;
    const auto doc = readBook(table.repeated(10), &error);
    QVERIFY(doc);
    // Reaching the budget is not a failure to open: the document comes back with what was read so
    // far, and the parser's error text says that it was stopped.
    QCOMPARE(error, BxBudget::StoppedText);
    const BxBudget::Counts counts = BxBudget::count(*doc);
    // Guards against meeting the limit by dropping the tables altogether.
    QVERIFY(counts.cells > 0);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
}

// Pictures come from inside the book only, with a picture extension.
void TestEpubReader::picturesStayInPackage()
{
    // Has to live until the book has been read. The file must really exist, or the empty pictures
    // below would show nothing about staying inside the book.
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("secret.png")), "SECRET"));
    const QByteArray absolute = outside.filePath(QStringLiteral("secret.png")).toUtf8();
    // Sources are resolved from the chapter's folder, OEBPS/text, so "../images/a.png" is
    // OEBPS/images/a.png. The outside file is tried twice, by its absolute path and by climbing up
    // with a long run of "../" before it.
    const auto doc = readBook("<img src=\"../images/a.png\"/><img src=\"b.webp\"/><img src=\"" + absolute + "\"/>"
                              "<img src=\"../../../../../../../../.." + absolute + "\"/><img src=\"notes.txt\"/>"
                              "<img src=\"../media/d.svgz\"/>",
                              nullptr,
                              {{QStringLiteral("OEBPS/images/a.png"), "A"},
                               {QStringLiteral("OEBPS/text/b.webp"), "B"},
                               {QStringLiteral("OEBPS/text/notes.txt"), "T"},
                               {QStringLiteral("OEBPS/media/d.svgz"), "D"}});
    QVERIFY(doc);
    const auto image = [&](int i) { return static_cast<const BxImage *>(doc->section(0)->blockAt(i)); };
    // A refused picture keeps its block and merely has no data, so the six sources give six blocks
    // and the indexes below match their order.
    QCOMPARE(doc->section(0)->blockCount(), 6);
    QCOMPARE(image(0)->data, QByteArray("A"));
    QCOMPARE(image(1)->mimeType, QStringLiteral("image/webp"));
    QVERIFY(image(2)->data.isEmpty());
    QVERIFY(image(3)->data.isEmpty());
    // notes.txt is inside the book and readable; it is its extension that rules it out.
    QVERIFY(image(4)->data.isEmpty());
    // A compressed SVG drawing (SVG 1.1, section 1.2: .svgz, image/svg+xml).
    QCOMPARE(image(5)->data, QByteArray("D"));
    QCOMPARE(image(5)->mimeType, QStringLiteral("image/svg+xml"));
}

void TestEpubReader::unsafeLinksAreDropped()
{
    // Only the link target is dropped, not the paragraph or the table. The mixed-case "VBScript"
    // needs a scheme check that ignores case, and its place in a table cell shows that cell
    // content goes through the same check.
    const auto doc = readBook("<p><a href=\"javascript:alert(1)\">a</a><a href=\"data:text/html,x\">b</a></p>"
                              "<table><tr><td><a href=\"VBScript:x\">c</a></td></tr></table>");
    QVERIFY(doc);
    for (const BxRun &r : paragraphAt(*doc, 0)->runs)
        QVERIFY(r.extras->linkUrl.isEmpty());
    const auto *t = static_cast<const BxTable *>(doc->section(0)->blockAt(1));
    QVERIFY(static_cast<const BxParagraph *>(t->cellAt(0, 0)->blocks[0].get())->runs.at(0).extras->linkUrl.isEmpty());
}

// Generates a main with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEpubReader)
#include "tst_epubreader.moc"
