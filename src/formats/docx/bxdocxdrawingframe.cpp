/*
 * Writes the DrawingML wrapper that puts a picture or shape into a run, and translates text wraps
 * between the document model's words and WordprocessingML. A caller fills a BxDocxDrawingFrame,
 * calls openDrawingGraphic, writes its own content (with writeDrawingTransform where that content
 * needs an a:xfrm) and ends with closeDrawingGraphic. The functions share no state but the
 * writer's stack of open elements, so calls must nest exactly. Lengths stay in points until
 * emuText turns them into EMU. One table, kWrapNames, serves both directions of the wrap
 * translation.
 */
#include "bxdocxdrawingframe.h"

#include "bxdocxnamespaces.h"

#include "package/bxxmlwrite.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace brixo::Docx {

namespace {

// A non-empty alignment wins and the offset is then ignored, so exactly one of align and posOffset
// is written for an axis.
void writePosition(QXmlStreamWriter &xml, const QString &axis, const QString &from, const QString &align,
                   double offset)
{
    const QString wp = QString(kNsWp);
    xml.writeStartElement(wp, axis);
    xml.writeAttribute(QStringLiteral("relativeFrom"), from);
    if (align.isEmpty())
        xml.writeTextElement(wp, QStringLiteral("posOffset"), emuText(offset));
    else
        xml.writeTextElement(wp, QStringLiteral("align"), align);
    xml.writeEndElement();
}

// The wrap polygon of a tight or through wrap (20.4.2.17): the drawing's
// edges, in Word's 21600 units across each side.
void writeWrapPolygon(QXmlStreamWriter &xml)
{
    const QString wp = QString(kNsWp);
    xml.writeStartElement(wp, QStringLiteral("wrapPolygon"));
    xml.writeAttribute(QStringLiteral("edited"), QStringLiteral("0"));
    const char *corners[5][2] = {{"0", "0"}, {"0", "21600"}, {"21600", "21600"}, {"21600", "0"}, {"0", "0"}};
    for (int i = 0; i < 5; ++i) {
        // An empty element takes attributes until the next element is written and needs no
        // writeEndElement. The first corner is the start; the four lineTo points after it end at
        // 0,0 again and close the outline.
        xml.writeEmptyElement(wp, i == 0 ? QStringLiteral("start") : QStringLiteral("lineTo"));
        xml.writeAttribute(QStringLiteral("x"), QLatin1String(corners[i][0]));
        xml.writeAttribute(QStringLiteral("y"), QLatin1String(corners[i][1]));
    }
    xml.writeEndElement();
}

void writeWrap(QXmlStreamWriter &xml, BxDocxDrawingFrame::Wrap wrap)
{
    const QString wp = QString(kNsWp);
    switch (wrap) {
    case BxDocxDrawingFrame::Wrap::TopAndBottom:
        xml.writeEmptyElement(wp, QStringLiteral("wrapTopAndBottom"));
        break;
    case BxDocxDrawingFrame::Wrap::Square:
        xml.writeEmptyElement(wp, QStringLiteral("wrapSquare"));
        xml.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("bothSides"));
        break;
    case BxDocxDrawingFrame::Wrap::Tight:
    case BxDocxDrawingFrame::Wrap::Through:
        xml.writeStartElement(wp, wrap == BxDocxDrawingFrame::Wrap::Tight ? QStringLiteral("wrapTight")
                                                                          : QStringLiteral("wrapThrough"));
        // The attribute has to come before the polygon: once a child is written, the writer can no
        // longer add attributes to the wrap element.
        xml.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("bothSides"));
        writeWrapPolygon(xml);
        xml.writeEndElement();
        break;
    case BxDocxDrawingFrame::Wrap::None:
        xml.writeEmptyElement(wp, QStringLiteral("wrapNone"));
        break;
    }
}

// The model's wraps and Word's, one for one; the text runs over or under a
// drawing of no wrap, as behindDoc says.
struct WrapName
{
    QLatin1StringView model;
    BxDocxDrawingFrame::Wrap wrap;
    bool behindText;
};

// Model words are unique, but Wrap::None has two rows that only behindText tells apart. A new Wrap
// value needs a row here as well as a case in writeWrap and a branch in textWrapOfDrawing.
constexpr WrapName kWrapNames[] = {
    {QLatin1StringView("SQUARE"), BxDocxDrawingFrame::Wrap::Square, false},
    {QLatin1StringView("TIGHT"), BxDocxDrawingFrame::Wrap::Tight, false},
    {QLatin1StringView("THROUGH"), BxDocxDrawingFrame::Wrap::Through, false},
    {QLatin1StringView("TOP_AND_BOTTOM"), BxDocxDrawingFrame::Wrap::TopAndBottom, false},
    {QLatin1StringView("BEHIND_TEXT"), BxDocxDrawingFrame::Wrap::None, true},
    {QLatin1StringView("IN_FRONT_OF_TEXT"), BxDocxDrawingFrame::Wrap::None, false},
};

} // namespace

// The match is exact, case included. Both fields are set together, so a frame that was BEHIND_TEXT
// and now takes SQUARE also loses its behindText.
bool BxDocxDrawingFrame::takeTextWrap(QStringView textWrap)
{
    for (const WrapName &name : kWrapNames) {
        if (textWrap == name.model) {
            wrap = name.wrap;
            behindText = name.behindText;
            return true;
        }
    }
    return false;
}

QString textWrapOfDrawing(QStringView wrapElement, bool behindText)
{
    // Left without a value because each branch below either sets it or returns.
    BxDocxDrawingFrame::Wrap wrap;
    if (wrapElement == u"wrapSquare")
        wrap = BxDocxDrawingFrame::Wrap::Square;
    else if (wrapElement == u"wrapTight")
        wrap = BxDocxDrawingFrame::Wrap::Tight;
    else if (wrapElement == u"wrapThrough")
        wrap = BxDocxDrawingFrame::Wrap::Through;
    else if (wrapElement == u"wrapTopAndBottom")
        wrap = BxDocxDrawingFrame::Wrap::TopAndBottom;
    else if (wrapElement == u"wrapNone")
        wrap = BxDocxDrawingFrame::Wrap::None;
    else
        return {};
    for (const WrapName &name : kWrapNames) {
        // behindText counts only for wrapNone: with true it gives BEHIND_TEXT, with false
        // IN_FRONT_OF_TEXT. A wrapSquare gives SQUARE either way, so its behindDoc is not carried
        // into the model's word.
        if (name.wrap == wrap && (wrap != BxDocxDrawingFrame::Wrap::None || name.behindText == behindText))
            return QString(name.model);
    }
    return {};
}

// A point is 12700 EMU (914400 to the inch, 72 points to the inch), so 1.5 gives "19050" and -10
// gives "-127000". An infinite or NaN length becomes "0", which keeps the attribute a valid
// integer.
QString emuText(double points)
{
    // To the nearest EMU: 158.14 pt is 2,008,378 EMU though the product
    // falls just short of it in binary.
    return QString::number(std::isfinite(points) ? qRound64(points * 12700.0) : 0);
}

// The children follow the order the schema fixes: simplePos, positionH, positionV, extent, the
// wrap, docPr. An inline drawing has only extent and docPr of these. The element is still open on
// return.
void writeDrawingFrameStart(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame)
{
    const QString wp = QString(kNsWp);
    xml.writeStartElement(wp, frame.inLine ? QStringLiteral("inline") : QStringLiteral("anchor"));
    for (const char *dist : {"distT", "distB", "distL", "distR"})
        xml.writeAttribute(QLatin1String(dist), QStringLiteral("0"));
    if (!frame.inLine) {
        xml.writeAttribute(QStringLiteral("simplePos"), QStringLiteral("0"));
        // relativeHeight is unsigned, so a negative zOrder such as -3 is written as 0; drawings
        // below zero therefore lose their order among themselves.
        xml.writeAttribute(QStringLiteral("relativeHeight"), QString::number(qMax(0, frame.zOrder)));
        xml.writeAttribute(QStringLiteral("behindDoc"), frame.behindText ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
        // The schema requires this element even though the simplePos attribute of 0 makes readers
        // take the place from positionH and positionV.
        xml.writeEmptyElement(wp, QStringLiteral("simplePos"));
        xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        writePosition(xml, QStringLiteral("positionH"), frame.fromH, frame.alignH, frame.offset.x());
        writePosition(xml, QStringLiteral("positionV"), frame.fromV, frame.alignV, frame.offset.y());
    }
    xml.writeEmptyElement(wp, QStringLiteral("extent"));
    xml.writeAttribute(QStringLiteral("cx"), emuText(frame.width));
    xml.writeAttribute(QStringLiteral("cy"), emuText(frame.height));
    if (!frame.inLine)
        writeWrap(xml, frame.wrap);
    xml.writeEmptyElement(wp, QStringLiteral("docPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(frame.id));
    xml.writeAttribute(QStringLiteral("name"), frame.name);
    if (!frame.description.isEmpty())
        xml.writeAttribute(QStringLiteral("descr"), brixo::Doc::xmlSafeText(frame.description));
}

// Leaves four elements open, with a:graphicData innermost, so whatever the caller writes next
// lands inside it.
void openDrawingGraphic(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame, const QString &uri)
{
    const QString a = QString(kNsA);
    xml.writeStartElement(QString(kNsW), QStringLiteral("drawing"));
    writeDrawingFrameStart(xml, frame);
    xml.writeStartElement(a, QStringLiteral("graphic"));
    xml.writeStartElement(a, QStringLiteral("graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), uri);
}

// writeEndElement closes whichever element is innermost, not a named one, so the content must have
// closed all its own elements before this call.
void closeDrawingGraphic(QXmlStreamWriter &xml)
{
    xml.writeEndElement(); // a:graphicData
    xml.writeEndElement(); // a:graphic
    xml.writeEndElement(); // wp:inline or wp:anchor
    xml.writeEndElement(); // w:drawing
}

void writeDrawingTransform(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame, const BxDocxTransformLook &look)
{
    const QString a = QString(kNsA);
    xml.writeStartElement(a, QStringLiteral("xfrm"));
    if (look.flipH)
        xml.writeAttribute(QStringLiteral("flipH"), QStringLiteral("1"));
    if (look.flipV)
        xml.writeAttribute(QStringLiteral("flipV"), QStringLiteral("1"));
    // Both pairs take the frame's size. With chExt equal to ext a group's children are not scaled:
    // a group 72 pt wide has cx 914400 in both, and its children are placed in plain EMU from its
    // top left corner.
    const auto originAndExtent = [&](const QString &origin, const QString &extent) {
        xml.writeEmptyElement(a, origin);
        xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        xml.writeEmptyElement(a, extent);
        xml.writeAttribute(QStringLiteral("cx"), emuText(frame.width));
        xml.writeAttribute(QStringLiteral("cy"), emuText(frame.height));
    };
    originAndExtent(QStringLiteral("off"), QStringLiteral("ext"));
    if (look.childSpace)
        originAndExtent(QStringLiteral("chOff"), QStringLiteral("chExt"));
    xml.writeEndElement(); // a:xfrm
}

} // namespace brixo::Docx
