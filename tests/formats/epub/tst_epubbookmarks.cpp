// A bookmark is written as one anchor, at its start, however many runs it
// covers (a document read from RTF or DOCX marks each of them): the ids of
// the book stay unique, and reading the book back finds the bookmark where
// it began, on the words of its first run. A bookmark at a point is an
// empty anchor, read back as a point.

#include "epubtestutil.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"

#include <QRegularExpression>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Epub::BxEpubParser;
using brixo::Epub::BxEpubWriter;

using HtmlTest::markedRun;

namespace {

// The words of the book before the first run carrying `name`, paragraphs
// apart joined by "|", then "[" that run's words "]"; "<none>" when no run
// carries it.
QString wordsBefore(const BxDocument &doc, const QString &name)
{
    QString words;
    bool first = true;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            if (!first)
                words += QLatin1Char('|');
            first = false;
            for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs) {
                if (run.extras->bookmarkName == name)
                    return words + u'[' + run.text + u']';
                words += run.text;
            }
        }
    }
    return QStringLiteral("<none>");
}

} // namespace

using Paragraphs = QList<QList<BxRun>>;
using Chapters = QList<Paragraphs>;
Q_DECLARE_METATYPE(Chapters)

class TestEpubBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void bookmarkIsOneAnchorAtItsStart_data();
    void bookmarkIsOneAnchorAtItsStart();
};

void TestEpubBookmarks::bookmarkIsOneAnchorAtItsStart_data()
{
    QTest::addColumn<Chapters>("chapters");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    BxRun italic = markedRun(QStringLiteral("c"), QStringLiteral("mark"));
    italic.charFormat->italic = true;
    QTest::newRow("runs in a row")
        << Chapters{{{markedRun(QStringLiteral("a ")), markedRun(QStringLiteral("b "), QStringLiteral("mark")),
                      italic, markedRun(QStringLiteral(" d"))}}}
        << QStringLiteral("mark") << QStringLiteral("a [b ]");
    QTest::newRow("across paragraphs")
        << Chapters{{{markedRun(QStringLiteral("x ")), markedRun(QStringLiteral("first"), QStringLiteral("span"))},
                     {markedRun(QStringLiteral("second"), QStringLiteral("span")), markedRun(QStringLiteral(" y"))}}}
        << QStringLiteral("span") << QStringLiteral("x [first]");
    QTest::newRow("across chapters")
        << Chapters{{{markedRun(QStringLiteral("x ")), markedRun(QStringLiteral("first"), QStringLiteral("span"))}},
                    {{markedRun(QStringLiteral("second"), QStringLiteral("span")), markedRun(QStringLiteral(" y"))}}}
        << QStringLiteral("span") << QStringLiteral("x [first]");
    QTest::newRow("link among its runs")
        << Chapters{{{markedRun(QStringLiteral("a ")), markedRun(QStringLiteral("b "), QStringLiteral("mark")),
                      markedRun(QStringLiteral("link"), QStringLiteral("mark"), QStringLiteral("https://example.com/"))}}}
        << QStringLiteral("mark") << QStringLiteral("a [b ]");
    QTest::newRow("point among the words")
        << Chapters{{{markedRun(QStringLiteral("a ")), markedRun(QString(), QStringLiteral("spot")),
                      markedRun(QStringLiteral("b"))}}}
        << QStringLiteral("spot") << QStringLiteral("a []");
}

void TestEpubBookmarks::bookmarkIsOneAnchorAtItsStart()
{
    QFETCH(Chapters, chapters);
    QFETCH(QString, name);
    QFETCH(QString, before);
    BxDocument doc;
    for (const Paragraphs &paragraphs : chapters) {
        BxSection *section = doc.addSection();
        for (const QList<BxRun> &runs : paragraphs) {
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->runs = runs;
            section->addBlock(std::move(paragraph));
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> entries;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &entries));

    // Every id of the book once, the bookmark's among them.
    static const QRegularExpression idAttribute(QStringLiteral("\\sid=\"([^\"]*)\""));
    QStringList ids;
    QString chaptersText;
    for (int i = 1; i <= chapters.size(); ++i) {
        const QString chapter = QString::fromUtf8(
            entries.value(QStringLiteral("OEBPS/chapter%1.xhtml").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(!chapter.isEmpty());
        chaptersText += chapter;
        for (auto it = idAttribute.globalMatch(chapter); it.hasNext();)
            ids << it.next().captured(1);
    }
    QVERIFY2(ids.count(name) == 1, qPrintable(chaptersText));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());

    BxEpubParser parser;
    std::optional<BxDocument> again = parser.open(path);
    QVERIFY2(again, qPrintable(parser.lastError()));
    QCOMPARE(wordsBefore(*again, name), before);
}

QTEST_GUILESS_MAIN(TestEpubBookmarks)
#include "tst_epubbookmarks.moc"
