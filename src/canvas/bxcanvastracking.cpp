/*
 * Records typing and deleting as tracked changes in the text's character formats. Inserted text
 * gets change kind 1 with an author and a time stamp. Deleted text stays in place and gets kind 2,
 * unless the whole selection already has kind 1, when it is really removed. Both kinds of mark
 * raise hasTrackedChangeMarks, and the author's name is read from the change manager by property.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxtrackchangesmanager.h"
#include "text/bxinlineshapes_p.h"

#include <QTextBlock>

namespace brixo::Pennix {

using Doc::BxProperty;

bool BxExtendedCanvasPrivate::isTracking() const
{
    auto *manager = qobject_cast<Doc::BxTrackChangesManager *>(trackChangesManager.data());
    if (manager)
        return manager->trackingEnabled();
    // A manager of another kind still answers through its property.
    return trackChangesManager && trackChangesManager->property("trackingEnabled").toBool();
}

QString BxExtendedCanvasPrivate::currentAuthorName() const
{
    const QString author =
        trackChangesManager ? trackChangesManager->property("currentAuthor").toString() : QString();
    return author.isEmpty() ? QStringLiteral("Unknown") : author;
}

QTextCharFormat BxExtendedCanvasPrivate::effectiveCharFormat() const
{
    if (!document || cursor.isNull())
        return {};
    if (!cursor.hasSelection())
        return cursor.charFormat();
    // A cursor's charFormat() is that of the character before it, so the probe stands one past the
    // selection's start: for a selection from 4 to 9 it sits at 5 and reads character 4.
    QTextCursor first(document);
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void BxExtendedCanvasPrivate::markTrackedInsertion(int from, int to)
{
    if (!document || from >= to)
        return;
    QTextCursor c(document);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat mark;
    mark.setProperty(BxProperty::HwpxTrackChangeType, 1);
    mark.setProperty(BxProperty::HwpxTrackChangeAuthor, currentAuthorName());
    mark.setProperty(BxProperty::BxTrackChangeDate, brixo::Doc::trackedChangeStampNow());
    c.mergeCharFormat(mark);
    hasTrackedChangeMarks = true;
}

// Merges the change mark over the paragraph's text.
static void markBlockText(const QTextBlock &block, const QTextCharFormat &mark)
{
    if (block.length() <= 1)
        return;
    QTextCursor c(block);
    c.setPosition(block.position());
    // A block's length counts its closing separator: a paragraph "abc" has length 4, and the
    // selection covers its 3 letters.
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(mark);
}

void BxExtendedCanvasPrivate::deleteSelectionTracked(bool caretToEnd)
{
    if (!document || cursor.isNull() || !cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // One character of another kind ends the scan, and the whole selection is then marked as
    // deleted, its inserted parts included.
    bool allInserted = true;
    for (int p = start; p < end && allInserted; ++p)
        allInserted = q->charChangeTypeAt(p) == 1;
    if (allInserted) {
        // The author's own unconfirmed insertion simply goes away, the
        // captions of its shapes with it, and so do the notes of the
        // references it held; the notes no reference referred to stay.
        const QStringList noteKinds = noteStylesInRange(start, end);
        // Read while the references are still in the text; after the removal their notes would
        // look unreferenced too.
        const QHash<QString, QSet<QString>> strays = unreferencedNoteLabels(noteKinds);
        cursor.beginEditBlock();
        Doc::removeSelectionWithShapeCaptions(cursor);
        renumberNoteStyles(noteKinds, strays);
        cursor.endEditBlock();
        return;
    }
    QTextCharFormat mark;
    mark.setProperty(BxProperty::HwpxTrackChangeType, 2);
    mark.setProperty(BxProperty::HwpxTrackChangeAuthor, currentAuthorName());
    mark.setProperty(BxProperty::BxTrackChangeDate, brixo::Doc::trackedChangeStampNow());
    // A shape's caption belongs to it: deleted with the shape, it is part of
    // the same change.
    const QList<QTextBlock> captions = Doc::shapeCaptionBlocks(document, start, end);
    cursor.beginEditBlock();
    cursor.mergeCharFormat(mark);
    for (const QTextBlock &caption : captions)
        markBlockText(caption, mark);
    cursor.endEditBlock();
    // The marked text is still there, so the caret is moved past it or before it, which also drops
    // the selection.
    cursor.setPosition(caretToEnd ? end : start);
    hasTrackedChangeMarks = true;
}

bool BxExtendedCanvasPrivate::isNoteReferenceFormat(const QTextCharFormat &format)
{
    const QString href = format.anchorHref();
    return href.startsWith(QLatin1String("#fn-")) || href.startsWith(QLatin1String("#en-"));
}

} // namespace brixo::Pennix
