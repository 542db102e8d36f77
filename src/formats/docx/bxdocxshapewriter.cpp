// A drawing shape of another format (a rectangle, an ellipse, a line, a
// polygon) that stands in a paragraph among its words, written as Word
// writes one: a DrawingML shape (ECMA-376 Part 1, 20.4 and the Office 2010
// wps extension) set in the line (wp:inline) or floating from the paragraph
// (wp:anchor), in a markup-compatibility wrapper whose fallback is the same
// shape in VML for consumers without the extension.

#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"

#include <QXmlStreamWriter>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

QString emuText(double points)
{
    return QString::number(qint64(points * 12700.0));
}

// The preset geometry (ECMA-376 Part 1, 20.1.10.56) of a shape kind.
QString presetGeometry(BxShapeKind kind)
{
    switch (kind) {
    case BxShapeKind::Ellipse:
        return QStringLiteral("ellipse");
    case BxShapeKind::Line:
        return QStringLiteral("line");
    default:
        return QStringLiteral("rect");
    }
}

// A polygon with fewer than two corners is drawn as its box.
bool hasOutline(const BxShape &shape)
{
    return shape.kind == BxShapeKind::Polygon && shape.points.size() >= 2;
}

QString pathCoordinate(double points)
{
    return QString::number(std::isfinite(points) ? qRound64(points * 12700.0) : 0);
}

// The shape's outline: a preset (ECMA-376 Part 1, 20.1.9.18) for a box
// shape, or a custom geometry (20.1.9.8) whose one closed path runs through
// a polygon's corners, in EMU of the shape's box.
void writeGeometry(QXmlStreamWriter &xml, const BxShape &shape, double width, double height)
{
    const QString a = QString(kNsA);
    if (!hasOutline(shape)) {
        xml.writeStartElement(a, QStringLiteral("prstGeom"));
        xml.writeAttribute(QStringLiteral("prst"), presetGeometry(shape.kind));
        xml.writeEmptyElement(a, QStringLiteral("avLst"));
        xml.writeEndElement();
        return;
    }
    xml.writeStartElement(a, QStringLiteral("custGeom"));
    for (const char *list : {"avLst", "gdLst", "ahLst", "cxnLst"})
        xml.writeEmptyElement(a, QLatin1String(list));
    xml.writeEmptyElement(a, QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("l"), QStringLiteral("l"));
    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("t"));
    xml.writeAttribute(QStringLiteral("r"), QStringLiteral("r"));
    xml.writeAttribute(QStringLiteral("b"), QStringLiteral("b"));
    xml.writeStartElement(a, QStringLiteral("pathLst"));
    xml.writeStartElement(a, QStringLiteral("path"));
    xml.writeAttribute(QStringLiteral("w"), pathCoordinate(width));
    xml.writeAttribute(QStringLiteral("h"), pathCoordinate(height));
    for (qsizetype i = 0; i < shape.points.size(); ++i) {
        xml.writeStartElement(a, i == 0 ? QStringLiteral("moveTo") : QStringLiteral("lnTo"));
        xml.writeEmptyElement(a, QStringLiteral("pt"));
        xml.writeAttribute(QStringLiteral("x"), pathCoordinate(shape.points.at(i).x()));
        xml.writeAttribute(QStringLiteral("y"), pathCoordinate(shape.points.at(i).y()));
        xml.writeEndElement();
    }
    xml.writeEmptyElement(a, QStringLiteral("close"));
    xml.writeEndElement(); // a:path
    xml.writeEndElement(); // a:pathLst
    xml.writeEndElement(); // a:custGeom
}

// An HWPX length in hundredths of a point.
double hundredths(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number / 100.0 : 0.0;
}

void writeColourFill(QXmlStreamWriter &xml, const QColor &colour)
{
    const QString a = QString(kNsA);
    if (!colour.isValid()) {
        xml.writeEmptyElement(a, QStringLiteral("noFill"));
        return;
    }
    xml.writeStartElement(a, QStringLiteral("solidFill"));
    xml.writeEmptyElement(a, QStringLiteral("srgbClr"));
    xml.writeAttribute(QStringLiteral("val"), colour.name().mid(1).toUpper());
    xml.writeEndElement();
}

// Where a floating shape stands: what each axis is measured from in Word's
// terms (20.4.3.4, 20.4.3.5), and the offset or the alignment there.
struct WordPlacing
{
    QString fromH = QStringLiteral("column");
    QString fromV = QStringLiteral("paragraph");
    QString alignH;
    QString alignV;
    double x = 0.0;
    double y = 0.0;
};

WordPlacing placingOf(const BxShape &shape)
{
    const QHash<QString, QString> pos = keptAttributeMap(shape.posRaw);
    WordPlacing placing;
    placing.x = pos.contains(QStringLiteral("horzOffset")) ? hundredths(pos.value(QStringLiteral("horzOffset"))) : shape.x;
    placing.y = pos.contains(QStringLiteral("vertOffset")) ? hundredths(pos.value(QStringLiteral("vertOffset"))) : shape.y;
    const QString horz = pos.value(QStringLiteral("horzRelTo"));
    const QString vert = pos.value(QStringLiteral("vertRelTo"));
    if (horz == QLatin1String("PAPER"))
        placing.fromH = QStringLiteral("page");
    else if (horz == QLatin1String("PAGE"))
        placing.fromH = QStringLiteral("margin");
    if (vert == QLatin1String("PAPER"))
        placing.fromV = QStringLiteral("page");
    else if (vert == QLatin1String("PAGE"))
        placing.fromV = QStringLiteral("margin");
    const QString horzAlign = pos.value(QStringLiteral("horzAlign"));
    const QString vertAlign = pos.value(QStringLiteral("vertAlign"));
    if (horzAlign == QLatin1String("CENTER"))
        placing.alignH = QStringLiteral("center");
    else if (horzAlign == QLatin1String("RIGHT"))
        placing.alignH = QStringLiteral("right");
    if (vertAlign == QLatin1String("CENTER"))
        placing.alignV = QStringLiteral("center");
    else if (vertAlign == QLatin1String("BOTTOM"))
        placing.alignV = QStringLiteral("bottom");
    return placing;
}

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

} // namespace

bool drawsAsWordShape(const BxShape &shape)
{
    return (shape.kind == BxShapeKind::Rectangle || shape.kind == BxShapeKind::Ellipse
            || shape.kind == BxShapeKind::Line || hasOutline(shape))
           && shape.textBlocks.empty() && shape.inGroupOf < 1 && shape.inBoxOf == 0 && shape.boxId <= 0;
}

bool standsInLineAsCharacter(const BxShape &shape)
{
    return keptAttributeMap(shape.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1");
}

void BxDocxWriterPrivate::writeWordShapeRun(QXmlStreamWriter &xml, const BxShape &shape)
{
    const QString wp = QString(kNsWp);
    const QString a = QString(kNsA);
    const QString wps = QString(kNsWps);
    const QString mc = QString(kNsMc);
    const bool inLine = standsInLineAsCharacter(shape);
    const double width = qMax(0.0, shape.width);
    const double height = qMax(0.0, shape.height);
    const int id = takeDrawingId(0);
    const QString name = QStringLiteral("Shape %1").arg(id);

    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, shape.extras->anchorRunAttributes);
    xml.writeStartElement(mc, QStringLiteral("AlternateContent"));
    xml.writeStartElement(mc, QStringLiteral("Choice"));
    xml.writeAttribute(QStringLiteral("Requires"), QStringLiteral("wps"));
    xml.writeStartElement(W, QStringLiteral("drawing"));
    if (inLine) {
        xml.writeStartElement(wp, QStringLiteral("inline"));
        for (const char *dist : {"distT", "distB", "distL", "distR"})
            xml.writeAttribute(QLatin1String(dist), QStringLiteral("0"));
    } else {
        const QString wrap = keptAttributeMap(shape.placementRaw).value(QStringLiteral("textWrap"));
        xml.writeStartElement(wp, QStringLiteral("anchor"));
        for (const char *dist : {"distT", "distB", "distL", "distR"})
            xml.writeAttribute(QLatin1String(dist), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("simplePos"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("relativeHeight"), QString::number(qMax(0, shape.zOrder)));
        xml.writeAttribute(QStringLiteral("behindDoc"),
                           wrap == QLatin1String("BEHIND_TEXT") ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
        xml.writeEmptyElement(wp, QStringLiteral("simplePos"));
        xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        const WordPlacing placing = placingOf(shape);
        writePosition(xml, QStringLiteral("positionH"), placing.fromH, placing.alignH, placing.x);
        writePosition(xml, QStringLiteral("positionV"), placing.fromV, placing.alignV, placing.y);
    }
    xml.writeEmptyElement(wp, QStringLiteral("extent"));
    xml.writeAttribute(QStringLiteral("cx"), emuText(width));
    xml.writeAttribute(QStringLiteral("cy"), emuText(height));
    if (!inLine) {
        const QString wrap = keptAttributeMap(shape.placementRaw).value(QStringLiteral("textWrap"));
        if (wrap == QLatin1String("TOP_AND_BOTTOM")) {
            xml.writeEmptyElement(wp, QStringLiteral("wrapTopAndBottom"));
        } else if (wrap == QLatin1String("SQUARE")) {
            xml.writeEmptyElement(wp, QStringLiteral("wrapSquare"));
            xml.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("bothSides"));
        } else {
            xml.writeEmptyElement(wp, QStringLiteral("wrapNone"));
        }
    }
    xml.writeEmptyElement(wp, QStringLiteral("docPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), name);
    if (!shape.altText.isEmpty())
        xml.writeAttribute(QStringLiteral("descr"), xmlSafeText(shape.altText));
    xml.writeStartElement(a, QStringLiteral("graphic"));
    xml.writeStartElement(a, QStringLiteral("graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), wps);
    xml.writeStartElement(wps, QStringLiteral("wsp"));
    xml.writeEmptyElement(wps, QStringLiteral("cNvSpPr"));
    xml.writeStartElement(wps, QStringLiteral("spPr"));
    xml.writeStartElement(a, QStringLiteral("xfrm"));
    xml.writeEmptyElement(a, QStringLiteral("off"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    xml.writeEmptyElement(a, QStringLiteral("ext"));
    xml.writeAttribute(QStringLiteral("cx"), emuText(width));
    xml.writeAttribute(QStringLiteral("cy"), emuText(height));
    xml.writeEndElement(); // a:xfrm
    writeGeometry(xml, shape, width, height);
    if (shape.kind != BxShapeKind::Line)
        writeColourFill(xml, shape.fillColor);
    xml.writeStartElement(a, QStringLiteral("ln"));
    const bool stroked = shape.strokeColor.isValid() && shape.strokeWidth > 0;
    if (stroked)
        xml.writeAttribute(QStringLiteral("w"), emuText(shape.strokeWidth));
    writeColourFill(xml, stroked ? shape.strokeColor : QColor());
    xml.writeEndElement(); // a:ln
    xml.writeEndElement(); // wps:spPr
    xml.writeEmptyElement(wps, QStringLiteral("bodyPr"));
    xml.writeEndElement(); // wps:wsp
    xml.writeEndElement(); // a:graphicData
    xml.writeEndElement(); // a:graphic
    xml.writeEndElement(); // wp:inline or wp:anchor
    xml.writeEndElement(); // w:drawing
    xml.writeEndElement(); // mc:Choice
    xml.writeStartElement(mc, QStringLiteral("Fallback"));
    const WordPlacing placing = placingOf(shape);
    writeVmlPict(xml, shape, {}, inLine, QPointF(placing.x, placing.y));
    xml.writeEndElement(); // mc:Fallback
    xml.writeEndElement(); // mc:AlternateContent
    xml.writeEndElement(); // w:r
}

} // namespace brixo::Docx
