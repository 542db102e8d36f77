/*
 * Works out a paragraph's heading level from its own outline level, its resolved style or the
 * style's name, caching the style result by name for the object's lifetime.
 */
#include "ui/bxheadinglevel_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxstyle.h"

#include <QRegularExpression>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {
constexpr int kDeepestHeading = 9; // Word's outline level 10 is body text
}

BxHeadingLevels::BxHeadingLevels(const BxDocument &document)
    : m_document(document)
{
}

int BxHeadingLevels::levelOfStyleName(const QString &name)
{
    // The anchors and single digit make "Heading 10" give 0, not 1.
    static const QRegularExpression heading(
            QStringLiteral("^(?:Heading(?: |_20_)?|heading ?|개요 ?)([1-9])$"));
    const QRegularExpressionMatch m = heading.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int BxHeadingLevels::levelOf(const BxParagraph &paragraph)
{
    const int own = paragraph.paraFormat->outlineLevel;
    // An own level of 10 returns 0 at once, so body text set on the paragraph overrides a heading
    // style.
    if (own >= 1)
        return own <= kDeepestHeading ? own : 0;
    const QString &name = paragraph.styleName;
    if (name.isEmpty())
        return 0;
    auto found = m_styleLevels.constFind(name);
    if (found != m_styleLevels.constEnd())
        return *found;
    int level = m_document.resolvedStyle(name).paraFormat.outlineLevel;
    if (level < 1)
        level = levelOfStyleName(name);
    else if (level > kDeepestHeading)
        level = 0;
    m_styleLevels.insert(name, level);
    return level;
}

} // namespace brixo::Ui
