/*
 * Scans a manifest for the first element with the local name encryption-data, whatever its
 * namespace; empty or broken input without one gives false.
 */
#include "package/bxpackagemanifest.h"

#include <QXmlStreamReader>

namespace brixo::Doc {

bool manifestEncryptsParts(const QByteArray &manifest)
{
    QXmlStreamReader reader(manifest);
    while (!manifest.isEmpty() && !reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"encryption-data")
            return true;
    }
    return false;
}

} // namespace brixo::Doc
