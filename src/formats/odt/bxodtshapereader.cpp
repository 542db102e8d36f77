// Drawing shapes of the ODT reader: rectangles, ellipses and arcs, circles,
// lines, polygons, polylines, paths and custom shapes become shapes with
// their box and their text; draw:g becomes a group of its shapes (a group
// inside a group gives its members to the outer one). A shape this program
// wrote carries its whole record (bx:shape), which is read instead.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include "doc/bxconnector.h"
#include "doc/bxequationmathml.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "package/bxpackagepath.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Only the local name is looked at, so the caller must already know the element is a drawing one.
// Names not listed here, custom-shape among them, fall through to a rectangle, so that their box
// and text survive.
BxShapeKind kindFor(QStringView element, const QXmlStreamAttributes &attributes)
{
    if (element == u"ellipse" || element == u"circle") {
        const QString kind = attributeValue(attributes, kNsDraw, u"kind");
        // A missing draw:kind counts as full. The other values, such as section, cut and arc, all
        // become an arc, whose angles readShape fills in afterwards.
        return kind.isEmpty() || kind == u"full" ? BxShapeKind::Ellipse : BxShapeKind::Arc;
    }
    if (element == u"line")
        return BxShapeKind::Line;
    if (element == u"polygon" || element == u"polyline")
        return BxShapeKind::Polygon;
    if (element == u"path")
        return BxShapeKind::Curve;
    return BxShapeKind::Rectangle;
}

// "x,y x,y ..." in view box units, scaled into the shape's box.
QList<QPointF> readPoints(const QString &text, const QSizeF &box, const QSizeF &viewBox)
{
    QList<QPointF> points;
    // The scale turns view box units into points: a box 20 wide with a view box 2000 wide gives
    // 0.01, so x 500 lands at 5. A view box without a positive size gives 0 instead of a division
    // by zero, which puts the points at the box's corner.
    const double sx = viewBox.width() > 0 ? box.width() / viewBox.width() : 0.0;
    const double sy = viewBox.height() > 0 ? box.height() / viewBox.height() : 0.0;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int comma = int(pair.indexOf(QLatin1Char(',')));
        // A pair without a comma, or with nothing before it, is dropped and the rest still count.
        // Once MaxShapePoints are stored the remaining pairs are passed over, which bounds the
        // list for a huge attribute.
        if (comma <= 0 || points.size() >= MaxShapePoints)
            continue;
        points.append(QPointF(pair.left(comma).toDouble() * sx, pair.mid(comma + 1).toDouble() * sy));
    }
    return points;
}

} // namespace

// Compares the local name alone. Callers test for the draw namespace themselves, as
// readGroupMembers does, because other namespaces may use names like these.
bool isDrawingShapeElement(QStringView name)
{
    return name == u"rect" || name == u"ellipse" || name == u"circle" || name == u"line"
           || name == u"polygon" || name == u"polyline" || name == u"path"
           || name == u"custom-shape" || name == u"g" || name == u"connector";
}

// Tests only that the attribute is there. Whether its record can be read is found out in
// readShape, which gives null for a frame whose record is not a JSON object.
bool isOwnShapeFrame(const QXmlStreamAttributes &attributes)
{
    return hasAttributeNs(attributes, bxNamespace(), u"shape");
}

// Expects the reader on the start tag of the drawing element and consumes that element through its
// end tag on each path. Blocks are appended in document order, except that a group's pictures
// follow its shapes.
void BxOdtParserPrivate::readDrawing(QXmlStreamReader &reader, BxBlockList &blocks)
{
    if (reader.name() == u"g") {
        BxBlockList members;
        readGroupMembers(reader, members, 0);
        // A group this program wrote for another format's group goes back
        // to the members of that group.
        const auto groupOf = [](const BxBlock &member) {
            // Whatever is not an image is cast to a shape without a check. That holds because
            // readGroupMembers collects only those two types; a further type added there needs its
            // own case here.
            return member.type() == BxBlockType::Image ? static_cast<const BxImage &>(member).inGroupOf
                                                       : static_cast<const BxShape &>(member).inGroupOf;
        };
        // The members must all carry the same group number, and it must be at least 1. Numbers 3,
        // 3, 3 give the members back one by one; 3, 3, 0 or an empty list do not, and a
        // BxShapeGroup is tried instead.
        const bool ours = !members.empty() && std::all_of(members.cbegin(), members.cend(), [&](const auto &member) {
            return groupOf(*member) >= 1 && groupOf(*member) == groupOf(*members.front());
        });
        if (ours) {
            for (auto &member : members)
                blocks.push_back(std::move(member));
            return;
        }
        // A BxShapeGroup owns shapes only, so pictures are set aside. Shape, picture, shape
        // becomes one group of two shapes followed by the picture as a block of its own.
        auto group = std::make_unique<BxShapeGroup>();
        BxBlockList pictures;
        for (auto &member : members) {
            // The release hands the shape over to the group under its real type; the emptied
            // pointer stays in the list and must not be used again.
            if (member->type() == BxBlockType::Shape)
                group->members.push_back(std::unique_ptr<BxShape>(static_cast<BxShape *>(member.release())));
            else
                pictures.push_back(std::move(member));
        }
        // A group with no shapes left, because it was empty or held pictures alone, adds no group
        // block.
        if (!group->members.empty())
            blocks.push_back(std::move(group));
        for (auto &picture : pictures)
            blocks.push_back(std::move(picture));
        return;
    }
    if (reader.name() == u"connector") {
        blocks.push_back(readConnector(reader));
        return;
    }
    if (std::unique_ptr<BxShape> shape = readShape(reader))
        blocks.push_back(std::move(shape));
}

// A connector line (draw:connector, ODF 1.3, 10.3.10): its kind from
// draw:type, its ends, its line from its graphic style's stroke; one this
// program wrote carries its whole record (bx:connector).
std::unique_ptr<BxConnector> BxOdtParserPrivate::readConnector(QXmlStreamReader &reader)
{
    // The attributes are copied before the element is skipped, since the reader then moves on to
    // the end tag. Skipping first means that each return below leaves the reader in the same
    // place.
    const QXmlStreamAttributes a = reader.attributes();
    reader.skipCurrentElement();
    const QString record = attributeValue(a, bxNamespace(), u"connector");
    if (!record.isEmpty()) {
        const QJsonDocument json = QJsonDocument::fromJson(record.toUtf8());
        if (json.isObject()) {
            // A record that yields no connector is not final: the code goes on and builds one from
            // the plain attributes, so the result is never null and readDrawing can append it
            // unchecked.
            if (std::unique_ptr<BxConnector> connector = BxConnector::fromJson(json.object()))
                return connector;
        }
    }
    auto connector = std::make_unique<BxConnector>();
    const QString type = attributeValue(a, kNsDraw, u"type");
    // Anything but line, lines and curve, a missing type included, becomes an elbow connector, in
    // keeping with ODF's default type, standard.
    connector->kind = type == u"line" || type == u"lines" ? BxConnectorKind::Straight
                      : type == u"curve"                  ? BxConnectorKind::Curved
                                                          : BxConnectorKind::Elbow;
    connector->startX = parseOdfLength(attributeValue(a, kNsSvg, u"x1"));
    connector->startY = parseOdfLength(attributeValue(a, kNsSvg, u"y1"));
    connector->endX = parseOdfLength(attributeValue(a, kNsSvg, u"x2"));
    connector->endY = parseOdfLength(attributeValue(a, kNsSvg, u"y2"));
    return connector;
}

// Starts just after a group's start tag and returns at the matching end tag. This works without
// counting tags because each branch consumes its child whole; a branch that did not would end the
// loop at the child's end tag.
void BxOdtParserPrivate::readGroupMembers(QXmlStreamReader &reader, BxBlockList &members, int depth)
{
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool draw = reader.namespaceUri() == kNsDraw;
        // Inner groups add to the same list, which flattens them. Past MaxContainerDepth a group
        // fails this test and the next ones and is skipped whole, so nesting cannot exhaust the
        // stack.
        if (draw && reader.name() == u"g" && depth < MaxContainerDepth) {
            readGroupMembers(reader, members, depth + 1);
        } else if (draw && reader.name() == u"frame" && hasAttributeNs(reader.attributes(), bxNamespace(), u"group")) {
            if (std::unique_ptr<BxImage> picture = readGroupPicture(reader))
                members.push_back(std::move(picture));
        } else if (draw && ((isDrawingShapeElement(reader.name()) && reader.name() != u"g"
                             && reader.name() != u"connector")
                            || (reader.name() == u"frame" && isOwnShapeFrame(reader.attributes())))) {
            if (std::unique_ptr<BxShape> shape = readShape(reader))
                members.push_back(std::move(shape));
        } else {
            reader.skipCurrentElement();
        }
    }
}

// A picture of a group we wrote (bx:group: the group's number, the
// picture's place in it, the group's member count, and what its place is
// measured from): a floating picture of that group.
std::unique_ptr<BxImage> BxOdtParserPrivate::readGroupPicture(QXmlStreamReader &reader)
{
    // Read before readFrame, which moves the reader off the start tag that holds the attribute.
    const QStringList group = attributeValue(reader.attributes(), bxNamespace(), u"group")
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    BxBlockList text;
    // The frame is read before its group data is judged, so that a rejected picture is still
    // consumed and the loop in readGroupMembers stays in step. Text blocks collected on the way
    // are dropped.
    std::unique_ptr<BxImage> picture = readFrame(reader, text, nullptr);
    bool number = group.size() == 4;
    const int of = number ? group.at(0).toInt(&number) : 0;
    // For "3 0 2 page" the picture gets group 3, place 0, group size 2 and relation 0, the page.
    // Without exactly four parts, or with a first part that is no number of at least 1, there is
    // no picture.
    if (!picture || !number || of < 1)
        return nullptr;
    picture->inGroupOf = of;
    picture->inGroupIndex = std::max(0, group.at(1).toInt());
    picture->groupSize = std::max(0, group.at(2).toInt());
    picture->anchorRelation = group.at(3) == u"page" ? 0 : 1;
    return picture;
}

// Returns null when no shape can be made, which callers must check. The element is consumed either
// way.
std::unique_ptr<BxShape> BxOdtParserPrivate::readShape(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes a = reader.attributes();
    const QString element = reader.name().toString();
    const QString record = attributeValue(a, bxNamespace(), u"shape");
    if (!record.isEmpty()) {
        const QJsonDocument json = QJsonDocument::fromJson(record.toUtf8());
        // A JSON object settles the matter: the children are skipped, since the record holds the
        // text too. Any other record is ignored and the shape is read from its ODF attributes.
        if (json.isObject()) {
            reader.skipCurrentElement();
            return BxShape::fromJson(json.object());
        }
    }
    // A frame is no drawing shape in itself and comes here only for its record, so without a
    // usable one there is nothing to build.
    if (element == u"frame") {
        reader.skipCurrentElement();
        return nullptr;
    }

    auto shape = std::make_unique<BxShape>(kindFor(element, a));
    const auto length = [&](QStringView ns, QStringView name) {
        return parseOdfLength(attributeValue(a, ns, name));
    };
    if (element == u"line") {
        const double x1 = length(kNsSvg, u"x1"), y1 = length(kNsSvg, u"y1");
        shape->x = x1;
        shape->y = y1;
        // Width and height keep their sign, which holds the line's direction: from x1 100 to x2 40
        // the width is -60, and the start plus the width gives the end again.
        shape->width = length(kNsSvg, u"x2") - x1;
        shape->height = length(kNsSvg, u"y2") - y1;
    } else {
        shape->x = length(kNsSvg, u"x");
        shape->y = length(kNsSvg, u"y");
        shape->width = length(kNsSvg, u"width");
        shape->height = length(kNsSvg, u"height");
    }
    if (element == u"rect" && shape->kind == BxShapeKind::Rectangle) {
        const double radius = length(kNsDraw, u"corner-radius");
        // The radius is held to half the shorter side, where the corners meet: 15 on a box of 40
        // by 20 becomes 10.
        if (std::isfinite(radius) && radius > 0)
            shape->cornerRadius = std::min(radius, std::min(std::abs(shape->width), std::abs(shape->height)) / 2);
    }
    if (shape->kind == BxShapeKind::Arc) {
        const double start = attributeValue(a, kNsDraw, u"start-angle").toDouble();
        const double end = attributeValue(a, kNsDraw, u"end-angle").toDouble();
        shape->arcStartAngle = start;
        // An end below the start means the arc passes 360 degrees: 270 to 45 sweeps 135. An end
        // written beyond 360, such as 405, gives the same 135 through the first case, and equal
        // angles sweep 0.
        shape->arcSweepAngle = end >= start ? end - start : end + 360.0 - start;
    }
    if (element == u"polygon" || element == u"polyline") {
        const QStringList box = attributeValue(a, kNsSvg, u"viewBox").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QSizeF viewBox = box.size() == 4 ? QSizeF(box.at(2).toDouble(), box.at(3).toDouble()) : QSizeF();
        shape->points = readPoints(attributeValue(a, kNsDraw, u"points"),
                                   QSizeF(shape->width, shape->height), viewBox);
    }
    const int z = attributeValue(a, kNsDraw, u"z-index").toInt();
    shape->zOrder = z;
    // One anchored as a character stands in its paragraph's line.
    if (attributeValue(a, kNsText, u"anchor-type") == u"as-char")
        shape->posRaw = QStringLiteral("treatAsChar=1");

    // The shape's text: its paragraphs (a custom shape's geometry and the
    // rest are not read).
    BxBlockList paragraphs;
    const ListContext noList;
    // Ends at the shape's own end tag, on the same terms as readGroupMembers: each child must be
    // consumed whole before the next token is read.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h"))
            readParagraphElement(reader, paragraphs, noList);
        else if (reader.namespaceUri() == kNsSvg && reader.name() == u"desc")
            shape->altText = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            reader.skipCurrentElement();
    }
    // Only paragraph blocks pass to the shape, which takes ownership of them; any other block is
    // destroyed with the local list.
    for (auto &block : paragraphs) {
        if (block && block->type() == BxBlockType::Paragraph)
            shape->textBlocks.emplace_back(static_cast<BxParagraph *>(block.release()));
    }
    return shape;
}

// Gives an empty string whenever the object cannot be reached or read, so a caller cannot tell the
// causes apart.
QString BxOdtParserPrivate::formulaObjectScript(const QString &reference) const
{
    if (packageDir.isEmpty())
        return QString();
    QString object = reference;
    if (object.startsWith(QLatin1String("./")))
        object.remove(0, 2);
    // Trailing slashes go so that "./Object 1/" and "Object 1" lead to the same content.xml in
    // that folder.
    while (object.endsWith(QLatin1Char('/')))
        object.chop(1);
    // An object outside the package folder is never read.
    const QString root = cleanAbsolutePath(packageDir);
    const QString path = cleanAbsolutePath(root + QLatin1Char('/') + object + QStringLiteral("/content.xml"));
    // The test uses the cleaned path, because ".." parts could otherwise climb out of the root
    // unnoticed. An empty name is refused as well, since it would point to the package's own
    // content.xml.
    if (object.isEmpty() || !relativePathInside(root, path))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFormulaBytes)
        return QString();
    return equationScriptFromMathml(file.readAll());
}

// The form controls a document places with draw:control: check boxes and
// text fields become form fields; other controls show only their text.
void BxOdtParserPrivate::readForms(QXmlStreamReader &reader)
{
    // Starts at 1 for the element the reader already stands on, so the loop ends at that element's
    // end tag however deeply the forms are nested.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Counted before any element is passed over, because its end tag will lower the depth all
        // the same. For that reason a full table does not stop the loop either; it only stops
        // storing.
        ++depth;
        if (reader.namespaceUri() != kNsForm || formControls.size() >= MaxFormControls)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        // The stored kinds are 2 for a check box and 1 for a text field; 0 marks the other
        // elements, which are not stored.
        const int kind = reader.name() == u"checkbox" ? 2 : reader.name() == u"text" ? 1 : 0;
        QString id = attributeValue(a, kNsForm, u"id");
        // The control's form:id comes first and xml:id stands in when it is missing. A control
        // with neither is left out, since the id is the key it is stored under.
        if (id.isEmpty())
            id = a.value(QLatin1String("xml:id")).toString();
        if (kind != 0 && !id.isEmpty())
            formControls.insert(id, {kind, attributeValue(a, kNsForm, u"name")});
    }
}

} // namespace brixo::Odt
