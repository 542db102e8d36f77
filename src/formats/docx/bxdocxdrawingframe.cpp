#include "bxdocxdrawingframe.h"

#include "bxdocxnamespaces.h"

#include "package/bxxmlwrite.h"

#include <QXmlStreamWriter>

namespace brixo::Docx {

namespace {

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
    case BxDocxDrawingFrame::Wrap::None:
        xml.writeEmptyElement(wp, QStringLiteral("wrapNone"));
        break;
    }
}

} // namespace

QString emuText(double points)
{
    return QString::number(qint64(points * 12700.0));
}

void writeDrawingFrameStart(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame)
{
    const QString wp = QString(kNsWp);
    xml.writeStartElement(wp, frame.inLine ? QStringLiteral("inline") : QStringLiteral("anchor"));
    for (const char *dist : {"distT", "distB", "distL", "distR"})
        xml.writeAttribute(QLatin1String(dist), QStringLiteral("0"));
    if (!frame.inLine) {
        xml.writeAttribute(QStringLiteral("simplePos"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("relativeHeight"), QString::number(qMax(0, frame.zOrder)));
        xml.writeAttribute(QStringLiteral("behindDoc"), frame.behindText ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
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

void writeDrawingTransform(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame)
{
    const QString a = QString(kNsA);
    xml.writeStartElement(a, QStringLiteral("xfrm"));
    xml.writeEmptyElement(a, QStringLiteral("off"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    xml.writeEmptyElement(a, QStringLiteral("ext"));
    xml.writeAttribute(QStringLiteral("cx"), emuText(frame.width));
    xml.writeAttribute(QStringLiteral("cy"), emuText(frame.height));
    xml.writeEndElement();
}

} // namespace brixo::Docx
