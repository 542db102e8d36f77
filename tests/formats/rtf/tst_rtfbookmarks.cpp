// Bookmarks of an RTF file ({\*\bkmkstart}…{\*\bkmkend}) are read onto the
// words they cover and written back around them, so that a paragraph the
// user typed into keeps its bookmarks through a save and a reopen: across
// paragraphs, nested, overlapping and begun at one spot, each with its own
// range and one start and one end in the saved file. A HYPERLINK field's \l
// is a link to a bookmark.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include "bxgrowth.h"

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

// The words a bookmark covers, read from the file as RTF defines it: from
// the first run of the body carrying its name to the last, "|" where a
// paragraph ends; "<none>" when no run carries it.
QString coveredWords(const BxDocument &doc, const QString &name)
{
    QList<std::pair<int, const BxRun *>> runs;
    const auto &blocks = doc.section(0)->blocks;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks.at(b)->type() != BxBlockType::Paragraph)
            continue;
        for (const BxRun &run : static_cast<const BxParagraph &>(*blocks.at(b)).runs)
            runs.append({int(b), &run});
    }
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs.at(i).second->extras->bookmarkName == name) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return QStringLiteral("<none>");
    QString words;
    for (qsizetype i = first; i <= last; ++i) {
        if (i > first && runs.at(i).first != runs.at(i - 1).first)
            words += QLatin1Char('|');
        words += runs.at(i).second->text;
    }
    return words;
}

// Checks that `saved` starts and ends each bookmark once, the start first.
bool startsAndEndsOnce(const QString &saved, const QStringList &names, QString *why)
{
    for (const QString &name : names) {
        const QString start = QStringLiteral("{\\*\\bkmkstart ") + name + QLatin1Char('}');
        const QString end = QStringLiteral("{\\*\\bkmkend ") + name + QLatin1Char('}');
        if (saved.count(start) != 1 || saved.count(end) != 1 || saved.indexOf(start) > saved.indexOf(end)) {
            *why = QStringLiteral("%1: %2 starts, %3 ends in\n%4")
                       .arg(name)
                       .arg(saved.count(start))
                       .arg(saved.count(end))
                       .arg(saved);
            return false;
        }
    }
    return true;
}

QString fileWithBody(const QString &body)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n") + body
           + QStringLiteral("\n}");
}

} // namespace

class TestRtfBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void editedParagraphKeepsItsBookmarks_data();
    void editedParagraphKeepsItsBookmarks();
    void bookmarkAcrossParagraphsKeepsItsRange_data();
    void bookmarkAcrossParagraphsKeepsItsRange();
    void eachBookmarkKeepsItsOwnRange_data();
    void eachBookmarkKeepsItsOwnRange();
    void hyperlinkToABookmarkIsAnInternalLink_data();
    void hyperlinkToABookmarkIsAnInternalLink();
    void manyBookmarksTakeLinearWork();
    void headerAndFooterKeepTheirBookmarks_data();
    void headerAndFooterKeepTheirBookmarks();
    void bookmarksSharingANameStayApart_data();
    void bookmarksSharingANameStayApart();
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

void TestRtfBookmarks::bookmarkAcrossParagraphsKeepsItsRange_data()
{
    QTest::addColumn<bool>("typeInFirst");
    QTest::addColumn<bool>("typeInSecond");
    QTest::newRow("saved as read") << false << false;
    QTest::newRow("first paragraph typed into") << true << false;
    QTest::newRow("second paragraph typed into") << false << true;
    QTest::newRow("both typed into") << true << true;
}

void TestRtfBookmarks::bookmarkAcrossParagraphsKeepsItsRange()
{
    QFETCH(bool, typeInFirst);
    QFETCH(bool, typeInSecond);
    // "span" begins in the first paragraph and ends in the second, as Word
    // writes a bookmark over a paragraph's end.
    const QString file = fileWithBody(QStringLiteral(
        "\\pard\\plain One {\\*\\bkmkstart span}first words\\par\n"
        "\\pard\\plain second{\\*\\bkmkend span} words\\par\n"
        "\\pard\\plain Third\\par"));
    std::optional<BxDocument> doc = BxRtfParser().parse(file);
    QVERIFY(doc);
    QCOMPARE(coveredWords(*doc, QStringLiteral("span")), QStringLiteral("first words|second"));

    // Typed outside the bookmark: at the first paragraph's start, at the
    // second's end.
    if (typeInFirst)
        static_cast<BxParagraph &>(*doc->section(0)->blocks.at(0)).runs.first().text.prepend(QStringLiteral("Typed "));
    if (typeInSecond)
        static_cast<BxParagraph &>(*doc->section(0)->blocks.at(1)).runs.last().text.append(QStringLiteral(" typed"));
    doc->setModified(typeInFirst || typeInSecond);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QString why;
    QVERIFY2(startsAndEndsOnce(saved, {QStringLiteral("span")}, &why), qPrintable(why));

    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(coveredWords(*again, QStringLiteral("span")), QStringLiteral("first words|second"));
}

void TestRtfBookmarks::eachBookmarkKeepsItsOwnRange_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("covered");
    QTest::newRow("nested") << QStringLiteral(
        "a {\\*\\bkmkstart outer}b {\\*\\bkmkstart inner}c{\\*\\bkmkend inner} d{\\*\\bkmkend outer} e")
                            << QStringList{QStringLiteral("outer"), QStringLiteral("inner")}
                            << QStringList{QStringLiteral("b c d"), QStringLiteral("c")};
    QTest::newRow("overlapping") << QStringLiteral(
        "a {\\*\\bkmkstart one}b {\\*\\bkmkstart two}c{\\*\\bkmkend one} d{\\*\\bkmkend two} e")
                                 << QStringList{QStringLiteral("one"), QStringLiteral("two")}
                                 << QStringList{QStringLiteral("b c"), QStringLiteral("c d")};
    QTest::newRow("begun at one spot") << QStringLiteral(
        "a {\\*\\bkmkstart first}{\\*\\bkmkstart second}b{\\*\\bkmkend second} c{\\*\\bkmkend first} d")
                                       << QStringList{QStringLiteral("first"), QStringLiteral("second")}
                                       << QStringList{QStringLiteral("b c"), QStringLiteral("b")};
    QTest::newRow("begun and ended at one spot") << QStringLiteral(
        "a {\\*\\bkmkstart first}{\\*\\bkmkstart second}b c{\\*\\bkmkend second}{\\*\\bkmkend first} d")
                                                 << QStringList{QStringLiteral("first"), QStringLiteral("second")}
                                                 << QStringList{QStringLiteral("b c"), QStringLiteral("b c")};
    QTest::newRow("point before a range") << QStringLiteral(
        "a {\\*\\bkmkstart spot}{\\*\\bkmkend spot}{\\*\\bkmkstart range}b{\\*\\bkmkend range} c")
                                          << QStringList{QStringLiteral("spot"), QStringLiteral("range")}
                                          << QStringList{QString(), QStringLiteral("b")};
}

void TestRtfBookmarks::eachBookmarkKeepsItsOwnRange()
{
    QFETCH(QString, paragraph);
    QFETCH(QStringList, names);
    QFETCH(QStringList, covered);
    std::optional<BxDocument> doc =
        BxRtfParser().parse(fileWithBody(QStringLiteral("\\pard\\plain ") + paragraph + QStringLiteral("\\par")));
    QVERIFY(doc);
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(coveredWords(*doc, names.at(i)), covered.at(i));

    // The user types at the paragraph's start, before every bookmark.
    firstParagraph(*doc).runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QString why;
    QVERIFY2(startsAndEndsOnce(saved, names, &why), qPrintable(why));

    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(firstParagraph(*again).plainText().left(8), QStringLiteral("Typed a "));
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(coveredWords(*again, names.at(i)), covered.at(i));
}

void TestRtfBookmarks::hyperlinkToABookmarkIsAnInternalLink_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("linkUrl");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("savedInstruction");
    // Word's way of linking to a bookmark of the same document.
    QTest::newRow("bookmark of this document")
        << QStringLiteral("{ HYPERLINK  \\\\l \"bookmark_1\" }") << QStringLiteral("#bookmark_1")
        << QStringLiteral("bookmark_1") << QStringLiteral("HYPERLINK  \\\\l \"bookmark_1\" }");
    QTest::newRow("switch against its name")
        << QStringLiteral("HYPERLINK \\\\l\"bookmark_1\"") << QStringLiteral("#bookmark_1")
        << QStringLiteral("bookmark_1") << QStringLiteral("HYPERLINK \\\\l\"bookmark_1\"}");
    // \l beside a target is a place in that target.
    QTest::newRow("place in another document")
        << QStringLiteral("HYPERLINK \"https://example.com/page\" \\\\l \"part\"")
        << QStringLiteral("https://example.com/page#part") << QString()
        << QStringLiteral("HYPERLINK \"https://example.com/page\" \\\\l \"part\"}");
}

void TestRtfBookmarks::hyperlinkToABookmarkIsAnInternalLink()
{
    QFETCH(QString, instruction);
    QFETCH(QString, linkUrl);
    QFETCH(QString, bookmark);
    QFETCH(QString, savedInstruction);
    const QString file = fileWithBody(QStringLiteral("\\pard\n{\\*\\bkmkstart bookmark_1}Bookmark_1"
                                                     "{\\*\\bkmkend bookmark_1}\n\\par\n\\pard\n"
                                                     "{\\field{\\*\\fldinst ")
                                      + instruction + QStringLiteral("}{\\fldrslt{click me}}}\n\\par"));
    const auto linkRun = [](const BxDocument &doc) -> const BxRun * {
        for (const BxRun &run : static_cast<const BxParagraph &>(*doc.section(0)->blocks.at(1)).runs) {
            if (run.text.endsWith(QLatin1String("click me")))
                return &run;
        }
        return nullptr;
    };
    std::optional<BxDocument> doc = BxRtfParser().parse(file);
    QVERIFY(doc);
    const BxRun *link = linkRun(*doc);
    QVERIFY(link);
    QCOMPARE(link->extras->linkUrl, linkUrl);
    QCOMPARE(link->extras->linkBookmarkName, bookmark);
    QCOMPARE(link->extras->linkTargetType, bookmark.isEmpty() ? 0 : 4);

    // The user types into the link's paragraph, which is written anew; the
    // link's instruction stands as the file wrote it.
    static_cast<BxParagraph &>(*doc->section(0)->blocks.at(1)).runs.first().text.prepend(QStringLiteral("Go "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(savedInstruction), qPrintable(saved));

    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    link = linkRun(*again);
    QVERIFY(link);
    QCOMPARE(link->text, QStringLiteral("Go click me"));
    QCOMPARE(link->extras->linkUrl, linkUrl);
    QCOMPARE(link->extras->linkBookmarkName, bookmark);
    QCOMPARE(coveredWords(*again, QStringLiteral("bookmark_1")), QStringLiteral("Bookmark_1"));
}

void TestRtfBookmarks::manyBookmarksTakeLinearWork()
{
    // n bookmarks begun one inside the other in one paragraph and ended in
    // another order (every second one first), as a hostile file may: read and
    // written, they must not cost their number squared.
    const auto step = [](int n) {
        QString body = QStringLiteral("\\pard\\plain ");
        for (int i = 0; i < n; ++i)
            body += QStringLiteral("{\\*\\bkmkstart b%1}x").arg(i);
        for (int parity = 0; parity < 2; ++parity) {
            for (int i = parity; i < n; i += 2)
                body += QStringLiteral("y{\\*\\bkmkend b%1}").arg(i);
        }
        const QString file = fileWithBody(body + QStringLiteral("\\par"));
        return BxGrowth::nanoseconds([&] {
            std::optional<BxDocument> doc = BxRtfParser().parse(file);
            QVERIFY(doc);
            firstParagraph(*doc).runs.first().text.prepend(QStringLiteral("Typed "));
            doc->setModified(true);
            QVERIFY(!BxRtfWriter().toRtf(*doc).isEmpty());
        });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 4000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

// The words the runs of a header or footer carrying `name` hold, "|" where a
// paragraph ends between them.
QString storyCovered(const std::vector<std::unique_ptr<BxBlock>> &story, const QString &name)
{
    QStringList paragraphs;
    for (const auto &block : story) {
        if (!block || block->type() != BxBlockType::Paragraph)
            continue;
        QString words;
        for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs)
            if (run.extras->bookmarkName == name)
                words += run.text;
        if (!words.isEmpty() || !paragraphs.isEmpty())
            paragraphs << words;
    }
    while (!paragraphs.isEmpty() && paragraphs.constLast().isEmpty())
        paragraphs.removeLast();
    return paragraphs.join(QLatin1Char('|'));
}

// A header or footer keeps its bookmarks through a save of the typed-into
// body: one start and one end each, inside its group, around the words
// they covered.
void TestRtfBookmarks::headerAndFooterKeepTheirBookmarks_data()
{
    QTest::addColumn<QString>("story");   // the header or footer group
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("covered"); // read as RTF defines it
    QTest::newRow("around a word") << QStringLiteral("{\\header\\pard Page {\\*\\bkmkstart hb}Head{\\*\\bkmkend hb} end\\par}")
                                   << QStringLiteral("hb") << QStringLiteral("Head");
    QTest::newRow("across paragraphs")
        << QStringLiteral("{\\footer\\pard {\\*\\bkmkstart two}One\\par\\pard Two{\\*\\bkmkend two}\\par}")
        << QStringLiteral("two") << QStringLiteral("One|Two");
    QTest::newRow("a point") << QStringLiteral("{\\headerf\\pard Foot{\\*\\bkmkstart pt}{\\*\\bkmkend pt} after\\par}")
                             << QStringLiteral("pt") << QString();
}

void TestRtfBookmarks::headerAndFooterKeepTheirBookmarks()
{
    QFETCH(QString, story);
    QFETCH(QString, name);
    QFETCH(QString, covered);
    const QString file = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\titlepg\n") + story
                         + QStringLiteral("\n\\pard\\plain Body\\par\n}");
    auto doc = BxRtfParser().parse(file);
    QVERIFY(doc);
    const auto storyOf = [](const BxDocument &d) -> const std::vector<std::unique_ptr<BxBlock>> & {
        const BxSection &s = *d.section(0);
        return !s.header.empty() ? s.header : !s.footer.empty() ? s.footer : s.firstPageHeader;
    };
    QCOMPARE(storyCovered(storyOf(*doc), name), covered);
    firstParagraph(*doc).runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const qsizetype bodyAt = saved.indexOf(QLatin1String("Typed "));
    QVERIFY2(bodyAt > 0, qPrintable(saved));
    const QString start = QStringLiteral("{\\*\\bkmkstart ") + name + QLatin1Char('}');
    const QString end = QStringLiteral("{\\*\\bkmkend ") + name + QLatin1Char('}');
    QVERIFY2(saved.count(start) == 1 && saved.count(end) == 1, qPrintable(saved));
    QVERIFY2(saved.indexOf(start) < saved.indexOf(end) && saved.indexOf(end) < bodyAt, qPrintable(saved));
    auto again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(storyCovered(storyOf(*again), name), covered);
    // A point stays a point, where it stood.
    if (covered.isEmpty())
        QVERIFY2(saved.contains(QStringLiteral("Foot}") + start + end), qPrintable(saved));
}

// Two bookmarks of one name (a file may have them) stay two through a save,
// each around its own words: merged, the one would cover the words between.
void TestRtfBookmarks::bookmarksSharingANameStayApart_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("in one paragraph") << QStringLiteral(
        "\\pard\\plain {\\*\\bkmkstart dup}One{\\*\\bkmkend dup} mid {\\*\\bkmkstart dup}Two{\\*\\bkmkend dup} end\\par\n");
    QTest::newRow("in two paragraphs") << QStringLiteral(
        "\\pard\\plain Lead {\\*\\bkmkstart dup}One{\\*\\bkmkend dup} mid\\par\n"
        "\\pard\\plain Next {\\*\\bkmkstart dup}Two{\\*\\bkmkend dup} end\\par\n");
    QTest::newRow("a point, then a range") << QStringLiteral(
        "\\pard\\plain Lead {\\*\\bkmkstart dup}{\\*\\bkmkend dup}mid {\\*\\bkmkstart dup}Two{\\*\\bkmkend dup} end\\par\n");
}

void TestRtfBookmarks::bookmarksSharingANameStayApart()
{
    QFETCH(QString, body);
    auto doc = BxRtfParser().parse(
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n") + body + QLatin1Char('}'));
    QVERIFY(doc);
    // The words each bookmark covers, in the file as read and as saved.
    const auto covered = [](const QString &rtf) {
        static const QRegularExpression range(
            QStringLiteral("\\{\\\\\\*\\\\bkmkstart dup\\}(.*?)\\{\\\\\\*\\\\bkmkend dup\\}"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression words(QStringLiteral("\\\\[a-z]+-?\\d* ?|[{}\\n]"));
        QStringList ranges;
        for (auto it = range.globalMatch(rtf); it.hasNext();)
            ranges << it.next().captured(1).remove(words).trimmed();
        return ranges;
    };
    const QString source = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n") + body;
    BxParagraph &first = firstParagraph(*doc);
    first.runs.last().text.append(QStringLiteral(" Typed"));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(QLatin1String(" Typed")), qPrintable(saved));
    QCOMPARE(saved.count(QLatin1String("\\bkmkstart dup}")), 2);
    QCOMPARE(saved.count(QLatin1String("\\bkmkend dup}")), 2);
    QCOMPARE(covered(saved), covered(source));
    // And so again once reopened and saved.
    auto again = BxRtfParser().parse(saved);
    QVERIFY(again);
    firstParagraph(*again).runs.last().text.append(QStringLiteral(" More"));
    again->setModified(true);
    QCOMPARE(covered(BxRtfWriter().toRtf(*again)), covered(source));
}

QTEST_GUILESS_MAIN(TestRtfBookmarks)
#include "tst_rtfbookmarks.moc"
