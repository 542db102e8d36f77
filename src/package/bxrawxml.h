#pragma once

#include <QByteArray>

QT_BEGIN_NAMESPACE
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace brixo::Doc {

// Writes an XML fragment (UTF-8) byte for byte into the writer's device,
// past its escaping and automatic formatting. A start tag that is still open
// is completed first. Nothing happens for empty bytes. Writers that carry
// kept markup of a source package back into their own parts use it.
void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment);

} // namespace brixo::Doc
