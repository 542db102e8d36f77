/*
 * Tests the reading and writing of ZIP archives by building input byte by byte, running it through
 * the package functions and comparing results, error texts and the state left on disk. Reader
 * tests assemble archives from Entry values whose fields are altered after construction, so one
 * header value at a time disagrees with the data. Writer tests pack temporary folders and check
 * the result by parsing its records, by reading it back and by running outside tools. Tests that
 * expect a failure also check what must remain: the old archive, the user's own files, and no
 * partial output.
 */
#include "package/bxzip.h"
#include "package/bxzip_p.h"

#include "bxcorpus.h"
#include "bxrawzip.h"
#include "bxwritelimit.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace brixo::Doc;
using namespace BxRawZip;

namespace {

// Appends a data descriptor, with or without its signature, for content
// that takes packedSize bytes in the archive.
void appendDescriptor(QByteArray &out, const QByteArray &content, qint64 packedSize,
                      bool withSignature)
{
    // The descriptor takes 16 bytes with the signature and 12 without; callers that state a packed
    // size in the header have to leave these bytes out of it. packedSize is passed by value, so a
    // caller can hand in the size of the same array that is being extended: it is read before the
    // first append.
    if (withSignature)
        zipPut32(out, 0x08074b50);
    zipPut32(out, zipCrc32(content));
    zipPut32(out, quint32(packedSize));
    zipPut32(out, quint32(content.size()));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first, so callers can pass nested entry names directly. If that
    // fails, the open below fails too and the result is false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array, so a test that must
// tell them apart has to check existence separately.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of the given size that occupies no disk space.
bool makeSparse(const QString &path, qint64 size)
{
    // Resizing sets the length without writing content, which lets the size limit tests go past
    // 100 MB and 500 MB quickly.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

// The fields of one central directory header that writtenRecords compares with the local headers
// and the clock; the offset leads from one to the other.
struct CentralRecord
{
    QByteArray name;
    quint16 method = 0;
    quint16 time = 0;
    quint16 date = 0;
    quint32 offset = 0;
};

// Reads the central directory of a written archive through its end record.
QList<CentralRecord> centralRecords(const QByteArray &zip)
{
    QList<CentralRecord> records;
    // 22 bytes is the length of an end record without a comment. The record is looked for only at
    // the very end, so an archive with a trailing comment gives an empty list here.
    if (zip.size() < 22)
        return records;
    const auto *b = reinterpret_cast<const uchar *>(zip.constData());
    const uchar *end = b + zip.size() - 22;
    if (qFromLittleEndian<quint32>(end) != 0x06054b50)
        return records;
    // In the end record, offset 10 holds the total number of entries and offset 16 the position of
    // the central directory.
    const int count = qFromLittleEndian<quint16>(end + 10);
    qint64 pos = qFromLittleEndian<quint32>(end + 16);
    // 46 bytes is the fixed part of a central header; the bound keeps the field reads below inside
    // the array even if the count is too high.
    for (int i = 0; i < count && pos + 46 <= zip.size(); ++i) {
        const uchar *h = b + pos;
        if (qFromLittleEndian<quint32>(h) != 0x02014b50)
            break;
        CentralRecord r;
        r.method = qFromLittleEndian<quint16>(h + 10);
        r.time = qFromLittleEndian<quint16>(h + 12);
        r.date = qFromLittleEndian<quint16>(h + 14);
        const int nameLength = qFromLittleEndian<quint16>(h + 28);
        r.offset = qFromLittleEndian<quint32>(h + 42);
        r.name = zip.mid(pos + 46, nameLength);
        records.append(r);
        // Steps over the fixed part and the name only, so this walk is for archives whose central
        // records have no extra field and no comment. For "aaa.xml" the step is 46 + 7 = 53 bytes.
        pos += 46 + nameLength;
    }
    return records;
}

// Lists the files in dir other than keep, hidden ones included, so that a temporary file with a
// leading dot is found as well. Subfolders are not looked into.
QStringList leftovers(const QString &dir, const QString &keep)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share one temporary folder but no archive: each asks tmpPath
// for a new name, so they do not depend on one another.
class TestBxZip : public QObject
{
    Q_OBJECT

private slots:
    void readerErrors_data();
    void readerErrors();
    void tooLargeArchiveIsRefused();
    void entryCountCap();
    void unsafeNamesAreSkipped();
    void damagedEntriesAreSkipped();
    void deflatedEntries();
    void dataDescriptors();
    void entriesAfterStatedSizeDescriptorAreRead();
    void inflatedTotalCap();
    void droppedEntriesCountTowardTotal();
    void overlongStreamStopsAtDeclaredSize();
    void largeEntriesCheckedAsTheyInflate_data();
    void largeEntriesCheckedAsTheyInflate();
    void inflationBombIsRefused_data();
    void inflationBombIsRefused();
    void failedExtractLeavesNothingBehind();
    void extractToFolder();
    void extractZipChecksBytesWritten();
    void extractToMemoryNullMap();

    void packUnpackRoundTrip();
    void writtenRecords();
    void otherToolsReadOurArchives();
    void writerErrors();
    void hiddenFilesArePacked();
    void failedPackKeepsOldArchive();
    void unreadableXmlPartFailsThePack_data();
    void unreadableXmlPartFailsThePack();
    void readableAndNonXmlPackageParts();
    void shortFinalWriteFailsThePack();
    void tooManyEntriesRefused();
    void archiveOver4GiBRefused();

    void corpusPackages();

private:
    // Lives as long as the test object, so files made here stay until the whole run ends; tests
    // with very large files or many files remove them early.
    QTemporaryDir m_tmp;
    int m_serial = 0;
    // The number goes behind the whole stem, extension included: "count.zip" becomes something
    // like "count.zip7", and the next call with the same stem gives "count.zip8". The archives
    // read in these tests therefore often have no usual ZIP extension.
    QString tmpPath(const QString &stem) { return m_tmp.filePath(stem + QString::number(++m_serial)); }
};

void TestBxZip::readerErrors_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("entries");

    // One byte less than the 22 bytes of the smallest possible archive, a lone end record.
    QTest::newRow("21 bytes") << QByteArray(21, 'x') << false
                              << "File too small to be a valid ZIP" << 0;
    QTest::newRow("end record only") << endRecord() << true << QString() << 0;
    // The row cannot know the path yet; readerErrors puts it in place of %1.
    QTest::newRow("not a ZIP archive")
        << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n") << false
        << "Not a ZIP archive: %1" << 0;
    QTest::newRow("end record behind a comment")
        << (endRecord() + QByteArray(300, 'c')) << true << QString() << 0;
    // The archive holds a sound entry behind 8 foreign bytes, yet the expected count is 0: the
    // call succeeds without searching ahead for the first local header.
    QTest::newRow("not starting with a local header")
        << (QByteArray("MZ-stub-", 8) + archiveOf({stored("a.txt", "hello")})) << true << QString() << 0;

    QByteArray header = localEntry(stored("name.xml", "data"));
    // A local header has 30 fixed bytes, and "name.xml" needs 8 more. With 3 bytes of the name and
    // 2 zero bytes the input is 35 bytes long where 38 are needed.
    header.truncate(30 + 3);
    header.append(QByteArray(2, '\0')); // long enough to walk, too short for the name
    QTest::newRow("truncated header") << header << false << "Truncated ZIP entry header" << 0;

    Entry longData = stored("a.txt", "abc");
    // The stated length runs far past the end of the file. The entry before it has already been
    // stored by then, hence one expected entry although the call fails.
    longData.compressedSize = 0xFFFFFFFF;
    QTest::newRow("truncated data") << archiveOf({stored("first", "1"), longData}) << false
                                    << "Truncated ZIP entry data" << 1;

    QByteArray cut = archiveOf({stored("a.txt", "alpha"), stored("b.txt", QByteArray(64, 'b'))});
    // Removes the 22-byte end record and 20 bytes ahead of it, so b.txt ends before its stated 64
    // bytes while a.txt is still whole.
    cut.chop(22 + 20);
    QTest::newRow("archive cut inside the data") << cut << false << "Truncated ZIP entry data" << 1;

    QByteArray garbage = archiveOf({stored("a.txt", "alpha")});
    // The inserted bytes begin with the local header signature, so they look like one more entry
    // at first. The explicit length 11 is 4 signature bytes plus the 7 letters. The entry read
    // before them is kept and the call still succeeds.
    garbage.insert(garbage.size() - 22, QByteArray("\x50\x4b\x03\x04garbage", 11));
    QTest::newRow("garbage after entries") << garbage << true << QString() << 1;
}

void TestBxZip::readerErrors()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, entries);

    const QString path = tmpPath("reader.zip");
    QVERIFY(writeFile(path, archive));
    QHash<QString, QByteArray> map;
    QString text;
    QCOMPARE(extractZipToMemory(path, &map, &text), ok);
    // Only texts with a placeholder go through arg(), which would warn about a missing %1 in the
    // others. For rows that succeed the expected text is empty, so a success must leave the error
    // string alone.
    QCOMPARE(text, error.contains("%1") ? error.arg(path) : error);
    // Checked for failing rows too: entries stored before the error stay in the map.
    QCOMPARE(map.size(), entries);

    // The map and text of the run above are reused, so the comparison also shows that the new
    // error replaces the old one.
    const QString missing = m_tmp.filePath("missing.zip");
    QVERIFY(!extractZipToMemory(missing, &map, &text));
    QCOMPARE(text, QStringLiteral("Cannot open ZIP file: %1").arg(missing));
}

void TestBxZip::tooLargeArchiveIsRefused()
{
    const QString path = tmpPath("huge.zip");
    // The limit is 500 x 1024 x 1024 = 524288000 bytes and this file is one byte larger. The
    // message shows whole megabytes, which is why both of its numbers read 500.
    QVERIFY(makeSparse(path, 524288000LL + 1));
    QHash<QString, QByteArray> map;
    QString text;
    QVERIFY(!extractZipToMemory(path, &map, &text));
    QCOMPARE(text, QStringLiteral("ZIP file too large (500 MB, max 500 MB)"));
    // Removed at once, as the shared folder would otherwise keep a file of this nominal size until
    // the end of the run.
    QFile::remove(path);
}

void TestBxZip::entryCountCap()
{
    QByteArray atCap;
    // The names differ, so no entry replaces another and the map size equals the number of entries
    // read.
    for (int i = 0; i < 10000; ++i)
        atCap.append(localEntry(stored("e" + QByteArray::number(i), "")));
    const QString path = tmpPath("count.zip");
    QVERIFY(writeFile(path, atCap + endRecord()));
    QHash<QString, QByteArray> map;
    QString text;
    QVERIFY(extractZipToMemory(path, &map, &text));
    QCOMPARE(map.size(), 10000);

    // Entry number 10001 is the first one refused; exactly 10000 were accepted above. The limit
    // makes the whole call fail instead of dropping the surplus.
    const QString over = tmpPath("count.zip");
    QVERIFY(writeFile(over, atCap + localEntry(stored("last", "x")) + endRecord()));
    map.clear();
    QVERIFY(!extractZipToMemory(over, &map, &text));
    QCOMPARE(text, QStringLiteral("ZIP entry count exceeds cap (10000)"));
}

void TestBxZip::unsafeNamesAreSkipped()
{
    // The limit on nesting is 16 separators: this name has exactly 16 and is accepted, the next
    // has 17 and is not.
    const QByteArray sixteen = QByteArray("a/").repeated(16) + "ok.txt";
    const QByteArray seventeen = QByteArray("a/").repeated(17) + "no.txt";
    // Has 9 backslashes and 8 slashes. Neither kind alone passes 16, but together they make 17, so
    // the name is refused only if both count as separators.
    const QByteArray mixed = QByteArray("a\\").repeated(9) + QByteArray("b/").repeated(8) + "no.txt";
    // The first eight names must be refused and the last three accepted. "notes..txt" is among the
    // refused although it climbs nowhere: two dots in a row are enough. The Korean name shows that
    // characters outside ASCII are no reason to refuse.
    const QList<Entry> entries = {
        stored("../evil.txt", "x"),     stored("/abs.txt", "x"),  stored("\\abs.txt", "x"),
        stored("a/../b.xml", "x"),      stored("notes..txt", "x"), stored("", "x"),
        stored(seventeen, "x"),         stored(mixed, "x"),
        stored("good.txt", "good"),     stored(sixteen, "deep"),   stored("한글/문서.xml", "ko"),
    };
    const QString path = tmpPath("unsafe.zip");
    QVERIFY(writeFile(path, archiveOf(entries)));

    QHash<QString, QByteArray> map;
    QString text;
    QList<BxZipSkippedEntry> skipped;
    // Refused names do not fail the call; they are reported through the skipped list while the
    // error text stays empty.
    QVERIFY(extractZipToMemory(path, &map, &text, &skipped));
    QCOMPARE(text, QString());
    QCOMPARE(map.size(), 3);
    QCOMPARE(skipped.size(), 8);
    QCOMPARE(skipped.first().name, QStringLiteral("../evil.txt"));
    QCOMPARE(skipped.first().reason, QStringLiteral("unsafe name"));
    QCOMPARE(map.value("good.txt"), QByteArray("good"));
    QCOMPARE(map.value(QString::fromLatin1(sixteen)), QByteArray("deep"));
    QCOMPARE(map.value(QStringLiteral("한글/문서.xml")), QByteArray("ko"));

    // The destination lies two levels down, so "../evil.txt" would land in inner/, still within
    // the temporary folder, where the check below can look for it.
    QTemporaryDir outer;
    const QString dest = outer.filePath("inner/dest");
    QVERIFY(extractZip(path, dest, &text));
    QVERIFY(QFile::exists(dest + "/good.txt"));
    QVERIFY(QFile::exists(dest + "/" + QString::fromLatin1(sixteen)));
    QVERIFY(!QFile::exists(outer.filePath("inner/evil.txt")));
    // "a/../b.xml" would resolve to this path, inside the destination; it must be missing all the
    // same, because the name is refused and not resolved.
    QVERIFY(!QFile::exists(outer.filePath("inner/dest/b.xml")));
    QVERIFY(!QFile::exists(outer.filePath("inner/dest/notes..txt")));
}

void TestBxZip::damagedEntriesAreSkipped()
{
    Entry badCrc = stored("badcrc.txt", "payload");
    badCrc.crc = 0x12345678;
    // A stored CRC of 0 counts as not stated, so the content is delivered unchecked. The wrong
    // value in the entry above is not zero and is compared.
    Entry noCrc = stored("nocrc.txt", "unchecked");
    noCrc.crc = 0;
    // For stored data the packed length decides: all 12 bytes are expected back although the
    // header claims 3.
    Entry wrongSize = stored("size.txt", "stored bytes");
    wrongSize.uncompressedSize = 3;
    Entry unknownMethod = stored("bzip.bin", "whatever");
    unknownMethod.method = 12;

    const QString path = tmpPath("damaged.zip");
    // The name dup.txt occurs twice and the later entry wins in the map. Of seven entries two are
    // skipped, and the other five fill four keys.
    QVERIFY(writeFile(path, archiveOf({badCrc, noCrc, wrongSize, unknownMethod, stored("dup.txt", "old"),
                                       stored("dup.txt", "new"), stored("empty.txt", "")})));
    QHash<QString, QByteArray> map;
    QString text;
    QList<BxZipSkippedEntry> skipped;
    QVERIFY(extractZipToMemory(path, &map, &text, &skipped));
    // Only the two entries that were dropped are listed; a replaced duplicate and an unchecked CRC
    // do not count as skipped.
    QCOMPARE(skipped.size(), 2);
    QCOMPARE(skipped.at(0).name, QStringLiteral("badcrc.txt"));
    QCOMPARE(skipped.at(0).reason, QStringLiteral("CRC mismatch"));
    QCOMPARE(skipped.at(1).name, QStringLiteral("bzip.bin"));
    QCOMPARE(skipped.at(1).reason, QStringLiteral("unsupported compression method 12"));
    QCOMPARE(describeSkippedZipEntries(skipped),
             QStringLiteral("badcrc.txt (CRC mismatch), bzip.bin (unsupported compression method 12)"));
    QVERIFY(!map.contains("badcrc.txt"));
    QVERIFY(!map.contains("bzip.bin"));
    QCOMPARE(map.value("nocrc.txt"), QByteArray("unchecked"));
    QCOMPARE(map.value("size.txt"), QByteArray("stored bytes"));
    QCOMPARE(map.value("dup.txt"), QByteArray("new"));
    QVERIFY(map.contains("empty.txt"));
    QCOMPARE(map.size(), 4);
}

void TestBxZip::deflatedEntries()
{
    const QByteArray text = QByteArray("<hp:p>안녕하세요</hp:p>").repeated(50);
    Entry oversized = deflated("oversized.xml", "tiny");
    // One byte more than 256 MiB (268435456). With the CRC set to 0, the CRC check cannot be what
    // drops this entry.
    oversized.uncompressedSize = 268435457;
    oversized.crc = 0;
    // This entry and the next hold sound deflate data and differ only in the declared size, by one
    // byte down and one up. Both must be dropped, so the size has to match exactly.
    Entry shortDeclared = deflated("short.xml", text);
    shortDeclared.uncompressedSize = text.size() - 1;
    Entry longDeclared = deflated("long.xml", text);
    longDeclared.uncompressedSize = text.size() + 1;
    Entry corrupt = deflated("corrupt.xml", text);
    // The low three bits of 0xff announce a final block of the reserved type 3, so the stream is
    // invalid from its first byte.
    corrupt.payload = QByteArray(corrupt.payload.size(), '\xff');
    Entry emptyDeclared = deflated("empty.xml", "");
    Entry emptyButClaims = deflated("claims.xml", "");
    // No packed bytes at all, yet 10 bytes are promised. A real empty deflate stream, as in
    // empty.xml, still has a few bytes.
    emptyButClaims.payload.clear();
    emptyButClaims.uncompressedSize = 10;
    emptyButClaims.crc = 0;

    const QString path = tmpPath("deflate.zip");
    QVERIFY(writeFile(path, archiveOf({deflated("good.xml", text), oversized, shortDeclared, longDeclared,
                                       corrupt, emptyDeclared, emptyButClaims})));
    QHash<QString, QByteArray> map;
    QString error;
    QVERIFY(extractZipToMemory(path, &map, &error));
    QCOMPARE(map.value("good.xml"), text);
    // Checked before the value, because value() also returns an empty array for a missing key.
    QVERIFY(map.contains("empty.xml"));
    QVERIFY(map.value("empty.xml").isEmpty());
    // Five of the seven entries are dropped, and the call as a whole still succeeds.
    QCOMPARE(map.size(), 2);
}

void TestBxZip::dataDescriptors()
{
    const QByteArray first = QByteArray("first entry content ").repeated(20);
    const QByteArray second = "second";

    // Descriptor with its signature: sizes come from it.
    Entry withSig = deflated("sig.xml", first);
    // Bit 3 of the flags says that a data descriptor follows the content. With CRC and sizes at 0,
    // the header gives the reader nothing to find the end by.
    withSig.flags = 0x0008;
    withSig.crc = 0;
    withSig.compressedSize = 0;
    withSig.uncompressedSize = 0;
    // The descriptor goes into the payload, behind the deflate data, so localEntry writes it out
    // in the right place. The size argument is taken before anything is appended and is the length
    // of the deflate data alone.
    appendDescriptor(withSig.payload, first, withSig.payload.size(), true);

    // Descriptor without signature right before the next header: the
    // uncompressed size is its last four bytes.
    Entry noSig = deflated("nosig.xml", first);
    noSig.flags = 0x0008;
    noSig.crc = 0;
    noSig.compressedSize = 0;
    noSig.uncompressedSize = 0;
    appendDescriptor(noSig.payload, first, noSig.payload.size(), false);

    // Last entry without any descriptor: the data runs to the end of file.
    Entry tail = stored("tail.txt", second);
    tail.flags = 0x0008;
    tail.crc = 0;
    tail.compressedSize = 0;

    // The order matters: nosig.xml needs another header directly behind it, and tail.txt has to be
    // last. The entries are joined by hand, since archiveOf would add an end record and tail.txt
    // would no longer run to the last byte of the file.
    QByteArray bytes = localEntry(withSig) + localEntry(noSig) + localEntry(stored("mid.txt", "m"))
        + localEntry(tail);
    const QString path = tmpPath("descriptor.zip");
    QVERIFY(writeFile(path, bytes));
    QHash<QString, QByteArray> map;
    QString error;
    QVERIFY(extractZipToMemory(path, &map, &error));
    QCOMPARE(map.value("sig.xml"), first);
    QCOMPARE(map.value("nosig.xml"), first);
    QCOMPARE(map.value("mid.txt"), QByteArray("m"));
    QCOMPARE(map.value("tail.txt"), second);

    // Kept packed, an entry whose header states no CRC has the one its
    // descriptor states, which its bytes bear out; one without a
    // descriptor has none.
    QHash<QString, BxPackedPart> packed;
    // The callback with a third parameter gets each entry in its packed form. The parts are copied
    // into a map because they are looked at after the walk is over.
    QVERIFY2(readZipEntries(path, BxZipEntryCallback([&](const QString &name, const QByteArray &, const BxPackedPart &part) {
        packed.insert(name, part);
        return true;
    }), BxZipDirCallback(), &error), qPrintable(error));
    QCOMPARE(packed.value("sig.xml").crc(), zipCrc32(first));
    QCOMPARE(packed.value("nosig.xml").crc(), zipCrc32(first));
    QCOMPARE(packed.value("mid.txt").crc(), zipCrc32(QByteArray("m")));
    // No CRC is reported as 0, the same value that stands for an unchecked entry in the header.
    QCOMPARE(packed.value("tail.txt").crc(), quint32(0));
}

void TestBxZip::entriesAfterStatedSizeDescriptorAreRead()
{
    // Bit 3 set although the header states the sizes, as streaming writers
    // do; a descriptor (with or without its signature) follows the data.
    const QByteArray xml = QByteArray("<office:document-styles/>").repeated(30);
    Entry withSig = deflated("styles.xml", xml);
    withSig.flags = 0x0008;
    appendDescriptor(withSig.payload, xml, withSig.payload.size(), true);
    // Set after the append, so the 16 descriptor bytes have to be taken off again; the header then
    // states the length of the deflate data alone.
    withSig.compressedSize = withSig.payload.size() - 16;

    Entry noSig = stored("meta.xml", "<meta/>");
    noSig.flags = 0x0008;
    // "<meta/>" is 7 bytes long and the descriptor without its signature adds 12, so the next
    // local header begins 19 bytes after the start of the data.
    appendDescriptor(noSig.payload, "<meta/>", 7, false);
    noSig.compressedSize = 7;

    const QString path = tmpPath("streamed.odt");
    QVERIFY(writeFile(path, archiveOf({stored("mimetype", "application/vnd.oasis.opendocument.text"),
                                       withSig, noSig, stored("META-INF/manifest.xml", "<manifest/>")})));
    QHash<QString, QByteArray> map;
    QString error;
    QVERIFY(extractZipToMemory(path, &map, &error));
    // If the reader did not step over a descriptor, it would meet 16 or 12 foreign bytes where it
    // expects the next header, and the entries behind it would be lost.
    QCOMPARE(map.value("styles.xml"), xml);
    QCOMPARE(map.value("meta.xml"), QByteArray("<meta/>"));
    QCOMPARE(map.value("META-INF/manifest.xml"), QByteArray("<manifest/>"));
    QCOMPARE(map.size(), 4);
}

void TestBxZip::inflatedTotalCap()
{
    const QString path = tmpPath("total.zip");
    // The first two entries make 5 + 5 = 10 inflated bytes, which fills the cap; the single byte
    // of c brings the total to 11 and ends the walk. For b the inflated length counts, not the
    // packed one.
    QVERIFY(writeFile(path, archiveOf({stored("a", "12345"), deflated("b", "67890"), stored("c", "X")})));

    BxZipReadLimits limits;
    limits.maxTotalBytes = 10;
    QStringList seen;
    const auto collect = [&](const QString &name, const QByteArray &) {
        seen.append(name);
        return true;
    };
    QString error;
    QVERIFY(!readZipEntries(path, collect, BxZipDirCallback(), &error, limits));
    QCOMPARE(error, QStringLiteral("ZIP inflated total exceeds cap (10 bytes)"));
    QCOMPARE(seen, QStringList({"a", "b"})); // exactly at the cap is still accepted

    // A callback that refuses an entry ends the walk with a text of its own.
    error.clear();
    // Runs with the default limits, so the refusal by the callback is the only thing that can stop
    // the walk, and it does so at the first entry.
    QVERIFY(!readZipEntries(path, [](const QString &, const QByteArray &) { return false; },
                            BxZipDirCallback(), &error));
    QCOMPARE(error, QStringLiteral("Cannot store entry: a"));
}

void TestBxZip::droppedEntriesCountTowardTotal()
{
    // Damaged entries are inflated before the CRC tells that they are bad;
    // that work must count, or a pile of them would inflate without bound.
    const QByteArray content = QByteArray("0123456789").repeated(4);
    Entry bad = deflated("bad.xml", content);
    // Not zero, since an entry with CRC 0 would be delivered unchecked.
    bad.crc = 0x1234;
    const QString path = tmpPath("dropped.zip");
    QVERIFY(writeFile(path, archiveOf({bad, bad, stored("ok.txt", "x")})));

    BxZipReadLimits limits;
    // The content is 40 bytes, so the two damaged entries use up the 80 bytes exactly. The one
    // byte of ok.txt then goes over the cap, which happens only if dropped entries were counted.
    limits.maxTotalBytes = 2 * content.size();
    QStringList seen;
    QList<BxZipSkippedEntry> skipped;
    QString error;
    QVERIFY(!readZipEntries(path, [&](const QString &name, const QByteArray &) {
        seen.append(name);
        return true;
    }, BxZipDirCallback(), &error, limits, &skipped));
    QCOMPARE(error, QStringLiteral("ZIP inflated total exceeds cap (80 bytes)"));
    // The callback gets no entry: the damaged ones are held back and ok.txt comes too late.
    QVERIFY(seen.isEmpty());
    QCOMPARE(skipped.size(), 2);
}

void TestBxZip::overlongStreamStopsAtDeclaredSize()
{
    // A stream far longer than its header says is dropped after the declared
    // bytes, not inflated to its end: the total cap sees only those.
    const QByteArray content(200000, 'z');
    Entry liar = deflated("liar.xml", content);
    liar.uncompressedSize = 1000;
    // Turns the CRC check off, so the size is the only reason left for dropping the entry.
    liar.crc = 0;
    const QString path = tmpPath("liar.zip");
    QVERIFY(writeFile(path, archiveOf({liar, stored("after.txt", "after")})));

    BxZipReadLimits limits;
    // 1000 declared bytes plus the 5 of after.txt come to 1005 and fit. Were all 200000 bytes
    // counted, the walk would fail at the first entry.
    limits.maxTotalBytes = 1010;
    QHash<QString, QByteArray> map;
    QList<BxZipSkippedEntry> skipped;
    QString error;
    QVERIFY2(readZipEntries(path, [&](const QString &name, const QByteArray &bytes) {
        map.insert(name, bytes);
        return true;
    }, BxZipDirCallback(), &error, limits, &skipped), qPrintable(error));
    QCOMPARE(map.keys(), QStringList{"after.txt"});
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped.first().reason, QStringLiteral("does not inflate to its declared size of 1000 bytes"));
}

void TestBxZip::largeEntriesCheckedAsTheyInflate_data()
{
    // Large enough to be checked a window at a time where entries are handed
    // over packed; the same damage must be found as in a whole unpack.
    QByteArray content;
    // The running numbers keep the text from being so repetitive that it deflates more than a
    // hundredfold, which is refused above 1 MiB. Each line has at least 39 bytes, so i stays below
    // 81000 and i * 7919 below 642 million, within the range of int.
    for (int i = 0; content.size() < 3 * 1024 * 1024; ++i)
        content += "<hp:p id=\"" + QByteArray::number(i) + "\"><hp:t>line " + QByteArray::number(i * 7919) + "</hp:t></hp:p>";
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sizeChange");
    QTest::addColumn<bool>("crcWrong");
    QTest::addColumn<QString>("reason");
    const QString wrongSize = QStringLiteral("does not inflate to its declared size of %1 bytes");
    // An empty reason marks the row in which the entry must come through; the other rows each
    // change one header value.
    QTest::newRow("sound") << content << 0 << false << QString();
    QTest::newRow("crc mismatch") << content << 0 << true << QStringLiteral("CRC mismatch");
    QTest::newRow("declared one byte short") << content << -1 << false << wrongSize.arg(content.size() - 1);
    QTest::newRow("declared one byte long") << content << 1 << false << wrongSize.arg(content.size() + 1);
}

void TestBxZip::largeEntriesCheckedAsTheyInflate()
{
    QFETCH(QByteArray, content);
    QFETCH(int, sizeChange);
    QFETCH(bool, crcWrong);
    QFETCH(QString, reason);
    Entry big = deflated("Contents/section0.xml", content);
    big.uncompressedSize = content.size() + sizeChange;
    // Flipping the lowest bit is enough to make the CRC wrong while the data stays intact.
    big.crc = zipCrc32(content) ^ (crcWrong ? 1 : 0);
    const QString path = tmpPath("large.zip");
    QVERIFY(writeFile(path, archiveOf({big, stored("after.txt", "after")})));

    // Handed over packed: checked as it inflates.
    QHash<QString, BxPackedPart> packed;
    QList<BxZipSkippedEntry> skipped;
    QString error;
    QVERIFY2(readZipEntries(path, BxZipEntryCallback([&](const QString &name, const QByteArray &, const BxPackedPart &part) {
        packed.insert(name, part);
        return true;
    }), BxZipDirCallback(), &error, BxZipReadLimits(), &skipped), qPrintable(error));
    // Expected in every row: dropping a large entry must leave the walk at the right place for the
    // next one.
    QVERIFY(packed.contains("after.txt"));
    if (reason.isEmpty()) {
        QVERIFY(skipped.isEmpty());
        // size() is the unpacked length and is compared before bytes() is asked for the unpacked
        // content.
        QCOMPARE(packed.value("Contents/section0.xml").size(), content.size());
        QCOMPARE(packed.value("Contents/section0.xml").bytes(), content);
    } else {
        QVERIFY(!packed.contains("Contents/section0.xml"));
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped.first().reason, reason);
    }

    // Unpacked to a folder, with the packed parts kept beside: whole bytes.
    QTemporaryDir dir;
    QHash<QString, BxPackedPart> kept;
    // The same list serves both runs; without clearing it, first() below could still show the
    // entry from the run above.
    skipped.clear();
    QVERIFY2(extractZip(path, dir.path(), &error, &skipped, &kept), qPrintable(error));
    if (reason.isEmpty()) {
        QCOMPARE(readFile(dir.filePath("Contents/section0.xml")), content);
        QCOMPARE(kept.value("Contents/section0.xml").bytes(), content);
    } else {
        // The damage has to be found before a file is left under the final name, so its absence is
        // checked as well as the reason.
        QVERIFY(!QFileInfo::exists(dir.filePath("Contents/section0.xml")));
        QCOMPARE(skipped.first().reason, reason);
    }
}

void TestBxZip::inflationBombIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("ok");
    // Zeros deflate about a thousandfold: the ratio rule applies only above
    // one MiB.
    QTest::newRow("1 MiB of zeros") << qint64(1048576) << true;
    QTest::newRow("2 MiB of zeros") << qint64(2 * 1048576) << false;
}

void TestBxZip::inflationBombIsRefused()
{
    QFETCH(qint64, size);
    QFETCH(bool, ok);
    const QString path = tmpPath("bomb.zip");
    QVERIFY(writeFile(path, archiveOf({deflated("Contents/section0.xml", QByteArray(size, '\0'))})));
    QHash<QString, QByteArray> map;
    QString error;
    QCOMPARE(extractZipToMemory(path, &map, &error), ok);
    // Unlike a damaged entry, which is skipped, this one fails the whole call and leaves the map
    // empty.
    QCOMPARE(map.size(), ok ? 1 : 0);
    if (!ok) {
        // Only the beginning and end of the text are compared, because the packed size in between
        // depends on the compressor.
        QVERIFY2(error.startsWith(QStringLiteral("ZIP entry Contents/section0.xml would inflate from ")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("more than 100 times its packed size: refused as a decompression bomb")),
                 qPrintable(error));
    }
}

void TestBxZip::failedExtractLeavesNothingBehind()
{
    Entry longData = stored("late.txt", "abc");
    longData.compressedSize = 0xFFFFFFFF; // runs past the end: the read fails there
    const QString path = tmpPath("partial.zip");
    // The failing entry comes last, so two files and the folders a and a/b have been created by
    // the time the error occurs and there is something to clean up.
    QVERIFY(writeFile(path, archiveOf({stored("a/b/one.txt", "1"), stored("two.txt", "2"), longData})));

    // A folder the call made disappears with everything in it.
    QTemporaryDir dir;
    const QString fresh = dir.filePath("new/dest");
    QString error;
    QVERIFY(!extractZip(path, fresh, &error));
    QCOMPARE(error, QStringLiteral("Truncated ZIP entry data"));
    // Both levels, new and new/dest, were made by the call, so the check looks at the upper one.
    QVERIFY(!QFileInfo::exists(dir.filePath("new")));

    // In a folder that was there, what the user had stays.
    const QString existing = dir.filePath("mine");
    QVERIFY(writeFile(existing + "/keep.txt", "keep"));
    // Puts a file of the user in folder a, which the archive also uses. Afterwards a must remain
    // with that file, while a/b, made by the call, must be gone.
    QVERIFY(writeFile(existing + "/a/own.txt", "own"));
    QVERIFY(!extractZip(path, existing, &error));
    QCOMPARE(readFile(existing + "/keep.txt"), QByteArray("keep"));
    QCOMPARE(readFile(existing + "/a/own.txt"), QByteArray("own"));
    QVERIFY(!QFileInfo::exists(existing + "/two.txt"));
    QVERIFY(!QFileInfo::exists(existing + "/a/b"));
}

void TestBxZip::extractToFolder()
{
    const QString path = tmpPath("folder.zip");
    // Names ending in a slash are folders and must appear even when nothing is inside them, as
    // with empty/dir. A leading "./" is accepted and leads to the plain name.
    QVERIFY(writeFile(path, archiveOf({stored("Contents/", ""), stored("Contents/section0.xml", "<sec/>"),
                                       deflated("BinData/image1.png", QByteArray(300, 'p')),
                                       stored("empty/dir/", ""), stored(".", "dot entry"),
                                       stored("./x.txt", "x")})));
    QTemporaryDir dir;
    const QString dest = dir.filePath("out/nested");
    QString error;
    QVERIFY(extractZip(path, dest, &error));
    QCOMPARE(readFile(dest + "/Contents/section0.xml"), QByteArray("<sec/>"));
    QCOMPARE(readFile(dest + "/BinData/image1.png"), QByteArray(300, 'p'));
    QCOMPARE(readFile(dest + "/x.txt"), QByteArray("x"));
    QVERIFY(QFileInfo(dest + "/empty/dir").isDir());
    QVERIFY(QFileInfo(dest).isDir()); // the "." entry did not replace the folder

    // An existing file is replaced; a folder in the way cannot be written.
    QVERIFY(writeFile(dest + "/Contents/section0.xml", "older and longer content"));
    QVERIFY(extractZip(path, dest, &error));
    QCOMPARE(readFile(dest + "/Contents/section0.xml"), QByteArray("<sec/>"));

    const QString blocked = dir.filePath("blocked");
    // Makes a folder with the name of a file in the archive, so opening that file for writing must
    // fail.
    QVERIFY(QDir().mkpath(blocked + "/BinData/image1.png"));
    QVERIFY(!extractZip(path, blocked, &error));
    QCOMPARE(error, QStringLiteral("Cannot write: %1").arg(QDir(blocked).absolutePath() + "/BinData/image1.png"));
}

void TestBxZip::extractZipChecksBytesWritten()
{
    // Only the device tells a full disk; a plain file of that name would not.
    const QFileInfo full(QStringLiteral("/dev/full"));
    // Where the path is a plain file, writes to it would succeed and the test would prove nothing,
    // so it is skipped.
    if (!full.exists() || full.isFile())
        QSKIP("/dev/full is not available as a device");
    const QString path = tmpPath("full.zip");
    QVERIFY(writeFile(path, archiveOf({stored("disk.bin", QByteArray(70000, 'd'))})));
    QTemporaryDir dir;
    // The link has the name of the entry, so extraction opens the device through it and every
    // write is answered with "no space left".
    QVERIFY(QFile::link("/dev/full", dir.filePath("disk.bin"))); // a full disk
    QString error;
    QVERIFY(!extractZip(path, dir.path(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Short write: ")), qPrintable(error));
}

void TestBxZip::extractToMemoryNullMap()
{
    QString error = QStringLiteral("untouched");
    // With no map to fill, the call fails without setting an error: the text keeps its earlier
    // value even though the file is missing too.
    QVERIFY(!extractZipToMemory(m_tmp.filePath("missing.zip"), nullptr, &error));
    QCOMPARE(error, QStringLiteral("untouched"));
}

void TestBxZip::packUnpackRoundTrip()
{
    QTemporaryDir src;
    // Covers what a packer may lose or change: upper case in names, names with a leading dot,
    // non-ASCII folders with a space, and an empty file.
    QHash<QString, QByteArray> files = {
        {"mimetype", "application/hwp+zip"},
        {"Contents/section0.xml", QByteArray("<hs:sec><hp:p/></hs:sec>").repeated(100)},
        {"Contents/header.xml", "<hh:head/>"},
        {"BinData/Photo.PNG", QByteArray(500, 'z')},
        {"META-INF/container.xml", "<container/>"},
        {"_rels/.rels", "<Relationships/>"},
        {"한글 폴더/문서.txt", "내용"},
        {"empty.txt", ""},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(src.filePath(it.key()), it.value()));
    // A folder without files gets no entry. If it did, the comparison of the whole map below would
    // find one key too many.
    QVERIFY(QDir().mkpath(src.filePath("no/files/here")));

    const QString zip = tmpPath("round.hwpx");
    QString error;
    QVERIFY2(createZip(src.path(), zip, &error), qPrintable(error));

    QHash<QString, QByteArray> back;
    QVERIFY2(extractZipToMemory(zip, &back, &error), qPrintable(error));
    QCOMPARE(back, files);

    QTemporaryDir out;
    QVERIFY(extractZip(zip, out.path(), &error));
    // Compares file names only, through listFilesRecursive; the contents were already compared
    // through the map.
    QCOMPARE(listFilesRecursive(out.path()), listFilesRecursive(src.path()));
}

void TestBxZip::writtenRecords()
{
    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("aaa.xml"), QByteArray("<a/>").repeated(100)));
    QVERIFY(writeFile(src.filePath("mimetype"), "application/hwp+zip"));
    QVERIFY(writeFile(src.filePath("Photo.PNG"), QByteArray(1000, '\0')));
    QVERIFY(writeFile(src.filePath("zero.bin"), ""));
    const QString zip = tmpPath("records.zip");
    QString error;
    // MS-DOS stamps keep even seconds only.
    QDateTime before = QDateTime::currentDateTime();
    // Rounds down to an even second and drops the milliseconds. A save at 12:00:07 is stamped
    // 12:00:06, which would lie before an unrounded start time of 12:00:07.
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second() / 2 * 2));
    QVERIFY(createZip(src.path(), zip, &error));
    const QDateTime after = QDateTime::currentDateTime();

    const QByteArray bytes = readFile(zip);
    // "mimetype" first, stored, readable at a fixed offset.
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    // The content starts at 30 + 8 = 38 only if the local header has no extra field, so this line
    // checks that too. The text is 19 bytes long.
    QCOMPARE(bytes.mid(38, 19), QByteArray("application/hwp+zip"));
    // Offset 8 of a local header is the compression method; 0 means stored.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), quint16(0));

    const QList<CentralRecord> records = centralRecords(bytes);
    QCOMPARE(records.size(), 4);
    QStringList names;
    for (const CentralRecord &r : records) {
        names.append(QString::fromUtf8(r.name));
        // The time of the save in the MS-DOS layout of the ZIP format: date
        // bits 15-9 years since 1980, 8-5 month, 4-0 day; time bits 15-11
        // hours, 10-5 minutes, 4-0 seconds / 2.
        const QDate day(1980 + (r.date >> 9), (r.date >> 5) & 0x0F, r.date & 0x1F);
        // For example, 0x6C63 is 13:35:06: the top five bits give 13, the middle six give 35, and
        // the low five give 3, which is doubled to 6.
        const QTime clock(r.time >> 11, (r.time >> 5) & 0x3F, (r.time & 0x1F) * 2);
        QVERIFY2(day.isValid() && clock.isValid(), r.name.constData());
        const QDateTime stamp(day, clock);
        // The upper bound needs no rounding, as a stamp rounded down cannot lie after the moment
        // of the save.
        QVERIFY2(stamp >= before && stamp <= after,
                 qPrintable(stamp.toString(Qt::ISODate) + QStringLiteral(" not in ")
                            + before.toString(Qt::ISODate) + QStringLiteral("..") + after.toString(Qt::ISODate)));
        // Shows that the offset in the directory leads to the local header of the same entry,
        // whose name follows 30 fixed bytes.
        QCOMPARE(bytes.mid(r.offset + 30, r.name.size()), r.name);
        // The local header carries the same stamp.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + r.offset + 10), r.time);
        // Time and date sit two bytes earlier here than in a central header, which has an
        // additional version field in front.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + r.offset + 12), r.date);
    }
    // After "mimetype" the names follow in code order, where capitals come before small letters:
    // "Photo.PNG" precedes "aaa.xml".
    QCOMPARE(names, QStringList({"mimetype", "Photo.PNG", "aaa.xml", "zero.bin"}));
    QCOMPARE(records.at(1).method, quint16(0)); // already compressed kind: stored
    // Method 8 is deflate. The empty file in the next line is stored, as deflating nothing would
    // only add bytes.
    QCOMPARE(records.at(2).method, quint16(8));
    QCOMPARE(records.at(3).method, quint16(0));
    // The empty file: CRC 0, both sizes 0.
    QCOMPARE(bytes.mid(records.at(3).offset + 14, 12), QByteArray(12, '\0'));
}

void TestBxZip::otherToolsReadOurArchives()
{
    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("mimetype"), "application/epub+zip"));
    QVERIFY(writeFile(src.filePath("OEBPS/chapter.xhtml"), QByteArray("<p>text</p>\n").repeated(200)));
    QVERIFY(writeFile(src.filePath("OEBPS/cover.png"), QByteArray(64, 'c')));
    QVERIFY(writeFile(src.filePath("_rels/.rels"), "<Relationships/>"));
    QVERIFY(writeFile(src.filePath("empty"), ""));
    const QString zip = tmpPath("tools.zip");
    QString error;
    QVERIFY(createZip(src.path(), zip, &error));

    // Each tool is optional, but at least one has to run; otherwise the test is reported as
    // skipped and not as passed.
    bool ranOne = false;
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        QProcess p;
        p.start(unzip, {"-t", zip});
        QVERIFY(p.waitForFinished(30000));
        const QByteArray report = p.readAllStandardOutput();
        QVERIFY2(p.exitCode() == 0, report.constData());
        QVERIFY(report.contains("No errors detected"));
        ranOne = true;
    }
    const QString python = QStandardPaths::findExecutable("python3");
    if (!python.isEmpty()) {
        // testzip() reads every entry and compares its CRC, giving None if all match. The doubled
        // backslash reaches Python as \n inside the bytes literal. The remaining checks cover the
        // order, the method of "mimetype" and the set of names.
        const char *script =
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "n = z.namelist()\n"
            "assert n[0] == 'mimetype', n\n"
            "assert z.getinfo('mimetype').compress_type == zipfile.ZIP_STORED\n"
            "assert sorted(n) == sorted(['mimetype', 'OEBPS/chapter.xhtml', 'OEBPS/cover.png', '_rels/.rels', 'empty']), n\n"
            "assert z.read('OEBPS/chapter.xhtml') == b'<p>text</p>\\n' * 200\n"
            "print('ok')\n";
        QProcess p;
        p.start(python, {"-c", QString::fromLatin1(script), zip});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        ranOne = true;
    }
    if (!ranOne)
        QSKIP("neither unzip nor python3 is installed");
}

void TestBxZip::writerErrors()
{
    QTemporaryDir empty;
    // Folders alone do not count as content: the source is not empty, but there is no file to
    // archive.
    QVERIFY(QDir().mkpath(empty.filePath("sub/dir")));
    QString error;
    const QString zip = tmpPath("never.zip");
    QVERIFY(!createZip(empty.path(), zip, &error));
    QCOMPARE(error, QStringLiteral("No files to archive in: %1").arg(empty.path()));
    QVERIFY(!QFile::exists(zip));

    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("a.txt"), "a"));
    // One byte above 100 MiB (104857600). The error names the entry by its path inside the folder.
    QVERIFY(makeSparse(src.filePath("big.bin"), 104857600LL + 1));
    QVERIFY(!createZip(src.path(), zip, &error));
    QCOMPARE(error, QStringLiteral("Entry too large to archive (100 MB): big.bin"));
    QVERIFY(!QFile::exists(zip));
    // The folder is shared with the other tests, so only names containing "never" are of interest;
    // a temporary file derived from the target name would show up here.
    QVERIFY(leftovers(QFileInfo(zip).absolutePath(), QString()).filter("never").isEmpty());

    // Without this the next call would have a second reason to fail besides the missing target
    // folder.
    QVERIFY(QFile::remove(src.filePath("big.bin")));
    const QString noFolder = m_tmp.filePath("no/such/folder/out.zip");
    QVERIFY(!createZip(src.path(), noFolder, &error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot create ZIP file: %1").arg(noFolder)));
}

void TestBxZip::hiddenFilesArePacked()
{
    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("[Content_Types].xml"), "<Types/>"));
    QVERIFY(writeFile(src.filePath("_rels/.rels"), "<Relationships/>"));
    QVERIFY(writeFile(src.filePath("word/_rels/document.xml.rels"), "<Relationships/>"));
    QVERIFY(writeFile(src.filePath(".hidden/inside.xml"), "<x/>"));
    // Also fixes the order of the list, which goes by character code: the dot comes first, then
    // the bracket, the underscore and the small letters.
    QCOMPARE(listFilesRecursive(src.path()),
             QStringList({".hidden/inside.xml", "[Content_Types].xml", "_rels/.rels",
                          "word/_rels/document.xml.rels"}));

    const QString zip = tmpPath("docx.zip");
    QString error;
    QVERIFY(createZip(src.path(), zip, &error));
    QHash<QString, QByteArray> back;
    QVERIFY(extractZipToMemory(zip, &back, &error));
    QCOMPARE(back.value("_rels/.rels"), QByteArray("<Relationships/>"));
    QCOMPARE(back.size(), 4);
}

void TestBxZip::failedPackKeepsOldArchive()
{
    QTemporaryDir target;
    const QString zip = target.filePath("report.docx");
    const QByteArray old = "the user's previous document";
    QVERIFY(writeFile(zip, old));

    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("a.xml"), "<a/>"));
    QVERIFY(makeSparse(src.filePath("z.bin"), 104857600LL + 1)); // fails after a.xml was written
    QString error;
    QVERIFY(!createZip(src.path(), zip, &error));
    QCOMPARE(readFile(zip), old);
    // Finds a partly written temporary file next to the target, which a failed pack must remove.
    QCOMPARE(leftovers(target.path(), "report.docx"), QStringList());

    // A successful pack replaces it.
    QVERIFY(QFile::remove(src.filePath("z.bin")));
    QVERIFY(createZip(src.path(), zip, &error));
    QHash<QString, QByteArray> back;
    QVERIFY(extractZipToMemory(zip, &back, &error));
    QCOMPARE(back.value("a.xml"), QByteArray("<a/>"));
    QCOMPARE(leftovers(target.path(), "report.docx"), QStringList());
}

void TestBxZip::unreadableXmlPartFailsThePack_data()
{
    // Besides the kind of error, the rows vary the name: .xml, .rels, .hpf, .opf and an upper-case
    // .XML must all be recognised as XML parts.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Namespaces in XML 1.0: a prefix must be declared where it is used.
    QTest::newRow("element prefix not bound")
        << "word/document.xml"
        << QByteArray("<w:document xmlns:w=\"urn:w\"><w:body><hp:ctrl/></w:body></w:document>");
    QTest::newRow("attribute prefix not bound")
        << "word/_rels/document.xml.rels" << QByteArray("<Relationships xmlns=\"urn:r\" r:id=\"x\"/>");
    QTest::newRow("unclosed element") << "content.xml" << QByteArray("<a><b></a>");
    QTest::newRow("no element at all") << "Contents/content.hpf" << QByteArray("<?xml version=\"1.0\"?>");
    QTest::newRow("text without markup") << "EPUB/package.opf" << QByteArray("package");
    QTest::newRow("two roots") << "Contents/section0.XML" << QByteArray("<a/><b/>");
}

void TestBxZip::unreadableXmlPartFailsThePack()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir target;
    const QString zip = target.filePath("report.docx");
    const QByteArray old = "the user's previous document";
    QVERIFY(writeFile(zip, old));

    QTemporaryDir src;
    QVERIFY(writeFile(src.filePath("a.xml"), "<a/>"));
    // For a name without a folder, path() is "." and mkpath succeeds on the folder that is already
    // there.
    QVERIFY(QDir(src.path()).mkpath(QFileInfo(name).path()));
    QVERIFY(writeFile(src.filePath(name), content));
    QString error;
    QVERIFY(!createPackage(src.path(), zip, &error));
    // The message must name the part, as a.xml in the same folder is well-formed and the user has
    // to know which one to look at.
    QVERIFY2(error.contains(name), qPrintable(error));
    QVERIFY2(error.contains("not well-formed"), qPrintable(error));
    QCOMPARE(readFile(zip), old);
    QCOMPARE(leftovers(target.path(), "report.docx"), QStringList());
}

void TestBxZip::readableAndNonXmlPackageParts()
{
    QTemporaryDir src;
    // Malformed markup in the picture and the text file must not matter, since only XML parts are
    // parsed. In document.xml the prefix x is declared on the very element that uses it, which is
    // valid.
    const QHash<QString, QByteArray> parts{
        {"mimetype", "application/hwp+zip"},
        {"BinData/image1.png", "<not xml at all"},
        {"Preview/PrvText.txt", "<a>"},
        // LibreOffice writes empty settings parts of its own.
        {"Configurations2/accelerator/current.xml", ""},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\">"
         "<w:body r:id=\"1\"><x:y xmlns:x=\"urn:x\"/></w:body></w:document>"},
    };
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QVERIFY(QDir(src.path()).mkpath(QFileInfo(it.key()).path()));
        QVERIFY(writeFile(src.filePath(it.key()), it.value()));
    }
    QTemporaryDir target;
    const QString zip = target.filePath("out.zip");
    QString error;
    QVERIFY2(createPackage(src.path(), zip, &error), qPrintable(error));
    QHash<QString, QByteArray> back;
    QVERIFY(extractZipToMemory(zip, &back, &error));
    // The parts must come back byte for byte, so the check for well-formed XML may not rewrite
    // them.
    QCOMPARE(back, parts);
}

void TestBxZip::tooManyEntriesRefused()
{
    QTemporaryDir src;
    for (int i = 0; i < 4; ++i)
        QVERIFY(writeFile(src.filePath(QStringLiteral("f%1").arg(i)), "x"));
    BxZipWriteLimits limits;
    // Pins the default before it is lowered; the small limit below tests the same rule without
    // 65536 files.
    QCOMPARE(limits.maxEntries, qint64(65535)); // the 16-bit count of the end record
    limits.maxEntries = 3;
    const QString zip = tmpPath("many.zip");
    QString error;
    QVERIFY(!createZip(src.path(), zip, &error, limits));
    QCOMPARE(error, QStringLiteral("Too many files for a ZIP archive (4, max 3)"));
    QVERIFY(!QFile::exists(zip));
    // The limit itself is allowed: four files pass with a maximum of four.
    limits.maxEntries = 4;
    QVERIFY(createZip(src.path(), zip, &error, limits));
}

void TestBxZip::archiveOver4GiBRefused()
{
    QTemporaryDir src;
    // PNG files are stored, so each entry has a size that can be calculated: 30 header bytes, 5
    // for the name and 40 of content.
    QVERIFY(writeFile(src.filePath("a.png"), QByteArray(40, 'a')));
    QVERIFY(writeFile(src.filePath("b.png"), QByteArray(40, 'b')));
    BxZipWriteLimits limits;
    QCOMPARE(limits.maxArchiveBytes, qint64(0xFFFFFFFFLL)); // 32-bit offsets and sizes
    const QString zip = tmpPath("big.zip");
    QString error;
    for (qint64 cap : {qint64(100), qint64(200)}) { // inside the entries, inside the directory
        // With 100 the first entry ends at 75 and the second would end at 150. With 200 both
        // entries fit in 150, but the first directory record would end at 201.
        limits.maxArchiveBytes = cap;
        QVERIFY(!createZip(src.path(), zip, &error, limits));
        QCOMPARE(error, QStringLiteral("ZIP archive would exceed %1 bytes: %2").arg(cap).arg(zip));
        QVERIFY(!QFile::exists(zip));
    }
    // 2 x (30 + 5 + 40) + 2 x (46 + 5) + 22 bytes fit exactly.
    limits.maxArchiveBytes = 2 * 75 + 2 * 51 + 22;
    QVERIFY2(createZip(src.path(), zip, &error, limits), qPrintable(error));
    QCOMPARE(QFileInfo(zip).size(), limits.maxArchiveBytes);
}

void TestBxZip::corpusPackages()
{
    const QString corpus = QStringLiteral(BX_CORPUS_DIR);
    QStringList packages;
    for (const char *format : {"hwpx", "docx", "odt", "epub"}) {
        QDirIterator it(corpus + "/" + format, {"*.hwpx", "*.docx", "*.odt", "*.epub"}, QDir::Files);
        while (it.hasNext())
            packages.append(it.next());
    }
    if (packages.isEmpty())
        BX_CORPUS_MISSING("no package documents in the corpus folder");
    // The order in which a folder is iterated is not fixed; sorting makes runs comparable.
    packages.sort();

    // What another reader finds in each package: name -> CRC-32 of every file.
    QJsonObject expected;
    // Without Python, expected stays empty and the loop over its names does nothing; the round
    // trip of each package is tested all the same.
    const QString python = QStandardPaths::findExecutable("python3");
    if (!python.isEmpty()) {
        const char *script =
            "import sys, json, zipfile\n"
            "out = {}\n"
            "for path in sys.argv[1:]:\n"
            "    with zipfile.ZipFile(path) as z:\n"
            "        out[path] = {i.filename: i.CRC for i in z.infolist() if not i.is_dir()}\n"
            "print(json.dumps(out))\n";
        QProcess p;
        p.start(python, QStringList({"-c", QString::fromLatin1(script)}) + packages);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        expected = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(expected.size(), packages.size());
    }

    for (const QString &package : std::as_const(packages)) {
        QHash<QString, QByteArray> parts;
        QString error;
        QVERIFY2(extractZipToMemory(package, &parts, &error), qPrintable(package + ": " + error));
        QVERIFY2(!parts.isEmpty(), qPrintable(package));

        const QJsonObject names = expected.value(package).toObject();
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            // The other reader lists such names too, but ours skips them, so they cannot be
            // demanded.
            if (!isSafeZipEntryName(it.key()))
                continue;
            QVERIFY2(parts.contains(it.key()), qPrintable(package + ": " + it.key()));
            // operator[] would insert an empty part for a missing name and distort the later
            // comparison, so contains() has to come first.
            const QByteArray &bytes = parts[it.key()];
            // Both sides are compared as 64-bit values, since a CRC-32 can reach 4294967295 and
            // does not fit into an int.
            QCOMPARE(qint64(zipCrc32(bytes)), it.value().toInteger());
        }

        // Unpack to a folder, pack again, and read back the same parts.
        QTemporaryDir unpacked;
        QVERIFY2(extractZip(package, unpacked.path(), &error), qPrintable(error));
        const QString repacked = tmpPath("repacked.zip");
        QVERIFY2(createZip(unpacked.path(), repacked, &error), qPrintable(error));
        QHash<QString, QByteArray> again;
        QVERIFY2(extractZipToMemory(repacked, &again, &error), qPrintable(error));
        // Compares with the parts from the first reading and not with the package itself, as order
        // and compression may change when it is packed again.
        QCOMPARE(again, parts);
        // Keeps the shared folder from holding a second copy of every corpus document.
        QFile::remove(repacked);
    }
}


// A disk that takes only part of the last buffered write: the archive is not
// reported as written, and the old file stays.
void TestBxZip::shortFinalWriteFailsThePack()
{
    QTemporaryDir target;
    const QString zip = target.filePath("report.docx");
    const QByteArray old = "the user's previous document";
    QVERIFY(writeFile(zip, old));
    QTemporaryDir src;
    // Two stored pictures of bytes no compressor shrinks: an archive of about
    // 10 KiB, all of it still in the file's write buffer when it is committed.
    for (const char *name : {"a.png", "b.png"}) {
        QByteArray noise(5000, Qt::Uninitialized);
        quint32 state = quint32(qHash(QByteArray(name)));
        for (char &c : noise) {
            // A linear congruential generator that wraps at 32 bits. The top byte is used because
            // the low bits of such a generator repeat after short periods. The name sets the start
            // value, so the two pictures differ.
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        QVERIFY(writeFile(src.filePath(name), noise));
    }
    // The archive comes to 2 x (30 + 5 + 5000) + 2 x (46 + 5) + 22 = 10194 bytes, more than the
    // 8192 allowed. The lambda hands back the result and the error text of createZip together so
    // that both can be checked here.
    const BxWriteLimit::Outcome outcome = BxWriteLimit::runLimited(zip, 8 * 1024, [&](const QString &path) {
        QString error;
        const bool packed = createZip(src.path(), path, &error);
        return std::pair<bool, QString>(packed, error);
    });
    QVERIFY(outcome.finished);
    QVERIFY2(!outcome.saved, "a pack cut short by the disk reported success");
    QVERIFY(!outcome.error.isEmpty());
    QCOMPARE(readFile(zip), old);
}

// Supplies a main() without a GUI application, so the tests run without a display. The moc output
// is included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestBxZip)
#include "tst_bxzip.moc"
