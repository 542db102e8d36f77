#include "bxdocxwriter_p.h"

#include "bxdocxkeptproperties.h"
#include "bxdocxnamespaces.h"

#include "doc/bxparagraph.h"
#include "doc/bxrun.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>

// Fields and links kept as Word wrote them. A complex field's begin, instruction,
// separator and end stand on runs without text around its result and are
// written in those runs as read. A simple field's start tag stands on a run
// before its result and its end tag on one after it: the result's runs are
// written inside the element again.

namespace brixo::Docx {

namespace {

QStringView localName(QStringView qualifiedName)
{
    return qualifiedName.mid(qualifiedName.lastIndexOf(u':') + 1);
}

bool isSimpleFieldStart(const QByteArray &markup)
{
    if (!markup.startsWith('<') || markup.startsWith("</") || !markup.endsWith("/>"))
        return false;
    const qsizetype nameEnd = markup.indexOf(' ');
    const QByteArray name = markup.mid(1, nameEnd < 0 ? markup.size() - 3 : nameEnd - 1);
    return name == "fldSimple" || name.endsWith(":fldSimple");
}

bool isSimpleFieldEnd(const QByteArray &markup)
{
    return markup.startsWith("</") && markup.endsWith("fldSimple>") && !markup.contains(' ');
}


// A story part as written, with every complex field whole: a begin whose end
// is gone (deleted with the text beside it) is ended after the last
// paragraph that holds its result, an end or separator with no field open
// is left out. Each text box, note and comment is a story of its own. The
// bytes are returned unchanged when every field stands whole.
QByteArray balancedFields(const QByteArray &bytes)
{
    if (!bytes.contains("fldChar"))
        return bytes;
    constexpr qsizetype MaxOpenFields = 4096;
    const QString text = QString::fromUtf8(bytes);
    struct Frame
    {
        int paragraph = -1; // the last paragraph of the field seen so far
        bool separated = false;
        QString prefix;
    };
    struct Story
    {
        QList<Frame> frames;
        int depth = 0; // element depth of the story's own element
    };
    QList<Story> stories{Story{}};
    QList<int> paragraphs;            // open paragraphs, innermost last
    QHash<int, qsizetype> paragraphEnd; // where each paragraph's end tag starts
    std::multimap<qsizetype, QString> inserts;
    QList<QPair<qsizetype, qsizetype>> removals;
    QList<QPair<int, QString>> pendingEnds; // paragraph, prefix: ends to place once that paragraph closes
    int serial = 0;
    int depth = 0;
    bool changed = false;

    const auto closeStory = [&](Story &story) {
        int after = -1;
        while (!story.frames.isEmpty()) {
            const Frame frame = story.frames.takeLast();
            after = std::max(after, frame.paragraph);
            if (after < 0)
                continue;
            pendingEnds.append({after, frame.prefix});
            changed = true;
        }
    };

    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const qsizetype tokenStart = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = localName(reader.qualifiedName());
            if (name == u"p") {
                paragraphs.append(serial++);
            } else if (name == u"txbxContent" || name == u"footnote" || name == u"endnote" || name == u"comment") {
                stories.append(Story{{}, depth});
            } else if (name == u"fldChar") {
                const QXmlStreamAttributes attributes = reader.attributes();
                QStringView type;
                for (const QXmlStreamAttribute &attribute : attributes) {
                    if (localName(attribute.qualifiedName()) == u"fldCharType")
                        type = attribute.value();
                }
                Story &story = stories.last();
                const int paragraph = paragraphs.isEmpty() ? -1 : paragraphs.last();
                if (type == u"begin") {
                    if (story.frames.size() >= MaxOpenFields)
                        return bytes;
                    const QStringView qualified = reader.qualifiedName();
                    story.frames.append({paragraph, false, qualified.left(qualified.size() - 7).toString()});
                } else if ((type == u"separate" || type == u"end") && story.frames.isEmpty()) {
                    reader.skipCurrentElement();
                    removals.append({tokenStart, reader.characterOffset()});
                    --depth;
                    changed = true;
                } else if (type == u"separate") {
                    story.frames.last().paragraph = std::max(story.frames.last().paragraph, paragraph);
                    story.frames.last().separated = true;
                } else if (type == u"end") {
                    const Frame closed = story.frames.takeLast();
                    if (!story.frames.isEmpty())
                        story.frames.last().paragraph = std::max({story.frames.last().paragraph, closed.paragraph, paragraph});
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = localName(reader.qualifiedName());
            if (stories.size() > 1 && stories.last().depth == depth) {
                closeStory(stories.last());
                stories.removeLast();
            }
            if (name == u"p" && !paragraphs.isEmpty()) {
                const int paragraph = paragraphs.takeLast();
                paragraphEnd.insert(paragraph, text.lastIndexOf(QLatin1String("</"), reader.characterOffset() - 1));
            }
            --depth;
        }
    }
    if (reader.hasError())
        return bytes;
    closeStory(stories.first());
    if (!changed)
        return bytes;
    for (const auto &[paragraph, prefix] : std::as_const(pendingEnds)) {
        const qsizetype at = paragraphEnd.value(paragraph, -1);
        if (at >= 0) {
            inserts.emplace(at, QStringLiteral("<%1r><%1fldChar %1fldCharType=\"end\"/></%1r>").arg(prefix));
        }
    }
    QString out;
    out.reserve(text.size() + 64 * qsizetype(inserts.size()));
    qsizetype last = 0;
    auto insert = inserts.cbegin();
    auto removal = removals.cbegin();
    while (insert != inserts.cend() || removal != removals.cend()) {
        const bool takeInsert = removal == removals.cend() || (insert != inserts.cend() && insert->first <= removal->first);
        if (takeInsert) {
            out += QStringView(text).mid(last, insert->first - last);
            out += insert->second;
            last = insert->first;
            ++insert;
        } else {
            out += QStringView(text).mid(last, removal->first - last);
            last = removal->second;
            ++removal;
        }
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

// Whether an instruction is one of a page field the model holds as its
// placeholder: a page number, a page count or a page reference.
bool isPageFieldInstruction(const QString &instruction)
{
    const QString name = instruction.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return name == QLatin1String("PAGE") || name == QLatin1String("NUMPAGES") || name == QLatin1String("SECTIONPAGES")
           || name == QLatin1String("PAGEREF");
}

// The complex page fields of a paragraph's markup that stand whole in it:
// from the run its begin opens to the run its end closes, all siblings of
// one element, none deleted or moved away. Each keeps its runs, its
// instruction as its begin's own instruction texts say it, its cached
// words and its begin, separator and end.
QList<BxDocxWriterPrivate::SourcePageField> complexPageFieldsOf(const QString &markup)
{
    QList<BxDocxWriterPrivate::SourcePageField> fields;
    if (!markup.contains(QLatin1String("fldChar")))
        return fields;
    struct Open
    {
        QStringView name;
        qsizetype start = 0;
        bool contentSeen = false; // a run's children other than its properties
        bool fieldMarkup = false; // a run holding a field's begin, instruction, separator or end
    };
    QList<Open> open;
    BxDocxWriterPrivate::SourcePageField field;
    int nesting = 0;            // fields open, the page field's outermost
    int state = 0;              // of the outermost: 1 instruction, 2 result
    qsizetype runDepth = -1;    // depth of the outermost's begin run
    qsizetype parentStart = -1; // where the element holding that run starts
    bool whole = true;    // its runs stand as siblings, its begin and end alone at their runs' ends
    bool closing = false; // its end is read; the run holding it closes the field
    int removed = 0;      // open deletions and moves away
    const auto reset = [&] {
        field = {};
        nesting = state = 0;
        runDepth = parentStart = -1;
        whole = true;
        closing = false;
    };
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const qsizetype tokenStart = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                break;
            const Open closed = open.takeLast();
            if (closed.name == u"del" || closed.name == u"moveFrom")
                --removed;
            // A run of the cached result, which the model holds as a run
            // without its words.
            if (nesting == 1 && state == 2 && !closing && closed.name == u"r" && open.size() == runDepth
                && !closed.fieldMarkup)
                ++field.resultRuns;
            if (closing && closed.name == u"r" && open.size() == runDepth) {
                field.markup = markup.mid(field.at, reader.characterOffset() - field.at).toUtf8();
                // One holding marks numbered across the document is written
                // from the model, which keeps those numbers apart.
                if (whole && isPageFieldInstruction(field.instruction) && !field.markup.contains(":id=\"")
                    && !field.markup.contains(" id=\""))
                    fields.append(field);
                reset();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = localName(reader.qualifiedName());
        bool contentBefore = false; // in its run, before this element
        if (!open.isEmpty() && open.last().name == u"r" && name != u"rPr") {
            contentBefore = open.last().contentSeen;
            open.last().contentSeen = true;
        }
        open.append({name, tokenStart, false});
        if (name == u"del" || name == u"moveFrom")
            ++removed;
        if (closing && name != u"rPr")
            whole = false; // something after the end in its run
        if ((name == u"instrText" || name == u"fldChar") && open.size() > 1 && open.at(open.size() - 2).name == u"r")
            open[open.size() - 2].fieldMarkup = true;
        if (name == u"instrText" && nesting == 1 && state == 1) {
            field.instruction += reader.readElementText(QXmlStreamReader::SkipChildElements);
            open.removeLast();
            continue;
        }
        if (name == u"t" && nesting == 1 && state == 2) {
            field.result += reader.readElementText(QXmlStreamReader::SkipChildElements);
            open.removeLast();
            continue;
        }
        if (name != u"fldChar")
            continue;
        QStringView type;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (localName(attribute.qualifiedName()) == u"fldCharType")
                type = attribute.value();
        }
        const qsizetype start = tokenStart;
        reader.skipCurrentElement();
        open.removeLast();
        const QByteArray fieldChar = markup.mid(start, reader.characterOffset() - start).toUtf8();
        const qsizetype run = open.size() - 1; // the run holding it
        if (run < 1 || open.at(run).name != u"r") {
            reset();
            continue;
        }
        if (type == u"begin") {
            if (nesting++ > 0)
                continue;
            // The field's runs begin with the one its begin opens.
            field.at = open.at(run).start;
            field.fieldChars = {fieldChar, QByteArray(), QByteArray()};
            runDepth = run;
            parentStart = open.at(run - 1).start;
            whole = removed == 0 && !contentBefore;
            state = 1;
        } else if (nesting == 0) {
            continue;
        } else if (type == u"separate") {
            if (nesting == 1) {
                state = 2;
                field.fieldChars[1] = fieldChar;
                whole = whole && run == runDepth && open.at(run - 1).start == parentStart;
            }
        } else if (type == u"end") {
            if (--nesting > 0)
                continue;
            field.fieldChars[2] = fieldChar;
            whole = whole && run == runDepth && open.at(run - 1).start == parentStart && removed == 0;
            closing = true;
        }
    }
    return reader.hasError() ? QList<BxDocxWriterPrivate::SourcePageField>() : fields;
}

} // namespace

// A part holding a story (the body, a header or footer, notes, comments):
// once written, every complex field in it stands whole.
bool BxDocxWriterPrivate::finishStoryPart(QFile &file, const QXmlStreamWriter *xml, const QString &part)
{
    if (!finishPart(file, xml, part))
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = QStringLiteral("Failed to read %1 back: %2").arg(part, file.errorString());
        return false;
    }
    const QByteArray written = file.readAll();
    file.close();
    const QByteArray balanced = balancedFields(written);
    if (balanced.size() == written.size() && balanced == written)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError = QStringLiteral("Failed to create %1: %2").arg(part, file.errorString());
        return false;
    }
    if (file.write(balanced) != balanced.size()) {
        lastError = QStringLiteral("Failed to write %1: %2").arg(part, file.errorString());
        file.close();
        return false;
    }
    return finishPart(file, nullptr, part);
}

bool BxDocxWriterPrivate::writeSimpleFieldTag(QXmlStreamWriter &xml, const QByteArray &markup)
{
    if (!sourceIsDocx)
        return false;
    if (isSimpleFieldEnd(markup)) {
        // The end of a field opened inside the structure being written;
        // one whose start is gone is left out.
        if (openSimpleFields > simpleFieldFloor) {
            xml.writeEndElement();
            --openSimpleFields;
        }
        return true;
    }
    if (!isSimpleFieldStart(markup))
        return false;
    QXmlStreamReader tag(markup);
    tag.setNamespaceProcessing(false);
    while (!tag.atEnd() && tag.readNext() != QXmlStreamReader::StartElement) {
    }
    if (tag.hasError())
        return true;
    xml.writeStartElement(W, QStringLiteral("fldSimple"));
    for (const QXmlStreamAttribute &attribute : tag.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name.startsWith(u"xmlns"))
            continue;
        xml.writeAttribute(W, localName(name).toString(), xmlSafeText(attribute.value().toString()));
    }
    ++openSimpleFields;
    return true;
}

QList<BxDocxWriterPrivate::SourcePageField> BxDocxWriterPrivate::pageFieldsAsRead(const BxParagraph &paragraph) const
{
    const brixo::Doc::BxSourceSpan &span = paragraph.sourceSpan;
    if (!sourceIsDocx || span.isNull())
        return {};
    const brixo::Doc::BxSourceText &source = !storySource.isEmpty() && storySource.crc() == span.partCrc ? storySource
                                                                                                        : bodySource;
    if (source.isEmpty() || source.crc() != span.partCrc)
        return {};
    const QString markup = source.element(span);
    QList<SourcePageField> fields = complexPageFieldsOf(markup);
    if (!markup.contains(QLatin1String("fldSimple")))
        return fields;
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const qint64 start = reader.characterOffset();
        if (reader.readNext() != QXmlStreamReader::StartElement || localName(reader.qualifiedName()) != u"fldSimple")
            continue;
        SourcePageField field;
        field.at = start;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QStringView name = attribute.qualifiedName();
            if (name.startsWith(u"xmlns"))
                continue;
            if (localName(name) == u"instr")
                field.instruction = attribute.value().toString();
            field.attributes.append({localName(name).toString(), attribute.value().toString()});
        }
        // The result as cached: the words of the field's runs.
        for (int depth = 1; depth > 0 && !reader.atEnd();) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && localName(reader.qualifiedName()) == u"t") {
                field.result += reader.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (token == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (reader.hasError())
            return {};
        field.markup = markup.mid(start, reader.characterOffset() - start).toUtf8();
        // A field holding marks numbered across the document (bookmarks,
        // comments, changes, relationships) is written from the model,
        // which keeps those numbers apart.
        if (!field.markup.contains(":id=\"") && !field.markup.contains(" id=\""))
            fields.append(field);
    }
    if (reader.hasError())
        return {};
    std::stable_sort(fields.begin(), fields.end(),
                     [](const SourcePageField &a, const SourcePageField &b) { return a.at < b.at; });
    return fields;
}

// A page number, page count or page reference read from a simple field
// stays that simple field with its result as cached: in the file's markup
// while the run stands as read (the one placeholder, in the format of the
// field's result as read), else as the file's element around a run of the
// cached words in the run's format.
bool BxDocxWriterPrivate::writePageFieldAsRead(QXmlStreamWriter &xml, const BxRun &run)
{
    if (sourcePageFields.isEmpty() || run.extras->fieldInstruction.isEmpty()
        || (run.text != QLatin1String("{page}") && run.text != QLatin1String("{pages}")))
        return false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < sourcePageFields.size() && found < 0; ++i) {
        if (sourcePageFields.at(i).instruction == run.extras->fieldInstruction)
            found = i;
    }
    if (found < 0)
        return false;
    const SourcePageField field = sourcePageFields.takeAt(found);
    // The runs the model holds for the cached result go with the field.
    pageFieldRunsToSkip = field.resultRuns;
    const BxCharFormat &format = run.charFormat;
    if (!format.keptPropertiesKey.isEmpty() && keptPropertiesKey(format) == format.keptPropertiesKey
        && writeKeptXml(xml, field.markup))
        return true;
    if (!field.fieldChars.isEmpty()) {
        // Its begin, instruction, separator, cached result and end, each in
        // a run of the run's format.
        BxRun piece = run;
        piece.extras.ref().fieldInstruction.clear();
        piece.extras.ref().crossRefTarget.clear();
        piece.extras.ref().extraXml.clear();
        piece.text.clear();
        const auto writeFieldChar = [&](const QByteArray &fieldChar) {
            piece.extras.ref().fieldRaw = fieldChar;
            writeRun(xml, piece, false);
        };
        writeFieldChar(field.fieldChars.at(0));
        xml.writeStartElement(W, QStringLiteral("r"));
        writeRunProperties(xml, format, nullptr, QString(), 0);
        xml.writeStartElement(W, QStringLiteral("instrText"));
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(xmlSafeText(field.instruction));
        xml.writeEndElement();
        xml.writeEndElement();
        if (!field.fieldChars.at(1).isEmpty()) {
            writeFieldChar(field.fieldChars.at(1));
            piece.extras.ref().fieldRaw.clear();
            piece.text = field.result;
            if (!piece.text.isEmpty())
                writeRun(xml, piece, false);
            piece.text.clear();
        }
        writeFieldChar(field.fieldChars.at(2));
        return true;
    }
    xml.writeStartElement(W, QStringLiteral("fldSimple"));
    for (const auto &[name, value] : field.attributes)
        xml.writeAttribute(W, name, xmlSafeText(value));
    BxRun result = run;
    result.text = field.result;
    result.extras.ref().fieldInstruction.clear();
    result.extras.ref().crossRefTarget.clear();
    writeRun(xml, result, false);
    xml.writeEndElement();
    return true;
}

bool BxDocxWriterPrivate::skipsPageFieldResult(const BxRun &run)
{
    if (pageFieldRunsToSkip <= 0)
        return false;
    const bool wordless = std::all_of(run.text.cbegin(), run.text.cend(), [](QChar c) { return c == u'\t'; });
    if (!wordless || !run.extras->fieldRaw.isEmpty() || !run.extras->extraXml.isEmpty()
        || !run.extras->bookmarkName.isEmpty() || !run.extras->fieldInstruction.isEmpty()) {
        pageFieldRunsToSkip = 0;
        return false;
    }
    --pageFieldRunsToSkip;
    return true;
}

// The run holding a field's end whose begin is gone (deleted with the text
// that carried it) is left out, so that every end written closes a field.
bool BxDocxWriterPrivate::skipsFieldEnd(const BxRun &run)
{
    const QByteArray &markup = run.extras->fieldRaw;
    if (!sourceIsDocx || !markup.contains("fldChar"))
        return false;
    const int begins = int(markup.count("fldCharType=\"begin\""));
    const int ends = int(markup.count("fldCharType=\"end\""));
    if (ends > begins + openKeptFields && run.text.isEmpty() && run.extras->extraXml.isEmpty()
        && begins == 0)
        return true;
    openKeptFields = std::max(0, openKeptFields + begins - ends);
    return false;
}

// An outside link. The reader joins a link's target and its w:anchor (a
// place in that target) into one address: a target the source's links
// named is written again with the anchor beside it.
void BxDocxWriterPrivate::readSourceLinks()
{
    if (sourceLinkTargets)
        return;
    sourceLinkTargets.emplace();
    if (!sourceIsDocx || !document)
        return;
    // The links the file marked as followed (w:history), by the address the
    // reader gives them: those of the body and of every story part beside it
    // (headers, footers, notes, comments), each with its own relationships.
    const QString mainPart = sourceMainPart(*document);
    QStringList storyParts{mainPart};
    for (const KeptRelationship &rel : keptRelationships(*document, relationshipsPartOf(mainPart))) {
        const QString type = rel.type.mid(rel.type.lastIndexOf(QLatin1Char('/')) + 1);
        if (!rel.external && (type == QLatin1String("header") || type == QLatin1String("footer") || type == QLatin1String("footnotes")
            || type == QLatin1String("endnotes") || type == QLatin1String("comments"))) {
            const QString part = resolveTarget(mainPart, rel.target);
            if (!part.isEmpty() && !storyParts.contains(part))
                storyParts.append(part);
        }
    }
    for (const QString &part : std::as_const(storyParts)) {
        QHash<QString, QString> targets;
        for (const KeptRelationship &rel : keptRelationships(*document, relationshipsPartOf(part))) {
            if (rel.external && rel.type.endsWith(QLatin1String("/hyperlink"))) {
                sourceLinkTargets->insert(rel.target);
                targets.insert(rel.id, rel.target);
            }
        }
        readLinkHistory(keptPartBytes(*document, part), targets, part == mainPart ? &sourceFollowedLinkIds : nullptr);
    }
}

void BxDocxWriterPrivate::readLinkHistory(const QByteArray &part, const QHash<QString, QString> &targets,
                                          QSet<QString> *followedIds)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"hyperlink")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringView history = a.value(W, QStringLiteral("history"));
        if (history != u"1" && history != u"true" && history != u"on")
            continue;
        const QString anchor = a.value(W, QStringLiteral("anchor")).toString();
        const QString id = a.value(kNsR, QStringLiteral("id")).toString();
        const QString target = targets.value(id);
        if (followedIds && !target.isEmpty())
            followedIds->insert(id);
        if (target.isEmpty())
            sourceLinkHistory.insert(QLatin1Char('#') + anchor);
        else
            sourceLinkHistory.insert(anchor.isEmpty() || target.contains(QLatin1Char('#')) ? target
                                                                                           : target + QLatin1Char('#') + anchor);
    }
}

void BxDocxWriterPrivate::writeLinkHistory(QXmlStreamWriter &xml, const QString &address, const QString &relId)
{
    readSourceLinks();
    // Two links to one address are two links: each keeps its own state.
    const bool own = !relId.isEmpty() && mainRelIds.isSourceId(relId);
    if (own ? sourceFollowedLinkIds.contains(relId) : sourceLinkHistory.contains(address))
        xml.writeAttribute(W, QStringLiteral("history"), QStringLiteral("1"));
}

QString BxDocxWriterPrivate::writeLinkTarget(QXmlStreamWriter &xml, const QString &url)
{
    readSourceLinks();
    QString target = url;
    QString anchor;
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    if (hash > 0 && !sourceLinkTargets->contains(url) && sourceLinkTargets->contains(url.left(hash))) {
        target = url.left(hash);
        anchor = url.mid(hash + 1);
    }
    // Links to one target the file related once share that relationship.
    const BxDocxRelationshipIds &ids = partHyperlinks ? idState.partRelIds : mainRelIds;
    QString id = ids.shared(QStringLiteral("hyperlink"), xmlSafeText(target), true);
    if (id.isEmpty()) {
        id = partHyperlinks ? partRelationshipId(QStringLiteral("hyperlink"), xmlSafeText(target), true)
                            : relationshipId(QStringLiteral("hyperlink"), xmlSafeText(target), true);
        (partHyperlinks ? *partHyperlinks : hyperlinkRels).append({id, xmlSafeText(target)});
    }
    xml.writeAttribute(QString(kNsR), QStringLiteral("id"), id);
    if (!anchor.isEmpty())
        xml.writeAttribute(W, QStringLiteral("anchor"), xmlSafeText(anchor));
    return partHyperlinks ? QString() : id;
}

void BxDocxWriterPrivate::closeFieldScope(QXmlStreamWriter &xml, int floor)
{
    while (openSimpleFields > simpleFieldFloor) {
        xml.writeEndElement();
        --openSimpleFields;
    }
    simpleFieldFloor = floor;
}

} // namespace brixo::Docx
