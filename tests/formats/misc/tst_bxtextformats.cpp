#include "misctestutil.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bxpagebreak.h"
#include "formats/misc/bxtextfile.h"
#include "formats/misc/bxtextparser.h"
#include "formats/misc/bxtextwriter.h"

#include <QTemporaryDir>
#include <QTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using namespace brixo::Misc;
using namespace bxtest;

class TestBxTextFormats : public QObject
{
    Q_OBJECT

private slots:
    void encodingVerdict_data();
    void encodingVerdict();
    void readsParagraphs_data();
    void readsParagraphs();
    void emptyFileOpensEmpty();
    void utf16WithOddLength();
    void writerOutput();
    void unchangedFileWritesItsOwnBytes_data();
    void unchangedFileWritesItsOwnBytes();
    void editedLinesKeepTheFileLayout();
    void mixedLineEndsStayWithTheirLines_data();
    void mixedLineEndsStayWithTheirLines();
    void tableInTextFileTakesALineARow();
    void longFilesAreReadWhole();
    void writeFailuresAreReported();
    void oversizedFilesAreRefused();

    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();

private:
    QTemporaryDir m_dir;
};

void TestBxTextFormats::encodingVerdict_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdict");
    QTest::newRow("ascii") << QByteArray("plain") << 0;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFx") << 0;
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFEx\0", 4) << 1;
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0x", 4) << 2;
    QTest::newRow("e acute") << QByteArray("\xC3\xA9") << 0;
    QTest::newRow("lone latin-1 byte") << QByteArray("\xE9") << 3;
    QTest::newRow("hangul with a stray byte") << (QStringLiteral("가나다라마").toUtf8() + QByteArray("\x80")) << 0;
}

void TestBxTextFormats::encodingVerdict()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, verdict);
    QCOMPARE(int(detectTextEncoding(bytes)), verdict);
}

void TestBxTextFormats::readsParagraphs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("paragraphs");
    // A text file is read as the text it is: one paragraph a line, blank
    // lines and leading white space kept; the line that ends the file opens
    // no paragraph of its own.
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("white space only") << QByteArray("  \n\n \t\n") << QStringList{"  ", "", " \t"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n\r\nc") << QStringList{"a", "b", "", "c"};
    QTest::newRow("lone cr") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("space line") << QByteArray("a\n \nb") << QStringList{"a", " ", "b"};
    QTest::newRow("indented pieces") << QByteArray("\n\n  first  \n\n\n\nsecond\n")
                                     << QStringList{"", "", "  first  ", "", "", "", "second"};
    QTest::newRow("one line feed") << QByteArray("\n") << QStringList{""};
    QTest::newRow("korean") << QStringLiteral("한글 문단\n\n둘째").toUtf8() << QStringList{"한글 문단", "", "둘째"};
}

void TestBxTextFormats::readsParagraphs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, paragraphs);
    const QString path = m_dir.filePath(QStringLiteral("in.txt"));
    QVERIFY(writeBytes(path, bytes));
    BxTextParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(doc->sourceFormat(), BxFileFormat::Markdown);
    QCOMPARE(doc->filePath(), path);
    QCOMPARE(doc->sectionCount(), 1);
    QCOMPARE(paragraphTexts(*doc->section(0)), paragraphs);
}

void TestBxTextFormats::emptyFileOpensEmpty()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.txt"));
    QVERIFY(writeBytes(path, QByteArray()));
    BxTextParser parser;
    // An empty file is what saving an empty document writes: it opens again,
    // as a document of one empty section.
    const std::optional<BxDocument> empty = parser.open(path);
    QVERIFY2(empty, qPrintable(parser.lastError()));
    QVERIFY(parser.lastError().isEmpty());
    QCOMPARE(empty->sectionCount(), 1);
    QCOMPARE(empty->section(0)->blockCount(), 0);
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    QVERIFY(!parser.open(missing));
    QCOMPARE(parser.lastError(), QStringLiteral("Cannot open file: %1").arg(missing));
}

void TestBxTextFormats::utf16WithOddLength()
{
    const QString path = m_dir.filePath(QStringLiteral("utf16.txt"));
    QVERIFY(writeBytes(path, QByteArray("\xFF\xFE\x5C\xD5\x00\xAE!", 7)));
    QString error;
    QCOMPARE(readTextFile(path, &error), QStringLiteral("한글"));
}

void TestBxTextFormats::writerOutput()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    addParagraph(section->blocks, QStringLiteral("x"));
    auto table = std::make_unique<BxTable>(2, 2);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("a"));
    addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("b"));
    addParagraph(table->cellAt(1, 0)->blocks, QStringLiteral("c"));
    addParagraph(table->cellAt(1, 0)->blocks, QStringLiteral("q"));
    addParagraph(table->cellAt(1, 1)->blocks, QStringLiteral("d"));
    // A table nested in a cell: its cells' text follows the cell's own.
    auto nested = std::make_unique<BxTable>(1, 2);
    addParagraph(nested->cellAt(0, 0)->blocks, QStringLiteral("e"));
    addParagraph(nested->cellAt(0, 1)->blocks, QStringLiteral("f"));
    table->cellAt(1, 1)->blocks.push_back(std::move(nested));
    section->addBlock(std::move(table));
    section->addBlock(std::make_unique<BxPageBreak>());
    section->addBlock(std::make_unique<BxTable>(0, 0));
    addParagraph(doc.addSection()->blocks, QStringLiteral("둘"));
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    BxTextWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), QStringLiteral("x\n\na | b\nc q | d e f\n\n\f\n\n둘\n\n").toUtf8());
}

// A text file opened and saved without an edit is written byte for byte as
// it was read: blank lines, indentation, tabs, its line ends, its byte-order
// mark and encoding, and a last line ended or not.
void TestBxTextFormats::unchangedFileWritesItsOwnBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("blank lines and indentation")
        << QByteArray("first\n\n  indented\n\tTabbed\n\n\nlast\n");
    QTest::newRow("no final line end") << QByteArray("a\n\n  b");
    QTest::newRow("list-like lines") << QByteArray("- 1.\n1. one\n# not a heading\n*star*\n");
    QTest::newRow("crlf") << QByteArray("a\r\n\r\n  b\r\n");
    QTest::newRow("lone cr") << QByteArray("a\r\rb\r");
    QTest::newRow("crlf and lf mixed") << QByteArray("a\r\nb\n\r\n  c\nd");
    QTest::newRow("lone cr among line feeds") << QByteArray("a\rb\n\nc\r");
    QTest::newRow("only line ends") << QByteArray("\n\n\n");
    QTest::newRow("white space only") << QByteArray("  \n\t");
    QTest::newRow("utf-8 with bom") << (QByteArray("\xEF\xBB\xBF") + QStringLiteral("한글\n\n  둘째\n").toUtf8());
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x5C\xD5\x0A\x00\x0A\x00 \x00\x00\xAE", 12);
    QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\xD5\x5C\x00\x0D\x00\x0A\x00 ", 10);
    QTest::newRow("form feed and trailing spaces") << QByteArray("page one  \n\fpage two\n");
}

void TestBxTextFormats::unchangedFileWritesItsOwnBytes()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("same.txt"));
    QVERIFY(writeBytes(path, bytes));
    BxTextParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    const QString out = m_dir.filePath(QStringLiteral("same-out.txt"));
    BxTextWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(out), bytes);
}

// An edit changes its own line; every other byte stays, the file's line end
// and encoding included, and a new line takes the file's line end.
void TestBxTextFormats::editedLinesKeepTheFileLayout()
{
    const QString path = m_dir.filePath(QStringLiteral("edit.txt"));
    QVERIFY(writeBytes(path, QByteArray("\xEF\xBB\xBF  - 1.\r\n\r\n\tend")));
    BxTextParser parser;
    auto doc = parser.open(path);
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    QCOMPARE(section->blockCount(), 3);
    auto *first = static_cast<BxParagraph *>(section->blockAt(0));
    first->runs[0].text += QStringLiteral(" x");
    addParagraph(section->blocks, QStringLiteral("new"));
    BxTextWriter writer;
    QVERIFY(writer.write(*doc, path));
    QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF  - 1. x\r\n\r\n\tend\r\nnew"));
}

// In a file whose lines do not all end alike, the lines the user left keep
// their own ends; a changed line and the lines split from it keep the end
// of the line they were, an added line takes that of the line before it,
// and a line with nothing to go by takes the file's first.
void TestBxTextFormats::mixedLineEndsStayWithTheirLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("typed in a line feed line")
        << QByteArray("a\r\nb\nc\r\nd") << QStringLiteral("a\nb x\nc\nd") << QByteArray("a\r\nb x\nc\r\nd");
    QTest::newRow("line split keeps its end")
        << QByteArray("a\nb\r\nc\n") << QStringLiteral("a\nb1\nb2\nc\n") << QByteArray("a\nb1\r\nb2\r\nc\n");
    QTest::newRow("line added after a line")
        << QByteArray("a\r\nb\nc\r\n") << QStringLiteral("a\nb\nnew\nc\n")
        << QByteArray("a\r\nb\nnew\nc\r\n");
    QTest::newRow("line added after the unended last")
        << QByteArray("a\r\nb\nc") << QStringLiteral("a\nb\nc\nnew") << QByteArray("a\r\nb\nc\r\nnew");
    QTest::newRow("line deleted")
        << QByteArray("a\r\nb\nc\r\n") << QStringLiteral("a\nc\n") << QByteArray("a\r\nc\r\n");
    QTest::newRow("split and edit far apart")
        << QByteArray("1\r\n2\n3\r\n4\n5\r\n6\n") << QStringLiteral("1a\n1b\n2\n3\n4\n5\n6y\n")
        << QByteArray("1a\r\n1b\r\n2\n3\r\n4\n5\r\n6y\n");
    QTest::newRow("lone cr kept beside an edit")
        << QByteArray("a\rb\nc\n") << QStringLiteral("a\nb\nc x\n") << QByteArray("a\rb\nc x\n");
}

void TestBxTextFormats::mixedLineEndsStayWithTheirLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath(QStringLiteral("mixed.txt"));
    QVERIFY(writeBytes(path, bytes));
    BxTextParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // The body becomes the given lines, a paragraph a line, as typing
    // leaves it; whether the last is ended stays with the file.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    BxSection *section = doc->section(0);
    section->blocks.clear();
    for (const QString &line : lines.split(QLatin1Char('\n')))
        addParagraph(section->blocks, line);
    BxTextWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), expected);
}

// A table added to a text file is written a line a row, its cells joined by
// " | " and a nested table's cells after its cell's text, in the file's line
// ends.
void TestBxTextFormats::tableInTextFileTakesALineARow()
{
    const QString path = m_dir.filePath(QStringLiteral("table.txt"));
    QVERIFY(writeBytes(path, QByteArray("one\r\n")));
    BxTextParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    auto table = std::make_unique<BxTable>(2, 2);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("a"));
    addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("b"));
    addParagraph(table->cellAt(1, 0)->blocks, QStringLiteral("c"));
    addParagraph(table->cellAt(1, 1)->blocks, QStringLiteral("d"));
    auto nested = std::make_unique<BxTable>(1, 2);
    addParagraph(nested->cellAt(0, 0)->blocks, QStringLiteral("e"));
    addParagraph(nested->cellAt(0, 1)->blocks, QStringLiteral("f"));
    table->cellAt(1, 1)->blocks.push_back(std::move(nested));
    doc->section(0)->addBlock(std::move(table));
    BxTextWriter writer;
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), QByteArray("one\r\na | b\r\nc | d e f\r\n"));
}

// More lines than a read may make paragraphs still come back whole.
void TestBxTextFormats::longFilesAreReadWhole()
{
    QByteArray bytes;
    const int lines = int(BxDocumentBudget::MaxParagraphs) + 5000;
    bytes.reserve(lines * 3);
    for (int i = 0; i < lines; ++i)
        bytes += (i % 7 == 0) ? QByteArray("\n") : QByteArray("ab\n");
    const QString path = m_dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(writeBytes(path, bytes));
    BxTextParser parser;
    const auto doc = parser.open(path);
    QVERIFY(doc);
    QVERIFY2(parser.lastError().isEmpty(), qPrintable(parser.lastError()));
    QVERIFY(doc->section(0)->blockCount() <= BxDocumentBudget::MaxParagraphs);
    const QString out = m_dir.filePath(QStringLiteral("long-out.txt"));
    QVERIFY(BxTextWriter().write(*doc, out));
    QVERIFY(readBytes(out) == bytes);
}

// regression: a writer that cannot finish says so and leaves the old file.
void TestBxTextFormats::writeFailuresAreReported()
{
    BxDocument doc;
    addParagraph(doc.addSection()->blocks, QStringLiteral("x"));
    BxTextWriter writer;
    QVERIFY(!writer.write(doc, QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
    QVERIFY(!writer.write(doc, m_dir.filePath(QStringLiteral("no/such/folder.txt"))));
    QVERIFY(writer.lastError().startsWith(QStringLiteral("Cannot open file for writing: ")));
}

void TestBxTextFormats::oversizedFilesAreRefused()
{
    // A sparse file: large on paper, nothing on the disk.
    const QString path = m_dir.filePath(QStringLiteral("huge.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(kMaxTextFileBytes + 1));
    file.close();
    BxTextParser parser;
    QVERIFY(!parser.open(path));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("File too large: ")));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestBxTextFormats::failedSaveKeepsOldFile_data()
{
    BxWriteLimit::addFailedSaveRows();
}

void TestBxTextFormats::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxTextWriter, "txt");
}

QTEST_GUILESS_MAIN(TestBxTextFormats)
#include "tst_bxtextformats.moc"
