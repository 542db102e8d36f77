#pragma once

#include <QList>
#include <QStringView>

#include <functional>

namespace brixo::Doc {

// Pairs the items of two sequences that stay in order: the equal items at
// their start and at their end, and between them the longest run of equal
// items, sought only while its table holds no more than `maxCells` cells
// (else nothing between the ends is paired). For each of the `n` items of
// the first sequence, the index of the item of the second (of `m`) it is
// paired with, or -1. `same(i, j)` tells whether item i of the first equals
// item j of the second.
QList<int> matchInOrder(qsizetype n, qsizetype m, const std::function<bool(qsizetype, qsizetype)> &same,
                        qint64 maxCells);

// How many characters `was` and `now` share at their start (`head`) and,
// past that, at their end (`tail`).
struct BxCommonEnds
{
    qsizetype head = 0;
    qsizetype tail = 0;
};
BxCommonEnds commonEnds(QStringView was, QStringView now);

} // namespace brixo::Doc
