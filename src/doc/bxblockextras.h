#pragma once

#include "doc/bxboxed.h"
#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"
#include "doc/bxrun.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace brixo::Doc {

// The fields of a block that few blocks set: kept markup, the paragraph an
// object stood in and the column change a block starts. A block holds them
// out of line (BxBlock::extras), so that the common block pays one pointer.
struct BxBlockExtras
{
    QByteArray extraXml;
    // The column control that started the column change here as read,
    // written back while the change stands as it gave it.
    QByteArray columnsRawFromHere;
    BxBoxed<BxParaFormat> anchorParaFormat;
    BxBoxed<BxCharFormat> anchorMarkFormat;
    QList<BxRun> anchorRunsBefore;
    QList<BxRun> anchorRunsAfter;
    // The link an object stood in with no words of the link beside it (a
    // linked picture), as one run carrying the link's fields: the object
    // goes back inside that link. Empty when the object stood in none.
    QList<BxRun> anchorLink;
    // The text of the paragraph an object stood among, before and after it
    // as read, so that the object goes back to its place among the words.
    QString anchorTextBefore;
    QString anchorTextAfter;
    BxBoxed<BxCharFormat> anchorLeadFormat;
    // The attributes of the run element the object stood in, as read
    // (BxRunExtras::keptAttributes).
    QString anchorRunAttributes;
    // The sections of an ODF text (text:section) the block stood in as
    // read, outermost first, as kept attributes: each item names where the
    // section starts in content.xml and holds the section's name. The
    // writer of the same format puts the block back inside them.
    QString keptSections;
    // A tracked change of an object that stands among the words as a
    // character, as a run carries one: 1 inserted, 2 deleted (0 none), its
    // author and when it was made (invalid when not known).
    QString changeAuthor;
    QDateTime changeDate;
    int changeType = 0;
    double columnGapFromHere = 0.0;
    int anchorGroup = 0;
    int textAnchor = 0;
    int columnsFromHere = 0;
    bool beforeText = false;

    bool operator==(const BxBlockExtras &other) const;
    bool operator!=(const BxBlockExtras &other) const { return !(*this == other); }
};

} // namespace brixo::Doc
