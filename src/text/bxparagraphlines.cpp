/*
 * Breaks a paragraph into lines, places each of them and returns the height they take, with
 * helpers that measure its gaps, spacing and tab stops. layoutParagraphLines first rebuilds the
 * layout's options and format ranges, then creates the lines one by one: it finds the width left
 * for a line, lets the break rules adjust where it ends, and works out its position and advance.
 * The break helpers change the QTextLine they are given, so their order matters, and they must run
 * before the next line is created. When spaces have to shrink or lines have to be spread, a second
 * sweep repeats the first one's breaks with the added ranges in place.
 */
#include "text/bxparagraphlines_p.h"

#include "text/bxbridgekeys_p.h"
#include "text/bxcodehighlighter.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxletterspacing_p.h"
#include "text/bxlinebreaking.h"
#include "text/bxlistmarkbox_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxrubytext_p.h"
#include "text/bxscriptruns_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// A widened condensed line is tried this many times before it gives up.
constexpr int MaxCondenseTries = 4;
// Width Qt uses for a line that must never wrap.
constexpr qreal UnboundedLineWidth = 1000000;

// A tab and a line separator are not among these, so the callers that must stop at a separator
// test for it themselves.
bool isLineBreakSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000) || c == QChar(0x00A0); }
// Distance from the line's own left edge, whatever x the line has been moved to.
qreal lineX(const QTextLine &line, int p) { return line.cursorToX(p) - line.x(); }
int lineEndOf(const QTextLine &line) { return line.textStart() + line.textLength(); }

// For a right-aligned or centred line of pictures only: where the pictures
// start, since Qt leaves object-only lines at their left.
qreal objectLineOffset(const QTextBlock &block, const QTextLine &line, qreal width)
{
    const QString text = block.text();
    if (!isObjectOnlyText(text))
        return 0;
    const Qt::Alignment align = block.blockFormat().alignment();
    if (!(align & (Qt::AlignRight | Qt::AlignHCenter)))
        return 0;
    const int a = line.textStart();
    const int b = lineEndOf(line);
    qreal pictures = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int s = fragment.position() - block.position();
        if (!fragment.isValid() || s + fragment.length() <= a || s >= b)
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        // Anything but a picture in the line's span cancels the shift.
        if (!cf.isImageFormat())
            return 0;
        // A fragment can hold several equal pictures and run over a line's end, so only its
        // characters on this line count, each one picture wide. In a width of 400, two pictures of
        // 100 leave 200: the offset is 100 centred and 200 right-aligned.
        const int overlap = qMin(b, s + fragment.length()) - qMax(a, s);
        pictures += cf.toImageFormat().width() * overlap;
    }
    const qreal rest = width - pictures;
    if (rest <= 0)
        return 0;
    return align & Qt::AlignHCenter ? rest / 2 : rest;
}

// The block offsets of the pictures of a paragraph that also holds text;
// empty for a paragraph of pictures only or of text only. Pictures the file
// set among the words stay among them, and so does one tied to the
// paragraph it stood alone in, which keeps the words typed beside it.
QList<int> picturesAmongText(const QTextBlock &block)
{
    const QString text = block.text();
    if (!text.contains(QChar::ObjectReplacementCharacter) || isObjectOnlyText(text.trimmed()))
        return {};
    QList<int> pictures;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.charFormat().isImageFormat()
            && !fragment.charFormat().boolProperty(PictureAmongWords)
            && !fragment.charFormat().boolProperty(PictureKeptInItsParagraph)) {
            // Neighbouring pictures of the same format share one fragment, so each character gets
            // its own entry.
            for (int k = 0; k < fragment.length(); ++k)
                pictures.append(fragment.position() - block.position() + k);
        }
    }
    return pictures;
}

// Whether the paragraph holds a picture the file set among its words: each
// of its lines is then as tall as what that line holds.
bool holdsPicturesAmongWords(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.charFormat().boolProperty(PictureAmongWords))
            return true;
    }
    return false;
}

// A picture set in a paragraph's text stands on a line of its own, as it
// does once the paragraph is saved and read again: the line ends before a
// picture that follows text, and right after a picture that starts it.
void keepPictureOnItsOwnLine(QTextLine &line, const QList<int> &pictures, qreal width)
{
    const int a = line.textStart();
    const int b = lineEndOf(line);
    for (const int p : pictures) {
        if (p < a || p >= b)
            continue;
        // With a line over 10 to 30 and a picture at 15, the line is cut to 5 columns. The next
        // line then starts with the picture and is cut to 1 column by the other branch.
        if (p > a)
            line.setNumColumns(p - a, width);
        else if (b > a + 1)
            line.setNumColumns(1, width);
        // The first picture found settles where the line ends; later ones fall on later lines and
        // are met there.
        return;
    }
}

// An object set as a character that has no character of its own in the
// text, such as an equation's box: the room it takes at the start of its
// paragraph's first line (its offset, width and right margin) and its
// height. Text typed into its paragraph follows it on that line.
QSizeF objectAtLineStart(const QTextBlockFormat &format)
{
    // An unset QSizeF is -1 by -1, so the caller's tests for a positive width and for a height
    // above the line's ascent both fail for it.
    if (format.intProperty(P::BxBlockKind) != 7 || format.hasProperty(P::BxBoxPicturePlace))
        return {};
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    const QHash<QString, QString> pos = parseRawAttributes(placement.value(QLatin1String("pos")).toString());
    if (pos.value(QStringLiteral("treatAsChar")) != QLatin1String("1"))
        return {};
    const QHash<QString, QString> margin = parseRawAttributes(placement.value(QLatin1String("outMargin")).toString());
    // The margin is kept in hundredths of the layout's unit: 250 gives 2.5. The result is held
    // between 0 and 100.
    const qreal right = qBound(0.0, margin.value(QStringLiteral("right")).toDouble() / 100.0, 100.0);
    // Negative offsets count as 0, so they cannot take away from the object's own width or height.
    const qreal width = qMax(format.doubleProperty(P::BxShapeX), 0.0) + qMax(format.doubleProperty(P::BxShapeWidth), 0.0);
    const qreal height = qMax(format.doubleProperty(P::BxShapeY), 0.0) + qMax(format.doubleProperty(P::BxShapeHeight), 0.0);
    return QSizeF(width + right, height);
}

// The kept line height of a paragraph that holds a single picture and nothing else but white
// space. 0 tells the caller to keep the height it worked out; that is also the answer when the
// kept height is no taller than the line.
qreal pictureLineHeight(const QTextBlock &block, const QTextLine &line)
{
    const qreal h = block.blockFormat().doubleProperty(P::BxImageLineHeight);
    const QString trimmed = block.text().trimmed();
    if (trimmed.size() == 1 && trimmed.at(0) == QChar::ObjectReplacementCharacter
        && h > line.height() + 0.01)
        return h;
    return 0;
}

// Space kept below a paragraph's lone picture. layoutParagraphLines adds it to the height it
// returns, paragraphFitHeight takes it off again and trailingLineGap reports it, so the three must
// agree on when it applies.
qreal imageHolderGap(const QTextBlock &block)
{
    const qreal gap = block.blockFormat().doubleProperty(P::BxImageLineGap);
    const QString trimmed = block.text().trimmed();
    if (gap > 0 && trimmed.size() == 1 && trimmed.at(0) == QChar::ObjectReplacementCharacter)
        return gap;
    return 0;
}

// Largest point size the layout's own ranges state; 10 when none does.
qreal largestRangePointSize(const QTextLayout *layout)
{
    qreal size = 0;
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (range.format.hasProperty(QTextFormat::FontPointSize))
            size = qMax(size, range.format.fontPointSize());
    }
    return size > 0 ? size : 10.0;
}

// The tallest run of a paragraph: a picture by its height, text by its font
// and, in Word documents, by the Latin and other-script families it is shown
// in. largestSize, when given, receives the largest point size of the text.
qreal tallestRun(const QTextBlock &block, bool docxMode, qreal *largestSize)
{
    // Stays 0 for a paragraph that is empty or holds hidden text only; a caller that needs a real
    // height must supply its own.
    qreal tallest = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat()) {
            tallest = qMax(tallest, cf.toImageFormat().height());
            continue;
        }
        // Hidden text takes no room in its line.
        if (isHiddenText(cf))
            continue;
        const QFont font = pointFont(cf.font());
        // The size is only ever raised, so the caller has to set it to a starting value first.
        if (largestSize)
            *largestSize = qMax(*largestSize, typeSize(cf));
        tallest = qMax(tallest, QFontMetricsF(font).height());
        if (!docxMode)
            continue;
        // The glyphs shown may come from these families and not from the run's own font, so each
        // is measured at the same size and the tallest wins.
        for (const int key : {int(P::BxLatinFamilies), int(P::BxOtherFamilies)}) {
            const QStringList families = cf.property(key).toStringList();
            if (families.isEmpty())
                continue;
            QFont f = font;
            f.setFamilies(families);
            tallest = qMax(tallest, QFontMetricsF(f).height());
        }
    }
    return tallest;
}

} // namespace

// The height a paragraph needs when the space below its last line may be left out. A lone picture
// gives up its gap, and a fixed pitch gives up the authored gap scaled as the last line is: a
// height of 60 with a gap of 8 at scale 1 needs 52. Other paragraphs take the larger of the
// layout's bounds and the given height, less the trailing proportional space in Word documents.
qreal paragraphFitHeight(const QTextBlock &block, const QTextLayout *layout, qreal height,
                         bool docxMode)
{
    const qreal pictureGap = imageHolderGap(block);
    if (pictureGap > 0)
        return height - pictureGap;
    if (usesAuthoredFixedPitch(block) && layout->lineCount() > 0)
        return height
               - lineFontScale(block, layout, layout->lineCount() - 1)
                     * block.blockFormat().doubleProperty(P::BxAuthoredLineGap);
    qreal fit = qMax(layout->boundingRect().height(), height);
    if (docxMode)
        fit -= trailingProportionalSpace(block, layout, height);
    return fit;
}

// Spacing above and below a paragraph in a cell. The kept "before,after" pair only fills in a side
// whose own margin is 0: margins of 0 and 6 with "4,9" give 4 and 6. Negative values count as 0,
// and a structural spacer has no spacing at all.
QPair<qreal, qreal> cellParagraphSpacing(const QTextBlockFormat &format)
{
    if (format.hasProperty(P::BxStructuralSpacer))
        return {0, 0};
    qreal before = qMax(format.topMargin(), 0.0);
    qreal after = qMax(format.bottomMargin(), 0.0);
    const QStringList parts = format.stringProperty(P::BxCellParaSpacing).split(QLatin1Char(','));
    if (parts.size() == 2) {
        if (before == 0)
            before = qMax(parts.at(0).toDouble(), 0.0);
        if (after == 0)
            after = qMax(parts.at(1).toDouble(), 0.0);
    }
    return {before, after};
}

qreal maxGlyphHeight(const QTextBlock &block, bool docxMode)
{
    return tallestRun(block, docxMode, nullptr);
}

// The second of the comma-separated values decides: "120,40" counts as sized, while "120" has no
// second value, reads as 0 and does not.
bool cellSizedByItsFile(const QTextTableCellFormat &format)
{
    const QString size = format.stringProperty(P::BxCellAuthoredSize);
    return !size.isEmpty() && QStringView(size).split(u',').value(1).toDouble() > 0;
}

// Empty space under the last line that is part of the paragraph's height. A lone picture's gap
// comes first, then the scaled gap of a fixed pitch; in other cases the gap is limited to the room
// that is really left below the last line. The result is never negative.
qreal trailingLineGap(const QTextBlock &block, const QTextLayout *layout, qreal height,
                      bool docxMode)
{
    const qreal pictureGap = imageHolderGap(block);
    if (pictureGap > 0)
        return pictureGap;
    const QTextBlockFormat format = block.blockFormat();
    const qreal gap = format.doubleProperty(P::BxAuthoredLineGap);
    if (gap == 0 || !layout || layout->lineCount() == 0)
        return 0;
    const int lastIndex = layout->lineCount() - 1;
    if (usesAuthoredFixedPitch(block))
        return qMax(gap * lineFontScale(block, layout, lastIndex), 0.0);
    if (gap < 0)
        return 0;
    const QTextLine last = layout->lineAt(lastIndex);
    // What the last line fills: the line height without its gap, or the tallest glyphs if they
    // need more. With a height of 50, the line at 30 and 14 filled, 6 are left, so a gap of 8 is
    // reported as 6.
    const qreal ink = qMax(format.lineHeight() - gap,
                           qMax(maxGlyphHeight(block, docxMode), last.ascent() + last.descent()));
    const qreal room = height - last.y() - ink;
    return qMax(qMin(gap, room), 0.0);
}

// Line height kept for a paragraph that holds a lone picture, or 0 when none applies. The four
// values are a font, a factor, an exact height and a threshold; the exact height wins when
// positive.
qreal imageHolderLine(const QTextBlock &block)
{
    const QVariantList line = block.blockFormat().property(P::BxImageHolderLine).toList();
    const QString trimmed = block.text().trimmed();
    if (line.size() != 4 || trimmed.size() != 1 || trimmed.at(0) != QChar::ObjectReplacementCharacter)
        return 0;
    const qreal exact = line.at(2).toDouble();
    // Without an exact height, a factor of 1.6 on a natural line of 15 gives 24. That is returned
    // for a threshold of 20, but with a threshold of 30 the answer is 0.
    const qreal value = exact > 0 ? exact
                                  : line.at(1).toDouble() * naturalLineHeight(pointFont(line.at(0).value<QFont>()));
    return value > line.at(3).toDouble() ? value : 0;
}

// Whether what follows this paragraph belongs to the same text anchor. Only a paragraph that has
// an anchor and ends in a line separator can go on; layoutParagraphLines uses this to leave out
// the height of the empty line after that separator.
bool textAnchorContinues(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const int anchor = format.intProperty(P::BxTextAnchor);
    const QString text = block.text();
    if (anchor == 0 || text.isEmpty() || text.back() != QChar::LineSeparator)
        return false;
    QTextBlock next = block.next();
    // Empty structural spacers do not end the group, so the search goes on to the first real
    // block.
    while (next.isValid() && next.text().isEmpty()
           && next.blockFormat().intProperty(P::BxStructuralSpacer) == 1)
        next = next.next();
    if (!next.isValid())
        return false;
    // When the next block lies in a table, the table's own format answers and not that of the
    // paragraph in its cell.
    if (QTextTable *table = QTextCursor(next).currentTable()) {
        const QTextTableFormat tf = table->format();
        return tf.intProperty(P::BxTextAnchor) == anchor && !tf.boolProperty(P::BxBeforeText);
    }
    const QTextBlockFormat nf = next.blockFormat();
    return nf.intProperty(P::BxTextAnchor) == anchor && !nf.boolProperty(P::BxBeforeText);
}

// Missing or unreadable JSON parses to an empty array, so the result is then simply empty.
QList<BxTabStop> sortedTabStops(const QTextBlockFormat &format)
{
    QList<BxTabStop> stops;
    const QJsonArray array =
        QJsonDocument::fromJson(format.stringProperty(P::BxParaTabStops).toUtf8()).array();
    for (const QJsonValue &v : array)
        stops.append(BxTabStop::fromJson(v.toObject()));
    std::sort(stops.begin(), stops.end(),
              [](const BxTabStop &a, const BxTabStop &b) { return a.position < b.position; });
    return stops;
}

// Stops for this paragraph's tabs. `present` is false when the paragraph states no stops or when
// its authored tab widths take over; it can be true with an empty list, so callers must look at
// the flag and not at the list's size.
QList<BxTabStop> paragraphTabStops(const QTextBlock &block, bool *present)
{
    *present = false;
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(P::BxParaTabStops))
        return {};
    const QString text = block.text();
    const QVariantList authored = format.property(P::BxAuthoredTabWidths).toList();
    const int tabCount = int(text.count(QLatin1Char('\t')));
    // Authored widths win only when there is exactly one for each tab and none is negative;
    // otherwise the stops below are used.
    if (tabCount > 0 && authored.size() == tabCount
        && std::all_of(authored.cbegin(), authored.cend(),
                       [](const QVariant &v) { return v.toDouble() >= 0; }))
        return {}; // the authored tab widths win
    QList<BxTabStop> stops = sortedTabStops(format);
    stops.removeIf([](const BxTabStop &stop) { return stop.position <= 0; });
    const int firstTab = text.indexOf(QLatin1Char('\t'));
    // Only a point after the first tab counts. The shift is worked out once, from that point, and
    // used for every stop of alignment 3.
    const int point = firstTab < 0 ? -1 : text.indexOf(QLatin1Char('.'), firstTab);
    qreal decimalShift = 0;
    if (point >= 0) {
        // The point is measured in the font of the run that holds it; the block's own format
        // serves if no fragment covers it.
        QTextCharFormat cf = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int s = fragment.position() - block.position();
            if (fragment.isValid() && point >= s && point < s + fragment.length()) {
                cf = fragment.charFormat();
                break;
            }
        }
        const QFontMetricsF metrics(pointFont(cf.font()));
        const qreal next = point + 1 < text.size() ? metrics.horizontalAdvance(text.at(point + 1)) : 0;
        // A point 4 wide before a character 10 wide gives 4 - 5 = -1. With nothing after the
        // point, the shift is its full width.
        decimalShift = metrics.horizontalAdvance(QLatin1Char('.')) - next / 2;
    }
    for (BxTabStop &stop : stops) {
        // Without a point to line up on, a stop of alignment 3 is treated as one of alignment 2
        // and keeps its position.
        if (stop.alignment != 3)
            continue;
        if (point >= 0)
            stop.position += decimalShift;
        else
            stop.alignment = 2;
    }
    *present = true;
    return stops;
}

// Stops for tabs whose run states a position relative to the margins or indents. Equal stops are
// listed once. `onlyPositional` is also true for a paragraph with no tabs at all, so the caller
// checks that the list is not empty before relying on it.
QList<BxTabStop> positionalTabStops(const QTextBlock &block, qreal marginWidth, qreal leftIndent,
                                    qreal rightIndent, bool *onlyPositional)
{
    QList<BxTabStop> stops;
    int ordinary = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int tabs = int(fragment.text().count(QLatin1Char('\t')));
        if (tabs == 0)
            continue;
        const BxPositionalTab tab =
            BxPositionalTab::fromText(fragment.charFormat().stringProperty(P::BxRunPositionalTab));
        if (!tab.isSet()) {
            ordinary += tabs;
            continue;
        }
        BxTabStop stop;
        stop.position = tab.position(marginWidth, leftIndent, rightIndent);
        stop.alignment = tab.alignment;
        stop.leader = tab.leader;
        if (!stops.contains(stop))
            stops.append(stop);
    }
    *onlyPositional = ordinary == 0;
    return stops;
}

// Refits a line that holds no space and was broken inside a run of characters. It first takes in
// characters one at a time while they fit, then steps back to the nearest place where a break is
// allowed. Lines that end at a space or at the end of the text stay as they are.
void extendUnspacedLine(QTextLine &line, const QString &text, qreal width)
{
    const int a = line.textStart();
    const int b = lineEndOf(line);
    if (!(a < b && b < text.size()) || isLineBreakSpace(text.at(b - 1)) || isLineBreakSpace(text.at(b)))
        return;
    for (int i = a; i < b; ++i) {
        if (isLineBreakSpace(text.at(i)) || text.at(i) == QChar::LineSeparator)
            return;
    }
    int reached = b;
    while (reached < text.size() && !isLineBreakSpace(text.at(reached))) {
        // The line is really set to one more column and measured, as its width cannot be told from
        // single characters. The last try may have gone one too far, so the call at the end is
        // needed even when nothing was gained.
        line.setNumColumns(reached + 1 - a, width);
        if (lineEndOf(line) != reached + 1 || line.naturalTextWidth() > width + 0.01)
            break;
        ++reached;
    }
    int p = reached;
    // A space right after the position is a good break as well. The search stops at one character,
    // so the line is never left empty and the layout goes on.
    while (p > a + 1 && !(p < text.size() && isLineBreakSpace(text.at(p))) && !canBreakBetween(text, p))
        --p;
    line.setNumColumns(qMax(p - a, 1), width);
}

// Lets a line take in more words when shrinking its spaces by up to `percentage` would make them
// fit. It only moves the break; the spaces themselves are narrowed by the ranges
// layoutParagraphLines adds for its second sweep. The paragraph's last line is left alone.
void applyCondense(QTextLine &line, const QString &text, qreal width, int percentage, bool keepWord)
{
    if (percentage <= 0 || lineEndOf(line) >= text.size())
        return;
    const int a = line.textStart();
    const int before = lineEndOf(line);
    // Puts back the ordinary break at the given width after the wider tries have changed the line.
    auto plain = [&] {
        line.setLineWidth(width);
        if (keepWord)
            adjustBreakKeepWord(line, text, width);
    };
    const qreal spaces = lineSpaceWidth(line, text, nullptr);
    // First guess of the wider line: with a height of 20, spaces of 40 in all, 25 percent and a
    // width of 400 it is (12 + 40) * 0.25 + 400 = 413.
    qreal wider = (line.height() * 0.6 + spaces) * percentage / 100.0 + width;
    for (int attempt = 0; attempt < MaxCondenseTries; ++attempt) {
        line.setLineWidth(wider);
        if (keepWord)
            adjustBreakKeepWord(line, text, wider);
        const int end = lineEndOf(line);
        // Widening brought in nothing new, so there is no reason to shrink the spaces.
        if (end <= before)
            break;
        const qreal squeezed = lineSpaceWidth(line, text, nullptr);
        // Accepted when the text fits with its spaces shrunk as far as allowed: 408 wide with 40
        // of spaces at 25 percent comes to 398, which fits in 400.
        if (width + 0.01 >= line.naturalTextWidth() - squeezed * percentage / 100.0)
            return;
        // Cut back past the last word and try again.
        int cut = end;
        while (cut > a && isLineBreakSpace(text.at(cut - 1)))
            --cut;
        while (cut > a && !isLineBreakSpace(text.at(cut - 1)))
            --cut;
        if (cut <= before)
            break;
        // Just short of where the last word starts, so the next try breaks before that word.
        wider = lineX(line, cut) - 0.01;
    }
    plain();
}

// Takes the next word onto a line when only its closing punctuation would pass the edge. It
// applies to lines that break after a space, and to a next word of at least two characters that
// ends in hanging punctuation.
void pullHangingWord(QTextLine &line, const QString &text, qreal width)
{
    const int a = line.textStart();
    const int b = lineEndOf(line);
    if (!(a < b && b < text.size()) || !isLineBreakSpace(text.at(b - 1)))
        return;
    int i = b;
    while (i < text.size() && !isLineBreakSpace(text.at(i)) && text.at(i) != QChar::LineSeparator)
        ++i;
    if (i - b <= 1 || !isHangingPunctuationAt(text, i - 1))
        return;
    const qreal oldWidth = line.width();
    line.setNumColumns(i - a, width);
    // The last character is left out of the measure. In a width of 300, a word that reaches 298
    // without its full stop and 303 with it is accepted, and the line is then set 303 wide.
    if (lineEndOf(line) == i && lineX(line, i - 1) - lineX(line, a) <= width) {
        int e = i;
        // The spaces after the word go with it, so the next line does not begin with them.
        while (e < text.size() && isLineBreakSpace(text.at(e)))
            ++e;
        line.setNumColumns(e - a, qMax(width, lineX(line, i) - lineX(line, a)));
        return;
    }
    // The word does not fit even so: the line gets back its former columns and width.
    line.setNumColumns(b - a, oldWidth);
}

// Keeps digits, commas and points of one number together when a line breaks between them. The line
// is first allowed to run over a little; if the number is still split, it is made narrower so that
// the break moves back.
void applyNumberRule(QTextLine &line, const QString &text, qreal width, qreal largestSize)
{
    auto isNumberChar = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',')
               || c == QLatin1Char('.');
    };
    const int a = line.textStart();
    const int firstEnd = lineEndOf(line);
    if (!(a < firstEnd && firstEnd < text.size()) || !isNumberChar(text.at(firstEnd - 1))
        || !isNumberChar(text.at(firstEnd)))
        return;
    // The slack is three quarters of the largest size but at least 4: at size 12 the line may run
    // 9 past its width. If the number then ends on this line, the wider line stays.
    line.setLineWidth(width + qMax(0.75 * largestSize, 4.0));
    const int end = lineEndOf(line);
    if (end > a && end < text.size() && isNumberChar(text.at(end - 1)) && isNumberChar(text.at(end))) {
        // Half a unit less than the place of the first break, so the character before it no longer
        // fits and Qt must break earlier. Too close to the line's start this would leave no width,
        // so the plain width is used there.
        const qreal x = lineX(line, firstEnd);
        line.setLineWidth(x > 1 ? x - 0.5 : width);
    }
}

void protectFormFields(QTextLine &line, const QList<QPair<int, int>> &fields, qreal width)
{
    const int a = line.textStart();
    const int b = lineEndOf(line);
    for (const QPair<int, int> &field : fields) {
        if (!(field.first < b && field.second > b))
            continue;
        if (field.first > a)
            line.setNumColumns(field.first - a, width);
        else
            line.setNumColumns(field.second - a, width);
        return;
    }
}

// Lays `block` out in `layout` and returns its height, with the gap kept below a lone picture
// included. Everything that depends on the paragraph's format is prepared before beginLayout;
// within the loop, the lines depend on `height`, the sum of the advances so far. It can be called
// again on the same layout, since the ranges left by an earlier call are taken out first.
qreal layoutParagraphLines(const QTextBlock &block, QTextLayout *layout,
                           const BxParagraphLineInput &input)
{
    const QString text = block.text();
    const QTextBlockFormat format = block.blockFormat();

    // Preparation.
    QTextOption option = layout->textOption();
    const Qt::Alignment align = format.alignment();
    Qt::Alignment h = Qt::AlignLeft;
    if (align & Qt::AlignHCenter)
        h = Qt::AlignHCenter;
    else if (align & Qt::AlignRight)
        h = Qt::AlignRight;
    else if (align & Qt::AlignJustify)
        h = Qt::AlignJustify;
    // objectLineOffset moves lines of pictures by hand, so Qt must not align them as well.
    if (isObjectOnlyText(text))
        h = Qt::AlignLeft;
    // Distributed lines are spread here, each to the line's width.
    const bool distribute = format.boolProperty(P::HwpxDistributeAlign) && h == Qt::AlignJustify;
    // Left alignment keeps Qt from stretching the spaces on top of the spacing added for the
    // second sweep.
    if (distribute)
        h = Qt::AlignLeft;
    option.setAlignment(h);
    const bool keepWord = keepsNonLatinWords(format, input.docxMode, text);
    // With words kept whole, Qt may break anywhere and adjustBreakKeepWord then moves each break
    // to where it belongs. No wrapping at all takes precedence over both modes.
    if (input.noWrap)
        option.setWrapMode(QTextOption::NoWrap);
    else
        option.setWrapMode(keepWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // These ranges were worked out for the line width of an earlier layout; left in place, they
    // would change the measures the new breaks are based on.
    removeFormatRangesWithProperty(layout, CondenseSpacingProperty);
    removeFormatRangesWithProperty(layout, DistributeSpacingProperty);
    if (input.docxMode)
        applyScriptFamilyRuns(layout, block);
    else
        removeFormatRangesWithProperty(layout, WordScriptRangeProperty);
    applySpaceWidthRuns(layout, block, input.hasAuthoredLineStarts);
    if (input.docxMode)
        removeFormatRangesWithProperty(layout, GlyphRepaintProperty);
    else
        applyBoldWidthRuns(layout, block);
    option.setTabStopDistance(input.defaultTabStop * tabPositionScale());
    // An earlier call leaves the stops of one of its lines in the option, so they are cleared
    // before this one chooses its own.
    option.setTabs({});
    layout->setTextOption(option);
    bool hasTabInfo = false;
    QList<BxTabStop> tabStops = paragraphTabStops(block, &hasTabInfo);
    const qreal leftIndent = input.hasAuthoredLineStarts ? 0.0 : qMax(format.leftMargin(), 0.0);
    {
        const qreal rightIndent = qMax(format.rightMargin(), 0.0);
        bool onlyPositional = false;
        const QList<BxTabStop> positional = positionalTabStops(
            block, leftIndent + input.lineWidth + rightIndent, leftIndent, rightIndent, &onlyPositional);
        if (!positional.isEmpty()) {
            // Tabs that stand at the margin or the indent go there whatever
            // stops the paragraph has; beside ordinary tabs they join them.
            if (onlyPositional)
                tabStops.clear();
            tabStops.append(positional);
            // A stable sort keeps the paragraph's own stop ahead of a positional one at the same
            // place.
            std::stable_sort(tabStops.begin(), tabStops.end(),
                             [](const BxTabStop &a, const BxTabStop &b) { return a.position < b.position; });
            hasTabInfo = true;
        }
    }
    const QVariantList authoredTabs = format.property(P::BxAuthoredTabWidths).toList();
    if (!authoredTabs.isEmpty() && text.count(QLatin1Char('\t')) == authoredTabs.size())
        applyAuthoredTabWidths(layout, text, format, option, input.lineWidth);
    applyCodeHighlighting(format, text, layout);
    applyHiddenTextRuns(layout, block);
    applyPageFieldRuns(layout, block, input.pageText, input.pagesText);
    const QList<QPair<int, int>> fields = formFieldRanges(block);
    // Table cells break their own lines: their widths come from the table,
    // and they have no drop caps or authored line starts.
    const QTextTable *cellTable = QTextCursor(block).currentTable();
    const bool inCell = cellTable != nullptr;
    const BxDropCapInfo dropCap = inCell ? BxDropCapInfo() : dropCapInfo(block);
    // Done even without a drop cap now, since the paragraph may have had one when it was last laid
    // out.
    removeFormatRangesWithProperty(layout, DropCapRangeProperty);
    if (dropCap.present) {
        // The letter itself is drawn by the painter; in the line it takes no room.
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = 1;
        range.format.setForeground(Qt::transparent);
        // The letter must stay in the text so that positions still match, so it is shrunk almost
        // to nothing instead. The spacing of 100 percent replaces any the run has, which would
        // still take width.
        range.format.setFontPointSize(0.5);
        range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
        range.format.setFontLetterSpacing(100);
        range.format.setProperty(DropCapRangeProperty, true);
        QList<QTextLayout::FormatRange> ranges = layout->formats();
        ranges.append(range);
        layout->setFormats(ranges);
    }
    applyAbsoluteSpacingRuns(layout, block);
    QList<int> authoredStarts = authoredLineBreaksEnabled()
                                    ? validAuthoredLineStarts(format, int(text.size()))
                                    : QList<int>();
    if (inCell)
        authoredStarts.clear();
    // Shrinking spaces is only for paragraphs whose input says they have authored line starts but
    // where no usable starts are left; with exact starts the breaks are already settled.
    const int condense = input.hasAuthoredLineStarts && authoredStarts.isEmpty()
                             ? condensePercent(format) : 0;

    const int heightType = format.lineHeightType();
    const qreal lineHeightValue = format.lineHeight();
    const bool hasObjects = text.contains(QChar::ObjectReplacementCharacter);
    // Pictures in a table cell or a text box keep the places their own
    // layouts give them.
    const QList<int> pictures = inCell || format.hasProperty(P::BxImageInBox) ? QList<int>()
                                                                               : picturesAmongText(block);
    const bool picturesAmongWords = !inCell && hasObjects && holdsPicturesAmongWords(block);
    const QSizeF leadingObject = inCell ? QSizeF() : objectAtLineStart(format);
    // An empty line after a final line separator takes no height while the
    // paragraph's anchor group goes on below it.
    const bool trailingSeparator =
        !inCell && text.endsWith(QChar::LineSeparator) && textAnchorContinues(block);
    const bool fixedPitch = usesAuthoredFixedPitch(block);
    const qreal authoredGap = format.doubleProperty(P::BxAuthoredLineGap);
    // Share of a line's height, without its gap, that lies above the baseline; 0.85 when the
    // paragraph states none.
    const qreal baselineRatio = format.doubleProperty(P::BxAuthoredBaseline) > 0
                                    ? format.doubleProperty(P::BxAuthoredBaseline) : 0.85;
    // Lines take their glyphs' height as Word and LibreOffice give it, in
    // their documents and in the cells no file sized.
    const bool glyphMetrics =
        (input.docxMode || input.odtLineGapFactor > 0
         || (inCell && !cellSizedByItsFile(cellTable->cellAt(block.position()).format().toTableCellFormat())))
        && !fixedPitch;
    const QList<BxRubyPlace> rubies = rubyPlacesOf(block);

    // The first sweep follows the authored starts, if there are any. A second sweep gets the
    // starts and widths recorded by the first, so that both have the same lines.
    QList<int> starts = authoredStarts;
    QList<qreal> startWidths;
    QList<int> recordedStarts;
    QList<qreal> recordedWidths;
    QList<QTextLayout::FormatRange> condenseRanges;
    // Each line's start, the width it broke at and the width it spreads to.
    QList<int> spreadStarts;
    QList<qreal> spreadBreaks;
    QList<qreal> spreadWidths;
    qreal height = 0;
    bool bandEnded = false;
    // The first sweep is also the last unless it leads to new spacing ranges. A third is never
    // needed, because the second takes its breaks from the recorded starts.
    for (int sweep = 0; sweep < 2; ++sweep) {
        // The tallest run and the largest size of the paragraph.
        qreal largestSize = 0;
        qreal paragraphTallest = tallestRun(block, input.docxMode, &largestSize);
        // An empty paragraph has no runs to measure, so its height comes from the font of the
        // block itself.
        if (paragraphTallest <= 0)
            paragraphTallest = QFontMetricsF(pointFont(block.charFormat().font())).height();
        // Room granted to the line start rule: a quarter of the largest size but at least 3, so 3
        // at size 12 and 5 at size 20.
        const qreal allowance = qMax(0.25 * largestSize, 3.0);
        const qreal rangeSize = largestRangePointSize(layout);

        height = 0;
        bandEnded = false;
        // In a row of two lines beside an object: the right one is next,
        // on the row of the left one, which advanced by rowAdvance.
        bool rightPart = false;
        qreal rowAdvance = 0;
        int index = 0;
        QList<QTextOption::Tab> drawTabs;
        bool drawTabsChosen = false;
        layout->beginLayout();
        for (;;) {
            // Qt gives even an empty paragraph one line, and adds an empty line after a final line
            // separator.
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            qreal width = input.lineWidth;
            qreal offset = 0;
            // A line that would reach into a drawing object's band from
            // above, or stand in it, goes below it when the text may not
            // stand beside it; a line still above it keeps its width.
            const bool inBand = input.bandTop <= 0 || height + paragraphTallest > input.bandTop;
            if (input.bandSkip && inBand && height < input.bandHeight) {
                height = input.bandHeight;
                bandEnded = true;
            }
            bool splitRow = false;
            if (height < input.bandHeight && !bandEnded && inBand) {
                // With a line width of 400 and 100 taken at the left, the line gets 300 at offset
                // 100. An object in the middle from 150 to 250 splits the row instead: a left line
                // of 150, then a right line of 150 at offset 250.
                width = qMax(input.lineWidth - input.bandLeft - input.bandRight, 1.0);
                offset = input.bandLeft;
                if (input.bandGapTo > input.bandGapFrom) {
                    splitRow = true;
                    width = rightPart ? input.lineWidth - input.bandGapTo : input.bandGapFrom;
                    offset = rightPart ? input.bandGapTo : 0.0;
                }
                // The right line of a row stands where its left one stood.
                if (!rightPart && input.pageBottomCheck && !hasObjects && input.pageHeight > 1) {
                    // A trial break, needed only to learn the line's height; the line is set again
                    // below at its final width.
                    line.setLineWidth(width);
                    const qreal lh = fixedPitch ? lineHeightValue * lineFontScale(block, layout, index)
                                                : line.height();
                    const qreal lineTop = input.top + height;
                    // The small addition keeps a line that starts right at a page's top from being
                    // counted to the page before by rounding.
                    const int page = int(lineTop / input.pageHeight + 1e-9);
                    // A line that would cross the bottom of the page's body takes the full width,
                    // and so do the lines after it. With pages of 1000 and a body of 900, a line
                    // at 890 with a height of 16 ends at 906 and ends the band. A line taller than
                    // the whole body is exempt, as it would cross on any page.
                    if (lh <= input.bodyHeight
                        && lineTop + lh > page * input.pageHeight + input.bodyHeight + 0.01) {
                        bandEnded = true;
                        splitRow = false;
                        width = input.lineWidth;
                        offset = 0;
                    }
                }
            }
            if (index == 0) {
                const qreal indent = format.textIndent();
                // A negative indent moves the first line out to the left and widens it by the same
                // amount. A positive one is dropped when it would leave 10 or less for the text,
                // as are the drop cap, leading object and mark below.
                if (indent < 0 || (indent > 0 && indent < width - 10)) {
                    offset += indent;
                    width -= indent;
                }
            }
            // Only a drop cap of kind 1 narrows the lines beside it, for as many lines as it
            // states; the right line of a split row starts beyond the object and is not moved.
            if (dropCap.present && dropCap.kind == 1 && index < dropCap.lines && !rightPart) {
                const qreal w = dropCap.width + dropCap.gap;
                if (width - 10 > w) {
                    offset += w;
                    width -= w;
                }
            }
            if (index == 0 && leadingObject.width() > 0 && leadingObject.width() < width - 10) {
                offset += leadingObject.width();
                width -= leadingObject.width();
            }
            if ((index == 0 || (input.markEveryLine && !rightPart)) && input.markIndent > 0
                && input.markIndent < width - 10) {
                offset += input.markIndent;
                width -= input.markIndent;
            }
            width = qMax(width, 1.0);
            if (hasTabInfo) {
                // Stops are measured from the line's own start.
                const qreal hanging = !input.hasAuthoredLineStarts && index == 0
                                              && format.textIndent() < 0
                                          ? leftIndent : 0.0;
                // The stops must be in place before the line gets its width, because Qt measures
                // tabs while it breaks the line.
                applyLineTabStops(layout, tabStops, leftIndent + offset, hanging, width,
                                  input.defaultTabStop);
            }
            const int lineStart = line.textStart();

            qreal w = width; // the width the line broke at
            if (index < starts.size()) {
                // Exact authored breaks: the line holds its recorded span.
                const int from = starts.at(index);
                // With starts 0, 18 and 35 in a text of 50, the second line holds 17 characters
                // and the last one runs to the end with 15. An empty span cannot be asked for in
                // columns, so it takes the plain width.
                const int to = index + 1 < starts.size() ? starts.at(index + 1) : int(text.size());
                w = index < startWidths.size() ? startWidths.at(index) : width;
                if (to > from)
                    line.setNumColumns(to - from, w);
                else
                    line.setLineWidth(w);
            } else {
                line.setLineWidth(width);
                w = width;
                if (input.hasAuthoredLineStarts) {
                    // A hundredth per character, with two to spare, so that small rounding in the
                    // advances does not push out the last one: a line of 40 characters gets 0.42.
                    // The condense step below allows for the same slack.
                    w = width + 0.01 * (line.textLength() + 2);
                    line.setLineWidth(w);
                }
                if (keepWord)
                    adjustBreakKeepWord(line, text, w);
                else if (input.hasAuthoredLineStarts)
                    extendUnspacedLine(line, text, w);
                // In this order each rule sees the break the one before it left: whole words or
                // unspaced text first, then condensing, then hanging punctuation. The line start
                // and line end rules follow only when no starts are given, since those fix the
                // breaks.
                if (condense > 0 && sweep == 0)
                    applyCondense(line, text, w, condense, keepWord);
                if (input.hasAuthoredLineStarts && !keepWord)
                    pullHangingWord(line, text, w);
                if (starts.isEmpty()) {
                    applyLineStartRule(line, text, w, allowance);
                    if (inCell)
                        applyNumberRule(line, text, w, largestSize);
                    applyLineEndRule(line, text);
                    if (!fields.isEmpty())
                        protectFormFields(line, fields, w);
                }
            }

            // A line of its own for a picture among text: each line is as
            // tall as what it holds.
            qreal tallest = paragraphTallest;
            if (!pictures.isEmpty())
                keepPictureOnItsOwnLine(line, pictures, w);
            if (!pictures.isEmpty() || picturesAmongWords)
                tallest = line.ascent() + line.descent();

            // `natural` goes by line.height(), which counts leading if the layout includes it;
            // `content` goes by ascent and descent alone. Neither is less than the tallest run.
            const qreal natural = qMax(tallest, line.height());
            const qreal content = qMax(tallest, line.ascent() + line.descent());
            const qreal glyph = glyphMetrics ? lineGlyphHeight(block, line) : 0;
            const qreal fontScale = fixedPitch ? lineFontScale(block, layout, index) : 1.0;
            const qreal pictureHeight = pictureLineHeight(block, line);

            qreal y = height;
            // Puts the baseline at its share of the line without the gap. With a pitch of 24, a
            // gap of 8 and a ratio of 0.85 it lies 13.6 below the line's top, so a line with an
            // ascent of 12 is moved down by 1.6.
            if (fixedPitch)
                y = (lineHeightValue - authoredGap) * baselineRatio * fontScale + height - line.ascent();
            else if (pictureHeight > 0)
                y = (pictureHeight - tallest) * 0.85 - qMax(line.ascent() - tallest, 0.0) + height;
            // The line of an object at its start is as tall as the object:
            // text beside it stands on the object's baseline, its bottom.
            qreal lift = 0;
            // An object 40 high beside text with an ascent of 12 lowers that text by 28; the same
            // 28 is added to the advance below, so the next line clears the object.
            if (index == 0 && !fixedPitch && leadingObject.height() > line.ascent())
                lift = leadingObject.height() - line.ascent();
            y += lift;
            // Readings over the words push the line down by their height;
            // readings under them add theirs below it.
            const BxRubyBand ruby = rubies.isEmpty() ? BxRubyBand() : rubyBandOf(rubies, line);
            y += ruby.above;
            line.setPosition(QPointF(objectLineOffset(block, line, w) + offset, y));

            // The advance is settled in stages, and a later one overrides an earlier: the glyphs'
            // own height, the paragraph's line height, the minimum for large text, a fixed pitch,
            // and last the height of a lone picture.
            qreal advance = glyph > 0 ? (text.isEmpty() || glyph > content ? glyph : content) : natural;
            if (heightType == QTextBlockFormat::FixedHeight && lineHeightValue > 0) {
                // A fixed height smaller than the content gives way to it unless glyph heights
                // were measured: 20 with content of 26 advances by 26, but by 20 when `glyph` is
                // set.
                advance = text.isEmpty() || glyph > 0 || lineHeightValue > content ? lineHeightValue
                                                                                    : content;
                if (inCell && text.isEmpty())
                    advance = qMax(3.0, lineHeightValue);
            } else if (heightType == QTextBlockFormat::ProportionalHeight && lineHeightValue > 0) {
                // Cells scale their lines' own height; body text scales at
                // least the size its ranges state.
                const qreal base = glyph > 0 ? glyph
                                   : inCell  ? natural
                                             : qMax(tallest, rangeSize * 4 / 3);
                const qreal p = lineHeightValue / 100.0 * base;
                if (inCell)
                    advance = glyph > 0 ? p : qMax(p, content);
                else
                    advance = glyph > 0 || p > content ? p : content;
                // A picture group can replace the scaled height; a negative answer means that
                // there is none to apply.
                if (input.docxMode && glyph > 0) {
                    const qreal group = pictureGroupLineHeight(block, advance, lineHeightValue);
                    if (group >= 0)
                        advance = group;
                }
            } else if (heightType == QTextBlockFormat::MinimumHeight && lineHeightValue > 0) {
                advance = qMax(lineHeightValue, glyph > 0 ? glyph : natural);
            }
            // Large text, or text with no size found, gets at least a tenth more than its content:
            // 20 becomes 22. Empty paragraphs, those with objects and lines with measured glyphs
            // are left out.
            if ((largestSize <= 0 || largestSize >= 14) && !text.isEmpty() && !hasObjects && glyph <= 0)
                advance = qMax(advance, 1.1 * content);
            if (fixedPitch)
                advance = lineHeightValue * fontScale;
            if (pictureHeight > 0)
                advance = pictureHeight;
            // Added after the overrides, so that neither a fixed pitch nor a picture's height can
            // swallow the room for an object or for readings.
            advance += lift + ruby.above + ruby.below;
            const bool emptyLastLine = trailingSeparator && line.textStart() >= text.size();

            // Condense bookkeeping: spaces shrink evenly so the line holds
            // what the widening let in.
            if (sweep == 0 && condense > 0) {
                // Every line is recorded, also those that need no shrinking, because the second
                // sweep looks its lines up by index.
                recordedStarts.append(line.textStart());
                int count = 0;
                const qreal spaces = lineSpaceWidth(line, text, &count);
                const qreal overflow =
                    line.naturalTextWidth() - (width + 0.01 * (line.textLength() + 2));
                if (overflow > 0.01 && count > 0) {
                    // The spaces share the overflow evenly, up to the allowed percentage. An
                    // overflow of 6 over 4 spaces, 40 wide in all, at 25 percent stays under the
                    // limit of 10, so each space loses 1.5.
                    const qreal s = qMin(overflow, condense * spaces / 100.0) / count;
                    int last = lineEndOf(line);
                    // Spaces at the line's end are left as they are, since narrowing them would
                    // not move any visible word.
                    while (last > line.textStart() && isLineBreakSpace(text.at(last - 1)))
                        --last;
                    for (int i = line.textStart(); i < last; ++i) {
                        if (text.at(i) != QLatin1Char(' '))
                            continue;
                        QTextLayout::FormatRange range;
                        range.start = i;
                        range.length = 1;
                        // The range's value replaces the word spacing in force, so the spacing
                        // already there is carried over before the cut is taken off.
                        range.format.setFontWordSpacing(wordSpacingAt(layout, block, i) - s);
                        range.format.setProperty(CondenseSpacingProperty, true);
                        condenseRanges.append(range);
                    }
                    recordedWidths.append(qMax(line.naturalTextWidth() - s * count, width) + 0.01);
                } else {
                    recordedWidths.append(qMax(line.naturalTextWidth(), width) + 0.01);
                }
            }

            // Both widths are kept: the second sweep breaks at the first one again, while the
            // spacing is worked out to fill the second.
            if (sweep == 0 && distribute) {
                spreadStarts.append(line.textStart());
                spreadBreaks.append(w);
                spreadWidths.append(width);
            }

            if (splitRow && !rightPart) {
                // The row's right line comes next, on the same row.
                rightPart = true;
                // The left line does not move `height` yet, as the right one has to stand at the
                // same level.
                rowAdvance = emptyLastLine && index > 0 ? 0.0 : advance;
            } else {
                // The row is as tall as the taller of its two lines: 18 on the left and 24 on the
                // right move the next row down by 24.
                if (rightPart)
                    advance = qMax(advance, rowAdvance);
                if (!(emptyLastLine && index > 0 && !rightPart))
                    height += advance;
                rightPart = false;
            }
            if (hasTabInfo && !drawTabsChosen
                && text.mid(lineStart, line.textLength()).contains(QLatin1Char('\t'))) {
                drawTabs = layout->textOption().tabs();
                drawTabsChosen = true;
            }
            ++index;
        }
        // The words ended on the left line of a row.
        if (rightPart)
            height += rowAdvance;
        layout->endLayout();
        if (drawTabsChosen) {
            // Qt measures tabs again when it draws, with the one stop list
            // of the layout: the first line with a tab keeps its own stops.
            QTextOption drawn = layout->textOption();
            drawn.setTabs(drawTabs);
            layout->setTextOption(drawn);
        }
        // Spreading and shrinking are not combined: once any line has shrunk spaces, the second
        // sweep is used for those.
        if (sweep == 0 && distribute && condenseRanges.isEmpty()) {
            QList<QTextLayout::FormatRange> spread;
            const bool betweenWords = distributesBetweenWords(format);
            for (int i = 0; i < layout->lineCount() && i < spreadWidths.size(); ++i)
                spread += distributedLineRanges(block, layout, layout->lineAt(i), spreadWidths.at(i), betweenWords);
            if (!spread.isEmpty()) {
                // Second sweep: the same lines, spread.
                QList<QTextLayout::FormatRange> ranges = layout->formats();
                ranges.append(spread);
                layout->setFormats(ranges);
                // With the starts pinned, the added spacing cannot push a word on to the next
                // line.
                starts = spreadStarts;
                startWidths = spreadBreaks;
                continue;
            }
        }
        if (sweep > 0 || condenseRanges.isEmpty())
            break;
        // Second sweep: the narrowed spaces, at the starts the first found.
        QList<QTextLayout::FormatRange> ranges = layout->formats();
        ranges.append(condenseRanges);
        layout->setFormats(ranges);
        starts = recordedStarts;
        startWidths = recordedWidths;
    }
    // The painter draws the letter at its full size, so a short paragraph must still be tall
    // enough for it: an ascent of 48 and a gap of 4 make at least 52.
    if (dropCap.present)
        height = qMax(height, QFontMetricsF(dropCap.font).ascent() + dropCap.gap);
    if (height <= 0)
        height = layout->boundingRect().height();
    return height + imageHolderGap(block);
}

} // namespace brixo::Doc
