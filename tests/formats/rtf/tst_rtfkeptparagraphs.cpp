// Body paragraphs the user did not change are saved as the RTF file wrote
// them, with Word's words the model does not hold (\rtlch, \ltrch, \fcs,
// \insrsid, \charrsid); a paragraph the user changed is written anew, and
// reads as changed.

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

// Three paragraphs as Word writes them; the second leaves the document's
// level bold, which Word's own next paragraph undoes with \plain.
const QString kFirst = QStringLiteral(
    "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1033\\langfe1042\\cgrid\\langnp1033\\langfenp1042 "
    "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid2163071 First }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\i\\insrsid2163071\\charrsid9850 "
    "words}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid2163071 \\par }");
const QString kSecond = QStringLiteral(
    "\\pard\\plain \\ltrpar\\qc \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\rtlch\\fcs1 \\ab\\af0\\afs24 \\ltrch\\fcs0 \\b\\fs24\\lang1033\\langfe1042 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
    "\\insrsid2163071 Second words\\par }");
const QString kThird = QStringLiteral(
    "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\fs24\\lang1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid9850 Third words}"
    "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid9850 \\par }");

// Word's usual run of paragraphs: one \pard, then each paragraph in groups
// of its own, going on in the format the first set at the document's level.
const QString kRunHead = QStringLiteral(
    "\\pard\\plain \\ltrpar\\qj \\li0\\ri0\\sa120\\widctlpar\\itap0 \\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 "
    "\\fs24\\lang1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid77 Run one\\par }");
const QString kRunNext = QStringLiteral("{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\b\\insrsid77 Run two\\par }");
const QString kRunLast = QStringLiteral("{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid78 Run three\\par }");

QString wordFile()
{
    return QStringLiteral("{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0{\\fonttbl{\\f0\\fbidi \\froman"
                          "\\fcharset0\\fprq2 Times New Roman;}}\n{\\colortbl;\\red0\\green0\\blue0;}\n"
                          "{\\stylesheet{\\ql \\fs24\\lang1033 \\snext0 Normal;}}\n\\widowctrl\\ftnbj\\viewkind1 "
                          "\\sectd \\linex0\\endnhere\\sectdefaultcl\n")
           + kFirst + QLatin1Char('\n') + kSecond + QLatin1Char('\n') + kThird + QStringLiteral("\n}");
}

BxParagraph &paragraphAt(BxDocument &doc, int index)
{
    return static_cast<BxParagraph &>(*doc.section(0)->blocks.at(size_t(index)));
}

} // namespace

class TestRtfKeptParagraphs : public QObject
{
    Q_OBJECT

private slots:
    void untouchedParagraphsAreWrittenAsRead_data();
    void untouchedParagraphsAreWrittenAsRead();
    void paragraphsWithoutTheirOwnPardKeepTheirFormat_data();
    void paragraphsWithoutTheirOwnPardKeepTheirFormat();
    void paragraphsInGroupsOfTheirOwnAreWrittenAsRead_data();
    void paragraphsInGroupsOfTheirOwnAreWrittenAsRead();
    void paragraphBegunInTheGroupBeforeKeepsItsWords_data();
    void paragraphBegunInTheGroupBeforeKeepsItsWords();
};

void TestRtfKeptParagraphs::untouchedParagraphsAreWrittenAsRead_data()
{
    QTest::addColumn<int>("edited");
    QTest::addColumn<QString>("edit");
    QTest::newRow("word typed into the first") << 0 << QStringLiteral("type");
    QTest::newRow("word typed into the third, after the bold one") << 2 << QStringLiteral("type");
    QTest::newRow("second centred no more") << 1 << QStringLiteral("align");
    QTest::newRow("third made bold") << 2 << QStringLiteral("bold");
}

void TestRtfKeptParagraphs::untouchedParagraphsAreWrittenAsRead()
{
    QFETCH(int, edited);
    QFETCH(QString, edit);
    std::optional<BxDocument> doc = BxRtfParser().parse(wordFile());
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blocks.size(), size_t(3));
    BxParagraph &paragraph = paragraphAt(*doc, edited);
    if (edit == QLatin1String("type"))
        paragraph.runs.first().text.prepend(QStringLiteral("Typed "));
    else if (edit == QLatin1String("align"))
        paragraph.paraFormat->alignment = 0;
    else
        paragraph.runs.first().charFormat->bold = true;
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QString sources[] = {kFirst, kSecond, kThird};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(saved.contains(sources[i]) == (i != edited), qPrintable(QString::number(i) + QLatin1Char('\n') + saved));

    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(again->section(0)->blocks.size(), size_t(3));
    const QString typed = edit == QLatin1String("type") ? QStringLiteral("Typed ") : QString();
    const QString texts[] = {QStringLiteral("First words"), QStringLiteral("Second words"), QStringLiteral("Third words")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(paragraphAt(*again, i).plainText(), (i == edited ? typed : QString()) + texts[i]);
    // As read: "words" of the first in italics, the second bold and centred,
    // the third plain; and the edit.
    const BxParagraph &first = paragraphAt(*again, 0);
    QCOMPARE(first.runs.last().charFormat->italic, true);
    QCOMPARE(first.runs.first().charFormat->italic, false);
    QCOMPARE(paragraphAt(*again, 1).runs.first().charFormat->bold, true);
    QCOMPARE(paragraphAt(*again, 1).paraFormat->alignment, edit == QLatin1String("align") ? 0 : 1);
    for (const BxRun &run : paragraphAt(*again, 2).runs) {
        if (!run.text.isEmpty())
            QCOMPARE(run.charFormat->bold, edit == QLatin1String("bold"));
    }
}

// A paragraph that goes on in the format the one before it left (no \\pard
// of its own) is written as read, after that one as read or, where that one
// was changed, with the format it left set again: justified, 6 pt after.
void TestRtfKeptParagraphs::paragraphsWithoutTheirOwnPardKeepTheirFormat_data()
{
    QTest::addColumn<int>("edited");
    QTest::newRow("none changed") << -1;
    QTest::newRow("first changed") << 0;
    QTest::newRow("middle changed") << 1;
}

void TestRtfKeptParagraphs::paragraphsWithoutTheirOwnPardKeepTheirFormat()
{
    QFETCH(int, edited);
    std::optional<BxDocument> doc = BxRtfParser().parse(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                       "{\\colortbl;\\red0\\green0\\blue0;}\n{\\stylesheet{\\ql \\fs24 \\snext0 Normal;}}\n")
        + kRunHead + QLatin1Char('\n') + kRunNext + QLatin1Char('\n') + kRunLast + QStringLiteral("\n}"));
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blocks.size(), size_t(3));
    if (edited >= 0)
        paragraphAt(*doc, edited).runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QString sources[] = {kRunHead, kRunNext, kRunLast};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(saved.contains(sources[i]) == (i != edited), qPrintable(QString::number(i) + QLatin1Char('\n') + saved));
    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(again->section(0)->blocks.size(), size_t(3));
    const QString texts[] = {QStringLiteral("Run one"), QStringLiteral("Run two"), QStringLiteral("Run three")};
    for (int i = 0; i < 3; ++i) {
        const BxParagraph &paragraph = paragraphAt(*again, i);
        QCOMPARE(paragraph.plainText(), (i == edited ? QStringLiteral("Typed ") : QString()) + texts[i]);
        QCOMPARE(paragraph.paraFormat->alignment, 3);
        QCOMPARE(paragraph.paraFormat->spaceAfter, 6.0);
        QCOMPARE(paragraph.runs.last().charFormat->bold, i == 1);
        QCOMPARE(paragraph.runs.last().charFormat->fontSize, 12.0);
    }
}

// Pandoc writes each paragraph in a group of its own, {\\pard ... \\par}:
// the untouched ones are written as read, braces and line breaks between
// them included.
void TestRtfKeptParagraphs::paragraphsInGroupsOfTheirOwnAreWrittenAsRead_data()
{
    QTest::addColumn<int>("edited");
    QTest::newRow("first changed") << 0;
    QTest::newRow("middle changed") << 1;
    QTest::newRow("last changed") << 2;
}

void TestRtfKeptParagraphs::paragraphsInGroupsOfTheirOwnAreWrittenAsRead()
{
    QFETCH(int, edited);
    const QString sources[] = {
        QStringLiteral("{\\pard \\qc \\f0 \\sa180 \\li0 \\fi0 \\b \\fs36 Group title\\par}"),
        QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 With {\\i emphasis} and a \\line break\\par}"),
        QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa180 \\li720 \\fi0 Quoted\\par}")};
    std::optional<BxDocument> doc = BxRtfParser().parse(
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                       "{\\colortbl;\\red255\\green0\\blue0;}\n\\widowctrl\\hyphauto\n\n")
        + sources[0] + QLatin1Char('\n') + sources[1] + QLatin1Char('\n') + sources[2] + QStringLiteral("\n}\n"));
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blocks.size(), size_t(3));
    paragraphAt(*doc, edited).runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(saved.contains(sources[i]) == (i != edited), qPrintable(QString::number(i) + QLatin1Char('\n') + saved));
    // Two untouched neighbours stand as the file had them, one line apart.
    if (edited == 0)
        QVERIFY2(saved.contains(sources[1] + QLatin1Char('\n') + sources[2]), qPrintable(saved));
    if (edited == 2)
        QVERIFY2(saved.contains(sources[0] + QLatin1Char('\n') + sources[1]), qPrintable(saved));
    std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(again->section(0)->blocks.size(), size_t(3));
    const QString texts[] = {QStringLiteral("Group title"), QStringLiteral("With emphasis and a \nbreak"),
                             QStringLiteral("Quoted")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(paragraphAt(*again, i).plainText(), (i == edited ? QStringLiteral("Typed ") : QString()) + texts[i]);
    QCOMPARE(paragraphAt(*again, 0).paraFormat->alignment, 1);
    QCOMPARE(paragraphAt(*again, 0).runs.last().charFormat->bold, true);
    QCOMPARE(paragraphAt(*again, 0).runs.last().charFormat->fontSize, 18.0);
    QCOMPARE(paragraphAt(*again, 1).runs.last().charFormat->bold, false);
    QCOMPARE(paragraphAt(*again, 2).paraFormat->leftIndent, 36.0);
}

// Word goes on with the next paragraph inside the group its \\par stood in
// ("\\par \\loch x}"). The paragraphs sharing that group are saved in the
// file's words and groups; words typed at the start or the end of one of
// them are added there, in the format the file gives that place.
void TestRtfKeptParagraphs::paragraphBegunInTheGroupBeforeKeepsItsWords_data()
{
    QTest::addColumn<int>("edited");   // -1: none
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // the body as the save must write it
    const QString head = QStringLiteral("{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 One\\par }\n");
    const QString pair = QStringLiteral(
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \\loch\\f0 x}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\super\\insrsid5 "
        "\\loch\\f0 up}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \n\\par \\loch\\f0 x}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
        "\\sub\\insrsid5 \\loch\\f0 down}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \n\\par }");
    QTest::newRow("none typed") << -1 << true << QString() << head + pair;
    QTest::newRow("typed into the paragraph before") << 0 << true << QStringLiteral(" more") << pair;
    QTest::newRow("typed at the end of the last")
        << 2 << true << QStringLiteral(" Typed") << QString(pair).replace(QStringLiteral("down}"), QStringLiteral("down Typed}"));
    QTest::newRow("typed at the start of the one begun in the group")
        << 2 << false << QStringLiteral("Typed ")
        << QString(pair).replace(QStringLiteral("\\par \\loch\\f0 x}"), QStringLiteral("\\par \\loch\\f0 Typed x}"));
    QTest::newRow("typed at the end of the first of them")
        << 1 << true << QStringLiteral(" Typed") << QString(pair).replace(QStringLiteral("up}"), QStringLiteral("up Typed}"));
    // RTF's own one replacement (\uc1) is in force: the file states no \uc.
    QTest::newRow("Hangul typed at the end")
        << 2 << true << QStringLiteral("\\uD55C") // a stand-in, replaced below
        << QString(pair).replace(QStringLiteral("down}"), QStringLiteral("down\\u-10916?}"));
}

void TestRtfKeptParagraphs::paragraphBegunInTheGroupBeforeKeepsItsWords()
{
    QFETCH(int, edited);
    QFETCH(bool, atEnd);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    if (typed == QLatin1String("\\uD55C"))
        typed = QString(QChar(0xD55C));
    const QString head = QStringLiteral("{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 One\\par }\n");
    const QString pair = QStringLiteral(
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \\loch\\f0 x}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\super\\insrsid5 "
        "\\loch\\f0 up}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \n\\par \\loch\\f0 x}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
        "\\sub\\insrsid5 \\loch\\f0 down}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid5 \n\\par }");
    std::optional<BxDocument> doc = BxRtfParser().parse(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                       "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\itap0 \\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\fs24\\lang1033 ")
        + head + pair + QStringLiteral("\n}"));
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->blocks.size(), size_t(3));
    QString texts[] = {QStringLiteral("One"), QStringLiteral("xup"), QStringLiteral("xdown")};
    if (edited >= 0) {
        QList<BxRun> &runs = paragraphAt(*doc, edited).runs;
        if (atEnd) {
            runs.last().text.append(typed);
            texts[edited].append(typed);
        } else {
            runs.first().text.prepend(typed);
            texts[edited].prepend(typed);
        }
    }
    doc->setModified(true);
    const QString written = BxRtfWriter().toRtf(*doc);
    QVERIFY2(written.contains(saved), qPrintable(written));
    std::optional<BxDocument> again = BxRtfParser().parse(written);
    QVERIFY(again);
    QCOMPARE(again->section(0)->blocks.size(), size_t(3));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(paragraphAt(*again, i).plainText(), texts[i]);
    // The typed words take the format of the run they joined.
    QCOMPARE(paragraphAt(*again, 1).runs.last().charFormat->verticalAlign, int(VerticalSuperscript));
    QCOMPARE(paragraphAt(*again, 2).runs.last().charFormat->verticalAlign, int(VerticalSubscript));
    QCOMPARE(paragraphAt(*again, 2).runs.first().charFormat->verticalAlign, int(VerticalBaseline));
    QCOMPARE(paragraphAt(*again, 2).runs.first().charFormat->fontSize, 12.0);
}

QTEST_GUILESS_MAIN(TestRtfKeptParagraphs)
#include "tst_rtfkeptparagraphs.moc"
