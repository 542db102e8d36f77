#pragma once

#include "doc/bxcharformat.h"
#include "doc/bxposition.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

enum BxTrackedChangeType { TrackedInsert = 0, TrackedDelete = 1, TrackedFormatChange = 2 };

// One recorded insertion, deletion or formatting change. A record is pending
// while neither flag is set; the manager never sets both.
struct BxTrackedChange
{
    QString id;
    int type = TrackedInsert;
    QString author;
    QDateTime timestamp;
    BxPosition start;
    BxPosition end;
    QString oldText;
    QString newText;
    BxCharFormat previousFormat;
    BxCharFormat newFormat;
    bool accepted = false;
    bool rejected = false;

    bool isPending() const { return !accepted && !rejected; }

    // Default values are left out; the time keeps its milliseconds so that a
    // document restored from its JSON keeps the record exactly.
    QJsonObject toJson() const;
    static BxTrackedChange fromJson(const QJsonObject &object);

    bool operator==(const BxTrackedChange &other) const;
    bool operator!=(const BxTrackedChange &other) const { return !(*this == other); }
};

// "insert", "delete" or "formatChange"; any other value gives "insert".
QString trackedChangeTypeName(int type);
// The inverse; an unknown name gives 0 (insert).
int trackedChangeTypeFromName(const QString &name);

// The time stamped on a change made now: UTC to the minute, as the document
// formats record it, so that text typed in one minute stays one run.
QDateTime trackedChangeStampNow();

} // namespace brixo::Doc
