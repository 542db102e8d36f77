#pragma once

#include <QJsonObject>

namespace brixo::Doc {

// A place in the document: section, body block, run within the paragraph and
// character offset within that run. Ordered lexicographically in that order.
struct BxPosition
{
    int section = 0;
    int block = 0;
    int run = 0;
    int offset = 0;

    friend bool operator==(const BxPosition &a, const BxPosition &b)
    {
        return a.section == b.section && a.block == b.block && a.run == b.run
            && a.offset == b.offset;
    }
    friend bool operator!=(const BxPosition &a, const BxPosition &b) { return !(a == b); }
    friend bool operator<(const BxPosition &a, const BxPosition &b)
    {
        if (a.section != b.section)
            return a.section < b.section;
        if (a.block != b.block)
            return a.block < b.block;
        if (a.run != b.run)
            return a.run < b.run;
        return a.offset < b.offset;
    }
    friend bool operator>(const BxPosition &a, const BxPosition &b) { return b < a; }
    friend bool operator<=(const BxPosition &a, const BxPosition &b) { return !(b < a); }
    friend bool operator>=(const BxPosition &a, const BxPosition &b) { return !(a < b); }
};

// All four keys are always written; a missing or non-integral value reads as 0.
QJsonObject positionToJson(const BxPosition &position);
BxPosition positionFromJson(const QJsonObject &object);

} // namespace brixo::Doc
