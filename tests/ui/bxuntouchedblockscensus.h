#pragma once

// The blocks of a part as its bytes stand: the elements directly inside a
// container element (a section's paragraphs, a body's paragraphs and
// tables), each from its '<' to its last '>', so that an edited save can be
// compared with its source block by block.

#include <QByteArray>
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
// sets anew: HWPX content.hpf's ModifiedDate.
inline QByteArray withoutModifiedDate(const QByteArray &part)
{
    static const QRegularExpression date(QStringLiteral("(<opf:meta\\b[^>]*\\bname=\"ModifiedDate\"[^>]*>)[^<]*(</opf:meta>)"));
    return QString::fromUtf8(part).replace(date, QStringLiteral("\\1\\2")).toUtf8();
}

// What differs between the blocks of a source part and those of its save
// with one block typed into: empty when every block but one stands as read,
// in order (the vertical places of lines aside), and that one holds
// `typed`; a description of the first difference otherwise. `compared` grows by the blocks found as read.
// An HWPX paragraph without the vertical places of its lines: a save drops
// them from the paragraphs below an edit that moved lines, where they no
// longer hold (the reader lays those lines out again).
inline QByteArray withoutVerticalPlaces(const QByteArray &block)
{
    static const QRegularExpression place(QStringLiteral(" vertpos=\"[^\"]*\""));
    return QString::fromUtf8(block).remove(place).toUtf8();
}

inline QString untouchedBlocksProblem(QList<QByteArray> source, QList<QByteArray> saved, const QByteArray &typed,
                                      int *compared)
{
    for (QList<QByteArray> *blocks : {&source, &saved}) {
        for (QByteArray &block : *blocks)
            block = withoutVerticalPlaces(block);
    }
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
            .arg(QString::fromUtf8(source.at(front).left(300)), QString::fromUtf8(saved.at(front).left(300)));
    if (!saved.at(front).contains(typed))
        return QStringLiteral("block %1, typed into, lacks the typed word").arg(front);
    return {};
}

} // namespace BxUntouchedBlocksCensus
