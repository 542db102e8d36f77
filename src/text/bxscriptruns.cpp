/*
 * Builds the extra format ranges that a QTextLayout lays over a block's own character formats:
 * script families, automatic spacing, space widths, bold, hidden text and page fields. The
 * functions that return ranges walk the block's fragments and compute them. The matching apply
 * functions swap them into the layout, each group known by its own marker property, so a group can
 * be refreshed without touching the rest. Later ranges win where two set the same property, so the
 * order of the apply calls matters. Widths are measured with throwaway layouts on the point
 * device, in the same units as the page. The rest reads authored tabs, line starts and line
 * metrics from block formats and finished lines.
 */
#include "text/bxscriptruns_p.h"

#include "text/bxcellfit_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxtextlayouter_p.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxpageplaceholder.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextOption>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Fonts have a few hundred variants at most; a cap keeps a hostile document
// from growing the cache without bound.
constexpr int MaxCachedSpaceAdvances = 4096;
// Authored condense percentages above this squeeze words into each other.
constexpr int MaxCondensePercent = 75;

// The marker property changes nothing in the drawing; it is the tag by which a later pass finds
// its own ranges again and removes them.
QTextLayout::FormatRange markedRange(int start, int length, int marker)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setProperty(marker, true);
    return range;
}

// Drops the ranges carrying the marker and appends the new ones, keeping ranges from other sources
// in their order. The new ranges land at the end of the list, so they override earlier ones that
// set the same property.
void replaceMarkedRanges(QTextLayout *layout, int marker,
                         const QList<QTextLayout::FormatRange> &added)
{
    QList<QTextLayout::FormatRange> ranges = layout->formats();
    const qsizetype before = ranges.size();
    ranges.removeIf([marker](const QTextLayout::FormatRange &r) {
        return r.format.hasProperty(marker);
    });
    // Nothing was removed and nothing is to be added, so the layout's formats are left alone.
    if (ranges.size() == before && added.isEmpty())
        return;
    ranges.append(added);
    layout->setFormats(ranges);
}

// Wider than autoSpaceClass: CJK punctuation, kana, compatibility ideographs and the fullwidth and
// halfwidth forms count too. The test sees one UTF-16 unit, so characters written as surrogate
// pairs are not wide here.
bool isWideEastAsian(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3000 && u <= 0x30FF)
           || (u >= 0x3130 && u <= 0x318F) || (u >= 0x4E00 && u <= 0x9FFF)
           || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF)
           || (u >= 0xFF00 && u <= 0xFFEF);
}

// The font's size in layout units. A font set in pixels has no point size and the reverse, so the
// pixel size is tried first; a point size needs no conversion because one unit is one point. 0
// means neither is known.
qreal fontPixelSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 0;
}

// Calls visit(fragment, format) for every text fragment of the block;
// pictures carry no glyphs whose spacing or family could be adjusted.
template <typename Visit>
void forEachTextFragment(const QTextBlock &block, Visit visit)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat())
            continue;
        visit(fragment, cf);
    }
}

} // namespace

// Measured once per process by laying out a tab with a left stop at 100 and reading where the next
// letter lands. If it lands at 125, the factor is 100 / 125 = 0.8, and a stop meant for 50 has to
// be passed as 40.
qreal tabPositionScale()
{
    static const qreal scale = [] {
        QTextLayout probe(QStringLiteral("\tX"), QFont(), pointPaintDevice());
        QTextOption option;
        option.setTabs({QTextOption::Tab(100, QTextOption::LeftTab)});
        probe.setTextOption(option);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(1000);
        probe.endLayout();
        const qreal x = line.cursorToX(1);
        // A letter that hardly moved says the stop had no effect, and dividing by that position
        // would give a huge or infinite factor.
        return x > 1 ? 100.0 / x : 1.0;
    }();
    return scale;
}

// The Hangul and Han test comes first. Fullwidth Latin letters and fullwidth digits fall to class
// 0, so no automatic spacing is added beside them.
int autoSpaceClass(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x3131 && u <= 0x318E) || (u >= 0x4E00 && u <= 0x9FFF))
        return 1;
    if (u >= '0' && u <= '9')
        return 2;
    if (c.script() == QChar::Script_Latin && !(u >= 0xFF00 && u <= 0xFFEF) && c.isLetter())
        return 3;
    return 0;
}

// Widens the left character of each Hangul/Latin or Hangul/digit pair by a quarter of a Hangul
// syllable, through letter spacing on a range of that one character. With a syllable 10 wide and 1
// of spacing on the run, the left character gets 2.5 + 1 = 3.5.
QList<QTextLayout::FormatRange> autoSpaceRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    const QTextBlockFormat format = block.blockFormat();
    const bool english = format.boolProperty(P::BxParaAutoSpaceEng);
    const bool digits = format.boolProperty(P::BxParaAutoSpaceNum);
    if (!english && !digits)
        return ranges;
    const QString text = block.text();
    forEachTextFragment(block, [&](const QTextFragment &fragment, const QTextCharFormat &cf) {
        qreal s = 0;
        if (cf.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
            s = cf.fontLetterSpacing();
        } else {
            // A range can hold only one kind of letter spacing, and the gap is absolute. Runs with
            // a real percentage are left out, since the gap would replace their percentage; 0 and
            // 100 both count as no spacing.
            const qreal percent = cf.fontLetterSpacing();
            if (percent != 0 && percent != 100)
                return;
        }
        // The syllable is measured without word or letter spacing, so the gap depends on the face
        // and size alone; the run's own spacing comes back in as s.
        QFont font = pointFont(cf.font());
        font.setWordSpacing(0);
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
        const qreal c = 0.25 * hangulAdvance(font).first;
        if (c <= 0)
            return;
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        // The right neighbour is read from the block's text, not the fragment's, so a pair split
        // between two fragments is still found. The format of the left character's fragment
        // decides the width.
        for (int i = start; i < end && i + 1 < text.size(); ++i) {
            const int a = autoSpaceClass(text.at(i));
            const int b = autoSpaceClass(text.at(i + 1));
            // Exactly one side must be Hangul or Han. A Latin letter beside a digit gets nothing,
            // and neither do two syllables.
            if (a == b || (a != 1 && b != 1))
                continue;
            const int other = a == 1 ? b : a;
            if ((other == 3 && english) || (other == 2 && digits)) {
                QTextLayout::FormatRange range = markedRange(i, 1, WordScriptRangeProperty);
                range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                range.format.setFontLetterSpacing(c + s);
                ranges.append(range);
            }
        }
    });
    return ranges;
}

// Splits each fragment into stretches of printable ASCII and of other-script characters and puts
// the matching family list on each. With only Latin families set, "ab\tc" gives ranges for 0 to 2
// and 3 to 4, as the tab belongs to neither class.
QList<QTextLayout::FormatRange> scriptFamilyRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    const QString text = block.text();
    forEachTextFragment(block, [&](const QTextFragment &fragment, const QTextCharFormat &cf) {
        const QStringList latin = cf.property(P::BxLatinFamilies).toStringList();
        const QStringList other = cf.property(P::BxOtherFamilies).toStringList();
        if (latin.isEmpty() && other.isEmpty())
            return;
        const int start = fragment.position() - block.position();
        const int end = qMin(start + fragment.length(), int(text.size()));
        int runStart = -1;
        int runClass = 0;
        // Ends the open stretch before the given position and resets the state, so that calling it
        // with no stretch open does no harm.
        auto close = [&](int at) {
            if (runStart >= 0 && at > runStart) {
                QTextLayout::FormatRange range =
                    markedRange(runStart, at - runStart, WordScriptRangeProperty);
                range.format.setProperty(QTextFormat::FontFamilies,
                                         QVariant::fromValue(runClass == 1 ? latin : other));
                ranges.append(range);
            }
            runStart = -1;
            runClass = 0;
        };
        for (int i = start; i < end; ++i) {
            const QChar c = text.at(i);
            int cls = 0;
            if (!latin.isEmpty() && c.unicode() >= 0x20 && c.unicode() <= 0x7E)
                cls = 1;
            else if (!other.isEmpty() && isOtherScriptChar(c))
                cls = 2;
            if (cls != runClass)
                close(i);
            if (cls != 0 && runStart < 0) {
                runStart = i;
                runClass = cls;
            }
        }
        // A stretch must not run past its fragment, because the next fragment may name other
        // families.
        close(end);
    });
    // The spacing ranges carry the same marker as the family ranges, so one replace call refreshes
    // both together.
    ranges.append(autoSpaceRuns(block));
    return ranges;
}

void applyScriptFamilyRuns(QTextLayout *layout, const QTextBlock &block)
{
    replaceMarkedRanges(layout, WordScriptRangeProperty, scriptFamilyRuns(block));
}

// The returned reference points into the cache or at the shared overflow entry. A later call may
// rehash the one or overwrite the other, so copy the values before asking for another font.
const BxSpaceAdvance &spaceAdvance(const QFont &font)
{
    static QHash<QString, BxSpaceAdvance> cache;
    static BxSpaceAdvance overflow;
    // Letter spacing and its type are part of the key because the stored advance includes the
    // font's letter spacing. Word spacing is cleared before measuring and does not affect the
    // result.
    const QString key = font.key() + QLatin1Char('|') + QString::number(font.letterSpacing())
                        + QLatin1Char('|') + QString::number(int(font.letterSpacingType()));
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont plain = font;
    plain.setWordSpacing(0);
    plain.setLetterSpacing(QFont::PercentageSpacing, 100);
    QTextLayout probe(QStringLiteral(" "), plain, pointPaintDevice());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(1000000);
    probe.endLayout();
    BxSpaceAdvance entry;
    // The line's advance is read rather than its natural width, because Qt leaves trailing spaces
    // out of the natural width and this line is nothing but a space.
    entry.advance = line.horizontalAdvance() + letterSpacingShare(font, line.horizontalAdvance());
    const QStringList families = font.families();
    // Only the first family counts. If it is not installed, the width measured is that of a
    // substitute face, and the callers then leave the run's spaces alone.
    entry.familyAvailable =
        QFontDatabase::hasFamily(families.isEmpty() ? font.family() : families.first());
    if (cache.size() >= MaxCachedSpaceAdvances) {
        // Once the cache is full, new fonts are measured on each call and kept only until the next
        // such call.
        overflow = entry;
        return overflow;
    }
    return *cache.insert(key, entry);
}

// Sets word spacing so that a space comes out at half an em, scaled by the font's stretch and
// letter spacing. For a 10 point font the target is 5; if the face's space is 3 wide, the
// difference of 2 is added to the run's own word spacing.
QList<QTextLayout::FormatRange> authoredSpaceWidthRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    const QString text = block.text();
    forEachTextFragment(block, [&](const QTextFragment &fragment, const QTextCharFormat &cf) {
        if (!fragment.text().contains(QLatin1Char(' ')))
            return;
        const QFont font = cf.font();
        const BxSpaceAdvance &space = spaceAdvance(pointFont(font));
        if (!space.familyAvailable)
            return;
        // One layout unit is one point, so the em in layout units is the
        // point size.
        const qreal pixels = fontPixelSize(font);
        const qreal stretch = font.stretch() > 0 ? font.stretch() / 100.0 : 1.0;
        qreal half = 0.5 * pixels * stretch;
        // Absolute spacing adds to the target and a percentage scales it, matching the measured
        // advance, which also includes letter spacing. With 10 points and 120 %, the target is 6.
        if (font.letterSpacingType() == QFont::AbsoluteSpacing)
            half += font.letterSpacing();
        else if (font.letterSpacing() > 0)
            half *= font.letterSpacing() / 100.0;
        const qreal difference = half - space.advance;
        if (std::abs(difference) < 0.01)
            return;
        // The range's word spacing replaces the fragment's, so the fragment's own value has to be
        // carried into the sum.
        const qreal own = cf.doubleProperty(QTextFormat::FontWordSpacing);
        const int start = fragment.position() - block.position();
        const int end = qMin(start + fragment.length(), int(text.size()));
        for (int i = start; i < end;) {
            if (text.at(i) != QLatin1Char(' ')) {
                ++i;
                continue;
            }
            int j = i;
            while (j < end && text.at(j) == QLatin1Char(' '))
                ++j;
            QTextLayout::FormatRange range = markedRange(i, j - i, SpaceWidthAdjustProperty);
            range.format.setFontWordSpacing(own + difference);
            ranges.append(range);
            i = j;
        }
    });
    return ranges;
}

// Applies only when the block belongs to a BxExtendedDocument with the balance flag set; for
// another kind of document the cast gives null and no ranges result.
QList<QTextLayout::FormatRange> balancedSpaceWidthRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    const auto *xdoc = qobject_cast<const BxExtendedDocument *>(block.document());
    if (!xdoc || !xdoc->balanceSingleByteDoubleByteWidth)
        return ranges;
    const QString text = block.text();
    forEachTextFragment(block, [&](const QTextFragment &fragment, const QTextCharFormat &cf) {
        if (!fragment.text().contains(QLatin1Char(' ')))
            return;
        const QPair<qreal, qreal> hangul = hangulAdvance(pointFont(cf.font()));
        if (hangul.first <= 0)
            return;
        QFont f = pointFont(cf.font());
        // Spaces are ASCII, so scriptFamilyRuns sets them in the Latin families when the run names
        // some. The space must be measured in that face, not in the run's main font.
        const QStringList latin = cf.property(P::BxLatinFamilies).toStringList();
        if (!latin.isEmpty())
            f.setFamilies(latin);
        const BxSpaceAdvance &space = spaceAdvance(f);
        if (!space.familyAvailable)
            return;
        // Half a syllable, and as much again as the spacing adds to every
        // character; the space's own spacing is in its advance.
        const qreal c = hangul.second + 0.5 * hangul.first - space.advance;
        if (std::abs(c) < 0.01)
            return;
        const qreal own = cf.doubleProperty(QTextFormat::FontWordSpacing);
        const int start = fragment.position() - block.position();
        const int end = qMin(start + fragment.length(), int(text.size()));
        for (int p = start; p < end; ++p) {
            if (text.at(p) != QLatin1Char(' '))
                continue;
            // Each space is judged by its direct neighbours, which may lie in other fragments. Of
            // three spaces between two syllables, the outer two are corrected and the middle one
            // is not.
            if ((p > 0 && isWideEastAsian(text.at(p - 1)))
                || (p + 1 < text.size() && isWideEastAsian(text.at(p + 1)))) {
                QTextLayout::FormatRange range = markedRange(p, 1, SpaceWidthAdjustProperty);
                range.format.setFontWordSpacing(own + c);
                ranges.append(range);
            }
        }
    });
    return ranges;
}

// Both kinds share one marker, so a change of mode replaces the ranges of the other mode and the
// two corrections never add up.
void applySpaceWidthRuns(QTextLayout *layout, const QTextBlock &block, bool authored)
{
    replaceMarkedRanges(layout, SpaceWidthAdjustProperty,
                        authored ? authoredSpaceWidthRuns(block) : balancedSpaceWidthRuns(block));
}

// Covers only visible text in fonts with a wider bold face, made up of CJK or Latin text. Other
// bold runs get no range and are drawn by Qt as usual.
QList<QTextLayout::FormatRange> boldWidthRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat() || isHiddenText(cf) || !hasWiderBoldFace(cf.font())
            || !isCjkOrLatinText(fragment.text()))
            continue;
        QTextLayout::FormatRange range =
            markedRange(fragment.position() - block.position(), fragment.length(), GlyphRepaintProperty);
        range.format.setFontWeight(QFont::Normal);
        range.format.setForeground(QBrush(Qt::transparent));
        // The transparent foreground would take the underline with it, so the underline gets a
        // colour of its own: the format's underline colour, else its text colour, else black.
        if (cf.fontUnderline() || cf.underlineStyle() != QTextCharFormat::NoUnderline) {
            // Qt draws the underline in the text colour unless told otherwise.
            QColor line = cf.underlineColor();
            if (!line.isValid())
                line = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color()
                                                             : QColor(Qt::black);
            range.format.setUnderlineColor(line);
        }
        ranges.append(range);
    }
    return ranges;
}

void applyBoldWidthRuns(QTextLayout *layout, const QTextBlock &block)
{
    replaceMarkedRanges(layout, GlyphRepaintProperty, boldWidthRuns(block));
}

// An image format is never hidden text, even when it carries the property.
bool isHiddenText(const QTextCharFormat &format)
{
    return format.boolProperty(P::BxCharHidden) && !format.isImageFormat();
}

QList<QTextLayout::FormatRange> hiddenTextRuns(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0 || !isHiddenText(fragment.charFormat()))
            continue;
        QTextLayout::FormatRange range =
            markedRange(fragment.position() - block.position(), fragment.length(), HiddenTextRangeProperty);
        // Everything the fragment might still draw or reserve has to be overridden one by one,
        // since the range is merged over the fragment's format. A property left out here, such as
        // its background or strike-out, would show on the page.
        range.format.setFontPointSize(0.5);
        // 1 % of each glyph's advance is left (0 would leave the spacing
        // as it is): sixty letters take under a point.
        range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
        range.format.setFontLetterSpacing(1);
        range.format.setFontWordSpacing(0);
        range.format.setForeground(QBrush(Qt::transparent));
        range.format.setBackground(QBrush(Qt::NoBrush));
        range.format.setFontUnderline(false);
        range.format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        range.format.setFontStrikeOut(false);
        range.format.setFontOverline(false);
        ranges.append(range);
    }
    return ranges;
}

void applyHiddenTextRuns(QTextLayout *layout, const QTextBlock &block)
{
    replaceMarkedRanges(layout, HiddenTextRangeProperty, hiddenTextRuns(block));
}

namespace {

// The advance of `text` in `font` on the layout's device.
qreal textAdvance(const QString &text, const QFont &font)
{
    QTextLayout probe(text, font, pointPaintDevice());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(1000000);
    probe.endLayout();
    return line.naturalTextWidth();
}

} // namespace

// Positions outside the fragments, such as in an empty block or at its end, fall back to the
// block's character format.
QTextCharFormat laidOutFormatAt(const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges,
                                int position, QTextCharFormat *own)
{
    QTextCharFormat format = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (position >= start && position < start + fragment.length()) {
            format = fragment.charFormat();
            break;
        }
    }
    // Copied before the ranges are merged, so the caller can compare the fragment's authored
    // format with the one the layout shapes.
    if (own)
        *own = format;
    for (const QTextLayout::FormatRange &range : ranges) {
        if (position >= range.start && position < range.start + range.length)
            format.merge(range.format);
    }
    return format;
}

// The placeholder's letters are squeezed or stretched by one percentage until they fill the width
// of the shown number. If "{page}" is 30 wide and the number "12" takes 12, the spacing is 100 *
// 12 / 30 = 40 %.
QList<QTextLayout::FormatRange> pageFieldRuns(const QTextBlock &block,
                                              const QList<QTextLayout::FormatRange> &laidOutRanges,
                                              const QString &pageText, const QString &pagesText)
{
    QList<QTextLayout::FormatRange> ranges;
    if (pageText.isEmpty() && pagesText.isEmpty())
        return ranges;
    const QString text = block.text();
    const QFont base = block.document() ? block.document()->defaultFont() : QFont();
    for (BxPagePlaceholder field = nextPagePlaceholder(text, 0); field.at >= 0;
         field = nextPagePlaceholder(text, field.at + field.length)) {
        const QString &shown = field.pageCount ? pagesText : pageText;
        // Only one of the two texts may be known; placeholders of the other kind then keep their
        // normal layout while the loop goes on to the next.
        if (shown.isEmpty())
            continue;
        QTextCharFormat own;
        const QTextCharFormat laidOut = laidOutFormatAt(block, laidOutRanges, int(field.at), &own);
        // Hidden text has its own nearly zero-width ranges; a page field range added after them
        // would give the placeholder its room back.
        if (isHiddenText(own))
            continue;
        // The placeholder is measured in the format the layout shapes it with, the number in the
        // run's own format. Letter spacing is cleared for the placeholder because the percentage
        // set below replaces it and acts on the bare advances.
        QFont plain = laidOut.font().resolve(base);
        plain.setLetterSpacing(QFont::PercentageSpacing, 100);
        const qreal natural = textAdvance(text.mid(field.at, field.length), plain);
        const QFont shownFont = own.font().resolve(base);
        // The number takes its run's letter spacing after each character,
        // as the run's letters do; on the layout's device Qt leaves an
        // absolute one out of the measure.
        qreal wanted = textAdvance(shown, shownFont);
        if (shownFont.letterSpacingType() == QFont::AbsoluteSpacing)
            wanted += shown.size() * shownFont.letterSpacing();
        if (natural <= 0 || wanted <= 0)
            continue;
        // Spacing as a share of each letter's advance: on the layout's
        // device of 72 dots per inch, Qt scales an absolute spacing to none.
        QTextLayout::FormatRange range = markedRange(int(field.at), int(field.length), PageFieldRangeProperty);
        range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
        // The lower bound keeps the percentage above 0, which would count as no spacing set and
        // leave the placeholder at full width.
        range.format.setFontLetterSpacing(qMax<qreal>(100 * wanted / natural, 0.01));
        range.format.setForeground(QBrush(Qt::transparent));
        ranges.append(range);
    }
    return ranges;
}

void applyPageFieldRuns(QTextLayout *layout, const QTextBlock &block, const QString &pageText,
                        const QString &pagesText)
{
    // The old page field ranges go before the new ones are measured, and the remaining ranges are
    // passed on as the placeholder's surroundings. Call this after the ranges that change families
    // or sizes are in place, or the percentages will be based on the wrong widths.
    QList<QTextLayout::FormatRange> ranges = layout->formats();
    const qsizetype before = ranges.size();
    ranges.removeIf([](const QTextLayout::FormatRange &r) { return r.format.hasProperty(PageFieldRangeProperty); });
    const QList<QTextLayout::FormatRange> fields = pageFieldRuns(block, ranges, pageText, pagesText);
    if (ranges.size() == before && fields.isEmpty())
        return;
    ranges.append(fields);
    layout->setFormats(ranges);
}

QList<QPair<int, int>> pageFieldRanges(const QTextLayout *layout)
{
    QList<QPair<int, int>> fields;
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (range.format.boolProperty(PageFieldRangeProperty))
            fields.append({range.start, range.length});
    }
    return fields;
}

// Expects the self-drawn runs in ascending order without overlap, since the cut position only
// moves forward. A selection from 2 to 10 over a run at 4 of length 3 becomes 2 to 4, 4 to 7 with
// transparent text, and 7 to 10.
QList<QTextLayout::FormatRange> splitSelectionForSelfDrawnRuns(
    const QList<QTextLayout::FormatRange> &selections, const QList<QPair<int, int>> &selfDrawn,
    QList<BxHiddenSelectionColour> *hiddenColours)
{
    if (selfDrawn.isEmpty())
        return selections;
    QList<QTextLayout::FormatRange> result;
    for (const QTextLayout::FormatRange &range : selections) {
        const QBrush fg = range.format.foreground();
        // A selection without a text colour of its own has no colour to hide or to hand over, so
        // it passes through whole.
        if (!range.format.hasProperty(QTextFormat::ForegroundBrush) || fg.style() == Qt::NoBrush) {
            result.append(range);
            continue;
        }
        int b = range.start;
        const int e = range.start + range.length;
        for (const QPair<int, int> &run : selfDrawn) {
            const int lo = qMax(b, run.first);
            const int hi = qMin(e, run.first + run.second);
            if (lo >= hi)
                continue;
            if (b < lo) {
                QTextLayout::FormatRange before = range;
                before.start = b;
                before.length = lo - b;
                result.append(before);
            }
            QTextLayout::FormatRange hidden = range;
            hidden.start = lo;
            hidden.length = hi - lo;
            hidden.format.setForeground(QBrush(Qt::transparent));
            result.append(hidden);
            // Colours are appended, not replaced, so the caller starts with an empty list to get
            // those of this call alone.
            if (hiddenColours)
                hiddenColours->append({lo, hi - lo, fg.color()});
            b = hi;
        }
        if (b < e) {
            QTextLayout::FormatRange rest = range;
            rest.start = b;
            rest.length = e - b;
            result.append(rest);
        }
    }
    return result;
}

// Lays the text out once on a very wide line with default tab stops, then works out where each tab
// has to end. The layout is left holding that probe line, so the caller must lay it out again
// afterwards.
void applyAuthoredTabWidths(QTextLayout *layout, const QString &text,
                            const QTextBlockFormat &format, QTextOption &option, qreal width)
{
    // Stops from an earlier paragraph or pass would distort the probe, so they are cleared and the
    // cleared option is set first.
    option.setTabs({});
    layout->setTextOption(option);
    const QVariantList widths = format.property(P::BxAuthoredTabWidths).toList();
    if (widths.isEmpty() || text.count(QLatin1Char('\t')) != widths.size())
        return;
    const QVariantList types = format.property(P::BxAuthoredTabTypes).toList();
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (!line.isValid()) {
        layout->endLayout();
        return;
    }
    line.setLineWidth(1000000);
    layout->endLayout();
    const qreal scale = tabPositionScale();
    QList<QTextOption::Tab> tabs;
    qreal k = 0;
    int j = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\t'))
            continue;
        const qreal x1 = line.cursorToX(i);
        const qreal x2 = line.cursorToX(i + 1);
        const qreal w = widths.at(j).toDouble();
        // One negative width makes the whole set unusable; the stops gathered so far are dropped
        // and the paragraph gets the default ones.
        if (w < 0) {
            tabs.clear();
            break;
        }
        // x1 is where the tab starts in the probe, and k is how much wider the earlier tabs were
        // there than authored. If the first tab runs from 10 to 80 but should be 30 wide, its stop
        // is 40 and k becomes 40; a second tab at 90 then gets 90 - 40 + 30 = 80.
        qreal position = x1 - k + w;
        if (types.value(j).toInt() == 2) {
            int e = i + 1;
            while (e < text.size() && text.at(e) != QLatin1Char('\t') && text.at(e) != QChar::LineSeparator)
                ++e;
            // A right stop marks the end of the text after the tab, so the width of that text, up
            // to the next tab or line break, is added. The stop is held within the paragraph's
            // width less its first-line indent.
            position = qMin(position + (line.cursorToX(e) - x2), width - format.textIndent());
            tabs.append(QTextOption::Tab(position * scale, QTextOption::RightTab));
        } else {
            tabs.append(QTextOption::Tab(position * scale, QTextOption::LeftTab));
        }
        k += x2 - x1 - w;
        ++j;
    }
    option.setTabs(tabs);
    layout->setTextOption(option);
}

// Fragments split where formats change, so a field with mixed formatting arrives in pieces. A
// piece from 7 to 9 after a range from 3 to 7 extends it to 3 to 9.
QList<QPair<int, int>> formFieldRanges(const QTextBlock &block)
{
    QList<QPair<int, int>> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.charFormat().intProperty(P::BxFormFieldKind) != 2)
            continue;
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (!ranges.isEmpty() && ranges.last().second == start)
            ranges.last().second = end;
        else
            ranges.append({start, end});
    }
    return ranges;
}

// A missing entry, text that is not a number and negative values all give 0; 90 gives 75.
int condensePercent(const QTextBlockFormat &format)
{
    const QHash<QString, QString> items = keptAttributeMap(format.stringProperty(P::BxParaShapeRaw));
    const auto condense = items.constFind(QStringLiteral("condense"));
    if (condense == items.constEnd())
        return 0;
    const int n = condense->toInt();
    return n <= 0 ? 0 : qMin(n, MaxCondensePercent);
}

bool keepsNonLatinWords(const QTextBlockFormat &format, bool docxMode, const QString &text)
{
    if (docxMode) {
        // The property must be present and 0; a paragraph that does not state it is treated as
        // breaking freely. Even then, only text containing Hangul qualifies.
        if (!format.hasProperty(P::BxWordWrap) || format.intProperty(P::BxWordWrap) != 0)
            return false;
        for (QChar c : text) {
            if (c.script() == QChar::Script_Hangul)
                return true;
        }
        return false;
    }
    return keptAttributeMap(format.stringProperty(P::BxParaShapeRaw)).value(QStringLiteral("breakNonLatinWord"))
           == QLatin1String("KEEP_WORD");
}

// Accepts a list only as a whole: at least two starts, the first 0, none smaller than the one
// before or past the text's end. For a text of 30 characters, 0, 12, 25 is accepted and 0, 25, 12
// gives an empty list. Equal neighbours are allowed.
QList<int> validAuthoredLineStarts(const QTextBlockFormat &format, int textLength)
{
    QList<int> starts;
    const QVariantList list = format.property(P::HwpxAuthoredLineStarts).toList();
    if (list.size() < 2)
        return {};
    // Starts recorded for another text (the paragraph was edited since it
    // was read) would break the new text at random places.
    if (format.hasProperty(P::HwpxAuthoredTextLength)
        && format.intProperty(P::HwpxAuthoredTextLength) >= 0
        && format.intProperty(P::HwpxAuthoredTextLength) != textLength)
        return {};
    int previous = 0;
    for (const QVariant &v : list) {
        bool ok = false;
        const int s = v.toInt(&ok);
        if (!ok || s < 0 || s > textLength || s < previous || (starts.isEmpty() && s != 0))
            return {};
        starts.append(s);
        previous = s;
    }
    return starts;
}

bool authoredLineBreaksEnabled()
{
    // Only the variable's presence counts, so setting it to 0 turns the feature on as well.
    static const bool enabled = qEnvironmentVariableIsSet("BX_AUTHORED_LINESEG");
    return enabled;
}

// True when the authored pitch can be kept without the text outgrowing it. That needs a positive
// pitch, a fixed line height larger than the gap, no inline objects and no font larger than the
// room left for text.
bool usesAuthoredFixedPitch(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const qreal lineHeight = format.lineHeight();
    const qreal gap = format.doubleProperty(P::BxAuthoredLineGap);
    if (format.doubleProperty(P::BxAuthoredLinePitch) <= 0
        || format.lineHeightType() != QTextBlockFormat::FixedHeight || gap >= lineHeight
        || block.text().contains(QChar::ObjectReplacementCharacter))
        return false;
    // With a line height of 20 and a gap of 6 the room is 14, so a 14.5 font still passes through
    // the tolerance of 0.75 and a 15 font does not. Taller authored line heights raise the limit.
    qreal limit = lineHeight - gap;
    for (const QVariant &v : format.property(P::HwpxAuthoredLineHeights).toList())
        limit = qMax(limit, v.toDouble());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fontPixelSize(fragment.charFormat().font()) > limit + 0.75)
            return false;
    }
    return true;
}

qreal typeSize(const QTextCharFormat &format)
{
    // fontPointSize is 0 when the format does not state one; the font is asked only then.
    const qreal stated = format.fontPointSize();
    if (stated > 0)
        return stated;
    return fontPixelSize(format.font());
}

// The largest type on this line divided by the largest on the first line, for blocks in spacing
// mode 4. With 10 on the first line and 16 here, the factor is 1.6. The layout must already have
// its lines; otherwise, or for an index out of range, the result is 1.
qreal lineFontScale(const QTextBlock &block, const QTextLayout *layout, int lineIndex)
{
    if (!layout || block.blockFormat().intProperty(P::HwpxLineSpacingMode) != 4
        || lineIndex < 0 || lineIndex >= layout->lineCount())
        return 1.0;
    auto largest = [&](int index) {
        const QTextLine line = layout->lineAt(index);
        const int a = line.textStart();
        const int b = a + line.textLength();
        qreal size = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int s = fragment.position() - block.position();
            if (!fragment.isValid() || s + fragment.length() <= a || s >= b)
                continue;
            size = qMax(size, typeSize(fragment.charFormat()));
        }
        // The block's own character format counts on the last line, which also gives an empty
        // paragraph a size.
        if (index == layout->lineCount() - 1)
            size = qMax(size, typeSize(block.charFormat()));
        return size;
    };
    const qreal first = largest(0);
    const qreal here = largest(lineIndex);
    if (first <= 0 || here <= 0 || std::abs(first - here) < 0.01)
        return 1.0;
    return here / first;
}

// Trailing white space is trimmed first and only plain spaces are summed, so "a b  " counts one
// space. The widths come from caret positions in the laid-out line, so they include word spacing
// already applied. The count pointer may be null.
qreal lineSpaceWidth(const QTextLine &line, const QString &text, int *count)
{
    int end = qMin(line.textStart() + line.textLength(), int(text.size()));
    while (end > line.textStart() && text.at(end - 1).isSpace())
        --end;
    qreal sum = 0;
    int n = 0;
    for (int i = line.textStart(); i < end; ++i) {
        if (text.at(i) != QLatin1Char(' '))
            continue;
        sum += line.cursorToX(i + 1) - line.cursorToX(i);
        ++n;
    }
    if (count)
        *count = n;
    return sum;
}

} // namespace brixo::Doc
