#include "doc/bxsourcespan.h"
#include "doc/bxsourcecommentends.h"

#include "doc/bxblock.h"
#include "doc/bxblockextras.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxpackedcodec.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

namespace brixo::Doc {

namespace {

const QLatin1String kSpanKey("sourceSpan");

// A comment's id with those of its replies, in order.
QJsonValue commentIdTree(const BxComment &comment, int depth)
{
    if (comment.replies.isEmpty() || depth >= MaxReplyDepth)
        return comment.id;
    QJsonArray tree{comment.id};
    for (const BxComment &reply : comment.replies)
        tree.append(commentIdTree(reply, depth + 1));
    return tree;
}

// Where in its block's words an anchor stands: a paragraph counts its runs'
// words before the run, any other block 0.
qint64 anchorOffsetInBlock(const BxBlock &block, const BxPosition &at)
{
    if (block.type() != BxBlockType::Paragraph)
        return 0;
    const auto &runs = static_cast<const BxParagraph &>(block).runs;
    qint64 offset = qMax(0, at.offset);
    for (int r = 0; r < at.run && r < runs.size(); ++r)
        offset += runs.at(r).text.size();
    return offset;
}

// The JSON form in its binary CBOR encoding: the same content as the text,
// numbers exact, written out several times faster.
QByteArray encoded(const QJsonObject &json)
{
    return QCborMap::fromJsonObject(json).toCborValue().toCbor();
}

QByteArray encoded(const QJsonArray &json)
{
    return QCborArray::fromJsonArray(json).toCborValue().toCbor();
}

QByteArray listJson(const BxBlockList &blocks)
{
    QJsonArray array;
    for (const auto &block : blocks) {
        if (block)
            array.append(block->toJson());
    }
    return encoded(array);
}

// A 64-bit digest of byte strings added one after another; each string's
// length goes in with it, so that no two sequences run together alike. The
// strings are gathered and digested together, most of a block's in one go;
// one too long to gather is digested on its own. The same strings in the
// same order give the same digest.
class Digest
{
public:
    void add(QByteArrayView bytes)
    {
        const quint64 size = quint64(bytes.size());
        if (m_used + sizeof(size) + size > sizeof(m_buffer)) {
            flush();
            if (sizeof(size) + size > sizeof(m_buffer)) {
                m_state = mix(m_state ^ size);
                m_state = mix(m_state ^ quint64(qHashBits(bytes.data(), size_t(size), size_t(m_state))));
                return;
            }
        }
        std::memcpy(m_buffer + m_used, &size, sizeof(size));
        if (size != 0)
            std::memcpy(m_buffer + m_used + sizeof(size), bytes.data(), size_t(size));
        m_used += sizeof(size) + size;
    }
    quint64 value()
    {
        flush();
        return m_state;
    }

private:
    void flush()
    {
        if (m_used == 0)
            return;
        m_state = mix(m_state ^ quint64(qHashBits(m_buffer, m_used, size_t(m_state))));
        m_used = 0;
    }
    static quint64 mix(quint64 x)
    {
        // splitmix64's finaliser.
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }

    quint64 m_state = 0x243f6a8885a308d3ull;
    size_t m_used = 0;
    char m_buffer[2048];
};

// The blocks of every list of the document, each with its list and place.
template <typename Visit> void forEachList(BxDocument &document, Visit visit)
{
    for (BxSection &section : document.sections()) {
        for (BxBlockList *list : {&section.blocks, &section.header, &section.footer, &section.firstPageHeader,
                                  &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
            visit(section, *list);
    }
}

// The notes a block's words refer to ("#fn-N", "#en-N"), its cells' words
// too, in order.
void collectNoteReferences(const BxBlock &block, QStringList &references, int depth)
{
    if (block.type() == BxBlockType::Paragraph) {
        for (const BxRun &run : static_cast<const BxParagraph &>(block).runs) {
            const QString &link = run.extras->linkUrl;
            if (link.startsWith(QLatin1String("#fn-")) || link.startsWith(QLatin1String("#en-")))
                references.append(link);
        }
    } else if (block.type() == BxBlockType::Table && depth < 8) {
        for (const auto &row : static_cast<const BxTable &>(block).cells) {
            for (const BxTableCell &cell : row) {
                for (const auto &inner : cell.blocks) {
                    if (inner)
                        collectNoteReferences(*inner, references, depth + 1);
                }
            }
        }
    }
}

bool isNoteRule(const BxParagraph &paragraph)
{
    const QString text = paragraph.plainText().trimmed();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QChar(0x2550); });
}

} // namespace

BxDocumentNotes documentNotes(const BxDocument &document)
{
    BxDocumentNotes notes;
    if (document.sections().empty())
        return notes;
    const BxBlockList &last = document.sections().back().blocks;
    size_t start = last.size();
    while (start > 0 && last[start - 1] && last[start - 1]->type() == BxBlockType::Paragraph) {
        const QString &style = static_cast<const BxParagraph &>(*last[start - 1]).styleName;
        if (style != QLatin1String("Footnote") && style != QLatin1String("Endnote"))
            break;
        --start;
    }
    // A note's paragraphs: the first starts with its mark, raised.
    QList<QList<const BxParagraph *>> *current = nullptr;
    for (size_t i = start; i < last.size(); ++i) {
        const auto &paragraph = static_cast<const BxParagraph &>(*last[i]);
        const bool footnote = paragraph.styleName == QLatin1String("Footnote");
        if (!footnote && isNoteRule(paragraph))
            continue;
        QList<QList<const BxParagraph *>> &list = footnote ? notes.footnotes : notes.endnotes;
        const bool marked = !paragraph.runs.isEmpty()
                            && paragraph.runs.first().charFormat->verticalAlign == VerticalSuperscript;
        if (marked || current != &list || list.isEmpty())
            list.append(QList<const BxParagraph *>());
        list.last().append(&paragraph);
        current = &list;
    }
    return notes;
}

QList<const BxParagraph *> BxDocumentNotes::note(const QString &reference) const
{
    const bool footnote = reference.startsWith(QLatin1String("#fn-"));
    if (!footnote && !reference.startsWith(QLatin1String("#en-")))
        return {};
    bool ok = false;
    const int number = reference.mid(4).toInt(&ok);
    const QList<QList<const BxParagraph *>> &list = footnote ? footnotes : endnotes;
    return ok && number >= 1 && number <= list.size() ? list.at(number - 1) : QList<const BxParagraph *>();
}

QString BxSourceSpan::toText() const
{
    if (isNull())
        return {};
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(QString::number(partCrc, 16), QString::number(begin), QString::number(length), QString::number(member),
             QString::number(members), QString::number(flags), QString::number(fingerprint, 16));
}

BxSourceSpan BxSourceSpan::fromText(const QString &text)
{
    const QStringList fields = text.split(u' ');
    if (fields.size() != 7)
        return {};
    bool ok[7] = {};
    BxSourceSpan span;
    span.partCrc = fields[0].toUInt(&ok[0], 16);
    span.begin = fields[1].toUInt(&ok[1]);
    span.length = fields[2].toUInt(&ok[2]);
    const uint member = fields[3].toUInt(&ok[3]);
    const uint members = fields[4].toUInt(&ok[4]);
    const uint flags = fields[5].toUInt(&ok[5]);
    span.fingerprint = fields[6].toULongLong(&ok[6], 16);
    for (const bool each : ok) {
        if (!each)
            return {};
    }
    if (members == 0 || members > 0xff || member >= members || flags > 0xff)
        return {};
    span.member = quint16(member);
    span.members = quint8(members);
    span.flags = quint8(flags);
    return span;
}

namespace {

// A body block holds the marks of the comments anchored in it, by where in
// it they stand: it is unchanged while they stand there, whatever its
// number. The marks of each block of `document` by section and block, or
// only of the block `only` names, without the ends of the comments
// `endsLeftOut` names.
QHash<quint64, QByteArray> commentAnchors(const BxDocument &document, const QStringList &endsLeftOut = {},
                                          std::optional<quint64> only = std::nullopt)
{
    QHash<quint64, QByteArray> anchors;
    const BxCommentManager *comments = document.commentManager();
    if (!comments)
        return anchors;
    const std::function<void(const BxComment &, int)> mark = [&](const BxComment &comment, int depth) {
        for (const bool start : {true, false}) {
            const BxPosition &at = start ? comment.start : comment.end;
            const BxSection *section = at.section >= 0 ? document.section(at.section) : nullptr;
            if (!section || at.block < 0 || at.block >= section->blockCount())
                continue;
            const quint64 key = (quint64(quint32(at.section)) << 32) | quint32(at.block);
            if ((only && key != *only) || (!start && endsLeftOut.contains(comment.id)))
                continue;
            QByteArray &entry = anchors[key];
            entry += (start ? "|start " : "|end ") + comment.id.toUtf8() + ' '
                     + QByteArray::number(anchorOffsetInBlock(*section->blockAt(at.block), at));
            // What the comment says goes with the block that holds its
            // start: an element may hold it (an ODT annotation does).
            if (start) {
                QJsonObject content = comment.toJson();
                content.remove(QStringLiteral("start"));
                content.remove(QStringLiteral("end"));
                entry += encoded(content);
            }
        }
        if (depth < MaxReplyDepth) {
            for (const BxComment &reply : comment.replies)
                mark(reply, depth + 1);
        }
    };
    for (const BxComment &comment : comments->comments())
        mark(comment, 0);
    return anchors;
}

} // namespace

BxDocumentSourceContext::BxDocumentSourceContext(const BxDocument &document)
    : m_document(&document), m_notes(documentNotes(document))
{
    const BxCommentManager *comments = document.commentManager();
    if (!comments || comments->commentCount() == 0)
        return;
    // Which comments there are, without where they stand: an element of a
    // story or a cell holds the marks of the comments the file gave it.
    QJsonArray array;
    for (const BxComment &comment : comments->comments())
        array.append(commentIdTree(comment, 0));
    for (const BxCommentRange &range : document.commentRanges())
        array.append(range.toJson());
    m_comments = '|' + encoded(array);
    m_anchors = commentAnchors(document);
}

QByteArray BxDocumentSourceContext::commentsAt(const BxDocument &document, const BxSection &section,
                                               size_t index) const
{
    if (m_comments.isEmpty())
        return {};
    const std::vector<BxSection> &sections = document.sections();
    if (sections.empty() || &section < sections.data() || &section >= sections.data() + sections.size())
        return m_comments;
    const quint64 key = (quint64(quint32(&section - sections.data())) << 32) | quint32(index);
    return m_anchors.value(key);
}

// The content of the notes a block refers to is written into its element,
// so that the block is unchanged only while they are.
QByteArray BxDocumentSourceContext::notesOf(const BxBlock &block) const
{
    if (!m_document || m_document->sections().empty())
        return {};
    QStringList references;
    collectNoteReferences(block, references, 0);
    if (references.isEmpty())
        return {};
    QByteArray context = "|notes " + QByteArray::number(m_notes.footnotes.size()) + ' '
                         + QByteArray::number(m_notes.endnotes.size());
    for (const QString &reference : std::as_const(references)) {
        context += '|' + reference.toUtf8();
        for (const BxParagraph *paragraph : m_notes.note(reference))
            context += encoded(paragraph->toJson());
    }
    return context;
}

BxDocumentSourceContext documentSourceContext(const BxDocument &document)
{
    return BxDocumentSourceContext(document);
}

QByteArray sourceContext(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                         size_t index)
{
    return sourceContext(document, section, blocks, index, documentSourceContext(document));
}

QByteArray sourceContext(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                         size_t index, const BxDocumentSourceContext &documentContext, bool withNotes)
{
    if (!documentContext.isOf(document))
        return sourceContext(document, section, blocks, index, documentSourceContext(document), withNotes);
    QByteArray context;
    const BxBlock *block = index < blocks.size() ? blocks[index].get() : nullptr;
    if (!block)
        return context;
    // A break the reader made of the element's own mark stands before it.
    const BxBlock *previous = index > 0 ? blocks[index - 1].get() : nullptr;
    if (previous && previous->type() == BxBlockType::PageBreak)
        context += static_cast<const BxPageBreak &>(*previous).columnBreak ? "column break|" : "page break|";
    // The first block of an HWPX or ODF section holds the section's
    // definition in its element; a Word section states its own after its
    // last paragraph, and its first block is written as any other.
    if (index == 0 && document.sourceFormat() != BxFileFormat::Docx)
        context += "first|";
    if (block->sourceSpan.flags & BxSourceSpan::SectionBound) {
        context += encoded(section.pageSetup.toJson());
        // The columns the next block begins, which the element's section
        // setup states when a section after it was folded into this one.
        const BxBlock *next = index + 1 < blocks.size() ? blocks[index + 1].get() : nullptr;
        if (next && !next->extras.isNull())
            context += "|columns " + QByteArray::number(next->extras->columnsFromHere) + ' '
                       + QByteArray::number(next->extras->columnGapFromHere);
        for (const BxBlockList *list : {&section.header, &section.footer, &section.firstPageHeader,
                                        &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
            context += '|' + listJson(*list);
    }
    if (withNotes)
        context += documentContext.notesOf(*block);
    // A body block carries the comments anchored in it; a block of any
    // other list which comments the document has.
    context += &blocks == &section.blocks ? documentContext.commentsAt(document, section, index)
                                          : documentContext.comments();
    return context;
}

QByteArray sourceContextWithoutCommentEnds(const BxDocument &document, const BxSection &section,
                                           const BxBlockList &blocks, size_t index,
                                           const BxDocumentSourceContext &documentContext,
                                           const QStringList &endsLeftOut)
{
    QByteArray context = sourceContext(document, section, blocks, index, documentContext);
    const std::vector<BxSection> &sections = document.sections();
    if (endsLeftOut.isEmpty() || &blocks != &section.blocks || sections.empty() || &section < sections.data()
        || &section >= sections.data() + sections.size() || !documentContext.isOf(document))
        return context;
    // The block's comment marks come last.
    const QByteArray anchors = documentContext.commentsAt(document, section, index);
    if (!context.endsWith(anchors))
        return context;
    context.chop(anchors.size());
    const quint64 key = (quint64(quint32(&section - sections.data())) << 32) | quint32(index);
    return context + commentAnchors(document, endsLeftOut, key).value(key);
}

namespace {

// A format's JSON form; a paragraph format's without its authored layout,
// which goes in on its own (addLines).
QJsonObject formatJson(const BxCharFormat &format)
{
    return format.toJson();
}

QJsonObject formatJson(const BxParaFormat &format)
{
    if (format.lines.isEmpty())
        return format.toJson();
    BxParaFormat bare = format;
    bare.lines = BxParaLines();
    return bare.toJson();
}

} // namespace

// The digests of the formats a pass meets, each taken once: a format is
// known by where its shared value stands, which stays its own while the
// table holds it (a holder that changes it gets a copy of its own), and an
// equal format of a reader that does not share its formats by the digest
// of one of the last few told apart.
template <typename Format>
class FormatDigestTable
{
public:
    quint64 of(const BxShared<Format> &format)
    {
        const Format *key = &format.constRef();
        const auto found = m_digests.constFind(key);
        if (found != m_digests.constEnd())
            return *found;
        quint64 value = 0;
        for (const auto &[recent, digest] : m_recent) {
            if (recent.constRef() == format.constRef()) {
                value = digest;
                break;
            }
        }
        if (value == 0) {
            Digest digest;
            digest.add(encoded(formatJson(format.constRef())));
            value = digest.value();
            m_recent[m_next] = {format, value};
            m_next = (m_next + 1) % RecentCount;
        }
        m_held.push_back(format);
        m_digests.insert(key, value);
        return value;
    }

    // The digest of a format held by value (a block's anchoring format,
    // say): an equal one of the last few told apart, else taken anew.
    quint64 ofValue(const Format &format)
    {
        for (const auto &[recent, digest] : m_recent) {
            if (digest != 0 && recent.constRef() == format)
                return digest;
        }
        Digest digest;
        digest.add(encoded(formatJson(format)));
        const quint64 value = digest.value() == 0 ? 1 : digest.value();
        m_recent[m_next] = {BxShared<Format>(format), value};
        m_next = (m_next + 1) % RecentCount;
        return value;
    }

private:
    static constexpr size_t RecentCount = 8;
    QHash<const Format *, quint64> m_digests;
    std::vector<BxShared<Format>> m_held;
    std::array<std::pair<BxShared<Format>, quint64>, RecentCount> m_recent;
    size_t m_next = 0;
};

struct BxDocumentSourceContext::FormatDigests
{
    FormatDigestTable<BxParaFormat> paragraphs;
    FormatDigestTable<BxCharFormat> characters;
};

namespace {

void addText(Digest &hash, const QString &text)
{
    hash.add(QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar))));
}

void addDigest(Digest &hash, quint64 value)
{
    hash.add(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof(value)));
}

template <typename T>
void addNumbers(Digest &hash, const QList<T> &numbers)
{
    hash.add(QByteArrayView(reinterpret_cast<const char *>(numbers.constData()), numbers.size() * qsizetype(sizeof(T))));
}

void addNumber(Digest &hash, double value)
{
    // The JSON form leaves a zero out, of either sign.
    const double number = value == 0.0 ? 0.0 : value;
    hash.add(QByteArrayView(reinterpret_cast<const char *>(&number), sizeof(number)));
}

// A paragraph's authored layout, with what its JSON form holds of it: the
// lines only with their count, the tabs only with their widths.
void addLines(Digest &hash, const BxParaLines &lines)
{
    // The JSON form leaves a zero out, of either sign.
    const auto number = [](double value) { return value == 0.0 ? 0.0 : value; };
    const bool follow = lines.authoredLineCount != 0 && lines.linesFollowSegments();
    const qint64 counts[] = {lines.authoredLineCount, lines.authoredTextLength, follow ? 1 : 0,
                             lines.authoredTabs->widths.size()};
    const double metrics[] = {number(lines.authoredLinePitch), number(lines.authoredLineGap),
                              number(lines.authoredBaseline)};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(counts), sizeof(counts)));
    hash.add(QByteArrayView(reinterpret_cast<const char *>(metrics), sizeof(metrics)));
    // Lines taken from the segments go in with them.
    if (lines.authoredLineCount != 0 && !follow) {
        addNumbers(hash, lines.authoredLineHeights());
        addNumbers(hash, lines.authoredLineStarts());
    }
    addText(hash, lines.paragraphIdRaw);
    hash.add(lines.lineSegments().data());
    if (!lines.authoredTabs->widths.isEmpty()) {
        addNumbers(hash, lines.authoredTabs->widths);
        addNumbers(hash, lines.authoredTabs->types);
        addNumbers(hash, lines.authoredTabs->leaders);
    }
}

// Runs as their JSON form holds them, each format as its digest.
template <typename Formats>
void addRuns(Digest &hash, const QList<BxRun> &runs, Formats &formats)
{
    static const BxCharFormat defaultCharFormat;
    const qint64 count = runs.size();
    hash.add(QByteArrayView(reinterpret_cast<const char *>(&count), sizeof(count)));
    for (const BxRun &run : runs) {
        addText(hash, run.text);
        if (run.charFormat.constRef() == defaultCharFormat)
            hash.add("default");
        else
            addDigest(hash, formats.characters.of(run.charFormat));
        if (!run.extras.isNull()) {
            QJsonObject extras;
            run.writeExtrasJson(extras);
            hash.add(extras.isEmpty() ? QByteArray() : encoded(extras));
        } else {
            hash.add({});
        }
    }
}

template <typename Formats>
void addParaFormatValue(Digest &hash, const BxBoxed<BxParaFormat> &format, Formats &formats)
{
    if (!format) {
        hash.add("none");
        return;
    }
    addDigest(hash, formats.paragraphs.ofValue(*format));
    addLines(hash, format->lines);
}

template <typename Formats>
void addCharFormatValue(Digest &hash, const BxBoxed<BxCharFormat> &format, Formats &formats)
{
    if (!format)
        hash.add("none");
    else
        addDigest(hash, formats.characters.ofValue(*format));
}

// The rare fields every block may hold, with what its JSON form holds of
// them, without building it: formats go in as their digests.
template <typename Formats>
void addExtras(Digest &hash, const BxBlock &block, Formats &formats)
{
    if (block.extras.isNull()) {
        hash.add({});
        return;
    }
    const BxBlockExtras &x = block.extras;
    hash.add("extras");
    hash.add(x.extraXml);
    addParaFormatValue(hash, x.anchorParaFormat, formats);
    addCharFormatValue(hash, x.anchorMarkFormat, formats);
    const int numbers[] = {x.anchorGroup, x.textAnchor, x.textAnchor != 0 && x.beforeText, x.columnsFromHere};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(numbers), sizeof(numbers)));
    addRuns(hash, x.anchorRunsBefore, formats);
    addRuns(hash, x.anchorRunsAfter, formats);
    addRuns(hash, x.anchorLink, formats);
    addText(hash, x.anchorTextBefore);
    addText(hash, x.anchorTextAfter);
    addCharFormatValue(hash, x.anchorLeadFormat, formats);
    addText(hash, x.anchorRunAttributes);
    addText(hash, x.keptSections);
    if (x.columnsFromHere > 0) {
        addNumber(hash, x.columnGapFromHere);
        hash.add(x.columnsRawFromHere);
    }
}

// A paragraph, fed in the order of its JSON form and with what that form
// holds, without building it: its formats go in as their digests.
template <typename Formats>
void addParagraph(Digest &hash, const BxParagraph &paragraph, Formats &formats)
{
    hash.add("paragraph");
    addText(hash, paragraph.styleName);
    addExtras(hash, paragraph, formats);
    addDigest(hash, formats.paragraphs.of(paragraph.paraFormat));
    addLines(hash, paragraph.lines.isNull() ? paragraph.paraFormat->lines : paragraph.lines.value());
    addRuns(hash, paragraph.runs, formats);
    addCharFormatValue(hash, paragraph.markFormat, formats);
    addText(hash, paragraph.captionRaw.value());
}

void addColor(Digest &hash, const QColor &color)
{
    if (!color.isValid()) {
        hash.add("no colour");
        return;
    }
    const quint64 value = color.rgba64();
    hash.add(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof(value)));
}

void addBorder(Digest &hash, const BxBorderLine &line)
{
    // The JSON form holds nothing of a border that is not drawn.
    if (!line.isPresent()) {
        hash.add("none");
        return;
    }
    const double numbers[] = {double(line.style), line.width};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(numbers), sizeof(numbers)));
    addColor(hash, line.color);
}

// A cell's own fields, with what its JSON form holds of them, without
// building it.
void addCell(Digest &hash, const BxTableCell &cell)
{
    const BxTableCellExtras &extras = cell.extras.value();
    const double numbers[] = {double(cell.rowSpan),      double(cell.colSpan),       cell.paddingTop,
                              cell.paddingBottom,        cell.paddingLeft,           cell.paddingRight,
                              cell.preferredWidth,       double(cell.verticalAlign), double(cell.paddingStated),
                              double(cell.isHeader),     double(cell.cantSplit),     double(extras.gridPlaceholder)};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(numbers), sizeof(numbers)));
    for (const BxBorderLine *line : {&cell.borderTop, &cell.borderBottom, &cell.borderLeft, &cell.borderRight})
        addBorder(hash, *line);
    addColor(hash, cell.bgColor);
    addText(hash, extras.lineWrap);
    addText(hash, extras.authoredSizeRaw);
    hash.add(extras.fillRaw);
    hash.add(extras.diagonalRaw);
    addText(hash, extras.cellRaw);
    addText(hash, extras.subListRaw);
    addText(hash, extras.propertiesRaw);
    addText(hash, extras.propertiesKey);
}

void addTableProperties(Digest &hash, const BxTableProperties &p)
{
    // The JSON form holds the offsets of a floating table only.
    const double numbers[] = {p.preferredWidth,
                              p.preferredWidth != 0.0 && p.preferredWidthPercent ? 1.0 : 0.0,
                              double(p.alignment),
                              p.cellSpacing,
                              double(p.repeatHeaderRows),
                              double(p.allowRowBreak),
                              double(p.autofit),
                              p.spaceBefore,
                              p.spaceAfter,
                              p.defaultCellMarginTop,
                              p.defaultCellMarginBottom,
                              p.defaultCellMarginLeft,
                              p.defaultCellMarginRight,
                              double(p.defaultCellMarginStated),
                              double(p.treatAsChar),
                              p.treatAsChar ? 0.0 : p.floatVertOffset,
                              p.treatAsChar ? 0.0 : p.floatHorzOffset};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(numbers), sizeof(numbers)));
    for (const QString *text : {&p.pageBreakRaw, &p.floatPosRaw, &p.frameRaw, &p.objectRaw, &p.sizeRaw,
                                &p.captionSubListRaw, &p.styleRaw, &p.lookRaw, &p.sourceKey})
        addText(hash, *text);
    for (const BxBorderLine *line : {&p.borderTop, &p.borderBottom, &p.borderLeft, &p.borderRight,
                                     &p.borderInsideH, &p.borderInsideV})
        addBorder(hash, *line);
}

// A table's own fields, with what its JSON form holds of them, without
// building it; its rare lists go in as their JSON.
template <typename Formats>
void addTableFields(Digest &hash, const BxTable &table, Formats &formats)
{
    hash.add("table");
    addText(hash, table.styleName);
    addExtras(hash, table, formats);
    const int counts[] = {table.rows, table.cols, table.phantomColumns, int(table.joinsPrevious)};
    hash.add(QByteArrayView(reinterpret_cast<const char *>(counts), sizeof(counts)));
    addNumber(hash, table.phantomColumns > 0 ? table.phantomColumnWidth : 0.0);
    addTableProperties(hash, table.properties);
    addNumbers(hash, table.columnWidths);
    addNumbers(hash, table.rowHeights);
    for (int r = 0; r < table.rowHeightRules.size(); ++r) {
        if (table.rowHeightRules.at(r) == BxRowHeightRule::Exact) {
            const int exact[] = {r, 1};
            hash.add(QByteArrayView(reinterpret_cast<const char *>(exact), sizeof(exact)));
        }
    }
    if (table.rowSpanHeights.isEmpty() && table.rowFloors.isEmpty() && table.cellZones.isEmpty()) {
        hash.add({});
        return;
    }
    QJsonObject json = table.fieldsJson();
    for (const QString &key : json.keys()) {
        if (key != u"rowSpanHeights" && key != u"rowFloors" && key != u"cellZones")
            json.remove(key);
    }
    hash.add(encoded(json));
}

// A block as its JSON form holds it, without its span; a table's cells and
// their blocks go in one by one, each paragraph without building its JSON.
// Without `cellBlocks` a table's cells go in as if they held none.
template <typename Formats>
void addBlock(Digest &hash, const BxBlock &block, Formats &formats, bool cellBlocks = true)
{
    if (block.type() == BxBlockType::Paragraph) {
        addParagraph(hash, static_cast<const BxParagraph &>(block), formats);
        return;
    }
    if (block.type() != BxBlockType::Table) {
        QJsonObject json = block.toJson();
        json.remove(kSpanKey);
        hash.add(encoded(json));
        return;
    }
    const auto &table = static_cast<const BxTable &>(block);
    addTableFields(hash, table, formats);
    hash.add(QByteArray::number(qulonglong(table.cells.size())));
    for (const auto &row : table.cells) {
        hash.add(QByteArray::number(qulonglong(row.size())));
        for (const BxTableCell &cell : row) {
            addCell(hash, cell);
            if (!cellBlocks) {
                hash.add("0");
                continue;
            }
            hash.add(QByteArray::number(qulonglong(cell.blocks.size())));
            for (const auto &inner : cell.blocks) {
                if (inner)
                    addBlock(hash, *inner, formats);
                else
                    hash.add("none");
            }
        }
    }
}

} // namespace

quint64 sourceFingerprint(const BxBlock &block, const QByteArray &context)
{
    return BxDocumentSourceContext().fingerprint(block, context);
}

quint64 BxDocumentSourceContext::fingerprint(const BxBlock &block, const QByteArray &context) const
{
    return fingerprint(block, context, true);
}

quint64 BxDocumentSourceContext::fingerprintWithoutCellBlocks(const BxBlock &block, const QByteArray &context) const
{
    return fingerprint(block, context, false);
}

quint64 BxDocumentSourceContext::fingerprint(const BxBlock &block, const QByteArray &context, bool cellBlocks) const
{
    if (!m_formats)
        m_formats = std::make_shared<FormatDigests>();
    Digest hash;
    addBlock(hash, block, *m_formats, cellBlocks);
    // What the JSON form leaves out but the file says: a tracked change of an
    // object standing among the words.
    if (!block.extras.isNull() && block.extras->changeType != 0) {
        hash.add("change");
        hash.add(QByteArray::number(block.extras->changeType));
        hash.add(block.extras->changeAuthor.toUtf8());
        hash.add(block.extras->changeDate.toString(Qt::ISODateWithMs).toUtf8());
    }
    // And where a picture stands, which its JSON form leaves to the text
    // document's own keys.
    if (block.type() == BxBlockType::Image) {
        const auto &image = static_cast<const BxImage &>(block);
        hash.add("place");
        hash.add(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(image.pageBreakBefore)
                     .arg(image.hasPosition)
                     .arg(image.position.x(), 0, 'g', 17)
                     .arg(image.position.y(), 0, 'g', 17)
                     .arg(image.anchorRelation)
                     .arg(image.hasWrapGaps)
                     .arg(image.wrapGaps.left(), 0, 'g', 17)
                     .arg(image.wrapGaps.top(), 0, 'g', 17)
                     .arg(QStringLiteral("%1 %2 %3").arg(image.wrapGaps.right(), 0, 'g', 17)
                              .arg(image.wrapGaps.bottom(), 0, 'g', 17).arg(image.wrapSides))
                     .toUtf8());
    }
    hash.add(context);
    const quint64 value = hash.value();
    // Zero stands for "not stamped".
    return value == 0 ? 1 : value;
}

namespace {

// The blocks of `list` and of its tables' cells, as deep as tables nest in
// a document that keeps its source.
void stampList(BxDocument &document, BxSection &section, BxBlockList &list,
               const BxDocumentSourceContext &documentContext, int depth)
{
    for (size_t i = 0; i < list.size(); ++i) {
        BxBlock *block = list[i].get();
        if (!block)
            continue;
        if (block->type() == BxBlockType::Table && depth < 8) {
            for (auto &row : static_cast<BxTable &>(*block).cells) {
                for (BxTableCell &cell : row)
                    stampList(document, section, cell.blocks, documentContext, depth + 1);
            }
        }
        if (block->sourceSpan.isNull() || block->sourceSpan.fingerprint != 0)
            continue;
        block->sourceSpan.fingerprint =
            documentContext.fingerprint(*block, sourceContext(document, section, list, i, documentContext));
    }
}

} // namespace

void stampSourceSpans(BxDocument &document)
{
    const BxDocumentSourceContext documentContext(document);
    forEachList(document, [&document, &documentContext](BxSection &section, BxBlockList &list) {
        stampList(document, section, list, documentContext, 0);
    });
}

int unchangedSourceRun(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                       size_t index, quint32 partCrc)
{
    return unchangedSourceRun(document, section, blocks, index, partCrc, documentSourceContext(document));
}

int unchangedSourceRun(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                       size_t index, quint32 partCrc, const BxDocumentSourceContext &documentContext)
{
    const BxBlock *first = index < blocks.size() ? blocks[index].get() : nullptr;
    if (!first || first->sourceSpan.isNull() || first->sourceSpan.member != 0 || first->sourceSpan.partCrc != partCrc
        || partCrc == 0)
        return 0;
    // A context taken of another document says nothing of this one.
    if (!documentContext.isOf(document))
        return unchangedSourceRun(document, section, blocks, index, partCrc);
    const BxSourceSpan &span = first->sourceSpan;
    const size_t count = span.members;
    if (index + count > blocks.size())
        return 0;
    for (size_t k = 0; k < count; ++k) {
        const BxBlock *block = blocks[index + k].get();
        if (!block || !block->sourceSpan.sameElement(span) || block->sourceSpan.member != k
            || block->sourceSpan.fingerprint == 0)
            return 0;
        if (documentContext.fingerprint(*block, sourceContext(document, section, blocks, index + k, documentContext))
            != block->sourceSpan.fingerprint)
            return 0;
    }
    return int(count);
}

BxSourceText::BxSourceText(const BxDocument &document, const QString &partName, int format)
    : BxSourceText(document, partName, format, QByteArray())
{
}

BxSourceText::BxSourceText(const BxDocument &document, const QString &partName, int format,
                           const QByteArray &asRead)
{
    if (document.originalPartFormat(partName) != format)
        return;
    const BxPackedPart packed = document.originalPackedPart(partName);
    if (packed.isNull())
        return;
    const QByteArray bytes = packed.bytes();
    if (bytes.isEmpty())
        return;
    m_text = QString::fromUtf8(asRead.isNull() ? bytes : asRead);
    if (m_text.isEmpty())
        return;
    // A part whose archive states no CRC is known by the CRC of its bytes,
    // as its reader knew it.
    m_crc = packed.crc() != 0 ? packed.crc() : zipCrc32(bytes);
}

QString BxSourceText::element(const BxSourceSpan &span, QString *spaceBefore) const
{
    const qsizetype end = qsizetype(span.begin) + qsizetype(span.length);
    if (span.isNull() || span.partCrc != m_crc || m_crc == 0 || span.begin == 0 || end > m_text.size())
        return {};
    // No '<' stands inside a tag: the last one before the start tag's end
    // opens it.
    const qsizetype open = m_text.lastIndexOf(u'<', qsizetype(span.begin) - 1);
    if (open < 0 || m_text.at(span.begin - 1) != u'>' || m_text.at(end - 1) != u'>')
        return {};
    if (spaceBefore) {
        qsizetype from = open;
        while (from > 0 && m_text.at(from - 1).isSpace() && m_text.at(from - 1).unicode() < 0x80)
            --from;
        // Null when the element follows something other than markup.
        *spaceBefore = from > 0 && m_text.at(from - 1) == u'>' ? QString(m_text.data() + from, open - from)
                                                               : QString();
    }
    return m_text.mid(open, end - open);
}

QString BxSourceSplices::openMark(int index)
{
    return QStringLiteral("bxSourceElement %1").arg(index);
}

QString BxSourceSplices::closeMark(int index)
{
    return QStringLiteral("/bxSourceElement %1").arg(index);
}

int BxSourceSplices::add(const QString &spaceBefore, const QString &markup)
{
    m_elements.append({spaceBefore.isNull(), false, spaceBefore.toUtf8(), markup.toUtf8()});
    return int(m_elements.size() - 1);
}

QString BxSourceSplices::markupAt(int index) const
{
    return index >= 0 && index < m_elements.size() ? QString::fromUtf8(m_elements.at(index).markup) : QString();
}

void BxSourceSplices::drop(int index)
{
    if (index >= 0 && index < m_elements.size())
        m_elements[index].dropped = true;
}

QByteArray BxSourceSplices::apply(const QByteArray &written) const
{
    if (m_elements.isEmpty())
        return written;
    const auto spaceBefore = [&written](qsizetype at, qsizetype floor) {
        while (at > floor && isspace(uchar(written.at(at - 1))))
            --at;
        return at;
    };
    QByteArray out;
    out.reserve(written.size());
    qsizetype position = 0;
    for (int i = 0; i < m_elements.size(); ++i) {
        const QByteArray open = "<!--" + openMark(i).toUtf8() + "-->";
        const QByteArray close = "<!--" + closeMark(i).toUtf8() + "-->";
        const qsizetype at = written.indexOf(open, position);
        const qsizetype closeAt = at < 0 ? -1 : written.indexOf(close, at);
        if (closeAt < 0)
            continue;
        const Element &element = m_elements.at(i);
        const qsizetype afterClose = closeAt + close.size();
        if (element.dropped) {
            out.append(written.constData() + position, spaceBefore(at, position) - position);
            const qsizetype inside = at + open.size();
            out.append(written.constData() + inside, spaceBefore(closeAt, inside) - inside);
        } else {
            const qsizetype keep = element.writersSpace ? at : spaceBefore(at, position);
            out.append(written.constData() + position, keep - position);
            if (!element.writersSpace)
                out.append(element.spaceBefore);
            out.append(element.markup);
        }
        position = afterClose;
    }
    out.append(written.constData() + position, written.size() - position);
    return out;
}

} // namespace brixo::Doc
