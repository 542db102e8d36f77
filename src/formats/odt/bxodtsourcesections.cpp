// The sections of the source's text (text:section). The model holds no
// section of an ODF text: each block keeps the sections it was read in
// (BxBlockExtras::keptSections), and the writer puts it back inside them,
// each section written with its start tag and its links to a source as the
// file had them.

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtstories.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// What a section holds before its text: the link to the file or DDE source
// its content comes from.
bool isSectionSource(const QXmlStreamReader &reader)
{
    return (reader.namespaceUri() == kNsText && reader.name() == u"section-source")
           || (reader.namespaceUri() == kNsOffice && reader.name() == u"dde-source");
}

using SourceSection = BxOdtWriterPrivate::SourceSection;

// The sections of a content.xml's text by the character offset at which a
// reader stands after their start tags.
QHash<qint64, SourceSection> readSourceSections(const QByteArray &content, const QSet<qint64> &empty)
{
    QHash<qint64, SourceSection> sections;
    QXmlStreamReader reader(content);
    bool inBody = false;
    // The sections open where the reader stands, innermost last.
    QList<qint64> open;
    // The section whose start tag came last, while only its sources follow.
    qint64 leading = -1;
    // Whether the element met comes right after a soft page break (a break
    // that ends a paragraph is the paragraph's own).
    bool pageBreak = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const bool section = reader.namespaceUri() == kNsText && reader.name() == u"section";
        if (token == QXmlStreamReader::EndElement) {
            pageBreak = pageBreak && reader.name() == u"soft-page-break";
            leading = -1;
            if (section && !open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            pageBreak = pageBreak && (token != QXmlStreamReader::Characters || reader.isWhitespace());
            continue;
        }
        const bool breakBefore = std::exchange(pageBreak, false);
        if (reader.namespaceUri() == kNsOffice && reader.name() == u"body") {
            inBody = true;
        } else if (leading >= 0 && isSectionSource(reader)) {
            sections[leading].leading.append(captureKeptElement(reader));
            continue;
        } else if (inBody && section && open.size() < MaxContainerDepth) {
            const qint64 offset = reader.characterOffset();
            SourceSection &record = sections[offset];
            record.name = reader.attributes().value(kNsText, QStringLiteral("name")).toString();
            record.attributes = reader.attributes();
            record.parent = open.isEmpty() ? -1 : open.last();
            record.softPageBreakBefore = breakBefore;
            if (empty.contains(offset)) {
                // Held no block: written again whole.
                record.markup = captureKeptElement(reader);
                leading = -1;
                continue;
            }
            open.append(offset);
            leading = offset;
            continue;
        } else if (reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break") {
            pageBreak = true;
        }
        leading = -1;
    }
    if (reader.hasError())
        sections.clear();
    return sections;
}

// Where a kept empty section stood beside its block: "before:offset".
bool isEmptySectionItem(const QString &where, QStringView side, qint64 *offset = nullptr)
{
    if (!where.startsWith(side) || where.size() <= side.size() || where.at(side.size()) != u':')
        return false;
    bool ok = false;
    const qint64 value = QStringView(where).sliced(side.size() + 1).toLongLong(&ok);
    if (offset)
        *offset = value;
    return ok;
}

void collectEmptySections(const BxBlock *block, QSet<qint64> &offsets, int depth = 0)
{
    if (!block || depth > MaxContainerDepth)
        return;
    for (const auto &[where, name] : splitKeptAttributes(block->extras->keptSections)) {
        qint64 offset = 0;
        if (isEmptySectionItem(where, u"before", &offset) || isEmptySectionItem(where, u"after", &offset))
            offsets.insert(offset);
    }
    if (block->type() != BxBlockType::Table)
        return;
    const auto *table = static_cast<const BxTable *>(block);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (const BxTableCell *cell = table->cellAt(r, c)) {
                for (const auto &inner : cell->blocks)
                    collectEmptySections(inner.get(), offsets, depth + 1);
            }
        }
    }
}

// The sections inside kept markup of a section, itself left out.
qint64 sectionsInside(const QByteArray &markup)
{
    QXmlStreamReader reader(keptMarkupDocument(markup));
    if (!openKeptMarkup(reader))
        return 0;
    qint64 count = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == kNsText
            && reader.name() == u"section")
            ++count;
    }
    return count;
}

} // namespace

QHash<qint64, BxOdtWriterPrivate::SourceSection>
BxOdtWriterPrivate::readStorySections(const QByteArray &styles, QStringView master, QStringView element,
                                      const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    QSet<qint64> empty;
    for (const auto &block : blocks)
        collectEmptySections(block.get(), empty);
    QHash<qint64, SourceSection> sections;
    QXmlStreamReader reader(styles);
    // Inside the master page: 1; inside its story: 2; deeper: more.
    int depth = 0;
    // The sections open where the reader stands, innermost last, with the
    // depth inside them.
    QList<QPair<qint64, int>> open;
    qint64 leading = -1;
    // The sections met in the story so far, in document order: those in
    // tables and in sections held whole included, as the reader counts.
    qint64 count = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                break; // the end of the story: only the first is read
            if (depth == 1) {
                depth = 0; // a master page without it
                continue;
            }
            if (depth > 2) {
                if (!open.isEmpty() && open.last().second == depth)
                    open.removeLast();
                --depth;
            }
            leading = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (stepTowardsOdtStory(reader, master, element, depth))
            continue;
        if (leading >= 0 && isSectionSource(reader)) {
            sections[leading].leading.append(captureKeptElement(reader));
            continue;
        }
        leading = -1;
        if (reader.namespaceUri() != kNsText || reader.name() != u"section" || open.size() >= MaxContainerDepth) {
            if (reader.namespaceUri() == kNsText && reader.name() == u"section")
                ++count;
            ++depth;
            continue;
        }
        const qint64 place = count++;
        SourceSection &record = sections[place];
        record.name = reader.attributes().value(kNsText, QStringLiteral("name")).toString();
        record.attributes = reader.attributes();
        record.parent = open.isEmpty() ? -1 : open.last().first;
        if (empty.contains(place)) {
            // Held no block: written again whole.
            record.markup = captureKeptElement(reader);
            count += sectionsInside(record.markup);
            continue;
        }
        ++depth;
        open.append({place, depth});
        leading = place;
    }
    if (reader.hasError())
        sections.clear();
    return sections;
}

void BxOdtWriterPrivate::collectSourceSections(const BxDocument &document)
{
    openSections.clear();
    closedSections.clear();
    writtenEmptySections.clear();
    sectionBase = -1;
    QSet<qint64> empty;
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks)
            collectEmptySections(block.get(), empty);
    }
    sourceSections =
        readSourceSections(document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt), empty);
}

bool BxOdtWriterPrivate::hasEmptySections(const BxBlock &block, QStringView where) const
{
    if (sourceSections.isEmpty() || block.extras->keptSections.isEmpty())
        return false;
    for (const auto &[item, name] : splitKeptAttributes(block.extras->keptSections)) {
        if (isEmptySectionItem(item, where))
            return true;
    }
    return false;
}

void BxOdtWriterPrivate::writeEmptySections(QXmlStreamWriter &writer, const BxBlock &block, QStringView where,
                                            const QList<qint64> &chain)
{
    if (!hasEmptySections(block, where))
        return;
    for (const auto &[item, name] : splitKeptAttributes(block.extras->keptSections)) {
        qint64 offset = 0;
        if (!isEmptySectionItem(item, where, &offset))
            continue;
        const auto found = sourceSections.constFind(offset);
        if (found == sourceSections.constEnd() || found->markup.isEmpty() || found->name != name
            || writtenEmptySections.contains(offset))
            continue;
        // In the section it stood in, where that one is open or opens for
        // the block; else where the text stands.
        const qint64 parent = found->parent;
        if (parent == sectionBase) {
            writeSectionsFor(writer, {});
        } else if (const qsizetype open = openSections.indexOf(parent); open >= 0) {
            writeSectionsFor(writer, openSections.first(open + 1));
        } else if (const qsizetype inChain = chain.indexOf(parent); inChain >= 0) {
            writeSectionsFor(writer, chain.first(inChain + 1));
        }
        if (found->softPageBreakBefore)
            writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
        writeKeptElement(writer, found->markup);
        writtenEmptySections.insert(offset);
    }
}


QList<qint64> BxOdtWriterPrivate::sourceSectionsOf(const BxBlock &block) const
{
    QList<qint64> chain;
    if (sourceSections.isEmpty() || block.extras->keptSections.isEmpty())
        return chain;
    // Each section must be one of the file's and stand in the one before.
    qint64 parent = sectionBase;
    for (const auto &[where, name] : splitKeptAttributes(block.extras->keptSections)) {
        if (isEmptySectionItem(where, u"before") || isEmptySectionItem(where, u"after")
            || isOdtStorySourceItem(where))
            continue;
        bool ok = false;
        const qint64 offset = where.toLongLong(&ok);
        const auto found = sourceSections.constFind(offset);
        if (!ok || found == sourceSections.constEnd() || found->name != name || found->parent != parent)
            break;
        chain.append(offset);
        parent = offset;
    }
    return chain;
}

QList<QList<qint64>> BxOdtWriterPrivate::sourceSectionsOf(const QList<const BxBlock *> &blocks) const
{
    QList<QList<qint64>> chains;
    chains.reserve(blocks.size());
    for (const BxBlock *block : blocks)
        chains.append(sourceSectionsOf(*block));
    // Blocks the user added between two blocks of a section (a table, a
    // pasted paragraph) stand in that section: they take the sections the
    // blocks before and after them share.
    for (qsizetype at = 0; at < chains.size();) {
        if (!chains.at(at).isEmpty() || at == 0) {
            ++at;
            continue;
        }
        qsizetype next = at;
        while (next < chains.size() && chains.at(next).isEmpty())
            ++next;
        if (next < chains.size()) {
            const QList<qint64> &before = chains.at(at - 1);
            const QList<qint64> &after = chains.at(next);
            qsizetype shared = 0;
            while (shared < before.size() && shared < after.size() && before.at(shared) == after.at(shared))
                ++shared;
            for (qsizetype gap = at; gap < next; ++gap)
                chains[gap] = before.first(shared);
        }
        at = next;
    }
    return chains;
}

void BxOdtWriterPrivate::writeSectionsFor(QXmlStreamWriter &writer, QList<qint64> chain)
{
    // A section is written once: blocks that come back to one already
    // closed (moved out of their place) stand outside it.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (closedSections.contains(chain.at(i)) && !openSections.contains(chain.at(i))) {
            chain.resize(i);
            break;
        }
    }
    qsizetype common = 0;
    while (common < openSections.size() && common < chain.size() && openSections.at(common) == chain.at(common))
        ++common;
    while (openSections.size() > common) {
        writer.writeEndElement();
        closedSections.insert(openSections.takeLast());
    }
    for (qsizetype i = common; i < chain.size(); ++i) {
        const SourceSection &section = sourceSections[chain.at(i)];
        if (section.softPageBreakBefore)
            writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
        writer.writeStartElement(kNsText, QStringLiteral("section"));
        writer.writeAttributes(section.attributes);
        for (const QByteArray &source : section.leading)
            writeKeptElement(writer, source);
        openSections.append(chain.at(i));
    }
}

} // namespace brixo::Odt
