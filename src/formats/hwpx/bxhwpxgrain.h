#pragma once

// The tables and notes a paragraph holds, kept as read where the user typed
// into a cell or a note alone: the reader notes what the paragraph held
// beside its cells' and notes' words, and each note, and an edited save that
// finds that as read writes the paragraph from its source markup with only
// the changed cells' paragraphs and the changed notes written anew.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
class BxDocumentSourceContext;
class BxParagraph;
class BxShape;
struct BxSection;
struct BxSourceSpan;
} // namespace brixo::Doc

namespace brixo::Hwpx {

// The key under which the document keeps the digest of the element `span`
// was read from.
QString grainKey(const brixo::Doc::BxSourceSpan &span);
// The key under which it keeps the digest of the note `reference` ("#fn-N",
// "#en-N") names.
QString grainNoteKey(const QString &reference);
// The digest of a note's paragraphs as they stand.
QByteArray grainNoteDigest(const QList<const brixo::Doc::BxParagraph *> &note);
// The key under which it keeps the digest of the paragraphs of the text box
// of the element `span` was read from.
QString grainBoxKey(const brixo::Doc::BxSourceSpan &span);
// The digest of a text box's paragraphs as they stand.
QByteArray grainBoxDigest(const brixo::Doc::BxShape &box);
// The text box an element's blocks from `index` hold, when they hold one
// and the text box is one of them; null otherwise.
const brixo::Doc::BxShape *grainBox(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                                    size_t index);

// The digest of the element whose blocks start at `index` of `blocks`, its
// tables' cells' content, its text box's paragraphs and its notes aside:
// what it holds, each table's own record and cells, and what around it goes
// into its markup. Empty when the blocks do not start an element or it
// holds no table and no text box and refers to no note.
QByteArray grainDigest(const brixo::Doc::BxDocument &document, const brixo::Doc::BxSection &section,
                       const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, size_t index,
                       const brixo::Doc::BxDocumentSourceContext &documentContext);

// Keeps the digest of every element holding a table, a text box or a note,
// in the body and in cells, and of its text box's paragraphs and of every
// note, as read. The reader calls it once the
// source spans are stamped.
void keepGrainsAsRead(brixo::Doc::BxDocument &document);

// The places of a paragraph's markup that hold paragraphs of its own: the
// content of each cell's list of the tables it holds (not of those nested
// in their cells), of each note's list and of each text box's list, in
// order: where it begins (past the list's start tag) and ends (at its end
// tag). False when the markup cannot be followed or such a list is closed
// empty.
using GrainPlaces = QList<std::pair<qsizetype, qsizetype>>;
bool grainPlaces(const QString &markup, GrainPlaces *cells, GrainPlaces *notes, GrainPlaces *boxes);

} // namespace brixo::Hwpx
