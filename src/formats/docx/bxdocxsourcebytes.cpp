// What an edited save writes in the source's bytes. The body elements the
// user left unchanged: their blocks are written as always between two
// marks, and once the main part and its relationships are complete the
// element's own markup takes the place of what stands between the marks,
// where it says what the written blocks say about everything outside them.
// And every part written anew that says what the source's part said.

#include "bxdocxwriter_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxsourcecommentends.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "package/bxsourcebytes.h"
#include "package/bxxmlwalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <tuple>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// The namespaces the root element of `markup` declares, by prefix.
QHash<QString, QString> rootNamespaces(const QByteArray &markup)
{
    QHash<QString, QString> declared;
    QXmlStreamReader reader(markup);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
            declared.insert(ns.prefix().toString(), ns.namespaceUri().toString());
        break;
    }
    return declared;
}

// The marks between blocks that go with the block beside them.
bool isMarkBetweenBlocks(QStringView localName)
{
    return localName == u"bookmarkStart" || localName == u"bookmarkEnd" || localName == u"commentRangeStart"
           || localName == u"commentRangeEnd";
}

// The local names of the elements `markup` is a row of, the marks between
// blocks aside; empty when it is not a row of whole elements.
QStringList blockElementNames(const QString &markup)
{
    QStringList names;
    int depth = 0;
    bool any = false;
    // A row of elements is no document: it is read inside a root of its own.
    QXmlStreamReader wrapped(QStringLiteral("<bxRow>") + markup + QStringLiteral("</bxRow>"));
    wrapped.setNamespaceProcessing(false);
    while (!wrapped.atEnd()) {
        const QXmlStreamReader::TokenType token = wrapped.readNext();
        if (wrapped.hasError())
            return {};
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 1) {
                any = true;
                const QString local = wrapped.qualifiedName().mid(wrapped.qualifiedName().indexOf(u':') + 1).toString();
                if (!isMarkBetweenBlocks(local))
                    names << local;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth == 1 && !wrapped.isWhitespace()) {
            return {};
        }
    }
    return any ? names : QStringList();
}

// What of an element refers to the parts and marks around it: the ids of
// its note and comment references, comment ranges, bookmarks and
// permission ranges, and the section properties it holds, sorted.
QStringList outwardReferences(const QString &markup)
{
    static const QRegularExpression mark(QStringLiteral(
        "<(?:[\\w.\\-]+:)?(footnoteReference|endnoteReference|commentRangeStart|commentRangeEnd|commentReference|"
        "bookmarkStart|bookmarkEnd|permStart|permEnd)\\b([^>]*)>"));
    static const QRegularExpression id(QStringLiteral("\\s(?:[\\w.\\-]+:)?id\\s*=\\s*[\"']([^\"']*)[\"']"));
    static const QRegularExpression section(QStringLiteral("<(?:[\\w.\\-]+:)?sectPr\\b"));
    QStringList found;
    QRegularExpressionMatchIterator it = mark.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(1) + u' ' + id.match(match.captured(2)).captured(1);
    }
    QRegularExpressionMatchIterator sections = section.globalMatch(markup);
    while (sections.hasNext()) {
        sections.next();
        found << QStringLiteral("sectPr");
    }
    found.sort();
    return found;
}

// Every prefix `markup` uses on an element or attribute that it does not
// declare itself.
QSet<QString> undeclaredPrefixes(const QString &markup)
{
    static const QRegularExpression name(QStringLiteral("(?:<|\\s)/?([A-Za-z_][\\w.\\-]*):[A-Za-z_][\\w.\\-]*(?=[\\s=/>])"));
    static const QRegularExpression declaration(QStringLiteral("\\sxmlns:([\\w.\\-]+)\\s*="));
    QSet<QString> used;
    // Only markup, not text, names prefixes.
    QString tags;
    tags.reserve(markup.size());
    qsizetype at = 0;
    while (at < markup.size()) {
        const qsizetype open = markup.indexOf(u'<', at);
        if (open < 0)
            break;
        const qsizetype close = markup.indexOf(u'>', open);
        if (close < 0)
            break;
        tags += QStringView(markup).mid(open, close - open + 1);
        tags += u' ';
        at = close + 1;
    }
    QRegularExpressionMatchIterator it = name.globalMatch(tags);
    while (it.hasNext())
        used.insert(it.next().captured(1));
    QRegularExpressionMatchIterator declared = declaration.globalMatch(tags);
    while (declared.hasNext())
        used.remove(declared.next().captured(1));
    used.remove(QStringLiteral("xml"));
    used.remove(QStringLiteral("xmlns"));
    return used;
}

// The relationship ids that attributes of the relationships namespace hold
// in `markup`, whose prefixes are `prefixes`.
QSet<QString> relationshipIdsOf(const QString &markup, const QSet<QString> &prefixes)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\s([A-Za-z_][\\w.\\-]*):[A-Za-z_][\\w.\\-]*\\s*=\\s*[\"']([^\"']*)[\"']"));
    QSet<QString> ids;
    qsizetype at = 0;
    while (at < markup.size()) {
        const qsizetype open = markup.indexOf(u'<', at);
        const qsizetype close = open < 0 ? -1 : markup.indexOf(u'>', open);
        if (close < 0)
            break;
        QRegularExpressionMatchIterator it = attribute.globalMatch(QStringView(markup).mid(open, close - open + 1));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (prefixes.contains(match.captured(1)))
                ids.insert(match.captured(2));
        }
        at = close + 1;
    }
    return ids;
}

// The attributes of `markup` that number what they stand on across the
// document (ids of drawings, paragraphs, marks and changes), each with its
// element, sorted; those of the relationships namespace, whose prefixes are
// `relationshipPrefixes`, aside.
QStringList numberedAttributes(const QString &markup, const QSet<QString> &relationshipPrefixes)
{
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z_][\\w.\\-]*:)?([A-Za-z_][\\w.\\-]*)\\s([^>]*)>"));
    static const QRegularExpression attribute(
        QStringLiteral("(?:^|\\s)(?:([A-Za-z_][\\w.\\-]*):)?(id|paraId|textId|anchorId|spid)\\s*=\\s*[\"']([^\"']*)[\"']"));
    QStringList found;
    QRegularExpressionMatchIterator tags = tag.globalMatch(markup);
    while (tags.hasNext()) {
        const QRegularExpressionMatch element = tags.next();
        QRegularExpressionMatchIterator it = attribute.globalMatch(element.capturedView(3));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (!relationshipPrefixes.contains(match.captured(1)))
                found << element.captured(2) + u' ' + match.captured(2) + u'=' + match.captured(3);
        }
    }
    found.sort();
    return found;
}

// A relationships part as id -> (type, target), with the target resolved
// against `part` unless it is outside the package.
QHash<QString, QPair<QString, QString>> relationshipsByIdOf(const QByteArray &rels, const QString &part)
{
    QHash<QString, QPair<QString, QString>> byId;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString target = a.value(QLatin1String("Target")).toString();
        const bool external = a.value(QLatin1String("TargetMode")) == QLatin1String("External");
        byId.insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     external ? QStringLiteral("external ") + target : resolveTarget(part, target)});
    }
    return byId;
}

// An empty mark element by what it says: its qualified name and its
// attributes in any order; empty for a tag that is not an empty mark.
QString markKey(QStringView tag)
{
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_][\\w.:\\-]*)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    if (!tag.startsWith(u'<') || !tag.endsWith(u"/>"))
        return {};
    qsizetype nameEnd = 1;
    while (nameEnd < tag.size() && !tag.at(nameEnd).isSpace() && tag.at(nameEnd) != u'/')
        ++nameEnd;
    const QStringView name = tag.mid(1, nameEnd - 1);
    if (!isMarkBetweenBlocks(name.mid(name.indexOf(u':') + 1)))
        return {};
    QStringList attributes;
    QRegularExpressionMatchIterator it = attribute.globalMatch(tag.mid(nameEnd));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        attributes << match.captured(1) + u'=' + match.captured(2).mid(1).chopped(1);
    }
    attributes.sort();
    return name.toString() + u' ' + attributes.join(u' ');
}

// The tags of the empty marks between blocks in `text`, by markKey, each
// with where it stands.
QList<std::pair<QString, std::pair<qsizetype, qsizetype>>> emptyMarks(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral(
        "<(?:[\\w.\\-]+:)?(?:bookmarkStart|bookmarkEnd|commentRangeStart|commentRangeEnd)\\b[^>]*/>"));
    QList<std::pair<QString, std::pair<qsizetype, qsizetype>>> marks;
    QRegularExpressionMatchIterator it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString key = markKey(match.capturedView());
        if (!key.isEmpty())
            marks.append({key, {match.capturedStart(), match.capturedLength()}});
    }
    return marks;
}

// The elements named `names` directly inside the root of `part`, each as
// its text stands there.
QStringList rootChildren(const QByteArray &part, const QSet<QString> &names)
{
    QStringList children;
    const QString text = QString::fromUtf8(part);
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    walkXmlChildren(reader, [&](int depth) {
        if (depth != 1 || !names.contains(reader.name().toString()))
            return BxXmlStep::Descend;
        const qsizetype start = text.lastIndexOf(u'<', reader.characterOffset() - 1);
        reader.skipCurrentElement();
        if (!reader.hasError() && start >= 0)
            children << text.mid(start, reader.characterOffset() - start);
        return BxXmlStep::Consumed;
    });
    // What follows the root must be well-formed too.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    return reader.hasError() ? QStringList{QString()} : children;
}

// Whether `markup` holds a link inside a tracked change of its runs, which
// the schema does not allow and the writer writes the other way round.
bool holdsLinkInTrackedChange(const QString &markup)
{
    static const QRegularExpression change(
        QStringLiteral("<((?:[\\w.\\-]+:)?(?:ins|del|moveFrom|moveTo))\\b[^>]*[^/>]>"));
    QRegularExpressionMatchIterator it = change.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype close = markup.indexOf(QStringLiteral("</") + match.captured(1) + u'>', match.capturedEnd());
        const QStringView inside = QStringView(markup).mid(match.capturedEnd(), close < 0 ? -1 : close - match.capturedEnd());
        if (inside.contains(u":hyperlink") || inside.contains(u"<hyperlink"))
            return true;
    }
    return false;
}

// The entries of a content-types part (its Default and Override elements),
// each by its key ("d " and the extension, "o " and the part name, both in
// lower case: OPC compares them so) with its place in the text and what it
// says (the key and the content type); empty when the part cannot be read.
struct ContentTypeEntry
{
    QString key;
    QString name; // the extension or the part name as it stands
    QString type;
    qsizetype start = 0;
    qsizetype end = 0;
};

QList<ContentTypeEntry> contentTypeEntries(const QString &text)
{
    QList<ContentTypeEntry> entries;
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    walkXmlChildren(reader, [&](int depth) {
        if (depth != 1)
            return BxXmlStep::Descend;
        const bool isDefault = reader.name() == u"Default";
        if (!isDefault && reader.name() != u"Override")
            return BxXmlStep::Descend;
        ContentTypeEntry entry;
        entry.start = text.lastIndexOf(u'<', reader.characterOffset() - 1);
        const QXmlStreamAttributes a = reader.attributes();
        entry.name = a.value(isDefault ? QLatin1String("Extension") : QLatin1String("PartName")).toString();
        entry.key = (isDefault ? QStringLiteral("d ") : QStringLiteral("o ")) + entry.name.toLower();
        entry.type = a.value(QLatin1String("ContentType")).toString();
        reader.skipCurrentElement();
        entry.end = reader.characterOffset();
        if (!reader.hasError() && entry.start >= 0)
            entries.append(entry);
        return BxXmlStep::Consumed;
    });
    return reader.hasError() ? QList<ContentTypeEntry>() : entries;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString xmlPartContent(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    QString out;
    QList<bool> keepsSpace;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            out += u'<';
            out += reader.namespaceUri();
            out += u' ';
            out += name;
            QStringList attributes;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (keepsSpace.isEmpty() && attribute.name() == u"Ignorable" && attribute.namespaceUri() == kNsMc)
                    continue;
                attributes << attribute.namespaceUri().toString() + u' ' + attribute.name().toString() + u'='
                                  + attribute.value().toString();
            }
            attributes.sort();
            for (const QString &attribute : std::as_const(attributes))
                out += u'\x1f' + attribute;
            out += u'>';
            keepsSpace.append(name == u"t" || name == u"instrText" || name == u"delText" || name == u"delInstrText"
                              || reader.attributes().value(QLatin1String("xml:space")) == u"preserve"
                              || (!keepsSpace.isEmpty() && keepsSpace.last()));
        } else if (token == QXmlStreamReader::EndElement) {
            out += QStringLiteral("</>");
            if (!keepsSpace.isEmpty())
                keepsSpace.removeLast();
        } else if (token == QXmlStreamReader::Characters) {
            if (!reader.isWhitespace() || (!keepsSpace.isEmpty() && keepsSpace.last()))
                out += u'\x1e' + reader.text().toString() + u'\x1e';
        }
    }
    return reader.hasError() ? QString() : out;
}

namespace {

// A paragraph's markup with the ends and references of the comments `ids`
// at the start of its words, after its properties, under the paragraph's
// own prefix; empty where it is not a paragraph with content.
QString withCommentEndsAtStart(const QString &markup, const QList<int> &ids)
{
    static const QRegularExpression start(QStringLiteral("<((?:[\\w.\\-]+:)?)p(?=[\\s/>])[^>]*>"));
    const QRegularExpressionMatch tag = start.match(markup);
    if (!tag.hasMatch() || tag.captured(0).endsWith(u"/>"))
        return {};
    const QString prefix = tag.captured(1);
    qsizetype at = tag.capturedEnd(0);
    const QString properties = u'<' + prefix + QStringLiteral("pPr");
    const qsizetype after = at + properties.size();
    if (QStringView(markup).mid(at).startsWith(properties) && after < markup.size()
        && QStringLiteral(" />\t\r\n").contains(markup.at(after))) {
        const qsizetype close = markup.indexOf(QStringLiteral("</") + prefix + QStringLiteral("pPr>"), at);
        const qsizetype empty = markup.indexOf(u'>', at);
        if (empty > 0 && markup.at(empty - 1) == u'/')
            at = empty + 1;
        else if (close > 0)
            at = close + prefix.size() + 6;
        else
            return {};
    }
    QString marks;
    for (int id : ids) {
        const QString number = QString::number(id);
        marks += u'<' + prefix + QStringLiteral("commentRangeEnd ") + prefix + QStringLiteral("id=\"") + number
                 + QStringLiteral("\"/><") + prefix + QStringLiteral("r><") + prefix + QStringLiteral("commentReference ")
                 + prefix + QStringLiteral("id=\"") + number + QStringLiteral("\"/></") + prefix + QStringLiteral("r>");
    }
    return markup.left(at) + marks + markup.mid(at);
}

} // namespace

void BxDocxWriterPrivate::beginBodySplices(const BxDocument &doc)
{
    bodySplices.clear();
    storySplices.clear();
    bodySource = BxSourceText();
    bodySourceContext = BxDocumentSourceContext();
    splicedElements.clear();
    // Only an edited Word source keeps its elements' markup: in the bytes
    // the reader read, which a strict package's are in the transitional
    // class's names, as the package is written.
    if (!sourceIsDocx || !doc.isModified())
        return;
    const QString main = sourceMainPart(doc);
    const QByteArray bytes = doc.originalPart(main, BxFileFormat::Docx);
    if (bytes.isEmpty() || bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return;
    bodySource = BxSourceText(doc, main, int(BxFileFormat::Docx), keptPartBytes(doc, main));
    if (!bodySource.isEmpty())
        bodySourceContext = documentSourceContext(doc);
}

int BxDocxWriterPrivate::unchangedBodyElementAt(const BxSection &section, const QList<int> &flow, int p,
                                                const BxBlock *standIn)
{
    if (!document)
        return -1;
    const int b = flow.at(p);
    int count = standIn ? (standsInAsRead(section, b, *standIn) ? 1 : 0)
                        : unchangedSourceRun(*document, section, section.blocks, size_t(b), bodySource.crc(),
                                             bodySourceContext);
    const QList<int> endsBefore = count == 0 && !standIn ? commentEndsComeBefore(section, b) : QList<int>();
    if (!endsBefore.isEmpty())
        count = 1;
    if (count == 0 || p + count > flow.size())
        return -1;
    // The element's blocks are written one after another, in their order.
    for (int k = 0; k < count; ++k) {
        if (flow.at(p + k) != b + k)
            return -1;
    }
    // An element copied within the document is written as read once: its
    // copies take ids of their own.
    const BxSourceSpan &span = section.blockAt(b)->sourceSpan;
    if (splicedElements.contains(span.begin))
        return -1;
    QString space;
    QString markup = bodySource.element(span, &space);
    if (!endsBefore.isEmpty())
        markup = withCommentEndsAtStart(markup, endsBefore);
    if (markup.isEmpty())
        return -1;
    splicedElements.insert(span.begin);
    return bodySplices.add(space, markup);
}

QList<int> BxDocxWriterPrivate::commentEndsComeBefore(const BxSection &section, int b) const
{
    if (!document || !document->commentManager())
        return {};
    const std::vector<BxSection> &sections = document->sections();
    const BxBlock *block = section.blockAt(b);
    if (!block || block->type() != BxBlockType::Paragraph || sections.empty() || &section < sections.data()
        || &section >= sections.data() + sections.size())
        return {};
    const BxSourceSpan &span = block->sourceSpan;
    if (span.members != 1 || span.member != 0 || span.partCrc != bodySource.crc() || bodySource.crc() == 0
        || span.fingerprint == 0 || !bodySourceContext.isOf(*document))
        return {};
    const int s = int(&section - sections.data());
    const QList<int> ends = commentRangeEnds.value({s, b});
    if (ends.isEmpty())
        return {};
    const QString markup = bodySource.element(span, nullptr);
    const QList<BxComment> &comments = document->commentManager()->comments();
    QList<int> moved;
    QStringList leftOut;
    for (qsizetype i = 0; i < comments.size() && i < commentIds.size(); ++i) {
        const int id = commentIds.at(i);
        const BxComment &comment = comments.at(i);
        // Begun in an earlier block, ended before the paragraph's words,
        // and ended elsewhere in the file.
        if (!ends.contains(id) || commentEndOffsets.value(id, -1) != 0
            || !(comment.start.section < s || (comment.start.section == s && comment.start.block < b)))
            continue;
        const QRegularExpression asRead(QStringLiteral("<(?:[\\w.\\-]+:)?comment(?:RangeEnd|Reference)\\s[^>]*"
                                                       "\\bid\\s*=\\s*[\"']%1[\"']")
                                            .arg(id));
        if (markup.contains(asRead))
            return {};
        moved << id;
        leftOut << comment.id;
    }
    if (moved.isEmpty())
        return {};
    const QByteArray context =
        sourceContextWithoutCommentEnds(*document, section, section.blocks, size_t(b), bodySourceContext, leftOut);
    return bodySourceContext.fingerprint(*block, context) == span.fingerprint ? moved : QList<int>();
}

bool BxDocxWriterPrivate::standsInAsRead(const BxSection &section, int b, const BxBlock &standIn) const
{
    const BxBlock *read = section.blockAt(b);
    return document && read && read->sourceSpan.members == 1 && read->sourceSpan.member == 0
           && read->sourceSpan.partCrc == bodySource.crc() && bodySource.crc() != 0
           && read->sourceSpan.fingerprint != 0 && bodySourceContext.isOf(*document)
           && bodySourceContext.fingerprint(standIn, sourceContext(*document, section, section.blocks, size_t(b),
                                                                   bodySourceContext))
                  == read->sourceSpan.fingerprint;
}

std::unique_ptr<BxBlock> BxDocxWriterPrivate::withoutBreakKeptBefore(const BxSection &section, int b,
                                                                     QString *breakMarkup) const
{
    const BxBlock *block = section.blockAt(b);
    if (!sourceIsDocx || bodySource.isEmpty() || !block || block->type() != BxBlockType::Paragraph)
        return nullptr;
    const auto *paragraph = static_cast<const BxParagraph *>(block);
    const QString &kept = paragraph->paraFormat->keptBreakBefore;
    const bool ownParagraph = kept.startsWith(u"<w:p");
    const bool endsTheOneBefore = kept.startsWith(u"<w:r") && breakWrittenBefore == paragraph;
    if (!paragraph->paraFormat->pageBreakBefore || !(ownParagraph || endsTheOneBefore))
        return nullptr;
    std::unique_ptr<BxBlock> copy = block->clone();
    auto *bare = static_cast<BxParagraph *>(copy.get());
    if (ownParagraph)
        *breakMarkup = kept;
    bare->paraFormat->pageBreakBefore = false;
    bare->paraFormat->keptBreakBefore.clear();
    return copy;
}

std::unique_ptr<BxBlock> BxDocxWriterPrivate::withoutPointsLeftBefore(const BxSection &section,
                                                                      const QList<int> &flow, int p,
                                                                      QStringList *points, const BxBlock *from)
{
    const BxBlock *block = from ? from : section.blockAt(flow.at(p));
    if (bodySource.isEmpty() || !block)
        return nullptr;
    // The paragraph whose words the points stand before: the block's own,
    // or a table's first, in its first cell.
    const auto firstParagraph = [](BxBlock *of) -> BxParagraph * {
        if (of->type() == BxBlockType::Table) {
            BxTableCell *cell = static_cast<BxTable *>(of)->cellAt(0, 0);
            of = cell && !cell->blocks.empty() ? cell->blocks.front().get() : nullptr;
        }
        return of && of->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(of) : nullptr;
    };
    const BxParagraph *paragraph = firstParagraph(const_cast<BxBlock *>(block));
    if (!paragraph)
        return nullptr;
    // A point the deletion left holds a bookmark and nothing else.
    const auto isPoint = [](const BxRun &run) {
        if (!run.text.isEmpty() || run.extras->bookmarkName.isEmpty())
            return false;
        BxRun bare = run;
        bare.extras.ref().bookmarkName.clear();
        return bare == BxRun();
    };
    qsizetype leading = 0;
    while (leading < paragraph->runs.size() && isPoint(paragraph->runs.at(leading)))
        ++leading;
    if (leading == 0)
        return nullptr;
    std::unique_ptr<BxBlock> copy = block->clone();
    firstParagraph(copy.get())->runs.remove(0, leading);
    if (!standsInAsRead(section, flow.at(p), *copy))
        return nullptr;
    points->clear();
    for (qsizetype r = 0; r < leading; ++r)
        *points << paragraph->runs.at(r).extras->bookmarkName;
    return copy;
}

bool BxDocxWriterPrivate::finishBodySplices(const QString &dir, const BxDocument &doc)
{
    if (bodySource.isEmpty()) {
        bodySource = BxSourceText();
        return true;
    }
    const QString path = QDir(dir).filePath(mainPartName);
    const QByteArray written = readFile(path);
    const QString main = sourceMainPart(doc);
    const QByteArray source = keptPartBytes(doc, main);
    const bool definitionsStand = sourceDefinitionsStand(dir, doc);
    const QHash<QString, QString> sourceNamespaces = rootNamespaces(source);
    const QHash<QString, QString> writtenNamespaces = rootNamespaces(written);
    QSet<QString> relationshipPrefixes;
    for (auto it = sourceNamespaces.cbegin(); it != sourceNamespaces.cend(); ++it) {
        if (it.value() == QLatin1String(kNsR))
            relationshipPrefixes.insert(it.key());
    }
    const auto sourceRels = relationshipsByIdOf(keptPartBytes(doc, relationshipsPartOf(main)), main);
    const auto writtenRels =
        relationshipsByIdOf(readFile(QDir(dir).filePath(relationshipsPartOf(mainPartName))), mainPartName);

    // Each element's markup against what was written for its blocks. The
    // marks between blocks the element's markup holds and the writer put
    // just outside the blocks' stretch go into it.
    QString text = QString::fromUtf8(written);
    qsizetype from = 0;
    for (int i = 0; i < bodySplices.count(); ++i) {
        const QString open = QStringLiteral("<!--") + BxSourceSplices::openMark(i) + QStringLiteral("-->");
        const QString close = QStringLiteral("<!--") + BxSourceSplices::closeMark(i) + QStringLiteral("-->");
        qsizetype at = text.indexOf(open, from);
        qsizetype end = at < 0 ? -1 : text.indexOf(close, at);
        if (end < 0)
            continue;
        const QString markup = bodySplices.markupAt(i);
        const QStringList wanted = outwardReferences(markup);
        QStringList missing = wanted;
        for (const QString &reference : outwardReferences(text.mid(at + open.size(), end - at - open.size())))
            missing.removeOne(reference);
        const auto absorbs = [&](qsizetype tagStart, qsizetype tagEnd) {
            const QString tag = text.mid(tagStart, tagEnd - tagStart);
            const QStringList references = outwardReferences(tag);
            if (references.size() != 1 || !missing.contains(references.first()))
                return false;
            const QString qualified = tag.mid(1, tag.indexOf(QRegularExpression(QStringLiteral("[\\s/>]"))) - 1);
            if (!isMarkBetweenBlocks(QStringView(qualified).mid(qualified.indexOf(u':') + 1)) || !tag.endsWith(u"/>"))
                return false;
            missing.removeOne(references.first());
            return true;
        };
        // Marks written right after the stretch, then right before it.
        qsizetype after = end + close.size();
        for (qsizetype next = after; !missing.isEmpty();) {
            while (next < text.size() && text.at(next).isSpace())
                ++next;
            const qsizetype tagEnd = next < text.size() && text.at(next) == u'<' ? text.indexOf(u'>', next) : -1;
            if (tagEnd < 0 || !absorbs(next, tagEnd + 1))
                break;
            after = next = tagEnd + 1;
        }
        qsizetype before = at;
        for (qsizetype previous = at; !missing.isEmpty();) {
            while (previous > from && text.at(previous - 1).isSpace())
                --previous;
            const qsizetype tagStart = previous > from && text.at(previous - 1) == u'>'
                                           ? text.lastIndexOf(u'<', previous - 1) : -1;
            if (tagStart < from || !absorbs(tagStart, previous))
                break;
            before = previous = tagStart;
        }
        if (after != end + close.size() || before != at) {
            const QString inside = text.mid(before, at - before) + text.mid(at + open.size(), end - at - open.size())
                                   + text.mid(end + close.size(), after - end - close.size());
            text = text.left(before) + open + inside + close + text.mid(after);
            at = before;
            end = before + open.size() + inside.size();
        }
        from = end + close.size();
        const QString generated = text.mid(at + open.size(), end - at - open.size());
        const QStringList names = blockElementNames(generated);
        bool keeps = !names.isEmpty() && names == blockElementNames(markup) && outwardReferences(generated) == wanted
                     && !holdsLinkInTrackedChange(markup);
        // Its prefixes name what they named in the source, under the root
        // written here.
        for (const QString &prefix : undeclaredPrefixes(markup)) {
            keeps = keeps && sourceNamespaces.contains(prefix)
                    && writtenNamespaces.value(prefix) == sourceNamespaces.value(prefix);
        }
        // Its relationships relate what they related.
        for (const QString &id : relationshipIdsOf(markup, relationshipPrefixes)) {
            keeps = keeps && sourceRels.contains(id) && writtenRels.value(id) == sourceRels.value(id);
        }
        if (!keeps || !definitionsStand)
            bodySplices.drop(i);
    }
    QString spliced = QString::fromUtf8(bodySplices.apply(text.toUtf8()));
    bodySplices.clear();
    // A mark between blocks written anew that says what one of the source
    // said is written in the source's bytes, under the same prefix.
    QHash<QString, QString> sourceMarks;
    const QString sourceText = QString::fromUtf8(source);
    for (const auto &[key, place] : emptyMarks(sourceText))
        sourceMarks.insert(key, sourceText.mid(place.first, place.second));
    QString out;
    out.reserve(spliced.size());
    qsizetype copied = 0;
    for (const auto &[key, place] : emptyMarks(spliced)) {
        const auto asRead = sourceMarks.constFind(key);
        const QString prefix = key.left(key.indexOf(u':'));
        if (asRead == sourceMarks.constEnd() || !key.contains(u':') || !sourceNamespaces.contains(prefix)
            || writtenNamespaces.value(prefix) != sourceNamespaces.value(prefix))
            continue;
        out += QStringView(spliced).mid(copied, place.first - copied);
        out += *asRead;
        copied = place.first + place.second;
    }
    out += QStringView(spliced).mid(copied);
    bodySource = BxSourceText();
    bodySourceContext = BxDocumentSourceContext();
    return writeBinaryPart(path, out.toUtf8(), mainPartName);
}

// An element as read means what it meant while the definitions it falls
// back on stand as read: the document defaults and every style, numbering
// and list definition of the file, in the parts written.
bool BxDocxWriterPrivate::sourceDefinitionsStand(const QString &dir, const BxDocument &doc)
{
    bool definitionsStand = true;
    // A file without styles falls back on the reader's defaults, which a
    // styles part written now may not state; one without numbering names
    // no list.
    const QList<std::tuple<QString, QSet<QString>, bool>> definitionParts = {
        {QStringLiteral("word/styles.xml"), {QStringLiteral("docDefaults"), QStringLiteral("style")}, true},
        {QStringLiteral("word/numbering.xml"), {QStringLiteral("abstractNum"), QStringLiteral("num")}, false}};
    for (const auto &[part, names, needed] : definitionParts) {
        const QByteArray read = keptPartBytes(doc, part);
        const QString now = QString::fromUtf8(readFile(QDir(dir).filePath(part)));
        if (read.isEmpty()) {
            definitionsStand = definitionsStand && (!needed || now.isEmpty());
            continue;
        }
        for (const QString &definition : rootChildren(read, names))
            definitionsStand = definitionsStand && !definition.isEmpty() && now.contains(definition);
    }
    return definitionsStand;
}

// A header or footer paragraph the user left unchanged, read from the
// part being written: its splice in that part's list, or -1 where it is
// written from the model.
int BxDocxWriterPrivate::storySpliceAt(const BxBlockList &blocks, size_t index)
{
    if (storySource.isEmpty() || !storySection || !document || storySplices.isEmpty()
        || unchangedSourceRun(*document, *storySection, blocks, index, storySource.crc()) != 1)
        return -1;
    QString space;
    const QString markup = storySource.element(blocks[index]->sourceSpan, &space);
    if (markup.isEmpty() || holdsLinkInTrackedChange(markup))
        return -1;
    return storySplices.last().splices.add(space, markup);
}

// The header and footer paragraphs and tables written between marks take
// their markup as read, where what was written for them is one such block
// that numbers
// and marks what the markup does with the same ids (the writer keeps them
// unique), every relationship the markup names relates in the part written
// what it related in the source's, and every prefix the markup uses means
// under the written root what it meant under the source's.
bool BxDocxWriterPrivate::finishStorySplices(const QString &dir, const BxDocument &doc)
{
    const QList<StorySplices> parts = std::exchange(storySplices, {});
    if (parts.isEmpty())
        return true;
    const bool definitionsStand = sourceDefinitionsStand(dir, doc);
    for (const StorySplices &part : parts) {
        if (part.splices.isEmpty())
            continue;
        brixo::Doc::BxSourceSplices splices = part.splices;
        const QString path = QDir(dir).filePath(part.partName);
        const QByteArray written = readFile(path);
        const QString text = QString::fromUtf8(written);
        const QHash<QString, QString> sourceNamespaces = rootNamespaces(keptPartBytes(doc, part.sourcePart));
        const QHash<QString, QString> writtenNamespaces = rootNamespaces(written);
        QSet<QString> relationshipPrefixes;
        for (auto it = sourceNamespaces.cbegin(); it != sourceNamespaces.cend(); ++it) {
            if (it.value() == QLatin1String(kNsR))
                relationshipPrefixes.insert(it.key());
        }
        const auto sourceRels = relationshipsByIdOf(keptPartBytes(doc, relationshipsPartOf(part.sourcePart)),
                                                    part.sourcePart);
        const auto writtenRels =
            relationshipsByIdOf(readFile(QDir(dir).filePath(relationshipsPartOf(part.partName))), part.partName);
        qsizetype from = 0;
        for (int i = 0; i < splices.count(); ++i) {
            const QString open = QStringLiteral("<!--") + BxSourceSplices::openMark(i) + QStringLiteral("-->");
            const QString close = QStringLiteral("<!--") + BxSourceSplices::closeMark(i) + QStringLiteral("-->");
            const qsizetype at = text.indexOf(open, from);
            const qsizetype end = at < 0 ? -1 : text.indexOf(close, at);
            if (end < 0)
                continue;
            from = end + close.size();
            const QString generated = text.mid(at + open.size(), end - at - open.size());
            const QString markup = splices.markupAt(i);
            const QStringList names = blockElementNames(markup);
            // An element in the source's default namespace would land in none here.
            static const QRegularExpression unprefixed(QStringLiteral("</?[A-Za-z_][\\w.\\-]*[\\s/>]"));
            bool keeps = definitionsStand && !unprefixed.match(markup).hasMatch()
                         && (names == QStringList{QStringLiteral("p")} || names == QStringList{QStringLiteral("tbl")})
                         && blockElementNames(generated) == names
                         && outwardReferences(generated) == outwardReferences(markup)
                         && numberedAttributes(generated, relationshipPrefixes)
                                == numberedAttributes(markup, relationshipPrefixes);
            for (const QString &prefix : undeclaredPrefixes(markup)) {
                keeps = keeps && sourceNamespaces.contains(prefix)
                        && writtenNamespaces.value(prefix) == sourceNamespaces.value(prefix);
            }
            for (const QString &id : relationshipIdsOf(markup, relationshipPrefixes))
                keeps = keeps && sourceRels.contains(id) && writtenRels.value(id) == sourceRels.value(id);
            if (!keeps)
                splices.drop(i);
        }
        if (!writeBinaryPart(path, splices.apply(written), part.partName))
            return false;
    }
    return true;
}

// Every XML part the save wrote where the source had a part of that name,
// and which says what the source's part said, takes the source's bytes; one
// that says more or less keeps them wherever an element of it says what
// the source's said: the runs beside the one typed into, the cells of a
// table beside the one typed into, the properties of what changed.
bool BxDocxWriterPrivate::keepPartsSayingTheSame(const QString &dir, const BxDocument &doc)
{
    const QDir root(dir);
    const auto nothingWhole = [](QStringView, QStringView) { return false; };
    // Empty text and empty properties say nothing.
    const auto saysNothingEmpty = [](QStringView namespaceUri, QStringView name) {
        return namespaceUri == kNsW
               && (name == u"t" || name == u"rPr" || name == u"pPr" || name == u"tcPr" || name == u"trPr"
                   || name == u"tblPrEx");
    };
    // Of WordprocessingML's own elements only those of text hold white
    // space as what they say; the others hold elements, and a paragraph
    // whose end tag stands on a line of its own is an empty one.
    const auto spaceIsText = [](QStringView namespaceUri, QStringView name) {
        return namespaceUri != kNsW || name == u"t" || name == u"delText" || name == u"instrText"
               || name == u"delInstrText" || name == u"fldData";
    };
    for (const QString &name : doc.originalPartNames(BxFileFormat::Docx)) {
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            && !name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            continue;
        const QString path = root.filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        // A strict package is written in the transitional class's names.
        const QByteArray source = keptPartBytes(doc, name);
        const QByteArray written = readFile(path);
        if (source.isEmpty() || written == source)
            continue;
        const QString content = xmlPartContent(written);
        if (!content.isEmpty() && content == xmlPartContent(source)) {
            if (!writeBinaryPart(path, source, name))
                return false;
            continue;
        }
        const QByteArray kept = brixo::Doc::withSourceBytesKept(written, source, nothingWhole, saysNothingEmpty, spaceIsText);
        if (kept != written && !writeBinaryPart(path, kept, name))
            return false;
    }
    return keepStrictPackageAsRead(dir, doc);
}

// A strict package is written in the transitional class's names. Where
// every part that names them came out as the file's own in those names, and
// no part more or less, nothing the names tell was changed (an edit undone):
// those parts take the file's own bytes, strict names and all, and the
// package is of the strict class again.
bool BxDocxWriterPrivate::keepStrictPackageAsRead(const QString &dir, const BxDocument &doc)
{
    const QStringList names = doc.originalPartNames(BxFileFormat::Docx);
    QHash<QString, QByteArray> renamed; // the parts naming the strict names, as written in the others
    for (const QString &name : names) {
        const QByteArray transitional = keptPartBytes(doc, name);
        if (transitional != doc.originalPart(name, BxFileFormat::Docx))
            renamed.insert(name, transitional);
    }
    if (renamed.isEmpty())
        return true;
    const QDir root(dir);
    QSet<QString> written;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        written.insert(root.relativeFilePath(it.next()));
    if (written != QSet<QString>(names.cbegin(), names.cend()))
        return true;
    // The main part, written anew round the blocks as read, says what the
    // file's said but for the class its root names, which the transitional
    // class does not state.
    const QString main = sourceMainPart(doc);
    const QString conformance = u'\x1f' + QString(kNsW) + QStringLiteral(" conformance=strict");
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it) {
        const QByteArray bytes = readFile(root.filePath(it.key()));
        if (bytes == it.value())
            continue;
        const QString content = xmlPartContent(bytes);
        if (it.key() != main || content.isEmpty() || content != xmlPartContent(it.value()).remove(conformance))
            return true;
    }
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it) {
        if (!writeBinaryPart(root.filePath(it.key()), doc.originalPart(it.key(), BxFileFormat::Docx), it.key()))
            return false;
    }
    return true;
}

// The content-types part of an edited save as the file's own bytes: every
// entry the file held stays as it stood, in its place, where the package
// still holds the part it names (an Override) and the save gives it the
// same type; an entry the save gives another type takes the written one in
// its place, and what the save adds (a new part, the extension of a part no
// Override types) goes after the file's entries. An Override naming a part
// the package no longer holds goes.
bool BxDocxWriterPrivate::keepContentTypesAsRead(const QString &dir, const BxDocument &doc)
{
    const QString sourceText = QString::fromUtf8(keptPartBytes(doc, QStringLiteral("[Content_Types].xml")));
    const QString path = QDir(dir).filePath(QStringLiteral("[Content_Types].xml"));
    const QString writtenText = QString::fromUtf8(readFile(path));
    const QList<ContentTypeEntry> source = contentTypeEntries(sourceText);
    const QList<ContentTypeEntry> written = contentTypeEntries(writtenText);
    const qsizetype close = sourceText.lastIndexOf(QStringLiteral("</"));
    if (source.isEmpty() || written.isEmpty() || close < source.constLast().end)
        return true;
    QHash<QString, const ContentTypeEntry *> writtenByKey;
    for (const ContentTypeEntry &entry : written)
        writtenByKey.insert(entry.key, &entry);
    QString out;
    qsizetype copied = 0;
    QSet<QString> kept;
    for (const ContentTypeEntry &entry : source) {
        const ContentTypeEntry *now = writtenByKey.value(entry.key);
        const bool stays = now || (entry.key.startsWith(u'o') && QFileInfo::exists(QDir(dir).filePath(entry.name.mid(1))));
        out += QStringView(sourceText).mid(copied, entry.start - copied);
        if (now && now->type != entry.type)
            out += QStringView(writtenText).mid(now->start, now->end - now->start);
        else if (stays)
            out += QStringView(sourceText).mid(entry.start, entry.end - entry.start);
        if (stays)
            kept.insert(entry.key);
        copied = entry.end;
    }
    out += QStringView(sourceText).mid(copied, close - copied);
    // A new extension goes in where a part of the package has it and no
    // Override types that part.
    QSet<QString> overridden;
    for (const ContentTypeEntry &entry : written) {
        if (entry.key.startsWith(u'o'))
            overridden.insert(entry.key.mid(2));
    }
    for (const QString &key : std::as_const(kept)) {
        if (key.startsWith(u'o'))
            overridden.insert(key.mid(2));
    }
    QSet<QString> untypedExtensions;
    const QDir root(dir);
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString name = QLatin1Char('/') + root.relativeFilePath(it.next());
        if (!overridden.contains(name.toLower()))
            untypedExtensions.insert(QFileInfo(name).suffix().toLower());
    }
    for (const ContentTypeEntry &entry : written) {
        if (kept.contains(entry.key) || (entry.key.startsWith(u'd') && !untypedExtensions.contains(entry.key.mid(2))))
            continue;
        out += QStringView(writtenText).mid(entry.start, entry.end - entry.start);
    }
    out += QStringView(sourceText).mid(close);
    const QByteArray bytes = out.toUtf8();
    return bytes == writtenText.toUtf8() || writeBinaryPart(path, bytes, QStringLiteral("[Content_Types].xml"));
}

} // namespace brixo::Docx
