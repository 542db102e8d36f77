#pragma once

// The headers and footers of a page, as ODF holds them: the children of a
// style:master-page in styles.xml (style:header, style:header-left for left
// pages, style:header-first for the first page, and the footers alike).
// Shared by the reader and the writer, which tell by a digest of the blocks
// read whether the user changed one.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class QXmlStreamReader;

namespace brixo::Doc {
class BxBlock;
struct BxSection;
}

namespace brixo::Odt {

enum class BxOdtStory { Header, HeaderLeft, HeaderFirst, Footer, FooterLeft, FooterFirst };

// In the order a master page holds them.
inline constexpr BxOdtStory kOdtStories[] = {BxOdtStory::Header, BxOdtStory::HeaderLeft, BxOdtStory::HeaderFirst,
                                            BxOdtStory::Footer, BxOdtStory::FooterLeft, BxOdtStory::FooterFirst};

// "header", "header-left"... (in the style namespace).
QString odtStoryElement(BxOdtStory story);
// The story an element of the style namespace names; false for another.
bool odtStoryOf(QStringView element, BxOdtStory *story);
bool isHeaderStory(BxOdtStory story);

// One start element of styles.xml on the way into the story `element`
// ("header", say) of the master page named `master`: at `depth` 0 (outside
// the page) it enters the page, at 1 (inside it) it enters the story or
// skips another. True when the element was taken so; false when it stands
// inside the story (depth 2 and more) and is the caller's to read.
bool stepTowardsOdtStory(QXmlStreamReader &reader, QStringView master, QStringView element, int &depth);

// The section's blocks for the story: the left pages' are the even pages'.
std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &odtStoryBlocks(brixo::Doc::BxSection &section,
                                                                  BxOdtStory story);
const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &odtStoryBlocks(const brixo::Doc::BxSection &section,
                                                                        BxOdtStory story);
// Whether the section's page shows the story: a left or first page's own
// header or footer where the page setup says they differ.
bool odtStoryShown(const brixo::Doc::BxSection &section, BxOdtStory story);
// Whether the section's pages have a header (or footer) at all: a left or
// first page's own needs the page's switched on.
bool odtStoryAreaShown(const brixo::Doc::BxSection &section, bool header);

// The story of the source's master page that a header or footer block
// holding sections was read from, kept with the block's sections (as an
// item "story:header=Standard"), so that the sections are found again
// whatever master page the block is written on.
QString odtStorySourceItem(const QString &masterPage, BxOdtStory story);
// The story the blocks name, by the first block that names one; false
// when none does.
bool odtStorySourceOf(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, QString *masterPage,
                      QString *element);
bool isOdtStorySourceItem(QStringView item);

// The name the document keeps the digest of a master page's story under.
QString odtStoryKey(const QString &masterPage, BxOdtStory story);
QByteArray odtStoryDigest(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);

} // namespace brixo::Odt
