// Drawing objects with their text boxes, fills and lines; shape groups in the
// program's own form; connector lines.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxshapeoutline.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QRegularExpression>

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// Offsets are whole HWP units; the fraction a file may carry is dropped. A
// negative offset is written as an unsigned 32-bit number (4294966971 for
// -325).
double wholeUnitsToPoints(QStringView text)
{
    double units = std::trunc(hwpxDouble(text));
    if (units >= 2147483648.0 && units < 4294967296.0)
        units -= 4294967296.0;
    return units * 0.01;
}

// The stroke of a lineShape element: colour and width, each left as it was
// when the element leaves it out (no colour, or no width above 0).
void readStroke(const QXmlStreamAttributes &attributes, QColor &color, double &width)
{
    const QString colorText = attributes.value(QLatin1String("color")).toString();
    if (!colorText.isEmpty())
        color = parseHwpxColor(colorText);
    const double units = hwpxDouble(attributes.value(QLatin1String("width")));
    if (units > 0)
        width = units * 0.01;
}

// The character data right after the reader's current start element.
QString nextText(QXmlStreamReader &reader)
{
    if (reader.readNext() == QXmlStreamReader::Characters)
        return reader.text().toString();
    return QString();
}

void readFillBrush(QXmlStreamReader &reader, BxShape &shape)
{
    walkXmlChildren(reader, [&] {
        const QXmlStreamAttributes attributes = reader.attributes();
        QString value = attributes.value(QLatin1String("faceColor")).toString();
        if (value.isEmpty())
            value = attributes.value(QLatin1String("color")).toString();
        if (!value.isEmpty() && value != QLatin1String("none") && !shape.fillColor.isValid())
            shape.fillColor = parseHwpxColor(value);
        return BxXmlStep::Descend;
    });
}

} // namespace

// The picture a shape's fill brush paints it with: its bytes and the brush
// as read, so that a save writes the same fill naming the same picture.
void BxHwpxParserPrivate::readFillImage(const QByteArray &brushMarkup, BxShape &shape) const
{
    static const QRegularExpression itemPattern(
        QStringLiteral("<(?:\\w+:)?imgBrush\\b.*?<(?:\\w+:)?img\\b[^>]*\\bbinaryItemIDRef=\"([^\"]*)\""),
        QRegularExpression::DotMatchesEverythingOption);
    if (!brushMarkup.contains("imgBrush") || packageDir.isEmpty())
        return;
    const QString markup = QString::fromUtf8(brushMarkup);
    const QRegularExpressionMatch item = itemPattern.match(markup);
    if (!item.hasMatch())
        return;
    const QByteArray bytes = loadBinData(item.captured(1));
    if (bytes.isEmpty())
        return;
    shape.fillImageData = bytes;
    shape.fillImageMimeType = mimeTypeFromImageBytes(bytes);
    shape.fillBrushRaw = markup;
}

void readObjectSize(const QXmlStreamAttributes &attributes, double &width, double &height)
{
    const double widthUnits = hwpxDouble(attributes.value(QLatin1String("width")));
    const double heightUnits = hwpxDouble(attributes.value(QLatin1String("height")));
    if (widthUnits > 0)
        width = widthUnits * 0.01;
    if (heightUnits > 0)
        height = heightUnits * 0.01;
}

QString keptObjectChildren(const QByteArray &markup)
{
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    QString kept;
    QXmlStreamWriter writer(&kept);
    writer.setAutoFormatting(false);
    // A text box's paragraphs and a caption's are read into the model: the
    // sub-lists holding them stay empty.
    // Elements at depth skipFrom and below are left out until the element
    // at depth skipEndsAt ends.
    int depth = 0;
    int skipFrom = 0;
    int skipEndsAt = 0;
    QString parent;
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1 || (skipFrom > 0 && depth >= skipFrom))
                break;
            writer.writeStartElement(reader.qualifiedName().toString());
            writer.writeAttributes(reader.attributes());
            if (reader.name() == u"subList" && (parent == u"drawText" || parent == u"caption")) {
                skipFrom = depth + 1;
                skipEndsAt = depth;
            }
            parent = reader.name().toString();
            break;
        case QXmlStreamReader::EndElement: {
            const bool skipped = skipFrom > 0 && depth >= skipFrom;
            if (skipFrom > 0 && depth == skipEndsAt)
                skipFrom = 0;
            if (!skipped && depth > 1)
                writer.writeEndElement();
            parent.clear();
            --depth;
            break;
        }
        case QXmlStreamReader::Characters:
            // White space between elements is the layout of the file, not
            // content.
            if (depth > 1 && !(skipFrom > 0 && depth >= skipFrom) && !reader.isWhitespace())
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    return kept;
}

// Cuts the plain run of `paragraph` that `offset` falls inside of in two
// there, so that an object standing at that place among the characters
// stands between runs, as the writer puts it back.
static void cutRunAt(BxParagraph &paragraph, int offset)
{
    int start = 0;
    for (int r = 0; r < paragraph.runs.size(); ++r) {
        BxRun &run = paragraph.runs[r];
        const int length = int(run.text.size());
        if (offset > start && offset < start + length) {
            if (!run.extras->extraXml.isEmpty() || !run.extras->fieldRaw.isEmpty() || !run.extras->linkUrl.isEmpty()
                || run.extras->formFieldKind != 0 || run.extras->changeType != 0)
                return;
            BxRun tail = run;
            tail.text = run.text.mid(offset - start);
            tail.extras.ref().sharedElement = 1;
            run.text.truncate(offset - start);
            paragraph.runs.insert(r + 1, tail);
            return;
        }
        start += length;
    }
}

int drawingKind(QStringView name)
{
    static const char16_t *const names[] = {u"rect", u"ellipse", u"line", u"polygon",
                                             u"arc", u"curve", u"textart", u"equation",
                                             u"ole", u"shapeObject"};
    for (int i = 0; i < 10; ++i) {
        if (name == QStringView(names[i]))
            return i;
    }
    return -1;
}

// Pictures and drawing objects read inside a text box stand in it: they
// carry the box's number (given when the first of them is read) and the
// index of their paragraph there. One that stands in a box inside this
// one keeps that box.
void BxHwpxParserPrivate::markObjectsInTextBox(BxShape &shape, size_t firstPicture, size_t firstShape,
                                               int paragraphIndex)
{
    const auto mark = [&](int &inBoxOf, int &inBoxParagraph) {
        if (inBoxOf != 0)
            return;
        if (shape.boxId == 0)
            shape.boxId = ++textBoxCounter;
        inBoxOf = shape.boxId;
        inBoxParagraph = paragraphIndex;
    };
    for (size_t i = firstPicture; i < pendingPictures.size(); ++i)
        mark(pendingPictures[i]->inBoxOf, pendingPictures[i]->inBoxParagraph);
    for (size_t i = firstShape; i < pendingShapes.size(); ++i)
        mark(pendingShapes[i]->inBoxOf, pendingShapes[i]->inBoxParagraph);
}

// The caption of a picture or drawing object. Its paragraphs are placed
// right after the object, as paragraphs of the document that carry the
// caption element's attributes, as a table's caption paragraphs do; an HWPX
// save puts them back into the object's caption.
void BxHwpxParserPrivate::readObjectCaption(QXmlStreamReader &reader, const BxBlock *owner)
{
    const QString captionText = attributesToText(reader.attributes());
    const NestingScope nesting(*this, reader, nestedContentDepth, MaxNestedContentDepth,
                               "Caption");
    if (!nesting.entered())
        return;
    walkXmlChildren(reader, [&] {
        if (reader.name() != u"p")
            return BxXmlStep::Descend;
        auto paragraph = std::make_unique<BxParagraph>();
        if (parseOwpmlParagraph(reader, *paragraph) && !paragraph->plainText().isEmpty()) {
            paragraph->captionRaw = captionText;
            pendingTableCaptions.emplace_back(owner, std::move(paragraph));
        }
        return BxXmlStep::Consumed;
    });
}

void BxHwpxParserPrivate::readDrawText(QXmlStreamReader &reader, BxShape &shape)
{
    const NestingScope nesting(*this, reader, nestedContentDepth, MaxNestedContentDepth,
                               "Text box");
    if (!nesting.entered())
        return;

    QString margins;
    QString vertAlign;
    walkXmlChildren(reader, [&](int depth) {
        const QStringView name = reader.name();
        if (depth == 1 && name == u"subList") {
            const QString value = reader.attributes().value(QLatin1String("vertAlign")).toString();
            if (!value.isEmpty())
                vertAlign = value;
        } else if (depth == 1 && name == u"textMargin") {
            const QString raw = attributesToText(reader.attributes());
            if (!raw.isEmpty())
                margins = margins.isEmpty() ? raw : margins + QLatin1Char('|') + raw;
        }
        if (name == u"pic" || name == u"drawingObj") {
            const size_t first = pendingPictures.size();
            parsePicture(reader);
            markObjectsInTextBox(shape, first, pendingShapes.size(), int(shape.textBlocks.size()));
        } else if (name == u"p") {
            auto paragraph = std::make_unique<BxParagraph>();
            const size_t firstPicture = pendingPictures.size();
            const size_t firstShape = pendingShapes.size();
            const bool ok = parseOwpmlParagraph(reader, *paragraph);
            markObjectsInTextBox(shape, firstPicture, firstShape, int(shape.textBlocks.size()));
            // Each object of this box keeps its place among the paragraph's
            // characters, so that text typed beside it and the text around
            // it stay put.
            const auto placeAmongCharacters = [&](const BxBlock *object, int inBoxOf, int &inBoxOffset) {
                const auto found = anchorPositions.constFind(object);
                if (inBoxOf != shape.boxId || found == anchorPositions.constEnd() || found->first < 0
                    || found->first > paragraph->runs.size())
                    return;
                int offset = found->second;
                for (int r = 0; r < found->first; ++r)
                    offset += int(paragraph->runs.at(r).text.size());
                inBoxOffset = std::clamp(offset, 0, int(paragraph->plainText().size()));
            };
            for (size_t i = firstPicture; i < pendingPictures.size(); ++i) {
                BxImage &picture = *pendingPictures[i];
                placeAmongCharacters(&picture, picture.inBoxOf, picture.inBoxOffset);
            }
            for (size_t i = firstShape; i < pendingShapes.size(); ++i) {
                BxShape &inner = *pendingShapes[i];
                placeAmongCharacters(&inner, inner.inBoxOf, inner.inBoxOffset);
            }
            // Places are taken before any run is cut: they count runs as read.
            for (size_t i = firstPicture; i < pendingPictures.size(); ++i) {
                if (pendingPictures[i]->inBoxOf == shape.boxId && pendingPictures[i]->inBoxOffset >= 0)
                    cutRunAt(*paragraph, pendingPictures[i]->inBoxOffset);
            }
            for (size_t i = firstShape; i < pendingShapes.size(); ++i) {
                if (pendingShapes[i]->inBoxOf == shape.boxId && pendingShapes[i]->inBoxOffset >= 0)
                    cutRunAt(*paragraph, pendingShapes[i]->inBoxOffset);
            }
            if (ok)
                shape.textBlocks.push_back(std::move(paragraph));
        } else {
            return BxXmlStep::Descend;
        }
        return BxXmlStep::Consumed;
    });
    // Alignment first, then the margins, whichever element came first.
    if (!vertAlign.isEmpty())
        shape.drawTextRaw = QStringLiteral("vertAlign=") + vertAlign;
    if (!margins.isEmpty())
        shape.drawTextRaw += (shape.drawTextRaw.isEmpty() ? QString() : QStringLiteral("|"))
                             + margins;
}

bool BxHwpxParserPrivate::parseDrawingObject(QXmlStreamReader &source, int kind)
{
    const auto shapeKind = BxShapeKind(kind);
    auto shape = std::make_unique<BxShape>(shapeKind);
    // The element is taken whole, so that what the model does not hold of
    // it is kept as read, and then read from that copy.
    const QString elementName = source.name().toString();
    const QXmlStreamAttributes attributes = source.attributes();
    const QByteArray markup = captureXmlSubtree(source);
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    shape->childrenRaw = keptObjectChildren(markup);
    const QStringView zOrder = attributes.value(QLatin1String("zOrder"));
    if (!zOrder.isEmpty())
        shape->zOrder = hwpxInt(zOrder);
    shape->placementRaw = attributesToText(
        attributes, {QStringLiteral("numberingType"), QStringLiteral("textWrap"),
                     QStringLiteral("textFlow")});
    shape->objectRaw = attributesToText(attributes);
    if (shapeKind == BxShapeKind::TextArt)
        shape->textArtText = textArtWordsFromHancom(attributes.value(QLatin1String("text")).toString());

    bool currentSizeApplied = false;
    bool sizeRead = false;
    QList<BxCurveSegment> segments;
    readXmlUntilEndTag(reader, elementName, [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"pos") {
            shape->posRaw = attributesToText(a);
        } else if (name == u"outMargin") {
            shape->outMarginRaw = attributesToText(a);
        } else if (name == u"offset") {
            shape->x = wholeUnitsToPoints(a.value(QLatin1String("x")));
            shape->y = wholeUnitsToPoints(a.value(QLatin1String("y")));
        } else if (name == u"orgSz" || name == u"curSz") {
            const bool current = name == u"curSz";
            sizeRead = true;
            if (current || !currentSizeApplied) {
                readObjectSize(a, shape->width, shape->height);
                if (current)
                    currentSizeApplied = true;
            }
        } else if (name == u"sz") {
            // An equation states its size here only; other objects state it
            // in their own size elements before.
            if (!sizeRead)
                readObjectSize(a, shape->width, shape->height);
            if (shapeKind == BxShapeKind::Equation)
                shape->sizeRaw = attributesToText(a);
        } else if (name == u"lineShape") {
            readStroke(a, shape->strokeColor, shape->strokeWidth);
            shape->strokeStyle = a.value(QLatin1String("style")).toString();
        } else if (name == u"shapeComment") {
            shape->altText =
                reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"drawText") {
            readDrawText(reader, *shape);
        } else if (name == u"caption") {
            readObjectCaption(reader, shape.get());
        } else if (name == u"pt") {
            const QPointF point(hwpxDouble(a.value(QLatin1String("x"))) * 0.01,
                                hwpxDouble(a.value(QLatin1String("y"))) * 0.01);
            if (shapeKind == BxShapeKind::Polygon)
                shape->points.append(point);
            else if (shapeKind == BxShapeKind::Curve)
                shape->curveControlPoints.append(point);
        } else if (name == u"seg" && shapeKind == BxShapeKind::Curve) {
            if (segments.size() < MaxCurveSegments) {
                const auto at = [&a](QLatin1String x, QLatin1String y) {
                    return QPointF(hwpxDouble(a.value(x)) * 0.01, hwpxDouble(a.value(y)) * 0.01);
                };
                segments.append({at(QLatin1String("x1"), QLatin1String("y1")),
                                 at(QLatin1String("x2"), QLatin1String("y2")),
                                 a.value(QLatin1String("type")) != u"LINE"});
            }
        } else if (name == u"angle") {
            if (shapeKind == BxShapeKind::Arc) {
                shape->arcStartAngle = hwpxDouble(a.value(QLatin1String("startAng")));
                shape->arcSweepAngle = hwpxDouble(a.value(QLatin1String("sweepAng")));
            }
        } else if (name == u"text" && shapeKind == BxShapeKind::TextArt) {
            shape->textArtText = nextText(reader);
        } else if (name == u"textartPr" && shapeKind == BxShapeKind::TextArt) {
            // Its face; the style by Hancom's names or English ones.
            shape->textArtFont = a.value(QLatin1String("fontName")).toString();
            const QString style = a.value(QLatin1String("fontStyle")).toString();
            shape->textArtBold = style.contains(u"진하게") || style.contains(QLatin1String("bold"), Qt::CaseInsensitive);
            shape->textArtItalic = style.contains(u"기울임") || style.contains(QLatin1String("italic"), Qt::CaseInsensitive);
        } else if ((name == u"script" || name == u"latex") && shapeKind == BxShapeKind::Equation) {
            // OWPML keeps the equation's script in hp:script; files of ours
            // from before named it latex.
            shape->equationSource = nextText(reader);
        } else if (name == u"mimeType" && shapeKind == BxShapeKind::Ole) {
            shape->oleMimeType = nextText(reader);
        } else if (name == u"objectType" && shapeKind == BxShapeKind::ShapeObject) {
            shape->shapeObjectType = nextText(reader);
        } else if (name == u"data" && shapeKind == BxShapeKind::Ole) {
            shape->oleData = QByteArray::fromBase64(nextText(reader).toUtf8());
        } else if (name == u"objectData" && shapeKind == BxShapeKind::ShapeObject) {
            shape->shapeObjectData = QByteArray::fromBase64(nextText(reader).toUtf8());
        } else if (name == u"fillBrush") {
            const QByteArray markup = captureXmlSubtree(reader);
            QXmlStreamReader brush(markup);
            brush.setNamespaceProcessing(false);
            while (!brush.atEnd() && brush.readNext() != QXmlStreamReader::StartElement) {
            }
            if (brush.isStartElement())
                readFillBrush(brush, *shape);
            readFillImage(markup, *shape);
        }
    });
    // A rectangle's rounded corners: their curve in percent of the shorter
    // side, 50 making its ends half circles.
    if (shapeKind == BxShapeKind::Rectangle) {
        const double ratio = std::clamp(hwpxDouble(attributes.value(QLatin1String("ratio"))), 0.0, 50.0);
        shape->cornerRadius = ratio / 100.0 * std::min(std::abs(shape->width), std::abs(shape->height));
    }
    // A curve's segments give the points it runs through and between.
    if (!segments.isEmpty())
        shape->curveControlPoints = curveControlPolygon(segments);
    // An OLE object (a chart among them) keeps its data as a binary item.
    if (shapeKind == BxShapeKind::Ole && shape->oleData.isEmpty()) {
        const QString item = attributes.value(QLatin1String("binaryItemIDRef")).toString();
        if (!item.isEmpty() && !packageDir.isEmpty())
            shape->oleData = loadBinData(item);
    }
    notePending(shape.get());
    pendingShapes.push_back(std::move(shape));
    return true;
}

bool BxHwpxParserPrivate::readShapeElement(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    if (const int kind = drawingKind(name); kind >= 0)
        parseDrawingObject(reader, kind);
    else if (name == u"shapeComponent")
        parseShapeComponent(reader);
    else if (name == u"connectLine")
        parseConnectLine(reader);
    else
        return false;
    return true;
}

bool BxHwpxParserPrivate::parseShapeComponent(QXmlStreamReader &reader)
{
    auto group = std::make_unique<BxShapeGroup>();
    const QString elementName = reader.name().toString();
    readXmlUntilEndTag(reader, elementName, [&] {
        // A group holds drawing objects of every kind but a shape object.
        const int kind = drawingKind(reader.name());
        if (kind < 0 || kind == int(BxShapeKind::ShapeObject))
            return;
        parseDrawingObject(reader, kind);
        group->members.push_back(std::move(pendingShapes.back()));
        pendingShapes.pop_back();
    });
    if (!group->members.empty()) {
        notePending(group.get());
        pendingShapeGroups.push_back(std::move(group));
    }
    return true;
}

bool BxHwpxParserPrivate::parseConnectLine(QXmlStreamReader &source)
{
    auto connector = std::make_unique<BxConnector>();
    const QXmlStreamAttributes attributes = source.attributes();
    const QStringView type = attributes.value(QLatin1String("CONNECTLINETYPE"));
    // OWPML names the kind first in its type: STRAIGHT_, STROKE_ (bent at
    // right angles) or ARC_ (curved), then the arrows.
    const QStringView owpmlType = attributes.value(QLatin1String("type"));
    if (type == u"elbow" || (type.isEmpty() && owpmlType.startsWith(u"STROKE")))
        connector->kind = BxConnectorKind::Elbow;
    else if (type == u"curved" || (type.isEmpty() && owpmlType.startsWith(u"ARC")))
        connector->kind = BxConnectorKind::Curved;
    const QString elementName = source.name().toString();
    // Taken whole, as a drawing object is, and read from that copy.
    const QByteArray markup = captureXmlSubtree(source);
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    // Only a connector written as OWPML has the object skeleton worth keeping.
    if (type.isEmpty()) {
        connector->objectRaw = attributesToText(attributes);
        connector->childrenRaw = keptObjectChildren(markup);
    }
    readXmlUntilEndTag(reader, elementName, [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"startPt" || name == u"endPt") {
            const bool start = name == u"startPt";
            const double x = wholeUnitsToPoints(a.value(QLatin1String("x")));
            const double y = wholeUnitsToPoints(a.value(QLatin1String("y")));
            const QStringView shapeId = a.value(QLatin1String("shapeId"));
            (start ? connector->startX : connector->endX) = x;
            (start ? connector->startY : connector->endY) = y;
            if (!shapeId.isEmpty())
                (start ? connector->startShapeId : connector->endShapeId) = hwpxInt(shapeId);
        } else if (name == u"lineShape") {
            readStroke(a, connector->strokeColor, connector->strokeWidth);
        } else if (name == u"caption") {
            readObjectCaption(reader, connector.get());
        }
    });
    notePending(connector.get());
    pendingConnectors.push_back(std::move(connector));
    return true;
}

} // namespace brixo::Hwpx
