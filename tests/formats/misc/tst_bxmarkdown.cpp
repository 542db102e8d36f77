/*
 * Checks the Markdown parser and writer against each other and against fixed expected text. Input
 * goes through md() or BxMarkdownParser::open, and describe() or describeRun() flattens the
 * resulting blocks or runs into strings that one comparison can cover. The writer tests go the
 * other way: they build a BxDocument by hand and compare toMarkdown() with the exact text. The
 * later tests join both directions, so that text which looks like markup has to survive being
 * written and read again. Tests that need files share one temporary directory and keep apart by
 * using different names in it.
 */
#include "misctestutil.h"

#include "doc/bxcodeblock.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using namespace brixo::Misc;
using namespace bxtest;

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of the slot with the same name plus _data. A new test therefore needs its declaration here, and
// a data slot must keep the exact name of its partner.
class TestBxMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void headingsAndLists();
    void codeMathAndTables();
    void inlineRules_data();
    void inlineRules();
    void dataUriImage();
    void picturesBesideTheDocument();
    void picturesOutsideTheFolderAreNotRead();
    void emptySourceFails();
    void emptyDocumentOpensAgain();
    void writer_data();
    void writer();
    void writerTables();
    void roundTrip();
    void writeFailureIsReported();

    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();

    void blockMarkersInTextSurvive_data();
    void blockMarkersInTextSurvive();
    void inlineMarkupInTextSurvives_data();
    void inlineMarkupInTextSurvives();
    void linkTextWithBrackets();

private:
    // Lives as long as the test object, so files written by one test are still there for the next.
    // New tests should pick names of their own, and must not create missing.md or no/such, since
    // two tests rely on those being absent. The directory is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

// Gives one string per block: a paragraph becomes its text, with "Style:" in front if it has a
// style name, and any other block becomes its type number in angle brackets. "# Title" gives
// "Heading 1:Title" and a table gives "<1>". List type, level and run formatting do not show, so
// tests that care about them look at the paragraph itself.
static QStringList describe(const BxSection &section)
{
    QStringList out;
    for (const auto &block : section.blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            const auto &p = static_cast<const BxParagraph &>(*block);
            out << (p.styleName.isEmpty() ? QString() : p.styleName + QLatin1Char(':')) + p.plainText();
        } else {
            // The number is the value of the enumerator, so renumbering BxBlockType changes the
            // strings expected below: <1> table, <2> image, <3> code, <4> math, <5> page break.
            out << QStringLiteral("<%1>").arg(int(block->type()));
        }
    }
    return out;
}

// Parses with a fresh parser that is gone on return, so its lastError() cannot be read afterwards.
// No file path is involved either; tests that need one of these call the parser directly.
static std::optional<BxDocument> md(const QString &text)
{
    return BxMarkdownParser().parse(text);
}

// Each row pairs a source text with the describe() strings of its blocks. Many rows sit just
// beside a rule: six hashes make a heading but seven do not, and a hash, dash or number needs a
// space after it to count as a marker.
void TestBxMarkdown::blocks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("heading 1") << "# Title" << QStringList{"Heading 1:Title"};
    QTest::newRow("heading 6") << "###### six" << QStringList{"Heading 6:six"};
    QTest::newRow("seven hashes") << "####### no" << QStringList{"####### no"};
    QTest::newRow("hash and text") << "#tag" << QStringList{"#tag"};
    // The closing hashes are dropped together with the hash that touches the X, so just "X" is
    // left.
    QTest::newRow("trailing hashes") << "## X# ##" << QStringList{"Heading 2:X"};
    QTest::newRow("lines join") << "one\ntwo" << QStringList{"one two"};
    QTest::newRow("blank line splits") << "one\n\ntwo" << QStringList{"one", "two"};
    // Dashes directly below text join that paragraph. The next row has a blank line in between,
    // and there the dashes become a page break block.
    QTest::newRow("dashes after text") << "text\n---" << QStringList{"text ---"};
    QTest::newRow("rule after blank") << "text\n\n- - -\n\n***" << QStringList{"text", "<5>", "<5>"};
    // Quoted lines keep their line break inside one block, while ordinary lines are joined with a
    // space. The unquoted c does not continue the quote but starts a paragraph of its own.
    QTest::newRow("quote") << "> a\n> b\nc" << QStringList{"Blockquote:a\nb", "c"};
    QTest::newRow("dash then text") << "-x\n\n1.x" << QStringList{"-x", "1.x"};
    QTest::newRow("crlf") << "a\r\nb\r\n\r\nc" << QStringList{"a b", "c"};
    // A fence that is never closed runs to the end of the input and still gives one code block.
    QTest::newRow("unclosed fence") << "```\ncode\nmore" << QStringList{"<3>"};
}

// QVERIFY leaves the function when it fails, so the document is not dereferenced if parsing gave
// nothing. The format check makes sure the document also records that it came from Markdown.
void TestBxMarkdown::blocks()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, blocks);
    const auto doc = md(markdown);
    QVERIFY(doc);
    QCOMPARE(doc->sourceFormat(), BxFileFormat::Markdown);
    QCOMPARE(describe(*doc->section(0)), blocks);
}

// The source gives seven blocks: the heading at 0, the bullets at 1 to 3, "1. a" at 4, "2. b" at 5
// and "3) x" at 6. The indexes below depend on this order, since each list item is a block of its
// own and there is no block for the list.
void TestBxMarkdown::headingsAndLists()
{
    const auto doc = md(QStringLiteral("# Title\n\n- a\n  - b\n    - c\n\n1. a\n   2. b\n3) x"));
    const auto &heading = static_cast<const BxParagraph &>(*doc->section(0)->blockAt(0));
    QCOMPARE(heading.paraFormat->outlineLevel, 1);
    QCOMPARE(heading.paraFormat->spaceBefore, 12.0);
    QCOMPARE(heading.paraFormat->spaceAfter, 6.0);
    QVERIFY(heading.runs.first().charFormat->bold);
    QCOMPARE(heading.runs.first().charFormat->fontSize, 24.0);
    for (int i = 0; i < 3; ++i) {
        const auto &item = static_cast<const BxParagraph &>(*doc->section(0)->blockAt(1 + i));
        QCOMPARE(item.paraFormat->bulletType, 1);
        QCOMPARE(item.paraFormat->numberingLevel, i);
        // Every level adds 36 to the indent, so levels 0, 1 and 2 give 36, 72 and 108. In the
        // source each level is two more spaces.
        QCOMPARE(item.paraFormat->leftIndent, 36.0 * (i + 1));
    }
    // Three leading spaces are enough to put "2. b" one level down.
    const auto &second = static_cast<const BxParagraph &>(*doc->section(0)->blockAt(5));
    QCOMPARE(second.paraFormat->numberingType, 1);
    QCOMPARE(second.paraFormat->numberingLevel, 1);
    // A number followed by a closing parenthesis is a list marker too, so it is not part of the
    // text.
    QCOMPARE(static_cast<const BxParagraph &>(*doc->section(0)->blockAt(6)).plainText(), QStringLiteral("x"));
}

// The blocks follow one another without blank lines, so each closing fence, closing $$ and table
// start has to end the block before it by itself. Both math forms are covered: opened and closed
// on one line, and spread over several lines.
void TestBxMarkdown::codeMathAndTables()
{
    const auto doc = md(QStringLiteral("```demo\nl1\nl2\n```\n$$ x^2 $$\n$$\na\nb\n$$\n"
                                       "| a | b |\n|---|:---:|\n| 1 | 2 | 3 |\n| x<br>y | a\\|b |"));
    QCOMPARE(describe(*doc->section(0)), QStringList({"<3>", "<4>", "<4>", "<1>"}));
    const auto &code = static_cast<const BxCodeBlock &>(*doc->section(0)->blockAt(0));
    QCOMPARE(code.language, QStringLiteral("demo"));
    QCOMPARE(code.code, QStringLiteral("l1\nl2"));
    QCOMPARE(static_cast<const BxMathBlock &>(*doc->section(0)->blockAt(1)).latex, QStringLiteral("x^2"));
    QCOMPARE(static_cast<const BxMathBlock &>(*doc->section(0)->blockAt(2)).latex, QStringLiteral("a\nb"));
    const auto &table = static_cast<const BxTable &>(*doc->section(0)->blockAt(3));
    // The separator row is not counted, which leaves the header and two body rows. The column
    // count comes from the widest row: "1 | 2 | 3" has three cells, so the table has three columns
    // although the header names two.
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.columnCount(), 3);
    const auto &header = static_cast<const BxParagraph &>(*table.cellAt(0, 0)->blocks.front());
    QVERIFY(header.runs.first().charFormat->bold);
    // Cells missing from a short row are filled in and hold one paragraph without runs, so front()
    // is valid for them as well.
    QVERIFY(static_cast<const BxParagraph &>(*table.cellAt(0, 2)->blocks.front()).runs.isEmpty());
    // A <br> inside a cell splits it into two paragraphs.
    QCOMPARE(table.cellAt(2, 0)->blocks.size(), size_t(2));
    // The escaped bar stays in the text and does not start a new cell.
    QCOMPARE(cellText(table, 2, 1), QStringLiteral("a|b"));
}

// Expected runs use the notation of describeRun(): the text, then its marks in square brackets, so
// "x[bi]" is bold italic x and a run without brackets is plain.
void TestBxMarkdown::inlineRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("bold") << "a **b** c" << QStringList{"a ", "b[b]", " c"};
    QTest::newRow("bold italic") << "***x***" << QStringList{"x[bi]"};
    QTest::newRow("underscore italic") << "_x_" << QStringList{"x[i]"};
    QTest::newRow("snake case") << "snake_case_name" << QStringList{"snake_case_name"};
    // The second underscore has a letter after it and so cannot close the emphasis. In the next
    // row the search passes over such an underscore and closes at the last one.
    QTest::newRow("underscore in word") << "_a_b" << QStringList{"_a_b"};
    QTest::newRow("underscore across") << "_a_b_" << QStringList{"a_b[i]"};
    QTest::newRow("star inside word") << "2*3*4" << QStringList{"2", "3[i]", "4"};
    QTest::newRow("unclosed") << "**open" << QStringList{"**open"};
    // The bold text ends at the first ** found after the opening one. Of the three closing stars
    // two are used up and the third is left as plain text, and the single star inside is not read
    // as markup.
    QTest::newRow("no nesting") << "**bold *it***" << QStringList{"bold *it[b]", "*"};
    QTest::newRow("link") << "[home](/index.html \"start\")" << QStringList{"home[link=/index.html|start]"};
    QTest::newRow("code") << "`a*b`" << QStringList{"a*b[mono]"};
    // A backtick without a partner differs from an unclosed **: the marker disappears and the rest
    // of the text becomes code.
    QTest::newRow("unclosed code") << "x `rest" << QStringList{"x ", "rest[mono]"};
    QTest::newRow("math") << "$x^2$" << QStringList{"x^2[math]"};
    QTest::newRow("lone dollar") << "$ and" << QStringList{"$ and"};
    // The first dollar has another dollar right after it and stays text, the second opens the
    // math, the third closes it and the fourth is text again.
    QTest::newRow("double dollar inline") << "$$x$$" << QStringList{"$", "x[math]", "$"};
    QTest::newRow("sub and sup") << "H~2~O x^2^" << QStringList{"H", "2[sub]", "O x", "2[sup]"};
    QTest::newRow("strike") << "~~gone~~" << QStringList{"gone[s]"};
    // At this level an image is still a run: the alt text, with the target in linkUrl behind a
    // prefix. Parsing a whole document turns such text into an image block, as dataUriImage()
    // shows.
    QTest::newRow("image") << "![logo](a.png)" << QStringList{"logo[link=__md_image__:a.png|]"};
    QTest::newRow("bang without parens") << "![x] y" << QStringList{"![x] y"};
    QTest::newRow("empty") << "" << QStringList{};
    // CommonMark backslash escapes: ASCII punctuation after a backslash is
    // the character itself; before anything else the backslash stays.
    QTest::newRow("escaped brackets") << "\\[x\\](y)" << QStringList{"[x](y)"};
    QTest::newRow("escaped stars") << "\\*a\\*" << QStringList{"*a*"};
    // Past the C++ escaping the text is a\\*b*. The two backslashes make one, which leaves the
    // star after them unescaped, so it opens the italic.
    QTest::newRow("escaped backslash") << "a\\\\*b*" << QStringList{"a\\", "b[i]"};
    QTest::newRow("escaped bracket in link") << "[a \\[b\\]](u)" << QStringList{"a [b][link=u|]"};
    QTest::newRow("backslash before letter") << "C:\\dir" << QStringList{"C:\\dir"};
    // regression: unclosed markers cost linear time.
    QTest::newRow("many words with underscores") << QStringLiteral("_a ").repeated(200000)
                                                 << QStringList{QStringLiteral("_a ").repeated(200000)};
    QTest::newRow("many unclosed brackets") << QString(200000, QLatin1Char('[')) << QStringList{QString(200000, QLatin1Char('['))};
}

// Turns a run into its text plus a bracketed list of marks. Underline and colour are left out,
// which is why inlineRules() checks them separately for a link.
static QString describeRun(const BxRun &run)
{
    QStringList marks;
    const BxCharFormat &f = run.charFormat;
    // Math is also stored in linkUrl, behind its own prefix, so it has to be tested before the
    // general link case or it would be printed as a link. The branches exclude each other, so a
    // link set in the code font shows as a link alone.
    if (run.extras->linkUrl.startsWith(QLatin1String("__md_math__:")))
        marks << QStringLiteral("math");
    else if (!run.extras->linkUrl.isEmpty())
        marks << QStringLiteral("link=%1|%2").arg(run.extras->linkUrl, run.extras->linkTooltip);
    else if (f.fontFamily == QLatin1String("JetBrains Mono"))
        marks << QStringLiteral("mono");
    if (f.bold && f.italic)
        marks << QStringLiteral("bi");
    else if (f.bold)
        marks << QStringLiteral("b");
    else if (f.italic)
        marks << QStringLiteral("i");
    if (f.strikethrough)
        marks << QStringLiteral("s");
    if (f.verticalAlign == 1)
        marks << QStringLiteral("sup");
    if (f.verticalAlign == 2)
        marks << QStringLiteral("sub");
    return marks.isEmpty() ? run.text : run.text + QLatin1Char('[') + marks.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Calls parseInline() directly, so no block rule can touch the text first. That lets rows such as
// the empty text be tested, which as a document would not give a paragraph to look at.
void TestBxMarkdown::inlineRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    QStringList actual;
    for (const BxRun &run : parseInline(text))
        actual << describeRun(run);
    QCOMPARE(actual, runs);
    // Checks the look of a link, which the row strings do not carry. It does not depend on the row
    // and simply runs again with each one.
    const QList<BxRun> link = parseInline(QStringLiteral("[a](b)"));
    QCOMPARE(link.first().charFormat->underline, 1);
    QCOMPARE(link.first().charFormat->color, QColor(0x33, 0x66, 0xCC));
}

// An image in the middle of a line splits the paragraph, which gives three blocks, and the spaces
// beside the image stay with the text. Four base64 characters carry 24 bits, so AAAA decodes to
// three zero bytes. As the brackets are empty, the address itself serves as the alt text.
void TestBxMarkdown::dataUriImage()
{
    const auto doc = md(QStringLiteral("see ![](data:image/png;base64,AAAA) here"));
    QCOMPARE(describe(*doc->section(0)), QStringList({"see ", "<2>", " here"}));
    const auto &image = static_cast<const BxImage &>(*doc->section(0)->blockAt(1));
    QCOMPARE(image.mimeType, QStringLiteral("image/png"));
    QCOMPARE(image.data, QByteArray(3, '\0'));
    QCOMPARE(image.altText, QStringLiteral("data:image/png;base64,AAAA"));
}

// Opens a real file so that relative picture paths can be resolved against its folder, once in a
// subfolder and once right beside it. Text and images alternate, which puts the images at blocks 1
// and 3.
void TestBxMarkdown::picturesBesideTheDocument()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("doc/img"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("doc/img/a.png")), "PNGDATA"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("doc/photo.JPG")), "JPEGDATA"));
    const QString path = m_dir.filePath(QStringLiteral("doc/page.md"));
    QVERIFY(writeBytes(path, "see ![logo](img/a.png) here ![](photo.JPG)"));
    BxMarkdownParser parser;
    const auto doc = parser.open(path);
    QVERIFY(doc);
    QCOMPARE(doc->filePath(), path);
    const auto &image = static_cast<const BxImage &>(*doc->section(0)->blockAt(1));
    QCOMPARE(image.data, QByteArray("PNGDATA"));
    QCOMPARE(image.mimeType, QStringLiteral("image/png"));
    QCOMPARE(image.sourcePath, QStringLiteral("img/a.png"));
    QCOMPARE(image.altText, QStringLiteral("logo"));
    // The content is plain text and not a real picture, so the type has to come from the file
    // name, and the upper-case extension must be recognised too.
    const auto &photo = static_cast<const BxImage &>(*doc->section(0)->blockAt(3));
    QCOMPARE(photo.mimeType, QStringLiteral("image/jpeg"));
    QCOMPARE(photo.data, QByteArray("JPEGDATA"));
}

// regression: a Markdown file reads only picture files from its own folder,
// never any other file its image links name.
void TestBxMarkdown::picturesOutsideTheFolderAreNotRead()
{
    // The page lies in inner, with one picture a level above it. The four links try a relative
    // path out of the folder, an absolute path, a file in the folder that is not a picture, and a
    // picture that may be read.
    QDir(m_dir.path()).mkpath(QStringLiteral("inner"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("secret.png")), "SECRET"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("inner/notes.txt")), "TEXT"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("inner/ok.png")), "OK"));
    const QString absolute = m_dir.filePath(QStringLiteral("secret.png"));
    const QString path = m_dir.filePath(QStringLiteral("inner/page.md"));
    QVERIFY(writeBytes(path, QStringLiteral("![a](../secret.png) ![b](%1) ![c](notes.txt) ![d](ok.png)")
                                 .arg(absolute)
                                 .toUtf8()));
    const auto doc = BxMarkdownParser().open(path);
    QVERIFY(doc);
    QStringList data;
    for (const auto &block : doc->section(0)->blocks)
        if (block->type() == BxBlockType::Image)
            data << QString::fromLatin1(static_cast<const BxImage &>(*block).data);
    // A refused picture still gives an image block, only without data, so the list has four
    // entries in link order. The last one shows that reading works at all; without it the test
    // would also pass if no picture were ever loaded.
    QCOMPARE(data, QStringList({"", "", "", "OK"}));
    // Without a file of its own, parse reads no picture at all.
    const auto direct = md(QStringLiteral("![x](%1)").arg(absolute));
    QVERIFY(static_cast<const BxImage &>(*direct->section(0)->blockAt(0)).data.isEmpty());
}

void TestBxMarkdown::emptyDocumentOpensAgain()
{
    // An empty document saved as Markdown is an empty file; it must open
    // again, as an empty document.
    BxDocument empty;
    empty.addSection();
    const QString path = m_dir.filePath(QStringLiteral("empty.md"));
    BxMarkdownWriter writer;
    QVERIFY2(writer.write(empty, path), qPrintable(writer.lastError()));
    BxMarkdownParser parser;
    const std::optional<BxDocument> reopened = parser.open(path);
    QVERIFY2(reopened, qPrintable(parser.lastError()));
    // The section has to be there even though the file holds nothing, because callers reach the
    // blocks through section(0).
    QCOMPARE(reopened->sectionCount(), 1);
    QCOMPARE(reopened->section(0)->blockCount(), 0);
    QCOMPARE(reopened->filePath(), path);
}

// Parsing a null string is an error, whereas opening an empty file is not, as the test above
// requires. One parser is used for both failures, so the second message must replace the first.
// Only the beginning of the open error is compared.
void TestBxMarkdown::emptySourceFails()
{
    BxMarkdownParser parser;
    QVERIFY(!parser.parse(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty source"));
    QVERIFY(!parser.open(m_dir.filePath(QStringLiteral("missing.md"))));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("Cannot open file: ")));
}

// Adds the first section when it is needed, so a document under construction can start out empty.
// The returned paragraph belongs to the document; callers use the pointer only to set formatting.
static BxParagraph *add(BxDocument &doc, const QString &text)
{
    if (doc.sectionCount() == 0)
        doc.addSection();
    return addParagraph(doc.section(0)->blocks, text);
}

// The kind selects the case in writer() that builds the document, so the two lists have to be kept
// in step. A kind without a case leaves the document empty and does not raise an error of its own.
void TestBxMarkdown::writer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 0 << "hello\n";
    QTest::newRow("empty document") << 1 << "";
    QTest::newRow("bullets") << 2 << "- a\n  - b\n- c\n\n1. n\n";
    QTest::newRow("numbering") << 3 << "1. a\n2. b\n\np\n\n1. c\n";
    QTest::newRow("headings") << 4 << "## two\n\n### big\n\n**small**\n";
    QTest::newRow("quotes") << 5 << "> q\n\n*r*\n";
    QTest::newRow("runs") << 6 << "`code`~~**x**~~\n";
    QTest::newRow("blocks") << 7 << "![alt]()\n\n![](data:image/png;base64,iVBO)\n\n---\n\n$$\nx\n$$\n\n```cpp\nint a;\n```\n";
}

void TestBxMarkdown::writer()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    BxDocument doc;
    switch (kind) {
    case 0:
        add(doc, QStringLiteral("hello"));
        break;
    case 1:
        break;
    // Bullet type 3 and numbering type 4 are written with the same "-" and "1." as any other type,
    // so the kind of bullet is lost. Each level becomes two spaces, and a blank line separates the
    // bullets from the numbered item.
    case 2: {
        const int levels[3] = {0, 1, 0};
        const char *texts[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            BxParagraph *p = add(doc, QString::fromLatin1(texts[i]));
            p->paraFormat->bulletType = 3;
            p->paraFormat->numberingLevel = levels[i];
        }
        add(doc, QStringLiteral("n"))->paraFormat->numberingType = 4;
        break;
    }
    // The plain paragraph ends the first list, so c starts again at 1 and does not go on with 3.
    case 3:
        add(doc, QStringLiteral("a"))->paraFormat->numberingType = 1;
        add(doc, QStringLiteral("b"))->paraFormat->numberingType = 1;
        add(doc, QStringLiteral("p"));
        add(doc, QStringLiteral("c"))->paraFormat->numberingType = 1;
        break;
    // Three ways to a heading or past it. The style name decides for the first, and its bold is
    // not written again as **. The second has no style, but bold at size 18 is enough for ###. At
    // size 12 bold remains ordinary bold text.
    case 4: {
        BxParagraph *two = add(doc, QStringLiteral("two"));
        two->styleName = QStringLiteral("Heading 2");
        two->runs.first().charFormat->bold = true;
        BxParagraph *big = add(doc, QStringLiteral("big"));
        big->runs.first().charFormat->bold = true;
        big->runs.first().charFormat->fontSize = 18;
        BxParagraph *small = add(doc, QStringLiteral("small"));
        small->runs.first().charFormat->bold = true;
        small->runs.first().charFormat->fontSize = 12;
        break;
    }
    // Both paragraphs are indented and italic and differ only in grey. 102 is taken as a quote,
    // and its italic is then left out because the quote implies it; 101 misses by one and is
    // written as plain italic text.
    case 5: {
        for (int grey : {102, 101}) {
            BxParagraph *q = add(doc, grey == 102 ? QStringLiteral("q") : QStringLiteral("r"));
            q->paraFormat->leftIndent = 36;
            q->runs.first().charFormat->italic = true;
            q->runs.first().charFormat->color = QColor(grey, grey, grey);
        }
        break;
    }
    // The code font wins over everything else on the run, so neither the bold nor the link appears
    // in the output. On the second run the strike marks go outside the bold ones.
    case 6: {
        BxParagraph *p = add(doc, QStringLiteral("code"));
        p->runs.first().charFormat->fontFamily = QStringLiteral("JetBrains Mono");
        p->runs.first().charFormat->bold = true;
        p->runs.first().extras.ref().linkUrl = QStringLiteral("https://x");
        BxRun struck;
        struck.text = QStringLiteral("x");
        struck.charFormat->bold = true;
        struck.charFormat->strikethrough = true;
        p->runs.append(struck);
        break;
    }
    // The first image has neither data nor a path, so its target is empty but the alt text is
    // kept. The second has bytes but no MIME type and is written as image/png. The page break
    // becomes a rule, which the parser reads back as a page break.
    case 7: {
        doc.addSection();
        auto placeholder = std::make_unique<BxImage>();
        placeholder->altText = QStringLiteral("alt");
        doc.section(0)->addBlock(std::move(placeholder));
        auto png = std::make_unique<BxImage>();
        png->data = QByteArray::fromBase64("iVBO");
        doc.section(0)->addBlock(std::move(png));
        doc.section(0)->addBlock(std::make_unique<BxPageBreak>());
        auto math = std::make_unique<BxMathBlock>();
        math->latex = QStringLiteral("x");
        doc.section(0)->addBlock(std::move(math));
        auto code = std::make_unique<BxCodeBlock>();
        code->language = QStringLiteral("cpp");
        code->code = QStringLiteral("int a;");
        doc.section(0)->addBlock(std::move(code));
        break;
    }
    }
    QCOMPARE(BxMarkdownWriter::toMarkdown(doc), expected);
}

// Columns are padded to their widest cell as written, after escaping. "a\|b" takes 4 characters,
// so "a" gets three spaces and the separator four dashes; "x<br>y<br>z" takes 11. A new paragraph
// and a line break inside one both become <br>, so the two can no longer be told apart in the
// file.
void TestBxMarkdown::writerTables()
{
    BxDocument doc;
    auto table = std::make_unique<BxTable>(2, 2);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("a"));
    addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("bb"));
    addParagraph(table->cellAt(1, 0)->blocks, QStringLiteral("a|b"));
    addParagraph(table->cellAt(1, 1)->blocks, QStringLiteral("x"));
    addParagraph(table->cellAt(1, 1)->blocks, QStringLiteral("y\nz"));
    doc.addSection()->addBlock(std::move(table));
    QCOMPARE(BxMarkdownWriter::toMarkdown(doc),
             QStringLiteral("| a    | bb          |\n| ---- | ----------- |\n| a\\|b | x<br>y<br>z |\n"));
}

// The source is in the writer's own style: "-" bullets, lists numbered in sequence, one blank line
// between blocks and cells padded to at least the three dashes of the separator. Anything added
// here has to follow that style for the comparison to hold.
void TestBxMarkdown::roundTrip()
{
    const QString source = QStringLiteral(
        "# Title\n\nplain **bold** *it* ~~s~~ x^2^ H~2~ [l](u \"t\") `c` $m$\n\n- a\n  - b\n\n1. one\n2. two\n\n"
        "> q\n> r\n\n| h   | i   |\n| --- | --- |\n| 1   | 2   |\n\n```js\nx\n```\n\n$$\ny\n$$\n\n---\n");
    const auto doc = md(source);
    QCOMPARE(BxMarkdownWriter::toMarkdown(*doc), source);
}

// regression: a Markdown save that cannot complete is reported.
void TestBxMarkdown::writeFailureIsReported()
{
    BxDocument doc;
    add(doc, QStringLiteral("x"));
    // The same writer is used for a failing and then a good save, so an earlier error must not
    // block a later write. The first path fails because its folders do not exist and the writer is
    // not expected to create them.
    BxMarkdownWriter writer;
    const QString bad = m_dir.filePath(QStringLiteral("no/such/out.md"));
    QVERIFY(!writer.write(doc, bad));
    QCOMPARE(writer.lastError(), QStringLiteral("Cannot open file for writing: %1").arg(bad));
    const QString good = m_dir.filePath(QStringLiteral("out.md"));
    QVERIFY(writer.write(doc, good));
    QCOMPARE(readBytes(good), QByteArray("x\n"));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestBxMarkdown::failedSaveKeepsOldFile_data()
{
    // The rows come from the shared helper, and the macro in the test below reads them back, so
    // the two belong together and have to change together.
    BxWriteLimit::addFailedSaveRows();
}

void TestBxMarkdown::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxMarkdownWriter, "md");
}


void TestBxMarkdown::blockMarkersInTextSurvive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each line is the row name, the input and the expected result at once, since the text should
    // come back unchanged. The conversion from UTF-8 is needed for the Korean words.
    for (const char *line : {"1) 첫째", "2. 둘째", "10. 열째", "- 대시", "* 별표", "+ 더하기", "# 해시",
                             "### 셋", "> 인용", "---", "***", "___", "```code", "$$ 수식"})
        QTest::newRow(line) << QString::fromUtf8(line) << QString::fromUtf8(line);
    // A line break inside a paragraph reads back as a space, so this text cannot return unchanged.
    // What counts is that "1) b" does not become a list item when it starts a line of the file.
    QTest::newRow("marker on a later line") << QStringLiteral("a\n1) b") << QStringLiteral("a 1) b");
    QTest::newRow("no marker") << QStringLiteral("1)x -y #z") << QStringLiteral("1)x -y #z");
}

// A paragraph whose text begins like a list item, heading, quote or rule is
// written so that it reads back as that text, not as the block.
void TestBxMarkdown::blockMarkersInTextSurvive()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    BxDocument doc;
    addParagraph(doc.addSection()->blocks, text);
    const auto back = md(BxMarkdownWriter::toMarkdown(doc));
    QVERIFY(back.has_value());
    QCOMPARE(describe(*back->section(0)), QStringList{expected});
    const auto &p = static_cast<const BxParagraph &>(*back->section(0)->blockAt(0));
    // describe() prints no list fields, and a list item with the same text would look just like a
    // plain paragraph there. These two checks are what rules that out.
    QCOMPARE(p.paraFormat->bulletType, 0);
    QCOMPARE(p.paraFormat->numberingType, 0);
}

// The second column is the Markdown without its final line end. Escapes are used sparingly: in the
// image row the bang stays bare because escaping the bracket is enough, and in the underscore row
// only the first one is escaped, as the others cannot open emphasis.
void TestBxMarkdown::inlineMarkupInTextSurvives_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("bracketed word") << "the [sic] word" << "the \\[sic\\] word";
    QTest::newRow("link look-alike") << "[a](b)" << "\\[a\\](b)";
    QTest::newRow("image look-alike") << "![a](b.png)" << "!\\[a\\](b.png)";
    QTest::newRow("stars") << "2*3*4 **x**" << "2\\*3\\*4 \\*\\*x\\*\\*";
    QTest::newRow("underscores") << "_a_ snake_case" << "\\_a_ snake_case";
    QTest::newRow("code and math") << "`x` $5 and $6" << "\\`x\\` \\$5 and \\$6";
    QTest::newRow("sup sub strike") << "x^2^ H~2~ ~~s~~" << "x\\^2\\^ H\\~2\\~ \\~\\~s\\~\\~";
    // The backslash has to be doubled as well as the star escaped. If only the star were, the file
    // would hold a\\*b\*, which reads as a backslash followed by an opening star.
    QTest::newRow("backslash") << "a\\*b*" << "a\\\\\\*b\\*";
}

// Plain text holding the characters of inline markup is written with
// backslash escapes and reads back as the same text, in a paragraph and in a
// table cell.
void TestBxMarkdown::inlineMarkupInTextSurvives()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    BxDocument doc;
    addParagraph(doc.addSection()->blocks, text);
    const QString markdown = BxMarkdownWriter::toMarkdown(doc);
    QCOMPARE(markdown, written + QLatin1Char('\n'));
    auto back = md(markdown);
    QVERIFY(back.has_value());
    QCOMPARE(describe(*back->section(0)), QStringList{text});

    // The text goes into the second row because the first is read as the header. Only the plain
    // text is compared here, not the written form, since the padding depends on the length of the
    // text.
    BxDocument tableDoc;
    auto table = std::make_unique<BxTable>(2, 1);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("h"));
    addParagraph(table->cellAt(1, 0)->blocks, text);
    tableDoc.addSection()->addBlock(std::move(table));
    back = md(BxMarkdownWriter::toMarkdown(tableDoc));
    QVERIFY(back.has_value());
    const auto &cells = static_cast<const BxTable &>(*back->section(0)->blockAt(0));
    QCOMPARE(static_cast<const BxParagraph &>(*cells.cellAt(1, 0)->blocks.front()).plainText(), text);
}

// The text of a link keeps its brackets: they are escaped inside the link.
void TestBxMarkdown::linkTextWithBrackets()
{
    BxDocument doc;
    BxParagraph *p = addParagraph(doc.addSection()->blocks, QStringLiteral("embedded [brackets]"));
    p->runs.first().extras.ref().linkUrl = QStringLiteral("/url/");
    const QString markdown = BxMarkdownWriter::toMarkdown(doc);
    QCOMPARE(markdown, QStringLiteral("[embedded \\[brackets\\]](/url/)\n"));
    const auto back = md(markdown);
    QVERIFY(back.has_value());
    const auto &q = static_cast<const BxParagraph &>(*back->section(0)->blockAt(0));
    // One run means the inner brackets neither ended the link early nor split its text.
    QCOMPARE(q.runs.size(), 1);
    QCOMPARE(q.runs.first().text, QStringLiteral("embedded [brackets]"));
    QCOMPARE(q.runs.first().extras->linkUrl, QStringLiteral("/url/"));
}

// The tests need no window, so they run without a GUI application. The include below is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBxMarkdown)
#include "tst_bxmarkdown.moc"
