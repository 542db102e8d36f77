#pragma once

#include <QFont>
#include <QList>
#include <QPair>
#include <QTextLayout>

class QTextBlock;
class QTextCharFormat;
class QTextLine;

namespace brixo::Doc {

// Line heights from a font's own tables, so documents from other word
// processors keep their line pitch. All results are in points for a font
// measured at 72 dots per inch, 0 when the font has no such table.
qreal winLineHeight(const QFont &font);   // OS/2 usWinAscent + usWinDescent
qreal hheaLineHeight(const QFont &font);  // hhea ascender - descender + line gap
// The height one line of the font takes: its hhea height (ascent, descent
// and line gap), else ascent and descent; with an ODT line-gap factor in
// force, the Windows height scaled by it for CJK fonts plus what hhea adds.
qreal naturalLineHeight(QFont font);

// Text made only of object replacement characters (pictures).
bool isObjectOnlyText(const QString &text);
bool supportsCjkWritingSystem(const QString &family);
// Line height of one character: the height of the first of the font's
// families that holds it, measured like naturalLineHeight. Cached per font,
// families, line-gap factor and code point.
qreal glyphLineHeight(const QFont &font, char32_t codePoint);
// The tallest glyphLineHeight of the characters of a line, in the Latin
// families for ASCII text and the other-script families elsewhere; never
// below the line's ascent + descent when the line holds a picture.
qreal lineGlyphHeight(const QTextBlock &block, const QTextLine &line);
// The format's font with its Latin families in front, when it names any.
QFont fontWithLatinFamilies(const QTextCharFormat &format);
// Characters of scripts other than Latin ASCII and East Asian.
bool isOtherScriptChar(QChar c);
// What the font's letter spacing adds to a character of the given advance.
qreal letterSpacingShare(const QFont &font, qreal advance);
// Advance of U+AC00 in the font at 100 % letter spacing and no word
// spacing, and the extra advance the font's own letter spacing adds;
// (0, 0) when the font lacks the syllable.
QPair<qreal, qreal> hangulAdvance(const QFont &font);
// Word spacing in force at a position: the last additional range of the
// layout stating one, else the fragment's own, else 0.
qreal wordSpacingAt(const QTextLayout *layout, const QTextBlock &block, int position);
// Line height of a picture-only paragraph of a Word picture group; -1 when
// the block is not one.
qreal pictureGroupLineHeight(const QTextBlock &block, qreal advance, qreal percentage);
// Extra room below the last line of a paragraph with a line spacing above
// 100 %: the page flow lets it hang below a page's body.
qreal trailingProportionalSpace(const QTextBlock &block, const QTextLayout *layout, qreal height);

} // namespace brixo::Doc
