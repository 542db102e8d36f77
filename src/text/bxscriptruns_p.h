#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QTextLayout>

class QFont;
class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextOption;

namespace brixo::Doc {

// Classes of characters between which automatic spacing applies:
// 1 Hangul and Han, 2 ASCII digits, 3 Latin letters, 0 anything else.
int autoSpaceClass(QChar c);

// Word documents name separate families for ASCII text and for other
// scripts; these ranges put them on the runs of those characters, followed
// by the automatic Korean/Latin and Korean/digit spacing.
QList<QTextLayout::FormatRange> scriptFamilyRuns(const QTextBlock &block);
QList<QTextLayout::FormatRange> autoSpaceRuns(const QTextBlock &block);
void applyScriptFamilyRuns(QTextLayout *layout, const QTextBlock &block);

struct BxSpaceAdvance
{
    qreal advance = 0;
    bool familyAvailable = false;
};
// Width of one space in the font without word spacing; cached per font.
const BxSpaceAdvance &spaceAdvance(const QFont &font);
// Documents with authored line starts give a space half the font size.
QList<QTextLayout::FormatRange> authoredSpaceWidthRuns(const QTextBlock &block);
// A space beside an East Asian character takes half a Hangul syllable when
// the document balances single-byte and double-byte widths.
QList<QTextLayout::FormatRange> balancedSpaceWidthRuns(const QTextBlock &block);
void applySpaceWidthRuns(QTextLayout *layout, const QTextBlock &block, bool authored);

// Bold runs whose font has a real, wider bold face are laid out at the
// regular face's advances (as the authoring program does) and drawn
// invisibly; the painter repaints their glyphs in bold at those places.
QList<QTextLayout::FormatRange> boldWidthRuns(const QTextBlock &block);
void applyBoldWidthRuns(QTextLayout *layout, const QTextBlock &block);

// Hidden text (BxCharHidden) stays in its paragraph but is neither drawn
// nor given room: its runs are laid out invisibly at a tiny size with no
// advance. Applied after every other run of the layout, so that it wins.
QList<QTextLayout::FormatRange> hiddenTextRuns(const QTextBlock &block);
void applyHiddenTextRuns(QTextLayout *layout, const QTextBlock &block);
bool isHiddenText(const QTextCharFormat &format);

// The character format in force at a position of the block: its fragment's
// (into `own` where given), with `ranges` of its layout over it merged in
// their order, as the layout shapes it.
QTextCharFormat laidOutFormatAt(const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges,
                                int position, QTextCharFormat *own = nullptr);

// A page field stands in the text as its placeholder ("{page}", "{pages}")
// and on the page as the number it shows: each placeholder is laid out
// invisibly, its letters spaced so that together they take the width of
// `pageText` (`pagesText` for the number of pages) in the placeholder's
// format, so that the caret, a click and a selection meet the number drawn
// there. None where the shown text is empty. `laidOutRanges` are the
// layout's other ranges, which shape the placeholder's letters.
QList<QTextLayout::FormatRange> pageFieldRuns(const QTextBlock &block,
                                              const QList<QTextLayout::FormatRange> &laidOutRanges,
                                              const QString &pageText, const QString &pagesText);
void applyPageFieldRuns(QTextLayout *layout, const QTextBlock &block, const QString &pageText,
                        const QString &pagesText);
// The placeholders the layout gives the width of their numbers, as
// (start, length) in the block.
QList<QPair<int, int>> pageFieldRanges(const QTextLayout *layout);

// A part of a selection over text the layouter draws itself, with the
// colour that selection gives its text.
struct BxHiddenSelectionColour
{
    int start = 0;
    int length = 0;
    QColor colour;
};
// Cuts the selection ranges at the self-drawn runs: over those runs Qt
// draws the selection's background with an invisible text colour, and the
// colours are handed to the painter of the runs.
QList<QTextLayout::FormatRange> splitSelectionForSelfDrawnRuns(
    const QList<QTextLayout::FormatRange> &selections, const QList<QPair<int, int>> &selfDrawn,
    QList<BxHiddenSelectionColour> *hiddenColours);

// Turns the authored widths of a paragraph's tabs into explicit tab stops
// of the option, which is then set on the layout. A count that does not
// match the tabs leaves the option without explicit stops.
void applyAuthoredTabWidths(QTextLayout *layout, const QString &text,
                            const QTextBlockFormat &format, QTextOption &option, qreal width);

// Block-relative (start, end) of the text form fields; adjacent runs join.
QList<QPair<int, int>> formFieldRanges(const QTextBlock &block);

// The "condense=" percentage of the paragraph shape, clamped to 0..75.
int condensePercent(const QTextBlockFormat &format);
bool keepsNonLatinWords(const QTextBlockFormat &format, bool docxMode, const QString &text);
// The authored line starts of a block, empty when the list is not valid.
QList<int> validAuthoredLineStarts(const QTextBlockFormat &format, int textLength);
// Whether exact authored line breaks are asked for (read once per process).
bool authoredLineBreaksEnabled();
bool usesAuthoredFixedPitch(const QTextBlock &block);
qreal lineFontScale(const QTextBlock &block, const QTextLayout *layout, int lineIndex);
// The size in points a run's words are set in, however its font states it:
// the point size the format gives, else the font's pixel size (text drawn
// at whole pixel sizes, one pixel a point on the layout's device), else the
// font's point size; 0 when none is known.
qreal typeSize(const QTextCharFormat &format);
// Qt scales tab positions by the ratio of the layout device's resolution to
// the screen's; the layout measures in points, so positions are scaled back
// by this factor.
qreal tabPositionScale();

// Summed advance and number of a line's spaces, trailing spaces excluded.
qreal lineSpaceWidth(const QTextLine &line, const QString &text, int *count);

} // namespace brixo::Doc
