// Drawing shapes of the ODT writer: each shape as the drawing element ODF
// has for it (rectangle, ellipse or arc, line, polygon, path), its text as
// paragraphs inside it, its fill and line in a graphic style, a group as
// draw:g and an equation as a formula object holding MathML. What ODF has
// no attribute for (the source's kept placement, a text art's text) travels
// in the shape's own record (bx:shape) so that nothing is lost.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "doc/bximage.h"
#include "doc/bxequationmathml.h"
#include "doc/bxgroupmembers.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxshapeoutline.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

QString pointLength(double value)
{
    return generalNumber(value) + QStringLiteral("pt");
}

// ODF point lists and path data are integers in the shape's view box: the
// view box is in hundredths of a point.
QString boxNumber(double value)
{
    return QString::number(std::isfinite(value) ? qRound64(value * 100.0) : 0);
}

QString elementFor(const BxShape &shape)
{
    switch (shape.kind) {
    case BxShapeKind::Ellipse:
    case BxShapeKind::Arc:
        return QStringLiteral("ellipse");
    case BxShapeKind::Line:
        return QStringLiteral("line");
    case BxShapeKind::Polygon:
        return shape.points.size() >= 2 ? QStringLiteral("polygon") : QStringLiteral("rect");
    case BxShapeKind::Curve:
        return shape.curveControlPoints.size() >= 2 ? QStringLiteral("path") : QStringLiteral("rect");
    default:
        return QStringLiteral("rect");
    }
}

// A shape its source placed floating (an HWPX hp:pos with offsets, in
// hundredths of a point): its offset and what it is measured from, in ODF's
// words (20.298, 20.387), and how the text flows around it (20.384).
struct FloatingPlace
{
    QPointF offset;
    QString horizontalRel;
    QString verticalRel;
    QString wrap;
    bool behind = false;
};

// How the text flows around a floating object, from the wrap its source
// keeps in Hancom's words (among `placementRaw`).
void takeTextWrap(FloatingPlace &place, const QString &placementRaw)
{
    const QString textWrap = keptAttributeMap(placementRaw).value(QStringLiteral("textWrap"));
    place.wrap = textWrap == QLatin1String("TOP_AND_BOTTOM") ? QStringLiteral("none")
                 : textWrap == QLatin1String("SQUARE") || textWrap == QLatin1String("TIGHT")
                         || textWrap == QLatin1String("THROUGH")
                     ? QStringLiteral("parallel")
                     : QStringLiteral("run-through");
    place.behind = textWrap == QLatin1String("BEHIND_TEXT");
}

std::optional<FloatingPlace> floatingPlaceOf(const BxShape &shape)
{
    const QHash<QString, QString> pos = keptAttributeMap(shape.posRaw);
    if (pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0") || !pos.contains(QStringLiteral("horzOffset"))
        || !pos.contains(QStringLiteral("vertOffset")))
        return std::nullopt;
    const auto hundredths = [](const QString &value) {
        double number = value.toDouble();
        // A negative offset may stand as its unsigned 32-bit form.
        if (number >= 2147483648.0 && number < 4294967296.0)
            number -= 4294967296.0;
        return std::isfinite(number) && std::abs(number) < 1e9 ? number / 100.0 : 0.0;
    };
    const auto relation = [](const QString &relTo) {
        return relTo == QLatin1String("PAPER")  ? QStringLiteral("page")
               : relTo == QLatin1String("PAGE") ? QStringLiteral("page-content")
                                                : QStringLiteral("paragraph");
    };
    FloatingPlace place;
    place.offset = QPointF(hundredths(pos.value(QStringLiteral("horzOffset"))),
                           hundredths(pos.value(QStringLiteral("vertOffset"))));
    place.horizontalRel = relation(pos.value(QStringLiteral("horzRelTo")));
    place.verticalRel = relation(pos.value(QStringLiteral("vertRelTo")));
    takeTextWrap(place, shape.placementRaw);
    return place;
}

// Where a group of pictures alone floats: from the page's corner or from
// the paragraph, as each of its pictures is placed, with the wrap its first
// picture keeps; none for a picture that does not float at a place.
std::optional<FloatingPlace> picturesPlaceOf(const BxImage &picture)
{
    if (!picture.hasPosition || picture.placement != int(BxImagePlacement::Anchor))
        return std::nullopt;
    FloatingPlace place;
    place.horizontalRel = place.verticalRel = picture.anchorRelation == 0 ? QStringLiteral("page")
                                                                          : QStringLiteral("paragraph");
    takeTextWrap(place, picture.placementRaw);
    return place;
}

// A graphic style's key: the look (fill, stroke and its width), then for a
// floating object where it floats and how the text flows around it.
QString placedStyleKey(const QString &look, const std::optional<FloatingPlace> &place)
{
    if (!place)
        return look;
    return look
           + QStringList{QString(), place->horizontalRel, place->verticalRel, place->wrap,
                         place->behind ? QStringLiteral("background") : QStringLiteral("foreground")}
                 .join(QLatin1Char('|'));
}

QString shapeRecord(const BxShape &shape)
{
    return QString::fromUtf8(QJsonDocument(shape.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

QString BxOdtWriterPrivate::graphicStyleKey(const BxShape &shape)
{
    // A floating one's style places it too.
    return placedStyleKey(colorText(shape.fillColor) + QLatin1Char('|') + colorText(shape.strokeColor)
                              + QLatin1Char('|') + generalNumber(shape.strokeWidth),
                          floatingPlaceOf(shape));
}

QString BxOdtWriterPrivate::pictureGroupStyleKey(const BxImage &lead)
{
    // The group itself is neither filled nor stroked.
    return placedStyleKey(QStringLiteral("||0"), picturesPlaceOf(lead));
}

void BxOdtWriterPrivate::registerGraphicStyle(const QString &key)
{
    if (graphicStyles.contains(key))
        return;
    graphicStyles.insert(key, freshGraphicStyleName(QStringLiteral("gr"), int(graphicStyles.size())));
}

void BxOdtWriterPrivate::visitShape(const BxShape &shape)
{
    if (shape.kind == BxShapeKind::Equation && !formulaObjects.contains(&shape)) {
        formulaShapes.append(&shape);
        formulaObjects.insert(&shape, QStringLiteral("Object %1").arg(formulaShapes.size()));
    }
    registerGraphicStyle(graphicStyleKey(shape));
    for (const auto &paragraph : shape.textBlocks) {
        if (paragraph)
            visitParagraph(*paragraph);
    }
}

void BxOdtWriterPrivate::writeGraphicStyles(QXmlStreamWriter &writer) const
{
    for (auto it = graphicStyles.constBegin(); it != graphicStyles.constEnd(); ++it) {
        const QStringList f = it.key().split(QLatin1Char('|'));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("graphic-properties"));
        if (f.at(0).isEmpty()) {
            writer.writeAttribute(kNsDraw, QStringLiteral("fill"), QStringLiteral("none"));
        } else {
            writer.writeAttribute(kNsDraw, QStringLiteral("fill"), QStringLiteral("solid"));
            writer.writeAttribute(kNsDraw, QStringLiteral("fill-color"), f.at(0));
        }
        writer.writeAttribute(kNsDraw, QStringLiteral("stroke"), QStringLiteral("solid"));
        writer.writeAttribute(kNsSvg, QStringLiteral("stroke-color"),
                              f.at(1).isEmpty() ? QStringLiteral("#000000") : f.at(1));
        writer.writeAttribute(kNsSvg, QStringLiteral("stroke-width"), f.at(2) + QStringLiteral("pt"));
        if (f.size() >= 7) {
            writer.writeAttribute(kNsStyle, QStringLiteral("wrap"), f.at(5));
            if (f.at(5) == u"run-through")
                writer.writeAttribute(kNsStyle, QStringLiteral("run-through"), f.at(6));
            writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-pos"), QStringLiteral("from-left"));
            writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-rel"), f.at(3));
            writer.writeAttribute(kNsStyle, QStringLiteral("vertical-pos"), QStringLiteral("from-top"));
            writer.writeAttribute(kNsStyle, QStringLiteral("vertical-rel"), f.at(4));
        }
        writer.writeEndElement();
    }
    writeFrameStyles(writer);
    writeTableFrameStyles(writer);
    writeConnectorStyles(writer);
    writeRightMovedStyles(writer);
}

void BxOdtWriterPrivate::writeShape(QXmlStreamWriter &writer, const BxShape &shape, bool inGroup, bool inParagraph,
                                    QPointF shift)
{
    if (shape.kind == BxShapeKind::Equation) {
        writeEquation(writer, shape, inGroup);
        return;
    }
    const QString element = elementFor(shape);
    const BxArcStretch arc = arcStretchOf(shape);
    writer.writeStartElement(kNsDraw, element);
    // One set in its paragraph's line as a character is anchored as one.
    const bool asCharacter = inParagraph && shape.posRaw.split(QLatin1Char('|')).contains(QLatin1String("treatAsChar=1"));
    if (!inGroup)
        writer.writeAttribute(kNsText, QStringLiteral("anchor-type"),
                              asCharacter ? QStringLiteral("as-char") : QStringLiteral("paragraph"));
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"), QString::number(std::max(0, shape.zOrder)));
    writer.writeAttribute(kNsDraw, QStringLiteral("style-name"), graphicStyles.value(graphicStyleKey(shape)));
    // One its source placed floating stands at that place.
    const std::optional<FloatingPlace> floating = inGroup ? std::nullopt : floatingPlaceOf(shape);
    // A member of another format's group floats where the group does,
    // at its own offset in it.
    const QPointF at = floating ? floating->offset + (shape.inGroupOf > 0 ? QPointF(shape.x, shape.y) : QPointF())
                                : QPointF(shape.x, shape.y) + shift;
    if (element == u"line") {
        writer.writeAttribute(kNsSvg, QStringLiteral("x1"), pointLength(at.x()));
        writer.writeAttribute(kNsSvg, QStringLiteral("y1"), pointLength(at.y()));
        writer.writeAttribute(kNsSvg, QStringLiteral("x2"), pointLength(at.x() + shape.width));
        writer.writeAttribute(kNsSvg, QStringLiteral("y2"), pointLength(at.y() + shape.height));
    } else {
        // An arc's element is its whole ellipse, which its start and end
        // angles take the stretch of. Set in the line, it has no offsets:
        // the line holds the stretch that is drawn, as LibreOffice writes
        // one, and the ellipse's corner may stand before it.
        const bool isArc = shape.kind == BxShapeKind::Arc;
        const QRectF box = isArc ? arc.ellipse : QRectF(0, 0, shape.width, shape.height);
        if (!(isArc && asCharacter)) {
            writer.writeAttribute(kNsSvg, QStringLiteral("x"), pointLength(at.x() + box.left()));
            writer.writeAttribute(kNsSvg, QStringLiteral("y"), pointLength(at.y() + box.top()));
        }
        writer.writeAttribute(kNsSvg, QStringLiteral("width"), pointLength(std::max(0.0, box.width())));
        writer.writeAttribute(kNsSvg, QStringLiteral("height"), pointLength(std::max(0.0, box.height())));
    }
    if (element == u"rect" && shape.kind == BxShapeKind::Rectangle && shape.cornerRadius > 0)
        writer.writeAttribute(kNsDraw, QStringLiteral("corner-radius"), pointLength(shape.cornerRadius));
    if (element == u"path") {
        // A curve's pieces in its box, as path data (svg:d).
        writer.writeAttribute(kNsSvg, QStringLiteral("viewBox"),
                              QStringLiteral("0 0 %1 %2").arg(boxNumber(std::max(0.0, shape.width)),
                                                              boxNumber(std::max(0.0, shape.height))));
        bool closed = false;
        QStringList path;
        const auto point = [](const QPointF &p) { return boxNumber(p.x()) + QLatin1Char(' ') + boxNumber(p.y()); };
        for (const BxPathStep &step : curvePathOf(shape.curveControlPoints, &closed)) {
            if (step.kind == BxPathStep::Cubic)
                path << QStringLiteral("C ") + point(step.control1) + QLatin1Char(' ') + point(step.control2)
                            + QLatin1Char(' ') + point(step.to);
            else
                path << (step.kind == BxPathStep::Move ? QStringLiteral("M ") : QStringLiteral("L ")) + point(step.to);
        }
        if (closed)
            path << QStringLiteral("Z");
        writer.writeAttribute(kNsSvg, QStringLiteral("d"), path.join(QLatin1Char(' ')));
    }
    if (element == u"polygon") {
        // The points are the shape's own, in its box.
        writer.writeAttribute(kNsSvg, QStringLiteral("viewBox"),
                              QStringLiteral("0 0 %1 %2").arg(boxNumber(std::max(0.0, shape.width)),
                                                              boxNumber(std::max(0.0, shape.height))));
        QStringList points;
        for (const QPointF &point : shape.points)
            points << boxNumber(point.x()) + QLatin1Char(',') + boxNumber(point.y());
        writer.writeAttribute(kNsDraw, QStringLiteral("points"), points.join(QLatin1Char(' ')));
    }
    if (shape.kind == BxShapeKind::Arc) {
        // Open, closed through the centre, or closed straight.
        writer.writeAttribute(kNsDraw, QStringLiteral("kind"), arc.type == QLatin1String("PIE") ? QStringLiteral("section")
                                                               : arc.type == QLatin1String("CHORD") ? QStringLiteral("cut")
                                                                                                    : QStringLiteral("arc"));
        writer.writeAttribute(kNsDraw, QStringLiteral("start-angle"), generalNumber(arc.startAngle));
        writer.writeAttribute(kNsDraw, QStringLiteral("end-angle"), generalNumber(arc.startAngle + arc.sweepAngle));
    }
    writer.writeAttribute(bxNamespace(), QStringLiteral("shape"), xmlSafeText(shapeRecord(shape)));
    if (!shape.altText.isEmpty())
        writer.writeTextElement(kNsSvg, QStringLiteral("desc"), xmlSafeText(shape.altText));
    // The text inside the shape, for every reader (ours takes it from the record).
    if (element != u"line") {
        for (const auto &paragraph : shape.textBlocks) {
            if (paragraph)
                writeParagraph(writer, *paragraph, QStringLiteral("Normal"));
        }
        if (shape.kind == BxShapeKind::TextArt && !shape.textArtText.isEmpty()) {
            writer.writeStartElement(kNsText, QStringLiteral("p"));
            writer.writeCharacters(xmlSafeText(shape.textArtText));
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
}

// An equation is a formula object (ODF 1.2, 10.4.6.2: draw:object), whose
// own content.xml holds the formula as MathML with the equation's script as
// its annotation (written by writeFormulaObjects). A shape the pre-pass did
// not meet carries the same MathML inside draw:object.
void BxOdtWriterPrivate::writeEquation(QXmlStreamWriter &writer, const BxShape &shape, bool inGroup)
{
    writer.writeStartElement(kNsDraw, QStringLiteral("frame"));
    if (!inGroup)
        writer.writeAttribute(kNsText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"), QString::number(std::max(0, shape.zOrder)));
    writer.writeAttribute(kNsSvg, QStringLiteral("width"), pointLength(std::max(0.0, shape.width)));
    writer.writeAttribute(kNsSvg, QStringLiteral("height"), pointLength(std::max(0.0, shape.height)));
    writer.writeAttribute(bxNamespace(), QStringLiteral("shape"), xmlSafeText(shapeRecord(shape)));
    writer.writeStartElement(kNsDraw, QStringLiteral("object"));
    const QString object = formulaObjects.value(&shape);
    if (!object.isEmpty()) {
        writer.writeAttribute(kNsXlink, QStringLiteral("href"), QStringLiteral("./") + object);
        writer.writeAttribute(kNsXlink, QStringLiteral("type"), QStringLiteral("simple"));
        writer.writeAttribute(kNsXlink, QStringLiteral("show"), QStringLiteral("embed"));
        writer.writeAttribute(kNsXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
    } else {
        writer.writeNamespace(mathmlNamespace(), QStringLiteral("math"));
        writeEquationMathml(writer, xmlSafeText(shape.equationSource));
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

bool BxOdtWriterPrivate::writeFormulaObjects(const QString &dir)
{
    for (const BxShape *shape : std::as_const(formulaShapes)) {
        const QString name = formulaObjects.value(shape);
        const QString part = name + QStringLiteral("/content.xml");
        QDir(dir).mkpath(name);
        QFile file(QDir(dir).filePath(part));
        if (!file.open(QIODevice::WriteOnly)) {
            lastError = QStringLiteral("Cannot write %1: %2").arg(part, file.errorString());
            return false;
        }
        QXmlStreamWriter writer(&file);
        writer.writeStartDocument(QStringLiteral("1.0"));
        writer.writeDefaultNamespace(mathmlNamespace());
        writeEquationMathml(writer, xmlSafeText(shape->equationSource));
        writer.writeEndDocument();
        if (!finishPart(file, &writer, part))
            return false;
    }
    return true;
}

void BxOdtWriterPrivate::findDrawingGroups(const BxDocument &document)
{
    drawingGroups.clear();
    drawingGroupsWritten.clear();
    const QHash<int, QList<const BxBlock *>> groups = wholeGroups(document);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QList<const BxBlock *> &members = it.value();
        const BxShape *lead = nullptr;
        for (const BxBlock *member : members) {
            if (!lead && member->type() == BxBlockType::Shape)
                lead = static_cast<const BxShape *>(member);
        }
        // Each shape floating at the group's place (which the group's
        // style takes from the first), each picture in the package, placed
        // as the shapes are; pictures alone each placed as the first.
        const auto *first = lead ? nullptr : static_cast<const BxImage *>(members.constFirst());
        bool whole = lead ? bool(floatingPlaceOf(*lead)) : bool(picturesPlaceOf(*first));
        for (qsizetype i = 0; whole && i < members.size(); ++i) {
            const BxBlock &member = *members.at(i);
            if (member.type() == BxBlockType::Shape) {
                const auto &shape = static_cast<const BxShape &>(member);
                whole = shape.posRaw == lead->posRaw && shape.kind != BxShapeKind::Equation;
            } else {
                const auto &picture = static_cast<const BxImage &>(member);
                whole = picturePaths.contains(&picture)
                        && (lead ? pictureMeasuredAsShapes(*lead, picture)
                                 : picturesPlaceOf(picture) && picture.anchorRelation == first->anchorRelation);
            }
        }
        if (!whole)
            continue;
        drawingGroups.insert(it.key(), members);
        if (!lead)
            registerGraphicStyle(pictureGroupStyleKey(*first));
    }
}

const QList<const BxBlock *> *BxOdtWriterPrivate::drawingGroupOf(const BxBlock &block) const
{
    const int group = groupOf(block);
    const auto it = group > 0 ? drawingGroups.constFind(group) : drawingGroups.constEnd();
    return it != drawingGroups.constEnd() && it->contains(&block) ? &*it : nullptr;
}

QHash<const BxBlock *, QList<const BxBlock *>>
BxOdtWriterPrivate::drawingGroupsAmongWords(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                            QSet<const BxBlock *> &inParagraph) const
{
    QHash<int, const BxBlock *> paragraphOf; // by anchor
    for (const auto &block : blocks) {
        if (block && block->type() == BxBlockType::Paragraph && block->extras->textAnchor != 0
            && !paragraphOf.contains(block->extras->textAnchor))
            paragraphOf.insert(block->extras->textAnchor, block.get());
    }
    QHash<const BxBlock *, QList<const BxBlock *>> lines;
    QSet<const BxBlock *> placed; // the groups, by their first member
    for (const auto &block : blocks) {
        const QList<const BxBlock *> *group = block ? drawingGroupOf(*block) : nullptr;
        if (!group || placed.contains(group->constFirst()) || !paragraphOf.contains(block->extras->textAnchor))
            continue;
        placed.insert(group->constFirst());
        lines[paragraphOf.value(block->extras->textAnchor)].append(block.get());
        for (const BxBlock *member : *group)
            inParagraph.insert(member);
    }
    return lines;
}

// A group of drawings (ODF 1.3, 10.3.15): its members stand where the
// group's place and their offsets in it put them, measured as its graphic
// style says; a picture at its own place, measured the same way.
void BxOdtWriterPrivate::writeDrawingGroup(QXmlStreamWriter &writer, const QList<const BxBlock *> &members,
                                           bool inParagraph)
{
    if (drawingGroupsWritten.contains(members.constFirst()))
        return;
    drawingGroupsWritten.insert(members.constFirst());
    const BxShape *lead = nullptr;
    for (const BxBlock *member : members) {
        if (member->type() == BxBlockType::Shape) {
            lead = static_cast<const BxShape *>(member);
            break;
        }
    }
    // A group of pictures alone is placed as its first picture.
    const auto *first = lead ? nullptr : static_cast<const BxImage *>(members.constFirst());
    const QPointF offset = lead ? floatingPlaceOf(*lead)->offset : QPointF();
    if (!inParagraph)
        writer.writeStartElement(kNsText, QStringLiteral("p"));
    writer.writeStartElement(kNsDraw, QStringLiteral("g"));
    writer.writeAttribute(kNsText, QStringLiteral("anchor-type"), QStringLiteral("paragraph"));
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"),
                          QString::number(std::max(0, lead ? lead->zOrder : first->zOrder)));
    writer.writeAttribute(kNsDraw, QStringLiteral("style-name"),
                          graphicStyles.value(lead ? graphicStyleKey(*lead) : pictureGroupStyleKey(*first)));
    for (const BxBlock *member : members) {
        if (member->type() == BxBlockType::Shape)
            writeShape(writer, static_cast<const BxShape &>(*member), true, false, offset);
        else
            writeGroupPicture(writer, static_cast<const BxImage &>(*member));
    }
    writer.writeEndElement(); // draw:g
    if (!inParagraph)
        writer.writeEndElement(); // text:p
}

// A picture of a group as a frame of it (ODF 1.3 lets draw:g hold
// draw:frame): at its place, its size, the picture in the package. Our own
// attributes say it is a floating picture of that group, measured from the
// page when it was.
void BxOdtWriterPrivate::writeGroupPicture(QXmlStreamWriter &writer, const BxImage &picture)
{
    const QString bx = bxNamespace();
    const QString path = picturePaths.value(&picture);
    writer.writeStartElement(kNsDraw, QStringLiteral("frame"));
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"), QString::number(std::max(0, picture.zOrder)));
    writer.writeAttribute(kNsSvg, QStringLiteral("x"), pointLength(picture.position.x()));
    writer.writeAttribute(kNsSvg, QStringLiteral("y"), pointLength(picture.position.y()));
    writer.writeAttribute(kNsSvg, QStringLiteral("width"), pointLength(std::max(0.0, picture.width)));
    writer.writeAttribute(kNsSvg, QStringLiteral("height"), pointLength(std::max(0.0, picture.height)));
    writer.writeAttribute(bx, QStringLiteral("placement"), imagePlacementName(picture.placement));
    writer.writeAttribute(bx, QStringLiteral("group"),
                          QStringLiteral("%1 %2 %3 %4")
                              .arg(picture.inGroupOf)
                              .arg(picture.inGroupIndex)
                              .arg(picture.groupSize)
                              .arg(picture.anchorRelation == 0 ? QStringLiteral("page") : QStringLiteral("paragraph")));
    if (!picture.sourcePath.isEmpty() && picture.sourcePath != path)
        writer.writeAttribute(bx, QStringLiteral("src"), picture.sourcePath);
    if (!picture.mimeType.isEmpty() && BxOdtParserPrivate::pictureMimeType(path) != picture.mimeType)
        writer.writeAttribute(bx, QStringLiteral("mime-type"), picture.mimeType);
    writeFrameImage(writer, path, picture.altText);
}

void BxOdtWriterPrivate::writeDrawingBlock(QXmlStreamWriter &writer, const BxBlock &block)
{
    if (const QList<const BxBlock *> *group = drawingGroupOf(block)) {
        writeDrawingGroup(writer, *group, false);
        return;
    }
    // A member of a group written as its members floats from a paragraph
    // of its own, as a shape in the text must.
    if (block.type() == BxBlockType::Shape && static_cast<const BxShape &>(block).inGroupOf > 0
        && floatingPlaceOf(static_cast<const BxShape &>(block))) {
        writer.writeStartElement(kNsText, QStringLiteral("p"));
        writeShape(writer, static_cast<const BxShape &>(block));
        writer.writeEndElement();
        return;
    }
    if (block.type() == BxBlockType::Shape)
        writeShape(writer, static_cast<const BxShape &>(block));
    else if (block.type() == BxBlockType::ShapeGroup)
        writeShapeGroup(writer, static_cast<const BxShapeGroup &>(block));
}

void BxOdtWriterPrivate::writeShapeGroup(QXmlStreamWriter &writer, const BxShapeGroup &group)
{
    writer.writeStartElement(kNsDraw, QStringLiteral("g"));
    writer.writeAttribute(kNsText, QStringLiteral("anchor-type"), QStringLiteral("paragraph"));
    for (const auto &member : group.members) {
        if (member)
            writeShape(writer, *member, true);
    }
    writer.writeEndElement();
}

} // namespace brixo::Odt
