// Lists of an RTF file: paragraphs that name a list (\ls, \ilvl) are read
// as list paragraphs in the format of their level (\levelnfc, \leveltext,
// \levelstartat), their \listtext label is not text, and a save writes the
// file's list tables back with the paragraphs naming them.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QRegularExpression>
#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

namespace {

// One list of four levels: a bullet, decimal numbers "N.", lower letters
// "N.M)" starting at 3, and upper Roman numbers; and a second list of
// numbers alone.
const QString kListTable = QStringLiteral(
    "{\\*\\listtable{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\uc0\\u8226 ;}{\\levelnumbers;}\\fi-360\\li720 }"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440 }"
    "{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'04\\'01.\\'02);}{\\levelnumbers\\'01\\'03;}\\fi-360\\li2160 }"
    "{\\listlevel\\levelnfc1\\levelstartat1{\\leveltext\\'02\\'03.;}{\\levelnumbers\\'01;}\\fi-360\\li2880 }"
    "{\\listname ;}\\listid7}"
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "{\\listname ;}\\listid8}}");
const QString kOverrides = QStringLiteral(
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid8\\listoverridecount0\\ls2}}");

QString listFile(const QString &body)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\n") + kListTable + QLatin1Char('\n')
           + kOverrides + QLatin1Char('\n') + body + QLatin1Char('}');
}

// A paragraph of list `ls` at `level` with its label, as Word writes it.
QString item(int ls, int level, const QString &label, const QString &text)
{
    return QStringLiteral("{\\listtext\\pard\\plain %1\\tab}\\pard\\plain \\ls%2\\ilvl%3 %4\\par\n")
        .arg(label)
        .arg(ls)
        .arg(level)
        .arg(text);
}

QList<BxParagraph *> paragraphs(BxDocument &doc)
{
    QList<BxParagraph *> out;
    for (const auto &block : doc.sections().front().blocks) {
        if (block->type() == BxBlockType::Paragraph)
            out << static_cast<BxParagraph *>(block.get());
    }
    return out;
}

const QString kBody = item(1, 0, QStringLiteral("\\u8226 ?"), QStringLiteral("Bullet words"))
                      + item(1, 1, QStringLiteral("1."), QStringLiteral("Number words"))
                      + item(1, 2, QStringLiteral("1.c)"), QStringLiteral("Letter words"))
                      + item(1, 3, QStringLiteral("I."), QStringLiteral("Roman words"))
                      + item(2, 0, QStringLiteral("5."), QStringLiteral("Other words"))
                      + QStringLiteral("\\pard\\plain Plain words\\par\n");

} // namespace

class TestRtfLists : public QObject
{
    Q_OBJECT

private slots:
    void listParagraphsAreRead_data();
    void listParagraphsAreRead();
    void listsSurviveASave();
    void overrideRestartsItsLevels_data();
    void overrideRestartsItsLevels();
};

// Formats from the RTF standard's \levelnfc: 0 Arabic, 1 upper Roman,
// 4 lower letter, 23 bullet; \leveltext's placeholders \'00... stand for
// the levels' numbers.
void TestRtfLists::listParagraphsAreRead_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bulletType");
    QTest::addColumn<int>("numberingType");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("levelText");
    QTest::newRow("bullet") << 0 << "Bullet words" << 1 << 0 << 0 << 1 << QString();
    QTest::newRow("decimal") << 1 << "Number words" << 0 << 1 << 1 << 1 << QString();
    QTest::newRow("lower letter") << 2 << "Letter words" << 0 << 2 << 2 << 3 << QStringLiteral("%2.%3)");
    QTest::newRow("upper roman") << 3 << "Roman words" << 0 << 5 << 3 << 1 << QString();
    QTest::newRow("another list") << 4 << "Other words" << 0 << 1 << 0 << 5 << QString();
    QTest::newRow("no list") << 5 << "Plain words" << 0 << 0 << 0 << 1 << QString();
}

void TestRtfLists::listParagraphsAreRead()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, bulletType);
    QFETCH(int, numberingType);
    QFETCH(int, level);
    QFETCH(int, start);
    QFETCH(QString, levelText);
    auto doc = BxRtfParser().parse(listFile(kBody));
    QVERIFY(doc);
    const QList<BxParagraph *> all = paragraphs(*doc);
    QCOMPARE(all.size(), 6);
    const BxParaFormat &f = *all.at(index)->paraFormat;
    QCOMPARE(all.at(index)->plainText(), text);
    QCOMPARE(f.bulletType, bulletType);
    QCOMPARE(f.numberingType, numberingType);
    QCOMPARE(f.numberingLevel, level);
    if (numberingType != 0) {
        QCOMPARE(f.numberingStart, start);
        QCOMPARE(f.listLevelText, levelText);
    }
    // The paragraphs of one list count together, those of another apart.
    if (bulletType != 0 || numberingType != 0)
        QCOMPARE(f.listId.isEmpty(), false);
    QCOMPARE(all.at(0)->paraFormat->listId == all.at(1)->paraFormat->listId, true);
    QCOMPARE(all.at(4)->paraFormat->listId == all.at(1)->paraFormat->listId, false);
}

// Saved with a word typed, the file's list tables stand as they were and
// each list paragraph names its list again; reopened, the lists are back.
void TestRtfLists::listsSurviveASave()
{
    auto doc = BxRtfParser().parse(listFile(kBody));
    QVERIFY(doc);
    paragraphs(*doc).at(1)->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(kListTable), qPrintable(saved));
    QVERIFY2(saved.contains(kOverrides), qPrintable(saved));
    for (const auto &[ls, text] : {std::pair{1, "Bullet words"}, {1, "Typed Number words"}, {2, "Other words"}}) {
        const qsizetype at = saved.indexOf(QLatin1String(text));
        const qsizetype pard = saved.lastIndexOf(QLatin1String("\\pard"), at);
        const QString words = saved.mid(pard, at - pard);
        QVERIFY2(words.contains(QRegularExpression(QStringLiteral("\\\\ls%1(?!\\d)").arg(ls))), qPrintable(words));
    }
    auto again = BxRtfParser().parse(saved);
    QVERIFY(again);
    const QList<BxParagraph *> before = paragraphs(*doc);
    const QList<BxParagraph *> after = paragraphs(*again);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after.at(i)->plainText(), before.at(i)->plainText());
        QCOMPARE(after.at(i)->paraFormat->bulletType, before.at(i)->paraFormat->bulletType);
        QCOMPARE(after.at(i)->paraFormat->numberingType, before.at(i)->paraFormat->numberingType);
        QCOMPARE(after.at(i)->paraFormat->numberingLevel, before.at(i)->paraFormat->numberingLevel);
        QCOMPARE(after.at(i)->paraFormat->listLevelText, before.at(i)->paraFormat->listLevelText);
    }

    // A paragraph the user took out of its list, or gave another kind of
    // list, no longer names the file's list: a reader would show it again.
    before.at(0)->paraFormat->bulletType = 0;
    before.at(1)->paraFormat->numberingType = 0;
    before.at(1)->paraFormat->bulletType = 1;
    const QString changed = BxRtfWriter().toRtf(*doc);
    for (const char *text : {"Bullet words", "Typed Number words"}) {
        const qsizetype at = changed.indexOf(QLatin1String(text));
        const qsizetype pard = changed.lastIndexOf(QLatin1String("\\pard"), at);
        QVERIFY2(!changed.mid(pard, at - pard).contains(QLatin1String("\\ls")), qPrintable(changed.mid(pard, at - pard)));
    }
}

// A list override may restart a level of its list: the level's \lfolevel
// group with \listoverridestartat and the \levelstartat to take, or a
// whole \listlevel inside it. The paragraphs naming that override count
// from there; the list's other overrides and levels keep the list's starts.
void TestRtfLists::overrideRestartsItsLevels_data()
{
    QTest::addColumn<QString>("overrides");
    QTest::addColumn<int>("ls");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("start");
    const QString restarted = QStringLiteral(
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid7\\listoverridecount2{\\lfolevel}{\\lfolevel\\listoverridestartat\\levelstartat4}\\ls3}}");
    const QString whole = QStringLiteral(
        "{\\*\\listoverridetable{\\listoverride\\listid8\\listoverridecount1{\\lfolevel\\listoverridestartat"
        "\\listoverrideformat{\\listlevel\\levelnfc0\\levelstartat9{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}\\ls2}}");
    QTest::newRow("second level restarted") << restarted << 3 << 1 << 4;
    QTest::newRow("other level keeps the list's start") << restarted << 3 << 2 << 3;
    QTest::newRow("another override of the list") << restarted << 1 << 1 << 1;
    QTest::newRow("whole level inside") << whole << 2 << 0 << 9;
}

void TestRtfLists::overrideRestartsItsLevels()
{
    QFETCH(QString, overrides);
    QFETCH(int, ls);
    QFETCH(int, level);
    QFETCH(int, start);
    const QString body = item(ls, level, QStringLiteral("x."), QStringLiteral("Counted words"));
    auto doc = BxRtfParser().parse(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\n") + kListTable
                                   + QLatin1Char('\n') + overrides + QLatin1Char('\n') + body + QLatin1Char('}'));
    QVERIFY(doc);
    const QList<BxParagraph *> all = paragraphs(*doc);
    QCOMPARE(all.size(), 1);
    QVERIFY(all.at(0)->paraFormat->numberingType != 0 || all.at(0)->paraFormat->bulletType != 0);
    QCOMPARE(all.at(0)->paraFormat->numberingStart, start);
}

QTEST_GUILESS_MAIN(TestRtfLists)
#include "tst_rtflists.moc"
