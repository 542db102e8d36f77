// The headers and footers of the pages in styles.xml: each a child of the
// master page its pages use (ODF 1.2, 16.9 to 16.11), which LibreOffice and
// every other ODF program show at the top and bottom of each page.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtstories.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxpagenumberline.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// A story counts as unchanged only when its blocks digest to the value the document recorded for
// it under this source master. An empty master name or a missing record gives false, so callers
// treat a story nothing was recorded for as changed.
bool storyAsRead(const BxDocument &document, const BxBlockList &blocks, const QString &sourceMaster,
                 BxOdtStory story)
{
    if (sourceMaster.isEmpty())
        return false;
    const QByteArray digest = document.storyAsRead(odtStoryKey(sourceMaster, story));
    return !digest.isEmpty() && digest == odtStoryDigest(blocks);
}

} // namespace

// Fills the map that storyBlocks() and storyShown() consult, so it has to run before them and
// before collectSectionMasterPages(), which digests what they return. Entries are keyed by the
// section's address, so the document's sections must stay where they are while the map is in use.
void BxOdtWriterPrivate::collectPageNumberStories(const BxDocument &document)
{
    pageNumberStories.clear();
    for (const BxSection &section : document.sections()) {
        bool top = false;
        auto line = pageNumberControlLine(document, section.pageSetup, &top);
        const BxOdtStory story = top ? BxOdtStory::Header : BxOdtStory::Footer;
        // A section with blocks of its own in that place keeps them; the page number line is made
        // only where the story is empty.
        if (!line || !odtStoryBlocks(section, story).empty())
            continue;
        BxBlockList blocks;
        blocks.push_back(std::move(line));
        pageNumberStories.emplace(&section, std::make_pair(story, std::move(blocks)));
    }
}

// The reference points either into pageNumberStories or into the section, so a later
// collectPageNumberStories() call, which clears the map, leaves the first kind dangling.
const BxBlockList &BxOdtWriterPrivate::storyBlocks(const BxSection &section, BxOdtStory story) const
{
    const auto line = pageNumberStories.find(&section);
    if (line != pageNumberStories.end() && line->second.first == story)
        return line->second.second;
    return odtStoryBlocks(section, story);
}

bool BxOdtWriterPrivate::storyShown(const BxSection &section, BxOdtStory story) const
{
    const auto line = pageNumberStories.find(&section);
    return (line != pageNumberStories.end() && line->second.first == story) || odtStoryShown(section, story);
}

// The plain header and footer are written as soon as any story of their area is shown, even if
// they are not shown themselves. The other stories are written only when they are shown.
bool BxOdtWriterPrivate::storyWritten(const BxSection &section, BxOdtStory story) const
{
    if (story == BxOdtStory::Header || story == BxOdtStory::Footer)
        return storyAreaShown(section, isHeaderStory(story));
    return storyShown(section, story);
}

bool BxOdtWriterPrivate::storyAreaShown(const BxSection &section, bool header) const
{
    for (BxOdtStory story : kOdtStories) {
        if (isHeaderStory(story) == header && storyShown(section, story))
            return true;
    }
    return false;
}

// Gives sectionMasterPages one entry per section, with an empty name where the section goes on
// with the page before it. Sections whose stories digest as A, A, B get "Standard", "" and
// "BX_Section_3". The comparison is with the preceding section alone, so A, B, A makes three
// pages, not two.
void BxOdtWriterPrivate::collectSectionMasterPages(const BxDocument &document)
{
    sectionMasterPages.clear();
    masterPageParagraphs.clear();
    const auto &sections = document.sections();
    QByteArray before;
    for (size_t index = 0; index < sections.size(); ++index) {
        const BxSection &section = sections[index];
        // What the section's pages show above and below the text.
        QByteArray stories;
        // The sign after each digest keeps a story that is shown but empty apart from one that is
        // not shown.
        for (BxOdtStory story : kOdtStories)
            stories += odtStoryDigest(storyBlocks(section, story)) + (storyShown(section, story) ? "+" : "-");
        if (index == 0) {
            sectionMasterPages << QStringLiteral("Standard");
        } else if (stories == before) {
            sectionMasterPages << QString();
        } else {
            const QString name = QStringLiteral("BX_Section_%1").arg(index + 1);
            sectionMasterPages << name;
            // The first block is taken in flow order, which may differ from the order of storage.
            // If it is no paragraph, the page name stays in sectionMasterPages but no paragraph is
            // recorded for it.
            const QList<int> order = section.blockFlowOrder();
            const BxBlock *first = order.isEmpty() ? nullptr : section.blockAt(order.first());
            if (first && first->type() == BxBlockType::Paragraph)
                masterPageParagraphs.insert(static_cast<const BxParagraph *>(first), name);
        }
        before = stories;
    }
}

// Needs collectSectionMasterPages() to have run. A section with an empty entry, or an index out of
// range, gives false, since no master page of its own is written for it.
bool BxOdtWriterPrivate::storyFromDocument(const BxDocument &document, int sectionIndex, BxOdtStory story) const
{
    const QString master = sectionMasterPages.value(sectionIndex);
    const BxSection *section = document.section(sectionIndex);
    return section && !master.isEmpty() && !storyAsRead(document, storyBlocks(*section, story), master, story)
           && storyWritten(*section, story);
}

bool BxOdtWriterPrivate::writesStoriesFromDocument(const BxDocument &document) const
{
    for (int index = 0; index < document.sectionCount(); ++index) {
        for (BxOdtStory story : kOdtStories) {
            if (storyFromDocument(document, index, story))
                return true;
        }
    }
    return false;
}

// Each story takes one of three ways: unchanged, its element is copied from the source; changed,
// it is written from the document; neither unchanged nor to be written, it is left out, which is
// how a removed header disappears.
void BxOdtWriterPrivate::writeMasterPageStories(QXmlStreamWriter &writer, const BxDocument &document,
                                                const BxSection &section, const QByteArray &source,
                                                const QString &sourceMaster)
{
    for (BxOdtStory story : kOdtStories) {
        const QString element = odtStoryElement(story);
        if (storyAsRead(document, storyBlocks(section, story), sourceMaster, story)) {
            copySourceChildren(source, kNsStyle, u"master-page", [&element](const QXmlStreamReader &reader) {
                return reader.namespaceUri() == kNsStyle && reader.name() == element;
            }, &writer, sourceMaster);
        } else if (storyWritten(section, story)) {
            // Its sections are those of the source's story it was read
            // from, whatever page it stands on now.
            const auto &blocks = storyBlocks(section, story);
            QString readFrom = sourceMaster;
            QString readElement = element;
            odtStorySourceOf(blocks, &readFrom, &readElement);
            // The splice holds plain pointers to the caller's objects, so it is set only around
            // this one call and reset right after it.
            storySplice = {&document, &section, &blocks};
            writeHeaderFooterList(writer, blocks, kNsStyle, element,
                                  readStorySections(source, readFrom, readElement, blocks));
            storySplice = StorySplice();
        }
    }
    // What else the source's page held (its drawings, say) stays.
    copySourceChildren(source, kNsStyle, u"master-page", [](const QXmlStreamReader &reader) {
        // Only the result of odtStoryOf() matters here, not the story it fills in. Story elements
        // are skipped because the loop above has already settled them; copying them again would
        // double a kept header or bring back a removed one.
        BxOdtStory story;
        return reader.namespaceUri() != kNsStyle || !odtStoryOf(reader.name(), &story);
    }, &writer, sourceMaster);
}

} // namespace brixo::Odt
