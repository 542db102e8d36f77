#include "package/bxrawxml.h"

#include "package/bxzip.h"

#include <QFile>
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

QByteArray withSourceProlog(const QByteArray &written, const QByteArray &source)
{
    if (!written.startsWith("<?xml") || !source.startsWith("<?xml"))
        return written;
    const qsizetype writtenEnd = written.indexOf("?>");
    const qsizetype sourceEnd = source.indexOf("?>");
    if (writtenEnd < 0 || sourceEnd < 0)
        return written;
    // Only a declaration that says what the written bytes are (UTF-8).
    const QByteArray declaration = source.left(sourceEnd).toLower();
    if (declaration.contains("encoding") && !declaration.contains("utf-8"))
        return written;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // The declaration and the white space up to the root element.
    qsizetype sourceRoot = sourceEnd + 2;
    while (sourceRoot < source.size() && isSpace(source.at(sourceRoot)))
        ++sourceRoot;
    qsizetype writtenRoot = writtenEnd + 2;
    while (writtenRoot < written.size() && isSpace(written.at(writtenRoot)))
        ++writtenRoot;
    qsizetype sourceTail = source.size();
    while (sourceTail > sourceRoot && isSpace(source.at(sourceTail - 1)))
        --sourceTail;
    qsizetype writtenTail = written.size();
    while (writtenTail > writtenRoot && isSpace(written.at(writtenTail - 1)))
        --writtenTail;
    return source.left(sourceRoot) + written.mid(writtenRoot, writtenTail - writtenRoot)
           + source.mid(sourceTail);
}

bool keepSourceXmlPrologs(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                          QString *error)
{
    for (const QString &name : listFilesRecursive(dir)) {
        const QByteArray source = sourcePart(name);
        if (!source.startsWith("<?xml"))
            continue;
        QFile file(dir + u'/' + name);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read back %1: %2").arg(name, file.errorString());
            return false;
        }
        const QByteArray written = file.readAll();
        file.close();
        const QByteArray adjusted = withSourceProlog(written, source);
        if (adjusted == written)
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(adjusted) != adjusted.size()
            || !file.flush()) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace brixo::Doc
