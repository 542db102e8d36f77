// Elements holding tables or notes that the user typed into in their cells
// or notes alone: written from their source markup, the paragraphs of the
// cells and notes that changed as written.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxblock.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxgrain.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>

using namespace brixo::Doc;

namespace brixo::Hwpx {

int BxHwpxWriterPrivate::grainAt(const std::vector<std::unique_ptr<BxBlock>> &blocks, int index,
                                 const QHash<int, QList<int>> &anchored, bool body)
{
    const BxBlock *first = blocks[size_t(index)].get();
    if (!currentSection || !first || sectionSource.isEmpty() || openGrains.size() >= 8)
        return -1;
    const BxSourceSpan &span = first->sourceSpan;
    if (span.isNull() || span.member != 0 || span.partCrc != sectionSource.crc()
        || size_t(index) + span.members > blocks.size())
        return -1;
    // The element's tables as read but for their cells' content, and all
    // else it holds as read.
    const QByteArray asRead = document->storyAsRead(grainKey(span));
    if (asRead.isEmpty()
        || grainDigest(*document, *currentSection, blocks, size_t(index), sectionSourceContext) != asRead)
        return -1;
    if (!elementStandsAlone(blocks, index, index + int(span.members) - 1, anchored))
        return -1;
    QString space;
    const QString markup = sectionSource.element(span, &space);
    if (!markup.startsWith(u"<hp:p") || markup.size() < 6 || markup.at(5) != u' ')
        return -1;
    const bool sectionBound = span.flags & BxSourceSpan::SectionBound;
    if (sectionBound != (pendingSection != nullptr) || (!sectionBound && pendingHeaderFooterWriter)
        || !splicedIdsAreFree(markup))
        return -1;
    GrainPlaces sourceCells;
    GrainPlaces sourceNotes;
    GrainPlaces sourceBoxes;
    if (!grainPlaces(markup, &sourceCells, &sourceNotes, &sourceBoxes)
        || (sourceCells.isEmpty() && sourceNotes.isEmpty() && sourceBoxes.isEmpty()))
        return -1;
    Grain grain;
    grain.spaceBefore = space;
    grain.markup = mapKeptReferences(markup, true, false);
    if (bodyLinesMoved && body)
        grain.markup = withoutOwnVerticalPlaces(grain.markup);
    if (!grainPlaces(grain.markup, &grain.cells, &grain.notes, &grain.boxes)
        || grain.cells.size() != sourceCells.size() || grain.notes.size() != sourceNotes.size()
        || grain.boxes.size() != sourceBoxes.size())
        return -1;
    // A text box among its blocks is the one its markup holds.
    grain.box = grainBox(blocks, size_t(index));
    if (grain.boxes.size() > 1 || (grain.boxes.size() == 1) != (grain.box != nullptr))
        return -1;
    grain.boxChanged =
        grain.box && document->storyAsRead(grainBoxKey(span)) != grainBoxDigest(*grain.box);
    grain.cellListDepth = cellListDepth;
    grain.inSubList = inSubList;
    // Where the markup stands in the section's text.
    const qsizetype open = qsizetype(span.begin) + qsizetype(span.length) - markup.size();
    for (const auto &[from, to] : sourceCells)
        grain.sourceCells.append({open + from, open + to});
    for (size_t k = 0; k < span.members; ++k) {
        const BxBlock *block = blocks[size_t(index) + k].get();
        if (block->type() == BxBlockType::Table)
            grain.tables.insert(static_cast<const BxTable *>(block));
    }
    grains.append(grain);
    return int(grains.size() - 1);
}

int BxHwpxWriterPrivate::grainCellOf(const BxTable &table, const BxTableCell &cell)
{
    if (openGrains.isEmpty())
        return -1;
    Grain &grain = grains[openGrains.back()];
    if (!grain.tables.contains(&table))
        return -1;
    // The cell its first block read from the section was read from.
    for (const auto &block : cell.blocks) {
        if (!block || block->sourceSpan.isNull() || block->sourceSpan.partCrc != sectionSource.crc())
            continue;
        const qsizetype at = qsizetype(block->sourceSpan.begin);
        for (int i = 0; i < grain.sourceCells.size(); ++i) {
            if (at <= grain.sourceCells.at(i).first || at > grain.sourceCells.at(i).second)
                continue;
            // Two cells from one: the table is written as it stands.
            if (grain.written.contains(i)) {
                grain.markup.clear();
                return -1;
            }
            grain.written.insert(i);
            return i;
        }
        break;
    }
    // A cell the source did not hold (one that fills a short row of the
    // file's, say): the table is written as it stands.
    grain.markup.clear();
    return -1;
}

bool BxHwpxWriterPrivate::grainBoxOf(const BxShape &box)
{
    if (openGrains.isEmpty())
        return false;
    Grain &grain = grains[openGrains.back()];
    if (grain.box != &box || grain.boxWritten)
        return false;
    grain.boxWritten = true;
    return true;
}

int BxHwpxWriterPrivate::grainNoteOf(const BxRun &run, const BxParagraph &body)
{
    if (openGrains.isEmpty())
        return -1;
    Grain &grain = grains[openGrains.back()];
    if (cellListDepth != grain.cellListDepth || inSubList != grain.inSubList)
        return -1;
    const int note = grain.notesWritten++;
    const QByteArray asRead = document->storyAsRead(grainNoteKey(run.extras->linkUrl));
    if (asRead.isEmpty() || asRead != grainNoteDigest({&body}))
        grain.changedNotes.insert(note);
    return note;
}

void BxHwpxWriterPrivate::patchGrains(QByteArray &bytes)
{
    // The innermost first: an element in a cell stands in its cell's
    // paragraphs as written before the element around it takes them.
    for (qsizetype g = grains.size() - 1; g >= 0; --g) {
        const QByteArray open = "<!--bxGrain " + QByteArray::number(g) + "-->";
        const QByteArray close = "<!--/bxGrain " + QByteArray::number(g) + "-->";
        const qsizetype at = bytes.indexOf(open);
        const qsizetype end = at < 0 ? -1 : bytes.indexOf(close, at);
        if (end < 0)
            continue;
        const QString written = QString::fromUtf8(bytes.mid(at + open.size(), end - at - open.size()));
        const Grain &grain = grains.at(g);
        QString patched = grain.markup;
        bool complete = !patched.isEmpty() && grain.written.size() == grain.cells.size()
                        && grain.notesWritten == grain.notes.size() && grain.boxWritten == !grain.boxes.isEmpty();
        // Each cell's and note's content as written, and where it goes.
        struct Place
        {
            qsizetype begin;
            qsizetype end;
            QString content;
        };
        QList<Place> places;
        const auto take = [&](const char *mark, const GrainPlaces &in, int i) {
            const QString from = QStringLiteral("<!--%1 %2 %3-->").arg(QLatin1String(mark)).arg(g).arg(i);
            const QString to = QStringLiteral("<!--/%1 %2 %3-->").arg(QLatin1String(mark)).arg(g).arg(i);
            const qsizetype a = written.indexOf(from);
            const qsizetype b = a < 0 ? -1 : written.indexOf(to, a);
            if (b < 0)
                return false;
            places.append({in.at(i).first, in.at(i).second, written.mid(a + from.size(), b - a - from.size()).trimmed()});
            return true;
        };
        for (int i = 0; complete && i < grain.cells.size(); ++i)
            complete = take("bxGrainCell", grain.cells, i);
        for (int i = 0; complete && i < grain.notes.size(); ++i) {
            complete = take("bxGrainNote", grain.notes, i);
            // A note left as read keeps its markup.
            if (complete && !grain.changedNotes.contains(i))
                places.removeLast();
        }
        if (complete && grain.boxChanged)
            complete = take("bxGrainBox", grain.boxes, 0);
        std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) { return a.begin < b.begin; });
        // From the last, so that the places before stay.
        for (qsizetype p = places.size() - 1; complete && p >= 0; --p) {
            const Place &place = places.at(p);
            const QString &cell = place.content;
            const qsizetype begin = place.begin;
            const QStringView source = QStringView(patched).mid(begin, place.end - begin);
            if (cell == source.trimmed())
                continue;
            // The source's white space around the cell's paragraphs stays.
            qsizetype lead = 0;
            while (lead < source.size() && source.at(lead).isSpace())
                ++lead;
            qsizetype trail = source.size();
            while (trail > lead && source.at(trail - 1).isSpace())
                --trail;
            patched.replace(begin + lead, trail - lead, cell);
        }
        qsizetype from = at;
        if (complete) {
            if (!grain.spaceBefore.isNull()) {
                while (from > 0 && isspace(uchar(bytes.at(from - 1))))
                    --from;
                patched.prepend(grain.spaceBefore);
            }
        } else {
            // As written, without the marks.
            const QRegularExpression marks(QStringLiteral("<!--/?bxGrain(?:Cell|Note|Box) %1 \\d+-->").arg(g));
            patched = QString(written).remove(marks);
        }
        bytes.replace(from, end + close.size() - from, patched.toUtf8());
    }
}

} // namespace brixo::Hwpx
