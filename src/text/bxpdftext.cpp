#include "text/bxpdftext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace brixo::Doc {

namespace {

QGlyphRun withoutDecorations(QGlyphRun run)
{
    run.setUnderline(false);
    run.setOverline(false);
    run.setStrikeOut(false);
    return run;
}

// Whether every glyph of the runs is the mapped glyph of one of the
// characters; the empty glyph 0 has no character to keep.
bool glyphsAreMapped(const QList<QGlyphRun> &runs, const QString &text)
{
    for (const QGlyphRun &run : runs) {
        const QList<quint32> mapped = run.rawFont().glyphIndexesForString(text);
        const QList<quint32> glyphs = run.glyphIndexes();
        const bool all = std::all_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 glyph) {
            return glyph == 0 || mapped.contains(glyph);
        });
        if (!all)
            return false;
    }
    return true;
}

// One character (or surrogate pair) at a time: each shaped glyph that no
// character map leads to gives way to the mapped glyph of its character.
// Characters that shaping joined into one glyph each get their own glyph at
// the place the line gives their cursor.
void drawCharacterByCharacter(QPainter *painter, const QTextLine &line, const QString &text,
                              int from, int to, const QPointF &origin, bool decorations)
{
    bool haveLast = false;
    quint32 lastGlyph = 0;
    QPointF lastPosition;
    for (int i = from; i < to;) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < to && text.at(i + 1).isLowSurrogate()
                          ? 2 : 1;
        const QString character = text.mid(i, n);
        const qreal cursorX = line.cursorToX(i);
        for (QGlyphRun run : line.glyphRuns(i, n)) {
            if (!decorations)
                run = withoutDecorations(run);
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            if (glyphs.isEmpty() || glyphs.size() != positions.size())
                continue;
            const bool sameCluster =
                haveLast && glyphs.first() == lastGlyph && positions.first() == lastPosition;
            haveLast = true;
            lastGlyph = glyphs.first();
            lastPosition = positions.first();
            const QList<quint32> own = run.rawFont().glyphIndexesForString(character);
            const bool unmapped = std::any_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 glyph) {
                return glyph != 0 && !own.contains(glyph);
            });
            if (unmapped && own.size() == 1 && own.first() != 0) {
                QPointF at = positions.first();
                if (sameCluster)
                    at.setX(cursorX);
                run.setGlyphIndexes({own.first()});
                run.setPositions({at});
            } else if (sameCluster) {
                // The cluster's glyphs were drawn with its first character.
                continue;
            }
            painter->drawGlyphRun(origin, run);
        }
        i += n;
    }
}

void drawLineGlyphs(QPainter *painter, const QTextLine &line, const QString &text, int from,
                    int to, const QPointF &origin, bool decorations)
{
    if (!line.isValid() || from >= to || from < 0 || to > text.size())
        return;
    const QList<QGlyphRun> runs = line.glyphRuns(from, to - from);
    if (!paintsIntoPdf(painter) || glyphsAreMapped(runs, text.mid(from, to - from))) {
        for (const QGlyphRun &run : runs)
            painter->drawGlyphRun(origin, decorations ? run : withoutDecorations(run));
        return;
    }
    drawCharacterByCharacter(painter, line, text, from, to, origin, decorations);
}

} // namespace

bool paintsIntoPdf(const QPainter *painter)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    return engine && engine->type() == QPaintEngine::Pdf;
}

void drawLineGlyphsKeepingCharacters(QPainter *painter, const QTextLine &line,
                                     const QString &text, int from, int to,
                                     const QPointF &origin, qreal baselineShift)
{
    drawLineGlyphs(painter, line, text, from, to, origin + QPointF(0, baselineShift), false);
}

void drawTextKeepingCharacters(QPainter *painter, const QPointF &baseline, const QString &text)
{
    if (!paintsIntoPdf(painter) || text.isEmpty()) {
        painter->drawText(baseline, text);
        return;
    }
    QTextLayout layout(text, painter->font(), painter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setNumColumns(int(text.size()));
    layout.endLayout();
    if (!line.isValid())
        return;
    drawLineGlyphs(painter, line, text, 0, int(text.size()),
                   QPointF(baseline.x(), baseline.y() - line.ascent()), true);
}

void drawTextKeepingCharacters(QPainter *painter, const QRectF &rect, int alignment,
                               const QString &text)
{
    if (!paintsIntoPdf(painter) || text.isEmpty() || text.contains(QLatin1Char('\n'))) {
        painter->drawText(rect, alignment, text);
        return;
    }
    const QFontMetricsF metrics(painter->font(), painter->device());
    const qreal width = metrics.horizontalAdvance(text);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    qreal y = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        y = rect.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    drawTextKeepingCharacters(painter, QPointF(x, y), text);
}

} // namespace brixo::Doc
