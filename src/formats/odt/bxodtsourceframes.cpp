// Frames of the source's text written as the file had them: a picture
// frame keeps its anchor, its position and its graphic style while the
// picture stands as read, and its children (a title, a contour, an image
// map, a fallback picture, event listeners) whatever the user did to it.

#include "formats/odt/bxodtframeclip.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// The element the reader stands on, with its subtree, by namespace rather
// than by the source's prefixes: the markup declares what it uses and is
// written again under the writer's prefixes. The reader then stands on the
// element's end tag.
QByteArray captureByNamespace(QXmlStreamReader &reader)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    int depth = 0;
    while (!reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            writer.writeAttributes(reader.attributes());
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            writer.writeEndElement();
            if (--depth == 0)
                return bytes;
        } else if (token == QXmlStreamReader::Characters) {
            writer.writeCharacters(reader.text().toString());
        }
        if (reader.atEnd())
            break;
        reader.readNext();
    }
    return {};
}

void writeByNamespace(QXmlStreamWriter &writer, const QByteArray &markup)
{
    QXmlStreamReader reader(markup);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            writer.writeAttributes(reader.attributes());
            ++depth;
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            writer.writeEndElement();
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            writer.writeCharacters(reader.text().toString());
        }
    }
    for (; depth > 0; --depth)
        writer.writeEndElement();
}

QString elementText(const QByteArray &markup)
{
    QXmlStreamReader reader(markup);
    if (!reader.readNextStartElement())
        return {};
    return reader.readElementText(QXmlStreamReader::IncludeChildElements);
}

bool isElement(const QByteArray &markup, const QString &ns, QStringView name)
{
    QXmlStreamReader reader(markup);
    return reader.readNextStartElement() && reader.namespaceUri() == ns && reader.name() == name;
}

// Embedded objects are the model's business (a formula becomes an
// equation) or are not held at all; their frames keep only the rest.
bool isObject(const QXmlStreamReader &reader)
{
    if (reader.namespaceUri() != kNsDraw)
        return false;
    const QStringView name = reader.name();
    return name == u"object" || name == u"object-ole" || name == u"applet" || name == u"plugin"
           || name == u"floating-frame";
}

} // namespace

void BxOdtWriterPrivate::collectSourceFrames(const BxDocument &document)
{
    sourceFrames.clear();
    sourceFramesWritten.clear();
    const QByteArray content = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    if (content.isEmpty())
        return;
    QXmlStreamReader reader(content);
    // The clips of the automatic graphic styles, which come before the text.
    QHash<QString, QString> clips;
    QString styleName;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kNsStyle && reader.name() == u"style") {
            styleName = attributeValue(reader.attributes(), kNsStyle, u"name");
            continue;
        }
        if (reader.namespaceUri() == kNsStyle && reader.name() == u"graphic-properties") {
            const QString clip = attributeValue(reader.attributes(), kNsFo, u"clip");
            if (!clip.isEmpty() && !styleName.isEmpty())
                clips.insert(styleName, clip);
            continue;
        }
        if (reader.namespaceUri() != kNsDraw || reader.name() != u"frame")
            continue;
        SourceFrame frame;
        frame.attributes = reader.attributes();
        frame.clip = clips.value(attributeValue(frame.attributes, kNsDraw, u"style-name"));
        // A frame of our own making says all in our attributes.
        frame.own = std::any_of(frame.attributes.cbegin(), frame.attributes.cend(),
                                [](const QXmlStreamAttribute &a) { return a.namespaceUri() == bxNamespace(); });
        QString path;
        bool textBox = false;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement)
                break; // the frame's end
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() == kNsDraw && reader.name() == u"text-box") {
                // The reader's text box: its frames are read on their own.
                textBox = true;
                break;
            }
            if (isObject(reader)) {
                reader.skipCurrentElement();
                continue;
            }
            // The reader shows the last picture of the frame (the first may
            // be a drawing the second stands in for): that is the one the
            // frame is known by.
            const bool image = reader.namespaceUri() == kNsDraw && reader.name() == u"image";
            if (image) {
                frame.imageChild = int(frame.children.size());
                path = attributeValue(reader.attributes(), kNsXlink, u"href");
            }
            const bool description = reader.namespaceUri() == kNsSvg && reader.name() == u"desc";
            const QByteArray child = captureByNamespace(reader);
            if (description && frame.descriptionChild < 0) {
                frame.descriptionChild = int(frame.children.size());
                frame.description = elementText(child);
            }
            frame.children.append(child);
        }
        if (!textBox && !path.isEmpty())
            sourceFrames[path].append(frame);
    }
}

const BxOdtWriterPrivate::SourceFrame *BxOdtWriterPrivate::sourceFrameOf(const QString &path, bool take)
{
    const auto frames = sourceFrames.constFind(path);
    if (frames == sourceFrames.constEnd())
        return nullptr;
    // The frames that show one picture, in their order.
    const int index = take ? sourceFramesWritten[path]++ : sourceFramesWritten.value(path);
    if (index >= frames->size() || frames->at(index).own)
        return nullptr;
    return &frames->at(index);
}

bool BxOdtWriterPrivate::frameStandsAsRead(const SourceFrame &frame, const BxImage &image) const
{
    // A graphic style named as one of ours would show ours.
    const QString style = attributeValue(frame.attributes, kNsDraw, u"style-name");
    return placedAndCutAsRead(frame, image) && (style.isEmpty() || !graphicStyleNames().contains(style));
}

bool BxOdtWriterPrivate::placedAndCutAsRead(const SourceFrame &frame, const BxImage &image) const
{
    // The reader places such a picture in the line, or where the offsets
    // of a floating frame put it, cut as its style's clip cuts it; a
    // picture the user placed elsewhere or cropped anew is written as the
    // model has it.
    const std::optional<BxOdtFloatingPlace> floating =
        sourceStyleTables ? sourceStyleTables->floatingPlace(frame.attributes) : std::nullopt;
    const bool placed = floating ? floating->placed(image) : image.placement == 0 && !image.hasPosition;
    return placed && cutAsRead(frame, image);
}

bool BxOdtWriterPrivate::cutAsRead(const SourceFrame &frame, const BxImage &image) const
{
    BxOdtCrop read;
    if (!frame.clip.isEmpty()) {
        if (const std::optional<BxOdtCrop> clip = cropFromClip(frame.clip, pictureNaturalSize(image.data)))
            read = *clip;
    }
    const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    return same(image.cropLeft, read.left) && same(image.cropTop, read.top) && same(image.cropRight, read.right)
           && same(image.cropBottom, read.bottom);
}

bool BxOdtWriterPrivate::frameMovedOnly(const SourceFrame &frame, const BxImage &image) const
{
    // A float the window moves stays measured from the same corner (the
    // page's, or its paragraph's and its column's), or stands against the
    // right edge of its paragraph's column.
    const bool right = image.placement == int(BxImagePlacement::FloatRight);
    if (frame.own || !sourceStyleTables || !image.hasPosition || image.placement == int(BxImagePlacement::Inline)
        || (right && image.anchorRelation != 1))
        return false;
    const QString style = attributeValue(frame.attributes, kNsDraw, u"style-name");
    if (!style.isEmpty() && graphicStyleNames().contains(style))
        return false;
    const std::optional<BxOdtFloatingPlace> floating = sourceStyleTables->floatingPlace(frame.attributes);
    if (!floating || floating->anchorRelation != image.anchorRelation)
        return false;
    // The text flows around it as the style says (the window forgets what
    // the style said of a float it sets on the other side).
    BxImage read;
    floating->applyTo(read);
    return image.wrapsTopAndBottom == read.wrapsTopAndBottom
           && (image.placementRaw == read.placementRaw || (right && image.placementRaw.isEmpty()))
           && cutAsRead(frame, image);
}

bool BxOdtWriterPrivate::mayStandMoved(const QString &path, const BxImage &image) const
{
    const QList<SourceFrame> frames = sourceFrames.value(path);
    return std::any_of(frames.cbegin(), frames.cend(),
                       [&](const SourceFrame &frame) { return frameMovedOnly(frame, image); });
}

bool BxOdtWriterPrivate::mayStandAsRead(const QString &path, const BxImage &image) const
{
    const QList<SourceFrame> frames = sourceFrames.value(path);
    return std::any_of(frames.cbegin(), frames.cend(),
                       [&](const SourceFrame &frame) { return !frame.own && placedAndCutAsRead(frame, image); });
}

void BxOdtWriterPrivate::writeSourceFrameAttributes(QXmlStreamWriter &writer, const SourceFrame &frame,
                                                    const BxImage &image, bool moved) const
{
    // A picture the user sized takes its new width or height, one the user
    // moved its new offsets; the rest stays.
    const auto length = [](double value) { return fixedNumber(value, 2) + QStringLiteral("pt"); };
    bool placed = false;
    const auto place = [&] {
        if (moved && !placed) {
            writer.writeAttribute(kNsSvg, QStringLiteral("x"), length(image.position.x()));
            writer.writeAttribute(kNsSvg, QStringLiteral("y"), length(image.position.y()));
        }
        placed = true;
    };
    const bool wider = image.width > 0
                       && image.width != parseOdfLength(attributeValue(frame.attributes, kNsSvg, u"width"));
    const bool taller = image.height > 0
                        && image.height != parseOdfLength(attributeValue(frame.attributes, kNsSvg, u"height"));
    for (const QXmlStreamAttribute &attribute : frame.attributes) {
        const bool svg = attribute.namespaceUri() == kNsSvg;
        if (moved && svg && (attribute.name() == u"x" || attribute.name() == u"y"))
            place();
        else if (moved && attribute.namespaceUri() == kNsDraw && attribute.name() == u"style-name"
                 && image.placement == int(BxImagePlacement::FloatRight))
            writer.writeAttribute(kNsDraw, QStringLiteral("style-name"),
                                  rightMovedStyles.value(attribute.value().toString(), attribute.value().toString()));
        else if (wider && svg && attribute.name() == u"width")
            writer.writeAttribute(kNsSvg, QStringLiteral("width"), length(image.width));
        else if (taller && svg && attribute.name() == u"height")
            writer.writeAttribute(kNsSvg, QStringLiteral("height"), length(image.height));
        else if ((wider || taller) && attribute.namespaceUri() == kNsStyle
                 && (attribute.name() == u"rel-width" || attribute.name() == u"rel-height"))
            continue; // a size relative to the page would override the new one
        else
            writer.writeAttribute(attribute);
    }
    place();
}

void BxOdtWriterPrivate::writeSourceFrameChildren(QXmlStreamWriter &writer, const SourceFrame &frame,
                                                  const BxImage &image) const
{
    // The picture's text alternative is the frame's description; a new one
    // goes after the pictures and the title, where ODF places it.
    bool described = false;
    const auto describe = [&] {
        if (!described && !image.altText.isEmpty())
            writer.writeTextElement(kNsSvg, QStringLiteral("desc"), xmlSafeText(image.altText));
        described = true;
    };
    for (int i = 0; i < frame.children.size(); ++i) {
        const QByteArray &child = frame.children.at(i);
        if (i == frame.descriptionChild) {
            if (image.altText == frame.description) {
                writeByNamespace(writer, child);
                described = true;
            }
            describe();
            continue;
        }
        if (frame.descriptionChild < 0 && i > frame.imageChild && !isElement(child, kNsDraw, u"image")
            && !isElement(child, kNsSvg, u"title"))
            describe();
        writeByNamespace(writer, child);
    }
    describe();
}

QSet<QString> BxOdtWriterPrivate::graphicStyleNames() const
{
    QSet<QString> names(graphicStyles.cbegin(), graphicStyles.cend());
    for (const QString &name : frameStyles)
        names.insert(name);
    for (const QString &name : tableFrameStyles)
        names.insert(name);
    for (const QString &name : connectorStyles)
        names.insert(name);
    for (const QString &name : rightMovedStyles)
        names.insert(name);
    return names;
}

QString BxOdtWriterPrivate::freshGraphicStyleName(const QString &prefix, int taken) const
{
    const QSet<QString> ours = graphicStyleNames();
    QString name;
    do
        name = prefix + QString::number(++taken);
    while (sourceAutomaticNames.contains(name) || ours.contains(name));
    return name;
}

QByteArray BxOdtWriterPrivate::sourceAutomaticStyle(const QString &name) const
{
    QXmlStreamReader reader(sourceContent);
    if (!reader.readNextStartElement())
        return {};
    while (reader.readNextStartElement()) {
        if (reader.namespaceUri() != kNsOffice || reader.name() != u"automatic-styles") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.namespaceUri() == kNsStyle && reader.name() == u"style"
                && attributeValue(reader.attributes(), kNsStyle, u"name") == name)
                return captureByNamespace(reader);
            reader.skipCurrentElement();
        }
        break;
    }
    return {};
}

} // namespace brixo::Odt
