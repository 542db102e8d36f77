// Pictures and drawing objects read from a file: written with the child
// elements they were read with (offsets, sizes, matrices, clip, effects,
// comments and whatever else the model does not hold), with the values the
// user changed put in.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapeoutline.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxrawxml.h"

#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// One kept child element: its qualified and local names, attributes and
// text, and the number of its parent (-1 for a child of the object).
struct KeptElement
{
    // Holds the prefix as well, and writeKeptElements writes it back as it stands; lookups go by
    // the local name in the next field.
    QString qualifiedName;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    // An index into the same list. A parent is appended before its children, so this number is
    // smaller than the element's own.
    int parent = -1;
};

// Flattens the kept markup into a list in document order, each element pointing at its parent by
// index. Markup that does not parse gives an empty list, which the writers below take as a reason
// to return false before they write.
QList<KeptElement> keptElements(const QString &children)
{
    QList<KeptElement> elements;
    QXmlStreamReader reader(QStringLiteral("<r>") + children + QStringLiteral("</r>"));
    // The fragment uses prefixes whose declarations stood further up in the file, so with
    // namespace processing on the reader would stop with an error.
    reader.setNamespaceProcessing(false);
    QList<int> open;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The wrapper gives the fragment a single root. It is not kept itself: it puts -1 on
            // the stack, so the object's direct children get -1 as their parent. The two empty
            // checks keep a real element named r from being taken for it.
            if (reader.name() == u"r" && open.isEmpty() && elements.isEmpty()) {
                open.append(-1);
                continue;
            }
            elements.append({reader.qualifiedName().toString(), reader.name().toString(), reader.attributes(),
                             QString(), open.isEmpty() ? -1 : open.constLast()});
            open.append(int(elements.size()) - 1);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty() && open.constLast() >= 0
                   && !reader.isWhitespace()) {
            // Pieces split by the parser, for instance around an entity, are joined here. Pieces
            // of pure white space, such as indentation, are dropped.
            elements[open.constLast()].text += reader.text();
        }
    }
    // A list cut short at the error would lose the elements after it on saving, so nothing is
    // returned instead.
    if (reader.hasError())
        return {};
    return elements;
}

// The first child of the object of the given name, or null.
const KeptElement *child(const QList<KeptElement> &elements, QStringView name)
{
    // The result points into the list's own storage, so it holds as long as the list is not
    // changed; writeReadShapeChildren also derives an index from it.
    for (const KeptElement &element : elements) {
        if (element.parent == -1 && element.name == name)
            return &element;
    }
    return nullptr;
}

// The fraction is cut towards zero, so 1234.9 gives 1234.
int unitsOf(const QXmlStreamAttributes &a, QLatin1String name)
{
    return int(std::trunc(hwpxDouble(a.value(name))));
}

// The size the reader took: a picture's last size above 0 from sz or
// curSz, else its original size; a drawing object's current size, else its
// original size, else (an equation) its sz.
QSize readSize(const QList<KeptElement> &elements, bool picture, QSize size)
{
    // Tells that a curSz has been met, after which a later orgSz no longer counts.
    bool current = false;
    // Tells that an orgSz or curSz has been met, after which a drawing object's sz is passed over.
    bool any = false;
    int orgWidth = 0, orgHeight = 0;
    for (const KeptElement &e : elements) {
        if (e.parent != -1)
            continue;
        const int width = unitsOf(e.attributes, QLatin1String("width"));
        const int height = unitsOf(e.attributes, QLatin1String("height"));
        // Each side is taken on its own and only when above 0, so a zero side leaves what an
        // earlier element or the caller's starting size gave.
        const auto apply = [&] {
            if (width > 0)
                size.setWidth(width);
            if (height > 0)
                size.setHeight(height);
        };
        if (picture) {
            if (e.name == u"sz" || e.name == u"curSz")
                apply();
            else if (e.name == u"orgSz")
                orgWidth = width, orgHeight = height;
        } else if (e.name == u"orgSz" || e.name == u"curSz") {
            any = true;
            // With orgSz 1000 x 500 followed by curSz 2000 x 0 the result is 2000 x 500: the
            // current width replaces the original one, and the zero height leaves the original
            // height in place.
            if (e.name == u"curSz" || !current)
                apply();
            if (e.name == u"curSz")
                current = true;
        } else if (e.name == u"sz" && !any) {
            apply();
        }
    }
    // The original size fills in just the side that is still unset, which is why writeReadPicture
    // starts from a size of 0 x 0.
    if (picture && size.width() <= 0 && orgWidth > 0)
        size.setWidth(orgWidth);
    if (picture && size.height() <= 0 && orgHeight > 0)
        size.setHeight(orgHeight);
    return size;
}

// Six decimals with the idle zeros cut: 1.5 goes from "1.500000" to "1.5". The test for a point
// ends the loop once the point itself is gone, so 100 stays "100" and does not shrink to "1".
QString scaleText(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

// Replaces the value in place, so that the attributes keep the order they were read in; a name not
// yet there goes to the end.
void setAttribute(QXmlStreamAttributes &attributes, const QString &name, const QString &value)
{
    for (QXmlStreamAttribute &attribute : attributes) {
        if (attribute.qualifiedName() == name) {
            attribute = QXmlStreamAttribute(name, value);
            return;
        }
    }
    attributes.append(name, value);
}

// A resized object: its current size, its scale against its original size
// and its rotation centre follow the new size; the original size stays.
void applySize(const KeptElement &e, QXmlStreamAttributes &a, QSize size, QSize original)
{
    if (e.parent == -1 && (e.name == u"curSz" || e.name == u"sz")) {
        setAttribute(a, QStringLiteral("width"), QString::number(size.width()));
        setAttribute(a, QStringLiteral("height"), QString::number(size.height()));
    } else if (e.parent == -1 && e.name == u"rotationInfo") {
        // Whole units, so a width of 4001 gives a centre at 2000.
        setAttribute(a, QStringLiteral("centerX"), QString::number(size.width() / 2));
        setAttribute(a, QStringLiteral("centerY"), QString::number(size.height() / 2));
    } else if (e.name == u"scaMatrix") {
        // The matrix sits below another element, so its parent is not tested here. Width 3000
        // against an original 2000 gives e1 = "1.5". Without an orgSz the caller's QSize is -1 x
        // -1, and like a zero size it leaves the scale as read, which also avoids dividing by
        // zero.
        if (original.width() > 0)
            setAttribute(a, QStringLiteral("e1"), scaleText(double(size.width()) / original.width()));
        if (original.height() > 0)
            setAttribute(a, QStringLiteral("e5"), scaleText(double(size.height()) / original.height()));
    } else if (e.parent == -1 && e.name == u"drawText") {
        setAttribute(a, QStringLiteral("lastWidth"), QString::number(size.width()));
    }
}

// Writes the kept elements. `patch` may change an element's attributes and
// returns true when it wrote the element itself (its kept children are then
// left out); `beforeEnd` writes what goes at the end of an element.
void writeKeptElements(QXmlStreamWriter &w, const QList<KeptElement> &elements,
                       const std::function<bool(int, QXmlStreamAttributes &)> &patch,
                       const std::function<void(int)> &beforeEnd)
{
    // Indexes of the elements entered and not yet left, the replaced ones and their descendants
    // included, innermost last.
    QList<int> open;
    // Index of the element that `patch` wrote itself, or -1 when nothing is being left out.
    int skipping = -1;
    // Leaves elements until the next one's parent is innermost. For A, its child B, then A's
    // sibling C, the call before C ends B and then A. No index equals -1, so close(-1) empties the
    // stack.
    const auto close = [&](int parent) {
        while (!open.isEmpty() && open.constLast() != parent) {
            const int index = open.takeLast();
            // `patch` has already written this element whole, so it gets neither an end tag nor a
            // call of `beforeEnd`.
            if (skipping == index) {
                skipping = -1;
                continue;
            }
            if (skipping >= 0)
                continue;
            // Comes after the kept children and before the end tag, which is where the model's
            // paragraphs are put into a sub-list.
            beforeEnd(index);
            w.writeEndElement();
        }
    };
    for (int i = 0; i < elements.size(); ++i) {
        const KeptElement &e = elements.at(i);
        close(e.parent);
        // Pushed even while skipping, since close() finds the end of the skipped subtree by
        // unwinding this stack.
        open.append(i);
        if (skipping >= 0)
            continue;
        QXmlStreamAttributes attributes = e.attributes;
        // Gets a copy of the attributes, so the list stays as read. When it returns false,
        // `beforeEnd` follows later for the same index; callers may rely on that pair to raise and
        // lower a counter.
        if (patch(i, attributes)) {
            skipping = i;
            continue;
        }
        w.writeStartElement(e.qualifiedName);
        w.writeAttributes(attributes);
        if (!e.text.isEmpty())
            writeHancomText(w, e.text,
                            e.name == u"shapeComment" ? BxHwpxLineEnds::CrLf : BxHwpxLineEnds::AsGiven);
    }
    close(-1);
}

// Offsets as the reader takes them; a negative one is written as an
// unsigned 32-bit number.
qint64 offsetUnits(QStringView text)
{
    // Values in the upper half of the unsigned 32-bit range stand for negative ones: 4294967286
    // gives -10. Other values pass unchanged, a plain "-10" included.
    const qint64 v = qint64(std::trunc(hwpxDouble(text)));
    return v >= 2147483648LL && v < 4294967296LL ? v - 4294967296LL : v;
}

// Widened to 64 bits, because adding 4294967296 in offsetText would not fit a 32-bit int.
qint64 modelUnits(double points)
{
    return qint64(hwpUnit(points));
}

// The inverse of offsetUnits: -10 becomes "4294967286".
QString offsetText(qint64 units)
{
    return QString::number(units < 0 ? units + 4294967296LL : units);
}

// Moves a point element's x and y to the model's where they differ.
void applyPoint(QXmlStreamAttributes &a, double x, double y)
{
    // Compared as numbers in file units, each axis by itself, so a coordinate that did not move
    // keeps its text as read, whichever way a negative value was spelled there.
    if (offsetUnits(a.value(QLatin1String("x"))) != modelUnits(x))
        setAttribute(a, QStringLiteral("x"), offsetText(modelUnits(x)));
    if (offsetUnits(a.value(QLatin1String("y"))) != modelUnits(y))
        setAttribute(a, QStringLiteral("y"), offsetText(modelUnits(y)));
}

// White space around the text does not count as a change, so a comment that differs in nothing
// else is kept as read.
bool sameText(const QString &a, const QString &b)
{
    return a.trimmed() == b.trimmed();
}

} // namespace

// Takes the values out of the kept markup again, compares them with the model and patches just
// what differs. False means that nothing has been written and the caller has to write the picture
// another way; once the start element is out, the result is true.
bool BxHwpxWriterPrivate::writeReadPicture(QXmlStreamWriter &w, const BxImage &image, const QString &itemId)
{
    if (image.childrenRaw.isEmpty() || image.objectRaw.isEmpty())
        return false;
    const QList<KeptElement> elements = keptElements(image.childrenRaw);
    if (elements.isEmpty())
        return false;
    const QSize size(hwpUnit(image.width), hwpUnit(image.height));
    const QSize read = readSize(elements, true, QSize(0, 0));
    // Both sizes are in whole file units, so a difference in points too small to change the unit
    // does not count as a resize.
    const bool resized = size != read;
    QSize original;
    if (const KeptElement *org = child(elements, u"orgSz"))
        original = QSize(unitsOf(org->attributes, QLatin1String("width")), unitsOf(org->attributes, QLatin1String("height")));

    // The crop as the reader took it from the clip and the picture's size.
    bool cropChanged = false;
    {
        // Keeps its default crop when imgClip or imgDim is missing, so the model's crop is then
        // compared with that of a new image.
        BxImage clipped;
        const KeptElement *clip = child(elements, u"imgClip");
        const KeptElement *dim = child(elements, u"imgDim");
        if (clip && dim)
            applyPictureClip(clipped, clip->attributes, dim->attributes);
        // The crop values are the result of floating-point sums, so an exact comparison could
        // report a change that nobody made.
        const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-6; };
        cropChanged = differs(clipped.cropLeft, image.cropLeft) || differs(clipped.cropRight, image.cropRight)
                      || differs(clipped.cropTop, image.cropTop) || differs(clipped.cropBottom, image.cropBottom);
    }

    // The placement as the reader took it from the position as read.
    bool moved = false;
    {
        BxImage placed;
        const QXmlStreamAttributes pos = [&] {
            const KeptElement *e = child(elements, u"pos");
            return e ? e->attributes : QXmlStreamAttributes();
        }();
        if (!pos.isEmpty()) {
            // The text wrap is not an attribute of pos but is kept with the placement, and the
            // section's margins may be absent, so null is passed when there is no current section.
            applyPicturePlacement(placed, pos, keptAttributeMap(image.placementRaw).value(QStringLiteral("textWrap")),
                                  currentSection ? &currentSection->pageSetup.margins : nullptr);
        }
        // Relation and coordinates count only while the picture has a position; the coordinates
        // are compared in file units.
        moved = placed.placement != image.placement || placed.hasPosition != image.hasPosition
                || (image.hasPosition
                    && (placed.anchorRelation != image.anchorRelation
                        || hwpUnit(placed.position.x()) != hwpUnit(image.position.x())
                        || hwpUnit(placed.position.y()) != hwpUnit(image.position.y())));
    }

    const KeptElement *comment = child(elements, u"shapeComment");
    // A missing shapeComment compares as empty text, so a picture with neither comment nor
    // alternative text is unchanged.
    const bool commentChanged = !sameText(comment ? comment->text : QString(), image.altText);

    w.writeStartElement(QStringLiteral("hp:pic"));
    writeShapeObjectAttributes(w, image.zOrder, image.placementRaw, image.objectRaw);
    // In the order left, right, top, bottom, as the imgClip branch below reads them.
    int clip[4] = {0, 0, 0, 0};
    int sourceWidth = 0, sourceHeight = 0;
    if (cropChanged)
        pictureClip(image, size.width(), size.height(), clip, sourceWidth, sourceHeight);
    writeKeptElements(
        w, elements,
        [&](int index, QXmlStreamAttributes &a) {
            const KeptElement &e = elements.at(index);
            // Has to come before the test for direct children, because scaMatrix lies deeper and
            // would otherwise keep its old scale.
            if (resized)
                applySize(e, a, size, original);
            if (e.parent != -1)
                return false;
            if (e.name == u"img") {
                // Set whether or not the picture changed, since the item's id is given by the
                // caller and need not be the one that was read.
                setAttribute(a, QStringLiteral("binaryItemIDRef"), itemId);
            } else if (e.name == u"imgClip" && cropChanged) {
                setAttribute(a, QStringLiteral("left"), QString::number(clip[0]));
                setAttribute(a, QStringLiteral("right"), QString::number(clip[1]));
                setAttribute(a, QStringLiteral("top"), QString::number(clip[2]));
                setAttribute(a, QStringLiteral("bottom"), QString::number(clip[3]));
            } else if (e.name == u"imgDim" && cropChanged) {
                setAttribute(a, QStringLiteral("dimwidth"), QString::number(sourceWidth));
                setAttribute(a, QStringLiteral("dimheight"), QString::number(sourceHeight));
            } else if (e.name == u"pos" && moved) {
                // The position is written as a whole element, so true is returned to keep the old
                // pos from being written as well.
                writePicturePosition(w, image);
                return true;
            } else if (e.name == u"shapeComment" && commentChanged) {
                writeShapeComment(w, image.altText);
                return true;
            }
            return false;
        },
        [&](int index) {
            const KeptElement &e = elements.at(index);
            // The caption's frame comes from the kept markup and its paragraphs from the model.
            // The check on the grandparent limits this to the object's own caption.
            if (e.name == u"subList" && e.parent >= 0 && elements.at(e.parent).name == u"caption"
                && elements.at(e.parent).parent == -1)
                writeCaptionParagraphs(w, image);
        });
    // With no kept comment there was no element to replace in the walk, so a new one goes in as
    // the last child.
    if (!comment && commentChanged)
        writeShapeComment(w, image.altText);
    w.writeEndElement();
    return true;
}

// Writes just the children; the object's own start and end tags are left to the caller. Whatever
// cannot be patched into the kept markup is tested first, and false is returned before any output,
// so the caller can still fall back to other markup.
bool BxHwpxWriterPrivate::writeReadShapeChildren(QXmlStreamWriter &w, const BxShape &shape)
{
    if (shape.childrenRaw.isEmpty() || shape.objectRaw.isEmpty())
        return false;
    const QList<KeptElement> elements = keptElements(shape.childrenRaw);
    if (elements.isEmpty())
        return false;

    // What the reader took from the kept children; what the model holds
    // and the kept children cannot say sends the shape to the writer's
    // own markup.
    const BxShape fresh(shape.kind);
    // Starts from a new shape's size, so sides that the markup does not give compare as the
    // model's defaults.
    QSize read = readSize(elements, false, QSize(hwpUnit(fresh.width), hwpUnit(fresh.height)));
    QList<QPointF> points;
    QList<BxCurveSegment> segments;
    double startAngle = fresh.arcStartAngle, sweepAngle = fresh.arcSweepAngle;
    // File units are hundredths of a point: 2500 gives 25.
    const auto pointOf = [](const KeptElement &e, QLatin1String x, QLatin1String y) {
        return QPointF(hwpxDouble(e.attributes.value(x)) * 0.01, hwpxDouble(e.attributes.value(y)) * 0.01);
    };
    for (const KeptElement &e : elements) {
        if (e.name == u"pt") {
            points.append(pointOf(e, QLatin1String("x"), QLatin1String("y")));
        } else if (e.name == u"seg" && shape.kind == BxShapeKind::Curve
                   && segments.size() < MaxCurveSegments) {
            // As the reader takes a curve's segments.
            segments.append({pointOf(e, QLatin1String("x1"), QLatin1String("y1")),
                             pointOf(e, QLatin1String("x2"), QLatin1String("y2")),
                             e.attributes.value(QLatin1String("type")) != u"LINE"});
        } else if (e.name == u"angle" && shape.kind == BxShapeKind::Arc) {
            startAngle = hwpxDouble(e.attributes.value(QLatin1String("startAng")));
            sweepAngle = hwpxDouble(e.attributes.value(QLatin1String("sweepAng")));
        }
    }
    // Segments take precedence over pt elements, and are turned into the control polygon because
    // that is the form in which the model holds a curve.
    if (!segments.isEmpty())
        points = curveControlPolygon(segments);
    const QList<QPointF> &modelPoints = shape.kind == BxShapeKind::Polygon ? shape.points
                                        : shape.kind == BxShapeKind::Curve ? shape.curveControlPoints
                                                                           : QList<QPointF>();
    if ((shape.kind == BxShapeKind::Polygon || shape.kind == BxShapeKind::Curve)) {
        // The points are not patched one by one: another count, or one point moved by a unit,
        // gives up the kept markup.
        if (points.size() != modelPoints.size())
            return false;
        for (int i = 0; i < points.size(); ++i) {
            if (hwpUnit(points.at(i).x()) != hwpUnit(modelPoints.at(i).x())
                || hwpUnit(points.at(i).y()) != hwpUnit(modelPoints.at(i).y()))
                return false;
        }
    }
    if (shape.kind == BxShapeKind::Arc
        && (std::abs(startAngle - shape.arcStartAngle) > 1e-6 || std::abs(sweepAngle - shape.arcSweepAngle) > 1e-6))
        return false;
    const KeptElement *drawText = child(elements, u"drawText");
    // Text in the model needs a kept drawText to stand in; without one it would be lost.
    if (!shape.textBlocks.empty() && !drawText)
        return false;
    const KeptElement *brush = child(elements, u"fillBrush");
    QColor readFill;
    if (brush) {
        const int brushIndex = int(brush - elements.constData());
        // Looks for the first usable colour below the brush, whatever kind of brush element
        // carries it.
        for (int i = brushIndex + 1; i < elements.size() && !readFill.isValid(); ++i) {
            // The brush's own descendants follow it.
            int p = elements.at(i).parent;
            // Climbs from an element towards the brush; parents have smaller indexes, so this
            // ends. Stopping at the brush means a descendant. Stopping below it, at -1 for the
            // object's next child, means that the brush's subtree is over.
            while (p > brushIndex)
                p = elements.at(p).parent;
            if (p != brushIndex)
                break;
            QString value = elements.at(i).attributes.value(QLatin1String("faceColor")).toString();
            if (value.isEmpty())
                value = elements.at(i).attributes.value(QLatin1String("color")).toString();
            if (!value.isEmpty() && value != QLatin1String("none"))
                readFill = parseHwpxColor(value);
        }
    }
    const bool fillChanged = readFill != shape.fillColor;
    // A colour can be replaced in an existing brush, but a brush cannot be added or taken away by
    // patching attributes.
    if (fillChanged && (!brush || !shape.fillColor.isValid()))
        return false;

    const QSize size(hwpUnit(shape.width), hwpUnit(shape.height));
    const bool resized = size != read;
    QSize original;
    if (const KeptElement *org = child(elements, u"orgSz"))
        original = QSize(unitsOf(org->attributes, QLatin1String("width")), unitsOf(org->attributes, QLatin1String("height")));

    const KeptElement *line = child(elements, u"lineShape");
    QColor readStroke = fresh.strokeColor;
    double readStrokeWidth = fresh.strokeWidth;
    QString readStrokeStyle;
    if (line) {
        const QString color = line->attributes.value(QLatin1String("color")).toString();
        if (!color.isEmpty())
            readStroke = parseHwpxColor(color);
        const double units = hwpxDouble(line->attributes.value(QLatin1String("width")));
        // A missing or zero width leaves the default of a new shape in force for the comparison.
        if (units > 0)
            readStrokeWidth = units * 0.01;
        readStrokeStyle = line->attributes.value(QLatin1String("style")).toString();
    }
    const bool strokeChanged = readStroke != shape.strokeColor
                               || hwpUnit(readStrokeWidth) != hwpUnit(shape.strokeWidth)
                               || readStrokeStyle != shape.strokeStyle;
    // As with the fill, a changed line needs a lineShape to put it in and a valid colour to write.
    if (strokeChanged && (!line || !shape.strokeColor.isValid()))
        return false;

    const KeptElement *comment = child(elements, u"shapeComment");
    const bool commentChanged = !sameText(comment ? comment->text : QString(), shape.altText);
    const KeptElement *script = child(elements, u"script");
    // Compared exactly, unlike the comment, so even a change in outer white space rewrites the
    // script.
    const bool scriptChanged = shape.kind == BxShapeKind::Equation
                               && (script ? script->text : QString()) != shape.equationSource;
    if (scriptChanged && !script)
        return false;


    // When not empty, this markup replaces the whole fillBrush below, its kept children included.
    const QString pictureFill = shapePictureFill(shape);
    // Gathered after the last test that can return false, and handed on to the text box's
    // paragraphs.
    const QList<const BxBlock *> boxImages = takeBoxPictures(shape);
    writeKeptElements(
        w, elements,
        [&](int index, QXmlStreamAttributes &a) {
            const KeptElement &e = elements.at(index);
            if (resized)
                applySize(e, a, size, original);
            if (e.parent != -1) {
                // The brush is a child of fillBrush, so it is patched here, before the return that
                // passes over deeper elements.
                if (e.name == u"winBrush" && fillChanged)
                    setAttribute(a, QStringLiteral("faceColor"), colorText(shape.fillColor));
                return false;
            }
            if (e.name == u"offset") {
                applyPoint(a, shape.x, shape.y);
            } else if (e.name == u"pos") {
                // The place as the model holds it, in the order read.
                const QHash<QString, QString> pos = keptAttributeMap(shape.posRaw);
                // Goes through the attributes that were read and changes their values; a name that
                // just the model's map holds is not added.
                for (QXmlStreamAttribute &attribute : a) {
                    const QString name = attribute.qualifiedName().toString();
                    if (pos.contains(name) && pos.value(name) != attribute.value())
                        attribute = QXmlStreamAttribute(name, pos.value(name));
                }
            } else if (e.name == u"lineShape" && strokeChanged) {
                setAttribute(a, QStringLiteral("color"), colorText(shape.strokeColor));
                setAttribute(a, QStringLiteral("width"), QString::number(hwpUnit(shape.strokeWidth)));
                if (!shape.strokeStyle.isEmpty())
                    setAttribute(a, QStringLiteral("style"), shape.strokeStyle);
            } else if (e.name == u"fillBrush" && !pictureFill.isEmpty()) {
                writeRawXml(w, pictureFill.toUtf8());
                return true;
            } else if (e.name == u"shapeComment" && commentChanged) {
                writeShapeComment(w, shape.altText);
                return true;
            } else if (e.name == u"script" && scriptChanged) {
                // Uses the name as read, so the script keeps its prefix.
                writeHancomTextElement(w, e.qualifiedName, shape.equationSource);
                return true;
            } else if (e.name == u"drawText") {
                // Raised when the text box is entered and lowered again in the end callback. This
                // branch must go on to return false: with true the end callback would not run and
                // the depth would stay raised.
                ++nestingDepth;
            }
            return false;
        },
        [&](int index) {
            const KeptElement &e = elements.at(index);
            // Beyond the nesting limit the sub-list is still written, but without the model's
            // paragraphs, which bounds the recursion through boxes within boxes.
            if (e.name == u"subList" && e.parent >= 0 && elements.at(e.parent).name == u"drawText"
                && nestingDepth <= MaxWriteNestingDepth) {
                // Saved and restored rather than set to false, because this shape may itself stand
                // inside another sub-list.
                const bool outer = inSubList;
                inSubList = true;
                writeTextBoxParagraphs(w, shape, boxImages);
                inSubList = outer;
            } else if (e.parent == -1 && e.name == u"drawText") {
                --nestingDepth;
            } else if (e.name == u"subList" && e.parent >= 0 && elements.at(e.parent).name == u"caption"
                       && elements.at(e.parent).parent == -1) {
                writeCaptionParagraphs(w, shape);
            }
        });
    if (!comment && commentChanged)
        writeShapeComment(w, shape.altText);
    return true;
}

// Works like writeReadPicture, start and end tags included, but patches just the end points, the
// line's colour and width, and the caption's text. False again means that nothing has been
// written.
bool BxHwpxWriterPrivate::writeReadConnector(QXmlStreamWriter &w, const BxConnector &connector)
{
    if (connector.childrenRaw.isEmpty() || connector.objectRaw.isEmpty())
        return false;
    const QList<KeptElement> elements = keptElements(connector.childrenRaw);
    if (elements.isEmpty())
        return false;
    const BxConnector fresh;
    QColor readStroke = fresh.strokeColor;
    double readStrokeWidth = fresh.strokeWidth;
    const KeptElement *line = child(elements, u"lineShape");
    if (line) {
        const QString color = line->attributes.value(QLatin1String("color")).toString();
        if (!color.isEmpty())
            readStroke = parseHwpxColor(color);
        const double units = hwpxDouble(line->attributes.value(QLatin1String("width")));
        if (units > 0)
            readStrokeWidth = units * 0.01;
    }
    const bool strokeChanged = readStroke != connector.strokeColor
                               || hwpUnit(readStrokeWidth) != hwpUnit(connector.strokeWidth);
    if (strokeChanged && (!line || !connector.strokeColor.isValid()))
        return false;
    // Both end points are patched in place, so each needs an element; with one missing, a moved
    // end could not be written.
    if (!child(elements, u"startPt") || !child(elements, u"endPt"))
        return false;

    w.writeStartElement(QStringLiteral("hp:connectLine"));
    // The stacking order is taken back from the kept attributes; toInt() gives 0 when it is
    // missing or not a number.
    writeShapeObjectAttributes(w, keptAttributeMap(connector.objectRaw).value(QStringLiteral("zOrder")).toInt(),
                               QString(), connector.objectRaw);
    writeKeptElements(
        w, elements,
        [&](int index, QXmlStreamAttributes &a) {
            const KeptElement &e = elements.at(index);
            if (e.parent != -1)
                return false;
            // An end that did not move keeps its attributes as read, since applyPoint compares
            // each axis first.
            if (e.name == u"startPt")
                applyPoint(a, connector.startX, connector.startY);
            else if (e.name == u"endPt")
                applyPoint(a, connector.endX, connector.endY);
            else if (e.name == u"lineShape" && strokeChanged) {
                setAttribute(a, QStringLiteral("color"), colorText(connector.strokeColor));
                setAttribute(a, QStringLiteral("width"), QString::number(hwpUnit(connector.strokeWidth)));
            }
            return false;
        },
        [&](int index) {
            // The caption's paragraphs are the document's, after the
            // connector.
            const KeptElement &e = elements.at(index);
            if (e.name == u"subList" && e.parent >= 0 && elements.at(e.parent).name == u"caption"
                && elements.at(e.parent).parent == -1)
                writeCaptionParagraphs(w, connector);
        });
    w.writeEndElement();
    return true;
}

} // namespace brixo::Hwpx
