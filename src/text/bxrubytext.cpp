/*
 * Finds the ruby readings in a text block and works out the room they need and where they are
 * drawn. Each reading is collected from a fragment's character format and measured once in its own
 * font. Those measurements then serve both the extra band a line needs and the baseline on which
 * the reading starts. Both calculations use the same glyph reach, so the reserved room and the
 * drawn position agree.
 */
#include "text/bxrubytext_p.h"

#include "text/bxbridgekeys_p.h"
#include "text/bxpdftext.h"
#include "text/bxtextlayouter_p.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

namespace brixo::Doc {

namespace {

// The reading is never set smaller than this, so that it stays legible.
constexpr qreal SmallestReading = 3.0;

// How far the glyphs of [a, b) on the line reach above and below its
// baseline: the faces that draw them (a fallback face among them) may reach
// further than the line's own ascent and descent.
QPair<qreal, qreal> glyphReach(const QTextLine &line, int a, int b)
{
    // Starting from the line's own values keeps the reach from falling below them, so the
    // differences taken in rubyBandOf are never negative.
    qreal up = line.ascent();
    qreal down = line.descent();
    for (const QGlyphRun &run : line.glyphRuns(a, b - a)) {
        const QRawFont font = run.rawFont();
        if (!font.isValid())
            continue;
        up = qMax(up, font.ascent());
        down = qMax(down, font.descent());
    }
    return {up, down};
}

// Measures the reading in its font as the page draws it.
void measureReading(BxRubyPlace &place)
{
    QTextLayout layout(place.ruby.rubyText, place.font, pointPaintDevice());
    // The line is a handle into the layout, so the layout has to live until the measurements are
    // read.
    const QTextLine line = layOutAsOneLine(&layout);
    if (!line.isValid())
        return;
    const QPair<qreal, qreal> reach = glyphReach(line, 0, int(place.ruby.rubyText.size()));
    place.width = line.naturalTextWidth();
    place.ascent = reach.first;
    place.descent = reach.second;
}

} // namespace

BxRuby rubyOfFormat(const QTextCharFormat &format)
{
    const QString json = format.stringProperty(CharFormatModelJson);
    // A cheap text search that spares formats without a ruby key the JSON parsing.
    if (!json.contains(QLatin1String("\"ruby\"")))
        return {};
    const QJsonObject obj = QJsonDocument::fromJson(json.toUtf8()).object();
    return BxCharFormat::fromJson(obj).ruby;
}

QList<BxRubyPlace> rubyPlacesOf(const QTextBlock &block)
{
    QList<BxRubyPlace> places;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        BxRuby ruby = rubyOfFormat(format);
        if (ruby.rubyText.isEmpty())
            continue;
        QFont font = pointFont(format.font());
        // pointSizeF() is -1 for a font sized in pixels, hence the fallback.
        const qreal baseSize = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
        const qreal size = ruby.fontSize > 0 ? ruby.fontSize : baseSize / 2;
        // The lower limit is applied last and wins. A 12 point base with no reading size gives 6,
        // a requested 20 is cut to 12, and a 4 point base gives 3 rather than 2.
        font.setPointSizeF(qMax(qMin(size, baseSize), SmallestReading));
        // Fragment positions count from the start of the document, while text lines count from the
        // start of the block.
        const int start = fragment.position() - block.position();
        const QBrush ink = format.foreground();
        BxRubyPlace place{start, start + fragment.length(), ruby, pointFont(font),
                          ink.style() == Qt::NoBrush ? QColor() : ink.color()};
        measureReading(place);
        places.append(place);
    }
    return places;
}

BxRubyBand rubyBandOf(const QList<BxRubyPlace> &places, const QTextLine &line)
{
    BxRubyBand band;
    const int a = line.textStart();
    const int b = a + line.textLength();
    for (const BxRubyPlace &place : places) {
        const int from = qMax(place.start, a);
        const int to = qMin(place.end, b);
        if (from >= to)
            continue;
        const QPair<qreal, qreal> reach = glyphReach(line, from, to);
        const qreal height = place.ascent + place.descent;
        // Readings share one band, so the tallest need counts, not the sum. A reading 6 high over
        // glyphs reaching 12 on a line with ascent 10 needs 6 + 12 - 10 = 8.
        if (place.ruby.below)
            band.below = qMax(band.below, height + reach.second - line.descent());
        else
            band.above = qMax(band.above, height + reach.first - line.ascent());
    }
    return band;
}

// Uses the first line that holds part of the base text and centres the reading over that part. If
// no line does, it returns false and leaves the baseline untouched.
bool rubyTextOrigin(const BxRubyPlace &place, const QTextLayout *layout, const QPointF &origin,
                    QPointF *baseline)
{
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int a = qMax(place.start, line.textStart());
        const int b = qMin(place.end, line.textStart() + line.textLength());
        if (a >= b)
            continue;
        const qreal x1 = lineCursorX(line, a);
        const qreal x2 = lineCursorX(line, b);
        const qreal centre = origin.x() + (x1 + x2) / 2;
        const QPair<qreal, qreal> reach = glyphReach(line, a, b);
        const qreal base = line.y() + line.ascent();
        // The reading's edge touches the glyphs' reach. With the base at 20, a reach of 12 above
        // and a reading descent of 1, its baseline is 7 and its bottom 8, where the glyphs begin.
        const qreal y = place.ruby.below ? base + reach.second + place.ascent : base - reach.first - place.descent;
        *baseline = QPointF(centre - place.width / 2, origin.y() + y);
        return true;
    }
    return false;
}

} // namespace brixo::Doc
