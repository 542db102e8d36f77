/*
 * Runs the EPUB writer and parser over corpora of files, with the rows added through BxCorpus and
 * the file's path as each row's data. One test turns an HWPX document into EPUB, checks the
 * package and compares what is read back with the source. The other opens a finished book and
 * compares its words with those gathered straight from the chapter files by a plain XML reader.
 */
#include "epubtestutil.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/hwpx/bxhwpxparser.h"

#include <QtTest>

using namespace brixo::Doc;
using brixo::Epub::BxEpubParser;
using namespace HtmlTest;
using namespace EpubTest;

class TestEpubCorpus : public QObject
{
    Q_OBJECT

private slots:
    void hwpxRoundTrip_data();
    void hwpxRoundTrip();
    void booksOpenWithAllText_data();
    void booksOpenWithAllText();
};

void TestEpubCorpus::hwpxRoundTrip_data()
{
    BxCorpus::addRows("hwpx", QStringLiteral("*.hwpx"), "no HWPX corpus");
}

// Every HWPX document written as EPUB passes the structural check and reads
// back with the same words and page margins. Left out by design: code blocks
// inside table cells and blocks other than paragraphs in headers and footers.
void TestEpubCorpus::hwpxRoundTrip()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser hwpx;
    const std::optional<BxDocument> source = hwpx.open(path);
    QVERIFY2(source, qPrintable(hwpx.lastError()));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.epub"));
    brixo::Epub::BxEpubWriter writer;
    QVERIFY2(writer.write(*source, out), qPrintable(writer.lastError()));
    // The writer must give one spine item per section, as checkStructure compares the two counts.
    const QString problem = checkStructure(out, source->sectionCount());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    BxEpubParser parser;
    const std::optional<BxDocument> back = parser.open(out);
    QVERIFY2(back, qPrintable(parser.lastError()));
    compareReadBack(*back, *source);
}

void TestEpubCorpus::booksOpenWithAllText_data()
{
    BxCorpus::addRows("epub", QStringLiteral("*.epub"), "no EPUB corpus");
}

// Every book opens, and the words of its chapters' bodies (outside scripts
// and style sheets) are the words of the document, in order.
void TestEpubCorpus::booksOpenWithAllText()
{
    QFETCH(QString, path);
    BxEpubParser parser;
    const std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));

    QTemporaryDir dir;
    // The chapters are read from disk below, so the book is unpacked beside the parser's own
    // reading of it.
    QVERIFY(extractZip(path, dir.path()));
    const QString opf = BxEpubParser::readContainer(dir.path());
    const QStringList chapters = BxEpubParser::readSpine(opf, QFileInfo(opf).absolutePath());
    QCOMPARE(doc->sectionCount(), chapters.size());
    QStringList expected;
    for (const QString &chapter : chapters) {
        QXmlStreamReader reader(readFile(chapter));
        bool inBody = false;
        // A count, not a flag, so that text stays left out until the outermost skipped element has
        // ended.
        int skipped = 0;
        QString text;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (reader.name() == QLatin1String("body"))
                    inBody = true;
                if (reader.name() == QLatin1String("script") || reader.name() == QLatin1String("style"))
                    ++skipped;
                // A space at each tag keeps the texts of neighbouring elements apart:
                // "<p>a</p><p>b</p>" gives "a" and "b".
                text += QLatin1Char(' ');
            } else if (token == QXmlStreamReader::EndElement) {
                if (reader.name() == QLatin1String("script") || reader.name() == QLatin1String("style"))
                    --skipped;
                text += QLatin1Char(' ');
            } else if (token == QXmlStreamReader::Characters && inBody && skipped == 0) {
                text += reader.text();
            }
        }
        expected += text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    const QStringList actual = documentWords(*doc);
    // The spaces are taken out of both sides, since a tag inside a word splits it here:
    // "sty<b>led</b>" is gathered as "sty led" but may be one word in the document. What is
    // compared is the letters and their order.
    QCOMPARE(actual.join(QLatin1Char(' ')).remove(QLatin1Char(' ')), expected.join(QLatin1Char(' ')).remove(QLatin1Char(' ')));
}

QTEST_GUILESS_MAIN(TestEpubCorpus)
#include "tst_epubcorpus.moc"
