#pragma once

// The blocks of a part as its bytes stand: the elements directly inside a
// container element (a section's paragraphs, a body's paragraphs and
// tables), each from its '<' to its last '>', so that an edited save can be
// compared with its source block by block.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace BxUntouchedBlocksCensus {

// The child elements of the first element named `container` (a qualified
// name as the part spells it), in order; empty when the part has none or
// its markup cannot be followed.
inline QList<QByteArray> childElements(const QByteArray &part, const QByteArray &container)
{
    QList<QByteArray> children;
    int depth = -1; // the container's depth once met
    int level = 0;
    qsizetype childStart = -1;
    qsizetype at = 0;
    const auto skipTo = [&](const char *end) {
        const qsizetype found = part.indexOf(end, at);
        at = found < 0 ? -1 : found + qsizetype(qstrlen(end));
    };
    while (at >= 0 && at < part.size()) {
        const qsizetype open = part.indexOf('<', at);
        if (open < 0)
            break;
        at = open;
        if (part.mid(open, 4) == "<!--") {
            skipTo("-->");
            continue;
        }
        if (part.mid(open, 9) == "<![CDATA[") {
            skipTo("]]>");
            continue;
        }
        if (part.mid(open, 2) == "<?") {
            skipTo("?>");
            continue;
        }
        if (part.mid(open, 2) == "<!") {
            skipTo(">");
            continue;
        }
        // The tag's end, past quoted values.
        qsizetype end = open + 1;
        char quote = 0;
        while (end < part.size() && (quote || part.at(end) != '>')) {
            const char c = part.at(end);
            if (quote && c == quote)
                quote = 0;
            else if (!quote && (c == '"' || c == '\''))
                quote = c;
            ++end;
        }
        if (end >= part.size())
            return {};
        const bool closing = part.at(open + 1) == '/';
        const bool empty = !closing && part.at(end - 1) == '/';
        at = end + 1;
        if (closing) {
            --level;
            if (depth >= 0 && level == depth + 1 && childStart >= 0) {
                children.append(part.mid(childStart, at - childStart));
                childStart = -1;
            } else if (depth >= 0 && level == depth) {
                return children;
            }
            continue;
        }
        qsizetype nameEnd = open + 1;
        while (nameEnd < end && !QByteArrayView(" \t\r\n/>").contains(part.at(nameEnd)))
            ++nameEnd;
        const QByteArray name = part.mid(open + 1, nameEnd - open - 1);
        if (depth < 0 && name == container && !empty) {
            depth = level;
        } else if (depth >= 0 && level == depth + 1) {
            if (empty)
                children.append(part.mid(open, at - open));
            else
                childStart = open;
        }
        if (!empty)
            ++level;
    }
    return depth >= 0 ? children : QList<QByteArray>();
}

// A package description without the date of the last change, which a save
// sets anew: HWPX content.hpf's ModifiedDate, the DOCX core properties'
// dcterms:modified (which the save adds where the file had none).
inline QByteArray withoutModifiedDate(const QByteArray &part)
{
    static const QRegularExpression date(QStringLiteral("(<opf:meta\\b[^>]*\\bname=\"ModifiedDate\"[^>]*>)[^<]*(</opf:meta>)"));
    static const QRegularExpression modified(
        QStringLiteral("\\s*<((?:dcterms:)?modified)\\b[^>]*>[^<]*</\\1>"));
    return QString::fromUtf8(part).replace(date, QStringLiteral("\\1\\2")).remove(modified).toUtf8();
}

// A part of a Word package in the names of the transitional class, which a
// rewritten strict package (ISO/IEC 29500 strict) speaks: each namespace and
// relationship type "http://purl.oclc.org/ooxml/<area>/<name>" is
// "http://schemas.openxmlformats.org/<area>/2006/<name>", the application
// and custom properties spelt with a hyphen.
inline QByteArray inTransitionalNames(const QByteArray &part)
{
    static const QRegularExpression strict(QStringLiteral("http://purl\\.oclc\\.org/ooxml/([A-Za-z]+)/"));
    static const QRegularExpression properties(
        QStringLiteral("(http://schemas\\.openxmlformats\\.org/officeDocument/2006/(?:relationships/)?)"
                       "(extended|custom)Properties\\b"));
    if (!part.contains("http://purl.oclc.org/ooxml/"))
        return part;
    return QString::fromUtf8(part)
        .replace(strict, QStringLiteral("http://schemas.openxmlformats.org/\\1/2006/"))
        .replace(properties, QStringLiteral("\\1\\2-properties"))
        .toUtf8();
}

// The main part of a Word package: the part the package relationships name
// as the office document, word/document.xml when they name none.
inline QString docxMainPart(const QHash<QString, QByteArray> &parts)
{
    static const QRegularExpression main(
        QStringLiteral("<Relationship\\b[^>]*Type=\"[^\"]*/officeDocument\"[^>]*Target=\"/?([^\"]*)\""));
    const QRegularExpressionMatch match = main.match(QString::fromUtf8(parts.value(QStringLiteral("_rels/.rels"))));
    return match.hasMatch() && parts.contains(match.captured(1)) ? match.captured(1)
                                                                 : QStringLiteral("word/document.xml");
}

// The qualified name a Word main part gives its body element ("w:body").
inline QByteArray docxBodyName(const QByteArray &part)
{
    static const QRegularExpression body(QStringLiteral("<((?:[A-Za-z_][\\w.\\-]*:)?body)[\\s>]"));
    const QRegularExpressionMatch match = body.match(QString::fromUtf8(part));
    return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray("w:body");
}

// An HWPX paragraph without the vertical places of its lines: a save drops
// them from the paragraphs below an edit that moved lines, where they no
// longer hold (the reader lays those lines out again).
inline QByteArray withoutVerticalPlaces(const QByteArray &block)
{
    static const QRegularExpression place(QStringLiteral(" vertpos=\"[^\"]*\""));
    return QString::fromUtf8(block).remove(place).toUtf8();
}

// Whether all blocks but one stand as read, in order, and that one holds
// `typed`: empty when so (`changed` is then its place), a description of the
// first difference otherwise. `compared` grows by the blocks found as read.
inline QString oneBlockTypedInto(const QList<QByteArray> &source, const QList<QByteArray> &saved,
                                 const QByteArray &typed, int *compared, qsizetype *changedAt)
{
    if (source.isEmpty() || source.size() != saved.size())
        return QStringLiteral("%1 blocks read, %2 saved").arg(source.size()).arg(saved.size());
    qsizetype front = 0;
    while (front < source.size() && source.at(front) == saved.at(front))
        ++front;
    qsizetype back = 0;
    while (back < source.size() - front && source.at(source.size() - 1 - back) == saved.at(saved.size() - 1 - back))
        ++back;
    *compared += int(front + back);
    const qsizetype changed = source.size() - front - back;
    if (changed == 0)
        return QStringLiteral("no block holds the typed word");
    if (changed > 1)
        return QStringLiteral("block %1 of %2 is not as read: %3\nsaved: %4")
            .arg(front)
            .arg(source.size())
            .arg(QString::fromUtf8(source.at(front).left(400)), QString::fromUtf8(saved.at(front).left(400)));
    if (!saved.at(front).contains(typed))
        return QStringLiteral("block %1, typed into, lacks the typed word").arg(front);
    *changedAt = front;
    return {};
}

// What differs between the blocks of a source part and those of its save
// with one block typed into: empty when every block but one stands as read,
// in order (the vertical places of lines aside), and that one holds
// `typed`; a description of the first difference otherwise. `compared` grows by the blocks found as read.
inline QString untouchedBlocksProblem(QList<QByteArray> source, QList<QByteArray> saved, const QByteArray &typed,
                                      int *compared)
{
    for (QList<QByteArray> *blocks : {&source, &saved}) {
        for (QByteArray &block : *blocks)
            block = withoutVerticalPlaces(block);
    }
    qsizetype changed = -1;
    return oneBlockTypedInto(source, saved, typed, compared, &changed);
}

// The start tag of an element's markup.
inline QByteArray startTag(const QByteArray &element)
{
    const qsizetype end = element.indexOf('>');
    return end < 0 ? element : element.left(end + 1);
}

// The qualified name of an element's markup.
inline QByteArray elementName(const QByteArray &element)
{
    qsizetype end = 1;
    while (end < element.size() && !QByteArrayView(" \t\r\n/>").contains(element.at(end)))
        ++end;
    return element.mid(1, end - 1);
}

// ODF: the blocks of a text as its bytes stand, and the blocks inside the one
// block typed into where that one holds blocks of its own (a list, its
// items, a section), so that an edit in one list item is seen to leave the
// other items as read. As untouchedBlocksProblem.
inline QString untouchedOdtBlocksProblem(const QList<QByteArray> &source, const QList<QByteArray> &saved,
                                         const QByteArray &typed, int *compared, int depth = 0)
{
    qsizetype front = -1;
    const QString problem = oneBlockTypedInto(source, saved, typed, compared, &front);
    if (!problem.isEmpty())
        return problem;
    const QByteArray &read = source.at(front);
    const QByteArray &written = saved.at(front);
    const QByteArray name = elementName(read);
    static const QList<QByteArray> containers{"text:list", "text:list-item", "text:list-header", "text:section"};
    if (depth < 32 && containers.contains(name) && elementName(written) == name) {
        if (startTag(read) != startTag(written))
            return QStringLiteral("%1 typed into has another start tag: %2\nsaved: %3")
                .arg(QString::fromLatin1(name), QString::fromUtf8(startTag(read)), QString::fromUtf8(startTag(written)));
        const QString inner = untouchedOdtBlocksProblem(childElements(read, name), childElements(written, name), typed,
                                                        compared, depth + 1);
        return inner.isEmpty() ? inner : QString::fromLatin1(name) + QStringLiteral(" typed into: ") + inner;
    }
    return {};
}

// The definitions that are children of the first element `container` of a
// part, by their element name and style:name (or their place among those
// without a name).
inline QHash<QByteArray, QByteArray> definitionsByName(const QByteArray &part, const QByteArray &container)
{
    static const QRegularExpression nameAttribute(QStringLiteral("\\sstyle:name=\"([^\"]*)\""));
    QHash<QByteArray, QByteArray> definitions;
    int unnamed = 0;
    for (const QByteArray &child : childElements(part, container)) {
        const QRegularExpressionMatch name = nameAttribute.match(QString::fromUtf8(startTag(child)));
        const QByteArray key = elementName(child) + ' '
                               + (name.hasMatch() ? name.captured(1).toUtf8() : '#' + QByteArray::number(unnamed++));
        definitions.insert(key, child);
    }
    return definitions;
}

// ODF: the definitions of a content or styles part (font declarations,
// common, automatic and master styles) that the saved part lacks or holds
// otherwise than as read; `compared` grows by those found as read.
inline QStringList changedOdtDefinitions(const QByteArray &source, const QByteArray &saved, const QString &part,
                                         int *compared)
{
    QStringList problems;
    for (const QByteArray container : {QByteArray("office:font-face-decls"), QByteArray("office:styles"),
                                       QByteArray("office:automatic-styles"), QByteArray("office:master-styles")}) {
        const QHash<QByteArray, QByteArray> read = definitionsByName(source, container);
        const QHash<QByteArray, QByteArray> written = definitionsByName(saved, container);
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            if (!written.contains(it.key()))
                problems << QStringLiteral("%1: %2 %3 is missing").arg(part, QString::fromUtf8(container),
                                                                       QString::fromUtf8(it.key()));
            else if (written.value(it.key()) != it.value())
                problems << QStringLiteral("%1: %2 is not as read: %3\nsaved: %4")
                                .arg(part, QString::fromUtf8(it.key()), QString::fromUtf8(it.value().left(400)),
                                     QString::fromUtf8(written.value(it.key()).left(400)));
            else
                ++*compared;
        }
    }
    return problems;
}

// ODF metadata without what a save of an edit sets anew: the date of the
// last change and the counts of the text's words and characters.
inline QByteArray withoutOdtSaveStamp(const QByteArray &meta)
{
    static const QRegularExpression date(QStringLiteral("<dc:date>[^<]*</dc:date>"));
    static const QRegularExpression statistics(QStringLiteral("<meta:document-statistic\\b[^>]*>"));
    return QString::fromUtf8(meta)
        .remove(date)
        .replace(statistics, QStringLiteral("<meta:document-statistic/>"))
        .toUtf8();
}

// A part whose root's start tag is without the namespace declarations that
// `source`'s root does not make: an edit may need a namespace the file did
// not declare (for a style of ours), and nothing else of the root changes.
inline QByteArray withoutAddedNamespaces(const QByteArray &part, const QByteArray &source)
{
    static const QRegularExpression declaration(QStringLiteral("\\sxmlns:[\\w.-]+=\"[^\"]*\""));
    const auto rootTag = [](const QByteArray &xml) {
        qsizetype at = 0;
        while ((at = xml.indexOf('<', at)) >= 0 && at + 1 < xml.size() && (xml.at(at + 1) == '?' || xml.at(at + 1) == '!'))
            ++at;
        const qsizetype end = at < 0 ? -1 : xml.indexOf('>', at);
        return end < 0 ? std::pair<qsizetype, qsizetype>(-1, -1) : std::pair<qsizetype, qsizetype>(at, end + 1);
    };
    const auto [from, to] = rootTag(part);
    const auto [sourceFrom, sourceTo] = rootTag(source);
    if (from < 0 || sourceFrom < 0)
        return part;
    const QString sourceTag = QString::fromUtf8(source.mid(sourceFrom, sourceTo - sourceFrom));
    QString tag = QString::fromUtf8(part.mid(from, to - from));
    QRegularExpressionMatchIterator it = declaration.globalMatch(tag);
    QStringList added;
    while (it.hasNext()) {
        const QString found = it.next().captured(0);
        if (!sourceTag.contains(found))
            added << found;
    }
    for (const QString &found : std::as_const(added))
        tag.remove(found);
    QByteArray out = part;
    out.replace(from, to - from, tag.toUtf8());
    return out;
}

// A content part with the children of its text body and automatic styles
// left out: what stays must stand as read.
inline QByteArray withoutBodyAndAutomaticStyles(const QByteArray &content)
{
    QByteArray out = content;
    for (const QByteArray container : {QByteArray("office:text"), QByteArray("office:automatic-styles")}) {
        const QList<QByteArray> children = childElements(out, container);
        if (children.isEmpty()) {
            // Empty, as <office:automatic-styles/> or with its end tag.
            for (const QByteArray &empty : {'<' + container + "/>", '<' + container + "></" + container + '>'}) {
                const qsizetype at = out.indexOf(empty);
                if (at >= 0) {
                    out.replace(at, empty.size(), '<' + container + "><!--children--></" + container + '>');
                    break;
                }
            }
            continue;
        }
        const qsizetype from = out.indexOf(children.first());
        const qsizetype to = out.lastIndexOf(children.last());
        if (from >= 0 && to >= from)
            out.replace(from, to + children.last().size() - from, "<!--children-->");
    }
    return out;
}

} // namespace BxUntouchedBlocksCensus
