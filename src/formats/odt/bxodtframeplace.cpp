// Picture frames we place ourselves: a picture the user set off its line,
// moved or cropped is written as ODF says it: anchored to its paragraph or
// its page (text:anchor-type), at its offsets (svg:x, svg:y), with a graphic
// style that says how the text flows around it, what the offsets are
// measured from and what is cut off the picture (fo:clip).

#include "formats/odt/bxodtframeclip.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bximage.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

enum class FrameAnchor { Character, Paragraph, Page };

FrameAnchor frameAnchorOf(const BxImage &image)
{
    if (image.placement == 0)
        return FrameAnchor::Character;
    return image.hasPosition && image.anchorRelation == 0 ? FrameAnchor::Page : FrameAnchor::Paragraph;
}

BxOdtCrop frameCropOf(const BxImage &image)
{
    return {image.cropLeft, image.cropTop, image.cropRight, image.cropBottom};
}

QString frameOffset(double value)
{
    return fixedNumber(value, 2) + QStringLiteral("pt");
}

} // namespace

// What the frame's graphic style says, as one key: the wrap, the
// horizontal and vertical position and what each is measured from, and the
// clip. Empty for a picture set in the line uncut, which needs no style.
QString BxOdtWriterPrivate::frameStyleKey(const BxImage &image)
{
    const QString clip = clipFromCrop(frameCropOf(image), pictureNaturalSize(image.data));
    QStringList key;
    switch (frameAnchorOf(image)) {
    case FrameAnchor::Character:
        if (clip.isEmpty())
            return {};
        key << QString() << QString() << QString() << QString() << QString();
        break;
    case FrameAnchor::Page:
        // Our page pictures lie over the text, measured from the page's corner.
        key << QStringLiteral("run-through") << QStringLiteral("from-left") << QStringLiteral("page")
            << QStringLiteral("from-top") << QStringLiteral("page");
        break;
    case FrameAnchor::Paragraph: {
        // A float beside the text: at the right edge of the column, or
        // across from the column's left edge; down from its paragraph's top.
        const bool right = image.placement == 2;
        key << (image.wrapsTopAndBottom ? QStringLiteral("none")
                                        : right ? QStringLiteral("left") : QStringLiteral("right"))
            << (right ? QStringLiteral("right") : QStringLiteral("from-left")) << QStringLiteral("page-content")
            << QStringLiteral("from-top") << QStringLiteral("paragraph");
        break;
    }
    }
    key << clip;
    return key.join(QLatin1Char('|'));
}

void BxOdtWriterPrivate::registerFrameStyle(const BxImage &image)
{
    const QString key = frameStyleKey(image);
    if (key.isEmpty() || frameStyles.contains(key))
        return;
    frameStyles.insert(key, freshGraphicStyleName(QStringLiteral("fr"), int(frameStyles.size())));
}

void BxOdtWriterPrivate::writeFramePlacement(QXmlStreamWriter &writer, const BxImage &image) const
{
    const QString style = frameStyles.value(frameStyleKey(image));
    if (!style.isEmpty())
        writer.writeAttribute(kNsDraw, QStringLiteral("style-name"), style);
    const FrameAnchor anchor = frameAnchorOf(image);
    writer.writeAttribute(kNsText, QStringLiteral("anchor-type"),
                          anchor == FrameAnchor::Character ? QStringLiteral("as-char")
                          : anchor == FrameAnchor::Page    ? QStringLiteral("page")
                                                           : QStringLiteral("paragraph"));
    if (anchor != FrameAnchor::Character && image.hasPosition) {
        writer.writeAttribute(kNsSvg, QStringLiteral("x"), frameOffset(image.position.x()));
        writer.writeAttribute(kNsSvg, QStringLiteral("y"), frameOffset(image.position.y()));
    }
    if (image.width > 0)
        writer.writeAttribute(kNsSvg, QStringLiteral("width"), frameOffset(image.width));
    if (image.height > 0)
        writer.writeAttribute(kNsSvg, QStringLiteral("height"), frameOffset(image.height));
    if (anchor != FrameAnchor::Character)
        writer.writeAttribute(kNsDraw, QStringLiteral("z-index"), QString::number(std::max(0, image.zOrder)));
}

void BxOdtWriterPrivate::writeFrameStyles(QXmlStreamWriter &writer) const
{
    static const char *const properties[] = {"wrap", "horizontal-pos", "horizontal-rel", "vertical-pos",
                                             "vertical-rel"};
    for (auto it = frameStyles.constBegin(); it != frameStyles.constEnd(); ++it) {
        const QStringList values = it.key().split(QLatin1Char('|'));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("graphic-properties"));
        for (int i = 0; i < 5; ++i) {
            if (!values.at(i).isEmpty())
                writer.writeAttribute(kNsStyle, QLatin1StringView(properties[i]), values.at(i));
        }
        if (values.at(0) == u"run-through")
            writer.writeAttribute(kNsStyle, QStringLiteral("run-through"), QStringLiteral("foreground"));
        if (!values.at(5).isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("clip"), values.at(5));
        writer.writeEndElement();
    }
}

void BxOdtWriterPrivate::registerRightMovedStyles(const QString &path, const BxImage &image)
{
    if (image.placement != int(BxImagePlacement::FloatRight))
        return;
    for (const SourceFrame &frame : sourceFrames.value(path)) {
        const QString style = attributeValue(frame.attributes, kNsDraw, u"style-name");
        if (style.isEmpty() || rightMovedStyles.contains(style) || !frameMovedOnly(frame, image))
            continue;
        const QSet<QString> ours = graphicStyleNames();
        QString name;
        int counter = int(frameStyles.size() + rightMovedStyles.size());
        do
            name = QStringLiteral("fr%1").arg(++counter);
        while (sourceAutomaticNames.contains(name) || ours.contains(name)
               || std::find(rightMovedStyles.cbegin(), rightMovedStyles.cend(), name) != rightMovedStyles.cend());
        rightMovedStyles.insert(style, name);
    }
}

void BxOdtWriterPrivate::writeRightMovedStyles(QXmlStreamWriter &writer) const
{
    // The copy says all the file's style said, its place across aside:
    // against the right edge of the area it was measured from.
    const auto rightOf = [](const QXmlStreamAttributes &attributes) {
        QXmlStreamAttributes placed;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.namespaceUri() != kNsStyle || attribute.name() != u"horizontal-pos")
                placed.append(attribute);
        }
        placed.append(kNsStyle, QStringLiteral("horizontal-pos"), QStringLiteral("right"));
        return placed;
    };
    for (auto it = rightMovedStyles.constBegin(); it != rightMovedStyles.constEnd(); ++it) {
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        QByteArray markup;
        if (sourceAutomaticNames.contains(it.key()))
            markup = sourceAutomaticStyle(it.key());
        QXmlStreamReader reader(markup);
        bool properties = false;
        if (reader.readNextStartElement()) {
            // The automatic style's own parent and properties.
            const QString parent = attributeValue(reader.attributes(), kNsStyle, u"parent-style-name");
            if (!parent.isEmpty())
                writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"), parent);
            int depth = 0;
            while (!reader.atEnd() && !reader.hasError()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
                    const bool graphic = depth == 0 && reader.namespaceUri() == kNsStyle
                                         && reader.name() == u"graphic-properties";
                    writer.writeAttributes(graphic ? rightOf(reader.attributes()) : reader.attributes());
                    properties = properties || graphic;
                    ++depth;
                } else if (token == QXmlStreamReader::EndElement) {
                    if (depth-- == 0)
                        break;
                    writer.writeEndElement();
                } else if (token == QXmlStreamReader::Characters) {
                    writer.writeCharacters(reader.text().toString());
                }
            }
        } else {
            // A common style is the copy's parent.
            writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"), it.key());
        }
        if (!properties) {
            writer.writeEmptyElement(kNsStyle, QStringLiteral("graphic-properties"));
            writer.writeAttributes(rightOf({}));
        }
        writer.writeEndElement();
    }
}

} // namespace brixo::Odt
