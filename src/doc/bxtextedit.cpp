/*
 * Walks a document's blocks and edits the text of a paragraph held as a list of runs. A position
 * names a run and an offset inside it, while splitting and removing work on offsets counted from
 * the paragraph's start; helpers convert between the two. Edits keep each run's stored markup at
 * its place in the text. Splitting and removing can renumber runs, so a position taken earlier may
 * have to be worked out again. Snapshots of the run list allow a change to be taken back if the
 * runs still match.
 */
#include "doc/bxtextedit_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"

#include <algorithm>
#include <climits>

namespace brixo::Doc::TextEdit {

// Null stands for no document, no such section or block, or a block of another type. The type
// check is what makes the cast valid.
BxParagraph *paragraphAt(BxDocument *document, int section, int block)
{
    if (!document)
        return nullptr;
    BxSection *s = document->section(section);
    if (!s)
        return nullptr;
    BxBlock *b = s->blockAt(block);
    if (!b || b->type() != BxBlockType::Paragraph)
        return nullptr;
    return static_cast<BxParagraph *>(b);
}

// The range includes the end block, and the run and offset of both positions are ignored. From
// section 0, block 3 to section 2, block 1 it visits section 0 from block 3 on, all of section 1,
// and blocks 0 and 1 of section 2.
void forEachBlock(const BxDocument *document, const BxPosition &start, const BxPosition &end,
                  const std::function<void(int, int, BxBlock *)> &visit)
{
    if (!document)
        return;
    const int lastSection = std::min(end.section, document->sectionCount() - 1);
    for (int s = std::max(0, start.section); s <= lastSection; ++s) {
        const BxSection *section = document->section(s);
        if (!section)
            continue;
        const int first = s == start.section ? std::max(0, start.block) : 0;
        // Fixed before the section is walked: blocks that visit adds beyond it are not reached.
        int last = section->blockCount() - 1;
        if (s == end.section)
            last = std::min(last, end.block);
        for (int b = first; b <= last; ++b) {
            if (BxBlock *block = section->blockAt(b))
                visit(s, b, block);
        }
    }
}

void forEachParagraph(const BxDocument &document,
                      const std::function<void(int, int, const BxParagraph &)> &visit)
{
    // Stands for the document's end, as forEachBlock() cuts it down to the last section.
    const BxPosition end{INT_MAX, INT_MAX, 0, 0};
    forEachBlock(&document, BxPosition(), end, [&](int s, int b, BxBlock *block) {
        if (block->type() == BxBlockType::Paragraph)
            visit(s, b, *static_cast<const BxParagraph *>(block));
    });
}

// An index past the last run gives the length of all the runs together, a negative one gives 0.
int runStart(const BxParagraph &paragraph, int runIndex)
{
    int offset = 0;
    const int count = std::min(runIndex, int(paragraph.runs.size()));
    for (int i = 0; i < count; ++i)
        offset += int(paragraph.runs.at(i).text.size());
    return offset;
}

// The offset is held inside its own run. With runs "abc" and "de", run 0 and offset 5 give 3, the
// end of "abc".
int paragraphOffset(const BxParagraph &paragraph, const BxPosition &position)
{
    const int runCount = int(paragraph.runs.size());
    if (position.run >= runCount)
        return runStart(paragraph, runCount);
    if (position.run < 0)
        return 0;
    const int length = int(paragraph.runs.at(position.run).text.size());
    return runStart(paragraph, position.run) + std::clamp(position.offset, 0, length);
}

// Unlike paragraphOffset(), lets an offset run on into the following runs: with "abc" and "de",
// run 0 and offset 4 give 4. Only the whole text limits it.
int textOffset(const BxParagraph &paragraph, const BxPosition &position)
{
    // Added in 64 bits so that a very large offset cannot overflow before it is clamped.
    const qint64 offset = qint64(runStart(paragraph, std::max(0, position.run))) + position.offset;
    return int(std::clamp<qint64>(offset, 0, paragraph.plainText().size()));
}

BxPosition positionAt(const BxParagraph &paragraph, int section, int block, int offset)
{
    BxPosition position{section, block, 0, 0};
    const int runCount = int(paragraph.runs.size());
    if (runCount == 0)
        return position;
    int start = 0;
    for (int i = 0; i < runCount; ++i) {
        const int length = int(paragraph.runs.at(i).text.size());
        // An offset on a boundary belongs to the later run: with "abc" and "de", 3 gives run 1,
        // offset 0. Empty runs are passed over there, and a negative offset becomes 0.
        if (offset < start + length) {
            position.run = i;
            position.offset = std::max(0, offset - start);
            return position;
        }
        start += length;
    }
    // At or past the end, the position is the end of the last run.
    position.run = runCount - 1;
    position.offset = int(paragraph.runs.last().text.size());
    return position;
}

// Tells removeText() which runs must outlive their text, as dropping them would lose a bookmark,
// field, reference or kept markup.
bool carriesMarkers(const BxRun &run)
{
    return !run.extras->bookmarkName.isEmpty() || !run.extras->fieldRaw.isEmpty() || !run.extras->formFieldRaw.isEmpty()
        || !run.extras->formFieldName.isEmpty() || run.extras->formFieldKind != 0
        || !run.extras->crossRefTarget.isEmpty() || !run.extras->fieldInstruction.isEmpty()
        || !run.extras->extraXml.isEmpty();
}

// Returns the index of the run that starts at the offset, cutting one if needed: "abcdef" at 2
// becomes "ab" and "cdef" and gives 1. A boundary needs no cut, and an offset past the end gives
// the number of runs.
int splitRunAt(BxParagraph &paragraph, int offset)
{
    int start = 0;
    for (int i = 0; i < paragraph.runs.size(); ++i) {
        const int length = int(paragraph.runs.at(i).text.size());
        if (offset <= start)
            return i;
        if (offset < start + length) {
            const BxRun &run = paragraph.runs.at(i);
            // A run that holds a field or reference is not cut. The index of the whole run is
            // returned, so the caller cannot count on that run starting at the offset.
            if (!run.extras->fieldRaw.isEmpty() || !run.extras->formFieldRaw.isEmpty() || !run.extras->formFieldName.isEmpty()
                || run.extras->formFieldKind != 0 || !run.extras->crossRefTarget.isEmpty()
                || !run.extras->fieldInstruction.isEmpty())
                return i;
            const int cut = offset - start;
            // The tail is copied and cut before runs[i] is taken for writing, which may detach the
            // list and leave `run` referring to the old data.
            BxRun tail = run;
            tail.text = run.text.mid(cut);
            BxRun &head = paragraph.runs[i];
            head.text.truncate(cut);
            // A run without extras splits into two without them.
            if (!tail.extras.isNull()) {
                BxRunExtras &tailExtras = tail.extras.ref();
                // The bookmark stays with the head, so its name does not appear twice.
                tailExtras.bookmarkName.clear();
                // Kept markup goes to one half only. With a cut at 2, markup at 5 moves to the
                // tail at 3, while markup at 2 or before stays with the head.
                if (head.extras->extraXmlAt > cut) {
                    tailExtras.extraXmlAt = head.extras->extraXmlAt - cut;
                    BxRunExtras &headExtras = head.extras.ref();
                    headExtras.extraXml.clear();
                    headExtras.extraXmlAt = -1;
                } else {
                    tailExtras.extraXml.clear();
                    tailExtras.extraXmlAt = -1;
                }
            }
            paragraph.runs.insert(i + 1, tail);
            return i + 1;
        }
        start += length;
    }
    return int(paragraph.runs.size());
}

// An empty text is held at any position. A text that would run past the paragraph's end is not.
bool holdsTextAt(const BxParagraph &paragraph, const BxPosition &position, const QString &text)
{
    const int at = paragraphOffset(paragraph, position);
    const QString whole = paragraph.plainText();
    return at >= 0 && at + text.size() <= whole.size() && whole.mid(at, text.size()) == text;
}

void insertText(BxParagraph &paragraph, const BxPosition &position, const QString &text)
{
    if (text.isEmpty())
        return;
    if (paragraph.runs.isEmpty()) {
        BxRun run;
        run.text = text;
        paragraph.runs.append(run);
        return;
    }
    int index = position.run;
    int offset = position.offset;
    // A run index outside the list means the paragraph's start or its end.
    if (index < 0) {
        index = 0;
        offset = 0;
    } else if (index >= paragraph.runs.size()) {
        index = int(paragraph.runs.size()) - 1;
        offset = int(paragraph.runs.at(index).text.size());
    }
    BxRun &run = paragraph.runs[index];
    offset = std::clamp(offset, 0, int(run.text.size()));
    // The text joins the run the position names, even at a boundary with another. Markup exactly
    // at the offset stays before the new text: inserting 3 characters at 4 moves markup from 6 to
    // 9 but leaves it at 4.
    run.text.insert(offset, text);
    // Kept markup after the insertion point moves along with its text.
    if (run.extras->extraXmlAt > offset)
        run.extras.ref().extraXmlAt += int(text.size());
}

// Removes characters across runs, then drops the runs this emptied, except keepRun and those
// carrying markers. Runs that were empty beforehand are left alone.
void removeText(BxParagraph &paragraph, int from, int count, int keepRun, bool keepOne)
{
    if (count <= 0 || from < 0)
        return;
    const int to = from + count;
    QList<int> emptied;
    int start = 0;
    for (int i = 0; i < paragraph.runs.size(); ++i) {
        BxRun &run = paragraph.runs[i];
        const int length = int(run.text.size());
        const int runEnd = start + length;
        // The part of the range inside this run. For "abc" and "def", removing 2 characters from 2
        // takes the last of the first run and the first of the second.
        const int localFrom = std::max(from, start) - start;
        const int localTo = std::min(to, runEnd) - start;
        if (length > 0 && localFrom < localTo) {
            // Markup behind the removed part moves back and markup inside it falls to its start:
            // removing 2 to 5 turns 7 into 4, and 3 into 2.
            run.text.remove(localFrom, localTo - localFrom);
            if (run.extras->extraXmlAt >= localTo)
                run.extras.ref().extraXmlAt -= localTo - localFrom;
            else if (run.extras->extraXmlAt > localFrom)
                run.extras.ref().extraXmlAt = localFrom;
            if (run.text.isEmpty())
                emptied.append(i);
        }
        // Uses the length before removal, so later runs are still compared in the original
        // offsets.
        start = runEnd;
        if (start >= to)
            break;
    }
    // Runs are dropped only after the walk, so the collected indices stay right.
    QList<int> drop;
    for (int index : emptied) {
        const BxRun &run = paragraph.runs.at(index);
        if (index != keepRun && !carriesMarkers(run))
            drop.append(index);
    }
    // When all runs would go, the first stays, leaving the paragraph a run.
    if (keepOne && !drop.isEmpty() && drop.size() == paragraph.runs.size())
        drop.removeFirst();
    // From the back, so a removal does not shift the indices still to come.
    for (int i = int(drop.size()) - 1; i >= 0; --i)
        paragraph.runs.removeAt(drop.at(i));
}

// Puts the old runs back only if the present ones equal those recorded after the change. Otherwise
// it returns false and leaves them untouched.
bool RunSnapshot::restore(QList<BxRun> &runs) const
{
    if (!valid || runs != after)
        return false;
    runs = before;
    return true;
}

// Joins two changes into one: A to B followed by B to C becomes A to C. If they do not meet, this
// snapshot turns invalid and restore() refuses from then on.
void RunSnapshot::chain(const RunSnapshot &later)
{
    if (valid && later.valid && later.before == after)
        after = later.after;
    else
        valid = false;
}

} // namespace brixo::Doc::TextEdit
