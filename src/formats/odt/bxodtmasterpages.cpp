// The headers and footers of the pages in styles.xml: each a child of the
// master page its pages use (ODF 1.2, 16.9 to 16.11), which LibreOffice and
// every other ODF program show at the top and bottom of each page.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtstories.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

bool storyAsRead(const BxDocument &document, const BxSection &section, const QString &sourceMaster,
                 BxOdtStory story)
{
    if (sourceMaster.isEmpty())
        return false;
    const QByteArray digest = document.storyAsRead(odtStoryKey(sourceMaster, story));
    return !digest.isEmpty() && digest == odtStoryDigest(odtStoryBlocks(section, story));
}

bool storyWritten(const BxSection &section, BxOdtStory story)
{
    if (story == BxOdtStory::Header || story == BxOdtStory::Footer)
        return odtStoryAreaShown(section, isHeaderStory(story));
    return odtStoryShown(section, story);
}

// What a section's pages show above and below the text.
QByteArray storiesOf(const BxSection &section)
{
    QByteArray signature;
    for (BxOdtStory story : kOdtStories)
        signature += odtStoryDigest(odtStoryBlocks(section, story)) + (odtStoryShown(section, story) ? "+" : "-");
    return signature;
}

} // namespace

void BxOdtWriterPrivate::collectSectionMasterPages(const BxDocument &document)
{
    sectionMasterPages.clear();
    masterPageParagraphs.clear();
    const auto &sections = document.sections();
    QByteArray before;
    for (size_t index = 0; index < sections.size(); ++index) {
        const BxSection &section = sections[index];
        const QByteArray stories = storiesOf(section);
        if (index == 0) {
            sectionMasterPages << QStringLiteral("Standard");
        } else if (stories == before) {
            sectionMasterPages << QString();
        } else {
            const QString name = QStringLiteral("BX_Section_%1").arg(index + 1);
            sectionMasterPages << name;
            const QList<int> order = section.blockFlowOrder();
            const BxBlock *first = order.isEmpty() ? nullptr : section.blockAt(order.first());
            if (first && first->type() == BxBlockType::Paragraph)
                masterPageParagraphs.insert(static_cast<const BxParagraph *>(first), name);
        }
        before = stories;
    }
}

bool BxOdtWriterPrivate::storyFromDocument(const BxDocument &document, int sectionIndex, BxOdtStory story) const
{
    const QString master = sectionMasterPages.value(sectionIndex);
    const BxSection *section = document.section(sectionIndex);
    return section && !master.isEmpty() && !storyAsRead(document, *section, master, story)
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

void BxOdtWriterPrivate::writeMasterPageStories(QXmlStreamWriter &writer, const BxDocument &document,
                                                const BxSection &section, const QByteArray &source,
                                                const QString &sourceMaster)
{
    for (BxOdtStory story : kOdtStories) {
        const QString element = odtStoryElement(story);
        if (storyAsRead(document, section, sourceMaster, story)) {
            copySourceChildren(source, kNsStyle, u"master-page", [&element](const QXmlStreamReader &reader) {
                return reader.namespaceUri() == kNsStyle && reader.name() == element;
            }, &writer, sourceMaster);
        } else if (storyWritten(section, story)) {
            // Its sections are those of the source's story it was read
            // from, whatever page it stands on now.
            const auto &blocks = odtStoryBlocks(section, story);
            QString readFrom = sourceMaster;
            QString readElement = element;
            odtStorySourceOf(blocks, &readFrom, &readElement);
            storySplice = {&document, &section, &blocks};
            writeHeaderFooterList(writer, blocks, kNsStyle, element,
                                  readStorySections(source, readFrom, readElement, blocks));
            storySplice = StorySplice();
        }
    }
    // What else the source's page held (its drawings, say) stays.
    copySourceChildren(source, kNsStyle, u"master-page", [](const QXmlStreamReader &reader) {
        BxOdtStory story;
        return reader.namespaceUri() != kNsStyle || !odtStoryOf(reader.name(), &story);
    }, &writer, sourceMaster);
}

} // namespace brixo::Odt
