// Distributed alignment, as HWPX's DISTRIBUTE and DISTRIBUTE_SPACE state it:
// every line of the paragraph, its last one too, spreads to both edges of
// the text, between all its characters or between its words.

#include "text/bxparagraphlines_p.h"

#include "doc/bxkeptattributes.h"
#include "text/bxextendeddocument.h"
#include "text/bxscriptruns_p.h"
#include "text/bxtextlayouter_p.h"

#include <QTextBlock>
#include <QTextFragment>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

bool isSpreadSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000) || c == QChar(0x00A0); }

} // namespace

bool distributesBetweenWords(const QTextBlockFormat &format)
{
    return keptAttributeMap(format.stringProperty(P::BxParaShapeRaw)).value(QStringLiteral("horizontal"))
           == QLatin1String("DISTRIBUTE_SPACE");
}

QList<QTextLayout::FormatRange> distributedLineRanges(const QTextBlock &block, const QTextLayout *layout,
                                                      const QTextLine &line, qreal width, bool betweenWords)
{
    const QString text = block.text();
    const int from = line.textStart();
    int to = qMin(from + line.textLength(), int(text.size()));
    while (to > from && (isSpreadSpace(text.at(to - 1)) || text.at(to - 1) == QChar::LineSeparator))
        --to;
    const qreal room = width - line.naturalTextWidth();
    if (to - from < 2 || room <= 0.01 || text.mid(from, to - from).contains(QLatin1Char('\t')))
        return {};
    // The gaps that take the room: after every character but the last, or
    // every space between words.
    QList<int> gaps;
    for (int i = from; i < to - 1; ++i) {
        if (text.at(i).isHighSurrogate())
            continue;
        if (!betweenWords || isSpreadSpace(text.at(i)))
            gaps.append(i);
    }
    if (gaps.isEmpty())
        return {};
    const qreal share = room / gaps.size();
    QList<QTextLayout::FormatRange> ranges;
    for (int i : std::as_const(gaps)) {
        const QTextCharFormat current = laidOutFormatAt(block, layout->formats(), i);
        QTextLayout::FormatRange range;
        range.start = i;
        range.length = 1;
        if (betweenWords || isSpreadSpace(text.at(i))) {
            range.format.setFontWordSpacing(current.fontWordSpacing() + share);
        } else {
            // Qt 6.4 drops an absolute letter spacing in a layout's range
            // over a document block but honours a percentage one: the
            // character's advance on the line grows by its share.
            const qreal advance = line.cursorToX(i + 1) - line.cursorToX(i);
            if (advance <= 0.01)
                continue;
            const QFont font = current.font();
            const qreal own = font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() > 0
                                  ? font.letterSpacing() : 100.0;
            range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
            range.format.setFontLetterSpacing(own * (advance + share) / advance);
        }
        range.format.setProperty(DistributeSpacingProperty, true);
        ranges.append(range);
    }
    return ranges;
}

} // namespace brixo::Doc
