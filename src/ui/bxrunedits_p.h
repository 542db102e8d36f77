#pragma once

// Text edits inside one paragraph that cut and split runs but keep every
// run's format, link, bookmark, note, field and change attributes.

#include <QList>

namespace brixo::Doc {
class BxParagraph;
class BxRun;
} // namespace brixo::Doc

namespace brixo::Ui::RunEdit {

// Removes the text from offset `from` to `to` (held to the text). Runs
// emptied by the removal go unless they carry a marker.
void removeRange(Doc::BxParagraph &paragraph, int from, int to);

// Cuts the paragraph at a text offset and returns the runs after it; a run
// holding the offset is split in two, the second half without the
// bookmark that starts at the first.
QList<Doc::BxRun> takeRunsFrom(Doc::BxParagraph &paragraph, int offset);

} // namespace brixo::Ui::RunEdit
