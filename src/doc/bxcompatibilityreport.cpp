/*
 * Finds features of a document that the target format treats differently and sums them up for
 * display. collectCompatibilityIssues picks the check for the target; the check walks the
 * paragraphs, appends one issue per finding, and withoutRepeats then reduces these to one per
 * feature name. The summary and the highest severity are computed from such a list alone, without
 * the document.
 */
#include "doc/bxcompatibilityreport.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <QSet>

#include <cmath>

namespace brixo::Doc {

namespace {

constexpr int distributeAlignment = 4;

// Runs `check` on the paragraphs in walk order with one shared list, so the first issue of a
// feature is also its earliest place.
template<typename Check>
QList<BxCompatibilityIssue> visitBodyParagraphs(const BxDocument &document, Check check)
{
    QList<BxCompatibilityIssue> issues;
    TextEdit::forEachParagraph(document, [&](int s, int b, const BxParagraph &paragraph) {
        check(paragraph, s, b, issues);
    });
    return issues;
}

BxCompatibilityIssue makeIssue(int severity, const QString &feature, const QString &message,
                               int section, int block)
{
    BxCompatibilityIssue issue;
    issue.severity = severity;
    issue.feature = feature;
    issue.message = message;
    issue.sectionIndex = section;
    issue.blockIndex = block;
    return issue;
}

QList<BxCompatibilityIssue> hwpxIssues(const BxDocument &document)
{
    return visitBodyParagraphs(document, [](const BxParagraph &paragraph, int s, int b,
                                            QList<BxCompatibilityIssue> &issues) {
        for (const BxRun &run : paragraph.runs) {
            if (!run.extras->linkUrl.isEmpty())
                issues.append(makeIssue(Info, QStringLiteral("하이퍼링크"),
                                        QStringLiteral("HWPX에서 완전히 지원됩니다"), s, b));
        }
    });
}

QList<BxCompatibilityIssue> docxIssues(const BxDocument &document)
{
    return visitBodyParagraphs(document, [](const BxParagraph &paragraph, int s, int b,
                                            QList<BxCompatibilityIssue> &issues) {
        for (const BxRun &run : paragraph.runs) {
            const double width = run.charFormat->charWidth;
            // Widths within one point of 100 pass as normal, and zero, negative or NaN widths are
            // skipped. 90.7 is reported as 90%, the cap keeping the cast to qint64 in range. The
            // percentage is part of the feature name, so 90.2 and 90.7 fold into one issue while
            // 80 and 90 stay two.
            if (width > 0 && std::abs(width - 100.0) > 1.0) {
                // A huge width still names a whole number of percent.
                const double whole = std::trunc(std::min(width, 1e15));
                issues.append(makeIssue(
                        Approximated,
                        QStringLiteral("장평 %1%").arg(qint64(whole)),
                        QStringLiteral("DOCX에서 일부 뷰어가 장평을 무시할 수 있습니다"), s, b));
            }
        }
        if (paragraph.paraFormat->alignment == distributeAlignment)
            issues.append(makeIssue(Approximated, QStringLiteral("배분 정렬"),
                                    QStringLiteral("DOCX에서 균등 배분이 다르게 표시될 수 있습니다"),
                                    s, b));
    });
}

// The feature name alone is the key: a later issue with the same name is dropped even if its
// severity, message or place differs.
QList<BxCompatibilityIssue> withoutRepeats(const QList<BxCompatibilityIssue> &issues)
{
    QList<BxCompatibilityIssue> kept;
    QSet<QString> seen;
    for (const BxCompatibilityIssue &issue : issues) {
        if (seen.contains(issue.feature))
            continue;
        seen.insert(issue.feature);
        kept.append(issue);
    }
    return kept;
}

} // namespace

QList<BxCompatibilityIssue> collectCompatibilityIssues(const BxDocument &document, int target)
{
    // Saving in the format the document came from converts nothing, so this test comes before the
    // checks.
    if (target == int(document.sourceFormat()))
        return {};
    if (target == Hwpx)
        return withoutRepeats(hwpxIssues(document));
    if (target == Docx)
        return withoutRepeats(docxIssues(document));
    return {};
}

QString compatibilitySummary(const QList<BxCompatibilityIssue> &issues)
{
    int lost = 0;
    int approximated = 0;
    for (const BxCompatibilityIssue &issue : issues) {
        if (issue.severity == Lost)
            ++lost;
        else if (issue.severity == Approximated)
            ++approximated;
    }
    // One lost and two approximated issues give the two-number text; Info issues are not counted,
    // so a list of hyperlinks alone yields an empty string.
    if (lost > 0)
        return QStringLiteral("호환: %1개 손실, %2개 근사치").arg(lost).arg(approximated);
    if (approximated > 0)
        return QStringLiteral("호환: %1개 근사치 변환").arg(approximated);
    return QString();
}

int maxCompatibilitySeverity(const QList<BxCompatibilityIssue> &issues)
{
    int highest = 0;
    for (const BxCompatibilityIssue &issue : issues)
        highest = std::max(highest, issue.severity);
    return highest;
}

} // namespace brixo::Doc
