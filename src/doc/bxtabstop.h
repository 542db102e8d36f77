#pragma once

#include <QChar>
#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// One explicit tab stop of a paragraph.
struct BxTabStop
{
    double position = 0.0;
    int alignment = 0; // 0 left, 1 center, 2 right, 3 decimal
    QChar leader;      // null: no leader
    QString hwpxLeader;

    bool operator==(const BxTabStop &other) const
    {
        return position == other.position && alignment == other.alignment
               && leader == other.leader && hwpxLeader == other.hwpxLeader;
    }
    bool operator!=(const BxTabStop &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxTabStop fromJson(const QJsonObject &obj);
};

QString tabAlignmentName(int alignment);

} // namespace brixo::Doc
