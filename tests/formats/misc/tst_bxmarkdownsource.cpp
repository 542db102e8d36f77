/*
 * Checks that a Markdown file which is opened and saved again keeps its own bytes wherever nothing
 * was edited. Each test writes a byte array to disk, opens it, changes nothing, some blocks or the
 * whole text, saves, and compares the file with the expected bytes. Comparing bytes and not text
 * makes line ends, a byte-order mark and trailing spaces count. The last test replaces all blocks
 * and then has BxMarkdownSource::adopt() tie the new text to the document before saving.
 */
#include "misctestutil.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownsource.h"
#include "formats/misc/bxmarkdownwriter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Misc;
using namespace bxtest;

// A Markdown file written by hand or by another program is saved as the
// file it is: an unedited save gives back its bytes, and an edit of one
// block rewrites that block's lines only.
class TestBxMarkdownSource : public QObject
{
    Q_OBJECT

private slots:
    void unchangedFileWritesItsOwnBytes_data();
    void unchangedFileWritesItsOwnBytes();
    void editChangesOnlyItsLines_data();
    void editChangesOnlyItsLines();
    void editsApartKeepWhatLiesBetween_data();
    void editsApartKeepWhatLiesBetween();
    void sourceEditKeepsLineEnds_data();
    void sourceEditKeepsLineEnds();

private:
    // Shared by all tests and rows. Each test uses file names of its own and overwrites them for
    // each row.
    QTemporaryDir m_dir;
};

// Most rows hold something the writer would put differently by itself, such as "*" bullets,
// repeated numbers, unpadded tables or runs of blank lines. They pass only if the writer goes back
// to the source text and does not build it anew from the blocks.
void TestBxMarkdownSource::unchangedFileWritesItsOwnBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("table without padding") << QByteArray("| a | b |\n|---|---|\n| 1 | 2 |\n");
    QTest::newRow("underscore emphasis") << QByteArray("_one_ and __two__\n");
    QTest::newRow("star and plus bullets") << QByteArray("* one\n* two\n\n+ three\n");
    QTest::newRow("repeated numbers") << QByteArray("1. one\n1. two\n1. three\n");
    QTest::newRow("setext heading") << QByteArray("Title\n=====\n\nSub\n---\n\nbody\n");
    QTest::newRow("hard breaks") << QByteArray("one  \ntwo\\\nthree\n");
    QTest::newRow("escapes") << QByteArray("\\# not a heading\n\nwow\\! 1\\. \\*x\\*\n");
    QTest::newRow("blank-line runs") << QByteArray("\n\none\n\n\n\ntwo\n\n\n");
    QTest::newRow("trailing spaces") << QByteArray("one   \n\ntwo\t\n");
    QTest::newRow("crlf") << QByteArray("# Head\r\n\r\n- a\r\n- b\r\n");
    QTest::newRow("lone cr") << QByteArray("one\r\rtwo\r");
    // One line end for the whole file would not be enough here; each line has to keep its own.
    QTest::newRow("crlf and lf mixed") << QByteArray("# Head\r\n\nbody\r\n\r\n- a\n- b\r\n");
    QTest::newRow("lone cr among line feeds") << QByteArray("one\rtwo\n\nthree\n");
    QTest::newRow("no final line end") << QByteArray("# Head\n\nlast line");
    QTest::newRow("byte-order mark") << (QByteArray("\xEF\xBB\xBF") + QStringLiteral("# 제목\n\n본문\n").toUtf8());
    QTest::newRow("closing hashes and deep list")
        << QByteArray("## Title ##\n\n- a\n    - deep\n\n```\ncode  \n```\n");
}

void TestBxMarkdownSource::unchangedFileWritesItsOwnBytes()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("same.md"));
    QVERIFY(writeBytes(path, bytes));
    BxMarkdownParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // The result goes to a second file, so a save that did nothing could not pass by leaving the
    // input in place.
    const QString out = m_dir.filePath(QStringLiteral("same-out.md"));
    BxMarkdownWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(out), bytes);
}

// `block` is the body block edited: " Pennix" is typed at the end of that
// paragraph, or, for -1, a paragraph "Pennix" is added at the end, or, for
// -2, the second block is deleted.
void TestBxMarkdownSource::editChangesOnlyItsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("star bullet keeps its star")
        << QByteArray("* one\n* two\n* three\n") << 1 << QByteArray("* one\n* two Pennix\n* three\n");
    QTest::newRow("repeated number kept")
        << QByteArray("1. a\n1. b\n1. c\n") << 2 << QByteArray("1. a\n1. b\n1. c Pennix\n");
    QTest::newRow("plus bullet and emphasis elsewhere")
        << QByteArray("_em_ start\n\nplain\n\n+  item\n") << 2
        << QByteArray("_em_ start\n\nplain\n\n+  item Pennix\n");
    QTest::newRow("table and setext heading kept")
        << QByteArray("Title\n===\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nlast\n") << 2
        << QByteArray("Title\n===\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nlast Pennix\n");
    // The body is block 1, because the blank lines do not count as blocks. The mark at the start,
    // the CRLF ends, the double blank line and the spaces after "end" all have to stay.
    QTest::newRow("crlf, bom and trailing spaces")
        << QByteArray("\xEF\xBB\xBF# Title\r\n\r\nbody\r\n\r\n\r\nend  \r\n") << 1
        << QByteArray("\xEF\xBB\xBF# Title\r\n\r\nbody Pennix\r\n\r\n\r\nend  \r\n");
    // The edited block is the last line and has no line end, so none may be added.
    QTest::newRow("escaped line before")
        << QByteArray("\\# not a heading\n\nend") << 1 << QByteArray("\\# not a heading\n\nend Pennix");
    // The new paragraph is set off by a blank line, and the spaces after x show that the first
    // block was not rewritten.
    QTest::newRow("paragraph added")
        << QByteArray("x  \n\n* a\n") << -1 << QByteArray("x  \n\n* a\n\nPennix\n");
    QTest::newRow("mixed line ends stay with their lines")
        << QByteArray("# T\r\n\nbody\n\r\nend\r\n") << 1 << QByteArray("# T\r\n\nbody Pennix\n\r\nend\r\n");
    // The blank line and the new paragraph both take CRLF from the b line, although the file
    // starts with plain line feeds.
    QTest::newRow("paragraph added takes the last line's end")
        << QByteArray("a\n\nb\r\n") << -1 << QByteArray("a\n\nb\r\n\r\nPennix\r\n");
    // The deleted block takes the blank line after it along, while the two blank lines before it
    // stay.
    QTest::newRow("block deleted")
        << QByteArray("_a_\n\n\nb\n\n+ c\n") << -2 << QByteArray("_a_\n\n\n+ c\n");
}

void TestBxMarkdownSource::editChangesOnlyItsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, block);
    QFETCH(QByteArray, expected);
    // Saving goes to the path that was opened, so the writer replaces the very file the document
    // came from.
    const QString path = m_dir.filePath(QStringLiteral("edit.md"));
    QVERIFY(writeBytes(path, bytes));
    BxMarkdownParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    BxSection *section = doc->section(0);
    // Guards the casts below: the index must exist, the block must be a paragraph and it must have
    // a run to type into. A failure here means the file was split into other blocks than the row
    // assumes.
    if (block >= 0) {
        QVERIFY(block < section->blockCount());
        QCOMPARE(section->blockAt(block)->type(), BxBlockType::Paragraph);
        auto *paragraph = static_cast<BxParagraph *>(section->blockAt(block));
        QVERIFY(!paragraph->runs.isEmpty());
        paragraph->runs.last().text += QStringLiteral(" Pennix");
    } else if (block == -1) {
        addParagraph(section->blocks, QStringLiteral("Pennix"));
    } else {
        // Needs at least two blocks; the row that uses -2 has three.
        section->blocks.erase(section->blocks.begin() + 1);
    }
    BxMarkdownWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), expected);
}

// Words typed at the end of several blocks: each is written anew, and the
// blocks, blank-line runs and markers between them stay as the file has them.
void TestBxMarkdownSource::editsApartKeepWhatLiesBetween_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<QByteArray>("expected");
    // Every list item counts as a block, so the indexes are 0 for _a_, 1 for b, 2 and 3 for the
    // items, 4 for the table and 5 for e.
    QTest::newRow("list and table between two edits")
        << QByteArray("_a_\n\nb\n\n* c\n* d\n\n|x|y|\n|-|-|\n\ne\n") << QList<int>{1, 5}
        << QByteArray("_a_\n\nb Pennix\n\n* c\n* d\n\n|x|y|\n|-|-|\n\ne Pennix\n");
    // Two edited blocks next to each other still keep the two blank lines between them, and the
    // missing final line end stays missing.
    QTest::newRow("neighbours keep their blank-line runs")
        << QByteArray("one\n\n\ntwo\n\n\n\nthree") << QList<int>{0, 1}
        << QByteArray("one Pennix\n\n\ntwo Pennix\n\n\n\nthree");
    QTest::newRow("first and last star items")
        << QByteArray("* a\n* b\n* c\n* d\n") << QList<int>{0, 3}
        << QByteArray("* a Pennix\n* b\n* c\n* d Pennix\n");
}

void TestBxMarkdownSource::editsApartKeepWhatLiesBetween()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, blocks);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath(QStringLiteral("apart.md"));
    QVERIFY(writeBytes(path, bytes));
    BxMarkdownParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    BxSection *section = doc->section(0);
    // All edits are made before the one save. Typing neither adds nor removes blocks, so the later
    // indexes stay valid.
    for (const int block : blocks) {
        QVERIFY(block < section->blockCount());
        QCOMPARE(section->blockAt(block)->type(), BxBlockType::Paragraph);
        auto *paragraph = static_cast<BxParagraph *>(section->blockAt(block));
        QVERIFY(!paragraph->runs.isEmpty());
        paragraph->runs.last().text += QStringLiteral(" Pennix");
    }
    BxMarkdownWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), expected);
}

// Text typed into the source pane replaces the kept text as the view model
// does it; the lines that stayed keep their ends, new ones take the end of
// the line they follow.
void TestBxMarkdownSource::sourceEditKeepsLineEnds_data()
{
    // The typed text has plain line feeds throughout, so every CRLF in the expected bytes has to
    // be taken from the opened file.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("word typed in a line")
        << QByteArray("# T\r\n\nbody\n\r\nend\r\n") << QStringLiteral("# T\n\nbody x\n\nend\n")
        << QByteArray("# T\r\n\nbody x\n\r\nend\r\n");
    // The empty line and "new" follow "one" and take its CRLF, while "two" is unchanged and keeps
    // its line feed.
    QTest::newRow("lines added after a line")
        << QByteArray("one\r\ntwo\n") << QStringLiteral("one\n\nnew\ntwo\n")
        << QByteArray("one\r\n\r\nnew\r\ntwo\n");
}

void TestBxMarkdownSource::sourceEditKeepsLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath(QStringLiteral("pane.md"));
    QVERIFY(writeBytes(path, bytes));
    BxMarkdownParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // A second parser reads the typed text, which leaves the opened document with what it kept
    // from the file.
    auto parsed = BxMarkdownParser().parse(typed);
    QVERIFY(parsed);
    BxSection *section = doc->section(0);
    section->blocks.clear();
    // The blocks are cloned because the parsed document still owns them and is handed whole to
    // adopt() afterwards.
    for (const auto &block : parsed->section(0)->blocks)
        section->addBlock(block->clone());
    // Comes after the blocks are replaced and before the save. The typed text knows nothing of the
    // old line ends, so the opened document is the only place they can come from.
    BxMarkdownSource::adopt(*doc, *parsed);
    BxMarkdownWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), expected);
}

QTEST_GUILESS_MAIN(TestBxMarkdownSource)
#include "tst_bxmarkdownsource.moc"
