/*
 * Tests the small text helpers behind lists, font slots and note numbers in HWPX: reading an
 * attribute from raw XML, choosing the paraHead tag of a list level, packing font faces into one
 * string, translating numbering names and formatting note labels. Most tests are tables of inputs
 * and exact results, where an empty string means "nothing found" or "nothing to store". Some
 * helpers undo each other, and those pairs are checked in both directions. The last test also
 * measures time, so that huge numbers read from a file cost little.
 */
#include "doc/bxcharformat.h"
#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxparaformat.h"
#include "bxgrowth.h"

#include <QtTest>

#include <climits>

using namespace brixo::Doc;

namespace {
// A numbering definition whose paraHead tags carry the levels 1 to 7.
QString numberingDefinition()
{
    QString xml = QStringLiteral("<hh:numbering id=\"1\" start=\"0\">");
    // Levels in the XML count from 1, while the list texts below count from 0. Both %1 marks in
    // the pattern are filled by the one arg() call, so level 3 gets the text "^3.".
    for (int level = 1; level <= 7; ++level)
        xml += QStringLiteral("<hh:paraHead start=\"1\" level=\"%1\" align=\"LEFT\">^%1.</hh:paraHead>").arg(level);
    return xml + QStringLiteral("</hh:numbering>");
}

QString paraHeadOf(int level)
{
    // This must match the opening tag built in numberingDefinition() character for character,
    // because the helper returns the tag as it stands in the text.
    return QStringLiteral("<hh:paraHead start=\"1\" level=\"%1\" align=\"LEFT\">").arg(level);
}
} // namespace

class TstBxHwpxListHelpers : public QObject
{
    Q_OBJECT

private slots:
    void rawXmlAttribute_data();
    void rawXmlAttribute();
    void paraHeadForLevel_data();
    void paraHeadForLevel();
    void listKey();
    void encodeFontSlots_data();
    void encodeFontSlots();
    void encodedSlotsReadBack();
    void numberingNames_data();
    void numberingNames();
    void formatNoteNumber_data();
    void formatNoteNumber();
    void noteLabelLengthIsBoundedForHugeNumbers_data();
    void noteLabelLengthIsBoundedForHugeNumbers();
};

void TstBxHwpxListHelpers::rawXmlAttribute_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("found") << R"(<hh:paraHead start="3" level="1">)" << "start" << "3";
    // The name must follow a space; otherwise "art" would be found inside "start". For the same
    // reason, an attribute at the very start of the text is not found.
    QTest::newRow("needs space before name") << R"(<hh:paraHead start="3">)" << "art" << "";
    QTest::newRow("single quotes") << R"(<hh:paraHead start='3'>)" << "start" << "";
    QTest::newRow("at text start") << R"(start="3")" << "start" << "";
    QTest::newRow("no closing quote") << R"(<a b="12)" << "b" << "";
    QTest::newRow("entities kept") << R"(<a t="&lt;x&gt;">)" << "t" << "&lt;x&gt;";
    QTest::newRow("case-sensitive") << R"(<a Level="2">)" << "level" << "";
    // An empty value and a missing attribute give the same result, so callers cannot tell them
    // apart by comparison.
    QTest::newRow("empty value") << R"(<a v="">)" << "v" << "";
}

void TstBxHwpxListHelpers::rawXmlAttribute()
{
    QFETCH(QString, xml);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(brixo::Doc::rawXmlAttribute(xml, name), value);
}

void TstBxHwpxListHelpers::paraHeadForLevel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    const QString def = numberingDefinition();
    // The text has the form kind|level|key|definition, and the tag sought is the one whose level
    // is one higher.
    QTest::newRow("level 0 gives level 1") << "N|0|k|" + def << paraHeadOf(1);
    QTest::newRow("level 6 gives level 7") << "N|6|k|" + def << paraHeadOf(7);
    // Level 7 looks for 8, which the definition lacks, and falls back to tag 7; level 9 gets no
    // such fallback.
    QTest::newRow("level 7 falls back to 7") << "N|7|k|" + def << paraHeadOf(7);
    QTest::newRow("level 9") << "N|9|k|" + def << "";
    QTest::newRow("non-numeric level reads 0") << "N|x|k|" + def << paraHeadOf(1);
    // For a bullet the level is ignored and the first tag is taken.
    QTest::newRow("bullet takes first tag") << "B|5|k|" + def << paraHeadOf(1);
    QTest::newRow("two-character kind") << "NN|0|k|" + def << "";
    QTest::newRow("two bars only") << "N|0|k" << "";
    QTest::newRow("empty") << "" << "";
    // Only the first three bars separate fields. Everything after them, further bars included,
    // belongs to the definition.
    QTest::newRow("definition holds bars")
        << "N|1|a|b|<x>|<hh:paraHead level=\"2\">" << "<hh:paraHead level=\"2\">";
    QTest::newRow("unclosed tag") << "B|0||<hh:paraHead level=\"1\"" << "";
    // Adding 1 to the largest int must give 2147483648, so the sum needs a wider type than int.
    QTest::newRow("huge level does not overflow") << "N|2147483647||<hh:paraHead level=\"2147483648\">"
                                                    << "<hh:paraHead level=\"2147483648\">";
}

void TstBxHwpxListHelpers::paraHeadForLevel()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QCOMPARE(brixo::Doc::paraHeadForLevel(text), tag);
}

void TstBxHwpxListHelpers::listKey()
{
    BxParaFormat f;
    // The key joins bullet type, custom character, checked character, numbering type, level and
    // start; an unset start is 1.
    QCOMPARE(f.listKey(), QStringLiteral("0:::0:0:1"));
    f.bulletType = 5;
    f.bulletCustomChar = QStringLiteral("☐");
    // The value looks like a placeholder and must come through unchanged; filling the key by
    // chained arg() calls would replace it with a later field.
    f.bulletCheckedChar = QStringLiteral("%1");
    f.numberingType = 4;
    f.numberingLevel = 2;
    f.numberingStart = -3;
    QCOMPARE(f.listKey(), QStringLiteral("5:☐:%1:4:2:-3"));
}

void TstBxHwpxListHelpers::encodeFontSlots_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<QString>("raw");
    // The faces are in the order hanja, japanese, other, symbol, user. Other and symbol are
    // expected to equal the latin face and the rest the main face; when all do, nothing is stored.
    QTest::newRow("all expected") << "A" << "B" << QStringList{"A", "A", "B", "B", "A"} << "";
    // A single differing face stores all seven slots, and unset ones stay blank.
    QTest::newRow("hanja differs") << "A" << "B" << QStringList{"C", "", "", "", ""}
                                   << "hangul=A|latin=B|hanja=C|japanese=|other=|symbol=|user=";
    // A list without exactly five faces here gives nothing, even though its entries differ.
    QTest::newRow("four faces") << "A" << "B" << QStringList{"C", "C", "C", "C"} << "";
    QTest::newRow("empty entries never differ") << "A" << "B" << QStringList{"", "", "", "", ""} << "";
    // Without a main face, the hangul slot is filled with the latin one.
    QTest::newRow("empty main face")
        << "" << "B" << QStringList{"B", "B", "B", "X", "B"}
        << "hangul=B|latin=B|hanja=B|japanese=B|other=B|symbol=X|user=B";
}

void TstBxHwpxListHelpers::encodeFontSlots()
{
    QFETCH(QString, main);
    QFETCH(QString, latin);
    QFETCH(QStringList, faces);
    QFETCH(QString, raw);
    QCOMPARE(brixo::Doc::encodeFontSlots(main, latin, faces), raw);
}

void TstBxHwpxListHelpers::encodedSlotsReadBack()
{
    BxCharFormat f;
    f.fontFamily = QStringLiteral("Batang");
    f.latinFontFamily = QStringLiteral("Times");
    // The blank entries must come back blank instead of being filled with the main or latin face.
    const QStringList faces{QStringLiteral("Hanja"), QString(), QStringLiteral("Other"),
                            QString(), QStringLiteral("User")};
    f.fontSlotsRaw = brixo::Doc::encodeFontSlots(f.fontFamily, f.latinFontFamily, faces);
    QCOMPARE(fontSlotFaces(f), faces);
}

void TstBxHwpxListHelpers::numberingNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("hwpx");
    QTest::newRow("decimal") << "decimal" << "DIGIT";
    QTest::newRow("lowerRoman") << "lowerRoman" << "ROMAN_SMALL";
    QTest::newRow("upperRoman") << "upperRoman" << "ROMAN_CAPITAL";
    QTest::newRow("lowerLetter") << "lowerLetter" << "LATIN_SMALL";
    QTest::newRow("upperLetter") << "upperLetter" << "LATIN_CAPITAL";
}

void TstBxHwpxListHelpers::numberingNames()
{
    QFETCH(QString, model);
    QFETCH(QString, hwpx);
    QCOMPARE(numberingNameToHwpx(model), hwpx);
    QCOMPARE(numberingNameFromHwpx(hwpx), model);
    // The checks from here on partly use fixed names and so repeat for each row. An empty name
    // means decimal, names are case-sensitive both ways, and "chicago" has no HWPX name although
    // note labels support it.
    QCOMPARE(numberingNameToHwpx(QString()), QStringLiteral("DIGIT"));
    QCOMPARE(numberingNameToHwpx(QStringLiteral("chicago")), QString());
    QCOMPARE(numberingNameToHwpx(model.toUpper()), QString());
    QCOMPARE(numberingNameFromHwpx(QStringLiteral("HANGUL_SYLLABLE")), QString());
    QCOMPARE(numberingNameFromHwpx(hwpx.toLower()), QString());
}

void TstBxHwpxListHelpers::formatNoteNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("label");
    QTest::newRow("14 lowerRoman") << 14 << "lowerRoman" << "xiv";
    QTest::newRow("1999 upperRoman") << 1999 << "upperRoman" << "MCMXCIX";
    QTest::newRow("4000 lowerRoman") << 4000 << "lowerRoman" << "mmmm";
    QTest::newRow("3888 upperRoman") << 3888 << "upperRoman" << "MMMDCCCLXXXVIII";
    // Roman and letter labels treat numbers below 1 as 1, while decimal keeps 0 and negative
    // values.
    QTest::newRow("0 lowerRoman") << 0 << "lowerRoman" << "i";
    QTest::newRow("-5 upperLetter") << -5 << "upperLetter" << "A";
    QTest::newRow("26 lowerLetter") << 26 << "lowerLetter" << "z";
    QTest::newRow("27 lowerLetter") << 27 << "lowerLetter" << "aa";
    // Letters repeat after z instead of counting on as ab: 53 is 2 * 26 + 1, the first letter of
    // the third round, hence AAA.
    QTest::newRow("53 upperLetter") << 53 << "upperLetter" << "AAA";
    QTest::newRow("1 chicago") << 1 << "chicago" << "*";
    QTest::newRow("2 chicago") << 2 << "chicago" << QString(QChar(0x2020));
    QTest::newRow("3 chicago") << 3 << "chicago" << QString(QChar(0x2021));
    QTest::newRow("4 chicago") << 4 << "chicago" << QString(QChar(0x00A7));
    // Four symbols take turns, and each new round repeats them once more: 5 is the first symbol
    // doubled.
    QTest::newRow("5 chicago") << 5 << "chicago" << "**";
    QTest::newRow("6 chicago") << 6 << "chicago" << QString(2, QChar(0x2020));
    QTest::newRow("0 decimal") << 0 << "decimal" << "0";
    QTest::newRow("-7 empty format") << -7 << "" << "-7";
    // An unknown format name, here one with different letter case, falls back to decimal.
    QTest::newRow("12 case differs") << 12 << "LowerRoman" << "12";
}

void TstBxHwpxListHelpers::formatNoteNumber()
{
    QFETCH(int, n);
    QFETCH(QString, format);
    QFETCH(QString, label);
    QCOMPARE(brixo::Doc::formatNoteNumber(n, format), label);
}

// A start number read from a file can be anything up to INT_MAX; the label
// must stay short instead of growing to millions of characters.
void TstBxHwpxListHelpers::noteLabelLengthIsBoundedForHugeNumbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("label");
    // The letter still follows from the number: 2147483646 modulo 26 is 22, which is w. Only the
    // repetition is cut to 32.
    QTest::newRow("letters") << INT_MAX << "lowerLetter" << QString(32, QLatin1Char('w'));
    // 833 would need 33 letters and is cut, while 807 in the next row needs exactly 32.
    QTest::newRow("letters just past the cap") << 26 * 32 + 1 << "upperLetter" << QString(32, QLatin1Char('A'));
    QTest::newRow("letters at the cap") << 26 * 31 + 1 << "lowerLetter" << QString(32, QLatin1Char('a'));
    QTest::newRow("chicago") << INT_MAX << "chicago" << QString(32, QChar(0x2021));
    QTest::newRow("roman") << INT_MAX << "upperRoman" << QString(32, QLatin1Char('M'));
    QTest::newRow("decimal stays whole") << INT_MAX << "decimal" << "2147483647";
}

void TstBxHwpxListHelpers::noteLabelLengthIsBoundedForHugeNumbers()
{
    QFETCH(int, n);
    QFETCH(QString, format);
    QFETCH(QString, label);
    QCOMPARE(brixo::Doc::formatNoteNumber(n, format), label);
    // The work is bounded too, not only the label: a huge number costs no
    // more than one at the cap.
    const auto format100 = [&](int number) {
        // One hundred calls are timed together, as a single call may be too short to measure.
        return BxGrowth::nanoseconds([&] {
            for (int i = 0; i < 100; ++i)
                brixo::Doc::formatNoteNumber(number, format);
        });
    };
    // The baseline 807 is the smallest number whose letter label reaches 32 characters. Work
    // growing with the number would make INT_MAX over two million times slower, far beyond the
    // allowed factor of 20.
    const qint64 atCap = BxGrowth::bestNanoseconds(format100, 26 * 31 + 1, 3);
    const qint64 huge = BxGrowth::bestNanoseconds(format100, n, 3);
    QVERIFY2(huge < atCap * 20, qPrintable(QStringLiteral("%1 ns against %2 ns").arg(huge).arg(atCap)));
}

QTEST_GUILESS_MAIN(TstBxHwpxListHelpers)
#include "tst_bxhwpxlisthelpers.moc"
