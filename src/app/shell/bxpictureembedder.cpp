/*
 * Turns a local file URL into a path and leaves the building of the data URL to the watermark
 * picture code.
 */
#include "app/shell/bxpictureembedder.h"

#include "canvas/bxwatermarkpicture.h"

namespace brixo::Pennix {

BxPictureEmbedder::BxPictureEmbedder(QObject *parent)
    : QObject(parent)
{
}

QString BxPictureEmbedder::watermarkDataUrl(const QUrl &fileUrl) const
{
    if (!fileUrl.isLocalFile())
        return {};
    return watermarkDataUrlFromFile(fileUrl.toLocalFile());
}

} // namespace brixo::Pennix
