#include "package/bxrawxml.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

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

namespace {

bool fragmentUsesBoundPrefixes(const QByteArray &fragment,
                               const std::function<bool(QStringView)> &bound)
{
    if (fragment.isEmpty())
        return true;
    QByteArray wrapped;
    wrapped.reserve(fragment.size() + 8);
    wrapped.append("<r>").append(fragment).append("</r>");
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    QSet<QString> declared;
    const auto allowed = [&](QStringView qualified) {
        const qsizetype colon = qualified.indexOf(u':');
        if (colon < 0)
            return true;
        const QStringView prefix = qualified.left(colon);
        if (prefix == u"xml" || prefix == u"xmlns" || bound(prefix))
            return true;
        return declared.contains(prefix.toString());
    };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &a : attributes) {
            if (a.qualifiedName().startsWith(u"xmlns:"))
                declared.insert(a.qualifiedName().mid(6).toString());
        }
        if (!allowed(reader.qualifiedName()))
            return false;
        for (const QXmlStreamAttribute &a : attributes) {
            if (!allowed(a.qualifiedName()))
                return false;
        }
    }
    return !reader.hasError();
}

} // namespace

bool isWritableFragment(const QByteArray &fragment, std::initializer_list<QStringView> prefixes)
{
    return fragmentUsesBoundPrefixes(fragment, [&](QStringView prefix) {
        for (const QStringView p : prefixes) {
            if (prefix == p)
                return true;
        }
        return false;
    });
}

bool isWritableFragment(const QByteArray &fragment, const QSet<QString> &prefixes)
{
    return fragmentUsesBoundPrefixes(fragment, [&](QStringView prefix) {
        return prefixes.contains(prefix.toString());
    });
}

} // namespace brixo::Doc
