/*
 * Ties the six headers and footers of a master page to their ODF element names, to the block lists
 * of a section, and to the texts under which a story's origin and digest are kept. The names come
 * from one switch, odtStoryElement, from which the reverse lookup, the source items and the keys
 * are built, so a name changed there changes the kept texts too. The way into a story in
 * styles.xml is held in the depth the caller passes in again for each start element.
 */
#include "formats/odt/bxodtstories.h"

#include "formats/odt/bxodtnames.h"

#include "doc/bxblock.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxsection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace brixo::Odt {

using namespace brixo::Doc;

QString odtStoryElement(BxOdtStory story)
{
    switch (story) {
    case BxOdtStory::Header:
        return QStringLiteral("header");
    case BxOdtStory::HeaderLeft:
        return QStringLiteral("header-left");
    case BxOdtStory::HeaderFirst:
        return QStringLiteral("header-first");
    case BxOdtStory::Footer:
        return QStringLiteral("footer");
    case BxOdtStory::FooterLeft:
        return QStringLiteral("footer-left");
    case BxOdtStory::FooterFirst:
        return QStringLiteral("footer-first");
    }
    return QString();
}

bool odtStoryOf(QStringView element, BxOdtStory *story)
{
    // Tries each story's own name, so no second table has to agree with the first. Where none
    // matches, *story is left as it was and must not be read.
    for (BxOdtStory candidate : kOdtStories) {
        if (element == odtStoryElement(candidate)) {
            *story = candidate;
            return true;
        }
    }
    return false;
}

bool isHeaderStory(BxOdtStory story)
{
    return story == BxOdtStory::Header || story == BxOdtStory::HeaderLeft || story == BxOdtStory::HeaderFirst;
}

bool stepTowardsOdtStory(QXmlStreamReader &reader, QStringView master, QStringView element, int &depth)
{
    if (depth == 0) {
        if (reader.namespaceUri() == kNsStyle && reader.name() == u"master-page"
            && reader.attributes().value(kNsStyle, QStringLiteral("name")) == master)
            depth = 1;
        return true;
    }
    // Skipping reads a foreign element through to its end tag, so the depth stays 1 and the caller
    // meets no end tag for it. The depth is only ever raised here; lowering it is left to the
    // caller.
    if (depth == 1) {
        if (reader.namespaceUri() == kNsStyle && reader.name() == element)
            depth = 2;
        else
            reader.skipCurrentElement();
        return true;
    }
    return false;
}

std::vector<std::unique_ptr<BxBlock>> &odtStoryBlocks(BxSection &section, BxOdtStory story)
{
    switch (story) {
    case BxOdtStory::Header:
        return section.header;
    case BxOdtStory::HeaderLeft:
        return section.evenPageHeader;
    case BxOdtStory::HeaderFirst:
        return section.firstPageHeader;
    case BxOdtStory::Footer:
        return section.footer;
    case BxOdtStory::FooterLeft:
        return section.evenPageFooter;
    case BxOdtStory::FooterFirst:
        return section.firstPageFooter;
    }
    return section.header;
}

const std::vector<std::unique_ptr<BxBlock>> &odtStoryBlocks(const BxSection &section, BxOdtStory story)
{
    // The cast changes nothing: the other overload only picks one of the section's lists, and the
    // result is const again.
    return odtStoryBlocks(const_cast<BxSection &>(section), story);
}

bool odtStoryShown(const BxSection &section, BxOdtStory story)
{
    const BxPageSetup &setup = section.pageSetup;
    switch (story) {
    case BxOdtStory::Header:
        // The plain header counts as shown when it holds blocks, the left and first pages' by
        // their flags, so one of those may be shown and yet be empty.
        return !section.header.empty();
    case BxOdtStory::HeaderLeft:
        return setup.evenPageHeaderDifferent;
    case BxOdtStory::HeaderFirst:
        return setup.firstPageHeaderDifferent;
    case BxOdtStory::Footer:
        return !section.footer.empty();
    case BxOdtStory::FooterLeft:
        return setup.evenPageFooterDifferent;
    case BxOdtStory::FooterFirst:
        return setup.firstPageFooterDifferent;
    }
    return false;
}

bool odtStoryAreaShown(const BxSection &section, bool header)
{
    for (BxOdtStory story : kOdtStories) {
        if (isHeaderStory(story) == header && odtStoryShown(section, story))
            return true;
    }
    return false;
}

QString odtStorySourceItem(const QString &masterPage, BxOdtStory story)
{
    return keptAttributeItem(QStringLiteral("story:") + odtStoryElement(story), masterPage);
}

bool isOdtStorySourceItem(QStringView item)
{
    return item.startsWith(u"story:");
}

bool odtStorySourceOf(const std::vector<std::unique_ptr<BxBlock>> &blocks, QString *masterPage, QString *element)
{
    for (const auto &block : blocks) {
        if (!block || block->extras->keptSections.isEmpty())
            continue;
        for (const auto &[item, master] : splitKeptAttributes(block->extras->keptSections)) {
            BxOdtStory story;
            // The prefix is tested first because sliced(6) needs at least its six characters;
            // "story:header-left" leaves "header-left".
            if (isOdtStorySourceItem(item) && odtStoryOf(QStringView(item).sliced(6), &story)) {
                *masterPage = master;
                *element = odtStoryElement(story);
                return true;
            }
        }
    }
    return false;
}

QString odtStoryKey(const QString &masterPage, BxOdtStory story)
{
    return QStringLiteral("styles.xml#") + masterPage + QLatin1Char('/') + odtStoryElement(story);
}

QByteArray odtStoryDigest(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    // Null blocks are left out, so they don't alter the digest. It follows the blocks' JSON, so a
    // change in what toJson gives makes digests kept earlier differ.
    QJsonArray array;
    for (const auto &block : blocks) {
        if (block)
            array.append(block->toJson());
    }
    return QCryptographicHash::hash(QJsonDocument(array).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
        .toHex();
}

} // namespace brixo::Odt
