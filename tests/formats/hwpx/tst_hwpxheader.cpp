// header.xml: definitions, font faces, units and the list and style tables.

#include "doc/bxdocument.h"
#include "doc/bxstyle.h"
#include "formats/hwpx/bxhwpxparser_p.h"

#include <QFile>

#include <climits>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

// Wraps a test's markup in a complete header part. The first argument lands inside refList and the
// second follows it as a sibling inside head. The prefixes hh, hc and hp are bound here, so
// fragments can use them undeclared; x is bound to an unrelated namespace for the rows that check
// how foreign elements are treated.
QByteArray headerXml(const QByteArray &refList, const QByteArray &tail = QByteArray())
{
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<hh:head xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\""
               " xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\""
               " xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\""
               " xmlns:x=\"urn:other\"><hh:refList>")
           + refList + "</hh:refList>" + tail + "</hh:head>";
}

// The switch that writers put around lengths: a unit-char case and a default.
QByteArray unitCharSwitch(const QByteArray &caseBody, const QByteArray &defaultBody)
{
    // Lengths in the case body are read at face value, while those in the default body are halved.
    // The rows below therefore pair a case value of 2000 with a default of 4000, which both mean
    // 20.0.
    return "<hp:switch><hp:case hp:required-namespace=\"http://www.hancom.co.kr/hwpml/2016/"
           "HwpUnitChar\">"
           + caseBody + "</hp:case><hp:default>" + defaultBody + "</hp:default></hp:switch>";
}

// Writes the markup to a temporary file and lets the parser read it. The result is false when the
// write fails, and also when the parser finds no character or paragraph definition, so many tests
// ignore it and look at the parser's tables instead.
bool parseHeader(BxHwpxParserPrivate &parser, BxDocument &document, const QByteArray &xml)
{
    // The folder is deleted when this function returns, so whatever a test checks afterwards has
    // to come from the parser's tables or the document, not from the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("header.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return false;
    // Closing flushes the buffered bytes; without it the parser could open a file that is still
    // empty or cut short.
    file.close();
    // Parts are only read from inside the package folder.
    parser.packageDir = dir.path();
    return parser.parseHeader(path, document);
}

// Parses one charPr and returns the resulting format. The lowest id in the table is taken, so the
// fragment may use whichever id it likes; with an empty table the lookup of 0 yields a default
// format.
BxCharFormat charFormatOf(const QByteArray &charPr, const QByteArray &fontFaces = QByteArray())
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml(fontFaces + "<hh:charProperties>" + charPr + "</hh:charProperties>"));
    return parser.charFormatsById.value(parser.charFormatsById.isEmpty()
                                            ? 0
                                            : parser.charFormatsById.firstKey());
}

// Parses one paraPr and returns its format. The fragment must use id 7, since that is the key
// looked up at the end; another id would give back a default format and hide the mistake.
BxParaFormat paraFormatOf(const QByteArray &paraPr, bool legacy = false,
                          const QByteArray &before = QByteArray())
{
    BxHwpxParserPrivate parser;
    // The flag has to be set before parsing, because it changes how plain lengths are converted:
    // 2000 becomes 10.0 instead of 20.0.
    parser.legacyHalving = legacy;
    BxDocument document;
    parseHeader(parser, document,
                headerXml(before + "<hh:paraProperties>" + paraPr + "</hh:paraProperties>"));
    return parser.paraFormatsById.value(7);
}

// Font ids count separately for each language, so id 0 is one face under HANGUL and Arial under
// LATIN. HANGUL is the only group with an id 1, which lets a row refer to a face that exists for
// one script and is missing for another.
const QByteArray kFontFaces =
    "<hh:fontfaces>"
    "<hh:fontface lang=\"HANGUL\"><hh:font id=\"0\" face=\"함초롬바탕\"/>"
    "<hh:font id=\"1\" face=\"맑은 고딕\"/></hh:fontface>"
    "<hh:fontface lang=\"LATIN\"><hh:font id=\"0\" face=\"Arial\"/></hh:fontface>"
    "<hh:fontface lang=\"HANJA\"><hh:font id=\"0\" face=\"바탕\"/></hh:fontface>"
    "<hh:fontface lang=\"hangul\"><hh:font id=\"0\" face=\"Lower\"/></hh:fontface>"
    "</hh:fontfaces>";

} // namespace

// Each test builds its own parser and document and reads the parser's private tables directly, so
// no state passes from one test to the next. Qt Test runs a slot once for every row of the slot
// with the same name plus _data, and that pairing rests on the names alone.
class TestHwpxHeader : public QObject
{
    Q_OBJECT

private slots:
    void dialectAndContainers();
    void fontFaces_data();
    void fontFaces();
    void fontIdsOutsideTheTableRangeAreIgnored();
    void characterProperties_data();
    void characterProperties();
    void trackChangeConfiguration_data();
    void trackChangeConfiguration();
    void trackChangeLists_data();
    void trackChangeLists();
    void trackChangeListsAreBounded();
    void compatibilityFlags();
    void borderFills();
    void paragraphLengths_data();
    void paragraphLengths();
    void paragraphProperties();
    void tabDefinitions_data();
    void tabDefinitions();
    void numberingsAndBullets();
    void tenthNumberingLevelIsKept();
    void numberingLevelsBeyondTheLevelCountAreIgnored();
    void styles();
};

// Checks what the parser's boolean result means: it is true once a charPr or paraPr was read
// inside its container, whatever else the header holds.
void TestHwpxHeader::dialectAndContainers()
{
    {
        // No charPr and no paraPr: the simple dialect, but the styles still count.
        BxHwpxParserPrivate parser;
        BxDocument document;
        // The count is taken first because a new document may already hold styles; the check below
        // is for exactly one more.
        const int stylesBefore = document.styles().size();
        QVERIFY(!parseHeader(parser, document,
                             headerXml(kFontFaces
                                       + "<hh:borderFills><hh:borderFill id=\"1\"/></hh:borderFills>"
                                         "<hh:styles><hh:style id=\"0\" name=\"본문\"/></hh:styles>")));
        QVERIFY(document.findStyle(QStringLiteral("본문")));
        QCOMPARE(document.styles().size(), stylesBefore + 1);
    }
    {
        // A charPr with nothing but an id is enough to make the result true.
        BxHwpxParserPrivate parser;
        BxDocument document;
        QVERIFY(parseHeader(parser, document,
                            headerXml("<hh:charProperties><hh:charPr id=\"0\"/></hh:charProperties>")));
    }
    {
        // Definitions outside their containers are not definitions; a borderFill
        // anywhere is still kept as markup. Of two equal ids the later wins.
        BxHwpxParserPrivate parser;
        BxDocument document;
        QVERIFY(!parseHeader(parser, document,
                             headerXml("<hh:charPr id=\"1\" height=\"2000\"/>"
                                       "<hh:paraPr id=\"1\"/>"
                                       "<hh:borderFill id=\"4\"><hh:topBorder type=\"SOLID\"/></hh:borderFill>")));
        // The charPr and paraPr sit directly under refList, so neither reaches its table. The
        // borderFill is missing from the parsed table too, but its markup is found under id 4 in
        // the separate table of raw text.
        QVERIFY(parser.charFormatsById.isEmpty());
        QVERIFY(parser.paraFormatsById.isEmpty());
        QVERIFY(parser.borderFillsById.isEmpty());
        QVERIFY(parser.borderFillXmlById.value(4).startsWith("<hh:borderFill id=\"4\">"));

        // The same parser is used again, so this also shows that an earlier false result does not
        // stop a later parse from filling the tables.
        QVERIFY(parseHeader(parser, document,
                            headerXml("<hh:charProperties><hh:charPr id=\"2\" height=\"1000\"/>"
                                      "<hh:charPr id=\"2\" height=\"3000\"/></hh:charProperties>")));
        // Heights are in hundredths of a point: the later 3000 gives 30.0, where the first entry
        // would have given 10.0.
        QCOMPARE(parser.charFormatsById.value(2)->fontSize, 30.0);
    }
    {
        // Markup broken half-way keeps what was read before the break.
        BxHwpxParserPrivate parser;
        BxDocument document;
        // The unclosed oops element makes the XML malformed inside charPr 4. The result is still
        // true because charPr 3 was complete by then, with 1200 read as 12.0.
        QVERIFY(parseHeader(parser, document,
                            headerXml("<hh:charProperties><hh:charPr id=\"3\" height=\"1200\"/>"
                                      "<hh:charPr id=\"4\"><oops></hh:charPr>")));
        QCOMPARE(parser.charFormatsById.value(3)->fontSize, 12.0);
    }
}

// The hasSlots column tells whether the per-script font references are expected to be kept beside
// the two family names.
void TestHwpxHeader::fontFaces_data()
{
    QTest::addColumn<QByteArray>("fontRef");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<bool>("hasSlots");

    // Hanja, japanese and user point at id 1, which their languages do not define in the table.
    // Such references do not count as a different font, so no slots are kept.
    QTest::newRow("second hangul face")
        << QByteArray("hangul=\"1\" latin=\"0\" hanja=\"1\" japanese=\"1\" other=\"0\" symbol=\"0\" user=\"1\"")
        << QStringLiteral("맑은 고딕") << QStringLiteral("Arial") << false;
    // Hanja 0 resolves to a face other than the hangul one. Two family names cannot express that,
    // so the slots have to be stored.
    QTest::newRow("hanja differs")
        << QByteArray("hangul=\"1\" latin=\"0\" hanja=\"0\"") << QStringLiteral("맑은 고딕")
        << QStringLiteral("Arial") << true;
    // HANGUL defines ids 0 and 1 only, so id 5 finds nothing and the main family falls back to the
    // latin face, Arial.
    QTest::newRow("out of range takes latin")
        << QByteArray("hangul=\"5\" latin=\"0\"") << QStringLiteral("Arial")
        << QStringLiteral("Arial") << false;
    // A reference that is not a number is taken as the face name itself. No latin reference is
    // given, so the latin family stays empty.
    QTest::newRow("face name given directly")
        << QByteArray("hangul=\"Batang\"") << QStringLiteral("Batang") << QString() << false;
}

void TestHwpxHeader::fontFaces()
{
    QFETCH(QByteArray, fontRef);
    QFETCH(QString, family);
    QFETCH(QString, latin);
    QFETCH(bool, hasSlots);
    const BxCharFormat format =
        charFormatOf("<hh:charPr id=\"0\"><hh:fontRef " + fontRef + "/></hh:charPr>", kFontFaces);
    QCOMPARE(format.fontFamily, family);
    QCOMPARE(format.latinFontFamily, latin);
    // Only the presence of the raw slots is compared, not their text, so a change of their format
    // does not show up here.
    QCOMPARE(!format.fontSlotsRaw.isEmpty(), hasSlots);
}

void TestHwpxHeader::fontIdsOutsideTheTableRangeAreIgnored()
{
    // A negative id must not write before the list, a huge one must not grow it
    // to billions of entries; the good ids around them still count.
    const QByteArray faces =
        "<hh:fontfaces><hh:fontface lang=\"HANGUL\">"
        "<hh:font id=\"-3\" face=\"Negative\"/>"
        "<hh:font id=\"2147483647\" face=\"Huge\"/>"
        "<hh:font id=\"900000\" face=\"Big\"/>"
        "<hh:font id=\"1\" face=\"Good\"/>"
        "</hh:fontface></hh:fontfaces>";
    // The good entry comes last, after the three rejected ids, which proves that a bad id skips
    // its own entry and not the rest of the group.
    BxCharFormat format =
        charFormatOf("<hh:charPr id=\"0\"><hh:fontRef hangul=\"1\"/></hh:charPr>", faces);
    QCOMPARE(format.fontFamily, QStringLiteral("Good"));
    // Id 0 lies below the only good id and has no face of its own. The empty family shows that it
    // is not filled from a neighbour and that the entry with id -3 did not end up there.
    format = charFormatOf("<hh:charPr id=\"0\"><hh:fontRef hangul=\"0\"/></hh:charPr>", faces);
    QCOMPARE(format.fontFamily, QString());
}

// The field column names the member to compare, and characterProperties() maps that name to the
// member. A row with a new field name needs a branch there as well, otherwise the actual value
// stays an invalid variant.
void TestHwpxHeader::characterProperties_data()
{
    QTest::addColumn<QByteArray>("charPr");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // The helper writes the opening of the charPr with its id, and the row's text has to finish
    // the element: either attributes and "/>", or ">" with children and the closing tag. The C++
    // type of the value matters too, since a double is compared with a tolerance.
    auto row = [](const char *name, const QByteArray &xml, const char *field, QVariant value) {
        QTest::newRow(name) << ("<hh:charPr id=\"0\" " + xml) << QString::fromLatin1(field) << value;
    };
    // Without a height the size is 10.0, the same as an explicit height of 1000.
    row("default size", "/>", "fontSize", 10.0);
    row("height", "height=\"1000\"/>", "fontSize", 10.0);
    // The relative size scales the height: 1000 is 10.0 points, and 50 percent of that is 5.0.
    row("relSz 50", "height=\"1000\"><hh:relSz hangul=\"50\"/></hh:charPr>", "fontSize", 5.0);
    row("relSz 100", "height=\"1000\"><hh:relSz hangul=\"100\"/></hh:charPr>", "fontSize", 10.0);
    row("textColor", "textColor=\"#000000\"/>", "color", QColor(Qt::black));
    // "none" must give an invalid colour and not black, so that an unset colour stays distinct
    // from the row above.
    row("textColor none", "textColor=\"none\"/>", "color", QColor());
    row("color without hash", "color=\"FF0000\"/>", "color", QColor(Qt::red));
    // With eight digits the first pair is the alpha byte. FF there means no colour at all, whereas
    // 00 in the next row leaves the remaining 0000FF as plain blue.
    row("alpha FF", "textColor=\"#FF0000FF\"/>", "color", QColor());
    row("alpha 00", "textColor=\"#000000FF\"/>", "color", QColor(0, 0, 255));
    // The attribute and the child element say the same thing twice; together they must still mean
    // bold and not cancel each other.
    row("bold attribute and child", "bold=\"1\"><hh:bold/></hh:charPr>", "bold", true);
    row("bold false", "bold=\"false\"/>", "bold", false);
    // The number stored for an underline depends on its shape: 1 for solid, 2 for double and 5 for
    // wave, with 0 for no underline.
    row("underline solid", "><hh:underline type=\"BOTTOM\" shape=\"SOLID\"/></hh:charPr>",
        "underline", 1);
    row("underline wave", "><hh:underline type=\"BOTTOM\" shape=\"WAVE\"/></hh:charPr>",
        "underline", 5);
    row("underline double", "><hh:underline type=\"BOTTOM\" shape=\"DOUBLE_SLIM\"/></hh:charPr>",
        "underline", 2);
    // The type NONE wins over the shape, so the wave given here is not used.
    row("underline NONE", "><hh:underline type=\"NONE\" shape=\"WAVE\"/></hh:charPr>",
        "underline", 0);
    // The comparison with NONE is case-sensitive: the lower-case word counts as a type like the
    // others and gives the solid underline, 1.
    row("underline none lower case", "><hh:underline type=\"none\"/></hh:charPr>", "underline", 1);
    // The shape 3D counts as no strikeout, unlike SOLID in the next row.
    row("strike 3D", "><hh:strikeout shape=\"3D\"/></hh:charPr>", "strikethrough", false);
    row("strike solid", "><hh:strikeout shape=\"SOLID\"/></hh:charPr>", "strikethrough", true);
    // In contrast to the underline, a lower-case none does switch the strikeout off.
    row("strike none", "><hh:strikeout type=\"none\" shape=\"none\"/></hh:charPr>",
        "strikethrough", false);
    // Letter spacing is held to a lower bound, so -80 is stored as -50.
    row("spacing clamped", "><hh:spacing hangul=\"-80\"/></hh:charPr>", "letterSpacing", -50.0);
    // An empty hangul value does not count as 0; the next filled script, here latin with 20,
    // supplies the spacing.
    row("spacing latin", "><hh:spacing hangul=\"\" latin=\"20\"/></hh:charPr>", "letterSpacing",
        20.0);
    // Offsets are percentages and fall into three cases: 5 is too small to matter and gives 0.0,
    // -30 becomes -0.3, and 500 is turned into superscript, vertical alignment 1.
    row("offset small", "><hh:offset hangul=\"5\"/></hh:charPr>", "baselineOffset", 0.0);
    row("offset", "><hh:offset hangul=\"-30\"/></hh:charPr>", "baselineOffset", -0.3);
    row("offset superscript", "><hh:offset hangul=\"500\"/></hh:charPr>", "verticalAlign", 1);
    row("subscript", "><hh:subscript/></hh:charPr>", "verticalAlign", 2);
    row("ratio", "><hh:ratio hangul=\"80\"/></hh:charPr>", "charWidth", 80.0);
    // Shadow offsets are a percentage of the font size: 10 percent of 12.0 points is 1.2.
    row("shadow", "height=\"1200\"><hh:shadow type=\"DROP\" offsetX=\"10\" offsetY=\"10\"/></hh:charPr>",
        "shadowX", 1.2);
    // A height that is not a number falls back to the default size of 10.0, so 10 percent gives
    // 1.0 and not a shadow without any offset.
    row("shadow on size 0", "height=\"x\"><hh:shadow type=\"DROP\" offsetX=\"10\"/></hh:charPr>",
        "shadowX", 1.0);
    row("char border", "bxCharBorder=\"1\" bxCharBorderColor=\"#00ff00\"/>", "charBorderColor",
        QColor(Qt::green));
}

// Parses the row's charPr without a font table, picks the member named by the row and compares it
// as a variant, so that one test covers members of different types.
void TestHwpxHeader::characterProperties()
{
    QFETCH(QByteArray, charPr);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    const BxCharFormat f = charFormatOf(charPr);
    QVariant actual;
    if (field == QLatin1String("fontSize"))
        actual = f.fontSize;
    else if (field == QLatin1String("color"))
        actual = f.color;
    else if (field == QLatin1String("bold"))
        actual = f.bold;
    else if (field == QLatin1String("underline"))
        actual = f.underline;
    else if (field == QLatin1String("strikethrough"))
        actual = f.strikethrough;
    else if (field == QLatin1String("letterSpacing"))
        actual = f.letterSpacing;
    else if (field == QLatin1String("baselineOffset"))
        actual = f.baselineOffset;
    else if (field == QLatin1String("verticalAlign"))
        actual = f.verticalAlign;
    else if (field == QLatin1String("charWidth"))
        actual = f.charWidth;
    else if (field == QLatin1String("shadowX"))
        actual = f.shadow.offsetX;
    else if (field == QLatin1String("charBorderColor"))
        actual = f.charBorderColor;
    // Doubles come out of divisions and percentages, so they may miss the literal by a rounding
    // error and get a tolerance. The other types are compared exactly.
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(qAbs(actual.toDouble() - expected.toDouble()) < 1e-9,
                 qPrintable(actual.toString()));
    else
        QCOMPARE(actual, expected);
}

// A flags value of 0 makes the parser ignore the line segments stored in the file, and an element
// without the attribute behaves the same way. A non-zero value such as 56 keeps them.
void TestHwpxHeader::trackChangeConfiguration_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("ignore");
    QTest::newRow("56") << QByteArray("<hh:trackchageConfig flags=\"56\"/>") << 56 << false;
    QTest::newRow("0") << QByteArray("<hh:trackchageConfig flags=\"0\"/>") << 0 << true;
    QTest::newRow("no flags") << QByteArray("<hh:trackchageConfig/>") << 0 << true;
    // The value -1 keeps "no such element" apart from an explicit 0, because only the latter
    // switches the stored line segments off.
    QTest::newRow("absent") << QByteArray() << -1 << false;
}

void TestHwpxHeader::trackChangeConfiguration()
{
    QFETCH(QByteArray, element);
    QFETCH(int, flags);
    QFETCH(bool, ignore);
    BxHwpxParserPrivate parser;
    BxDocument document;
    // The element goes in as the tail, outside refList. With no charPr or paraPr in this header
    // the result is false for every row, so it is not checked.
    parseHeader(parser, document, headerXml(QByteArray(), element));
    QCOMPARE(document.metadata().trackChangeFlags, flags);
    QCOMPARE(parser.ignoreAuthoredLineSegments, ignore);
}

// The head part's lists of tracked changes and their authors (KS X 6101
// trackChanges, trackChangeAuthors): kind, time, author and, for a character
// format change, the format before it.
void TestHwpxHeader::trackChangeLists_data()
{
    // The expected type is 1 for an insertion, 2 for a deletion, 3 for a character format change
    // and 0 for a kind the parser does not know. The last column is -1 when the change names no
    // character format.
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("authors");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("charShapeId");

    const QByteArray fff = "<hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"1\"/>";
    // The dates in the markup end in Z, so the expected value has to be built in UTC; local time
    // would make the result depend on the machine.
    const QDateTime feb(QDate(2023, 2, 7), QTime(10, 21), Qt::UTC);
    // The change has id 4 in all rows because trackChangeLists() looks it up under that number.
    QTest::newRow("insert") << QByteArray("<hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" "
                                          "authorID=\"1\" hide=\"0\" id=\"4\"/>")
                            << fff << 1 << "fff" << feb << -1;
    QTest::newRow("delete") << QByteArray("<hh:trackChange type=\"Delete\" date=\"2023-02-07T10:21:00Z\" "
                                          "authorID=\"1\" hide=\"0\" id=\"4\"/>")
                            << fff << 2 << "fff" << feb << -1;
    QTest::newRow("char shape") << QByteArray("<hh:trackChange type=\"CharShape\" date=\"2023-02-07T10:21:00Z\" "
                                              "authorID=\"1\" charShapeID=\"3\" hide=\"0\" id=\"4\"/>")
                                << fff << 3 << "fff" << feb << 3;
    // The standard's own date pattern leaves the time fields unpadded.
    QTest::newRow("unpadded date")
        << QByteArray("<hh:trackChange type=\"Insert\" date=\"2021-10-15T1:8:0Z\" authorID=\"1\" id=\"4\"/>")
        << fff << 1 << "fff" << QDateTime(QDate(2021, 10, 15), QTime(1, 8), Qt::UTC) << -1;
    // An unreadable date leaves an invalid QDateTime, but the change itself is kept with its kind
    // and author.
    QTest::newRow("bad date") << QByteArray("<hh:trackChange type=\"Insert\" date=\"yesterday\" authorID=\"1\" id=\"4\"/>")
                              << fff << 1 << "fff" << QDateTime() << -1;
    // Authors listed from 0 while changes count them from 1 (as a real
    // package does): the list position names the author.
    QTest::newRow("authors from zero")
        << QByteArray("<hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" authorID=\"1\" id=\"4\"/>")
        << QByteArray("<hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"0\"/>") << 1 << "fff" << feb << -1;
    // Author 9 matches neither a listed id nor a position in a list of one, so the name is empty
    // while the kind and date survive.
    QTest::newRow("unknown author")
        << QByteArray("<hh:trackChange type=\"Delete\" date=\"2023-02-07T10:21:00Z\" authorID=\"9\" id=\"4\"/>")
        << fff << 2 << "" << feb << -1;
    // A change of unknown kind is stored with type 0 instead of being dropped, so a reference to
    // id 4 still finds its author and date.
    QTest::newRow("unknown kind")
        << QByteArray("<hh:trackChange type=\"ParaShape\" date=\"2023-02-07T10:21:00Z\" authorID=\"1\" id=\"4\"/>")
        << fff << 0 << "fff" << feb << -1;
}

void TestHwpxHeader::trackChangeLists()
{
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, authors);
    QFETCH(int, type);
    QFETCH(QString, author);
    QFETCH(QDateTime, date);
    QFETCH(int, charShapeId);

    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:trackChanges itemCnt=\"1\">" + change + "</hh:trackChanges>"
                          "<hh:trackChangeAuthors itemCnt=\"1\">" + authors + "</hh:trackChangeAuthors>"));
    // Checked first, because value() returns a default entry for a missing id and the comparisons
    // below would then fail with a misleading message.
    QVERIFY(parser.trackChangesById.contains(4));
    const BxHwpxTrackChange entry = parser.trackChangesById.value(4);
    QCOMPARE(entry.type, type);
    QCOMPARE(entry.date, date);
    QCOMPARE(entry.charShapeId, charShapeId);
    // The entry holds only the author's number. The name is looked up after parsing, which matters
    // because the author list follows the changes in the markup.
    QCOMPARE(parser.trackChangeAuthor(entry.authorId), author);
}

// A hostile head part with more entries than any document has, negative and
// repeated ids: the lists stop growing at their bound, the first entry of an
// id holds.
void TestHwpxHeader::trackChangeListsAreBounded()
{
    // The three leading entries cover the id rules: -3 is refused, and id 1 comes twice with
    // different kinds so that the surviving one can be told apart.
    QByteArray changes = "<hh:trackChange type=\"Insert\" authorID=\"1\" id=\"-3\"/>"
                         "<hh:trackChange type=\"Insert\" authorID=\"1\" id=\"1\"/>"
                         "<hh:trackChange type=\"Delete\" authorID=\"1\" id=\"1\"/>";
    const int many = BxHwpxParserPrivate::MaxTrackChanges + 100;
    // A generated entry takes 37 bytes plus the digits of its id, so 48 bytes each is enough to
    // build the text without growing the buffer repeatedly.
    changes.reserve(changes.size() + many * 48);
    // Together with id 1 this offers 99 more usable ids than the bound allows, so the size check
    // below can only pass if the parser stops adding.
    for (int i = 2; i < many; ++i)
        changes += "<hh:trackChange type=\"Delete\" id=\"" + QByteArray::number(i) + "\"/>";
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document, headerXml("<hh:trackChanges>" + changes + "</hh:trackChanges>"));
    QCOMPARE(parser.trackChangesById.size(), BxHwpxParserPrivate::MaxTrackChanges);
    QVERIFY(!parser.trackChangesById.contains(-3));
    // Type 1 is the insertion, the first of the two entries with id 1; had the later one replaced
    // it, the type would be 2.
    QCOMPARE(parser.trackChangesById.value(1).type, 1);
}

// A layout flag counts only inside layoutCompatibility. The applyFontspaceToLatin placed in
// refList must therefore leave its flag off, and the unknown element beside the valid flag must
// not disturb it.
void TestHwpxHeader::compatibilityFlags()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:applyFontspaceToLatin/>",
                          "<hh:compatibleDocument targetProgram=\"HWP201X\">"
                          "<hh:layoutCompatibility><hh:applyFontWeightToBold/><hh:somethingElse/>"
                          "</hh:layoutCompatibility></hh:compatibleDocument>"));
    const BxDocumentMetadata &m = document.metadata();
    QVERIFY(m.applyFontWeightToBold);
    QVERIFY(!m.applyFontspaceToLatin);
    QVERIFY(!m.adjustLineheightToFont);
    QVERIFY(!m.doNotApplyImageEffect);
    // The whole element is also kept as text with its original prefix and attributes, so settings
    // that have no flag of their own, such as somethingElse, are not lost.
    QVERIFY(m.compatibleDocumentXml.startsWith("<hh:compatibleDocument targetProgram=\"HWP201X\">"));
    QVERIFY(m.compatibleDocumentXml.endsWith("</hh:compatibleDocument>"));
}

// Fill 1 covers the border lines and the diagonal, fill 2 a gradient alone, fill 3 a gradient
// beside an image, and fill 4 a face colour of "none".
void TestHwpxHeader::borderFills()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(
        parser, document,
        headerXml("<hh:borderFills>"
                  "<hh:borderFill id=\"1\">"
                  "<hh:slash type=\"NONE\" Crooked=\"0\"/><hh:backSlash type=\"CENTER\" Crooked=\"0\"/>"
                  "<hh:leftBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
                  "<hh:rightBorder type=\"NONE\" width=\"0.1mm\" color=\"#FF0000\"/>"
                  "<hh:topBorder type=\"DOUBLE_SLIM\" width=\"\" color=\"#000000\"/>"
                  "<hh:bottomBorder type=\"DASH_DOT\" width=\"0.1 mm\"/>"
                  "<hh:diagonal type=\"DASH_DOT\" width=\"0.1 mm\" color=\"#000000\"/>"
                  "<hc:fillBrush><hc:winBrush faceColor=\"#FFFFFF\" hatchColor=\"#000000\"/></hc:fillBrush>"
                  "</hh:borderFill>"
                  "<hh:borderFill id=\"2\"><hh:slash type=\"NONE\"/><hh:backSlash type=\"NONE\"/>"
                  "<hc:fillBrush><hc:gradation type=\"LINEAR\"><hc:color value=\"#FFFFFF\"/></hc:gradation>"
                  "</hc:fillBrush></hh:borderFill>"
                  "<hh:borderFill id=\"3\"><hc:fillBrush><hc:gradation type=\"LINEAR\"/>"
                  "<hc:imgBrush mode=\"TILE\"/></hc:fillBrush></hh:borderFill>"
                  "<hh:borderFill id=\"4\"><hc:fillBrush><hc:winBrush faceColor=\"none\"/></hc:fillBrush></hh:borderFill>"
                  "</hh:borderFills>"));

    const BxBorderFill one = parser.borderFillsById.value(1);
    QCOMPARE(one.left.style, int(BorderSolid));
    // Widths are converted from millimetres to points with the factor 2.8346: 0.12 mm gives
    // 0.340152. The right border's "0.1mm", written without a space, gives 0.28346.
    QVERIFY(qAbs(one.left.width - 0.340152) < 1e-9);
    QCOMPARE(one.left.color, QColor(Qt::black));
    // A border of type NONE still has its width and colour read; only the style says that nothing
    // is drawn.
    QCOMPARE(one.right.style, int(BorderNone));
    QVERIFY(qAbs(one.right.width - 0.28346) < 1e-9);
    QCOMPARE(one.right.color, QColor(Qt::red));
    QCOMPARE(one.top.style, int(BorderDouble));
    // An empty width does not become 0 but falls back to 0.5 points.
    QCOMPARE(one.top.width, 0.5);
    // DASH_DOT has no style of its own and maps to the dashed one. For the diagonal, the exact
    // type survives in the raw markup checked below.
    QCOMPARE(one.bottom.style, int(BorderDashed));
    QCOMPARE(one.diagonal.style, int(BorderDashed));
    QCOMPARE(one.fillColor, QColor(Qt::white));
    QVERIFY(one.gradationXml.isEmpty());
    // The slash, backSlash and diagonal elements are joined in document order, leaving out the
    // borders between them. The slash of type NONE is kept too, because one of the others is in
    // use; in fill 2, where both are NONE, the text is empty.
    QCOMPARE(one.diagonalXml,
             QByteArray("<hh:slash type=\"NONE\" Crooked=\"0\"/><hh:backSlash type=\"CENTER\" "
                        "Crooked=\"0\"/><hh:diagonal type=\"DASH_DOT\" width=\"0.1 mm\" "
                        "color=\"#000000\"/>"));

    const BxBorderFill two = parser.borderFillsById.value(2);
    QVERIFY(!two.fillColor.isValid());
    // For a gradient the complete fillBrush element is stored, not just the gradation inside it,
    // and no plain fill colour is set.
    QVERIFY(two.gradationXml.startsWith("<hc:fillBrush><hc:gradation"));
    QVERIFY(two.gradationXml.endsWith("</hc:fillBrush>"));
    QVERIFY(two.diagonalXml.isEmpty());
    // An image brush in the same fillBrush means that the gradient markup is not kept.
    QVERIFY(parser.borderFillsById.value(3).gradationXml.isEmpty());
    QVERIFY(!parser.borderFillsById.value(4).fillColor.isValid());
}

// A plain length is in hundredths of a point, so 2000 is 20.0. It is halved in an old file, and a
// length from the default branch of a switch is halved in either kind of file.
void TestHwpxHeader::paragraphLengths_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<double>("left");

    const QByteArray caseLeft = "<hh:margin><hc:left value=\"2000\" unit=\"HWPUNIT\"/></hh:margin>";
    const QByteArray defaultLeft = "<hh:margin><hc:left value=\"4000\" unit=\"HWPUNIT\"/></hh:margin>";
    QTest::newRow("case wins") << unitCharSwitch(caseLeft, defaultLeft) << false << 20.0;
    QTest::newRow("default halved") << unitCharSwitch(QByteArray(), defaultLeft) << false << 20.0;
    // A length counted in characters cannot be converted this way, so the case is passed over and
    // the default is used: 4000 halved is 2000, or 20.0.
    QTest::newRow("case in chars ignored")
        << unitCharSwitch("<hh:margin><hc:left value=\"3\" unit=\"CHAR\"/></hh:margin>", defaultLeft)
        << false << 20.0;
    QTest::newRow("plain") << caseLeft << false << 20.0;
    QTest::newRow("plain in an old file") << caseLeft << true << 10.0;
    // The old-file flag applies to plain lengths only. Halving the case value again would give
    // 10.0 here.
    QTest::newRow("switch unaffected by old file") << unitCharSwitch(caseLeft, defaultLeft) << true
                                                   << 20.0;
    // The element has the right local name but the wrong namespace, so it is skipped and the
    // indent stays 0.
    QTest::newRow("foreign namespace")
        << QByteArray("<hh:margin><x:left value=\"2000\"/></hh:margin>") << false << 0.0;
    // The indent may also be an attribute of the margin element itself: 1500 gives 15.0.
    QTest::newRow("margin attribute") << QByteArray("<hh:margin left=\"1500\"/>") << false << 15.0;
}

void TestHwpxHeader::paragraphLengths()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, legacy);
    QFETCH(double, left);
    const BxParaFormat format = paraFormatOf("<hh:paraPr id=\"7\">" + body + "</hh:paraPr>", legacy);
    QVERIFY2(qAbs(format.leftIndent - left) < 1e-9, qPrintable(QString::number(format.leftIndent)));
}

void TestHwpxHeader::paragraphProperties()
{
    // Line spacing: the first filled slot decides alone.
    BxParaFormat f = paraFormatOf(
        "<hh:paraPr id=\"7\"><hh:lineSpacing type=\"PERCENT\" value=\"160\"/></hh:paraPr>");
    // Mode 4 is proportional spacing, with the percentage stored as a factor: 160 becomes 1.6.
    QCOMPARE(f.lineSpacingMode, 4);
    QCOMPARE(f.lineSpacingValue, 1.6);
    f = paraFormatOf("<hh:paraPr id=\"7\"><hh:lineSpacing type=\"FIXED\" value=\"1500\"/></hh:paraPr>",
                     true);
    // Mode 3 is a fixed height, which is a length and so is subject to the old-file halving: 1500
    // is 15.0, halved to 7.5.
    QCOMPARE(f.lineSpacingMode, 3);
    QCOMPARE(f.lineSpacingValue, 7.5);
    f = paraFormatOf("<hh:paraPr id=\"7\">"
                     + unitCharSwitch("<hh:lineSpacing type=\"ODD\" value=\"100\"/>",
                                      "<hh:lineSpacing type=\"PERCENT\" value=\"200\"/>")
                     + "</hh:paraPr>");
    // The case is filled, so it decides even though its type is unknown. The mode stays 0 and the
    // 200 percent in the default is not used as a substitute.
    QCOMPARE(f.lineSpacingMode, 0);
    f = paraFormatOf("<hh:paraPr id=\"7\"><hh:spacing line=\"150\"/>"
                     "<hh:lineSpacing type=\"PERCENT\" value=\"0\"/></hh:paraPr>");
    // The spacing element supplies 150 percent, or 1.5, and the lineSpacing with value 0 does not
    // override it.
    QCOMPARE(f.lineSpacingMode, 4);
    QCOMPARE(f.lineSpacingValue, 1.5);

    // Headings, raw attributes, breaking, drop cap and borders.
    f = paraFormatOf("<hh:paraPr id=\"7\" snapToGrid=\"1\"><hh:align horizontal=\"JUSTIFY\" "
                     "vertical=\"BASELINE\"/><hh:heading type=\"OUTLINE\" idRef=\"0\" level=\"0\"/>"
                     "<hh:breakSetting breakNonLatinWord=\"KEEP_WORD\" widowOrphan=\"0\" "
                     "keepWithNext=\"1\"/><hh:bxDropCap mode=\"dropped\" lines=\"7\"/></hh:paraPr>");
    QCOMPARE(f.alignment, 3);
    // The file counts outline levels from 0 and the format from 1, so level 0 becomes 1. A level
    // of -1 in the format means no outline.
    QCOMPARE(f.outlineLevel, 1);
    QVERIFY(f.outlineNumbered);
    // Attributes are collected as name=value pairs joined by bars. breakNonLatinWord and
    // widowOrphan appear here as well as in their own members, while horizontal and keepWithNext
    // are held in members only.
    QCOMPARE(f.paraShapeRaw,
             QStringLiteral("snapToGrid=1|vertical=BASELINE|breakNonLatinWord=KEEP_WORD|widowOrphan=0"));
    QCOMPARE(f.wordWrap, 0);
    QVERIFY(!f.widowControl);
    QVERIFY(f.keepWithNext);
    QCOMPARE(f.dropCap, 1);
    // The file asks for 7 lines, but the format ends up with 3.
    QCOMPARE(f.dropCapLines, 3);

    // Border fills are a separate table that paragraphs refer to by id, so this part needs both
    // tables in one header and cannot use paraFormatOf().
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:borderFills><hh:borderFill id=\"2\"><hh:topBorder type=\"SOLID\" "
                          "width=\"0.1 mm\" color=\"#0000FF\"/><hc:fillBrush><hc:winBrush "
                          "faceColor=\"#FFFF00\"/></hc:fillBrush></hh:borderFill></hh:borderFills>"
                          "<hh:paraProperties>"
                          "<hh:paraPr id=\"1\"><hh:border borderFillIDRef=\"2\" offsetTop=\"100\"/></hh:paraPr>"
                          "<hh:paraPr id=\"2\"><hh:border borderFillIDRef=\"0\" offsetTop=\"100\"/></hh:paraPr>"
                          "<hh:paraPr id=\"3\"><hh:heading type=\"NUMBER\" idRef=\"3\" level=\"2\" "
                          "bxOutlineLevel=\"2\"/></hh:paraPr>"
                          "<hh:paraPr id=\"3\"><hh:align horizontal=\"CENTER\"/></hh:paraPr>"
                          "</hh:paraProperties>"));
    const BxParaFormat bordered = parser.paraFormatsById.value(1);
    // The paragraph stores its shading as text in lower case, so the #FFFF00 of the fill's face
    // colour comes back as #ffff00.
    QCOMPARE(bordered.shadingColor, QStringLiteral("#ffff00"));
    QCOMPARE(bordered.borderTop.style, int(BorderSolid));
    QCOMPARE(bordered.borderTop.color, QColor(Qt::blue));
    QCOMPARE(bordered.borderGapTop, 1.0);
    // Id 0 refers to no border fill. The gap is then dropped along with the border, and the format
    // equals a default one in every member.
    QCOMPARE(parser.paraFormatsById.value(2), BxParaFormat());
    // The later paraPr 3 replaces the first; the outline level kept no reference.
    QCOMPARE(parser.paraFormatsById.value(3)->alignment, 1);
    // The first paraPr 3 carried an outline level of 2. Finding -1 shows that the second entry
    // starts from a fresh format and takes nothing over from the first.
    QCOMPARE(parser.paraFormatsById.value(3)->outlineLevel, -1);
    QVERIFY(!parser.paraNumberingRefs.contains(3));
}

// Tab positions follow the same rules as paragraph lengths: 4000 in a case or plain item is 40.0,
// 8000 in a default is halved to 40.0, and a plain 4000 in an old file is 20.0.
void TestHwpxHeader::tabDefinitions_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QList<double>>("positions");

    const QByteArray caseItem = "<hh:tabItem pos=\"4000\" type=\"LEFT\" leader=\"NONE\"/>";
    const QByteArray defaultItem = "<hh:tabItem pos=\"8000\" type=\"LEFT\" leader=\"NONE\"/>";
    QTest::newRow("case") << unitCharSwitch(caseItem, defaultItem) << false << QList<double>{40.0};
    QTest::newRow("default only") << unitCharSwitch(QByteArray(), defaultItem) << false
                                  << QList<double>{40.0};
    QTest::newRow("plain") << caseItem << false << QList<double>{40.0};
    QTest::newRow("plain old file") << caseItem << true << QList<double>{20.0};
    // Only the item counted in characters is dropped. The other item in the same case still
    // counts, so the default is not consulted.
    QTest::newRow("case in chars dropped")
        << unitCharSwitch("<hh:tabItem pos=\"4\" unit=\"CHAR\"/>" + caseItem, defaultItem) << false
        << QList<double>{40.0};
    QTest::newRow("position 0 stores nothing") << QByteArray("<hh:tabItem pos=\"0\"/>") << false
                                               << QList<double>{};
}

// Reads the stops through a paragraph that refers to the tab definition, so the reference is
// tested together with the positions.
void TestHwpxHeader::tabDefinitions()
{
    QFETCH(QByteArray, items);
    QFETCH(bool, legacy);
    QFETCH(QList<double>, positions);
    BxHwpxParserPrivate parser;
    parser.legacyHalving = legacy;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:tabProperties><hh:tabPr id=\"1\">" + items
                          + "</hh:tabPr></hh:tabProperties><hh:paraProperties><hh:paraPr id=\"7\" "
                            "tabPrIDRef=\"1\"/></hh:paraProperties>"));
    QList<double> actual;
    const BxParaFormat format = parser.paraFormatsById.value(7);
    for (const BxTabStop &stop : format.tabStops)
        actual.append(stop.position);
    QCOMPARE(actual, positions);
    // A definition without a usable stop leaves no entry in the table at all, not an entry with an
    // empty list.
    QCOMPARE(parser.tabStopsById.contains(1), !positions.isEmpty());

    // Leaders.
    parseHeader(parser, document,
                headerXml("<hh:tabPr id=\"2\"><hh:tabItem pos=\"100\" type=\"RIGHT\" leader=\"DASH\"/>"
                          "<hh:tabItem pos=\"200\" leader=\"NONE\"/></hh:tabPr>"));
    // This tabPr sits directly under refList and is still read, unlike a charPr or paraPr outside
    // its container. Positions are not compared here because the old-file flag of the current row
    // would change them.
    const QList<BxTabStop> stops = parser.tabStopsById.value(2);
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops[0].alignment, 2);
    // The format can hold a single leader character, so DASH is shown as a dot and its original
    // name is kept beside it.
    QCOMPARE(stops[0].leader, QLatin1Char('.'));
    QCOMPARE(stops[0].hwpxLeader, QStringLiteral("DASH"));
    QVERIFY(stops[1].leader.isNull());
    QVERIFY(stops[1].hwpxLeader.isEmpty());
}

// The two containers count levels differently. In numberings, level 1 is index 0, so level 10 is
// the last one kept and 11 is dropped; in numberingList, level 0 is index 0, so level 10 lands on
// index 10.
void TestHwpxHeader::tenthNumberingLevelIsKept()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:numberings><hh:numbering id=\"1\">"
                          "<hh:paraHead level=\"10\" numFormat=\"DIGIT\">^10.</hh:paraHead>"
                          "<hh:paraHead level=\"11\" numFormat=\"DIGIT\">^11.</hh:paraHead>"
                          "</hh:numbering></hh:numberings>"
                          "<hh:numberingList><hh:numbering id=\"2\">"
                          "<hh:paraHead level=\"10\" numFormat=\"DIGIT\">^10)</hh:paraHead>"
                          "<hh:paraHead level=\"99999999\" numFormat=\"DIGIT\">^x</hh:paraHead>"
                          "</hh:numbering></hh:numberingList>"));
    const QList<BxHwpxNumberingLevel> one = parser.numberingsById.value(1);
    QCOMPARE(one.size(), 10);
    QCOMPARE(one[9].text, QStringLiteral("^10."));
    const QList<BxHwpxNumberingLevel> two = parser.numberingsById.value(2);
    // One entry longer than the other list, with the tenth level's text at index 10 and the absurd
    // level number ignored.
    QCOMPARE(two.size(), 11);
    QCOMPARE(two[10].text, QStringLiteral("^10)"));
}

// Covers numberings and bullets together with the paragraphs that refer to them: paragraphs 10 to
// 13 use numberings 1 to 4, and 14 and 15 use the two bullets.
void TestHwpxHeader::numberingsAndBullets()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(
        parser, document,
        headerXml(
            "<hh:charProperties><hh:charPr id=\"3\" height=\"1200\"/></hh:charProperties>"
            "<hh:numberings>"
            "<hh:numbering id=\"1\" start=\"0\"><hh:paraHead start=\"1\" level=\"1\" numFormat=\"DIGIT\" "
            "charPrIDRef=\"3\">^1.</hh:paraHead></hh:numbering>"
            "<hh:numbering id=\"2\"><hh:paraHead level=\"3\" numFormat=\"HANGUL_SYLLABLE\" start=\"0\">"
            "^3)</hh:paraHead></hh:numbering>"
            "<hh:numbering id=\"3\"><hh:paraHead level=\"1\">\u25CF</hh:paraHead></hh:numbering>"
            "<x:numbering id=\"4\"><x:paraHead level=\"1\" numFormat=\"UPPER_ROMAN\">^1</x:paraHead></x:numbering>"
            "</hh:numberings>"
            "<hh:numberingList><hh:numbering id=\"5\"><hh:paraHead level=\"1\" numFormat=\"DIGIT\">"
            "^1.<hh:x>skip</hh:x></hh:paraHead></hh:numbering></hh:numberingList>"
            "<hh:bullets><hh:bullet id=\"1\" char=\"\u25A0\" checkedChar=\"\u2611\"><hh:paraHead level=\"0\"/></hh:bullet>"
            "<hh:bullet id=\"2\" char=\"\"/></hh:bullets>"
            "<hh:paraProperties>"
            "<hh:paraPr id=\"10\"><hh:heading type=\"NUMBER\" idRef=\"1\" level=\"0\"/></hh:paraPr>"
            "<hh:paraPr id=\"11\"><hh:heading type=\"NUMBER\" idRef=\"2\" level=\"9\"/></hh:paraPr>"
            "<hh:paraPr id=\"12\"><hh:heading type=\"NUMBER\" idRef=\"3\" level=\"0\"/></hh:paraPr>"
            "<hh:paraPr id=\"13\"><hh:heading type=\"NUMBER\" idRef=\"4\" level=\"0\"/></hh:paraPr>"
            "<hh:paraPr id=\"14\"><hh:heading type=\"BULLET\" idRef=\"1\" level=\"0\"/></hh:paraPr>"
            "<hh:paraPr id=\"15\"><hh:heading type=\"BULLET\" idRef=\"2\" level=\"1\"/></hh:paraPr>"
            "</hh:paraProperties>"));

    const QList<BxHwpxNumberingLevel> one = parser.numberingsById.value(1);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].numberingType, 1);
    QCOMPARE(one[0].start, 1);
    QCOMPARE(one[0].text, QStringLiteral("^1."));
    const QList<BxHwpxNumberingLevel> two = parser.numberingsById.value(2);
    // Only level 3 is defined, so the list is filled up with two default levels before it; their
    // text is empty.
    QCOMPARE(two.size(), 3);
    QCOMPARE(two[0].text, QString());
    QCOMPARE(two[2].numberingType, 6);
    const QList<BxHwpxNumberingLevel> five = parser.numberingsById.value(5);
    QCOMPARE(five.size(), 2);  // numberingList counts levels from 0
    // The text of a level leaves out the content of child elements, so "skip" does not appear in
    // it.
    QCOMPARE(five[1].text, QStringLiteral("^1."));

    const BxParaFormat numbered = parser.paraFormatsById.value(10);
    QCOMPARE(numbered.numberingType, 1);
    QCOMPARE(numbered.numberingLevel, 0);
    // The start value comes from the level's paraHead, which says 1, and not from the numbering
    // element, which says 0.
    QCOMPARE(numbered.numberingStart, 1);
    // The stored definition reads kind, level, list key and markup, separated by bars, with N for
    // a numbering and B for a bullet.
    QVERIFY(numbered.listDefRaw.startsWith(QStringLiteral("N|0|") + numbered.listKey()
                                           + QStringLiteral("|<hh:numbering id=\"1\"")));
    // The kept markup carries the character format it refers to.
    QVERIFY(numbered.listDefRaw.contains(QStringLiteral("charPrIDRef=\"3\" bxCharPr=\"")));

    const BxParaFormat beyond = parser.paraFormatsById.value(11);
    QCOMPARE(beyond.numberingType, 1);  // the first level's (default) type
    // Level 9 lies past the three levels of numbering 2. The paragraph keeps that level number,
    // while its type is taken from the first level.
    QCOMPARE(beyond.numberingLevel, 9);

    // Numbering 3 has a plain symbol as its text and no number format, so the paragraph becomes a
    // bullet with that symbol and its numbering type stays 0.
    const BxParaFormat mark = parser.paraFormatsById.value(12);
    QCOMPARE(mark.bulletType, 5);
    QCOMPARE(mark.bulletCustomChar, QStringLiteral("\u25CF"));
    QCOMPARE(mark.numberingType, 0);

    const BxParaFormat foreign = parser.paraFormatsById.value(13);
    // The numbering in the foreign namespace still supplies its type, 5 for UPPER_ROMAN, but its
    // markup is not kept.
    QCOMPARE(foreign.numberingType, 5);
    QVERIFY(foreign.listDefRaw.isEmpty());

    const BxParaFormat bullet = parser.paraFormatsById.value(14);
    QCOMPARE(bullet.bulletType, 5);
    QCOMPARE(bullet.bulletCustomChar, QStringLiteral("\u25A0"));
    QCOMPARE(bullet.bulletCheckedChar, QStringLiteral("\u2611"));
    QVERIFY(bullet.listDefRaw.startsWith(QStringLiteral("B|0|")));

    const BxParaFormat emptyChar = parser.paraFormatsById.value(15);
    // An empty character leaves the paragraph without a visible bullet, yet the definition is
    // stored with its level, here 1.
    QCOMPARE(emptyChar.bulletType, 0);
    QVERIFY(emptyChar.listDefRaw.startsWith(QStringLiteral("B|1|")));
}

void TestHwpxHeader::numberingLevelsBeyondTheLevelCountAreIgnored()
{
    // A level number indexes a list that grows to reach it: an absurd one must
    // neither exhaust memory nor push the real levels away.
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:numberings><hh:numbering id=\"1\">"
                          "<hh:paraHead level=\"2147483647\" numFormat=\"ROMAN_SMALL\">^1</hh:paraHead>"
                          "<hh:paraHead level=\"11\" numFormat=\"ROMAN_SMALL\">^1</hh:paraHead>"
                          "<hh:paraHead level=\"2\" numFormat=\"LATIN_CAPITAL\">^2</hh:paraHead>"
                          "<hh:paraHead level=\"-2147483648\" numFormat=\"DIGIT\">^9</hh:paraHead>"
                          "</hh:numbering></hh:numberings>"
                          "<hh:paraProperties><hh:paraPr id=\"1\"><hh:heading type=\"OUTLINE\" "
                          "level=\"2147483647\"/></hh:paraPr></hh:paraProperties>"));
    const QList<BxHwpxNumberingLevel> levels = parser.numberingsById.value(1);
    // The levels 2147483647 and 11 are dropped, so level 2 alone sets the length to 2.
    QCOMPARE(levels.size(), 2);
    QCOMPARE(levels[1].numberingType, 3);
    QCOMPARE(levels[0].numberingType, 1);
    QCOMPARE(levels[0].text, QStringLiteral("^9"));  // a level below 1 lands on the first
    // Levels are normally raised by one, as in paragraphProperties(). For the largest int that
    // addition would overflow, so the value has to stop at INT_MAX.
    QCOMPARE(parser.paraFormatsById.value(1)->outlineLevel, INT_MAX);
}

// A style is stored under its engName, or under name if engName is empty, and name serves as the
// display name. Its paragraph and character formats are copied in from the tables by id.
void TestHwpxHeader::styles()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parseHeader(parser, document,
                headerXml("<hh:charProperties><hh:charPr id=\"1\" height=\"1400\"/></hh:charProperties>"
                          "<hh:paraProperties><hh:paraPr id=\"1\"><hh:align horizontal=\"CENTER\"/>"
                          "</hh:paraPr></hh:paraProperties>"
                          "<hh:styles>"
                          "<hh:style id=\"0\" type=\"PARA\" name=\"바탕글\" engName=\"Normal\" "
                          "paraPrIDRef=\"1\" charPrIDRef=\"1\"/>"
                          "<hh:style id=\"1\" name=\"본문\" engName=\"\" paraPrIDRef=\"9\" charPrIDRef=\"1\"/>"
                          "<hh:style id=\"2\" name=\"\" engName=\"\"/>"
                          "<hh:style id=\"3\" name=\"Twice\" engName=\"Same\" paraPrIDRef=\"0\"/>"
                          "<hh:style id=\"4\" name=\"Twice2\" engName=\"Same\" paraPrIDRef=\"1\"/>"
                          "</hh:styles>"));
    QCOMPARE(parser.styleNamesById.value(0), QStringLiteral("Normal"));
    // Style 2 has neither name, so there is nothing to store it under and it is left out.
    QVERIFY(!parser.styleNamesById.contains(2));

    const BxStyle *normal = document.findStyle(QStringLiteral("Normal"));
    QVERIFY(normal);
    QCOMPARE(normal->displayName, QStringLiteral("바탕글"));
    QCOMPARE(normal->charFormat.fontSize, 14.0);
    QCOMPARE(normal->paraFormat.alignment, 1);

    const BxStyle *body = document.findStyle(QStringLiteral("본문"));
    QVERIFY(body);
    QCOMPARE(body->displayName, QStringLiteral("본문"));
    // Paragraph format 9 does not exist. The style is still created, with a default paragraph
    // format and the valid character format of 14.0 points.
    QCOMPARE(body->paraFormat, BxParaFormat());
    QCOMPARE(body->charFormat.fontSize, 14.0);

    const BxStyle *same = document.findStyle(QStringLiteral("Same"));
    QVERIFY(same);
    // Styles 3 and 4 share the engName Same. The later one takes over display name and formats,
    // and the count below makes sure that no second entry was added.
    QCOMPARE(same->displayName, QStringLiteral("Twice2"));
    QCOMPARE(same->paraFormat.alignment, 1);
    int count = 0;
    for (const BxStyle &style : document.styles())
        count += style.name == QLatin1String("Same");
    QCOMPARE(count, 1);
}

// Runs the tests with a QCoreApplication, so no display is needed and nothing reached from here
// may depend on a GUI application. The moc include has to follow because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestHwpxHeader)
#include "tst_hwpxheader.moc"
