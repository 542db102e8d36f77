// Bookmarks of an RTF file ({\*\bkmkstart}…{\*\bkmkend}) are read onto the
// words they cover and written back around them, so that a paragraph the
// user typed into keeps its bookmarks through a save and a reopen.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

namespace {

// "mark" covers "covered words" (two runs, the second in italics); "spot"
// is a point after "after".
const QString kFile = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n"
    "\\pard\\plain Before {\\*\\bkmkstart mark}covered {\\i words}{\\*\\bkmkend mark} after"
    "{\\*\\bkmkstart spot}{\\*\\bkmkend spot} end\\par\n"
    "\\pard\\plain Second\\par\n}");

BxParagraph &firstParagraph(BxDocument &doc)
{
    return static_cast<BxParagraph &>(*doc.section(0)->blocks.at(0));
}

// The words the runs named `name` hold, and the words before the first.
std::pair<QString, QString> bookmarkWords(const BxParagraph &paragraph, const QString &name)
{
    QString before;
    QString covered;
    bool met = false;
    for (const BxRun &run : paragraph.runs) {
        if (run.extras->bookmarkName == name) {
            met = true;
            covered += run.text;
        } else if (!met) {
            before += run.text;
        }
    }
    return {met ? before : QString(), covered};
}

} // namespace

class TestRtfBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void editedParagraphKeepsItsBookmarks_data();
    void editedParagraphKeepsItsBookmarks();
};

void TestRtfBookmarks::editedParagraphKeepsItsBookmarks_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("typedAmong");
    QTest::newRow("word typed before the bookmark") << 0 << QStringLiteral("Typed ") << QString();
    QTest::newRow("word typed among its words") << 1 << QString() << QStringLiteral("new ");
}

void TestRtfBookmarks::editedParagraphKeepsItsBookmarks()
{
    QFETCH(int, run);
    QFETCH(QString, typedBefore);
    QFETCH(QString, typedAmong);
    std::optional<BxDocument> doc = BxRtfParser().parse(kFile);
    QVERIFY(doc);
    BxParagraph &paragraph = firstParagraph(*doc);
    QCOMPARE(paragraph.plainText(), QStringLiteral("Before covered words after end"));
    QCOMPARE(bookmarkWords(paragraph, QStringLiteral("mark")),
             std::make_pair(QStringLiteral("Before "), QStringLiteral("covered words")));
    QCOMPARE(bookmarkWords(paragraph, QStringLiteral("spot")),
             std::make_pair(QStringLiteral("Before covered words after"), QString()));

    // The user types into the paragraph: at the start of the first run, or
    // after "covered " inside the bookmark.
    QVERIFY(run < paragraph.runs.size());
    if (!typedBefore.isEmpty())
        paragraph.runs[run].text.prepend(typedBefore);
    else
        paragraph.runs[run].text.append(typedAmong);
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(QLatin1String("{\\*\\bkmkstart mark}")), qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("{\\*\\bkmkend mark}")), qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("{\\*\\bkmkstart spot}{\\*\\bkmkend spot}")), qPrintable(saved));

    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    const BxParagraph &reopened = firstParagraph(*again);
    QCOMPARE(reopened.plainText(), typedBefore + QStringLiteral("Before covered ") + typedAmong
                                       + QStringLiteral("words after end"));
    QCOMPARE(bookmarkWords(reopened, QStringLiteral("mark")),
             std::make_pair(typedBefore + QStringLiteral("Before "),
                            QStringLiteral("covered ") + typedAmong + QStringLiteral("words")));
    QCOMPARE(bookmarkWords(reopened, QStringLiteral("spot")),
             std::make_pair(typedBefore + QStringLiteral("Before covered ") + typedAmong + QStringLiteral("words after"),
                            QString()));
}

QTEST_GUILESS_MAIN(TestRtfBookmarks)
#include "tst_rtfbookmarks.moc"
