#include "bxdocxwriter_p.h"
#include "bxdocxkeptproperties.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "package/bxxmlcapture.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <tuple>
#include <QXmlStreamReader>

using brixo::Doc::splitKeptAttributes;

namespace brixo::Docx {

using brixo::Doc::splitKeptAttributes;

namespace {
// Bookmarks left open at a paragraph's end that are followed to a later
// paragraph; a hostile file may leave any number open.
constexpr qsizetype kMostBookmarksOpenAcross = 4096;

// The marks that open and close a range among a paragraph's runs and are
// kept with the paragraph's markup: permission ranges, and the ranges a
// tracked move names at its old and new places.
bool isRangeMark(QStringView name)
{
    return name == u"permStart" || name == u"permEnd" || name == u"moveFromRangeStart" || name == u"moveFromRangeEnd"
           || name == u"moveToRangeStart" || name == u"moveToRangeEnd";
}

bool keepsRangeMarks(const QByteArray &kept)
{
    return kept.contains("perm") || kept.contains("RangeStart") || kept.contains("RangeEnd");
}
} // namespace

// Word's marks among the runs of a paragraph (proofing marks, permission
// marks, bookmark ends) are kept with the paragraph's own markup or on the
// run they begin at. The source's main part says where each stood: its
// paragraph's words as read and the offset in them of each mark (proofing
// marks by the paragraph's id), and which permission marks stood before the
// body's first paragraph. Read once per save.
void BxDocxWriterPrivate::readSourceMarks()
{
    if (sourceProofMarks)
        return;
    sourceProofMarks.emplace();
    if (!sourceIsDocx || !document)
        return;
    struct Frame
    {
        QString id;
        QString text;
        QList<QPair<int, QString>> marks;
        QHash<QString, QPair<QString, int>> openBookmarks; // by id: name, start
        QList<std::tuple<QString, int, int>> bookmarks;     // name, start, end
        QList<QPair<int, QByteArray>> permissionMarks;     // offset, markup
        QList<std::tuple<QString, int, int>> spanEnds;     // begun in an earlier paragraph: name, end, paragraphs back
        QList<BxDocxSmartTag> smartTags;
        QList<qsizetype> openSmartTags; // their places in smartTags; -1 for one not kept
        QList<std::tuple<int, bool, int>> commentMarks; // id, whether a start, offset
        QHash<QString, int> proofMarksBeforeStart;      // by bookmark id: the proofing marks at its start
        QByteArray runTag;        // the start tag of the run being read
        QByteArray runProperties; // and its properties
        // The run being read: where its words start, the proofing marks
        // there before it, and whether it holds markup kept as read.
        int runStart = 0;
        int runProofs = 0;
        bool runKeptMarkup = false;
        QList<QPair<int, int>> keptRuns; // those of no words: offset, marks before
        QList<SourceBreak> breaks;
        QList<QPair<int, int>> preservedTexts; // the w:t marked to keep their spaces: start, end
        QList<BxDocxSmartTag> linksInLinks;
        QList<qsizetype> openLinks; // their places in linksInLinks; -1 for one not kept
        bool hadRun = false;
    };
    int commentMarkOrder = 0;
    QList<Frame> paragraphs;
    QStringList open; // local names of the open elements
    bool seenParagraph = false;
    // The body's paragraphs (those not inside another) counted in order, and
    // the bookmarks begun in one of them and still open, by id: name and
    // the paragraph's number. Those begun between paragraphs begin at the
    // start of the next one.
    int bodyParagraphs = 0;
    QHash<QString, QPair<QString, int>> openAcross;
    QList<QPair<QString, QString>> startsBetween; // id, name
    QStringList pointsBetween; // begun and ended there, by name
    int tablesAtStartsBetween = 0; // the tables open where they were begun
    int bookmarkMarks = 0;         // starts and ends, counted in the part's order
    int texts = 0;                 // w:t written without xml:space="preserve", and with it
    int preservedTexts = 0;
    QString lastBodyText; // the words and id of the body's last paragraph read
    QString lastBodyId;
    // Tables open around the element read, and whether the body's last block
    // read outside any table is a table (its last paragraph is a cell's).
    int tables = 0;
    bool lastBlockIsTable = false;
    QXmlStreamReader reader(keptPartBytes(*document, sourceMainPart(*document)));
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"r" && reader.namespaceUri() == W && !paragraphs.isEmpty()) {
                Frame &frame = paragraphs.last();
                if (std::exchange(frame.runKeptMarkup, false) && frame.text.size() == frame.runStart)
                    frame.keptRuns.append({frame.runStart, frame.runProofs});
            }
            if (reader.name() == u"tbl" && reader.namespaceUri() == W && tables > 0 && paragraphs.isEmpty())
                lastBlockIsTable = --tables == 0;
            if (reader.name() == u"hyperlink" && reader.namespaceUri() == W && !paragraphs.isEmpty()
                && !paragraphs.last().openLinks.isEmpty()) {
                Frame &frame = paragraphs.last();
                const qsizetype link = frame.openLinks.takeLast();
                if (link >= 0)
                    frame.linksInLinks[link].end = int(frame.text.size());
            }
            if (reader.name() == u"smartTag" && reader.namespaceUri() == W && !paragraphs.isEmpty()
                && !paragraphs.last().openSmartTags.isEmpty()) {
                Frame &frame = paragraphs.last();
                const qsizetype tag = frame.openSmartTags.takeLast();
                if (tag >= 0)
                    frame.smartTags[tag].end = int(frame.text.size());
            }
            if (reader.name() == u"p" && reader.namespaceUri() == W && !paragraphs.isEmpty()) {
                Frame frame = paragraphs.takeLast();
                if (paragraphs.isEmpty()) {
                    if (tables == 0)
                        lastBlockIsTable = false;
                    lastBodyText = frame.text;
                    lastBodyId = frame.id;
                    for (auto it = frame.openBookmarks.cbegin(); it != frame.openBookmarks.cend(); ++it) {
                        if (!it->first.isEmpty() && openAcross.size() < kMostBookmarksOpenAcross)
                            openAcross.insert(it.key(), {it->first, bodyParagraphs});
                    }
                }
                if (!frame.id.isEmpty() && !frame.marks.isEmpty())
                    sourceProofMarks->insert(frame.id, {frame.text, frame.marks});
                if (!frame.id.isEmpty() && !frame.marks.isEmpty() && !frame.keptRuns.isEmpty())
                    sourceProofsBeforeKeptRuns.insert(frame.id, {frame.text, frame.keptRuns});
                else if (!frame.marks.isEmpty())
                    sourceUnnamedProofMarks.append({frame.text, frame.marks});
                if (!frame.preservedTexts.isEmpty() && !frame.id.isEmpty()) {
                    sourcePreservedRanges.insert(frame.id, {frame.text, frame.preservedTexts});
                } else if (!frame.preservedTexts.isEmpty()) {
                    sourceUnnamedPreservedPlaces[frame.text].append(sourceUnnamedPreservedRanges.size());
                    sourceUnnamedPreservedRanges.append({frame.text, frame.preservedTexts});
                }
                if (!frame.hadRun && !frame.id.isEmpty())
                    sourceParagraphsWithoutRuns.insert(frame.id);
                // One without an id is known by the bookmarks it holds: a
                // name marks one place of the document.
                for (const auto &[name, start, end] : std::as_const(frame.bookmarks)) {
                    if (!frame.hadRun && frame.id.isEmpty())
                        sourceBookmarksWithoutRuns.insert(name);
                }
                if (!frame.breaks.isEmpty() && !frame.id.isEmpty())
                    sourceBreaks.insert(frame.id, {frame.text, frame.breaks});
                else if (!frame.breaks.isEmpty()) {
                    sourceUnnamedBreakPlaces[frame.text].append(sourceUnnamedBreaks.size());
                    sourceUnnamedBreaks.append({frame.text, frame.breaks});
                }
                for (const auto &[name, start, end] : std::as_const(frame.bookmarks)) {
                    sourceBookmarkSpans.insert(name, {frame.text, {start, end}});
                    if (paragraphs.isEmpty())
                        sourceBookmarkParagraphs.insert(name, bodyParagraphs);
                }
                for (const auto &[offset, markup] : std::as_const(frame.permissionMarks))
                    sourcePermissionPlaces.insert(markup, {frame.text, offset});
                for (const auto &[name, end, back] : std::as_const(frame.spanEnds))
                    sourceBookmarkSpanEnds.insert(name, {frame.text, frame.id, end, back, false, false, bodyParagraphs});
                for (const auto &[id, start, offset] : std::as_const(frame.commentMarks))
                    (start ? sourceCommentStarts : sourceCommentEnds)
                        .insert(id, {frame.text, offset, commentMarkOrder++});
                frame.linksInLinks.removeIf([](const BxDocxSmartTag &link) { return link.end < link.start; });
                if (!frame.linksInLinks.isEmpty() && !frame.id.isEmpty()) {
                    sourceLinksInLinks.insert(frame.id, {frame.text, frame.linksInLinks});
                } else if (!frame.linksInLinks.isEmpty()) {
                    sourceUnnamedLinksInLinksPlaces[frame.text].append(sourceUnnamedLinksInLinks.size());
                    sourceUnnamedLinksInLinks.append({frame.text, frame.linksInLinks});
                }
                frame.smartTags.removeIf([](const BxDocxSmartTag &tag) { return tag.end < tag.start; });
                if (!frame.smartTags.isEmpty() && !frame.id.isEmpty()) {
                    sourceSmartTags.insert(frame.id, {frame.text, frame.smartTags});
                } else if (!frame.smartTags.isEmpty()) {
                    sourceUnnamedSmartTagPlaces[frame.text].append(sourceUnnamedSmartTags.size());
                    sourceUnnamedSmartTags.append({frame.text, frame.smartTags});
                }
            }
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString parent = open.isEmpty() ? QString() : open.constLast();
        open.append(reader.name().toString());
        // Word's alternate content in a run is markup the reader keeps.
        if (reader.name() == u"AlternateContent" && parent == QLatin1String("r") && !paragraphs.isEmpty())
            paragraphs.last().runKeptMarkup = true;
        if (reader.namespaceUri() != W)
            continue;
        const QStringView name = reader.name();
        if (name == u"tbl" && paragraphs.isEmpty()) {
            ++tables;
        } else if (name == u"p") {
            Frame frame;
            frame.id = reader.attributes().value(QString(kNsW14), QLatin1String("paraId")).toString();
            if (paragraphs.isEmpty()) {
                ++bodyParagraphs;
                if (!frame.id.isEmpty())
                    sourceParagraphPlaces.insert(frame.id, bodyParagraphs);
                sourceParagraphTagEnds.append(reader.characterOffset());
                // Those begun right before the paragraph, at the level it
                // stands at, stay before it.
                const bool rightBefore = tables == tablesAtStartsBetween;
                for (const auto &[id, bookmark] : std::exchange(startsBetween, {})) {
                    frame.openBookmarks.insert(id, {bookmark, 0});
                    if (rightBefore && !bookmark.isEmpty())
                        sourceBookmarkStartsBetween.insert(bookmark);
                }
                for (const QString &bookmark : std::exchange(pointsBetween, {})) {
                    if (rightBefore && !bookmark.isEmpty())
                        sourceBookmarkPointsBetween.insert(bookmark);
                }
            }
            paragraphs.append(frame);
            seenParagraph = true;
        } else if (paragraphs.isEmpty() && name == u"bookmarkEnd") {
            // A bookmark begun in a paragraph that ends after a later one (or
            // after its own).
            const QString id = reader.attributes().value(W, QLatin1String("id")).toString();
            sourceBookmarkEndOrder.insert(id.toInt(), bookmarkMarks++);
            // Begun between blocks too: a point before the next block.
            for (qsizetype b = 0; b < startsBetween.size(); ++b) {
                if (startsBetween.at(b).first == id) {
                    pointsBetween.append(startsBetween.takeAt(b).second);
                    break;
                }
            }
            const auto across = openAcross.constFind(id);
            if (across != openAcross.constEnd()) {
                sourceBookmarkSpanEnds.insert(across->first,
                                              {lastBodyText, lastBodyId, int(lastBodyText.size()),
                                               bodyParagraphs - across->second, true, tables == 0 && lastBlockIsTable, bodyParagraphs});
                openAcross.remove(id);
            }
        } else if (paragraphs.isEmpty() && name == u"bookmarkStart") {
            const QXmlStreamAttributes a = reader.attributes();
            if (startsBetween.isEmpty())
                tablesAtStartsBetween = tables;
            sourceBookmarkStartOrder.insert(a.value(W, QLatin1String("name")).toString(), bookmarkMarks++);
            if (startsBetween.size() < kMostBookmarksOpenAcross)
                startsBetween.append({a.value(W, QLatin1String("id")).toString(),
                                      a.value(W, QLatin1String("name")).toString()});
        } else if (!seenParagraph && (name == u"permStart" || name == u"permEnd")) {
            // A permission mark before the body's first paragraph.
            sourceLeadingMarks.append(brixo::Doc::captureXmlSubtree(reader));
            open.removeLast();
        } else if (paragraphs.isEmpty() && isRangeMark(name)) {
            // A range mark between blocks, kept with the paragraph before it.
            sourceMarksBetweenBlocks.insert(brixo::Doc::captureXmlSubtree(reader));
            open.removeLast();
        } else if (paragraphs.isEmpty()) {
            continue;
        } else if (isRangeMark(name)
                   && (parent == QLatin1String("p") || parent == QLatin1String("smartTag")
                       || parent == QLatin1String("customXml"))) {
            // A permission or move range mark among a paragraph's runs.
            Frame &frame = paragraphs.last();
            frame.permissionMarks.append({int(frame.text.size()), brixo::Doc::captureXmlSubtree(reader)});
            sourceRangeMarkOrder.insert(frame.permissionMarks.constLast().second, bookmarkMarks++);
            open.removeLast();
        } else if (name == u"proofErr"
                   && (parent == QLatin1String("p") || parent == QLatin1String("smartTag")
                       || parent == QLatin1String("customXml"))) {
            // Wrappers that only label runs are read through, their marks with them.
            paragraphs.last().marks.append({int(paragraphs.last().text.size()),
                                            reader.attributes().value(W, QLatin1String("type")).toString()});
        } else if (name == u"hyperlink") {
            // One inside a link (to a place of this document: one naming a
            // relationship is not kept) among the paragraph's runs.
            Frame &frame = paragraphs.last();
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool outside = std::any_of(attributes.cbegin(), attributes.cend(), [](const QXmlStreamAttribute &a) {
                return a.namespaceUri() != W;
            });
            if (parent != QLatin1String("hyperlink") || outside || frame.openLinks.size() != 1
                || frame.openLinks.constLast() >= 0) {
                frame.openLinks.append(-1);
                continue;
            }
            BxDocxSmartTag link;
            link.start = int(frame.text.size());
            link.end = -1;
            for (const QXmlStreamAttribute &a : attributes)
                link.attributes.append({a.name().toString(), a.value().toString()});
            frame.openLinks.append(frame.linksInLinks.size());
            frame.linksInLinks.append(link);
        } else if (name == u"smartTag") {
            // One among the paragraph's runs, or in one such, is kept by the
            // words it covers; one inside a link or a change is not.
            Frame &frame = paragraphs.last();
            const bool kept = parent == QLatin1String("p")
                              || (parent == QLatin1String("smartTag") && !frame.openSmartTags.isEmpty()
                                  && frame.openSmartTags.constLast() >= 0);
            if (!kept) {
                frame.openSmartTags.append(-1);
                continue;
            }
            BxDocxSmartTag tag;
            tag.start = int(frame.text.size());
            tag.end = -1;
            tag.depth = int(frame.openSmartTags.size());
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                if (a.namespaceUri() == W)
                    tag.attributes.append({a.name().toString(), a.value().toString()});
            }
            frame.openSmartTags.append(frame.smartTags.size());
            frame.smartTags.append(tag);
        } else if ((name == u"commentRangeStart" || name == u"commentRangeEnd")
                   && (parent == QLatin1String("p") || parent == QLatin1String("smartTag"))) {
            bool ok = false;
            const int id = reader.attributes().value(W, QLatin1String("id")).toInt(&ok);
            Frame &frame = paragraphs.last();
            if (ok)
                frame.commentMarks.append({id, name == u"commentRangeStart", int(frame.text.size())});
        } else if (name == u"r") {
            // Its start tag, in the main namespace's attributes.
            Frame &frame = paragraphs.last();
            frame.hadRun = true;
            frame.runTag = "<w:r";
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                if (a.namespaceUri() == W)
                    frame.runTag += " w:" + a.name().toUtf8() + "=\"" + a.value().toString().toHtmlEscaped().toUtf8() + '"';
            }
            frame.runTag += '>';
            frame.runProperties.clear();
            frame.runStart = int(frame.text.size());
            frame.runProofs = int(std::count_if(frame.marks.cbegin(), frame.marks.cend(), [&frame](const auto &mark) {
                return mark.first == frame.runStart;
            }));
            frame.runKeptMarkup = false;
        } else if ((name == u"drawing" || name == u"pict" || name == u"object") && parent == QLatin1String("r")) {
            paragraphs.last().runKeptMarkup = true;
        } else if (name == u"rPr" && parent == QLatin1String("r")) {
            paragraphs.last().runProperties = brixo::Doc::captureXmlSubtree(reader);
            open.removeLast();
        } else if (name == u"commentReference" && parent == QLatin1String("r")) {
            bool ok = false;
            const int id = reader.attributes().value(W, QLatin1String("id")).toInt(&ok);
            if (ok)
                sourceCommentReferenceRuns.insert(id, {paragraphs.last().runTag, paragraphs.last().runProperties});
        } else if (name == u"smartTagPr" && parent == QLatin1String("smartTag")) {
            Frame &frame = paragraphs.last();
            const QByteArray properties = brixo::Doc::captureXmlSubtree(reader);
            open.removeLast();
            if (!frame.openSmartTags.isEmpty() && frame.openSmartTags.constLast() >= 0)
                frame.smartTags[frame.openSmartTags.constLast()].properties = properties;
        } else if (name == u"bookmarkStart") {
            const QXmlStreamAttributes a = reader.attributes();
            Frame &frame = paragraphs.last();
            const QString id = a.value(W, QLatin1String("id")).toString();
            const int at = int(frame.text.size());
            frame.openBookmarks.insert(id, {a.value(W, QLatin1String("name")).toString(), at});
            sourceBookmarkStartOrder.insert(a.value(W, QLatin1String("name")).toString(), bookmarkMarks++);
            frame.proofMarksBeforeStart.insert(
                id, int(std::count_if(frame.marks.cbegin(), frame.marks.cend(),
                                      [at](const QPair<int, QString> &mark) { return mark.first == at; })));
        } else if (name == u"bookmarkEnd") {
            // A bookmark that ends in the paragraph it began in, or in a later
            // paragraph of the body.
            Frame &frame = paragraphs.last();
            const QString id = reader.attributes().value(W, QLatin1String("id")).toString();
            sourceBookmarkEndOrder.insert(id.toInt(), bookmarkMarks++);
            const auto begun = frame.openBookmarks.constFind(id);
            if (begun != frame.openBookmarks.constEnd() && !begun->first.isEmpty()) {
                frame.bookmarks.append({begun->first, begun->second, int(frame.text.size())});
                if (begun->second == frame.text.size())
                    sourcePointProofMarksBefore.insert(begun->first, frame.proofMarksBeforeStart.value(id));
                frame.openBookmarks.remove(id);
            } else if (paragraphs.size() == 1) {
                const auto across = openAcross.constFind(id);
                if (across != openAcross.constEnd() && across->second < bodyParagraphs) {
                    frame.spanEnds.append({across->first, int(frame.text.size()), bodyParagraphs - across->second});
                    openAcross.remove(id);
                }
            }
        } else if ((name == u"t" || name == u"delText") && parent == QLatin1String("r")) {
            const bool preserved = reader.attributes().value(QLatin1String("xml:space")) == u"preserve";
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (preserved && !text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')))
                sourcePreservedTexts.insert(text);
            if (name == u"t")
                ++(preserved ? preservedTexts : texts);
            Frame &frame = paragraphs.last();
            if (preserved && name == u"t" && !text.isEmpty())
                frame.preservedTexts.append({int(frame.text.size()), int(frame.text.size() + text.size())});
            frame.text += text;
            open.removeLast();
        } else if (name == u"tab" && parent == QLatin1String("r")) {
            paragraphs.last().text += QChar(0x0009);
        } else if (name == u"sym" && parent == QLatin1String("r")) {
            // The character the reader takes a symbol as.
            bool ok = false;
            const uint code = reader.attributes().value(W, QLatin1String("char")).toUInt(&ok, 16);
            if (ok && code > 0 && code < 0x110000 && !(code >= 0xD800 && code < 0xE000)) {
                const char32_t character = code;
                paragraphs.last().text += QString::fromUcs4(&character, 1);
            }
        } else if ((name == u"br" || name == u"cr") && parent == QLatin1String("r")) {
            // As the reader takes them: a page or column break, else a line
            // break. Those a break character alone does not tell are kept.
            Frame &frame = paragraphs.last();
            const QStringView type = reader.attributes().value(W, QLatin1String("type"));
            const QStringView clear = reader.attributes().value(W, QLatin1String("clear"));
            if (name == u"cr" || !clear.isEmpty() || !(type.isEmpty() || type == u"page"))
                frame.breaks.append({int(frame.text.size()), name == u"cr", type.toString(), clear.toString()});
            frame.text += name == u"br" && type == u"page"     ? QChar(0x000C)
                          : name == u"br" && type == u"column" ? QChar(0x000B)
                                                               : QChar(0x2028);
        }
    }
    sourcePreservesEveryText = texts == 0 && preservedTexts > 0;
}

namespace {

using ProofMarks = QList<QPair<int, QString>>;

// Where the words as read stand in the words as they are now, for words
// typed at one or two places (or changed at one): the stretches of `read`
// found again, each as (start in read, end in read, start in now).
struct Stretch
{
    int from;
    int to;
    int at;
};

QList<Stretch> stretchesKept(const QString &read, const QString &now)
{
    const int most = int(std::min(read.size(), now.size()));
    int head = 0;
    while (head < most && read.at(head) == now.at(head))
        ++head;
    int tail = 0;
    while (tail < most - head && read.at(read.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    QList<Stretch> kept{{0, head, 0}};
    const int middle = int(read.size()) - tail - head;
    if (middle > 0) {
        // The words between typed at both of their ends.
        const qsizetype at = QStringView(now).mid(head, now.size() - tail - head).indexOf(QStringView(read).mid(head, middle));
        if (at >= 0)
            kept.append({head, head + middle, head + int(at)});
    }
    kept.append({int(read.size()) - tail, int(read.size()), int(now.size()) - tail});
    return kept;
}

int keptLength(const QList<Stretch> &stretches)
{
    int length = 0;
    for (const Stretch &stretch : stretches)
        length += stretch.to - stretch.from;
    return length;
}

// The source's marks at their offsets in the words as they are now. A mark
// beside words the user left stays beside them (one at the very place words
// were typed: a start after them, before the words it marks; an end before
// them); one inside changed words is left out, and with it the other mark of
// its pair.
ProofMarks marksInEditedWords(const QString &read, const QString &now, const ProofMarks &marks)
{
    if (read == now)
        return marks;
    const QList<Stretch> stretches = stretchesKept(read, now);
    ProofMarks kept;
    for (const auto &[offset, type] : marks) {
        int first = -1;
        int last = -1;
        for (const Stretch &stretch : stretches) {
            if (offset < stretch.from || offset > stretch.to)
                continue;
            const int place = stretch.at + offset - stretch.from;
            first = first < 0 ? place : std::min(first, place);
            last = std::max(last, place);
        }
        kept.append({type.endsWith(QLatin1String("Start")) ? last : first, type});
    }
    // A start and its end go together: by kind (spelling, grammar), in order.
    for (const QLatin1String kind : {QLatin1String("spell"), QLatin1String("gram")}) {
        qsizetype open = -1;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (!kept.at(i).second.startsWith(kind))
                continue;
            if (kept.at(i).second.endsWith(QLatin1String("Start"))) {
                if (open >= 0)
                    kept[open].first = -1;
                open = i;
            } else if (open >= 0) {
                if (kept.at(open).first < 0 || kept.at(i).first < 0)
                    kept[open].first = kept[i].first = -1;
                open = -1;
            } else {
                kept[i].first = -1;
            }
        }
        if (open >= 0)
            kept[open].first = -1;
    }
    kept.removeIf([](const auto &mark) { return mark.first < 0; });
    return kept;
}

} // namespace

int keptWordCount(const QString &read, const QString &now)
{
    return keptLength(stretchesKept(read, now));
}

// The proofing marks of a paragraph, each at the offset in its words where
// it stood, taken out of `kept` (the paragraph's markup); none when the
// paragraph cannot say where they stood. The source paragraph is found by
// its id, or for a paragraph without one (older Word files) by its marks
// and its words as read, in order. In words the user changed, the marks
// beside unchanged words keep their places.
QList<QPair<int, QString>> BxDocxWriterPrivate::placedProofMarks(const BxParagraph &paragraph, QByteArray &kept)
{
    if (!sourceIsDocx || !kept.contains("proofErr"))
        return {};
    static const QRegularExpression mark(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?proofErr\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?type=\"([^\"]*)\"[^>]*?/>"));
    QString text = QString::fromUtf8(kept);
    QStringList types;
    for (auto it = mark.globalMatch(text); it.hasNext();)
        types << it.next().captured(1);
    const auto typesOf = [](const ProofMarks &marks) {
        QStringList read;
        for (const auto &[offset, type] : marks)
            read << type;
        return read;
    };
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    readSourceMarks();
    const QString now = paragraph.plainText();
    const QPair<QString, ProofMarks> *source = nullptr;
    if (!id.isEmpty()) {
        const auto named = sourceProofMarks->constFind(id);
        if (named != sourceProofMarks->constEnd())
            source = &*named;
    } else {
        // The next paragraph of these marks with these words; else the next
        // one whose words these are with words typed among them.
        const qsizetype count = sourceUnnamedProofMarks.size();
        for (int pass = 0; pass < 2 && !source; ++pass) {
            for (qsizetype i = 0; i < count && !source; ++i) {
                const qsizetype at = (nextUnnamedProofMarks + i) % count;
                const auto &candidate = sourceUnnamedProofMarks.at(at);
                if (typesOf(candidate.second) != types)
                    continue;
                if (pass == 0 ? candidate.first == now
                              : keptLength(stretchesKept(candidate.first, now)) >= candidate.first.size()) {
                    source = &candidate;
                    nextUnnamedProofMarks = at + 1;
                }
            }
        }
    }
    if (!source || typesOf(source->second) != types)
        return {};
    kept = text.remove(mark).trimmed().toUtf8();
    return marksInEditedWords(source->first, now, source->second);
}

// The smart tags of a paragraph, each around the words it stood around. The
// source paragraph is found by its id, or for a paragraph without one by its
// words as read: the next such paragraph with these words, or the next one
// in order when words were typed among them. A smart tag whose words the
// user changed is left out, and with it those it holds.
QList<BxDocxSmartTag> BxDocxWriterPrivate::placedSmartTags(const BxParagraph &paragraph)
{
    if (!sourceIsDocx)
        return {};
    readSourceMarks();
    return placedSpans(paragraph, sourceSmartTags, sourceUnnamedSmartTags, sourceUnnamedSmartTagPlaces,
                       nextUnnamedSmartTags);
}

// The same for the links the source's body paragraphs held inside links.
QList<BxDocxSmartTag> BxDocxWriterPrivate::placedLinksInLinks(const BxParagraph &paragraph)
{
    if (!sourceIsDocx)
        return {};
    readSourceMarks();
    return placedSpans(paragraph, sourceLinksInLinks, sourceUnnamedLinksInLinks, sourceUnnamedLinksInLinksPlaces,
                       nextUnnamedLinksInLinks);
}

QList<BxDocxSmartTag> BxDocxWriterPrivate::placedSpans(
    const BxParagraph &paragraph, const QHash<QString, QPair<QString, QList<BxDocxSmartTag>>> &named,
    const QList<QPair<QString, QList<BxDocxSmartTag>>> &unnamed, const QHash<QString, QList<qsizetype>> &places,
    qsizetype &nextUnnamed)
{
    if (named.isEmpty() && unnamed.isEmpty())
        return {};
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    const QString now = paragraph.plainText();
    const QPair<QString, QList<BxDocxSmartTag>> *source = nullptr;
    if (!id.isEmpty()) {
        const auto found = named.constFind(id);
        if (found != named.constEnd())
            source = &*found;
    } else {
        const QList<qsizetype> placesOfNow = places.value(now);
        const auto next = std::lower_bound(placesOfNow.cbegin(), placesOfNow.cend(), nextUnnamed);
        qsizetype at = next != placesOfNow.cend() ? *next : -1;
        if (at < 0 && nextUnnamed < unnamed.size()) {
            const QString &read = unnamed.at(nextUnnamed).first;
            if (read != now && keptLength(stretchesKept(read, now)) >= read.size())
                at = nextUnnamed;
        }
        if (at >= 0) {
            source = &unnamed.at(at);
            nextUnnamed = at + 1;
        }
    }
    if (!source)
        return {};
    const QString &read = source->first;
    QList<BxDocxSmartTag> placed = source->second;
    // One around no words holds nothing the model kept.
    const auto empty = [](const BxDocxSmartTag &tag) { return tag.end <= tag.start; };
    if (read == now) {
        placed.removeIf(empty);
        return placed;
    }
    // A start at the place words were typed stands after them, an end before.
    const QList<Stretch> stretches = stretchesKept(read, now);
    const auto place = [&](int offset, bool start) {
        int found = -1;
        for (const Stretch &stretch : stretches) {
            if (offset < stretch.from || offset > stretch.to)
                continue;
            const int at = stretch.at + offset - stretch.from;
            found = found < 0 ? at : start ? std::max(found, at) : std::min(found, at);
        }
        return found;
    };
    int leftOutDepth = INT_MAX;
    for (BxDocxSmartTag &tag : placed) {
        if (tag.depth > leftOutDepth) {
            tag.end = -1;
            continue;
        }
        leftOutDepth = INT_MAX;
        const int start = place(tag.start, true);
        const int end = place(tag.end, false);
        // Whole words of its own, as read.
        if (start < 0 || end < start
            || QStringView(now).mid(start, end - start) != QStringView(read).mid(tag.start, tag.end - tag.start)) {
            tag.end = -1;
            leftOutDepth = tag.depth;
            continue;
        }
        tag.start = start;
        tag.end = end;
    }
    placed.removeIf(empty);
    return placed;
}

QList<QPair<int, QByteArray>> BxDocxWriterPrivate::placedCommentMarks(const QString &now, QList<int> &starts,
                                                                      QList<int> &ends)
{
    if (!sourceIsDocx || (starts.isEmpty() && ends.isEmpty()))
        return {};
    readSourceMarks();
    QList<std::tuple<int, int, QByteArray>> placed; // offset, order, markup
    const auto place = [&](QList<int> &ids, bool start) {
        for (qsizetype i = 0; i < ids.size();) {
            const int id = ids.at(i);
            const auto &source = start ? sourceCommentStarts : sourceCommentEnds;
            const auto mark = source.constFind(id);
            if (!commentIdsAsRead.contains(id) || mark == source.constEnd()) {
                ++i;
                continue;
            }
            // Only while the words as read all stand.
            const QList<Stretch> stretches = stretchesKept(mark->text, now);
            int at = -1;
            if (keptLength(stretches) >= mark->text.size()) {
                for (const Stretch &stretch : stretches) {
                    if (mark->offset < stretch.from || mark->offset > stretch.to)
                        continue;
                    const int here = stretch.at + mark->offset - stretch.from;
                    at = at < 0 ? here : start ? std::max(at, here) : std::min(at, here);
                }
            }
            const QByteArray number = QByteArray::number(id);
            QByteArray markup = start ? "<w:commentRangeStart w:id=\"" + number + "\"/>"
                                      : "<w:commentRangeEnd w:id=\"" + number + "\"/>";
            if (!start) {
                // The run of its reference as the file had it, its style
                // included: one the source's styles part lacks (Word's
                // comment reference style, say) is named as the file named it.
                const auto run = sourceCommentReferenceRuns.constFind(id);
                QByteArray tag = "<w:r>";
                QByteArray properties;
                if (run != sourceCommentReferenceRuns.constEnd()) {
                    tag = run->first;
                    if (isWritableFragment(run->second, idState.rootPrefixes))
                        properties = run->second;
                }
                markup += tag + properties + "<w:commentReference w:id=\"" + number + "\"/></w:r>";
            }
            if (at < 0 || !isWritableFragment(markup, idState.rootPrefixes)) {
                ++i;
                continue;
            }
            placed.append({at, mark->order, markup});
            ids.removeAt(i);
        }
    };
    place(starts, true);
    place(ends, false);
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    QList<QPair<int, QByteArray>> marks;
    for (const auto &[at, order, markup] : std::as_const(placed))
        marks.append({at, markup});
    return marks;
}

QList<QPair<int, QByteArray>> BxDocxWriterPrivate::anchoredCommentMarks(int textLength, QList<int> &starts,
                                                                        QList<int> &ends)
{
    // Marks among the words are written as kept markup is, which only a
    // Word source's part takes.
    if (!sourceIsDocx)
        return {};
    QList<QPair<int, QByteArray>> marks;
    const auto take = [&](QList<int> &ids, bool start) {
        const QHash<int, int> &offsets = start ? commentStartOffsets : commentEndOffsets;
        for (qsizetype i = 0; i < ids.size();) {
            const int id = ids.at(i);
            const auto offset = offsets.constFind(id);
            const QByteArray number = QByteArray::number(id);
            const QByteArray markup =
                start ? "<w:commentRangeStart w:id=\"" + number + "\"/>"
                      : "<w:commentRangeEnd w:id=\"" + number + "\"/><w:r><w:commentReference w:id=\"" + number
                            + "\"/></w:r>";
            if (offset == offsets.constEnd() || !isWritableFragment(markup, idState.rootPrefixes)) {
                ++i;
                continue;
            }
            marks.append({std::clamp(*offset, 0, textLength), markup});
            ids.removeAt(i);
        }
    };
    // A start before an end at the same place, so that a point is one.
    take(starts, true);
    take(ends, false);
    return marks;
}

// The permission marks that stood before the body's first paragraph, taken
// out of `kept` (the markup of the paragraph that holds them): they go back
// at the paragraph's start, so that their range covers its words again.
QList<QByteArray> BxDocxWriterPrivate::takeLeadingMarks(QByteArray &kept)
{
    if (!sourceIsDocx || !kept.contains("perm"))
        return {};
    readSourceMarks();
    QList<QByteArray> marks;
    for (const QByteArray &mark : std::as_const(sourceLeadingMarks)) {
        const qsizetype at = kept.indexOf(mark);
        if (at < 0)
            continue;
        qsizetype length = mark.size();
        if (at + length < kept.size() && kept.at(at + length) == '\n')
            ++length;
        kept.remove(at, length);
        marks.append(mark);
    }
    return marks;
}

namespace {

// Where `offset` of the words as read stands in the words as they are now:
// beside the words the user left; inside words deleted or replaced, where
// they were. An end at the place words were typed stands before them.
int placeInEditedWords(const QString &read, const QString &now, int offset)
{
    const QList<Stretch> stretches = stretchesKept(read, now);
    for (const Stretch &stretch : stretches) {
        if (offset >= stretch.from && offset <= stretch.to)
            return stretch.at + offset - stretch.from;
    }
    return stretches.constFirst().to;
}

} // namespace

// Where the runs of a paragraph that hold only markup kept as read stood
// among the proofing marks at their places, at the offsets of its words now.
QList<QPair<int, int>> BxDocxWriterPrivate::proofsBeforeKeptRuns(const BxParagraph &paragraph)
{
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    readSourceMarks();
    const auto source = sourceProofsBeforeKeptRuns.constFind(id);
    if (id.isEmpty() || source == sourceProofsBeforeKeptRuns.constEnd())
        return {};
    const QString now = paragraph.plainText();
    QList<QPair<int, int>> runs = source->second;
    if (source->first != now) {
        for (auto &[offset, proofs] : runs)
            offset = placeInEditedWords(source->first, now, offset);
    }
    return runs;
}

// Where the bookmarks of a paragraph that began and ended among its words in
// the source end among its words now (by name): the model holds a bookmark
// on the run it begins at, and would end it there. Words the user deleted
// take the ends among them to where they were. A bookmark of the body that
// ends in a later paragraph is given kEndsLater.
QHash<QString, int> BxDocxWriterPrivate::bookmarkEnds(const BxParagraph &paragraph, const QList<BxRun> &runs,
                                                      bool inBody)
{
    QHash<QString, int> ends;
    if (!sourceIsDocx)
        return ends;
    QString now;
    QStringList names;
    QHash<QString, int> points; // those held by a run of no words, by where it stands
    for (const BxRun &run : runs) {
        if (!run.extras->bookmarkName.isEmpty()) {
            names << run.extras->bookmarkName;
            if (run.text.isEmpty())
                points.insert(run.extras->bookmarkName, int(now.size()));
        }
        now += run.text;
    }
    if (names.isEmpty())
        return ends;
    readSourceMarks();
    // A bookmark whose words were deleted with the paragraph it stood in is
    // a point in a paragraph after that one, where they were: the words of
    // that paragraph are not its own, whatever they have in common with
    // them. (Words joined to an earlier paragraph keep their bookmarks.)
    const int place = inBody && !points.isEmpty() ? sourceParagraphPlace(paragraph) : 0;
    for (const QString &name : std::as_const(names)) {
        const auto span = sourceBookmarkSpans.constFind(name);
        const int readIn = sourceBookmarkParagraphs.value(name, 0);
        if (span != sourceBookmarkSpans.constEnd() && points.contains(name) && readIn > 0 && readIn < place)
            ends.insert(name, points.value(name));
        else if (span != sourceBookmarkSpans.constEnd())
            ends.insert(name, placeInEditedWords(span->first, now, span->second.second));
        else if (inBody && sourceBookmarkSpanEnds.contains(name))
            ends.insert(name, kEndsLater);
    }
    return ends;
}

// A bookmark the file set as a point among the words goes back to that
// place: the model holds it on the run after it, which may begin later (a
// deleted run takes no bookmark), so it is moved to an empty run of its own
// there.
void BxDocxWriterPrivate::placeBookmarkPoints(QList<BxRun> &runs)
{
    if (!sourceIsDocx)
        return;
    QStringList names;
    QString now;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QString &name = runs.at(r).extras->bookmarkName;
        if (!name.isEmpty() && (r == 0 || runs.at(r - 1).extras->bookmarkName != name))
            names << name;
        now += runs.at(r).text;
    }
    if (names.isEmpty())
        return;
    readSourceMarks();
    for (const QString &name : std::as_const(names)) {
        const auto span = sourceBookmarkSpans.constFind(name);
        if (span == sourceBookmarkSpans.constEnd() || span->second.first != span->second.second)
            continue;
        const int place = placeInEditedWords(span->first, now, span->second.first);
        if (splitRunsAt(runs, place) != place)
            continue;
        qsizetype holder = -1; // the first run at or past the place
        qsizetype held = -1;   // the run holding the bookmark
        int offset = 0;
        int heldAt = 0;
        for (qsizetype r = 0; r < runs.size() && held < 0; ++r) {
            if (holder < 0 && offset >= place)
                holder = r;
            if (runs.at(r).extras->bookmarkName == name) {
                held = r;
                heldAt = offset;
            }
            offset += int(runs.at(r).text.size());
        }
        // Points the file set before it at the place stay before it.
        const int order = sourceBookmarkStartOrder.value(name, INT_MAX);
        while (holder >= 0 && holder < held && runs.at(holder).text.isEmpty()
               && !runs.at(holder).extras->bookmarkName.isEmpty()
               && sourceBookmarkStartOrder.value(runs.at(holder).extras->bookmarkName, INT_MAX) < order)
            ++holder;
        // One already at its place (points set side by side, each on a run
        // of no words) stays where it is, in its order.
        if (holder < 0 || held <= holder || heldAt == place
            || (held > 0 && runs.at(held - 1).extras->bookmarkName == name))
            continue;
        BxRun &from = runs[held];
        from.extras.ref().bookmarkName.clear();
        // A run that held nothing but the bookmark goes with it.
        const bool emptied = from.text.isEmpty() && from.extras.value() == brixo::Doc::BxRunExtras();
        BxRun point;
        point.extras.ref().bookmarkName = name;
        if (emptied) {
            point.charFormat = from.charFormat;
            runs.removeAt(held);
        }
        runs.insert(holder, point);
    }
}

QList<QPair<int, int>> BxDocxWriterPrivate::laterBookmarkEnds(const BxParagraph &paragraph, const QString &now)
{
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    QList<QPair<int, int>> ends;
    for (qsizetype i = 0; i < bookmarksEndingLater.size();) {
        OpenBookmark &open = bookmarksEndingLater[i];
        if (open.paragraphsSince++ < 0) {
            // Begun in this very paragraph.
            ++i;
            continue;
        }
        const SpanEnd source = sourceBookmarkSpanEnds.value(open.name);
        // The paragraph it ended in: the one of its id; in a file without
        // ids, the one as many paragraphs on that still holds half of its
        // words as read (an empty one, if it was empty), or a later one that
        // holds them all.
        bool found = false;
        if (!source.paragraphId.isEmpty()) {
            found = source.paragraphId == id;
        } else if (open.paragraphsSince >= source.paragraphsLater) {
            const int kept = keptLength(stretchesKept(source.text, now));
            found = (!source.text.isEmpty() && kept >= source.text.size())
                    || (open.paragraphsSince == source.paragraphsLater
                        && (source.text.isEmpty() ? now.isEmpty() : 2 * kept >= source.text.size()));
        }
        if (!found) {
            ++i;
        } else if (source.afterTable) {
            open.endsAfterTable = true;
            ++i;
        } else if (source.afterParagraph) {
            open.endsAfterThisParagraph = true;
            ++i;
        } else {
            ends.append({placeInEditedWords(source.text, now, source.end), open.id});
            bookmarksEndingLater.removeAt(i);
        }
    }
    std::stable_sort(ends.begin(), ends.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return ends;
}

int BxDocxWriterPrivate::sourceParagraphPlace(const BxParagraph &paragraph)
{
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            return sourceParagraphPlaces.value(value, 0);
    }
    const BxSourceSpan &span = paragraph.sourceSpan;
    if (span.isNull())
        return 0;
    // The first paragraph whose start tag ends where the element's span
    // begins or inside it.
    const auto at = std::lower_bound(sourceParagraphTagEnds.cbegin(), sourceParagraphTagEnds.cend(), qint64(span.begin));
    if (at == sourceParagraphTagEnds.cend() || *at > qint64(span.begin) + qint64(span.length))
        return 0;
    return int(at - sourceParagraphTagEnds.cbegin()) + 1;
}

void BxDocxWriterPrivate::endBookmarksOfParagraphsGone(QXmlStreamWriter &xml, const BxParagraph &next)
{
    if (!sourceIsDocx || bookmarksEndingLater.isEmpty())
        return;
    readSourceMarks();
    const int place = sourceParagraphPlace(next);
    if (place <= 0)
        return;
    endOpenBookmarksIf(xml, [this, place](const OpenBookmark &open) {
        const SpanEnd source = sourceBookmarkSpanEnds.value(open.name);
        return !source.afterTable && source.paragraph > 0 && source.paragraph < place;
    });
}

void BxDocxWriterPrivate::endOpenBookmarks(QXmlStreamWriter &xml, BookmarkEnds which)
{
    endOpenBookmarksIf(xml, [which](const OpenBookmark &open) {
        return (which != BookmarkEnds::AfterParagraph || open.endsAfterThisParagraph)
               && (which != BookmarkEnds::AfterTable || open.endsAfterTable);
    });
}

void BxDocxWriterPrivate::endOpenBookmarksIf(QXmlStreamWriter &xml, const std::function<bool(const OpenBookmark &)> &ends)
{
    // In the order the source had them.
    QList<QPair<int, int>> ending; // order, id
    for (qsizetype i = 0; i < bookmarksEndingLater.size();) {
        const OpenBookmark open = bookmarksEndingLater.at(i);
        if (!ends(open)) {
            ++i;
            continue;
        }
        ending.append({sourceBookmarkEndOrder.value(open.id, INT_MAX), open.id});
        bookmarksEndingLater.removeAt(i);
    }
    std::stable_sort(ending.begin(), ending.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, id] : std::as_const(ending)) {
        xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
    }
}

// The permission marks a paragraph keeps that stood among its runs in the
// source, each at the offset in its words where it stood now, taken out of
// `kept`; only while the words as read are all still there (words typed
// among them aside). A start at the place words were typed stands after
// them, an end before them.
QList<QPair<int, QByteArray>> BxDocxWriterPrivate::placedPermissionMarks(const QString &now, QByteArray &kept)
{
    if (!sourceIsDocx || !keepsRangeMarks(kept))
        return {};
    readSourceMarks();
    QList<QPair<int, QByteArray>> placed;
    QList<QByteArray> rest;
    for (const QByteArray &piece : kept.split('\n')) {
        const auto source = sourcePermissionPlaces.constFind(piece);
        int place = -1;
        if (source != sourcePermissionPlaces.constEnd()) {
            const QList<Stretch> stretches = stretchesKept(source->first, now);
            const bool opens = piece.contains("permStart") || piece.contains("RangeStart");
            if (keptLength(stretches) >= source->first.size()) {
                for (const Stretch &stretch : stretches) {
                    const int offset = source->second;
                    if (offset < stretch.from || offset > stretch.to)
                        continue;
                    const int at = stretch.at + offset - stretch.from;
                    place = place < 0 ? at : opens ? std::max(place, at) : std::min(place, at);
                }
            }
        }
        if (place >= 0)
            placed.append({place, piece});
        else
            rest.append(piece);
    }
    if (placed.isEmpty())
        return {};
    kept = rest.join('\n');
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return placed;
}

namespace {
// The source paragraph of marks kept by paragraph: the one of `id`; for a
// paragraph without one the next with the words `now`, else the next in
// order when words were typed among its words.
template <typename Entry>
const QPair<QString, QList<Entry>> *sourceParagraphOf(const QString &id, const QString &now,
                                                      const QHash<QString, QPair<QString, QList<Entry>>> &named,
                                                      const QList<QPair<QString, QList<Entry>>> &unnamed,
                                                      const QHash<QString, QList<qsizetype>> &places,
                                                      qsizetype &next)
{
    if (!id.isEmpty()) {
        const auto found = named.constFind(id);
        return found != named.constEnd() ? &*found : nullptr;
    }
    const QList<qsizetype> placesOfNow = places.value(now);
    const auto following = std::lower_bound(placesOfNow.cbegin(), placesOfNow.cend(), next);
    qsizetype at = following != placesOfNow.cend() ? *following : -1;
    if (at < 0 && next < unnamed.size()) {
        const QString &read = unnamed.at(next).first;
        if (keptLength(stretchesKept(read, now)) >= read.size())
            at = next;
    }
    if (at < 0)
        return nullptr;
    next = at + 1;
    return &unnamed.at(at);
}

QString wordParagraphId(const BxParagraph &paragraph)
{
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    return id;
}

bool isBreak(QChar c)
{
    return c == QChar(0x2028) || c == QChar(0x000C) || c == QChar(0x000A);
}
} // namespace

// The breaks of a main-part paragraph that the source wrote with more than
// its break character tells, on the runs (of `runs`, the paragraph's runs
// as they are written) that hold them now. The source paragraph is found by
// its id, or by its words as read in order; a break among words the user
// changed is written as its character says.
QHash<const BxRun *, QHash<int, BxDocxWriterPrivate::SourceBreak>>
BxDocxWriterPrivate::placedBreaks(const BxParagraph &paragraph, const QList<BxRun> &runs)
{
    QHash<const BxRun *, QHash<int, SourceBreak>> placed;
    if (!sourceIsDocx)
        return placed;
    readSourceMarks();
    if (sourceBreaks.isEmpty() && sourceUnnamedBreaks.isEmpty())
        return placed;
    QString now;
    for (const BxRun &run : runs)
        now += run.text;
    if (!std::any_of(now.cbegin(), now.cend(), isBreak))
        return placed;
    const SourceBreaks *source = sourceParagraphOf(wordParagraphId(paragraph), now, sourceBreaks, sourceUnnamedBreaks,
                                                   sourceUnnamedBreakPlaces, nextUnnamedBreaks);
    if (!source)
        return placed;
    // The breaks come in the order of their places: one walk over the runs.
    const QList<Stretch> stretches = stretchesKept(source->first, now);
    qsizetype run = 0;
    int start = 0;
    for (const SourceBreak &kept : source->second) {
        int place = -1;
        for (const Stretch &stretch : stretches) {
            if (kept.offset >= stretch.from && kept.offset < stretch.to)
                place = stretch.at + kept.offset - stretch.from;
        }
        if (place < start || place >= now.size() || !isBreak(now.at(place)))
            continue;
        while (run < runs.size() && place >= start + runs.at(run).text.size())
            start += int(runs.at(run++).text.size());
        if (run < runs.size())
            placed[&runs.at(run)].insert(place - start, kept);
    }
    return placed;
}

// The runs (of `runs`, the paragraph's runs as they are written) that hold
// words the source's main part wrote in a w:t with xml:space="preserve": a
// run the user typed into keeps it, though its words may no longer begin or
// end with a space.
QSet<const BxRun *> BxDocxWriterPrivate::preservedRuns(const BxParagraph &paragraph, const QList<BxRun> &runs)
{
    QSet<const BxRun *> preserved;
    if (!sourceIsDocx)
        return preserved;
    readSourceMarks();
    if (sourcePreservesEveryText || (sourcePreservedRanges.isEmpty() && sourceUnnamedPreservedRanges.isEmpty()))
        return preserved;
    QString now;
    for (const BxRun &run : runs)
        now += run.text;
    const auto *source = sourceParagraphOf(wordParagraphId(paragraph), now, sourcePreservedRanges,
                                           sourceUnnamedPreservedRanges, sourceUnnamedPreservedPlaces,
                                           nextUnnamedPreservedRanges);
    if (!source || source->first == now)
        return preserved; // words as read are written as read already
    // Where the first and last words of each such w:t stand now; the ranges
    // come in order: one walk over the runs.
    const QList<Stretch> stretches = stretchesKept(source->first, now);
    const auto placeOf = [&stretches](int offset) {
        for (const Stretch &stretch : stretches) {
            if (offset >= stretch.from && offset < stretch.to)
                return stretch.at + offset - stretch.from;
        }
        return -1;
    };
    qsizetype run = 0;
    int start = 0;
    for (const auto &[from, to] : source->second) {
        for (const int place : {placeOf(from), placeOf(to - 1)}) {
            if (place < start)
                continue;
            while (run < runs.size() && place >= start + runs.at(run).text.size())
                start += int(runs.at(run++).text.size());
            if (run < runs.size())
                preserved.insert(&runs.at(run));
        }
    }
    return preserved;
}

} // namespace brixo::Docx
