#pragma once

#include <QString>

class QPainter;
class QPointF;
class QRectF;
class QTextLayout;
class QTextLine;

namespace brixo::Doc {

// Text drawn into a PDF keeps its characters.
//
// Qt's PDF writer gives each glyph drawn the character that the font's
// character map leads to that glyph. A glyph that shaping put in place of
// another (a locale form of a digit, a ligature) is in no character map, so
// its character was missing from the file's text: copy, search and screen
// readers saw "H test" where the page showed "H1 test". Drawn through these
// helpers, such a glyph is replaced by the mapped glyph of each of its
// characters, at the place the layout gave it.

// Lays out the whole text of the layout as one unwrapped line.
QTextLine layOutAsOneLine(QTextLayout *layout);

// True when the painter writes a PDF file or prints.
bool paintsIntoPdf(const QPainter *painter);

// Draws text on a baseline in the painter's font and pen, as
// QPainter::drawText does; into a PDF with every character kept.
void drawTextKeepingCharacters(QPainter *painter, const QPointF &baseline, const QString &text);

// The same inside a rectangle with Qt alignment flags (one line).
void drawTextKeepingCharacters(QPainter *painter, const QRectF &rect, int alignment,
                               const QString &text);

// Draws the glyphs of the characters [from, to) of a laid-out line in the
// painter's pen, the line's layout placed at origin, without underline,
// overline or strike-out; baselineShift moves them down (negative: up).
void drawLineGlyphsKeepingCharacters(QPainter *painter, const QTextLine &line,
                                     const QString &text, int from, int to,
                                     const QPointF &origin, qreal baselineShift = 0);

} // namespace brixo::Doc
