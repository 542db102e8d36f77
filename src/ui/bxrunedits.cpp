/*
 * Works on one paragraph by offsets into its plain text: a removal is held to the text and passed
 * on to TextEdit, while a cut walks the run list and rebuilds it.
 */
#include "ui/bxrunedits_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <algorithm>

namespace brixo::Ui::RunEdit {

using namespace Doc;

void removeRange(BxParagraph &paragraph, int from, int to)
{
    const int length = int(paragraph.plainText().size());
    from = std::clamp(from, 0, length);
    // Held from below by the clamped `from`, so a reversed range becomes empty.
    to = std::clamp(to, from, length);
    if (to > from)
        TextEdit::removeText(paragraph, from, to - from, -1, false);
}

QList<BxRun> takeRunsFrom(BxParagraph &paragraph, int offset)
{
    QList<BxRun> kept;
    QList<BxRun> after;
    int start = 0;
    for (const BxRun &run : std::as_const(paragraph.runs)) {
        const int end = start + int(run.text.size());
        // A run that ends exactly at the offset stays whole in the paragraph.
        if (end <= offset) {
            kept.append(run);
        } else if (start >= offset) {
            after.append(run);
        } else {
            // With "hello" starting at 3 and offset 5, head keeps "he" and tail takes "llo".
            BxRun head = run;
            head.text = run.text.left(offset - start);
            BxRun tail = run;
            tail.text = run.text.mid(offset - start);
            tail.bookmarkName.clear();
            kept.append(head);
            after.append(tail);
        }
        start = end;
    }
    paragraph.runs = kept;
    return after;
}

} // namespace brixo::Ui::RunEdit
