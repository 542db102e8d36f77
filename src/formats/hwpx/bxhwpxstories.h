#pragma once

// The headers and footers a section's first paragraph carries as controls,
// kept as read where the user left them: the reader notes what they and the
// paragraph itself held, and an edited save that finds the paragraph as read
// but a header changed writes the paragraph from its source markup with only
// the changed header's paragraphs written anew. The comments part is kept
// the same way: as read while the comments and their ranges are.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
struct BxSection;
} // namespace brixo::Doc

namespace brixo::Hwpx {

// The stories a paragraph carries as controls, by the names the writer
// orders them by: "header", "evenHeader", "footer", "evenFooter".
QStringList storyNames();

// The story `name` of `section`; null for a name that is none.
const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> *storyList(const brixo::Doc::BxSection &section,
                                                                  const QString &name);

// The name of the story a header or footer control applied to the pages
// `applyPageType` names is.
QString storyMarkName(bool footer, const QString &applyPageType);

// The digest of the story `name` of `section` as it stands.
QByteArray storyDigest(const brixo::Doc::BxSection &section, const QString &name);

// The digest of the body block at `index` of `section` (the paragraph
// carrying the section's controls) without its stories: what it holds, the
// page setup and what else around it goes into its element.
QByteArray storyHostDigest(const brixo::Doc::BxDocument &document, const brixo::Doc::BxSection &section,
                           int index);

// The key under which the document keeps a digest for `name` ("host" or a
// story name) of the section at `sectionIndex`.
QString storyKey(int sectionIndex, const QString &name);

// Keeps, for each section whose first element carries its controls alone
// in one block, the digests of that block and of its stories as read. The
// reader calls it once the source spans are stamped.
void keepStoriesAsRead(brixo::Doc::BxDocument &document);

// The name of the comments part.
QString commentsPartName();

// The digest of the document's comments, replies and anchors included, and
// of their ranges, as they stand. The reader keeps it under
// commentsPartName() once it has read that part.
QByteArray commentsDigest(const brixo::Doc::BxDocument &document);

// The story controls of a paragraph's markup: for each story name, where
// the content of its subList (its paragraphs) begins and ends; empty when
// the markup cannot be followed or holds a story twice.
QHash<QString, std::pair<qsizetype, qsizetype>> storyContents(const QString &markup);

} // namespace brixo::Hwpx
