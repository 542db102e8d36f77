// Parts kept packed: the packed part unpacks, whole or a block at a time, to
// the bytes it was made from or to nothing, the ZIP readers hand each entry
// over packed, and the document keeps its source parts packed and shares
// them with the documents made from it.

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxpackedpart.h"
#include "package/bxpackedpartdevice.h"
#include "package/bxzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace {

// Raw deflate as zlib makes it through Qt: qCompress wraps the stream in a
// 4-byte length, a 2-byte header and a 4-byte Adler-32 trailer.
QByteArray rawDeflate(const QByteArray &data)
{
    const QByteArray z = qCompress(data);
    return z.mid(6, z.size() - 10);
}

// CRC-32 of ZIP (ISO 3309), bit by bit, independent of zlib.
quint32 referenceCrc(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray sectionXml(int paragraphs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><hs:sec xmlns:hs=\"urn:s\" xmlns:hp=\"urn:p\">";
    for (int i = 0; i < paragraphs; ++i)
        xml += "<hp:p id=\"" + QByteArray::number(i) + "\"><hp:run><hp:t>"
               + QStringLiteral("대한민국의 모든 국민은 법 앞에 평등하다. %1").arg(i).toUtf8()
               + "</hp:t></hp:run></hp:p>";
    return xml + "</hs:sec>";
}

// Everything the device gives, read in small pieces; `lastRead` is the
// result of the read that ended it (0 at the end, -1 on failure).
QByteArray readAllInPieces(QIODevice &device, qint64 *lastRead)
{
    QByteArray all;
    char piece[977];
    for (;;) {
        const qint64 got = device.read(piece, sizeof piece);
        *lastRead = got;
        if (got <= 0)
            return all;
        all.append(piece, got);
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestBxPackedPart : public QObject
{
    Q_OBJECT

private slots:
    void unpacksToItsBytes_data();
    void unpacksToItsBytes();
    void damagedPartUnpacksToNothing_data();
    void damagedPartUnpacksToNothing();
    void streamReaderReadsThroughTheDevice();
    void zipReadersHandEntriesOverPacked();
    void extractedFilesKeptUnderTheirFolderNames();
    void inflatedEntryHoldsNoSlack();
    void documentKeepsPartsPacked();
    void documentCopiesSharePackedParts();
};

void TestBxPackedPart::unpacksToItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("xml") << sectionXml(200);
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("binary") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
}

void TestBxPackedPart::unpacksToItsBytes()
{
    QFETCH(QByteArray, bytes);
    const BxPackedPart deflated(rawDeflate(bytes), BxPackedPart::Deflated, bytes.size(),
                                referenceCrc(bytes));
    QCOMPARE(deflated.bytes(), bytes);
    const BxPackedPart stored(bytes, BxPackedPart::Stored, bytes.size(), referenceCrc(bytes));
    QCOMPARE(stored.bytes(), bytes);
    // Bytes kept as they are come back as they are, sharing their storage.
    const BxPackedPart plain = BxPackedPart::fromBytes(bytes);
    QCOMPARE(plain.bytes(), bytes);
    QVERIFY(plain.bytes().isSharedWith(bytes));

    // A block at a time, the same bytes.
    for (const BxPackedPart &part : {deflated, stored, plain}) {
        BxPackedPartDevice device(part);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.bytesAvailable(), bytes.size());
        qint64 last = 0;
        QCOMPARE(readAllInPieces(device, &last), bytes);
        QCOMPARE(last, 0);
        QVERIFY(device.atEnd());
    }
}

void TestBxPackedPart::damagedPartUnpacksToNothing_data()
{
    const QByteArray bytes = sectionXml(300);
    const QByteArray packed = rawDeflate(bytes);
    const qint64 size = bytes.size();
    const quint32 crc = referenceCrc(bytes);
    QByteArray flipped = packed;
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x5a);
    QByteArray storedFlipped = bytes;
    storedFlipped[100] = 'Z';

    QTest::addColumn<BxPackedPart>("part");
    QTest::newRow("flipped byte") << BxPackedPart(flipped, BxPackedPart::Deflated, size, crc);
    QTest::newRow("truncated") << BxPackedPart(packed.left(packed.size() / 2), BxPackedPart::Deflated, size, crc);
    QTest::newRow("longer than stated") << BxPackedPart(packed, BxPackedPart::Deflated, size - 1, crc);
    QTest::newRow("shorter than stated") << BxPackedPart(packed, BxPackedPart::Deflated, size + 1, crc);
    QTest::newRow("wrong CRC") << BxPackedPart(packed, BxPackedPart::Deflated, size, crc ^ 1u);
    QTest::newRow("no data") << BxPackedPart(QByteArray(), BxPackedPart::Deflated, size, crc);
    QTest::newRow("not deflate") << BxPackedPart(QByteArray(4096, '\xff'), BxPackedPart::Deflated, size, crc);
    QTest::newRow("claims 1 GiB") << BxPackedPart(packed, BxPackedPart::Deflated, 1LL << 30, crc);
    QTest::newRow("claims 8 GiB") << BxPackedPart(packed, BxPackedPart::Deflated, 8LL << 30, crc);
    QTest::newRow("negative size") << BxPackedPart(packed, BxPackedPart::Deflated, -1, crc);
    QTest::newRow("unknown method") << BxPackedPart(packed, BxPackedPart::Method(12), size, crc);
    QTest::newRow("stored, wrong size") << BxPackedPart(bytes, BxPackedPart::Stored, size + 1, crc);
    QTest::newRow("stored, changed byte") << BxPackedPart(storedFlipped, BxPackedPart::Stored, size, crc);
}

void TestBxPackedPart::damagedPartUnpacksToNothing()
{
    QFETCH(BxPackedPart, part);
    QVERIFY(part.bytes().isEmpty());

    // Read a block at a time, it fails before its end, or cannot be opened.
    BxPackedPartDevice device(part);
    if (device.open(QIODevice::ReadOnly)) {
        qint64 last = 0;
        readAllInPieces(device, &last);
        QCOMPARE(last, -1);
        QVERIFY(!device.errorString().isEmpty());
        char byte = 0;
        QCOMPARE(device.read(&byte, 1), -1);
    }

    // In a document it behaves as a missing part does.
    BxDocument document;
    document.setOriginalPart(QStringLiteral("Contents/section0.xml"), part, BxFileFormat::Hwpx);
    QVERIFY(document.originalPart(QStringLiteral("Contents/section0.xml")).isEmpty());
    QVERIFY(document.originalPart(QStringLiteral("Contents/section0.xml"), BxFileFormat::Hwpx).isEmpty());
    QCOMPARE(document.originalPartNames(BxFileFormat::Hwpx), QStringList{QStringLiteral("Contents/section0.xml")});
}

// A stream reader over the device reads a packed section as it reads the
// unpacked one.
void TestBxPackedPart::streamReaderReadsThroughTheDevice()
{
    const QByteArray xml = sectionXml(3000);
    BxPackedPartDevice device(BxPackedPart(rawDeflate(xml), BxPackedPart::Deflated, xml.size(),
                                           referenceCrc(xml)));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QXmlStreamReader packed(&device);
    QXmlStreamReader plain(xml);
    int elements = 0;
    while (!plain.atEnd()) {
        QCOMPARE(packed.readNext(), plain.readNext());
        QCOMPARE(packed.name(), plain.name());
        QCOMPARE(packed.text(), plain.text());
        elements += plain.isStartElement() ? 1 : 0;
    }
    QVERIFY(!plain.hasError());
    QVERIFY(!packed.hasError());
    QVERIFY(packed.atEnd());
    QCOMPARE(elements, 1 + 3000 * 3);
}

void TestBxPackedPart::zipReadersHandEntriesOverPacked()
{
    QTemporaryDir dir;
    const QByteArray xml = sectionXml(500);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(3000, 'p');
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/Contents/section0.xml")), xml));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/BinData/image1.png")), png));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/empty.txt")), QByteArray()));
    const QString zip = dir.filePath(QStringLiteral("package.zip"));
    QVERIFY(createZip(dir.filePath(QStringLiteral("src")), zip));

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(zip, &parts));
    QHash<QString, BxPackedPart> packed;
    QString error;
    QVERIFY2(extractZipPacked(zip, &packed, &error), qPrintable(error));
    QCOMPARE(packed.keys().size(), 3);
    QCOMPARE(QSet<QString>(packed.keyBegin(), packed.keyEnd()),
             QSet<QString>(parts.keyBegin(), parts.keyEnd()));

    const BxPackedPart section = packed.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(section.method(), BxPackedPart::Deflated);
    QCOMPARE(section.size(), xml.size());
    QCOMPARE(section.crc(), referenceCrc(xml));
    QVERIFY(section.packedBytes().size() < xml.size() / 4);
    QCOMPARE(section.bytes(), xml);
    // The reader unpacked every entry once and found its CRC: no later
    // unpacking of its bytes takes the CRC again. A part made by hand is
    // not known so.
    QVERIFY(section.isChecked());
    QVERIFY(!BxPackedPart(section.packedBytes(), section.method(), section.size(), section.crc()).isChecked());

    // A stored entry is its own packed form: unpacking it shares its bytes.
    const BxPackedPart picture = packed.value(QStringLiteral("BinData/image1.png"));
    QCOMPARE(picture.method(), BxPackedPart::Stored);
    QVERIFY(picture.bytes().isSharedWith(picture.packedBytes()));
    QCOMPARE(picture.bytes(), png);
    QVERIFY(picture.isChecked());

    QVERIFY(packed.contains(QStringLiteral("empty.txt")));
    QVERIFY(packed.value(QStringLiteral("empty.txt")).bytes().isEmpty());
}

void TestBxPackedPart::extractedFilesKeptUnderTheirFolderNames()
{
    QTemporaryDir dir;
    const QByteArray xml = sectionXml(100);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/word/document.xml")), xml));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/_rels/.rels")), "<Relationships/>"));
    const QString zip = dir.filePath(QStringLiteral("package.zip"));
    QVERIFY(createZip(dir.filePath(QStringLiteral("src")), zip));

    const QString out = dir.filePath(QStringLiteral("out"));
    QHash<QString, BxPackedPart> packed;
    QVERIFY(extractZip(zip, out, nullptr, nullptr, &packed));
    const QStringList files = listFilesRecursive(out);
    QStringList names = packed.keys();
    names.sort();
    QCOMPARE(names, files);
    for (const QString &name : files) {
        QFile file(out + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(packed.value(name).bytes(), file.readAll());
    }
}

// The unpacked bytes of an entry take the room they need and no more: a part
// the reader holds while it parses carries no growth slack.
void TestBxPackedPart::inflatedEntryHoldsNoSlack()
{
    QTemporaryDir dir;
    const QByteArray xml = sectionXml(60000);
    QVERIFY(xml.size() > 5 * 1048576);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("src/Contents/section0.xml")), xml));
    const QString zip = dir.filePath(QStringLiteral("package.zip"));
    QVERIFY(createZip(dir.filePath(QStringLiteral("src")), zip));

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(zip, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(section, xml);
    QCOMPARE(section.capacity(), section.size());
}

void TestBxPackedPart::documentKeepsPartsPacked()
{
    const QByteArray xml = sectionXml(400);
    const BxPackedPart part(rawDeflate(xml), BxPackedPart::Deflated, xml.size(), referenceCrc(xml));
    BxDocument document;
    document.setSourceFormat(BxFileFormat::Docx);
    document.setOriginalPart(QStringLiteral("word/document.xml"), part, BxFileFormat::Docx);
    document.setOriginalPart(QStringLiteral("word/styles.xml"), QByteArray("<w:styles/>"));

    QCOMPARE(document.originalPart(QStringLiteral("word/document.xml")), xml);
    QCOMPARE(document.originalPart(QStringLiteral("word/document.xml"), BxFileFormat::Docx), xml);
    QVERIFY(document.originalPart(QStringLiteral("word/document.xml"), BxFileFormat::Hwpx).isEmpty());
    QCOMPARE(document.originalPackedPart(QStringLiteral("word/document.xml")).packedBytes(), part.packedBytes());
    // Parts given unpacked stay as they are, with the document's format.
    QCOMPARE(document.originalPart(QStringLiteral("word/styles.xml"), BxFileFormat::Docx), QByteArray("<w:styles/>"));
    QVERIFY(document.originalPackedPart(QStringLiteral("absent.xml")).isNull());
    QVERIFY(document.originalPart(QStringLiteral("absent.xml")).isEmpty());
}

// A part handed from one document to another, as the canvas does when it
// builds the model afresh, is shared, not unpacked or copied.
void TestBxPackedPart::documentCopiesSharePackedParts()
{
    const QByteArray xml = sectionXml(400);
    const QString name = QStringLiteral("Contents/section0.xml");
    BxDocument document;
    document.setOriginalPart(name, BxPackedPart(rawDeflate(xml), BxPackedPart::Deflated, xml.size(),
                                                referenceCrc(xml)),
                             BxFileFormat::Hwpx);
    BxDocument copy;
    for (const QString &part : document.originalPartNames())
        copy.setOriginalPart(part, document.originalPackedPart(part), document.originalPartFormat(part));
    QCOMPARE(copy.originalPackedPart(name).packedBytes().constData(),
             document.originalPackedPart(name).packedBytes().constData());
    QCOMPARE(copy.originalPart(name, BxFileFormat::Hwpx), xml);

    // A part replaced in the copy leaves the first document's alone.
    copy.setOriginalPart(name, QByteArray("<hs:sec/>"), BxFileFormat::Hwpx);
    QCOMPARE(document.originalPart(name), xml);
    QCOMPARE(copy.originalPart(name), QByteArray("<hs:sec/>"));
}

QTEST_GUILESS_MAIN(TestBxPackedPart)
#include "tst_bxpackedpart.moc"
