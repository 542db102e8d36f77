/*
 * Works on a paragraph's run list by character offset. Each function walks the runs with c and d
 * as the current run's start and end in the joined text. The two that edit move the runs into new
 * lists and assign one back to the paragraph, so references to its runs do not survive the call.
 */
#include "ui/bxparagraphedit.h"

namespace brixo::Ui {

using namespace brixo::Doc;

void removeParagraphText(BxParagraph &paragraph, int start, int end)
{
    start = qMax(0, start);
    if (end <= start)
        return;
    QList<BxRun> kept;
    kept.reserve(paragraph.runs.size());
    int c = 0;
    for (BxRun &run : paragraph.runs) {
        const int length = int(run.text.size());
        const int d = c + length;
        // Both spans are half-open, so a run that only touches the range at either end is kept
        // whole.
        if (length == 0 || d <= start || c >= end) {
            kept.append(std::move(run));
        } else {
            // The part of this run outside [start, end), if any.
            const int cutFrom = qMax(start, c) - c;
            // For a run spanning 4 to 9 and a range of 6 to 20, the cut goes from 2 to 5 within
            // the run and leaves its first two characters.
            const int cutTo = qMin(end, d) - c;
            run.text.remove(cutFrom, cutTo - cutFrom);
            if (!run.text.isEmpty())
                kept.append(std::move(run));
        }
        c = d;
    }
    paragraph.runs = std::move(kept);
}

QList<BxRun> takeRunsFrom(BxParagraph &paragraph, int offset)
{
    QList<BxRun> before;
    QList<BxRun> after;
    int c = 0;
    for (BxRun &run : paragraph.runs) {
        const int length = int(run.text.size());
        const int d = c + length;
        if (d <= offset) {
            before.append(std::move(run));
        } else if (c >= offset) {
            after.append(std::move(run));
        } else {
            BxRun tail = run;
            // The tail is taken before the run is shortened. With offset 7 in a run spanning 5 to
            // 10, it gets the text from index 2 and the run keeps two characters.
            tail.text = run.text.mid(offset - c);
            // A bookmark marks the start of its run: it stays with the first half.
            if (!tail.extras.isNull())
                tail.extras.ref().bookmarkName.clear();
            run.text.truncate(offset - c);
            before.append(std::move(run));
            after.append(std::move(tail));
        }
        c = d;
    }
    paragraph.runs = std::move(before);
    return after;
}

int runIndexAtOffset(const BxParagraph &paragraph, int offset)
{
    if (paragraph.runs.isEmpty())
        return -1;
    int c = 0;
    for (int i = 0; i < paragraph.runs.size(); ++i) {
        const int d = c + int(paragraph.runs.at(i).text.size());
        if (c <= offset && offset <= d)
            return i;
        c = d;
    }
    return 0;
}

} // namespace brixo::Ui
