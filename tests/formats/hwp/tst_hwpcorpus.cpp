/*
 * Opens each .hwp file of the corpus folder with BxHwpParser and compares its paragraph texts with
 * a second decoding made here from the BodyText streams. The expected side inflates a stream if
 * needed and walks its records; the actual side walks the document's blocks, going down into table
 * cells. Both lists lose their empty strings and are sorted before the comparison, so lost, added
 * or changed text fails, but a different order does not.
 */
#include "hwptestutil.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "formats/hwp/bxcompoundfile.h"
#include "formats/hwp/bxhwpparser.h"

#include "bxcorpus.h"
#include <QDir>
#include <QFile>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Hwp;

class TestHwpCorpus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by the _data suffix and runs the second one once per row.
    void everyFileOpensWithCompleteText_data();
    void everyFileOpensWithCompleteText();
};

// zlib's own raw inflate, without the reader's helpers.
static QByteArray inflateWithZlib(const QByteArray &in)
{
    z_stream zs{};
    // Negative window bits select raw deflate, with no zlib header or checksum.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    int rc = Z_OK;
    // Ends at Z_STREAM_END or on an error; truncated input still returns what was decoded so far.
    while (rc == Z_OK) {
        char buffer[65536];
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
    }
    inflateEnd(&zs);
    return out;
}

// The text of every paragraph of a section stream: PARA_TEXT records joined
// per PARA_HEADER, with the eight-unit controls skipped (a tab control still
// gives a tab) and the single-unit controls mapped or dropped.
static QStringList paragraphTexts(const QByteArray &stream)
{
    QStringList texts;
    QString current;
    bool open = false;
    qint64 pos = 0;
    while (stream.size() - pos >= 4) {
        // The tag is in bits 0 to 9 and the byte size in bits 20 to 31: 0x00400043 gives tag 67
        // and size 4, two text units.
        const quint32 header = qFromLittleEndian<quint32>(stream.constData() + pos);
        const int tag = int(header & 0x3FF);
        qint64 size = header >> 20;
        pos += 4;
        // A size field of 0xFFF means the real size follows in its own 32-bit word.
        if (size == 0xFFF) {
            size = qFromLittleEndian<quint32>(stream.constData() + pos);
            pos += 4;
        }
        if (pos + size > stream.size())
            break;
        if (tag == 66) {
            // The next header closes a paragraph, so one without a text record still gives an
            // empty string.
            if (open)
                texts << current;
            current.clear();
            open = true;
        } else if (tag == 67) {
            for (qint64 u = 0; u + 1 < size; u += 2) {
                const quint16 unit = qFromLittleEndian<quint16>(stream.constData() + pos + u);
                if (unit >= 0x20)
                    current += QChar(unit);
                else if (unit == 10)
                    current += QChar(0x2028);
                else if (unit == 24)
                    current += QChar(0x00AD);
                else if (unit == 30)
                    current += QChar(0x00A0);
                else if (unit == 31)
                    current += QChar(0x2005);
                else if ((unit >= 1 && unit <= 9) || unit == 11 || unit == 12 || (unit >= 14 && unit <= 23)) {
                    if (unit == 9)
                        current += QLatin1Char('\t');
                    // Eight units are 16 bytes: 14 here and 2 from the loop step.
                    u += 14;
                }
            }
        }
        pos += size;
    }
    // No header follows the last paragraph, so it is added here.
    if (open)
        texts << current;
    return texts;
}

static void collect(const std::vector<std::unique_ptr<BxBlock>> &blocks, QStringList *texts)
{
    // Block types other than paragraph and table add nothing.
    for (const auto &block : blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            texts->append(static_cast<const BxParagraph *>(block.get())->plainText());
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block.get());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    collect(table->cellAt(r, c)->blocks, texts);
        }
    }
}

void TestHwpCorpus::everyFileOpensWithCompleteText_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwp"));
    const QStringList files = dir.entryList({QStringLiteral("*.hwp")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWP corpus");
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestHwpCorpus::everyFileOpensWithCompleteText()
{
    QFETCH(QString, path);
    BxHwpParser parser;
    const auto document = parser.open(path);
    QVERIFY2(document, qPrintable(parser.lastError()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    BxCompoundFile container;
    QVERIFY(container.parse(file.readAll()));
    const QByteArray header = container.readStream(QString(), QStringLiteral("FileHeader"));
    // The size test keeps at(36) in range; a shorter header counts as uncompressed.
    const bool compressed = header.size() >= 40 && (header.at(36) & 1);
    QStringList expected;
    QStringList names = container.listStorage(QStringLiteral("BodyText"));
    for (const QString &name : names) {
        const QByteArray raw = container.readStream(QStringLiteral("BodyText"), name);
        expected += paragraphTexts(compressed ? inflateWithZlib(raw) : raw);
    }
    QStringList actual;
    for (const BxSection &section : document->sections())
        collect(section.blocks, &actual);
    expected.removeAll(QString());
    actual.removeAll(QString());
    // Sorting keeps duplicates, so losing one of two equal paragraphs still fails.
    expected.sort();
    actual.sort();
    // An empty result passes only if there are no section streams or they hold no text.
    QVERIFY(!actual.isEmpty() || names.isEmpty() || expected.isEmpty());
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestHwpCorpus)
#include "tst_hwpcorpus.moc"
