// Objects in HWPX runs: pictures, drawing objects with text boxes, shape
// groups, connectors and object containers; simple-dialect run properties;
// the shared attribute conversions and anchoring helpers.

#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "hwpxtestutil.h"
#include "bxgrowth.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace brixo::Doc;
using namespace brixo::Hwpx;
using namespace HwpxTest;

namespace {

// This is no complete picture, but enough for the parser to report image/png for a file that has
// no extension.
const QByteArray PngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

// A parser with a package folder holding two pictures, and one section.
struct Reader
{
    // The order of the members matters: d is initialised from parser, so parser has to be declared
    // before it. The constructor also hands the parser a pointer to section, so a Reader must stay
    // where it is and section must live as long as the parser reads.
    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxSection section;

    Reader()
    {
        d->owpmlMode = true;
        d->packageDir = dir.path();
        writeFile(dir.filePath(QStringLiteral("BinData/image1")), PngBytes);
        writeFile(dir.filePath(QStringLiteral("BinData/photo.JPG")), "not really a jpeg");
        // The margins are chosen so that their part in a position can be seen. In
        // picturePlacement() a page-relative picture with offsets 20 and 10 lands at x = 85.0 + 20
        // = 105 and y = 56.7 + 42.5 + 10 = 109.2, so the top and header margins both count.
        section.pageSetup.margins.top = 56.7;
        section.pageSetup.margins.header = 42.5;
        section.pageSetup.margins.left = 85.0;
        d->currentSection = &section;
        d->bodySection = &section;
    }

    // Reads `element` as one child of a run of a paragraph.
    bool readInRun(const QByteArray &element)
    {
        // The paragraph is thrown away after the call; what the tests look at are the parser's
        // pending lists. These are not emptied between calls, so objects of a second call on the
        // same Reader are added after those of the first. The result is false when no paragraph is
        // found or its parsing fails.
        QXmlStreamReader reader(SecOpen + "<hp:p><hp:run>" + element + "</hp:run></hp:p>"
                                + SecClose);
        BxParagraph paragraph;
        return moveTo(reader, "p") && d->parseOwpmlParagraph(reader, paragraph);
    }
};

QByteArray picture(const QByteArray &attributes, const QByteArray &children)
{
    return "<hp:pic " + attributes + ">" + children + "</hp:pic>";
}

} // namespace

// The object tests read markup into a fresh Reader and look at the parser's pending lists, where
// pictures, shapes, groups and connectors wait apart from the paragraph. The caption test reads a
// whole section instead, because there the order of the finished blocks counts. The tests of run
// properties, conversions and anchors call the helpers directly.
class TestHwpxObjects : public QObject
{
    Q_OBJECT

private slots:
    void picturePlacement_data();
    void picturePlacement();
    void pictureSizeCropAndBytes();
    void pictureDroppedWithoutSizeOrBytes();
    void nonFiniteNumbersReadAsZero();
    void manyObjectsInOneParagraphStayLinear();
    void drawingObjectGeometry();
    void drawingObjectPayloads();
    void fillAndLine();
    void textBoxes();
    void shapeGroupsAndConnectors();
    void objectContainers();
    void objectCaptionsKeepTheirText_data();
    void objectCaptionsKeepTheirText();
    void simpleRunProperties_data();
    void simpleRunProperties();
    void attributeConversions();
    void floatingTablesAndTextAnchors();
};

// Lengths in the markup are hundredths of the model's unit: vertOffset 1000 and horzOffset 2000
// give QPointF(20, 10), horizontal first. In these rows placement is 0 for a picture without a
// position of its own, 2 for one aligned right and 3 for another anchored one; relation is 1 for
// the paragraph, 0 for page and paper, and 2 for the column.
void TestHwpxObjects::picturePlacement_data()
{
    QTest::addColumn<QByteArray>("textWrap");
    QTest::addColumn<QByteArray>("pos");
    QTest::addColumn<int>("placement");
    QTest::addColumn<bool>("hasPosition");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<int>("relation");

    const QByteArray offsets = " vertOffset=\"1000\" horzOffset=\"2000\"";
    QTest::newRow("as character") << QByteArray("SQUARE") << QByteArray("treatAsChar=\"1\"") << 0
                                  << false << QPointF() << 1;
    QTest::newRow("no pos") << QByteArray("SQUARE") << QByteArray() << 0 << false << QPointF()
                            << 1;
    QTest::newRow("float right")
        << QByteArray("SQUARE")
        << QByteArray("treatAsChar=\"0\" vertRelTo=\"PARA\" horzAlign=\"RIGHT\"") + offsets << 2
        << true << QPointF(20, 10) << 1;
    QTest::newRow("anchor left")
        << QByteArray("SQUARE")
        << QByteArray("treatAsChar=\"0\" vertRelTo=\"PARA\" horzAlign=\"LEFT\"") + offsets << 3
        << true << QPointF(20, 10) << 1;
    // Text above and below only makes the picture count as standing in line, so it has no position
    // although treatAsChar is 0.
    QTest::newRow("top and bottom")
        << QByteArray("TOP_AND_BOTTOM") << QByteArray("treatAsChar=\"0\" vertRelTo=\"PARA\"")
        << 0 << false << QPointF() << 1;
    QTest::newRow("page relative")
        << QByteArray("SQUARE")
        << QByteArray("treatAsChar=\"0\" vertRelTo=\"PAGE\" horzRelTo=\"PAGE\"") + offsets << 3
        << true << QPointF(105, 109.2) << 0;
    // The two axes are resolved apart: the vertical offset counts from the paper's edge and stays
    // 10, while the horizontal one counts from the page and gets the left margin, 85 + 20 = 105.
    QTest::newRow("paper relative")
        << QByteArray("SQUARE")
        << QByteArray("treatAsChar=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAGE\"") + offsets << 3
        << true << QPointF(105, 10) << 0;
    // When the vertical offset counts from the paragraph, the left margin is not added even though
    // the horizontal one names the page, so x stays 20 and the relation stays 1.
    QTest::newRow("paragraph keeps page x")
        << QByteArray("SQUARE")
        << QByteArray("treatAsChar=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PAGE\"") + offsets << 3
        << true << QPointF(20, 10) << 1;
    QTest::newRow("column") << QByteArray("SQUARE")
                            << QByteArray("treatAsChar=\"0\" vertRelTo=\"COLUMN\"") << 3 << true
                            << QPointF() << 2;
}

void TestHwpxObjects::picturePlacement()
{
    QFETCH(QByteArray, textWrap);
    QFETCH(QByteArray, pos);
    QFETCH(int, placement);
    QFETCH(bool, hasPosition);
    QFETCH(QPointF, position);
    QFETCH(int, relation);

    Reader r;
    // An empty `pos` leaves the element out altogether, which is another case than an hp:pos
    // without attributes.
    const QByteArray posElement = pos.isEmpty() ? QByteArray() : "<hp:pos " + pos + "/>";
    QVERIFY(r.readInRun(picture("zOrder=\"-3\" textWrap=\"" + textWrap + "\" textFlow=\"BOTH\" id=\"9\"",
                                "<hp:sz width=\"1000\" height=\"500\"/>" + posElement)));
    QCOMPARE(r.d->pendingPictures.size(), size_t(1));
    const BxImage &image = *r.d->pendingPictures.front();
    QCOMPARE(image.placement, placement);
    QCOMPARE(image.hasPosition, hasPosition);
    // The page-relative values are sums of decimal fractions such as 56.7 + 42.5 + 10, which
    // binary floating point does not hold exactly, so the positions are compared with a small
    // tolerance.
    QVERIFY2(std::abs(image.position.x() - position.x()) < 1e-9
                 && std::abs(image.position.y() - position.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(image.position.x()).arg(image.position.y())));
    QCOMPARE(image.anchorRelation, relation);
    QCOMPARE(image.zOrder, -3);
    // The raw text joins the wrapping attributes with "|" in the order read. zOrder and id, which
    // stand in the same element, are left out of it.
    QCOMPARE(image.placementRaw, QStringLiteral("textWrap=") + QString::fromLatin1(textWrap)
                                     + QStringLiteral("|textFlow=BOTH"));
    // No visible text precedes the picture in its paragraph, so it is marked as standing before
    // the text.
    QVERIFY(image.extras->beforeText);
}

void TestHwpxObjects::pictureSizeCropAndBytes()
{
    Reader r;
    // Several sources compete here. The width of 0 in hp:sz counts as missing, so 14173 from
    // hp:orgSz gives 141.73, while the height stays 700 / 100 = 7 and does not become 9. The
    // z-order "x" is no number and reads as 0.
    QVERIFY(r.readInRun(picture(
        "zOrder=\"x\"",
        "<hp:sz width=\"0\" height=\"700\"/><hp:orgSz width=\"14173\" height=\"900\"/>"
        "<hp:outMargin left=\"1\" right=\"2\"/><hp:pos treatAsChar=\"1\" vertRelTo=\"PARA\"/>"
        "<hp:shapeComment>  a picture </hp:shapeComment><hc:img binaryItemIDRef=\"image1\"/>"
        "<hp:imgRect><hc:pt0 x=\"0\"/></hp:imgRect><hp:imgClip left=\"100\" right=\"900\" "
        "top=\"0\" bottom=\"1000\"/><hp:imgDim dimwidth=\"1000\" dimheight=\"1000\"/>")));
    // This call adds to the list of the first one. The text in front of the picture makes its
    // beforeText false, and hp:curSz is enough to give it a size.
    QVERIFY(r.readInRun("<hp:t>text</hp:t>"
                        + picture("", "<hp:curSz width=\"100\" height=\"100\"/>"
                                      "<hc:img binaryItemIDRef=\"photo.JPG\"/>")));
    QCOMPARE(r.d->pendingPictures.size(), size_t(2));
    const BxImage &first = *r.d->pendingPictures.front();
    QCOMPARE(first.zOrder, 0);
    QCOMPARE(first.width, 141.73);
    QCOMPARE(first.height, 7.0);
    // The crop is a fraction cut from each edge, measured against hp:imgDim: left 100 / 1000 =
    // 0.1, right (1000 - 900) / 1000 = 0.1, bottom (1000 - 1000) / 1000 = 0. hp:imgDim comes after
    // hp:imgClip in the markup, so the fractions cannot be settled before both are read.
    QCOMPARE(first.cropLeft, 0.1);
    QCOMPARE(first.cropRight, 0.1);
    QCOMPARE(first.cropTop, 0.0);
    QCOMPARE(first.cropBottom, 0.0);
    QCOMPARE(first.altText, QStringLiteral("a picture"));
    QCOMPARE(first.outMarginRaw, QStringLiteral("left=1|right=2"));
    QCOMPARE(first.posRaw, QStringLiteral("treatAsChar=1|vertRelTo=PARA"));
    QCOMPARE(first.data, PngBytes);
    QCOMPARE(first.sourcePath, QStringLiteral("image1"));
    QCOMPARE(first.mimeType, QStringLiteral("image/png"));

    const BxImage &second = *r.d->pendingPictures.back();
    // The contents of photo.JPG are plain text, so the type comes from the extension, whose
    // capitals do not matter.
    QCOMPARE(second.mimeType, QStringLiteral("image/jpeg"));
    QVERIFY(!second.extras->beforeText);
}

void TestHwpxObjects::pictureDroppedWithoutSizeOrBytes()
{
    Reader r;
    // A picture is dropped when it has neither a size nor bytes. With a size and a missing binary
    // item, as in the next call, it is kept with empty data and an empty source path, so its place
    // in the document is not lost.
    QVERIFY(r.readInRun(picture("", "<hc:img binaryItemIDRef=\"missing\"/>")));
    QVERIFY(r.d->pendingPictures.empty());
    QVERIFY(r.readInRun(
        picture("", "<hp:sz width=\"500\" height=\"500\"/><hc:img binaryItemIDRef=\"missing\"/>")));
    QCOMPARE(r.d->pendingPictures.size(), size_t(1));
    QVERIFY(r.d->pendingPictures.front()->data.isEmpty());
    QVERIFY(r.d->pendingPictures.front()->sourcePath.isEmpty());
    // drawingObj is read like pic.
    QVERIFY(r.readInRun("<hp:drawingObj><hp:sz width=\"500\" height=\"500\"/></hp:drawingObj>"));
    // The element names no binary item at all; its size alone is enough to keep it.
    QCOMPARE(r.d->pendingPictures.size(), size_t(2));
}

void TestHwpxObjects::nonFiniteNumbersReadAsZero()
{
    Reader r;
    // "inf" and "nan" convert to doubles without an error, so the parser has to turn them away
    // itself. Read as 0 they leave the picture without a size, and as it has no bytes either, it
    // is dropped.
    QVERIFY(r.readInRun(picture("", "<hp:sz width=\"inf\" height=\"nan\"/>")));
    QVERIFY(r.d->pendingPictures.empty());
    QVERIFY(r.readInRun("<hp:rect><hp:curSz width=\"inf\" height=\"-inf\"/>"
                        "<hp:offset x=\"nan\" y=\"inf\"/></hp:rect>"));
    const BxShape &rect = *r.d->pendingShapes.front();
    // A drawing object is not dropped for want of a size: a width and height of 0 give way to the
    // defaults 100 and 50, while an offset of 0 is a valid position and stays.
    QCOMPARE(rect.width, 100.0);
    QCOMPARE(rect.height, 50.0);
    QCOMPARE(rect.x, 0.0);
    QCOMPARE(rect.y, 0.0);
}

void TestHwpxObjects::manyObjectsInOneParagraphStayLinear()
{
    // Each object asks whether visible text stands before it; that must not
    // mean looking at every earlier run again.
    const auto objectsParagraph = [](int count) {
        // The spaces are text but not visible text, so the pictures after them still count as
        // standing before the text. Only the last picture follows an "x". This makes the parser's
        // question the hardest: no earlier run gives it an answer until the very end.
        QByteArray runs;
        runs.reserve(count * 80);
        for (int i = 0; i < count; ++i)
            runs += "<hp:run><hp:t> </hp:t><hp:pic><hp:sz width=\"100\" height=\"100\"/></hp:pic>"
                    "</hp:run><hp:linesegarray/>";
        runs += "<hp:run><hp:t>x</hp:t><hp:pic><hp:sz width=\"100\" height=\"100\"/></hp:pic>"
                "</hp:run>";
        return SecOpen + "<hp:p>" + runs + "</hp:p>" + SecClose;
    };
    // Building the markup and the parser is left outside the measured call, so only the parsing of
    // the paragraph counts. The two steps lead from the document to the section element and on to
    // its paragraph, where parseOwpmlParagraph() has to start.
    const auto parse = [&](int count) {
        const QByteArray xml = objectsParagraph(count);
        Reader r;
        QXmlStreamReader reader(xml);
        if (!reader.readNextStartElement() || !reader.readNextStartElement())
            return qint64(0);
        BxParagraph paragraph;
        return BxGrowth::nanoseconds([&] { r.d->parseOwpmlParagraph(reader, paragraph); });
    };
    // Kept small: a run takes about 1.1 kB, and from some 10000 runs on the
    // growing run list is served by fresh pages from the kernel rather than
    // reused heap memory, so page faults, not this reader, would set the ratio.
    const double ratio = BxGrowth::fourfoldRatio(parse, 2000);
    // For four times the runs, linear work takes about four times as long, while looking back over
    // the earlier runs again for each picture would take about sixteen times as long.
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // The second part checks the results at a larger size, without timing: 40000 pictures after
    // spaces and one after the "x" make 40001.
    constexpr int count = 40000;
    Reader r;
    QXmlStreamReader reader(objectsParagraph(count));
    QVERIFY(reader.readNextStartElement() && reader.readNextStartElement());
    BxParagraph paragraph;
    QVERIFY(r.d->parseOwpmlParagraph(reader, paragraph));
    QCOMPARE(r.d->pendingPictures.size(), size_t(count + 1));
    QVERIFY(r.d->pendingPictures.front()->extras->beforeText);
    QVERIFY(r.d->pendingPictures[count - 1]->extras->beforeText);
    QVERIFY(!r.d->pendingPictures.back()->extras->beforeText);
    // The last hp:linesegarray stands after 40000 spaces and before the "x", so the length noted
    // is 40000 and not 40001.
    QCOMPARE(paragraph.format().lines.authoredTextLength, count);
}

void TestHwpxObjects::drawingObjectGeometry()
{
    Reader r;
    // The rectangle gives hp:orgSz first and the ellipse hp:curSz first, with the same numbers, so
    // the test shows that the order of the two does not decide. The second arc is empty and shows
    // the defaults; the rectangle's hp:pt belongs to a kind that has no point list.
    QVERIFY(r.readInRun(
        "<hp:rect zOrder=\"4\" textWrap=\"IN_FRONT_OF_TEXT\" numberingType=\"PICTURE\" id=\"1\">"
        "<hp:offset x=\"1234.9\" y=\"-50.5\"/><hp:orgSz width=\"20000\" height=\"10000\"/>"
        "<hp:curSz width=\"10000\" height=\"6000\"/><hp:pos treatAsChar=\"0\"/>"
        "<hp:outMargin left=\"3\"/><hp:pt x=\"1\" y=\"1\"/><hp:shapeComment> r </hp:shapeComment>"
        "</hp:rect>"
        "<hp:ellipse><hp:curSz width=\"10000\" height=\"6000\"/><hp:orgSz width=\"20000\" "
        "height=\"10000\"/></hp:ellipse>"
        "<hp:polygon><hp:orgSz width=\"20000\" height=\"10000\"/><hp:pt x=\"0\" y=\"0\"/>"
        "<hp:pt x=\"100\" y=\"200\"/><hp:pt x=\"300\" y=\"0\"/></hp:polygon>"
        "<hp:arc><hp:angle startAng=\"30\" sweepAng=\"120\"/></hp:arc><hp:arc/>"
        "<hp:curve><hp:pt x=\"100\" y=\"100\"/></hp:curve>"));
    QCOMPARE(r.d->pendingShapes.size(), size_t(6));
    const BxShape &rect = *r.d->pendingShapes[0];
    QCOMPARE(rect.kind, BxShapeKind::Rectangle);
    QCOMPARE(rect.zOrder, 4);
    QCOMPARE(rect.placementRaw, QStringLiteral("textWrap=IN_FRONT_OF_TEXT|numberingType=PICTURE"));
    // Coordinates are cut to whole units before they are divided by 100: 1234.9 becomes 1234 and
    // then 12.34. The cut goes toward zero, so -50.5 becomes -50 and then -0.5, where rounding
    // down would give -0.51.
    QCOMPARE(rect.x, 12.34);
    QCOMPARE(rect.y, -0.5);
    // hp:curSz wins over hp:orgSz: 10000 x 6000 gives 100 x 60. The polygon has hp:orgSz alone and
    // falls back on it, so 20000 x 10000 gives 200 x 100.
    QCOMPARE(rect.width, 100.0);
    QCOMPARE(rect.height, 60.0);
    QCOMPARE(rect.posRaw, QStringLiteral("treatAsChar=0"));
    QCOMPARE(rect.outMarginRaw, QStringLiteral("left=3"));
    QVERIFY(rect.points.isEmpty());
    QCOMPARE(rect.altText, QStringLiteral("r"));
    const BxShape &ellipse = *r.d->pendingShapes[1];
    QCOMPARE(ellipse.width, 100.0);
    QCOMPARE(ellipse.height, 60.0);
    const BxShape &polygon = *r.d->pendingShapes[2];
    QCOMPARE(polygon.width, 200.0);
    QCOMPARE(polygon.height, 100.0);
    QCOMPARE(polygon.points, (QList<QPointF>{{0, 0}, {1, 2}, {3, 0}}));
    QCOMPARE(r.d->pendingShapes[3]->arcStartAngle, 30.0);
    QCOMPARE(r.d->pendingShapes[3]->arcSweepAngle, 120.0);
    // An arc without hp:angle starts at 0 and sweeps 90 degrees, and without a size element it
    // gets 100 x 50, the same defaults as in nonFiniteNumbersReadAsZero().
    QCOMPARE(r.d->pendingShapes[4]->arcStartAngle, 0.0);
    QCOMPARE(r.d->pendingShapes[4]->arcSweepAngle, 90.0);
    QCOMPARE(r.d->pendingShapes[4]->width, 100.0);
    QCOMPARE(r.d->pendingShapes[4]->height, 50.0);
    // The points of a curve go into a list of their own and not into the `points` a polygon fills,
    // with the same scale: 100 gives 1.
    QCOMPARE(r.d->pendingShapes[5]->curveControlPoints, (QList<QPointF>{{1, 1}}));
}

void TestHwpxObjects::drawingObjectPayloads()
{
    Reader r;
    // The same child names mean different things by kind: hp:text is the content of a text art but
    // is ignored in an equation, whose source comes from hp:latex or hp:script. The data of the
    // last two objects is base64 in the markup and is kept decoded in the shape.
    QVERIFY(r.readInRun("<hp:textart><hp:text>Art</hp:text></hp:textart>"
                        "<hp:equation><hp:latex>x^2</hp:latex><hp:text>no</hp:text></hp:equation>"
                        "<hp:equation><hp:script>{a} over {b}</hp:script></hp:equation>"
                        "<hp:ole><hp:mimeType>application/x</hp:mimeType><hp:data>QUJD</hp:data>"
                        "</hp:ole><hp:shapeObject><hp:objectType>chart</hp:objectType>"
                        "<hp:objectData>WFla</hp:objectData></hp:shapeObject>"));
    QCOMPARE(r.d->pendingShapes.size(), size_t(5));
    QCOMPARE(r.d->pendingShapes[0]->kind, BxShapeKind::TextArt);
    QCOMPARE(r.d->pendingShapes[0]->textArtText, QStringLiteral("Art"));
    QCOMPARE(r.d->pendingShapes[1]->equationSource, QStringLiteral("x^2"));
    QVERIFY(r.d->pendingShapes[1]->textArtText.isEmpty());
    // OWPML's own element for the script (Hancom's files).
    QCOMPARE(r.d->pendingShapes[2]->equationSource, QStringLiteral("{a} over {b}"));
    QCOMPARE(r.d->pendingShapes[3]->oleMimeType, QStringLiteral("application/x"));
    QCOMPARE(r.d->pendingShapes[3]->oleData, QByteArray("ABC"));
    QCOMPARE(r.d->pendingShapes[4]->kind, BxShapeKind::ShapeObject);
    QCOMPARE(r.d->pendingShapes[4]->shapeObjectType, QStringLiteral("chart"));
    QCOMPARE(r.d->pendingShapes[4]->shapeObjectData, QByteArray("XYZ"));
}

void TestHwpxObjects::fillAndLine()
{
    Reader r;
    // The brush is searched by attribute, whatever its child elements are called. "none" and
    // "#FF000000" are passed over, and the red of the third child is taken; the green that follows
    // in a `color` attribute does not replace it.
    QVERIFY(r.readInRun(
        "<hp:rect><hp:lineShape color=\"#0000FF\" width=\"50\" style=\"DASH\"/><hc:fillBrush>"
        "<hc:winBrush faceColor=\"none\"/><hc:x faceColor=\"#FF000000\"/>"
        "<hc:y faceColor=\"#FF0000\"/><hc:z color=\"#00FF00\"/></hc:fillBrush></hp:rect>"
        "<hp:rect><hp:lineShape style=\"SOLID\"/></hp:rect>"));
    const BxShape &filled = *r.d->pendingShapes[0];
    QCOMPARE(filled.fillColor, QColor(255, 0, 0));
    QCOMPARE(filled.strokeColor, QColor(0, 0, 255));
    // The line width is in hundredths as well: 50 gives 0.5. A line that states no width gets 1,
    // as the second rectangle shows, and its colour stays invalid rather than becoming black.
    QCOMPARE(filled.strokeWidth, 0.5);
    QCOMPARE(filled.strokeStyle, QStringLiteral("DASH"));
    const BxShape &plain = *r.d->pendingShapes[1];
    QVERIFY(!plain.fillColor.isValid());
    QVERIFY(!plain.strokeColor.isValid());
    QCOMPARE(plain.strokeWidth, 1.0);
}

void TestHwpxObjects::textBoxes()
{
    Reader r;
    // Three boxes cover the cases: one with two paragraphs and a picture in the second, one whose
    // list is empty, and one whose only paragraph holds nothing but a picture. The first two give
    // the margins and the list in opposite order.
    QVERIFY(r.readInRun(
        "<hp:rect><hp:drawText lastWidth=\"1\"><hp:textMargin left=\"283\" right=\"283\"/>"
        "<hp:subList vertAlign=\"CENTER\"><hp:p><hp:run><hp:t>one</hp:t></hp:run></hp:p>"
        "<hp:p><hp:run><hp:t>two</hp:t><hp:pic><hp:sz width=\"100\" height=\"100\"/></hp:pic>"
        "</hp:run></hp:p></hp:subList></hp:drawText></hp:rect>"
        "<hp:ellipse><hp:drawText><hp:subList vertAlign=\"CENTER\"/><hp:textMargin left=\"283\" "
        "right=\"283\"/></hp:drawText></hp:ellipse>"
        "<hp:rect><hp:drawText><hp:subList><hp:p><hp:run><hp:pic><hp:sz width=\"100\" "
        "height=\"100\"/></hp:pic></hp:run></hp:p></hp:subList></hp:drawText></hp:rect>"));
    QCOMPARE(r.d->pendingShapes.size(), size_t(3));
    const BxShape &box = *r.d->pendingShapes[0];
    // The raw text begins with the alignment and goes on with the margins, whichever element came
    // first, so both boxes give the same string. lastWidth is left out.
    QCOMPARE(box.drawTextRaw, QStringLiteral("vertAlign=CENTER|left=283|right=283"));
    QCOMPARE(r.d->pendingShapes[1]->drawTextRaw, box.drawTextRaw);
    QCOMPARE(box.textBlocks.size(), size_t(2));
    QCOMPARE(box.textBlocks[0]->plainText(), QStringLiteral("one"));
    QCOMPARE(box.textBlocks[1]->plainText(), QStringLiteral("two"));
    // Boxes are numbered from 1 in the order read, and 0 stands for no number: the ellipse without
    // paragraphs gets none and does not use one up, so the third box has 2 and not 3.
    QCOMPARE(box.boxId, 1);
    QCOMPARE(r.d->pendingShapes[1]->boxId, 0);
    QCOMPARE(r.d->pendingShapes[2]->boxId, 2);
    QCOMPARE(r.d->pendingPictures.size(), size_t(2));
    // A picture in a text box goes into the common list and is tied to its box by number. The
    // paragraph index counts from 0, so the picture beside "two" has 1.
    QCOMPARE(r.d->pendingPictures[0]->inBoxOf, 1);
    QCOMPARE(r.d->pendingPictures[0]->inBoxParagraph, 1);
    QCOMPARE(r.d->pendingPictures[1]->inBoxOf, 2);
    QCOMPARE(r.d->pendingPictures[1]->inBoxParagraph, 0);
}

void TestHwpxObjects::shapeGroupsAndConnectors()
{
    Reader r;
    // The first component holds a picture between two drawing objects and the second has no
    // drawing object of a kind a group keeps. The connectors then try known, unknown and missing
    // values.
    QVERIFY(r.readInRun(
        "<hp:shapeComponent><hp:rect><hp:offset x=\"100\" y=\"200\"/></hp:rect>"
        "<hp:pic><hp:sz width=\"100\" height=\"100\"/></hp:pic><hp:ellipse/></hp:shapeComponent>"
        "<hp:shapeComponent><hp:pic/><hp:shapeObject/></hp:shapeComponent>"
        "<hp:connectLine CONNECTLINETYPE=\"elbow\"><hp:startPt x=\"100.7\" y=\"200\" "
        "shapeId=\"3\"/><hp:endPt x=\"300\" y=\"400\"/><hp:lineShape color=\"#FF0000\" "
        "width=\"200\" style=\"DASH\"/></hp:connectLine>"
        "<hp:connectLine CONNECTLINETYPE=\"Elbow\"/><hp:connectLine CONNECTLINETYPE=\"curved\"/>"));
    // The second component leaves no group behind, as neither of its children can be a member. In
    // the first, the picture is left out and the rectangle and the ellipse move together as
    // members 0 and 1, so neither list outside the group gets an entry.
    QCOMPARE(r.d->pendingShapeGroups.size(), size_t(1));
    const BxShapeGroup &group = *r.d->pendingShapeGroups.front();
    QCOMPARE(group.members.size(), size_t(2));
    QCOMPARE(group.members[0]->kind, BxShapeKind::Rectangle);
    QCOMPARE(group.members[0]->x, 1.0);
    QCOMPARE(group.members[1]->kind, BxShapeKind::Ellipse);
    QVERIFY(r.d->pendingShapes.empty());
    QVERIFY(r.d->pendingPictures.empty());

    QCOMPARE(r.d->pendingConnectors.size(), size_t(3));
    const BxConnector &elbow = *r.d->pendingConnectors[0];
    QCOMPARE(elbow.kind, BxConnectorKind::Elbow);
    // Connector ends follow the rule for shapes and are cut to whole units: 100.7 becomes 100 and
    // then 1. An end that names no shape has the id -1, since a shape may have the number 0.
    QCOMPARE(elbow.startX, 1.0);
    QCOMPARE(elbow.startY, 2.0);
    QCOMPARE(elbow.endX, 3.0);
    QCOMPARE(elbow.endY, 4.0);
    QCOMPARE(elbow.startShapeId, 3);
    QCOMPARE(elbow.endShapeId, -1);
    QCOMPARE(elbow.strokeColor, QColor(255, 0, 0));
    QCOMPARE(elbow.strokeWidth, 2.0);
    // The kind is compared with regard to case, so "Elbow" is unknown, and an unknown kind falls
    // back to a straight line.
    QCOMPARE(r.d->pendingConnectors[1]->kind, BxConnectorKind::Straight);
    QCOMPARE(r.d->pendingConnectors[2]->kind, BxConnectorKind::Curved);
}

void TestHwpxObjects::objectContainers()
{
    Reader r;
    const QByteArray twoPictures =
        "<hp:container id=\"1\"><hp:pic><hp:sz width=\"100\" height=\"100\"/>"
        "<hc:img binaryItemIDRef=\"image1\"/></hp:pic><hp:pic><hp:sz width=\"100\" "
        "height=\"100\"/><hc:img binaryItemIDRef=\"photo.JPG\"/></hp:pic></hp:container>";
    // The pictures of a container are pulled out into the common list but remember where they came
    // from: the group's number, their index in it and its size. The group's markup is kept once,
    // with the first member, so that it cannot be written twice; the second member's is empty.
    QVERIFY(r.readInRun(twoPictures));
    QCOMPARE(r.d->pendingPictures.size(), size_t(2));
    const BxImage &first = *r.d->pendingPictures[0];
    const BxImage &second = *r.d->pendingPictures[1];
    QCOMPARE(first.inGroupOf, 1);
    QCOMPARE(second.inGroupOf, 1);
    QCOMPARE(first.inGroupIndex, 0);
    QCOMPARE(second.inGroupIndex, 1);
    QCOMPARE(first.groupSize, 2);
    QVERIFY(first.groupRaw.startsWith("<hp:container"));
    QVERIFY(first.groupRaw.endsWith("</hp:container>"));
    QVERIFY(second.groupRaw.isEmpty());

    Reader mixed;
    // This container has no id, and still its picture gets group number 1 below, so the number is
    // a running count of the reader and not the id in the file. The inner container is flattened:
    // its ellipse becomes the third member of the same group.
    QVERIFY(mixed.readInRun("<hp:container><hp:pic><hp:sz width=\"100\" height=\"100\"/>"
                            "<hc:img binaryItemIDRef=\"image1\"/></hp:pic><hp:rect/>"
                            "<hp:container><hp:ellipse/></hp:container></hp:container>"));
    QCOMPARE(mixed.d->pendingPictures.size(), size_t(1));
    QCOMPARE(mixed.d->pendingShapes.size(), size_t(2));
    // Drawing objects beside the pictures: the container is kept whole with
    // its first picture, and the drawing objects take the places after the
    // pictures.
    const BxImage &picture = *mixed.d->pendingPictures.front();
    QCOMPARE(picture.inGroupOf, 1);
    QCOMPARE(picture.inGroupIndex, 0);
    QCOMPARE(picture.groupSize, 3);
    QVERIFY(picture.groupRaw.startsWith("<hp:container>"));
    QCOMPARE(mixed.d->pendingShapes[0]->inGroupOf, 1);
    QCOMPARE(mixed.d->pendingShapes[0]->inGroupIndex, 1);
    QCOMPARE(mixed.d->pendingShapes[1]->inGroupOf, 1);
    QCOMPARE(mixed.d->pendingShapes[1]->inGroupIndex, 2);
    // Objects of a container are anchored like any other.
    QVERIFY(mixed.d->anchorPositions.contains(mixed.d->pendingShapes.back().get()));

    // A connector is not kept with a container's pictures: the container
    // is taken apart.
    Reader connected;
    QVERIFY(connected.readInRun("<hp:container><hp:pic><hp:sz width=\"100\" height=\"100\"/>"
                                "<hc:img binaryItemIDRef=\"image1\"/></hp:pic><hp:connectLine/></hp:container>"));
    QCOMPARE(connected.d->pendingPictures.size(), size_t(1));
    QCOMPARE(connected.d->pendingConnectors.size(), size_t(1));
    // Group number 0 and empty markup mean that the picture stands on its own, as if it had been
    // read directly from the run.
    QCOMPARE(connected.d->pendingPictures.front()->inGroupOf, 0);
    QVERIFY(connected.d->pendingPictures.front()->groupRaw.isEmpty());
}

void TestHwpxObjects::objectCaptionsKeepTheirText_data()
{
    const QByteArray caption =
        "<hp:caption side=\"BOTTOM\" width=\"8504\" gap=\"850\"><hp:subList>"
        "<hp:p paraPrIDRef=\"0\" styleIDRef=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>\xea\xb7\xb8\xeb\xa6\xbc 1. "
        "</hp:t></hp:run><hp:run charPrIDRef=\"0\"><hp:t>Sales</hp:t></hp:run></hp:p></hp:subList></hp:caption>";
    const QByteArray sized = "<hp:sz width=\"100\" height=\"100\"/>";
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("picture") << picture("zOrder=\"1\"", sized + "<hc:img binaryItemIDRef=\"image1\"/>" + caption)
                             << false;
    // Here the caption is met before the size and the binary item, so the parser must not depend
    // on having finished the picture when it reads one.
    QTest::newRow("caption before the picture's contents")
        << picture("zOrder=\"1\"", caption + sized + "<hc:img binaryItemIDRef=\"image1\"/>") << false;
    QTest::newRow("rectangle") << QByteArray("<hp:rect id=\"3\"><hp:curSz width=\"100\" height=\"100\"/>" + caption
                                             + "</hp:rect>")
                               << false;
    // The caption belongs to the first of two pictures, whose markup is kept as part of the group,
    // so it has to be cut out from the middle of the text.
    QTest::newRow("picture in a group")
        << QByteArray("<hp:container id=\"1\">" + picture("", sized + "<hc:img binaryItemIDRef=\"image1\"/>" + caption)
                      + picture("", sized + "<hc:img binaryItemIDRef=\"photo.JPG\"/>") + "</hp:container>")
        << true;
}

// A caption of a picture or drawing object holds text the document shows:
// it is read into a paragraph of its own, once; a kept group of pictures
// leaves it out of its markup, so that it is not written back twice.
void TestHwpxObjects::objectCaptionsKeepTheirText()
{
    QFETCH(QByteArray, object);
    QFETCH(bool, grouped);
    Reader r;
    // The words "before" and "after" stand around the object as landmarks. The whole section is
    // read, because the caption has to end up between them among the finished blocks, which the
    // pending lists cannot show.
    QXmlStreamReader reader(SecOpen + "<hp:p><hp:run><hp:t>before</hp:t>" + object
                            + "</hp:run></hp:p><hp:p><hp:run><hp:t>after</hp:t></hp:run></hp:p>" + SecClose);
    QVERIFY(moveTo(reader, "sec"));
    QVERIFY(r.d->parseSectionBody(reader, r.section));
    QStringList texts;
    const BxImage *firstMember = nullptr;
    // Block types are checked before the casts, as the casts themselves check nothing. The first
    // image is the one that carries the markup of a group.
    for (const auto &block : r.section.blocks) {
        if (block->type() == BxBlockType::Paragraph)
            texts.append(static_cast<const BxParagraph &>(*block).plainText());
        if (block->type() == BxBlockType::Image && !firstMember)
            firstMember = static_cast<const BxImage *>(block.get());
    }
    const QString captionText = QStringLiteral("\uADF8\uB9BC 1. Sales");
    // The count rules out both a lost caption and one read twice, for instance once with the
    // picture and once more from the kept group.
    QCOMPARE(texts.count(captionText), 1);
    QCOMPARE(texts.constFirst(), QStringLiteral("before"));
    QCOMPARE(texts.constLast(), QStringLiteral("after"));
    if (grouped) {
        QVERIFY(firstMember);
        QCOMPARE(firstMember->groupSize, 2);
        QVERIFY(firstMember->groupRaw.startsWith("<hp:container"));
        QVERIFY(!firstMember->groupRaw.contains("caption"));
        QVERIFY(!firstMember->groupRaw.contains("Sales"));
        // The other member is still in the markup, so cutting out the caption did not take its
        // neighbour along.
        QVERIFY(firstMember->groupRaw.contains("photo.JPG"));
    }
}

void TestHwpxObjects::simpleRunProperties_data()
{
    // `field` is a key of the table of values that the test builds from the format, and `expected`
    // has the type of that value. The rows for a size of 0, an empty colour and a bad colour rely
    // on the starting values set in the test: 11 and green show that nothing was written, an
    // invalid colour that something was.
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("size") << QByteArray("<sz val=\"1050\"/>") << "size" << QVariant(10.5);
    QTest::newRow("zero size") << QByteArray("<sz val=\"0\"/>") << "size" << QVariant(11.0);
    QTest::newRow("bold bare") << QByteArray("<bold/>") << "bold" << QVariant(true);
    QTest::newRow("bold 1") << QByteArray("<bold val=\"1\"/>") << "bold" << QVariant(true);
    // The value is compared with regard to case: "false" switches the property off, while "False"
    // in the next row does not match and leaves it on.
    QTest::newRow("bold false") << QByteArray("<bold val=\"false\"/>") << "bold" << QVariant(false);
    QTest::newRow("italic False") << QByteArray("<italic val=\"False\"/>") << "italic"
                                  << QVariant(true);
    QTest::newRow("strike") << QByteArray("<strike/>") << "strike" << QVariant(true);
    QTest::newRow("wavy") << QByteArray("<underline style=\"wavy\"/>") << "underline"
                          << QVariant(5);
    QTest::newRow("none underline") << QByteArray("<underline style=\"none\"/>") << "underline"
                                    << QVariant(1);
    QTest::newRow("colour") << QByteArray("<color val=\"#102030\"/>") << "color"
                            << QVariant(QColor(0x10, 0x20, 0x30));
    QTest::newRow("empty colour") << QByteArray("<color val=\"\"/>") << "color"
                                  << QVariant(QColor(Qt::green));
    // Unlike an empty value, one that is no colour does replace the colour: the green from the
    // start gives way to an invalid one.
    QTest::newRow("bad colour") << QByteArray("<bgColor val=\"nonsense\"/>") << "bgColor"
                                << QVariant(QColor());
    QTest::newRow("font") << QByteArray("<fontFamily val=\"Batang\"/>") << "font"
                          << QVariant(QStringLiteral("Batang"));
    QTest::newRow("spacing") << QByteArray("<letterSpacing val=\"-2\"/>") << "spacing"
                             << QVariant(-2.0);
    // Text that is no number gives the normal width of 100, not 0, which would leave the
    // characters without a width.
    QTest::newRow("bad width") << QByteArray("<charWidth val=\"x\"/>") << "width"
                               << QVariant(100.0);
    // The property lies one level deeper in an element the parser has no use for, so its children
    // have to be visited too.
    QTest::newRow("superscript nested") << QByteArray("<w><vertAlign val=\"superscript\"/></w>")
                                        << "vertical" << QVariant(1);
    QTest::newRow("baseline") << QByteArray("<vertAlign val=\"baseline\"/>") << "vertical"
                              << QVariant(2);
}

void TestHwpxObjects::simpleRunProperties()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    BxHwpxParser parser;
    BxCharFormat format;
    // The starting values differ from what the rows expect after a change, so a property that is
    // left alone can be told from one that is set.
    format.fontSize = 11.0;
    format.color = QColor(Qt::green);
    format.bgColor = QColor(Qt::green);
    format.verticalAlign = VerticalSubscript;
    QXmlStreamReader reader("<rPr>" + children + "</rPr>");
    // The parser expects to stand on the enclosing element, not in front of it.
    reader.readNextStartElement();
    QVERIFY(parser.d_func()->parseSimpleRunProperties(reader, format));
    const QHash<QString, QVariant> values = {
        {"size", format.fontSize},        {"bold", format.bold},
        {"italic", format.italic},        {"strike", format.strikethrough},
        {"underline", format.underline},  {"color", format.color},
        {"bgColor", format.bgColor},      {"font", format.fontFamily},
        {"spacing", format.letterSpacing}, {"width", format.charWidth},
        {"vertical", format.verticalAlign}};
    // Without this check a misspelled field would give an empty variant, and the comparison would
    // not say why it failed.
    QVERIFY(values.contains(field));
    QCOMPARE(values.value(field), expected);

    // A document cut off inside the properties fails.
    QXmlStreamReader broken(QByteArray("<rPr><bold/><sz val=\"900\""));
    broken.readNextStartElement();
    BxCharFormat partial;
    // The input stops in the middle of the second tag. The call reports failure, yet bold stays
    // set, because the format is filled in place while reading; a caller must not use the format
    // unless the call succeeded.
    QVERIFY(!parser.d_func()->parseSimpleRunProperties(broken, partial));
    QVERIFY(partial.bold);
}

void TestHwpxObjects::attributeConversions()
{
    QXmlStreamReader reader(
        QByteArray("<e xmlns:hp=\"urn:x\" a=\"1\" hp:b=\"x\"/>"));
    reader.readNextStartElement();
    // The prefix of an attribute is kept, as two attributes could differ by it alone, while the
    // declaration of the namespace is no attribute and does not appear.
    QCOMPARE(attributesToText(reader.attributes()), QStringLiteral("a=1|hp:b=x"));

    const QString line = QStringLiteral("<hh:line type=\"SOLID\" width=\"0.12 mm\"/>");
    QCOMPARE(rawAttributeValue(line, "width"), QStringLiteral("0.12 mm"));
    // The name has to match as a whole: a plain search for type= would hit inside subtype= first
    // and give "A".
    QCOMPARE(rawAttributeValue(QStringLiteral("<x subtype=\"A\" type=\"B\"/>"), "type"),
             QStringLiteral("B"));
    QVERIFY(rawAttributeValue(line, "color").isEmpty());
    // Values in single quotes are not found, so the text passed in has to use double quotes.
    QVERIFY(rawAttributeValue(QStringLiteral("<x type='A'/>"), "type").isEmpty());

    // Values are held within 7200000 on both sides, which is 72000 after the division by 100. A
    // value that is no number becomes 0, since comparing it with the limits would not catch it.
    QCOMPARE(clampHwpUnit(1e9), 7200000.0);
    QCOMPARE(clampHwpUnit(-1e9), -7200000.0);
    QCOMPARE(clampHwpUnit(std::nan("")), 0.0);
    QCOMPARE(clampHwpUnit(-5), -5.0);

    // One border goes through three specs of style, width and colour, so that what a spec leaves
    // alone can be seen. An empty colour field keeps the black of the first spec; a spec with two
    // fields is ignored as a whole, so the style stays 2 and does not become 3.
    BxBorderLine border;
    parseBorderLineSpec(QStringLiteral("1|0.50|#ff000000"), border);
    QCOMPARE(border.style, 1);
    QCOMPARE(border.width, 0.5);
    QCOMPARE(border.color, QColor(Qt::black));
    parseBorderLineSpec(QStringLiteral("2|0.75|"), border);
    QCOMPARE(border.style, 2);
    QCOMPARE(border.color, QColor(Qt::black));
    parseBorderLineSpec(QStringLiteral("3|0.5"), border);
    QCOMPARE(border.style, 2);

    BxTable table;
    applyDefaultCellMargins(table, 1, 2, 3, 4);
    QCOMPARE(table.properties.defaultCellMarginLeft, 1.0);
    QCOMPARE(table.properties.defaultCellMarginRight, 2.0);
    QCOMPARE(table.properties.defaultCellMarginTop, 3.0);
    QCOMPARE(table.properties.defaultCellMarginBottom, 4.0);
    // The flag tells margins that the document states from the table's initial ones, which the
    // four numbers alone could not do.
    QVERIFY(table.properties.defaultCellMarginStated);
}

void TestHwpxObjects::floatingTablesAndTextAnchors()
{
    // The table made here meets the conditions for a block-like one: it floats, is placed from the
    // paragraph and has text above and below only. The cases that follow change one of these at a
    // time, so a failure points at one condition.
    const auto floating = [](double offset, int rows = 2) {
        auto table = std::make_unique<BxTable>(rows, rows);
        table->properties.treatAsChar = false;
        table->properties.floatVertOffset = offset;
        table->properties.floatPosRaw = QStringLiteral("treatAsChar=0|vertRelTo=PARA");
        table->properties.frameRaw = QStringLiteral("textWrap=TOP_AND_BOTTOM");
        return table;
    };
    // The limit for the vertical offset is 15 and belongs to the accepted range; 15.01 is already
    // too far from the paragraph.
    QVERIFY(isBlockLikeFloatingTable(*floating(15.0)));
    QVERIFY(!isBlockLikeFloatingTable(*floating(15.01)));
    auto asCharacter = floating(0);
    asCharacter->properties.treatAsChar = true;
    QVERIFY(!isBlockLikeFloatingTable(*asCharacter));
    auto wrapped = floating(0);
    wrapped->properties.frameRaw = QStringLiteral("textWrap=SQUARE");
    QVERIFY(!isBlockLikeFloatingTable(*wrapped));
    // A one-cell table counts only when its cell has a border.
    auto single = floating(0, 1);
    QVERIFY(!isBlockLikeFloatingTable(*single));
    single->cellAt(0, 0)->borderLeft.style = BorderSolid;
    QVERIFY(isBlockLikeFloatingTable(*single));

    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->pendingTables.push_back(floating(0));
    d->pendingTables.push_back(floating(0));
    auto boxed = std::make_unique<BxImage>();
    // A picture in a text box is anchored within that box, so it must not get a number from the
    // paragraph around it.
    boxed->inBoxOf = 1;
    d->pendingPictures.push_back(std::move(boxed));
    BxParagraph paragraph;
    d->assignTextAnchor(paragraph);
    // The paragraph and both tables get the same number, which is what ties them together later.
    // Numbers start at 1, and 0 means not anchored to text.
    QCOMPARE(paragraph.extras->textAnchor, 1);
    QCOMPARE(d->pendingTables[0]->extras->textAnchor, 1);
    QCOMPARE(d->pendingTables[1]->extras->textAnchor, 1);
    QCOMPARE(d->pendingPictures[0]->extras->textAnchor, 0);
    BxParagraph alone;
    d->pendingTables.clear();
    // With the tables gone, only the boxed picture is pending, and it does not count. The
    // paragraph gets no number, and the counter stays at 1, so no number is used up for nothing.
    d->assignTextAnchor(alone);
    QCOMPARE(alone.extras->textAnchor, 0);
    QCOMPARE(d->anchorGroupCounter, 1);

    BxImage a, b, c;
    // Positions are pairs ordered by the first number and then by the second. The order of
    // visiting is chosen so that both ends have to hold: (0, 7) comes after (2, 5) and must still
    // become the first, and (2, 1) comes last and must not replace (2, 5) as the last.
    d->anchorPositions.insert(&a, qMakePair(2, 5));
    d->anchorPositions.insert(&b, qMakePair(0, 7));
    d->anchorPositions.insert(&c, qMakePair(2, 1));
    BxCharFormat marked;
    marked.fontSize = 20;
    d->anchorFormats.insert(&b, marked);
    BxHwpxParserPrivate::AnchorSpan span;
    // This image has no entry among the positions, so it must leave the span as it is and not pull
    // its start to (0, 0).
    BxImage unanchored;
    for (const BxBlock *block : {static_cast<const BxBlock *>(&a), static_cast<const BxBlock *>(&b),
                                 static_cast<const BxBlock *>(&c),
                                 static_cast<const BxBlock *>(&unanchored)})
        d->accumulateAnchorSpan(block, span);
    QCOMPARE(*span.first, qMakePair(0, 7));
    // The format goes with the first position: when the start moves from the first image to the
    // second, the second's format with size 20 comes along.
    QCOMPARE(span.firstFormat.fontSize, 20.0);
    QCOMPARE(*span.last, qMakePair(2, 5));
}

// The tests work on the model and the reader without a text document, so a core application
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestHwpxObjects)
#include "tst_hwpxobjects.moc"
