/*
 * Converts tab stops and positional tabs to their stored forms and back, and works out where a
 * positional tab stands on the line. Alignments are numbers in memory and names in storage, both
 * taken from one ordered list. For formats with ordinary stops only, tabStopsWithPositionalTabs()
 * measures the page and the indents, asks each positional tab for its place and merges the results
 * with the paragraph's own stops.
 */
#include "doc/bxtabstop.h"

#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxrecordjson_p.h"

#include <algorithm>

namespace brixo::Doc {

namespace {
// The index in this list is the alignment number, so the order must not change. Positional tabs
// use only the first three names.
const QStringList &tabAlignmentNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("center"),
                                   QStringLiteral("right"), QStringLiteral("decimal")};
    return names;
}
} // namespace

QString tabAlignmentName(int alignment)
{
    return RecordJson::nameOfIndex(tabAlignmentNames(), alignment);
}

// Position and alignment are written even at their defaults; the two leader fields only when set.
QJsonObject BxTabStop::toJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("position"), position);
    obj.insert(QStringLiteral("alignment"), tabAlignmentName(alignment));
    if (!leader.isNull())
        obj.insert(QStringLiteral("leader"), QString(leader));
    if (!hwpxLeader.isEmpty())
        obj.insert(QStringLiteral("hwpxLeader"), hwpxLeader);
    return obj;
}

BxTabStop BxTabStop::fromJson(const QJsonObject &obj)
{
    BxTabStop stop;
    stop.position = obj.value(QStringLiteral("position")).toDouble(0.0);
    stop.alignment = RecordJson::indexOfName(tabAlignmentNames(),
                                             obj.value(QStringLiteral("alignment")).toString());
    const QString leaderText = obj.value(QStringLiteral("leader")).toString();
    // Only the first character of a longer text is kept. An empty or missing text leaves the
    // leader null, meaning none.
    if (!leaderText.isEmpty())
        stop.leader = leaderText.at(0);
    stop.hwpxLeader = obj.value(QStringLiteral("hwpxLeader")).toString();
    return stop;
}

double BxPositionalTab::position(double marginWidth, double leftIndent, double rightIndent) const
{
    // With margins 450 apart and indents of 20 and 30, the area between the indents runs from 20
    // to 420, with its centre at 220. Between the margins the same tab has its centre at 225 and
    // its end at 450.
    const double start = fromIndent ? leftIndent : 0.0;
    const double end = fromIndent ? marginWidth - rightIndent : marginWidth;
    switch (alignment) {
    case 1: return (start + end) / 2;
    case 2: return end;
    default: return start;
    }
}

QString BxPositionalTab::toText() const
{
    if (!isSet())
        return {};
    // An alignment above 2 is written as "right", because fromText() does not accept "decimal".
    QString text = tabAlignmentName(qBound(0, alignment, 2))
                   + (fromIndent ? QStringLiteral(" indent") : QStringLiteral(" margin"));
    if (!leader.isNull())
        text += QLatin1Char(' ') + leader;
    return text;
}

BxPositionalTab BxPositionalTab::fromText(const QString &text)
{
    BxPositionalTab tab;
    const QStringList parts = text.split(QLatin1Char(' '));
    // The empty text toText() gives for an unset tab splits into a single part, so it comes back
    // unset here.
    if (parts.size() < 2)
        return tab;
    const int alignment = RecordJson::indexOfName(tabAlignmentNames(), parts.at(0));
    if (alignment < 0 || alignment > 2)
        return tab;
    tab.alignment = alignment;
    // Any second word other than "indent" means the margins. A third part that is not exactly one
    // character is ignored, and the tab is still set without a leader.
    tab.fromIndent = parts.at(1) == QLatin1String("indent");
    if (parts.size() > 2 && parts.at(2).size() == 1)
        tab.leader = parts.at(2).at(0);
    return tab;
}

QList<BxTabStop> tabStopsWithPositionalTabs(const BxParagraph &paragraph, const BxPageSetup &page)
{
    const BxParaFormat &format = paragraph.paraFormat;
    QList<BxTabStop> positional;
    bool ordinary = false;
    // A hanging first line adds its depth to the left indent: a leftIndent of 10 with a
    // firstLineIndent of -20 puts the area's left edge at 30. A positive first-line indent does
    // not move it.
    const double hang = format.firstLineIndent < 0 ? -format.firstLineIndent : 0.0;
    // Negative indents count as 0, so the area between the indents does not reach out past the
    // margins.
    const double left = qMax(format.leftIndent + hang, 0.0);
    const double right = qMax(format.rightIndent, 0.0);
    const double width = page.effectivePageWidth() - page.margins.left - page.margins.right;
    for (const BxRun &run : paragraph.runs) {
        if (!run.text.contains(QLatin1Char('\t')))
            continue;
        const BxPositionalTab &tab = run.extras->positionalTab;
        if (!tab.isSet()) {
            ordinary = true;
            continue;
        }
        BxTabStop stop;
        stop.position = tab.position(width, left, right);
        stop.alignment = tab.alignment;
        stop.leader = tab.leader;
        // A place at the margin itself, such as a left tab with no indent, makes no stop. Runs
        // that share the same tab add it once.
        if (stop.position > 0 && !positional.contains(stop))
            positional.append(stop);
    }
    // Also reached when each positional tab fell at or before the margin. The paragraph's own
    // stops are returned as they are, without sorting.
    if (positional.isEmpty())
        return format.tabStops;
    if (ordinary) {
        for (const BxTabStop &stop : format.tabStops) {
            // A stop less than 0.05 from one already listed is left out, so the positional one
            // wins: with a positional stop at 225, an own stop at 225.03 is dropped.
            if (!std::any_of(positional.cbegin(), positional.cend(),
                             [&](const BxTabStop &p) { return qAbs(p.position - stop.position) < 0.05; }))
                positional.append(stop);
        }
    }
    std::stable_sort(positional.begin(), positional.end(),
                     [](const BxTabStop &a, const BxTabStop &b) { return a.position < b.position; });
    return positional;
}

// A null leader, or a character without a name here, gives "none".
QString tabLeaderName(QChar leader)
{
    switch (leader.unicode()) {
    case u'.': return QStringLiteral("dot");
    case u'-': return QStringLiteral("hyphen");
    case u'_': return QStringLiteral("underscore");
    case 0x00B7: return QStringLiteral("middleDot");
    default: return QStringLiteral("none");
    }
}

QChar tabLeaderFromName(const QString &name)
{
    if (name == QLatin1String("dot"))
        return QLatin1Char('.');
    if (name == QLatin1String("hyphen"))
        return QLatin1Char('-');
    // "heavy" shares the underscore, so tabLeaderName() gives it back as "underscore". Unknown
    // names and "none" end as a null character.
    if (name == QLatin1String("underscore") || name == QLatin1String("heavy"))
        return QLatin1Char('_');
    if (name == QLatin1String("middleDot"))
        return QChar(0x00B7);
    return {};
}

} // namespace brixo::Doc
