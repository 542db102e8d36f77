#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"
#include "bxdocxstoryframe.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxpagenumberline.h"
#include "doc/bxparagraph.h"
#include "doc/bxblocklist.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// Where the comment marks of a header or footer part stand: by the id each
// comment was read with, the place among the part's paragraphs of the
// paragraph its range begins in and of the one it ends in (a mark between
// paragraphs belongs to the next one for a start, to the one before for an
// end); and how many such paragraphs the part has. The paragraphs are
// counted as the reader takes them: each one no other paragraph holds, in a
// table or a content control as well.
struct StoryCommentPlaces
{
    QHash<QString, QPair<int, int>> places;
    int paragraphs = 0;
};

StoryCommentPlaces storyCommentPlaces(const QByteArray &markup)
{
    StoryCommentPlaces out;
    QXmlStreamReader reader(markup);
    int depth = 0;
    int paragraph = -1;      // the paragraph being read
    int paragraphDepth = -1; // and its depth
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == paragraphDepth)
                paragraph = paragraphDepth = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (depth > 1 && paragraph < 0 && name == u"p") {
            paragraph = out.paragraphs++;
            paragraphDepth = depth;
            continue;
        }
        const bool start = name == u"commentRangeStart";
        if (!start && name != u"commentRangeEnd" && name != u"commentReference")
            continue;
        const QString id = reader.attributes().value(QString(kNsW), QStringLiteral("id")).toString();
        const int at = paragraph >= 0 ? paragraph : (start ? out.paragraphs : out.paragraphs - 1);
        auto place = out.places.find(id);
        if (place == out.places.end())
            place = out.places.insert(id, {at, at});
        if (start)
            place->first = at;
        else
            place->second = at;
    }
    if (reader.hasError())
        return {};
    // A last paragraph's place, which "the last" stood for.
    for (auto &place : out.places) {
        if (place.second < 0 || place.second >= out.paragraphs)
            place.second = std::max(0, out.paragraphs - 1);
        if (place.first >= out.paragraphs)
            place.first = std::max(0, out.paragraphs - 1);
        place.second = std::max(place.first, place.second);
    }
    return out;
}

// The paragraphs of a block of a story in the order the part holds them:
// the block's own, or those of a table's cells row by row, as the part's
// paragraphs are counted for its comments.
void collectStoryParagraphs(const BxBlock &block, QList<const BxParagraph *> &out, int depth = 0)
{
    if (block.type() == BxBlockType::Paragraph) {
        out.append(static_cast<const BxParagraph *>(&block));
        return;
    }
    if (block.type() != BxBlockType::Table || depth > 32)
        return;
    const auto &table = static_cast<const BxTable &>(block);
    for (const auto &row : table.cells) {
        for (const BxTableCell &cell : row) {
            for (const auto &inner : cell.blocks) {
                if (inner)
                    collectStoryParagraphs(*inner, out, depth + 1);
            }
        }
    }
}

QList<const BxParagraph *> storyParagraphs(const BxBlockList &blocks)
{
    QList<const BxParagraph *> out;
    for (const auto &block : blocks) {
        if (block)
            collectStoryParagraphs(*block, out);
    }
    return out;
}

} // namespace

// The comments marked in the source's headers and footers: their marks are
// written with the part, not into the body.
void BxDocxWriterPrivate::collectHeaderFooterComments(const BxDocument &doc)
{
    headerFooterCommentIds.clear();
    commentMarksWrittenFor.clear();
    const BxCommentManager *manager = doc.commentManager();
    if (!sourceIsDocx || !manager || manager->commentCount() == 0)
        return;
    QSet<QString> comments;
    for (const BxComment &comment : manager->comments())
        comments.insert(comment.id);
    for (const KeptRelationship &rel : keptRelationships(doc, sourceMainRelsPart(doc))) {
        if (rel.external
            || !(rel.type.endsWith(QLatin1String("/header")) || rel.type.endsWith(QLatin1String("/footer"))))
            continue;
        const QString part = resolveTarget(sourceMainPart(doc), rel.target);
        if (part.isEmpty() || headerFooterCommentIds.contains(part))
            continue;
        QStringList ids = commentIdsMarkedIn(QString::fromUtf8(keptPartBytes(doc, part)));
        ids.removeIf([&comments](const QString &id) { return !comments.contains(id); });
        if (ids.isEmpty())
            continue;
        headerFooterCommentIds.insert(part, ids);
        for (const QString &id : std::as_const(ids))
            commentsInStories.insert(id);
    }
}

QHash<int, QPair<QList<int>, QList<int>>>
BxDocxWriterPrivate::headerFooterCommentMarks(const QString &sourcePart, const BxBlockList &blocks) const
{
    QHash<int, QPair<QList<int>, QList<int>>> marks;
    const QStringList ids = headerFooterCommentIds.value(sourcePart);
    if (ids.isEmpty() || !document)
        return marks;
    const int paragraphs = int(storyParagraphs(blocks).size());
    if (paragraphs == 0)
        return marks;
    const StoryCommentPlaces read = storyCommentPlaces(keptPartBytes(*document, sourcePart));
    // The paragraphs stand as many as read: each comment keeps its own;
    // else the ranges cover the part's paragraphs from first to last.
    const bool asMany = read.paragraphs == paragraphs;
    const BxDocxStoryNames names = storyNames(*document);
    for (const QString &id : ids) {
        const auto written = names.comments.constFind(id);
        if (written == names.comments.constEnd())
            continue;
        const QPair<int, int> place = read.places.value(id, {0, paragraphs - 1});
        marks[asMany ? place.first : 0].first.append(*written);
        marks[asMany ? place.second : paragraphs - 1].second.append(*written);
    }
    return marks;
}

bool BxDocxWriterPrivate::writeSectionHeadersFooters(const BxSection &section, const BxDocument &doc, QString ids[6])
{
    const BxPageSetup &setup = section.pageSetup;
    BxBlockList pageNumberList;
    bool top = false;
    if (auto line = pageNumberControlLine(doc, setup, &top))
        pageNumberList.push_back(std::move(line));
    const bool hasNumber = !pageNumberList.empty();
    struct Part
    {
        bool wanted;
        const BxBlockList *blocks;
        bool header;
        QString watermark;
        QString watermarkImage;
    };
    const Part parts[6] = {
        {!section.header.empty() || !setup.watermarkText.isEmpty() || !setup.watermarkImagePath.isEmpty()
             || (hasNumber && top),
         hasNumber && top && section.header.empty() ? &pageNumberList : &section.header, true, setup.watermarkText,
         setup.watermarkImagePath},
        {!section.footer.empty() || (hasNumber && !top),
         hasNumber && !top && section.footer.empty() ? &pageNumberList : &section.footer, false, QString()},
        {setup.firstPageHeaderDifferent || !section.firstPageHeader.empty(), &section.firstPageHeader, true, QString()},
        {setup.firstPageFooterDifferent || !section.firstPageFooter.empty(), &section.firstPageFooter, false, QString()},
        {setup.evenPageHeaderDifferent || !section.evenPageHeader.empty(), &section.evenPageHeader, true, QString()},
        {setup.evenPageFooterDifferent || !section.evenPageFooter.empty(), &section.evenPageFooter, false, QString()},
    };
    const BxDocxSourceSection *sourceSection = headerFooterSource >= 0 && headerFooterSource < sourceSections.size()
                                                   ? &sourceSections.at(headerFooterSource)
                                                   : nullptr;
    for (int i = 0; i < 6; ++i) {
        const Part &part = parts[i];
        // A section whose source had no first-page or even-page part of this
        // kind gets none while the user wrote nothing there: the setting
        // alone asked for it.
        const bool onlyAsked = part.blocks->empty() && part.watermark.isEmpty() && part.watermarkImage.isEmpty();
        if (!part.wanted
            || (i >= 2 && onlyAsked && headerFooterMayStayAway && sourceSection
                && sourceSection->referenceIds[i].isEmpty()))
            continue;
        const QString source = sourceSection ? sourceSection->partNames[i] : QString();
        const QString sourceId = sourceSection ? sourceSection->referenceIds[i] : QString();
        // A part the source's sections share is written once while what
        // each section shows of it is the same.
        const QByteArray content = QCryptographicHash::hash(
            QJsonDocument(QJsonArray{blockListToJson(*part.blocks), part.header, part.watermark, part.watermarkImage})
                .toJson(QJsonDocument::Compact),
            QCryptographicHash::Sha1);
        const auto shared = writtenSourceParts.constFind(source);
        if (!source.isEmpty() && shared != writtenSourceParts.constEnd() && shared->second == content) {
            ids[i] = shared->first;
            continue;
        }
        QString name = source;
        if (name.isEmpty() || usedHeaderFooterNames.contains(name)) {
            // A new part takes the next number that no part of the source
            // package has.
            do {
                name = QStringLiteral("%1%2.xml").arg(part.header ? QStringLiteral("header") : QStringLiteral("footer"))
                           .arg(nextHeaderFooterNumber);
            } while ((sourceHeaderFooterSet.contains(name) || usedHeaderFooterNames.contains(name))
                     && ++nextHeaderFooterNumber);
        }
        usedHeaderFooterNames.insert(name);
        // A part of the source keeps the relationship id the source gave it.
        const QString id = relationshipId(part.header ? QStringLiteral("header") : QStringLiteral("footer"), name,
                                          false, name == source ? sourceId : QString());
        ids[i] = id;
        headerFooterRefs.append({id, name, part.header});
        if (!source.isEmpty() && !writtenSourceParts.contains(source))
            writtenSourceParts.insert(source, {id, content});
        // A part that could not be written would silently lose its content:
        // the whole save fails instead.
        // The blocks of a part the source had were read from that part.
        storySection = &section;
        const bool written = writeHeaderFooterPart(outputDir, name, *part.blocks, part.watermark, part.watermarkImage, source);
        storySection = nullptr;
        if (!written) {
            if (lastError.isEmpty() || !lastError.startsWith(QLatin1String("Failed to create")))
                lastError = QStringLiteral("Failed to create word/%1").arg(name);
            return false;
        }
        ++nextHeaderFooterNumber;
    }
    return true;
}

// A header or footer the user did not change goes back as the part it was
// read from, with its relationships and the parts they relate: the runs,
// paragraph properties, fields and links the model does not hold stay.
// False when the part is written from the model instead.
bool BxDocxWriterPrivate::writeHeaderFooterAsRead(const QString &dir, const QString &partName,
                                                  const BxBlockList &blocks, const QString &watermarkText,
                                                  const QString &watermarkImage, const QString &sourceName)
{
    if (!sourceIsDocx || !document || sourceName.isEmpty() || partName != sourceName)
        return false;
    const QString part = QStringLiteral("word/") + sourceName;
    const QByteArray asRead = document->storyAsRead(part);
    if (asRead.isEmpty() || asRead != storyBlocksDigest(blocks, watermarkText, watermarkImage)
        || commentMarksWrittenFor.contains(part))
        return false;
    // Bookmarks and tracked changes are numbered across the document anew
    // by a save: a part holding them takes new ids for them, nothing else.
    // It may name the notes this save writes, the comments it writes (under
    // their written ids) and hold permission ranges.
    const BxDocxStoryNames names = storyNames(*document);
    const std::optional<QByteArray> renumbered = storyWithIdsAnew(keptPartBytes(*document, part), &names);
    if (!renumbered || renumbered->isEmpty())
        return false;
    const QByteArray &bytes = *renumbered;
    // The styles it names that the file defines are written with it; a name
    // the file never defined stays as it was read, pointing at no style, so
    // that it does not keep the file's styles part from being saved as read.
    static const QRegularExpression styleRef(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?[pr]Style\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"<&]+)\""));
    auto it = styleRef.globalMatch(QString::fromUtf8(bytes));
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        if (!isMarkerStyleId(id) && sourceDefinesStyle(id))
            referencedStyleIds.insert(id);
    }
    const QString relsName = relationshipsPartOf(part);
    for (const KeptRelationship &rel : keptRelationships(*document, relsName)) {
        const QString target = rel.external ? QString() : resolveTarget(part, rel.target);
        if (target.isEmpty() || document->originalPartFormat(target) != BxFileFormat::Docx)
            continue;
        // Written now: a picture the body shared and no longer shows is
        // not carried with the body's kept parts.
        if (!copyKeptPart(dir, target, keptPartBytes(*document, target), false)) {
            abandonWrite = true;
            return true;
        }
        if (!keptPartNames.contains(target))
            keptPartNames.append(target);
    }
    if (!copyKeptPart(dir, part, bytes, true)) {
        abandonWrite = true;
        return true;
    }
    if (headerFooterCommentIds.contains(part))
        commentMarksWrittenFor.insert(part);
    const QByteArray rels = keptPartBytes(*document, relsName);
    if (!rels.isEmpty() && !copyKeptPart(dir, relsName, rels, true))
        abandonWrite = true;
    return true;
}

// A story part's markup with its bookmarks and tracked changes numbered on
// from the ids this save has given so far, a bookmark's start and end (and a
// move's range) keeping one id between them. What names another part's
// numbers (notes, comments) or permissions is kept only where `names` says
// what it may name: a note by the id it keeps, a comment by the id it is
// written with, a permission as read. Nothing otherwise.
std::optional<QByteArray> BxDocxWriterPrivate::storyWithIdsAnew(const QByteArray &bytes,
                                                                const BxDocxStoryNames *names)
{
    static const QRegularExpression foreign(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?(?:footnoteReference|endnoteReference|commentReference|commentRangeStart|"
        "commentRangeEnd|permStart|permEnd)[\\s/>]"));
    static const QRegularExpression named(QStringLiteral(
        "(<(?:[A-Za-z_][\\w.-]*:)?(footnoteReference|endnoteReference|commentReference|commentRangeStart|"
        "commentRangeEnd)(?=[\\s/>])[^>]*?\\s(?:[A-Za-z_][\\w.-]*:)?id=\")([^\"]*)(\")"));
    static const QRegularExpression namedAny(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?(?:footnoteReference|endnoteReference|commentReference|commentRangeStart|"
        "commentRangeEnd)[\\s/>]"));
    QString text = QString::fromUtf8(bytes);
    if (text.isEmpty())
        return std::nullopt;
    if (!names && foreign.match(text).hasMatch())
        return std::nullopt;
    if (names) {
        QString out;
        qsizetype last = 0;
        qsizetype count = 0;
        for (auto it = named.globalMatch(text); it.hasNext(); ++count) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(2);
            QString id;
            if (name.startsWith(QLatin1String("comment"))) {
                const auto written = names->comments.constFind(m.captured(3));
                if (written == names->comments.constEnd())
                    return std::nullopt;
                id = QString::number(*written);
            } else {
                bool ok = false;
                const int note = m.captured(3).toInt(&ok, 10);
                if (!ok || !(name.startsWith(u'f') ? names->footnotes : names->endnotes).contains(note))
                    return std::nullopt;
                id = m.captured(3);
            }
            out += QStringView(text).mid(last, m.capturedStart(0) - last);
            out += m.captured(1) + id + m.captured(4);
            last = m.capturedEnd(0);
        }
        // A reference without an id names nothing this save can tell.
        qsizetype all = 0;
        for (auto it = namedAny.globalMatch(text); it.hasNext(); it.next())
            ++all;
        if (all != count)
            return std::nullopt;
        out += QStringView(text).mid(last);
        text = out;
    }
    static const QRegularExpression numbered(QStringLiteral(
        "(<(?:[A-Za-z_][\\w.-]*:)?(bookmarkStart|bookmarkEnd|ins|del|moveFrom|moveTo|moveFromRangeStart|"
        "moveFromRangeEnd|moveToRangeStart|moveToRangeEnd)(?=[\\s/>])[^>]*?\\s(?:[A-Za-z_][\\w.-]*:)?id=\")"
        "([^\"]*)(\")"));
    QHash<QString, int> ids; // by kind of numbering and the id as read
    QString out;
    qsizetype last = 0;
    for (auto it = numbered.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        const QString kind = name.startsWith(QLatin1String("bookmark")) ? QStringLiteral("b")
                             : name.endsWith(QLatin1String("Start")) || name.endsWith(QLatin1String("End"))
                                 ? name.left(name.indexOf(QLatin1String("Range")))
                                 : QStringLiteral("c");
        const QString key = kind + u' ' + m.captured(3);
        // A change's id is its own: each change element takes a new one. A
        // bookmark keeps the id it was read with.
        int id = kind == u"c" ? -1 : ids.value(key, -1);
        if (id < 0) {
            bool ok = false;
            const int read = m.captured(3).toInt(&ok);
            id = kind == u"b" ? keptBookmarkId(ok ? read : -1) : takeAnnotationId();
            ids.insert(key, id);
        }
        out += QStringView(text).mid(last, m.capturedStart(0) - last);
        out += m.captured(1) + QString::number(id) + m.captured(4);
        last = m.capturedEnd(0);
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

std::optional<QList<QByteArray>> BxDocxWriterPrivate::headerFooterFrame(const QString &partName,
                                                                       const QString &sourceName,
                                                                       const BxBlockList &blocks, bool watermark)
{
    if (!sourceIsDocx || !document || sourceName.isEmpty() || partName != sourceName || watermark || blocks.empty())
        return std::nullopt;
    bool tables = false;
    for (const auto &block : blocks) {
        if (!block || (block->type() != BxBlockType::Paragraph && block->type() != BxBlockType::Table))
            return std::nullopt;
        tables = tables || block->type() == BxBlockType::Table;
    }
    // The tables in the part's root are blocks of their own where the
    // reader read them so.
    const std::optional<BxDocxStoryFrame> frame =
        readDocxStoryFrame(keptPartBytes(*document, QStringLiteral("word/") + sourceName), tables);
    if (!frame || frame->blocks() != int(blocks.size()) || !frame->holdsMarkup())
        return std::nullopt;
    return storyFramePieces(*frame, sourceName);
}

// The pieces of a frame read from the source's part `sourceName`, as they go
// into the part written; none when they cannot go in as they stand.
std::optional<QList<QByteArray>> BxDocxWriterPrivate::storyFramePieces(const BxDocxStoryFrame &frame,
                                                                       const QString &sourceName)
{
    // The frame goes in as it stands: every prefix it uses must mean here
    // what it meant in the source, and it must relate nothing (the
    // relationships of the part are those its paragraphs make).
    static const QRegularExpression qualified(QStringLiteral("[<\\s/]([A-Za-z_][\\w.-]*):[A-Za-z_][\\w.-]*"));
    static const QRegularExpression declared(QStringLiteral("\\sxmlns:([A-Za-z_][\\w.-]*)\\s*="));
    const QByteArray joined = frame.around.join('\x01');
    const QString text = QString::fromUtf8(joined);
    // An element in a default namespace would land in none here.
    static const QRegularExpression unprefixed(QStringLiteral("</?[A-Za-z_][\\w.-]*[\\s/>]"));
    if (unprefixed.match(text).hasMatch())
        return std::nullopt;
    QSet<QString> ownPrefixes{QStringLiteral("xml"), QStringLiteral("xmlns")};
    for (auto it = declared.globalMatch(text); it.hasNext();)
        ownPrefixes.insert(it.next().captured(1));
    for (auto it = qualified.globalMatch(text); it.hasNext();) {
        const QString prefix = it.next().captured(1);
        if (ownPrefixes.contains(prefix))
            continue;
        const QString uri = frame.rootNamespaces.value(prefix);
        if (uri.isEmpty() || uri == kNsR || idState.rootNamespaces.value(prefix) != uri)
            return std::nullopt;
    }
    // A comment stays whole: all of its marks stand in the frame, or all in
    // the paragraphs, which write them where they stood among the words.
    static const QRegularExpression commentMark(QStringLiteral(
        "<(?:[A-Za-z_][\\w.-]*:)?(?:commentReference|commentRangeStart|commentRangeEnd)(?=[\\s/>])[^>]*?\\s"
        "(?:[A-Za-z_][\\w.-]*:)?id=\"([^\"]*)\""));
    const auto marksOf = [](const QString &markup) {
        QHash<QString, int> counts;
        for (auto it = commentMark.globalMatch(markup); it.hasNext();)
            ++counts[it.next().captured(1)];
        return counts;
    };
    const QHash<QString, int> inFrame = marksOf(text);
    if (!inFrame.isEmpty()) {
        const QHash<QString, int> inPart =
            marksOf(QString::fromUtf8(keptPartBytes(*document, QStringLiteral("word/") + sourceName)));
        for (auto it = inFrame.cbegin(); it != inFrame.cend(); ++it) {
            if (inPart.value(it.key()) != it.value())
                return std::nullopt;
        }
    }
    const BxDocxStoryNames names = storyNames(*document);
    const std::optional<QByteArray> renumbered = storyWithIdsAnew(joined, &names);
    if (!renumbered)
        return std::nullopt;
    const QList<QByteArray> pieces = renumbered->split('\x01');
    if (pieces.size() != frame.around.size())
        return std::nullopt;
    return pieces;
}

// A table of a header or footer whose rows, cells and properties stand as
// read, its cells holding as many paragraphs as read: its markup as read
// around the model's paragraphs, so that typing into a cell rewrites only
// what the cell's paragraphs say. False where it is written anew.
bool BxDocxWriterPrivate::writeStoryTableAsRead(QXmlStreamWriter &xml, const BxTable &table, const QString &sourceName)
{
    if (storySource.isEmpty() || !document || !docxStoryTableStandsAsRead(table) || table.sourceSpan.isNull())
        return false;
    QList<const BxParagraph *> paragraphs;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            for (const auto &block : table.cellAt(r, c)->blocks) {
                if (!block || block->type() != BxBlockType::Paragraph)
                    return false;
                paragraphs << static_cast<const BxParagraph *>(block.get());
            }
        }
    }
    const QString markup = storySource.element(table.sourceSpan, nullptr);
    const std::optional<BxDocxStoryFrame> part =
        readDocxStoryFrame(keptPartBytes(*document, QStringLiteral("word/") + sourceName), true);
    if (markup.isEmpty() || !part)
        return false;
    // Read under a root that declares what the part's root declares.
    QByteArray wrapped = "<bxwrap";
    for (auto it = part->rootNamespaces.cbegin(); it != part->rootNamespaces.cend(); ++it)
        wrapped += (it.key().isEmpty() ? QByteArray(" xmlns") : " xmlns:" + it.key().toUtf8()) + "=\""
                   + it.value().toHtmlEscaped().toUtf8() + '"';
    wrapped += '>' + markup.toUtf8() + "</bxwrap>";
    std::optional<BxDocxStoryFrame> frame = readDocxStoryFrame(wrapped);
    if (!frame || frame->blocks() != int(paragraphs.size()) || paragraphs.isEmpty())
        return false;
    frame->rootNamespaces = part->rootNamespaces;
    const std::optional<QList<QByteArray>> pieces = storyFramePieces(*frame, sourceName);
    // Comment marks between its cells' paragraphs are written with the
    // paragraphs they are placed at.
    if (!pieces || !commentIdsMarkedIn(QString::fromUtf8(pieces->join())).isEmpty())
        return false;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        brixo::Doc::writeRawXml(xml, pieces->at(i), idState.rootNamespaces);
        writeHeaderFooterParagraph(xml, *paragraphs.at(i));
    }
    brixo::Doc::writeRawXml(xml, pieces->constLast(), idState.rootNamespaces);
    return true;
}

void BxDocxWriterPrivate::writeHeaderFooterParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph)
{
    // Written like a body paragraph, without comment ranges.
    writeParagraph(xml, paragraph, -1, -1);
}

// The relationships of a header, footer, notes or comments part: its
// pictures and its links, and those of its source that still lead
// somewhere. No file when there are none.
bool BxDocxWriterPrivate::writePartRelationships(const QString &dir, const QString &partName,
                                                 const QList<BxDocxMedia> &media,
                                                 const QList<QPair<QString, QString>> &links,
                                                 const BxDocxRelationshipIds &ids, const BxDocument *doc,
                                                 const QString &sourcePart)
{
    QList<BxDocxRelationship> relationships;
    for (const BxDocxMedia &m : media)
        relationships.append({m.relId, kRelTypeBase + QStringLiteral("image"), m.target});
    for (const auto &[id, url] : links)
        relationships.append({id, kRelTypeBase + QStringLiteral("hyperlink"), url, true});
    if (doc)
        keepUnnamedSourceRelationships(*doc, sourcePart, QStringLiteral("word/") + partName, dir, relationships);
    // A part rewritten from the source keeps its relationships part, empty
    // when nothing is left to relate.
    if (relationships.isEmpty()
        && !keptRelationshipParts.contains(QStringLiteral("word/_rels/") + partName + QStringLiteral(".rels")))
        return true;
    const QString relsPath = dir + QStringLiteral("/word/_rels/") + partName + QStringLiteral(".rels");
    QFile rels(relsPath);
    if (!openPart(rels, QString())) {
        lastError = QStringLiteral("Failed to create word/_rels/%1.rels").arg(partName);
        return false;
    }
    QXmlStreamWriter rx(&rels);
    rx.setAutoFormatting(true);
    rx.setAutoFormattingIndent(2);
    rx.writeStartDocument();
    rx.writeStartElement(QStringLiteral("Relationships"));
    rx.writeDefaultNamespace(kNsPackageRels);
    writeRelationshipsInOrder(rx, relationships, ids);
    rx.writeEndElement();
    rx.writeEndDocument();
    return finishPart(rels, &rx, relsPath.mid(dir.size() + 1));
}

namespace {

// The size a watermark picture shows at: its own size at 96 dots per inch,
// made smaller to fit a page's text area when it is larger.
QSizeF watermarkPictureSize(const QByteArray &data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QSizeF size = QSizeF(QImageReader(&buffer).size()) * 0.75;
    if (size.isEmpty())
        size = QSizeF(300, 300);
    const QSizeF area(450, 650);
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area, Qt::KeepAspectRatio);
    return size;
}

} // namespace

bool BxDocxWriterPrivate::writeHeaderFooterPart(const QString &dir, const QString &partName, const BxBlockList &blocks,
                                                const QString &watermarkText, const QString &watermarkImage,
                                                const QString &sourceName)
{
    if (writeHeaderFooterAsRead(dir, partName, blocks, watermarkText, watermarkImage, sourceName))
        return !abandonWrite;
    // The paragraphs the user left as read in the part the source had go
    // back in its bytes, once every part is written.
    storySource = brixo::Doc::BxSourceText();
    if (sourceIsDocx && document && document->isModified() && !sourceName.isEmpty() && partName == sourceName) {
        const QString part = QStringLiteral("word/") + sourceName;
        storySource = brixo::Doc::BxSourceText(*document, part, int(BxFileFormat::Docx), keptPartBytes(*document, part));
        if (!storySource.isEmpty())
            storySplices.append({part, part, {}});
    }
    QFile file(dir + QStringLiteral("/word/") + partName);
    if (!openPart(file, QString()))
        return false;
    QList<BxDocxMedia> media;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    const bool savedInDocument = inDocumentPart;
    inDocumentPart = false;
    // Kept drawings of the part refer to the source part's relationships:
    // they are pointed at this part's.
    forgetPartSource();
    currentPartMedia = &media;
    currentPartStem = partName.left(partName.indexOf(QLatin1Char('.')));
    if (sourceIsDocx && document && !sourceName.isEmpty()) {
        partSource = QStringLiteral("word/") + sourceName;
        for (const KeptRelationship &rel :
             keptRelationships(*document, QStringLiteral("word/_rels/") + sourceName + QStringLiteral(".rels"))) {
            if (!rel.external)
                partSourceRels.insert(rel.id, {rel.type, rel.target});
        }
        collectPartRelationshipIds(*document);
    }
    QList<QPair<QString, QString>> links;
    QList<QPair<QString, QString>> *const savedLinks = std::exchange(partHyperlinks, &links);
    startPartRoot(xml, {QStringLiteral("w"), QStringLiteral("r"), QStringLiteral("v"), QStringLiteral("o")},
                  partName.startsWith(QLatin1String("header")) ? QStringLiteral("hdr") : QStringLiteral("ftr"));
    if (!watermarkText.isEmpty()) {
        const QString v = QString(kNsV);
        xml.writeStartElement(W, QStringLiteral("p"));
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeStartElement(W, QStringLiteral("pict"));
        xml.writeStartElement(v, QStringLiteral("shape"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("PowerPlusWaterMarkObject"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("#_x0000_t136"));
        xml.writeAttribute(QStringLiteral("style"),
                           QStringLiteral("position:absolute;margin-left:0;margin-top:0;width:415pt;height:207pt;"
                                          "rotation:315;z-index:-251654144;mso-position-horizontal:center;"
                                          "mso-position-horizontal-relative:margin;mso-position-vertical:center;"
                                          "mso-position-vertical-relative:margin"));
        xml.writeAttribute(QStringLiteral("fillcolor"), QStringLiteral("#c0c0c0"));
        xml.writeAttribute(QStringLiteral("stroked"), QStringLiteral("f"));
        xml.writeEmptyElement(v, QStringLiteral("textpath"));
        xml.writeAttribute(QStringLiteral("style"), QStringLiteral("font-family:\"Calibri\""));
        // Like every other text: a control character would make the stream
        // writer drop the rest of the part.
        xml.writeAttribute(QStringLiteral("string"), xmlSafeText(watermarkText));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // A picture watermark as Word makes one: a washed-out VML picture behind
    // the text, centred on the page, in the default header.
    const BxWatermarkPicture picture = watermarkPictureFromDataUrl(watermarkImage);
    if (!picture.data.isEmpty()) {
        const QString v = QString(kNsV);
        const QString o = QString(kNsO);
        const QString stem = partName.left(partName.indexOf(QLatin1Char('.')));
        const QString target = QStringLiteral("media/%1_watermark.%2").arg(stem, pictureExtension(picture.mimeType));
        const QString id = partRelationshipId(QStringLiteral("image"), target);
        media.append({id, target, picture.data, picture.mimeType});
        const QSizeF size = watermarkPictureSize(picture.data);
        xml.writeStartElement(W, QStringLiteral("p"));
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeStartElement(W, QStringLiteral("pict"));
        xml.writeEmptyElement(v, QStringLiteral("shapetype"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("_x0000_t75"));
        xml.writeAttribute(QStringLiteral("coordsize"), QStringLiteral("21600,21600"));
        xml.writeAttribute(o, QStringLiteral("spt"), QStringLiteral("75"));
        xml.writeAttribute(o, QStringLiteral("preferrelative"), QStringLiteral("t"));
        xml.writeAttribute(QStringLiteral("filled"), QStringLiteral("f"));
        xml.writeAttribute(QStringLiteral("stroked"), QStringLiteral("f"));
        xml.writeStartElement(v, QStringLiteral("shape"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("WordPictureWatermark%1").arg(nextHeaderFooterNumber));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("#_x0000_t75"));
        xml.writeAttribute(QStringLiteral("style"),
                           QStringLiteral("position:absolute;margin-left:0;margin-top:0;width:%1pt;height:%2pt;"
                                          "z-index:-251657216;mso-position-horizontal:center;"
                                          "mso-position-horizontal-relative:margin;mso-position-vertical:center;"
                                          "mso-position-vertical-relative:margin")
                               .arg(QString::number(size.width(), 'f', 1), QString::number(size.height(), 'f', 1)));
        xml.writeAttribute(o, QStringLiteral("allowincell"), QStringLiteral("f"));
        xml.writeEmptyElement(v, QStringLiteral("imagedata"));
        xml.writeAttribute(QString(kNsR), QStringLiteral("id"), id);
        xml.writeAttribute(o, QStringLiteral("title"), QString());
        // Word's "washout": brightness and contrast that pale the picture.
        xml.writeAttribute(QStringLiteral("gain"), QStringLiteral("19661f"));
        xml.writeAttribute(QStringLiteral("blacklevel"), QStringLiteral("22938f"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    bool wroteParagraph = !watermarkText.isEmpty() && false;
    const QSet<const BxImage *> inKeptBoxes = picturesInBoxesAsRead(blocks);
    // A story written to more than one part holds its groups in each.
    for (const auto &block : blocks) {
        if (const QList<const BxBlock *> *group = block ? wordGroupOf(*block) : nullptr)
            wordGroupsWritten.remove(group->constFirst());
    }
    // A group, a drawing shape, a connector line and a picture set in the
    // line or floating from it stand among the words of the paragraph that
    // holds them, as in the body; they are written there and nowhere else.
    QHash<size_t, QList<const BxBlock *>> drawingsAmongWords = shapesAmongWords(blocks);
    QSet<const BxBlock *> inParagraphs;
    for (const QList<const BxBlock *> &drawings : std::as_const(drawingsAmongWords)) {
        for (const BxBlock *drawing : drawings)
            inParagraphs.insert(drawing);
    }
    const auto picturesAmongWords = [&](size_t k) {
        const int anchor = blocks[k]->extras->textAnchor;
        const auto sharesAnchor = [&](size_t i) {
            const BxBlock *other = blocks[i].get();
            return other && other->type() != BxBlockType::Paragraph && other->extras->textAnchor == anchor;
        };
        const auto take = [&](size_t i) {
            const BxBlock *other = blocks[i].get();
            if (other->type() != BxBlockType::Image || inParagraphs.contains(other) || wordGroupOf(*other))
                return;
            const auto &image = static_cast<const BxImage &>(*other);
            if (inKeptBoxes.contains(&image) || (!image.hasPosition && image.placement != 0))
                return;
            inParagraphs.insert(other);
            drawingsAmongWords[k].append(other);
        };
        size_t first = k;
        while (first > 0 && sharesAnchor(first - 1))
            --first;
        for (size_t i = first; i < k; ++i)
            take(i);
        for (size_t i = k + 1; i < blocks.size() && sharesAnchor(i); ++i)
            take(i);
    };
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (blocks[k] && blocks[k]->type() == BxBlockType::Paragraph && blocks[k]->extras->textAnchor != 0)
            picturesAmongWords(k);
    }
    // The comments the part marked keep their marks on their paragraphs,
    // in the first part written of those the source's part became (several
    // sections shared it and now show it differently).
    const QString markingPart = QStringLiteral("word/") + sourceName;
    const QHash<int, QPair<QList<int>, QList<int>>> commentMarks =
        sourceIsDocx && !sourceName.isEmpty() && !commentMarksWrittenFor.contains(markingPart)
            ? headerFooterCommentMarks(markingPart, blocks)
            : QHash<int, QPair<QList<int>, QList<int>>>();
    if (!commentMarks.isEmpty())
        commentMarksWrittenFor.insert(markingPart);
    // The tables and content controls the part holds its paragraphs in stay
    // around them while the paragraphs stand as many as read; the comment
    // marks that stand between its paragraphs stay there too.
    const std::optional<QList<QByteArray>> frame =
        headerFooterFrame(partName, sourceName, blocks, !watermarkText.isEmpty() || !picture.data.isEmpty());
    QSet<int> marksInFrame;
    if (frame) {
        commentMarksWrittenFor.insert(markingPart);
        for (const QString &id : commentIdsMarkedIn(QString::fromUtf8(frame->join())))
            marksInFrame.insert(id.toInt());
    }
    // The paragraphs holding marks, in the root or in a table's cells, carry
    // them under their place among the story's paragraphs.
    const QList<const BxParagraph *> paragraphsInOrder = storyParagraphs(blocks);
    QList<BxBlockKey> markKeys;
    for (auto it = commentMarks.cbegin(); it != commentMarks.cend(); ++it) {
        QPair<QList<int>, QList<int>> marks = *it;
        marks.first.removeIf([&](int id) { return marksInFrame.contains(id); });
        marks.second.removeIf([&](int id) { return marksInFrame.contains(id); });
        if ((marks.first.isEmpty() && marks.second.isEmpty()) || it.key() < 0 || it.key() >= paragraphsInOrder.size())
            continue;
        const BxBlockKey key(kStoryCommentSection, it.key());
        commentRangeStarts.insert(key, marks.first);
        commentRangeEnds.insert(key, marks.second);
        storyCommentParagraphs.insert(paragraphsInOrder.at(it.key()), it.key());
        markKeys.append(key);
    }
    // A block holding marks is written from the model, not spliced in as read.
    const auto holdsMarks = [&](const BxBlock &block) {
        QList<const BxParagraph *> inside;
        if (!storyCommentParagraphs.isEmpty())
            collectStoryParagraphs(block, inside);
        return std::any_of(inside.cbegin(), inside.cend(),
                           [&](const BxParagraph *paragraph) { return storyCommentParagraphs.contains(paragraph); });
    };
    // Drawing shapes of a header or footer, written as the body's are.
    const auto textBoxParagraph = [&](const BxParagraph &paragraph) { writeHeaderFooterParagraph(xml, paragraph); };
    int frameOrdinal = 0;
    for (size_t index = 0; index < blocks.size(); ++index) {
        const auto &block = blocks[index];
        if (frame)
            brixo::Doc::writeRawXml(xml, frame->at(frameOrdinal++), idState.rootNamespaces);
        if (!block || inParagraphs.contains(block.get())
            || (block->type() == BxBlockType::Image && inKeptBoxes.contains(static_cast<const BxImage *>(block.get()))))
            continue;
        // A group no paragraph holds goes as one drawing in a paragraph of
        // its own, where its first member stands.
        if (writeGroupParagraph(xml, *block, textBoxParagraph)) {
            wroteParagraph = true;
            continue;
        }
        if (block->type() == BxBlockType::Image) {
            const auto &image = static_cast<const BxImage &>(*block);
            const int splice = storySpliceAt(blocks, index);
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::openMark(splice));
            xml.writeStartElement(W, QStringLiteral("p"));
            xml.writeStartElement(W, QStringLiteral("r"));
            // A picture the user did not touch goes back as the drawing it
            // was read from; its picture part is related as it refers to it.
            if (!keptDrawingHolds(image) || !writeKeptXml(xml, image.extras->extraXml))
                writeDrawing(xml, image, addImageMedia(image));
            xml.writeEndElement();
            xml.writeEndElement();
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::closeMark(splice));
            wroteParagraph = true;
        } else if (block->type() == BxBlockType::Paragraph) {
            paragraphAnchoredImages = drawingsAmongWords.value(index);
            const int splice = holdsMarks(*block) ? -1 : storySpliceAt(blocks, index);
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::openMark(splice));
            writeHeaderFooterParagraph(xml, static_cast<const BxParagraph &>(*block));
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::closeMark(splice));
            wroteParagraph = true;
        } else if (block->type() == BxBlockType::Table) {
            const int splice = holdsMarks(*block) ? -1 : storySpliceAt(blocks, index);
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::openMark(splice));
            if (!writeStoryTableAsRead(xml, static_cast<const BxTable &>(*block), sourceName))
                writeTable(xml, static_cast<const BxTable &>(*block), 0);
            if (splice >= 0)
                xml.writeComment(brixo::Doc::BxSourceSplices::closeMark(splice));
        } else if (block->type() == BxBlockType::Shape || block->type() == BxBlockType::ShapeGroup
                   || block->type() == BxBlockType::Connector) {
            if (block->type() == BxBlockType::Shape) {
                const int splice = storySpliceAt(blocks, index);
                if (splice >= 0)
                    xml.writeComment(brixo::Doc::BxSourceSplices::openMark(splice));
                writeShape(xml, static_cast<const BxShape &>(*block), textBoxParagraph);
                if (splice >= 0)
                    xml.writeComment(brixo::Doc::BxSourceSplices::closeMark(splice));
            } else if (block->type() == BxBlockType::Connector) {
                writeConnector(xml, static_cast<const BxConnector &>(*block));
            } else {
                for (const auto &member : static_cast<const BxShapeGroup &>(*block).members) {
                    if (member)
                        writeShape(xml, *member, textBoxParagraph);
                }
            }
            wroteParagraph = true;
        }
    }
    if (frame)
        brixo::Doc::writeRawXml(xml, frame->constLast(), idState.rootNamespaces);
    for (const BxBlockKey &key : std::as_const(markKeys)) {
        commentRangeStarts.remove(key);
        commentRangeEnds.remove(key);
    }
    storyCommentParagraphs.clear();
    // A header part must end with a paragraph, also when its blocks were of
    // kinds this part cannot hold.
    if (!wroteParagraph)
        xml.writeEmptyElement(W, QStringLiteral("p"));
    xml.writeEndElement();
    xml.writeEndDocument();
    inDocumentPart = savedInDocument;
    partHyperlinks = savedLinks;
    currentPartMedia = nullptr;
    currentPartStem.clear();
    const BxDocxRelationshipIds ids = idState.partRelIds;
    const QString source = partSource;
    forgetPartSource();
    storySource = brixo::Doc::BxSourceText();
    const bool ok = finishStoryPart(file, &xml, QStringLiteral("word/") + partName);
    headerFooterMedia.append(media);
    if (!writePartRelationships(dir, partName, media, links, ids, document, source))
        return false;
    return ok;
}

} // namespace brixo::Docx
