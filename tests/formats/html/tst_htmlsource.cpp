// Saving an HTML file back as HTML keeps the file's own markup: an unedited
// save writes the same bytes, words typed into a paragraph or a cell change
// only those bytes, and an edit that cannot be placed in the file's text is
// written whole by the writer.

#include "htmltestutil.h"

#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"

#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;

namespace {

// Markup as a hand-written page holds it: XHTML with a style sheet, a class,
// entities and a line break.
const QByteArray kXhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Notes</title>\n"
                          "<style>p.note { color: #336; } td { padding: 4px; }</style></head>\n<body>\n"
                          "<p class=\"note\">Tea &amp; cakes at noon.</p>\n"
                          "<p>Second line<br/>after a break.</p>\n</body></html>\n";

// HTML5 as people write it: void elements left open, an attribute
// unquoted, a bordered table, a list, a link.
const QByteArray kHtml5 = "<!doctype html>\n<html><head><meta charset=\"utf-8\">"
                          "<style>.note{font-style:italic}</style></head>\n<body>\n"
                          "<p class=note>First&nbsp;para with <b>bold</b> words</p>\n"
                          "<p>Second para<br>and more</p>\n<ul><li>one</li><li>two</li></ul>\n"
                          "<table border=\"1\"><tr><td>Cell A</td><td>Cell B</td></tr>"
                          "<tr><td>Cell C</td><td>Cell D</td></tr></table>\n"
                          "<p>See <a href=\"https://example.org/\">the site</a>.</p>\n</body></html>\n";

// HTML5 that leaves out the end tags it may: paragraphs, items and cells.
const QByteArray kOpenEnds = "<!DOCTYPE html>\n<html><head><style>p.lead { margin: 0 }</style></head>\n<body>\n"
                             "<p class=lead>One para\n<p>Two para\n<ul><li>first<li>second</ul>\n"
                             "<table><tr><td>c1<td>c2\n<tr><td>c3<td>c4</table>\n</body></html>\n";

// The paragraphs of a document in reading order, those of cells included.
void collect(std::vector<std::unique_ptr<BxBlock>> &blocks, QList<BxParagraph *> *out)
{
    // Cells recurse in place, row by row, so a table's paragraphs sit between those before and
    // after the table, and tables nested in cells are covered too. Blocks of other types are
    // passed over. The pointers put in the list are borrowed from the blocks' unique_ptrs, so they
    // hold only while the document keeps those blocks.
    for (auto &block : blocks) {
        if (block->type() == BxBlockType::Paragraph)
            out->append(static_cast<BxParagraph *>(block.get()));
        else if (block->type() == BxBlockType::Table)
            for (auto &row : static_cast<BxTable &>(*block).cells)
                for (BxTableCell &cell : row)
                    collect(cell.blocks, out);
    }
}

// Types `word` at `offset` of paragraph `index`, as the caret does: into
// the run the offset ends, or the first one at the start.
void type(BxDocument &doc, int index, qsizetype offset, const QString &word)
{
    QList<BxParagraph *> paragraphs;
    collect(doc.section(0)->blocks, &paragraphs);
    // A failed check here leaves only this helper, not the test that called it, which is why the
    // caller asks currentTestFailed() afterwards.
    QVERIFY(index < paragraphs.size());
    BxParagraph &paragraph = *paragraphs.at(index);
    qsizetype at = 0;
    for (BxRun &run : paragraph.runs) {
        // An offset on the border of two runs goes to the earlier one: with runs of 16 and 4
        // characters, offset 16 is appended to the first and 17 falls into the second. Offset 0 is
        // greater than no run's start, so the at == 0 case lets it in. A paragraph without runs
        // ends in the QFAIL below.
        if (offset <= at + run.text.size() && (offset > at || at == 0)) {
            run.text.insert(offset - at, word);
            return;
        }
        at += run.text.size();
    }
    QFAIL("offset past the paragraph's end");
}

QString wordsOf(const BxDocument &doc)
{
    QStringList words;
    HtmlTest::collectText(doc.section(0)->blocks, words, false);
    // Runs of white space collapse to one space, so two documents compare equal here when they
    // differ only in spacing or line breaks between words.
    return words.join(QLatin1Char(' ')).simplified();
}

} // namespace

// The class holds no state: each test slot makes its own temporary directory and document for
// every row, so rows do not depend on one another or on their order.
class TestHtmlSource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table
    // first, then the test runs once per row.
    void typedWordsKeepMarkup_data();
    void typedWordsKeepMarkup();
    void unplacedEditsAreWrittenWhole_data();
    void unplacedEditsAreWrittenWhole();
};

void TestHtmlSource::typedWordsKeepMarkup_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("paragraph"); // -1: no edit
    // Counted in characters of the parsed text, not in bytes of the source: an entity or a line
    // break counts as one. "Second line", the break and "after a break." make 11 + 1 + 14, so 26
    // is that paragraph's end.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("expected");

    QByteArray crlf = kHtml5;
    crlf.replace("\n", "\r\n");
    QTest::newRow("xhtml unedited") << kXhtml << -1 << 0 << QString() << kXhtml;
    QTest::newRow("html5 unedited") << kHtml5 << -1 << 0 << QString() << kHtml5;
    QTest::newRow("crlf unedited") << crlf << -1 << 0 << QString() << crlf;
    QTest::newRow("byte-order mark unedited")
        << QByteArray("\xef\xbb\xbf" + kXhtml) << -1 << 0 << QString() << QByteArray("\xef\xbb\xbf" + kXhtml);

    // Takes its bytes by value, so the shared constants stay as they are. A pattern that is not
    // found would leave the source unchanged, and the row would then fail because the typed word
    // is missing from the expectation.
    const auto replaced = [](QByteArray bytes, const QByteArray &from, const QByteArray &to) {
        return bytes.replace(from, to);
    };
    QTest::newRow("start, after an entity")
        << kXhtml << 0 << 0 << QStringLiteral("Hot ")
        << replaced(kXhtml, "<p class=\"note\">Tea", "<p class=\"note\">Hot Tea");
    // Offset 5 lies just after the ampersand, which takes five bytes in the source. The typed
    // markup characters must come out escaped, while the entity already there is kept as it was
    // written.
    QTest::newRow("middle, escaped")
        << kXhtml << 0 << 5 << QStringLiteral("<b>&")
        << replaced(kXhtml, "Tea &amp; cakes", "Tea &amp;&lt;b&gt;&amp; cakes");
    QTest::newRow("end, after a break")
        << kXhtml << 1 << 26 << QStringLiteral(" Yes")
        << replaced(kXhtml, "after a break.</p>", "after a break. Yes</p>");
    QTest::newRow("html5 middle, after nbsp")
        << kHtml5 << 0 << 11 << QStringLiteral("new ")
        << replaced(kHtml5, "para with", "para new with");
    QTest::newRow("html5 end, after a line break")
        << kHtml5 << 1 << 20 << QStringLiteral(" here")
        << replaced(kHtml5, "<p>Second para<br>and more</p>", "<p>Second para<br>and more here</p>");
    // Paragraph indexes follow the order of collect(): two paragraphs, two list items, then cells
    // A to D as 4 to 7, and the link's paragraph as 8.
    QTest::newRow("html5 cell")
        << kHtml5 << 5 << 6 << QStringLiteral("2")
        << replaced(kHtml5, "<td>Cell B</td>", "<td>Cell B2</td>");
    QTest::newRow("html5 cell start")
        << kHtml5 << 6 << 0 << QStringLiteral("New ")
        << replaced(kHtml5, "<td>Cell C</td>", "<td>New Cell C</td>");
    QTest::newRow("html5 list item")
        << kHtml5 << 3 << 3 << QStringLiteral("!") << replaced(kHtml5, "<li>two</li>", "<li>two!</li>");
    QTest::newRow("html5 link text")
        << kHtml5 << 8 << 8 << QStringLiteral("new ")
        << replaced(kHtml5, ">the site</a>", ">the new site</a>");
    QTest::newRow("end tags left out, unedited") << kOpenEnds << -1 << 0 << QString() << kOpenEnds;
    QTest::newRow("end tags left out, paragraph")
        << kOpenEnds << 1 << 3 << QStringLiteral(" more") << replaced(kOpenEnds, "<p>Two para", "<p>Two more para");
    QTest::newRow("end tags left out, item")
        << kOpenEnds << 2 << 5 << QStringLiteral("!") << replaced(kOpenEnds, "<li>first<li>", "<li>first!<li>");
    // The open cell's source text runs on through the newline before the next row, so the word has
    // to land before that newline, right after "c2".
    QTest::newRow("end tags left out, cell")
        << kOpenEnds << 5 << 2 << QStringLiteral("x") << replaced(kOpenEnds, "<td>c2\n", "<td>c2x\n");
    QTest::newRow("crlf middle")
        << crlf << 1 << 7 << QStringLiteral("good ")
        << replaced(crlf, "<p>Second para", "<p>Second good para");
}

void TestHtmlSource::typedWordsKeepMarkup()
{
    QFETCH(QByteArray, source);
    QFETCH(int, paragraph);
    QFETCH(int, offset);
    QFETCH(QString, word);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        // The inner scope closes the file, which flushes the bytes to disk before the parser opens
        // the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    std::optional<BxDocument> doc = brixo::Html::BxHtmlParser().parseFile(path);
    QVERIFY(doc);
    if (paragraph >= 0)
        type(*doc, paragraph, offset, word);
    // type() reports a bad index or offset without ending this function, so stop here rather than
    // save a document that was not edited.
    if (QTest::currentTestFailed())
        return;
    brixo::Html::BxHtmlWriter writer;
    // The save goes over the very file the document was read from, so the bytes compared below
    // replace the source on disk.
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected);
}

void TestHtmlSource::unplacedEditsAreWrittenWhole_data()
{
    // Selects the branch of the test that changes the document; any value other than "paragraph"
    // or "row" takes the bold branch.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("word");
    QTest::newRow("a new paragraph") << QStringLiteral("paragraph") << QStringLiteral("Added");
    QTest::newRow("a table row") << QStringLiteral("row") << QStringLiteral("Added");
    // This word is already in the source, since the edit changes only formatting and adds no text.
    QTest::newRow("a word made bold") << QStringLiteral("bold") << QStringLiteral("Second");
}

void TestHtmlSource::unplacedEditsAreWrittenWhole()
{
    QFETCH(QString, edit);
    QFETCH(QString, word);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kHtml5);
    }
    std::optional<BxDocument> doc = brixo::Html::BxHtmlParser().parseFile(path);
    QVERIFY(doc);
    BxSection &section = *doc->section(0);
    if (edit == u"paragraph") {
        section.blocks.insert(section.blocks.begin() + 1, HtmlTest::paragraph(word));
    } else if (edit == u"row") {
        auto it = std::find_if(section.blocks.begin(), section.blocks.end(),
                               [](const auto &b) { return b->type() == BxBlockType::Table; });
        // Guards the dereference below, as find_if returns end() when no block is a table.
        QVERIFY(it != section.blocks.end());
        auto &table = static_cast<BxTable &>(**it);
        table.insertRow(table.rowCount());
        // The row was asked for at the index just past the last one, so cells.back() is taken as
        // the new row and its first cell receives the word.
        table.cells.back().front().blocks.push_back(HtmlTest::paragraph(word));
    } else {
        QList<BxParagraph *> paragraphs;
        collect(section.blocks, &paragraphs);
        // Index 1 is the paragraph with "Second para", and only its first run is changed. The
        // words stay the same, so this edit shows up in the markup alone.
        paragraphs.at(1)->runs.first().charFormat->bold = true;
    }
    // Taken before the save, to serve as the reference for the text read back at the end.
    const QString words = wordsOf(*doc);
    QVERIFY(words.contains(word));

    brixo::Html::BxHtmlWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Equality with toHtml() shows that the file was written whole: kept source markup, such as
    // the unquoted class attribute, would make the two differ.
    QCOMPARE(QString::fromUtf8(saved.readAll()), brixo::Html::BxHtmlWriter::toHtml(*doc));
    const std::optional<BxDocument> reopened = brixo::Html::BxHtmlParser().parseFile(path);
    QVERIFY(reopened);
    // Only the words are compared after the round trip, so this does not check that the bold
    // survives reading back.
    QCOMPARE(wordsOf(*reopened), words);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestHtmlSource)
#include "tst_htmlsource.moc"
