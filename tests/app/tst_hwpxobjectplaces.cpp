// HWPX objects drawn where the file puts them, in the program's own window:
// the members of a container at the container's place, each at its offset
// and size inside it, with a word typed in the container's paragraph on that
// paragraph's line; an equation drawn from its script; text art drawn as its
// words; words that wrap around a floating object standing clear of it.

#include <QtTest>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "bxcorpus.h"
#include "package/bxzip.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxtextlayouter.h"

using namespace BxQmlHarness;
using namespace BxHwpxFixture;
using namespace BxWindowTesting;
using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;
using P = brixo::Doc::BxExtendedDocument;

namespace {

// A member picture of a container: offset (x, y), original size w x h and
// scale s, all in HWP units but s, as Hancom writes one.
QByteArray containerPicture(const QByteArray &item, int x, int y, int w, int h, const QByteArray &s)
{
    const QByteArray X = QByteArray::number(x), Y = QByteArray::number(y), W = QByteArray::number(w),
                     H = QByteArray::number(h);
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    return "<hp:pic id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
           "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"3"
           + item.toHex() + "\" reverse=\"0\"><hp:offset x=\"" + X + "\" y=\"" + Y + "\"/><hp:orgSz width=\"" + W
           + "\" height=\"" + H
           + "\"/><hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
             "<hp:rotationInfo angle=\"0\" centerX=\"0\" centerY=\"0\" rotateimage=\"1\"/><hp:renderingInfo>"
             "<hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
           + X + "\" e4=\"0\" e5=\"1\" e6=\"" + Y + "\"/><hc:scaMatrix " + identity + "/><hc:rotMatrix " + identity
           + "/><hc:scaMatrix e1=\"" + s + "\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"" + s + "\" e6=\"0\"/><hc:rotMatrix "
           + identity + "/></hp:renderingInfo><hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"" + W
           + "\" y=\"0\"/><hc:pt2 x=\"" + W + "\" y=\"" + H + "\"/><hc:pt3 x=\"0\" y=\"" + H
           + "\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"" + W + "\" top=\"0\" bottom=\"" + H
           + "\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:imgDim dimwidth=\"" + W
           + "\" dimheight=\"" + H + "\"/><hc:img binaryItemIDRef=\"" + item
           + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/><hp:effects/></hp:pic>";
}

// A container of 90 x 45 pt floating in front of the text, 110 pt from the
// paper's left edge and 150 pt from its top: picture "a" (40 x 30 pt drawn
// half again as large) at its corner, picture "b" (40 x 20 pt drawn half as
// large) 70 pt across and 5 pt down.
QByteArray pictureContainer()
{
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    return "<hp:container id=\"61\" zOrder=\"4\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"161\">"
           "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"9000\" height=\"4500\"/><hp:curSz width=\"0\" "
           "height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/><hp:rotationInfo angle=\"0\" centerX=\"4500\" "
           "centerY=\"2250\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix "
           + identity + "/><hc:scaMatrix " + identity + "/><hc:rotMatrix " + identity + "/></hp:renderingInfo>"
           + containerPicture("a", 0, 0, 4000, 3000, "1.5") + containerPicture("b", 7000, 500, 4000, 2000, "0.5")
           + "<hp:sz width=\"9000\" widthRelTo=\"ABSOLUTE\" height=\"4500\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"15000\" horzOffset=\"11000\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" "
             "bottom=\"0\"/><hp:shapeComment>묶음 개체입니다.</hp:shapeComment></hp:container>";
}

// A rectangle of 60 x 40 pt filled #86AFDC, floating in front of the text
// 20 pt below the top of its paragraph and 40 pt from the column's edge.
const QByteArray RectangleBelowItsParagraph =
    "<hp:rect id=\"12\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
    "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"112\" "
    "ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"6000\" height=\"4000\"/>"
    "<hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
    "<hp:rotationInfo angle=\"0\" centerX=\"3000\" centerY=\"2000\" rotateimage=\"1\"/>"
    "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
    "<hp:lineShape color=\"#86AFDC\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
    "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
    "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\"#86AFDC\" "
    "hatchColor=\"#D8D8D8\" alpha=\"0\"/></hc:fillBrush><hp:shadow type=\"NONE\" color=\"#B2B2B2\" "
    "offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"6000\" y=\"0\"/>"
    "<hc:pt2 x=\"6000\" y=\"4000\"/><hc:pt3 x=\"0\" y=\"4000\"/><hp:sz width=\"6000\" "
    "widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
    "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
    "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
    "vertOffset=\"2000\" horzOffset=\"4000\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" "
    "bottom=\"0\"/></hp:rect>";

// A picture of 40 x 20 pt (the binary item `item`) set as a character, as
// Hancom writes one; `translation` is e3 of its transformation matrix.
QByteArray pictureAsCharacter(const QByteArray &item, const QByteArray &translation = "0")
{
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    return "<hp:pic id=\"30\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\"TOP_AND_BOTTOM\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"130\" "
           "reverse=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"4000\" height=\"2000\"/>"
           "<hp:curSz width=\"4000\" height=\"2000\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
           "<hp:rotationInfo angle=\"0\" centerX=\"2000\" centerY=\"1000\" rotateimage=\"1\"/>"
           "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
           + translation + "\" e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix " + identity + "/><hc:rotMatrix "
           + identity
           + "/></hp:renderingInfo><hc:img binaryItemIDRef=\"" + item
           + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/><hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/>"
             "<hc:pt1 x=\"4000\" y=\"0\"/><hc:pt2 x=\"4000\" y=\"2000\"/><hc:pt3 x=\"0\" y=\"2000\"/></hp:imgRect>"
             "<hp:imgClip left=\"0\" right=\"4000\" top=\"0\" bottom=\"2000\"/><hp:inMargin left=\"0\" right=\"0\" "
             "top=\"0\" bottom=\"0\"/><hp:imgDim dimwidth=\"4000\" dimheight=\"2000\"/><hp:effects/>"
             "<hp:sz width=\"4000\" widthRelTo=\"ABSOLUTE\" height=\"2000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:pic>";
}

// A text box of 300 x 120 pt floating in front of the text, 110 pt from the
// paper's left edge and 150 pt from its top, with margins of 2.83 pt: its
// first paragraph "First", its second "Left ", `object`, " right".
QByteArray boxWithObjectInItsSecondParagraph(const QByteArray &object)
{
    Rectangle box;
    box.id = "20";
    box.zOrder = "0";
    box.instid = "120";
    box.width = 30000;
    box.height = 12000;
    box.drawText = "<hp:drawText lastWidth=\"30000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>First</hp:t></hp:run>", 10)
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Left </hp:t>" + object
                                          + "<hp:t> right</hp:t></hp:run>",
                                      11)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    box.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"15000\" "
                  "horzOffset=\"11000\"";
    return rectangleMarkup(box);
}

// Whether two colours are the same within a few steps each way, as a
// colour comes back from the window's picture.
bool nearColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 && std::abs(a.blue() - b.blue()) < 6;
}

// A formula's ink: dark grey to black, with no tint.
bool isFormulaInk(const QColor &c)
{
    const int high = std::max({c.red(), c.green(), c.blue()});
    const int low = std::min({c.red(), c.green(), c.blue()});
    return high < 160 && high - low < 24;
}

// The rows of the window's picture that hold the colour (within a few
// steps each way): the first and the last; (-1, -1) for none.
QPair<int, int> rowsOfColour(const QImage &image, const QColor &colour)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (nearColour(image.pixelColor(x, y), colour)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The box of the document's first drawing object, in layout space: a shape
// paragraph's shape (one placed against its paragraph and column) or a
// shape set as a character.
QRectF drawingObjectRect(BxExtendedCanvas *canvas)
{
    QTextDocument *doc = canvas->textDocument();
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.intProperty(P::BxBlockKind) == 7) {
            const QRectF r = layouter->blockBoundingRect(block);
            return QRectF(r.x() + format.doubleProperty(P::BxShapeX),
                          r.y() + layouter->topMargin() + format.doubleProperty(P::BxShapeY),
                          format.doubleProperty(P::BxShapeWidth), format.doubleProperty(P::BxShapeHeight));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            if (isShapeCharacter(chars)) {
                const int at = it.fragment().position();
                const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
                const QRectF room = rangeRect(canvas, at, at + 1);
                const qreal height = shapeCharacterSize(chars).height();
                return QRectF(room.x(), room.y() + line.ascent() - height, room.width(), height);
            }
        }
    }
    return {};
}

// Text art of 200 x 100 pt as Hancom writes it, floating against its
// paragraph and column with the text wrapping `textWrap` around it: the
// words "AB" and "CD" on two lines, filled #0000FF with no line.
QByteArray textArtMarkup(const QByteArray &textWrap)
{
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    return "<hp:textart id=\"40\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"" + textWrap
           + "\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
             "instid=\"140\" text=\"AB\u240D\u240ACD\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"14173\" "
             "height=\"14173\"/><hp:curSz width=\"20000\" height=\"10000\"/><hp:flip horizontal=\"0\" "
             "vertical=\"0\"/><hp:rotationInfo angle=\"0\" centerX=\"10000\" centerY=\"5000\" rotateimage=\"1\"/>"
             "<hp:renderingInfo><hc:transMatrix "
           + identity + "/><hc:scaMatrix e1=\"1.411134\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"0.705567\" e6=\"0\"/>"
           + "<hc:rotMatrix " + identity
           + "/></hp:renderingInfo><hp:lineShape color=\"#000000\" width=\"0\" style=\"NONE\" endCap=\"ROUND\" "
             "headStyle=\"NORMAL\" tailStyle=\"NORMAL\" headfill=\"0\" tailfill=\"0\" headSz=\"SMALL_SMALL\" "
             "tailSz=\"SMALL_SMALL\" outlineStyle=\"INNER\" alpha=\"0\"/><hc:fillBrush><hc:winBrush "
             "faceColor=\"#0000FF\" hatchColor=\"#000000\" alpha=\"0\"/></hc:fillBrush><hp:shadow type=\"NONE\" "
             "color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 "
             "x=\"14173\" y=\"0\"/><hc:pt2 x=\"14173\" y=\"14173\"/><hc:pt3 x=\"0\" y=\"14173\"/><hp:textartPr "
             "fontName=\"함초롬돋움\" fontStyle=\"진하게\" fontType=\"TTF\" textShape=\"REGULAR\" lineSpacing=\"120\" "
             "charSpacing=\"100\" align=\"LEFT\"><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
             "offsetY=\"0\" alpha=\"0\"/></hp:textartPr><hp:sz width=\"20000\" widthRelTo=\"ABSOLUTE\" "
             "height=\"10000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" "
             "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
             "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
             "<hp:outMargin left=\"56\" right=\"56\" top=\"0\" bottom=\"0\"/></hp:textart>";
}

// A section whose one paragraph holds the section properties and `object`.
QByteArray objectAlone(const QByteArray &object)
{
    return fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + object + "<hp:t/></hp:run>", 1));
}

// The element of the first object named `name` in section markup.
QByteArray objectElement(const QByteArray &xml, const QByteArray &name)
{
    const qsizetype from = xml.indexOf("<hp:" + name + " ");
    const qsizetype to = xml.indexOf("</hp:" + name + ">", from);
    return from >= 0 && to > from ? xml.mid(from, to - from) : QByteArray();
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 0.1 && std::abs(a.y() - b.y()) < 0.1 && std::abs(a.width() - b.width()) < 0.1
           && std::abs(a.height() - b.height()) < 0.1;
}

// A picture of 20 x 10 pt (the binary item "dot") set as a character among
// the words of its paragraph, as Hancom writes one.
QByteArray pictureAsCharacter()
{
    QByteArray picture = pictureAsCharacterFixture("dot");
    picture.replace("12000", "2000");
    picture.replace("4000", "1000");
    picture.replace("centerX=\"6000\" centerY=\"2000\"", "centerX=\"1000\" centerY=\"500\"");
    return picture;
}

// A text box of 120 x 40 pt filled #86AFDC with the words "Boxed words" at
// its top, within margins of 2.83 pt: set as a character at the start of its
// paragraph, or floating in front of the text 40 pt right of the column's
// edge and 20 pt below its paragraph's top. An object given stands as a
// character between the two words, and the box is then 240 x 60 pt.
QByteArray boxWithWords(bool asCharacter, const QByteArray &object = {})
{
    Rectangle box;
    box.id = "40";
    box.zOrder = "3";
    box.instid = "140";
    box.width = object.isEmpty() ? 12000 : 24000;
    box.height = object.isEmpty() ? 4000 : 6000;
    box.faceColor = "#86AFDC";
    box.textWrap = asCharacter ? "TOP_AND_BOTTOM" : "IN_FRONT_OF_TEXT";
    const QByteArray words = object.isEmpty()
        ? QByteArray("<hp:t>Boxed words</hp:t>")
        : "<hp:t>Boxed </hp:t>" + object + "<hp:t> words</hp:t>";
    box.drawText = "<hp:drawText lastWidth=\"" + QByteArray::number(box.width)
                   + "\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + words + "</hp:run>", 20)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    box.placing = asCharacter
        ? "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
          "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
          "horzOffset=\"0\""
        : "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
          "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"2000\" "
          "horzOffset=\"4000\"";
    return fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                                                   + rectangleMarkup(box) + "<hp:t>Body</hp:t></hp:run>",
                                               1));
}

// The pixels of the window's picture in the colour (within a few steps
// each way): the rectangle they span, empty for none.
QRect colourRect(const QImage &image, const QColor &colour)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (nearColour(image.pixelColor(x, y), colour))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// A section's markup without the line layouts of the paragraphs inside text
// boxes (and other sub-lists), which a writer works out anew for the words
// it writes.
QByteArray withoutBoxLineLayouts(const QByteArray &xml)
{
    QByteArray out;
    int depth = 0;
    qsizetype at = 0;
    while (at < xml.size()) {
        const qsizetype open = xml.indexOf("<hp:subList", at);
        const qsizetype close = xml.indexOf("</hp:subList>", at);
        const qsizetype lines = xml.indexOf("<hp:linesegarray>", at);
        qsizetype next = xml.size();
        for (qsizetype candidate : {open, close, lines}) {
            if (candidate >= 0)
                next = std::min(next, candidate);
        }
        out += xml.mid(at, next - at);
        if (next == xml.size())
            break;
        if (next == lines && depth > 0) {
            const qsizetype end = xml.indexOf("</hp:linesegarray>", next);
            if (end < 0)
                break;
            at = end + int(qstrlen("</hp:linesegarray>"));
            continue;
        }
        depth += next == open ? 1 : next == close ? -1 : 0;
        out += xml.mid(next, 1);
        at = next + 1;
    }
    return out;
}

// A floating text box of 240 x 60 pt filled #86AFDC holding "Boxed ",
// `object` and " words" on its one line, within margins of 2.83 pt: the only
// thing its paragraph holds, or followed by the paragraph's word "Body";
// placed against its paragraph and column (20 pt down, 40 pt across) or
// against the paper (150 pt down, 110 pt across).
QByteArray boxOnItsOwn(const QByteArray &object, bool wordsAfter, bool againstPaper)
{
    QByteArray section = boxWithWords(false, object);
    if (!wordsAfter)
        section.replace("<hp:t>Body</hp:t>", "<hp:t/>");
    if (againstPaper) {
        section.replace("vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                        "vertOffset=\"2000\" horzOffset=\"4000\"",
                        "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                        "vertOffset=\"15000\" horzOffset=\"11000\"");
    }
    return section;
}

// A rectangle of 20 x 10 pt filled #C00000 set as a character, as Hancom
// writes one.
QByteArray rectangleAsCharacter()
{
    Rectangle rectangle;
    rectangle.id = "31";
    rectangle.zOrder = "2";
    rectangle.instid = "131";
    rectangle.textWrap = "TOP_AND_BOTTOM";
    rectangle.width = 2000;
    rectangle.height = 1000;
    rectangle.faceColor = "#C00000";
    rectangle.placing = "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
                        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" "
                        "horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"";
    return rectangleMarkup(rectangle);
}

// A section whose one paragraph holds the section properties, then
// `runs`: words and the text box of 120 x 40 pt filled #86AFDC holding
// "Boxed" (and the picture "dot" set as a character after it when
// `withPicture`), floating in front of the text against the paragraph and
// the column, 15 pt down and 20 pt across; `box` in `runs` stands for it.
QByteArray boxAgainstItsParagraph(const QByteArray &runs, bool withPicture)
{
    Rectangle box;
    box.id = "50";
    box.zOrder = "0";
    box.instid = "150";
    box.width = 12000;
    box.height = 4000;
    box.faceColor = "#86AFDC";
    box.drawText = "<hp:drawText lastWidth=\"12000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Boxed</hp:t>"
                                          + (withPicture ? pictureAsCharacter() : QByteArray()) + "</hp:run>",
                                      20)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    box.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"1500\" "
                  "horzOffset=\"2000\"";
    QByteArray content = runs;
    content.replace("box", rectangleMarkup(box));
    return fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + content + "</hp:run>", 1));
}

} // namespace

class TestHwpxObjectPlaces : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void containerMembersStandWhereTheContainerPutsThem_data();
    void containerMembersStandWhereTheContainerPutsThem();
    void floatingObjectMovesWithItsParagraph_data();
    void floatingObjectMovesWithItsParagraph();
    void equationIsDrawnFromItsScript_data();
    void equationIsDrawnFromItsScript();
    void equationStandsClearOfItsNeighbours_data();
    void equationStandsClearOfItsNeighbours();
    void objectInALaterBoxParagraphStandsAmongItsWords_data();
    void objectInALaterBoxParagraphStandsAmongItsWords();
    void textArtIsDrawnAsItsWords_data();
    void textArtIsDrawnAsItsWords();
    void wordsStandClearOfAWrappedObject_data();
    void objectInFrontOfTextCoversLaterWords();
    void wordsStandClearOfAWrappedObject();
    void wordsTypedInATextBoxStandInItsParagraph_data();
    void wordsTypedInATextBoxStandInItsParagraph();
    void wordsSelectedInATextBoxTakeTheirLook_data();
    void wordsSelectedInATextBoxTakeTheirLook();
    void selectedBoxIsOutlinedWhereItIsDrawn_data();
    void selectedBoxIsOutlinedWhereItIsDrawn();
    void objectInABoxStandsInTheRoomItsLineLeaves_data();
    void objectInABoxStandsInTheRoomItsLineLeaves();
    void objectInABoxMovesWithTheLookOfTheWordsBeforeIt_data();
    void objectInABoxMovesWithTheLookOfTheWordsBeforeIt();
    void boxStandsAgainstTheTopOfItsParagraph_data();
    void boxStandsAgainstTheTopOfItsParagraph();

private:
    bool saveWithKeys();
    // The rectangles of the document's floating pictures, in layout space.
    QList<QRectF> pictureRects() const;
    // Where the window draws the object in the colour inside the box filled
    // #86AFDC, after checking that it stands in the room its line leaves
    // between the box's words; empty when it does not.
    QRect objectInItsRoom(const QColor &colour);
};

void TestHwpxObjectPlaces::initTestCase()
{
    useOwnHome();
}

void TestHwpxObjectPlaces::cleanup()
{
    closeWindow();
}

bool TestHwpxObjectPlaces::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

QList<QRectF> TestHwpxObjectPlaces::pictureRects() const
{
    QList<QRectF> rects;
    auto *document = qobject_cast<BxExtendedDocument *>(m_canvas->textDocument());
    auto *layouter = qobject_cast<BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    for (int i = 0; document && layouter && i < document->floats.size(); ++i)
        rects.append(layouter->floatRect(i));
    return rects;
}

void TestHwpxObjectPlaces::containerMembersStandWhereTheContainerPutsThem_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<QRectF>>("pictures"); // on the paper, in points
    QTest::newRow("two scaled pictures in a container")
        << QString()
        << fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                                                   + pictureContainer() + "<hp:t/></hp:run>",
                                               1))
        // The container at (110, 150); "a" 40 x 30 at 1.5, "b" at (70, 5),
        // 40 x 20 at 0.5.
        << QList<QRectF>{QRectF(110, 150, 60, 45), QRectF(180, 155, 20, 10)};
    // The container at (113.14, 153); its first picture 41.18 x 21.5 pt at
    // 1.511656 x 1.511628, its second 204 x 69 pt at 0.427549 x 0.427536,
    // 86.5 pt across and 3 down.
    QTest::newRow("corpus container") << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx") << QByteArray()
                                      << QList<QRectF>{QRectF(113.14, 153, 62.25, 32.5),
                                                       QRectF(199.64, 156, 87.22, 29.5)};
}

// The pictures of a container stand at the container's place, each where
// its transform puts it and as large as it makes it, not in the text. A
// word typed after Ctrl+End stands on the line of the container's
// paragraph, above the pictures (they float in front of the text); saved
// with Ctrl+S and opened again, the word stands on that line and the
// pictures where they were.
void TestHwpxObjectPlaces::containerMembersStandWhereTheContainerPutsThem()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QList<QRectF>, pictures);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("container.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing,
                                 {{QStringLiteral("a"), pngBytes(Qt::darkGreen, QSize(40, 30))},
                                  {QStringLiteral("b"), pngBytes(Qt::darkBlue, QSize(40, 20))}});
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);

    QVERIFY(open(path));
    const auto checkPictures = [&](const QString &when) {
        const QList<QRectF> shown = pictureRects();
        QCOMPARE(shown.size(), pictures.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(near(shown.at(i), pictures.at(i)),
                     qPrintable(when + QStringLiteral(": picture %1 at %2, not %3")
                                           .arg(i).arg(rectText(shown.at(i)), rectText(pictures.at(i)))));
    };
    checkPictures(QStringLiteral("read"));
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    for (const char ch : {'T', 'a', 'i', 'l'})
        QTest::keyClick(m_window, ch);
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typed.isNull());
    const QRectF word = rangeRect(m_canvas, typed.selectionStart(), typed.selectionEnd());
    // The paragraph's first line, at the top of the body.
    QCOMPARE(m_canvas->textDocument()->findBlock(typed.selectionStart()).layout()->lineForTextPosition(
                 typed.selectionStart() - m_canvas->textDocument()->findBlock(typed.selectionStart()).position())
                 .lineNumber(),
             0);
    QVERIFY2(word.bottom() < pictures.constFirst().top(),
             qPrintable(QStringLiteral("word at %1, pictures from %2").arg(rectText(word)).arg(pictures.constFirst().top())));
    checkPictures(QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(saveWithKeys());

    cleanup();
    QVERIFY(open(path));
    const QTextCursor shown = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!shown.isNull());
    const QRectF again = rangeRect(m_canvas, shown.selectionStart(), shown.selectionEnd());
    // On the paragraph's first line still, where it was typed.
    QCOMPARE(m_canvas->textDocument()->findBlock(shown.selectionStart()).layout()->lineForTextPosition(
                 shown.selectionStart() - m_canvas->textDocument()->findBlock(shown.selectionStart()).position())
                 .lineNumber(),
             0);
    QVERIFY2(std::abs(again.left() - word.left()) < 0.1 && std::abs(again.top() - word.top()) < 0.1,
             qPrintable(QStringLiteral("typed at %1, shown at %2").arg(rectText(word), rectText(again))));
    checkPictures(QStringLiteral("read again"));
}

void TestHwpxObjectPlaces::floatingObjectMovesWithItsParagraph_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QColor>("colour"); // what it is drawn in
    QTest::newRow("picture below its paragraph")
        << floatingPictureFixture("poster", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                            "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                            "vertOffset=\"2000\" horzOffset=\"4000\"")
        << QColor(Qt::darkGreen);
    QTest::newRow("rectangle below its paragraph") << RectangleBelowItsParagraph << QColor(0x86, 0xAF, 0xDC);
}

// An object placed against its paragraph moves with it: once the three
// paragraphs above are deleted, it stands as far above where it stood as
// the paragraph's words do.
void TestHwpxObjectPlaces::floatingObjectMovesWithItsParagraph()
{
    QFETCH(QByteArray, object);
    QFETCH(QColor, colour);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("anchored.hwpx"));
    QVERIFY(packFixture(path,
                        {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>One</hp:t></hp:run>", 1)
                                        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Two</hp:t></hp:run>", 2)
                                        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Three</hp:t></hp:run>", 3)
                                        + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + object
                                                               + "<hp:t>Anchor</hp:t></hp:run>",
                                                           4))},
                        {{QStringLiteral("poster"), pngBytes(Qt::darkGreen, QSize(120, 40))}}));
    QVERIFY(open(path));
    const auto wordTop = [this] {
        const QTextCursor word = m_canvas->textDocument()->find(QStringLiteral("Anchor"));
        return word.isNull() ? -1.0
                             : windowPointOf(m_canvas, rangeRect(m_canvas, word.selectionStart(), word.selectionEnd()).topLeft()).y();
    };
    const qreal ratio = m_window->grabWindow().devicePixelRatio();
    const qreal wordBefore = wordTop() * ratio;
    const QPair<int, int> before = rowsOfColour(m_window->grabWindow(), colour);
    QVERIFY(wordBefore > 0);
    QVERIFY(before.first > 0);

    // "One", "Two" and "Three" selected from the start and deleted.
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_window, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
    settle(m_window);
    QVERIFY(m_canvas->textDocument()->find(QStringLiteral("Two")).isNull());

    const qreal wordAfter = wordTop() * ratio;
    const QPair<int, int> after = rowsOfColour(m_window->grabWindow(), colour);
    QVERIFY2(wordAfter < wordBefore - 10, qPrintable(QStringLiteral("%1 -> %2").arg(wordBefore).arg(wordAfter)));
    QVERIFY2(std::abs((after.first - before.first) - (wordAfter - wordBefore)) <= 1.5,
             qPrintable(QStringLiteral("the words moved %1, the object %2 (rows %3 -> %4)")
                            .arg(wordAfter - wordBefore)
                            .arg(after.first - before.first)
                            .arg(before.first)
                            .arg(after.first)));
}

void TestHwpxObjectPlaces::equationIsDrawnFromItsScript_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    // The height of the formula's ink, in points, at the equation's base
    // size (baseUnit 1100: 11 pt).
    QTest::addColumn<double>("leastInk");
    QTest::addColumn<double>("mostInk");
    const auto alone = [](const QByteArray &equation) {
        return fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                                                       + equation + "<hp:t/></hp:run>",
                                                   1));
    };
    // "a" over "b" at 0.9 x 11 pt: an x-height (0.45 em) and an ascender
    // (0.68 em) of 9.9 pt with the rule's gap between them, well within the
    // box.
    QTest::newRow("a over b") << QString() << alone(InlineEquation) << 10.0 << 30.0;
    // Ten capitals in a box Hancom measured for a narrower formula: they are
    // as high as a capital of 11 pt (the cap height of a Times face, 0.662
    // em: 7.3 pt, give or take a pixel), not shrunk to fit the box's width.
    QByteArray capitals = InlineEquation;
    capitals.replace("a over b", "HHHHHHHHHH");
    QTest::newRow("wider than its box") << QString() << alone(capitals) << 6.3 << 8.3;
    // Hancom's box is 38.25 x 33.11 pt; the fraction stacks "123" over
    // "123 sqrt 3466", each at 0.9 x 11 pt: two rows of digits 0.676 em high
    // (6.7 pt each) with the rule's gap (at least 3 pt) between them.
    QTest::newRow("corpus equation") << QStringLiteral("testFile_reader_writer_SimpleEquation.hwpx") << QByteArray()
                                     << 16.4 << 45.0;
}

// An equation is drawn as its formula, in black ink within its box: ink
// across many columns of the box (more than a caret), and none of the
// tinted box that stands for an object the program cannot draw. The
// formula is drawn at the equation's base size, whatever room the box
// gives it.
void TestHwpxObjectPlaces::equationIsDrawnFromItsScript()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(double, leastInk);
    QFETCH(double, mostInk);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("equation.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));
    const QRectF box = drawingObjectRect(m_canvas);
    QVERIFY(box.width() > 10 && box.height() > 10);

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const auto onScreen = [&](const QRectF &r) {
        return QRectF(windowPointOf(m_canvas, r.topLeft()) * ratio, windowPointOf(m_canvas, r.bottomRight()) * ratio)
            .toAlignedRect()
            .intersected(window.rect());
    };
    const QRect area = onScreen(box);
    QVERIFY(area.width() > 10);
    int inkColumns = 0;
    int tinted = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = window.pixelColor(x, y);
            if (isFormulaInk(c))
                ink = true;
            if (c.blue() - c.green() > 30)
                ++tinted;
        }
        inkColumns += ink ? 1 : 0;
    }
    QVERIFY2(inkColumns >= area.width() / 3,
             qPrintable(QStringLiteral("ink in %1 of %2 columns").arg(inkColumns).arg(area.width())));
    QCOMPARE(tinted, 0);

    // The formula's ink, wherever it stands about its box (nothing else is
    // on these lines but the caret, at the box's left edge).
    const QRect around = onScreen(box.adjusted(-box.width(), -box.height() / 2, box.width(), box.height() / 2));
    const int caret = area.left();
    int top = -1, bottom = -1;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (std::abs(x - caret) > 3 * ratio && isFormulaInk(window.pixelColor(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    QVERIFY(top >= 0);
    const double inkPoints = (bottom - top + 1) / (ratio * m_canvas->zoom());
    QVERIFY2(inkPoints >= leastInk && inkPoints <= mostInk,
             qPrintable(QStringLiteral("ink %1 pt high, not %2 to %3").arg(inkPoints).arg(leastInk).arg(mostInk)));
}

void TestHwpxObjectPlaces::equationStandsClearOfItsNeighbours_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    // The least width, in points, the formula takes at its base size; more
    // than the 38.25 pt box Hancom measured in both rows.
    QTest::addColumn<double>("leastWidth");
    // Ten capitals of 11 pt: a capital H is about 0.72 em wide in a serif
    // face, so the row is near 79 pt.
    QByteArray capitals = InlineEquation;
    capitals.replace("a over b", "HHHHHHHHHH");
    QTest::newRow("wider than its box")
        << QString()
        << fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + capitals
                                                   + "<hp:t/></hp:run>",
                                               1))
        << 60.0;
    // The denominator alone, "123 sqrt 3466" at 0.9 x 11 pt, is seven
    // digits of half an em (34.7 pt) and a radical sign; the sum with its
    // limits follows.
    QTest::newRow("corpus equation") << QStringLiteral("testFile_reader_writer_SimpleEquation.hwpx") << QByteArray()
                                     << 44.0;
}

// An equation set as a character whose formula is wider than its box takes
// the room of its formula in the line: its ink starts where it stands, and a
// word typed after it (Ctrl+End and keys) starts after the ink, not on it.
void TestHwpxObjectPlaces::equationStandsClearOfItsNeighbours()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(double, leastWidth);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("equation.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));
    const QRectF box = drawingObjectRect(m_canvas);
    QVERIFY2(box.width() >= leastWidth, qPrintable(rectText(box)));

    QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const auto onScreen = [&](const QPointF &p) { return windowPointOf(m_canvas, p) * ratio; };
    // The ink on the equation's rows, a box's width either side of it; the
    // caret stands at the box's left edge.
    const QRect rows = QRectF(onScreen(box.topLeft() - QPointF(box.width(), 0)),
                              onScreen(box.bottomRight() + QPointF(box.width(), 0)))
                           .toAlignedRect()
                           .intersected(window.rect());
    const int caret = qRound(onScreen(box.topLeft()).x());
    int left = -1, right = -1;
    for (int x = rows.left(); x <= rows.right(); ++x) {
        if (std::abs(x - caret) <= 3 * ratio)
            continue;
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            if (isFormulaInk(window.pixelColor(x, y))) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    QVERIFY(right > left);
    QVERIFY2(left >= caret - 1, qPrintable(QStringLiteral("ink from %1, the equation from %2").arg(left).arg(caret)));

    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    for (const char ch : {'T', 'a', 'i', 'l'})
        QTest::keyClick(m_window, ch);
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typed.isNull());
    const QRectF word = rangeRect(m_canvas, typed.selectionStart(), typed.selectionEnd());
    QVERIFY(word.bottom() > box.top() && word.top() < box.bottom()); // on the equation's line
    const qreal wordLeft = onScreen(word.topLeft()).x();
    QVERIFY2(wordLeft >= right - 1,
             qPrintable(QStringLiteral("the word from %1, the equation's ink to %2").arg(wordLeft).arg(right)));
}

void TestHwpxObjectPlaces::objectInALaterBoxParagraphStandsAmongItsWords_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QColor>("colour"); // what it is drawn in
    QTest::newRow("picture") << pictureAsCharacter("green", "-164") << QColor(Qt::darkGreen);
    Rectangle rectangle;
    rectangle.id = "30";
    rectangle.zOrder = "2";
    rectangle.instid = "130";
    rectangle.textWrap = "TOP_AND_BOTTOM";
    rectangle.width = 4000;
    rectangle.height = 2000;
    rectangle.translation = "-164";
    rectangle.faceColor = "#86AFDC";
    rectangle.placing = "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
                        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" "
                        "horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"";
    QTest::newRow("rectangle") << rectangleMarkup(rectangle) << QColor(0x86, 0xAF, 0xDC);
}

// An object set as a character in the second paragraph of a floating text
// box is drawn in that paragraph, between its words: below the first
// paragraph's line, standing on the baseline of "Left" with "Left" before
// it and "right" after it. Saved with Ctrl+S after a word typed in the
// body, the box's paragraphs and the object are written as they were read.
void TestHwpxObjectPlaces::objectInALaterBoxParagraphStandsAmongItsWords()
{
    QFETCH(QByteArray, object);
    QFETCH(QColor, colour);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    const QByteArray section = fixtureBareSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + boxWithObjectInItsSecondParagraph(object)
            + "<hp:t>Body</hp:t></hp:run>",
        1));
    QVERIFY(packFixture(path, {section}, {{QStringLiteral("green"), pngBytes(Qt::darkGreen, QSize(40, 20))}}));
    QVERIFY(open(path));

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    // The box's inside, within its margins, on the screen.
    const QRect box = QRectF(windowPointOf(m_canvas, QPointF(112.83, 152.83)) * ratio,
                             windowPointOf(m_canvas, QPointF(407.17, 267.17)) * ratio)
                          .toAlignedRect()
                          .intersected(window.rect());
    QVERIFY(box.width() > 100);
    const auto isInk = [](const QColor &c) {
        return std::max({c.red(), c.green(), c.blue()}) < 110;
    };
    QRect drawn;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (nearColour(window.pixelColor(x, y), colour))
                drawn |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(drawn.width() > 10, "the object is not drawn in the box");
    // The rows and columns of word ink in a part of the box, outside the
    // object and its frame.
    const auto inkIn = [&](const QRect &part) {
        QRect ink;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                if (!drawn.adjusted(-2, -2, 2, 2).contains(x, y) && isInk(window.pixelColor(x, y)))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        return ink;
    };
    // "First": the ink of the box's first line, above the object.
    const QRect first = inkIn(QRect(box.left(), box.top(), box.width(), int(8 * ratio)));
    QVERIFY2(!first.isEmpty() && drawn.top() > first.bottom(),
             qPrintable(QStringLiteral("first line's ink %1..%2, object from %3")
                            .arg(first.top()).arg(first.bottom()).arg(drawn.top())));
    // "Left" before it, its letters standing on the line's baseline as the
    // object does; "right" after it, on the same line.
    const QRect left = inkIn(QRect(box.left(), drawn.top(), drawn.left() - box.left(), drawn.height()));
    const QRect right = inkIn(QRect(drawn.right() + 1, drawn.top(), box.right() - drawn.right(), drawn.height()));
    QVERIFY2(!left.isEmpty() && !right.isEmpty(), "the object's line has no words on both sides of it");
    QVERIFY2(std::abs(left.bottom() - drawn.bottom()) <= 2 * ratio,
             qPrintable(QStringLiteral("\"Left\" stands on row %1, the object on row %2")
                            .arg(left.bottom()).arg(drawn.bottom())));

    // A word typed at the start of the body, saved.
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    for (const char ch : {'T', 'o', 'p'})
        QTest::keyClick(m_window, ch);
    QVERIFY(saveWithKeys());
    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(written.contains("<hp:t>TopBody</hp:t>"));
    // The box's paragraphs and the object, as read.
    const auto boxText = [](const QByteArray &xml) {
        const qsizetype from = xml.indexOf("<hp:subList");
        const qsizetype to = xml.indexOf("</hp:subList>");
        return from >= 0 && to > from ? xml.mid(from, to - from) : QByteArray();
    };
    QVERIFY(!boxText(section).isEmpty());
    QCOMPARE(boxText(written), boxText(section));
}

void TestHwpxObjectPlaces::textArtIsDrawnAsItsWords_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<double>("leastShare");
    QTest::addColumn<double>("mostShare");
    QTest::newRow("text art of two lines") << QString() << objectAlone(textArtMarkup("SQUARE")) << 0.1 << 0.7;
    // "hwpx 라이브러리 테스트 입니다." and "neolord", filled #0000FF, in a
    // box of 405 x 160 pt, laid on a thin curve (THIN_CURVE_DOWN1): in
    // Hancom's picture of the page 3.5 % of the box is the fill.
    QTest::newRow("corpus text art") << QStringLiteral("testFile_reader_writer_SimpleTextArt.hwpx") << QByteArray()
                                     << 0.02 << 0.07;
}

// Text art is drawn as its words, in its fill (#0000FF, no line), fitted to
// its box as Hancom fits them: the fill's ink reaches from the box's left
// edge to its right and from its top to its bottom, and there is page
// between the letters, not a box filled whole.
void TestHwpxObjectPlaces::textArtIsDrawnAsItsWords()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(double, leastShare);
    QFETCH(double, mostShare);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("art.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));
    const QRectF box = drawingObjectRect(m_canvas);
    QVERIFY(box.width() > 100 && box.height() > 50);

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const QRect area = QRectF(windowPointOf(m_canvas, box.topLeft()) * ratio,
                              windowPointOf(m_canvas, box.bottomRight()) * ratio)
                           .toAlignedRect()
                           .intersected(window.rect());
    QVERIFY(area.width() > 100 && area.height() > 50);
    QRect ink;
    qint64 filled = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (nearColour(window.pixelColor(x, y), QColor(0, 0, 255))) {
                ink |= QRect(x, y, 1, 1);
                ++filled;
            }
        }
    }
    const double share = double(filled) / (qint64(area.width()) * area.height());
    QVERIFY2(share > leastShare && share < mostShare, qPrintable(QStringLiteral("%1 of the box is the fill").arg(share)));
    const int slack = int(3 * ratio);
    QVERIFY2(ink.left() <= area.left() + slack && ink.right() >= area.right() - slack
                 && ink.top() <= area.top() + slack && ink.bottom() >= area.bottom() - slack,
             qPrintable(QStringLiteral("ink (%1,%2)-(%3,%4) in the box (%5,%6)-(%7,%8)")
                            .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                            .arg(area.left()).arg(area.top()).arg(area.right()).arg(area.bottom())));
}

void TestHwpxObjectPlaces::wordsStandClearOfAWrappedObject_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("element"); // the object's element name
    QTest::addColumn<bool>("beside");        // beside the object, else below it
    // 200 pt of the 425.2 pt column: the words stand right of it, past its
    // outer margin (0.56 pt), on its rows.
    QTest::newRow("square, text art") << QString() << objectAlone(textArtMarkup("SQUARE")) << QByteArray("textart")
                                      << true;
    QTest::newRow("top and bottom, text art")
        << QString() << objectAlone(textArtMarkup("TOP_AND_BOTTOM")) << QByteArray("textart") << false;
    // A rectangle of 100 x 50 pt at the column's left edge: the words of
    // its paragraph go below it.
    Rectangle rectangle;
    rectangle.id = "50";
    rectangle.zOrder = "0";
    rectangle.instid = "150";
    rectangle.textWrap = "TOP_AND_BOTTOM";
    rectangle.width = 10000;
    rectangle.height = 5000;
    rectangle.faceColor = "#86AFDC";
    rectangle.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
                        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" "
                        "horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"";
    QTest::newRow("top and bottom, rectangle") << QString() << objectAlone(rectangleMarkup(rectangle))
                                               << QByteArray("rect") << false;
    // Hancom's own line for the paragraph starts 406.12 pt across, right of
    // the 405 pt art (lineseg horzpos 40612).
    QTest::newRow("square, corpus text art") << QStringLiteral("testFile_reader_writer_SimpleTextArt.hwpx")
                                             << QByteArray() << QByteArray("textart") << true;
}

// A word typed with real keys after a floating object that the text wraps
// around (Ctrl+End, in the object's paragraph) stands clear of the object:
// beside it on its rows for square wrap, below it for top and bottom. Saved
// with Ctrl+S, the object is written as it was read.
void TestHwpxObjectPlaces::wordsStandClearOfAWrappedObject()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, element);
    QFETCH(bool, beside);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("wrapped.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> source;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &source));
    const QByteArray read = objectElement(source.value(QStringLiteral("Contents/section0.xml")), element);
    QVERIFY(!read.isEmpty());
    QVERIFY(open(path));
    const QRectF box = drawingObjectRect(m_canvas);
    QVERIFY(box.width() > 50 && box.height() > 20);

    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    for (const char ch : {'T', 'a', 'i', 'l'})
        QTest::keyClick(m_window, ch);
    settle(m_window);
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typed.isNull());
    const QRectF word = rangeRect(m_canvas, typed.selectionStart(), typed.selectionStart() + 1);
    // A line stands where Qt puts it, to a 64th of a point.
    const qreal slack = 1.0 / 32;
    if (beside) {
        QVERIFY2(word.left() >= box.right() - slack && word.top() < box.bottom(),
                 qPrintable(QStringLiteral("the word at %1, the object at %2").arg(rectText(word), rectText(box))));
    } else {
        QVERIFY2(word.top() >= box.bottom() - slack,
                 qPrintable(QStringLiteral("the word at %1, the object at %2").arg(rectText(word), rectText(box))));
    }
    // The object stays where it stood.
    QVERIFY2(near(drawingObjectRect(m_canvas), box), qPrintable(rectText(drawingObjectRect(m_canvas))));

    QVERIFY(saveWithKeys());
    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(written.contains("Tail"));
    QCOMPARE(objectElement(written, element), read);
}

// A rectangle floating in front of the text, held by the first paragraph
// and standing over the lines of later ones: those lines run under it (its
// wrap leaves them where they are) and it covers their words, as it covers
// its own paragraph's, whatever their order in the file.
void TestHwpxObjectPlaces::objectInFrontOfTextCoversLaterWords()
{
    QByteArray body;
    for (int i = 0; i < 40; ++i)
        body += fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + QByteArray(60, 'M') + "</hp:t></hp:run>", 2 + i);
    const QByteArray section = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Title</hp:t>"
                             + rectangleMarkup(floatingRectangle()) + "<hp:t/></hp:run>",
                         1)
        + body);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("infront.hwpx"));
    QVERIFY(packFixture(path, {section}));
    QVERIFY(open(path));
    // Where the painter puts it: 200 pt from the paper's left edge, 300 pt
    // from its top, 60 x 40 pt.
    QTextBlock shape = m_canvas->textDocument()->begin();
    while (shape.isValid() && shape.blockFormat().intProperty(P::BxBlockKind) != 7)
        shape = shape.next();
    QVERIFY(shape.isValid());
    auto *layouter = qobject_cast<BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    const QRectF box = layouter->shapeRect(shape);
    QCOMPARE(box.size(), QSizeF(60, 40));

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const auto onScreen = [&](const QRectF &r) {
        return QRectF(windowPointOf(m_canvas, r.topLeft()) * ratio, windowPointOf(m_canvas, r.bottomRight()) * ratio)
            .toAlignedRect()
            .intersected(window.rect());
    };
    const auto inkIn = [&](const QRect &area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ink += isFormulaInk(window.pixelColor(x, y)) ? 1 : 0;
        }
        return ink;
    };
    // Inside the rectangle's border; the words to its left on the same rows.
    const QRect inside = onScreen(box.adjusted(2, 2, -2, -2));
    const QRect left = onScreen(QRectF(box.left() - 60, box.top() + 2, 50, box.height() - 4));
    QVERIFY(inside.height() > 20 && left.width() > 20);
    QVERIFY2(inkIn(left) > 50, "the lines do not run beside the rectangle");
    QCOMPARE(inkIn(inside), 0);
}

void TestHwpxObjectPlaces::wordsTypedInATextBoxStandInItsParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QPointF>("click");   // on the paper, in points; else by the fill
    QTest::addColumn<QColor>("fill");     // the box's fill, where it is found on the screen
    QTest::addColumn<QByteArray>("words");  // the box's words as read
    QTest::addColumn<QByteArray>("typed");  // and as saved
    // The box at (146.64, 120.5), 343.5 x 238.5 pt, margins 2.83 pt, its
    // content in the middle (vertAlign CENTER): its line and the rectangle
    // inside it, 41 pt below the line's top and 70.75 pt high, 111.75 pt in
    // all. A click 1 pt into the first letter, 5 pt below the content's top
    // (120.5 + 2.83 + (232.84 - 111.75) / 2). The rectangle stands after
    // "안에" and stays there.
    QTest::newRow("RectInRect") << QStringLiteral("testFile_tool_textextractor_RectInRect.hwpx") << QByteArray()
                                << QPointF(146.64 + 2.83 + 1, 120.5 + 2.83 + (232.84 - 111.75) / 2 + 5) << QColor()
                                << QByteArray("<hp:t>사각형 안에</hp:t><hp:rect id=\"1204593255\"")
                                << QByteArray("<hp:t>Top사각형 안에</hp:t><hp:rect id=\"1204593255\"");
    QTest::newRow("box set as a character") << QString() << boxWithWords(true) << QPointF()
                                            << QColor(0x86, 0xAF, 0xDC) << QByteArray("<hp:t>Boxed words</hp:t>")
                                            << QByteArray("<hp:t>TopBoxed words</hp:t>");
    QTest::newRow("floating box") << QString() << boxWithWords(false) << QPointF() << QColor(0x86, 0xAF, 0xDC)
                                  << QByteArray("<hp:t>Boxed words</hp:t>")
                                  << QByteArray("<hp:t>TopBoxed words</hp:t>");
    // A picture or an equation set as a character among the box's words
    // stays between them, as read.
    QTest::newRow("floating box, picture among its words")
        << QString() << boxWithWords(false, pictureAsCharacter()) << QPointF() << QColor(0x86, 0xAF, 0xDC)
        << QByteArray("<hp:t>Boxed </hp:t><hp:pic ") << QByteArray("<hp:t>TopBoxed </hp:t><hp:pic ");
    QTest::newRow("floating box, equation among its words")
        << QString() << boxWithWords(false, InlineEquation) << QPointF() << QColor(0x86, 0xAF, 0xDC)
        << QByteArray("<hp:t>Boxed </hp:t><hp:equation ") << QByteArray("<hp:t>TopBoxed </hp:t><hp:equation ");
    QTest::newRow("box set as a character, equation among its words")
        << QString() << boxWithWords(true, InlineEquation) << QPointF() << QColor(0x86, 0xAF, 0xDC)
        << QByteArray("<hp:t>Boxed </hp:t><hp:equation ") << QByteArray("<hp:t>TopBoxed </hp:t><hp:equation ");
}

// A click on the first letter of a text box's words puts the caret before
// it; "Tpx", Backspace, Left and "o" make "Top" there, and Escape leaves
// the box. Saved with Ctrl+S, the section is as read but for "Top" at the
// start of the box's words: the body paragraph, the box and what stands in
// it keep every value (the line layouts inside boxes aside, which the
// writer works out anew). Opened again, the box holds the words.
void TestHwpxObjectPlaces::wordsTypedInATextBoxStandInItsParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QPointF, click);
    QFETCH(QColor, fill);
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, typed);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing,
                                 {{QStringLiteral("dot"), pngBytes(Qt::darkGreen, QSize(20, 10))}});
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> read;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &read));
    const QByteArray source = read.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(source.count(words), 1);
    QVERIFY(open(path));

    QPointF at;
    if (fill.isValid()) {
        const QImage window = m_window->grabWindow();
        const qreal ratio = window.devicePixelRatio();
        const QRect box = colourRect(window, fill);
        QVERIFY2(box.width() > 20, "the box is not drawn");
        // 1 pt into the first letter, 5 pt below the box's inner top.
        at = QPointF(box.topLeft()) / ratio + QPointF(2.83 + 1, 2.83 + 5) * m_canvas->zoom();
    } else {
        at = windowPointOf(m_canvas, click);
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    for (const char ch : {'T', 'p', 'x'})
        QTest::keyClick(m_window, ch);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTest::keyClick(m_window, Qt::Key_Left);
    QTest::keyClick(m_window, 'o');
    QTest::keyClick(m_window, Qt::Key_Escape);
    // Nothing went into the body.
    QVERIFY(m_canvas->textDocument()->find(QStringLiteral("Top")).isNull());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QByteArray expected = source;
    expected.replace(words, typed);
    // Our fixtures' short section properties are written out in full on any
    // save: there the comparison starts at the box.
    const QByteArray start = corpusFile.isEmpty() ? QByteArray("<hp:rect ") : QByteArray("<?xml");
    QVERIFY(written.contains(start));
    const QByteArray got = withoutBoxLineLayouts(written.mid(written.indexOf(start)));
    const QByteArray want = withoutBoxLineLayouts(expected.mid(expected.indexOf(start)));
    QVERIFY2(got == want, qPrintable(savedDifference(got, want)));

    cleanup();
    QVERIFY(open(path));
    bool shown = false;
    for (QTextBlock block = m_canvas->textDocument()->begin(); block.isValid() && !shown; block = block.next()) {
        shown = block.blockFormat().stringProperty(P::BxShapeTextJson).contains(QStringLiteral("Top"));
        for (auto it = block.begin(); !it.atEnd() && !shown; ++it)
            shown = it.fragment().charFormat().stringProperty(P::BxShapeTextJson).contains(QStringLiteral("Top"));
    }
    QVERIFY2(shown, "the box does not hold the typed word");
}

void TestHwpxObjectPlaces::wordsSelectedInATextBoxTakeTheirLook_data()
{
    QTest::addColumn<bool>("tracking");         // changes tracked (Ctrl+Shift+E before the click)
    QTest::addColumn<QList<int>>("keys");        // after the click on the box's first letter
    QTest::addColumn<QByteArray>("runs");        // the box's first paragraph's runs, as saved
    QTest::addColumn<QByteArray>("definition");  // in the head part, as saved; none for no new one
    using Keys = QList<int>;
    const int shiftRight = int(Qt::ShiftModifier) | Qt::Key_Right;
    const Keys selectBoxed = {shiftRight, shiftRight, shiftRight, shiftRight, shiftRight};
    // The first word selected and set bold, italic or underlined takes a
    // character property of its own, the next after the file's two: the
    // file's first with the one look added (hh:bold, hh:italic, or
    // hh:underline below the words in the text's colour).
    QTest::newRow("bold") << false << (selectBoxed + Keys{int(Qt::ControlModifier) | Qt::Key_B})
                          << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                        "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                          << QByteArray("<hh:bold/>");
    QTest::newRow("italic") << false << (selectBoxed + Keys{int(Qt::ControlModifier) | Qt::Key_I})
                            << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                          "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                            << QByteArray("<hh:italic/>");
    QTest::newRow("underline") << false << (selectBoxed + Keys{int(Qt::ControlModifier) | Qt::Key_U})
                               << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                             "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                               << QByteArray("<hh:underline type=\"BOTTOM\" shape=\"SOLID\"");
    // Ctrl+] and Ctrl+[ step the selected word's size along 8, 9, 10, 11,
    // 12 pt, the box keeping the caret and the selection for the next step.
    const int grow = int(Qt::ControlModifier) | Qt::Key_BracketRight;
    const int shrink = int(Qt::ControlModifier) | Qt::Key_BracketLeft;
    QTest::newRow("grown") << false << (selectBoxed + Keys{grow})
                           << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                         "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                           << QByteArray("height=\"1100\"");
    QTest::newRow("grown twice") << false << (selectBoxed + Keys{grow, grow})
                                 << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                               "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                                 << QByteArray("height=\"1200\"");
    // With nothing selected, the words typed next at the caret take the
    // size.
    QTest::newRow("grown, then typed") << false << Keys{grow, Qt::Key_T, Qt::Key_O, Qt::Key_P}
                                       << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>top</hp:t></hp:run>"
                                                     "<hp:run charPrIDRef=\"0\"><hp:t>Boxed words</hp:t></hp:run>")
                                       << QByteArray("height=\"1100\"");
    QTest::newRow("shrunk") << false << (selectBoxed + Keys{shrink})
                            << QByteArray("<hp:run charPrIDRef=\"2\"><hp:t>Boxed</hp:t></hp:run>"
                                          "<hp:run charPrIDRef=\"0\"><hp:t> words</hp:t></hp:run>")
                            << QByteArray("height=\"900\"");
    // Selected and typed over: the word goes, the typed one stands there.
    QTest::newRow("typed over a selection")
        << false << (selectBoxed + Keys{Qt::Key_T, Qt::Key_O, Qt::Key_P})
        << QByteArray("<hp:run charPrIDRef=\"0\"><hp:t>top words</hp:t></hp:run>") << QByteArray();
    // Typed while changes are tracked: an insertion, as in the body, the
    // first change of the file, in a run of the words' own property.
    QTest::newRow("typed while tracking")
        << true << Keys{Qt::Key_T, Qt::Key_O, Qt::Key_P}
        << QByteArray("<hp:run charPrIDRef=\"0\"><hp:t><hp:insertBegin Id=\"1\" TcId=\"1\"/>top<hp:insertEnd "
                      "Id=\"1\" TcId=\"1\" paraend=\"0\"/></hp:t></hp:run>"
                      "<hp:run charPrIDRef=\"0\"><hp:t>Boxed words</hp:t></hp:run>")
        << QByteArray("<hh:trackChange type=\"Insert\"");
}

// A click on the first letter of a floating text box of two paragraphs, then
// keys: Shift+Right selects in the box, Ctrl+B, I and U set the selection's
// look, Ctrl+] and Ctrl+[ its size, typed words replace it, and typing is
// tracked when changes are.
// Saved with Ctrl+S, the section is as read but for the first paragraph's
// runs: the box's second paragraph, the box and the body keep every byte
// (the line layouts inside boxes aside).
void TestHwpxObjectPlaces::wordsSelectedInATextBoxTakeTheirLook()
{
    QFETCH(bool, tracking);
    QFETCH(QList<int>, keys);
    QFETCH(QByteArray, runs);
    QFETCH(QByteArray, definition);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    QByteArray section = boxWithWords(false);
    section.replace("</hp:subList>",
                    fixtureParagraph("<hp:run charPrIDRef=\"1\"><hp:t>Second line</hp:t></hp:run>", 21)
                        + "</hp:subList>");
    QVERIFY(packFixture(path, {section}));
    const QByteArray read = "<hp:run charPrIDRef=\"0\"><hp:t>Boxed words</hp:t></hp:run>";
    QCOMPARE(section.count(read), 1);
    QVERIFY(open(path));
    if (tracking)
        QTest::keyClick(m_window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);

    const QImage window = m_window->grabWindow();
    const QRect box = colourRect(window, QColor(0x86, 0xAF, 0xDC));
    QVERIFY2(box.width() > 20, "the box is not drawn");
    const QPointF at = QPointF(box.topLeft()) / window.devicePixelRatio()
                       + QPointF(2.83 + 1, 2.83 + 5) * m_canvas->zoom();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    for (const int key : std::as_const(keys)) {
        const Qt::KeyboardModifiers modifiers(key & Qt::KeyboardModifierMask);
        const int plain = key & ~Qt::KeyboardModifierMask;
        if (plain >= Qt::Key_A && plain <= Qt::Key_Z && modifiers == Qt::NoModifier)
            QTest::keyClick(m_window, char('a' + plain - Qt::Key_A));
        else
            QTest::keyClick(m_window, Qt::Key(plain), modifiers);
    }
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QByteArray expected = section;
    expected.replace(read, runs);
    const QByteArray start("<hp:rect ");
    QVERIFY(written.contains(start));
    const QByteArray got = withoutBoxLineLayouts(written.mid(written.indexOf(start)));
    const QByteArray want = withoutBoxLineLayouts(expected.mid(expected.indexOf(start)));
    QVERIFY2(got == want, qPrintable(savedDifference(got, want)));
    const QByteArray head = saved.value(QStringLiteral("Contents/header.xml"));
    if (definition.startsWith("<hh:trackChange")) {
        QVERIFY(head.contains(definition));
    } else if (!definition.isEmpty()) {
        // The new property is the body's with the one look added (or its
        // size changed).
        const qsizetype from = head.indexOf("<hh:charPr id=\"2\"");
        QVERIFY(from >= 0);
        const QByteArray property = head.mid(from, head.indexOf("</hh:charPr>", from) - from);
        QVERIFY2(property.contains(definition), property.constData());
        if (!definition.startsWith("height="))
            QVERIFY2(property.contains("height=\"1000\""), property.constData());
    }
}

void TestHwpxObjectPlaces::selectedBoxIsOutlinedWhereItIsDrawn_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QRectF>("drawn"); // on the paper, in points; else where its fill is seen
    QTest::addColumn<QColor>("fill");
    // horzOffset 14664, vertOffset 12050 from the paper, 34350 x 23850.
    QTest::newRow("RectInRect") << QStringLiteral("testFile_tool_textextractor_RectInRect.hwpx") << QByteArray()
                                << QRectF(146.64, 120.5, 343.5, 238.5) << QColor();
    QTest::newRow("box set as a character") << QString() << boxWithWords(true) << QRectF()
                                            << QColor(0x86, 0xAF, 0xDC);
    QTest::newRow("floating box") << QString() << boxWithWords(false) << QRectF() << QColor(0x86, 0xAF, 0xDC);
}

// A click on a text box away from its words selects the box; its outline
// stands on the box as the window draws it.
void TestHwpxObjectPlaces::selectedBoxIsOutlinedWhereItIsDrawn()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QRectF, drawn);
    QFETCH(QColor, fill);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    // The box on the screen, in the window's points.
    QRectF box;
    if (fill.isValid()) {
        const QRect seen = colourRect(window, fill);
        QVERIFY2(seen.width() > 20, "the box is not drawn");
        box = QRectF(QPointF(seen.topLeft()) / ratio, QPointF(seen.bottomRight() + QPoint(1, 1)) / ratio);
    } else {
        box = QRectF(windowPointOf(m_canvas, drawn.topLeft()), windowPointOf(m_canvas, drawn.bottomRight()));
    }
    // Near its bottom right corner, inside: no words there.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      (box.bottomRight() - QPointF(4, 4) * m_canvas->zoom()).toPoint());
    const QRectF item = m_canvas->selectedShapeScreenRect();
    QVERIFY2(item.isValid(), "the box is not selected");
    const QRectF outline(m_canvas->mapToScene(item.topLeft()), m_canvas->mapToScene(item.bottomRight()));
    // Within a pixel or two: the fill's edge pixels lie under the border.
    const qreal slack = 2.0;
    QVERIFY2(std::abs(outline.left() - box.left()) <= slack && std::abs(outline.top() - box.top()) <= slack
                 && std::abs(outline.right() - box.right()) <= slack
                 && std::abs(outline.bottom() - box.bottom()) <= slack,
             qPrintable(QStringLiteral("outlined at %1, drawn at %2").arg(rectText(outline), rectText(box))));
}

QRect TestHwpxObjectPlaces::objectInItsRoom(const QColor &colour)
{
    settle(m_window);
    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const qreal pt = ratio * m_canvas->zoom(); // pixels a point
    const QRect box = colourRect(window, QColor(0x86, 0xAF, 0xDC));
    QRect object;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (nearColour(window.pixelColor(x, y), colour))
                object |= QRect(x, y, 1, 1);
        }
    }
    if (box.width() < 20 || object.width() < 5) {
        qWarning("the box or the object is not drawn: box %d x %d, object %d x %d", box.width(), box.height(),
                 object.width(), object.height());
        return {};
    }
    // The box's inside, within its margins of 2.83 pt.
    const QRect inside = box.adjusted(qFloor(2.83 * pt), qFloor(2.83 * pt), -qFloor(2.83 * pt), -qFloor(2.83 * pt));
    const auto isInk = [](const QColor &c) { return std::max({c.red(), c.green(), c.blue()}) < 110; };
    // The words' ink on the object's rows (and a point around them), left
    // and right of the object, its frame aside.
    const QRect band(inside.left(), object.top() - qCeil(pt), inside.width(), object.height() + 2 * qCeil(pt));
    QRect before, after;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (object.adjusted(-2, -2, 2, 2).contains(x, y) || !isInk(window.pixelColor(x, y)))
                continue;
            (x < object.left() ? before : after) |= QRect(x, y, 1, 1);
        }
    }
    // "Boxed", a space, the object, a space, "words": a space of a 10 pt
    // face is a quarter to a third of an em (at most 3.3 pt), and the
    // letters' edges and a drawn object's frame take a point or two more,
    // so each gap is 1 pixel to 6 pt; the object stands on the baseline
    // "Boxed" stands on (it has no descenders), below the box's top margin.
    const bool inRoom = !before.isEmpty() && !after.isEmpty() && object.left() - before.right() >= 1
                        && object.left() - before.right() <= 6 * pt && after.left() - object.right() >= 1
                        && after.left() - object.right() <= 6 * pt
                        && std::abs(object.bottom() - before.bottom()) <= 2 * ratio && object.top() >= inside.top() - 1;
    if (!inRoom) {
        qWarning("object at %d,%d %dx%d; \"Boxed\" %d..%d down to %d; \"words\" from %d; the box's inside from %d,%d",
                 object.x(), object.y(), object.width(), object.height(), before.left(), before.right(),
                 before.bottom(), after.left(), inside.left(), inside.top());
        return {};
    }
    return object;
}

void TestHwpxObjectPlaces::objectInABoxStandsInTheRoomItsLineLeaves_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QColor>("colour"); // the object's
    // Where the box stands on the paper, in points; a coordinate below 0
    // is not checked.
    QTest::addColumn<QPointF>("boxAt");
    // Against its paragraph and column: the column starts at the left
    // margin, 85.04 pt, and the paragraph at the top of the body, below the
    // top margin and the header's room (56.68 + 42.52 = 99.2 pt); the box
    // stands 40 pt across and 20 pt down from there.
    const QPointF againstParagraph(85.04 + 40, 99.2 + 20);
    QTest::newRow("picture, box alone in its paragraph")
        << boxOnItsOwn(pictureAsCharacter(), false, false) << QColor(Qt::darkGreen) << againstParagraph;
    QTest::newRow("rectangle, box alone in its paragraph")
        << boxOnItsOwn(rectangleAsCharacter(), false, false) << QColor(0xC0, 0, 0) << againstParagraph;
    // The paragraph's word beside it leaves the box at the paragraph's top.
    QTest::newRow("picture, box before its paragraph's words")
        << boxOnItsOwn(pictureAsCharacter(), true, false) << QColor(Qt::darkGreen) << againstParagraph;
    QTest::newRow("picture, box against the paper")
        << boxOnItsOwn(pictureAsCharacter(), true, true) << QColor(Qt::darkGreen) << QPointF(110, 150);
}

// A picture or drawing object set as a character among the words of a
// floating text box is drawn in the room the box's line leaves for it:
// after "Boxed" and a space, before a space and "words", standing on the
// line's baseline. The box stands where its offsets put it.
void TestHwpxObjectPlaces::objectInABoxStandsInTheRoomItsLineLeaves()
{
    QFETCH(QByteArray, section);
    QFETCH(QColor, colour);
    QFETCH(QPointF, boxAt);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    QVERIFY(packFixture(path, {section}, {{QStringLiteral("dot"), pngBytes(Qt::darkGreen, QSize(20, 10))}}));
    QVERIFY(open(path));
    QVERIFY2(!objectInItsRoom(colour).isEmpty(), "the object is not drawn in its room");

    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const QRect box = colourRect(window, QColor(0x86, 0xAF, 0xDC));
    const QPointF expected = windowPointOf(m_canvas, QPointF(boxAt.x(), qMax(boxAt.y(), 0.0))) * ratio;
    // Within two pixels: the box's line covers the fill's edge.
    QVERIFY2(std::abs(box.left() - expected.x()) <= 2,
             qPrintable(QStringLiteral("the box from %1, not %2").arg(box.left()).arg(expected.x())));
    if (boxAt.y() >= 0)
        QVERIFY2(std::abs(box.top() - expected.y()) <= 2,
                 qPrintable(QStringLiteral("the box from row %1, not %2").arg(box.top()).arg(expected.y())));
}

void TestHwpxObjectPlaces::objectInABoxMovesWithTheLookOfTheWordsBeforeIt_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QColor>("colour"); // the object's
    QTest::newRow("picture") << boxOnItsOwn(pictureAsCharacter(), false, false) << QColor(Qt::darkGreen);
    QTest::newRow("rectangle") << boxOnItsOwn(rectangleAsCharacter(), false, false) << QColor(0xC0, 0, 0);
    QTest::newRow("picture, box against the paper")
        << boxOnItsOwn(pictureAsCharacter(), true, true) << QColor(Qt::darkGreen);
}

// "Boxed" selected in the box (a click on its first letter, Shift+Right
// five times) and set to 20 pt in the ribbon's size box (a click, Ctrl+A,
// "20", Return) grows twice as wide: the object after it moves right at
// once, into the room the line now leaves it.
void TestHwpxObjectPlaces::objectInABoxMovesWithTheLookOfTheWordsBeforeIt()
{
    QFETCH(QByteArray, section);
    QFETCH(QColor, colour);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    QVERIFY(packFixture(path, {section}, {{QStringLiteral("dot"), pngBytes(Qt::darkGreen, QSize(20, 10))}}));
    QVERIFY(open(path));
    const QRect before = objectInItsRoom(colour);
    QVERIFY(!before.isEmpty());

    const QImage window = m_window->grabWindow();
    const QRect box = colourRect(window, QColor(0x86, 0xAF, 0xDC));
    const QPointF at = QPointF(box.topLeft()) / window.devicePixelRatio()
                       + QPointF(2.83 + 1, 2.83 + 5) * m_canvas->zoom();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(m_window, Qt::Key_Right, Qt::ShiftModifier);
    auto *field = qobject_cast<QQuickItem *>(find(find(m_root.data(), QStringLiteral("sizeCombo")),
                                                  QStringLiteral("sizeField")));
    QVERIFY(field && field->isVisible() && field->width() > 5);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, '2');
    QTest::keyClick(m_window, '0');
    QTest::keyClick(m_window, Qt::Key_Return);

    const QRect after = objectInItsRoom(colour);
    QVERIFY2(!after.isEmpty(), "the object is not drawn in its room after the size was set");
    // "Boxed" at 10 pt is at least 25 pt wide (five letters of at least
    // half an em); at 20 pt it is twice that.
    const qreal pt = window.devicePixelRatio() * m_canvas->zoom();
    QVERIFY2(after.left() >= before.left() + 25 * pt,
             qPrintable(QStringLiteral("the object from %1, then %2").arg(before.left()).arg(after.left())));
}

void TestHwpxObjectPlaces::boxStandsAgainstTheTopOfItsParagraph_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("words"); // the paragraph's words
    const QByteArray twoLines = QByteArray("Words ").repeated(20).trimmed();
    for (const bool picture : {true, false}) {
        const char *inBox = picture ? ", a picture in the box" : "";
        QTest::addRow("after the words%s", inBox)
            << boxAgainstItsParagraph("<hp:t>Words</hp:t>box<hp:t/>", picture) << QStringLiteral("Words");
        QTest::addRow("after two lines of words%s", inBox)
            << boxAgainstItsParagraph("<hp:t>" + twoLines + "</hp:t>box<hp:t/>", picture)
            << QString::fromLatin1(twoLines);
        QTest::addRow("among the words%s", inBox)
            << boxAgainstItsParagraph("<hp:t>Some </hp:t>box<hp:t>words</hp:t>", picture)
            << QStringLiteral("Some words");
        QTest::addRow("before the words%s", inBox)
            << boxAgainstItsParagraph("box<hp:t>Words</hp:t>", picture) << QStringLiteral("Words");
    }
}

// A floating text box placed against its paragraph stands from the top of
// that paragraph, wherever among the words it stands: the paragraph is the
// first of the body, so the box stands 15 pt below the top margin and the
// header's room (56.68 + 42.52 = 99.2 pt) and 20 pt right of the left
// margin (85.04 pt), 120 x 40 pt. The paragraph's words stand from the
// body's top, on the lines they take without the box.
void TestHwpxObjectPlaces::boxStandsAgainstTheTopOfItsParagraph()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, words);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("box.hwpx"));
    QVERIFY(packFixture(path, {section}, {{QStringLiteral("dot"), pngBytes(Qt::darkGreen, QSize(20, 10))}}));
    QVERIFY(open(path));
    // The box's block (the picture in it has one of its own, after it).
    QTextBlock shape = m_canvas->textDocument()->begin();
    while (shape.isValid()
           && (shape.blockFormat().intProperty(P::BxBlockKind) != 7 || shape.blockFormat().hasProperty(P::BxShapeInBox)))
        shape = shape.next();
    QVERIFY(shape.isValid());
    auto *layouter = qobject_cast<BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    const QRectF box = layouter->shapeRect(shape);
    const QRectF expected(85.04 + 20, 99.2 + 15, 120, 40);
    QVERIFY2(std::abs(box.left() - expected.left()) < 0.01 && std::abs(box.top() - expected.top()) < 0.01
                 && box.size() == expected.size(),
             qPrintable(QStringLiteral("the box at %1, not %2").arg(rectText(box), rectText(expected))));

    const QTextCursor found = m_canvas->textDocument()->find(words);
    QVERIFY(!found.isNull());
    QCOMPARE(found.block().text(), words);
    const QRectF first = rangeRect(m_canvas, found.selectionStart(), found.selectionStart() + 1);
    QVERIFY2(std::abs(first.top() - 99.2) < 0.01, qPrintable(QStringLiteral("the words from %1").arg(first.top())));
}

QTEST_MAIN(TestHwpxObjectPlaces)
#include "tst_hwpxobjectplaces.moc"
