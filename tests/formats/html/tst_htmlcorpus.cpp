#include "htmltestutil.h"

#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"
#include "formats/hwpx/bxhwpxparser.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;
using namespace HtmlTest;

class TestHtmlCorpus : public QObject
{
    Q_OBJECT

private slots:
    void hwpxRoundTrip_data();
    void hwpxRoundTrip();
};

void TestHtmlCorpus::hwpxRoundTrip_data()
{
    BxCorpus::addRows("hwpx", QStringLiteral("*.hwpx"), "no HWPX corpus");
}

// Every HWPX document written as HTML reads back with the same words. What
// the HTML form leaves out by design is not compared: code blocks inside
// table cells, blocks other than paragraphs in headers and footers.
void TestHtmlCorpus::hwpxRoundTrip()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser hwpx;
    const std::optional<BxDocument> source = hwpx.open(path);
    QVERIFY2(source, qPrintable(hwpx.lastError()));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.html"));
    brixo::Html::BxHtmlWriter writer;
    QVERIFY2(writer.write(*source, out), qPrintable(writer.lastError()));
    brixo::Html::BxHtmlParser parser;
    const std::optional<BxDocument> back = parser.parseFile(out);
    QVERIFY2(back, qPrintable(parser.lastError()));
    compareReadBack(*back, *source);
}

QTEST_GUILESS_MAIN(TestHtmlCorpus)
#include "tst_htmlcorpus.moc"
