#include "text/bxlinerules.h"

#include "doc/bxfileformat.h"
#include "text/bxconversioncontext.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cmath>

namespace brixo::Doc {

BxLineRule lineRuleOf(int format)
{
    return format == Docx ? BxLineRule::Word : format == Odt ? BxLineRule::Odf : BxLineRule::Hancom;
}

namespace {

// Hancom's line as the paragraph layout sets it: the spacing times the
// ascent and descent of the font's first face, not below 4/3 of the
// stated size; never below what the faces that draw the characters need;
// and, for type of 14 pt or more, never below a tenth more than that (an
// empty line has no such floor). The line is measured at the size its
// words state, whether the page draws them at that size or at the whole
// pixel size nearest to it.
struct HancomLine
{
    double base = 0;
    double least = 0;

    double height(double factor) const { return qMax(factor * base, least); }
};

HancomLine hancomLine(const BxRuleLine &line)
{
    const double size = line.format->fontPointSize() > 0 ? line.format->fontPointSize() : 10.0;
    const QFont measured = pointFont(line.format->font());
    const double first = QFontMetricsF(measured).height();
    double content = first;
    if (!line.text.isEmpty()) {
        QTextLayout layout(line.text, measured, pointPaintDevice());
        layout.beginLayout();
        QTextLine shaped = layout.createLine();
        if (shaped.isValid()) {
            shaped.setLineWidth(1e6);
            content = qMax(content, shaped.ascent() + shaped.descent());
        }
        layout.endLayout();
    }
    HancomLine result;
    result.base = qMax(first, size * 4 / 3);
    result.least = content;
    if (!line.empty && size >= 14)
        result.least = 1.1 * content;
    return result;
}

// The Word and ODF line at single spacing: the tallest of the faces that
// draw the line's characters, the Latin ones for ASCII and the other-script
// ones where the format names them.
double glyphLine(const BxRuleLine &line, double gapFactor)
{
    using P = BxExtendedDocument;
    BxConversionScope scope;
    BxConversionContext::current().lineGapFactor = gapFactor;
    const QTextCharFormat &cf = *line.format;
    const QFont base = cf.font();
    const auto withFamilies = [&](int key) {
        QFont font = base;
        const QStringList families = cf.property(key).toStringList();
        if (!families.isEmpty())
            font.setFamilies(families);
        return font;
    };
    if (line.text.isEmpty())
        return naturalLineHeight(fontWithLatinFamilies(cf));
    const QFont latin = withFamilies(P::BxLatinFamilies);
    const QFont other = withFamilies(P::BxOtherFamilies);
    double tallest = 0;
    const QList<uint> codePoints = line.text.toUcs4();
    for (const uint cp : codePoints) {
        if (cp < 0x20 || cp == QChar::ObjectReplacementCharacter)
            continue;
        const bool ascii = cp <= 0x7E;
        const QFont &font = ascii ? latin
                            : cp <= 0xFFFF && isOtherScriptChar(QChar(char16_t(cp))) ? other
                                                                                      : base;
        tallest = qMax(tallest, glyphLineHeight(font, char32_t(cp)));
    }
    return tallest > 0 ? tallest : naturalLineHeight(fontWithLatinFamilies(cf));
}

} // namespace

double ruleLineHeight(const BxRuleLine &line, double factor, BxLineRule rule)
{
    if (!line.format)
        return 0;
    switch (rule) {
    case BxLineRule::Hancom:
        return hancomLine(line).height(factor);
    case BxLineRule::Word:
        return factor * glyphLine(line, 0);
    case BxLineRule::Odf:
        return factor * glyphLine(line, line.odfGapFactor > 0 ? line.odfGapFactor : 1.0);
    }
    return 0;
}

double convertedLineFactor(const BxRuleLine &line, double factor, BxLineRule from, BxLineRule to)
{
    if (!line.format || from == to || factor <= 0)
        return factor;
    const double height = ruleLineHeight(line, factor, from);
    if (height <= 0 || std::abs(ruleLineHeight(line, factor, to) - height) < 0.01)
        return factor;
    if (to == BxLineRule::Hancom) {
        const HancomLine l = hancomLine(line);
        return l.base > 0 ? qMax(height, l.least) / l.base : factor;
    }
    const double single = ruleLineHeight(line, 1.0, to);
    return single > 0 ? height / single : factor;
}

} // namespace brixo::Doc
