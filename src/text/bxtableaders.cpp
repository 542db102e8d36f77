// Tab leaders: the authored leader lines of HWPX paragraphs and the leader
// characters of tab stops, drawn in the gap each tab leaves.

#include "doc/bxtabstop.h"
#include "text/bxextendeddocument.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxtextlayouter_p.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

#include <cmath>

namespace brixo::Doc {

namespace {

// The colour of the text at a block position: its fragment's foreground
// when that has a style and a valid colour, else black.
QColor leaderColourAt(const QTextBlock &block, int position)
{
    // Fragment positions count from the start of the document while `position` counts from the
    // start of the block, so the block's start is added before they are compared.
    const int at = block.position() + position;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= at && at < fragment.position() + fragment.length()) {
            const QBrush fg = fragment.charFormat().foreground();
            if (fg.style() != Qt::NoBrush && fg.color().isValid())
                return fg.color();
            break;
        }
    }
    return Qt::black;
}

// A null or blank leader counts as none. The same test decides whether a paragraph needs painting
// at all and whether a given tab draws anything.
bool drawnLeader(QChar leader)
{
    return !leader.isNull() && !leader.isSpace();
}

// Flat caps end the stroke exactly at x1 and x2; square or round ones would reach half the line's
// width past both.
void solidLeader(QPainter *painter, const QColor &colour, qreal width, qreal x1, qreal x2, qreal y)
{
    painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(QPointF(x1, y), QPointF(x2, y));
}

} // namespace

// Draws one glyph at all the given x positions as a single run, in the pen the caller has set. It
// returns false with nothing drawn when there are no positions or the font has no real glyph for
// the character (index 0 is the missing glyph), so a caller can draw a substitute.
bool drawGlyphsAt(QPainter *painter, const QRawFont &font, QChar ch, const QList<qreal> &xs, qreal baseline)
{
    if (xs.isEmpty() || !font.isValid() || !font.supportsCharacter(ch))
        return false;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(ch));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return false;
    QList<QPointF> positions;
    positions.reserve(xs.size());
    for (qreal x : xs)
        positions.append(QPointF(x, baseline));
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(QList<quint32>(xs.size(), glyphs.first()));
    run.setPositions(positions);
    painter->drawGlyphRun(QPointF(0, 0), run);
    return true;
}

// The position's own glyph runs are asked first. The line's first valid font stands in only when
// the position yields no runs at all; otherwise the result may be an invalid font, for which
// drawTabLeaders leaves the tab blank.
QRawFont rawFontAt(const QTextLayout *layout, const QTextLine &line, int position)
{
    for (const QGlyphRun &run : layout->glyphRuns(position, 1)) {
        if (run.rawFont().isValid())
            return run.rawFont();
    }
    if (layout->glyphRuns(position, 1).isEmpty()) {
        for (const QGlyphRun &run : line.glyphRuns()) {
            if (run.rawFont().isValid())
                return run.rawFont();
        }
    }
    return QRawFont();
}

// Draws an authored leader by its type number. Type 3 scales its dots with the font; the others
// use fixed widths around y0, which with a pixel size of 10 and a baseline of 100 is 95.2. Numbers
// outside 1 to 11 draw nothing.
void drawLeaderLine(QPainter *painter, const QRawFont &font, int type, qreal x1, qreal x2, qreal baseline,
                    const QColor &colour)
{
    const qreal e = font.pixelSize();
    const qreal y0 = baseline - 0.48 * e;
    if (type == 3) {
        const qreal f = e * 0.25;
        // Besides skipping tiny fonts, this keeps the step of the loop below well above zero,
        // without which it would not end.
        if (f < 0.5)
            return;
        QList<qreal> dots;
        // At a pixel size of 10 the step f is 2.5 and a dot needs 3.33 before x2: from 0 to 20 the
        // dots start at 2.5, 5, 7.5, 10, 12.5 and 15.
        for (qreal g = x1 + f; g + 4 * f / 3 <= x2 + 1e-6; g += f)
            dots.append(g);
        if (drawGlyphsAt(painter, font, QChar(0x00B7), dots, baseline))
            return;
        // Without a middle dot in the font, small discs take the same places, moved half a step
        // right. The pen is off so that no outline widens them. The changed pen and brush stay set
        // on the painter; drawTabLeaders sets its pen anew for the next tab and restores the rest
        // at its end.
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        for (qreal g : std::as_const(dots))
            painter->drawEllipse(QPointF(g + f / 2, baseline - e * 0.3), e * 0.04, e * 0.04);
        return;
    }
    const qreal end = x2 - 0.88;
    if (end <= x1)
        return;
    switch (type) {
    case 1:
        solidLeader(painter, colour, 0.36, x1, end, y0);
        break;
    case 2:
    case 4:
    case 5:
    case 6: {
        // The entries are stroke lengths only; a gap of 1.44 follows each. Type 4 from x 0 thus
        // draws 0 to 4.8, then 6.24 to 6.72, and starts over at 8.16.
        static const QList<qreal> dashes[] = {{2.4}, {4.8, 0.48}, {4.8, 0.48, 0.48}, {4.8}};
        const QList<qreal> &pattern = dashes[type == 2 ? 0 : type == 4 ? 1 : type == 5 ? 2 : 3];
        painter->setPen(QPen(colour, 0.36, Qt::SolidLine, Qt::FlatCap));
        int k = 0;
        for (qreal a = x1; a < end; ++k) {
            const qreal entry = pattern.at(k % pattern.size());
            painter->drawLine(QPointF(a, y0), QPointF(qMin(a + entry, end), y0));
            a += entry + 1.44;
        }
        break;
    }
    case 7: {
        const qreal diameter = 1.08;
        painter->setPen(QPen(colour, 0.12));
        painter->setBrush(Qt::NoBrush);
        // Only whole circles are drawn, 3 apart. From 0 to 10 the usable end is 9.12, so circles
        // start at 0, 3 and 6; one at 9 would end at 10.08.
        for (qreal a = x1; a + diameter <= end + 1e-9; a += 3)
            painter->drawEllipse(QRectF(a, y0 - 0.6, diameter, diameter));
        break;
    }
    case 8:
        solidLeader(painter, colour, 0.36, x1, end, y0 - 0.6);
        solidLeader(painter, colour, 0.36, x1, end, y0 + 0.48);
        break;
    case 9:
        // The y offsets are the centres of the strokes, so their widths decide the white between
        // them: here the thin line ends at y0 - 1.08 and the thick one begins at y0 - 0.18. Type
        // 10 puts the thick line on top.
        solidLeader(painter, colour, 0.96, x1, end, y0 - 1.56);
        solidLeader(painter, colour, 2.28, x1, end, y0 + 0.96);
        break;
    case 10:
        solidLeader(painter, colour, 2.28, x1, end, y0 - 0.96);
        solidLeader(painter, colour, 0.96, x1, end, y0 + 1.68);
        break;
    case 11:
        solidLeader(painter, colour, 0.6, x1, end, y0 - 1.79);
        solidLeader(painter, colour, 1.8, x1, end, y0);
        solidLeader(painter, colour, 0.6, x1, end, y0 + 1.8);
        break;
    default:
        break;
    }
}

// Repeats the character at its own advance width across the gap, in the painter's current pen. A
// character the font cannot show leaves the gap empty.
void drawLeaderChars(QPainter *painter, const QRawFont &font, QChar ch, qreal x1, qreal x2, qreal baseline)
{
    if (!font.isValid() || !font.supportsCharacter(ch))
        return;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(ch));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const qreal e = advances.isEmpty() ? 0 : advances.first().x();
    // This also guards the division by `e` and the loop below against a zero advance.
    if (e < 0.5)
        return;
    // Multiples of the advance, so leaders of all lines line up.
    QList<qreal> xs;
    // With an advance of 4 and a gap from 10 to 25, the glyphs stand at 12, 16 and 20; one at 24
    // would end past the gap. The small slack keeps a start already on a multiple from being
    // rounded up to the next.
    for (qreal g = std::ceil(x1 / e - 1e-6) * e; g + e <= x2 + 1e-6; g += e)
        xs.append(g);
    drawGlyphsAt(painter, font, ch, xs, baseline);
}

// A tab's leader comes from its own positional setting, else from the authored list by the tab's
// order in the paragraph, else from the tab stops. The sources are gathered first, so that a
// paragraph without leaders returns before the painter is touched.
void BxTextLayouterPrivate::drawTabLeaders(QPainter *painter, const QTextBlock &block,
                                           const QTextLayout *layout, const QPointF &origin)
{
    const QTextBlockFormat format = block.blockFormat();
    QList<int> leaders;
    for (const QVariant &value : format.property(BxExtendedDocument::BxAuthoredTabLeaders).toList())
        leaders.append(value.toInt());
    QList<BxTabStop> stops;
    // An authored list replaces the stops entirely, even where its entries are 0.
    if (leaders.isEmpty() && format.hasProperty(BxExtendedDocument::BxParaTabStops))
        stops = sortedTabStops(format);
    const QString text = block.text();
    // A positional tab has its own leader, or none, whatever the stops say.
    QList<BxPositionalTab> positional(text.size());
    bool anything = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.text().contains(QLatin1Char('\t')))
            continue;
        const BxPositionalTab tab = BxPositionalTab::fromText(
            fragment.charFormat().stringProperty(BxExtendedDocument::BxRunPositionalTab));
        if (!tab.isSet())
            continue;
        const int start = fragment.position() - block.position();
        // The setting belongs to the fragment's format, so it is noted for all its characters; the
        // drawing loop looks it up at the tabs alone.
        for (int i = qMax(start, 0); i < qMin(start + fragment.length(), int(text.size())); ++i)
            positional[i] = tab;
        anything = anything || drawnLeader(tab.leader);
    }
    for (int leader : std::as_const(leaders))
        anything = anything || leader > 0;
    for (const BxTabStop &stop : std::as_const(stops))
        anything = anything || drawnLeader(stop.leader);
    if (!anything)
        return;
    const qreal indent = qMax(format.leftMargin(), 0.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    int tab = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\t'))
            continue;
        // Counted before the checks that may skip this tab, so that later tabs still match their
        // entries in the authored list.
        ++tab;
        const QTextLine line = layout->lineForTextPosition(i);
        if (!line.isValid())
            continue;
        const qreal x1 = line.cursorToX(i) + origin.x();
        const qreal x2 = line.cursorToX(i + 1) + origin.x();
        // This drops gaps too narrow for a leader, and also negative ones, where the text runs
        // right to left.
        if (x2 - x1 < 2)
            continue;
        const QRawFont font = rawFontAt(layout, line, i);
        if (!font.isValid())
            continue;
        const QColor colour = leaderColourAt(block, i);
        painter->setPen(colour);
        const qreal baseline = origin.y() + line.y() + line.ascent();
        if (positional.at(i).isSet()) {
            if (drawnLeader(positional.at(i).leader))
                drawLeaderChars(painter, font, positional.at(i).leader, x1, x2, baseline);
            continue;
        }
        if (!leaders.isEmpty()) {
            drawLeaderLine(painter, font, tab < leaders.size() ? leaders.at(tab) : 0, x1, x2, baseline, colour);
            continue;
        }
        // The leader of the first stop beyond the tab's start; a hanging
        // first line's stop at the indent has none.
        const qreal u = line.cursorToX(i) + indent + 0.01;
        for (const BxTabStop &stop : std::as_const(stops)) {
            // Stop positions are compared with the tab's start plus the left indent. The 0.01 in
            // `u` makes a stop lying right at the tab's start count as passed.
            if (stop.position <= u)
                continue;
            // With an indent of 20, a negative first-line indent and a tab starting at 5, a next
            // stop at 72 lies beyond the indent: the tab ends at the indent, so the stop's leader
            // is not drawn. A tab starting at 30 on that line gets it.
            const bool hangingStop = line.lineNumber() == 0 && format.textIndent() < 0 && indent > u
                                     && indent < stop.position;
            if (!hangingStop && drawnLeader(stop.leader))
                drawLeaderChars(painter, font, stop.leader, x1, x2, baseline);
            break;
        }
    }
    painter->restore();
}

} // namespace brixo::Doc
