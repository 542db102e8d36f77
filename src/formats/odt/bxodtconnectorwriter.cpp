// Connector lines of the ODT writer: each a draw:connector (ODF 1.3,
// 10.3.10) of its kind (draw:type "line", "standard" for one bent at right
// angles, "curve"), from its start to its end, set in its paragraph's line
// or placed from what its source measured its place from, with its line in
// a graphic style. Its whole record (bx:connector) travels with it for this
// program's reader.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxconnector.h"
#include "doc/bxkeptattributes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

QString connectorLength(double value)
{
    return generalNumber(value) + QStringLiteral("pt");
}

// A kind other than elbow or curved, a later addition to the enum included, is written as a
// straight line.
QString connectorType(BxConnectorKind kind)
{
    switch (kind) {
    case BxConnectorKind::Elbow:
        return QStringLiteral("standard");
    case BxConnectorKind::Curved:
        return QStringLiteral("curve");
    default:
        return QStringLiteral("line");
    }
}

// What a place is measured from, in ODF's words (20.298, 20.387).
QString relationOf(const QString &relTo)
{
    // PAPER is the whole sheet, PAGE the area inside its margins, so the two must not be swapped.
    // Every other value, an empty one too, falls back to the paragraph, which is also the anchor
    // writeConnector gives a placed connector.
    if (relTo == QLatin1String("PAPER"))
        return QStringLiteral("page");
    if (relTo == QLatin1String("PAGE"))
        return QStringLiteral("page-content");
    return QStringLiteral("paragraph");
}

// How the text flows around it (20.384, 20.354).
QString wrapOf(const QString &textWrap)
{
    // These three share one ODF value, so connectors that differ only in which of them they use
    // get the same style.
    if (textWrap == QLatin1String("SQUARE") || textWrap == QLatin1String("TIGHT")
        || textWrap == QLatin1String("THROUGH"))
        return QStringLiteral("parallel");
    if (textWrap == QLatin1String("TOP_AND_BOTTOM"))
        return QStringLiteral("none");
    // Text in front and text behind both end here; the last field of connectorStyleKey tells them
    // apart.
    return QStringLiteral("run-through");
}

} // namespace

// The key is also the data: writeConnectorStyles splits it and reads the fields by position
// (colour, width, horizontal relation, vertical relation, wrap, layer). A field added or moved
// here must change there too, and no field may contain the separator.
QString BxOdtWriterPrivate::connectorStyleKey(const BxConnector &connector)
{
    const BxConnectorPlace place = connectorPlace(connector);
    // A connector in the line leaves fields 2 to 4 empty, giving colour|width||||foreground.
    const QStringList values = {colorText(connector.strokeColor),
                                generalNumber(connector.strokeWidth),
                                place.inLine ? QString() : relationOf(place.horzRelTo),
                                place.inLine ? QString() : relationOf(place.vertRelTo),
                                place.inLine ? QString() : wrapOf(place.textWrap),
                                place.textWrap == QLatin1String("BEHIND_TEXT") ? QStringLiteral("background")
                                                                                : QStringLiteral("foreground")};
    return values.join(QLatin1Char('|'));
}

// Has to run for a connector before the styles and the connector itself are written, since both
// only look up what is registered here.
void BxOdtWriterPrivate::visitConnector(const BxConnector &connector)
{
    const QString key = connectorStyleKey(connector);
    if (connectorStyles.contains(key))
        return;
    // The size is taken before the insertion, so the first style passes 0, the second 1.
    connectorStyles.insert(key, freshGraphicStyleName(QStringLiteral("cn"), int(connectorStyles.size())));
}

void BxOdtWriterPrivate::writeConnectorStyles(QXmlStreamWriter &writer) const
{
    for (auto it = connectorStyles.constBegin(); it != connectorStyles.constEnd(); ++it) {
        // The split keeps empty parts, so there are six fields even for a connector in the line
        // and the indexes below hold.
        const QStringList values = it.key().split(QLatin1Char('|'));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        // An empty element takes the attributes that follow but needs no end call; the one below
        // closes style:style.
        writer.writeEmptyElement(kNsStyle, QStringLiteral("graphic-properties"));
        writer.writeAttribute(kNsDraw, QStringLiteral("stroke"),
                              values.at(0).isEmpty() ? QStringLiteral("none") : QStringLiteral("solid"));
        if (!values.at(0).isEmpty())
            writer.writeAttribute(kNsSvg, QStringLiteral("stroke-color"), values.at(0));
        writer.writeAttribute(kNsSvg, QStringLiteral("stroke-width"), values.at(1) + QStringLiteral("pt"));
        // relationOf never returns an empty text, so an empty field 2 can only mean a connector in
        // the line, which gets no position or wrap.
        if (!values.at(2).isEmpty()) {
            writer.writeAttribute(kNsStyle, QStringLiteral("wrap"), values.at(4));
            if (values.at(4) == u"run-through")
                writer.writeAttribute(kNsStyle, QStringLiteral("run-through"), values.at(5));
            writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-pos"), QStringLiteral("from-left"));
            writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-rel"), values.at(2));
            writer.writeAttribute(kNsStyle, QStringLiteral("vertical-pos"), QStringLiteral("from-top"));
            writer.writeAttribute(kNsStyle, QStringLiteral("vertical-rel"), values.at(3));
        }
        writer.writeEndElement();
    }
}

void BxOdtWriterPrivate::writeConnector(QXmlStreamWriter &writer, const BxConnector &connector)
{
    const BxConnectorPlace place = connectorPlace(connector);
    const QRectF &box = place.box;
    // One set in the line runs from its box's corner.
    const QPointF origin = place.inLine ? box.topLeft() : QPointF();
    // The flips choose which corners are start and end. With a box from (10, 20) to (110, 70) and
    // flipH alone, the line runs from (110, 20) to (10, 70); in the line, less the origin, from
    // (100, 0) to (0, 50).
    const QPointF from =
        QPointF(place.flipH ? box.right() : box.left(), place.flipV ? box.bottom() : box.top()) - origin;
    const QPointF to = QPointF(place.flipH ? box.left() : box.right(), place.flipV ? box.top() : box.bottom()) - origin;
    writer.writeStartElement(kNsDraw, QStringLiteral("connector"));
    writer.writeAttribute(kNsText, QStringLiteral("anchor-type"),
                          place.inLine ? QStringLiteral("as-char") : QStringLiteral("paragraph"));
    // A missing or unreadable order gives 0, and a negative one is raised to 0 because
    // draw:z-index takes no negative numbers.
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"),
                          QString::number(std::max(0, keptAttributeMap(connector.objectRaw).value(QStringLiteral("zOrder")).toInt())));
    // The key is built again from the connector, so it must not change after visitConnector; an
    // unknown key gives no style name and the attribute is left out.
    const QString style = connectorStyles.value(connectorStyleKey(connector));
    if (!style.isEmpty())
        writer.writeAttribute(kNsDraw, QStringLiteral("style-name"), style);
    writer.writeAttribute(kNsDraw, QStringLiteral("type"), connectorType(connector.kind));
    writer.writeAttribute(kNsSvg, QStringLiteral("x1"), connectorLength(from.x()));
    writer.writeAttribute(kNsSvg, QStringLiteral("y1"), connectorLength(from.y()));
    writer.writeAttribute(kNsSvg, QStringLiteral("x2"), connectorLength(to.x()));
    writer.writeAttribute(kNsSvg, QStringLiteral("y2"), connectorLength(to.y()));
    writer.writeAttribute(bxNamespace(), QStringLiteral("connector"),
                          xmlSafeText(QString::fromUtf8(
                              QJsonDocument(connector.toJson()).toJson(QJsonDocument::Compact))));
    writer.writeEndElement();
}

} // namespace brixo::Odt
