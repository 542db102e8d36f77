#pragma once

// HWPX: a section saved after one edit of the user's (a word made bold, a
// paragraph aligned or given a style, a table row or column added, cells
// merged, a table, picture, note or break put in, a paragraph or picture
// deleted) compared with its source block by block, and the one table the
// edit reshaped cell by cell: the blocks before and after the edit stand as
// read, in order, and so does every cell the edit did not reach, its place
// in the grid aside.

#include "bxuntouchedblockscensus.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace BxHwpxUserEditsCensus {

// Where two lists of blocks part: the blocks alike from the front and from
// the back, and the blocks between them in each.
struct Parting
{
    qsizetype front = 0;
    qsizetype back = 0;
    qsizetype sourceBetween = 0;
    qsizetype savedBetween = 0;
};

inline Parting parting(const QList<QByteArray> &source, const QList<QByteArray> &saved)
{
    Parting p;
    while (p.front < source.size() && p.front < saved.size() && source.at(p.front) == saved.at(p.front))
        ++p.front;
    while (p.back < source.size() - p.front && p.back < saved.size() - p.front
           && source.at(source.size() - 1 - p.back) == saved.at(saved.size() - 1 - p.back))
        ++p.back;
    p.sourceBetween = source.size() - p.front - p.back;
    p.savedBetween = saved.size() - p.front - p.back;
    return p;
}

// The blocks of a section with the vertical places of their lines left
// out, which a save drops below an edit that moved lines.
inline QList<QByteArray> sectionBlocks(const QByteArray &part)
{
    QList<QByteArray> blocks = BxUntouchedBlocksCensus::childElements(part, "hs:sec");
    for (QByteArray &block : blocks)
        block = BxUntouchedBlocksCensus::withoutVerticalPlaces(block);
    return blocks;
}

// The cells of the first table of an element, each without its place in
// the grid (hp:cellAddr), in order.
inline QList<QByteArray> tableCells(const QByteArray &element)
{
    static const QRegularExpression address(QStringLiteral("<hp:cellAddr\\b[^>]*/>"));
    QList<QByteArray> cells;
    for (const QByteArray &child : BxUntouchedBlocksCensus::childElements(element, "hp:tbl")) {
        if (BxUntouchedBlocksCensus::elementName(child) != "hp:tr")
            continue;
        for (const QByteArray &cell : BxUntouchedBlocksCensus::childElements(child, "hp:tr"))
            cells.append(QString::fromUtf8(cell).remove(address).toUtf8());
    }
    return cells;
}

// How many cells of the source's table the saved one lacks as read (the
// first of them in `first`); -1 when either holds no table.
inline int cellsNotAsRead(const QByteArray &source, const QByteArray &saved, int *compared, QByteArray *first)
{
    const QList<QByteArray> read = tableCells(source);
    QList<QByteArray> written = tableCells(saved);
    if (read.isEmpty() || written.isEmpty())
        return -1;
    int missing = 0;
    for (const QByteArray &cell : read) {
        const qsizetype at = written.indexOf(cell);
        if (at < 0) {
            if (missing == 0)
                *first = cell;
            ++missing;
            continue;
        }
        written.removeAt(at);
        ++*compared;
    }
    return missing;
}

// What `pattern` matches in a part, in order.
inline QList<QByteArray> matchesOf(const QByteArray &part, const QRegularExpression &pattern)
{
    QList<QByteArray> found;
    const QString text = QString::fromUtf8(part);
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0).toUtf8());
    return found;
}

// The value of an attribute of an element's start tag; empty when it has
// none.
inline QByteArray startAttribute(const QByteArray &element, const QByteArray &name)
{
    const QByteArray tag = BxUntouchedBlocksCensus::startTag(element);
    const QRegularExpression attribute(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QString::fromUtf8(name)));
    return attribute.match(QString::fromUtf8(tag)).captured(1).toUtf8();
}

// The element with an attribute of its start tag left out.
inline QByteArray withoutStartAttribute(const QByteArray &element, const QByteArray &name)
{
    const QByteArray tag = BxUntouchedBlocksCensus::startTag(element);
    const QRegularExpression attribute(QStringLiteral("\\s%1=\"[^\"]*\"").arg(QString::fromUtf8(name)));
    return QString::fromUtf8(tag).remove(attribute).toUtf8() + element.mid(tag.size());
}

// The start tags of the paragraphs an element holds, itself first, in
// order.
inline QList<QByteArray> paragraphTags(const QByteArray &element)
{
    static const QRegularExpression paragraph(QStringLiteral("<hp:p\\b[^>]*>"));
    return matchesOf(element, paragraph);
}

// The element with the values of an attribute left out wherever it
// stands.
inline QByteArray withoutAttributeValues(const QByteArray &element, const QByteArray &name)
{
    const QRegularExpression attribute(QStringLiteral("(\\s%1=\")[^\"]*\"").arg(QString::fromUtf8(name)));
    return QString::fromUtf8(element).replace(attribute, QStringLiteral("\\1\"")).toUtf8();
}

// The start tag of the head part's style whose attribute `key` is `value`
// (its id, its name); empty when it has none.
inline QByteArray styleTag(const QByteArray &head, const QByteArray &key, const QByteArray &value)
{
    static const QRegularExpression style(QStringLiteral("<hh:style\\b[^>]*>"));
    for (const QByteArray &tag : matchesOf(head, style)) {
        if (startAttribute(tag, key) == value)
            return tag;
    }
    return {};
}

// The items of a package description (content.hpf's manifest entries and
// spine references) in order.
inline QList<QByteArray> manifestEntries(const QByteArray &hpf)
{
    static const QRegularExpression entry(QStringLiteral("<opf:(?:item|itemref)\\b[^>]*>"));
    return matchesOf(hpf, entry);
}

// Whether every entry of the source's description stands in the saved one,
// in the source's order, with nothing but new entries between them.
inline bool keepsEntriesInOrder(const QList<QByteArray> &source, const QList<QByteArray> &saved)
{
    qsizetype at = 0;
    for (const QByteArray &entry : source) {
        at = saved.indexOf(entry, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace BxHwpxUserEditsCensus
