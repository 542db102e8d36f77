#pragma once

#include "doc/bxcharformat.h"
#include "doc/bxrare.h"
#include "doc/bxrunextras.h"
#include "doc/bxshared.h"

#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// A stretch of text with one character format and one set of link, field and
// change attributes. A plain value; its format is shared with the runs that
// use an equal one. Everything else a run may carry sits in one record kept
// out of line, allocated only for the few runs that have any of it: read it
// through `extras->`, change it through `extras.ref()`.
class BxRun
{
public:
    BxRun() = default;

    bool operator==(const BxRun &other) const;
    bool operator!=(const BxRun &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxRun fromJson(const QJsonObject &json);
    // The part of the JSON form that the extras give: nothing for a run
    // without any.
    void writeExtrasJson(QJsonObject &json) const;

    QString text;
    BxShared<BxCharFormat> charFormat;
    BxRare<BxRunExtras> extras;
};

// Paragraphs hold many runs: keep a run at its text, its format and a pointer.
static_assert(sizeof(BxRun) == 40, "BxRun grew; keep rarely set members in BxRunExtras");

} // namespace brixo::Doc
