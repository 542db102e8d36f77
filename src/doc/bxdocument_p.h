#pragma once

#include "doc/bxcommentmanager.h"
#include "doc/bxcommentrange.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxfileformat.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "doc/bxtrackchangesmanager.h"
#include "doc/bxpackedpart.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace brixo::Doc {

// Everything a document owns. Members are destroyed in reverse order, so
// the managers go first and the source format last.
class BxDocumentPrivate
{
public:
    BxDocumentPrivate();

    int sourceFormat = Unknown;
    bool modified = false;
    QString filePath;
    BxDocumentMetadata metadata;
    QHash<QString, QStringList> fontSubstitutes;
    bool balanceSingleByteDoubleByteWidth = false;
    bool wordDefaultFacesUnstated = false;
    QByteArray stylesAsRead;
    QHash<QString, QByteArray> storiesAsRead;
    BxStyle defaultStyle;
    bool defaultStyleSet = false;
    QList<BxStyle> styles;
    // Where the first style of each name stands in `styles`, so that finding
    // and adding styles by name does not search the list. Marked stale when
    // the list is replaced or handed out for changes, and rebuilt on use.
    mutable QHash<QString, qsizetype> styleIndex;
    mutable bool styleIndexStale = false;
    qsizetype indexOfStyle(const QString &name) const;
    std::vector<BxSection> sections;
    // Packed as the source archive held them; unpacked on request.
    QMap<QString, BxPackedPart> originalParts;
    QHash<QString, int> originalPartFormats; // file-format id of each kept part
    QStringList originalPartOrder;           // entry names as the archive held them
    std::unique_ptr<BxCommentManager> commentManager;
    QList<BxCommentRange> commentRanges;
    std::unique_ptr<BxTrackChangesManager> trackChangesManager;
};

} // namespace brixo::Doc
