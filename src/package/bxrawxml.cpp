/*
 * Handles XML as text, so that markup can be kept byte for byte where a reader and writer would
 * reword it. readStartTag and rootTag find where a tag and its attributes stand, and the functions
 * that drop or reorder attributes cut and join the bytes around those spans. QXmlStreamReader runs
 * beside them to learn which names and prefixes are in use and whether the text is well formed.
 * keepSourceXmlOpenings applies the prolog, order and namespace steps to files already written
 * below a folder. A function that adjusts bytes gives them back as they were when it cannot make
 * sense of them.
 */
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
#include <optional>

namespace brixo::Doc {

void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment)
{
    // Returning before the next call leaves a start tag open, so the caller can still add
    // attributes after an empty fragment.
    if (fragment.isEmpty())
        return;
    // Empty character data closes an open start tag without adding text.
    writer.writeCharacters(QString());
    // The bytes go past the writer, which learns nothing of them: the fragment has to be balanced,
    // and the prefixes it uses must be bound by it or by the elements around it. A writer set up
    // on a string has no device, and the fragment is then left out.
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

// A start tag as it stands in the text: its name, its attributes (namespace
// declarations included) in order with the quoted value and the span from the
// white space before each to its closing quote, and where the tag ends.
struct StartTag
{
    struct Attribute
    {
        QByteArray name;
        QByteArray quoted; // the value with its quotes
        // In a tag that reads a b="1" c="2" after its '<' at 0, the first attribute spans 2 to 8
        // and the second 8 to 14. Since each span begins with the white space before the name,
        // cutting one out leaves the rest correctly spaced.
        qsizetype start = 0;
        qsizetype end = 0;
    };
    QByteArray name;
    QList<Attribute> attributes;
    qsizetype end = -1; // past its '>'
    bool empty = false; // closed by "/>"
};

// The start tag whose '<' stands at `lt`; nothing when it is not complete
// and well-formed.
std::optional<StartTag> readStartTag(const QByteArray &xml, qsizetype lt)
{
    StartTag tag;
    const qsizetype size = xml.size();
    qsizetype at = lt + 1;
    while (at < size && !isXmlSpace(xml.at(at)) && xml.at(at) != '/' && xml.at(at) != '>')
        ++at;
    tag.name = xml.mid(lt + 1, at - lt - 1);
    while (at < size) {
        const qsizetype attributeStart = at;
        while (at < size && isXmlSpace(xml.at(at)))
            ++at;
        if (at >= size)
            return std::nullopt;
        if (xml.at(at) == '>') {
            tag.end = at + 1;
            return tag;
        }
        if (QByteArrayView(xml).sliced(at).startsWith("/>")) {
            tag.end = at + 2;
            tag.empty = true;
            return tag;
        }
        const qsizetype nameStart = at;
        // The name ends at '=', white space or '>'. The check after it refuses an attribute
        // without a name or without '=', which makes the whole tag unreadable.
        while (at < size && xml.at(at) != '=' && !isXmlSpace(xml.at(at)) && xml.at(at) != '>')
            ++at;
        const QByteArray name = xml.mid(nameStart, at - nameStart);
        while (at < size && isXmlSpace(xml.at(at)))
            ++at;
        if (at >= size || xml.at(at) != '=' || name.isEmpty())
            return std::nullopt;
        ++at;
        while (at < size && isXmlSpace(xml.at(at)))
            ++at;
        if (at >= size || (xml.at(at) != '"' && xml.at(at) != '\''))
            return std::nullopt;
        // Looks for the same quote mark that opened the value, so a '>' or the other kind of quote
        // inside it does not end the tag early.
        const qsizetype valueEnd = xml.indexOf(xml.at(at), at + 1);
        if (valueEnd < 0)
            return std::nullopt;
        tag.attributes.append({name, xml.mid(at, valueEnd + 1 - at), attributeStart, valueEnd + 1});
        at = valueEnd + 1;
    }
    return std::nullopt;
}

} // namespace

// Cuts out a namespace declaration when it repeats a binding already in force and an attribute of
// the same element uses its prefix. The scan goes over the text once, keeps its own stack of open
// elements and collects the spans to cut. Markup it cannot follow gives back the fragment whole,
// without the cuts found so far.
QByteArray withoutDeclarationsInScope(const QByteArray &fragment, const QHash<QString, QString> &inScope)
{
    if (inScope.isEmpty() || !fragment.contains("xmlns"))
        return fragment;
    // The bindings each open element of the fragment makes; an element that
    // makes none has an empty entry.
    QList<QHash<QByteArray, QByteArray>> scopes;
    // Looks from the innermost open element outwards and to inScope last, so that a prefix bound
    // anew inside the fragment hides the outer binding.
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
        // A missing end mark gives -1, which the check at the foot of the loop turns into
        // returning the fragment unchanged.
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
            // An end tag whose start lies outside the fragment finds no entry to take off.
            if (!scopes.isEmpty())
                scopes.removeLast();
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: its declarations and the prefixes its attributes use.
            const std::optional<StartTag> tag = readStartTag(fragment, i);
            if (!tag)
                return fragment;
            QHash<QByteArray, QByteArray> bindings;
            QList<QPair<QByteArray, QPair<qsizetype, qsizetype>>> redundant; // prefix, start, length
            QSet<QByteArray> attributePrefixes;
            for (const StartTag::Attribute &attribute : tag->attributes) {
                const QByteArray &name = attribute.name;
                if (name != "xmlns" && !name.startsWith("xmlns:")) {
                    const qsizetype colon = name.indexOf(':');
                    if (colon > 0)
                        attributePrefixes.insert(name.left(colon));
                    continue;
                }
                // "xmlns:w" gives "w". "xmlns" has only five characters and gives an empty prefix,
                // which stands for the default namespace.
                const QByteArray prefix = name.mid(6);
                const QByteArray value = attribute.quoted.mid(1, attribute.quoted.size() - 2);
                bool bound = false;
                // The element's own bindings are not on the stack yet, so this finds what holds
                // around the element. Only a binding that differs is recorded below; for a
                // repeated one the lookup finds the outer entry anyway.
                const QByteArray current = boundTo(prefix, &bound);
                // A value with a reference in it is compared as it stands.
                if (bound && current == value && !value.contains('&'))
                    redundant.append({prefix, {attribute.start, attribute.end - attribute.start}});
                else
                    bindings.insert(prefix, value);
            }
            // Only a declaration the element's attributes use can be one a
            // capture added; any other the file itself made, and it stays.
            for (const auto &[prefix, span] : std::as_const(redundant)) {
                // Only names with a colon past their first character put a prefix in this set, so
                // it does not hold the empty one and a default namespace declaration stays.
                if (attributePrefixes.contains(prefix))
                    dropped.append(span);
            }
            // An element closed in its own tag has no end tag that would take its entry off again.
            if (!tag->empty)
                scopes.append(bindings);
            i = tag->end;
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
    // The spans were collected in the order of the text and do not overlap, so one pass copies
    // what lies between them.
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
    // The wrapping element gives the reader the single root it needs, so a fragment may consist of
    // several elements or of text alone.
    wrapped.append("<r>").append(fragment).append("</r>");
    QXmlStreamReader reader(wrapped);
    // With namespace processing on, a prefix the fragment does not declare would be an error. With
    // it off, declarations appear among the attributes, and each prefix can be judged by the
    // caller's test instead.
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
        // All declarations of the tag are taken in before any name is checked, since a tag may
        // declare the very prefix that its own name or an earlier attribute uses.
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
    // An error ends the loop as well, so an ill-formed fragment is refused here even if the
    // prefixes seen up to that point were fine.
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

// Puts the source's declaration and the white space around its root in place of the written ones.
// What lies between, from the first to the last character that is not white space, stays as
// written.
QByteArray withSourceProlog(const QByteArray &written, const QByteArray &source)
{
    // A byte order mark before the source's declaration goes with it.
    const qsizetype mark = source.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!written.startsWith("<?xml") || source.mid(mark, 5) != "<?xml")
        return written;
    const qsizetype writtenEnd = written.indexOf("?>");
    const qsizetype sourceEnd = source.indexOf("?>");
    if (writtenEnd < 0 || sourceEnd < 0)
        return written;
    // Only a declaration that says what the written bytes are (UTF-8).
    const QByteArray declaration = source.left(sourceEnd).toLower();
    // A declaration that names no encoding passes, since XML takes such text as UTF-8.
    if (declaration.contains("encoding") && !declaration.contains("utf-8"))
        return written;
    // The declaration and the white space up to the root element.
    qsizetype sourceRoot = sourceEnd + 2;
    // Stops at the first character that is not white space. A comment before the root therefore
    // belongs to the body: the written one stays and the source's is not taken over.
    while (sourceRoot < source.size() && isXmlSpace(source.at(sourceRoot)))
        ++sourceRoot;
    qsizetype writtenRoot = writtenEnd + 2;
    while (writtenRoot < written.size() && isXmlSpace(written.at(writtenRoot)))
        ++writtenRoot;
    qsizetype sourceTail = source.size();
    // The lower bound keeps the tail from reaching back into the prolog when nothing but white
    // space follows the declaration; that white space would otherwise be put in twice.
    while (sourceTail > sourceRoot && isXmlSpace(source.at(sourceTail - 1)))
        --sourceTail;
    qsizetype writtenTail = written.size();
    while (writtenTail > writtenRoot && isXmlSpace(written.at(writtenTail - 1)))
        --writtenTail;
    // If the source ends in a line break after its root and the written part does not, the result
    // gets that line break, and the other way round loses it.
    return source.left(sourceRoot) + written.mid(writtenRoot, writtenTail - writtenRoot)
           + source.mid(sourceTail);
}

namespace {

// Where the root element's start tag of a part begins, and the tag.
std::optional<QPair<qsizetype, StartTag>> rootTag(const QByteArray &xml)
{
    qsizetype i = 0;
    // Past the declaration, comments, processing instructions and a
    // document type.
    while (true) {
        i = xml.indexOf('<', i);
        // At least one character has to follow the '<', as the next step reads it.
        if (i < 0 || i + 1 >= xml.size())
            return std::nullopt;
        const char next = xml.at(i + 1);
        if (next != '?' && next != '!')
            break;
        const qsizetype close = xml.indexOf(next == '!' && xml.mid(i, 4) == "<!--" ? "-->" : ">", i);
        if (close < 0)
            return std::nullopt;
        // After a comment this stands at the second character of its end mark; the search for the
        // next '<' passes over the rest.
        i = close + 1;
    }
    const std::optional<StartTag> tag = readStartTag(xml, i);
    if (!tag)
        return std::nullopt;
    return QPair<qsizetype, StartTag>(i, *tag);
}

} // namespace

// Gives the root's attributes the order they have in the source, with their values as written.
// Attributes the source lacks follow in the order they were written: with a, b, c in the source
// and c, x, a written, the result is a, c, x. Roots of different names are left alone.
QByteArray withSourceRootOrder(const QByteArray &written, const QByteArray &source)
{
    const auto ours = rootTag(written);
    const auto theirs = rootTag(source);
    if (!ours || !theirs || ours->second.name != theirs->second.name)
        return written;
    const QList<StartTag::Attribute> &own = ours->second.attributes;
    const QList<StartTag::Attribute> &read = theirs->second.attributes;
    const auto named = [](const QList<StartTag::Attribute> &attributes, const QByteArray &name) {
        return std::find_if(attributes.cbegin(), attributes.cend(),
                            [&name](const StartTag::Attribute &attribute) { return attribute.name == name; });
    };
    QList<StartTag::Attribute> ordered;
    // Takes over only the position from the source: the entry appended is the written one, and
    // names that were not written are passed over.
    for (const StartTag::Attribute &attribute : read) {
        const auto found = named(own, attribute.name);
        if (found != own.cend())
            ordered.append(*found);
    }
    for (const StartTag::Attribute &attribute : own) {
        if (named(read, attribute.name) == read.cend())
            ordered.append(attribute);
    }
    // Comparing names is enough, since both lists hold the same written attributes. If the order
    // is already right, the tag also keeps its own white space.
    const bool same = std::equal(ordered.cbegin(), ordered.cend(), own.cbegin(), own.cend(),
                                 [](const auto &a, const auto &b) { return a.name == b.name; });
    if (same)
        return written;
    // The new tag has one blank before each attribute, so line breaks inside the written tag do
    // not survive a reordering.
    QByteArray tag = '<' + ours->second.name;
    for (const StartTag::Attribute &attribute : std::as_const(ordered))
        tag += ' ' + attribute.name + '=' + attribute.quoted;
    tag += ours->second.empty ? "/>" : ">";
    return written.left(ours->first) + tag + written.mid(ours->second.end);
}

// Removes the root's prefixed declaration of a namespace when no element or attribute name in the
// part belongs to it. Only names are looked at: a prefix that stands in a value or in text does
// not count as a use.
QByteArray withoutUnusedRootNamespace(const QByteArray &written, const QString &uri)
{
    QXmlStreamReader reader(written);
    QString prefix;
    bool declared = false;
    bool root = true;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root) {
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
                // A default declaration has no prefix and is passed over. If several prefixes are
                // bound to the namespace, the last one is the one to go.
                if (declaration.namespaceUri() == uri && !declaration.prefix().isEmpty()) {
                    prefix = declaration.prefix().toString();
                    declared = true;
                }
            }
            root = false;
        }
        if (reader.namespaceUri() == uri)
            return written;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (attribute.namespaceUri() == uri)
                return written;
        }
    }
    // After an error the rest of the part was not seen and might use the namespace, so nothing is
    // removed.
    if (reader.hasError() || !declared)
        return written;
    const auto tag = rootTag(written);
    if (!tag)
        return written;
    const QByteArray name = "xmlns:" + prefix.toUtf8();
    for (const StartTag::Attribute &attribute : tag->second.attributes) {
        // The quoted value is compared as it stands in the text, so a URI spelled with a character
        // reference does not match and its declaration stays. The span includes the white space
        // before the attribute, which goes with it.
        if (attribute.name == name && attribute.quoted.mid(1, attribute.quoted.size() - 2) == uri.toUtf8())
            return written.left(attribute.start) + written.mid(attribute.end);
    }
    return written;
}

namespace {

// The prefix a qualified name uses; empty for none.
QStringView prefixOf(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.left(colon) : QStringView();
}

constexpr QLatin1StringView kMarkupCompatibility("http://schemas.openxmlformats.org/markup-compatibility/2006");

} // namespace

// Takes from the written root the prefixed declarations that the source's root did not have and
// the part does not use, and shortens the root's Ignorable list by the same rule. Everything has
// to be read before the root can be decided, because a use may stand in the last element.
QByteArray withSourceRootNamespaces(const QByteArray &written, const QByteArray &source)
{
    const auto ours = rootTag(written);
    const auto theirs = rootTag(source);
    if (!ours || !theirs || ours->second.name != theirs->second.name)
        return written;
    // The prefixes the part uses: in the names of its elements and
    // attributes, and in the attributes by which markup compatibility names
    // namespaces a reader must know or may ignore (all but the root's
    // Ignorable, which is what is decided here).
    QSet<QString> used;
    QString ignorablePrefix; // the root's Ignorable, by its prefixed name
    QStringList ignorable;
    QXmlStreamReader reader(written);
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A name without a prefix puts an empty string in the set, which matches no prefixed
        // declaration.
        used.insert(prefixOf(reader.qualifiedName()).toString());
        const bool compatibilityElement = reader.namespaceUri() == kMarkupCompatibility;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            used.insert(prefixOf(attribute.qualifiedName()).toString());
            // A choice's Requires stands without a prefix; Ignorable and the
            // like on other elements in the namespace.
            const bool namesPrefixes = attribute.namespaceUri() == kMarkupCompatibility
                                       || (compatibilityElement && attribute.name() == u"Requires");
            if (!namesPrefixes)
                continue;
            const QStringList names = attribute.value().toString().split(u' ', Qt::SkipEmptyParts);
            if (root && attribute.name() == u"Ignorable") {
                ignorablePrefix = prefixOf(attribute.qualifiedName()).toString();
                ignorable = names;
                used.remove(ignorablePrefix);
                continue;
            }
            for (const QString &name : names) {
                const QStringView prefix = prefixOf(name);
                // An entry may be a bare prefix or a qualified name: "w14" counts as it is,
                // "v2:text" counts as "v2".
                used.insert((prefix.isEmpty() ? QStringView(name) : prefix).toString());
            }
        }
        root = false;
    }
    if (reader.hasError())
        return written;
    // The root as read: its declarations and the prefixes it let a reader ignore.
    QSet<QByteArray> declaredAsRead;
    QSet<QString> ignorableAsRead;
    // The source's Ignorable is looked for under the prefix the written root gives to its own, so
    // the lookup is left out when the written root has none.
    for (const StartTag::Attribute &attribute : theirs->second.attributes) {
        if (attribute.name.startsWith("xmlns:"))
            declaredAsRead.insert(attribute.name.mid(6));
        else if (!ignorablePrefix.isEmpty() && attribute.name == ignorablePrefix.toUtf8() + ":Ignorable")
            for (const QByteArray &name : attribute.quoted.mid(1, attribute.quoted.size() - 2).split(' '))
                ignorableAsRead.insert(QString::fromUtf8(name));
    }
    QStringList keptIgnorable;
    // Written "w14 w15 wp14", with "w14" in the source's list and wp14 used in the part, becomes
    // "w14 wp14". The declaration of w15 then goes too, unless the source's root had it.
    for (const QString &prefix : std::as_const(ignorable)) {
        if (ignorableAsRead.contains(prefix) || used.contains(prefix))
            keptIgnorable.append(prefix);
    }
    // A prefix listed in Ignorable has to be declared, so those that stay in the list count as
    // used even when no name has them.
    for (const QString &prefix : std::as_const(keptIgnorable))
        used.insert(prefix);
    // The attribute that stays needs the declaration of its own prefix as well.
    if (!keptIgnorable.isEmpty())
        used.insert(ignorablePrefix);
    QByteArray tag = '<' + ours->second.name;
    bool changed = false;
    for (const StartTag::Attribute &attribute : ours->second.attributes) {
        QByteArray quoted = attribute.quoted;
        if (attribute.name.startsWith("xmlns:")) {
            const QByteArray prefix = attribute.name.mid(6);
            // Either reason is enough to keep a declaration: one the source's root had stays even
            // if nothing uses it.
            if (!declaredAsRead.contains(prefix) && !used.contains(QString::fromUtf8(prefix))) {
                changed = true;
                continue;
            }
        } else if (!ignorablePrefix.isEmpty() && attribute.name == ignorablePrefix.toUtf8() + ":Ignorable") {
            // With no prefix left the attribute goes altogether instead of staying with an empty
            // value.
            if (keptIgnorable.isEmpty()) {
                changed = true;
                continue;
            }
            if (keptIgnorable != ignorable) {
                // The first and last characters are the quote marks, so the new list keeps the
                // kind of quote that was written.
                quoted = quoted.left(1) + keptIgnorable.join(u' ').toUtf8() + quoted.right(1);
                changed = true;
            }
        }
        // Copies the white space, name and '=' as they stand in the text and puts the value after
        // them, so an attribute that did not change comes out byte for byte.
        tag += written.mid(attribute.start, attribute.end - attribute.start - attribute.quoted.size()) + quoted;
    }
    if (!changed)
        return written;
    tag += ours->second.empty ? "/>" : ">";
    return written.left(ours->first) + tag + written.mid(ours->second.end);
}

// Goes through the files below the folder and rewrites those whose opening can be brought closer
// to the source's. The first failure ends the run with false, and files handled before it keep
// their new content.
bool keepSourceXmlOpenings(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                           QString *error, RootNamespaces rootNamespaces)
{
    for (const QString &name : listFilesRecursive(dir)) {
        const QByteArray source = sourcePart(name);
        const bool markup = name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
                            || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
        const bool declared = source.startsWith("<?xml") || source.startsWith("\xEF\xBB\xBF<?xml");
        // A source without an XML declaration can only matter to the namespace step, so the file
        // is passed over unless that step is asked for, the name is that of a markup part and
        // there are source bytes to compare with.
        if (!declared && (rootNamespaces == RootNamespaces::AsWritten || !markup || source.isEmpty()))
            continue;
        QFile file(dir + u'/' + name);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read back %1: %2").arg(name, file.errorString());
            return false;
        }
        const QByteArray written = file.readAll();
        file.close();
        // The prolog goes first and the root's order second; both return their input when there is
        // nothing to do, which lets the comparison below tell whether a write is needed.
        QByteArray adjusted = declared ? withSourceRootOrder(withSourceProlog(written, source), source) : written;
        // This comes last and so works on the reordered root. Bytes that already equal the
        // source's need no further step.
        if (rootNamespaces == RootNamespaces::AsReadOrUsed && markup && adjusted != source)
            adjusted = withSourceRootNamespaces(adjusted, source);
        if (adjusted == written)
            continue;
        // write() may only fill a buffer, so flush() is called to bring out a failure while the
        // result can still be reported.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(adjusted) != adjusted.size()
            || !file.flush()) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
        file.close();
        // Closing can fail too, so the error state is asked once more before the file counts as
        // written.
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace brixo::Doc
