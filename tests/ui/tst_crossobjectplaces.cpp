// An object that stands among a paragraph's words (a picture, a rectangle,
// an ellipse, a line) keeps its place among them and its kind when the
// document is saved in another format: the saved paragraph holds the same
// words before it and after it, and the object is set in the line when the
// source had it so. Each source is a small document of our own making,
// opened in the editor and saved as each other format through the view
// model, as a user saves.

#include "bxviewmodeltestfiles.h"
#include "bxcorpus.h"
#include "bxcorpuseditor.h"
#include "bxhwpxfixture.h"
#include "bxobjectplaces.h"
#include "bxpng.h"
#include "bxzipparts.h"

#include "doc/bxconnector.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using brixo::Ui::BxEditorViewModel;
using namespace BxHwpxFixture;

namespace {

// The attributes every drawing object of Hancom's carries before its own
// children, for an object of 30 x 20 pt set as a character (treatAsChar
// "1") or floating 40 pt right of and 10 pt below its paragraph's start.
QByteArray hwpxObjectHead(const QByteArray &element, bool inLine, const QByteArray &wrap)
{
    return "<hp:" + element
           + " id=\"21\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\""
           + (!wrap.isEmpty() ? wrap : QByteArray(inLine ? "TOP_AND_BOTTOM" : "IN_FRONT_OF_TEXT"))
           + "\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
             "instid=\"121\"";
}

QByteArray hwpxObjectTail(bool inLine)
{
    return "<hp:sz width=\"3000\" widthRelTo=\"ABSOLUTE\" height=\"2000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\""
           + QByteArray(inLine ? "1" : "0")
           + "\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
             "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\""
           + (inLine ? "0" : "1000") + "\" horzOffset=\"" + (inLine ? "0" : "4000")
           + "\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>";
}

QByteArray hwpxShapeCommon()
{
    return "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"3000\" height=\"2000\"/>"
           "<hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
           "<hp:rotationInfo angle=\"0\" centerX=\"1500\" centerY=\"1000\" rotateimage=\"1\"/>"
           "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
           "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
           "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
           "outlineStyle=\"NORMAL\" alpha=\"0\"/>";
}

const QByteArray HwpxFill = "<hc:fillBrush><hc:winBrush faceColor=\"#86AFDC\" hatchColor=\"#D8D8D8\" alpha=\"0\"/>"
                            "</hc:fillBrush><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" "
                            "alpha=\"0\"/>";

// The text box of a drawing object, holding the one word "Inside".
const QByteArray HwpxDrawText =
    "<hp:drawText lastWidth=\"3000\" name=\"\" editable=\"0\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
    "lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
    "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
    "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>Inside</hp:t></hp:run></hp:p>"
    "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";

// A drawing object as Hancom writes one: "rect", "ellipse", "line",
// "polygon", or "rect text" and "ellipse text" for one holding a text box,
// with the text wrapping around it as `wrap` says (by default above and
// below one set in the line, none around a floating one).
QByteArray hwpxShape(const QByteArray &kind, bool inLine, const QByteArray &wrap = {})
{
    QByteArray body;
    if (kind.endsWith(" text")) {
        const QByteArray element = kind.left(kind.indexOf(' '));
        const QByteArray shape = hwpxShape(element, inLine, wrap);
        const qsizetype at = shape.indexOf("<hc:pt0") >= 0 ? shape.indexOf("<hc:pt0") : shape.indexOf("<hc:center");
        return shape.left(at) + HwpxDrawText + shape.mid(at);
    }
    if (kind == "rect") {
        body = hwpxObjectHead("rect", inLine, wrap) + " ratio=\"0\">" + hwpxShapeCommon() + HwpxFill
               + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"3000\" y=\"0\"/><hc:pt2 x=\"3000\" y=\"2000\"/>"
                 "<hc:pt3 x=\"0\" y=\"2000\"/>";
    } else if (kind == "ellipse") {
        body = hwpxObjectHead("ellipse", inLine, wrap)
               + " intervalDirty=\"0\" hasArcPr=\"0\" arcType=\"NORMAL\">" + hwpxShapeCommon() + HwpxFill
               + "<hc:center x=\"1500\" y=\"1000\"/><hc:ax1 x=\"3000\" y=\"1000\"/><hc:ax2 x=\"1500\" y=\"0\"/>"
                 "<hc:start1 x=\"0\" y=\"0\"/><hc:end1 x=\"0\" y=\"0\"/><hc:start2 x=\"0\" y=\"0\"/>"
                 "<hc:end2 x=\"0\" y=\"0\"/>";
    } else if (kind == "arc" || kind == "pie" || kind == "chord") {
        // A quarter of an ellipse filling the box, as Hancom draws one: its
        // centre at a corner, its axis points at the two corners beside it.
        // The arc runs from the bottom left corner's right to above it, the
        // pie from below the top left corner to its right, the chord from
        // the top right corner's left to below it.
        const QByteArray points = kind == "arc" ? "<hc:center x=\"0\" y=\"2000\"/><hc:ax1 x=\"3000\" y=\"2000\"/>"
                                                  "<hc:ax2 x=\"0\" y=\"0\"/>"
                                  : kind == "pie" ? "<hc:center x=\"0\" y=\"0\"/><hc:ax1 x=\"0\" y=\"2000\"/>"
                                                    "<hc:ax2 x=\"3000\" y=\"0\"/>"
                                                  : "<hc:center x=\"3000\" y=\"0\"/><hc:ax1 x=\"0\" y=\"0\"/>"
                                                    "<hc:ax2 x=\"3000\" y=\"2000\"/>";
        const QByteArray type = kind == "arc" ? "NORMAL" : kind == "pie" ? "PIE" : "CHORD";
        body = hwpxObjectHead("arc", inLine, wrap) + " type=\"" + type + "\">" + hwpxShapeCommon() + HwpxFill + points;
        return body + hwpxObjectTail(inLine) + "</hp:arc>";
    } else if (kind == "curve") {
        // Up from the bottom left corner to the top's middle and down to
        // the bottom right corner in two curved segments, then straight
        // back.
        body = hwpxObjectHead("curve", inLine, wrap) + '>' + hwpxShapeCommon() + HwpxFill
               + "<hp:seg type=\"CURVE\" x1=\"0\" y1=\"2000\" x2=\"1500\" y2=\"0\"/>"
                 "<hp:seg type=\"CURVE\" x1=\"1500\" y1=\"0\" x2=\"3000\" y2=\"2000\"/>"
                 "<hp:seg type=\"LINE\" x1=\"3000\" y1=\"2000\" x2=\"0\" y2=\"2000\"/>";
    } else if (kind == "polygon") {
        // A triangle: bottom left, top middle, bottom right of its box.
        body = hwpxObjectHead("polygon", inLine, wrap) + '>' + hwpxShapeCommon() + HwpxFill
               + "<hc:pt x=\"0\" y=\"2000\"/><hc:pt x=\"1500\" y=\"0\"/><hc:pt x=\"3000\" y=\"2000\"/>";
    } else {
        body = hwpxObjectHead("line", inLine, wrap) + " isReverseHV=\"0\">" + hwpxShapeCommon()
               + "<hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/>"
                 "<hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"3000\" y=\"2000\"/>";
    }
    return body + hwpxObjectTail(inLine) + "</hp:" + kind + '>';
}

// A connector line as Hancom writes one, of `type` ("STRAIGHT_NOARROW",
// "STROKE_NOARROW", "ARC_NOARROW"), in a box of 30 x 20 pt floating 40 pt
// right of and 10 pt below its paragraph's start, running from `start` to
// `end` in that box (HWP units, a hundredth of a point).
QByteArray hwpxConnector(const QByteArray &type, QPoint start, QPoint end)
{
    const auto point = [](const char *name, QPoint p) {
        return "<hp:" + QByteArray(name) + " x=\"" + QByteArray::number(p.x()) + "\" y=\"" + QByteArray::number(p.y())
               + "\" subjectIDRef=\"0\" subjectIdx=\"0\"/>";
    };
    return hwpxObjectHead("connectLine", false, {}) + " type=\"" + type + "\">" + hwpxShapeCommon()
           + "<hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/>"
           + point("startPt", start) + point("endPt", end) + hwpxObjectTail(false) + "</hp:connectLine>";
}

// A member of a container, as Hancom writes one: a "rect", "ellipse" or
// "pie" of 30 x 20 pt whose transform moves it `at` (HWP units) into the
// container, stretched by its scaling matrix `scale` (its current size
// says so too); it has no place of its own.
QByteArray hwpxGroupMember(const QByteArray &kind, QPoint at, QPointF scale = {1, 1})
{
    QByteArray shape = hwpxShape(kind, false);
    shape.truncate(shape.indexOf("<hp:sz "));
    shape.replace("groupLevel=\"0\"", "groupLevel=\"1\"");
    shape.replace("<hp:offset x=\"0\" y=\"0\"/>",
                  "<hp:offset x=\"" + QByteArray::number(at.x()) + "\" y=\"" + QByteArray::number(at.y()) + "\"/>");
    shape.replace("<hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>",
                  "<hc:transMatrix e1=\"1\" e2=\"0\" e3=\"" + QByteArray::number(at.x())
                      + "\" e4=\"0\" e5=\"1\" e6=\"" + QByteArray::number(at.y()) + "\"/>");
    if (scale != QPointF(1, 1)) {
        shape.replace("<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>",
                      "<hc:scaMatrix e1=\"" + QByteArray::number(scale.x()) + "\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\""
                          + QByteArray::number(scale.y()) + "\" e6=\"0\"/>");
        shape.replace("<hp:curSz width=\"0\" height=\"0\"/>",
                      "<hp:curSz width=\"" + QByteArray::number(qRound(3000 * scale.x())) + "\" height=\""
                          + QByteArray::number(qRound(2000 * scale.y())) + "\"/>");
    }
    const bool arc = kind == "arc" || kind == "pie" || kind == "chord";
    return shape + "</hp:" + (arc ? QByteArray("arc") : kind) + '>';
}

// A picture member of a container, as Hancom writes one: the binary item
// "pic1" shown 30 x 20 pt, moved `at` (HWP units) into the container.
QByteArray hwpxGroupPicture(QPoint at)
{
    const QByteArray x = QByteArray::number(at.x());
    const QByteArray y = QByteArray::number(at.y());
    // Each picture its own id: 22 for the first at the corner.
    const int id = 22 + (at.x() + at.y()) / 1000;
    return "<hp:pic id=\"" + QByteArray::number(id)
           + "\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" "
             "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\""
           + QByteArray::number(100 + id)
           + "\" reverse=\"0\"><hp:offset x=\""
           + x + "\" y=\"" + y
           + "\"/><hp:orgSz width=\"3000\" height=\"2000\"/><hp:curSz width=\"0\" height=\"0\"/>"
             "<hp:flip horizontal=\"0\" vertical=\"0\"/><hp:rotationInfo angle=\"0\" centerX=\"1500\" "
             "centerY=\"1000\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
           + x + "\" e4=\"0\" e5=\"1\" e6=\"" + y
           + "\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
             "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
             "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"3000\" y=\"0\"/><hc:pt2 x=\"3000\" y=\"2000\"/>"
             "<hc:pt3 x=\"0\" y=\"2000\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"3000\" top=\"0\" "
             "bottom=\"2000\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:imgDim dimwidth=\"3000\" dimheight=\"2000\"/><hc:img binaryItemIDRef=\"pic1\" bright=\"0\" "
             "contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/><hp:effects/></hp:pic>";
}

// A container of 60 x 30 pt floating 40 pt right of and 10 pt below its
// paragraph's start, holding `members`: by default a rectangle at its top
// left corner and an ellipse 30 pt right of and 10 pt below it.
QByteArray hwpxGroup(const QByteArray &members = hwpxGroupMember("rect", {0, 0})
                                                 + hwpxGroupMember("ellipse", {3000, 1000}))
{
    return "<hp:container id=\"40\" zOrder=\"3\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"140\">"
           "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"6000\" height=\"3000\"/><hp:curSz width=\"0\" "
           "height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/><hp:rotationInfo angle=\"0\" centerX=\"3000\" "
           "centerY=\"1500\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" "
           "e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
           + members
           + "<hp:sz width=\"6000\" widthRelTo=\"ABSOLUTE\" height=\"3000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"1000\" horzOffset=\"4000\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" "
             "bottom=\"0\"/></hp:container>";
}

// "Before " [object] " after" in one paragraph of an HWPX document.
QByteArray hwpxSection(const QByteArray &object)
{
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Before </hp:t>" + object
                                               + "<hp:t> after</hp:t></hp:run>",
                                           2)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Next</hp:t></hp:run>", 3));
}

// A header holding "Before " [object] " after" above the body's "Title"
// and "After", as Hancom writes one.
QByteArray hwpxHeaderSection(const QByteArray &object)
{
    const QByteArray header =
        "<hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Before </hp:t>" + object + "<hp:t> after</hp:t></hp:run>", 5)
        + "</hp:subList></hp:header></hp:ctrl>";
    return fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + header
                                                   + "<hp:t>Title</hp:t></hp:run>",
                                               0)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
}

// A table of one cell whose paragraph holds `runs`, as Hancom writes one,
// then "Next".
QByteArray hwpxTableSection(const QByteArray &runs)
{
    const QByteArray cellParagraph = fixtureParagraph(runs, 5);
    const QByteArray table =
        "<hp:tbl id=\"30\" zOrder=\"1\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
        "rowCnt=\"1\" colCnt=\"1\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\">"
        "<hp:sz width=\"30000\" widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
        "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
        "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr>"
        "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
        "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
        "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
        "hasTextRef=\"0\" hasNumRef=\"0\">"
        + cellParagraph
        + "</hp:subList><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
          "<hp:cellSz width=\"30000\" height=\"4000\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" "
          "bottom=\"141\"/></hp:tc></hp:tr></hp:tbl>";
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + table + "<hp:t/></hp:run>", 2)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Next</hp:t></hp:run>", 3));
}

// A table of one cell whose paragraph holds "Before " [object] " after".
QByteArray hwpxCellSection(const QByteArray &object)
{
    return hwpxTableSection("<hp:run charPrIDRef=\"0\"><hp:t>Before </hp:t>" + object + "<hp:t> after</hp:t></hp:run>");
}

const QByteArray WordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// A Word document whose paragraph holds "Before " [a picture of 30 x 20 pt
// set in the line, or the drawing given] " after", as Word writes one.
bool writeDocx(const QString &path, QByteArray drawing = {})
{
    if (drawing.isEmpty())
        drawing =
        "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"381000\" "
        "cy=\"254000\"/><wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr "
        "id=\"1\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdPic\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"381000\" cy=\"254000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
        "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("[Content_Types].xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "</Types>");
    parts.insert(QStringLiteral("_rels/.rels"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    parts.insert(QStringLiteral("word/_rels/document.xml.rels"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rIdPic\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/image\" Target=\"media/image1.png\"/></Relationships>");
    parts.insert(QStringLiteral("word/media/image1.png"), pngBytes(Qt::darkBlue, QSize(30, 20)));
    parts.insert(QStringLiteral("word/document.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + WordNamespaces
                     + "><w:body><w:p><w:r><w:t>Title</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">Before "
                       "</w:t></w:r><w:r>"
                     + drawing
                     + "</w:r><w:r><w:t xml:space=\"preserve\"> after</w:t></w:r></w:p><w:p><w:r><w:t>Next</w:t>"
                       "</w:r></w:p><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
    return zipParts(parts, path);
}

// An OpenDocument text whose paragraph holds "Before " [a picture of
// 30 x 20 pt anchored as a character] " after", as LibreOffice writes one.
bool writeOdt(const QString &path, const QByteArray &frame = {}, const QByteArray &automaticStyles = {})
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
                 "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
                 "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
                 "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                 "<manifest:file-entry manifest:full-path=\"Pictures/a.png\" manifest:media-type=\"image/png\"/>"
                 "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                 "</manifest:manifest>");
    parts.insert(QStringLiteral("Pictures/a.png"), pngBytes(Qt::darkBlue, QSize(30, 20)));
    parts.insert(QStringLiteral("content.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                 "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\">"
                 "<office:automatic-styles>"
                     + automaticStyles
                     + "</office:automatic-styles><office:body><office:text><text:p text:style-name=\"Standard\">"
                       "Title</text:p><text:p text:style-name=\"Standard\">Before <draw:frame draw:name=\"Image1\" "
                     + (frame.isEmpty() ? QByteArray("text:anchor-type=\"as-char\"") : frame)
                     + " svg:width=\"30pt\" svg:height=\"20pt\" draw:z-index=\"0\"><draw:image "
                       "xlink:href=\"Pictures/a.png\" xlink:type=\"simple\" xlink:show=\"embed\" "
                       "xlink:actuate=\"onLoad\"/></draw:frame><text:s/>after</text:p>"
                       "<text:p text:style-name=\"Standard\">Next</text:p></office:text></office:body>"
                       "</office:document-content>");
    return zipParts(parts, path);
}

// A Word document whose paragraph holds "Before " [a picture of 30 x 20 pt
// floating 40 pt right of and 10 pt below the column's and paragraph's
// start, with `wrap` (a wp:wrap* element) and `behindDoc`] " after".
bool writeFloatingDocx(const QString &path, const QByteArray &wrap, bool behind)
{
    const QByteArray drawing =
        "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
        "relativeHeight=\"3\" behindDoc=\""
        + QByteArray(behind ? "1" : "0")
        + "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
          "<wp:positionH relativeFrom=\"column\"><wp:posOffset>508000</wp:posOffset></wp:positionH>"
          "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>127000</wp:posOffset></wp:positionV>"
          "<wp:extent cx=\"381000\" cy=\"254000\"/>"
        + wrap
        + "<wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
          "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr "
          "id=\"1\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdPic\"/>"
          "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
          "<a:ext cx=\"381000\" cy=\"254000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
          "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing>";
    return writeDocx(path, drawing);
}

// The main part of a saved package.
QByteArray mainPart(const QString &path, const QString &format)
{
    QHash<QString, QByteArray> entries;
    if (!brixo::Doc::extractZipToMemory(path, &entries))
        return {};
    if (format == QLatin1String("docx"))
        return entries.value(QStringLiteral("word/document.xml"));
    if (format == QLatin1String("odt"))
        return entries.value(QStringLiteral("content.xml"));
    return entries.value(QStringLiteral("Contents/section0.xml"));
}

// What an object element is, and how it is set: "in line" or "floating".
struct Object
{
    QString kind;
    QString setting;
};

// Reads the object element the reader stands on to its end.
Object readObject(QXmlStreamReader &reader, const QString &format)
{
    Object object;
    const QString element = reader.name().toString();
    if (format == QLatin1String("odt")) {
        object.setting = reader.attributes().value(QLatin1String("text:anchor-type")) == u"as-char"
                             ? QStringLiteral("in line") : QStringLiteral("floating");
        object.kind = element == u"frame" ? QString() : element;
        // A polygon shows its view box and corners: "polygon 0 0 W H: 0,1 2,3",
        // a path its view box and pieces.
        const QXmlStreamAttributes a = reader.attributes();
        if (element == u"polygon")
            object.kind += QStringLiteral(" %1: %2").arg(a.value(QLatin1String("svg:viewBox")),
                                                         a.value(QLatin1String("draw:points")));
        else if (element == u"path")
            object.kind += QStringLiteral(" %1: %2").arg(a.value(QLatin1String("svg:viewBox")),
                                                         a.value(QLatin1String("svg:d")));
        // An arc shows its kind, angles, offsets where it has them and the
        // box of its whole ellipse: "ellipse section 270-360 at 10pt,5pt 60pt x 40pt".
        else if (element == u"ellipse" && a.hasAttribute(QLatin1String("draw:kind")))
            object.kind += QStringLiteral(" %1 %2-%3%4 %5 x %6")
                               .arg(a.value(QLatin1String("draw:kind")), a.value(QLatin1String("draw:start-angle")),
                                    a.value(QLatin1String("draw:end-angle")),
                                    a.hasAttribute(QLatin1String("svg:x")) || a.hasAttribute(QLatin1String("svg:y"))
                                        ? QStringLiteral(" at %1,%2").arg(a.value(QLatin1String("svg:x")),
                                                                         a.value(QLatin1String("svg:y")))
                                        : QString(),
                                    a.value(QLatin1String("svg:width")), a.value(QLatin1String("svg:height")));
    }
    QString extent; // of a Word drawing, in EMU: "762000x508000"
    QStringList offsets; // of a floating Word drawing
    if (format == QLatin1String("hwpx"))
        object.kind = element == u"pic" ? QStringLiteral("picture") : element;
    int depth = 1;
    QString text; // the words the object holds, in its first choice
    bool inFallback = false;
    bool inWords = false; // in a w:t
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            inFallback = inFallback && reader.name() != u"Fallback";
            continue;
        }
        if (token == QXmlStreamReader::Characters && !inFallback && !reader.isWhitespace()
            && (format != QLatin1String("docx") || inWords))
            text += reader.text();
        inWords = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        inFallback = inFallback || name == u"Fallback";
        inWords = name == u"t";
        if (format == QLatin1String("docx")) {
            // The first choice of a markup-compatibility wrapper is Word's.
            if (object.setting.isEmpty() && (name == u"inline" || name == u"anchor"))
                object.setting = name == u"inline" ? QStringLiteral("in line") : QStringLiteral("floating");
            if (object.kind.isEmpty() && name == u"pic")
                object.kind = QStringLiteral("picture");
            if (object.kind.isEmpty() && name == u"prstGeom")
                object.kind = a.value(QLatin1String("prst")).toString();
            // A preset's adjust values: "pie adj1=0 adj2=5400000".
            if (name == u"gd" && !object.kind.startsWith(u"path") && !inFallback)
                object.kind += QStringLiteral(" %1=%2").arg(a.value(QLatin1String("name")),
                                                            a.value(QLatin1String("fmla")).mid(4));
            if (name == u"extent" && extent.isEmpty())
                extent = a.value(QLatin1String("cx")).toString() + u'x' + a.value(QLatin1String("cy")).toString();
            if (name == u"posOffset" && !inFallback) {
                offsets << reader.readElementText();
                --depth; // read to its end
            }
            // A custom outline shows its path: "path WxH M0,1 L2,3 Z".
            if (name == u"custGeom")
                object.kind = QStringLiteral("path");
            else if (name == u"path" && object.kind == u"path")
                object.kind += QStringLiteral(" %1x%2").arg(a.value(QLatin1String("w")), a.value(QLatin1String("h")));
            else if (name == u"moveTo" || name == u"lnTo" || name == u"cubicBezTo")
                object.kind += name == u"moveTo" ? QStringLiteral(" M") : name == u"lnTo" ? QStringLiteral(" L") : QStringLiteral(" C");
            else if (name == u"pt" && object.kind.startsWith(u"path"))
                object.kind += QStringLiteral("%1%2,%3")
                                   .arg(object.kind.back().isDigit() ? QStringLiteral(" ") : QString(),
                                        a.value(QLatin1String("x")), a.value(QLatin1String("y")));
            else if (name == u"close" && object.kind.startsWith(u"path"))
                object.kind += QStringLiteral(" Z");
            // An arc's piece: "A381000,254000 0+5400000", its radii, start
            // and turn.
            else if (name == u"arcTo" && object.kind.startsWith(u"path"))
                object.kind += QStringLiteral(" A%1,%2 %3+%4")
                                   .arg(a.value(QLatin1String("wR")), a.value(QLatin1String("hR")),
                                        a.value(QLatin1String("stAng")), a.value(QLatin1String("swAng")));
        } else if (format == QLatin1String("odt")) {
            if (object.kind.isEmpty() && name == u"image")
                object.kind = QStringLiteral("picture");
            if (name == u"enhanced-geometry")
                object.kind = a.value(QLatin1String("draw:type")).toString();
        } else if (name == u"pos") {
            object.setting = a.value(QLatin1String("treatAsChar")) == u"1" ? QStringLiteral("in line")
                                                                            : QStringLiteral("floating");
        }
    }
    if (object.kind == QLatin1String("rectangle"))
        object.kind = QStringLiteral("rect");
    // An arc's drawing is its own box: "in 381000x254000 at 508000,127000".
    if (object.kind.startsWith(u"path") && object.kind.contains(u" A"))
        object.kind += QStringLiteral(" in ") + extent
                       + (offsets.isEmpty() ? QString() : QStringLiteral(" at ") + offsets.join(u','));
    if (!text.isEmpty())
        object.kind += QLatin1Char(' ') + text;
    return object;
}

// The paragraph of the main part that holds `word`, from that word on, with
// each object in it shown where it stands among the words: "Before [in line
// rect] after".
QString paragraphWithObjects(const QByteArray &part, const QString &format, const QString &word)
{
    const QString paragraphName = QStringLiteral("p");
    const QSet<QString> objects = format == QLatin1String("docx")
                                      ? QSet<QString>{QStringLiteral("drawing"), QStringLiteral("pict"),
                                                      QStringLiteral("AlternateContent")}
                                  : format == QLatin1String("odt")
                                      ? QSet<QString>{QStringLiteral("frame"), QStringLiteral("rect"),
                                                      QStringLiteral("ellipse"), QStringLiteral("line"),
                                                      QStringLiteral("custom-shape"), QStringLiteral("polygon"),
                                                      QStringLiteral("connector"), QStringLiteral("path")}
                                      : QSet<QString>{QStringLiteral("pic"), QStringLiteral("rect"),
                                                      QStringLiteral("ellipse"), QStringLiteral("line")};
    QXmlStreamReader reader(part);
    QString shown;
    int depth = 0; // of paragraphs
    bool inText = false; // in a w:t or hp:t
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            if (name == paragraphName) {
                if (depth++ == 0)
                    shown.clear();
            } else if (depth > 0 && objects.contains(name.toString())) {
                const Object object = readObject(reader, format);
                shown += QStringLiteral("[%1 %2]").arg(object.setting, object.kind);
            } else if (depth > 0 && format == QLatin1String("odt") && name == u"s") {
                shown += QLatin1Char(' ');
            } else if (name == u"t") {
                inText = true;
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"t") {
            inText = false;
        } else if (token == QXmlStreamReader::EndElement && reader.name() == paragraphName) {
            if (--depth == 0 && shown.contains(word))
                return shown.mid(shown.indexOf(word));
        } else if (token == QXmlStreamReader::Characters && depth > 0
                   && (format == QLatin1String("odt") || inText)) {
            shown += reader.text();
        }
    }
    return QString();
}

// The wrap element of the first floating drawing of a saved Word document
// ("wrapSquare"), "behind" after it when the drawing stands behind the text.
QString writtenWrap(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    bool inAnchor = false;
    bool behind = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"anchor") {
            inAnchor = true;
            const QStringView behindDoc = reader.attributes().value(QLatin1String("behindDoc"));
            behind = behindDoc == u"1" || behindDoc == u"true";
        } else if (inAnchor && reader.name().startsWith(u"wrap") && reader.name() != u"wrapPolygon") {
            return reader.name().toString() + (behind ? QStringLiteral(" behind") : QString());
        }
    }
    return QString();
}

// Where the first floating drawing of a saved Word document stands: what
// each axis is measured from and the offset in EMU ("column 914400,
// paragraph 457200").
QString writtenAnchorPlace(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    QStringList axes;
    QString from;
    while (!reader.atEnd() && !reader.hasError() && axes.size() < 2) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"positionH" || reader.name() == u"positionV")
            from = reader.attributes().value(QLatin1String("relativeFrom")).toString();
        else if (reader.name() == u"posOffset")
            axes << from + u' ' + reader.readElementText().trimmed();
    }
    return axes.join(QStringLiteral(", "));
}

// Each DrawingML drawing of a saved Word document, in order: whether it is
// a connector, its preset, its flips, its extent and where it stands
// ("connector bentConnector3 flipV 381000x254000 at column 508000,
// paragraph 127000"; "in line" for one set in the line).
QStringList writtenDrawings(const QByteArray &part)
{
    QStringList drawings;
    QXmlStreamReader reader(part);
    QStringList kind; // connector, preset, flips
    QString extent;
    QString from;
    QStringList place;
    bool connector = false;
    bool inFallback = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"Fallback")
            inFallback = false;
        if (token == QXmlStreamReader::EndElement && !inFallback
            && (reader.name() == u"anchor" || reader.name() == u"inline")) {
            if (connector)
                kind.prepend(QStringLiteral("connector"));
            drawings << QStringLiteral("%1 %2 at %3")
                            .arg(kind.join(u' '), extent,
                                 place.isEmpty() ? QStringLiteral("in line") : place.join(QStringLiteral(", ")));
            kind.clear();
            place.clear();
            connector = false;
        }
        if (token != QXmlStreamReader::StartElement || inFallback)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"Fallback") {
            inFallback = true;
        } else if (name == u"cNvCnPr") {
            connector = true;
        } else if (name == u"prstGeom") {
            kind.insert(0, a.value(QLatin1String("prst")).toString());
        } else if (name == u"xfrm") {
            for (const char *flip : {"flipH", "flipV"}) {
                if (a.value(QLatin1String(flip)) == u"1")
                    kind << QLatin1String(flip);
            }
        } else if (name == u"extent") {
            extent = QStringLiteral("%1x%2").arg(a.value(QLatin1String("cx")), a.value(QLatin1String("cy")));
        } else if (name == u"positionH" || name == u"positionV") {
            from = a.value(QLatin1String("relativeFrom")).toString();
        } else if (name == u"posOffset") {
            place << from + u' ' + reader.readElementText().trimmed();
        }
    }
    return drawings;
}

// Each group of a saved Word document (wpg:wgp), in order: its extent and
// place, its child extent, then each member's kind ("picture" or its
// preset) with its offset and extent in the group's child space
// ("group 762000x381000 at column 508000, paragraph 127000, children
// 762000x381000: rect 0,0 381000x254000; ellipse ...").
QStringList writtenGroups(const QByteArray &part)
{
    QStringList groups;
    QXmlStreamReader reader(part);
    QString extent;
    QString from;
    QStringList place;
    QString children;
    QStringList members;
    QString kind; // "picture", the preset, or a custom path's arc
    QString member; // offset and extent
    bool inMember = false;
    int depth = 0; // of groups
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            if (name == u"wgp" && --depth == 0) {
                groups << QStringLiteral("group %1 at %2, children %3: %4")
                              .arg(extent, place.join(QStringLiteral(", ")), children, members.join(QStringLiteral("; ")));
                members.clear();
                place.clear();
            } else if (depth > 0 && (name == u"wsp" || name == u"pic")) {
                members << kind + member;
                kind.clear();
                member.clear();
                inMember = false;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"wgp") {
            ++depth;
        } else if (depth == 0 && name == u"extent") {
            extent = QStringLiteral("%1x%2").arg(a.value(QLatin1String("cx")), a.value(QLatin1String("cy")));
        } else if (depth == 0 && (name == u"positionH" || name == u"positionV")) {
            from = a.value(QLatin1String("relativeFrom")).toString();
        } else if (depth == 0 && name == u"posOffset") {
            place << from + u' ' + reader.readElementText().trimmed();
        } else if (depth > 0 && (name == u"pic" || name == u"wsp")) {
            inMember = true;
            if (name == u"pic")
                kind = QStringLiteral("picture");
        } else if (inMember && name == u"prstGeom" && kind.isEmpty()) {
            kind = a.value(QLatin1String("prst")).toString();
        } else if (inMember && name == u"path" && kind.isEmpty()) {
            kind = QStringLiteral("path %1x%2").arg(a.value(QLatin1String("w")), a.value(QLatin1String("h")));
        } else if (inMember && name == u"arcTo" && kind.startsWith(u"path")) {
            kind += QStringLiteral(" A%1,%2 %3+%4")
                        .arg(a.value(QLatin1String("wR")), a.value(QLatin1String("hR")),
                             a.value(QLatin1String("stAng")), a.value(QLatin1String("swAng")));
        } else if (inMember && name == u"off") {
            member += QStringLiteral(" %1,%2").arg(a.value(QLatin1String("x")), a.value(QLatin1String("y")));
        } else if (inMember && name == u"ext") {
            member += QStringLiteral(" %1x%2").arg(a.value(QLatin1String("cx")), a.value(QLatin1String("cy")));
        } else if (depth > 0 && name == u"chExt") {
            children = QStringLiteral("%1x%2").arg(a.value(QLatin1String("cx")), a.value(QLatin1String("cy")));
        }
    }
    return groups;
}

// Each group (draw:g) of a saved content part, in order: what its graphic
// style places it from, then each member's kind, corner and size, a line's
// ends ("group from paragraph paragraph: rect 40pt,10pt 30ptx20pt; frame
// ...; line 143.64pt,168.75pt to 245.64pt,170.75pt").
QStringList writtenOdtGroups(const QByteArray &content)
{
    QHash<QString, QString> places;
    QString styleName;
    QStringList groups;
    QStringList members;
    QString from;
    int depth = 0;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"g" && --depth == 0) {
            groups << QStringLiteral("group from %1: %2").arg(from, members.join(QStringLiteral("; ")));
            members.clear();
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"style") {
            styleName = a.value(QLatin1String("style:name")).toString();
        } else if (reader.name() == u"graphic-properties") {
            places.insert(styleName, a.value(QLatin1String("style:horizontal-rel")).toString() + u' '
                                         + a.value(QLatin1String("style:vertical-rel")).toString());
        } else if (reader.name() == u"g") {
            if (depth++ == 0)
                from = places.value(a.value(QLatin1String("draw:style-name")).toString());
        } else if (depth > 0 && (reader.name() == u"rect" || reader.name() == u"ellipse" || reader.name() == u"frame")) {
            members << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(reader.name(), a.value(QLatin1String("svg:x")), a.value(QLatin1String("svg:y")),
                                a.value(QLatin1String("svg:width")), a.value(QLatin1String("svg:height")));
        } else if (depth > 0 && reader.name() == u"line") {
            members << QStringLiteral("line %1,%2 to %3,%4")
                           .arg(a.value(QLatin1String("svg:x1")), a.value(QLatin1String("svg:y1")),
                                a.value(QLatin1String("svg:x2")), a.value(QLatin1String("svg:y2")));
        }
    }
    return groups;
}

// Each paragraph of a saved main part (DOCX or ODT) that holds a group
// (wpg:wgp or draw:g), as its words with "[group]" where the group stands
// among them; what the group holds is left out.
QStringList paragraphsWithGroups(const QByteArray &part)
{
    QStringList paragraphs;
    QXmlStreamReader reader(part);
    QStringList open; // the names of the elements open
    QString text;
    bool hasGroup = false;
    int paragraphDepth = 0; // of paragraphs, outside groups
    int groupDepth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const QString name = reader.name().toString();
        const bool paragraph = name == u"p" || name == u"h";
        const bool group = name == u"wgp" || name == u"g";
        if (token == QXmlStreamReader::StartElement) {
            open << name;
            if (group && groupDepth++ == 0 && paragraphDepth > 0) {
                text += QStringLiteral("[group]");
                hasGroup = true;
            } else if (paragraph && groupDepth == 0 && paragraphDepth++ == 0) {
                text.clear();
                hasGroup = false;
            } else if (groupDepth == 0 && paragraphDepth > 0 && name == u"s") {
                text += QString(qMax(1, reader.attributes().value(QLatin1String("text:c")).toInt()), u' ');
            }
        } else if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
            if (group)
                --groupDepth;
            else if (paragraph && groupDepth == 0 && --paragraphDepth == 0 && hasGroup)
                paragraphs << text;
        } else if (token == QXmlStreamReader::Characters && groupDepth == 0 && paragraphDepth > 0
                   && QStringList{QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("h"),
                                  QStringLiteral("span"), QStringLiteral("a")}
                          .contains(open.last())
                   && !(reader.isWhitespace() && reader.text().contains(u'\n'))) {
            // Lines and indents a writer lays its markup out with aside.
            text += reader.text();
        }
    }
    return paragraphs;
}

// Each connector, rectangle and ellipse of a saved content part, in order:
// a connector's type and ends, a shape's corner, and what its graphic style
// places it from ("standard 40pt,10pt to 70pt,30pt from paragraph
// paragraph", "rect 40pt,10pt from page page").
QStringList writtenConnectors(const QByteArray &content)
{
    QHash<QString, QString> places;
    QString styleName;
    QStringList connectors;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"style") {
            styleName = a.value(QLatin1String("style:name")).toString();
        } else if (reader.name() == u"graphic-properties") {
            places.insert(styleName, a.value(QLatin1String("style:horizontal-rel")).toString() + u' '
                                         + a.value(QLatin1String("style:vertical-rel")).toString());
        } else if (reader.name() == u"rect" || reader.name() == u"ellipse") {
            connectors << QStringLiteral("%1 %2,%3 from %4")
                              .arg(reader.name(), a.value(QLatin1String("svg:x")), a.value(QLatin1String("svg:y")),
                                   places.value(a.value(QLatin1String("draw:style-name")).toString()));
        } else if (reader.name() == u"connector") {
            connectors << QStringLiteral("%1 %2,%3 to %4,%5 from %6")
                              .arg(a.value(QLatin1String("draw:type")), a.value(QLatin1String("svg:x1")),
                                   a.value(QLatin1String("svg:y1")), a.value(QLatin1String("svg:x2")),
                                   a.value(QLatin1String("svg:y2")),
                                   places.value(a.value(QLatin1String("draw:style-name")).toString()));
        }
    }
    return connectors;
}

// The first frame of a content part as it stands, its attributes sorted,
// with the properties of the graphic style it names.
QString frameMarkup(const QByteArray &content)
{
    QHash<QString, QString> styles;
    QString styleName;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute &a : reader.attributes())
            attributes << a.qualifiedName().toString() + u'=' + a.value().toString();
        attributes.sort();
        if (reader.name() == u"style")
            styleName = reader.attributes().value(QLatin1String("style:name")).toString();
        else if (reader.name() == u"graphic-properties")
            styles.insert(styleName, attributes.join(u' '));
        else if (reader.name() == u"frame")
            return attributes.join(u' ') + QStringLiteral(" | ")
                   + styles.value(reader.attributes().value(QLatin1String("draw:style-name")).toString());
    }
    return {};
}

// The kind of each object of the body and its tables' cells, in order
// ("arc PIE 270+90 in 30x20 pt of -1,0 2x2"), wherever it stands.
void collectKinds(const BxObjectPlaces::BlockList &blocks, QStringList &kinds, int depth)
{
    if (depth > 8)
        return;
    for (const auto &block : blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Table) {
            for (const auto &row : static_cast<const brixo::Doc::BxTable &>(*block).cells) {
                for (const brixo::Doc::BxTableCell &cell : row)
                    collectKinds(cell.blocks, kinds, depth + 1);
            }
        } else if (const QString kind = BxObjectPlaces::kindOf(*block); !kind.isEmpty()) {
            kinds << kind;
        }
    }
}

QStringList objectKinds(const brixo::Doc::BxDocument &document)
{
    QStringList kinds;
    for (const auto &section : document.sections())
        collectKinds(section.blocks, kinds, 0);
    return kinds;
}

// Saves the document of `vm` as a Word document at `path`: the wrap element
// written, and the floating objects' wraps read again from it.
QPair<QString, QStringList> saveAsDocx(BxEditorViewModel &vm, const QString &path)
{
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(path));
    if (succeeded.count() != 1)
        return {};
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(path, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(path).fileName()));
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(path));
    if (!reopened.document())
        return {};
    return {writtenWrap(mainPart(path, QStringLiteral("docx"))), BxObjectPlaces::allObjectWraps(*reopened.document())};
}

} // namespace

class TestCrossObjectPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void objectKeepsItsPlaceAndKind_data();
    void objectKeepsItsPlaceAndKind();
    void shapeAloneInItsParagraphKeepsItsKind_data();
    void shapeAloneInItsParagraphKeepsItsKind();
    void floatingObjectKeepsItsWrap_data();
    void floatingObjectKeepsItsWrap();
    void textInAShapeKeepsItsMargins_data();
    void textInAShapeKeepsItsMargins();
    void odtFloatingFrameKeepsItsPlace_data();
    void odtFloatingFrameKeepsItsPlace();
    void connectorKeepsItsKindAndPlace_data();
    void connectorKeepsItsKindAndPlace();
    void connectorKeepsItsKindAndPlaceInOdt_data();
    void connectorKeepsItsKindAndPlaceInOdt();
    void groupKeepsItsMembersAndPlace_data();
    void groupKeepsItsMembersAndPlace();
    void groupKeepsItsMembersAndPlaceInOdt();
    void groupStandsAmongItsParagraphsWords_data();
    void groupStandsAmongItsParagraphsWords();
    void groupInAHeaderIsOneGroup_data();
    void groupInAHeaderIsOneGroup();
    void objectInAHeaderStandsAmongItsWords_data();
    void objectInAHeaderStandsAmongItsWords();
    void groupOfPicturesIsOneGroupInOdt_data();
    void groupOfPicturesIsOneGroupInOdt();
    void wordGroupIsKeptOnAnEditedSave();
    void arcFallbackRunsAlongTheArc_data();
    void arcFallbackRunsAlongTheArc();

private:
    QTemporaryDir m_dir;
};

void TestCrossObjectPlaces::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestCrossObjectPlaces::objectKeepsItsPlaceAndKind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");

    const auto hwpx = [this](const QByteArray &kind, bool inLine) {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.hwpx").arg(QLatin1String(kind), inLine ? u"inline" : u"floating"));
        return packFixture(path, {hwpxSection(hwpxShape(kind, inLine))}) ? path : QString();
    };
    const QString docx = m_dir.filePath(QStringLiteral("picture.docx"));
    const QString odt = m_dir.filePath(QStringLiteral("picture.odt"));
    QVERIFY(writeDocx(docx));
    QVERIFY(writeOdt(odt));

    for (const char *kind : {"rect", "ellipse", "line"}) {
        for (const char *target : {"docx", "odt"}) {
            QTest::addRow("hwpx %s in line to %s", kind, target)
                << hwpx(kind, true) << QString::fromLatin1(target)
                << QStringLiteral("Before [in line %1] after").arg(QLatin1String(kind));
        }
    }
    // The triangle's corners, worked out by hand: in DOCX in EMU of its
    // 30 x 20 pt box (12,700 to the point), in ODT in hundredths of a point.
    QTest::newRow("hwpx polygon to docx") << hwpx("polygon", true) << QStringLiteral("docx")
                                          << QStringLiteral("Before [in line path 381000x254000 M0,254000 "
                                                            "L190500,0 L381000,254000 Z] after");
    QTest::newRow("hwpx polygon to odt") << hwpx("polygon", true) << QStringLiteral("odt")
                                         << QStringLiteral("Before [in line polygon 0 0 3000 2000: "
                                                           "0,2000 1500,0 3000,2000] after");
    // Arcs, worked out by hand from their centre and axis points: the arc
    // runs counter-clockwise from 0° to 90° of the ellipse of radii 30 and
    // 20 pt around its box's bottom left corner, the pie from 270° to 360°
    // around its top left corner, the chord from 180° to 270° around its top
    // right corner. In DOCX the drawing is the arc's own box of 30 x 20 pt
    // (381000 x 254000 EMU), at the box's place (40 and 10 pt) when
    // floating; its path starts at the stretch's end (from the centre, for
    // the pie) and turns clockwise by 90° (5400000) along the ellipse of
    // radii 381000 and 254000 EMU, from the direction of its start in
    // 60,000ths of a degree clockwise from the right: the arc from the
    // bottom left corner's top (straight up, 270°), the pie from its
    // centre's right (0°), the chord from below the top right corner (90°).
    QTest::newRow("hwpx arc in line to docx")
        << hwpx("arc", true) << QStringLiteral("docx")
        << QStringLiteral("Before [in line path 381000x254000 M0,0 A381000,254000 16200000+5400000 "
                          "in 381000x254000] after");
    QTest::newRow("hwpx pie floating to docx")
        << hwpx("pie", false) << QStringLiteral("docx")
        << QStringLiteral("Before [floating path 381000x254000 M0,0 L381000,0 A381000,254000 0+5400000 Z "
                          "in 381000x254000 at 508000,127000] after");
    QTest::newRow("hwpx chord in line to docx")
        << hwpx("chord", true) << QStringLiteral("docx")
        << QStringLiteral("Before [in line path 381000x254000 M381000,254000 A381000,254000 5400000+5400000 Z "
                          "in 381000x254000] after");
    // ODF's ellipse element is the whole ellipse of 60 x 40 pt; set in the
    // line it has no offsets (as LibreOffice writes one), the line holding
    // the stretch that is drawn. Floating, it stands where its ellipse's
    // box does: the pie's 30 pt left of and 20 pt above the box's place.
    QTest::newRow("hwpx arc in line to odt")
        << hwpx("arc", true) << QStringLiteral("odt")
        << QStringLiteral("Before [in line ellipse arc 0-90 60pt x 40pt] after");
    QTest::newRow("hwpx pie in line to odt")
        << hwpx("pie", true) << QStringLiteral("odt")
        << QStringLiteral("Before [in line ellipse section 270-360 60pt x 40pt] after");
    QTest::newRow("hwpx chord in line to odt")
        << hwpx("chord", true) << QStringLiteral("odt")
        << QStringLiteral("Before [in line ellipse cut 180-270 60pt x 40pt] after");
    QTest::newRow("hwpx pie floating to odt")
        << hwpx("pie", false) << QStringLiteral("odt")
        << QStringLiteral("Before [floating ellipse section 270-360 at 10pt,-10pt 60pt x 40pt] after");
    // The curve, worked out by hand: through (0, 20), (15, 0) and (30, 20) pt
    // and closed straight. A curved segment's control points stand a sixth
    // of the way between the points before and after each end: from (0, 20)
    // (whose point before is (30, 20), the curve being closed) by
    // ((15, 0) - (30, 20)) / 6 to (-2.5, 16.667), and so on. In DOCX in EMU
    // of its 30 x 20 pt box, in ODT in hundredths of a point.
    QTest::newRow("hwpx curve to docx")
        << hwpx("curve", true) << QStringLiteral("docx")
        << QStringLiteral("Before [in line path 381000x254000 M0,254000 C-31750,211667 127000,0 190500,0 "
                          "C254000,0 412750,211667 381000,254000 L0,254000 Z] after");
    QTest::newRow("hwpx curve to odt")
        << hwpx("curve", true) << QStringLiteral("odt")
        << QStringLiteral("Before [in line path 0 0 3000 2000: M 0 2000 C -250 1667 1000 0 1500 0 "
                          "C 2000 0 3250 1667 3000 2000 L 0 2000 Z] after");
    for (const char *kind : {"rect text", "ellipse text"}) {
        for (const char *target : {"docx", "odt"}) {
            QTest::addRow("hwpx %s in line to %s", kind, target)
                << hwpx(kind, true) << QString::fromLatin1(target)
                << QStringLiteral("Before [in line %1 Inside] after").arg(QLatin1String(kind).left(QLatin1String(kind).indexOf(u' ')));
        }
    }
    QTest::newRow("hwpx floating rect to docx") << hwpx("rect", false) << QStringLiteral("docx")
                                                << QStringLiteral("Before [floating rect] after");
    // Two floating boxes holding text in one paragraph: reading the second
    // box's text must not lose where the first stood.
    const QString twoBoxes = m_dir.filePath(QStringLiteral("two-text-boxes.hwpx"));
    QVERIFY(packFixture(twoBoxes, {hwpxSection(hwpxShape("rect text", false) + "<hp:t> middle </hp:t>"
                                               + hwpxShape("rect text", false))}));
    QTest::newRow("hwpx two floating rects holding text to docx")
        << twoBoxes << QStringLiteral("docx")
        << QStringLiteral("Before [floating rect Inside] middle [floating rect Inside] after");
    // In a table's cell, as in the body.
    const auto hwpxInCell = [this](const QByteArray &kind, bool inLine) {
        const QString path = m_dir.filePath(
            QStringLiteral("%1-%2-in-cell.hwpx").arg(QLatin1String(kind), inLine ? u"inline" : u"floating"));
        return packFixture(path, {hwpxCellSection(hwpxShape(kind, inLine))}) ? path : QString();
    };
    for (const char *kind : {"rect", "ellipse", "line"}) {
        QTest::addRow("hwpx %s in line in a cell to docx", kind)
            << hwpxInCell(kind, true) << QStringLiteral("docx")
            << QStringLiteral("Before [in line %1] after").arg(QLatin1String(kind));
    }
    QTest::newRow("hwpx floating ellipse in a cell to docx")
        << hwpxInCell("ellipse", false) << QStringLiteral("docx") << QStringLiteral("Before [floating ellipse] after");
    // After a field, in the run that ends it (as Hancom writes a click-here
    // field): the run's control is HWPX's alone.
    const QString afterField = m_dir.filePath(QStringLiteral("after-field.hwpx"));
    QVERIFY(packFixture(afterField,
                        {fixtureSection(fixtureParagraph(
                            "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldBegin id=\"5\" type=\"CLICK_HERE\" name=\"\" "
                            "editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"7\"/></hp:ctrl><hp:t>Field</hp:t></hp:run>"
                            "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldEnd beginIDRef=\"5\" fieldid=\"7\"/></hp:ctrl>"
                            "<hp:t> Before </hp:t>"
                                + hwpxShape("ellipse", false) + "<hp:t> after</hp:t></hp:run>",
                            2))}));
    QTest::newRow("hwpx floating ellipse after a field to docx")
        << afterField << QStringLiteral("docx") << QStringLiteral("Before [floating ellipse] after");
    QTest::newRow("docx picture to odt") << docx << QStringLiteral("odt") << QStringLiteral("Before [in line picture] after");
    QTest::newRow("docx picture to hwpx") << docx << QStringLiteral("hwpx") << QStringLiteral("Before [in line picture] after");
    QTest::newRow("odt picture to docx") << odt << QStringLiteral("docx") << QStringLiteral("Before [in line picture] after");
    QTest::newRow("odt picture to hwpx") << odt << QStringLiteral("hwpx") << QStringLiteral("Before [in line picture] after");
    QTest::newRow("odt picture to odt") << odt << QStringLiteral("odt") << QStringLiteral("Before [in line picture] after");
}

void TestCrossObjectPlaces::objectKeepsItsPlaceAndKind()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QVERIFY2(!source.isEmpty(), "the fixture was not written");

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(source));
    QCOMPARE(openFailed.count(), 0);
    QVERIFY(vm.document());

    const QFileInfo info(source);
    const QString saved = m_dir.filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName(), info.suffix(), target));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));

    QCOMPARE(paragraphWithObjects(mainPart(saved, target), target, QStringLiteral("Before")), expected);

    // Opened again, the object stands where it stood, as what it was.
    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    QVERIFY(!places.isEmpty());
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
}

// An arc or a curve that stands in a paragraph with no words is Word's own
// drawing of its kind as well. The expected values are worked out above.
void TestCrossObjectPlaces::shapeAloneInItsParagraphKeepsItsKind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const auto alone = [this](const QByteArray &kind) {
        const QString path = m_dir.filePath(QStringLiteral("%1-alone.hwpx").arg(QLatin1String(kind)));
        const QByteArray section = fixtureSection(
            fixtureParagraph("<hp:run charPrIDRef=\"0\">" + hwpxShape(kind, false) + "<hp:t/></hp:run>", 2)
            + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Next</hp:t></hp:run>", 3));
        return packFixture(path, {section}) ? path : QString();
    };
    QTest::newRow("hwpx pie") << alone("pie")
                              << QStringLiteral("[floating path 381000x254000 M0,0 L381000,0 A381000,254000 0+5400000 Z "
                                                "in 381000x254000 at 508000,127000]");
    QTest::newRow("hwpx curve") << alone("curve")
                                << QStringLiteral("[floating path 381000x254000 M0,254000 C-31750,211667 127000,0 "
                                                  "190500,0 C254000,0 412750,211667 381000,254000 L0,254000 Z]");
    // The same alone in the paragraph of a table's cell: Word's drawing as
    // in the body, not a VML outline only.
    const auto aloneInCell = [this](const QByteArray &kind, bool inLine) {
        const QString path = m_dir.filePath(
            QStringLiteral("%1-%2-alone-in-cell.hwpx").arg(QLatin1String(kind), inLine ? u"inline" : u"floating"));
        return packFixture(path, {hwpxTableSection("<hp:run charPrIDRef=\"0\">" + hwpxShape(kind, inLine)
                                                   + "<hp:t/></hp:run>")})
                   ? path : QString();
    };
    QTest::newRow("hwpx pie in a cell") << aloneInCell("pie", false)
                                        << QStringLiteral("[floating path 381000x254000 M0,0 L381000,0 A381000,254000 "
                                                          "0+5400000 Z in 381000x254000 at 508000,127000]");
    QTest::newRow("hwpx arc in line in a cell")
        << aloneInCell("arc", true)
        << QStringLiteral("[in line path 381000x254000 M0,0 A381000,254000 16200000+5400000 in 381000x254000]");
    QTest::newRow("hwpx curve in a cell")
        << aloneInCell("curve", false)
        << QStringLiteral("[floating path 381000x254000 M0,254000 C-31750,211667 127000,0 "
                          "190500,0 C254000,0 412750,211667 381000,254000 L0,254000 Z]");
}

void TestCrossObjectPlaces::shapeAloneInItsParagraphKeepsItsKind()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QVERIFY2(!source.isEmpty(), "the fixture was not written");
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    // The first paragraph holding a drawing: the drawing alone.
    QCOMPARE(paragraphWithObjects(mainPart(saved, QStringLiteral("docx")), QStringLiteral("docx"), QStringLiteral("[")),
             expected);

    // Opened again, it is the same shape.
    const QStringList kinds = objectKinds(*vm.document());
    QCOMPARE(kinds.size(), 1);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(objectKinds(*reopened.document()), kinds);
}

// A floating object keeps the way the text wraps around it when saved as
// DOCX, opened again, and saved as DOCX again untouched and after an edit.
// The wrap elements are ECMA-376 Part 1, 20.4.2.16 to 20.4.2.20, with
// behindDoc (20.4.2.3) for a drawing behind the text.
void TestCrossObjectPlaces::floatingObjectKeepsItsWrap_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("wrap");
    QTest::addColumn<QString>("element");

    const struct
    {
        const char *wrap;
        const char *element;
    } wraps[] = {{"SQUARE", "wrapSquare"},
                 {"TIGHT", "wrapTight"},
                 {"THROUGH", "wrapThrough"},
                 {"TOP_AND_BOTTOM", "wrapTopAndBottom"},
                 {"BEHIND_TEXT", "wrapNone behind"},
                 {"IN_FRONT_OF_TEXT", "wrapNone"}};
    for (const auto &w : wraps) {
        const QString path = m_dir.filePath(QStringLiteral("rect-%1.hwpx").arg(QLatin1String(w.wrap)));
        QVERIFY(packFixture(path, {hwpxSection(hwpxShape("rect", false, w.wrap))}));
        QTest::addRow("hwpx rect %s", w.wrap)
            << path << QStringLiteral("rect wraps %1").arg(QLatin1String(w.wrap))
            << QString::fromLatin1(w.element);
    }
    for (const char *wrap : {"SQUARE", "BEHIND_TEXT"}) {
        const QString path = m_dir.filePath(QStringLiteral("picture-%1.hwpx").arg(QLatin1String(wrap)));
        const QByteArray picture =
            floatingPictureFixture("pic1", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                           "horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                           "vertOffset=\"1000\" horzOffset=\"4000\"")
                .replace("textWrap=\"SQUARE\"", "textWrap=\"" + QByteArray(wrap) + '"');
        QVERIFY(packFixture(path, {hwpxSection(picture)},
                            {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(120, 40))}}));
        QTest::addRow("hwpx picture %s", wrap)
            << path << QStringLiteral("picture wraps %1").arg(QLatin1String(wrap))
            << (QByteArray(wrap) == "SQUARE" ? QStringLiteral("wrapSquare") : QStringLiteral("wrapNone behind"));
    }
    const QString tight = m_dir.filePath(QStringLiteral("tight.docx"));
    QVERIFY(writeFloatingDocx(tight,
                              "<wp:wrapTight wrapText=\"bothSides\"><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" "
                              "y=\"0\"/><wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" y=\"21600\"/>"
                              "<wp:lineTo x=\"21600\" y=\"0\"/><wp:lineTo x=\"0\" y=\"0\"/></wp:wrapPolygon>"
                              "</wp:wrapTight>",
                              false));
    QTest::newRow("docx picture tight") << tight << QStringLiteral("picture wraps TIGHT")
                                        << QStringLiteral("wrapTight");
    const QString behind = m_dir.filePath(QStringLiteral("behind.docx"));
    QVERIFY(writeFloatingDocx(behind, "<wp:wrapNone/>", true));
    QTest::newRow("docx picture behind the text")
        << behind << QStringLiteral("picture wraps BEHIND_TEXT")
        << QStringLiteral("wrapNone behind");
}

void TestCrossObjectPlaces::floatingObjectKeepsItsWrap()
{
    QFETCH(QString, source);
    QFETCH(QString, wrap);
    QFETCH(QString, element);
    const QString name = QFileInfo(source).completeBaseName() + QLatin1Char('-') + QFileInfo(source).suffix();

    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    QCOMPARE(BxObjectPlaces::allObjectWraps(*vm.document()), QStringList{wrap});

    const auto saved = saveAsDocx(vm, m_dir.filePath(name + QStringLiteral(".docx")));
    QCOMPARE(saved.first, element);
    QCOMPARE(saved.second, QStringList{wrap});

    // The saved document, saved again untouched, then after typing a word.
    BxEditorViewModel again;
    BxCorpusEditor::EditorView view(&again);
    again.openDocument(QUrl::fromLocalFile(m_dir.filePath(name + QStringLiteral(".docx"))));
    QVERIFY(again.document());
    const auto untouched = saveAsDocx(again, m_dir.filePath(name + QStringLiteral("-again.docx")));
    QCOMPARE(untouched.first, element);
    QCOMPARE(untouched.second, QStringList{wrap});
    BxCorpusEditor::typeText(view.canvas, QStringLiteral("Typed "));
    QVERIFY(again.document()->sections().front().blocks.front()->type() == brixo::Doc::BxBlockType::Paragraph);
    const auto edited = saveAsDocx(again, m_dir.filePath(name + QStringLiteral("-edited.docx")));
    QCOMPARE(edited.first, element);
    QCOMPARE(edited.second, QStringList{wrap});
}

// The text in a shape keeps the margins the source gives its box when saved
// as DOCX: HWPX states them in hundredths of a point (hp:textMargin), DrawingML
// in EMU on wps:bodyPr (lIns, tIns, rIns, bIns; ECMA-376 Part 1, 21.1.2.1.1),
// 127 EMU to the hundredth of a point. Without them Word's wider defaults
// (0.1 in left and right) leave the words no room in a small box.
void TestCrossObjectPlaces::textInAShapeKeepsItsMargins_data()
{
    QTest::addColumn<QString>("source");
    for (const char *kind : {"rect text", "ellipse text"}) {
        const QString path = m_dir.filePath(QStringLiteral("%1-margins.hwpx").arg(QLatin1String(kind)));
        // Each side its own margin, so that no two can be taken for each other.
        const QByteArray shape = hwpxShape(kind, true).replace(
            "<hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>",
            "<hp:textMargin left=\"100\" right=\"200\" top=\"300\" bottom=\"400\"/>");
        QVERIFY(shape.contains("left=\"100\""));
        QVERIFY(packFixture(path, {hwpxSection(shape)}));
        QTest::addRow("hwpx %s to docx", kind) << path;
    }
}

void TestCrossObjectPlaces::textInAShapeKeepsItsMargins()
{
    QFETCH(QString, source);
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);

    // Left, top, right and bottom, as written.
    QStringList insets;
    QXmlStreamReader reader(mainPart(saved, QStringLiteral("docx")));
    while (!reader.atEnd() && !reader.hasError() && insets.isEmpty()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"bodyPr")
            continue;
        for (const char *name : {"lIns", "tIns", "rIns", "bIns"})
            insets << reader.attributes().value(QLatin1String(name)).toString();
    }
    QCOMPARE(insets, (QStringList{QStringLiteral("12700"), QStringLiteral("38100"), QStringLiteral("25400"),
                                  QStringLiteral("50800")}));

    // Opened again, the box has the same margins.
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QStringList margins;
    for (const auto &block : reopened.document()->sections().front().blocks) {
        if (block->type() != brixo::Doc::BxBlockType::Shape)
            continue;
        const QHash<QString, QString> body =
            brixo::Doc::keptAttributeMap(static_cast<const brixo::Doc::BxShape &>(*block).drawTextRaw);
        for (const char *side : {"left", "top", "right", "bottom"})
            margins << body.value(QLatin1String(side));
    }
    QCOMPARE(margins, (QStringList{QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("200"),
                                   QStringLiteral("400")}));
}

// A picture frame LibreOffice floats beside the text keeps its place and
// its wrap: saved as DOCX it is a drawing anchored at the same offsets
// (ECMA-376 Part 1, 20.4.2.3 anchor, 20.4.3.1 posOffset, 20.4.2.10 and
// 20.4.2.11 positionH and positionV) with the wrap ODF's style:wrap,
// style:run-through and style:wrap-contour say (ODF 1.3 Part 3, 20.384,
// 20.354, 20.385; ECMA-376 20.4.2.16 to 20.4.2.20); saved as ODT after an
// edit it is the file's frame and style, untouched. The frame stands 1 in
// (72 pt, 914,400 EMU) right of and 0.5 in (36 pt, 457,200 EMU) below its
// area's start.
void TestCrossObjectPlaces::odtFloatingFrameKeepsItsPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("wrap");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("place");

    const struct
    {
        const char *name;
        const char *anchor;
        const char *properties;
        const char *wrap;
        const char *element;
        const char *place;
    } rows[] = {
        {"beside, from the paragraph", "paragraph", "style:wrap=\"parallel\" style:horizontal-rel=\"paragraph\"",
         "SQUARE", "wrapSquare", "column 914400, paragraph 457200"},
        {"above and below", "paragraph", "style:wrap=\"none\" style:horizontal-rel=\"paragraph\"", "TOP_AND_BOTTOM",
         "wrapTopAndBottom", "column 914400, paragraph 457200"},
        {"behind the text", "paragraph",
         "style:wrap=\"run-through\" style:run-through=\"background\" style:horizontal-rel=\"paragraph\"",
         "BEHIND_TEXT", "wrapNone behind", "column 914400, paragraph 457200"},
        {"in front of the text", "paragraph", "style:wrap=\"run-through\" style:horizontal-rel=\"paragraph\"",
         "IN_FRONT_OF_TEXT", "wrapNone", "column 914400, paragraph 457200"},
        {"along its contour", "paragraph",
         "style:wrap=\"parallel\" style:wrap-contour=\"true\" style:horizontal-rel=\"paragraph\"", "TIGHT",
         "wrapTight", "column 914400, paragraph 457200"},
        {"to a character, on its left", "char", "style:wrap=\"left\" style:horizontal-rel=\"paragraph-content\"",
         "SQUARE", "wrapSquare", "column 914400, paragraph 457200"},
    };
    for (const auto &row : rows) {
        const QString path =
            m_dir.filePath(QStringLiteral("floating-%1.odt").arg(QString::fromLatin1(row.name).replace(u' ', u'-')));
        const QByteArray style = "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                                 + QByteArray(row.properties)
                                 + " style:vertical-pos=\"from-top\" style:vertical-rel=\"paragraph\" "
                                   "style:horizontal-pos=\"from-left\"/></style:style>";
        QVERIFY(writeOdt(path,
                         "draw:style-name=\"fr1\" text:anchor-type=\"" + QByteArray(row.anchor)
                             + "\" svg:x=\"1in\" svg:y=\"0.5in\"",
                         style));
        QTest::newRow(row.name) << path << QStringLiteral("picture wraps %1").arg(QLatin1String(row.wrap))
                                << QString::fromLatin1(row.element) << QString::fromLatin1(row.place);
    }
}

void TestCrossObjectPlaces::odtFloatingFrameKeepsItsPlace()
{
    QFETCH(QString, source);
    QFETCH(QString, wrap);
    QFETCH(QString, element);
    QFETCH(QString, place);
    const QString name = QFileInfo(source).completeBaseName();

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    QCOMPARE(BxObjectPlaces::allObjectWraps(*vm.document()), QStringList{wrap});

    // In the paragraph it was anchored to, between the same words.
    const auto saved = saveAsDocx(vm, m_dir.filePath(name + QStringLiteral(".docx")));
    QCOMPARE(saved.first, element);
    const QByteArray docx = mainPart(m_dir.filePath(name + QStringLiteral(".docx")), QStringLiteral("docx"));
    QCOMPARE(writtenAnchorPlace(docx), place);
    QCOMPARE(paragraphWithObjects(docx, QStringLiteral("docx"), QStringLiteral("Before")),
             QStringLiteral("Before [floating picture] after"));
    QCOMPARE(saved.second, QStringList{wrap});

    // Saved as ODT after a word typed at the start: the file's frame.
    BxEditorViewModel again;
    BxCorpusEditor::EditorView edited(&again);
    again.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(again.document());
    BxCorpusEditor::typeText(edited.canvas, QStringLiteral("Typed "));
    const QString odt = m_dir.filePath(name + QStringLiteral("-edited.odt"));
    QSignalSpy succeeded(&again, &BxEditorViewModel::saveSucceeded);
    again.saveDocumentAs(QUrl::fromLocalFile(odt));
    QCOMPARE(succeeded.count(), 1);
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(source, &parts));
    QVERIFY(mainPart(odt, QStringLiteral("odt")).contains("Typed"));
    QCOMPARE(frameMarkup(mainPart(odt, QStringLiteral("odt"))), frameMarkup(parts.value(QStringLiteral("content.xml"))));
    QCOMPARE(paragraphWithObjects(mainPart(odt, QStringLiteral("odt")), QStringLiteral("odt"), QStringLiteral("Before")),
             QStringLiteral("Before [floating picture] after"));
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(odt));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::allObjectWraps(*reopened.document()), QStringList{wrap});
}

// A connector line keeps its kind, the way it runs, its size and its place
// when saved as DOCX: a DrawingML connector (wps:cNvCnPr) of the preset of
// its kind (ECMA-376 Part 1, 20.1.10.56: straightConnector1,
// bentConnector3, curvedConnector3), flipped (20.1.7.6) to run from its
// start to its end, anchored among the same words. A box of 30 x 20 pt is
// 381,000 x 254,000 EMU; 40 pt and 10 pt are 508,000 and 127,000 EMU.
void TestCrossObjectPlaces::connectorKeepsItsKindAndPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("drawings");
    QTest::addColumn<QString>("words");

    const struct
    {
        const char *name;
        const char *type;
        QPoint start;
        QPoint end;
        const char *written;
    } rows[] = {
        {"straight, bottom left to top right", "STRAIGHT_NOARROW", {0, 2000}, {3000, 0}, "straightConnector1 flipV"},
        {"bent, top left to bottom right", "STROKE_NOARROW", {0, 0}, {3000, 2000}, "bentConnector3"},
        {"curved, top right to bottom left", "ARC_ONEWAY", {3000, 0}, {0, 2000}, "curvedConnector3 flipH"},
        {"straight, bottom right to top left", "STRAIGHT_BOTH", {3000, 2000}, {0, 0},
         "straightConnector1 flipH flipV"},
    };
    for (const auto &row : rows) {
        const QString path =
            m_dir.filePath(QStringLiteral("connector-%1.hwpx").arg(QString::fromLatin1(row.name).replace(u' ', u'-')));
        QVERIFY(packFixture(path, {hwpxSection(hwpxConnector(row.type, row.start, row.end))}));
        QTest::newRow(row.name) << path
                                << QStringList{QStringLiteral("connector %1 381000x254000 at column 508000, "
                                                              "paragraph 127000")
                                                   .arg(QLatin1String(row.written))}
                                << QStringLiteral("Before [floating %1] after")
                                       .arg(QLatin1String(row.written).left(QLatin1String(row.written).indexOf(u' ')));
    }

    // Hancom's own file: a rectangle and an ellipse floating over the
    // paper, joined by a bent connector that runs from the rectangle's
    // right side up to the ellipse's bottom. Each place and size is the
    // file's in HWP units times 127 EMU: the rectangle 3575 x 4375 at
    // 15814, 18875; the ellipse 6576 x 3974 at 26663, 12100; the connector
    // 10562 x 4988 at 19389, 16074, from its bottom left to its top right.
    const QString corpus = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleConnectLine.hwpx");
    if (QFileInfo::exists(corpus) || qEnvironmentVariableIsSet("CI")) {
        QTest::newRow("SimpleConnectLine")
            << corpus
            << QStringList{QStringLiteral("rect 454025x555625 at page 2008378, page 2397125"),
                           QStringLiteral("ellipse 835152x504698 at page 3386201, page 1536700"),
                           QStringLiteral("connector bentConnector3 flipV 1341374x633476 at page 2462403, "
                                          "page 2041398")}
            << QString();
    }
}

void TestCrossObjectPlaces::connectorKeepsItsKindAndPlace()
{
    QFETCH(QString, source);
    QFETCH(QStringList, drawings);
    QFETCH(QString, words);
    QVERIFY2(QFileInfo::exists(source), qPrintable(source));

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));

    const QByteArray part = mainPart(saved, QStringLiteral("docx"));
    QCOMPARE(writtenDrawings(part), drawings);
    if (!words.isEmpty())
        QCOMPARE(paragraphWithObjects(part, QStringLiteral("docx"), QStringLiteral("Before")), words);

    // Opened again, it is a connector of the same kind among the same words.
    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
    QStringList kinds;
    for (const auto &block : reopened.document()->sections().front().blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Connector)
            kinds << brixo::Doc::connectorKindName(static_cast<const brixo::Doc::BxConnector &>(*block).kind);
    }
    QStringList expectedKinds;
    for (const QString &drawing : std::as_const(drawings)) {
        if (drawing.startsWith(u"connector"))
            expectedKinds << (drawing.contains(u"bent")     ? QStringLiteral("elbow")
                              : drawing.contains(u"curved") ? QStringLiteral("curved")
                                                            : QStringLiteral("straight"));
    }
    QCOMPARE(kinds, expectedKinds);
}

// The same connectors saved as ODT, and the floating shapes beside them: a
// shape at its offset from what its source measured from; a
// draw:connector (ODF 1.3, 10.3.10) of
// the type of their kind ("line", "standard" for one bent at right angles,
// "curve"), from its start to its end (svg:x1 to svg:y2), placed from what
// its source measured from (style:horizontal-rel, style:vertical-rel), among
// the same words. The box of 30 x 20 pt stands 40 pt right of and 10 pt
// below the paragraph's start.
void TestCrossObjectPlaces::connectorKeepsItsKindAndPlaceInOdt_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("connectors");
    QTest::addColumn<QString>("words");

    const struct
    {
        const char *name;
        const char *type;
        QPoint start;
        QPoint end;
        const char *written;
    } rows[] = {
        {"straight, bottom left to top right", "STRAIGHT_NOARROW", {0, 2000}, {3000, 0}, "line 40pt,30pt to 70pt,10pt"},
        {"bent, top left to bottom right", "STROKE_NOARROW", {0, 0}, {3000, 2000}, "standard 40pt,10pt to 70pt,30pt"},
        {"curved, top right to bottom left", "ARC_ONEWAY", {3000, 0}, {0, 2000}, "curve 70pt,10pt to 40pt,30pt"},
        {"straight, bottom right to top left", "STRAIGHT_BOTH", {3000, 2000}, {0, 0}, "line 70pt,30pt to 40pt,10pt"},
    };
    for (const auto &row : rows) {
        const QString path = m_dir.filePath(
            QStringLiteral("odt-connector-%1.hwpx").arg(QString::fromLatin1(row.name).replace(u' ', u'-')));
        QVERIFY(packFixture(path, {hwpxSection(hwpxConnector(row.type, row.start, row.end))}));
        QTest::newRow(row.name) << path
                                << QStringList{QLatin1String(row.written) + QStringLiteral(" from paragraph paragraph")}
                                << QStringLiteral("Before [floating connector] after");
    }
    // The shapes it joins stand at their places too: the rectangle 158.14 pt
    // right of and 188.75 pt below the paper's corner, the ellipse at
    // 266.63 pt and 121 pt.
    const QString rectangle = m_dir.filePath(QStringLiteral("odt-floating-rect.hwpx"));
    QVERIFY(packFixture(rectangle, {hwpxSection(hwpxShape("rect", false))}));
    QTest::newRow("floating rectangle") << rectangle << QStringList{QStringLiteral("rect 40pt,10pt from paragraph paragraph")}
                                        << QStringLiteral("Before [floating rect] after");
    // Hancom's file: the bent connector's box of 105.62 x 49.88 pt stands
    // 193.89 pt right of and 160.74 pt below the paper's corner; it runs
    // from the box's bottom left to its top right.
    const QString corpus = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleConnectLine.hwpx");
    if (QFileInfo::exists(corpus) || qEnvironmentVariableIsSet("CI")) {
        QTest::newRow("SimpleConnectLine")
            << corpus
            << QStringList{QStringLiteral("rect 158.14pt,188.75pt from page page"),
                           QStringLiteral("ellipse 266.63pt,121pt from page page"),
                           QStringLiteral("standard 193.89pt,210.62pt to 299.51pt,160.74pt from page page")}
            << QString();
    }
}

void TestCrossObjectPlaces::connectorKeepsItsKindAndPlaceInOdt()
{
    QFETCH(QString, source);
    QFETCH(QStringList, connectors);
    QFETCH(QString, words);
    QVERIFY2(QFileInfo::exists(source), qPrintable(source));

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".odt"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));

    const QByteArray content = mainPart(saved, QStringLiteral("odt"));
    QCOMPARE(writtenConnectors(content), connectors);
    if (!words.isEmpty())
        QCOMPARE(paragraphWithObjects(content, QStringLiteral("odt"), QStringLiteral("Before")), words);

    // Opened again, the same connectors stand among the same words.
    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
}

// A container of Hancom's saved as a Word document is one group (ECMA-376
// Part 1, 20.5 and the Office 2010 wpg extension) floating where the
// container floats, its members at their offsets in it; opened again, the
// members stand where they stood, still one group of as many members.
void TestCrossObjectPlaces::groupKeepsItsMembersAndPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("groups");
    // The group's drawing shapes as the window draws them, at their places
    // in the group (points).
    QTest::addColumn<QStringList>("shapes");

    // 60 x 30 pt is 762,000 x 381,000 EMU; 40 and 10 pt are 508,000 and
    // 127,000; each member's 30 x 20 pt is 381,000 x 254,000, the
    // ellipse's offset of 30 and 10 pt 381,000 and 127,000.
    const QString group = m_dir.filePath(QStringLiteral("group.hwpx"));
    QVERIFY(packFixture(group, {hwpxSection(hwpxGroup())}));
    QTest::newRow("rectangle and ellipse")
        << group
        << QStringList{QStringLiteral("group 762000x381000 at column 508000, paragraph 127000, children "
                                      "762000x381000: rect 0,0 381000x254000; ellipse 381000,127000 381000x254000")}
        << QStringList{QStringLiteral("rect at 0,0"), QStringLiteral("ellipse at 30,10")};

    // The ellipse's place taken by a pie of 30 x 20 pt squeezed to half its
    // height by its scaling matrix: its box in the group is 30 x 10 pt
    // (381,000 x 127,000 EMU) at 30, 10 pt, the group's 60 x 20 pt
    // (762,000 x 254,000); the pie's ellipse around the box's top left
    // corner has radii of the box's width and height, 381,000 and 127,000.
    const QString withPie = m_dir.filePath(QStringLiteral("group-pie.hwpx"));
    QVERIFY(packFixture(withPie, {hwpxSection(hwpxGroup(hwpxGroupMember("rect", {0, 0}) + hwpxGroupMember("pie", {3000, 1000}, {1, 0.5})))}));
    QTest::newRow("rectangle and squeezed pie")
        << withPie
        << QStringList{QStringLiteral("group 762000x254000 at column 508000, paragraph 127000, children "
                                      "762000x254000: rect 0,0 381000x254000; path 381000x127000 "
                                      "A381000,127000 0+5400000 381000,127000 381000x127000")}
        << QStringList{QStringLiteral("rect at 0,0"), QStringLiteral("arc PIE 270+90 in 30x10 pt of -1,-1 2x2 at 30,10")};

    // Hancom's file: a container 113.14 pt right of and 153 pt below the
    // paper's corner holding two pictures and a line, worked out from its
    // markup in HWP units times 127 EMU: the first picture 4118 x 2150
    // scaled by 1.511656 x 1.511628 (6225 x 3250) at 0, 0; the second
    // 20400 x 6900 scaled by 0.427549 x 0.427536 (8722 x 2950) at 8650, 300;
    // the line 10200 x 200 at 3050, 1575; the group as large as the
    // container's 17372 x 3250.
    const QString corpus = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleContainer.hwpx");
    if (QFileInfo::exists(corpus) || qEnvironmentVariableIsSet("CI")) {
        QTest::newRow("SimpleContainer")
            << corpus
            << QStringList{QStringLiteral("group 2206244x412750 at page 1436878, page 1943100, children "
                                          "2206244x412750: picture 0,0 790575x412750; picture 1098550,38100 "
                                          "1107694x374650; line 387350,200025 1295400x25400")}
            << QStringList{QStringLiteral("line at 30.5,15.75")};
    }
}

void TestCrossObjectPlaces::groupKeepsItsMembersAndPlace()
{
    QFETCH(QString, source);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, shapes);
    QVERIFY2(QFileInfo::exists(source), qPrintable(source));

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-group.docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QCOMPARE(writtenGroups(mainPart(saved, QStringLiteral("docx"))), groups);

    // Opened again, the members stand where they stood, one group still.
    const auto groupSizes = [](const brixo::Doc::BxDocument &document) {
        QHash<int, int> sizes;
        for (const auto &block : document.sections().front().blocks) {
            if (block->type() == brixo::Doc::BxBlockType::Shape)
                sizes[static_cast<const brixo::Doc::BxShape &>(*block).inGroupOf] += 1;
            else if (block->type() == brixo::Doc::BxBlockType::Image)
                sizes[static_cast<const brixo::Doc::BxImage &>(*block).inGroupOf] += 1;
        }
        QList<int> grouped;
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            if (it.key() > 0)
                grouped << it.value();
        }
        return grouped;
    };
    const auto groupShapes = [](const brixo::Doc::BxDocument &document) {
        QStringList found;
        for (const auto &block : document.sections().front().blocks) {
            if (block->type() != brixo::Doc::BxBlockType::Shape
                || static_cast<const brixo::Doc::BxShape &>(*block).inGroupOf < 1)
                continue;
            std::unique_ptr<brixo::Doc::BxBlock> copy = block->clone();
            auto &shape = static_cast<brixo::Doc::BxShape &>(*copy);
            shape.inGroupOf = 0;
            found << QStringLiteral("%1 at %2,%3").arg(BxObjectPlaces::kindOf(shape, true)).arg(shape.x).arg(shape.y);
        }
        return found;
    };
    QCOMPARE(groupShapes(*vm.document()), shapes);
    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
    QCOMPARE(groupSizes(*reopened.document()), QList<int>{int(groups.constFirst().count(u';') + 1)});
    QCOMPARE(groupShapes(*reopened.document()), shapes);

    // Saved again as a Word document, it is the same group at the same place.
    const QString again = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-group-again.docx"));
    QSignalSpy savedAgain(&reopened, &BxEditorViewModel::saveSucceeded);
    reopened.saveDocumentAs(QUrl::fromLocalFile(again));
    QCOMPARE(savedAgain.count(), 1);
    QCOMPARE(writtenGroups(mainPart(again, QStringLiteral("docx"))), groups);
}

// The same container saved as ODT is one draw:g (ODF 1.3, 10.3.15) in a
// paragraph, placed from the paragraph as the container is, its members
// at the container's offset of 40 x 10 pt plus their own (the ellipse's
// 30 x 10 pt); opened again, one group of two at the same places.
void TestCrossObjectPlaces::groupKeepsItsMembersAndPlaceInOdt()
{
    const QString source = m_dir.filePath(QStringLiteral("odt-group.hwpx"));
    QVERIFY(packFixture(source, {hwpxSection(hwpxGroup())}));
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QStringLiteral("odt-group.odt"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QCOMPARE(writtenOdtGroups(mainPart(saved, QStringLiteral("odt"))),
             QStringList{QStringLiteral("group from paragraph paragraph: rect 40pt,10pt 30ptx20pt; "
                                        "ellipse 70pt,20pt 30ptx20pt")});

    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
    QStringList members;
    for (const auto &block : reopened.document()->sections().front().blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Shape) {
            const auto &shape = static_cast<const brixo::Doc::BxShape &>(*block);
            members << QStringLiteral("%1 in %2 at %3,%4").arg(brixo::Doc::shapeKindName(shape.kind)).arg(shape.inGroupOf).arg(shape.x).arg(shape.y);
        }
    }
    QCOMPARE(members, (QStringList{QStringLiteral("rectangle in 1 at 0,0"), QStringLiteral("ellipse in 1 at 30,10")}));
}

// A container Hancom set among a paragraph's words ("Before " [container]
// " after"), in the body or in a table's cell, saved as DOCX or ODT stands
// in that paragraph, between the same words, as one group (a run's drawing, ECMA-376 Part 1, 17.3.3.9; a
// draw:g in the paragraph's text, ODF 1.3, 10.3.15), whatever it holds.
void TestCrossObjectPlaces::groupStandsAmongItsParagraphsWords_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");

    const QString shapes = m_dir.filePath(QStringLiteral("words-group.hwpx"));
    QVERIFY(packFixture(shapes, {hwpxSection(hwpxGroup())}));
    const QString pictures = m_dir.filePath(QStringLiteral("words-picture-group.hwpx"));
    QVERIFY(packFixture(pictures,
                        {hwpxSection(hwpxGroup(hwpxGroupPicture({0, 0}) + hwpxGroupMember("rect", {3000, 1000})))},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    const QString picturesAlone = m_dir.filePath(QStringLiteral("words-pictures-group.hwpx"));
    QVERIFY(packFixture(picturesAlone,
                        {hwpxSection(hwpxGroup(hwpxGroupPicture({0, 0}) + hwpxGroupPicture({3000, 1000})))},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    // The same container in the paragraph of a table's cell.
    const QString cell = m_dir.filePath(QStringLiteral("cell-group.hwpx"));
    QVERIFY(packFixture(cell, {hwpxCellSection(hwpxGroup())}));
    for (const QString target : {QStringLiteral("docx"), QStringLiteral("odt")}) {
        QTest::addRow("shapes to %s", qPrintable(target)) << shapes << target;
        QTest::addRow("picture and shape to %s", qPrintable(target)) << pictures << target;
        QTest::addRow("pictures to %s", qPrintable(target)) << picturesAlone << target;
        QTest::addRow("in a cell to %s", qPrintable(target)) << cell << target;
    }
}

void TestCrossObjectPlaces::groupStandsAmongItsParagraphsWords()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-words.") + target);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QCOMPARE(paragraphsWithGroups(mainPart(saved, target)), QStringList{QStringLiteral("Before [group] after")});

    // Opened again, the members stand between the same words.
    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
}

// A container in a header saved as DOCX or ODT is one group there too
// (wpg:wgp in the header part, draw:g in the master page's header), its
// members at their places in it, as in the body; a group holding pictures
// too, its pictures related from the header's own part (ECMA-376 Part 1,
// 11.3.9). In DOCX and ODT it stands between the words of the header's
// paragraph it stood between; opened again, its members stand there.
void TestCrossObjectPlaces::groupInAHeaderIsOneGroup_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QStringList>("groups");
    const QByteArray shapes = hwpxGroupMember("rect", {0, 0}) + hwpxGroupMember("ellipse", {3000, 1000});
    const QByteArray pictures = hwpxGroupPicture({0, 0}) + hwpxGroupMember("rect", {3000, 1000});
    // As groupKeepsItsMembersAndPlace and groupOfPicturesIsOneGroupInOdt
    // work them out.
    QTest::newRow("shapes to docx") << QStringLiteral("docx") << QStringLiteral("word/header1.xml") << shapes
                                    << QStringList{QStringLiteral("group 762000x381000 at column 508000, paragraph 127000, "
                                                                  "children 762000x381000: rect 0,0 381000x254000; "
                                                                  "ellipse 381000,127000 381000x254000")};
    QTest::newRow("picture and rectangle to docx")
        << QStringLiteral("docx") << QStringLiteral("word/header1.xml") << pictures
        << QStringList{QStringLiteral("group 762000x381000 at column 508000, paragraph 127000, "
                                      "children 762000x381000: picture 0,0 381000x254000; "
                                      "rect 381000,127000 381000x254000")};
    // Saved as HWPX again, one container still, in the header's paragraph.
    QTest::newRow("shapes to hwpx") << QStringLiteral("hwpx") << QStringLiteral("Contents/section0.xml") << shapes
                                    << QStringList();
    QTest::newRow("picture and rectangle to hwpx")
        << QStringLiteral("hwpx") << QStringLiteral("Contents/section0.xml") << pictures << QStringList();
    QTest::newRow("shapes to odt") << QStringLiteral("odt") << QStringLiteral("styles.xml") << shapes
                                   << QStringList{QStringLiteral("group from paragraph paragraph: rect 40pt,10pt 30ptx20pt; "
                                                                 "ellipse 70pt,20pt 30ptx20pt")};
    QTest::newRow("picture and rectangle to odt")
        << QStringLiteral("odt") << QStringLiteral("styles.xml") << pictures
        << QStringList{QStringLiteral("group from paragraph paragraph: frame 40pt,10pt 30ptx20pt; "
                                      "rect 70pt,20pt 30ptx20pt")};
}

void TestCrossObjectPlaces::groupInAHeaderIsOneGroup()
{
    QFETCH(QString, target);
    QFETCH(QString, part);
    QFETCH(QByteArray, members);
    QFETCH(QStringList, groups);
    const QString source = m_dir.filePath(QStringLiteral("header-group-%1.hwpx").arg(QTest::currentDataTag()));
    QVERIFY(packFixture(source, {hwpxHeaderSection(hwpxGroup(members))},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QStringLiteral("header-group-%1.").arg(QTest::currentDataTag()) + target);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QHash<QString, QByteArray> entries;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &entries));
    const QByteArray xml = entries.value(part);
    if (target == u"hwpx")
        QCOMPARE(xml.count("<hp:container "), 1);
    else if (target == u"odt")
        QCOMPARE(writtenOdtGroups(xml), groups);
    else
        QCOMPARE(writtenGroups(xml), groups);
    if (target != u"hwpx")
        QCOMPARE(paragraphsWithGroups(xml), QStringList{QStringLiteral("Before [group] after")});

    // Each picture of the group names a relationship of the header's part
    // to a picture the package holds.
    const QByteArray rels = entries.value(QStringLiteral("word/_rels/header1.xml.rels"));
    static const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]+)\""));
    for (auto it = embed.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QRegularExpressionMatch rel =
            QRegularExpression(QStringLiteral("<Relationship [^>]*Id=\"%1\"[^>]*Target=\"([^\"]+)\"")
                                   .arg(QRegularExpression::escape(id)))
                .match(QString::fromUtf8(rels));
        QVERIFY2(rel.hasMatch(), qPrintable(id));
        QVERIFY2(entries.contains(QStringLiteral("word/") + rel.captured(1)), qPrintable(rel.captured(1)));
    }

    // Opened again, the header's members stand between the same words,
    // each shown as a drawing of its own.
    const auto headerPlaces = [](const brixo::Doc::BxDocument &document) {
        std::vector<std::unique_ptr<brixo::Doc::BxBlock>> blocks;
        for (const auto &block : document.sections().front().header) {
            blocks.push_back(block->clone());
            if (blocks.back()->type() == brixo::Doc::BxBlockType::Shape)
                static_cast<brixo::Doc::BxShape &>(*blocks.back()).inGroupOf = 0;
            else if (blocks.back()->type() == brixo::Doc::BxBlockType::Image)
                static_cast<brixo::Doc::BxImage &>(*blocks.back()).inGroupOf = 0;
        }
        QStringList places;
        BxObjectPlaces::collectPlaces(blocks, places, 0, nullptr, true);
        places.sort();
        return places;
    };
    const QStringList places = headerPlaces(*vm.document());
    QCOMPARE(places.size(), 2);
    for (const QString &place : places)
        QVERIFY2(place.endsWith(QLatin1String(" after \"Before\" before \"after\"")), qPrintable(place));
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(headerPlaces(*reopened.document()), places);
}

// A single drawing object in a header's paragraph ("Before " [object]
// " after"), set in the line or floating from the paragraph, saved as DOCX
// or ODT stands in that paragraph between the same words, as in the body
// (objectKeepsItsPlaceAndKind); opened again, it stands there.
void TestCrossObjectPlaces::objectInAHeaderStandsAmongItsWords_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    for (const char *target : {"docx", "odt"}) {
        QTest::addRow("rect in line to %s", target)
            << hwpxShape("rect", true) << QString::fromLatin1(target) << QStringLiteral("Before [in line rect] after");
        QTest::addRow("floating ellipse to %s", target)
            << hwpxShape("ellipse", false) << QString::fromLatin1(target)
            << QStringLiteral("Before [floating ellipse] after");
    }
    // The pie floating 40 x 10 pt from the paragraph, in its own box of
    // 30 x 20 pt, as objectKeepsItsPlaceAndKind works it out.
    QTest::newRow("floating pie to docx")
        << hwpxShape("pie", false) << QStringLiteral("docx")
        << QStringLiteral("Before [floating path 381000x254000 M0,0 L381000,0 A381000,254000 0+5400000 Z "
                          "in 381000x254000 at 508000,127000] after");
    QTest::newRow("floating pie to odt")
        << hwpxShape("pie", false) << QStringLiteral("odt")
        << QStringLiteral("Before [floating ellipse section 270-360 at 10pt,-10pt 60pt x 40pt] after");
    // A connector line floating from the paragraph, from its box's top left
    // corner to its bottom right one.
    const QByteArray connector = hwpxConnector("STRAIGHT_NOARROW", {0, 0}, {3000, 2000});
    QTest::newRow("connector to docx") << connector << QStringLiteral("docx")
                                       << QStringLiteral("Before [floating straightConnector1] after");
    QTest::newRow("connector to odt") << connector << QStringLiteral("odt")
                                      << QStringLiteral("Before [floating connector] after");
    // The picture "pic1" of 30 x 20 pt, set in the line or floating 40 x
    // 10 pt from the paragraph in front of the text (in ODT the body too
    // keeps a floating frame of another format's among the words only as
    // its file had it).
    for (const bool inLine : {true, false}) {
        QByteArray picture = hwpxGroupPicture({0, 0});
        picture.replace("groupLevel=\"1\"", "groupLevel=\"0\"");
        if (!inLine)
            picture.replace("textWrap=\"TOP_AND_BOTTOM\"", "textWrap=\"IN_FRONT_OF_TEXT\"");
        picture.insert(picture.indexOf("<hp:offset "), hwpxObjectTail(inLine));
        const QString setting = inLine ? QStringLiteral("in line") : QStringLiteral("floating");
        for (const char *target : {"docx", "odt"}) {
            if (!inLine && target == QByteArrayView("odt"))
                continue;
            QTest::addRow("picture %s to %s", qPrintable(setting), target)
                << picture << QString::fromLatin1(target) << QStringLiteral("Before [%1 picture] after").arg(setting);
        }
    }
}

void TestCrossObjectPlaces::objectInAHeaderStandsAmongItsWords()
{
    QFETCH(QByteArray, object);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString source = m_dir.filePath(QStringLiteral("header-%1.hwpx").arg(tag));
    QVERIFY(packFixture(source, {hwpxHeaderSection(object)},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QStringLiteral("header-%1.").arg(tag) + target);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QHash<QString, QByteArray> entries;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &entries));
    const QByteArray header =
        entries.value(target == u"docx" ? QStringLiteral("word/header1.xml") : QStringLiteral("styles.xml"));
    QCOMPARE(paragraphWithObjects(header, target, QStringLiteral("Before")), expected);

    const auto headerPlaces = [](const brixo::Doc::BxDocument &document) {
        QStringList places;
        BxObjectPlaces::collectPlaces(document.sections().front().header, places, 0, nullptr, true);
        return places;
    };
    const QStringList places = headerPlaces(*vm.document());
    QCOMPARE(places.size(), 1);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(headerPlaces(*reopened.document()), places);
}

// A container holding pictures saved as ODT is one draw:g (ODF 1.3, 10.3.15,
// which lets a group hold draw:frame), placed as the container is: each
// picture a frame at its own place, each shape at the container's place
// plus its offset in it. Opened again, one group of the same members at the
// same places.
void TestCrossObjectPlaces::groupOfPicturesIsOneGroupInOdt_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("members");

    // Ours: the container 40 x 10 pt from its paragraph; the picture at its
    // corner, 30 x 20 pt; the rectangle 30 x 10 pt into it, so at 70, 20 pt.
    const QString fixture = m_dir.filePath(QStringLiteral("picture-group.hwpx"));
    QVERIFY(packFixture(fixture,
                        {hwpxSection(hwpxGroup(hwpxGroupPicture({0, 0}) + hwpxGroupMember("rect", {3000, 1000})))},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    QTest::newRow("picture and rectangle")
        << fixture
        << QStringList{QStringLiteral("group from paragraph paragraph: frame 40pt,10pt 30ptx20pt; "
                                      "rect 70pt,20pt 30ptx20pt")}
        << QStringList{QStringLiteral("picture 0 of 1"), QStringLiteral("rectangle 1 of 1")};

    // Pictures alone: the second 30 x 10 pt into the container, so at 70,
    // 20 pt; the group placed from the paragraph as both pictures are.
    const QString pictures = m_dir.filePath(QStringLiteral("pictures-group.hwpx"));
    QVERIFY(packFixture(pictures, {hwpxSection(hwpxGroup(hwpxGroupPicture({0, 0}) + hwpxGroupPicture({3000, 1000})))},
                        {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(30, 20))}}));
    QTest::newRow("two pictures")
        << pictures
        << QStringList{QStringLiteral("group from paragraph paragraph: frame 40pt,10pt 30ptx20pt; "
                                      "frame 70pt,20pt 30ptx20pt")}
        << QStringList{QStringLiteral("picture 0 of 1"), QStringLiteral("picture 1 of 1")};

    // Hancom's: the container 113.14 pt right of and 153 pt below the
    // paper's corner (11314, 15300 HWP units); its first picture at its
    // corner, 4118 x 2150 units scaled by 1.511656 x 1.511628 (62.25 x
    // 32.5 pt); the second 8650, 300 units into it (199.64, 156 pt), 20400 x
    // 6900 scaled by 0.427549 x 0.427536 (87.22 x 29.5 pt); the line 3050,
    // 1575 into it, 10200 x 200 long: from 143.64, 168.75 pt to 245.64,
    // 170.75 pt.
    const QString corpus = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleContainer.hwpx");
    QTest::newRow("SimpleContainer")
        << corpus
        << QStringList{QStringLiteral("group from page page: frame 113.14pt,153pt 62.25ptx32.5pt; "
                                      "frame 199.64pt,156pt 87.22ptx29.5pt; "
                                      "line 143.64pt,168.75pt to 245.64pt,170.75pt")}
        << QStringList{QStringLiteral("picture 0 of 1"), QStringLiteral("picture 1 of 1"),
                       QStringLiteral("line 2 of 1")};
}

void TestCrossObjectPlaces::groupOfPicturesIsOneGroupInOdt()
{
    QFETCH(QString, source);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, members);
    if (!QFileInfo::exists(source))
        BX_CORPUS_MISSING("the corpus is missing");
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-group.odt"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    QCOMPARE(writtenOdtGroups(mainPart(saved, QStringLiteral("odt"))), groups);

    const QStringList places = BxObjectPlaces::objectPlaces(*vm.document(), true);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(BxObjectPlaces::objectPlaces(*reopened.document(), true), places);
    QStringList read;
    for (const auto &block : reopened.document()->sections().front().blocks) {
        if (block->type() == brixo::Doc::BxBlockType::Shape) {
            const auto &shape = static_cast<const brixo::Doc::BxShape &>(*block);
            read << QStringLiteral("%1 %2 of %3").arg(brixo::Doc::shapeKindName(shape.kind)).arg(shape.inGroupIndex).arg(shape.inGroupOf);
        } else if (block->type() == brixo::Doc::BxBlockType::Image) {
            const auto &picture = static_cast<const brixo::Doc::BxImage &>(*block);
            read << QStringLiteral("picture %1 of %2").arg(picture.inGroupIndex).arg(picture.inGroupOf);
        }
    }
    QCOMPARE(read, members);
}

// Word's own group, floating 40 x 10 pt from its paragraph, holding a
// rectangle turned a quarter (a:xfrm rot, which the model does not hold)
// and a picture: after a word typed elsewhere, the DOCX save writes the
// drawing as the file had it.
void TestCrossObjectPlaces::wordGroupIsKeptOnAnEditedSave()
{
    const QByteArray group =
        "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
        "relativeHeight=\"3\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
        "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>508000</wp:posOffset>"
        "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>127000</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"762000\" cy=\"381000\"/><wp:wrapNone/><wp:docPr id=\"7\" name=\"Word Group 7\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
        "<wpg:wgp xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wpg:cNvGrpSpPr/>"
        "<wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" cy=\"381000\"/><a:chOff x=\"0\" "
        "y=\"0\"/><a:chExt cx=\"762000\" cy=\"381000\"/></a:xfrm></wpg:grpSpPr><wps:wsp><wps:cNvPr id=\"8\" "
        "name=\"Turned\"/><wps:cNvSpPr/><wps:spPr><a:xfrm rot=\"5400000\"><a:off x=\"0\" y=\"0\"/><a:ext "
        "cx=\"381000\" cy=\"254000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill>"
        "<a:srgbClr val=\"86AFDC\"/></a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp><pic:pic><pic:nvPicPr>"
        "<pic:cNvPr id=\"9\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdPic\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"381000\" y=\"127000\"/>"
        "<a:ext cx=\"381000\" cy=\"254000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
        "</pic:spPr></pic:pic></wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
    const QString source = m_dir.filePath(QStringLiteral("word-group.docx"));
    QVERIFY(writeDocx(source, group));

    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    BxCorpusEditor::typeText(view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("word-group-edited.docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));
    const QByteArray part = mainPart(saved, QStringLiteral("docx"));
    QVERIFY(part.contains("Typed"));
    const qsizetype at = part.indexOf("<w:drawing>");
    QVERIFY(at >= 0);
    // The relationship may be named anew and the markup laid out in lines;
    // the rest stands as read.
    QString written = QString::fromUtf8(part.mid(at, part.indexOf("</w:drawing>", at) + 12 - at));
    written.replace(QRegularExpression(QStringLiteral("r:embed=\"[^\"]*\"")), QStringLiteral("r:embed=\"rIdPic\""));
    written.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    QCOMPARE(written, QString::fromUtf8(group));
}

// An arc saved as DOCX falls back (mc:Fallback, ECMA-376 Part 3) to VML that
// draws the arc, not its whole ellipse: a polyline (Part 4, 14.1.2.15)
// along the ellipse of radii 30 and 20 pt, as objectKeepsItsPlaceAndKind_data
// works the stretches out: the arc from its box's right end at the bottom
// (30, 20 pt) up to its top left corner, the pie from its centre at the top
// left corner down to the left end (0, 20 pt), along to the right end
// (30, 0 pt) and back, 40 and 10 pt on when floating; the chord from the
// top left corner to the bottom right one and back. An open arc is not
// filled. Opened again, it is the same arc (objectKeepsItsPlaceAndKind).
void TestCrossObjectPlaces::arcFallbackRunsAlongTheArc_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("ends");  // the first two and last two points
    QTest::addColumn<QPointF>("centre");    // of the ellipse, on the page's points
    QTest::addColumn<bool>("filled");
    const auto hwpx = [this](const QByteArray &kind, bool inLine) {
        const QString path = m_dir.filePath(QStringLiteral("fallback-%1.hwpx").arg(QLatin1String(kind)));
        return packFixture(path, {hwpxSection(hwpxShape(kind, inLine))}) ? path : QString();
    };
    QTest::newRow("arc in line") << hwpx("arc", true)
                                 << QStringList{QStringLiteral("30pt,20pt"), QStringLiteral("0pt,0pt")}
                                 << QPointF(0, 20) << false;
    QTest::newRow("pie floating") << hwpx("pie", false)
                                  << QStringList{QStringLiteral("40pt,10pt"), QStringLiteral("40pt,30pt"),
                                                 QStringLiteral("70pt,10pt"), QStringLiteral("40pt,10pt")}
                                  << QPointF(40, 10) << true;
    QTest::newRow("chord in line") << hwpx("chord", true)
                                   << QStringList{QStringLiteral("0pt,0pt"), QStringLiteral("30pt,20pt"),
                                                  QStringLiteral("0pt,0pt")}
                                   << QPointF(30, 0) << true;
}

void TestCrossObjectPlaces::arcFallbackRunsAlongTheArc()
{
    QFETCH(QString, source);
    QFETCH(QStringList, ends);
    QFETCH(QPointF, centre);
    QFETCH(bool, filled);
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    const QString saved = m_dir.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".docx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    if (qEnvironmentVariableIsSet("BX_KEEP_SAVED"))
        QFile::copy(saved, QDir(qEnvironmentVariable("BX_KEEP_SAVED")).filePath(QFileInfo(saved).fileName()));

    QXmlStreamReader reader(mainPart(saved, QStringLiteral("docx")));
    bool inFallback = false;
    QStringList drawn;
    QXmlStreamAttributes look;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"Fallback")
            inFallback = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        inFallback = inFallback || reader.name() == u"Fallback";
        if (inFallback && reader.namespaceUri() == u"urn:schemas-microsoft-com:vml") {
            drawn << reader.name().toString();
            look = reader.attributes();
        }
    }
    QCOMPARE(drawn, QStringList{QStringLiteral("polyline")});
    const QStringList points = look.value(QLatin1String("points")).toString().split(u',');
    QVERIFY(points.size() % 2 == 0);
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < points.size(); i += 2)
        pairs << points.at(i) + u',' + points.at(i + 1);
    const qsizetype tail = ends.size() - ends.size() / 2;
    QVERIFY(pairs.size() >= ends.size());
    QCOMPARE(pairs.mid(0, ends.size() / 2) + pairs.mid(pairs.size() - tail), ends);
    // Every point of the stretch lies on the ellipse.
    const bool closed = ends.constFirst() == ends.constLast();
    const bool pie = pairs.constFirst() == QStringLiteral("%1pt,%2pt").arg(centre.x()).arg(centre.y());
    for (qsizetype i = pie ? 1 : 0; i < pairs.size() - (closed ? 1 : 0); ++i) {
        const QStringList xy = pairs.at(i).split(u',');
        const double x = xy.at(0).chopped(2).toDouble() - centre.x();
        const double y = xy.at(1).chopped(2).toDouble() - centre.y();
        QVERIFY2(std::abs(x * x / 900 + y * y / 400 - 1) < 0.01, qPrintable(pairs.at(i)));
    }
    QCOMPARE(look.value(QLatin1String("filled")) != u"f", filled);
}

QTEST_MAIN(TestCrossObjectPlaces)
#include "tst_crossobjectplaces.moc"
