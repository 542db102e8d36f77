#include "misctestutil.h"

#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxcsvwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using namespace brixo::Misc;
using namespace bxtest;

class TestBxCsv : public QObject
{
    Q_OBJECT

private slots:
    void delimiterDetection_data();
    void delimiterDetection();
    void fieldsAndQuotes();
    void encodings_data();
    void encodings();
    void raggedRecordsAndBold();
    void failures_data();
    void failures();
    void oversizedGridIsRefused();
    void writerRecords();
    void tsvSavesWithCommas();

    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();

private:
    QTemporaryDir m_dir;
};

static const BxTable *tableOf(const BxDocument &doc)
{
    return static_cast<const BxTable *>(doc.section(0)->blockAt(0));
}

void TestBxCsv::delimiterDetection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::newRow("tab wins") << "a\tb\tc,d" << 3;
    QTest::newRow("semicolon ties comma") << "a;b,c\nd;e,f" << 2;
    QTest::newRow("semicolon") << "a;b;c,d\ne;f;g,h" << 3;
    QTest::newRow("none") << "alpha\nbeta" << 1;
}

void TestBxCsv::delimiterDetection()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    BxCsvParser parser;
    const auto doc = parser.parse(text);
    QVERIFY(doc);
    QCOMPARE(tableOf(*doc)->columnCount(), columns);
}

// The bytes of each encoding as iconv writes "이름,도시\n똠햏,한글" (the
// extended syllables 똠 and 햏 exist only in CP949, not in EUC-KR).
void TestBxCsv::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");

    const QByteArray cp949 = QByteArray::fromHex("c0ccb8a72cb5b5bdc30a8c63c1642cc7d1b1db");
    const QByteArray utf8 = QStringLiteral("이름,도시\n똠햏,한글").toUtf8();
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("이름,도시\n똠햏,한글"))
        utf16le += char(c.unicode() & 0xff), utf16le += char(c.unicode() >> 8);
    QTest::newRow("CP949") << cp949 << QStringLiteral("CP949");
    QTest::newRow("UTF-8") << utf8 << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + utf8 << QStringLiteral("UTF-8");
    QTest::newRow("UTF-16 with mark") << utf16le << QStringLiteral("UTF-16LE");
}

void TestBxCsv::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    const QString path = m_dir.filePath(QStringLiteral("korean.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("csv: '%1' read as %2").arg(path, logged)));
    BxCsvParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QCOMPARE(cellText(*tableOf(*doc), 0, 0), QStringLiteral("이름"));
    QCOMPARE(cellText(*tableOf(*doc), 0, 1), QStringLiteral("도시"));
    QCOMPARE(cellText(*tableOf(*doc), 1, 0), QStringLiteral("똠햏"));
    QCOMPARE(cellText(*tableOf(*doc), 1, 1), QStringLiteral("한글"));
}

void TestBxCsv::fieldsAndQuotes()
{
    BxCsvParser parser;
    const auto doc = parser.parse(QStringLiteral("a, b ,c\r\n\"x,\ny\"\"z\",\"kept\"dropped,last\n"));
    QVERIFY(doc);
    const BxTable *table = tableOf(*doc);
    QCOMPARE(cellText(*table, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(*table, 0, 1), QStringLiteral("b"));
    QCOMPARE(cellText(*table, 1, 0), QStringLiteral("x,\ny\"z"));
    QCOMPARE(cellText(*table, 1, 1), QStringLiteral("kept"));
    QCOMPARE(cellText(*table, 1, 2), QStringLiteral("last"));
    QCOMPARE(quoteCsvField(QStringLiteral("x,\ny\"z")), QStringLiteral("\"x,\ny\"\"z\""));
    QCOMPARE(quoteCsvField(QStringLiteral(" spaced ")), QStringLiteral(" spaced "));
}

void TestBxCsv::raggedRecordsAndBold()
{
    const QString path = m_dir.filePath(QStringLiteral("ragged.csv"));
    QVERIFY(writeBytes(path, "h1,h2,h3\n\n   \nx\ny,z\n"));
    BxCsvParser parser;
    const auto doc = parser.open(path);
    QVERIFY(doc);
    QCOMPARE(doc->sourceFormat(), BxFileFormat::Csv);
    const BxTable *table = tableOf(*doc);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(cellText(*table, 1, 1), QStringLiteral("<none>"));
    QCOMPARE(cellText(*table, 2, 2), QStringLiteral("<none>"));
    const auto &first = static_cast<const BxParagraph &>(*table->cellAt(0, 0)->blocks.front());
    const auto &other = static_cast<const BxParagraph &>(*table->cellAt(1, 0)->blocks.front());
    QVERIFY(first.runs.first().charFormat->bold);
    QVERIFY(!other.runs.first().charFormat->bold);
    QCOMPARE(BxCsvWriter::toCsv(*doc), QStringLiteral("h1,h2,h3\r\nx,,\r\ny,z,\r\n"));
}

void TestBxCsv::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("no bytes") << QByteArray() << "File is empty: %1";
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << "Empty content";
    QTest::newRow("blank lines") << QByteArray("\n   \n\n") << "No data found in CSV";
}

void TestBxCsv::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QStringLiteral("bad.csv"));
    QVERIFY(writeBytes(path, bytes));
    BxCsvParser parser;
    QVERIFY(!parser.open(path));
    QCOMPARE(parser.lastError(), error.contains(QLatin1String("%1")) ? error.arg(path) : error);
}

// regression: the grid is held to the table's limits instead of growing
// without bound.
void TestBxCsv::oversizedGridIsRefused()
{
    BxCsvParser parser;
    const QString wide = QString(BxTable::MaxColumns + 1, QLatin1Char(','));
    QVERIFY(!parser.parse(QStringLiteral("x") + wide + QStringLiteral("x\n")));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("CSV data too large")));
    QString tall;
    for (int i = 0; i <= BxTable::MaxRows; ++i)
        tall += QStringLiteral("r\n");
    QVERIFY(!parser.parse(tall));
    QVERIFY(parser.parse(QStringLiteral("r\n").repeated(BxTable::MaxRows)));
}

void TestBxCsv::writerRecords()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    addParagraph(section->blocks, QStringLiteral("x"));
    addParagraph(section->blocks, QString());
    auto table = std::make_unique<BxTable>(1, 2);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("a"));
    addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("b, c"));
    section->addBlock(std::move(table));
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), QByteArray("x\r\na,\"b, c\"\r\n"));
    QVERIFY(!writer.write(doc, QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
}

void TestBxCsv::tsvSavesWithCommas()
{
    const QString path = m_dir.filePath(QStringLiteral("in.tsv"));
    QVERIFY(writeBytes(path, "a\tb\n1\t2\n"));
    const auto doc = BxCsvParser().open(path);
    QVERIFY(doc);
    QCOMPARE(BxCsvWriter::toCsv(*doc), QStringLiteral("a,b\r\n1,2\r\n"));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestBxCsv::failedSaveKeepsOldFile_data()
{
    BxWriteLimit::addFailedSaveRows();
}

void TestBxCsv::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxCsvWriter, "csv");
}

QTEST_GUILESS_MAIN(TestBxCsv)
#include "tst_bxcsv.moc"
