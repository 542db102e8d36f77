#pragma once

// HWPX: the paragraphs of the cells of the tables an element holds (not
// those of tables nested in them), and the element without them, so that a
// save with one cell typed into can be compared with its source cell
// paragraph by cell paragraph, the table's own markup as a whole.

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <utility>

namespace BxHwpxCellsCensus {

struct Cells
{
    QList<QByteArray> paragraphs; // the cells' paragraphs, in order
    QByteArray shell;             // the element with each of them as "<cell paragraph/>"
    bool ok = false;
};

// The cells' paragraphs of the tables of an element's markup.
inline Cells cellParagraphs(const QByteArray &element)
{
    Cells cells;
    QByteArrayList open; // the names of the open elements
    int lists = 0;       // how many of them are lists
    QList<std::pair<qsizetype, qsizetype>> places;
    qsizetype paragraphStart = -1;
    qsizetype at = 0;
    while (at < element.size()) {
        const qsizetype start = element.indexOf('<', at);
        if (start < 0)
            break;
        if (element.mid(start, 4) == "<!--") {
            const qsizetype end = element.indexOf("-->", start);
            if (end < 0)
                return {};
            at = end + 3;
            continue;
        }
        qsizetype end = start + 1;
        char quote = 0;
        while (end < element.size() && (quote || element.at(end) != '>')) {
            const char c = element.at(end);
            if (quote && c == quote)
                quote = 0;
            else if (!quote && (c == '"' || c == '\''))
                quote = c;
            ++end;
        }
        if (end >= element.size())
            return {};
        at = end + 1;
        if (element.at(start + 1) == '?' || element.at(start + 1) == '!')
            continue;
        if (element.at(start + 1) == '/') {
            if (open.isEmpty())
                return {};
            const QByteArray name = open.takeLast();
            if (name == "hp:subList")
                --lists;
            if (name == "hp:p" && paragraphStart >= 0 && lists == 1 && open.size() >= 2
                && open.at(open.size() - 1) == "hp:subList" && open.at(open.size() - 2) == "hp:tc") {
                places.append({paragraphStart, at});
                paragraphStart = -1;
            }
            continue;
        }
        qsizetype nameEnd = start + 1;
        while (nameEnd < end && !QByteArrayView(" \t\r\n/>").contains(element.at(nameEnd)))
            ++nameEnd;
        const QByteArray name = element.mid(start + 1, nameEnd - start - 1);
        const bool empty = element.at(end - 1) == '/';
        const bool cellParagraph = name == "hp:p" && lists == 1 && open.size() >= 2
                                   && open.at(open.size() - 1) == "hp:subList" && open.at(open.size() - 2) == "hp:tc";
        if (cellParagraph && empty)
            places.append({start, at});
        if (empty)
            continue;
        if (cellParagraph)
            paragraphStart = start;
        if (name == "hp:subList")
            ++lists;
        open.append(name);
    }
    if (!open.isEmpty())
        return {};
    qsizetype from = 0;
    for (const auto &[begin, finish] : places) {
        cells.paragraphs.append(element.mid(begin, finish - begin));
        cells.shell += element.mid(from, begin - from) + "<cell paragraph/>";
        from = finish;
    }
    cells.shell += element.mid(from);
    cells.ok = true;
    return cells;
}

// What differs between an element holding tables and its save with one
// cell paragraph typed into: empty when the element's markup beside its
// cells' paragraphs is as read and every cell paragraph but one, which holds
// `typed`, stands as read; a description of the first difference otherwise.
// `compared` grows by the cell paragraphs found as read.
inline QString oneCellTypedInto(const QByteArray &source, const QByteArray &saved, const QByteArray &typed,
                                int *compared)
{
    const Cells read = cellParagraphs(source);
    const Cells written = cellParagraphs(saved);
    if (!read.ok || !written.ok)
        return QStringLiteral("the element's markup cannot be followed");
    if (read.paragraphs.isEmpty())
        return QStringLiteral("the element holds no cell paragraph");
    if (read.shell != written.shell) {
        qsizetype at = 0;
        while (at < read.shell.size() && at < written.shell.size() && read.shell.at(at) == written.shell.at(at))
            ++at;
        return QStringLiteral("the table's own markup is not as read at %1: %2\nsaved: %3")
            .arg(at)
            .arg(QString::fromUtf8(read.shell.mid(qMax<qsizetype>(0, at - 120), 300)),
                 QString::fromUtf8(written.shell.mid(qMax<qsizetype>(0, at - 120), 300)));
    }
    int typedInto = -1;
    for (qsizetype i = 0; i < read.paragraphs.size(); ++i) {
        if (read.paragraphs.at(i) == written.paragraphs.at(i)) {
            ++*compared;
            continue;
        }
        if (typedInto >= 0 || !written.paragraphs.at(i).contains(typed))
            return QStringLiteral("cell paragraph %1 of %2 is not as read: %3\nsaved: %4")
                .arg(i)
                .arg(read.paragraphs.size())
                .arg(QString::fromUtf8(read.paragraphs.at(i).left(400)),
                     QString::fromUtf8(written.paragraphs.at(i).left(400)));
        typedInto = int(i);
    }
    return typedInto < 0 ? QStringLiteral("no cell paragraph holds the typed word") : QString();
}

} // namespace BxHwpxCellsCensus
