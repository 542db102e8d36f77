#pragma once

#include "doc/bxposition.h"
#include "doc/bxrun.h"

#include <QList>
#include <QString>

#include <functional>

namespace brixo::Doc {

class BxBlock;
class BxDocument;
class BxParagraph;

// Walks over the body and run-preserving text edits inside one paragraph,
// shared by the editing services. In the edits every run keeps its format,
// link, bookmark, field and change attributes; only the text moves.
namespace TextEdit {

// The body paragraph at a section and block index, or null.
BxParagraph *paragraphAt(BxDocument *document, int section, int block);

// Visits the body blocks from the section and block of start to those of
// end, in document order, skipping sections that do not exist.
void forEachBlock(const BxDocument *document, const BxPosition &start, const BxPosition &end,
                  const std::function<void(int section, int block, BxBlock *)> &visit);

// Visits every body paragraph of the document, in document order.
void forEachParagraph(const BxDocument &document,
                      const std::function<void(int section, int block,
                                               const BxParagraph &)> &visit);

// The text offset of the run's first character (runs past the end count
// as the end of the text).
int runStart(const BxParagraph &paragraph, int runIndex);

// The paragraph offset of a position: the lengths of the runs before its run
// plus its offset limited to its run; a run index past the last run gives the
// end of the text.
int paragraphOffset(const BxParagraph &paragraph, const BxPosition &position);

// The paragraph offset of a position whose offset may run on past the end
// of its run (a selection made by find names run 0 and an offset into the
// whole text): limited only to the paragraph's text.
int textOffset(const BxParagraph &paragraph, const BxPosition &position);

// A position that addresses the character at a paragraph offset (the end of
// the last run for the end of the text).
BxPosition positionAt(const BxParagraph &paragraph, int section, int block, int offset);

// True when a run means something without text (bookmark, field, form
// field, cross reference, kept markup), so it survives losing its text.
bool carriesMarkers(const BxRun &run);

// Cuts the run holding paragraph offset `offset` in two so that a run starts
// there, and returns that run's index (the run count at the end of the
// text). Both parts keep the run's format and link; a bookmark stays with
// the first part. A field, form field or cross reference is one piece and is
// not cut: its own index is returned.
int splitRunAt(BxParagraph &paragraph, int offset);

// True when the paragraph holds exactly this text from the position on.
bool holdsTextAt(const BxParagraph &paragraph, const BxPosition &position, const QString &text);

// Inserts text into the run that the position names, at its offset (the
// end of the last run when the run does not exist). A paragraph without
// runs gets one run in the default format.
void insertText(BxParagraph &paragraph, const BxPosition &position, const QString &text);

// Removes count characters from paragraph offset from. Runs emptied by the
// removal are dropped unless they carry markers or are keepRun; when every
// run would go and keepOne is set, the first emptied run stays to hold the
// format for the next typing.
void removeText(BxParagraph &paragraph, int from, int count, int keepRun, bool keepOne);

// The runs of the edited paragraph around a text command's last execute, so
// that undo can give back the exact runs as long as nobody else touched the
// paragraph in between.
struct RunSnapshot
{
    bool valid = false;
    QList<BxRun> before;
    QList<BxRun> after;

    // Puts back the runs from before the edit when the paragraph still holds
    // exactly the runs the edit left; false (runs untouched) otherwise.
    bool restore(QList<BxRun> &runs) const;
    // Takes in a later step merged into this one: its end state counts only
    // when it starts from this one's, otherwise the snapshot is dropped.
    void chain(const RunSnapshot &later);
};

} // namespace TextEdit
} // namespace brixo::Doc
