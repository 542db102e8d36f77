/*
 * Makes the text of a table cell paragraph fit its line by adding format ranges to the paragraph's
 * layout, while the document itself stays unchanged. Squeeze paragraphs get a tighter letter
 * spacing worked out from measured widths; other paragraphs holding only numbers get a smaller
 * font. The added range carries a marker property, by which a later pass finds its own earlier
 * result, keeps it if it still holds, or replaces or removes it. The return value tells whether
 * the layout's formats were changed.
 */
#include "text/bxcellfit_p.h"

#include "text/bxextendeddocument.h"
#include "text/bxletterspacing_p.h"
#include "text/bxtextlayouter_p.h"
#include "doc/bxkeptattributes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTableCellFormat>

#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Factors of the numeric-cell rule: text up to this much too wide shrinks,
// never below the floor.
constexpr qreal NumericFitMaxOverflow = 1.6;
constexpr qreal NumericFitMinFactor = 0.78;
// Points the squeeze spacing of each character is rounded down by: one step
// of Qt's fixed-point advances.
constexpr qreal SqueezeRoundingDown = 1.0 / 64;

// Needs at least one ASCII digit, and nothing but digits and the listed signs: "12 (3%)" passes, a
// lone "-" does not. Full-width digits fail, as they reach the default case.
bool isNumericCellText(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return false;
    bool digit = false;
    for (const QChar ch : trimmed) {
        if (ch.isDigit() && ch.unicode() < 0x80) {
            digit = true;
            continue;
        }
        switch (ch.unicode()) {
        case u' ': case u'%': case u'(': case u')': case u',': case u'-': case u'.': case u'~':
        case u'/': case u':': // dates and times, as approval cells hold them
        case 0x2013: case 0x2014: case 0x2212: case 0xFF05: case 0xFF08: case 0xFF09:
        case 0x25B2: case 0x25B3: case 0x25BC: case 0x25BD:
            continue;
        default:
            return false;
        }
    }
    return digit;
}

// The pointer stored in found points into ranges, so that list must outlive its use. The caller
// sets it to null first; with several marked ranges, the first one is reported and all are left
// out of the result.
QList<QTextLayout::FormatRange> withoutMarker(const QList<QTextLayout::FormatRange> &ranges,
                                              int marker, const QTextLayout::FormatRange **found)
{
    QList<QTextLayout::FormatRange> others;
    for (const QTextLayout::FormatRange &range : ranges) {
        if (range.format.boolProperty(marker)) {
            if (found && !*found)
                *found = &range;
            continue;
        }
        others.append(range);
    }
    return others;
}

QFont scaledFont(QFont font, qreal factor)
{
    // A font sized in points reports a pixel size of -1. Whole pixels are rounded down, 13 at 0.78
    // giving 10, and kept at 1 or more because Qt rejects a pixel size of 0.
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(int(font.pixelSize() * factor), 1));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace

// Either source is enough: the cell's own line wrap property, or the lineWrap attribute kept with
// the paragraph's format.
bool isSqueezeParagraph(const QTextBlock &block, const QTextTableCellFormat &cellFormat)
{
    if (cellFormat.stringProperty(P::BxCellLineWrap) == QLatin1String("SQUEEZE"))
        return true;
    return keptAttributeMap(block.blockFormat().stringProperty(P::BxParaShapeRaw)).value(QStringLiteral("lineWrap"))
           == QLatin1String("SQUEEZE");
}

// Compares the font with its normal-weight form by the summed advances of a probe string, at 100
// pixels and without letter spacing. The result is cached under the font's key, as measuring raw
// fonts on every pass would be costly.
bool hasWiderBoldFace(const QFont &font)
{
    if (font.weight() < 600)
        return false;
    static QHash<QString, bool> cache;
    const QString key = font.key();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    static const QString probe = QStringLiteral("0123456789/%()ABCabc");
    auto measure = [](QFont f, QString *style) {
        f.setPixelSize(100);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const QRawFont raw = QRawFont::fromFont(f);
        *style = raw.styleName();
        qreal width = 0;
        const QList<quint32> glyphs = raw.glyphIndexesForString(probe);
        for (const QPointF &advance : raw.advancesForGlyphIndexes(glyphs))
            width += advance.x();
        return width;
    };
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    QString boldStyle, regularStyle;
    const qreal bold = measure(font, &boldStyle);
    const qreal normal = measure(regular, &regularStyle);
    // Equal style names mean that no separate bold face was found. The difference is taken without
    // its sign, so a narrower bold face counts too.
    const bool wider = boldStyle != regularStyle && std::abs(bold - normal) > 0.5;
    cache.insert(key, wider);
    return wider;
}

// Digits, spaces and common punctuation belong to Script_Common and pass; an empty text passes as
// well.
bool isCjkOrLatinText(const QString &text)
{
    for (const QChar ch : text) {
        switch (ch.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Hangul:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Han:
            continue;
        default:
            return false;
        }
    }
    return true;
}

// Measures the paragraph as one unwrapped line in a scratch layout, so the real layout is not
// disturbed. Without a spacing value the runs keep their own spacing; a given value replaces it in
// every run.
qreal naturalTextWidth(const QTextBlock &block, bool docxMode, std::optional<qreal> spacing)
{
    const QString text = block.text();
    if (text.isEmpty())
        return 0;
    QList<QTextLayout::FormatRange> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QTextLayout::FormatRange range;
        // Fragment positions count from the start of the document, format ranges from the start of
        // the block.
        range.start = fragment.position() - block.position();
        range.length = fragment.length();
        range.format = fragment.charFormat();
        if (!docxMode && !range.format.isImageFormat()) {
            const QFont font = range.format.font();
            if (hasWiderBoldFace(font) && isCjkOrLatinText(fragment.text()))
                range.format.setFontWeight(QFont::Normal);
        }
        // Zero is set as 100 percent, Qt's normal spacing, and not as an absolute distance.
        if (spacing && *spacing == 0) {
            range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
            range.format.setFontLetterSpacing(100);
        } else if (spacing) {
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(*spacing);
        }
        ranges.append(range);
    }
    ranges.append(absoluteSpacingRuns(block, ranges));
    QTextLayout measure(text, pointFont(block.charFormat().font()), pointPaintDevice());
    measure.setFormats(ranges);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    measure.setTextOption(option);
    measure.beginLayout();
    QTextLine line = measure.createLine();
    qreal width = 0;
    if (line.isValid()) {
        // The line is laid out only when it gets a width; this one is far wider than any cell text
        // needs.
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    measure.endLayout();
    return width;
}

bool fitCellParagraph(const QTextBlock &block, QTextLayout *layout,
                      const QTextTableCellFormat &cellFormat, const BxCellFitInput &input)
{
    if (!layout)
        return false;
    const QString text = block.text();
    const QList<QTextLayout::FormatRange> current = layout->formats();
    const bool squeeze = isSqueezeParagraph(block, cellFormat);

    const QTextLayout::FormatRange *squeezeRange = nullptr;
    const QList<QTextLayout::FormatRange> others =
        withoutMarker(current, SqueezeSpacingMarker, &squeezeRange);
    const bool hadSqueeze = squeezeRange != nullptr;
    const qreal remembered = hadSqueeze ? squeezeRange->format.fontLetterSpacing() : 0;

    if (squeeze && text.size() > 1) {
        const qreal usable = input.usable;
        qreal available = usable;
        const qreal indent = block.blockFormat().textIndent();
        // A first-line indent takes room unless it would leave 10 or less; a hanging one adds
        // room. With 200 usable, an indent of 20 leaves 180 and one of -15 gives 215.
        if ((indent > 0 && indent < usable - 10) || indent < 0)
            available = usable - indent;
        if (input.markWidth > 0 && input.markWidth < available - 10)
            available -= input.markWidth;
        const qreal natural = naturalTextWidth(block, input.docxMode);
        if (natural > available + 0.01) {
            // Every character closes up by one spacing, which takes the
            // place of its own: worked out from the text without spacing,
            // then from the text so spaced (each character then stands
            // apart from its neighbours, unkerned), a step below what fills
            // the line so the text stays inside it.
            const qreal count = text.size();
            const qreal first = (available - naturalTextWidth(block, input.docxMode, 0.0)) / count;
            // With 100 available, 10 characters and 120 unspaced, first is -2. If the text then
            // measures 101, the correction is -0.1, and the spacing ends near -2.116 after
            // rounding down.
            const qreal spacing =
                first + (available - naturalTextWidth(block, input.docxMode, first)) / count - SqueezeRoundingDown;
            // The spacing from the last pass still holds, so no change is reported and the formats
            // are left alone.
            if (hadSqueeze && std::abs(remembered - spacing) <= 0.001)
                return false;
            QList<QTextLayout::FormatRange> ranges = others;
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = text.size();
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(spacing);
            range.format.setProperty(SqueezeSpacingMarker, true);
            ranges.append(range);
            layout->setFormats(ranges);
            return true;
        }
    }
    bool changed = false;
    // The text fits now, or the paragraph is no longer a squeeze one, so the old spacing has to
    // go.
    if (hadSqueeze) {
        layout->setFormats(others);
        changed = true;
    }
    if (squeeze)
        return changed;

    // The numeric-cell rule.
    if (!isNumericCellText(text.trimmed()))
        return changed;
    // Read again, because the squeeze range may just have been taken out.
    const QList<QTextLayout::FormatRange> formats = layout->formats();
    const QTextLayout::FormatRange *numericRange = nullptr;
    const QList<QTextLayout::FormatRange> plain =
        withoutMarker(formats, NumericFitMarker, &numericRange);
    const bool hadNumeric = numericRange != nullptr;
    const QFont oldFont = hadNumeric ? numericRange->format.font() : QFont();

    bool measured = false;
    QFont font;
    // The first fragment's font stands for the whole paragraph, both in measuring and in the
    // fitted range.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid()) {
            font = it.fragment().charFormat().font();
            measured = true;
            break;
        }
    }
    if (measured) {
        if (!input.docxMode && hasWiderBoldFace(font) && isCjkOrLatinText(text))
            font.setWeight(QFont::Normal);
        const qreal advance = QFontMetricsF(pointFont(font)).horizontalAdvance(text);
        const qreal usable = input.usable;
        // With 100 usable, a width of 110 shrinks by about 0.91. A width of 130 would need 0.77
        // and stops at the floor of 0.78; 165 is past the limit and keeps its size.
        if (advance > usable + 0.5 && advance <= usable * NumericFitMaxOverflow) {
            const qreal factor = qMax(usable / advance, NumericFitMinFactor);
            if (factor < 1) {
                const QFont fitted = scaledFont(font, factor);
                if (hadNumeric && oldFont == fitted)
                    return changed;
                QList<QTextLayout::FormatRange> ranges = plain;
                QTextLayout::FormatRange range;
                range.start = 0;
                range.length = text.size();
                range.format.setFont(fitted, QTextCharFormat::FontPropertiesAll);
                range.format.setProperty(NumericFitMarker, true);
                ranges.append(range);
                layout->setFormats(ranges);
                return true;
            }
        }
    }
    // No shrinking applies to the present width, so the font range of an earlier pass is removed
    // and the text returns to its own size.
    if (hadNumeric) {
        layout->setFormats(plain);
        return true;
    }
    return changed;
}

} // namespace brixo::Doc
