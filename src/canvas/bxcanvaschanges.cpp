#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxcharformat.h"
#include "text/bxinlineshapes_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>

namespace brixo::Pennix {

using Doc::BxProperty;

// ---- tracked-change runs -------------------------------------------------------

// The change mark of the character at the position.
static int changeTypeAt(QTextDocument *doc, int position)
{
    QTextCursor c(doc);
    c.setPosition(position + 1);
    return c.charFormat().intProperty(BxProperty::HwpxTrackChangeType);
}

// Merges `change` over the text of the captions of the shapes in [start,
// end) that carries the change of the given type: the shapes' change takes
// their captions along.
static void resolveShapeCaptions(QTextDocument *doc, int start, int end, int type, const QTextCharFormat &change)
{
    for (const QTextBlock &caption : Doc::shapeCaptionBlocks(doc, start, end)) {
        for (auto it = caption.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().intProperty(BxProperty::HwpxTrackChangeType) != type)
                continue;
            QTextCursor c(doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(change);
        }
    }
}

QList<TrackedChangeRun> BxExtendedCanvasPrivate::collectTrackedChangeRuns(QTextDocument *doc)
{
    QList<TrackedChangeRun> runs;
    if (!doc)
        return runs;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The caption of a shape changed with it is part of the shape's change.
        const int shape = Doc::shapeOfCaption(b);
        const int shapeType = shape < 0 ? 0 : changeTypeAt(doc, shape);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const int type = cf.intProperty(BxProperty::HwpxTrackChangeType);
            if (type < 1 || type > 3 || type == shapeType)
                continue;
            // Adjacent fragments of one kind form one run, whoever wrote them.
            if (!runs.isEmpty() && runs.last().type == type && runs.last().end == f.position()) {
                runs.last().end += f.length();
                runs.last().text += f.text();
                continue;
            }
            TrackedChangeRun run;
            run.type = type;
            run.start = f.position();
            run.end = f.position() + f.length();
            run.text = f.text();
            run.author = cf.stringProperty(BxProperty::HwpxTrackChangeAuthor);
            run.previousFormat = cf.stringProperty(BxProperty::BxTrackPrevFormat);
            runs.append(run);
        }
    }
    return runs;
}

QVariantList BxExtendedCanvas::trackedChangeList() const
{
    QVariantList list;
    if (!d->document)
        return list;
    const QList<TrackedChangeRun> runs = BxExtendedCanvasPrivate::collectTrackedChangeRuns(d->document);
    for (int i = 0; i < runs.size(); ++i) {
        const TrackedChangeRun &run = runs.at(i);
        const QString type = run.type == 1   ? QStringLiteral("insert")
                             : run.type == 2 ? QStringLiteral("delete")
                                             : QStringLiteral("format");
        list.append(QVariantMap{{QStringLiteral("index"), i},
                                {QStringLiteral("type"), type},
                                {QStringLiteral("author"),
                                 run.author.isEmpty() ? d->currentAuthorName() : run.author},
                                {QStringLiteral("text"), run.text}});
    }
    return list;
}

int BxExtendedCanvas::trackedChangeIndexAtCursor() const
{
    if (!d->document)
        return -1;
    const QList<TrackedChangeRun> runs = BxExtendedCanvasPrivate::collectTrackedChangeRuns(d->document);
    if (runs.isEmpty())
        return -1;
    const int caret = d->cursor.isNull() ? 0 : d->cursor.position();
    for (int i = 0; i < runs.size(); ++i) {
        if (runs.at(i).start <= caret && caret <= runs.at(i).end)
            return i;
    }
    for (int i = 0; i < runs.size(); ++i) {
        if (runs.at(i).start >= caret)
            return i;
    }
    return 0;
}

// The character format a rejected format change puts back; empty when the
// stored format is missing or unreadable, and then only the mark goes.
static QTextCharFormat previousFormatChange(const QString &json)
{
    QTextCharFormat change;
    if (json.isEmpty())
        return change;
    const QJsonDocument parsed = QJsonDocument::fromJson(json.toUtf8());
    if (!parsed.isObject())
        return change;
    const Doc::BxCharFormat prev = Doc::BxCharFormat::fromJson(parsed.object());
    change.setFontWeight(prev.bold ? 700 : 400);
    change.setFontItalic(prev.italic);
    change.setUnderlineStyle(prev.underline != Doc::UnderlineNone ? QTextCharFormat::SingleUnderline
                                                                  : QTextCharFormat::NoUnderline);
    change.setFontStrikeOut(prev.strikethrough);
    if (!prev.fontFamily.isEmpty())
        change.setFontFamilies(QStringList{prev.fontFamily});
    if (prev.fontSize > 0)
        change.setFontPointSize(prev.fontSize);
    if (prev.color.isValid())
        change.setForeground(prev.color);
    return change;
}

// Each piece of [start, end) whose own recorded format differs from
// `merged` (the one already put back over all of it) takes back its own.
static void takeBackFormatsReplaced(BxExtendedCanvasPrivate *d, int start, int end, const QString &merged)
{
    struct Piece
    {
        int start;
        int end;
        QString previous;
    };
    QList<Piece> pieces;
    for (QTextBlock b = d->document->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = std::max(start, f.position());
            const int to = std::min(end, f.position() + f.length());
            const QString previous = f.charFormat().stringProperty(BxProperty::BxTrackPrevFormat);
            if (from < to && !previous.isEmpty() && previous != merged)
                pieces.append({from, to, previous});
        }
    }
    QTextCursor c(d->document);
    for (const Piece &piece : std::as_const(pieces)) {
        QTextCharFormat change = previousFormatChange(piece.previous);
        d->keepPixelSizeInStep(change);
        c.setPosition(piece.start);
        c.setPosition(piece.end, QTextCursor::KeepAnchor);
        c.mergeCharFormat(change);
    }
}

void BxExtendedCanvas::resolveTrackedChangeAt(int index, bool accept)
{
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return;
    const QList<TrackedChangeRun> runs = BxExtendedCanvasPrivate::collectTrackedChangeRuns(d->document);
    if (index < 0 || index >= runs.size())
        return;
    const TrackedChangeRun &run = runs.at(index);
    d->skipNextRebuild = true;
    const bool remove = (accept && run.type == 2) || (!accept && run.type == 1);
    // Removed text may take note references along; their notes follow.
    const QStringList noteKinds =
        remove ? d->noteStylesInRange(run.start, run.end) : QStringList();
    // The notes no reference referred to before stay.
    const QHash<QString, QSet<QString>> strays = d->unreferencedNoteLabels(noteKinds);
    QTextCursor c(d->document);
    c.beginEditBlock();
    c.setPosition(run.start);
    c.setPosition(run.end, QTextCursor::KeepAnchor);
    if (remove) {
        // A shape's captions go with it.
        Doc::removeSelectionWithShapeCaptions(c);
    } else {
        QTextCharFormat change;
        if (!accept && run.type == 3)
            change = previousFormatChange(run.previousFormat);
        d->keepPixelSizeInStep(change);
        change.setProperty(BxProperty::HwpxTrackChangeType, 0);
        resolveShapeCaptions(d->document, run.start, run.end, run.type, change);
        c.mergeCharFormat(change);
        // A format change over runs of formats of their own takes each back
        // to the format it replaced there, as rejecting them all does.
        if (!accept && run.type == 3)
            takeBackFormatsReplaced(d.get(), run.start, run.end, run.previousFormat);
    }
    d->cleanUpTrackedNoteBlocks(noteKinds, strays);
    c.endEditBlock();
    d->refreshTrackedChangeMarksFlag();
    d->editsFinished(true);
}

// Resolves every mark. Format changes are resolved too, so that no mark is
// left in the text once the view model has resolved all its records: on
// reject they take back the format they replaced.
void BxExtendedCanvasPrivate::resolveAllTrackedChanges(bool accept)
{
    struct Range
    {
        int start;
        int end;
        QTextCharFormat change;
    };
    QList<Range> removals;
    QList<Range> keeps;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const int type = cf.intProperty(BxProperty::HwpxTrackChangeType);
            if (type == 0)
                continue;
            const Range range{f.position(), f.position() + f.length(), {}};
            if ((accept && type == 2) || (!accept && type == 1)) {
                removals.append(range);
                continue;
            }
            Range keep = range;
            if (!accept && type == 3)
                keep.change = previousFormatChange(cf.stringProperty(BxProperty::BxTrackPrevFormat));
            keepPixelSizeInStep(keep.change);
            keep.change.setProperty(BxProperty::HwpxTrackChangeType, 0);
            keeps.append(keep);
        }
    }
    if (removals.isEmpty() && keeps.isEmpty())
        return;
    QTextCursor c(document);
    c.beginEditBlock();
    for (const Range &keep : std::as_const(keeps)) {
        c.setPosition(keep.start);
        c.setPosition(keep.end, QTextCursor::KeepAnchor);
        c.mergeCharFormat(keep.change);
    }
    std::sort(removals.begin(), removals.end(),
              [](const Range &a, const Range &b) { return a.start > b.start; });
    QStringList noteKinds;
    for (const Range &removal : std::as_const(removals)) {
        for (const QString &kind : noteStylesInRange(removal.start, removal.end)) {
            if (!noteKinds.contains(kind))
                noteKinds << kind;
        }
    }
    const QHash<QString, QSet<QString>> strays = unreferencedNoteLabels(noteKinds);
    // Each removal follows the text as the others go; a shape's captions go
    // with it, whether their text was marked or not.
    QList<QTextCursor> going;
    for (const Range &removal : std::as_const(removals)) {
        QTextCursor r(document);
        r.setPosition(removal.start);
        r.setPosition(removal.end, QTextCursor::KeepAnchor);
        going.append(r);
    }
    for (QTextCursor &removal : going)
        Doc::removeSelectionWithShapeCaptions(removal);
    cleanUpTrackedNoteBlocks(noteKinds, strays);
    c.endEditBlock();
}

// Accepts or rejects every tracked change as one edit of the document.
static void resolveAllChangesAsEdit(BxExtendedCanvasPrivate *d, bool accept)
{
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return;
    d->resolveAllTrackedChanges(accept);
    d->refreshTrackedChangeMarksFlag();
    d->skipNextRebuild = true;
    d->editsFinished(true);
}

void BxExtendedCanvas::canvasAcceptAllChanges() { resolveAllChangesAsEdit(d.get(), true); }

void BxExtendedCanvas::canvasRejectAllChanges() { resolveAllChangesAsEdit(d.get(), false); }

// ---- floating objects on the undo stack --------------------------------------------

void BxExtendedCanvasPrivate::resetFloatHistory()
{
    floatHistory.clear();
    floatHistoryIndex = 0;
    floatSnapshotPending = false;
    if (!document)
        return;
    floatHistory.append(document->floats);
    QObject::connect(document, &QTextDocument::undoCommandAdded, q,
                     [this] { onUndoCommandAdded(); });
}

void BxExtendedCanvasPrivate::onUndoCommandAdded()
{
    if (!document)
        return;
    // A new edit ends the way forward to texts stepped back from.
    dropTexts(laterTexts);
    floatSnapshotPending = false;
    if (clearingSpacerMarks && floatHistoryIndex >= 0 && floatHistoryIndex < floatHistory.size()) {
        // The spacer clean-up joins the undo step of the edit before it:
        // still one undo state, so still one snapshot.
        floatHistory[floatHistoryIndex] = document->floats;
        return;
    }
    if (floatHistoryIndex < floatHistory.size() - 1)
        floatHistory.erase(floatHistory.begin() + floatHistoryIndex + 1, floatHistory.end());
    floatHistory.append(document->floats);
    while (floatHistory.size() > kMaxFloatHistory)
        floatHistory.removeFirst();
    floatHistoryIndex = int(floatHistory.size()) - 1;
}

void BxExtendedCanvasPrivate::stepFloatHistory(int step)
{
    // The history is the body's: a header or footer being written keeps its
    // own objects through its undo steps.
    if (!document || storyEdit.story)
        return;
    const int target = floatHistoryIndex + step;
    if (target < 0 || target >= floatHistory.size())
        return;
    floatHistoryIndex = target;
    document->floats = floatHistory.at(target);
    relayoutWholeDocument();
}

void BxExtendedCanvasPrivate::commitFloatEdit(
    const std::function<void(QList<Doc::BxFloatingObject> &)> &mutation)
{
    if (!document)
        return;
    // The undo state before this edit holds the floats as they are now.
    // A second float edit inside the same undo step (an edit group) keeps the
    // snapshot the first one stored.
    if (!floatSnapshotPending && floatHistoryIndex >= 0 && floatHistoryIndex < floatHistory.size())
        floatHistory[floatHistoryIndex] = document->floats;
    floatSnapshotPending = true;
    mutation(document->floats);
    // A real (and otherwise meaningless) text edit puts the float change on
    // the text undo stack; its undo command records the new float list.
    QTextBlockFormat serial;
    serial.setProperty(BxProperty::BxFloatEdit, ++floatEditSerial);
    QTextCursor c(document);
    c.mergeBlockFormat(serial);
    relayoutWholeDocument();
}

void BxExtendedCanvasPrivate::beginDragEdit()
{
    dragEditModified = false;
    if (editBlockOpen || !document || cursor.isNull())
        return;
    openEditBlock();
    editBlockOpen = true;
}

} // namespace brixo::Pennix
