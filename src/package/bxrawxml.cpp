#include "package/bxrawxml.h"

#include "package/bxzip.h"

#include <QFile>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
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

void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment, const QHash<QString, QString> &inScope)
{
    writeRawXml(writer, withoutDeclarationsInScope(fragment, inScope));
}

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QByteArray withoutDeclarationsInScope(const QByteArray &fragment, const QHash<QString, QString> &inScope)
{
    if (inScope.isEmpty() || !fragment.contains("xmlns"))
        return fragment;
    // The bindings each open element of the fragment makes; an element that
    // makes none has an empty entry.
    QList<QHash<QByteArray, QByteArray>> scopes;
    const auto boundTo = [&](const QByteArray &prefix, bool *bound) {
        for (qsizetype i = scopes.size() - 1; i >= 0; --i) {
            const auto it = scopes.at(i).constFind(prefix);
            if (it != scopes.at(i).cend()) {
                *bound = true;
                return *it;
            }
        }
        const auto it = inScope.constFind(QString::fromUtf8(prefix));
        *bound = it != inScope.cend();
        return *bound ? it->toUtf8() : QByteArray();
    };
    QList<QPair<qsizetype, qsizetype>> dropped; // start, length
    const qsizetype size = fragment.size();
    const auto skipPast = [&](qsizetype from, const char *end) {
        const qsizetype at = fragment.indexOf(end, from);
        return at < 0 ? qsizetype(-1) : at + qsizetype(qstrlen(end));
    };
    qsizetype i = 0;
    while (i < size) {
        if (fragment.at(i) != '<') {
            ++i;
            continue;
        }
        if (QByteArrayView(fragment).sliced(i).startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (QByteArrayView(fragment).sliced(i).startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (i + 1 < size && (fragment.at(i + 1) == '?' || fragment.at(i + 1) == '!')) {
            i = skipPast(i + 2, i + 1 < size && fragment.at(i + 1) == '?' ? "?>" : ">");
        } else if (i + 1 < size && fragment.at(i + 1) == '/') {
            if (!scopes.isEmpty())
                scopes.removeLast();
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: its name, then its attributes up to "/>" or ">".
            qsizetype at = i + 1;
            while (at < size && !isXmlSpace(fragment.at(at)) && fragment.at(at) != '/' && fragment.at(at) != '>')
                ++at;
            QHash<QByteArray, QByteArray> bindings;
            QList<QPair<QByteArray, QPair<qsizetype, qsizetype>>> redundant; // prefix, start, length
            QSet<QByteArray> attributePrefixes;
            bool closed = false;
            while (at < size) {
                const qsizetype attributeStart = at;
                while (at < size && isXmlSpace(fragment.at(at)))
                    ++at;
                if (at >= size)
                    break;
                if (fragment.at(at) == '>') {
                    ++at;
                    break;
                }
                if (QByteArrayView(fragment).sliced(at).startsWith("/>")) {
                    at += 2;
                    closed = true;
                    break;
                }
                const qsizetype nameStart = at;
                while (at < size && fragment.at(at) != '=' && !isXmlSpace(fragment.at(at)) && fragment.at(at) != '>')
                    ++at;
                const QByteArray name = fragment.mid(nameStart, at - nameStart);
                while (at < size && isXmlSpace(fragment.at(at)))
                    ++at;
                if (at >= size || fragment.at(at) != '=')
                    return fragment;
                ++at;
                while (at < size && isXmlSpace(fragment.at(at)))
                    ++at;
                if (at >= size || (fragment.at(at) != '"' && fragment.at(at) != '\''))
                    return fragment;
                const qsizetype valueEnd = fragment.indexOf(fragment.at(at), at + 1);
                if (valueEnd < 0)
                    return fragment;
                const QByteArray value = fragment.mid(at + 1, valueEnd - at - 1);
                at = valueEnd + 1;
                if (name != "xmlns" && !name.startsWith("xmlns:")) {
                    const qsizetype colon = name.indexOf(':');
                    if (colon > 0)
                        attributePrefixes.insert(name.left(colon));
                    continue;
                }
                const QByteArray prefix = name.mid(6);
                bool bound = false;
                const QByteArray current = boundTo(prefix, &bound);
                // A value with a reference in it is compared as it stands.
                if (bound && current == value && !value.contains('&'))
                    redundant.append({prefix, {attributeStart, at - attributeStart}});
                else
                    bindings.insert(prefix, value);
            }
            // Only a declaration the element's attributes use can be one a
            // capture added; any other the file itself made, and it stays.
            for (const auto &[prefix, span] : std::as_const(redundant)) {
                if (attributePrefixes.contains(prefix))
                    dropped.append(span);
            }
            if (at >= size && !fragment.endsWith('>'))
                return fragment;
            if (!closed)
                scopes.append(bindings);
            i = at;
            continue;
        }
        if (i < 0)
            return fragment;
    }
    if (dropped.isEmpty())
        return fragment;
    QByteArray out;
    out.reserve(size);
    qsizetype last = 0;
    for (const auto &[start, length] : std::as_const(dropped)) {
        out.append(fragment.constData() + last, start - last);
        last = start + length;
    }
    out.append(fragment.constData() + last, size - last);
    return out;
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

namespace {

// The root start tag of a part: where it begins and ends, its name and its
// attributes as (name, raw text) in order.
struct RootTag
{
    qsizetype begin = -1;
    qsizetype end = -1; // past '>'
    QByteArray name;
    QList<QPair<QByteArray, QByteArray>> attributes;
    bool empty = false;
};

RootTag rootTag(const QByteArray &xml)
{
    RootTag tag;
    qsizetype i = 0;
    // Past the declaration, comments, processing instructions and a
    // document type.
    while (true) {
        i = xml.indexOf('<', i);
        if (i < 0 || i + 1 >= xml.size())
            return {};
        const char next = xml.at(i + 1);
        if (next != '?' && next != '!')
            break;
        const qsizetype close = xml.indexOf(next == '!' && xml.mid(i, 4) == "<!--" ? "-->" : ">", i);
        if (close < 0)
            return {};
        i = close + 1;
    }
    tag.begin = i;
    qsizetype j = i + 1;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (j < xml.size() && !isSpace(xml.at(j)) && xml.at(j) != '>' && xml.at(j) != '/')
        ++j;
    tag.name = xml.mid(i + 1, j - i - 1);
    while (j < xml.size()) {
        while (j < xml.size() && isSpace(xml.at(j)))
            ++j;
        if (j >= xml.size())
            return {};
        if (xml.at(j) == '>' || (xml.at(j) == '/' && j + 1 < xml.size() && xml.at(j + 1) == '>')) {
            tag.empty = xml.at(j) == '/';
            tag.end = j + (tag.empty ? 2 : 1);
            return tag;
        }
        const qsizetype nameBegin = j;
        while (j < xml.size() && !isSpace(xml.at(j)) && xml.at(j) != '=')
            ++j;
        const QByteArray name = xml.mid(nameBegin, j - nameBegin);
        while (j < xml.size() && isSpace(xml.at(j)))
            ++j;
        if (j >= xml.size() || xml.at(j) != '=')
            return {};
        ++j;
        while (j < xml.size() && isSpace(xml.at(j)))
            ++j;
        if (j >= xml.size() || (xml.at(j) != '"' && xml.at(j) != '\''))
            return {};
        const qsizetype valueEnd = xml.indexOf(xml.at(j), j + 1);
        if (valueEnd < 0 || name.isEmpty())
            return {};
        tag.attributes.append({name, xml.mid(j, valueEnd + 1 - j)});
        j = valueEnd + 1;
    }
    return {};
}

} // namespace

QByteArray withSourceRootOrder(const QByteArray &written, const QByteArray &source)
{
    const RootTag ours = rootTag(written);
    const RootTag theirs = rootTag(source);
    if (ours.end < 0 || theirs.end < 0 || ours.name != theirs.name)
        return written;
    QList<QPair<QByteArray, QByteArray>> ordered;
    for (const auto &attribute : theirs.attributes) {
        for (const auto &own : ours.attributes) {
            if (own.first == attribute.first) {
                ordered.append(own);
                break;
            }
        }
    }
    for (const auto &own : ours.attributes) {
        if (!std::any_of(theirs.attributes.cbegin(), theirs.attributes.cend(),
                         [&own](const auto &attribute) { return attribute.first == own.first; }))
            ordered.append(own);
    }
    if (ordered == ours.attributes)
        return written;
    QByteArray tag = '<' + ours.name;
    for (const auto &attribute : std::as_const(ordered))
        tag += ' ' + attribute.first + '=' + attribute.second;
    tag += ours.empty ? "/>" : ">";
    return written.left(ours.begin) + tag + written.mid(ours.end);
}

bool keepSourceXmlOpenings(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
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
        const QByteArray adjusted = withSourceRootOrder(withSourceProlog(written, source), source);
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
