#include "package/bxrawxml.h"

#include <QIODevice>
#include <QXmlStreamWriter>

namespace brixo::Doc {

void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment)
{
    if (fragment.isEmpty())
        return;
    // Empty character data closes an open start tag without adding text.
    writer.writeCharacters(QString());
    if (QIODevice *device = writer.device())
        device->write(fragment);
}

} // namespace brixo::Doc
