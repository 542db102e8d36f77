// Drawing objects as the page shows them: small HWPX packages of our own,
// read with the program's reader, laid out and painted into a picture whose
// pixels are read at places worked out by hand from the fixture's numbers.

#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxshapetext_p.h"
#include "text/bxtextlayouter.h"

#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "formats/docx/docxtestutil.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <QtMath>

#include <functional>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// Every object here floats in front of the text, placed against the paper
// 100 pt from its left edge and 200 pt from its top (10000 and 20000 HWP
// units), and is 1 unit of HWP = 1/100 pt.
const QByteArray RenderingInfo =
    "<hp:flip horizontal=\"0\" vertical=\"0\"/>"
    "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>";

QByteArray placedOnPaper(int width, int height)
{
    return "<hp:sz width=\"" + QByteArray::number(width) + "\" widthRelTo=\"ABSOLUTE\" height=\""
           + QByteArray::number(height)
           + "\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" "
             "horzAlign=\"LEFT\" vertOffset=\"20000\" horzOffset=\"10000\"/>"
             "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>";
}

// A rectangle of 200 x 100 pt, white with a thin black frame, holding one
// paragraph of "HHHHHHHH" in a text box with the given alignment and
// margins (left, right, top, bottom in HWP units).
QByteArray rectangleWithText(const QByteArray &vertAlign, int left, int right, int top, int bottom)
{
    return "<hp:rect id=\"5\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"105\" ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"20000\" height=\"10000\"/>"
           "<hp:curSz width=\"0\" height=\"0\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#FFFFFF\" "
             "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
             "<hp:drawText lastWidth=\"20000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
             "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\""
           + vertAlign
           + "\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
             "hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
             "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>HHHHHHHH</hp:t></hp:run></hp:p></hp:subList>"
             "<hp:textMargin left=\""
           + QByteArray::number(left) + "\" right=\"" + QByteArray::number(right) + "\" top=\""
           + QByteArray::number(top) + "\" bottom=\"" + QByteArray::number(bottom)
           + "\"/></hp:drawText><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"20000\" y=\"0\"/>"
             "<hc:pt2 x=\"20000\" y=\"10000\"/><hc:pt3 x=\"0\" y=\"10000\"/>"
           + placedOnPaper(20000, 10000) + "</hp:rect>";
}

// A white box as rectangleWithText's, with the alignment given, whose one
// paragraph holds a green rectangle of 40 x 20 pt floating in front of its
// text 30 pt below the paragraph and 50 pt right of the box's text area.
QByteArray boxHoldingRectangle(const QByteArray &vertAlign)
{
    const QByteArray inner =
        "<hp:rect id=\"7\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
        "instid=\"107\" ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"4000\" height=\"2000\"/>"
        "<hp:curSz width=\"0\" height=\"0\"/>"
        + RenderingInfo
        + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
          "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
          "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#00FF00\" "
          "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
          "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"4000\" y=\"0\"/><hc:pt2 x=\"4000\" y=\"2000\"/>"
          "<hc:pt3 x=\"0\" y=\"2000\"/><hp:sz width=\"4000\" widthRelTo=\"ABSOLUTE\" height=\"2000\" "
          "heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" "
          "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
          "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"3000\" horzOffset=\"5000\"/>"
          "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:rect>";
    QByteArray box = rectangleWithText(vertAlign, 283, 283, 283, 283);
    box.replace("<hp:t>HHHHHHHH</hp:t>", "<hp:t>HH</hp:t>" + inner + "<hp:t>HH</hp:t>");
    return box;
}

// An arc of the given type in a box of 100 x 100 pt, filled red and drawn
// in blue 1 pt wide, whose centre is the box's top left corner and whose
// axes end at its bottom left and top right corners, as Hancom writes the
// quarter ellipse its arc tool draws.
QByteArray arc(const QByteArray &type)
{
    return "<hp:arc id=\"6\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"106\" type=\""
           + type
           + "\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"10000\" height=\"10000\"/>"
             "<hp:curSz width=\"0\" height=\"0\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#0000FF\" width=\"100\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#FF0000\" "
             "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
             "<hc:center x=\"0\" y=\"0\"/><hc:ax1 x=\"0\" y=\"10000\"/><hc:ax2 x=\"10000\" y=\"0\"/>"
           + placedOnPaper(10000, 10000) + "</hp:arc>";
}

// A closed curve in the box of arc(), filled and drawn alike, up from the
// box's bottom left corner to the middle of its top, down to its bottom
// right corner (in two segments of `type`, CURVE or LINE) and straight back.
QByteArray curve(const QByteArray &type)
{
    return "<hp:curve id=\"7\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"107\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"10000\" height=\"10000\"/>"
           "<hp:curSz width=\"0\" height=\"0\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#0000FF\" width=\"100\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#FF0000\" "
             "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
             "<hp:seg type=\"" + type + "\" x1=\"0\" y1=\"10000\" x2=\"5000\" y2=\"0\"/>"
             "<hp:seg type=\"" + type + "\" x1=\"5000\" y1=\"0\" x2=\"10000\" y2=\"10000\"/>"
             "<hp:seg type=\"LINE\" x1=\"10000\" y1=\"10000\" x2=\"0\" y2=\"10000\"/>"
           + placedOnPaper(10000, 10000) + "</hp:curve>";
}

// A polygon filled red and drawn in blue 1 pt wide, whose corners (0, 1),
// (0.5, 0) and (1, 1) of its original extent of 100 x 100 pt make a
// triangle; its box is 200 x 100 pt, twice as wide as that extent.
QByteArray polygon()
{
    return "<hp:polygon id=\"8\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"108\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"10000\" height=\"10000\"/>"
           "<hp:curSz width=\"20000\" height=\"10000\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#0000FF\" width=\"100\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#FF0000\" "
             "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
             "<hc:pt x=\"0\" y=\"10000\"/><hc:pt x=\"5000\" y=\"0\"/><hc:pt x=\"10000\" y=\"10000\"/>"
           + placedOnPaper(20000, 10000) + "</hp:polygon>";
}

// A blue line 2 pt wide in a box of 100 x 100 pt whose own extent is
// 50 x 50 pt, from (0, 12.5) to (50, 12.5) of that extent: across the box
// 25 pt below its top, from (100, 225) to (200, 225) on the page. `ends`
// are the line shape's marker attributes.
QByteArray lineWithEnds(const QByteArray &ends)
{
    return "<hp:line id=\"9\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"109\" isReverseHV=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"5000\" height=\"5000\"/>"
           "<hp:curSz width=\"10000\" height=\"10000\"/>"
           + RenderingInfo + "<hp:lineShape color=\"#0000FF\" width=\"200\" style=\"SOLID\" endCap=\"FLAT\" " + ends
           + " outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:startPt x=\"0\" y=\"1250\"/><hc:endPt x=\"5000\" y=\"1250\"/>"
           + placedOnPaper(10000, 10000) + "</hp:line>";
}

// A blue connector 2 pt wide of `type` in a box of 200 x 100 pt whose own
// extent is 100 x 50 pt: from its bottom left corner, tied to the side
// `startSide` of an object (none for -1), to its top right corner, tied to
// the side `endSide`; on the page from (100, 300) to (300, 200). `tail` is
// the marker at its end.
QByteArray connector(const QByteArray &type, int startSide, int endSide, const QByteArray &tail)
{
    const auto tie = [](int side) {
        return side < 0 ? QByteArray()
                        : " subjectIDRef=\"77\" subjectIdx=\"" + QByteArray::number(side) + "\"";
    };
    return "<hp:connectLine id=\"10\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"110\" type=\"" + type + "\"><hp:offset x=\"0\" y=\"0\"/>"
           "<hp:orgSz width=\"10000\" height=\"5000\"/><hp:curSz width=\"20000\" height=\"10000\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#0000FF\" width=\"200\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"" + tail + "\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" "
             "tailSz=\"MEDIUM_MEDIUM\" outlineStyle=\"NORMAL\" alpha=\"0\"/>"
             "<hp:startPt x=\"0\" y=\"5000\"" + tie(startSide) + "/><hp:endPt x=\"10000\" y=\"0\"" + tie(endSide) + "/>"
           + placedOnPaper(20000, 10000) + "</hp:connectLine>";
}

// A rectangle of 200 x 100 pt without a frame, filled with a linear
// gradation of `angle` degrees from white to blue, as Hancom writes it.
QByteArray gradationRectangle(int angle)
{
    return "<hp:rect id=\"11\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"111\" ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"20000\" height=\"10000\"/>"
           "<hp:curSz width=\"0\" height=\"0\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#000000\" width=\"0\" style=\"NONE\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:gradation type=\"LINEAR\" angle=\""
           + QByteArray::number(angle)
           + "\" centerX=\"50\" centerY=\"50\" step=\"255\" colorNum=\"2\" stepCenter=\"50\" alpha=\"0\">"
             "<hc:color value=\"#FFFFFF\"/><hc:color value=\"#0000FF\"/></hc:gradation></hc:fillBrush>"
             "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"20000\" y=\"0\"/><hc:pt2 x=\"20000\" y=\"10000\"/>"
             "<hc:pt3 x=\"0\" y=\"10000\"/>"
           + placedOnPaper(20000, 10000) + "</hp:rect>";
}

// gradationRectangle's rectangle filled green, with `brush` laid over the
// colour.
QByteArray pictureRectangle(const QByteArray &brush)
{
    QByteArray markup = gradationRectangle(0);
    const qsizetype from = markup.indexOf("<hc:gradation");
    const qsizetype to = markup.indexOf("</hc:gradation>") + 15;
    return markup.replace(from, to - from,
                          "<hc:winBrush faceColor=\"#00FF00\" hatchColor=\"#000000\" alpha=\"0\"/>" + brush);
}

// A picture of 40 x 20 pixels, red on its left half and blue on its right:
// 40 x 20 pt large of its own at 72 pixels an inch (2835 a metre).
QByteArray halfRedHalfBluePicture(int dotsPerMeter = 2835)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 20, 20, Qt::red);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The red rectangle of 200 x 100 pt of gradationRectangle's place, turned
// by `angle` degrees about the middle of its box (200, 250 on the page).
QByteArray turnedRectangle(int angle)
{
    QByteArray markup = gradationRectangle(0);
    const qsizetype from = markup.indexOf("<hc:gradation");
    const qsizetype to = markup.indexOf("</hc:gradation>") + 15;
    markup.replace(from, to - from, "<hc:winBrush faceColor=\"#FF0000\" hatchColor=\"#000000\" alpha=\"0\"/>");
    return markup.replace("<hp:renderingInfo>", "<hp:rotationInfo angle=\"" + QByteArray::number(angle)
                                                     + "\" centerX=\"10000\" centerY=\"5000\" rotateimage=\"1\"/>"
                                                       "<hp:renderingInfo>");
}

// The rectangle of 200 x 100 pt of gradationRectangle's place (100..300 pt
// across, 200..300 pt down), red or, unfilled, framed in black 2 pt wide,
// casting the shadow `shadow` describes (the attributes of hp:shadow).
QByteArray shadowedRectangle(const QByteArray &shadow, bool filled)
{
    QByteArray markup = gradationRectangle(0);
    const qsizetype from = markup.indexOf("<hc:gradation");
    const qsizetype to = markup.indexOf("</hc:gradation>") + 15;
    markup.replace(from, to - from,
                   filled ? QByteArray("<hc:winBrush faceColor=\"#FF0000\" hatchColor=\"#000000\" alpha=\"0\"/>")
                          : QByteArray());
    if (!filled)
        markup.replace("width=\"0\" style=\"NONE\"", "width=\"200\" style=\"SOLID\"");
    return markup.replace("</hc:fillBrush>", "</hc:fillBrush><hp:shadow " + shadow + "/>");
}

// A text-art object of 400 x 160 pt at gradationRectangle's place (100..500
// pt across, 200..360 pt down), its words "HHHHHHHH" filled blue and laid
// on the outline `textShape` names, as Hancom writes such an object.
QByteArray textArt(const QByteArray &textShape)
{
    return "<hp:textart id=\"12\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"112\" text=\"HHHHHHHH\"><hp:offset x=\"0\" y=\"0\"/>"
           "<hp:orgSz width=\"14173\" height=\"14173\"/><hp:curSz width=\"40000\" height=\"16000\"/>"
           + RenderingInfo
           + "<hp:lineShape color=\"#000000\" width=\"0\" style=\"NONE\" endCap=\"ROUND\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"0\" tailfill=\"0\" headSz=\"SMALL_SMALL\" tailSz=\"SMALL_SMALL\" "
             "outlineStyle=\"INNER\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#0000FF\" "
             "hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush>"
             "<hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/>"
             "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"14173\" y=\"0\"/><hc:pt2 x=\"14173\" y=\"14173\"/>"
             "<hc:pt3 x=\"0\" y=\"14173\"/><hp:textartPr fontName=\"Noto Sans\" fontStyle=\"REGULAR\" "
             "fontType=\"TTF\" textShape=\""
           + textShape
           + "\" lineSpacing=\"120\" charSpacing=\"100\" align=\"LEFT\"><hp:shadow type=\"NONE\" "
             "color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/></hp:textartPr>"
           + placedOnPaper(40000, 16000) + "</hp:textart>";
}

// The rectangle of rectangleWithText, at the top, holding `count`
// paragraphs of `word`.
QByteArray rectangleWithParagraphs(const QByteArray &word, int count)
{
    const QByteArray paragraph = "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" "
                                 "columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>"
                                 + word + "</hp:t></hp:run></hp:p>";
    QByteArray box = rectangleWithText("TOP", 283, 283, 283, 283);
    const qsizetype start = box.indexOf("<hp:p ");
    const qsizetype end = box.indexOf("</hp:p>") + 7;
    return box.replace(start, end - start, paragraph.repeated(count));
}

// The first page of a document, painted at 1 pixel a point.
QImage firstPageOf(const BxDocument &model)
{
    auto document = buildExtendedDocument(model);
    auto *layouter = qobject_cast<BxTextLayouter *>(document->documentLayout());
    QImage page(qCeil(layouter->pageWidth()), qCeil(layouter->pageHeight()), QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    layouter->drawPage(&painter, 0);
    painter.end();
    return page;
}

// A Word text box of 200 x 100 pt filled yellow, with no outline, holding
// one paragraph of "HHHHHHHH" in 10 pt letters; `body` is the DrawingML
// body properties (wps:bodyPr) or, for VML, the v:textbox's inset and the
// shape's text anchor.
std::optional<BxDocument> wordTextBox(bool vml, const QByteArray &body)
{
    using namespace DocxTest;
    const QByteArray text = "<w:p><w:r><w:rPr><w:sz w:val=\"20\"/></w:rPr><w:t>HHHHHHHH</w:t></w:r></w:p>";
    Package package;
    if (vml)
        package.body(p("Before.") + "<w:p><w:r><w:pict><v:shape style=\"position:absolute;width:200pt;height:100pt;"
                     + body.split('|').value(1) + "\" fillcolor=\"#FFFF00\" stroked=\"f\"><v:textbox inset=\""
                     + body.split('|').value(0) + "\"><w:txbxContent>" + text
                     + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>");
    else
        package.body(p("Before.") + "<w:p><w:r><w:drawing><wp:anchor><wp:extent cx=\"2540000\" cy=\"1270000\"/>"
                     "<a:graphic><a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:solidFill>"
                     "<a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx>"
                     "<w:txbxContent>" + text + "</w:txbxContent></wps:txbx>" + body
                     + "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>");
    return package.read();
}

// The first page of a package holding `object` in the paragraph after the
// title, painted `times` times at 1 pixel a point.
QImage firstPageOf(const QByteArray &object, int times = 1, const QMap<QString, QByteArray> &pictures = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shape.hwpx"));
    if (!packFixture(path, {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + object
                                                            + "<hp:t/></hp:run>", 1))},
                     pictures))
        return {};
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    if (!model)
        return {};
    auto document = buildExtendedDocument(*model);
    auto *layouter = qobject_cast<BxTextLayouter *>(document->documentLayout());
    QImage page(qCeil(layouter->pageWidth()), qCeil(layouter->pageHeight()), QImage::Format_ARGB32);
    for (int i = 0; i < times; ++i) {
        page.fill(Qt::white);
        QPainter painter(&page);
        layouter->drawPage(&painter, 0);
    }
    return page;
}

// A Word drawing anchored with the position given (wp:positionH and
// wp:positionV), wrapped top and bottom, on a Letter page (612 x 792 pt)
// with margins of 1 in (72 pt): a red picture of 120 x 40 pt, or a yellow
// text box of 200 x 100 pt holding "HH".
std::optional<BxDocument> alignedWordDrawing(bool picture, const QByteArray &position)
{
    using namespace DocxTest;
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rId9", "image", "media/image1.png")}));
    package.write(QStringLiteral("word/media/image1.png"), pngBytes(Qt::red));
    const QByteArray extent = picture ? "cx=\"1524000\" cy=\"508000\"" : "cx=\"2540000\" cy=\"1270000\"";
    const QByteArray graphic =
        picture ? "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                  "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture 1\"/><pic:cNvPicPr/></pic:nvPicPr>"
                  "<pic:blipFill><a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                  "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " + extent + "/></a:xfrm>"
                  "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
                : "<a:graphic><a:graphicData><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:solidFill>"
                  "<a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx>"
                  "<w:txbxContent><w:p><w:r><w:t>HH</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/>"
                  "</wps:wsp></a:graphicData></a:graphic>";
    package.body(p("Before.") + "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
                 "simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
                 "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" + position + "<wp:extent " + extent
                 + "/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapTopAndBottom/>"
                   "<wp:docPr id=\"5\" name=\"Drawing 1\"/>" + graphic + "</wp:anchor></w:drawing></w:r></w:p>"
                 + p("After.")
                 + "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                   "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>");
    return package.read();
}

// The smallest rectangle holding every pixel of the colour.
QRect boundsOf(const QImage &image, const std::function<bool(const QColor &)> &colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (colour(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

using Ink = std::function<bool(const QColor &)>;

int inkIn(const QImage &image, const QRectF &area, const Ink &ink)
{
    const QRect r = area.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += ink(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

bool isDark(const QColor &c) { return c.value() < 110; }
bool isRed(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isBlue(const QColor &c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }

} // namespace

class TestShapePainting : public QObject
{
    Q_OBJECT
private slots:
    void textStandsInsideItsShape_data();
    void textStandsInsideItsShape();
    void shapeInATextBoxStandsInIt_data();
    void shapeInATextBoxStandsInIt();
    void textBeyondTheBoxIsCutOff();
    void boxTextIsLaidOutOnce();
    void arcIsDrawnAsTheFileStatesIt_data();
    void arcIsDrawnAsTheFileStatesIt();
    void curveIsDrawnAlongItsSegments_data();
    void curveIsDrawnAlongItsSegments();
    void polygonIsDrawnThroughItsCorners_data();
    void polygonIsDrawnThroughItsCorners();
    void lineEndsCarryTheirMarkers_data();
    void lineEndsCarryTheirMarkers();
    void connectorRunsBetweenItsEnds_data();
    void connectorRunsBetweenItsEnds();
    void gradationFillsTheShape_data();
    void gradationFillsTheShape();
    void pictureFillIsLaidAsItsModeSays_data();
    void pictureFillIsLaidAsItsModeSays();
    void tinyTiledPictureCoversTheBox();
    void shadowFallsUnderTheShape_data();
    void shadowFallsUnderTheShape();
    void textArtWordsFollowTheirCurve_data();
    void textArtWordsFollowTheirCurve();
    void turnedShapeIsDrawnTurned_data();
    void turnedShapeIsDrawnTurned();
    void wordTextBoxShowsItsText_data();
    void wordTextBoxShowsItsText();
    void paragraphOfFloatingObjectsTakesOneLine_data();
    void paragraphOfFloatingObjectsTakesOneLine();
    void wordAlignmentPlacesTheDrawing_data();
    void wordAlignmentPlacesTheDrawing();
};

// The rectangle spans 100..300 pt across and 200..300 pt down. With margins
// of 283 units (2.83 pt) its text has 202.83..297.17 pt down: a line of
// 10 pt letters (at most 16 pt high with its spacing) stands at its top
// (202.83..219), around its middle (250 +- 8) or at its bottom (281..297.17).
// The frame is left out of every area looked at (x 104..290, y 204..296).
void TestShapePainting::textStandsInsideItsShape_data()
{
    QTest::addColumn<QByteArray>("vertAlign");
    QTest::addColumn<int>("left");
    QTest::addColumn<QRectF>("text");
    QTest::addColumn<QList<QRectF>>("empty");
    const QRectF left(104, 204, 34, 92);
    QTest::newRow("top") << QByteArray("TOP") << 283 << QRectF(104, 204, 80, 14)
                         << QList<QRectF>{QRectF(104, 232, 186, 64)};
    QTest::newRow("middle") << QByteArray("CENTER") << 283 << QRectF(104, 240, 80, 20)
                            << QList<QRectF>{QRectF(104, 204, 186, 28), QRectF(104, 268, 186, 28)};
    QTest::newRow("bottom") << QByteArray("BOTTOM") << 283 << QRectF(104, 280, 80, 16)
                            << QList<QRectF>{QRectF(104, 204, 186, 64)};
    // A left margin of 40 pt: the text starts at 140 pt.
    QTest::newRow("wide left margin") << QByteArray("CENTER") << 4000 << QRectF(142, 240, 60, 20)
                                      << QList<QRectF>{left};
}

void TestShapePainting::textStandsInsideItsShape()
{
    QFETCH(QByteArray, vertAlign);
    QFETCH(int, left);
    QFETCH(QRectF, text);
    QFETCH(QList<QRectF>, empty);
    const QImage page = firstPageOf(rectangleWithText(vertAlign, left, 283, 283, 283));
    QVERIFY(!page.isNull());
    QVERIFY2(inkIn(page, text, isDark) > 20, "no letters where the box's text stands");
    for (const QRectF &area : std::as_const(empty))
        QCOMPARE(inkIn(page, area, isDark), 0);
}

// The box spans 100..300 pt across and 200..300 pt down, its text area
// starts 2.83 pt in. The green rectangle (40 x 20 pt) stands 50 pt right of
// that, at 152.83..192.83 pt across. At the top it stands 30 pt below the
// text area's top: 232.83..252.83 pt down. Centred, the content it makes
// reaches 30 + 20 = 50 pt down the 94.34 pt of text area, which starts
// (94.34 - 50) / 2 = 22.17 pt lower: 255..275 pt down. The white box,
// drawn in front of what comes before it, does not hide it.
void TestShapePainting::shapeInATextBoxStandsInIt_data()
{
    QTest::addColumn<QByteArray>("vertAlign");
    QTest::addColumn<QRectF>("green");
    QTest::newRow("top") << QByteArray("TOP") << QRectF(152.83, 232.83, 40, 20);
    QTest::newRow("middle") << QByteArray("CENTER") << QRectF(152.83, 255, 40, 20);
}

void TestShapePainting::shapeInATextBoxStandsInIt()
{
    QFETCH(QByteArray, vertAlign);
    QFETCH(QRectF, green);
    const QImage page = firstPageOf(boxHoldingRectangle(vertAlign));
    QVERIFY(!page.isNull());
    const auto isGreen = [](const QColor &c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    const QRectF inside = green.adjusted(2, 2, -2, -2);
    QCOMPARE(inkIn(page, inside, isGreen), inkIn(page, inside, [](const QColor &) { return true; }));
    QCOMPARE(inkIn(page, green.translated(0, -6).adjusted(2, 0, -2, -16), isGreen), 0);
    QCOMPARE(inkIn(page, green.translated(0, 6).adjusted(2, 16, -2, 0), isGreen), 0);
}

// Twelve lines of 10 pt letters (more than 12 pt each) from the top of the
// text area, 202.83 pt down, run past the box's bottom at 300 pt: Hancom
// cuts them there. The first lines are drawn; nothing is drawn from 301 pt
// down to 350 pt, where the fifth to eighth lines would fall.
void TestShapePainting::textBeyondTheBoxIsCutOff()
{
    const QImage page = firstPageOf(rectangleWithParagraphs("HHHHHHHH", 12));
    QVERIFY(!page.isNull());
    QVERIFY2(inkIn(page, QRectF(104, 204, 80, 14), isDark) > 20, "no letters at the box's top");
    QCOMPARE(inkIn(page, QRectF(104, 301, 186, 49), isDark), 0);
}

// Painting a page again does not lay its boxes' text out again; a box
// whose text differs is laid out on its own.
void TestShapePainting::boxTextIsLaidOutOnce()
{
    const int before = shapeTextLayoutCount();
    QVERIFY(!firstPageOf(rectangleWithParagraphs("Once", 3), 5).isNull());
    QCOMPARE(shapeTextLayoutCount() - before, 1);
    QVERIFY(!firstPageOf(rectangleWithParagraphs("Once", 3), 5).isNull());
    QCOMPARE(shapeTextLayoutCount() - before, 1);
    QVERIFY(!firstPageOf(rectangleWithParagraphs("Twice", 3), 5).isNull());
    QCOMPARE(shapeTextLayoutCount() - before, 2);
}

// The box spans 100..200 pt across and 200..300 pt down; the arc's centre
// is (100, 200) and its radius 100 pt. A point (u, v) of the box stands at
// (100 + 100 u, 200 + 100 v): inside the quarter circle when u² + v² < 1,
// beyond the chord from (0, 1) to (1, 0) when u + v > 1.
void TestShapePainting::arcIsDrawnAsTheFileStatesIt_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("ink");
    // A pie takes the whole quarter, up to its centre.
    QTest::newRow("pie near its centre") << QByteArray("PIE") << QPointF(0.1, 0.1) << QStringLiteral("fill");
    QTest::newRow("pie beyond its arc") << QByteArray("PIE") << QPointF(0.9, 0.9) << QStringLiteral("none");
    // 0.9 + 0.15 > 1, 0.81 + 0.0225 < 1.
    QTest::newRow("chord between arc and chord") << QByteArray("CHORD") << QPointF(0.9, 0.15)
                                                 << QStringLiteral("fill");
    QTest::newRow("chord near the centre") << QByteArray("CHORD") << QPointF(0.1, 0.1) << QStringLiteral("none");
    // An open arc takes no fill; its line passes (cos 45°, sin 45°) and not
    // the middle of the box's top edge, where a whole ellipse in the box
    // would pass.
    QTest::newRow("open arc inside") << QByteArray("NORMAL") << QPointF(0.5, 0.5) << QStringLiteral("none");
    QTest::newRow("open arc on its line") << QByteArray("NORMAL") << QPointF(0.7071, 0.7071)
                                          << QStringLiteral("line");
    QTest::newRow("open arc off the box's top") << QByteArray("NORMAL") << QPointF(0.5, 0.01)
                                                << QStringLiteral("none");
}

void TestShapePainting::arcIsDrawnAsTheFileStatesIt()
{
    QFETCH(QByteArray, type);
    QFETCH(QPointF, at);
    QFETCH(QString, ink);
    const QImage page = firstPageOf(arc(type));
    QVERIFY(!page.isNull());
    const QRectF area(100 + 100 * at.x() - 1.5, 200 + 100 * at.y() - 1.5, 3, 3);
    const int red = inkIn(page, area, isRed);
    const int blue = inkIn(page, area, isBlue);
    if (ink == QLatin1String("fill")) {
        QVERIFY(red > 0);
    } else if (ink == QLatin1String("line")) {
        QVERIFY(blue > 0);
    } else {
        QCOMPARE(red, 0);
        QCOMPARE(blue, 0);
    }
}

// In the box of arc(), a point (u, v) stands at (100 + 100 u, 200 + 100 v).
// The straight segments make the triangle (0, 1), (0.5, 0), (1, 1); the
// ellipse in the box, which the curve was drawn as, holds the points less
// than 0.5 from (0.5, 0.5). The curved segments bulge out of the triangle:
// the first one's control points stand at (0, 1) + ((0.5, 0) - (1, 1)) / 6
// and (0.5, 0) - ((1, 1) - (0, 1)) / 6, and half way along it passes
// (0.156, 0.4375), where the triangle's side passes (0.281, 0.4375).
void TestShapePainting::curveIsDrawnAlongItsSegments_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("ink");
    QTest::newRow("triangle's corner beyond the ellipse") << QByteArray("LINE") << QPointF(0.05, 0.95)
                                                          << QStringLiteral("fill");
    QTest::newRow("ellipse beside the triangle") << QByteArray("LINE") << QPointF(0.15, 0.5) << QStringLiteral("none");
    QTest::newRow("beside the triangle's side") << QByteArray("LINE") << QPointF(0.2, 0.45) << QStringLiteral("none");
    QTest::newRow("inside the curve's bulge") << QByteArray("CURVE") << QPointF(0.2, 0.45) << QStringLiteral("fill");
    QTest::newRow("beyond the curve's bulge") << QByteArray("CURVE") << QPointF(0.1, 0.45) << QStringLiteral("none");
}

void TestShapePainting::curveIsDrawnAlongItsSegments()
{
    QFETCH(QByteArray, type);
    QFETCH(QPointF, at);
    QFETCH(QString, ink);
    const QImage page = firstPageOf(curve(type));
    QVERIFY(!page.isNull());
    const QRectF area(100 + 100 * at.x() - 1.5, 200 + 100 * at.y() - 1.5, 3, 3);
    const int red = inkIn(page, area, isRed);
    const int blue = inkIn(page, area, isBlue);
    if (ink == QLatin1String("fill")) {
        QVERIFY(red > 0);
    } else {
        QCOMPARE(red, 0);
        QCOMPARE(blue, 0);
    }
}

// In the polygon's box a point (u, v) of its extent stands at
// (100 + 200 u, 200 + 100 v). The triangle holds (0.5, 0.7); the box's
// corners stand outside it; at v = 0.9 it reaches from u = 0.05 to 0.95,
// so (0.8, 0.9), 260 pt across, is inside only when the corners are
// stretched to the box (unstretched, the triangle would end at 200 pt).
void TestShapePainting::polygonIsDrawnThroughItsCorners_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("filled");
    QTest::newRow("inside the triangle") << QPointF(0.5, 0.7) << true;
    QTest::newRow("the box's top left corner") << QPointF(0.05, 0.1) << false;
    QTest::newRow("the box's top right corner") << QPointF(0.95, 0.1) << false;
    QTest::newRow("stretched to the box") << QPointF(0.8, 0.9) << true;
}

void TestShapePainting::polygonIsDrawnThroughItsCorners()
{
    QFETCH(QPointF, at);
    QFETCH(bool, filled);
    const QImage page = firstPageOf(polygon());
    QVERIFY(!page.isNull());
    const QRectF area(100 + 200 * at.x() - 1.5, 200 + 100 * at.y() - 1.5, 3, 3);
    if (filled) {
        QVERIFY(inkIn(page, area, isRed) > 0);
    } else {
        QCOMPARE(inkIn(page, area, isRed), 0);
        QCOMPARE(inkIn(page, area, isBlue), 0);
    }
}

// The line runs at 225 pt down from 100 to 200 pt across (not from the
// box's top left corner to its bottom right, through (175, 275)). Its
// markers on a 2 pt line are 16 x 16 pt at medium size: an arrow has its
// tip on the line's end and widens to 8 pt each side 16 pt back along the
// line, so 10.5 pt in it reaches 5.25 pt off the line (a small one is 10
// pt long, its outline reaching 111 pt across); a box, a circle or a
// diamond stands round the end, reaching 8 pt along and across it.
void TestShapePainting::lineEndsCarryTheirMarkers_data()
{
    QTest::addColumn<QByteArray>("ends");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("ink");
    const QByteArray sizes = " headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\"";
    const auto head = [&](const QByteArray &style, int fill) {
        return "headStyle=\"" + style + "\" tailStyle=\"NORMAL\" headfill=\"" + QByteArray::number(fill)
               + "\" tailfill=\"1\"" + sizes;
    };
    QTest::newRow("on the line") << head("NORMAL", 1) << QPointF(175, 225) << true;
    QTest::newRow("not across its box") << head("NORMAL", 1) << QPointF(175, 275) << false;
    QTest::newRow("no marker") << head("NORMAL", 1) << QPointF(110.5, 220.5) << false;
    QTest::newRow("arrow") << head("ARROW", 1) << QPointF(110.5, 220.5) << true;
    QTest::newRow("spear") << head("SPEAR", 1) << QPointF(106.5, 222.5) << true;
    QTest::newRow("filled box") << head("FILLED_BOX", 1) << QPointF(97.5, 221.5) << true;
    QTest::newRow("box filled by its flag") << head("EMPTY_BOX", 1) << QPointF(97.5, 221.5) << true;
    QTest::newRow("empty box inside") << head("EMPTY_BOX", 0) << QPointF(97.5, 221.5) << false;
    QTest::newRow("empty box's edge") << head("EMPTY_BOX", 0) << QPointF(92.5, 221.5) << true;
    QTest::newRow("circle") << head("FILLED_CIRCLE", 1) << QPointF(97.5, 221.5) << true;
    QTest::newRow("diamond") << head("FILLED_DIAMOND", 1) << QPointF(97.5, 221.5) << true;
    QTest::newRow("arrow at the tail") << QByteArray("headStyle=\"NORMAL\" tailStyle=\"ARROW\" headfill=\"1\" "
                                                     "tailfill=\"1\"" + sizes)
                                       << QPointF(189.5, 220.5) << true;
    QTest::newRow("small arrow") << QByteArray("headStyle=\"ARROW\" tailStyle=\"NORMAL\" headfill=\"1\" "
                                               "tailfill=\"1\" headSz=\"SMALL_SMALL\" tailSz=\"SMALL_SMALL\"")
                                 << QPointF(113.5, 220.5) << false;
    QTest::newRow("medium arrow as far") << head("ARROW", 1) << QPointF(113.5, 220.5) << true;
}

void TestShapePainting::lineEndsCarryTheirMarkers()
{
    QFETCH(QByteArray, ends);
    QFETCH(QPointF, at);
    QFETCH(bool, ink);
    const QImage page = firstPageOf(lineWithEnds(ends));
    QVERIFY(!page.isNull());
    const int blue = inkIn(page, QRectF(at.x() - 0.5, at.y() - 0.5, 1, 1), isBlue);
    if (ink)
        QVERIFY(blue > 0);
    else
        QCOMPARE(blue, 0);
}

// The connector's ends stand at (100, 300) and (300, 200). An elbow one
// leaves an object's right side (1) level and reaches one's bottom (2)
// upright: along y = 300 to x = 300, then up. Leaving and reaching sides
// (1 and 3), or free ends further apart across than down, it turns twice,
// half way across (x = 200). Nothing stands on the straight way between
// the ends, through (200, 250), but for a straight connector. An arrow at
// its end, 16 pt long and wide on its 2 pt line, points up from (300, 216)
// to (300, 200): 9.5 pt below its tip it reaches 4.75 pt to each side.
void TestShapePainting::connectorRunsBetweenItsEnds_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("startSide");
    QTest::addColumn<int>("endSide");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("ink");
    const QByteArray elbow = "STROKE_NOARROW";
    QTest::newRow("elbow, first leg") << elbow << 1 << 2 << QByteArray("NORMAL") << QPointF(200, 300) << true;
    QTest::newRow("elbow, second leg") << elbow << 1 << 2 << QByteArray("NORMAL") << QPointF(300, 250) << true;
    QTest::newRow("elbow, not straight") << elbow << 1 << 2 << QByteArray("NORMAL") << QPointF(200, 250) << false;
    QTest::newRow("elbow, not the other way") << elbow << 1 << 2 << QByteArray("NORMAL") << QPointF(100, 250) << false;
    QTest::newRow("two turns, first leg") << elbow << 1 << 3 << QByteArray("NORMAL") << QPointF(150, 300) << true;
    QTest::newRow("two turns, middle") << elbow << 1 << 3 << QByteArray("NORMAL") << QPointF(200, 250) << true;
    QTest::newRow("two turns, last leg") << elbow << 1 << 3 << QByteArray("NORMAL") << QPointF(250, 200) << true;
    QTest::newRow("free ends turn half way") << elbow << -1 << -1 << QByteArray("NORMAL") << QPointF(200, 250) << true;
    QTest::newRow("straight") << QByteArray("STRAIGHT_NOARROW") << 1 << 2 << QByteArray("NORMAL")
                              << QPointF(200, 250) << true;
    QTest::newRow("straight, no elbow") << QByteArray("STRAIGHT_NOARROW") << 1 << 2 << QByteArray("NORMAL")
                                        << QPointF(200, 300) << false;
    QTest::newRow("no marker beside its end") << elbow << 1 << 2 << QByteArray("NORMAL") << QPointF(303.5, 209.5)
                                              << false;
    QTest::newRow("arrow at its end") << elbow << 1 << 2 << QByteArray("ARROW") << QPointF(303.5, 209.5) << true;
}

void TestShapePainting::connectorRunsBetweenItsEnds()
{
    QFETCH(QByteArray, type);
    QFETCH(int, startSide);
    QFETCH(int, endSide);
    QFETCH(QByteArray, tail);
    QFETCH(QPointF, at);
    QFETCH(bool, ink);
    const QImage page = firstPageOf(connector(type, startSide, endSide, tail));
    QVERIFY(!page.isNull());
    const int blue = inkIn(page, QRectF(at.x() - 1, at.y() - 1, 2, 2), isBlue);
    if (ink)
        QVERIFY(blue > 0);
    else
        QCOMPARE(blue, 0);
    // Nothing but the connector is drawn: right of the title's word (which
    // ends well before 130 pt) no ink of another colour.
    const QImage rightOfTitle = page.copy(130, 0, page.width() - 130, page.height());
    QVERIFY(boundsOf(rightOfTitle, [](const QColor &c) { return c.value() < 200 && !isBlue(c); }).isEmpty());
}

// A linear gradation whose centre (50, 50) stands in the middle runs from
// its first colour there to its second at the edges: at 0 degrees across
// the box's height (white along its middle row, blue at its top and
// bottom), at 90 degrees across its width, as Hancom's preview of such an
// ellipse shows it.
void TestShapePainting::gradationFillsTheShape_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("blue");
    QTest::newRow("level, middle") << 0 << QPointF(0.5, 0.5) << false;
    QTest::newRow("level, top") << 0 << QPointF(0.5, 0.02) << true;
    QTest::newRow("level, bottom") << 0 << QPointF(0.5, 0.98) << true;
    QTest::newRow("level, left end of the middle") << 0 << QPointF(0.02, 0.5) << false;
    QTest::newRow("upright, middle") << 90 << QPointF(0.5, 0.5) << false;
    QTest::newRow("upright, left") << 90 << QPointF(0.01, 0.5) << true;
    QTest::newRow("upright, top of the middle") << 90 << QPointF(0.5, 0.02) << false;
}

void TestShapePainting::gradationFillsTheShape()
{
    QFETCH(int, angle);
    QFETCH(QPointF, at);
    QFETCH(bool, blue);
    const QImage page = firstPageOf(gradationRectangle(angle));
    QVERIFY(!page.isNull());
    const QColor c = page.pixelColor(int(100 + 200 * at.x()), int(200 + 100 * at.y()));
    if (blue)
        QVERIFY2(c.blue() > 200 && c.red() < 60 && c.green() < 60, qPrintable(c.name()));
    else
        QVERIFY2(c.red() > 200 && c.green() > 200 && c.blue() > 200, qPrintable(c.name()));
}

// The rectangle spans 100..300 pt across and 200..300 pt down, filled green
// with the 40 x 20 pt picture laid over it: stretched over the whole box
// (TOTAL), once at its own size in the middle (180..220 x 240..260 pt: red
// left of 200) or at the top left corner (100..140 x 200..220: red left of
// 120), repeated at its own size over the box (TILE: red at 140..160 of the
// second tile) or along its top edge only (TILE_HORZ_TOP); the green shows
// where no picture lies.
void TestShapePainting::pictureFillIsLaidAsItsModeSays_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QList<QPointF>>("red");
    QTest::addColumn<QList<QPointF>>("blue");
    QTest::addColumn<QList<QPointF>>("green");
    QTest::newRow("stretched over the box")
        << QByteArray("TOTAL") << QList<QPointF>{{150, 250}, {105, 205}} << QList<QPointF>{{250, 250}, {295, 295}}
        << QList<QPointF>{};
    QTest::newRow("once in the middle")
        << QByteArray("CENTER") << QList<QPointF>{{190, 250}} << QList<QPointF>{{210, 250}}
        << QList<QPointF>{{150, 250}, {250, 250}, {205, 230}, {110, 210}};
    QTest::newRow("once at the top left")
        << QByteArray("LEFT_TOP") << QList<QPointF>{{110, 210}} << QList<QPointF>{{130, 210}}
        << QList<QPointF>{{150, 210}, {110, 230}, {200, 250}};
    QTest::newRow("tiled over the box")
        << QByteArray("TILE") << QList<QPointF>{{110, 210}, {150, 210}, {110, 290}} << QList<QPointF>{{170, 290}}
        << QList<QPointF>{};
    QTest::newRow("tiled along the top")
        << QByteArray("TILE_HORZ_TOP") << QList<QPointF>{{110, 210}, {270, 210}} << QList<QPointF>{{130, 210}}
        << QList<QPointF>{{110, 230}, {150, 290}};
}

void TestShapePainting::pictureFillIsLaidAsItsModeSays()
{
    QFETCH(QByteArray, mode);
    QFETCH(QList<QPointF>, red);
    QFETCH(QList<QPointF>, blue);
    QFETCH(QList<QPointF>, green);
    const QByteArray brush = "<hc:imgBrush mode=\"" + mode
                             + "\"><hc:img binaryItemIDRef=\"image1\" bright=\"0\" contrast=\"0\" "
                               "effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush>";
    const QImage page = firstPageOf(pictureRectangle(brush), 1, {{QStringLiteral("image1"), halfRedHalfBluePicture()}});
    QVERIFY(!page.isNull());
    auto check = [&](const QList<QPointF> &points, QRgb expected) {
        for (const QPointF &at : points) {
            const QColor c = page.pixelColor(at.toPoint());
            const QColor e = QColor::fromRgb(expected);
            QVERIFY2(qAbs(c.red() - e.red()) < 40 && qAbs(c.green() - e.green()) < 40 && qAbs(c.blue() - e.blue()) < 40,
                     qPrintable(QStringLiteral("%1 at %2,%3 where %4 lies").arg(c.name()).arg(at.x()).arg(at.y()).arg(e.name())));
        }
    };
    check(red, qRgb(255, 0, 0));
    check(blue, qRgb(0, 0, 255));
    check(green, qRgb(0, 255, 0));
}

// At 14,400 pixels an inch the picture is 0.2 x 0.1 pt: tiled, its tiles
// (thousands across the 200 x 100 pt box) cover the box in red and blue,
// nowhere leaving the green fill colour under them.
void TestShapePainting::tinyTiledPictureCoversTheBox()
{
    const QByteArray brush = "<hc:imgBrush mode=\"TILE\"><hc:img binaryItemIDRef=\"image1\" bright=\"0\" "
                             "contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush>";
    const QImage page = firstPageOf(pictureRectangle(brush), 1, {{QStringLiteral("image1"), halfRedHalfBluePicture(567000)}});
    QVERIFY(!page.isNull());
    for (int y = 205; y < 296; y += 15) {
        for (int x = 105; x < 296; x += 19) {
            const QColor c = page.pixelColor(x, y);
            QVERIFY2(c.green() < 60 && c.red() + c.blue() > 200,
                     qPrintable(QStringLiteral("%1 at %2,%3 where the tiles lie").arg(c.name()).arg(x).arg(y)));
        }
    }
}

// Turned by 90 degrees about its middle the rectangle stands upright,
// 150..250 pt across and 150..350 pt down; by 0 it stays 100..300 across
// and 200..300 down. Turned by 45 degrees clockwise its top left corner
// (-100, -50 from the middle) rises to (-35.4, -106.1): (165, 150) is
// inside it, and the box's own top left corner (102, 202) outside.
void TestShapePainting::turnedShapeIsDrawnTurned_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("red");
    QTest::newRow("upright, above the box") << 90 << QPointF(200, 160) << true;
    QTest::newRow("upright, below the box") << 90 << QPointF(200, 340) << true;
    QTest::newRow("upright, the box's left end") << 90 << QPointF(110, 250) << false;
    QTest::newRow("not turned, the box's left end") << 0 << QPointF(110, 250) << true;
    QTest::newRow("not turned, above the box") << 0 << QPointF(200, 160) << false;
    QTest::newRow("half way, its top corner") << 45 << QPointF(165, 150) << true;
    QTest::newRow("half way, the box's top left corner") << 45 << QPointF(102, 202) << false;
}

void TestShapePainting::turnedShapeIsDrawnTurned()
{
    QFETCH(int, angle);
    QFETCH(QPointF, at);
    QFETCH(bool, red);
    const QImage page = firstPageOf(turnedRectangle(angle));
    QVERIFY(!page.isNull());
    const int ink = inkIn(page, QRectF(at.x() - 1, at.y() - 1, 2, 2), isRed);
    if (red)
        QVERIFY(ink > 0);
    else
        QCOMPARE(ink, 0);
}

// The shadow is the object's outline again in the shadow's colour, under the
// object and shifted towards the corner its type names by its offsets (HWP
// units, 1000 = 10 pt), with alpha its transparency out of 255; a shadow
// that states no distance stands 2 mm (5.67 pt) off each way, as Hancom's
// previews of such objects show it. The rectangle spans 100..300 x
// 200..300 pt; `at` is a point on the page and `color` what it shows there.
void TestShapePainting::shadowFallsUnderTheShape_data()
{
    QTest::addColumn<QByteArray>("shadow");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");
    const QByteArray rightBottom = "type=\"PARELLEL_RIGHTBOTTOM\" color=\"#0000FF\" offsetX=\"1000\" "
                                   "offsetY=\"1000\" alpha=\"0\"";
    const QByteArray leftTop = "type=\"PARELLEL_LEFTTOP\" color=\"#0000FF\" offsetX=\"1000\" offsetY=\"1000\" "
                               "alpha=\"0\"";
    const QByteArray noDistance = "type=\"PARELLEL_RIGHTTOP\" color=\"#0000FF\" offsetX=\"0\" offsetY=\"0\" "
                                  "alpha=\"0\"";
    const QByteArray halfClear = "type=\"PARELLEL_RIGHTBOTTOM\" color=\"#0000FF\" offsetX=\"1000\" "
                                 "offsetY=\"1000\" alpha=\"128\"";
    const QByteArray none = "type=\"NONE\" color=\"#0000FF\" offsetX=\"1000\" offsetY=\"1000\" alpha=\"0\"";
    QTest::newRow("right bottom, beyond the corner") << rightBottom << true << QPoint(305, 305) << QColor(0, 0, 255);
    QTest::newRow("right bottom, under the shape") << rightBottom << true << QPoint(250, 250) << QColor(255, 0, 0);
    QTest::newRow("right bottom, above its top") << rightBottom << true << QPoint(305, 205) << QColor(255, 255, 255);
    QTest::newRow("left top, beyond the corner") << leftTop << true << QPoint(95, 195) << QColor(0, 0, 255);
    QTest::newRow("left top, right bottom stays white") << leftTop << true << QPoint(305, 305)
                                                        << QColor(255, 255, 255);
    QTest::newRow("no distance, 2 mm right and up") << noDistance << true << QPoint(303, 196) << QColor(0, 0, 255);
    QTest::newRow("no distance, not 3 mm") << noDistance << true << QPoint(307, 196) << QColor(255, 255, 255);
    QTest::newRow("half transparent") << halfClear << true << QPoint(305, 305) << QColor(127, 127, 255);
    QTest::newRow("type none") << none << true << QPoint(305, 305) << QColor(255, 255, 255);
    QTest::newRow("unfilled: its frame") << rightBottom << false << QPoint(310, 250) << QColor(0, 0, 255);
    QTest::newRow("unfilled: hollow") << rightBottom << false << QPoint(305, 305) << QColor(255, 255, 255);
}

void TestShapePainting::shadowFallsUnderTheShape()
{
    QFETCH(QByteArray, shadow);
    QFETCH(bool, filled);
    QFETCH(QPoint, at);
    QFETCH(QColor, color);
    const QImage page = firstPageOf(shadowedRectangle(shadow, filled));
    QVERIFY(!page.isNull());
    const QColor c = page.pixelColor(at);
    const auto near = [](int a, int b) { return qAbs(a - b) <= 12; };
    QVERIFY2(near(c.red(), color.red()) && near(c.green(), color.green()) && near(c.blue(), color.blue()),
             qPrintable(c.name() + QStringLiteral(" where %1 is expected").arg(color.name())));
}

// Text art's words take the outline its shape names. A plain RECTANGLE
// stretches them over the whole box, so that the first letter's stem runs
// down its left edge from top to bottom. The thin curves lay them on a thin
// band along a quarter of an ellipse, as Hancom's picture of a
// THIN_CURVE_DOWN1 object shows it: rising from the bottom left, steep at
// first, to run level along the top right, leaving the box's top left and
// bottom right corners empty; DOWN2 falls from the top left to the bottom
// right, UP1 hangs from the top left down to the bottom right, UP2 runs
// along the bottom left and climbs to the top right. `ink` and `empty` are
// corners of the box as fractions of its size (400 x 160 pt at 100, 200).
void TestShapePainting::textArtWordsFollowTheirCurve_data()
{
    QTest::addColumn<QByteArray>("shape");
    QTest::addColumn<QList<QRectF>>("ink");
    QTest::addColumn<QList<QRectF>>("empty");
    const QRectF topLeft(0, 0, 0.25, 0.3);
    const QRectF topRight(0.75, 0, 0.25, 0.3);
    const QRectF bottomLeft(0, 0.7, 0.25, 0.3);
    const QRectF bottomRight(0.75, 0.7, 0.25, 0.3);
    const QRectF steepBottomLeft(0, 0.75, 0.1, 0.25);
    const QRectF steepTopLeft(0, 0, 0.1, 0.25);
    const QRectF steepBottomRight(0.9, 0.75, 0.1, 0.25);
    const QRectF steepTopRight(0.9, 0, 0.1, 0.25);
    QTest::newRow("rectangle") << QByteArray("RECTANGLE")
                               << QList<QRectF>{QRectF(0, 0, 0.03, 0.2), QRectF(0, 0.8, 0.03, 0.2), topRight,
                                                bottomRight}
                               << QList<QRectF>{};
    QTest::newRow("thin curve down 1") << QByteArray("THIN_CURVE_DOWN1")
                                       << QList<QRectF>{steepBottomLeft, steepTopRight}
                                       << QList<QRectF>{topLeft, bottomRight};
    QTest::newRow("thin curve down 2") << QByteArray("THIN_CURVE_DOWN2")
                                       << QList<QRectF>{steepTopLeft, steepBottomRight}
                                       << QList<QRectF>{topRight, bottomLeft};
    QTest::newRow("thin curve up 1") << QByteArray("THIN_CURVE_UP1")
                                     << QList<QRectF>{steepTopLeft, steepBottomRight}
                                     << QList<QRectF>{bottomLeft, topRight};
    QTest::newRow("thin curve up 2") << QByteArray("THIN_CURVE_UP2")
                                     << QList<QRectF>{steepBottomLeft, steepTopRight}
                                     << QList<QRectF>{topLeft, bottomRight};
}

void TestShapePainting::textArtWordsFollowTheirCurve()
{
    QFETCH(QByteArray, shape);
    QFETCH(QList<QRectF>, ink);
    QFETCH(QList<QRectF>, empty);
    const QImage page = firstPageOf(textArt(shape));
    QVERIFY(!page.isNull());
    const auto blueIn = [&](const QRectF &f) {
        return inkIn(page, QRectF(100 + 400 * f.x(), 200 + 160 * f.y(), 400 * f.width(), 160 * f.height()), isBlue);
    };
    // All the words stand inside the box.
    QCOMPARE(inkIn(page, QRectF(0, 0, page.width(), 198), isBlue), 0);
    QCOMPARE(inkIn(page, QRectF(0, 362, page.width(), page.height() - 362), isBlue), 0);
    for (const QRectF &f : ink)
        QVERIFY2(blueIn(f) > 0, qPrintable(QStringLiteral("no words at %1, %2").arg(f.x()).arg(f.y())));
    for (const QRectF &f : empty)
        QVERIFY2(blueIn(f) == 0, qPrintable(QStringLiteral("words at %1, %2").arg(f.x()).arg(f.y())));
}

// The yellow box is 200 x 100 pt wherever it stands. Its letters (10 pt,
// at most 16 pt with their line) start at the left inset and stand at the
// top (below the top inset), the middle (50 +- 8 pt down) or the bottom
// (above the bottom inset), as the box's body says. Insets in EMU: 254000
// is 20 pt, 127000 is 10 pt; VML's are lengths.
void TestShapePainting::wordTextBoxShowsItsText_data()
{
    QTest::addColumn<bool>("vml");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qreal>("left");   // where the letters start, from the box's left edge
    QTest::addColumn<QRectF>("text");  // where they stand, from the box's top left corner
    QTest::addColumn<QRectF>("empty"); // where nothing is drawn
    QTest::newRow("top, stated insets")
        << false << QByteArray("<wps:bodyPr lIns=\"254000\" tIns=\"127000\" rIns=\"0\" bIns=\"0\" anchor=\"t\"/>")
        << 20.0 << QRectF(20, 10, 60, 16) << QRectF(4, 30, 190, 66);
    QTest::newRow("middle") << false << QByteArray("<wps:bodyPr lIns=\"254000\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"ctr\"/>")
                            << 20.0 << QRectF(20, 40, 60, 20) << QRectF(4, 4, 190, 30);
    QTest::newRow("bottom") << false << QByteArray("<wps:bodyPr lIns=\"254000\" tIns=\"0\" rIns=\"0\" bIns=\"127000\" anchor=\"b\"/>")
                            << 20.0 << QRectF(20, 72, 60, 18) << QRectF(4, 4, 190, 60);
    // No insets stated: 0.1 in (7.2 pt) at the sides, 0.05 in at the top.
    QTest::newRow("default insets") << false << QByteArray("<wps:bodyPr/>") << 7.2 << QRectF(7.2, 3.6, 60, 16)
                                    << QRectF(4, 30, 190, 66);
    QTest::newRow("vml bottom") << true << QByteArray("20pt,0,0,10pt|v-text-anchor:bottom") << 20.0
                                << QRectF(20, 72, 60, 18) << QRectF(4, 4, 190, 60);
    QTest::newRow("vml default inset") << true << QByteArray("|") << 7.2 << QRectF(7.2, 3.6, 60, 16)
                                       << QRectF(4, 30, 190, 66);
}

void TestShapePainting::wordTextBoxShowsItsText()
{
    QFETCH(bool, vml);
    QFETCH(QByteArray, body);
    QFETCH(qreal, left);
    QFETCH(QRectF, text);
    QFETCH(QRectF, empty);
    const std::optional<BxDocument> model = wordTextBox(vml, body);
    QVERIFY(model);
    const QImage page = firstPageOf(*model);
    QVERIFY(!page.isNull());
    const auto isYellow = [](const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; };
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (isYellow(page.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(qAbs(box.width() - 200) <= 2 && qAbs(box.height() - 100) <= 2);
    const QPointF corner = box.topLeft();
    QVERIFY2(inkIn(page, text.translated(corner), isDark) > 20, "no letters where the box's text stands");
    QCOMPARE(inkIn(page, empty.translated(corner), isDark), 0);
    // Nothing left of the inset; the first letter right after it.
    QCOMPARE(inkIn(page, QRectF(corner.x() + 1, corner.y() + 1, left - 2, 98), isDark), 0);
    QVERIFY(inkIn(page, QRectF(corner.x() + left, corner.y(), 10, 100), isDark) > 0);
}

void TestShapePainting::paragraphOfFloatingObjectsTakesOneLine_data()
{
    QTest::addColumn<QByteArray>("objects");
    QTest::newRow("two arcs") << arc("NORMAL") + arc("PIE");
    QTest::newRow("three arcs") << arc("NORMAL") + arc("PIE") + arc("CHORD");
    QTest::newRow("a box with text and two arcs")
        << rectangleWithText("TOP", 283, 283, 283, 283) + arc("NORMAL") + arc("PIE");
}

// A paragraph that holds only objects floating in front of the text, and no
// words, takes one line in the page however many objects it holds, as it
// does with one: the paragraph after it stands where it stands after a
// paragraph of one such object.
void TestShapePainting::paragraphOfFloatingObjectsTakesOneLine()
{
    QFETCH(QByteArray, objects);
    const auto afterTop = [](const QByteArray &held) -> qreal {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("objects.hwpx"));
        const QByteArray body = fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Before</hp:t></hp:run>", 1)
                                + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + held + "<hp:t/></hp:run>", 2)
                                + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3);
        if (!packFixture(path, {fixtureSection(body)}))
            return -1;
        std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
        if (!model)
            return -1;
        auto document = buildExtendedDocument(*model);
        auto *layouter = qobject_cast<BxTextLayouter *>(document->documentLayout());
        const QTextBlock after = document->find(QStringLiteral("After")).block();
        return after.isValid() ? layouter->blockBoundingRect(after).top() : -1;
    };
    const qreal one = afterTop(arc("NORMAL"));
    QVERIFY(one > 0);
    QCOMPARE(afterTop(objects), one);
}

// wp:align places a drawing in the frame its relativeFrom names (ECMA-376
// 20.4.2.10, 20.4.2.11, 20.4.3.1): on the Letter page of alignedWordDrawing
// the page is 612 x 792 pt, the column and margin area 72..540 across and
// 72..720 down, the top margin 0..72 down. The first page is odd: inside is
// its left. The picture is 120 x 40 pt, the text box 200 x 100 pt; where
// one axis is not aligned it stands at its offset 0 from the column (72)
// or below the paragraph "Before." (at 72 pt plus its line).
void TestShapePainting::wordAlignmentPlacesTheDrawing_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top"); // -1: not checked
    const QByteArray columnZero = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>";
    const QByteArray belowParagraph =
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>";
    const auto h = [](const char *from, const char *align) {
        return QByteArray("<wp:positionH relativeFrom=\"") + from + "\"><wp:align>" + align + "</wp:align></wp:positionH>";
    };
    const auto v = [](const char *from, const char *align) {
        return QByteArray("<wp:positionV relativeFrom=\"") + from + "\"><wp:align>" + align + "</wp:align></wp:positionV>";
    };
    // 72 + (468 - 120) / 2
    QTest::newRow("picture, centred in the column") << true << h("column", "center") + belowParagraph << 246 << -1;
    // 612 - 120
    QTest::newRow("picture, right of the page") << true << h("page", "right") + belowParagraph << 492 << -1;
    // 72 + 468 - 120
    QTest::newRow("picture, outside the margin") << true << h("margin", "outside") + belowParagraph << 420 << -1;
    // A guard: the first page's inside is the margin's left, where an
    // unplaced picture stands too.
    QTest::newRow("picture, inside the margin") << true << h("margin", "inside") + belowParagraph << 72 << -1;
    // 792 - 40
    QTest::newRow("picture, bottom of the page") << true << columnZero + v("page", "bottom") << 72 << 752;
    // 72 + (648 - 40) / 2
    QTest::newRow("picture, centred in the margins") << true << columnZero + v("margin", "center") << 72 << 376;
    // (72 - 40) / 2
    QTest::newRow("picture, centred in the top margin") << true << columnZero + v("topMargin", "center") << 72 << 16;
    // 72 + (468 - 200) / 2
    QTest::newRow("text box, centred in the column") << false << h("column", "center") + belowParagraph << 206 << -1;
    // 612 - 200, 792 - 100
    QTest::newRow("text box, page's bottom right") << false << h("page", "right") + v("page", "bottom") << 412 << 692;
    // 72 + (648 - 100) / 2
    QTest::newRow("text box, centred in the margins") << false << columnZero + v("margin", "center") << 72 << 346;
}

void TestShapePainting::wordAlignmentPlacesTheDrawing()
{
    QFETCH(bool, picture);
    QFETCH(QByteArray, position);
    QFETCH(int, left);
    QFETCH(int, top);
    const std::optional<BxDocument> model = alignedWordDrawing(picture, position);
    QVERIFY(model);
    const QImage page = firstPageOf(*model);
    QCOMPARE(page.size(), QSize(612, 792));
    const auto isYellow = [](const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; };
    const QRect drawn = boundsOf(page, picture ? Ink(isRed) : Ink(isYellow));
    QVERIFY2(!drawn.isEmpty(), "the drawing is not on the first page");
    QVERIFY2(qAbs(drawn.width() - (picture ? 120 : 200)) <= 1, qPrintable(QString::number(drawn.width())));
    QVERIFY2(qAbs(drawn.left() - left) <= 1, qPrintable(QStringLiteral("left at %1").arg(drawn.left())));
    if (top >= 0)
        QVERIFY2(qAbs(drawn.top() - top) <= 1, qPrintable(QStringLiteral("top at %1").arg(drawn.top())));
}

QTEST_MAIN(TestShapePainting)
#include "tst_bxshapepainting.moc"
