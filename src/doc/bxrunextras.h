#pragma once

#include "doc/bxboxed.h"
#include "doc/bxcharformat.h"
#include "doc/bxtabstop.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace brixo::Doc {

// What a run carries besides its text and format: links, bookmarks, form
// fields, field markup, a tracked change and markup kept for a writer. Few
// runs have any of it, so a run keeps this record out of line.
struct BxRunExtras
{
    bool operator==(const BxRunExtras &other) const;
    bool operator!=(const BxRunExtras &other) const { return !(*this == other); }

    QString linkUrl;
    QString linkTooltip;
    QString linkTarget;
    QString linkBookmarkName;
    QString bookmarkName;
    QString formFieldName;
    QByteArray formFieldRaw;
    QByteArray fieldRaw;
    QString crossRefTarget;
    QString fieldInstruction;    // a page-number field's instruction as the file wrote it
    QString changeAuthor;
    QDateTime changeDate;        // when the change was made; invalid when not known
    BxBoxed<BxCharFormat> previousCharFormat;
    QByteArray extraXml;
    int formFieldKind = 0;       // 0 none, 1 text field, 2 check box
    int linkTargetType = 0;      // 4 = bookmark of this document
    int changeType = 0;          // 0 none, 1 inserted, 2 deleted, 3 format changed
    int extraXmlAt = -1;         // -1 = not inside the text
    // Where a reader cut one run element of the file into several runs: 1
    // for a run that goes on in the element of the run before it (with the
    // objects between them), 2 for a run whose element opened with the
    // objects before its text. A writer puts such runs back into one element
    // while their formats agree.
    int sharedElement = 0;
    // The run element's own attributes as a Word file wrote them (revision
    // ids and the like, brixo::Doc::keptAttributesText): written back on the
    // run, and on both halves of a run the user typed into.
    QString keptAttributes;
    // Set when the run's tab characters stand at the margin or the indent
    // rather than at the paragraph's tab stops.
    BxPositionalTab positionalTab;
};

} // namespace brixo::Doc
