// A drawing shape of another format (a rectangle, an ellipse, a line, a
// polygon, with the text it holds) that stands in a paragraph among its
// words, written as Word writes one: a DrawingML shape (ECMA-376 Part 1,
// 20.4 and the Office 2010 wps extension) set in the line (wp:inline) or
// floating from the paragraph (wp:anchor), in a markup-compatibility
// wrapper whose fallback is the same shape in VML for consumers without the
// extension.

#include "bxdocxwriter_p.h"

#include "bxdocxdrawingframe.h"
#include "bxdocxnamespaces.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"
#include "doc/bxshapeoutline.h"

#include <QRectF>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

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

// The path a polygon or curve is drawn along; empty for any other shape
// and for one with fewer than two points, which is drawn as its box.
QList<BxPathStep> outlinePath(const BxShape &shape, bool *closed)
{
    *closed = true;
    if (shape.kind == BxShapeKind::Polygon) {
        QList<BxPathStep> path;
        for (qsizetype i = 0; shape.points.size() >= 2 && i < shape.points.size(); ++i)
            path.append({i == 0 ? BxPathStep::Move : BxPathStep::Line, {}, {}, shape.points.at(i)});
        return path;
    }
    if (shape.kind == BxShapeKind::Curve)
        return curvePathOf(shape.curveControlPoints, closed);
    return {};
}

bool hasOutline(const BxShape &shape)
{
    bool closed = false;
    return shape.kind == BxShapeKind::Arc || !outlinePath(shape, &closed).isEmpty();
}

// A length in points as whole EMU (12,700 to the point).
QString roundedEmu(double points)
{
    return QString::number(std::isfinite(points) ? qRound64(points * 12700.0) : 0);
}

// An angle in degrees clockwise as DrawingML states one (20.1.10.3):
// 60,000ths of a degree, from 0 to 21,599,999.
QString drawingAngle(double clockwise)
{
    const qint64 units = std::isfinite(clockwise) ? qRound64(clockwise * 60000.0) : 0;
    return QString::number(((units % 21600000) + 21600000) % 21600000);
}

// The direction from `centre` to `point` on the page (y pointing down), in
// degrees clockwise from the right, from 0 to 360.
double clockwiseDirection(const QPointF &centre, const QPointF &point)
{
    const double degrees = std::atan2(point.y() - centre.y(), point.x() - centre.x()) * 180.0 / M_PI;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// An arc as one figure of a custom path (20.1.9.3) in the shape's own box,
// `scale` points of the box to the point: the arc presets take the ellipse
// the box holds, and the box of an arc holds only the stretch that is
// drawn, not its whole ellipse. The figure starts at the stretch's end (from
// the centre, for a pie) and runs clockwise to its start; a pie or a chord
// closes.
void writeArcPath(QXmlStreamWriter &xml, const BxArcStretch &arc, QSizeF scale)
{
    const QString a = QString(kNsA);
    const QRectF e(arc.ellipse.x() * scale.width(), arc.ellipse.y() * scale.height(),
                   arc.ellipse.width() * scale.width(), arc.ellipse.height() * scale.height());
    const QPointF centre = e.center();
    const double sweep = std::isfinite(arc.sweepAngle) ? std::clamp(arc.sweepAngle, 0.0, 360.0) : 0.0;
    // The model's angles run counter-clockwise along the ellipse's own
    // parameter, as the window draws them.
    const auto at = [&](double degrees) {
        const double t = degrees * M_PI / 180.0;
        return QPointF(centre.x() + e.width() / 2 * std::cos(t), centre.y() - e.height() / 2 * std::sin(t));
    };
    const QPointF from = at(arc.startAngle + sweep);
    const QPointF to = at(arc.startAngle);
    const double start = clockwiseDirection(centre, from);
    double turn = clockwiseDirection(centre, to) - start;
    turn = sweep >= 360.0 ? 360.0 : turn < 0 ? turn + 360.0 : turn;
    const auto point = [&](const char *step, const QPointF &p) {
        xml.writeStartElement(a, QLatin1String(step));
        xml.writeEmptyElement(a, QStringLiteral("pt"));
        xml.writeAttribute(QStringLiteral("x"), roundedEmu(p.x()));
        xml.writeAttribute(QStringLiteral("y"), roundedEmu(p.y()));
        xml.writeEndElement();
    };
    const bool pie = arc.type == QLatin1String("PIE");
    if (pie) {
        point("moveTo", centre);
        point("lnTo", from);
    } else {
        point("moveTo", from);
    }
    xml.writeEmptyElement(a, QStringLiteral("arcTo"));
    xml.writeAttribute(QStringLiteral("wR"), roundedEmu(e.width() / 2));
    xml.writeAttribute(QStringLiteral("hR"), roundedEmu(e.height() / 2));
    xml.writeAttribute(QStringLiteral("stAng"), drawingAngle(start));
    xml.writeAttribute(QStringLiteral("swAng"), QString::number(qRound64(turn * 60000.0)));
    if (pie || arc.type == QLatin1String("CHORD"))
        xml.writeEmptyElement(a, QStringLiteral("close"));
}

// The shape's outline: a preset (ECMA-376 Part 1, 20.1.9.18) for a box
// shape, or a custom geometry (20.1.9.8) whose one path runs through a
// polygon's corners, along a curve's pieces or along an arc, in EMU of the
// shape's box.
void writeGeometry(QXmlStreamWriter &xml, const BxShape &shape, const BxArcStretch &arc, double width, double height)
{
    const QString a = QString(kNsA);
    bool closed = true;
    const QList<BxPathStep> path = outlinePath(shape, &closed);
    const double shorter = std::min(std::abs(width), std::abs(height));
    if (path.isEmpty() && shape.kind == BxShapeKind::Rectangle && shape.cornerRadius > 0 && shorter > 0) {
        // Rounded corners: the radius in 100000ths of the shorter side.
        xml.writeStartElement(a, QStringLiteral("prstGeom"));
        xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("roundRect"));
        xml.writeStartElement(a, QStringLiteral("avLst"));
        xml.writeEmptyElement(a, QStringLiteral("gd"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("adj"));
        xml.writeAttribute(QStringLiteral("fmla"),
                           QStringLiteral("val %1").arg(qRound(std::clamp(shape.cornerRadius / shorter, 0.0, 0.5) * 100000)));
        xml.writeEndElement(); // a:avLst
        xml.writeEndElement(); // a:prstGeom
        return;
    }
    if (path.isEmpty() && shape.kind != BxShapeKind::Arc) {
        xml.writeStartElement(a, QStringLiteral("prstGeom"));
        xml.writeAttribute(QStringLiteral("prst"), presetGeometry(shape.kind));
        xml.writeEmptyElement(a, QStringLiteral("avLst"));
        xml.writeEndElement(); // a:prstGeom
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
    xml.writeAttribute(QStringLiteral("w"), roundedEmu(width));
    xml.writeAttribute(QStringLiteral("h"), roundedEmu(height));
    const auto point = [&](const QPointF &p) {
        xml.writeEmptyElement(a, QStringLiteral("pt"));
        xml.writeAttribute(QStringLiteral("x"), roundedEmu(p.x()));
        xml.writeAttribute(QStringLiteral("y"), roundedEmu(p.y()));
    };
    if (shape.kind == BxShapeKind::Arc) {
        writeArcPath(xml, arc, QSizeF(shape.width > 0 ? width / shape.width : 1.0,
                                      shape.height > 0 ? height / shape.height : 1.0));
        closed = false;
    }
    for (const BxPathStep &step : path) {
        xml.writeStartElement(a, step.kind == BxPathStep::Move   ? QStringLiteral("moveTo")
                                 : step.kind == BxPathStep::Line ? QStringLiteral("lnTo")
                                                                 : QStringLiteral("cubicBezTo"));
        if (step.kind == BxPathStep::Cubic) {
            point(step.control1);
            point(step.control2);
        }
        point(step.to);
        xml.writeEndElement();
    }
    if (closed)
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

} // namespace

BxDocxDrawingFrame floatingFrameOf(const BxShape &shape)
{
    const QHash<QString, QString> pos = keptAttributeMap(shape.posRaw);
    BxDocxDrawingFrame frame;
    frame.inLine = false;
    frame.offset.setX(pos.contains(QStringLiteral("horzOffset")) ? hundredths(pos.value(QStringLiteral("horzOffset")))
                                                                 : shape.x);
    frame.offset.setY(pos.contains(QStringLiteral("vertOffset")) ? hundredths(pos.value(QStringLiteral("vertOffset")))
                                                                 : shape.y);
    const QString horz = pos.value(QStringLiteral("horzRelTo"));
    const QString vert = pos.value(QStringLiteral("vertRelTo"));
    if (horz == QLatin1String("PAPER"))
        frame.fromH = QStringLiteral("page");
    else if (horz == QLatin1String("PAGE"))
        frame.fromH = QStringLiteral("margin");
    if (vert == QLatin1String("PAPER"))
        frame.fromV = QStringLiteral("page");
    else if (vert == QLatin1String("PAGE"))
        frame.fromV = QStringLiteral("margin");
    const QString horzAlign = pos.value(QStringLiteral("horzAlign"));
    const QString vertAlign = pos.value(QStringLiteral("vertAlign"));
    if (horzAlign == QLatin1String("CENTER"))
        frame.alignH = QStringLiteral("center");
    else if (horzAlign == QLatin1String("RIGHT"))
        frame.alignH = QStringLiteral("right");
    if (vertAlign == QLatin1String("CENTER"))
        frame.alignV = QStringLiteral("center");
    else if (vertAlign == QLatin1String("BOTTOM"))
        frame.alignV = QStringLiteral("bottom");
    frame.takeTextWrap(keptAttributeMap(shape.placementRaw).value(QStringLiteral("textWrap")));
    return frame;
}

bool hasWordShapeKind(const BxShape &shape)
{
    // A line holds no text; a box that holds objects among its text is
    // written as the file had it.
    return (shape.kind == BxShapeKind::Rectangle || shape.kind == BxShapeKind::Ellipse || hasOutline(shape)
            || (shape.kind == BxShapeKind::Line && shape.textBlocks.empty()))
           && shape.inBoxOf == 0 && shape.boxId <= 0;
}

bool drawsAsWordShape(const BxShape &shape)
{
    return hasWordShapeKind(shape) && shape.inGroupOf < 1;
}

void writeMemberTransform(QXmlStreamWriter &xml, const QRectF &box)
{
    const QString a = QString(kNsA);
    xml.writeStartElement(a, QStringLiteral("xfrm"));
    xml.writeEmptyElement(a, QStringLiteral("off"));
    xml.writeAttribute(QStringLiteral("x"), roundedEmu(box.x()));
    xml.writeAttribute(QStringLiteral("y"), roundedEmu(box.y()));
    xml.writeEmptyElement(a, QStringLiteral("ext"));
    xml.writeAttribute(QStringLiteral("cx"), roundedEmu(qMax(0.0, box.width())));
    xml.writeAttribute(QStringLiteral("cy"), roundedEmu(qMax(0.0, box.height())));
    xml.writeEndElement();
}

bool keepsKindOnlyAsWordShape(const BxShape &shape)
{
    return (shape.kind == BxShapeKind::Arc || shape.kind == BxShapeKind::Curve) && drawsAsWordShape(shape);
}

bool standsInLineAsCharacter(const BxShape &shape)
{
    return keptAttributeMap(shape.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1");
}

void writeWordShape(QXmlStreamWriter &xml, const BxShape &shape, const QRectF &box, int memberId,
                    const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    const QString a = QString(kNsA);
    const QString wps = QString(kNsWps);
    xml.writeStartElement(wps, QStringLiteral("wsp"));
    // A member of a group names itself; a shape alone is named by its frame.
    if (memberId > 0) {
        xml.writeEmptyElement(wps, QStringLiteral("cNvPr"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(memberId));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Shape %1").arg(memberId));
    }
    xml.writeEmptyElement(wps, QStringLiteral("cNvSpPr"));
    xml.writeStartElement(wps, QStringLiteral("spPr"));
    writeMemberTransform(xml, box);
    const BxArcStretch arc = arcStretchOf(shape);
    writeGeometry(xml, shape, arc, box.width(), box.height());
    // An open arc takes no fill.
    if (shape.kind != BxShapeKind::Line)
        writeColourFill(xml, shape.kind == BxShapeKind::Arc && arc.type != QLatin1String("PIE")
                                     && arc.type != QLatin1String("CHORD")
                                 ? QColor()
                                 : shape.fillColor);
    xml.writeStartElement(a, QStringLiteral("ln"));
    const bool stroked = shape.strokeColor.isValid() && shape.strokeWidth > 0;
    if (stroked)
        xml.writeAttribute(QStringLiteral("w"), emuText(shape.strokeWidth));
    writeColourFill(xml, stroked ? shape.strokeColor : QColor());
    xml.writeEndElement(); // a:ln
    xml.writeEndElement(); // wps:spPr
    // The text in the shape (ECMA-376 Part 1, 20.4 with the wps
    // extension's txbx), placed in it as the source's text box was.
    if (!shape.textBlocks.empty()) {
        xml.writeStartElement(wps, QStringLiteral("txbx"));
        xml.writeStartElement(W, QStringLiteral("txbxContent"));
        for (const auto &paragraph : shape.textBlocks) {
            if (paragraph)
                writeTextBoxParagraph(*paragraph);
        }
        xml.writeEndElement(); // w:txbxContent
        xml.writeEndElement(); // wps:txbx
    }
    xml.writeEmptyElement(wps, QStringLiteral("bodyPr"));
    if (!shape.textBlocks.empty()) {
        const QHash<QString, QString> body = keptAttributeMap(shape.drawTextRaw);
        // The box's margins, where the source states them (in hundredths
        // of a point); DrawingML's own defaults (21.1.2.1.1) are wider.
        for (const auto &[side, inset] : {std::pair{"left", "lIns"}, std::pair{"top", "tIns"},
                                          std::pair{"right", "rIns"}, std::pair{"bottom", "bIns"}}) {
            const QString margin = body.value(QLatin1String(side));
            if (!margin.isEmpty())
                xml.writeAttribute(QLatin1String(inset), roundedEmu(std::clamp(hundredths(margin), 0.0, 10000.0)));
        }
        const QString align = body.value(QStringLiteral("vertAlign"));
        xml.writeAttribute(QStringLiteral("anchor"), align == QLatin1String("CENTER")   ? QStringLiteral("ctr")
                                                     : align == QLatin1String("BOTTOM") ? QStringLiteral("b")
                                                                                        : QStringLiteral("t"));
    }
    xml.writeEndElement(); // wps:wsp
}

void BxDocxWriterPrivate::writeWordShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                                            const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    const QString a = QString(kNsA);
    const QString wps = QString(kNsWps);
    const QString mc = QString(kNsMc);
    const bool inLine = standsInLineAsCharacter(shape);
    const BxDocxDrawingFrame floating = floatingFrameOf(shape);
    BxDocxDrawingFrame frame = inLine ? BxDocxDrawingFrame() : floating;
    frame.width = qMax(0.0, shape.width);
    frame.height = qMax(0.0, shape.height);
    frame.zOrder = shape.zOrder;
    frame.id = takeDrawingId(0);
    frame.name = QStringLiteral("Shape %1").arg(frame.id);
    frame.description = shape.altText;

    startShapeRun(xml, shape);
    xml.writeStartElement(mc, QStringLiteral("AlternateContent"));
    xml.writeStartElement(mc, QStringLiteral("Choice"));
    xml.writeAttribute(QStringLiteral("Requires"), QStringLiteral("wps"));
    openDrawingGraphic(xml, frame, wps);
    writeWordShape(xml, shape, QRectF(0, 0, frame.width, frame.height), 0, writeTextBoxParagraph);
    closeDrawingGraphic(xml);
    xml.writeEndElement(); // mc:Choice
    xml.writeStartElement(mc, QStringLiteral("Fallback"));
    writeVmlPict(xml, shape, writeTextBoxParagraph, inLine, floating.offset);
    xml.writeEndElement(); // mc:Fallback
    xml.writeEndElement(); // mc:AlternateContent
    xml.writeEndElement(); // w:r
}

} // namespace brixo::Docx
