/*
 * Merges a list of paragraph differences into a document as tracked changes, so the old text stays
 * beside the new. Entries are sorted from the last paragraph to the first and handed to a merger,
 * which marks runs as deleted or inserts new paragraphs. The merger finds its targets in a table
 * of paragraph positions taken before the first change, which is why the order of application
 * matters.
 */
#include "ui/bxdocumentmerge.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtrackedchange.h"

#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace brixo::Ui {

using brixo::Doc::BxDocument;

namespace {

constexpr int TrackedInsertion = 1;
constexpr int TrackedDeletion = 2;

// Where a paragraph stood before the merge. Other blocks are skipped but still take up block
// numbers: with a paragraph, a table and a paragraph in section 0, index 1 maps to block 2.
struct ParagraphPlace
{
    int section;
    int block;
};

class ParagraphMerger
{
public:
    ParagraphMerger(BxDocument &document, const QString &author)
        : m_document(document), m_author(author), m_date(brixo::Doc::trackedChangeStampNow())
    {
        // Built once: applying from the last difference to the first keeps
        // every place still to be used valid.
        for (int s = 0; s < document.sectionCount(); ++s) {
            const brixo::Doc::BxSection *section = document.section(s);
            for (int b = 0; b < section->blockCount(); ++b) {
                if (section->blockAt(b)->type() == brixo::Doc::BxBlockType::Paragraph)
                    m_places.push_back({s, b});
            }
        }
        // Without paragraphs the end falls back to section 0. A document with no sections leaves
        // m_endBlock at 0, and insertBefore then returns false.
        m_endSection = m_places.empty() ? 0 : m_places.back().section;
        if (m_endSection < document.sectionCount())
            m_endBlock = document.section(m_endSection)->blockCount();
    }

    bool markDeleted(int index)
    {
        if (index < 0 || index >= int(m_places.size()))
            return false;
        const ParagraphPlace place = m_places[size_t(index)];
        auto *paragraph = dynamic_cast<brixo::Doc::BxParagraph *>(
            m_document.section(place.section)->blockAt(place.block));
        if (!paragraph)
            return false;
        // The text stays in place and only its runs are marked. A paragraph without runs still
        // returns true.
        for (brixo::Doc::BxRun &run : paragraph->runs) {
            brixo::Doc::BxRunExtras &extras = run.extras.ref();
            extras.changeType = TrackedDeletion;
            extras.changeAuthor = m_author;
            extras.changeDate = m_date;
        }
        return true;
    }

    bool insertBefore(int index, const QString &text)
    {
        auto paragraph = std::make_unique<brixo::Doc::BxParagraph>();
        brixo::Doc::BxRun run;
        run.text = text;
        brixo::Doc::BxRunExtras &extras = run.extras.ref();
        extras.changeType = TrackedInsertion;
        extras.changeAuthor = m_author;
        extras.changeDate = m_date;
        paragraph->runs.append(run);

        // An index equal to the number of paragraphs fails this test and goes to the end position
        // below.
        if (index >= 0 && index < int(m_places.size())) {
            const ParagraphPlace place = m_places[size_t(index)];
            m_document.section(place.section)->insertBlock(place.block, std::move(paragraph));
            return true;
        }
        // At the end of the last paragraph's section as it was before the
        // merge: the differences past the last paragraph come first, so
        // nothing has moved that end yet.
        if (m_endSection >= m_document.sectionCount())
            return false;
        m_document.section(m_endSection)->insertBlock(m_endBlock, std::move(paragraph));
        return true;
    }

private:
    BxDocument &m_document;
    QString m_author;
    // Taken once, so the changes of one merge share the same time.
    QDateTime m_date;
    std::vector<ParagraphPlace> m_places;
    int m_endSection = 0;
    int m_endBlock = 0;
};

} // namespace

// Each entry's thisIndex counts the paragraphs of `document` as it was before the merge. Returns
// how many entries took effect; entries of an unknown type are skipped.
int applyParagraphDifferences(BxDocument &document, const QVariantList &differences,
                              const QString &author)
{
    // From the last place to the first. Entries for one place go in reverse,
    // since each insertion there goes before the ones made before it: the
    // inserted paragraphs then read in the other document's order.
    QList<QVariantMap> entries;
    entries.reserve(differences.size());
    for (auto it = differences.crbegin(); it != differences.crend(); ++it)
        entries << it->toMap();
    // The sort must be stable to keep the reversed order within one place. Additions A and B at
    // index 3 arrive as B, A; A then goes in at the same block, pushing B down, and they read A,
    // B.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QVariantMap &a, const QVariantMap &b) {
                         return a.value(QStringLiteral("thisIndex")).toInt()
                                > b.value(QStringLiteral("thisIndex")).toInt();
                     });

    ParagraphMerger merger(document, author);
    int applied = 0;
    for (const QVariantMap &entry : std::as_const(entries)) {
        const QString type = entry.value(QStringLiteral("type")).toString();
        const int index = entry.value(QStringLiteral("thisIndex")).toInt();
        const QString text = entry.value(QStringLiteral("text")).toString();
        if (type == QLatin1String("deleted")) {
            if (index >= 0 && merger.markDeleted(index))
                ++applied;
        } else if (type == QLatin1String("added")) {
            if (merger.insertBefore(index, text))
                ++applied;
        } else if (type == QLatin1String("modified")) {
            const bool marked = merger.markDeleted(index);
            // Modifying paragraph 4 puts the new text before paragraph 5, so it follows the
            // struck-out one. Entries for 5 are already done, so their insertions end up after
            // this text.
            const bool inserted = merger.insertBefore(index + 1, text);
            if (marked || inserted)
                ++applied;
        }
    }
    return applied;
}

} // namespace brixo::Ui
