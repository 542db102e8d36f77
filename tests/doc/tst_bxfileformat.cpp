/*
 * Checks how a document's format is recognised from its path, from its leading bytes and from its
 * format name. Formats are compared as plain integers from 0 to 11, where 11 stands for unknown,
 * so renumbering the enum breaks these tables. The content tests write real files into a temporary
 * folder, because the function under test takes a path and reads the file itself.
 */
#include "doc/bxfileformat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;

class TstBxFileFormat : public QObject
{
    Q_OBJECT

private slots:
    void fromPath_data();
    void fromPath();
    void fromContent_data();
    void fromContent();
    void contentOfMissingFileOrFolder();
    void names_data();
    void names();
};

void TstBxFileFormat::fromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::newRow("upper-case hwpx") << "Report.HWPX" << 0;
    QTest::newRow("md in folder") << "a/b.Md" << 8;
    // The suffix "markdown" is not recognised although "md" is, so this path is unknown.
    QTest::newRow("markdown suffix") << "notes.markdown" << 11;
    QTest::newRow("tsv") << "table.tsv" << 7;
    QTest::newRow("htm") << "page.htm" << 5;
    QTest::newRow("double suffix") << "archive.tar.gz" << 11;
    QTest::newRow("no dot") << "README" << 11;
    // The dot belongs to the folder; the file name itself has no suffix.
    QTest::newRow("dot in folder only") << "my.dir/README" << 11;
    QTest::newRow("docx") << "/x/y.docx" << 1;
    QTest::newRow("odt") << "y.odt" << 2;
    QTest::newRow("epub") << "y.epub" << 3;
    QTest::newRow("rtf") << "y.rtf" << 4;
    QTest::newRow("txt") << "y.txt" << 6;
    QTest::newRow("csv") << "y.CSV" << 7;
    QTest::newRow("pdf") << "y.pdf" << 9;
    QTest::newRow("hwp") << "한글.hwp" << 10;
    QTest::newRow("empty") << "" << 11;
}

void TstBxFileFormat::fromPath()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(int(fileFormatFromPath(path)), format);
}

void TstBxFileFormat::fromContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");

    const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The names contradict the bytes on purpose: the result must follow the content, here 10
    // despite the docx suffix.
    QTest::newRow("ole2 named docx") << "a.docx" << ole2 + QByteArray(100, '\0') << 10;
    QTest::newRow("ole2 exactly 8 bytes") << "a.hwpx" << ole2 << 10;
    QTest::newRow("ole2 cut to 7") << "a.hwp" << ole2.left(7) << 11;
    // The explicit length keeps the trailing zero byte, which a plain C string would lose. A zip
    // header gives 0 whatever the name says, as the odt row also shows.
    QTest::newRow("zip") << "a.docx" << QByteArray("PK\x03\x04\x14\x00", 6) << 0;
    QTest::newRow("zip header only") << "a.odt" << QByteArray("PK\x03\x04", 4) << 0;
    QTest::newRow("empty zip archive signature") << "a.zip" << QByteArray("PK\x05\x06", 4) << 11;
    QTest::newRow("rtf cut to 4") << "a.rtf" << QByteArray("{\\rt") << 11;
    QTest::newRow("rtf 5 bytes") << "a.txt" << QByteArray("{\\rtf") << 4;
    QTest::newRow("pdf") << "a.bin" << QByteArray("%PDF-1.7\n") << 9;
    QTest::newRow("empty file") << "a.pdf" << QByteArray() << 11;
    // Unrecognised content stays unknown; the pdf suffix is not used as a fallback.
    QTest::newRow("text") << "a.pdf" << QByteArray("Hello, world") << 11;
}

void TstBxFileFormat::fromContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes to disk before the path is opened again for detection.
    file.close();
    QCOMPARE(int(fileFormatFromContent(path)), format);
}

void TstBxFileFormat::contentOfMissingFileOrFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(int(fileFormatFromContent(dir.filePath(QStringLiteral("missing.hwpx")))), 11);
    QCOMPARE(int(fileFormatFromContent(dir.path())), 11);
    QCOMPARE(int(fileFormatFromContent(QString())), 11);
}

void TstBxFileFormat::names_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("markdown") << 8 << "markdown";
    QTest::newRow("hwpx") << 0 << "hwpx";
    QTest::newRow("hwp") << 10 << "hwp";
    QTest::newRow("unknown") << 11 << "unknown";
    QTest::newRow("-1") << -1 << "unknown";
    QTest::newRow("12") << 12 << "unknown";
}

void TstBxFileFormat::names()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QCOMPARE(fileFormatName(format), name);
    // The rows -1 and 12 also yield "unknown", which reads back as 11, so the round trip holds
    // only for numbers in range.
    if (format >= 0 && format <= 11)
        QCOMPARE(int(fileFormatFromName(name)), format);
    // Reading a name is exact: other letter case and file suffixes such as "md" are not format
    // names.
    for (const char *notAName : {"HWPX", "", "md", "htm", "tsv", "Markdown"})
        QCOMPARE(int(fileFormatFromName(QLatin1String(notAName))), 11);
}

QTEST_GUILESS_MAIN(TstBxFileFormat)
#include "tst_bxfileformat.moc"
