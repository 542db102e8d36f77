// Absolute letter spacing, given to Qt in a form it honours on the
// layouter's device.

#include "text/bxletterspacing_p.h"

#include "text/bxscriptruns_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brixo::Doc {

namespace {

// Qt keeps a percentage spacing in 26.6 fixed point, as the advances.
constexpr qint64 FixedOne = 64;
constexpr qint64 FixedHundred = 100 * FixedOne;

// What Qt adds to a glyph of fixed-point advance `advance` for a percentage
// spacing of fixed-point value `percent`: (percent - 100) x advance, rounded
// to a step, divided by 100 without rounding.
qint64 addedByPercent(qint64 percent, qint64 advance)
{
    const qint64 d = percent - FixedHundred;
    const qint64 magnitude = ((d < 0 ? -d : d) * advance + FixedOne / 2) / FixedOne;
    return (d < 0 ? -magnitude : magnitude) / 100;
}

// Characters whose room Qt measures apart from their glyph.
bool spacedAsItStands(QChar c)
{
    return c == QLatin1Char('\t') || c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// The stretches of the block over which the merged format stays the same:
// every fragment's and every range's ends cut it.
QList<int> formatCuts(const QList<QPair<int, QTextCharFormat>> &fragments,
                      const QList<QTextLayout::FormatRange> &ranges, int length)
{
    QList<int> cuts{0, length};
    for (const auto &fragment : fragments)
        cuts << fragment.first;
    for (const QTextLayout::FormatRange &range : ranges) {
        cuts << range.start << range.start + range.length;
    }
    cuts.removeIf([length](int at) { return at < 0 || at > length; });
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

bool statesAbsoluteSpacing(const QTextFormat &format)
{
    return format.hasProperty(QTextFormat::FontLetterSpacingType)
           && format.intProperty(QTextFormat::FontLetterSpacingType) == QFont::AbsoluteSpacing;
}

// Whether a fragment of the block or one of `ranges` states an absolute
// spacing.
bool statesAbsoluteSpacingAnywhere(const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges)
{
    if (std::any_of(ranges.cbegin(), ranges.cend(),
                    [](const QTextLayout::FormatRange &r) { return statesAbsoluteSpacing(r.format); }))
        return true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && statesAbsoluteSpacing(fragment.charFormat()))
            return true;
    }
    return false;
}

// The letter spacing in force over [from, to): the fragment's, with the
// ranges over the stretch merged in their order; 0 unless it is absolute.
qreal absoluteSpacingAt(const QTextCharFormat &own, const QList<QTextLayout::FormatRange> &ranges, int from,
                        int to)
{
    int type = own.intProperty(QTextFormat::FontLetterSpacingType);
    qreal spacing = own.doubleProperty(QTextFormat::FontLetterSpacing);
    for (const QTextLayout::FormatRange &range : ranges) {
        if (range.start > from || range.start + range.length < to)
            continue;
        if (range.format.hasProperty(QTextFormat::FontLetterSpacingType))
            type = range.format.intProperty(QTextFormat::FontLetterSpacingType);
        if (range.format.hasProperty(QTextFormat::FontLetterSpacing))
            spacing = range.format.doubleProperty(QTextFormat::FontLetterSpacing);
    }
    return type == QFont::AbsoluteSpacing ? spacing : 0.0;
}

} // namespace

qreal percentageSpacingFor(qreal advance, qreal spacing)
{
    const qint64 a = qRound64(advance * FixedOne);
    const qint64 s = qRound64(spacing * FixedOne);
    if (a <= 0)
        return 100.0;
    // The nearest step to the exact share, then the steps around it as Qt
    // rounds them; never 0, which Qt reads as no spacing at all.
    const qint64 ideal = FixedHundred + qRound64(double(s) * FixedHundred / double(a));
    qint64 best = ideal;
    qint64 bestError = std::numeric_limits<qint64>::max();
    for (qint64 p = ideal - 3; p <= ideal + 3; ++p) {
        if (p == 0)
            continue;
        const qint64 error = std::abs(addedByPercent(p, a) - s);
        if (error < bestError) {
            best = p;
            bestError = error;
        }
    }
    return qreal(best) / FixedOne;
}

QList<QTextLayout::FormatRange> absoluteSpacingRuns(const QTextBlock &block,
                                                    const QList<QTextLayout::FormatRange> &ranges)
{
    QList<QTextLayout::FormatRange> result;
    // Most blocks state no absolute spacing anywhere: they are told by
    // their formats before anything is taken of them.
    if (block.length() <= 1 || !statesAbsoluteSpacingAnywhere(block, ranges))
        return result;
    const QString text = block.text();
    const int length = int(text.size());
    QList<QPair<int, QTextCharFormat>> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            fragments.append({fragment.position() - block.position(), fragment.charFormat()});
    }
    const QFont base = block.document() ? block.document()->defaultFont() : QFont();
    const QList<int> cuts = formatCuts(fragments, ranges, length);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);

    // Joins the range before when it ends at `start` with the same
    // percentage, unless the font kerns the characters of the run.
    auto append = [&](int start, int end, qreal percent, bool join) {
        if (join && !result.isEmpty()) {
            QTextLayout::FormatRange &last = result.last();
            if (last.start + last.length == start && last.format.fontLetterSpacing() == percent) {
                last.length = end - last.start;
                return;
            }
        }
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = end - start;
        range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
        range.format.setFontLetterSpacing(percent);
        range.format.setProperty(AbsoluteSpacingRangeProperty, true);
        result.append(range);
    };

    for (qsizetype c = 0; c + 1 < cuts.size(); ++c) {
        const int from = cuts.at(c);
        const int to = cuts.at(c + 1);
        auto own = std::upper_bound(fragments.cbegin(), fragments.cend(), from,
                                    [](int at, const QPair<int, QTextCharFormat> &f) { return at < f.first; });
        if (own == fragments.cbegin() || (own - 1)->second.isImageFormat())
            continue;
        const qreal spacing = absoluteSpacingAt((own - 1)->second, ranges, from, to);
        if (spacing == 0)
            continue;
        const QTextCharFormat format = laidOutFormatAt(block, ranges, from);
        QFont font = pointFont(format.font().resolve(base));
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
        font.setWordSpacing(0);
        const QFontMetricsF metrics(font, pointPaintDevice());
        QHash<QString, qreal> advances;
        // The clusters of the stretch with their advances (0 where the
        // spacing is left as it stands).
        QList<int> ends;
        QList<qreal> widths;
        graphemes.setPosition(from);
        if (!graphemes.isAtBoundary())
            graphemes.toNextBoundary();
        for (int at = int(graphemes.position()); at >= 0 && at < to;) {
            const qsizetype found = graphemes.toNextBoundary();
            const int next = found < 0 ? to : qMin(int(found), to);
            if (next <= at)
                break;
            const QString cluster = text.mid(at, next - at);
            qreal advance = 0;
            if (!spacedAsItStands(cluster.at(0))) {
                auto known = advances.constFind(cluster);
                if (known == advances.constEnd())
                    known = advances.insert(cluster, metrics.horizontalAdvance(cluster));
                advance = *known;
            }
            if (ends.isEmpty())
                ends.append(at);
            ends.append(next);
            widths.append(advance);
            at = next;
        }
        // Runs of clusters of one advance.
        for (qsizetype i = 0; i < widths.size();) {
            qsizetype j = i + 1;
            while (j < widths.size() && widths.at(j) == widths.at(i))
                ++j;
            if (widths.at(i) > 0) {
                const qreal percent = percentageSpacingFor(widths.at(i), spacing);
                const int runStart = ends.at(i);
                const int runEnd = ends.at(j);
                // Kerning inside the run would take the percentage of a
                // changed advance: such a run gets a range per cluster,
                // which lays each out at its own advance.
                const bool kerned = j - i > 1
                                    && std::abs(metrics.horizontalAdvance(text.mid(runStart, runEnd - runStart))
                                                - (j - i) * widths.at(i)) > 1.0 / FixedOne;
                if (kerned) {
                    for (qsizetype k = i; k < j; ++k)
                        append(ends.at(k), ends.at(k + 1), percent, false);
                } else {
                    append(runStart, runEnd, percent, true);
                }
            }
            i = j;
        }
    }
    return result;
}

void applyAbsoluteSpacingRuns(QTextLayout *layout, const QTextBlock &block)
{
    if (!layout)
        return;
    const QList<QTextLayout::FormatRange> current = layout->formats();
    const auto ours = [](const QTextLayout::FormatRange &r) { return r.format.hasProperty(AbsoluteSpacingRangeProperty); };
    // A layout with none of its own ranges of the kind, of a block that
    // states no absolute spacing, stays as it is.
    if (std::none_of(current.cbegin(), current.cend(), ours) && !statesAbsoluteSpacingAnywhere(block, current))
        return;
    QList<QTextLayout::FormatRange> ranges = current;
    ranges.removeIf(ours);
    ranges.append(absoluteSpacingRuns(block, ranges));
    if (ranges != current)
        layout->setFormats(ranges);
}

} // namespace brixo::Doc
