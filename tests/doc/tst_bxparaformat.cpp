/*
 * Checks paragraph formats and the parts they hold: border lines, tab stops, name tables, merging,
 * and the line records read from HWPX line segments. The JSON tests work in both directions,
 * comparing what toJson writes with literal text and what fromJson reads with a format built by
 * hand. The later tests follow BxLineSegments from markup or stream attributes into a compact or
 * verbatim form and back to the same bytes. They then pass the segments to BxParaLines, which can
 * derive line heights and starts from them instead of holding its own. In these tests the way a
 * record was filled must not affect equality.
 */
#include "doc/bxborderline.h"
#include "doc/bxlinesegments.h"
#include "doc/bxparaformat.h"
#include "doc/bxtabstop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

using namespace brixo::Doc;

// Bad JSON gives an empty object here without any error, and an empty object is also the form of a
// default format. toJsonKeys parses its literals itself for that reason.
static QJsonObject parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Without a colour argument the line gets an invalid QColor, which means no colour is set and no
// "color" key is written.
static BxBorderLine line(int style, double width, const QColor &color = QColor())
{
    BxBorderLine l;
    l.style = style;
    l.width = width;
    l.color = color;
    return l;
}

// The slots ending in _data feed the slot of the same name and are not run as tests of their own.
// The order of declaration is the order of the run, but no test depends on an earlier one.
class TstBxParaFormat : public QObject
{
    Q_OBJECT

private slots:
    void borderLineJson_data();
    void borderLineJson();
    void borderStyleNameTable();
    void defaultsAndEmptyJson();
    void toJsonKeys_data();
    void toJsonKeys();
    void fromJson_data();
    void fromJson();
    void roundTripOfEveryField();
    void nameTables();
    void tabStopJson_data();
    void tabStopJson();
    void mergeRules();
    void lineSegmentsKeepTheirMarkup_data();
    void lineSegmentsKeepTheirMarkup();
    void lineSegmentsAppendedAsRead();
    void linesOfTheirSegments_data();
    void linesOfTheirSegments();
    void linesTakenFromTheirSegments_data();
    void linesTakenFromTheirSegments();
};

// Colours are written with alpha first, so opaque blue is #ff0000ff. A none line writes an empty
// object whatever its width and colour.
void TstBxParaFormat::borderLineJson_data()
{
    QTest::addColumn<BxBorderLine>("border");
    QTest::addColumn<QString>("json");
    QTest::newRow("none with width and colour") << line(0, 2, Qt::red) << "{}";
    QTest::newRow("solid without colour") << line(1, 1.5) << R"({"style":"solid","width":1.5})";
    QTest::newRow("double with colour")
        << line(4, 0.5, QColor(0, 0, 255)) << R"({"style":"double","width":0.5,"color":"#ff0000ff"})";
}

void TstBxParaFormat::borderLineJson()
{
    QFETCH(BxBorderLine, border);
    QFETCH(QString, json);
    QCOMPARE(border.toJson(), parse(json));
    // A none line loses its width and colour in JSON, so only a line with a style can be expected
    // to come back equal.
    if (border.style != 0)
        QCOMPARE(BxBorderLine::fromJson(border.toJson()), border);
}

// Numbers outside the table are named none, and names outside it, including those in another case,
// give 0. In JSON a width that is not a number falls back to 0.5 instead of being converted, and
// an unreadable colour leaves the colour invalid.
void TstBxParaFormat::borderStyleNameTable()
{
    QCOMPARE(borderStyleName(3), QStringLiteral("dashed"));
    QCOMPARE(borderStyleName(7), QStringLiteral("none"));
    QCOMPARE(borderStyleName(-1), QStringLiteral("none"));
    QCOMPARE(borderStyleFromName(QStringLiteral("dotted")), 2);
    QCOMPARE(borderStyleFromName(QStringLiteral("Solid")), 0);
    QCOMPARE(borderStyleFromName(QString()), 0);

    const BxBorderLine upper = BxBorderLine::fromJson(parse(R"({"style":"SOLID"})"));
    QCOMPARE(upper, line(0, 0.5));
    const BxBorderLine noWidth = BxBorderLine::fromJson(parse(R"({"style":"solid","width":"3"})"));
    QCOMPARE(noWidth, line(1, 0.5));
    const BxBorderLine badColour = BxBorderLine::fromJson(parse(R"({"style":"solid","color":"nocolour"})"));
    QVERIFY(!badColour.color.isValid());
}

// The writer leaves out whatever is at its default, so the reader has to supply the same defaults
// or untouched fields would change on a round trip. Level, word wrap and text length use -1 for
// not set, since 0 is a value of its own there.
void TstBxParaFormat::defaultsAndEmptyJson()
{
    const BxParaFormat f;
    QCOMPARE(f.toJson(), QJsonObject());
    const BxParaFormat back = BxParaFormat::fromJson(QJsonObject());
    QCOMPARE(back, f);
    QCOMPARE(back.lineSpacingValue, 1.0);
    QCOMPARE(back.dropCapLines, 3);
    QCOMPARE(back.numberingStart, 1);
    QCOMPARE(back.widowControl, true);
    QCOMPARE(back.outlineLevel, -1);
    QCOMPARE(back.wordWrap, -1);
    QCOMPARE(back.lines.authoredTextLength, -1);
    QVERIFY(!f.hasBorder());
}

// Each row pairs a format with its complete JSON, so a key too many fails as much as a missing
// one. Many fields are written only when the field they belong to is in use.
void TstBxParaFormat::toJsonKeys_data()
{
    QTest::addColumn<BxParaFormat>("format");
    QTest::addColumn<QString>("json");

    BxParaFormat f;
    f.widowControl = false;
    QTest::newRow("widow control off") << f << R"({"widowControl":false})";

    f = BxParaFormat();
    // The value 1.0 is the default, yet it is written once the mode is not single; in single mode
    // even 2.0 is left out.
    f.lineSpacingMode = 4;
    QTest::newRow("multiple 1.0 writes both") << f
        << R"({"lineSpacingMode":"multiple","lineSpacingValue":1})";

    f = BxParaFormat();
    f.lineSpacingValue = 2.0;
    QTest::newRow("single ignores value") << f << "{}";

    f = BxParaFormat();
    // Level 0 writes no key, just like the default -1, and so it reads back as -1.
    f.outlineLevel = 0;
    QTest::newRow("outline level 0") << f << "{}";
    f.outlineLevel = 1;
    QTest::newRow("outline level 1") << f << R"({"outlineLevel":1})";

    f = BxParaFormat();
    f.bulletCustomChar = QStringLiteral("*");
    f.bulletCheckedChar = QStringLiteral("x");
    f.bulletChecked = true;
    f.bulletImageData = "png";
    QTest::newRow("bullet details without bullet") << f << "{}";

    // The format is carried over from the row above, and the type alone brings out the details.
    // "cG5n" is the base64 of the three bytes "png", and the MIME type goes along with the image
    // data even when empty.
    f.bulletType = 6;
    QTest::newRow("image bullet")
        << f << R"({"bulletType":"image","bulletCustomChar":"*","bulletCheckedChar":"x",
                    "bulletChecked":true,"bulletImageData":"cG5n","bulletImageMimeType":""})";

    f = BxParaFormat();
    f.numberingType = 1;
    QTest::newRow("numbering writes level and start")
        << f << R"({"numberingType":"decimal","numberingLevel":0,"numberingStart":1})";

    f = BxParaFormat();
    f.borderGapTop = 4;
    f.borderLeft = line(0, 3, Qt::red);
    QTest::newRow("gaps without a side") << f << "{}";

    // The gap of 4 and the red none line are carried over. The solid top makes the border count,
    // so the gaps appear, while the left side writes {} without its width or colour.
    f.borderTop = line(1, 1);
    QTest::newRow("border")
        << f << R"({"border":{"top":{"style":"solid","width":1},"bottom":{},"left":{},"right":{},
                    "gaps":[4,0,0,0]}})";

    f = BxParaFormat();
    // Heights and starts are written only along with a line count above 0; with a count, both
    // lists appear even if they are empty.
    f.lines.setAuthoredLineHeights({12.5});
    f.lines.setAuthoredLineStarts({0});
    QTest::newRow("line count 0 hides lines") << f << "{}";

    f = BxParaFormat();
    f.lines.authoredLineCount = 2;
    QTest::newRow("line count with empty lists")
        << f << R"({"authoredLineCount":2,"authoredLineHeights":[],"authoredLineStarts":[]})";

    f = BxParaFormat();
    // The three tab lists are written together, so one filled list brings the other two as empty
    // arrays.
    f.lines.authoredTabs.ref().widths = {-1, 20};
    QTest::newRow("tab widths bring types and leaders")
        << f << R"({"authoredTabWidths":[-1,20],"authoredTabTypes":[],"authoredTabLeaders":[]})";

    f = BxParaFormat();
    f.dropCap = 2;
    // Word wrap 0 is written because not set is -1. Alignment 9 differs from the default and gets
    // a key, but its name falls back to "left", so it reads back as 0.
    f.wordWrap = 0;
    f.alignment = 9;
    QTest::newRow("drop cap, word wrap, unknown alignment value")
        << f << R"({"dropCap":"margin","dropCapLines":3,"wordWrap":0,"alignment":"left"})";
}

void TstBxParaFormat::toJsonKeys()
{
    QFETCH(BxParaFormat, format);
    QFETCH(QString, json);
    // A malformed literal would give an empty object and could pass for the expected "{}", so the
    // parse error is checked before the comparison.
    QJsonParseError error;
    const QJsonObject expected = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(format.toJson(), expected);
}

// Reading is lenient: a wrong type or an unknown name or key leaves the default and does not
// reject the rest. It also does not mirror the writer, as several fields are read without the
// field that makes the writer put them out.
void TstBxParaFormat::fromJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<BxParaFormat>("expected");

    const BxParaFormat def;
    QTest::newRow("names are case-sensitive") << R"({"alignment":"Center","bulletType":"Disc"})" << def;
    QTest::newRow("wrong types") << R"({"leftIndent":"5","tabStops":{},"widowControl":0,"border":[]})" << def;
    QTest::newRow("unknown keys") << R"({"colour":"red","x":1})" << def;

    BxParaFormat f;
    f.numberingType = 1;
    QTest::newRow("numbering without level and start") << R"({"numberingType":"decimal"})" << f;

    f = BxParaFormat();
    f.dropCapLines = 5;
    QTest::newRow("drop cap lines alone") << R"({"dropCapLines":5})" << f;

    f = BxParaFormat();
    f.dropCap = 1;
    QTest::newRow("drop cap alone keeps 3 lines") << R"({"dropCap":"dropped"})" << f;

    f = BxParaFormat();
    f.borderTop = line(2, 1);
    QTest::newRow("three gaps are ignored")
        << R"({"border":{"top":{"style":"dotted","width":1},"gaps":[1,2,3]}})" << f;

    f = BxParaFormat();
    // The entry 7 is not an object but keeps its place as a default stop, so the second stop stays
    // at index 1.
    f.tabStops = {BxTabStop(), BxTabStop()};
    f.tabStops[1].position = 30;
    QTest::newRow("non-object tab stop gives default")
        << R"({"tabStops":[7,{"position":30}]})" << f;

    f = BxParaFormat();
    f.bulletCustomChar = QStringLiteral("-");
    // The length is passed because the data starts with a zero byte, at which a plain C string
    // would end. "AP8=" is the base64 of the bytes 00 and ff.
    f.bulletImageData = QByteArray("\x00\xff", 2);
    f.bulletImageMimeType = QStringLiteral("image/png");
    QTest::newRow("bullet fields read whatever the type")
        << R"({"bulletCustomChar":"-","bulletImageData":"AP8=","bulletImageMimeType":"image/png"})" << f;

    f = BxParaFormat();
    QTest::newRow("mime type needs data") << R"({"bulletImageMimeType":"image/png"})" << f;

    f = BxParaFormat();
    // In the lists an unusable entry becomes 0 and keeps its place: "x" is no number, and 2.5 is
    // no whole number for a start. The line count stays 0.
    f.lines.setAuthoredLineHeights({1.5, 0});
    f.lines.setAuthoredLineStarts({3, 0});
    QTest::newRow("authored lists read without a count")
        << R"({"authoredLineHeights":[1.5,"x"],"authoredLineStarts":[3,2.5]})" << f;
}

void TstBxParaFormat::fromJson()
{
    QFETCH(QString, json);
    QFETCH(BxParaFormat, expected);
    QCOMPARE(BxParaFormat::fromJson(parse(json)), expected);
}

// Fields that are written only under a condition have it met here: the line count is 2, the drop
// cap is on, and border sides have styles. A new field belongs in this test with a value other
// than its default, or its loss would go unnoticed.
void TstBxParaFormat::roundTripOfEveryField()
{
    BxParaFormat f;
    f.pageHidingRaw = QStringLiteral("hideHeader=1");
    f.pageNumberRestartRaw = QStringLiteral("num=3|numType=PAGE");
    f.paraShapeRaw = QStringLiteral("condense=20");
    f.alignment = 4;
    f.leftIndent = 10;
    f.rightIndent = 11;
    f.firstLineIndent = -12;
    f.lineSpacingMode = 5;
    f.lineSpacingValue = 14;
    f.spaceBefore = 3;
    f.spaceAfter = 4;
    BxTabStop stop;
    stop.position = 72;
    stop.alignment = 3;
    stop.leader = QLatin1Char('.');
    stop.hwpxLeader = QStringLiteral("DOT");
    f.tabStops = {stop};
    f.bulletType = 5;
    f.bulletCustomChar = QStringLiteral("☐");
    f.bulletCheckedChar = QStringLiteral("☑");
    f.bulletChecked = true;
    f.listSuffix = QStringLiteral("space");
    // Bullet type 5 is not the image type 6, yet the image data must survive with it. 300 equal
    // bytes that are no real image suffice, since the data is carried as bytes.
    f.bulletImageData = QByteArray(300, '\x7f');
    f.bulletImageMimeType = QStringLiteral("image/png");
    f.dropCap = 1;
    f.dropCapLines = 2;
    f.numberingType = 10;
    f.numberingLevel = 3;
    f.numberingStart = -2;
    f.listDefRaw = QStringLiteral("N|0|1:::0:0:1|<hh:numbering>");
    f.keepWithNext = f.keepLinesTogether = f.pageBreakBefore = true;
    f.widowControl = false;
    f.outlineLevel = 2;
    f.outlineNumbered = true;
    f.autoSpaceEAsianEng = f.autoSpaceEAsianNum = true;
    f.wordWrap = 1;
    f.shadingColor = QStringLiteral("#ffee00");
    f.borderTop = line(1, 1, Qt::red);
    f.borderBottom = line(2, 2);
    f.borderLeft = line(3, 3);
    f.borderRight = line(4, 4, Qt::blue);
    f.borderGapTop = 1;
    f.borderGapBottom = 2;
    f.borderGapLeft = 3;
    f.borderGapRight = 4;
    f.borderNoneRaw = QStringLiteral("top=nil,0,0,auto");
    f.lines.authoredLineCount = 2;
    f.lines.setAuthoredLineHeights({12, 13.5});
    f.lines.setAuthoredLineStarts({0, 17});
    f.lines.authoredTabs.ref().widths = {-1, 30};
    f.lines.authoredTabs.ref().types = {0, 1};
    f.lines.authoredTabs.ref().leaders = {0, 3};
    f.lines.authoredTextLength = 40;
    f.lines.authoredLinePitch = 16;
    f.lines.authoredLineGap = 4;
    f.lines.authoredBaseline = 0.85;

    // Going through text and not just the object also covers number formatting and the UTF-8 of
    // the bullet characters.
    const QByteArray text = QJsonDocument(f.toJson()).toJson();
    QCOMPARE(BxParaFormat::fromJson(QJsonDocument::fromJson(text).object()), f);
    QVERIFY(f.hasBorder());
}

// Samples the tables in both directions. A number past either end gives the name of entry 0, as
// with 11 and -1, and a name in the wrong case gives 0, as with "Margin".
void TstBxParaFormat::nameTables()
{
    QCOMPARE(alignmentName(3), QStringLiteral("justify"));
    QCOMPARE(alignmentFromName(QStringLiteral("distribute")), 4);
    QCOMPARE(lineSpacingModeName(1), QStringLiteral("oneAndHalf"));
    QCOMPARE(lineSpacingModeFromName(QStringLiteral("atLeast")), 5);
    QCOMPARE(lineSpacingModeName(6), QStringLiteral("single"));
    QCOMPARE(bulletTypeName(4), QStringLiteral("dash"));
    QCOMPARE(bulletTypeFromName(QStringLiteral("image")), 6);
    QCOMPARE(numberingTypeName(8), QStringLiteral("circledDecimal"));
    QCOMPARE(numberingTypeFromName(QStringLiteral("koreanGanada")), 7);
    QCOMPARE(numberingTypeName(11), QStringLiteral("none"));
    QCOMPARE(dropCapName(-1), QStringLiteral("none"));
    QCOMPARE(dropCapFromName(QStringLiteral("Margin")), 0);
    QCOMPARE(tabAlignmentName(2), QStringLiteral("right"));
    QCOMPARE(tabAlignmentName(4), QStringLiteral("left"));
}

// A leader is a single character: "-=" keeps only the first, and an empty string gives the null
// QChar, which means no leader. "Center" is not a known name because of its capital and falls back
// to left.
void TstBxParaFormat::tabStopJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QChar>("leader");
    QTest::newRow("dot leader") << R"({"position":36,"alignment":"right","leader":"."})" << 36.0 << 2 << QChar(u'.');
    QTest::newRow("empty leader") << R"({"position":1,"alignment":"decimal","leader":""})" << 1.0 << 3 << QChar();
    QTest::newRow("long leader takes first") << R"({"leader":"-=","alignment":"Center"})" << 0.0 << 0 << QChar(u'-');
}

void TstBxParaFormat::tabStopJson()
{
    QFETCH(QString, json);
    QFETCH(double, position);
    QFETCH(int, alignment);
    QFETCH(QChar, leader);
    const BxTabStop stop = BxTabStop::fromJson(parse(json));
    QCOMPARE(stop.position, position);
    QCOMPARE(stop.alignment, alignment);
    QCOMPARE(stop.leader, leader);

    BxTabStop plain;
    // A null leader writes no key, so a plain stop has just its position and alignment.
    QCOMPARE(plain.toJson(), parse(R"({"position":0,"alignment":"left"})"));
    plain.leader = QLatin1Char('.');
    QCOMPARE(plain.toJson().value(QStringLiteral("leader")).toString(), QStringLiteral("."));
}

// Merging follows several rules. Alignment and the keep flags come from the overlay even at their
// defaults. Tab stops, drop cap, bullet character, outline level, shading and word wrap stay with
// the base while the overlay has not set them. The border moves as a whole, and listDefRaw stays
// the base's even when the overlay has its own.
void TstBxParaFormat::mergeRules()
{
    BxParaFormat base;
    base.alignment = 1;
    base.tabStops = {BxTabStop()};
    base.dropCap = 1;
    base.dropCapLines = 4;
    base.bulletCustomChar = QStringLiteral("*");
    base.outlineLevel = 2;
    base.outlineNumbered = true;
    base.shadingColor = QStringLiteral("#ff0000");
    base.borderTop = line(1, 1);
    base.borderGapTop = 5;
    base.wordWrap = 1;
    base.listDefRaw = QStringLiteral("kept");
    base.lines.authoredLineCount = 3;
    base.keepWithNext = true;

    BxParaFormat overlay;
    overlay.borderGapTop = 9; // gaps alone do not make a border
    overlay.borderNoneRaw = QStringLiteral("none");
    overlay.listDefRaw = QStringLiteral("ignored");

    BxParaFormat m = base.mergedWith(overlay);
    QCOMPARE(m.alignment, 0);
    QCOMPARE(m.keepWithNext, false);
    QCOMPARE(m.tabStops.size(), 1);
    QCOMPARE(m.dropCap, 1);
    // The line count goes with the drop cap: the overlay has none, so its default of 3 does not
    // replace the base's 4.
    QCOMPARE(m.dropCapLines, 4);
    QCOMPARE(m.bulletCustomChar, QStringLiteral("*"));
    QCOMPARE(m.outlineLevel, 2);
    QCOMPARE(m.outlineNumbered, true);
    QCOMPARE(m.shadingColor, QStringLiteral("#ff0000"));
    QCOMPARE(m.borderTop, base.borderTop);
    QCOMPARE(m.borderGapTop, 5.0);
    QCOMPARE(m.borderNoneRaw, QStringLiteral("none"));
    QCOMPARE(m.wordWrap, 1);
    QCOMPARE(m.listDefRaw, QStringLiteral("kept"));
    QCOMPARE(m.lines.authoredLineCount, 3);

    // One side with a style is enough for the overlay's whole border to replace the base's: the
    // solid top disappears, the gap becomes 9, and the overlay's own borderNoneRaw is dropped too.
    overlay.borderBottom = line(2, 2);
    overlay.dropCap = 2;
    overlay.dropCapLines = 2;
    overlay.outlineLevel = 1;
    // 0 overrides the base's 1, because only -1 means that word wrap is not set.
    overlay.wordWrap = 0;
    m = base.mergedWith(overlay);
    QCOMPARE(m.borderTop, BxBorderLine());
    QCOMPARE(m.borderBottom, overlay.borderBottom);
    QCOMPARE(m.borderGapTop, 9.0);
    QVERIFY(m.borderNoneRaw.isEmpty());
    QCOMPARE(m.dropCap, 2);
    QCOMPARE(m.dropCapLines, 2);
    QCOMPARE(m.outlineLevel, 1);
    // The numbered flag follows the level. The overlay now states level 1, so its false replaces
    // the base's true, which the first merge had kept.
    QCOMPARE(m.outlineNumbered, false);
    QCOMPARE(m.wordWrap, 0);

    // East Asian spacing is a flag like the keep settings: the overlay's.
    overlay.autoSpaceEAsianEng = true;
    overlay.autoSpaceEAsianNum = true;
    m = base.mergedWith(overlay);
    QVERIFY(m.autoSpaceEAsianEng);
    QVERIFY(m.autoSpaceEAsianNum);
    // With the operands swapped, base is the overlay and its false wins, so a merge is not
    // symmetric and flags are not combined.
    QVERIFY(!overlay.mergedWith(base).autoSpaceEAsianEng);
}

// A usual segment as an HWPX file writes it: the nine attributes in their
// order, each a plain integer.
static QByteArray usualSegment(const char *textpos, const char *horzpos = "0", const char *flags = "393216")
{
    // The arguments are text and not numbers so that rows can pass spellings such as "007" or
    // "-0". Starting with a QByteArray makes the + signs join strings instead of adding pointers.
    // With textpos "0" and the defaults the result is 144 bytes long.
    return QByteArray("<hp:lineseg textpos=\"") + textpos
           + "\" vertpos=\"0\" vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\""
           + horzpos + "\" horzsize=\"42520\" flags=\"" + flags + "\"/>";
}

// Numbers are held only if they write back as exactly the same text. 007 would come back as 7 and
// -0 as 0, and 4294967295 is beyond a signed 32-bit integer, whose largest value is 2147483647.
// One segment that does not qualify, or a line break between two, leaves the whole markup held as
// it is.
void TstBxParaFormat::lineSegmentsKeepTheirMarkup_data()
{
    QTest::addColumn<QByteArray>("markup");
    QTest::addColumn<bool>("asNumbers");
    QTest::newRow("one usual segment") << usualSegment("0") << true;
    QTest::newRow("usual segments, one left of the margin")
        << usualSegment("0") + usualSegment("31", "-1200") << true;
    QTest::newRow("largest integer") << usualSegment("0", "0", "2147483647") << true;
    QTest::newRow("flags beyond an integer") << usualSegment("0", "0", "4294967295") << false;
    QTest::newRow("leading zero") << usualSegment("007") << false;
    QTest::newRow("minus zero") << usualSegment("0", "-0") << false;
    QTest::newRow("a usual and a short segment")
        << usualSegment("0") + "<hp:lineseg textpos=\"4\" vertsize=\"1000\"/>" << false;
    QTest::newRow("attributes in another order")
        << QByteArray("<hp:lineseg vertpos=\"0\" textpos=\"0\" vertsize=\"1000\" textheight=\"1000\" "
                      "baseline=\"850\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/>")
        << false;
    QTest::newRow("a character reference") << usualSegment("1&#48;") << false;
    QTest::newRow("space between segments") << usualSegment("0") + "\n" + usualSegment("5") << false;
    QTest::newRow("single quotes")
        << QByteArray(usualSegment("0")).replace('"', '\'') << false;
}

// Line segments give their markup back byte for byte; usual ones are held
// as their numbers, in a fourth of the markup's bytes.
void TstBxParaFormat::lineSegmentsKeepTheirMarkup()
{
    QFETCH(QByteArray, markup);
    QFETCH(bool, asNumbers);
    const BxLineSegments segments = BxLineSegments::fromMarkup(markup);
    QCOMPARE(segments.markup(), markup);
    // For the single usual segment of 144 bytes this holds only if the data takes fewer than 48
    // bytes, which tells the number form from the kept markup without looking inside it.
    QCOMPARE(segments.data().size() * 3 < markup.size(), asNumbers);
    QVERIFY(segments == BxLineSegments::fromMarkup(markup));
    BxParaFormat format;
    format.lines.setLineSegments(segments);
    // The line count is 0 here, which hides heights and starts in the JSON, but the segments have
    // to come through all the same.
    QCOMPARE(BxParaFormat::fromJson(format.toJson()).lines.lineSegments().markup(), markup);
}

// Segments appended as a reader meets them give the markup a stream writer
// writes of them, also where a segment after usual ones is not usual.
void TstBxParaFormat::lineSegmentsAppendedAsRead()
{
    const QByteArray usual = usualSegment("0");
    // The escaped characters arrive decoded in the attributes, so append has to escape them again
    // for the markup to match.
    const QByteArray odd = "<hp:lineseg textpos=\"12\" note=\"a&amp;b &lt;c&gt;\"/>";
    QXmlStreamReader reader("<s>" + usual + odd + usual + "</s>");
    // The text uses the prefix hp without declaring it, which the reader would report as an error
    // if it processed namespaces.
    reader.setNamespaceProcessing(false);
    BxLineSegments segments;
    while (!reader.atEnd()) {
        // attributes() belongs to the current start element, so it is read before the next
        // readNext call.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"lineseg")
            segments.append(reader.attributes());
    }
    // atEnd() is also true after an error, so the loop could end early without this check showing
    // it.
    QVERIFY(!reader.hasError());
    QCOMPARE(segments.markup(), usual + odd + usual);
    // The usual segment after the odd one must not fall back to numbers: once one is odd, the
    // record equals the one read from the full markup.
    QCOMPARE(segments, BxLineSegments::fromMarkup(usual + odd + usual));

    BxLineSegments usualOnly;
    QXmlStreamReader second("<s>" + usual + usual + "</s>");
    second.setNamespaceProcessing(false);
    while (!second.atEnd()) {
        if (second.readNext() == QXmlStreamReader::StartElement && second.name() == u"lineseg")
            usualOnly.append(second.attributes());
    }
    QCOMPARE(usualOnly.markup(), usual + usual);
    // Two usual segments are 288 bytes of markup, so the data must stay below 96 for this to hold;
    // appending one by one must end in the number form too.
    QVERIFY(usualOnly.data().size() * 3 < 2 * usual.size());
    QCOMPARE(usualOnly, BxLineSegments::fromMarkup(usual + usual));
}

// The last column says whether the lines can be derived from the segments. That needs segments
// held as numbers, one line for each, and the same height and start in all of them; a single 12
// instead of 10, or 13 instead of 12, is enough to prevent it.
void TstBxParaFormat::linesTakenFromTheirSegments_data()
{
    QTest::addColumn<QByteArray>("markup");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<bool>("fromSegments");
    // vertsize 1000 is a line of 10 pt.
    const QByteArray two = usualSegment("0") + usualSegment("12");
    QTest::newRow("the lines the segments give") << two << QList<double>{10, 10} << QList<int>{0, 12} << true;
    // A line 30 pt high whose text is 9 pt: an object stands in it.
    QTest::newRow("a line an object stands in")
        << QByteArray("<hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"3000\" textheight=\"900\" "
                      "baseline=\"2550\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/>")
        << QList<double>{9} << QList<int>{0} << true;
    QTest::newRow("a height of its own") << two << QList<double>{10, 12} << QList<int>{0, 12} << false;
    QTest::newRow("a start of its own") << two << QList<double>{10, 10} << QList<int>{0, 13} << false;
    QTest::newRow("fewer lines than segments") << two << QList<double>{10} << QList<int>{0} << false;
    QTest::newRow("segments held as markup")
        << QByteArray(usualSegment("0")).replace('"', '\'') << QList<double>{10} << QList<int>{0} << false;
    QTest::newRow("no lines") << two << QList<double>{} << QList<int>{} << false;
}

// A paragraph's line heights and starts are taken from its segments where
// these give the same, and read back as they were set whichever way they are
// held; equal lines make equal records, however they were set.
void TstBxParaFormat::linesTakenFromTheirSegments()
{
    QFETCH(QByteArray, markup);
    QFETCH(QList<double>, heights);
    QFETCH(QList<int>, starts);
    QFETCH(bool, fromSegments);
    const BxLineSegments segments = BxLineSegments::fromMarkup(markup);
    BxParaLines lines;
    lines.authoredLineCount = int(starts.size());
    lines.setLineSegments(segments);
    lines.setAuthoredLines(heights, starts);
    QCOMPARE(lines.linesFollowSegments(), fromSegments);
    QCOMPARE(lines.authoredLineHeights(), heights);
    QCOMPARE(lines.authoredLineStarts(), starts);
    // The segments alone keep the record from being empty, also in the row that has no lines.
    QCOMPARE(lines.isEmpty(), false);

    // The second record is filled in the opposite order, lines first and segments last, and must
    // end up equal to the first.
    BxParaLines other;
    other.authoredLineCount = int(starts.size());
    other.setAuthoredLineStarts(starts);
    other.setAuthoredLineHeights(heights);
    other.setLineSegments(segments);
    QVERIFY(other == lines);
    BxParaFormat format;
    format.lines = lines;
    const BxParaFormat back = BxParaFormat::fromJson(format.toJson());
    QVERIFY(back == format);
    QCOMPARE(back.lines.authoredLineHeights(), heights);

    // Other segments leave the lines as they were.
    lines.setLineSegments(BxLineSegments::fromMarkup(usualSegment("5")));
    QCOMPARE(lines.authoredLineHeights(), heights);
    QCOMPARE(lines.authoredLineStarts(), starts);
    QVERIFY(!lines.linesFollowSegments());
    // A record is empty only once segments, lines and count are all cleared.
    lines.setLineSegments({});
    lines.setAuthoredLines({}, {});
    lines.authoredLineCount = 0;
    QVERIFY(lines.isEmpty());
}

// Only segments held as numbers can give lines. Segments kept as markup, and an empty markup,
// return false, and their expected lists stay unused.
void TstBxParaFormat::linesOfTheirSegments_data()
{
    QTest::addColumn<QByteArray>("markup");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("usual segments") << usualSegment("0") + usualSegment("12") << true << QList<double>{10, 10}
                                    << QList<int>{0, 12};
    QTest::newRow("a line an object stands in")
        << QByteArray("<hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"3000\" textheight=\"900\" "
                      "baseline=\"2550\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/>")
        << true << QList<double>{9} << QList<int>{0};
    QTest::newRow("segments held as markup") << QByteArray(usualSegment("0")).replace('"', '\'') << false
                                             << QList<double>{} << QList<int>{};
    QTest::newRow("no segments") << QByteArray() << false << QList<double>{} << QList<int>{};
}

// Segments set with the lines they give make the record that setting them
// and then those lines makes, whatever lines were stated before; segments
// that give no lines change nothing.
void TstBxParaFormat::linesOfTheirSegments()
{
    QFETCH(QByteArray, markup);
    QFETCH(bool, given);
    QFETCH(QList<double>, heights);
    QFETCH(QList<int>, starts);
    const BxLineSegments segments = BxLineSegments::fromMarkup(markup);
    // One line of 5 pt matches no row's result, so a leftover of the earlier lines would be
    // noticed.
    const QList<double> statedHeights{5};
    const QList<int> statedStarts{0};
    BxParaLines lines;
    lines.setAuthoredLines(statedHeights, statedStarts);
    const BxParaLines before = lines;
    // The return value tells whether the segments gave lines; a caller that gets false still has
    // its old lines and segments.
    QCOMPARE(lines.setLinesOfSegments(segments), given);
    if (!given) {
        QVERIFY(lines == before);
        // Without derived lines the untouched record is all there is to check, and the comparisons
        // below would not apply.
        return;
    }
    QVERIFY(lines.linesFollowSegments());
    QCOMPARE(lines.authoredLineHeights(), heights);
    QCOMPARE(lines.authoredLineStarts(), starts);
    QCOMPARE(lines.lineSegments(), segments);
    // The same record is built in three separate steps from the same starting lines, to show that
    // the single call is a shortcut and leaves no difference behind.
    BxParaLines set;
    set.setAuthoredLines(statedHeights, statedStarts);
    set.setLineSegments(segments);
    set.setAuthoredLines(heights, starts);
    QVERIFY(set == lines);
}

// A QCoreApplication is enough, as nothing is drawn. The .moc include supplies the meta-object
// code for the class declared in this source file.
QTEST_GUILESS_MAIN(TstBxParaFormat)
#include "tst_bxparaformat.moc"
