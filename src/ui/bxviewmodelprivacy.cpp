// Privacy scan and masking.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtextspan_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QDate>
#include <algorithm>
#include <QCoreApplication>
#include <QRegularExpression>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// label is the untranslated source text and is translated only when a finding is made, so the
// static rule list does not freeze one language. mask is a fixed text, not fitted to the length of
// the match.
struct PrivacyRule
{
    const char *label;
    QRegularExpression pattern;
    QString mask;
};

// Built once, on first use. The order is part of the behaviour, because scanText lets an earlier
// rule claim its text: "010-1234-5678" fits both the phone pattern and the much looser account
// pattern, and is reported as a phone number only because that rule comes first. The lookarounds
// of the phone pattern keep it from matching inside a longer chain of digits and hyphens.
const QList<PrivacyRule> &privacyRules()
{
    static const QList<PrivacyRule> rules = {
        {QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel", "주민등록번호"),
         QRegularExpression(QStringLiteral("\\d{6}-[1-4]\\d{6}")),
         QStringLiteral("******-*******")},
        {QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel", "전화번호"),
         QRegularExpression(QStringLiteral(
             "(?<![\\d-])0(?:1[0-9]|2|[3-6][1-5]|70)-\\d{3,4}-\\d{4}(?![\\d-])")),
         QStringLiteral("***-****-****")},
        {QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel", "이메일"),
         QRegularExpression(QStringLiteral("[\\w.+-]+@[\\w.-]+\\.[a-zA-Z]{2,}")),
         QStringLiteral("***@***.***")},
        {QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel", "계좌번호"),
         QRegularExpression(QStringLiteral("\\d{3,4}-\\d{2,6}-\\d{2,6}")),
         QStringLiteral("****-******-******")},
    };
    return rules;
}

// Zero-based position of the account rule in privacyRules(). It must follow when rules are added
// before it or reordered, or the date exception in scanText applies to another rule.
const int accountRule = 3;

// A calendar date written year-month-day is not an account number.
bool isIsoDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = iso.match(text);
    // The shape alone is not enough: 2024-05-17 is a date and is passed over, while 2024-13-45 has
    // the same shape but no such month, so it stays an account number.
    return m.hasMatch()
        && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

// What the dialog shows: enough of the found text to recognise it, the rest
// hidden. Separators stay; of the letters and digits the first third (at most
// three) stays and every later one becomes an asterisk.
QString partialMask(const QString &text)
{
    int significant = 0;
    for (QChar c : text)
        significant += c.isLetterOrNumber() ? 1 : 0;
    const int keep = qMin(3, significant / 3);
    QString preview = text;
    int seen = 0;
    for (QChar &c : preview) {
        if (!c.isLetterOrNumber())
            continue;
        if (seen++ >= keep)
            c = QLatin1Char('*');
    }
    return preview;
}

// The header and footer areas, named as findings carry them.
struct Area
{
    const char *name;
    // A pointer to member, so that one loop can reach the body and the header and footer lists of
    // whichever section is at hand.
    std::vector<std::unique_ptr<BxBlock>> BxSection::*blocks;
};

// The names travel inside the findings and are looked up again by areaBlocks, and the masking
// methods compare with "body" literally, so a renamed entry has to be changed there as well.
// Comments are no area of a section and are handled apart under the name "comment".
const Area areas[] = {
    {"body", &BxSection::blocks},
    {"header", &BxSection::header},
    {"footer", &BxSection::footer},
    {"firstPageHeader", &BxSection::firstPageHeader},
    {"firstPageFooter", &BxSection::firstPageFooter},
    {"evenPageHeader", &BxSection::evenPageHeader},
    {"evenPageFooter", &BxSection::evenPageFooter},
};

// The reverse of the scan's naming. Returns nullptr for a null section or an unknown name, so
// maskOnModel can pass on whatever section() returned. The list still belongs to the section.
std::vector<std::unique_ptr<BxBlock>> *areaBlocks(BxSection *section, const QString &name)
{
    for (const Area &area : areas) {
        if (section && name == QLatin1String(area.name))
            return &(section->*area.blocks);
    }
    return nullptr;
}

// Finds the rules' matches in one text; claimed ranges are shared by the
// rules, so a text an earlier rule found is not reported again.
void scanText(const QString &text, const QVariantMap &where, QVariantList &findings)
{
    // Half-open ranges of start and end, local to this one text.
    QList<QPair<qsizetype, qsizetype>> claimed;
    const QList<PrivacyRule> &rules = privacyRules();
    for (int r = 0; r < rules.size(); ++r) {
        for (auto it = rules.at(r).pattern.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const qsizetype start = m.capturedStart();
            const qsizetype end = m.capturedEnd();
            bool overlaps = false;
            // Ranges that merely touch do not overlap: 0 to 5 and 5 to 9 can both be reported.
            for (const auto &range : claimed)
                overlaps = overlaps || (start < range.second && range.first < end);
            // A skipped date is not claimed either. As the account rule is the last one, no later
            // rule sees it.
            if (overlaps || (r == accountRule && isIsoDate(m.captured())))
                continue;
            claimed.append({start, end});
            // Starts from a copy of the location, so every finding carries all that maskOnModel
            // needs to find its text again.
            QVariantMap finding = where;
            finding.insert(QStringLiteral("type"),
                           QCoreApplication::translate("brixo::Ui::BxEditorViewModel",
                                                       rules.at(r).label));
            finding.insert(QStringLiteral("text"), m.captured());
            finding.insert(QStringLiteral("mask"), rules.at(r).mask);
            // Offsets count QChar units from the start of the paragraph's or comment's plain text,
            // the same units that mid() and size() use when the finding is masked.
            finding.insert(QStringLiteral("offset"), int(start));
            finding.insert(QStringLiteral("length"), int(m.capturedLength()));
            finding.insert(QStringLiteral("preview"), partialMask(m.captured()));
            findings.append(finding);
        }
    }
}

// Masks one finding in the model; false when its text is no longer there.
bool maskOnModel(BxDocument &document, const QVariantMap &finding)
{
    const QString area = finding.value(QStringLiteral("area")).toString();
    const QString text = finding.value(QStringLiteral("text")).toString();
    const QString mask = finding.value(QStringLiteral("mask")).toString();
    const int offset = finding.value(QStringLiteral("offset")).toInt();
    const int length = finding.value(QStringLiteral("length")).toInt();
    // The replacement goes by offset and length while the check goes by text, so the two must
    // agree. An empty text would match anywhere.
    if (text.isEmpty() || length != text.size())
        return false;
    if (area == QLatin1String("comment")) {
        BxComment *comment = document.commentManager()->findComment(
            finding.value(QStringLiteral("commentId")).toString());
        // The text may have been edited since the scan. Comparing at the stored offset makes an
        // outdated finding fail instead of overwriting other characters.
        if (!comment || comment->text.mid(offset, length) != text)
            return false;
        // Works on a copy and hands it to editComment, so the comment manager makes the change and
        // its answer becomes the result.
        QString masked = comment->text;
        masked.replace(offset, length, mask);
        return document.commentManager()->editComment(comment->id, masked);
    }
    auto *blocks = areaBlocks(document.section(finding.value(QStringLiteral("sectionIndex")).toInt()),
                              area);
    const int blockIndex = finding.value(QStringLiteral("blockIndex")).toInt();
    if (!blocks || blockIndex < 0 || blockIndex >= int(blocks->size()))
        return false;
    // Position of the paragraph within its block, as counted by the scan. Both sides walk with
    // forEachParagraphIn and count from 0, and have to go on doing so.
    const int wanted = finding.value(QStringLiteral("paragraph")).toInt();
    int n = 0;
    bool masked = false;
    forEachParagraphIn(*blocks->at(blockIndex), [&](BxParagraph &paragraph) {
        // The increment stands in the first operand so that it runs for each paragraph visited.
        // The walk is not cut short; after the wanted paragraph the remaining visits just return.
        if (n++ != wanted || paragraph.plainText().mid(offset, length) != text)
            return;
        masked = replaceParagraphSpan(paragraph, offset, length, mask);
    });
    return masked;
}

} // namespace

QVariantList BxEditorViewModel::scanPrivacyInfo()
{
    Q_EMIT aboutToSave();
    // Cleared before the document is tested, so no findings of an earlier document remain. Each
    // scan renumbers the list, and an index taken from an older result may then name another
    // finding.
    d->privacyFindings.clear();
    if (!d->document)
        return {};
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        BxSection *section = d->document->section(s);
        for (const Area &area : areas) {
            const auto &blocks = section->*area.blocks;
            for (int b = 0; b < int(blocks.size()); ++b) {
                // Restarts for every block, because a finding names its paragraph by block and
                // position within it.
                int n = 0;
                forEachParagraphIn(*blocks.at(b), [&](BxParagraph &paragraph) {
                    const QVariantMap where{{QStringLiteral("area"), QString::fromLatin1(area.name)},
                                            {QStringLiteral("sectionIndex"), s},
                                            {QStringLiteral("blockIndex"), b},
                                            {QStringLiteral("paragraph"), n++}};
                    scanText(paragraph.plainText(), where, d->privacyFindings);
                });
            }
        }
    }
    for (const BxComment &comment : d->document->commentManager()->comments()) {
        // Comments are found again by their id. The indices of -1 belong to no block, and offsets
        // count within the comment's own text.
        const QVariantMap where{{QStringLiteral("area"), QStringLiteral("comment")},
                                {QStringLiteral("commentId"), comment.id},
                                {QStringLiteral("sectionIndex"), -1},
                                {QStringLiteral("blockIndex"), -1},
                                {QStringLiteral("paragraph"), 0}};
        scanText(comment.text, where, d->privacyFindings);
    }
    return d->privacyFindings;
}

// After masking, the list shows what is still there: a scan finds everything
// that could not be masked, and nothing that was.
void BxEditorViewModel::maskPrivacyInfo(int index)
{
    if (d->readOnly || index < 0 || index >= d->privacyFindings.size() || !d->document)
        return;
    // A copy is needed: the scan further down clears the list this entry lives in.
    const QVariantMap finding = d->privacyFindings.at(index).toMap();
    const QString text = finding.value(QStringLiteral("text")).toString();
    const bool inBody = finding.value(QStringLiteral("area")).toString() == QLatin1String("body");
    int replaced = 0;
    if (d->hasCanvas() && inBody) {
        // The canvas gets the text and its mask but no position, so this is a replacement by
        // content, unlike maskOnModel, which changes one checked place.
        replaced = d->callCanvas<int>("canvasReplaceAll", 0, text,
                                      finding.value(QStringLiteral("mask")).toString(), true,
                                      false, false);
        if (replaced == 0)
            return;
        d->markModified();
        // The scan runs before the signals, so listeners that read the findings see the new list.
        scanPrivacyInfo();
        Q_EMIT modifiedChanged();
        Q_EMIT contentChanged();
        return;
    }
    Q_EMIT aboutToSave();
    // Reached for headers, footers and comments, and for the body when there is no canvas. An
    // outdated finding ends here with nothing marked as modified.
    if (!maskOnModel(*d->document, finding))
        return;
    d->markModified();
    if (d->hasCanvas())
        Q_EMIT modelMutated();
    scanPrivacyInfo();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

void BxEditorViewModel::maskAllPrivacyInfo()
{
    if (d->readOnly || !d->document || d->privacyFindings.isEmpty() || !d->hasCanvas())
        return;
    // Entry i of masks belongs to entry i of finds, so the two must always be appended together.
    // Findings outside the body are collected separately, since they are masked on the model.
    QStringList finds;
    QStringList masks;
    QList<QVariantMap> elsewhere;
    for (const QVariant &entry : std::as_const(d->privacyFindings)) {
        const QVariantMap finding = entry.toMap();
        const QString text = finding.value(QStringLiteral("text")).toString();
        const QString mask = finding.value(QStringLiteral("mask")).toString();
        if (text.isEmpty() || text == mask)
            continue;
        if (finding.value(QStringLiteral("area")).toString() == QLatin1String("body")) {
            finds.append(text);
            masks.append(mask);
        } else {
            elsewhere.append(finding);
        }
    }
    // Counts the canvas replacements first; those made on the model are added below, and only the
    // sum decides whether the document counts as modified.
    int replaced = finds.isEmpty() ? 0 : d->callCanvas<int>("canvasReplaceManyValues", 0, finds, masks);
    if (!elsewhere.isEmpty()) {
        Q_EMIT aboutToSave();
        // Last first, so that a mask of another length leaves the offsets of
        // earlier findings in the same paragraph where they were.
        std::stable_sort(elsewhere.begin(), elsewhere.end(),
                         [](const QVariantMap &a, const QVariantMap &b) {
                             return a.value(QStringLiteral("offset")).toInt()
                                 > b.value(QStringLiteral("offset")).toInt();
                         });
        int modelReplaced = 0;
        for (const QVariantMap &finding : std::as_const(elsewhere))
            modelReplaced += maskOnModel(*d->document, finding) ? 1 : 0;
        // Sent once for the whole batch, after the last replacement.
        if (modelReplaced > 0)
            Q_EMIT modelMutated();
        replaced += modelReplaced;
    }
    // If nothing could be replaced, the findings and the modified flag stay as they are.
    if (replaced == 0)
        return;
    d->markModified();
    scanPrivacyInfo();
    Q_EMIT modifiedChanged();
}

} // namespace brixo::Ui
