#include "ui/bxlinespacingconversion.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "text/bxconversioncontext.h"
#include "text/bxformatconversion.h"
#include "text/bxlinerules.h"
#include "ui/bxtextspan_p.h"

#include <QTextCharFormat>

#include <cmath>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Proportional modes: single, one and a half, double and multiple.
bool isProportional(int mode)
{
    return mode == 0 || mode == 1 || mode == 2 || mode == 4;
}

struct Rules
{
    BxLineRule from = BxLineRule::Hancom;
    BxLineRule to = BxLineRule::Hancom;
    double odfGapFactor = 1.0;
    QString defaultFamily;
    // The page lays out an empty paragraph in its mark's format only where
    // the document came from Word or ODF, as those programs do; elsewhere
    // in the page's own default face and size, whatever its mark.
    bool pageSizesEmptyByMark = false;

    // The factor for lines of the given runs (their formats and texts);
    // the tallest of them as drawn sets it.
    double converted(double factor, const std::vector<std::pair<BxCharFormat, QString>> &runs,
                     bool empty = false) const
    {
        double tallest = -1;
        double result = factor;
        for (const auto &[charFormat, text] : runs) {
            BxCharFormat cf = charFormat;
            if (cf.fontFamily.isEmpty())
                cf.fontFamily = defaultFamily;
            QTextCharFormat format;
            charFormatToTextFormat(format, cf);
            BxRuleLine line;
            line.format = &format;
            line.text = text;
            line.empty = empty;
            line.odfGapFactor = odfGapFactor;
            const double height = ruleLineHeight(line, factor, from);
            if (height > tallest) {
                tallest = height;
                result = convertedLineFactor(line, factor, from, to);
            }
            // Word and ODF size an empty paragraph by its mark: its line is
            // drawn there as tall as the page drew it without one.
            if (empty && !pageSizesEmptyByMark && to != BxLineRule::Hancom) {
                const QTextCharFormat unformatted;
                BxRuleLine drawn;
                drawn.format = &unformatted;
                drawn.empty = true;
                drawn.odfGapFactor = odfGapFactor;
                const double drawnHeight = ruleLineHeight(drawn, factor, from);
                const double single = ruleLineHeight(line, 1.0, to);
                if (drawnHeight > 0 && single > 0)
                    result = drawnHeight / single;
            }
        }
        return result;
    }
};

// The format with its spacing converted; false when it stays as it is.
bool convertFormat(BxParaFormat &format, double factor)
{
    if (std::abs(factor - format.lineSpacingValue) < 0.0005 || factor <= 0)
        return false;
    format.lineSpacingMode = 4;
    format.lineSpacingValue = factor;
    return true;
}

} // namespace

BxLineSpacingConversion::BxLineSpacingConversion(BxDocument &document, int drawnFormat,
                                                 int targetFormat)
    : m_document(document)
{
    Rules rules;
    rules.from = lineRuleOf(drawnFormat);
    rules.to = lineRuleOf(targetFormat);
    if (rules.from == rules.to)
        return;
    rules.odfGapFactor = document.metadata().wordCompGridMetrics ? 1.268 : 1.0;
    rules.defaultFamily = document.defaultStyle().charFormat.fontFamily;
    rules.pageSizesEmptyByMark = drawnFormat == Docx || drawnFormat == Odt;
    // The faces are those the layouter draws the document in.
    BxConversionScope scope;
    BxConversionContext::current().substitutionTable = &document.fontSubstitutes();
    BxConversionContext::current().docxSource = drawnFormat == Docx;

    const auto visit = [&](BxParagraph &paragraph) {
        const BxParaFormat &format = paragraph.paraFormat.constRef();
        if (!isProportional(format.lineSpacingMode))
            return;
        std::vector<std::pair<BxCharFormat, QString>> runs;
        bool empty = false;
        for (const BxRun &run : paragraph.runs) {
            if (!run.text.isEmpty())
                runs.emplace_back(run.charFormat, run.text);
        }
        if (runs.empty()) {
            empty = true;
            if (paragraph.markFormat)
                runs.emplace_back(*paragraph.markFormat, QString());
            else if (!paragraph.runs.isEmpty())
                runs.emplace_back(paragraph.runs.constFirst().charFormat, QString());
            else
                runs.emplace_back(document.defaultStyle().charFormat, QString());
        }
        BxParaFormat changed = format;
        if (!convertFormat(changed, rules.converted(format.lineSpacingValue, runs, empty)))
            return;
        m_paragraphs.emplace_back(&paragraph, paragraph.paraFormat);
        paragraph.paraFormat = changed;
    };
    for (BxSection &section : document.sections()) {
        for (auto *story : {&section.blocks, &section.header, &section.footer, &section.firstPageHeader,
                            &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
            forEachParagraph(*story, visit);
    }

    // Styles: the lines of their own words.
    const auto convertStyle = [&](BxStyle &style, int index) {
        if (!isProportional(style.paraFormat.lineSpacingMode))
            return;
        BxCharFormat cf = document.defaultStyle().charFormat.mergedWith(style.charFormat);
        const double factor = rules.converted(style.paraFormat.lineSpacingValue,
                                              {{cf, QString()}});
        BxParaFormat changed = style.paraFormat;
        if (!convertFormat(changed, factor))
            return;
        m_styles.emplace_back(index, style.paraFormat);
        style.paraFormat = changed;
    };
    convertStyle(document.defaultStyle(), -1);
    QList<BxStyle> &styles = document.styles();
    for (int i = 0; i < styles.size(); ++i)
        convertStyle(styles[i], i);
}

BxLineSpacingConversion::~BxLineSpacingConversion()
{
    for (auto &[paragraph, format] : m_paragraphs)
        paragraph->paraFormat = std::move(format);
    QList<BxStyle> &styles = m_document.styles();
    for (const auto &[index, format] : m_styles) {
        if (index < 0)
            m_document.defaultStyle().paraFormat = format;
        else if (index < styles.size())
            styles[index].paraFormat = format;
    }
}

} // namespace brixo::Ui
