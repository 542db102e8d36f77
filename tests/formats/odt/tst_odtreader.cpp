// The ODT reader on packages made in the test: entry and failures, settings
// and metadata, styles and their inheritance, page layouts, lists, spans,
// notes and annotations, frames, tables and the program's own elements.

#include "bxpng.h"
#include "odttestutil.h"
#include "bxbudget.h"
#include "bxgrowth.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtparser_p.h"
#include "package/bxzip.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Odt::BxOdtParser;

namespace {

// Builds small ODT packages out of XML fragments, reads them with the parser and compares the
// resulting document model with what the fragments say. Most tests hand a body, and perhaps
// styles, to readBody, which wraps them into parts for readParts; that one writes them to a
// temporary directory, parses it and returns document and error together in this struct. Tests
// that need a ZIP, or files beside the package, drive the parser themselves. Small accessors then
// take the first section and its paragraphs out of the result.
struct Read
{
    // Empty when the parser gave no document at all. Tests check it before they go into the model,
    // since taking the value of an empty optional is undefined.
    std::optional<BxDocument> document;
    // A text here does not mean that reading failed: broken XML and tables cut at a limit leave a
    // message beside a document that holds what was read up to there.
    QString error;
};

// The directory is removed when this returns, so whatever a test looks at later, picture data
// included, must have been taken into the document during the parse. The error is fetched after
// the parse, as it belongs to that call.
Read readParts(const QMap<QString, QByteArray> &parts)
{
    QTemporaryDir dir;
    OdtTest::writeParts(dir.path(), parts);
    BxOdtParser parser;
    Read result;
    result.document = parser.parseFromDir(dir.path());
    result.error = parser.lastError();
    return result;
}

// The two style arguments go to different parts: automaticStyles into content.xml, next to the
// body, and stylesXml into styles.xml. With stylesXml left empty the package has no styles.xml at
// all, which is itself a case the reader has to cope with.
Read readBody(const QString &body, const QString &automaticStyles = QString(),
              const QString &stylesXml = QString())
{
    QMap<QString, QByteArray> parts{{QStringLiteral("content.xml"), OdtTest::content(body, automaticStyles)}};
    if (!stylesXml.isEmpty())
        parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(stylesXml));
    return readParts(parts);
}

// Needs a result that holds a document. The reference points into that result, so the Read must be
// kept in a variable for as long as the section is used.
const BxSection &firstSection(const Read &read)
{
    return *read.document->section(0);
}

// Gives null for a block of another kind as well as for no block, so a test can ask for a
// paragraph without first checking what stands at the index. Callers that dereference the result
// at once rely on their fixture having a paragraph there.
const BxParagraph *paragraphAt(const BxSection &section, int index)
{
    const BxBlock *block = section.blockAt(index);
    return block && block->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(block)
                                                            : nullptr;
}

// Both texts go in by one arg() call, which replaces the markers in a single pass. Properties with
// a per cent sign, such as "super 58%" or "80%", are therefore not searched for markers again.
QString textStyle(const QString &name, const QString &properties)
{
    return QStringLiteral("<style:style style:name=\"%1\" style:family=\"text\">"
                          "<style:text-properties %2/></style:style>")
        .arg(name, properties);
}

} // namespace

// The private slots are the tests; a slot ending in _data fills the table for its namesake and is
// not a test itself. No state is kept in the class, so the tests do not depend on their order.
class TestOdtReader : public QObject
{
    Q_OBJECT

private slots:
    void sectionsReadTheirMasterPageOnce();
    void lengths_data();
    void lengths();
    void borders_data();
    void borders();
    void listStyleNames_data();
    void listStyleNames();
    void entryFailures();
    void brokenXmlKeepsWhatWasReadAndSaysSo();
    void settingsAndMetadata();
    void textProperties_data();
    void textProperties();
    void wordsOfNoStatedSize_data();
    void wordsOfNoStatedSize();
    void facesNamedAfterTheirInstalledName_data();
    void facesNamedAfterTheirInstalledName();
    void numericBoldWeightIsBold();
    void paragraphStyleInheritance();
    void paragraphsOfOneStyleShareTheirFormats();
    void spansOfOneStyleTakeTheLookAroundThem();
    void stylesStatingNothingOverrideTheirParents();
    void contentStylesReplaceCommonStyles();
    void pageLayout();
    void pageColumns_data();
    void pageColumns();
    void listStylesAndLevels();
    void nestedListsAndHeadingsInItemsAreRead();
    void customBulletOutsideTheBmpIsWhole();
    void sectionsAndIndexesAreRead();
    void inlineContent_data();
    void inlineContent();
    void spaceBetweenSpansIsKept();
    void notesAndAnnotationsAreRead();
    void frames_data();
    void frames();
    void framedTextFollowsTheFrame();
    void captionAfterItsPictureStaysBelowIt();
    void drawingShapesAreRead();
    void framedTableFloats();
    void tableSpansAndCoveredCells();
    void repeatedRowsAreRead();
    void repeatedCellsWithTextAreBounded();
    void repeatCutsAreReported_data();
    void repeatCutsAreReported();
    void rowsWithoutCellsTakeNoHeight();
    void cellKeepsHeadingsLinksAndChanges();
    void tableNestingIsBounded();
    void ownBlocksAndSections();
    void libreOfficeTrackedChanges();
    void deletedPictureIsKeptInItsDeletion();
    void picturesInTheLineKeepTheirPlace_data();
    void picturesInTheLineKeepTheirPlace();
    void trackedChangeMarks_data();
    void trackedChangeMarks();
    void pageBackgroundIsTheWatermarkPicture();
};

// One text goes through two parsers, and the two number columns hold what each must make of it:
// parseOdfLength wants a number with a unit it knows, while parsePointLength takes points or a
// bare number. A text that one of them does not take gives 0, not an error.
void TestOdtReader::lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("odf");
    QTest::addColumn<double>("points");
    // The factor for a centimetre is 28.3465 points, so 2 cm are 56.693; the page sizes and
    // margins expected further down are multiples of the same number.
    QTest::newRow("cm") << QStringLiteral("2cm") << 56.693 << 0.0;
    QTest::newRow("in") << QStringLiteral("1in") << 72.0 << 0.0;
    // A pixel is 1/96 inch, which is 0.75 pt, so 12 px are 9 pt.
    QTest::newRow("px") << QStringLiteral("12px") << 9.0 << 0.0;
    QTest::newRow("mm") << QStringLiteral("10mm") << 28.3465 << 0.0;
    QTest::newRow("pt") << QStringLiteral("12pt") << 12.0 << 12.0;
    // The only row where the point parser takes what the other refuses: a number without a unit
    // counts as points there and as 0 in an ODF length.
    QTest::newRow("bare") << QStringLiteral("12") << 0.0 << 12.0;
    QTest::newRow("pica") << QStringLiteral("2pc") << 0.0 << 0.0;
    QTest::newRow("percent") << QStringLiteral("10%") << 0.0 << 0.0;
    // Units are matched in lower case only, so "2CM" counts as an unknown unit just like the pica
    // above and comes out as 0.
    QTest::newRow("upper-case unit") << QStringLiteral("2CM") << 0.0 << 0.0;
    QTest::newRow("not a number") << QStringLiteral("xpt") << 0.0 << 0.0;
    QTest::newRow("empty") << QString() << 0.0 << 0.0;
}

void TestOdtReader::lengths()
{
    QFETCH(QString, text);
    QFETCH(double, odf);
    QFETCH(double, points);
    // The tight limit pins the rounded factor too: with 72/2.54 points to the centimetre, 2 cm
    // would be 56.69291 and miss the expected 56.693 by about 9e-5.
    QVERIFY(qAbs(brixo::Odt::parseOdfLength(text) - odf) < 1e-9);
    QCOMPARE(brixo::Odt::parsePointLength(text), points);
}

// What a border text leaves out keeps its default: style 0, width 0.5 and an invalid colour, as
// the empty row shows. The words may come in any order, as in the row that puts the style before
// the width.
void TestOdtReader::borders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<QColor>("color");
    QTest::newRow("full") << QStringLiteral("0.5pt solid #000000") << 1 << 0.5 << QColor(Qt::black);
    QTest::newRow("no colour") << QStringLiteral("solid 2pt") << 1 << 2.0 << QColor();
    // Only a width in points is taken. 0.06 cm would be 1.7 pt, but the width stays at the default
    // 0.5 while style and colour are still read.
    QTest::newRow("width in cm ignored") << QStringLiteral("0.06cm solid #ff0000") << 1 << 0.5 << QColor(Qt::red);
    // Each style word replaces the one before it, so "double none" ends as no border.
    QTest::newRow("last style wins") << QStringLiteral("double none") << 0 << 0.5 << QColor();
    QTest::newRow("empty") << QString() << 0 << 0.5 << QColor();
}

void TestOdtReader::borders()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(QColor, color);
    const BxBorderLine line = brixo::Odt::parseBorderString(text);
    QCOMPARE(line.style, style);
    QCOMPARE(line.width, width);
    QCOMPARE(line.color, color);
}

// Our own list styles carry their kind in the name: BX_BT_ with a bullet type, plus a character
// code for a custom bullet, and BX_NT_ with a numbering type. The rows also fix what any other
// name falls back to. The members that do not belong to the kind found stay at their defaults, 1
// for a type and an empty character.
void TestOdtReader::listStyleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bullet");
    QTest::addColumn<int>("bulletType");
    QTest::addColumn<QString>("bulletChar");
    QTest::addColumn<int>("numberingType");
    // The code is decimal: 9670 is 0x25C6. The character is only filled for type 5, the custom
    // bullet.
    QTest::newRow("custom bullet") << QStringLiteral("BX_BT_5_9670") << true << 5 << QString(QChar(0x25C6)) << 1;
    QTest::newRow("custom without code") << QStringLiteral("BX_BT_5_x") << true << 5 << QString() << 1;
    // U+1F600 is one character held as the surrogate pair D83D DE00.
    QTest::newRow("custom outside the BMP") << QStringLiteral("BX_BT_5_128512") << true << 5
                                            << QStringLiteral("\U0001F600") << 1;
    // 1114112 is 0x110000, one more than the last code point there is, U+10FFFF. The type stays
    // custom but the character is left empty, as it is for a code that is no number.
    QTest::newRow("custom past the last code") << QStringLiteral("BX_BT_5_1114112") << true << 5 << QString() << 1;
    // 55357 is 0xD83D, the first half of a surrogate pair, which is no character alone and must
    // not get into the text.
    QTest::newRow("custom lone surrogate") << QStringLiteral("BX_BT_5_55357") << true << 5 << QString() << 1;
    QTest::newRow("square") << QStringLiteral("BX_BT_3") << true << 3 << QString() << 1;
    // A type number out of the known range becomes type 1, for bullets here and for numberings in
    // the row with 8 below, so the paragraph stays a list item.
    QTest::newRow("other bullet") << QStringLiteral("BX_BT_9") << true << 1 << QString() << 1;
    QTest::newRow("roman") << QStringLiteral("BX_NT_5") << false << 1 << QString() << 5;
    QTest::newRow("unknown numbering") << QStringLiteral("BX_NT_8") << false << 1 << QString() << 1;
    // For names that are not ours the word "Numbering" decides for a numbered list; a name without
    // any hint, like L1 in the next row, is taken for a bullet list.
    QTest::newRow("numbering by name") << QStringLiteral("Numbering 123") << false << 1 << QString() << 1;
    QTest::newRow("plain name") << QStringLiteral("L1") << true << 1 << QString() << 1;
}

void TestOdtReader::listStyleNames()
{
    QFETCH(QString, name);
    QFETCH(bool, bullet);
    QFETCH(int, bulletType);
    QFETCH(QString, bulletChar);
    QFETCH(int, numberingType);
    const brixo::Odt::BxOdtListStyle style = brixo::Odt::classifyListStyle(name);
    QCOMPARE(style.isBullet, bullet);
    QCOMPARE(style.bulletType, bulletType);
    QCOMPARE(style.bulletChar, bulletChar);
    QCOMPARE(style.numberingType, numberingType);
}

// Walks through the ways of getting no document, each with its own message, and then the two that
// look close to them but succeed. One parser serves the calls in turn, so a failed call must not
// spoil the next one.
void TestOdtReader::entryFailures()
{
    BxOdtParser parser;
    QVERIFY(!parser.open(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty file path"));
    // Only the beginning of the message is compared, because what follows the colon comes from the
    // ZIP layer and depends on the reason it gives.
    QVERIFY(!parser.open(QStringLiteral("/nonexistent/file.odt")));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("ODT ZIP extraction failed: ")));
    QVERIFY(!parser.parseFromDir(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty directory path"));
    QTemporaryDir empty;
    QVERIFY(!parser.parseFromDir(empty.path()));
    QCOMPARE(parser.lastError(), QStringLiteral("content.xml not found in: ") + empty.path());

    // A package through the ZIP layer, and a content.xml without office:text.
    QTemporaryDir dir;
    // The parts go into a directory of their own under the temporary one, so that the archive made
    // next to it is not created inside the tree being packed.
    OdtTest::writeParts(dir.path() + QStringLiteral("/pkg"),
                        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                         {QStringLiteral("content.xml"), OdtTest::content(QStringLiteral("<text:p>x</text:p>"))}});
    const QString zip = dir.filePath(QStringLiteral("a.odt"));
    QVERIFY(createZip(dir.path() + QStringLiteral("/pkg"), zip));
    const std::optional<BxDocument> document = parser.open(zip);
    QVERIFY(document);
    QCOMPARE(int(document->sourceFormat()), 2);
    QCOMPARE(paragraphAt(*document->section(0), 0)->plainText(), QStringLiteral("x"));

    // Well-formed content without an office:text is no failure. The document then has one empty
    // section, so code that asks for section 0 finds one.
    const Read noBody = readParts({{QStringLiteral("content.xml"),
                                    "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"}});
    QVERIFY(noBody.document);
    QCOMPARE(noBody.document->sectionCount(), 1);
    QCOMPARE(firstSection(noBody).blockCount(), 0);
}

// Cuts the XML in the middle of the second paragraph. The paragraph before the cut must survive,
// and the message has to name the part in which the XML broke.
void TestOdtReader::brokenXmlKeepsWhatWasReadAndSaysSo()
{
    QByteArray content = OdtTest::content(QStringLiteral("<text:p>kept</text:p><text:p>cut"));
    // Keeps everything up to and including the word "cut", which drops the closing tags after it;
    // the unfinished tag added next makes the reader stop on an error there.
    content.truncate(content.indexOf("cut") + 3);
    content += "<broken";
    const Read read = readParts({{QStringLiteral("content.xml"), content}});
    QVERIFY(read.document);
    QCOMPARE(paragraphAt(firstSection(read), 0)->plainText(), QStringLiteral("kept"));
    QVERIFY2(read.error.startsWith(QStringLiteral("content.xml: XML error at line")),
             qPrintable(read.error));
}

// Feeds settings.xml and meta.xml beside the content and checks how each value gets into the
// model. The same paragraph is then read without settings.xml, to tell a setting that was read
// from the default.
void TestOdtReader::settingsAndMetadata()
{
    // The first value has blanks around it and must still count as false, which the tab position
    // below proves. The second is TRUE in capitals and does not switch wordCompGridMetrics on.
    const QByteArray settings = "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
                                "<config:config-item config:name=\"TabsRelativeToIndent\"> false </config:config-item>"
                                "<config:config-item config:name=\"MsWordCompGridMetrics\">TRUE</config:config-item>"
                                "</office:settings></office:document-settings>";
    // Covers what happens when a value comes twice or is bad: dc:creator wins over
    // meta:initial-creator, the last keyword stands, blanks around the title go, and a date that
    // cannot be read leaves an invalid one. The user-defined bx-watermark entry ends in the page
    // setup and not in the metadata.
    const QByteArray meta = "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                            "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                            "<office:meta><dc:title> Title </dc:title><meta:initial-creator>Kim</meta:initial-creator>"
                            "<dc:creator>Lee</dc:creator><meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword>"
                            "<meta:creation-date>2024-05-06T07:08:09</meta:creation-date><dc:date>bad</dc:date>"
                            "<meta:user-defined meta:name=\"bx-watermark\">DRAFT</meta:user-defined>"
                            "</office:meta></office:document-meta>";
    const QString tabs = QStringLiteral(
        "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-left=\"10pt\">"
        "<style:tab-stops><style:tab-stop style:position=\"30pt\"/></style:tab-stops></style:paragraph-properties></style:style>");
    const Read read = readParts({{QStringLiteral("settings.xml"), settings},
                                 {QStringLiteral("meta.xml"), meta},
                                 {QStringLiteral("content.xml"),
                                  OdtTest::content(QStringLiteral("<text:p text:style-name=\"P1\">a</text:p>"), tabs)}});
    QVERIFY(read.document);
    const BxDocumentMetadata &metadata = read.document->metadata();
    QCOMPARE(metadata.title, QStringLiteral("Title"));
    QCOMPARE(metadata.author, QStringLiteral("Lee"));
    QCOMPARE(metadata.keywords, QStringLiteral("two"));
    QCOMPARE(metadata.created, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    QVERIFY(!metadata.modified.isValid());
    QVERIFY(!metadata.wordCompGridMetrics);
    QCOMPARE(firstSection(read).pageSetup.watermarkText, QStringLiteral("DRAFT"));
    // Tab positions stay as written when they are not relative to the indent.
    QCOMPARE(paragraphAt(firstSection(read), 0)->paraFormat->tabStops.value(0).position, 30.0);

    // Without settings.xml tab stops count from the indent, so the 30 pt stop of a paragraph with
    // a 10 pt margin lies at 40 pt. With the setting at false it stayed at 30.
    const Read relative = readBody(QStringLiteral("<text:p text:style-name=\"P1\">a</text:p>"), tabs);
    QCOMPARE(paragraphAt(firstSection(relative), 0)->paraFormat->tabStops.value(0).position, 40.0);
}

// Each row puts some attributes on the one span of the fixture and names the member they must end
// in. The expected value is a QVariant because the members have different types. For "fonts" it is
// two names joined by a slash, fontFamily before and latinFontFamily after it.
void TestOdtReader::textProperties_data()
{
    QTest::addColumn<QString>("properties");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("bold") << QStringLiteral("fo:font-weight=\"bold\"") << "bold" << QVariant(true);
    QTest::newRow("weight 700 is bold") << QStringLiteral("fo:font-weight=\"700\"") << "bold" << QVariant(true);
    QTest::newRow("weight 400 is not") << QStringLiteral("fo:font-weight=\"400\"") << "bold" << QVariant(false);
    // Half an inch is 36 pt: a font size takes the ODF units and not points alone.
    QTest::newRow("size in inches") << QStringLiteral("fo:font-size=\"0.5in\"") << "fontSize" << QVariant(36.0);
    // A percentage is of the size the words have without it (ODF 1.3 part 3,
    // 20.190): here the 12 pt of a file stating no size.
    QTest::newRow("size in percent") << QStringLiteral("fo:font-size=\"120%\"") << "fontSize" << QVariant(14.4);
    // The thick wave has a number of its own, 6, and the plain one is 5, so style and width of the
    // underline must be read together.
    QTest::newRow("wave thick") << QStringLiteral("style:text-underline-style=\"wave\" style:text-underline-width=\"thick\"") << "underline" << QVariant(6);
    QTest::newRow("wave") << QStringLiteral("style:text-underline-style=\"wave\"") << "underline" << QVariant(5);
    QTest::newRow("double line") << QStringLiteral("style:text-underline-style=\"double-line\"") << "underline" << QVariant(2);
    QTest::newRow("superscript") << QStringLiteral("style:text-position=\"super 58%\"") << "verticalAlign" << QVariant(1);
    // The position word is matched without regard to case, and here it stands without the
    // percentage that the row above has.
    QTest::newRow("subscript") << QStringLiteral("style:text-position=\"SUB\"") << "verticalAlign" << QVariant(2);
    // The model keeps letter spacing as ten times the points, so 1.5 pt is 15.
    QTest::newRow("letter spacing") << QStringLiteral("fo:letter-spacing=\"1.5pt\"") << "letterSpacing" << QVariant(15.0);
    QTest::newRow("text scale") << QStringLiteral("style:text-scale=\"80%\"") << "charWidth" << QVariant(80.0);
    QTest::newRow("border colour") << QStringLiteral("fo:border=\"0.5pt solid #ff0000\"") << "charBorderColor" << QVariant(QColor(Qt::red));
    // F2 is declared as the family Y, so the Asian face is Y. The fo:font-family beside it fills
    // the Latin face, which gives "Y/Z".
    QTest::newRow("asian and latin faces")
        << QStringLiteral("style:font-name-asian=\"F2\" fo:font-family=\"Z\"") << "fonts" << QVariant(QStringLiteral("Y/Z"));
    // A Western face named by style:font-name alone goes to the Latin member and leaves the other
    // empty. F1 is declared with quotes around its family, and they must not get into the name.
    QTest::newRow("latin face only") << QStringLiteral("style:font-name=\"F1\"") << "fonts" << QVariant(QStringLiteral("/X"));
    // Unlike a style:font-name, an fo:font-family with no other face beside it becomes the main
    // face, and the Latin one stays empty.
    QTest::newRow("family only") << QStringLiteral("fo:font-family=\"Z\"") << "fonts" << QVariant(QStringLiteral("Z/"));
    // A font-family value is a list of families, a name with spaces quoted
    // (XSL 1.1, 7.9.2): the face is its first family.
    QTest::newRow("quoted family") << QStringLiteral("fo:font-family=\"'DejaVu Serif'\"") << "fonts"
                                   << QVariant(QStringLiteral("DejaVu Serif/"));
    QTest::newRow("family list") << QStringLiteral("fo:font-family=\"&quot;Noto Serif&quot;, serif\"") << "fonts"
                                 << QVariant(QStringLiteral("Noto Serif/"));
    QTest::newRow("quoted asian family")
        << QStringLiteral("style:font-family-asian=\"'Noto Serif CJK KR'\"") << "fonts"
        << QVariant(QStringLiteral("Noto Serif CJK KR/"));
    // Our own faces, which our files name by the installed faces they are
    // cut from with our names after them, read by our names.
    QTest::newRow("our sans face")
        << QStringLiteral("fo:font-family=\"'Noto Sans CJK KR', 'Noto Sans KR'\"") << "fonts"
        << QVariant(QStringLiteral("Noto Sans KR/"));
    QTest::newRow("our serif face")
        << QStringLiteral("style:font-family-asian=\"'Noto Serif CJK KR', 'Noto Serif KR'\"") << "fonts"
        << QVariant(QStringLiteral("Noto Serif KR/"));
    QTest::newRow("installed face, another after it")
        << QStringLiteral("fo:font-family=\"'Noto Sans CJK KR', sans-serif\"") << "fonts"
        << QVariant(QStringLiteral("Noto Sans CJK KR/"));
    QTest::newRow("another face before ours")
        << QStringLiteral("fo:font-family=\"'Noto Serif CJK KR', 'Noto Sans KR'\"") << "fonts"
        << QVariant(QStringLiteral("Noto Serif CJK KR/"));
}

void TestOdtReader::textProperties()
{
    QFETCH(QString, properties);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // The declarations travel in styles.xml while the span's style is in content.xml, so the rows
    // that name F1 or F2 also check that a face is found across the two parts.
    const QString faces = QStringLiteral(
        "<office:font-face-decls><style:font-face style:name=\"F1\" svg:font-family=\"'X'\"/>"
        "<style:font-face style:name=\"F2\" svg:font-family=\"Y\"/></office:font-face-decls>");
    const Read read = readBody(QStringLiteral("<text:p><text:span text:style-name=\"T1\">x</text:span></text:p>"),
                               textStyle(QStringLiteral("T1"), properties), faces);
    QVERIFY(read.document);
    // value(0) gives a default run when the paragraph has none, so the comparisons below then fail
    // on its format instead of reading past the list.
    const BxCharFormat format = paragraphAt(firstSection(read), 0)->runs.value(0).charFormat;
    // Turns the row's field name into the member to compare. The names used by the rows each have
    // a branch; a row for another member needs a new branch here.
    if (field == u"bold")
        QCOMPARE(format.bold, expected.toBool());
    else if (field == u"fontSize")
        QCOMPARE(format.fontSize, expected.toDouble());
    else if (field == u"underline")
        QCOMPARE(format.underline, expected.toInt());
    else if (field == u"verticalAlign")
        QCOMPARE(format.verticalAlign, expected.toInt());
    else if (field == u"letterSpacing")
        QCOMPARE(format.letterSpacing, expected.toDouble());
    else if (field == u"charWidth")
        QCOMPARE(format.charWidth, expected.toDouble());
    else if (field == u"charBorderColor") {
        // The colour alone would not show whether a border is drawn, so the flag is checked with
        // it.
        QVERIFY(format.charBorder);
        QCOMPARE(format.charBorderColor, expected.value<QColor>());
    } else if (field == u"fonts")
        QCOMPARE(format.fontFamily + u'/' + format.latinFontFamily, expected.toString());
}

void TestOdtReader::wordsOfNoStatedSize_data()
{
    QTest::addColumn<QString>("defaults"); // the default paragraph style's text properties
    QTest::addColumn<QString>("body");     // the paragraph style Body's
    QTest::addColumn<double>("size");
    // ODF leaves the size no style states to the application: LibreOffice
    // shows such words at 12 pt.
    QTest::newRow("stated nowhere") << QString() << QString() << 12.0;
    // A default style that states something, but not the size, must not leave the size at zero or
    // unset: naming a face still gives 12 pt.
    QTest::newRow("a face but no size") << QStringLiteral("style:font-name=\"F1\"") << QString() << 12.0;
    // The percentage has nothing stated to refer to, so it applies to the 12 pt fallback: 150%
    // gives 18.
    QTest::newRow("a share of none") << QString() << QStringLiteral("fo:font-size=\"150%\"") << 18.0;
    QTest::newRow("the default style's") << QStringLiteral("fo:font-size=\"14pt\"") << QString() << 14.0;
}

// Words whose styles, the default style among them, state no size: the
// document's words, its body style and its defaults take the size the
// format leaves them.
void TestOdtReader::wordsOfNoStatedSize()
{
    QFETCH(QString, defaults);
    QFETCH(QString, body);
    QFETCH(double, size);
    const QString styles =
        QStringLiteral("<office:font-face-decls><style:font-face style:name=\"F1\" svg:font-family=\"'Liberation Sans'\"/>"
                       "</office:font-face-decls><office:styles>"
                       "<style:default-style style:family=\"paragraph\"><style:text-properties %1/></style:default-style>"
                       "<style:style style:name=\"Body\" style:family=\"paragraph\"><style:text-properties %2/>"
                       "</style:style></office:styles>")
            .arg(defaults, body);
    // The span has no style name, so its words must have the paragraph's size; the loop over the
    // runs checks them with the words before it. The second paragraph names no style and shows
    // what the defaults alone give.
    const Read read = readBody(QStringLiteral("<text:p text:style-name=\"Body\">words<text:span>span</text:span></text:p>"
                                              "<text:p>plain</text:p>"),
                               QString(), styles);
    QVERIFY2(read.document, qPrintable(read.error));
    const BxSection &section = firstSection(read);
    for (const BxRun &run : paragraphAt(section, 0)->runs)
        QCOMPARE(run.charFormat->fontSize, size);
    // A size that came from Body must stay with Body. In the row with 150% the unstyled paragraph
    // and the document's default are therefore still 12, while in the other rows, where Body
    // states nothing, they equal the row's size.
    const bool fromDefaults = body.isEmpty();
    QCOMPARE(paragraphAt(section, 1)->runs.value(0).charFormat->fontSize, fromDefaults ? size : 12.0);
    QCOMPARE(read.document->metadata().defaultFontSize, fromDefaults ? size : 12.0);
    // The style in the document is checked too, since text typed later with that style would take
    // its size from there and not from a run that was read.
    const BxStyle *style = read.document->findStyle(QStringLiteral("Body"));
    QVERIFY(style);
    QCOMPARE(style->charFormat.fontSize, size);
}

// Fixes when the second family of a declaration is taken as the document's face. Read together,
// the rows ask for a list of exactly two names with Noto Sans CJK KR first; in the others the
// first name stands.
void TestOdtReader::facesNamedAfterTheirInstalledName_data()
{
    QTest::addColumn<QString>("families"); // the font declaration's svg:font-family
    QTest::addColumn<QString>("face");     // the default face read
    // Our files name the face the page draws words in by the name it is
    // installed under, then the face the document gives them.
    QTest::newRow("a new document's face") << QStringLiteral("'Noto Sans CJK KR', 'Malgun Gothic'")
                                           << QStringLiteral("Malgun Gothic");
    QTest::newRow("the carried face") << QStringLiteral("'Noto Sans CJK KR', 'Noto Sans KR'")
                                      << QStringLiteral("Noto Sans KR");
    // Otherwise the first family stands.
    QTest::newRow("the serif face") << QStringLiteral("'Noto Serif CJK KR', 'Malgun Gothic'")
                                    << QStringLiteral("Noto Serif CJK KR");
    QTest::newRow("installed face alone") << QStringLiteral("'Noto Sans CJK KR'") << QStringLiteral("Noto Sans CJK KR");
    // A third family makes this an ordinary list of substitutes, so the first name stands even
    // though the first two are the same pair as in the first row.
    QTest::newRow("a longer list") << QStringLiteral("'Noto Sans CJK KR', 'Malgun Gothic', sans-serif")
                                   << QStringLiteral("Noto Sans CJK KR");
    QTest::newRow("another face first") << QStringLiteral("'DejaVu Sans', 'Malgun Gothic'")
                                        << QStringLiteral("DejaVu Sans");
}

// The default paragraph style names its face by a declaration that lists
// two families: the document's default face is the one the file means.
void TestOdtReader::facesNamedAfterTheirInstalledName()
{
    QFETCH(QString, families);
    QFETCH(QString, face);
    // The family list is put into an attribute in double quotes, so it is escaped first. The
    // single quotes around the names go through as they are, and the reader has to take them off.
    const QString styles =
        QStringLiteral("<office:font-face-decls><style:font-face style:name=\"F1\" svg:font-family=\"%1\"/>"
                       "</office:font-face-decls><office:styles><style:default-style style:family=\"paragraph\">"
                       "<style:text-properties style:font-name=\"F1\" style:font-name-asian=\"F1\" "
                       "style:font-name-complex=\"F1\"/></style:default-style></office:styles>")
            .arg(families.toHtmlEscaped());
    const Read read = readBody(QStringLiteral("<text:p>words</text:p>"), QString(), styles);
    QVERIFY2(read.document, qPrintable(read.error));
    QCOMPARE(read.document->metadata().defaultFontFamily, face);
    // F1 is named for Western, Asian and complex text alike. One face for all leaves the Latin
    // default empty and is not stored twice.
    QCOMPARE(read.document->metadata().defaultLatinFontFamily, QString());
}

// The table of text properties tests the number 700 on a span's style; here it stands in the
// paragraph's own style and must reach the run through it.
void TestOdtReader::numericBoldWeightIsBold()
{
    const Read read = readBody(QStringLiteral("<text:p text:style-name=\"P1\">a</text:p>"),
                               QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\">"
                                              "<style:text-properties fo:font-weight=\"700\"/></style:style>"));
    QVERIFY(paragraphAt(firstSection(read), 0)->runs.value(0).charFormat->bold);
}

// A long document holds as many formats as it has different ones: the
// paragraphs of one style share its paragraph format, and runs of equal
// formats share theirs, while a paragraph whose format differs has its own.
void TestOdtReader::paragraphsOfOneStyleShareTheirFormats()
{
    const QString styles = QStringLiteral(
        "<style:style style:name=\"P1\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:margin-left=\"1cm\" fo:text-align=\"center\"/></style:style>")
        + textStyle(QStringLiteral("T1"), QStringLiteral("fo:font-weight=\"bold\""));
    // The first two paragraphs are built alike, with different words, so sharing can only come
    // from equal formats and not from equal text. The third has the same style and one attribute
    // of its own on the paragraph.
    const Read read = readBody(QStringLiteral("<text:p text:style-name=\"P1\">하나 <text:span text:style-name=\"T1\">굵게</text:span></text:p>"
                                              "<text:p text:style-name=\"P1\">둘 <text:span text:style-name=\"T1\">굵게</text:span></text:p>"
                                              "<text:p text:style-name=\"P1\" bx:bullet-checked=\"true\">셋</text:p>"),
                               styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    const BxParagraph *first = paragraphAt(section, 0);
    const BxParagraph *second = paragraphAt(section, 1);
    const BxParagraph *third = paragraphAt(section, 2);
    QVERIFY(first && second && third);
    QCOMPARE(first->paraFormat->alignment, 1);
    // Asks whether both hold the same object, not whether the formats are equal. Equal but
    // separate formats would look right to a reader of the document and still cost memory for
    // every paragraph.
    QVERIFY(first->paraFormat.isSharedWith(second->paraFormat));
    QCOMPARE(first->runs.size(), 2);
    QCOMPARE(second->runs.size(), 2);
    QVERIFY(first->runs.at(1).charFormat->bold);
    // Run formats are shared across paragraphs as well, the bold ones with each other here and the
    // plain ones in the next check.
    QVERIFY(first->runs.at(1).charFormat.isSharedWith(second->runs.at(1).charFormat));
    QVERIFY(first->runs.at(0).charFormat.isSharedWith(second->runs.at(0).charFormat));
    // A format of its own stays its own: the shared one is left as it was.
    QVERIFY(third->paraFormat->bulletChecked);
    QVERIFY(!third->paraFormat.isSharedWith(first->paraFormat));
    QVERIFY(!first->paraFormat->bulletChecked);
}

// A span's words take its style over the look of the words around it:
// the same style in a 20 pt paragraph, in an italic one and inside another
// span gives three formats.
void TestOdtReader::spansOfOneStyleTakeTheLookAroundThem()
{
    const QString styles =
        QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\">"
                       "<style:text-properties fo:font-size=\"20pt\"/></style:style>"
                       "<style:style style:name=\"P2\" style:family=\"paragraph\">"
                       "<style:text-properties fo:font-style=\"italic\"/></style:style>")
        + textStyle(QStringLiteral("T1"), QStringLiteral("fo:font-weight=\"bold\""))
        + textStyle(QStringLiteral("T2"), QStringLiteral("style:text-underline-style=\"solid\""));
    // Seven runs, each of one letter, so that a run can be found by its text. The third paragraph
    // has T1 once inside T2 and once right after it, where the underline has to end again.
    const Read read = readBody(
        QStringLiteral("<text:p text:style-name=\"P1\">a<text:span text:style-name=\"T1\">b</text:span></text:p>"
                       "<text:p text:style-name=\"P2\">c<text:span text:style-name=\"T1\">d</text:span></text:p>"
                       "<text:p text:style-name=\"P1\"><text:span text:style-name=\"T2\">e"
                       "<text:span text:style-name=\"T1\">f</text:span></text:span>"
                       "<text:span text:style-name=\"T1\">g</text:span></text:p>"),
        styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    // Finds a run by its exact text and gives the address of its format. A paragraph or run that
    // is not there gives null, which the check on all four pointers catches before any is used.
    const auto format = [&](int paragraph, const QString &text) -> const BxCharFormat * {
        const BxParagraph *p = paragraphAt(section, paragraph);
        for (const BxRun &run : p ? p->runs : QList<BxRun>()) {
            if (run.text == text)
                return &run.charFormat.constRef();
        }
        return nullptr;
    };
    const BxCharFormat *b = format(0, QStringLiteral("b"));
    const BxCharFormat *d = format(1, QStringLiteral("d"));
    const BxCharFormat *f = format(2, QStringLiteral("f"));
    const BxCharFormat *g = format(2, QStringLiteral("g"));
    QVERIFY(b && d && f && g);
    // All four letters have the style T1, and bold is all that it states. The differences checked
    // below come from what surrounds each of them.
    QVERIFY(b->bold && d->bold && f->bold && g->bold);
    QCOMPARE(b->fontSize, 20.0);
    QVERIFY(!b->italic);
    QVERIFY(d->italic);
    // P2 states no size, so d must not have 20 pt. A reader that kept the result for T1 from the
    // first paragraph and used it again would bring the size over from there.
    QVERIFY(d->fontSize != 20.0);
    QVERIFY(f->underline);
    // g stands after the nested spans in the same paragraph. The underline of T2 belongs to f
    // only, and must be gone once that span is closed.
    QVERIFY(!g->underline);
    QCOMPARE(g->fontSize, 20.0);
    // Words of one style in one look are one format.
    QVERIFY(*g == *b);
}

// Follows settings down a chain from the default style over Base to Child and checks which level
// wins. It also has two styles that name each other as parent, where the walk up the chain has to
// end by itself.
void TestOdtReader::paragraphStyleInheritance()
{
    const QString styles = QStringLiteral(
        "<office:styles><style:default-style style:family=\"paragraph\">"
        "<style:paragraph-properties style:tab-stop-distance=\"1cm\"/>"
        "<style:text-properties fo:font-size=\"11pt\" style:font-family-asian=\"Batang\"/></style:default-style>"
        "<style:style style:name=\"Base\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:margin-left=\"36pt\" fo:text-indent=\"-18pt\" fo:line-height=\"150%\" fo:keep-with-next=\"always\"/>"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"Child\" style:family=\"paragraph\" style:parent-style-name=\"Base\">"
        "<style:paragraph-properties fo:text-indent=\"10pt\" fo:text-align=\"center\"/>"
        "<style:text-properties fo:font-style=\"italic\"/></style:style>"
        "<style:style style:name=\"Loop1\" style:family=\"paragraph\" style:parent-style-name=\"Loop2\">"
        "<style:text-properties fo:font-size=\"20pt\"/></style:style>"
        "<style:style style:name=\"Loop2\" style:family=\"paragraph\" style:parent-style-name=\"Loop1\"/>"
        "</office:styles>");
    const Read read = readBody(QStringLiteral("<text:p text:style-name=\"Base\">a</text:p>"
                                              "<text:p text:style-name=\"Child\">b</text:p>"
                                              "<text:p text:style-name=\"Loop1\">c</text:p>"),
                               QString(), styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    const BxParaFormat base = paragraphAt(section, 0)->paraFormat;
    // A negative first line indent is taken off the left indent: 36 pt margin and -18 pt give 18,
    // with the -18 kept as the first line's own indent.
    QCOMPARE(base.leftIndent, 18.0);
    QCOMPARE(base.firstLineIndent, -18.0);
    QCOMPARE(base.lineSpacingMode, 1);
    // A line height in per cent becomes mode 1 with a factor, 150% being 1.5.
    QCOMPARE(base.lineSpacingValue, 1.5);
    QVERIFY(base.keepWithNext);
    const BxParaFormat child = paragraphAt(section, 1)->paraFormat;
    // Child inherits the margin of 36 pt and states a first line indent of +10, so the full 36
    // stays. This only works if the indent is subtracted after the chain is merged; starting from
    // the 18 worked out for Base would leave the child 18 pt too far left.
    QCOMPARE(child.leftIndent, 36.0);
    QCOMPARE(child.firstLineIndent, 10.0);
    QCOMPARE(child.alignment, 1);
    const BxCharFormat childChars = paragraphAt(section, 1)->runs.value(0).charFormat;
    // The bold comes from Base and the italic from Child, so the two text properties add up where
    // neither contradicts the other. The size below them comes from the default style, which Child
    // does not name as a parent.
    QVERIFY(childChars.bold && childChars.italic);
    QCOMPARE(childChars.fontSize, 11.0);
    QCOMPARE(childChars.fontFamily, QStringLiteral("Batang"));
    // Loop1 and Loop2 are each other's parent. The paragraph is still read, and the size that
    // Loop1 states itself stands.
    QCOMPARE(paragraphAt(section, 2)->runs.value(0).charFormat->fontSize, 20.0);
    // The distance between default tab stops is stated in the default paragraph style, but the
    // model keeps it with the page setup of the section. One centimetre is 28.3465 pt.
    QCOMPARE(section.pageSetup.defaultTabStop, 28.3465);
    QCOMPARE(read.document->metadata().defaultFontSize, 11.0);
    QCOMPARE(read.document->metadata().defaultFontFamily, QStringLiteral("Batang"));
}

// A style that states a setting as nothing (no bold, no space above, no
// tab stops) takes it away from what its parent gives; one that states
// nothing of a keep or a break keeps its parent's.
void TestOdtReader::stylesStatingNothingOverrideTheirParents()
{
    // The settings sit on the topmost style, and Heading_20_1 between it and the paragraphs states
    // nothing. What the first paragraph shows has therefore come through an empty level.
    const QString styles = QStringLiteral(
        "<office:styles><style:style style:name=\"Heading\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:margin-top=\"12pt\" fo:margin-left=\"20pt\" fo:keep-with-next=\"always\" "
        "fo:background-color=\"#ffff00\"><style:tab-stops><style:tab-stop style:position=\"50pt\"/>"
        "</style:tab-stops></style:paragraph-properties>"
        "<style:text-properties fo:font-weight=\"bold\" fo:font-style=\"italic\" "
        "style:text-underline-style=\"solid\" fo:color=\"#ff0000\"/></style:style>"
        "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\" "
        "style:parent-style-name=\"Heading\"/></office:styles>");
    // P1 and T1 state each setting as zero, transparent, none or normal. The reader has to tell a
    // stated zero from an absent attribute: "0cm" takes the 12 pt above the heading away, while
    // leaving the attribute out would keep them.
    const QString automatic = QStringLiteral(
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
        "<style:paragraph-properties fo:margin-top=\"0cm\" fo:margin-left=\"0in\" fo:background-color=\"transparent\">"
        "<style:tab-stops/></style:paragraph-properties></style:style>"
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"normal\" "
        "fo:font-style=\"normal\" style:text-underline-style=\"none\" style:use-window-font-color=\"true\"/>"
        "</style:style>");
    const Read read = readBody(QStringLiteral("<text:p text:style-name=\"Heading_20_1\">as given</text:p>"
                                              "<text:p text:style-name=\"P1\">given <text:span text:style-name=\"T1\">"
                                              "plain</text:span></text:p>"),
                               automatic, styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    const BxParaFormat given = paragraphAt(section, 0)->paraFormat;
    // Keep-with-next is stated two levels up and nowhere below, so it must hold here and also for
    // P1 further down, which replaces the other paragraph settings.
    QVERIFY(given.keepWithNext);
    QCOMPARE(given.spaceBefore, 12.0);
    QCOMPARE(given.leftIndent, 20.0);
    QCOMPARE(given.tabStops.size(), 1);
    QCOMPARE(given.shadingColor, QStringLiteral("#ffff00"));
    const BxParagraph *overridden = paragraphAt(section, 1);
    QVERIFY(overridden->paraFormat->keepWithNext);
    QCOMPARE(overridden->paraFormat->spaceBefore, 0.0);
    QCOMPARE(overridden->paraFormat->leftIndent, 0.0);
    QVERIFY(overridden->paraFormat->tabStops.isEmpty());
    QVERIFY(overridden->paraFormat->shadingColor.isEmpty());
    QCOMPARE(overridden->runs.size(), 2);
    // The words before the span keep the whole look of the heading, which shows that T1 affects
    // its own words only and does not change the paragraph's format.
    const BxCharFormat heading = overridden->runs.at(0).charFormat;
    QVERIFY(heading.bold && heading.italic && heading.underline == 1);
    QCOMPARE(heading.color, QColor(Qt::red));
    const BxCharFormat plain = overridden->runs.at(1).charFormat;
    QVERIFY(!plain.bold && !plain.italic);
    QCOMPARE(plain.underline, 0);
    // use-window-font-color asks for the automatic colour. In the model that is an invalid colour,
    // not black, so the red of the heading has to be taken away and not painted over.
    QVERIFY(!plain.color.isValid());
}

// The two parts define a paragraph style of the same name, centred in styles.xml and right-aligned
// in content.xml. The one next to the text wins: 2 is right, 1 would be centred.
void TestOdtReader::contentStylesReplaceCommonStyles()
{
    const Read read = readBody(
        QStringLiteral("<text:p text:style-name=\"P1\">a</text:p>"),
        QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"right\"/></style:style>"),
        QStringLiteral("<office:styles><style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/></style:style></office:styles>"));
    QCOMPARE(paragraphAt(firstSection(read), 0)->paraFormat->alignment, 2);
}

// Reads two page layouts with no master page to choose between them. Both act on the first
// section's page setup, one after the other, each changing only what it states.
void TestOdtReader::pageLayout()
{
    const QString layouts = QStringLiteral(
        "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
        "<style:page-layout-properties fo:page-width=\"29.7cm\" fo:page-height=\"21cm\" style:print-orientation=\"landscape\""
        " fo:margin-top=\"1in\" fo:margin-left=\"2cm\" bx:margin-header=\"20pt\" bx:page-color=\"#112233\" bx:mirrored-margins=\"true\"/>"
        "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\"/></style:page-layout>"
        "<style:page-layout style:name=\"pm2\"><style:page-layout-properties fo:margin-bottom=\"10pt\"/></style:page-layout>"
        "</office:automatic-styles>");
    const Read read = readBody(QString(), QString(), layouts);
    QVERIFY(read.document);
    const BxPageSetup &setup = firstSection(read).pageSetup;
    QCOMPARE(setup.paperSize, int(PaperCustom));
    QCOMPARE(setup.orientation, 1);
    // 29.7 cm times 28.3465 is 841.89105 and 21 cm is 595.2765. These are the sizes after the
    // orientation is taken into account, with the wide side across for landscape.
    QVERIFY(qAbs(setup.effectivePageWidth() - 841.89105) < 1e-6);
    QVERIFY(qAbs(setup.effectivePageHeight() - 595.2765) < 1e-6);
    QCOMPARE(setup.margins.top, 72.0);
    QCOMPARE(setup.margins.left, 56.693);
    // The bottom margin comes from pm2, while the margins from pm1 checked around it are still in
    // place: a later layout adds to the setup and does not reset it.
    QCOMPARE(setup.margins.bottom, 10.0);
    QCOMPARE(setup.margins.header, 20.0);
    QCOMPARE(setup.pageColor, QColor(0x11, 0x22, 0x33));
    QVERIFY(setup.mirroredMargins);
    QCOMPARE(setup.columns, 2);
    // Half a centimetre is 14.17325 pt. In this layout the columns stand beside the page
    // properties but carry fo: attributes, a mix of the two forms tried in the next test.
    QCOMPARE(setup.columnSpacing, 14.17325);
}

// A page's columns as ODF places them, and as files written here before
// placed them (beside the properties, in the style namespace).
void TestOdtReader::pageColumns_data()
{
    // Both rows describe three columns 18 pt apart, so the test can compare with fixed numbers and
    // the rows differ only in where the element stands and in the namespace of its attributes.
    QTest::addColumn<QString>("layout");
    QTest::newRow("ODF") << QStringLiteral(
        "<style:page-layout-properties fo:page-width=\"21cm\">"
        "<style:columns fo:column-count=\"3\" fo:column-gap=\"18pt\"/></style:page-layout-properties>");
    QTest::newRow("written here before") << QStringLiteral(
        "<style:page-layout-properties fo:page-width=\"21cm\"/>"
        "<style:columns style:column-count=\"3\" style:column-gap=\"18.00pt\"/>");
}

// The body is empty: the column setting must reach the section's page setup even when there is no
// text to lay out.
void TestOdtReader::pageColumns()
{
    QFETCH(QString, layout);
    const Read read = readBody(QString(), QString(),
                               QStringLiteral("<office:automatic-styles><style:page-layout style:name=\"pm1\">")
                                   + layout + QStringLiteral("</style:page-layout></office:automatic-styles>"));
    QVERIFY(read.document);
    QCOMPARE(firstSection(read).pageSetup.columns, 3);
    QCOMPARE(firstSection(read).pageSetup.columnSpacing, 18.0);
}

void TestOdtReader::listStylesAndLevels()
{
    // The first two list styles have no levels, so their kind can only come from the name. L1 has
    // levels of its own and a name that says nothing, so there the level's definition has to
    // decide.
    const QString styles = QStringLiteral(
        "<office:styles><text:list-style style:name=\"BX_BT_5_9670\"/><text:list-style style:name=\"BX_NT_4\"/>"
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"A\"/>"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"-\"/></text:list-style></office:styles>");
    // Gives each way of learning the kind a list of its own. MyNumbering is not defined in any
    // part, so only its name can make it a numbered list.
    const Read read = readBody(QStringLiteral(
        "<text:list text:style-name=\"BX_BT_5_9670\"><text:list-item><text:p>a</text:p></text:list-item></text:list>"
        "<text:list text:style-name=\"BX_NT_4\"><text:list-item text:start-value=\"5\" bx:level=\"2\"><text:p>b</text:p></text:list-item>"
        "<text:list-item><text:p>c</text:p></text:list-item></text:list>"
        "<text:list text:style-name=\"MyNumbering\"><text:list-item><text:p>d</text:p></text:list-item></text:list>"
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>e</text:p></text:list-item></text:list>"),
        QString(), styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    QCOMPARE(paragraphAt(section, 0)->paraFormat->bulletType, 5);
    QCOMPARE(paragraphAt(section, 0)->paraFormat->bulletCustomChar, QString(QChar(0x25C6)));
    const BxParaFormat b = paragraphAt(section, 1)->paraFormat;
    QCOMPARE(b.numberingType, 4);
    // Start and level are stated on the list item: it starts at 5, and bx:level puts it on level 2
    // although the list is not nested.
    QCOMPARE(b.numberingStart, 5);
    QCOMPARE(b.numberingLevel, 2);
    // The second item of the same list states nothing and is back at the defaults, so start and
    // level of one item must not carry over to the next.
    QCOMPARE(paragraphAt(section, 2)->paraFormat->numberingStart, 1);
    QCOMPARE(paragraphAt(section, 2)->paraFormat->numberingLevel, 0);
    QCOMPARE(paragraphAt(section, 3)->paraFormat->numberingType, 1);
    // A numbered paragraph has bullet type 0. The two types exclude each other, and a paragraph
    // with both set would be two kinds of list at once.
    QCOMPARE(paragraphAt(section, 3)->paraFormat->bulletType, 0);
    // The number format "A" of level 1 becomes numbering type 3. By its name alone L1 would have
    // been a bullet list, so the level's definition goes before the name.
    QCOMPARE(paragraphAt(section, 4)->paraFormat->numberingType, 3);
}

// A bullet character that is none of the built-in ones gives type 5 and is kept as text. Taking
// only the first QChar of the attribute would leave half of a surrogate pair.
void TestOdtReader::customBulletOutsideTheBmpIsWhole()
{
    // U+1F449 (a pointing hand) is one character of two UTF-16 units.
    const QString styles = QStringLiteral(
        "<office:styles><text:list-style style:name=\"L1\">"
        "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\U0001F449\"/>"
        "</text:list-style></office:styles>");
    const Read read = readBody(QStringLiteral(
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>a</text:p></text:list-item></text:list>"),
        QString(), styles);
    QVERIFY(read.document);
    const BxParaFormat format = paragraphAt(firstSection(read), 0)->paraFormat;
    QCOMPARE(format.bulletType, 5);
    QCOMPARE(format.bulletCustomChar, QStringLiteral("\U0001F449"));
}

// The inner list names no style, so it has to go on with L1 of the list around it and use that
// style's second level. The outer item starts with a heading, which must stay a heading and be
// numbered as well.
void TestOdtReader::nestedListsAndHeadingsInItemsAreRead()
{
    const QString styles = QStringLiteral(
        "<office:styles><text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\"/>"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\u25CB\"/></text:list-style></office:styles>");
    const Read read = readBody(QStringLiteral(
        "<text:list text:style-name=\"L1\"><text:list-item><text:h text:outline-level=\"2\">head</text:h>"
        "<text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list></text:list-item></text:list>"),
        QString(), styles);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    // Heading and inner item are two blocks side by side: the model has no list block, and the
    // nesting lives on only in the level of each paragraph.
    QCOMPARE(section.blockCount(), 2);
    const BxParagraph *heading = paragraphAt(section, 0);
    QCOMPARE(heading->plainText(), QStringLiteral("head"));
    QCOMPARE(heading->paraFormat->outlineLevel, 2);
    QCOMPARE(heading->paraFormat->numberingType, 1);
    const BxParagraph *inner = paragraphAt(section, 1);
    QCOMPARE(inner->plainText(), QStringLiteral("inner"));
    // Levels count from 0 in the model and from 1 in ODF, so the inner item on level 1 takes the
    // definition with text:level="2", whose hollow circle is bullet type 2.
    QCOMPARE(inner->paraFormat->numberingLevel, 1);
    QCOMPARE(inner->paraFormat->bulletType, 2);
}

// Text inside sections and in the body of an index is read as ordinary paragraphs. The title
// template in the index's source is a pattern for building the index and no text, so "T" must not
// turn up.
void TestOdtReader::sectionsAndIndexesAreRead()
{
    const Read read = readBody(QStringLiteral(
        "<text:section text:name=\"S\"><text:p>in section</text:p></text:section>"
        "<text:table-of-content><text:table-of-content-source><text:index-title-template>T</text:index-title-template>"
        "</text:table-of-content-source><text:index-body><text:p>entry</text:p></text:index-body></text:table-of-content>"));
    QVERIFY(read.document);
    QCOMPARE(OdtTest::documentText(*read.document),
             QStringList({QStringLiteral("in section"), QStringLiteral("entry")}));
}

// Each row lists the runs expected from one paragraph, written as the test prints them: the text,
// then @ and a link, # and a bookmark, + with change type and author, and the name of a kept
// element in braces. A part that is empty is left out, so plain words stand for themselves.
void TestOdtReader::inlineContent_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("spaces") << QStringLiteral("<text:p>a<text:s text:c=\"3\"/>b</text:p>") << QStringList{QStringLiteral("a   b")};
    // A count of 0 is read as one space, as if the count were left out, so the element cannot
    // vanish and join the letters.
    QTest::newRow("zero spaces") << QStringLiteral("<text:p>a<text:s text:c=\"0\"/>b</text:p>") << QStringList{QStringLiteral("a b")};
    // The file may ask for any number of spaces in a few bytes. The run is cut at 4096 of them.
    QTest::newRow("too many spaces") << QStringLiteral("<text:p><text:s text:c=\"100000\"/></text:p>") << QStringList{QString(4096, u' ')};
    QTest::newRow("line break and tab") << QStringLiteral("<text:p>x<text:line-break/>y<text:tab/>z</text:p>") << QStringList{QStringLiteral("x\ny\tz")};
    // Line ends and blanks shrink to one space between words and to nothing at both ends of the
    // paragraph, so indented XML does not show in the text. Spaces that matter are written as
    // text:s, as in the rows above.
    QTest::newRow("collapsed white space") << QStringLiteral("<text:p>\n  a \n b  </text:p>") << QStringList{QStringLiteral("a b")};
    QTest::newRow("white space inside span") << QStringLiteral("<text:p><text:span text:style-name=\"B\">a b</text:span></text:p>") << QStringList{QStringLiteral("a b")};
    // The words of the link before and inside the span are two runs, since their formats differ,
    // and each carries the address itself.
    QTest::newRow("link with span") << QStringLiteral("<text:p><text:a xlink:href=\"u\">see<text:span text:style-name=\"B\">here</text:span></text:a></text:p>")
                                    << QStringList{QStringLiteral("see@u"), QStringLiteral("here@u")};
    // A bookmark that is a point names the words after it, which makes the run start anew at the
    // mark although the format does not change.
    QTest::newRow("bookmark") << QStringLiteral("<text:p>x<text:bookmark text:name=\"m\"/>abc</text:p>") << QStringList{QStringLiteral("x"), QStringLiteral("abc#m")};
    // The end of the range gets a run without text that keeps its element, so the end is not lost
    // and the words after it are outside the bookmark.
    QTest::newRow("bookmark range") << QStringLiteral("<text:p>x<text:bookmark-start text:name=\"m\"/>abc<text:bookmark-end text:name=\"m\"/>y</text:p>")
                                    << QStringList{QStringLiteral("x"), QStringLiteral("abc#m"), QStringLiteral("{bookmark-end}"), QStringLiteral("y")};
    // The page's number and the number of pages are the model's page fields,
    // whatever the file last showed; a number of another page shows its text.
    QTest::newRow("page number") << QStringLiteral("<text:p>a<text:page-number text:select-page=\"current\">7</text:page-number>b</text:p>") << QStringList{QStringLiteral("a{page}b")};
    QTest::newRow("page count") << QStringLiteral("<text:p>a/<text:page-count>9</text:page-count></text:p>") << QStringList{QStringLiteral("a/{pages}")};
    QTest::newRow("next page's number shows its text") << QStringLiteral("<text:p>a<text:page-number text:select-page=\"next\">8</text:page-number>b</text:p>") << QStringList{QStringLiteral("a"), QStringLiteral("8{page-number}"), QStringLiteral("b")};
    // A field that is not one of the model's own becomes a run with the text last shown, and the
    // element it came from is kept with it. The words around it are split into runs before and
    // after.
    QTest::newRow("sequence and reference") << QStringLiteral("<text:p>Figure <text:sequence text:name=\"Figure\">2</text:sequence>, "
                                                              "see <text:bookmark-ref text:ref-name=\"m\">p. 4</text:bookmark-ref></text:p>")
                                            << QStringList{QStringLiteral("Figure "), QStringLiteral("2{sequence}"), QStringLiteral(", see "),
                                                           QStringLiteral("p. 4{bookmark-ref}")};
    // A field set not to be shown must not put its 9 into the text, yet the run is there and keeps
    // the element.
    QTest::newRow("variable not shown") << QStringLiteral("<text:p>a<text:variable-set text:name=\"v\" text:display=\"none\">9</text:variable-set>b</text:p>")
                                        << QStringList{QStringLiteral("a"), QStringLiteral("{variable-set}"), QStringLiteral("b")};
    QTest::newRow("index mark") << QStringLiteral("<text:p>a<text:alphabetical-index-mark text:string-value=\"k\"/>b</text:p>")
                                << QStringList{QStringLiteral("a"), QStringLiteral("{alphabetical-index-mark}"), QStringLiteral("b")};
    QTest::newRow("tracked insertion") << QStringLiteral("<text:p><bx:change bx:type=\"ins\" bx:author=\"K\">new</bx:change></text:p>") << QStringList{QStringLiteral("new+1K")};
    // Without a bx:type the change counts as a deletion, type 2, and the author is empty; the row
    // above states "ins" and gets type 1.
    QTest::newRow("tracked deletion") << QStringLiteral("<text:p><bx:change>old</bx:change></text:p>") << QStringList{QStringLiteral("old+2")};
}

// Prints each run in the notation of the rows and compares the whole list, so a run too many or
// too few fails as well as a wrong one.
void TestOdtReader::inlineContent()
{
    QFETCH(QString, body);
    QFETCH(QStringList, runs);
    const Read read = readBody(body, textStyle(QStringLiteral("B"), QStringLiteral("fo:font-weight=\"bold\"")));
    QVERIFY(read.document);
    QStringList actual;
    for (const BxRun &run : paragraphAt(firstSection(read), 0)->runs) {
        QString text = run.text;
        if (!run.extras->linkUrl.isEmpty())
            text += u'@' + run.extras->linkUrl;
        if (!run.extras->bookmarkName.isEmpty())
            text += u'#' + run.extras->bookmarkName;
        if (run.extras->changeType)
            text += u'+' + QString::number(run.extras->changeType) + run.extras->changeAuthor;
        // A field or mark is a run of its own that keeps its element.
        static const QRegularExpression element(QStringLiteral("^<(?:[\\w.-]+:)?([\\w.-]+)"));
        // The pattern takes the local name of the first element in the kept XML and skips a
        // prefix: "<text:sequence ..." gives "sequence". For a run that keeps no element there is
        // no match, and nothing is added.
        const QRegularExpressionMatch kept = element.match(QString::fromUtf8(run.extras->fieldRaw));
        if (kept.hasMatch())
            text += u'{' + kept.captured(1) + u'}';
        actual.append(text);
    }
    QCOMPARE(actual, runs);
}

// The text between the two spans is a single blank. It separates two words, so it must not be
// dropped as if it were the white space between elements of indented XML.
void TestOdtReader::spaceBetweenSpansIsKept()
{
    const Read read = readBody(QStringLiteral("<text:p><text:span text:style-name=\"B\">a</text:span> <text:span text:style-name=\"B\">b</text:span></text:p>"),
                               textStyle(QStringLiteral("B"), QStringLiteral("fo:font-weight=\"bold\"")));
    QCOMPARE(paragraphAt(firstSection(read), 0)->plainText(), QStringLiteral("a b"));
}

// The first paragraph holds a footnote and an annotation in the middle of its words. Neither text
// may end up in the paragraph itself; only the citation "1" stays there.
void TestOdtReader::notesAndAnnotationsAreRead()
{
    const Read read = readBody(QStringLiteral(
        "<text:p>before<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>note text</text:p></text:note-body></text:note> after"
        "<office:annotation><dc:creator>Park</dc:creator><text:p>comment text</text:p></office:annotation></text:p>"
        "<text:p>next</text:p>"));
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    const BxParagraph *body = paragraphAt(section, 0);
    QCOMPARE(body->plainText(), QStringLiteral("before1 after"));
    // The citation is a raised run of its own that links to the note by the target "#fn-1".
    QCOMPARE(body->runs.value(1).extras->linkUrl, QStringLiteral("#fn-1"));
    QCOMPARE(body->runs.value(1).charFormat->verticalAlign, 1);
    // The note's text is a block at the end of the section, behind the paragraph "next", although
    // it stands inside the first paragraph in the file.
    QCOMPARE(section.blockCount(), 3);
    const BxParagraph *note = paragraphAt(section, 2);
    QCOMPARE(note->styleName, QStringLiteral("Footnote"));
    // The note repeats its number in front of its text, so the plain text starts with the 1 of the
    // citation and no blank follows it.
    QCOMPARE(note->plainText(), QStringLiteral("1note text"));
    const QList<BxComment> comments = read.document->commentManager()->comments();
    QCOMPARE(comments.size(), 1);
    QCOMPARE(comments.first().author, QStringLiteral("Park"));
    QCOMPARE(comments.first().text, QStringLiteral("comment text"));
    // The comment is tied to block 0, the paragraph in which the annotation stood. Its text lives
    // in the comment manager and makes no block.
    QCOMPARE(comments.first().start.block, 0);
}

// A row begins inside the draw:frame tag: any attributes come first, then the ">" that closes it,
// then the children. The test puts the opening before it and the end tag after it. The byte count
// tells which file was read, as a.JPG has three bytes and b.png four.
void TestOdtReader::frames_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("sourcePath");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("mimeType");
    // The type follows from the file's extension, whatever its case: .JPG is image/jpeg. 5 cm are
    // 141.7325 pt.
    QTest::newRow("inside") << QStringLiteral("svg:width=\"5cm\"><draw:image xlink:href=\"Pictures/a.JPG\"/>")
                            << 141.7325 << QStringLiteral("Pictures/a.JPG") << 3 << QStringLiteral("image/jpeg");
    // A link that climbs out of the package gives a picture with no data and no type, while the
    // link itself is kept as its source. A width in per cent is no length and reads as 0.
    QTest::newRow("outside refused") << QStringLiteral("svg:width=\"50%\"><draw:image xlink:href=\"../../outside.png\"/>")
                                     << 0.0 << QStringLiteral("../../outside.png") << 0 << QString();
    // A leading slash means the root of the package here and not of the file system, so the
    // picture is found under Pictures. The source path keeps the slash as written.
    QTest::newRow("absolute stays inside") << QStringLiteral("><draw:image xlink:href=\"/Pictures/a.JPG\"/>")
                                           << 0.0 << QStringLiteral("/Pictures/a.JPG") << 3 << QStringLiteral("image/jpeg");
    // The file is not in the package, so there is no data, but the type stated on the frame is
    // still taken and the picture stays in the document.
    QTest::newRow("missing file") << QStringLiteral("bx:mime-type=\"image/gif\"><draw:image xlink:href=\"Pictures/none.gif\"/>")
                                  << 0.0 << QStringLiteral("Pictures/none.gif") << 0 << QStringLiteral("image/gif");
    // With two images in one frame the later one is taken as a whole, its path, its data and its
    // type.
    QTest::newRow("last image wins") << QStringLiteral("><draw:image xlink:href=\"Pictures/none.gif\"/><draw:image xlink:href=\"Pictures/b.png\"/>")
                                     << 0.0 << QStringLiteral("Pictures/b.png") << 4 << QStringLiteral("image/png");
}

// The package lies one level below the temporary directory, so that there is a place outside the
// package which still belongs to the test and is removed with it.
void TestOdtReader::frames()
{
    QFETCH(QString, frame);
    QFETCH(double, width);
    QFETCH(QString, sourcePath);
    QFETCH(int, bytes);
    QFETCH(QString, mimeType);
    QTemporaryDir outer;
    const QString packageDir = outer.filePath(QStringLiteral("pkg"));
    OdtTest::writeParts(outer.path(), {{QStringLiteral("outside.png"), "secret"}});
    OdtTest::writeParts(packageDir,
                        {{QStringLiteral("Pictures/a.JPG"), "abc"},
                         {QStringLiteral("Pictures/b.png"), "abcd"},
                         {QStringLiteral("content.xml"),
                          OdtTest::content(QStringLiteral("<text:p>x<draw:frame ") + frame
                                           + QStringLiteral("</draw:frame>y</text:p>"))}});
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.parseFromDir(packageDir);
    QVERIFY(document);
    const BxSection &section = *document->section(0);
    QCOMPARE(section.blockCount(), 2);
    // Taking the frame out must leave one run "xy": the words on its two sides have the same
    // format and are joined again, and the picture becomes the block after them.
    QCOMPARE(paragraphAt(section, 0)->runs.size(), 1);
    QCOMPARE(paragraphAt(section, 0)->plainText(), QStringLiteral("xy"));
    QCOMPARE(section.blockAt(1)->type(), BxBlockType::Image);
    const auto *image = static_cast<const BxImage *>(section.blockAt(1));
    QVERIFY(qAbs(image->width - width) < 1e-9);
    QCOMPARE(image->sourcePath, sourcePath);
    QCOMPARE(int(image->data.size()), bytes);
    QCOMPARE(image->mimeType, mimeType);
}

void TestOdtReader::framedTextFollowsTheFrame()
{
    // A text box in a frame (here a picture with its caption) is text of
    // the document: its paragraphs and pictures follow the paragraph that
    // holds the frame, and a frame of text alone gives no picture.
    QTemporaryDir dir;
    // The inner frame stands after the caption's words here, so the picture is expected after the
    // caption. The test below turns the two round and expects the other order.
    OdtTest::writeParts(dir.path(),
                        {{QStringLiteral("Pictures/a.png"), "abc"},
                         {QStringLiteral("content.xml"),
                          OdtTest::content(QStringLiteral(
                              "<text:p>x<draw:frame><draw:text-box><text:p>Figure <text:sequence>1</text:sequence>: cat"
                              "<draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame></text:p>"
                              "</draw:text-box></draw:frame>y</text:p><text:p>after</text:p>"))}});
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    QVERIFY(document);
    const BxSection &section = *document->section(0);
    QCOMPARE(section.blockCount(), 4);
    QCOMPARE(paragraphAt(section, 0)->plainText(), QStringLiteral("xy"));
    // The sequence field is part of the caption's plain text, so the number last shown by the file
    // is kept in its place.
    QCOMPARE(paragraphAt(section, 1)->plainText(), QStringLiteral("Figure 1: cat"));
    QCOMPARE(section.blockAt(2)->type(), BxBlockType::Image);
    QCOMPARE(static_cast<const BxImage *>(section.blockAt(2))->data, QByteArray("abc"));
    QCOMPARE(paragraphAt(section, 3)->plainText(), QStringLiteral("after"));
}

void TestOdtReader::captionAfterItsPictureStaysBelowIt()
{
    // A captioned picture as LibreOffice writes it: the picture, then the
    // caption text, in the one paragraph of the frame's text box. The
    // picture stands above its caption, as the content order says.
    QTemporaryDir dir;
    // This differs from the test above only in the order inside the box. Putting pictures after
    // their paragraph regardless would set the caption above its picture.
    OdtTest::writeParts(dir.path(),
                        {{QStringLiteral("Pictures/a.png"), "abc"},
                         {QStringLiteral("content.xml"),
                          OdtTest::content(QStringLiteral(
                              "<text:p>x<draw:frame><draw:text-box><text:p>"
                              "<draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>"
                              "Illustration <text:sequence>1</text:sequence>: cat</text:p>"
                              "</draw:text-box></draw:frame>y</text:p><text:p>after</text:p>"))}});
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    QVERIFY(document);
    const BxSection &section = *document->section(0);
    QCOMPARE(section.blockCount(), 4);
    QCOMPARE(paragraphAt(section, 0)->plainText(), QStringLiteral("xy"));
    // The picture is now block 1, before its caption. It still comes after "xy", the paragraph
    // that holds the outer frame.
    QCOMPARE(section.blockAt(1)->type(), BxBlockType::Image);
    QCOMPARE(static_cast<const BxImage *>(section.blockAt(1))->data, QByteArray("abc"));
    QCOMPARE(paragraphAt(section, 2)->plainText(), QStringLiteral("Illustration 1: cat"));
    QCOMPARE(paragraphAt(section, 3)->plainText(), QStringLiteral("after"));
}

// A table alone in a frame's text box, as LibreOffice writes a Word
// floating table: the frame's paragraph follows the table, which floats at
// the frame's offsets from the paper (its style's parent giving the rest),
// the text keeping the style's margins from it.
void TestOdtReader::framedTableFloats()
{
    // The frame's own style states margins, positions and relations; its parent Frame states the
    // wrap, and positions that the child replaces. Both styles are needed to get the expected
    // result.
    const Read read = readBody(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p><text:p text:style-name=\"Standard\">"
                       "<draw:frame draw:style-name=\"fr1\" draw:name=\"Frame1\" text:anchor-type=\"paragraph\" "
                       "svg:x=\"2.9217in\" svg:y=\"4in\" svg:width=\"2in\" draw:z-index=\"0\">"
                       "<draw:text-box fo:min-height=\"0in\"><table:table table:name=\"Table1\">"
                       "<table:table-column table:number-columns-repeated=\"2\"/><table:table-row>"
                       "<table:table-cell><text:p>Alpha</text:p></table:table-cell>"
                       "<table:table-cell><text:p>Beta</text:p></table:table-cell></table:table-row></table:table>"
                       "</draw:text-box></draw:frame>After</text:p>"),
        QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\" style:parent-style-name=\"Frame\">"
                       "<style:graphic-properties fo:margin-left=\"0.125in\" fo:margin-right=\"0.125in\" "
                       "fo:margin-top=\"0in\" fo:margin-bottom=\"0in\" style:vertical-pos=\"from-top\" "
                       "style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\"/>"
                       "</style:style>"),
        QStringLiteral("<office:styles><style:style style:name=\"Frame\" style:family=\"graphic\">"
                       "<style:graphic-properties style:wrap=\"parallel\" style:vertical-pos=\"top\" "
                       "style:horizontal-pos=\"center\"/></style:style></office:styles>"));
    QVERIFY2(read.document, qPrintable(read.error));
    const BxSection &section = firstSection(read);
    // The frame leaves no block of its own. The table goes before "After", the rest of the
    // paragraph that held the frame.
    QCOMPARE(section.blockCount(), 3);
    QCOMPARE(paragraphAt(section, 0)->plainText(), QStringLiteral("Before"));
    QCOMPARE(section.blockAt(1)->type(), BxBlockType::Table);
    QCOMPARE(paragraphAt(section, 2)->plainText(), QStringLiteral("After"));
    const BxTableProperties &p = static_cast<const BxTable *>(section.blockAt(1))->properties;
    // A table treated as a character would stand in the line, and its offsets would mean nothing;
    // so this is checked before them.
    QVERIFY(!p.treatAsChar);
    // Offsets are in points: 2.9217 in times 72 is 210.3624, and 4 in are 288.
    QCOMPARE(p.floatHorzOffset, 2.9217 * 72);
    QCOMPARE(p.floatVertOffset, 4.0 * 72);
    // The place is kept as a text of names and values, which the helper splits into a map. The
    // relation "page" of ODF is PAPER there, and from-left and from-top are LEFT and TOP with the
    // offsets above counted from that edge; the parent's "center" must not show through.
    const QHash<QString, QString> pos = keptAttributeMap(p.floatPosRaw);
    QCOMPARE(pos.value(QStringLiteral("horzRelTo")), QStringLiteral("PAPER"));
    QCOMPARE(pos.value(QStringLiteral("vertRelTo")), QStringLiteral("PAPER"));
    QCOMPARE(pos.value(QStringLiteral("horzAlign")), QStringLiteral("LEFT"));
    QCOMPARE(pos.value(QStringLiteral("vertAlign")), QStringLiteral("TOP"));
    const QHash<QString, QString> frame = keptAttributeMap(p.frameRaw);
    // "parallel" comes from the parent style only. It is split in two: SQUARE for the way the
    // words keep to the frame's box, and BOTH_SIDES for where they may run.
    QCOMPARE(frame.value(QStringLiteral("textWrap")), QStringLiteral("SQUARE"));
    QCOMPARE(frame.value(QStringLiteral("textFlow")), QStringLiteral("BOTH_SIDES"));
    // The margins go left, right, top, bottom in hundredths of a point: 0.125 in is 9 pt, so 900,
    // and the two stated as 0 stay 0.
    QCOMPARE(frame.value(QStringLiteral("outMargin")), QStringLiteral("900,900,0,0"));
}

// Drawing shapes of another program (as LibreOffice writes them): a shape
// anchored in a paragraph follows it with its box and its text; a group
// keeps its members, those of a group inside it among them.
void TestOdtReader::drawingShapesAreRead()
{
    QTemporaryDir dir;
    // The first paragraph has words around its shape, the second holds nothing but the group. The
    // kinds inside the group are mixed so that each way of stating a shape's geometry comes up: a
    // box with angles, two end points, and a list of points in a view box.
    OdtTest::writeParts(dir.path(),
                        {{QStringLiteral("content.xml"),
                          OdtTest::content(QStringLiteral(
                              "<text:p>a<draw:rect text:anchor-type=\"paragraph\" svg:x=\"1cm\" svg:y=\"0cm\""
                              " svg:width=\"2in\" svg:height=\"36pt\"><text:p>in the box</text:p></draw:rect>b</text:p>"
                              "<text:p><draw:g text:anchor-type=\"paragraph\">"
                              "<draw:ellipse svg:width=\"1cm\" svg:height=\"1cm\" draw:kind=\"arc\" draw:start-angle=\"0\" draw:end-angle=\"90\"/>"
                              "<draw:g><draw:line svg:x1=\"0pt\" svg:y1=\"0pt\" svg:x2=\"72pt\" svg:y2=\"0pt\"/></draw:g>"
                              "<draw:polygon svg:width=\"20pt\" svg:height=\"10pt\" svg:viewBox=\"0 0 2000 1000\" draw:points=\"0,0 2000,0 1000,1000\"/>"
                              "</draw:g></text:p>"))}});
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    QVERIFY(document);
    const BxSection &section = *document->section(0);
    // The paragraph that held only the group gives way to it, as one that
    // holds only a picture does.
    QCOMPARE(section.blockCount(), 3);
    QCOMPARE(paragraphAt(section, 0)->plainText(), QStringLiteral("ab"));
    QCOMPARE(section.blockAt(1)->type(), BxBlockType::Shape);
    const auto *box = static_cast<const BxShape *>(section.blockAt(1));
    QCOMPARE(box->kind, BxShapeKind::Rectangle);
    QCOMPARE(box->width, 144.0);
    QCOMPARE(box->height, 36.0);
    // The words of the shape belong to the shape and make no block of the section, which is why
    // the count above is 3 and not 4.
    QCOMPARE(box->textBlocks.size(), size_t(1));
    QCOMPARE(box->textBlocks.front()->plainText(), QStringLiteral("in the box"));
    QCOMPARE(section.blockAt(2)->type(), BxBlockType::ShapeGroup);
    const auto *group = static_cast<const BxShapeGroup *>(section.blockAt(2));
    // The line sits in a group within the group. The model keeps one flat list, so the inner group
    // is dissolved and its line stands second, in the order of the file.
    QCOMPARE(group->members.size(), size_t(3));
    QCOMPARE(group->members.at(0)->kind, BxShapeKind::Arc);
    // The sweep is the end angle less the start angle, 90 - 0, and draw:kind="arc" is what makes
    // the ellipse an arc.
    QCOMPARE(group->members.at(0)->arcSweepAngle, 90.0);
    QCOMPARE(group->members.at(1)->kind, BxShapeKind::Line);
    // A line has no svg:width; its width is the distance between its ends, 72 - 0 pt.
    QCOMPARE(group->members.at(1)->width, 72.0);
    QCOMPARE(group->members.at(2)->kind, BxShapeKind::Polygon);
    // The points are scaled from the view box to the shape's size: 2000 units across 20 pt and
    // 1000 down 10 pt are both a hundredth of a point each, so (1000,1000) lands at (10,10).
    QCOMPARE(group->members.at(2)->points,
             (QList<QPointF>{QPointF(0, 0), QPointF(20, 0), QPointF(10, 10)}));
}

// Has a cell spanning two columns in the header row, one spanning two rows under it, and a column
// span of 0. The grid must come out complete, three rows of two, with a cell at each place, the
// covered ones included.
void TestOdtReader::tableSpansAndCoveredCells()
{
    const QString styles = QStringLiteral(
        "<style:style style:name=\"C1\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"1in\"/></style:style>"
        "<style:style style:name=\"R1\" style:family=\"table-row\"><style:table-row-properties style:min-row-height=\"20pt\"/></style:style>"
        "<style:style style:name=\"X\" style:family=\"table-cell\"><style:table-cell-properties fo:background-color=\"#00ff00\""
        " fo:border=\"1.5pt double #FF0000\" fo:padding=\"0.1in\" style:vertical-align=\"bottom\"/></style:style>");
    const Read read = readBody(QStringLiteral(
        "<table:table bx:alignment=\"center\" bx:preferred-width=\"80%\"><table:table-column table:style-name=\"C1\" table:number-columns-repeated=\"2\"/>"
        "<table:table-header-rows><table:table-row table:style-name=\"R1\"><table:table-cell table:number-columns-spanned=\"2\" table:style-name=\"X\">"
        "<text:p>top</text:p></table:table-cell><table:covered-table-cell/></table:table-row></table:table-header-rows>"
        "<table:table-row><table:table-cell table:number-rows-spanned=\"2\" bx:padding-left=\"1pt\" bx:is-header=\"true\"><text:p>left</text:p></table:table-cell>"
        "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:covered-table-cell/><table:table-cell table:number-columns-spanned=\"0\"><text:p>c</text:p></table:table-cell></table:table-row>"
        "</table:table>"),
        styles);
    QVERIFY(read.document);
    const BxBlock *block = firstSection(read).blockAt(0);
    QVERIFY(block && block->type() == BxBlockType::Table);
    const auto *table = static_cast<const BxTable *>(block);
    // The row inside table-header-rows counts like any other and is row 0.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 2);
    // One column element repeated twice gives two widths of 1 in, 72 pt each.
    QCOMPARE(table->columnWidths, QList<double>({72.0, 72.0}));
    QCOMPARE(table->rowHeights.value(0), 20.0);
    QCOMPARE(table->properties.alignment, 1);
    // The preferred width is stated as "80%", and the flag tells that the number kept for it is a
    // share and not a length in points.
    QVERIFY(table->properties.preferredWidthPercent);
    const BxTableCell *top = table->cellAt(0, 0);
    QCOMPARE(top->colSpan, 2);
    QCOMPARE(top->bgColor, QColor(0, 255, 0));
    QCOMPARE(top->borderTop.style, int(BorderDouble));
    QCOMPARE(top->borderTop.width, 1.5);
    // A padding stated once on the cell's style holds for each side; 0.1 in is 7.2 pt.
    QCOMPARE(top->paddingTop, 7.2);
    QCOMPARE(top->verticalAlign, 2);
    // A cell hidden under another has a row span of 0, be it covered from the left as here or from
    // above as in the last row. Code that walks the grid can tell it by that.
    QCOMPARE(table->cellAt(0, 1)->rowSpan, 0);
    const BxTableCell *left = table->cellAt(1, 0);
    QCOMPARE(left->rowSpan, 2);
    QCOMPARE(left->paddingLeft, 1.0);
    // Only the left padding was stated, directly on the cell. The other sides keep the default of
    // 5 pt and do not take the 1 pt over.
    QCOMPARE(left->paddingRight, 5.0);
    QVERIFY(left->isHeader);
    QCOMPARE(table->cellAt(2, 0)->rowSpan, 0);
    // A span of 0 in the file would mark a real cell as covered, so it is raised to 1 and the "c"
    // in it stays visible.
    QCOMPARE(table->cellAt(2, 1)->colSpan, 1);
    QCOMPARE(static_cast<const BxParagraph *>(table->cellAt(2, 1)->blocks.at(0).get())->plainText(),
             QStringLiteral("c"));
}

// First a small table whose repeats are cut one by one, then one whose rows and columns multiply.
// The second stays within the limit of a single repeat, 4096, in both directions, and only the
// budget for the whole document stops it.
void TestOdtReader::repeatedRowsAreRead()
{
    const Read read = readBody(QStringLiteral(
        "<table:table><table:table-column/><table:table-row table:number-rows-repeated=\"3\">"
        "<table:table-cell><text:p>r</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"100000\"><table:table-cell/></table:table-row></table:table>"));
    QVERIFY(read.document);
    const auto *table = static_cast<const BxTable *>(firstSection(read).blockAt(0));
    // The three repeated rows are all there. Of the 100000 empty ones 4096 are kept, the most that
    // one row element can be repeated.
    QCOMPARE(table->rowCount(), 3 + 4096);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(static_cast<const BxParagraph *>(table->cellAt(r, 0)->blocks.at(0).get())->plainText(),
                 QStringLiteral("r"));

    // Repetition in both directions stays within the document's budget: the
    // table is cut, the rest of the document left out, and the cut reported.
    const Read huge = readBody(QStringLiteral(
        "<table:table><table:table-row table:number-rows-repeated=\"4096\">"
        "<table:table-cell table:number-columns-repeated=\"4096\"/></table:table-row></table:table>"
        "<text:p>after</text:p>"));
    QVERIFY(huge.document);
    const auto *big = static_cast<const BxTable *>(firstSection(huge).blockAt(0));
    QCOMPARE(big->columnCount(), 4096);
    // Some rows must be there: the limit cuts the table short and does not drop it. The product is
    // worked out in 64 bits, so that the check itself cannot overflow if the limit should fail.
    QVERIFY(big->rowCount() > 0);
    QVERIFY(qint64(big->rowCount()) * big->columnCount() <= BxDocumentBudget::MaxCells);
    QCOMPARE(huge.error, BxBudget::StoppedText);
}

// The rows go to both sides of each limit, with the size expected and whether a cut has to be
// reported. The small helper builds one table row from its attributes and its cells.
void TestOdtReader::repeatCutsAreReported_data()
{
    const auto row = [](const QString &attributes, const QString &cells) {
        return QStringLiteral("<table:table-row %1>%2</table:table-row>").arg(attributes, cells);
    };
    const QString cell = QStringLiteral("<table:table-cell><text:p>x</text:p></table:table-cell>");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<bool>("cut");
    // Exactly 4096 is still allowed, which pins the limit: with the next row's 5000 the table has
    // the same size, but there something was lost and is reported.
    QTest::newRow("within the limits")
        << row(QStringLiteral("table:number-rows-repeated=\"4096\""), cell) << 4096 << 1 << false;
    QTest::newRow("rows repeated past the limit")
        << row(QStringLiteral("table:number-rows-repeated=\"5000\""), cell) << 4096 << 1 << true;
    QTest::newRow("cells repeated past the limit")
        << row(QString(), QStringLiteral("<table:table-cell table:number-columns-repeated=\"5000\"/>"))
        << 1 << 4096 << true;
    // The limit counts for each element and not for the whole row: one plain cell and 4096 covered
    // ones make 4097 columns.
    QTest::newRow("covered cells repeated past the limit")
        << row(QString(), cell + QStringLiteral("<table:covered-table-cell table:number-columns-repeated=\"5000\"/>"))
        << 1 << 4097 << true;
    // Each of the three elements stays under 4096, but together they ask for 12000 rows. A table
    // holds 10000, so the last element is cut in part.
    QTest::newRow("rows past the table's size")
        << row(QStringLiteral("table:number-rows-repeated=\"4000\""), cell).repeated(3) << 10000 << 1 << true;
    // Rows without cells are no rows of the table, so leaving out millions of them loses nothing.
    // A message here would warn the user for no reason.
    QTest::newRow("empty rows repeated past the limit lose nothing")
        << row(QStringLiteral("table:number-rows-repeated=\"9999999\""), QString()) + row(QString(), cell)
        << 1 << 1 << false;
}

// Rows and columns left out of a table are reported in the last error; the
// document is read all the same.
void TestOdtReader::repeatCutsAreReported()
{
    QFETCH(QString, rows);
    QFETCH(int, rowCount);
    QFETCH(int, columnCount);
    QFETCH(bool, cut);
    const Read read = readBody(QStringLiteral("<table:table>") + rows
                               + QStringLiteral("</table:table><text:p>after</text:p>"));
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    const auto *table = static_cast<const BxTable *>(section.blockAt(0));
    QCOMPARE(table->rowCount(), rowCount);
    QCOMPARE(table->columnCount(), columnCount);
    // The paragraph after the table must still be read. That sets these cuts apart from the
    // document's budget, which ends the reading when it runs out.
    QCOMPARE(static_cast<const BxParagraph *>(section.blockAt(1))->plainText(), QStringLiteral("after"));
    // The error is checked both ways, so a table within the limits must leave it empty. Only a
    // part of the message is compared, which lets its other words change.
    if (cut)
        QVERIFY2(read.error.contains(QLatin1String("left out")), qPrintable(read.error));
    else
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
}

void TestOdtReader::repeatedCellsWithTextAreBounded()
{
    // A few hundred bytes: every repeated cell would clone its paragraph,
    // and ten such tables would build some hundred million of them.
    QString body;
    // 4096 x 4096 cells in each table are 16.8 million, and ten tables ask for 168 million, each
    // with a paragraph. Every single repeat is within its own limit, so nothing but a count over
    // the whole document can stop this.
    for (int i = 0; i < 10; ++i)
        body += QStringLiteral("<table:table><table:table-row table:number-rows-repeated=\"4096\">"
                               "<table:table-cell table:number-columns-repeated=\"4096\"><text:p>x</text:p>"
                               "</table:table-cell></table:table-row></table:table>");
    const Read read = readBody(body);
    QVERIFY(read.document);
    QCOMPARE(read.error, BxBudget::StoppedText);
    // The cells and paragraphs are counted in the finished document and not taken from the
    // reader's own tally. The count must be above zero as well, or a reader that dropped every
    // table would pass.
    const BxBudget::Counts counts = BxBudget::count(*read.document);
    QVERIFY(counts.cells > 0);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
    QVERIFY(counts.paragraphs <= BxDocumentBudget::MaxParagraphs);
}

void TestOdtReader::rowsWithoutCellsTakeNoHeight()
{
    // The empty row between the two real ones is no row of the table; its
    // height must not shift the second row's.
    const Read read = readBody(QStringLiteral(
        "<table:table><table:table-row bx:row-height=\"10pt\"><table:table-cell><text:p>a</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row bx:row-height=\"99pt\"/>"
        "<table:table-row bx:row-height=\"30pt\"><table:table-cell><text:p>b</text:p>"
        "</table:table-cell></table:table-row></table:table>"));
    QVERIFY(read.document);
    const auto *table = static_cast<const BxTable *>(firstSection(read).blockAt(0));
    QCOMPARE(table->rowCount(), 2);
    // Heights and rows go by the same index. Had the 99 pt been stored, the second row would be
    // drawn at 99 instead of 30 and the last height would belong to no row.
    QCOMPARE(table->rowHeights, QList<double>({10.0, 30.0}));

    // Half a megabyte of repeated empty rows makes no heights at all.
    QString rows;
    // 5000 elements repeated 4096 times would make 20 million heights for a table with one row, if
    // heights were added before the row is known to have cells.
    for (int i = 0; i < 5000; ++i)
        rows += QStringLiteral("<table:table-row table:number-rows-repeated=\"4096\"/>");
    const Read empty = readBody(QStringLiteral("<table:table>") + rows
                                + QStringLiteral("<table:table-row><table:table-cell><text:p>c</text:p>"
                                                 "</table:table-cell></table:table-row></table:table>"));
    QVERIFY(empty.document);
    const auto *one = static_cast<const BxTable *>(firstSection(empty).blockAt(0));
    QCOMPARE(one->rowCount(), 1);
    // At most the one real row may have a height. None is also right, as that row states no
    // height.
    QVERIFY(one->rowHeights.size() <= 1);
}

// A cell's content must be read like the body's, not boiled down to text: a heading with its
// level, a link with a span, a tracked insertion and a list item, each checked for the part that a
// shortcut would lose.
void TestOdtReader::cellKeepsHeadingsLinksAndChanges()
{
    const Read read = readBody(QStringLiteral(
        "<table:table><table:table-row><table:table-cell>"
        "<text:h text:outline-level=\"1\">Title</text:h>"
        "<text:p><text:a xlink:href=\"https://x\"><text:span text:style-name=\"B\">link</text:span></text:a>"
        "<bx:change bx:type=\"ins\" bx:author=\"K\">added</bx:change></text:p>"
        "<text:list text:style-name=\"BX_NT_1\"><text:list-item><text:p>item</text:p></text:list-item></text:list>"
        "</table:table-cell></table:table-row></table:table>"),
        textStyle(QStringLiteral("B"), QStringLiteral("fo:font-weight=\"bold\"")));
    QVERIFY(read.document);
    const auto *table = static_cast<const BxTable *>(firstSection(read).blockAt(0));
    const auto &blocks = table->cellAt(0, 0)->blocks;
    // Heading, paragraph and list item are three blocks in the cell. The list adds no block of its
    // own, just as in the body.
    QCOMPARE(int(blocks.size()), 3);
    const auto *heading = static_cast<const BxParagraph *>(blocks.at(0).get());
    QCOMPARE(heading->plainText(), QStringLiteral("Title"));
    QCOMPARE(heading->paraFormat->outlineLevel, 1);
    const auto *paragraph = static_cast<const BxParagraph *>(blocks.at(1).get());
    // The link lies around the span and the bold inside it, so the run has to pick up both, one
    // from each element.
    QCOMPARE(paragraph->runs.value(0).extras->linkUrl, QStringLiteral("https://x"));
    QVERIFY(paragraph->runs.value(0).charFormat->bold);
    QCOMPARE(paragraph->runs.value(1).extras->changeType, 1);
    QCOMPARE(paragraph->runs.value(1).extras->changeAuthor, QStringLiteral("K"));
    QCOMPARE(static_cast<const BxParagraph *>(blocks.at(2).get())->paraFormat->numberingType, 1);
}

// Nests 17 tables, numbered 0 to 16 from the outside, with a text before and one after the inner
// table in each cell. It shows where the nesting is cut and that reading goes on correctly behind
// the cut.
void TestOdtReader::tableNestingIsBounded()
{
    QString body;
    for (int i = 0; i < 17; ++i)
        body += QStringLiteral("<table:table><table:table-row><table:table-cell><text:p>%1</text:p>").arg(i);
    // The tables are closed from the inside out, so the first round writes "after16" for the
    // innermost and the last one "after0" for the outermost.
    for (int i = 0; i < 17; ++i)
        body += QStringLiteral("<text:p>after%1</text:p></table:table-cell></table:table-row></table:table>").arg(16 - i);
    const Read read = readBody(body);
    QVERIFY(read.document);
    const QString text = OdtTest::documentText(*read.document).join(u' ');
    // Sixteen tables, 0 to 15, are read and the seventeenth is left out with both of its texts.
    // "after15" follows it in the same cell, so its presence shows that the whole inner table was
    // skipped, and not too much or too little.
    QVERIFY(text.contains(QStringLiteral("15")));
    QVERIFY(!text.contains(QStringLiteral("16")));
    QVERIFY(text.contains(QStringLiteral("after15")));
    QVERIFY(text.contains(QStringLiteral("after0")));
}

void TestOdtReader::ownBlocksAndSections()
{
    // Puts one of each of the program's own elements in a row, most with few attributes, so that
    // the defaults for the rest are tested along with them. The section break divides the list:
    // what stands before it belongs to the first section.
    const Read read = readBody(QStringLiteral(
        "<bx:docstyles>[{\"name\":\"Quote\"}]</bx:docstyles>"
        "<bx:code-block bx:language=\"cpp\">int a;</bx:code-block>"
        "<bx:horizontal-rule bx:thickness=\"1.5pt\" bx:color=\"#0000ff\"/>"
        "<bx:math-block bx:inline=\"true\">x^2</bx:math-block>"
        "<bx:page-break bx:column=\"true\"/>"
        "<bx:shape bx:kind=\"polygon\" bx:x=\"1\" bx:fill=\"#ff0000\"/>"
        "<bx:connector bx:kind=\"elbow\" bx:x2=\"100\"/>"
        "<bx:image bx:abs-y=\"5\" bx:mime-type=\"image/png\"><bx:data>YWJj</bx:data></bx:image>"
        "<bx:section-header><text:p>head</text:p></bx:section-header>"
        "<bx:section-break bx:orientation=\"landscape\" bx:columns=\"2\" bx:margin-top=\"50\"/>"
        "<bx:section-alternation bx:first-header=\"true\"/>"
        "<text:p bx:para-style-name=\"Quote\" text:style-name=\"P7\">second</text:p>"));
    QVERIFY(read.document);
    const BxDocument &document = *read.document;
    // The styles come as JSON in an element of the body and have to be in the document once it is
    // read.
    QVERIFY(document.findStyle(QStringLiteral("Quote")));
    const BxSection &first = *document.section(0);
    // Seven blocks: code, rule, formula, page break, shape, connector and picture. The styles and
    // the section header before the break are no blocks and are not counted.
    QCOMPARE(first.blockCount(), 7);
    const auto *code = static_cast<const BxCodeBlock *>(first.blockAt(0));
    QCOMPARE(code->code, QStringLiteral("int a;"));
    // Line numbers are off unless the file states them.
    QVERIFY(!code->showLineNumbers);
    QCOMPARE(static_cast<const BxHorizontalRule *>(first.blockAt(1))->thickness, 1.5);
    QVERIFY(static_cast<const BxMathBlock *>(first.blockAt(2))->isInline);
    QVERIFY(static_cast<const BxPageBreak *>(first.blockAt(3))->columnBreak);
    const auto *shape = static_cast<const BxShape *>(first.blockAt(4));
    // The shape claims to be a polygon but has no points to draw, so it becomes a rectangle. Its
    // width was not stated and is 0.
    QCOMPARE(int(shape->kind), int(BxShapeKind::Rectangle));
    QCOMPARE(shape->width, 0.0);
    QCOMPARE(shape->fillColor, QColor(Qt::red));
    QCOMPARE(int(static_cast<const BxConnector *>(first.blockAt(5))->kind), int(BxConnectorKind::Elbow));
    const auto *image = static_cast<const BxImage *>(first.blockAt(6));
    // The data of this picture stands in the element itself and not in a file of the package, so
    // it must be there without any part beside content.xml.
    QCOMPARE(image->data, QByteArray("abc"));
    QVERIFY(image->hasPosition);
    // One stated coordinate is enough to give the picture a place; the other is taken as 0.
    QCOMPARE(image->position, QPointF(0, 5));
    // The header was read before the break and so goes to the section that the break ends, not to
    // the one it starts.
    QCOMPARE(int(first.header.size()), 1);

    QCOMPARE(document.sectionCount(), 2);
    const BxSection &second = *document.section(1);
    QCOMPARE(second.pageSetup.orientation, 1);
    QCOMPARE(second.pageSetup.columns, 2);
    QCOMPARE(second.pageSetup.margins.top, 50.0);
    // The break states the top margin only, and the left one has the default of 72 pt. A page
    // setup taken from a break thus needs no complete set of margins.
    QCOMPARE(second.pageSetup.margins.left, 72.0);
    // The element stands after the break and so sets the second section. It names the first page
    // only, and the flag for even pages has to stay off.
    QVERIFY(second.pageSetup.firstPageHeaderDifferent);
    QVERIFY(!second.pageSetup.evenPageHeaderDifferent);
    // Both names are on the paragraph. bx:para-style-name is the one the user knows, and it wins
    // over the automatic style P7, which is not defined here.
    QCOMPARE(paragraphAt(second, 0)->styleName, QStringLiteral("Quote"));
}

namespace {

// A paragraph's runs as "text:change type:author".
QStringList changeMarks(const BxParagraph *paragraph)
{
    QStringList marks;
    // paragraphAt gives null for a block that is no paragraph; such a block then has no marks, and
    // the comparison fails on the difference without a crash.
    if (!paragraph)
        return marks;
    // The change type is 0 for none, 1 for an insertion, 2 for a deletion and 3 for a change of
    // format, as the expected lists below use them.
    for (const BxRun &run : paragraph->runs)
        marks << QStringLiteral("%1:%2:%3").arg(run.text).arg(run.extras->changeType).arg(run.extras->changeAuthor);
    return marks;
}

// The date has no zone by default, which is how the reader gets it from LibreOffice; the tests
// expect it to be taken as UTC.
QString changeInfo(const QString &author, const QString &date = QStringLiteral("2024-03-01T10:00:00"))
{
    return QStringLiteral("<office:change-info><dc:creator>%1</dc:creator><dc:date>%2</dc:date></office:change-info>")
        .arg(author, date);
}

} // namespace

// What LibreOffice 7.4 wrote for a paragraph with an insertion, a deletion
// and a format change (saved from Word's w:ins, w:del and w:rPrChange).
void TestOdtReader::libreOfficeTrackedChanges()
{
    // The regions with authors and times stand before the text, and the marks in the paragraph
    // refer to them by id. Inserted and reformatted words are in the paragraph between two marks;
    // the deleted words are in the region and have only a single mark where they stood.
    const Read read = readBody(
        QStringLiteral(
            "<text:tracked-changes text:track-changes=\"false\">"
            "<text:changed-region xml:id=\"ct94289784866016\" text:id=\"ct94289784866016\"><text:insertion>"
            "<office:change-info><dc:creator>Kim</dc:creator><dc:date>2024-03-01T10:00:00</dc:date></office:change-info>"
            "</text:insertion></text:changed-region>"
            "<text:changed-region xml:id=\"ct94289784942960\" text:id=\"ct94289784942960\"><text:deletion>"
            "<office:change-info><dc:creator>Lee</dc:creator><dc:date>2024-03-02T11:00:00</dc:date></office:change-info>"
            "<text:p text:style-name=\"Standard\">removed </text:p></text:deletion></text:changed-region>"
            "<text:changed-region xml:id=\"ct94289784945920\" text:id=\"ct94289784945920\"><text:format-change>"
            "<office:change-info><dc:creator>Park</dc:creator><dc:date>2024-03-03T12:00:00</dc:date></office:change-info>"
            "</text:format-change></text:changed-region></text:tracked-changes>"
            "<text:sequence-decls><text:sequence-decl text:display-outline-level=\"0\" text:name=\"Text\"/></text:sequence-decls>"
            "<text:p text:style-name=\"Standard\">Kept <text:change-start text:change-id=\"ct94289784866016\"/>added "
            "<text:change-end text:change-id=\"ct94289784866016\"/><text:change text:change-id=\"ct94289784942960\"/>"
            "<text:change-start text:change-id=\"ct94289784945920\"/><text:span text:style-name=\"T1\">bolded</text:span>"
            "<text:change-end text:change-id=\"ct94289784945920\"/> end</text:p>"),
        QStringLiteral("<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                       "fo:font-weight=\"bold\" style:font-weight-asian=\"bold\"/></style:style>"));
    QVERIFY(read.document);
    const BxParagraph *paragraph = paragraphAt(firstSection(read), 0);
    // The five runs follow the order of the line. "removed " has come out of its region to the
    // place of its mark, and " end" is unmarked again, so each change ends at its own end mark.
    QCOMPARE(changeMarks(paragraph),
             (QStringList{QStringLiteral("Kept :0:"), QStringLiteral("added :1:Kim"), QStringLiteral("removed :2:Lee"),
                          QStringLiteral("bolded:3:Park"), QStringLiteral(" end:0:")}));
    // LibreOffice writes Word's UTC times without a zone.
    QCOMPARE(paragraph->runs.at(1).extras->changeDate, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(paragraph->runs.at(2).extras->changeDate, QDateTime(QDate(2024, 3, 2), QTime(11, 0), Qt::UTC));
    // For a change of format the words have the new look and the mark on top of it. The words
    // outside the span are not bold, which the next line checks.
    QVERIFY(paragraph->runs.at(3).charFormat->bold);
    QVERIFY(!paragraph->runs.at(0).charFormat->bold);
}

// A picture deleted with changes tracked, as LibreOffice writes one (its
// frame in the paragraph of the deletion's region, a text:change where it
// stood), is no loss: it comes back at its mark, with the deletion's author
// and time, beside the picture left as it was.
void TestOdtReader::deletedPictureIsKeptInItsDeletion()
{
    // The marker %1 stands for both the frame's name and its file, so one arg() call makes two
    // pictures that can be told apart. The package has no picture files, and the test therefore
    // goes by source paths and not by data.
    const QString frame = QStringLiteral(
        "<draw:frame draw:name=\"%1\" text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"1cm\">"
        "<draw:image xlink:href=\"Pictures/%1.png\" xlink:type=\"simple\"/></draw:frame>");
    const Read read = readBody(QStringLiteral("<text:tracked-changes><text:changed-region text:id=\"d\"><text:deletion>")
                               + changeInfo(QStringLiteral("A")) + QStringLiteral("<text:p>") + frame.arg(u"gone")
                               + QStringLiteral("</text:p></text:deletion></text:changed-region></text:tracked-changes>"
                                                "<text:p>kept <text:change text:change-id=\"d\"/>")
                               + frame.arg(u"left") + QStringLiteral("</text:p>"));
    QVERIFY(read.document);
    QList<const BxImage *> pictures;
    const BxSection &section = firstSection(read);
    for (int i = 0; i < section.blockCount(); ++i) {
        if (section.blockAt(i)->type() == BxBlockType::Image)
            pictures.append(static_cast<const BxImage *>(section.blockAt(i)));
    }
    // The deleted picture comes first because its mark stands before the other frame in the line,
    // although both are anchored in the same paragraph.
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0]->sourcePath, QStringLiteral("Pictures/gone.png"));
    QCOMPARE(pictures[0]->extras->changeType, 2);
    QCOMPARE(pictures[0]->extras->changeAuthor, QStringLiteral("A"));
    QCOMPARE(pictures[0]->extras->changeDate, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(pictures[1]->sourcePath, QStringLiteral("Pictures/left.png"));
    // The mark of the deletion must end with the deleted content. A picture read afterwards in the
    // same paragraph is not marked.
    QCOMPARE(pictures[1]->extras->changeType, 0);
}

// Each row has one body paragraph with a picture in its line. The columns say whether the picture
// has to come before the paragraph's block, and which words before it have to be remembered; these
// are filled only for a picture that stands among the words.
void TestOdtReader::picturesInTheLineKeepTheirPlace_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("wordsBefore");
    const QString frame = QStringLiteral(
        "<draw:frame text:anchor-type=\"as-char\" svg:width=\"150pt\" svg:height=\"90pt\">"
        "<draw:image xlink:href=\"Pictures/a.png\" xlink:type=\"simple\"/></draw:frame>");
    QTest::newRow("before the words") << QStringLiteral("<text:p>") + frame + QStringLiteral("words</text:p>") << true << QString();
    QTest::newRow("in a styled paragraph")
        << QStringLiteral("<text:p text:style-name=\"Standard\">") + frame + QStringLiteral("words</text:p>") << true << QString();
    const QString note = QStringLiteral(
        "<text:note text:id=\"ftn1\" text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>note</text:p></text:note-body></text:note>");
    QTest::newRow("before words with a note") << QStringLiteral("<text:p>") + frame + QStringLiteral("words") + note
                                                       + QStringLiteral("</text:p>")
                                               << true << QString();
    // The note has a picture as well, at the start of its own paragraph. Reading it in the middle
    // of the body's paragraph must not disturb what is already known about the first picture's
    // place.
    QTest::newRow("before words with a note holding a picture")
        << QStringLiteral("<text:p>") + frame + QStringLiteral("words")
               + QString(note).replace(QStringLiteral("<text:p>note"), QStringLiteral("<text:p>") + frame + QStringLiteral("note"))
               + QStringLiteral("</text:p>")
        << true << QString();
    // The picture has "words a" in front of it and "b" behind it. The paragraph comes first in the
    // model, and the remembered words tell where in it the picture belongs.
    QTest::newRow("among words with a note")
        << QStringLiteral("<text:p>words a") + frame + QStringLiteral("b") + note + QStringLiteral("</text:p>") << false
        << QStringLiteral("words a");
    // Behind all the words the picture simply follows its paragraph, so there is nothing to
    // remember and the text before it stays empty.
    QTest::newRow("after the words") << QStringLiteral("<text:p>words") + frame + QStringLiteral("</text:p>") << false
                                     << QString();
}

// A picture set in the line of a paragraph keeps its place there, also
// when the paragraph holds a note (whose own paragraphs are read in the
// middle of it): one before the words is read before the paragraph, one
// among them keeps the words before it, each tied to the paragraph, so the
// page shows it where the file has it and a save writes it back there.
void TestOdtReader::picturesInTheLineKeepTheirPlace()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, before);
    QFETCH(QString, wordsBefore);
    const Read read = readBody(paragraph);
    QVERIFY(read.document);
    const BxSection &section = firstSection(read);
    // The body's paragraph and its picture, then the note's own paragraph.
    QStringList kinds;
    for (int i = 0; i < section.blockCount(); ++i) {
        const BxParagraph *words = paragraphAt(section, i);
        kinds.append(section.blockAt(i)->type() == BxBlockType::Image ? QStringLiteral("picture")
                     : words && words->plainText().startsWith(QLatin1String("words")) ? QStringLiteral("words")
                                                                                       : QStringLiteral("other"));
    }
    // Only the first two blocks are compared, because the paragraph and the picture of a note come
    // after them in some rows.
    QCOMPARE(kinds.mid(0, 2), before ? (QStringList{QStringLiteral("picture"), QStringLiteral("words")})
                                     : (QStringList{QStringLiteral("words"), QStringLiteral("picture")}));
    const BxBlock *picture = section.blockAt(before ? 0 : 1);
    const BxBlock *words = section.blockAt(before ? 1 : 0);
    // Words and picture are tied by a common number that is not 0, the value that stands for no
    // tie. It is checked first, since two blocks without a tie would be equal as well.
    QVERIFY(words->extras->textAnchor != 0);
    QCOMPARE(picture->extras->textAnchor, words->extras->textAnchor);
    QCOMPARE(picture->extras->beforeText, before);
    QCOMPARE(picture->extras->anchorTextBefore, wordsBefore);
}

// Marks that refer to nothing, regions used twice and deletions of whole
// paragraphs: the text is read, what cannot be placed is left out.
void TestOdtReader::trackedChangeMarks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("marks");

    // The regions share their ids on purpose. "i" is defined twice, as an insertion and later as a
    // deletion, and the rows expect the first one; one region has no id, and "empty" has no
    // content. The deletion "d" holds a paragraph and a list item.
    const QString regions =
        QStringLiteral("<text:tracked-changes>"
                       "<text:changed-region text:id=\"i\"><text:insertion>%1</text:insertion></text:changed-region>"
                       "<text:changed-region text:id=\"d\"><text:deletion>%2<text:p>gone</text:p>"
                       "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>"
                       "</text:deletion></text:changed-region>"
                       "<text:changed-region text:id=\"i\"><text:deletion>%2<text:p>second i</text:p>"
                       "</text:deletion></text:changed-region>"
                       "<text:changed-region><text:insertion>%1</text:insertion></text:changed-region>"
                       "<text:changed-region text:id=\"empty\"/>"
                       "</text:tracked-changes>")
            .arg(changeInfo(QStringLiteral("A")), changeInfo(QStringLiteral("B")));
    // Marks with an id that no region has, and one whose region is empty, leave no trace. The
    // letters around them even stay one run, so a useless mark must not split the text.
    QTest::newRow("unknown ids")
        << regions + QStringLiteral("<text:p>a<text:change-start text:change-id=\"nothing\"/>b"
                                    "<text:change text:change-id=\"nothing\"/><text:change text:change-id=\"empty\"/>"
                                    "<text:change-end text:change-id=\"nothing\"/>c</text:p>")
        << QStringList{QStringLiteral("abc:0:")};
    QTest::newRow("an end without its start")
        << regions + QStringLiteral("<text:p>a<text:change-end text:change-id=\"i\"/>b</text:p>")
        << QStringList{QStringLiteral("ab:0:")};
    // An insertion that is open at the end of a paragraph goes on in the next one until its end
    // mark. The "|" is what the test puts between two blocks.
    QTest::newRow("an insertion across paragraphs")
        << regions + QStringLiteral("<text:p>a<text:change-start text:change-id=\"i\"/>b</text:p>"
                                    "<text:p>c<text:change-end text:change-id=\"i\"/>d</text:p>")
        << QStringList{QStringLiteral("a:0:"), QStringLiteral("b:1:A"), QStringLiteral("|"),
                       QStringLiteral("c:1:A"), QStringLiteral("d:0:")};
    // Inside a paragraph a deletion of two paragraphs becomes one run with a line break, so that
    // it does not split the paragraph. The second mark of the same region adds nothing, or the
    // deleted text would be doubled.
    QTest::newRow("a deletion placed once, its paragraphs on lines")
        << regions + QStringLiteral("<text:p>x<text:change text:change-id=\"d\"/>y<text:change text:change-id=\"d\"/></text:p>")
        << QStringList{QStringLiteral("x:0:"), QStringLiteral("gone\nitem:2:B"), QStringLiteral("y:0:")};
    // Between paragraphs there is no line to go into, so each deleted paragraph becomes a block of
    // its own, with the deletion marked on its run.
    QTest::newRow("a deletion between paragraphs")
        << regions + QStringLiteral("<text:p>x</text:p><text:change text:change-id=\"d\"/><text:p>y</text:p>")
        << QStringList{QStringLiteral("x:0:"), QStringLiteral("|"), QStringLiteral("gone:2:B"), QStringLiteral("|"),
                       QStringLiteral("item:2:B"), QStringLiteral("|"), QStringLiteral("y:0:")};
    // A start mark belongs to an insertion or a change of format. One that refers to a deletion is
    // passed over, so "y" is not marked as deleted.
    QTest::newRow("a mark of a deletion starts nothing")
        << regions + QStringLiteral("<text:p>x<text:change-start text:change-id=\"d\"/>y</text:p>")
        << QStringList{QStringLiteral("xy:0:")};
    // Buries one paragraph under 200 nested sections and puts another beside them. The reader
    // gives up on the deep one but must find its way out again, so that the shallow one is read.
    // The region has no author, hence the empty name in the result.
    QString deep = QStringLiteral("<text:tracked-changes><text:changed-region text:id=\"deep\"><text:deletion>");
    for (int i = 0; i < 200; ++i)
        deep += QStringLiteral("<text:section>");
    deep += QStringLiteral("<text:p>buried</text:p>");
    for (int i = 0; i < 200; ++i)
        deep += QStringLiteral("</text:section>");
    deep += QStringLiteral("<text:p>shallow</text:p></text:deletion></text:changed-region></text:tracked-changes>");
    QTest::newRow("deep deleted text is bounded")
        << deep + QStringLiteral("<text:p>x<text:change text:change-id=\"deep\"/></text:p>")
        << QStringList{QStringLiteral("x:0:"), QStringLiteral("shallow:2:")};
}

void TestOdtReader::trackedChangeMarks()
{
    QFETCH(QString, body);
    QFETCH(QStringList, marks);
    const Read read = readBody(body);
    QVERIFY(read.document);
    QStringList found;
    const BxSection &section = firstSection(read);
    // Lays the runs of all blocks in one list with a bar between blocks, so that a text which
    // moved into another paragraph shows up as a difference.
    for (int i = 0; i < section.blockCount(); ++i) {
        if (i > 0)
            found << QStringLiteral("|");
        found << changeMarks(paragraphAt(section, i));
    }
    QCOMPARE(found, marks);
}

// A picture behind the pages (ODF style:background-image of the page
// layout) is the document's watermark picture; one outside the package is
// never read.
void TestOdtReader::pageBackgroundIsTheWatermarkPicture()
{
    const QByteArray png = pngBytes(Qt::blue, QSize(6, 4));
    // Builds the styles with a picture behind the pages in pm1 and an empty background element in
    // pm2. The empty one is read later and must not take the picture away again.
    auto layout = [](const QString &href) {
        return OdtTest::styles(QStringLiteral("<office:automatic-styles><style:page-layout style:name=\"pm1\">"
                                              "<style:page-layout-properties fo:margin-top=\"1in\">"
                                              "<style:background-image xlink:href=\"%1\" style:repeat=\"no-repeat\"/>"
                                              "</style:page-layout-properties></style:page-layout>"
                                              "<style:page-layout style:name=\"pm2\"><style:page-layout-properties>"
                                              "<style:background-image/></style:page-layout-properties>"
                                              "</style:page-layout></office:automatic-styles>")
                                   .arg(href));
    };
    const Read read = readParts({{QStringLiteral("content.xml"), OdtTest::content(QStringLiteral("<text:p>x</text:p>"))},
                                 {QStringLiteral("styles.xml"), layout(QStringLiteral("Pictures/mark.png"))},
                                 {QStringLiteral("Pictures/mark.png"), png}});
    QVERIFY(read.document);
    // The page setup holds the picture itself as a data URL, although the member is named a path.
    // The helper takes it apart into type and bytes, which must equal the file put into the
    // package.
    const BxWatermarkPicture picture = watermarkPictureFromDataUrl(firstSection(read).pageSetup.watermarkImagePath);
    QCOMPARE(picture.mimeType, QStringLiteral("image/png"));
    QCOMPARE(picture.data, png);

    // A link that leads out of the package gives no watermark at all, and the document is still
    // read.
    const Read outside = readParts({{QStringLiteral("content.xml"), OdtTest::content(QStringLiteral("<text:p>x</text:p>"))},
                                    {QStringLiteral("styles.xml"), layout(QStringLiteral("../../etc/passwd"))}});
    QVERIFY(outside.document);
    QCOMPARE(firstSection(outside).pageSetup.watermarkImagePath, QString());
}

// Sections whose pages go on with one master page take its header from one
// reading of it: a file with n sections and a master page of n elements
// is read in linear work, each section with the header.
void TestOdtReader::sectionsReadTheirMasterPageOnce()
{
    // Makes the sections and the elements in the header grow together. Reading the header again
    // for each section would then cost n times n steps, while one reading for all costs n and n.
    const auto write = [](const QString &dir, int n) {
        QString body;
        for (int i = 0; i < n; ++i)
            body += QStringLiteral("<text:p>Section %1</text:p><bx:section-break/>").arg(i);
        const QString header = QStringLiteral("<style:header><text:p>Head</text:p>")
                               + QStringLiteral("<text:sequence-decls/>").repeated(n)
                               + QStringLiteral("</style:header>");
        return OdtTest::writeParts(
            dir, {{QStringLiteral("content.xml"), OdtTest::content(body)},
                  {QStringLiteral("styles.xml"),
                   OdtTest::styles(QStringLiteral("<office:master-styles><style:master-page style:name=\"Standard\">")
                                   + header + QStringLiteral("</style:master-page></office:master-styles>"))}});
    };
    QTemporaryDir small;
    QVERIFY(write(small.path(), 40));
    const std::optional<BxDocument> read = BxOdtParser().parseFromDir(small.path());
    QVERIFY(read);
    // Forty breaks make 41 sections, the last one without text. It has to have the header too.
    QCOMPARE(read->sectionCount(), 41);
    for (int index = 0; index < read->sectionCount(); ++index) {
        const auto &header = read->section(index)->header;
        // The declarations that fill up the header are no text, so only its one paragraph comes
        // out. The sections must each have it, or the quick way would be quick because it leaves
        // headers out.
        QCOMPARE(int(header.size()), 1);
        QCOMPARE(static_cast<const BxParagraph *>(header.front().get())->plainText(), QStringLiteral("Head"));
    }

    QTemporaryDir dirs;
    // Writes the package for a size the first time it is asked for and only parses it on later
    // calls, outside the time taken. If it cannot be written the time is 0.
    const auto step = [&](int n) {
        const QString dir = dirs.filePath(QString::number(n));
        if (!QFileInfo::exists(dir) && !write(dir, n))
            return qint64(0);
        return BxGrowth::nanoseconds([&] { BxOdtParser().parseFromDir(dir); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 400, 3);
    // With four times the size, linear work takes about four times as long and quadratic work
    // about sixteen. Comparing two times from the same run keeps the result free of how fast the
    // machine is.
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

// Needs no window system, since the tests look at the model only and nothing is drawn on a screen.
QTEST_GUILESS_MAIN(TestOdtReader)
#include "tst_odtreader.moc"
