/*
 * Works out the box a list paragraph's mark takes up, places the mark beside the text and sets a
 * line's tab stops. The block's format decides the path: a stored list head is measured by the
 * HWPX rules, otherwise a Word suffix by the Word rules, and a paragraph with neither gets an
 * invalid box. The top and left functions combine that box with the block's first laid-out line,
 * so the layout has to exist before they can use it. Without a line or a valid box they fall back
 * to plain positions. No state is kept between calls, but the tab stops are written into the
 * layout passed in.
 */
#include "text/bxlistmarkbox_p.h"

#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxparaformat.h"
#include "text/bxextendeddocument.h"
#include "text/bxlistmarkers.h"
#include "text/bxscriptruns_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Default tab stops never come closer than this.
constexpr qreal FallbackTabInterval = 36;

BxListMarkBox hwpxMarkBox(const QTextBlock &block, const QString &raw, const QString &text)
{
    // This paragraph format only serves to rebuild the list key from the block's present
    // properties, for the comparison with the stored key below.
    const QTextBlockFormat format = block.blockFormat();
    BxParaFormat pf;
    pf.bulletType = format.intProperty(P::HwpxBulletType);
    pf.bulletCustomChar = format.stringProperty(P::HwpxBulletCustomChar);
    pf.bulletCheckedChar = format.stringProperty(P::HwpxBulletCheckedChar);
    pf.numberingType = format.intProperty(P::HwpxNumberingType);
    pf.numberingLevel = format.intProperty(P::HwpxNumberingLevel);
    // intProperty gives 0 for a missing property, so the default start is replaced only when one
    // is stored; a false 0 could change the key.
    if (format.hasProperty(P::BxParaNumberingStart))
        pf.numberingStart = format.intProperty(P::BxParaNumberingStart);

    // The first bar must stand at index 1, and the key lies between the second and third. In
    // `N|x|KEY|...` the bars are at 1, 3 and 7, so mid(4, 3) gives KEY. A missing bar passes -1
    // on, which leaves bar3 as the one to test.
    const int bar1 = raw.indexOf(QLatin1Char('|'));
    const int bar2 = bar1 < 0 ? -1 : raw.indexOf(QLatin1Char('|'), bar1 + 1);
    const int bar3 = bar2 < 0 ? -1 : raw.indexOf(QLatin1Char('|'), bar2 + 1);
    if (bar1 != 1 || bar3 < 0)
        return {};
    // A paragraph moved to another list loses the geometry kept for the old one.
    if (raw.mid(bar2 + 1, bar3 - bar2 - 1) != pf.listKey())
        return {};
    const QString tag = paraHeadForLevel(raw);
    const QString useInstWidth = rawXmlAttribute(tag, QStringLiteral("useInstWidth"));
    const QString offsetType = rawXmlAttribute(tag, QStringLiteral("textOffsetType"));
    const QString offset = rawXmlAttribute(tag, QStringLiteral("textOffset"));
    // These three attributes are required. A missing widthAdjust simply adds 0, and a missing
    // align leaves the mark unshifted.
    if (tag.isEmpty() || useInstWidth.isEmpty() || offsetType.isEmpty() || offset.isEmpty())
        return {};
    if (text.isEmpty())
        return {};
    const QFont font = pointFont(listMarkFont(block, text));
    const QFontMetricsF metrics(font);
    // A font sized in points reports a pixel size of -1, so its em comes from the resolution: 10
    // pt at 96 dpi gives 13.33.
    const qreal em = font.pixelSize() >= 1 ? font.pixelSize()
                                           : metrics.fontDpi() * font.pointSizeF() / 72.0;
    const qreal advance = metrics.horizontalAdvance(text);
    qreal natural = 0;
    if (isTrueValue(useInstWidth)) {
        natural = advance;
    } else {
        // The authoring program's estimate: half an em for narrow
        // characters, a whole one for the rest.
        for (QChar c : text) {
            // A surrogate pair is counted once, by its high half, as a whole em.
            if (c.isLowSurrogate())
                continue;
            // At an em of 10, "1." comes to 5 + 5 = 10, while a Hangul syllable with a full stop
            // comes to 15.
            natural += c.unicode() < 0x250 ? 0.5 * em : em;
        }
    }
    BxListMarkBox box;
    // The adjustment is in hundredths and may be negative, hence the floor at 0. The text offset
    // has no such floor; outside HWPUNIT it is a percentage of the em, so 50 means half an em.
    box.width = qMax(rawXmlAttribute(tag, QStringLiteral("widthAdjust")).toDouble() / 100 + natural, 0.0);
    box.textOffset = offsetType == QLatin1String("HWPUNIT") ? offset.toDouble() / 100
                                                            : offset.toDouble() / 100 * em;
    // Alignment uses the real advance even where the width is an estimate, so the shift can be
    // negative: an advance of 14 in a width of 10 gives -2 for CENTER and -4 for RIGHT.
    const QString align = rawXmlAttribute(tag, QStringLiteral("align"));
    if (align == QLatin1String("CENTER"))
        box.alignOffset = (box.width - advance) * 0.5;
    else if (align == QLatin1String("RIGHT"))
        box.alignOffset = box.width - advance;
    box.autoIndent = isTrueValue(rawXmlAttribute(tag, QStringLiteral("autoIndent")));
    box.valid = true;
    return box;
}

BxListMarkBox wordMarkBox(const QTextBlock &block, const QString &suffix, const QString &text)
{
    if (text.isEmpty())
        return {};
    const QFont font = pointFont(listMarkFont(block, text));
    qreal width = QFontMetricsF(font).horizontalAdvance(text);
    const QString custom = block.blockFormat().stringProperty(P::HwpxBulletCustomChar);
    if (custom.size() == 1 && custom.at(0).category() == QChar::Other_Control) {
        // The mark shows the font's missing-glyph box.
        const QRawFont raw = QRawFont::fromFont(font);
        // Glyph 0 is the missing-glyph box. If the raw font yields no advance, the measured text
        // width stays.
        const QList<QPointF> advances = raw.isValid() ? raw.advancesForGlyphIndexes({0})
                                                      : QList<QPointF>();
        if (!advances.isEmpty())
            width = advances.first().x();
    }
    // Only this suffix widens the box; the space is measured in Arial at the mark's size, or in
    // the mark's own font where Arial is not installed.
    if (suffix == QLatin1String("space")) {
        QFont spaceFont = font;
        if (QFontDatabase::hasFamily(QStringLiteral("Arial"))) {
            spaceFont.setFamilies({QStringLiteral("Arial")});
            spaceFont.setFamily(QStringLiteral("Arial"));
        }
        width += QFontMetricsF(spaceFont).horizontalAdvance(QLatin1Char(' '));
    }
    BxListMarkBox box;
    box.valid = true;
    box.width = width;
    return box;
}

} // namespace

bool isTrueValue(const QString &text)
{
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

BxListMarkBox listMarkBox(const QTextBlock &block)
{
    if (!block.isValid())
        return {};
    const QTextBlockFormat format = block.blockFormat();
    // Checked before the mark text is asked for, since finding a number can mean walking back over
    // the whole list.
    if (!format.hasProperty(P::BxParaListRaw) && !format.hasProperty(P::BxWordListSuffix))
        return {};
    return listMarkBox(block, listMarkText(block));
}

BxListMarkBox listMarkBox(const QTextBlock &block, const QString &markText)
{
    if (!block.isValid())
        return {};
    const QTextBlockFormat format = block.blockFormat();
    const QString raw = format.stringProperty(P::BxParaListRaw);
    const QString suffix = format.stringProperty(P::BxWordListSuffix);
    // A stored list head takes precedence over a Word suffix.
    if (raw.isEmpty() && !suffix.isEmpty())
        return wordMarkBox(block, suffix, markText);
    if (raw.isEmpty())
        return {};
    return hwpxMarkBox(block, raw, markText);
}

qreal listMarkIndent(const BxListMarkBox &box)
{
    return box.valid ? box.width + box.textOffset : 0.0;
}

void applyLineTabStops(QTextLayout *layout, const QList<BxTabStop> &stops, qreal origin,
                       qreal hangingStop, qreal lineWidth, qreal interval)
{
    // Written as a negation so that NaN is caught too; the loop of default stops needs a positive
    // step to end.
    if (!(interval > 0))
        interval = FallbackTabInterval;
    interval = qMax(interval, MinTabDistance);
    const qreal scale = tabPositionScale();
    QList<QTextOption::Tab> tabs;
    auto add = [&](qreal position, QTextOption::TabType type, QChar delimiter = QChar()) {
        // Stops at or before the origin are dropped: with an origin of 20, a stop at 50 lands at
        // 30 and one at 20 vanishes.
        const qreal x = position - origin;
        if (x > 0)
            tabs.append(QTextOption::Tab(x * scale, type, delimiter));
    };
    bool hangingDone = hangingStop <= 0;
    // Kept in the stops' own coordinates, before the origin is taken off. With a last stop at 50
    // and an interval of 36, the default stops begin at 72.
    qreal last = 0;
    for (const BxTabStop &stop : stops) {
        // Merges the hanging stop into its place, which relies on the stops being in ascending
        // order.
        if (!hangingDone && hangingStop < stop.position) {
            add(hangingStop, QTextOption::LeftTab);
            hangingDone = true;
        }
        switch (stop.alignment) {
        case 0: add(stop.position, QTextOption::LeftTab); break;
        case 1: add(stop.position, QTextOption::CenterTab); break;
        // Words that end at a right stop on the line's edge stay on the
        // line: the stop stands a hair inside the edge, as the layout's
        // rounding of the words' width would otherwise push them over it.
        case 2: add(qMin(stop.position, origin + lineWidth - RightEdgeAllowance), QTextOption::RightTab); break;
        case 3: add(stop.position, QTextOption::DelimiterTab, QLatin1Char('.')); break;
        default: break;
        }
        // A stop of unknown alignment sets no tab but still moves the start of the default stops.
        last = stop.position;
    }
    if (!hangingDone) {
        add(hangingStop, QTextOption::LeftTab);
        last = qMax(last, hangingStop);
    }
    // Bounded by the line: at most (lineWidth + 2 interval) / interval stops.
    for (qreal s = (std::floor(last / interval) + 1) * interval; s < origin + lineWidth + interval;
         s += interval)
        add(s, QTextOption::LeftTab);
    QTextOption option = layout->textOption();
    option.setTabs(tabs);
    layout->setTextOption(option);
}

qreal listMarkTop(const QTextBlock &block, qreal y, qreal ascent)
{
    return listMarkTop(block, y, ascent, listMarkBox(block));
}

qreal listMarkTop(const QTextBlock &block, qreal y, qreal ascent, const BxListMarkBox &box)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() < 1 || !box.valid)
        return y;
    const QTextLine line = layout->lineAt(0);
    // Lines up the baselines: with y 100, line top 2, line ascent 12 and mark ascent 9, the top is
    // 105.
    return y + line.y() + line.ascent() - ascent;
}

qreal listMarkX(const QTextBlock &block, qreal x, qreal advance, qreal blockWidth)
{
    return listMarkX(block, x, advance, blockWidth, listMarkBox(block));
}

qreal listMarkX(const QTextBlock &block, qreal x, qreal advance, qreal blockWidth,
                const BxListMarkBox &box)
{
    const QTextLayout *layout = block.layout();
    if (box.valid && layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        // Measures back from where the text really starts, so the line's indent and alignment are
        // included: 50 + 30 - (18 + 5) + 3 = 60.
        return x + line.cursorToX(line.textStart()) - (box.width + box.textOffset) + box.alignOffset;
    }
    // Without a usable box, the mark stands 6 units left of the block, but no nearer the edge than
    // 2.
    if (!block.text().isEmpty())
        return qMax(x - advance - 6, 2.0);
    // An empty paragraph has no text to stand beside, so the mark itself is aligned: centred, an
    // advance of 20 in a width of 200 starts at x + 90.
    const Qt::Alignment align = block.blockFormat().alignment();
    qreal result = x;
    if (align & Qt::AlignHCenter)
        result = x + (blockWidth - advance) * 0.5;
    else if (align & Qt::AlignRight)
        result = x + blockWidth - advance;
    return qMax(result, 2.0);
}

} // namespace brixo::Doc
