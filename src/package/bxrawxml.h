#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>

QT_BEGIN_NAMESPACE
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace brixo::Doc {

// Writes an XML fragment (UTF-8) byte for byte into the writer's device,
// past its escaping and automatic formatting. A start tag that is still open
// is completed first. Nothing happens for empty bytes. Writers that carry
// kept markup of a source package back into their own parts use it.
void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment);

// Kept markup goes into a part as it stands, so it must be well-formed (as
// element content) and use only the prefixes the part declares: markup that
// another format's reader kept (WordprocessingML inside an HWPX section, or
// HWPX controls inside a Word document) would break the package. True for
// empty bytes and for a fragment whose qualified names use only `prefixes`,
// "xml", "xmlns" and the prefixes the fragment declares itself.
bool isWritableFragment(const QByteArray &fragment, std::initializer_list<QStringView> prefixes);
bool isWritableFragment(const QByteArray &fragment, const QSet<QString> &prefixes);

// `written` with the XML declaration of `source` in place of its own and
// ending in the white space `source` ends in, so that a part written anew
// keeps the opening and the end of the part it replaces. `written` as it
// is when either has no declaration or the source's names an encoding
// other than UTF-8.
QByteArray withSourceProlog(const QByteArray &written, const QByteArray &source);

// Gives every file below `dir` whose part the source package held (as
// `sourcePart` returns it by its name relative to `dir`) the source's XML
// declaration and end, as withSourceProlog does. False, with `error` set,
// when a file cannot be read or written again.
bool keepSourceXmlPrologs(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                          QString *error);

} // namespace brixo::Doc
