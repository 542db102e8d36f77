#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"
#include "bxdocxtypednote.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "package/bxxmlcapture.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {


struct NoteScan
{
    QSet<int> referenced[2];
    QHash<QString, int> marks[2];
    QList<QPair<const BxParagraph *, int>> texts; // paragraph, kind (0 foot, 1 end)
    QList<const BxParagraph *> separators;
};

void scanParagraph(const BxParagraph &p, NoteScan &scan)
{
    static const QRegularExpression noteRe(QStringLiteral("^#(fn|en)-(\\d+)$"));
    for (const BxRun &run : p.runs) {
        const QRegularExpressionMatch m = noteRe.match(run.extras->linkUrl);
        if (!m.hasMatch())
            continue;
        const int kind = m.captured(1) == QLatin1String("fn") ? 0 : 1;
        bool ok = false;
        int n = m.captured(2).toInt(&ok);
        if (!ok)
            n = 0;
        scan.referenced[kind].insert(n);
        const QString mark = run.text.trimmed();
        if (!mark.isEmpty() && !scan.marks[kind].contains(mark))
            scan.marks[kind].insert(mark, n);
    }
    const bool foot = p.styleName == QLatin1String("Footnote");
    const bool end = p.styleName == QLatin1String("Endnote");
    if (!foot && !end)
        return;
    if (end) {
        const QString text = p.plainText().trimmed();
        bool separator = !text.isEmpty();
        for (QChar c : text)
            separator = separator && c.unicode() == 0x2550;
        if (separator) {
            scan.separators.append(&p);
            return;
        }
    }
    if (!p.runs.isEmpty() && p.runs.first().charFormat->verticalAlign == 1)
        scan.texts.append({&p, end ? 1 : 0});
}

void scanBlocks(const BxBlockList &blocks, NoteScan &scan, int depth)
{
    for (const auto &b : blocks) {
        if (!b)
            continue;
        if (b->type() == BxBlockType::Paragraph) {
            scanParagraph(*static_cast<const BxParagraph *>(b.get()), scan);
        } else if (b->type() == BxBlockType::Table && depth < kMaxTableDepth) {
            // Notes written inside a table stay notes.
            const auto *table = static_cast<const BxTable *>(b.get());
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (const BxTableCell *cell = table->cellAt(r, c))
                        scanBlocks(cell->blocks, scan, depth + 1);
                }
            }
        }
    }
}

// The notes of a source notes part: each note by id as its element was
// read, the page's furniture (separators, continuation notices) in its
// order, and, of the notes, those the source body does not refer to.
struct SourceNotes
{
    QMap<int, QByteArray> notes;
    QList<QPair<int, QByteArray>> furniture;
    QMap<int, QByteArray> unreferenced;
};

// The ids of the notes of `element` (footnoteReference, endnoteReference)
// a main part refers to.
QSet<int> noteReferencesOf(const QByteArray &main, QStringView element)
{
    QSet<int> ids;
    QXmlStreamReader reader(main);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != element)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            bool ok = false;
            const int id = attribute.name() == u"id" ? attribute.value().toInt(&ok, 10) : 0;
            if (ok)
                ids.insert(id);
        }
    }
    return ids;
}

// With `referenced`, the ids the source body refers to, the notes it does
// not refer to are told apart too.
SourceNotes sourceNotesOf(const QByteArray &bytes, QStringView element, const QSet<int> *referenced = nullptr)
{
    SourceNotes out;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != element)
            continue;
        QString id;
        QString type;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (attribute.name() == u"id")
                id = attribute.value().toString();
            else if (attribute.name() == u"type")
                type = attribute.value().toString();
        }
        bool ok = false;
        const int number = id.toInt(&ok, 10);
        const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
        if (!ok || markup.isEmpty())
            continue;
        if (number < 1 || (!type.isEmpty() && type != u"normal")) {
            out.furniture.append({number, markup});
        } else if (!out.notes.contains(number)) {
            out.notes.insert(number, markup);
            if (referenced && !referenced->contains(number))
                out.unreferenced.insert(number, markup);
        }
    }
    return reader.hasError() ? SourceNotes() : out;
}

// Where the drawings of a note stood among its words: the offset of each
// (in the order read) in the words after the note's mark, as the reader
// gives them (a tab, a line break and a paragraph end as one character
// each), carried over to `now`, the note's words as the user left them:
// a drawing before or after the words the user changed keeps its place in
// the words around it; one among them stands after the typed words. Empty
// when the note does not hold `count` drawings.
QList<int> notePlacesOfDrawings(const QByteArray &markup, const QString &now, qsizetype count)
{
    QString was;
    QList<int> places;
    // The note stands alone, without the declarations of its part's root.
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    bool firstParagraph = true;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView qualified = reader.qualifiedName();
        const QStringView name = qualified.mid(qualified.lastIndexOf(u':') + 1);
        if (name == u"p") {
            if (!firstParagraph)
                was += QChar(0x2028);
            firstParagraph = false;
        } else if (name == u"t") {
            was += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"tab" || name == u"br" || name == u"cr") {
            was += name == u"tab" ? QChar(0x0009) : QChar(0x2028);
            reader.skipCurrentElement();
        } else if (name == u"drawing" || name == u"pict" || name == u"AlternateContent" || name == u"object") {
            places.append(int(was.size()));
            reader.skipCurrentElement();
        } else if (name == u"footnoteRef" || name == u"endnoteRef" || name == u"delText" || name == u"instrText") {
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError() || places.size() != count)
        return {};
    qsizetype prefix = 0;
    while (prefix < was.size() && prefix < now.size() && was.at(prefix) == now.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < was.size() - prefix && suffix < now.size() - prefix
           && was.at(was.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    for (int &place : places) {
        if (place > prefix)
            place = place >= was.size() - suffix ? int(place + now.size() - was.size())
                                                 : int(now.size() - suffix);
    }
    return places;
}

} // namespace

// The source package's part related from the main part under the given
// type becomes the part kept markup names its relationships in.
void BxDocxWriterPrivate::takePartSource(const BxDocument &doc, QLatin1String type)
{
    forgetPartSource();
    if (!sourceIsDocx)
        return;
    for (const KeptRelationship &rel : keptRelationships(doc, sourceMainRelsPart(doc))) {
        if (!rel.external && rel.type.endsWith(type)) {
            partSource = resolveTarget(sourceMainPart(doc), rel.target);
            break;
        }
    }
    if (!partSource.isEmpty()) {
        for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(partSource)))
            partSourceRels.insert(rel.id, {rel.type, rel.target});
        collectPartRelationshipIds(doc);
    }
}

// Markup of a story part written as read, with its relationships pointed at
// this part's own and its bookmarks and tracked changes numbered on from this
// save's ids; nothing when it names notes or comments `names` does not give,
// or what cannot be related here. The styles it names that the
// source defines are defined here too.
std::optional<QString> BxDocxWriterPrivate::storyMarkupAsRead(const QByteArray &markup,
                                                              const QSet<QString> &sourceStyleIds,
                                                              const BxDocxStoryNames *names)
{
    if (markup.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> renumbered = storyWithIdsAnew(markup, names);
    if (!renumbered || renumbered->isEmpty())
        return std::nullopt;
    std::optional<QString> text = keptXmlText(*renumbered);
    if (!text)
        return std::nullopt;
    static const QRegularExpression styleReference(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?[pr]Style\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"<&]*)\""));
    for (auto it = styleReference.globalMatch(*text); it.hasNext();) {
        const QString id = it.next().captured(1);
        if (sourceStyleIds.contains(id))
            referencedStyleIds.insert(id);
    }
    return text;
}

void BxDocxWriterPrivate::collectNotes(const BxDocument &doc)
{
    footnotes.clear();
    endnotes.clear();
    noteBodyBlocks.clear();
    NoteScan scan;
    for (const BxSection &s : doc.sections())
        scanBlocks(s.blocks, scan, 0);
    QMap<int, const BxParagraph *> candidates[2];
    for (const auto &[paragraph, kind] : std::as_const(scan.texts)) {
        const QString mark = paragraph->runs.first().text.trimmed();
        int number = 0;
        if (scan.marks[kind].contains(mark)) {
            number = scan.marks[kind].value(mark);
        } else {
            bool ok = false;
            number = mark.toInt(&ok);
            if (!ok)
                continue;
        }
        if (!candidates[kind].contains(number))
            candidates[kind].insert(number, paragraph);
    }
    // The notes of the source's parts its body did not refer to, which the
    // body shows after the others under their ids: notes all the same.
    QSet<int> unreferenced[2];
    if (sourceIsDocx) {
        for (int kind = 0; kind < 2; ++kind) {
            const QList<int> ids = candidates[kind].keys();
            if (std::all_of(ids.cbegin(), ids.cend(), [&](int id) { return id <= 0 || scan.referenced[kind].contains(id); }))
                continue;
            const QString name = kind == 0 ? QStringLiteral("footnote") : QStringLiteral("endnote");
            takePartSource(doc, kind == 0 ? QLatin1String("/footnotes") : QLatin1String("/endnotes"));
            const QString partName = QStringLiteral("word/%1s.xml").arg(name);
            if (partSource == partName) {
                const QSet<int> referenced =
                    noteReferencesOf(keptPartBytes(doc, sourceMainPart(doc)), name + QStringLiteral("Reference"));
                const SourceNotes source = sourceNotesOf(keptPartBytes(doc, partName), name, &referenced);
                for (auto it = source.unreferenced.cbegin(); it != source.unreferenced.cend(); ++it)
                    unreferenced[kind].insert(it.key());
            }
            forgetPartSource();
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        for (auto it = candidates[kind].cbegin(); it != candidates[kind].cend(); ++it) {
            // Ids -1 and 0 belong to the separator notes.
            if (it.key() <= 0 || (!scan.referenced[kind].contains(it.key()) && !unreferenced[kind].contains(it.key())))
                continue;
            (kind == 0 ? footnotes : endnotes).insert(it.key(), it.value());
            noteBodyBlocks.insert(it.value());
        }
    }
    if (!endnotes.isEmpty()) {
        for (const BxParagraph *p : std::as_const(scan.separators))
            noteBodyBlocks.insert(p);
    }
    // The comments whose marks stand in a note: their marks go with the
    // note, not into the body.
    noteCommentIds[0].clear();
    noteCommentIds[1].clear();
    commentsInStories.clear();
    notesUnchanged[0].clear();
    notesUnchanged[1].clear();
    noteDrawingBlocks[0].clear();
    noteDrawingBlocks[1].clear();
    notesTyped[0].clear();
    notesTyped[1].clear();
    noteIdsMoved[0].clear();
    noteIdsMoved[1].clear();
    if (!sourceIsDocx)
        return;
    // The blocks that stand after each note in the body up to the next
    // paragraph or table: the drawings read with it, if it had any.
    QHash<const BxBlock *, QList<const BxBlock *>> following;
    for (const BxSection &s : doc.sections()) {
        for (size_t b = 0; b < s.blocks.size(); ++b) {
            const BxBlock *block = s.blocks.at(b).get();
            if (!block || !noteBodyBlocks.contains(block))
                continue;
            QList<const BxBlock *> after;
            for (size_t n = b + 1; n < s.blocks.size(); ++n) {
                const BxBlock *next = s.blocks.at(n).get();
                if (!next || next->type() == BxBlockType::Paragraph || next->type() == BxBlockType::Table)
                    break;
                after.append(next);
            }
            following.insert(block, after);
        }
    }
    // What the notes may name, as far as a save can tell before the body is
    // written: the ids the comments are written with come later.
    BxDocxStoryNames names;
    for (auto it = footnotes.cbegin(); it != footnotes.cend(); ++it)
        names.footnotes.insert(it.key());
    for (auto it = endnotes.cbegin(); it != endnotes.cend(); ++it)
        names.endnotes.insert(it.key());
    if (const BxCommentManager *manager = doc.commentManager(); manager && writeComments) {
        for (const BxComment &comment : manager->comments())
            names.comments.insert(comment.id, 0);
    }
    for (int kind = 0; kind < 2; ++kind) {
        const QMap<int, const BxParagraph *> &notes = kind == 0 ? footnotes : endnotes;
        if (notes.isEmpty())
            continue;
        const QString name = kind == 0 ? QStringLiteral("footnote") : QStringLiteral("endnote");
        takePartSource(doc, kind == 0 ? QLatin1String("/footnotes") : QLatin1String("/endnotes"));
        const QString partName = QStringLiteral("word/%1s.xml").arg(name);
        const SourceNotes source =
            partSource == partName ? sourceNotesOf(keptPartBytes(doc, partName), name) : SourceNotes();
        // A note numbered as a note of the part's own (a continuation notice
        // Word gave id 1) is written under the next free id.
        QSet<int> furniture;
        int free = source.notes.isEmpty() ? 1 : source.notes.lastKey() + 1;
        for (const auto &[id, markup] : std::as_const(source.furniture)) {
            furniture.insert(id);
            free = std::max(free, id + 1);
        }
        free = std::max(free, notes.lastKey() + 1);
        for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
            if (furniture.contains(it.key()))
                noteIdsMoved[kind].insert(it.key(), free++);
        }
        for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
            // Unchanged with the drawings read with it, a note holding drawings
            // goes back as read with them where it can; unchanged alone, it
            // goes back as read and the blocks after it stay the body's.
            const QByteArray asRead = doc.storyAsRead(noteStoryKey(kind == 1, it.key()));
            const QList<const BxBlock *> after = following.value(it.value());
            if (!asRead.isEmpty() && !after.isEmpty() && asRead == noteParagraphDigest(*it.value(), after)) {
                if (noteWritableAsRead(doc, source.notes.value(it.key()), names, name + QLatin1Char('s'))) {
                    notesUnchanged[kind].insert(it.key());
                    noteDrawingBlocks[kind].insert(it.key(), after);
                    for (const BxBlock *block : after)
                        noteBodyBlocks.insert(block);
                }
            } else if (!asRead.isEmpty() && asRead == noteParagraphDigest(*it.value())) {
                notesUnchanged[kind].insert(it.key());
            } else if (const std::optional<QByteArray> typed =
                           noteWithTypedWords(source.notes.value(it.key()), *it.value(), asRead, after);
                       typed && noteWritableAsRead(doc, *typed, names, name + QLatin1Char('s'))) {
                // Words typed into a note go into it as read, with its
                // paragraphs, tables and content controls, and the drawings
                // read with it.
                notesTyped[kind].insert(it.key(), *typed);
                for (const BxBlock *block : after)
                    noteBodyBlocks.insert(block);
            } else if (!after.isEmpty()
                       && doc.storyAsRead(noteDrawingsKey(noteStoryKey(kind == 1, it.key())))
                              == noteDrawingsDigest(after)
                       && noteDrawingsWritable(doc, after, name + QLatin1Char('s'))) {
                // A note the user changed keeps the drawings read with it,
                // written into it from the model.
                noteDrawingBlocks[kind].insert(it.key(), after);
                for (const BxBlock *block : after)
                    noteBodyBlocks.insert(block);
            }
            const QStringList ids = commentIdsMarkedIn(QString::fromUtf8(source.notes.value(it.key())));
            if (ids.isEmpty())
                continue;
            noteCommentIds[kind].insert(it.key(), ids);
            for (const QString &id : std::as_const(ids))
                commentsInStories.insert(id);
        }
        forgetPartSource();
    }
}

// Whether a note's markup can be written as read in its notes part: what it
// names is written in this save and what it relates can be related from the
// part. Tried on scratch lists; nothing of this write changes.
bool BxDocxWriterPrivate::noteWritableAsRead(const BxDocument &doc, const QByteArray &markup,
                                             const BxDocxStoryNames &names, const QString &rootName)
{
    if (markup.isEmpty())
        return false;
    return writableInNotesPart(doc, rootName, [&] {
        return storyMarkupAsRead(markup, QSet<QString>(), &names).has_value();
    });
}

// Whether the kept markup of each drawing read with a note can be written in
// the notes part, its pictures related from there.
bool BxDocxWriterPrivate::noteDrawingsWritable(const BxDocument &doc, const QList<const BxBlock *> &drawings,
                                               const QString &rootName)
{
    return writableInNotesPart(doc, rootName, [&] {
        for (const BxBlock *drawing : drawings) {
            if (!keptXmlText(drawing->extras->extraXml))
                return false;
        }
        return true;
    });
}

// What `attempt` finds, tried on scratch lists in a notes part of the given
// root; nothing of this write changes.
bool BxDocxWriterPrivate::writableInNotesPart(const BxDocument &doc, const QString &rootName,
                                              const std::function<bool()> &attempt)
{
    const BxDocxIdState savedIds = idState;
    QList<BxDocxMedia> media;
    QList<QPair<QString, QString>> links;
    QList<BxDocxMedia> *const savedMedia = std::exchange(currentPartMedia, &media);
    QList<QPair<QString, QString>> *const savedLinks = std::exchange(partHyperlinks, &links);
    const BxDocument *const savedDocument = std::exchange(document, &doc);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QXmlStreamWriter scratch(&sink);
    startPartRoot(scratch, {QStringLiteral("w"), QStringLiteral("r")}, rootName);
    const bool writable = attempt();
    idState = savedIds;
    currentPartMedia = savedMedia;
    partHyperlinks = savedLinks;
    document = savedDocument;
    return writable;
}

// The marks of the comments a note held, written into the note from the
// model: the ranges' starts before its words, their ends and references
// after them.
void BxDocxWriterPrivate::writeNoteCommentMarks(QXmlStreamWriter &xml, const QStringList &readIds,
                                                const BxDocxStoryNames &names, bool start)
{
    for (const QString &read : readIds) {
        const auto written = names.comments.constFind(read);
        if (written == names.comments.constEnd())
            continue;
        const QString id = QString::number(*written);
        if (start) {
            xml.writeEmptyElement(W, QStringLiteral("commentRangeStart"));
            xml.writeAttribute(W, QStringLiteral("id"), id);
            continue;
        }
        xml.writeEmptyElement(W, QStringLiteral("commentRangeEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), id);
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeEmptyElement(W, QStringLiteral("commentReference"));
        xml.writeAttribute(W, QStringLiteral("id"), id);
        xml.writeEndElement();
    }
}

bool BxDocxWriterPrivate::writeNotesPart(const QString &dir, const BxDocument &doc, bool isEndnotes)
{
    const QString kind = isEndnotes ? QStringLiteral("endnote") : QStringLiteral("footnote");
    const QString partName = QStringLiteral("word/%1s.xml").arg(kind);
    QFile file(dir + QLatin1Char('/') + partName);
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create %1: %2").arg(partName, file.errorString());
        return false;
    }
    const BxCharFormat *savedBase = baseRunFormat;
    baseRunFormat = nullptr;
    QList<QPair<QString, QString>> links;
    QList<QPair<QString, QString>> *const savedLinks = std::exchange(partHyperlinks, &links);
    const BxDocument *const savedDocument = std::exchange(document, &doc);
    // The pictures of notes written as read are related from this part.
    QList<BxDocxMedia> media;
    QList<BxDocxMedia> *const savedMedia = std::exchange(currentPartMedia, &media);
    const QString savedStem = std::exchange(currentPartStem, kind + QLatin1Char('s'));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    startPartRoot(xml, {QStringLiteral("w"), QStringLiteral("r")}, kind + QLatin1Char('s'));
    const QMap<int, const BxParagraph *> &notes = isEndnotes ? endnotes : footnotes;
    // The notes as the source had them: the separators and every note the
    // user did not change go back as read, with their runs, properties and
    // ids; the links they hold are related from this part.
    SourceNotes source;
    QSet<QString> sourceStyleIds;
    if (sourceIsDocx) {
        takePartSource(doc, isEndnotes ? QLatin1String("/endnotes") : QLatin1String("/footnotes"));
        if (partSource == partName) {
            source = sourceNotesOf(keptPartBytes(doc, partName), kind);
            sourceStyleIds = styleIdsOf(keptPartBytes(doc, QStringLiteral("word/styles.xml")));
        }
    }
    const BxDocxStoryNames names = storyNames(doc);
    QSet<int> writtenIds;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        writtenIds.insert(writtenNoteId(isEndnotes, it.key()));
    QStringList furniture;
    for (const auto &[id, markup] : std::as_const(source.furniture)) {
        const std::optional<QString> text = writtenIds.contains(id)
                                                ? std::nullopt
                                                : storyMarkupAsRead(markup, sourceStyleIds, &names);
        if (!text) {
            furniture.clear();
            break;
        }
        furniture.append(*text);
    }
    for (const QString &text : std::as_const(furniture))
        writeRawXml(xml, text.toUtf8());
    const QPair<const char *, int> fixed[] = {{"separator", -1}, {"continuationSeparator", 0}};
    for (const auto &[type, id] : fixed) {
        if (!furniture.isEmpty())
            break;
        xml.writeStartElement(W, kind);
        xml.writeAttribute(W, QStringLiteral("type"), QLatin1String(type));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        xml.writeStartElement(W, QStringLiteral("p"));
        xml.writeStartElement(W, QStringLiteral("pPr"));
        xml.writeEmptyElement(W, QStringLiteral("spacing"));
        xml.writeAttribute(W, QStringLiteral("after"), QStringLiteral("0"));
        xml.writeEndElement();
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeEmptyElement(W, QLatin1String(type));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const BxParagraph &p = *it.value();
        const int k = isEndnotes ? 1 : 0;
        const QByteArray asRead = notesUnchanged[k].contains(it.key()) ? source.notes.value(it.key())
                                                                         : notesTyped[k].value(it.key());
        if (!asRead.isEmpty()) {
            if (const std::optional<QString> text = storyMarkupAsRead(asRead, sourceStyleIds, &names)) {
                writeRawXml(xml, text->toUtf8());
                continue;
            }
        }
        xml.writeStartElement(W, kind);
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(writtenNoteId(isEndnotes, it.key())));
        xml.writeStartElement(W, QStringLiteral("p"));
        // A note paragraph has no style: read from DOCX, it is stated against
        // the default style it is read against again.
        writeParagraphProperties(xml, p.paraFormat, QString(), sourceIsDocx ? &defaultParaFormat : nullptr, nullptr);
        xml.writeStartElement(W, QStringLiteral("r"));
        writeRunProperties(xml, p.runs.first().charFormat, nullptr, QString(), 0);
        xml.writeEmptyElement(W, kind + QStringLiteral("Ref"));
        xml.writeEndElement();
        const QStringList comments = noteCommentIds[isEndnotes ? 1 : 0].value(it.key());
        writeNoteCommentMarks(xml, comments, names, true);
        // The drawings read with it stay in it: among its words where they
        // stood, else each in a paragraph of its own after them.
        const QList<const BxBlock *> drawings = noteDrawingBlocks[k].value(it.key());
        QList<BxRun> runs = p.runs.mid(1);
        QString words;
        for (const BxRun &run : std::as_const(runs))
            words += run.text;
        QList<int> places = drawings.isEmpty() ? QList<int>()
                                               : notePlacesOfDrawings(source.notes.value(it.key()), words,
                                                                      drawings.size());
        for (int &place : places)
            place = splitRunsAt(runs, place);
        const auto writeDrawingRun = [&](const BxBlock *drawing) {
            const std::optional<QString> kept = keptXmlText(drawing->extras->extraXml);
            if (!kept)
                return;
            xml.writeStartElement(W, QStringLiteral("r"));
            writeRawXml(xml, kept->toUtf8());
            xml.writeEndElement();
        };
        int run = 0;
        int offset = 0;
        for (qsizetype d = 0; d < places.size(); ++d) {
            int end = run;
            for (int at = offset; end < runs.size() && at + runs.at(end).text.size() <= places.at(d); ++end)
                at += int(runs.at(end).text.size());
            if (end > run)
                writeParagraphRuns(xml, runs.mid(run, end - run), 0);
            for (; run < end; ++run)
                offset += int(runs.at(run).text.size());
            writeDrawingRun(drawings.at(d));
        }
        writeParagraphRuns(xml, runs.mid(run), 0);
        writeNoteCommentMarks(xml, comments, names, false);
        xml.writeEndElement();
        if (places.isEmpty()) {
            for (const BxBlock *drawing : drawings) {
                xml.writeStartElement(W, QStringLiteral("p"));
                writeDrawingRun(drawing);
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    baseRunFormat = savedBase;
    partHyperlinks = savedLinks;
    document = savedDocument;
    currentPartMedia = savedMedia;
    currentPartStem = savedStem;
    const BxDocxRelationshipIds ids = idState.partRelIds;
    const QString sourcePart = partSource;
    forgetPartSource();
    if (!finishStoryPart(file, &xml, partName))
        return false;
    for (const BxDocxMedia &m : std::as_const(media)) {
        if (!m.bytes.isEmpty()
            && !writeBinaryPart(dir + QStringLiteral("/word/") + m.target, m.bytes, QStringLiteral("word/") + m.target))
            return false;
    }
    // Typed with the other pictures of the package.
    headerFooterMedia.append(media);
    return writePartRelationships(dir, partName.mid(5), media, links, ids, &doc, sourcePart);
}

} // namespace brixo::Docx
