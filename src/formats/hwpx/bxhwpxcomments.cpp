// comments.xml: comments with their nested replies, and commented ranges.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcommentrange.h"
#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxstories.h"

#include <QUuid>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace brixo::Hwpx {

using brixo::Doc::BxComment;
using brixo::Doc::BxCommentRange;
using brixo::Doc::BxDocument;
using brixo::Doc::BxPosition;

namespace {

// Deeper nesting than this is not followed, so that hostile input cannot
// exhaust the stack.
constexpr int kMaxCommentDepth = 64;
// Ids one comment range may name; further ones are passed over.
constexpr int kMaxRangeCommentIds = 256;

// Names are built from the prefix, so "anchorStart" reads anchorStartSection, anchorStartBlock,
// anchorStartRun and anchorStartChar. The Block attribute decides: without it the position keeps
// the values it came with, even if the other three are present.
void readAnchorPosition(const QXmlStreamAttributes &attributes, const QString &prefix,
                        BxPosition &position)
{
    if (attributes.value(prefix + QLatin1String("Block")).isEmpty())
        return;
    position.section = hwpxInt(attributes.value(prefix + QLatin1String("Section")));
    position.block = hwpxInt(attributes.value(prefix + QLatin1String("Block")));
    position.run = hwpxInt(attributes.value(prefix + QLatin1String("Run")));
    position.offset = hwpxInt(attributes.value(prefix + QLatin1String("Char")));
}

// A missing date and text that is not ISO 8601 both come back as an invalid QDateTime, so callers
// need only one check.
QDateTime isoDate(QStringView text)
{
    if (text.isEmpty())
        return QDateTime();
    return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

} // namespace

// Reads the part in one forward pass. Outermost comments go to the comment manager with their
// replies already inside them, and ranges go to the document itself. An empty part returns false
// before the document is touched.
bool BxHwpxParserPrivate::parseComments(const QString &path, BxDocument &document)
{
    const QByteArray bytes = readPart(path);
    if (bytes.isEmpty())
        return false;

    QXmlStreamReader reader(bytes);
    // Whether every comment has the id the part gives it.
    bool idsAsRead = true;
    // Nothing for a reply nested too deep: it is passed over whole.
    std::function<std::optional<BxComment>()> readComment =
        [this, &reader, &readComment, &idsAsRead]() -> std::optional<BxComment> {
        const NestingScope nesting(*this, reader, commentDepth, kMaxCommentDepth, "Comment");
        if (!nesting.entered())
            return std::nullopt;

        BxComment comment;
        // Taken before the loop below moves the reader on, since the reader only holds the
        // attributes of the element it stands at.
        const QXmlStreamAttributes attributes = reader.attributes();
        comment.id = attributes.value(QLatin1String("id")).toString();
        comment.author = attributes.value(QLatin1String("author")).toString();
        if (comment.author.isEmpty())
            comment.author = attributes.value(QLatin1String("email")).toString();
        comment.created = isoDate(attributes.value(QLatin1String("created")));
        comment.modified = isoDate(attributes.value(QLatin1String("modified")));
        // The match is exact: any other value, or no attribute, leaves the comment unresolved.
        const QStringView resolved = attributes.value(QLatin1String("resolved"));
        comment.resolved = resolved == QLatin1String("true") || resolved == QLatin1String("1");
        readAnchorPosition(attributes, QStringLiteral("anchorStart"), comment.start);
        readAnchorPosition(attributes, QStringLiteral("anchorEnd"), comment.end);

        // Runs to this comment's own end tag. The recursive call consumes the end tag of a reply,
        // so the first one seen here closes this comment:
        // `<comment>a<comment>b</comment>c</comment>` gives the text "ac" and one reply "b".
        while (!reader.atEnd() && !reader.hasError()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == QLatin1String("comment"))
                break;
            if (reader.isStartElement() && reader.name() == QLatin1String("comment")) {
                if (std::optional<BxComment> reply = readComment())
                    comment.replies.append(std::move(*reply));
            } else if (reader.isCharacters() && !reader.isWhitespace()) {
                // Text counts at whatever element depth it stands, and its pieces are joined with
                // nothing between them; pieces of whitespace alone are dropped.
                comment.text += reader.text();
            }
        }
        // The flag is shared by the whole recursion, so one reply without an id is enough to clear
        // it for the part.
        if (comment.id.isEmpty()) {
            comment.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            idsAsRead = false;
        }
        return comment;
    };

    // Other elements, such as the root, are simply stepped into. Replies never show up here,
    // because readComment has already read past them.
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("comment")) {
            if (std::optional<BxComment> comment = readComment())
                document.commentManager()->addComment(*comment);
        } else if (reader.name() == QLatin1String("range")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            BxCommentRange range;
            range.startBlock = hwpxInt(attributes.value(QLatin1String("startBlock")));
            range.startRun = hwpxInt(attributes.value(QLatin1String("startRun")));
            range.endBlock = hwpxInt(attributes.value(QLatin1String("endBlock")));
            range.endRun = hwpxInt(attributes.value(QLatin1String("endRun")));
            const QString commentId = attributes.value(QLatin1String("commentId")).toString();
            // The id in the attribute comes first in the list and counts towards the limit.
            if (!commentId.isEmpty())
                range.commentIds.append(commentId);
            // Further ids of the range follow as children.
            while (!reader.atEnd() && !reader.hasError()) {
                reader.readNext();
                if (reader.isEndElement() && reader.name() == QLatin1String("range"))
                    break;
                if (reader.isStartElement() && reader.name() == QLatin1String("commentRef")) {
                    const QString id = reader.attributes().value(QLatin1String("id")).toString();
                    // Duplicates are dropped: commentId "a" followed by references to a, b and b
                    // gives a, b. Once the list is full the loop still runs on to the end tag, so
                    // the outer loop resumes after the range.
                    if (!id.isEmpty() && range.commentIds.size() < kMaxRangeCommentIds
                        && !range.commentIds.contains(id))
                        range.commentIds.append(id);
                }
            }
            // Blocks 3 to 3 are kept, 5 to 2 are dropped. Runs are not compared, and a range
            // without ids still passes.
            if (range.startBlock >= 0 && range.endBlock >= range.startBlock)
                document.addCommentRange(range);
        }
    }
    // What the part was read as, so that an edited save can tell whether it
    // still stands so; not where an id had to be made up, which the part
    // does not hold.
    if (idsAsRead)
        document.setStoryAsRead(commentsPartName(), commentsDigest(document));
    // On malformed XML this is false, but comments and ranges read before the error stay in the
    // document.
    return !reader.hasError();
}

} // namespace brixo::Hwpx
