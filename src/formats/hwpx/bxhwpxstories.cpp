// Digests of the headers and footers a section's first paragraph carries,
// taken as read and as they stand, and the places of their paragraphs in
// the paragraph's markup; and the digest of the comments.

#include "formats/hwpx/bxhwpxstories.h"

#include "doc/bxblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcommentrange.h"
#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "doc/bxsourcespan.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Computes digests of a section's headers and footers, of the paragraph that carries them, and of
// the comments, so that the state as read can be compared with the present one. The four story
// names tie the steps together: storyNames lists them, storyList finds the blocks for each,
// storyKey builds the key they are stored under, and storyContents locates the same names in
// markup. A name added or changed in one place has to follow in the others. First-page lists have
// no name here and yield null.
const BxBlockList *storyList(const BxSection &section, const QString &name)
{
    if (name == u"header")
        return &section.header;
    if (name == u"evenHeader")
        return &section.evenPageHeader;
    if (name == u"footer")
        return &section.footer;
    if (name == u"evenFooter")
        return &section.evenPageFooter;
    return nullptr;
}

QString storyMarkName(bool footer, const QString &applyPageType)
{
    // Only EVEN selects the even-page names; every other value, an empty one included, counts as
    // the ordinary header or footer.
    const bool even = applyPageType == u"EVEN";
    return footer ? (even ? QStringLiteral("evenFooter") : QStringLiteral("footer"))
                  : (even ? QStringLiteral("evenHeader") : QStringLiteral("header"));
}

QStringList storyNames()
{
    return {QStringLiteral("header"), QStringLiteral("evenHeader"), QStringLiteral("footer"),
            QStringLiteral("evenFooter")};
}

QByteArray storyDigest(const BxSection &section, const QString &name)
{
    const BxBlockList *list = storyList(section, name);
    // An unknown name gives an empty result, while a known but empty list gives the hash of an
    // empty array, so the two stay distinct.
    if (!list)
        return {};
    QJsonArray array;
    for (const auto &block : *list) {
        if (!block)
            continue;
        QJsonObject json = block->toJson();
        // The span says where a block stood in its part, not what it holds, so it must not
        // influence the digest.
        json.remove(QLatin1String("sourceSpan"));
        array.append(json);
    }
    // QJsonObject keeps its keys sorted and the compact form adds no spacing, so equal content
    // gives equal bytes to hash.
    return QCryptographicHash::hash(QJsonDocument(array).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
        .toHex();
}

QByteArray storyHostDigest(const BxDocument &document, const BxSection &section, int index)
{
    const BxBlock *block = section.blockAt(index);
    if (!block)
        return {};
    // The section as its controls stand, without its stories.
    BxSection bare;
    // Only the page setup is copied, so editing a header or footer leaves the host's digest as it
    // was. The neighbouring blocks still come from the real section.
    bare.pageSetup = section.pageSetup;
    return QByteArray::number(sourceFingerprint(*block, sourceContext(document, bare, section.blocks, size_t(index))),
                              16);
}

QString storyKey(int sectionIndex, const QString &name)
{
    // Section 0 with the name footer gives Contents/section0.xml#footer. The index is the
    // section's position in the document.
    return QStringLiteral("Contents/section%1.xml#%2").arg(sectionIndex).arg(name);
}

// Needs the source spans with their fingerprints already filled in, because a block whose
// fingerprint is 0 records nothing.
void keepStoriesAsRead(BxDocument &document)
{
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        for (int i = 0; i < section.blockCount(); ++i) {
            const BxSourceSpan &span = section.blockAt(i)->sourceSpan;
            if (!(span.flags & BxSourceSpan::SectionBound))
                continue;
            // The host must be the sole block its paragraph produced. A paragraph that gave text
            // and a table has members == 2, and nothing is stored for that section.
            if (span.member == 0 && span.members == 1 && span.fingerprint != 0) {
                document.setStoryAsRead(storyKey(s, QStringLiteral("host")), storyHostDigest(document, section, i));
                for (const QString &name : storyNames())
                    document.setStoryAsRead(storyKey(s, name), storyDigest(section, name));
            }
            // Stands outside the test above on purpose of order: the first section-bound block
            // settles the matter, even when it does not qualify.
            break;
        }
    }
}

QString commentsPartName()
{
    return QStringLiteral("Contents/comments.xml");
}

QByteArray commentsDigest(const BxDocument &document)
{
    QJsonArray comments;
    // Without a manager the comment array stays empty, which gives the same digest as a manager
    // with no comments.
    if (const BxCommentManager *manager = document.commentManager()) {
        for (const BxComment &comment : manager->comments())
            comments.append(comment.toJson());
    }
    QJsonArray ranges;
    for (const BxCommentRange &range : document.commentRanges())
        ranges.append(range.toJson());
    // Two nested arrays keep comments and ranges apart, so an entry cannot count as the other
    // kind.
    return QCryptographicHash::hash(QJsonDocument(QJsonArray{comments, ranges}).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha1)
        .toHex();
}

// Maps each story name to the begin and end offsets of what lies inside its subList. The result is
// all or nothing: one story that cannot be placed clearly empties the whole map.
QHash<QString, std::pair<qsizetype, qsizetype>> storyContents(const QString &markup)
{
    static const QRegularExpression start(QStringLiteral("<hp:(header|footer)(\\s[^>]*)?>"));
    static const QRegularExpression pageType(QStringLiteral("\\sapplyPageType\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression subList(QStringLiteral("<hp:subList(\\s[^>]*)?>"));
    QHash<QString, std::pair<qsizetype, qsizetype>> contents;
    QRegularExpressionMatchIterator it = start.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool header = m.captured(1) == u"header";
        // A missing applyPageType gives an empty capture and so the ordinary name.
        const QString name = storyMarkName(!header, pageType.match(m.captured(2)).captured(1));
        const QString close = QStringLiteral("</hp:%1>").arg(m.captured(1));
        const qsizetype end = markup.indexOf(close, m.capturedEnd());
        const QRegularExpressionMatch list = subList.match(markup, m.capturedEnd());
        // Refuses a story without an end tag, without a subList of its own before that tag, with a
        // self-closed subList, or with a name already found.
        if (end < 0 || !list.hasMatch() || list.capturedStart() > end || list.captured(0).endsWith(u"/>")
            || contents.contains(name))
            return {};
        // Searching backwards from the story's end tag finds the outer subList's end, past those
        // nested in tables.
        const qsizetype listEnd = markup.lastIndexOf(QLatin1String("</hp:subList>"), end);
        if (listEnd < list.capturedEnd())
            return {};
        // With an opening header tag of 11 characters at offset 0, a subList tag of 12 and two
        // characters of content, the pair is 23 and 25.
        contents.insert(name, {list.capturedEnd(), listEnd});
    }
    return contents;
}

} // namespace brixo::Hwpx
