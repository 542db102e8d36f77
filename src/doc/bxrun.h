#pragma once

#include "doc/bxboxed.h"
#include "doc/bxcharformat.h"
#include "doc/bxrare.h"
#include "doc/bxshared.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// A stretch of text with one character format and one set of link, field and
// change attributes. A plain value; its format is shared with the runs that
// use an equal one, and members few runs set are kept out of line.
class BxRun
{
public:
    BxRun() = default;

    bool operator==(const BxRun &other) const;
    bool operator!=(const BxRun &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxRun fromJson(const QJsonObject &json);

    QString text;
    BxShared<BxCharFormat> charFormat;
    // Links, bookmarks, fields and changes: few runs have any of them.
    BxRare<QString> linkUrl;
    BxRare<QString> linkTooltip;
    BxRare<QString> linkTarget;
    BxRare<QString> linkBookmarkName;
    BxRare<QString> bookmarkName;
    BxRare<QString> formFieldName;
    BxRare<QByteArray> formFieldRaw;
    BxRare<QByteArray> fieldRaw;
    BxRare<QString> crossRefTarget;
    BxRare<QString> changeAuthor;
    QDateTime changeDate;        // when the change was made; invalid when not known
    BxBoxed<BxCharFormat> previousCharFormat;
    BxRare<QByteArray> extraXml;
    int formFieldKind = 0;       // 0 none, 1 text field, 2 check box
    int linkTargetType = 0;      // 4 = bookmark of this document
    int changeType = 0;          // 0 none, 1 inserted, 2 deleted, 3 format changed
    int extraXmlAt = -1;         // -1 = not inside the text
};

} // namespace brixo::Doc
