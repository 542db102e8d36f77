#include "misctestutil.h"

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
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("white space only") << QByteArray("  \n\n \t\n") << QStringList();
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n\r\nc") << QStringList{"a\nb", "c"};
    QTest::newRow("lone cr") << QByteArray("a\rb") << QStringList{"a\nb"};
    QTest::newRow("space line is not blank") << QByteArray("a\n \nb") << QStringList{"a\n \nb"};
    QTest::newRow("trimmed pieces") << QByteArray("\n\n  first  \n\n\n\nsecond\n") << QStringList{"first", "second"};
    QTest::newRow("korean") << QStringLiteral("한글 문단\n\n둘째").toUtf8() << QStringList{"한글 문단", "둘째"};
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
