// A paragraph's text into a PDF: backgrounds, glyphs and lines of its runs
// drawn by the layouter, so that every glyph carries its characters (see
// bxpdftext.h); Qt's own pass only places the inline objects.

#include "text/bxpdftext.h"
#include "text/bxtextlayouter_p.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextFragment>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

// One stretch of text that lies in a single line and has a single format, from `from` up to but
// not including `to`, both counted from the block's start. The line is a light handle into the
// layout, so a segment must not outlive the layout or a new line breaking of it.
struct BxPdfSegment
{
    QTextLine line;
    int from = 0;
    int to = 0;
    QTextCharFormat format;
};

// The segments of a block: pieces of one line under one character format,
// the layout's own ranges merged over the fragments' formats and the drawn
// selections (tracked-change marks, search hits) over those, as Qt's own
// pass lays a selection's format over the text.
QList<BxPdfSegment> pdfSegments(const QTextBlock &block, const QTextLayout *layout,
                                const QList<QTextLayout::FormatRange> &selections)
{
    const int length = int(block.text().size());
    // Each place where the format or the line can change becomes a cut. With 10 characters, a line
    // break at 6 and a range over 4 to 8, the cuts are 0, 4, 6, 8 and 10, which gives four
    // segments.
    QList<int> cuts{0, length};
    QList<QPair<QPair<int, int>, QTextCharFormat>> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int start = fragment.position() - block.position();
        fragments.append({{start, start + fragment.length()}, fragment.charFormat()});
        cuts << start << start + fragment.length();
    }
    const QList<QTextLayout::FormatRange> ranges = layout->formats();
    for (const QTextLayout::FormatRange &range : ranges)
        cuts << range.start << range.start + range.length;
    for (const QTextLayout::FormatRange &range : selections)
        cuts << range.start << range.start + range.length;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        cuts << line.textStart() << line.textStart() + line.textLength();
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    QList<BxPdfSegment> segments;
    int fragment = 0;
    for (int i = 0; i + 1 < cuts.size(); ++i) {
        // A range may reach past the text, so both ends are clamped. For a text of 10 and a range
        // from 8 to 15, the piece 10 to 15 shrinks to nothing and is skipped.
        const int a = qMax(cuts.at(i), 0);
        const int b = qMin(cuts.at(i + 1), length);
        if (a >= b)
            continue;
        const QTextLine line = layout->lineForTextPosition(a);
        // Text that no line of the layout holds gives no segment.
        if (!line.isValid() || b > line.textStart() + line.textLength())
            continue;
        // Cuts and fragments both ascend, so the index only moves forward and one walk serves the
        // whole block.
        while (fragment < fragments.size() && fragments.at(fragment).first.second <= a)
            ++fragment;
        // The block's own character format stands in where no fragment covers the piece.
        QTextCharFormat format = block.charFormat();
        if (fragment < fragments.size() && fragments.at(fragment).first.first <= a)
            format = fragments.at(fragment).second;
        // Range ends are cuts too, so testing the piece's first character decides for all of it. A
        // merge overrides only the properties the range sets, and of two overlapping ranges the
        // later one wins.
        for (const QTextLayout::FormatRange &range : ranges) {
            if (a >= range.start && a < range.start + range.length)
                format.merge(range.format);
        }
        for (const QTextLayout::FormatRange &range : selections) {
            if (a >= range.start && a < range.start + range.length)
                format.merge(range.format);
        }
        segments.append({line, a, b, format});
    }
    return segments;
}

// Where Qt puts the baseline of raised and lowered text.
qreal baselineShift(const QTextCharFormat &format, const QRawFont &font)
{
    const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
    if (!font.isValid())
        return 0;
    // Painter y grows downwards, so a negative shift raises the text. Ascent 9 and descent 3 give
    // -6 for superscript and 2 for subscript.
    const qreal height = font.ascent() + font.descent();
    if (align == QTextCharFormat::AlignSuperScript)
        return -height / 2;
    if (align == QTextCharFormat::AlignSubScript)
        return height / 6;
    return 0;
}

// Draws arcs that bulge up and down in turn, with the pen and brush the caller has set. Amplitude
// 1 from 0 to 5 gives arcs 0 to 2, 2 to 4 and a shortened one 4 to 5. A curve reaches only halfway
// to its control point, so the wave swings half the amplitude.
void drawWave(QPainter *painter, qreal x1, qreal x2, qreal y, qreal amplitude)
{
    QPainterPath wave;
    // The lower bound keeps the loop advancing when the amplitude is zero.
    const qreal step = qMax(amplitude * 2, 0.5);
    wave.moveTo(x1, y);
    bool up = true;
    for (qreal x = x1; x < x2; x += step) {
        const qreal next = qMin(x + step, x2);
        wave.quadTo((x + next) / 2, y + (up ? -amplitude : amplitude), next, y);
        up = !up;
    }
    painter->drawPath(wave);
}

// Underline, strike-out and overline of a segment, placed as Qt places them.
void drawDecorations(QPainter *painter, const BxPdfSegment &segment, const QRawFont &font,
                     const QPointF &origin, qreal baseline, const QColor &textColour)
{
    const QTextCharFormat &format = segment.format;
    const QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    const bool strike = format.fontStrikeOut();
    const bool over = format.fontOverline();
    if (underline == QTextCharFormat::NoUnderline && !strike && !over)
        return;
    if (!font.isValid())
        return;
    const qreal a = lineCursorX(segment.line, segment.from);
    const qreal b = lineCursorX(segment.line, segment.to);
    // In right-to-left text the segment's start lies to the right of its end.
    const qreal x1 = origin.x() + qMin(a, b);
    const qreal x2 = origin.x() + qMax(a, b);
    const qreal y = origin.y() + baseline;
    QPen pen(textColour, font.lineThickness() > 0 ? font.lineThickness() : 1.0);
    // Flat caps end the stroke exactly at the segment's edge, so it doesn't run into a neighbour
    // with another format.
    pen.setCapStyle(Qt::FlatCap);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    if (underline != QTextCharFormat::NoUnderline) {
        QPen line = pen;
        const QColor own = format.underlineColor();
        if (own.isValid())
            line.setColor(own);
        // An underline with a colour of its own is drawn even under transparent text, hence a test
        // apart from the one for strike-out and overline.
        if (line.color().alpha() > 0) {
            if (underline == QTextCharFormat::WaveUnderline
                || underline == QTextCharFormat::SpellCheckUnderline) {
                painter->setPen(line);
                drawWave(painter, x1, x2, y + qMax(font.descent() / 2, 1.0),
                         qMax(font.descent() / 4, 0.5));
            } else {
                // An underline position of 1.2 gives 2.5. With a descent of 2.8 that is then
                // pulled up to 2.3, so the line stays within the descent.
                qreal offset = std::ceil(font.underlinePosition()) + 0.5;
                if (font.underlinePosition() <= font.descent())
                    offset = qMin(offset, font.descent() - 0.5);
                // The dashed and dotted underline styles have the same numeric values as the
                // matching pen styles, which is what makes the cast valid.
                if (underline >= QTextCharFormat::DashUnderline
                    && underline <= QTextCharFormat::DashDotDotLine)
                    line.setStyle(Qt::PenStyle(int(underline)));
                painter->setPen(line);
                painter->drawLine(QPointF(x1, y + offset), QPointF(x2, y + offset));
            }
        }
    }
    if (textColour.alpha() > 0) {
        painter->setPen(pen);
        if (strike)
            painter->drawLine(QPointF(x1, y - font.ascent() / 3), QPointF(x2, y - font.ascent() / 3));
        if (over)
            painter->drawLine(QPointF(x1, y - font.ascent()), QPointF(x2, y - font.ascent()));
    }
    painter->restore();
}

} // namespace

// Works in three passes: inline objects through Qt, then the backgrounds, then glyphs with their
// decorations. The backgrounds have a loop of their own so that none paints over a glyph reaching
// out of the segment before it.
void BxTextLayouterPrivate::drawBlockTextForPdf(QPainter *painter, const QTextBlock &block,
                                                const QTextLayout *layout, const QPointF &origin,
                                                const QList<QTextLayout::FormatRange> &selections,
                                                const QRectF &cut)
{
    // Qt's pass under a shut clip: nothing of it reaches the page but the
    // inline objects, which lift the clip for themselves.
    painter->save();
    // The caller's clip must be recorded before it is shut below, as afterwards the painter would
    // report the empty one. The flag tells an absent clip from an empty path.
    clippedBeforeObjects = painter->hasClipping();
    clipBeforeObjects = clippedBeforeObjects ? painter->clipPath() : QPainterPath();
    painter->setClipRect(QRectF(0, 0, 0, 0), Qt::IntersectClip);
    inlineObjectsOnly = true;
    layout->draw(painter, origin, selections);
    inlineObjectsOnly = false;
    painter->restore();

    // Read after the restore, so this is the caller's pen and not one left by Qt's pass.
    const QColor defaultColour = painter->pen().color();
    const QString text = block.text();
    QList<BxPdfSegment> segments = pdfSegments(block, layout, selections);
    if (!cut.isNull()) {
        // Lines the cut hides whole are not written: a reader of the PDF
        // finds only the words it shows.
        segments.removeIf([&](const BxPdfSegment &segment) {
            const qreal lineTop = origin.y() + segment.line.y();
            return lineTop >= cut.bottom() || lineTop + segment.line.height() <= cut.top();
        });
    }
    for (const BxPdfSegment &segment : segments) {
        const QBrush background = segment.format.background();
        if (background.style() == Qt::NoBrush)
            continue;
        const qreal a = lineCursorX(segment.line, segment.from);
        const qreal b = lineCursorX(segment.line, segment.to);
        painter->fillRect(QRectF(origin.x() + qMin(a, b), origin.y() + segment.line.y(), qAbs(b - a),
                                 segment.line.height()),
                          background);
    }
    painter->save();
    for (const BxPdfSegment &segment : segments) {
        const QBrush foreground = segment.format.foreground();
        // Text without a foreground brush takes its ink from its background and the caller's pen
        // colour.
        const QColor colour = foreground.style() == Qt::NoBrush
                                  ? automaticInk(segment.format.background(), defaultColour)
                                  : foreground.color();
        const QList<QGlyphRun> runs = segment.line.glyphRuns(segment.from, segment.to - segment.from);
        // A segment without glyphs can still be underlined or struck out, so its font then comes
        // from the format. Otherwise the first run's font sets the measures for the whole segment.
        const QRawFont font = runs.isEmpty() ? QRawFont::fromFont(segment.format.font())
                                             : runs.first().rawFont();
        const qreal shift = baselineShift(segment.format, font);
        if (colour.alpha() > 0 && !runs.isEmpty()) {
            painter->setPen(colour);
            drawLineGlyphsKeepingCharacters(painter, segment.line, text, segment.from, segment.to,
                                            origin, shift);
        }
        // Called for transparent text as well, since its underline may be visible. The baseline
        // includes the shift, so the lines follow raised or lowered text.
        drawDecorations(painter, segment, font, origin,
                        segment.line.y() + segment.line.ascent() + shift, colour);
    }
    painter->restore();
}

} // namespace brixo::Doc
