/*
 * Checks the CSV parser and writer on small inputs: the table built from them, the error texts and
 * the saved bytes. The usual path writes source bytes into a temporary directory, opens them with
 * BxCsvParser, edits cells or rows of the one table in the document, saves with BxCsvWriter to a
 * second path and compares the bytes. Two output forms are held apart: a document read from a file
 * is saved with that file's delimiter, line ends and quoting, while toCsv and documents built in
 * memory give commas and CRLF. Log messages must be announced before the call that emits them.
 */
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

// Qt Test runs the private slots in the order declared here, and calls a slot once for each row
// that its _data partner adds. Q_OBJECT in a .cpp file needs the .moc include at the end of the
// file.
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
    void tsvSavesWithTabs();
    void saveKeepsTheFile_data();
    void saveKeepsTheFile();
    void recordsAddedAndRemoved_data();
    void recordsAddedAndRemoved();
    void characterTheCodePageLacks();
    void cellParagraphsStayLines_data();
    void cellParagraphsStayLines();

    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();

private:
    // One directory serves the whole run and is removed with the object. Tests use different file
    // names, but the rows of one test write over the same files, so a save here must also be able
    // to replace an existing file.
    QTemporaryDir m_dir;
};

// Relies on the parser putting its table as the first block of the first section. The pointer
// belongs to the document and must not outlive it.
static const BxTable *tableOf(const BxDocument &doc)
{
    return static_cast<const BxTable *>(doc.section(0)->blockAt(0));
}

void TestBxCsv::delimiterDetection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    // Two tabs against one comma: splitting at tabs gives a, b and "c,d", three columns, where the
    // comma would give two.
    QTest::newRow("tab wins") << "a\tb\tc,d" << 3;
    QTest::newRow("semicolon ties comma") << "a;b,c\nd;e,f" << 2;
    // Each line has two semicolons and one comma, so three columns prove that the semicolon was
    // picked; the comma would give two.
    QTest::newRow("semicolon") << "a;b;c,d\ne;f;g,h" << 3;
    QTest::newRow("none") << "alpha\nbeta" << 1;
}

// Parses the text directly, with no file or encoding involved, and judges the chosen delimiter
// only by the number of columns it yields.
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
    // Little endian puts the low byte first: 이 is U+C774 and becomes 74 C7, after the mark FF FE.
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
    // Closing flushes the buffered bytes, which must be on disk before the parser opens the same
    // path.
    file.close();
    // Must come before open. Qt Test fails the row if this exact message does not appear, so the
    // line also checks which encoding was detected, not just that the text came out right.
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
    // Covers the reading rules in one input: spaces round a bare field are trimmed, quotes may
    // hold delimiters and line ends, a doubled quote stands for one, and text between a closing
    // quote and the next delimiter is dropped.
    const auto doc = parser.parse(QStringLiteral("a, b ,c\r\n\"x,\ny\"\"z\",\"kept\"dropped,last\n"));
    QVERIFY(doc);
    const BxTable *table = tableOf(*doc);
    QCOMPARE(cellText(*table, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(*table, 0, 1), QStringLiteral("b"));
    QCOMPARE(cellText(*table, 1, 0), QStringLiteral("x,\ny\"z"));
    QCOMPARE(cellText(*table, 1, 1), QStringLiteral("kept"));
    QCOMPARE(cellText(*table, 1, 2), QStringLiteral("last"));
    QCOMPARE(quoteCsvField(QStringLiteral("x,\ny\"z")), QStringLiteral("\"x,\ny\"\"z\""));
    // Spaces alone do not make quoteCsvField add quotes, unlike the save of an opened file, where
    // the "leading space" row expects them.
    QCOMPARE(quoteCsvField(QStringLiteral(" spaced ")), QStringLiteral(" spaced "));
}

void TestBxCsv::raggedRecordsAndBold()
{
    const QString path = m_dir.filePath(QStringLiteral("ragged.csv"));
    // The empty line and the line of spaces give no rows, so three remain: h1, x and y. The widest
    // record sets three columns, and the shorter ones leave cells without text.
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
    // The first record is treated as a heading and made bold; the next must not be. Both reads
    // need the cell to hold a paragraph with at least one run.
    QVERIFY(first.runs.first().charFormat->bold);
    QVERIFY(!other.runs.first().charFormat->bold);
    // toCsv fills short records up to the table's width, so x becomes "x,," and the blank lines
    // are gone.
    QCOMPARE(BxCsvWriter::toCsv(*doc), QStringLiteral("h1,h2,h3\r\nx,,\r\ny,z,\r\n"));
}

// A %1 in the expected error stands for the path, which is known only when the test runs. The
// three rows fail at different points: no bytes at all, nothing after the mark, and text without a
// single record.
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
    // MaxColumns + 1 commas between two x fields make MaxColumns + 2 fields, which is over the
    // limit.
    const QString wide = QString(BxTable::MaxColumns + 1, QLatin1Char(','));
    QVERIFY(!parser.parse(QStringLiteral("x") + wide + QStringLiteral("x\n")));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("CSV data too large")));
    QString tall;
    // The loop includes MaxRows itself, so it builds one record too many; the last check shows
    // that exactly MaxRows records still pass.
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
    // A paragraph with no runs must add no line to the output: the expected bytes go straight from
    // x to the table's row.
    addParagraph(section->blocks, QString());
    auto table = std::make_unique<BxTable>(1, 2);
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("a"));
    addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("b, c"));
    // The table is filled before this line because the move leaves the local pointer null.
    section->addBlock(std::move(table));
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(path), QByteArray("x\r\na,\"b, c\"\r\n"));
    // The same writer is used after a success, so this also checks that a later failure sets
    // lastError.
    QVERIFY(!writer.write(doc, QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty output file path"));
}

// A TSV file read and saved keeps its tabs; the writer's own form, for a
// document that no file gave, uses commas.
void TestBxCsv::tsvSavesWithTabs()
{
    const QString path = m_dir.filePath(QStringLiteral("in.tsv"));
    QVERIFY(writeBytes(path, "a\tb\n1\t2\n"));
    // The temporary parser is destroyed at the end of this statement, so the document has to work
    // without it from here on.
    const auto doc = BxCsvParser().open(path);
    QVERIFY(doc);
    // The same document gives two results: toCsv ignores the tabs and LF it was read with, while
    // write below restores them.
    QCOMPARE(BxCsvWriter::toCsv(*doc), QStringLiteral("a,b\r\n1,2\r\n"));
    const QString saved = m_dir.filePath(QStringLiteral("saved.tsv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(saved), QByteArray("a\tb\n1\t2\n"));
}

// Replaces all of the cell's blocks with one paragraph. QVERIFY on a missing cell marks the test
// failed but returns only from this helper, so the caller goes on.
static void setCellText(BxTable &table, int row, int column, const QString &text)
{
    BxTableCell *cell = table.cellAt(row, column);
    QVERIFY(cell);
    cell->blocks.clear();
    addParagraph(cell->blocks, text);
}

// Adds the mark FF FE and then each UTF-16 unit with its low byte first, so "a" becomes 61 00.
static QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes += char(c.unicode() & 0xff), bytes += char(c.unicode() >> 8);
    return bytes;
}

// A CSV file opened, one field changed (none at row -1) and saved: the
// file's bytes with only that field written anew, quoted as the file
// quotes it, or where it needs quotes.
void TestBxCsv::saveKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("source");
    // Row and column index the table, not the lines of the file. In "blank lines between", row 1
    // is c,d, which stands on the fourth line.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");

    // With no edit, even the spaces, the blank lines, the unneeded quotes round c and the missing
    // last line end must come back.
    QTest::newRow("unedited") << QByteArray("a, b ,\"c\"\n\n  \n\"x\r\ny\",z") << -1 << 0 << QString()
                              << QByteArray("a, b ,\"c\"\n\n  \n\"x\r\ny\",z");
    QTest::newRow("LF line ends") << QByteArray("name,city\nKim,Seoul\n") << 1 << 1 << "Busan"
                                  << QByteArray("name,city\nKim,Busan\n");
    QTest::newRow("no final line end") << QByteArray("a,b\r\nc,d") << 1 << 0 << "x" << QByteArray("a,b\r\nx,d");
    // Each record keeps its own line end; the edited one stays CRLF after a neighbour that ends in
    // LF.
    QTest::newRow("mixed line ends") << QByteArray("a,b\r\nc,d\ne,f\r\n") << 2 << 1 << "g"
                                     << QByteArray("a,b\r\nc,d\ne,g\r\n");
    // The new x needs no quotes but gets them, because the field it replaces was quoted.
    QTest::newRow("quotes not needed") << QByteArray("\"a\",\"b\"\n\"c\",\"d\"\n") << 1 << 1 << "x"
                                       << QByteArray("\"a\",\"b\"\n\"c\",\"x\"\n");
    QTest::newRow("quotes needed") << QByteArray("a,b\n") << 0 << 1 << "x,y" << QByteArray("a,\"x,y\"\n");
    QTest::newRow("quote doubled") << QByteArray("a,b\n") << 0 << 0 << "say \"hi\""
                                   << QByteArray("\"say \"\"hi\"\"\",b\n");
    // A bare field is trimmed when read, so the space would be lost without the quotes.
    QTest::newRow("leading space") << QByteArray("a,b\n") << 0 << 0 << " a" << QByteArray("\" a\",b\n");
    // Only the text between the spaces is replaced; the padding belongs to the file and stays.
    QTest::newRow("spaces round a field") << QByteArray("a, b ,c\n") << 0 << 1 << "q" << QByteArray("a, q ,c\n");
    // The comma in 9,5 is plain text in a file split at semicolons, so no quotes are added.
    QTest::newRow("semicolons") << QByteArray("a;b;c\n1;2;3\n") << 1 << 1 << "9,5"
                                << QByteArray("a;b;c\n1;9,5;3\n");
    QTest::newRow("tabs") << QByteArray("a\tb\n1\t2\n") << 1 << 0 << "x" << QByteArray("a\tb\nx\t2\n");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" "a,b\n1,2\n") << 1 << 1 << "3"
                                     << QByteArray("\xEF\xBB\xBF" "a,b\n1,3\n");
    QTest::newRow("UTF-16 with mark") << utf16le(QStringLiteral("a,b\r\n1,2")) << 1 << 0 << "9"
                                      << utf16le(QStringLiteral("a,b\r\n9,2"));
    // 이름,도시 LF 똠햏,한글 in CP949, then with 서울 (BC AD BF EF) for 한글.
    QTest::newRow("CP949") << QByteArray::fromHex("c0ccb8a72cb5b5bdc30a8c63c1642cc7d1b1db") << 1 << 1
                           << QStringLiteral("서울") << QByteArray::fromHex("c0ccb8a72cb5b5bdc30a8c63c1642cbcadbfef");
    QTest::newRow("ragged records") << QByteArray("h1,h2,h3\nx\ny,z\n") << 2 << 0 << "w"
                                    << QByteArray("h1,h2,h3\nx\nw,z\n");
    // Writing to column 2 of a record with one field adds just the commas needed to reach it,
    // giving "x,,w". The short record y,z is not filled up.
    QTest::newRow("past a short record") << QByteArray("h1,h2,h3\nx\ny,z\n") << 1 << 2 << "w"
                                         << QByteArray("h1,h2,h3\nx,,w\ny,z\n");
    // The cell's text has a plain LF, yet it is saved as the CRLF that the old field used inside
    // its quotes, although the record itself ends in LF.
    QTest::newRow("line end inside quotes") << QByteArray("\"one\r\ntwo\",z\n") << 0 << 0 << "one\nthree"
                                            << QByteArray("\"one\r\nthree\",z\n");
    QTest::newRow("beside a field with a line end") << QByteArray("\"one\r\ntwo\",z\n") << 0 << 1 << "y"
                                                    << QByteArray("\"one\r\ntwo\",y\n");
    QTest::newRow("blank lines between") << QByteArray("a,b\n\n\nc,d\n") << 1 << 1 << "e"
                                         << QByteArray("a,b\n\n\nc,e\n");
}

void TestBxCsv::saveKeepsTheFile()
{
    QFETCH(QByteArray, source);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const QString path = m_dir.filePath(QStringLiteral("kept.csv"));
    QVERIFY(writeBytes(path, source));
    BxCsvParser parser;
    auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // Row -1 leaves the document untouched, for the unedited row.
    if (row >= 0)
        setCellText(*static_cast<BxTable *>(doc->section(0)->blockAt(0)), row, column, text);
    const QString out = m_dir.filePath(QStringLiteral("kept-saved.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    // Compares raw bytes rather than parsed cells, so a change in encoding, mark, quoting or line
    // ends fails too.
    QCOMPARE(readBytes(out), saved);
}

// Records added take the line end and quoting of the file; a record
// removed takes its line with it, and the file's end stays as it was.
// `values` empty removes the record at `row`.
void TestBxCsv::recordsAddedAndRemoved_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("added at the end") << QByteArray("a,b\nc,d\n") << 2 << QStringList{"e", "f"}
                                      << QByteArray("a,b\nc,d\ne,f\n");
    // The old last line had no end, so it gains the file's CRLF and the new last record goes
    // without one.
    QTest::newRow("added past a last line without end") << QByteArray("a,b\r\nc,d") << 2 << QStringList{"e", "f"}
                                                        << QByteArray("a,b\r\nc,d\r\ne,f");
    QTest::newRow("added to quoted fields") << QByteArray("\"a\",\"b\"\n") << 1 << QStringList{"c", "d"}
                                            << QByteArray("\"a\",\"b\"\n\"c\",\"d\"\n");
    // The inserted record takes the semicolon as well as the CRLF of its neighbours.
    QTest::newRow("added between") << QByteArray("a;b\r\nc;d\r\n") << 1 << QStringList{"x", "y"}
                                   << QByteArray("a;b\r\nx;y\r\nc;d\r\n");
    QTest::newRow("first removed") << QByteArray("a,b\nc,d\ne,f") << 0 << QStringList() << QByteArray("c,d\ne,f");
    // Removing e,f also removes the LF before it, so the file still ends without a line end, while
    // the CRLF after a,b stays.
    QTest::newRow("last removed") << QByteArray("a,b\r\nc,d\ne,f") << 2 << QStringList() << QByteArray("a,b\r\nc,d");
}

void TestBxCsv::recordsAddedAndRemoved()
{
    QFETCH(QByteArray, source);
    QFETCH(int, row);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, saved);
    const QString path = m_dir.filePath(QStringLiteral("rows.csv"));
    QVERIFY(writeBytes(path, source));
    auto doc = BxCsvParser().open(path);
    QVERIFY(doc);
    auto *table = static_cast<BxTable *>(doc->section(0)->blockAt(0));
    if (values.isEmpty()) {
        table->deleteRow(row);
    } else {
        // The index may equal the number of rows, which appends. The row must exist before
        // setCellText can find its cells.
        table->insertRow(row);
        for (int c = 0; c < values.size(); ++c)
            setCellText(*table, row, c, values.at(c));
    }
    const QString out = m_dir.filePath(QStringLiteral("rows-saved.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(out), saved);
}

// A character typed into a CP949 file that the code page cannot hold is
// not lost: the file is written in UTF-8 then, and reads back the same.
void TestBxCsv::characterTheCodePageLacks()
{
    const QString path = m_dir.filePath(QStringLiteral("lacks.csv"));
    // 이름,x in CP949.
    QVERIFY(writeBytes(path, QByteArray::fromHex("c0ccb8a72c78")));
    auto doc = BxCsvParser().open(path);
    QVERIFY(doc);
    // This character lies outside the 16-bit range, so the QString holds it as two units, which
    // have to become one four-byte UTF-8 sequence.
    setCellText(*static_cast<BxTable *>(doc->section(0)->blockAt(0)), 0, 1, QStringLiteral("\U0001F600"));
    // Announced before the write; the test fails if the writer changes encoding without this
    // warning.
    QTest::ignoreMessage(QtWarningMsg, "csv: CP949 cannot hold the text; writing UTF-8");
    const QString out = m_dir.filePath(QStringLiteral("lacks-saved.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    // The untouched 이름 is converted as well, since a file has one encoding, and no byte order mark
    // is put in front.
    QCOMPARE(readBytes(out), QByteArray("\xEC\x9D\xB4\xEB\xA6\x84,\xF0\x9F\x98\x80"));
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
    // The rows come from BxWriteLimit and the checks from this macro; the test supplies only the
    // writer class and the name "csv".
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxCsvWriter, "csv");
}

// Runs the tests with a core application only, so no display is needed. The slots defined below
// still take part, as the class declares them.
QTEST_GUILESS_MAIN(TestBxCsv)
// Return in a cell makes a second paragraph there: saved, the two are
// lines of one quoted field (a line break inside quotes), not run together.
void TestBxCsv::cellParagraphsStayLines_data()
{
    QTest::addColumn<QByteArray>("source"); // empty: a document no file gave
    QTest::addColumn<QByteArray>("saved");

    // The break between the paragraphs is LF even here, where the record itself ends in CRLF.
    QTest::newRow("own form") << QByteArray() << QByteArray("\"x\ny\",b\r\n");
    QTest::newRow("kept file") << QByteArray("a,b\n1,2\n") << QByteArray("\"x\ny\",b\n1,2\n");
}

void TestBxCsv::cellParagraphsStayLines()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, saved);
    // The optional lets both branches fill one variable: the first builds a document in place, the
    // second takes the parser's result.
    std::optional<BxDocument> doc;
    if (source.isEmpty()) {
        doc.emplace();
        BxSection *section = doc->addSection();
        auto table = std::make_unique<BxTable>(1, 2);
        // Only the second cell is filled here; the first gets its text below, in the steps shared
        // by both cases.
        addParagraph(table->cellAt(0, 1)->blocks, QStringLiteral("b"));
        section->addBlock(std::move(table));
    } else {
        const QString path = m_dir.filePath(QStringLiteral("lines.csv"));
        QVERIFY(writeBytes(path, source));
        doc = BxCsvParser().open(path);
        QVERIFY(doc);
    }
    auto *table = static_cast<BxTable *>(doc->section(0)->blockAt(0));
    setCellText(*table, 0, 0, QStringLiteral("x"));
    // Must follow setCellText, which clears the cell; in the other order y would be lost and only
    // x saved.
    addParagraph(table->cellAt(0, 0)->blocks, QStringLiteral("y"));
    const QString out = m_dir.filePath(QStringLiteral("lines-saved.csv"));
    BxCsvWriter writer;
    QVERIFY2(writer.write(*doc, out), qPrintable(writer.lastError()));
    QCOMPARE(readBytes(out), saved);
}

#include "tst_bxcsv.moc"
