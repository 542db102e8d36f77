// A document read from RTF and saved as RTF keeps the file's header groups:
// the font table, the stylesheet and the information group stand as the
// file wrote them, but where the user changed what they describe.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

namespace {

// The header groups of a file as Word writes them, each a piece of the
// fixtures below.
const QString kFonts = QStringLiteral(
    "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f4\\fbidi \\fnil\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}Helvetica;}\n"
    "{\\fhiminor\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}");
const QString kStyles = QStringLiteral(
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\fs24\\lang1033 \\snext0 \\sqformat \\spriority0 Normal;}"
    "{\\*\\cs10 \\additive \\ssemihidden \\sunhideused \\spriority1 Default Paragraph Font;}{\\*\n"
    "\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108 \\ql \\li0\\fs24 \\snext11 \\ssemihidden \\sunhideused Normal Table;}"
    "{\\s15\\ql \\li0\\fs20 \\sbasedon0 \\snext15 Body Text;}}");
const QString kInfo = QStringLiteral(
    "{\\info{\\title The title}{\\operator John MacFarlane}{\\creatim\\yr2021\\mo8\\dy4\\hr17\\min1}"
    "{\\revtim\\yr2021\\mo8\\dy4\\hr17\\min2}{\\version2}{\\edmins1}{\\nofpages1}{\\nofwords21}"
    "{\\nofchars120}{\\*\\company Acme}{\\vern6543}}");

// The document's formatting, as Word writes it before the first section.
const QString kDocumentWords = QStringLiteral("\\widowctrl\\ftnbj\\aenddoc\\viewkind1\\viewscale100 ");

QString wordFile(const QString &body, const QString &styles = kStyles)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff4") + kFonts + QLatin1Char('\n') + styles
           + QLatin1Char('\n') + kInfo + QLatin1Char('\n') + kDocumentWords + body + QLatin1Char('}');
}

std::optional<BxDocument> read(const QString &rtf)
{
    return BxRtfParser().parse(rtf);
}

BxParagraph *paragraphAt(BxDocument &doc, int index)
{
    int seen = 0;
    for (const auto &block : doc.sections().front().blocks) {
        if (block->type() == BxBlockType::Paragraph && seen++ == index)
            return static_cast<BxParagraph *>(block.get());
    }
    return nullptr;
}

// The paragraph words written before the text `text`.
QString paragraphWordsBefore(const QString &saved, const QString &text)
{
    const qsizetype at = saved.indexOf(text);
    if (at < 0)
        return {};
    const qsizetype pard = saved.lastIndexOf(QLatin1String("\\pard"), at);
    return pard < 0 ? QString() : saved.mid(pard, at - pard);
}

} // namespace

class TestRtfKeptHeader : public QObject
{
    Q_OBJECT

private slots:
    void headerGroupsAreWrittenAsRead_data();
    void headerGroupsAreWrittenAsRead();
    void paragraphsKeepTheirStyles();
    void appliedHeadingTakesTheFileStyle_data();
    void appliedHeadingTakesTheFileStyle();
    void newFontGetsANewNumber();
    void changedInformationIsWrittenAnew();
    void documentDestinationsAreWrittenBack();
    void colourTableIsWrittenAsRead();
    void countsFollowTheEdit_data();
    void countsFollowTheEdit();
    void wordSettingsAreKept_data();
    void wordSettingsAreKept();
    void unstatedPaperIsLetter_data();
    void unstatedPaperIsLetter();
    void unstatedMarginsStayUnstated_data();
    void unstatedMarginsStayUnstated();
    void unicodeSkipIsKept_data();
    void unicodeSkipIsKept();
    void headKeepsTheFilesOrder_data();
    void headKeepsTheFilesOrder();
    void headKeepsTheFilesLineBreaks_data();
    void headKeepsTheFilesLineBreaks();
};

// Typed into, the document is saved with each header group of the source
// text standing in the saved text as it stood in the source.
void TestRtfKeptHeader::headerGroupsAreWrittenAsRead_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("font table") << kFonts;
    QTest::newRow("stylesheet") << kStyles;
    QTest::newRow("default font and code page") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff4");
    QTest::newRow("document formatting") << kDocumentWords;
    for (const char *entry : {"{\\operator John MacFarlane}", "{\\creatim\\yr2021\\mo8\\dy4\\hr17\\min1}",
                              "{\\version2}", "{\\edmins1}", "{\\nofpages1}", "{\\*\\company Acme}",
                              "{\\vern6543}", "{\\title The title}"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

void TestRtfKeptHeader::headerGroupsAreWrittenAsRead()
{
    QFETCH(QString, group);
    auto doc = read(wordFile(QStringLiteral("\\pard\\plain \\f4\\fs24 Words.\\par")));
    QVERIFY(doc);
    BxParagraph *p = paragraphAt(*doc, 0);
    QVERIFY(p && !p->runs.isEmpty());
    p->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(group), qPrintable(saved));
    // The words are written in the file's own font number.
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("\\\\f4[^{}]* Typed Words"))), qPrintable(saved));
}

// A paragraph is written with the style number it was read with; the file's
// heading style is read as a heading of its level.
void TestRtfKeptHeader::paragraphsKeepTheirStyles()
{
    const QString styles = kStyles.chopped(1) + QStringLiteral("{\\s1\\ql\\outlinelevel0\\b\\fs32 heading 1;}}");
    auto doc = read(wordFile(QStringLiteral("\\pard\\plain \\s15\\ql\\fs20 Body words.\\par"
                                            "\\pard\\plain \\s1\\ql\\outlinelevel0\\b\\fs32 Head words\\par"),
                             styles));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->paraFormat->outlineLevel, -1);
    QCOMPARE(paragraphAt(*doc, 1)->paraFormat->outlineLevel, 1);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(paragraphWordsBefore(saved, QStringLiteral("Body words.")).contains(QRegularExpression(QStringLiteral("\\\\s15(?!\\d)"))),
             qPrintable(saved));
    QVERIFY2(paragraphWordsBefore(saved, QStringLiteral("Head words")).contains(QRegularExpression(QStringLiteral("\\\\s1(?!\\d)"))),
             qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 1)->paraFormat->outlineLevel, 1);
}

// A paragraph the user makes a heading is written in the file's style of
// that level; a file without one gains ours under a number it does not use,
// its own styles all kept.
void TestRtfKeptHeader::appliedHeadingTakesTheFileStyle_data()
{
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("styleWord");
    QTest::addColumn<QString>("added");
    QTest::newRow("file style by name")
        << kStyles.chopped(1) + QStringLiteral("{\\s7\\ql\\b\\fs32 heading 2;}}") << QStringLiteral("\\s7")
        << QString();
    QTest::newRow("file style by outline level")
        << kStyles.chopped(1) + QStringLiteral("{\\s3\\ql\\outlinelevel1\\b\\fs32 Titel 2;}}")
        << QStringLiteral("\\s3") << QString();
    QTest::newRow("file has none") << kStyles << QStringLiteral("\\s16")
                                   << QStringLiteral("{\\s16\\outlinelevel1\\b\\fs26 Heading 2;}");
}

void TestRtfKeptHeader::appliedHeadingTakesTheFileStyle()
{
    QFETCH(QString, styles);
    QFETCH(QString, styleWord);
    QFETCH(QString, added);
    auto doc = read(wordFile(QStringLiteral("\\pard\\plain \\s15 Made a heading\\par\\pard\\plain \\s15 Plain words\\par"),
                             styles));
    QVERIFY(doc);
    paragraphAt(*doc, 0)->paraFormat->outlineLevel = 2;
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QString words = paragraphWordsBefore(saved, QStringLiteral("Made a heading"));
    QVERIFY2(words.contains(QRegularExpression(QRegularExpression::escape(styleWord) + QStringLiteral("(?!\\d)"))),
             qPrintable(words));
    QVERIFY2(paragraphWordsBefore(saved, QStringLiteral("Plain words")).contains(QLatin1String("\\s15")), qPrintable(saved));
    QVERIFY2(saved.contains(styles.chopped(1)), qPrintable(saved));
    if (!added.isEmpty())
        QVERIFY2(saved.contains(added), qPrintable(saved));
    else
        QVERIFY2(!saved.contains(QLatin1String("Heading 2;")), qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 0)->paraFormat->outlineLevel, 2);
    QCOMPARE(paragraphAt(*again, 1)->paraFormat->outlineLevel, -1);
}

// A font the file's table does not hold is added after its entries with a
// number of its own; the file's entries keep theirs.
void TestRtfKeptHeader::newFontGetsANewNumber()
{
    auto doc = read(wordFile(QStringLiteral("\\pard\\plain \\f31506 Calibri words \\f0 Times words\\par")));
    QVERIFY(doc);
    BxParagraph *p = paragraphAt(*doc, 0);
    QVERIFY(p && p->runs.size() == 2);
    p->runs[1].charFormat->fontFamily = QStringLiteral("Courier New");
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(kFonts.chopped(1) + QStringLiteral("{\\f31507 Courier New;}}")), qPrintable(saved));
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("\\\\f31506[^{}]* Calibri words"))), qPrintable(saved));
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("\\\\f31507[^{}]* Times words"))), qPrintable(saved));
}

// The entries the user can change are written with their new values, and
// an edited document's revision time is the save's; the rest stand as read.
void TestRtfKeptHeader::changedInformationIsWrittenAnew()
{
    auto doc = read(wordFile(QStringLiteral("\\pard Words.\\par")));
    QVERIFY(doc);
    BxDocumentMetadata meta = doc->metadata();
    QCOMPARE(meta.title, QStringLiteral("The title"));
    meta.title = QStringLiteral("New title");
    meta.author = QStringLiteral("Someone");
    doc->setMetadata(meta);
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(QLatin1String("{\\title New title}")), qPrintable(saved));
    QVERIFY2(!saved.contains(QLatin1String("The title")), qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("{\\author Someone}")), qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("{\\operator John MacFarlane}")), qPrintable(saved));
    QVERIFY2(!saved.contains(QLatin1String("{\\revtim\\yr2021\\mo8\\dy4\\hr17\\min2}")), qPrintable(saved));
    QVERIFY2(saved.contains(QStringLiteral("{\\revtim\\yr%1").arg(QDate::currentDate().year())), qPrintable(saved));
}

// The document's own destinations the model does not hold (revision ids,
// defaults, theme, data store) are written back where they stood: before
// the body or after it.
void TestRtfKeptHeader::documentDestinationsAreWrittenBack()
{
    const QString head = QStringLiteral("{\\*\\rsidtbl \\rsid2168431\\rsid14113975}{\\*\\defchp \\fs24\\lang1033 }");
    const QString tail = QStringLiteral("{\\*\\themedata 504b030414}\n{\\*\\datastore 0105000002}");
    auto doc = read(wordFile(head + QStringLiteral("\\pard\\plain First words\\par\\pard Last words\\par") + tail));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("First words"));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const qsizetype first = saved.indexOf(QLatin1String("First words"));
    const qsizetype last = saved.indexOf(QLatin1String("Last words"));
    for (const char *group : {"{\\*\\rsidtbl \\rsid2168431\\rsid14113975}", "{\\*\\defchp \\fs24\\lang1033 }"}) {
        const qsizetype at = saved.indexOf(QLatin1String(group));
        QVERIFY2(at >= 0 && at < first, qPrintable(saved));
    }
    for (const char *group : {"{\\*\\themedata 504b030414}", "{\\*\\datastore 0105000002}"}) {
        const qsizetype at = saved.indexOf(QLatin1String(group));
        QVERIFY2(at > last, qPrintable(saved));
    }
}

// The colour table stands as read, so that the numbers the kept stylesheet
// and runs give stay the colours they were; a new colour comes after it.
void TestRtfKeptHeader::colourTableIsWrittenAsRead()
{
    const QString colours = QStringLiteral("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}");
    const QString styles = kStyles.chopped(1) + QStringLiteral("{\\*\\cs16 \\ul\\cf2 Hyperlink;}}");
    auto doc = read(wordFile(colours + QStringLiteral("\\pard\\plain {\\cf2 Blue words}{ plain words}\\par"), styles));
    QVERIFY(doc);
    BxParagraph *p = paragraphAt(*doc, 0);
    QVERIFY(p && p->runs.size() == 2);
    p->runs[1].charFormat->color = QColor(0, 128, 0);
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(colours.chopped(1) + QStringLiteral("\\red0\\green128\\blue0;}")), qPrintable(saved));
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("\\\\cf2[^{}]* Blue words"))), qPrintable(saved));
    QVERIFY2(saved.contains(QRegularExpression(QStringLiteral("\\\\cf3[^{}]* plain words"))), qPrintable(saved));
}

// The counts of words and characters in the information group follow the
// edit: what the edit added or took away is laid on the file's own counts
// (\\nofchars counts characters without spaces, \\nofcharsws with them).
// The page count, which needs the laid-out pages, stays as read.
void TestRtfKeptHeader::countsFollowTheEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("two words typed") << QStringLiteral("Two more ") << QString()
                                     << QStringList{"{\\nofwords23}", "{\\nofchars127}", "{\\nofcharsws149}",
                                                    "{\\nofpages1}"};
    QTest::newRow("a word taken away") << QString() << QStringLiteral("Words.")
                                       << QStringList{"{\\nofwords20}", "{\\nofchars114}", "{\\nofcharsws134}"};
    QTest::newRow("text unchanged") << QString() << QString()
                                    << QStringList{"{\\nofwords21}", "{\\nofchars120}", "{\\nofcharsws140}"};
}

void TestRtfKeptHeader::countsFollowTheEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, removed);
    QFETCH(QStringList, groups);
    QString info = kInfo;
    info.replace(QLatin1String("{\\nofchars120}"), QLatin1String("{\\nofchars120}{\\nofcharsws140}"));
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff4") + kFonts + info
                    + QStringLiteral("\\pard\\plain Words.\\par\\pard Kept words\\par}"));
    QVERIFY(doc);
    BxParagraph *p = paragraphAt(*doc, 0);
    QVERIFY(p && !p->runs.isEmpty());
    p->runs.first().text.prepend(typed);
    p->runs.first().text.remove(removed);
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    for (const QString &group : groups)
        QVERIFY2(saved.contains(group), qPrintable(group + QLatin1Char('\n') + saved));
}

// Word's settings the model does not hold are written back: the Unicode
// replacement count of the document's opening, the mathematics settings
// (a group Word writes without \\*) and the old numbering groups of the
// section.
void TestRtfKeptHeader::wordSettingsAreKept_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("expected");
    const QString opening = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff4");
    const QString math = QStringLiteral("{\\mmathPr\\mmathFont34\\mbrkBin0\\mdispDef1\\mwrapIndent1440}");
    const QStringList numbering{
        QStringLiteral("{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"),
        QStringLiteral("{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}")};
    QTest::newRow("unicode count") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff4") << QString()
                                   << QStringList{QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff4")};
    QTest::newRow("mathematics settings") << opening << math << QStringList{math};
    QTest::newRow("section numbering") << opening << QStringLiteral("\\sectd ") + numbering.join(QString()) << numbering;
}

void TestRtfKeptHeader::wordSettingsAreKept()
{
    QFETCH(QString, opening);
    QFETCH(QString, head);
    QFETCH(QStringList, expected);
    auto doc = read(opening + kFonts + kInfo + head + QStringLiteral("\\pard\\plain Words.\\par}"));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("Words."));
    QCOMPARE(paragraphAt(*doc, 1), nullptr);
    paragraphAt(*doc, 0)->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    for (const QString &group : expected) {
        QVERIFY2(saved.count(group) == 1, qPrintable(group + QLatin1Char('\n') + saved));
        QVERIFY2(saved.indexOf(group) < saved.indexOf(QLatin1String("Typed Words.")), qPrintable(saved));
    }
}

// RTF's page is Letter, 12240 x 15840 twips, until the file states its size:
// a file that states none is read on Letter and saved without a size while
// the page is still that; a size the file states, or the user chose, is
// written.
void TestRtfKeptHeader::unstatedPaperIsLetter_data()
{
    QTest::addColumn<QString>("pageWords");
    QTest::addColumn<int>("chosenPaper");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("written");
    QTest::newRow("no size") << QStringLiteral("\\margl1440 ") << -1 << 612.0 << 792.0 << QString();
    QTest::newRow("no size, landscape") << QStringLiteral("\\landscape ") << -1 << 792.0 << 612.0 << QString();
    QTest::newRow("stated Letter") << QStringLiteral("\\paperw12240\\paperh15840 ") << -1 << 612.0 << 792.0
                                   << QStringLiteral("\\paperw12240\\paperh15840");
    QTest::newRow("stated A4") << QStringLiteral("\\paperw11906\\paperh16838 ") << -1 << 595.3 << 841.9
                               << QStringLiteral("\\paperw11906\\paperh16838");
    QTest::newRow("no size, user chose A4") << QString() << int(PaperA4) << 595.3 << 841.9
                                            << QStringLiteral("\\paperw11906\\paperh16838");
}

void TestRtfKeptHeader::unstatedPaperIsLetter()
{
    QFETCH(QString, pageWords);
    QFETCH(int, chosenPaper);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, written);
    auto doc = read(wordFile(pageWords + QStringLiteral("\\sectd \\pard\\plain Words.\\par")));
    QVERIFY(doc);
    BxPageSetup &page = doc->section(0)->pageSetup;
    if (chosenPaper >= 0)
        page.paperSize = chosenPaper;
    QCOMPARE(qRound(page.effectivePageWidth() * 10), qRound(width * 10));
    QCOMPARE(qRound(page.effectivePageHeight() * 10), qRound(height * 10));
    paragraphAt(*doc, 0)->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QRegularExpression size(QStringLiteral("\\\\paperw\\d+\\\\paperh\\d+"));
    QCOMPARE(size.match(saved).captured(), written);
    QCOMPARE(saved.count(size), written.isEmpty() ? 0 : 1);
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(qRound(again->section(0)->pageSetup.effectivePageWidth() * 10), qRound(width * 10));
    QCOMPARE(qRound(again->section(0)->pageSetup.effectivePageHeight() * 10), qRound(height * 10));
}

// A margin the file does not state (\\margt, \\margb, \\margl, \\margr,
// \\headery, \\footery) is saved unstated while it is still the one it was
// read with; a margin the file states, even at that value, or the user
// changed, is written.
void TestRtfKeptHeader::unstatedMarginsStayUnstated_data()
{
    QTest::addColumn<QString>("pageWords");
    QTest::addColumn<double>("chosenLeft");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("none stated") << QString() << -1.0 << QStringList();
    QTest::newRow("left and header stated") << QStringLiteral("\\margl1800\\headery709 ") << -1.0
                                            << QStringList{QStringLiteral("\\margl1800"), QStringLiteral("\\headery709")};
    QTest::newRow("top stated at 1440") << QStringLiteral("\\margt1440 ") << -1.0
                                        << QStringList{QStringLiteral("\\margt1440")};
    QTest::newRow("none stated, user set the left") << QString() << 72.0 << QStringList{QStringLiteral("\\margl1440")};
}

void TestRtfKeptHeader::unstatedMarginsStayUnstated()
{
    QFETCH(QString, pageWords);
    QFETCH(double, chosenLeft);
    QFETCH(QStringList, written);
    auto doc = read(wordFile(pageWords + QStringLiteral("\\sectd \\pard\\plain Words.\\par")));
    QVERIFY(doc);
    BxPageSetup &page = doc->section(0)->pageSetup;
    const BxPageMargins asRead = page.margins;
    if (chosenLeft > 0)
        page.margins.left = chosenLeft;
    paragraphAt(*doc, 0)->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QRegularExpression margin(QStringLiteral("\\\\(?:marg[tblr]|headery|footery)-?\\d+"));
    QStringList found;
    for (auto it = margin.globalMatch(saved); it.hasNext();)
        found.append(it.next().captured());
    QCOMPARE(found, written);
    auto again = read(saved);
    QVERIFY(again);
    BxPageMargins expected = asRead;
    if (chosenLeft > 0)
        expected.left = chosenLeft;
    QVERIFY(again->section(0)->pageSetup.margins == expected);
}

// The \\uc word opening the document (replacement characters after each \\u
// word) is written back as read, and every \\u word the save writes carries
// that many: none (a blank ends the number), one or two.
void TestRtfKeptHeader::unicodeSkipIsKept_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("uc0") << 0 << QString();
    QTest::newRow("uc1") << 1 << QStringLiteral("?");
    QTest::newRow("uc2") << 2 << QStringLiteral("\\'3f\\'3f");
}

void TestRtfKeptHeader::unicodeSkipIsKept()
{
    QFETCH(int, skip);
    QFETCH(QString, replacement);
    const QString e = QStringLiteral("\\u233") + (skip == 0 ? QStringLiteral(" ") : replacement);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc%1\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                                   "\\pard\\plain Caf%2 cr%3me\\par}")
                        .arg(skip)
                        .arg(e, e));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("Caf\u00e9 cr\u00e9me"));
    paragraphAt(*doc, 0)->runs.first().text.prepend(QStringLiteral("N\u00e9 "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc%1\\deff").arg(skip)), qPrintable(saved));
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\uc\\d"))), 1);
    const QString written = QStringLiteral("\\u233") + (skip == 0 ? QStringLiteral(" ") : QString(skip, QLatin1Char('?')));
    QCOMPARE(saved.count(QLatin1String("\\u233")), 3);
    // The file's own stand as read, the typed one with as many replacements.
    QCOMPARE(saved.count(e), e == written ? 3 : 2);
    QVERIFY2(saved.contains(QStringLiteral("N") + written), qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 0)->plainText(), QStringLiteral("N\u00e9 Caf\u00e9 cr\u00e9me"));
}

// What a file writes before its body stands in its order after a word is
// typed: the opening words among the header groups, the words after the
// generator and the destinations, and the section's numbering groups after
// its \sectd. Only the information group, which the save dates, may move.
void TestRtfKeptHeader::headKeepsTheFilesOrder_data()
{
    QTest::addColumn<QString>("head");
    QTest::newRow("Word") << QStringLiteral(
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\deflang1033"
        "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\*\\defchp \\fs22 }\\noqfpromote {\\stylesheet{\\ql \\snext0 Normal;}}{\\*\\rsidtbl \\rsid2168431}"
        "{\\info{\\author A}}\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\gutter0\\ltrsect "
        "\\widowctrl\\fet0{\\*\\wgrffmtfilter 2450}\\ilfomacatclnup0\\ltrpar \\sectd \\ltrsect\\linex0\\sftnbj "
        "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
        "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}");
    QTest::newRow("WordPad") << QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 ");
}

void TestRtfKeptHeader::headKeepsTheFilesOrder()
{
    QFETCH(QString, head);
    auto doc = read(head + QStringLiteral("\\pard\\plain Words.\\par}"));
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphAt(*doc, 0);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    QString saved = BxRtfWriter().toRtf(*doc);
    saved.remove(QLatin1Char('\n'));
    static const QRegularExpression info(QStringLiteral("\\{\\\\info(?:\\{[^{}]*\\}|[^{}])*\\}"));
    QString expected = head;
    expected.remove(info);
    saved.remove(info);
    QVERIFY2(saved.startsWith(expected), qPrintable(saved));
    QVERIFY2(saved.mid(expected.size()).startsWith(QLatin1String("\\pard")), qPrintable(saved));
}

// What a file writes before its body is saved on the lines the file wrote
// it on, wherever its words stand as read: Word breaks its lines after
// about 250 characters, inside groups and between words; Pandoc after each
// group; others not at all.
void TestRtfKeptHeader::headKeepsTheFilesLineBreaks_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::newRow("as Word breaks them")
        << QStringLiteral(
               "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0\\stshfloch0\\deflang1033"
               "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2 Times New Roman;}\r\n{\\f1\\fbidi \\fswiss"
               "\\fcharset0\\fprq2 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\r\n"
               "\\red255\\green0\\blue0;}{\\*\\defchp \\fs24\\loch\\af0 }{\\*\\defpap \r\n\\ql \\li0\\ri0 }"
               "\\noqfpromote {\\stylesheet{\\ql \\li0\\ri0\\fs24\\lang1033 \\snext0 \\sqformat Normal;}}\r\n"
               "{\\*\\rsidtbl \\rsid2168431\\rsid14113975}\\paperw12240\\paperh15840\\margl1440\\margr1440"
               "\\margt1440\\margb1440\\gutter0\\ltrsect \r\n\\widowctrl\\ftnbj\\aenddoc\\viewkind1\\viewscale100 "
               "\\fet0\\ilfomacatclnup0\\ltrpar \\sectd \\ltrsect\\linex0\\sectdefaultcl\\sftnbj ")
        << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\fs24 {\\insrsid1 Words.\\par }}");
    QTest::newRow("as Pandoc breaks them")
        << QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\widowctrl\\hyphauto\n\n")
        << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words.\\par}\n}\n");
    QTest::newRow("on one line")
        << QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}")
        << QStringLiteral("\\pard Words.\\par}");
}

void TestRtfKeptHeader::headKeepsTheFilesLineBreaks()
{
    QFETCH(QString, head);
    QFETCH(QString, body);
    std::optional<BxDocument> doc = read(head + body);
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphAt(*doc, 0);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    QString saved = BxRtfWriter().toRtf(*doc);
    // A file without an information group gains one that dates the save.
    if (!head.contains(QLatin1String("{\\info")))
        saved.remove(QRegularExpression(QStringLiteral("\\{\\\\info\\{\\\\revtim[^{}]*\\}\\}")));
    QCOMPARE(saved.left(head.size()), head);
    std::optional<BxDocument> again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 0)->plainText(), QStringLiteral("Typed Words."));
}

QTEST_GUILESS_MAIN(TestRtfKeptHeader)
#include "tst_rtfkeptheader.moc"
