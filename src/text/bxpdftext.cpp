#include "text/bxpdftext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace brixo::Doc {

namespace {

QGlyphRun withoutDecorations(QGlyphRun run)
{
    run.setUnderline(false);
    run.setOverline(false);
    run.setStrikeOut(false);
    return run;
}

// The characters a PDF's text gives the glyphs of a face: Qt's writer maps
// each glyph to the lowest code point that the face's character map leads to
// it, so a glyph that several characters share (U+2018 and U+02BB in the CJK
// faces) reads as the first of them. Built once per face.
using FirstCharacters = QHash<quint32, char16_t>;

std::shared_ptr<const FirstCharacters> firstCharactersOf(const QRawFont &font)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const FirstCharacters>> faces;
    const QString key = font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|')
                        + QString::number(font.weight()) + QLatin1Char('|') + QString::number(font.style());
    QMutexLocker lock(&mutex);
    std::shared_ptr<const FirstCharacters> &face = faces[key];
    if (!face) {
        QString all;
        all.reserve(0xFFFF);
        for (char16_t u = 1; u < 0xFFFF; ++u)
            all.append(u >= 0xD800 && u < 0xE000 ? QChar(0x20) : QChar(u));
        const QList<quint32> glyphs = font.glyphIndexesForString(all);
        auto first = std::make_shared<FirstCharacters>();
        for (qsizetype i = 0; i < glyphs.size() && i < all.size(); ++i) {
            if (glyphs.at(i) != 0 && !first->contains(glyphs.at(i)))
                first->insert(glyphs.at(i), all.at(i).unicode());
        }
        face = first;
    }
    return face;
}

// Whether the PDF's text gives the glyph of `character` as that character.
bool readsAsItself(const FirstCharacters &first, quint32 glyph, const QString &character)
{
    if (glyph == 0 || character.size() != 1)
        return true;
    const char16_t c = first.value(glyph, 0);
    return c == 0 || c == character.at(0).unicode();
}

// Whether every glyph of the runs is the mapped glyph of one of the
// characters, and reads as that character; the empty glyph 0 has no
// character to keep.
bool glyphsAreMapped(const QList<QGlyphRun> &runs, const QString &text)
{
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const std::shared_ptr<const FirstCharacters> first = firstCharactersOf(font);
        const QList<quint32> mapped = font.glyphIndexesForString(text);
        const QList<quint32> glyphs = run.glyphIndexes();
        for (quint32 glyph : glyphs) {
            if (glyph == 0)
                continue;
            const qsizetype at = mapped.indexOf(glyph);
            if (at < 0 || at >= text.size() || !readsAsItself(*first, glyph, text.mid(at, 1)))
                return false;
        }
    }
    return true;
}

// A face of the size and look of `font` whose glyph of the character reads
// as that character in a PDF's text; invalid when no such face is installed.
QRawFont faceReadingAs(const QRawFont &font, const QString &character)
{
    const bool serif = font.familyName().contains(QLatin1String("Serif"), Qt::CaseInsensitive)
                       || font.familyName().contains(QLatin1String("Myeongjo"), Qt::CaseInsensitive);
    // Faces the program's fonts install, of the same look first; the other
    // CJK design last, as the Korean faces draw such signs alike.
    const QStringList families =
        serif ? QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("Noto Serif CJK KR"), QStringLiteral("DejaVu Sans"),
                            QStringLiteral("Noto Sans CJK KR")}
              : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                            QStringLiteral("Noto Sans CJK KR"), QStringLiteral("DejaVu Serif"),
                            QStringLiteral("Noto Serif CJK KR")};
    for (const QString &family : families) {
        QFont f(family);
        f.setPixelSize(qMax(1, qRound(font.pixelSize())));
        f.setWeight(QFont::Weight(font.weight()));
        f.setStyle(font.style());
        QRawFont candidate = QRawFont::fromFont(f);
        if (!candidate.isValid() || candidate.familyName() != family)
            continue;
        candidate.setPixelSize(font.pixelSize());
        const QList<quint32> glyphs = candidate.glyphIndexesForString(character);
        if (glyphs.size() == 1 && glyphs.first() != 0
            && readsAsItself(*firstCharactersOf(candidate), glyphs.first(), character))
            return candidate;
    }
    return QRawFont();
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
            if (run.glyphIndexes().size() == 1
                && !readsAsItself(*firstCharactersOf(run.rawFont()), run.glyphIndexes().first(), character)) {
                // A glyph the face shares with a character before it would be
                // that character in the file's text: the character comes from
                // a face where its glyph is its own.
                const QRawFont face = faceReadingAs(run.rawFont(), character);
                if (face.isValid()) {
                    run.setRawFont(face);
                    run.setGlyphIndexes(face.glyphIndexesForString(character));
                }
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

QTextLine layOutAsOneLine(QTextLayout *layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setNumColumns(int(layout->text().size()));
    layout->endLayout();
    return line;
}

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
    const QTextLine line = layOutAsOneLine(&layout);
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
