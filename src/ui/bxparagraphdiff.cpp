#include "ui/bxparagraphdiff.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>
#include <vector>

namespace brixo::Ui {

namespace {

// Above this many text pairs the alignment pairs paragraphs by position, so
// that two huge, unrelated documents cannot keep the program busy for
// minutes; the result still names both positions of every difference.
constexpr qint64 MaxAlignedPairs = 100'000'000;

struct Match
{
    int thisIndex;
    int otherIndex;
};

// The walk over the table of common-subsequence lengths L(t, o) of the
// suffixes A[t..] and B[o..]: from (0, 0), a pair of equal paragraphs is
// matched at once; otherwise the other document's paragraph is taken as an
// addition only when that keeps a longer common part than taking this
// document's paragraph as a deletion (ties delete). Instead of the whole
// table, rows are recomputed as the walk needs them, Hirschberg style: to
// walk rows [a0, a1) the row in the middle is computed from the row below
// the range, the upper half is walked down to it and the lower half from
// where that walk arrived. Space grows with the paragraph count times the
// depth of the halving, time with the product of the counts times that depth.
class TableWalk
{
public:
    TableWalk(const std::vector<int> &a, const std::vector<int> &b)
        : m_a(a), m_b(b), m_width(int(b.size()))
    {
    }

    std::vector<Match> run()
    {
        int t = 0;
        int o = 0;
        const int h = int(m_a.size());
        // Equal paragraphs at the start are matched by the walk as they come.
        while (t < h && o < m_width && m_a[t] == m_b[o])
            m_matches.push_back({t++, o++});
        if (t < h && o < m_width) {
            const std::vector<int> zeros(size_t(m_width) + 1, 0);
            walk(t, h, o, zeros);
        }
        return std::move(m_matches);
    }

private:
    // Walks rows [a0, a1) from column `start`, where L(a1, o) = below[o];
    // returns the column at which it reaches row a1.
    int walk(int a0, int a1, int start, const std::vector<int> &below)
    {
        if (start >= m_width)
            return start; // only deletions are left
        if (a1 - a0 == 1)
            return walkRow(a0, start, below);
        const int mid = a0 + (a1 - a0) / 2;
        int column;
        {
            std::vector<int> middle = below;
            for (int r = a1 - 1; r >= mid; --r)
                advanceRow(r, start, middle);
            column = walk(a0, mid, start, middle);
        }
        return walk(mid, a1, column, below);
    }

    // Turns row r + 1 of L into row r, over the columns from `start` on.
    void advanceRow(int r, int start, std::vector<int> &row) const
    {
        int diagonal = row[size_t(m_width)]; // L(r + 1, o + 1)
        row[size_t(m_width)] = 0;
        for (int o = m_width - 1; o >= start; --o) {
            const int below = row[size_t(o)];
            row[size_t(o)] = m_a[r] == m_b[o] ? diagonal + 1
                                              : std::max(below, row[size_t(o) + 1]);
            diagonal = below;
        }
    }

    int walkRow(int t, int start, const std::vector<int> &below)
    {
        std::vector<int> row = below;
        advanceRow(t, start, row);
        for (int o = start; o < m_width; ++o) {
            if (m_a[t] == m_b[o]) {
                m_matches.push_back({t, o});
                return o + 1;
            }
            if (!(below[size_t(o)] < row[size_t(o) + 1]))
                return o; // this document's paragraph goes as a deletion
        }
        return m_width;
    }

    const std::vector<int> &m_a;
    const std::vector<int> &m_b;
    const int m_width;
    std::vector<Match> m_matches;
};

std::vector<Match> positionalMatches(const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<Match> matches;
    const int common = int(std::min(a.size(), b.size()));
    for (int j = 0; j < common; ++j) {
        if (a[j] == b[j])
            matches.push_back({j, j});
    }
    return matches;
}

QVariantMap difference(const char *type, int paragraphIndex, int thisIndex, int otherIndex,
                       const QString &text)
{
    return QVariantMap{{QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("paragraphIndex"), paragraphIndex},
                       {QStringLiteral("thisIndex"), thisIndex},
                       {QStringLiteral("otherIndex"), otherIndex},
                       {QStringLiteral("text"), text}};
}

// One hunk: the paragraphs of this document in [t0, t1) and of the other in
// [o0, o1), closed by the paragraph at t1 (or by the end).
void appendHunk(QVariantList &out, const QStringList &a, const QStringList &b, int t0, int t1,
                int o0, int o1)
{
    const int deletions = t1 - t0;
    const int additions = o1 - o0;
    const int paired = std::min(deletions, additions);
    for (int j = 0; j < paired; ++j)
        out << difference("modified", o0 + j, t0 + j, o0 + j, b.at(o0 + j));
    for (int t = t0 + paired; t < t1; ++t)
        out << difference("deleted", t, t, -1, a.at(t));
    for (int o = o0 + paired; o < o1; ++o)
        out << difference("added", o, t1, o, b.at(o));
}

} // namespace

QStringList bodyParagraphTexts(const brixo::Doc::BxDocument &document)
{
    QStringList texts;
    for (const brixo::Doc::BxSection &section : document.sections()) {
        for (const auto &block : section.blocks) {
            if (block && block->type() == brixo::Doc::BxBlockType::Paragraph)
                texts << static_cast<const brixo::Doc::BxParagraph *>(block.get())->plainText();
        }
    }
    return texts;
}

QVariantList diffParagraphs(const QStringList &thisTexts, const QStringList &otherTexts)
{
    // Texts become small ids, so that the alignment compares ints.
    QHash<QString, int> ids;
    auto idsOf = [&ids](const QStringList &texts) {
        std::vector<int> result;
        result.reserve(size_t(texts.size()));
        for (const QString &text : texts) {
            auto it = ids.constFind(text);
            if (it == ids.constEnd())
                it = ids.insert(text, int(ids.size()));
            result.push_back(it.value());
        }
        return result;
    };
    const std::vector<int> a = idsOf(thisTexts);
    const std::vector<int> b = idsOf(otherTexts);

    const std::vector<Match> matches = qint64(a.size()) * qint64(b.size()) <= MaxAlignedPairs
                                           ? TableWalk(a, b).run()
                                           : positionalMatches(a, b);
    QVariantList out;
    int t = 0;
    int o = 0;
    for (const Match &match : matches) {
        appendHunk(out, thisTexts, otherTexts, t, match.thisIndex, o, match.otherIndex);
        t = match.thisIndex + 1;
        o = match.otherIndex + 1;
    }
    appendHunk(out, thisTexts, otherTexts, t, int(a.size()), o, int(b.size()));
    return out;
}

} // namespace brixo::Ui
