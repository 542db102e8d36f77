#pragma once

#include "doc/bxtabstop.h"

#include <QList>
#include <QPair>
#include <QTextLayout>
#include <QTextFormat>
#include <QTextOption>

class QTextBlock;
class QTextBlockFormat;

namespace brixo::Doc {

// What the page flow hands to the line layout of one paragraph.
struct BxParagraphLineInput
{
    qreal lineWidth = 1;
    // Floats beside the paragraph narrow its lines until the band's height.
    qreal bandLeft = 0;
    qreal bandRight = 0;
    qreal bandHeight = 0;
    // A drawing object's band starts this far below the first line's top;
    // with bandSkip its lines go below the band instead of beside it.
    qreal bandTop = 0;
    bool bandSkip = false;
    // Words on both sides of the band's object: each row of the band holds
    // two lines, one left of [bandGapFrom, bandGapTo] (measured from the
    // lines' left) and one right of it.
    qreal bandGapFrom = 0;
    qreal bandGapTo = 0;
    // Indent of the list mark: the first line's, or every line's.
    qreal markIndent = 0;
    bool markEveryLine = false;
    // A squeezed cell paragraph stays on one line.
    bool noWrap = false;
    qreal defaultTabStop = 36;
    bool docxMode = false;
    qreal odtLineGapFactor = 0;
    bool hasAuthoredLineStarts = false;
    // Single-column flow beside a float: a line of the band that would
    // cross its page's bottom ends the band there (the float stays on the
    // page before). top is the paragraph's layout y.
    bool pageBottomCheck = false;
    qreal top = 0;
    qreal pageHeight = 0;
    qreal bodyHeight = 0;
    // What the paragraph's page fields show: the number of its page and the
    // number of pages; empty where it holds none.
    QString pageText;
    QString pagesText;
};

// The tab stops a paragraph format keeps, sorted by position.
QList<BxTabStop> sortedTabStops(const QTextBlockFormat &format);
// The paragraph's own tab stops, with positive positions, sorted; none
// when its tabs have authored widths. Decimal stops shift by the decimal
// point's advance, or become right stops when no point follows a tab.
QList<BxTabStop> paragraphTabStops(const QTextBlock &block, bool *present);
// The stops of the paragraph's tabs that stand at the margin or the indent
// (BxPositionalTab), measured from the margin like the paragraph's own;
// onlyPositional tells whether the paragraph has no other tabs.
QList<BxTabStop> positionalTabStops(const QTextBlock &block, qreal marginWidth, qreal leftIndent,
                                    qreal rightIndent, bool *onlyPositional);

// Prepares the block's layout (alignment, wrap, the ranges of script runs,
// space widths, condense and drop cap, tab stops, code colours), breaks its
// text into lines with the Korean line-breaking rules, positions the lines
// and returns the paragraph's height.
qreal layoutParagraphLines(const QTextBlock &block, QTextLayout *layout,
                           const BxParagraphLineInput &input);

// The height a paragraph needs on its page: without its picture gap, the
// extra room of a roomy last line in Word documents, or the authored gap
// below its last line.
qreal paragraphFitHeight(const QTextBlock &block, const QTextLayout *layout, qreal height,
                         bool docxMode);
// A cell paragraph's spacing before and after: the paragraph's own margins
// where it has them (the editor sets those), else its cell spacing key;
// none for the empty paragraphs that only keep a nested table apart.
QPair<qreal, qreal> cellParagraphSpacing(const QTextBlockFormat &format);
// The tallest glyph box of the paragraph's text and pictures.
qreal maxGlyphHeight(const QTextBlock &block, bool docxMode);
// Whether the file gave a table cell a height of its own, as Hangul sizes
// every cell it lays out (its size text is "width,height,..."). Rows of
// such cells keep that program's measure; the others are drawn as Word and
// LibreOffice draw them.
bool cellSizedByItsFile(const QTextTableCellFormat &format);
// How much of a laid-out paragraph's height is the gap below its last line
// (its picture gap, or its authored line gap as far as the last line has
// room for it); a cell ends above it.
qreal trailingLineGap(const QTextBlock &block, const QTextLayout *layout, qreal height,
                      bool docxMode);
// Whether the paragraph's text-anchor group goes on into the next
// paragraph or table, so an empty line after its final line separator
// takes no height.
bool textAnchorContinues(const QTextBlock &block);
// The line a wrapped picture's anchor paragraph keeps in a cell that holds
// only the picture: the anchor's exact height, else its factor times its
// font's line; 0 unless that exceeds the picture's offset below the anchor.
qreal imageHolderLine(const QTextBlock &block);

// Line corrections for documents with authored line starts.
// A line cut inside one unspaced run takes what still fits of it.
void extendUnspacedLine(QTextLine &line, const QString &text, qreal width);
// Widens a line so that condensed spaces let one more word in; percentage
// is how much of their advance the spaces may give up.
void applyCondense(QTextLine &line, const QString &text, qreal width, int percentage,
                   bool keepWord);
// A short word ending in a closing mark joins the line before it.
void pullHangingWord(QTextLine &line, const QString &text, qreal width);
// In table cells a number split by the line end joins the line when it
// fits a little over the width, else the line ends before it.
void applyNumberRule(QTextLine &line, const QString &text, qreal width, qreal largestSize);
// A text form field is never split over two lines.
void protectFormFields(QTextLine &line, const QList<QPair<int, int>> &fields, qreal width);

// Distributed alignment: every line of the paragraph, its last one too,
// reaches both edges. The ranges widen the line between its characters, or
// between its words only with `betweenWords`, so that its natural width
// becomes `width`; none for a line that holds a tab or already fills it.
QList<QTextLayout::FormatRange> distributedLineRanges(const QTextBlock &block, const QTextLayout *layout,
                                                      const QTextLine &line, qreal width, bool betweenWords);
// Whether a paragraph spreads its words rather than its characters.
bool distributesBetweenWords(const QTextBlockFormat &format);

} // namespace brixo::Doc
