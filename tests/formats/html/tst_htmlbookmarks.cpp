// A bookmark is written as one anchor, at its start, however many runs it
// covers (a document read from RTF or DOCX marks each of them): the ids of
// the page stay unique, and reading the page back finds the bookmark where
// it began. A bookmark at a point is an empty anchor, read back as a point.

#include "htmltestutil.h"

#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"

#include <QRegularExpression>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Html::BxHtmlParser;
using brixo::Html::BxHtmlWriter;

using HtmlTest::markedRun;

namespace {

// The words of the body before the first run carrying `name`, paragraphs
// apart joined by "|"; "<none>" when no run carries it.
QString wordsBefore(const BxDocument &doc, const QString &name)
{
    QString words;
    const auto &blocks = doc.section(0)->blocks;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks.at(b)->type() != BxBlockType::Paragraph)
            continue;
        if (b > 0)
            words += QLatin1Char('|');
        for (const BxRun &run : static_cast<const BxParagraph &>(*blocks.at(b)).runs) {
            if (run.extras->bookmarkName == name)
                return words;
            words += run.text;
        }
    }
    return QStringLiteral("<none>");
}

} // namespace

using Paragraphs = QList<QList<BxRun>>;
Q_DECLARE_METATYPE(Paragraphs)

class TestHtmlBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void bookmarkIsOneAnchorAtItsStart_data();
    void bookmarkIsOneAnchorAtItsStart();
};

void TestHtmlBookmarks::bookmarkIsOneAnchorAtItsStart_data()
{
    QTest::addColumn<Paragraphs>("paragraphs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    BxRun italic = markedRun(QStringLiteral("c"), QStringLiteral("mark"));
    italic.charFormat->italic = true;
    QTest::newRow("runs in a row")
        << Paragraphs{{markedRun(QStringLiteral("a ")), markedRun(QStringLiteral("b "), QStringLiteral("mark")),
                       italic, markedRun(QStringLiteral(" d"))}}
        << QStringLiteral("mark") << QStringLiteral("a ");
    QTest::newRow("across paragraphs")
        << Paragraphs{{markedRun(QStringLiteral("x ")), markedRun(QStringLiteral("first"), QStringLiteral("span"))},
                      {markedRun(QStringLiteral("second"), QStringLiteral("span")), markedRun(QStringLiteral(" y"))}}
        << QStringLiteral("span") << QStringLiteral("x ");
    QTest::newRow("link among its runs")
        << Paragraphs{{markedRun(QStringLiteral("a ")), markedRun(QStringLiteral("b "), QStringLiteral("mark")),
                       markedRun(QStringLiteral("link"), QStringLiteral("mark"), QStringLiteral("https://example.com/"))}}
        << QStringLiteral("mark") << QStringLiteral("a ");
    QTest::newRow("point among the words")
        << Paragraphs{{markedRun(QStringLiteral("a ")), markedRun(QString(), QStringLiteral("spot")),
                       markedRun(QStringLiteral("b"))}}
        << QStringLiteral("spot") << QStringLiteral("a ");
}

void TestHtmlBookmarks::bookmarkIsOneAnchorAtItsStart()
{
    QFETCH(Paragraphs, paragraphs);
    QFETCH(QString, name);
    QFETCH(QString, before);
    BxDocument doc;
    BxSection *section = doc.addSection();
    for (const QList<BxRun> &runs : paragraphs) {
        auto paragraph = std::make_unique<BxParagraph>();
        paragraph->runs = runs;
        section->addBlock(std::move(paragraph));
    }
    const QString html = BxHtmlWriter().toHtml(doc);

    // Every id of the page once, the bookmark's among them.
    static const QRegularExpression idAttribute(QStringLiteral("\\sid=\"([^\"]*)\""));
    QStringList ids;
    for (auto it = idAttribute.globalMatch(html); it.hasNext();)
        ids << it.next().captured(1);
    QVERIFY2(ids.count(name) == 1, qPrintable(html));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());

    std::optional<BxDocument> again = BxHtmlParser().parse(html);
    QVERIFY(again);
    QCOMPARE(wordsBefore(*again, name), before);
}

QTEST_GUILESS_MAIN(TestHtmlBookmarks)
#include "tst_htmlbookmarks.moc"
