/*
 * Pairs what two sequences share at both ends first, so that the costly table covers just the
 * stretch between them. matchInOrder fills that table from its far corner and then walks it from
 * the front to read off the pairs, while commonEnds does the end trimming alone, on text.
 */
#include "package/bxinordermatch.h"

#include <algorithm>
#include <vector>

namespace brixo::Doc {

QList<int> matchInOrder(qsizetype n, qsizetype m, const std::function<bool(qsizetype, qsizetype)> &same,
                        qint64 maxCells)
{
    QList<int> match(n, -1);
    qsizetype head = 0;
    while (head < n && head < m && same(head, head)) {
        match[head] = int(head);
        ++head;
    }
    qsizetype tail = 0;
    // The tail stops where the head ended, so no item is paired twice: "aa" against "aaa" gives a
    // head of 2 and no tail.
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) {
        match[n - 1 - tail] = int(m - 1 - tail);
        ++tail;
    }
    const qsizetype rows = n - head - tail;
    const qsizetype columns = m - head - tail;
    if (rows <= 0 || columns <= 0 || qint64(rows + 1) * qint64(columns + 1) > maxCells)
        return match;
    // A cell holds the longest run from items i and j onward; the extra last row and column stay
    // 0, so i + 1 and j + 1 need no bounds check.
    std::vector<int> length(size_t((rows + 1) * (columns + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return length[size_t(i * (columns + 1) + j)]; };
    for (qsizetype i = rows - 1; i >= 0; --i) {
        for (qsizetype j = columns - 1; j >= 0; --j)
            at(i, j) = same(head + i, head + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < rows && j < columns) {
        if (same(head + i, head + j)) {
            match[head + i] = int(head + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

BxCommonEnds commonEnds(QStringView was, QStringView now)
{
    BxCommonEnds ends;
    while (ends.head < was.size() && ends.head < now.size() && was.at(ends.head) == now.at(ends.head))
        ++ends.head;
    while (ends.tail < was.size() - ends.head && ends.tail < now.size() - ends.head
           && was.at(was.size() - 1 - ends.tail) == now.at(now.size() - 1 - ends.tail))
        ++ends.tail;
    return ends;
}

} // namespace brixo::Doc
