// A connector line of another format, written as Word writes one: a
// DrawingML shape whose non-visual properties say it is a connector
// (wps:cNvCnPr, ECMA-376 Part 1, 20.1.2.2.8 and the Office 2010 wps
// extension) with the preset of its kind (20.1.10.56: straightConnector1,
// bentConnector3, curvedConnector3), flipped (20.1.7.6) to run the way it
// runs, set in the line or floating where its source placed it. A
// markup-compatibility fallback holds the same line in VML, which names the
// connector's kind for this program's reader.

#include "bxdocxwriter_p.h"

#include "bxdocxdrawingframe.h"
#include "bxdocxnamespaces.h"

#include "doc/bxconnector.h"
#include "doc/bxkeptattributes.h"

#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

QString presetOf(BxConnectorKind kind)
{
    switch (kind) {
    case BxConnectorKind::Elbow:
        return QStringLiteral("bentConnector3");
    case BxConnectorKind::Curved:
        return QStringLiteral("curvedConnector3");
    default:
        return QStringLiteral("straightConnector1");
    }
}

// The frame of a connector: in the line, or floating from what its source
// measured its place from (paper and page as Word's page and margin, else
// the column and paragraph).
BxDocxDrawingFrame connectorFrame(const BxConnectorPlace &place)
{
    BxDocxDrawingFrame frame;
    frame.inLine = place.inLine;
    frame.width = place.box.width();
    frame.height = place.box.height();
    if (place.inLine)
        return frame;
    frame.offset = place.box.topLeft();
    if (place.horzRelTo == QLatin1String("PAPER"))
        frame.fromH = QStringLiteral("page");
    else if (place.horzRelTo == QLatin1String("PAGE"))
        frame.fromH = QStringLiteral("margin");
    if (place.vertRelTo == QLatin1String("PAPER"))
        frame.fromV = QStringLiteral("page");
    else if (place.vertRelTo == QLatin1String("PAGE"))
        frame.fromV = QStringLiteral("margin");
    frame.takeTextWrap(place.textWrap);
    return frame;
}

void writeLine(QXmlStreamWriter &xml, const BxConnector &connector)
{
    const QString a = QString(kNsA);
    xml.writeStartElement(a, QStringLiteral("ln"));
    const bool stroked = connector.strokeColor.isValid() && connector.strokeWidth > 0;
    if (stroked) {
        xml.writeAttribute(QStringLiteral("w"), emuText(connector.strokeWidth));
        xml.writeStartElement(a, QStringLiteral("solidFill"));
        xml.writeEmptyElement(a, QStringLiteral("srgbClr"));
        xml.writeAttribute(QStringLiteral("val"), connector.strokeColor.name().mid(1).toUpper());
        xml.writeEndElement();
    } else {
        xml.writeEmptyElement(a, QStringLiteral("noFill"));
    }
    xml.writeEndElement();
}

// The connector as a VML line (v:line from and to, in points from where a
// floating one is placed), which carries its kind for this program.
void writeVmlConnector(QXmlStreamWriter &xml, const BxConnector &connector, const BxConnectorPlace &place)
{
    const QRectF &box = place.box;
    const QPointF from(place.flipH ? box.right() : box.left(), place.flipV ? box.bottom() : box.top());
    const QPointF to(place.flipH ? box.left() : box.right(), place.flipV ? box.top() : box.bottom());
    const QPointF origin = place.inLine ? box.topLeft() : QPointF();
    xml.writeStartElement(W, QStringLiteral("pict"));
    xml.writeStartElement(QString(kNsV), QStringLiteral("line"));
    if (!place.inLine)
        xml.writeAttribute(QStringLiteral("style"), QStringLiteral("position:absolute"));
    xml.writeAttribute(QStringLiteral("from"), QStringLiteral("%1pt,%2pt").arg(numberText(from.x() - origin.x()),
                                                                            numberText(from.y() - origin.y())));
    xml.writeAttribute(QStringLiteral("to"), QStringLiteral("%1pt,%2pt").arg(numberText(to.x() - origin.x()),
                                                                          numberText(to.y() - origin.y())));
    xml.writeAttribute(QStringLiteral("data-bx-connector"), connectorKindName(connector.kind));
    if (connector.strokeColor.isValid())
        xml.writeAttribute(QStringLiteral("strokecolor"), connector.strokeColor.name());
    if (connector.strokeWidth > 0)
        xml.writeAttribute(QStringLiteral("strokeweight"), numberText(connector.strokeWidth) + QStringLiteral("pt"));
    xml.writeEndElement(); // v:line
    xml.writeEndElement(); // w:pict
}

} // namespace

void BxDocxWriterPrivate::writeConnectorRun(QXmlStreamWriter &xml, const BxConnector &connector)
{
    const QString a = QString(kNsA);
    const QString wps = QString(kNsWps);
    const QString mc = QString(kNsMc);
    const BxConnectorPlace place = connectorPlace(connector);
    BxDocxDrawingFrame frame = connectorFrame(place);
    frame.zOrder = keptAttributeMap(connector.objectRaw).value(QStringLiteral("zOrder")).toInt();
    frame.id = takeDrawingId(0);
    frame.name = QStringLiteral("Connector %1").arg(frame.id);

    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, connector.extras->anchorRunAttributes);
    xml.writeStartElement(mc, QStringLiteral("AlternateContent"));
    xml.writeStartElement(mc, QStringLiteral("Choice"));
    xml.writeAttribute(QStringLiteral("Requires"), QStringLiteral("wps"));
    openDrawingGraphic(xml, frame, wps);
    xml.writeStartElement(wps, QStringLiteral("wsp"));
    xml.writeEmptyElement(wps, QStringLiteral("cNvCnPr"));
    xml.writeStartElement(wps, QStringLiteral("spPr"));
    writeDrawingTransform(xml, frame, {place.flipH, place.flipV, false});
    xml.writeStartElement(a, QStringLiteral("prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), presetOf(connector.kind));
    xml.writeEmptyElement(a, QStringLiteral("avLst"));
    xml.writeEndElement(); // a:prstGeom
    writeLine(xml, connector);
    xml.writeEndElement(); // wps:spPr
    xml.writeEmptyElement(wps, QStringLiteral("bodyPr"));
    xml.writeEndElement(); // wps:wsp
    closeDrawingGraphic(xml);
    xml.writeEndElement(); // mc:Choice
    xml.writeStartElement(mc, QStringLiteral("Fallback"));
    writeVmlConnector(xml, connector, place);
    xml.writeEndElement(); // mc:Fallback
    xml.writeEndElement(); // mc:AlternateContent
    xml.writeEndElement(); // w:r
}

void BxDocxWriterPrivate::writeConnector(QXmlStreamWriter &xml, const BxConnector &connector)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    writeConnectorRun(xml, connector);
    xml.writeEndElement();
}

} // namespace brixo::Docx
