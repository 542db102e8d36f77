// Frames of the source's text written as the file had them: a picture
// frame anchored to its paragraph, a character or the page keeps its
// anchor, its position and its graphic style while the picture is as read.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

void BxOdtWriterPrivate::collectSourceFrames(const BxDocument &document)
{
    sourceFrames.clear();
    sourceFrameImages.clear();
    sourceFramesWritten.clear();
    const QByteArray content = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    if (content.isEmpty())
        return;
    QXmlStreamReader reader(content);
    QXmlStreamAttributes frame;
    bool inFrame = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == kNsDraw && reader.name() == u"frame") {
            inFrame = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement || reader.namespaceUri() != kNsDraw)
            continue;
        if (reader.name() == u"frame") {
            frame = reader.attributes();
            inFrame = true;
        } else if (inFrame && reader.name() == u"image") {
            // Only the frame's first picture; a frame in a frame is the
            // reader's text box and stays ours.
            inFrame = false;
            const QString anchor = attributeValue(frame, kNsText, u"anchor-type");
            if (anchor.isEmpty() || anchor == u"as-char")
                continue;
            // A frame of our own making says all in our attributes.
            const bool own = std::any_of(frame.cbegin(), frame.cend(), [](const QXmlStreamAttribute &a) {
                return a.namespaceUri() == bxNamespace();
            });
            if (own)
                continue;
            const QString path = attributeValue(reader.attributes(), kNsXlink, u"href");
            if (!path.isEmpty()) {
                sourceFrames[path].append(frame);
                sourceFrameImages[path].append(reader.attributes());
            }
        }
    }
}

const QXmlStreamAttributes *BxOdtWriterPrivate::sourceFrameOf(const BxImage &image, const QString &path, bool take)
{
    const auto frames = sourceFrames.constFind(path);
    if (frames == sourceFrames.constEnd())
        return nullptr;
    // The frames that show one picture, in their order.
    const int index = take ? sourceFramesWritten[path]++ : sourceFramesWritten.value(path);
    if (index >= frames->size())
        return nullptr;
    const QXmlStreamAttributes &frame = frames->at(index);
    // The reader places such a picture in the line, at the frame's size;
    // a picture the user moved, sized or cropped is written as the model
    // has it.
    const bool asRead = image.placement == 0 && !image.hasPosition
                        && image.width == parseOdfLength(attributeValue(frame, kNsSvg, u"width"))
                        && image.height == parseOdfLength(attributeValue(frame, kNsSvg, u"height"))
                        && image.cropLeft == 0 && image.cropTop == 0 && image.cropRight == 0
                        && image.cropBottom == 0;
    // A graphic style named as one of ours would show ours.
    const QString style = attributeValue(frame, kNsDraw, u"style-name");
    const bool styleFree = style.isEmpty() || !graphicStyleNames().contains(style);
    return asRead && styleFree ? &frame : nullptr;
}

const QXmlStreamAttributes *BxOdtWriterPrivate::sourceFrameImageOf(const QString &path) const
{
    const auto images = sourceFrameImages.constFind(path);
    const int index = sourceFramesWritten.value(path) - 1;
    if (images == sourceFrameImages.constEnd() || index < 0 || index >= images->size())
        return nullptr;
    return &images->at(index);
}

QSet<QString> BxOdtWriterPrivate::graphicStyleNames() const
{
    return QSet<QString>(graphicStyles.cbegin(), graphicStyles.cend());
}

} // namespace brixo::Odt
