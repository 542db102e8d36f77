/*
 * Turns fonts, characters and laid-out lines into line heights, taking the font's own tables first
 * and Qt's metrics where those give nothing. The table ratios feed metricHeight, the one rule
 * shared by naturalLineHeight for a whole font and GlyphHeightTable for a single character.
 * lineGlyphHeight picks the tallest character of a line, and the paragraph functions at the end
 * build on both. Results stay in function-local static caches that take no lock, so calls must not
 * overlap between threads. The line-gap factor comes from the current BxConversionContext, so one
 * font can have different heights under different contexts.
 */
#include "text/bxfontmetrics_p.h"

#include "text/bxconversioncontext.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter_p.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>
#include <QTextLine>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <cmath>
#include <memory>
#include <optional>

namespace brixo::Doc {

namespace {

// Fonts have a few hundred variants at most; a cap keeps a hostile document
// from growing the caches without bound.
constexpr int MaxCachedFontRatios = 4096;

// Font tables store numbers with the high byte first: the bytes 0x03 0xE8 give 3 * 256 + 232 =
// 1000. There is no range check here, so the caller must know that at + 1 lies inside the table.
int u16(const QByteArray &table, int at) { return (quint8(table.at(at)) << 8) | quint8(table.at(at + 1)); }
// The cast brings back the sign: 0xFF38 reads as -200, as a descender below the baseline is
// stored.
int s16(const QByteArray &table, int at) { return qint16(u16(table, at)); }

// Ratio of a table height to the em, read once per font.
qreal tableRatio(const QFont &font, bool hhea)
{
    // Both ratios of a font are looked up under the same key, so they need separate caches.
    static QHash<QString, qreal> winCache;
    static QHash<QString, qreal> hheaCache;
    QHash<QString, qreal> &cache = hhea ? hheaCache : winCache;
    const QString key = font.key();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Stays 0 when the raw font is invalid or a table is missing or too short. That 0 is cached
    // like a real ratio, so the tables of such a font are not read again.
    qreal ratio = 0;
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        const QByteArray head = raw.fontTable("head");
        // unitsPerEm is the two-byte value at offset 18, which needs at least 20 bytes. A 0 skips
        // the division below.
        const int unitsPerEm = head.size() >= 20 ? u16(head, 18) : 0;
        if (unitsPerEm > 0) {
            if (hhea) {
                const QByteArray t = raw.fontTable("hhea");
                // Ascender, descender and line gap stand at offsets 4, 6 and 8. The descender is
                // signed and normally negative, so subtracting it adds its depth: 800, -200 and 90
                // in an em of 1000 give 1.09.
                if (t.size() >= 10)
                    ratio = qreal(s16(t, 4) - s16(t, 6) + s16(t, 8)) / unitsPerEm;
            } else {
                const QByteArray t = raw.fontTable("OS/2");
                // usWinAscent and usWinDescent are unsigned and both count away from the baseline,
                // so they are added. The second one ends at byte 77, hence the size check.
                if (t.size() > 77)
                    ratio = qreal(u16(t, 74) + u16(t, 76)) / unitsPerEm;
            }
        }
    }
    // Nothing is evicted. Once the cache is full, a new font still gets its right ratio but is
    // measured again at the next call.
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(key, ratio);
    return ratio;
}

// Scales the em ratio by the pixel size of the raw font: 1.09 at 20 pixels gives 21.8. An invalid
// raw font gives 0, which callers treat as "no such table".
qreal tableHeight(const QFont &font, bool hhea)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return 0;
    return tableRatio(font, hhea) * raw.pixelSize();
}

} // namespace

// One of the four East Asian writing systems is enough. The answer depends on the family name
// alone, so it is cached without size or style.
bool supportsCjkWritingSystem(const QString &family)
{
    static QHash<QString, bool> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    const bool cjk = systems.contains(QFontDatabase::Korean)
                     || systems.contains(QFontDatabase::Japanese)
                     || systems.contains(QFontDatabase::SimplifiedChinese)
                     || systems.contains(QFontDatabase::TraditionalChinese);
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(family, cjk);
    return cjk;
}

namespace {

// Fonts without a pixel size measure at their point size rounded, so the
// results come out in points.
QFont measuringFont(QFont font)
{
    // 10.5 points become 11 pixels, and a size that would round to 0 is raised to 1 pixel. A font
    // that already has a pixel size is left as it is.
    if (font.pixelSize() <= 0 && font.pointSizeF() > 0)
        font.setPixelSize(qMax(qRound(font.pointSizeF()), 1));
    return font;
}

// Gives at least one entry, so value(0) and the loops over the list also work for a font that
// carries just a single family name.
QStringList familiesOf(const QFont &font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families = {font.family()};
    return families;
}

// The height rule shared by whole fonts and single glyphs.
qreal metricHeight(const QFont &font, bool cjk, qreal f)
{
    const QFontMetricsF metrics(font, pointPaintDevice());
    const qreal n = metrics.ascent() + metrics.descent();
    // Without ascent and descent there is nothing to measure; lineGlyphHeight then falls back to
    // the laid-out line's own metrics.
    if (n <= 0)
        return 0;
    const qreal h = hheaLineHeight(font);
    if (f > 0) {
        // A font without a usable OS/2 table uses ascent plus descent as its Windows height, so
        // the factor still has something to scale.
        qreal w = winLineHeight(font);
        if (w <= 0)
            w = n;
        // With f = 1.3, w = 12 and h = 14 a CJK font gets 15.6 + 2 = 17.6. A font of another
        // script gets 12 + 2 = 14, which is simply the larger of w and h.
        return (cjk ? f : 1.0) * w + qMax(h - w, 0.0);
    }
    return h > 0 ? h : n;
}

} // namespace

qreal winLineHeight(const QFont &font) { return tableHeight(font, false); }
qreal hheaLineHeight(const QFont &font) { return tableHeight(font, true); }

// The first installed family decides whether the font counts as CJK; later ones are not asked.
// When none is installed it counts as not CJK, and the factor does not scale it.
qreal naturalLineHeight(QFont font)
{
    font = measuringFont(font);
    bool cjk = false;
    for (const QString &family : familiesOf(font)) {
        if (QFontDatabase::hasFamily(family)) {
            cjk = supportsCjkWritingSystem(family);
            break;
        }
    }
    return metricHeight(font, cjk, BxConversionContext::current().lineGapFactor);
}

namespace {

using GlyphHeights = QHash<char32_t, qreal>;

// The face the system draws a character of the font in when none of the
// font's families has it. Faces fall back by script, so the face found for
// one character of a script is tried first for the others.
QString fallbackFamily(const QFont &font, char32_t codePoint)
{
    struct Face
    {
        // The raw font is kept beside the name so that a later character of the script can be
        // tested without another layout.
        QString family;
        QRawFont raw;
    };
    static QHash<QString, Face> cache;
    // The script is part of the key, since the system may pick a different face for each script of
    // the same font.
    const QString key = font.key() + QLatin1Char('|') + familiesOf(font).join(QLatin1Char(','))
                        + QLatin1Char('|') + QString::number(int(QChar::script(codePoint)));
    const auto it = cache.constFind(key);
    // A cached face that lacks this character is passed over. The layout below then finds another
    // face, which replaces the entry under the same key.
    if (it != cache.constEnd() && it->raw.supportsCharacter(uint(codePoint)))
        return it->family;
    // Laying out the single character makes Qt choose the fallback face, and the first glyph run
    // tells which one it took.
    QTextLayout layout(QString::fromUcs4(&codePoint, 1), font, pointPaintDevice());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return QString();
    const QRawFont raw = runs.constFirst().rawFont();
    // A face that does not hold the character would only show a missing-glyph box. The empty name
    // sends height() back to the requested font.
    if (!raw.isValid() || !raw.supportsCharacter(uint(codePoint)))
        return QString();
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(key, Face{raw.familyName(), raw});
    return raw.familyName();
}

// The glyph line heights of one font, measured once per code point. Its
// key is built once, so a line's characters cost a hash lookup each.
struct GlyphHeightTable
{
    QFont font; // the measuring font
    // Families in order of preference; the first installed one that has the glyph wins.
    QStringList candidates;
    // The context's line-gap factor when the table was made. It belongs to the cache key, because
    // the stored heights depend on it.
    qreal factor = 0;
    std::shared_ptr<GlyphHeights> heights; // null when the cache is full

    qreal height(char32_t codePoint) const;
};

// The returned table shares its heights with the static cache through the pointer, so whatever one
// copy measures is there for the next table with the same key. A full cache leaves the pointer
// null, and height() then measures at each call.
GlyphHeightTable glyphHeightTable(const QFont &original)
{
    static QHash<QString, std::shared_ptr<GlyphHeights>> cache;
    GlyphHeightTable table;
    table.font = measuringFont(original);
    table.factor = BxConversionContext::current().lineGapFactor;
    table.candidates = familiesOf(table.font);
    const QString key = table.candidates.join(QLatin1Char(',')) + QLatin1Char('|')
                        + table.font.key() + QLatin1Char('|')
                        + QString::number(table.factor, 'g', 6);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        table.heights = *it;
    } else if (cache.size() < MaxCachedFontRatios) {
        table.heights = std::make_shared<GlyphHeights>();
        cache.insert(key, table.heights);
    }
    return table;
}

qreal GlyphHeightTable::height(char32_t codePoint) const
{
    if (heights) {
        const auto hit = heights->constFind(codePoint);
        if (hit != heights->constEnd())
            return *hit;
    }
    QFont chosen = font;
    bool found = false;
    // Remembered for the case that no installed family has the glyph.
    QString firstInstalled;
    for (const QString &family : candidates) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        if (firstInstalled.isEmpty())
            firstInstalled = family;
        QFont candidate = font;
        // Narrowed to one family, so that the test and a later measurement concern this face and
        // not the whole list.
        candidate.setFamilies({family});
        // The raw font is the family's own face, without Qt's fallbacks.
        if (QRawFont::fromFont(candidate).supportsCharacter(uint(codePoint))) {
            chosen = candidate;
            found = true;
            break;
        }
    }
    qreal result = 0;
    if (!found && !firstInstalled.isEmpty()) {
        // An installed face lacking the glyph still sets the line's height.
        chosen.setFamilies({firstInstalled});
    } else if (!found) {
        // None of the named faces is installed: the character is drawn in
        // the face the system puts in their place for it, and that face's
        // own ascent, descent and gap count; an ODF grid's factor still
        // scales an East Asian face.
        const QString fallback = fallbackFamily(font, codePoint);
        if (!fallback.isEmpty()) {
            chosen.setFamilies({fallback});
            // metricHeight looks at its CJK flag only when the factor is positive, so the writing
            // system lookup is skipped otherwise.
            result = metricHeight(chosen, factor > 0 && supportsCjkWritingSystem(fallback), factor);
        }
    }
    // Reached for a family that has the glyph, for the first installed one, and when the system's
    // face could not be found or measured. The first family of the chosen font decides the CJK
    // scaling.
    if (result <= 0)
        result = metricHeight(chosen, supportsCjkWritingSystem(familiesOf(chosen).value(0)), factor);
    // The method is const but fills the shared hash through the pointer. The limit of 65536
    // entries per font bounds its memory.
    if (heights && heights->size() < 0x10000)
        heights->insert(codePoint, result);
    return result;
}

} // namespace

// Builds the table's key at each call. Code that walks over many characters should hold a table
// instead, as lineGlyphHeight does.
qreal glyphLineHeight(const QFont &font, char32_t codePoint)
{
    return glyphHeightTable(font).height(codePoint);
}

// The stored list replaces the font's families as a whole. charFormatToTextFormat fills it with
// the Latin faces followed by those of the run's main family, so the latter remain as fallbacks.
QFont fontWithLatinFamilies(const QTextCharFormat &format)
{
    QFont font = format.font();
    const QStringList latin = format.property(BxExtendedDocument::BxLatinFamilies).toStringList();
    if (!latin.isEmpty())
        font.setFamilies(latin);
    return font;
}

// U+00E9 and U+0416 give true; ASCII, U+AC00 and the listed East Asian ranges give false. A
// surrogate half gives false too, so characters beyond U+FFFF are measured in the fragment's own
// families.
bool isOtherScriptChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 || c.isSurrogate())
        return false;
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xA960 && u <= 0xA97F)
        || (u >= 0xAC00 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFAFF)
        || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF))
        return false;
    return true;
}

qreal lineGlyphHeight(const QTextBlock &block, const QTextLine &line)
{
    using P = BxExtendedDocument;
    // An empty paragraph has no fragments to walk, so its height comes from the block's character
    // format. If that gives 0, the line's own metrics decide at the end.
    if (block.text().isEmpty()) {
        const qreal h = naturalLineHeight(fontWithLatinFamilies(block.charFormat()));
        if (h > 0)
            return h;
    }
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    const QString text = block.text();
    qreal result = 0;
    bool image = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        // Fragment positions count from the start of the document and line positions from the
        // start of the block, so they are brought to the same base before comparing.
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (end <= lineStart || start >= lineEnd)
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat()) {
            // A picture has no glyph to measure; the flag brings in the line's own height after
            // the loop.
            image = true;
            continue;
        }
        const QFont base = cf.font();
        // The fragment's three fonts, each looked up when a character first
        // needs it.
        std::optional<GlyphHeightTable> latin, other, plain;
        const auto table = [&](std::optional<GlyphHeightTable> &slot, int familiesKey)
            -> const GlyphHeightTable & {
            if (!slot) {
                QFont font = base;
                // A negative key stands for the fragment's own families. An empty list under a key
                // leaves them in place as well.
                const QStringList families =
                    familiesKey < 0 ? QStringList() : cf.property(familiesKey).toStringList();
                if (!families.isEmpty())
                    font.setFamilies(families);
                slot = glyphHeightTable(font);
            }
            return *slot;
        };
        for (int i = qMax(start, lineStart); i < qMin(end, lineEnd) && i < text.size(); ++i) {
            const QChar c = text.at(i);
            char32_t cp = c.unicode();
            // A valid pair is measured as one character and its second half skipped. A lone half
            // has no code point and is left out.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(c, text.at(i + 1));
                ++i;
            } else if (c.isSurrogate()) {
                continue;
            }
            const GlyphHeightTable &heights = cp >= 0x20 && cp <= 0x7E
                                                  ? table(latin, P::BxLatinFamilies)
                                              : isOtherScriptChar(c) ? table(other, P::BxOtherFamilies)
                                                                     : table(plain, -1);
            result = qMax(result, heights.height(cp));
        }
    }
    // The line's ascent and descent include its pictures, so they set a lower bound here. They
    // also stand in when no character gave a height.
    if (image || result <= 0)
        result = qMax(line.ascent() + line.descent(), result);
    return result;
}

qreal letterSpacingShare(const QFont &font, qreal advance)
{
    // Measured without the font's letter spacing, an advance takes it as the
    // laid-out line adds it to each character (an absolute spacing through
    // the line's percentage ranges).
    if (font.letterSpacingType() == QFont::AbsoluteSpacing)
        return font.letterSpacing();
    // A percentage of 110 on an advance of 10 adds 1. A value of 0 means that the font states no
    // spacing.
    if (font.letterSpacing() > 0)
        return advance * (font.letterSpacing() / 100.0 - 1.0);
    return 0;
}

QPair<qreal, qreal> hangulAdvance(const QFont &original)
{
    static QHash<QString, QPair<qreal, qreal>> cache;
    // Stretch and letter spacing both change the result, so fonts that differ in them need
    // separate entries.
    const QString key = original.key() + QLatin1Char('|') + QString::number(original.stretch())
                        + QLatin1Char('|') + QString::number(original.letterSpacing())
                        + QLatin1Char('|') + QString::number(int(original.letterSpacingType()));
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPair<qreal, qreal> result(0, 0);
    QFont plain = original;
    plain.setWordSpacing(0);
    plain.setLetterSpacing(QFont::PercentageSpacing, 100);
    const QFontMetricsF metrics(plain, pointPaintDevice());
    // A font without the syllable keeps (0, 0), and that is cached too. Otherwise an advance of 10
    // with a letter spacing of 110 % gives (10, 1).
    if (metrics.inFontUcs4(0xAC00)) {
        const QString syllable(QChar(0xAC00));
        result.first = metrics.horizontalAdvance(syllable);
        result.second = letterSpacingShare(original, result.first);
    }
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(key, result);
    return result;
}

qreal wordSpacingAt(const QTextLayout *layout, const QTextBlock &block, int position)
{
    if (layout) {
        const QList<QTextLayout::FormatRange> ranges = layout->formats();
        // Searched backwards because a later range overrides an earlier one where they overlap.
        for (int i = ranges.size() - 1; i >= 0; --i) {
            const QTextLayout::FormatRange &range = ranges.at(i);
            if (position >= range.start && position < range.start + range.length
                && range.format.hasProperty(QTextFormat::FontWordSpacing))
                return range.format.doubleProperty(QTextFormat::FontWordSpacing);
        }
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (position >= start && position < start + fragment.length())
            return fragment.charFormat().doubleProperty(QTextFormat::FontWordSpacing);
    }
    return 0;
}

bool isObjectOnlyText(const QString &text)
{
    // An empty paragraph holds no picture and must not be taken for one.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c != QChar::ObjectReplacementCharacter)
            return false;
    }
    return true;
}

qreal pictureGroupLineHeight(const QTextBlock &block, qreal advance, qreal percentage)
{
    using P = BxExtendedDocument;
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(P::BxWordPictureGroup) || !isObjectOnlyText(block.text()))
        return -1;
    // Group 0 is never joined with the next paragraph. Inside another group the line takes its
    // bare advance, and the last member adds the line spacing for the whole group.
    const int group = format.intProperty(P::BxWordPictureGroup);
    const QTextBlock next = block.next();
    if (group != 0 && next.isValid() && next.blockFormat().hasProperty(P::BxWordPictureGroup)
        && next.blockFormat().intProperty(P::BxWordPictureGroup) == group)
        return advance;
    // An advance of 100 with a natural height of 12 at 150 % gives 100 + 12 * 0.5 = 106.
    return advance
           + naturalLineHeight(fontWithLatinFamilies(block.charFormat())) * (percentage / 100.0 - 1);
}

qreal trailingProportionalSpace(const QTextBlock &block, const QTextLayout *layout, qreal height)
{
    const QTextBlockFormat format = block.blockFormat();
    const qreal percentage = format.lineHeight();
    if (!layout || format.lineHeightType() != QTextBlockFormat::ProportionalHeight
        || percentage <= 100 || layout->lineCount() < 1)
        return 0;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const QString text = block.text();
    const qreal b = text.isEmpty() || isObjectOnlyText(text)
                        ? naturalLineHeight(fontWithLatinFamilies(block.charFormat()))
                        : lineGlyphHeight(block, last);
    // At 160 % and a base height of 10 the extra room is 6. If just 5 remain from the top of the
    // last line to the end, the result is limited to 5 - 1 = 4, and it does not fall below 0.
    return qMax(0.0, qMin(height - last.y() - 1, (percentage / 100 - 1) * b));
}

} // namespace brixo::Doc
