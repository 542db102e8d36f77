/*
 * Checks how a character format is written to JSON, read back, compared and merged, and how its
 * raw font slot text is split into faces. The data slots build a format or a JSON text for each
 * row and state the exact result, and the slot of the same name runs the conversion and compares.
 * Comparisons of whole formats rely on the exact equality that equalityIsExact pins down, so a
 * field that differs in one place fails the row. The tests share no state and can run in any
 * order.
 */
#include "doc/bxcharformat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace brixo::Doc;

// Text that does not parse gives an empty object rather than an error, so a slip in a literal
// shows up as a failed comparison and not as a parse message.
static QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class TstBxCharFormat : public QObject
{
    Q_OBJECT

private slots:
    void defaultJsonHasOnlyFontSize();
    // Qt Test pairs a slot with the one whose name adds _data: it runs the data slot first, then
    // calls the test once per row. Renaming one of the two breaks the pair.
    void toJsonKeys_data();
    void toJsonKeys();
    void roundTripOfEveryField();
    void fromJsonTolerance_data();
    void fromJsonTolerance();
    void nameTables_data();
    void nameTables();
    void equalityIsExact();
    void mergeRules();
    void mergeOverDefaultOverlay();
    void fontSlotFaces_data();
    void fontSlotFaces();
};

void TstBxCharFormat::defaultJsonHasOnlyFontSize()
{
    const QJsonObject obj = BxCharFormat().toJson();
    // The font size is written even at its default of 10. An empty object must also read as the
    // default format, so a missing key means the default and not zero.
    QCOMPARE(obj, parse(R"({"fontSize":10})"));
    QCOMPARE(BxCharFormat::fromJson(obj), BxCharFormat());
    QCOMPARE(BxCharFormat::fromJson(QJsonObject()), BxCharFormat());
}

// Each row changes a default format and states the exact JSON it must give.
void TstBxCharFormat::toJsonKeys_data()
{
    QTest::addColumn<BxCharFormat>("format");
    QTest::addColumn<QString>("json");

    // Streaming f into a row stores a copy, so the variable can be reset and changed for the next
    // row without touching the earlier ones.
    BxCharFormat f;
    f.charBorderColor = Qt::red;
    QTest::newRow("border colour without border") << f << R"({"fontSize":10})";

    f = BxCharFormat();
    f.charBorder = true;
    f.charBorderColor = QColor(255, 0, 0, 128);
    // Colours are written with alpha first: alpha 128 is hex 80, so red at that alpha becomes
    // #80ff0000.
    QTest::newRow("border with colour") << f
        << R"({"fontSize":10,"charBorder":true,"charBorderColor":"#80ff0000"})";

    f = BxCharFormat();
    f.ruby.baseText = QStringLiteral("漢");
    QTest::newRow("ruby without text") << f << R"({"fontSize":10})";

    // The base text set for the previous row is still in f, so the ruby text alone makes the
    // object appear. Once it does, alignment and size are written too, although this row leaves
    // both at their defaults.
    f.ruby.rubyText = QStringLiteral("한");
    QTest::newRow("ruby") << f
        << R"({"fontSize":10,"ruby":{"baseText":"漢","rubyText":"한","alignment":"left","fontSize":5}})";

    f = BxCharFormat();
    // A blur alone is enough for the shadow to be written, although mergeRules shows that the same
    // blur alone does not count as a shadow when merging.
    f.shadow.blur = 2;
    QTest::newRow("shadow blur only") << f << R"({"fontSize":10,"shadow":{"blur":2}})";

    f = BxCharFormat();
    f.glow.opacity = 0.5;
    QTest::newRow("glow opacity only") << f << R"({"fontSize":10})";

    f.glow.radius = 3;
    QTest::newRow("glow") << f << R"({"fontSize":10,"glow":{"radius":3,"opacity":0.5}})";

    f = BxCharFormat();
    // The keys appear because the values are not 0, but the names fall back to that of 0. Such a
    // value is therefore lost in a round trip: underline 42 is written as none, which reads back
    // as 0.
    f.verticalAlign = 7;
    f.emboss = 9;
    f.underline = 42;
    QTest::newRow("out-of-table enums write the name of 0")
        << f << R"({"fontSize":10,"verticalAlign":"baseline","emboss":"none","underline":"none"})";

    f = BxCharFormat();
    f.fontSize = 0;
    f.rubyOverlapAllowed = false;
    f.textFitScale = 90;
    f.color = QColor(0x12, 0x34, 0x56);
    QTest::newRow("scalars and colour") << f
        << R"({"fontSize":0,"rubyOverlapAllowed":false,"textFitScale":90,"color":"#ff123456"})";
}

// Objects are compared, not text, so key order and spacing in the expected JSON do not matter,
// while a missing or an extra key fails the row.
void TstBxCharFormat::toJsonKeys()
{
    QFETCH(BxCharFormat, format);
    QFETCH(QString, json);
    QCOMPARE(format.toJson(), QJsonDocument::fromJson(json.toUtf8()).object());
}

void TstBxCharFormat::roundTripOfEveryField()
{
    BxCharFormat f;
    f.fontFamily = QStringLiteral("Malgun Gothic");
    f.latinFontFamily = QStringLiteral("Arial");
    f.otherFontFamily = QStringLiteral("Symbol");
    f.fontSlotsRaw = QStringLiteral("hangul=Malgun Gothic|latin=Arial");
    f.fontSize = 11.5;
    f.bold = f.italic = f.strikethrough = f.allCaps = f.smallCaps = f.hidden = true;
    f.underline = UnderlineWavy;
    f.underlineColor = QColor(1, 2, 3);
    f.color = QColor(4, 5, 6, 7);
    f.bgColor = Qt::yellow;
    f.outlineColor = Qt::blue;
    f.charBorder = true;
    f.charBorderColor = Qt::green;
    f.letterSpacing = -5;
    f.charWidth = 80;
    // 0.3 has no exact binary form, so this also needs the JSON text to carry enough digits to
    // give the very same double back.
    f.baselineOffset = 0.3;
    f.verticalAlign = VerticalSubscript;
    f.eastAsianWidth = EastAsianFullwidth;
    f.verticalText = true;
    f.textFitScale = 75;
    f.ruby = {QStringLiteral("base"), QStringLiteral("ruby"), RubyDistribute, 6.5};
    f.rubyOverlapAllowed = false;
    f.shadow = {1, -1, 2, QColor(10, 20, 30, 40)};
    f.glow = {4, Qt::magenta, 0.25};
    f.emboss = EmbossEngrave;
    f.fillStrokeMode = true;

    // Goes through real text instead of handing the object straight over, so number formatting and
    // the encoding of strings are part of the trip. A key dropped on either side would leave the
    // default in its place.
    const QByteArray text = QJsonDocument(f.toJson()).toJson();
    const BxCharFormat back = BxCharFormat::fromJson(QJsonDocument::fromJson(text).object());
    QCOMPARE(back, f);
}

void TstBxCharFormat::fromJsonTolerance_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<BxCharFormat>("expected");

    BxCharFormat def;
    // Values are not converted between types: the text 12 is no font size and the number 1 is no
    // boolean. Such keys count as absent and the rest of the object is still read.
    QTest::newRow("wrong types give defaults")
        << R"({"fontSize":"12","bold":1,"fontFamily":5,"ruby":"x","shadow":[1],"textFitScale":"9"})"
        << def;
    QTest::newRow("unknown keys ignored") << R"({"nonsense":true,"fontSize":10})" << def;
    QTest::newRow("underline name case") << R"({"underline":"Single"})" << def;
    QTest::newRow("empty colour text keeps default") << R"({"color":""})" << def;

    BxCharFormat f;
    // Unlike the empty text above, which leaves the default colour in place, text that is no
    // colour replaces it with an invalid one.
    f.color = QColor();
    QTest::newRow("unparsable colour is invalid") << R"({"color":"#zz"})" << f;

    f = BxCharFormat();
    // Reading keeps a border colour that has no border, while writing leaves it out, so this
    // format would not survive a round trip.
    f.charBorderColor = QColor(Qt::red);
    QTest::newRow("border colour without border") << R"({"charBorderColor":"#ff0000"})" << f;

    f = BxCharFormat();
    // The constructor takes alpha last and the text has it first, so 0x44 moves to the front.
    // Plain colour names are accepted as well.
    f.color = QColor(0x11, 0x22, 0x33, 0x44);
    f.bgColor = QColor(Qt::red);
    QTest::newRow("colour forms") << R"({"color":"#44112233","bgColor":"red"})" << f;

    f = BxCharFormat();
    // The unknown alignment name gives the default alignment, and the missing size stays at the
    // default instead of becoming 0.
    f.ruby.rubyText = QStringLiteral("r");
    QTest::newRow("ruby defaults its size") << R"({"ruby":{"rubyText":"r","alignment":"middle"}})" << f;

    f = BxCharFormat();
    f.verticalAlign = VerticalSuperscript;
    f.eastAsianWidth = EastAsianHalfwidth;
    f.emboss = EmbossEmboss;
    QTest::newRow("enum names")
        << R"({"verticalAlign":"superscript","eastAsianWidth":"halfwidth","emboss":"emboss"})" << f;
}

void TstBxCharFormat::fromJsonTolerance()
{
    QFETCH(QString, json);
    QFETCH(BxCharFormat, expected);
    const BxCharFormat f = BxCharFormat::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
    QCOMPARE(f, expected);
}

// The value read back has its own column because it can differ from the one put in: 7 and -1 both
// give the name none, which reads as 0.
void TstBxCharFormat::nameTables_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("readBack");
    QTest::newRow("single") << 1 << "single" << 1;
    QTest::newRow("thick") << 6 << "thick" << 6;
    QTest::newRow("none") << 0 << "none" << 0;
    QTest::newRow("out of table") << 7 << "none" << 0;
    QTest::newRow("negative") << -1 << "none" << 0;
}

void TstBxCharFormat::nameTables()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    QFETCH(int, readBack);
    QCOMPARE(underlineName(value), name);
    QCOMPARE(underlineFromName(name), readBack);
    // Names match only in their own case. The rows for single and thick prove this, since SINGLE
    // and THICK give 0; for none the answer is 0 either way.
    QCOMPARE(underlineFromName(name.toUpper()), 0);
    QCOMPARE(rubyAlignmentName(3), QStringLiteral("distribute"));
    QCOMPARE(rubyAlignmentName(4), QStringLiteral("left"));
}

void TstBxCharFormat::equalityIsExact()
{
    BxCharFormat a;
    a.fontFamily = QStringLiteral("Batang");
    BxCharFormat b = a;
    QVERIFY(a == b);
    b.fontFamily = QStringLiteral("batang");
    QVERIFY(a != b);
    b = a;
    // A difference of one part in ten billion must still count, so no tolerance may be brought
    // into the comparison.
    b.fontSize = 10.000000001;
    QVERIFY(a != b);
    b = a;
    b.glow.opacity = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, so a format holding one is not equal even to itself. A shortcut
    // that compares addresses first would break this.
    QVERIFY(!(b == b));
}

void TstBxCharFormat::mergeRules()
{
    BxCharFormat base;
    base.bold = true;
    base.color = Qt::red;
    base.charBorder = true;
    base.charBorderColor = Qt::blue;
    base.ruby.rubyText = QStringLiteral("base ruby");
    base.shadow = {1, 1, 0, Qt::black};
    base.glow = {2, Qt::yellow, 0.5};
    base.emboss = EmbossEngrave;
    base.fontSlotsRaw = QStringLiteral("hangul=A|latin=B|hanja=C");
    base.fontFamily = QStringLiteral("A");
    base.latinFontFamily = QStringLiteral("B");

    // The fields left alone here matter as much as those set: some defaults overwrite the base and
    // others let it show through.
    BxCharFormat overlay;
    overlay.fontSize = 0; // unstated size falls through
    overlay.fontFamily = QStringLiteral("X");
    overlay.underlineColor = QColor(); // taken even when invalid
    overlay.ruby.baseText = QStringLiteral("only base");
    overlay.shadow.blur = 5; // blur alone is no shadow
    overlay.glow.opacity = 0.1; // opacity alone is no glow

    const BxCharFormat m = base.mergedWith(overlay);
    // A plain flag has no unstated form, so the overlay's false wins over the base's true.
    QCOMPARE(m.bold, false);
    QCOMPARE(m.fontSize, 10.0);
    QCOMPARE(m.fontFamily, QStringLiteral("X"));
    QCOMPARE(m.color, QColor(Qt::red));
    QCOMPARE(m.charBorder, true);
    QCOMPARE(m.charBorderColor, QColor(Qt::blue));
    // An overlay ruby without ruby text is ignored as a whole. Its base text is not mixed into the
    // ruby kept from the base.
    QCOMPARE(m.ruby, base.ruby);
    QCOMPARE(m.shadow, base.shadow);
    QCOMPARE(m.glow, base.glow);
    QCOMPARE(m.emboss, int(EmbossEngrave));
    // Kept raw slots no longer match the new main face.
    QCOMPARE(m.fontSlotsRaw, base.fontSlotsRaw);
    QVERIFY(brixo::Doc::fontSlotFaces(m).isEmpty());

    BxCharFormat overlay2;
    overlay2.charBorder = true;
    // One offset makes this a shadow, so all of it replaces the base's; the base's vertical offset
    // of 1 does not survive. In the same way a colour alone is enough for the glow.
    overlay2.shadow.offsetX = 1;
    overlay2.shadow.blur = 3;
    overlay2.glow.color = Qt::white;
    const BxCharFormat m2 = base.mergedWith(overlay2);
    QCOMPARE(m2.charBorderColor, QColor(Qt::blue)); // invalid overlay colour keeps base's
    QCOMPARE(m2.shadow, overlay2.shadow);
    QCOMPARE(m2.glow, overlay2.glow);
}

// Merging a default format is not a neutral step. Its size of 10 counts as stated and replaces 12,
// unlike the 0 in mergeRules, and the flags and spacing go back to their defaults. Of the fields
// set here only the font family remains, as the overlay names none.
void TstBxCharFormat::mergeOverDefaultOverlay()
{
    BxCharFormat base;
    base.fontFamily = QStringLiteral("Malgun Gothic");
    base.fontSize = 12;
    base.italic = true;
    base.letterSpacing = 10;
    base.charWidth = 90;
    base.verticalText = true;
    base.rubyOverlapAllowed = false;
    base.fillStrokeMode = true;

    const BxCharFormat m = base.mergedWith(BxCharFormat());
    BxCharFormat expected;
    expected.fontFamily = QStringLiteral("Malgun Gothic");
    QCOMPARE(m, expected);
}

// The hangul and latin slots are not returned; they are checked against the main and latin
// families. If they match, the list has a fixed place for each further slot, with hanja first,
// other third, symbol fourth and user last, and an empty string where a slot is not given. If they
// do not, the list itself is empty.
void TstBxCharFormat::fontSlotFaces_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("faces");

    QTest::newRow("matching")
        << "A" << "B" << "hangul=A|latin=B|hanja=C"
        << QStringList{"C", "", "", "", ""};
    QTest::newRow("main face changed") << "X" << "B" << "hangul=A|latin=B|hanja=C" << QStringList();
    // With no main family the latin one stands in for it, so hangul=B matches the latin family B.
    QTest::newRow("empty main expects latin in both")
        << "" << "B" << "hangul=B|latin=B|user=U" << QStringList{"", "", "", "", "U"};
    // A part without a name and one without an equals sign are skipped, S2 replaces S1, and a part
    // is split at its first equals sign, which leaves O=P as a face.
    QTest::newRow("later part wins, malformed parts skipped")
        << "A" << "B" << "=x|junk|hangul=A|latin=B|symbol=S1|symbol=S2|other=O=P"
        << QStringList{"", "", "O=P", "S2", ""};
    QTest::newRow("empty raw") << "A" << "B" << "" << QStringList();
}

void TstBxCharFormat::fontSlotFaces()
{
    QFETCH(QString, main);
    QFETCH(QString, latin);
    QFETCH(QString, raw);
    QFETCH(QStringList, faces);
    BxCharFormat f;
    f.fontFamily = main;
    f.latinFontFamily = latin;
    f.fontSlotsRaw = raw;
    QCOMPARE(brixo::Doc::fontSlotFaces(f), faces);
}

// Nothing here draws or uses fonts, so a core application is enough. The moc include after it is
// needed because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstBxCharFormat)
#include "tst_bxcharformat.moc"
