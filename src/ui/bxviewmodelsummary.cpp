// Summaries, translation languages and the compatibility check.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxcompatibilityreport.h"
#include "doc/bxparagraph.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Up to and including the first sentence mark, or the whole trimmed text.
QString leadSentence(const QString &text)
{
    // Trims first, so leading blanks do not count. "Hello there. More text" gives "Hello there.",
    // and a text with no mark comes back whole.
    const QString trimmed = text.trimmed();
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == u'.' || c == u'?' || c == u'!' || c == QChar(0x3002))
            return trimmed.left(i + 1).trimmed();
    }
    return trimmed;
}

bool isHeading(const BxParagraph &p)
{
    return p.paraFormat->outlineLevel >= 1;
}

} // namespace

// Builds the summary in two passes under one limit: sentences that follow headings first, then
// fillers from the remaining paragraphs. Fillers therefore stand after the heading sentences even
// if they come earlier in the document. A limit of zero or less, or no document, gives an empty
// string.
QString BxEditorViewModel::summarizeDocument(int maxSentences)
{
    if (maxSentences <= 0 || !d->document)
        return {};
    Q_EMIT aboutToSave();
    QStringList sentences;
    const BxDocument &doc = *d->document;

    // Lead sentences after headings, and the document's opening sentence.
    for (int s = 0; s < doc.sectionCount() && sentences.size() < maxSentences; ++s) {
        // Starts afresh in each section, so a heading that ends one section does not claim the
        // first paragraph of the next.
        bool afterHeading = false;
        for (const auto &block : doc.section(s)->blocks) {
            if (sentences.size() >= maxSentences)
                break;
            if (!block || block->type() != BxBlockType::Paragraph)
                continue;
            const auto &p = static_cast<const BxParagraph &>(*block);
            const QString text = p.plainText().trimmed();
            if (isHeading(p)) {
                afterHeading = true;
            } else if (afterHeading) {
                // An empty paragraph leaves the flag set, so the next paragraph with text still
                // supplies the sentence for the heading.
                if (!text.isEmpty()) {
                    sentences.append(leadSentence(text));
                    afterHeading = false;
                }
            } else if (sentences.isEmpty() && !text.isEmpty()) {
                sentences.append(leadSentence(text));
            }
        }
    }

    // Filling up with the other paragraphs, each sentence once.
    for (int s = 0; s < doc.sectionCount() && sentences.size() < maxSentences; ++s) {
        for (const auto &block : doc.section(s)->blocks) {
            if (sentences.size() >= maxSentences)
                break;
            if (!block || block->type() != BxBlockType::Paragraph)
                continue;
            const auto &p = static_cast<const BxParagraph &>(*block);
            if (isHeading(p) || p.plainText().trimmed().isEmpty())
                continue;
            const QString lead = leadSentence(p.plainText());
            // Also skips what the first pass took. With a limit of 2, a heading followed by "One.
            // Two." and "Three." gives "One." in the first pass; here "One." is passed over and
            // "Three." added.
            if (!sentences.contains(lead))
                sentences.append(lead);
        }
    }
    return sentences.join(u' ');
}

QStringList BxEditorViewModel::supportedTranslationLanguages() const
{
    return {QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("ja"), QStringLiteral("zh"),
            QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("de")};
}

void BxEditorViewModel::checkCompatibility()
{
    if (!d->document)
        return;
    // A document of format 0 is checked against 1, and one of any other format against 0.
    const int target = d->document->sourceFormat() == 0 ? 1 : 0;
    const QList<BxCompatibilityIssue> issues = collectCompatibilityIssues(*d->document, target);
    const QString status = compatibilitySummary(issues);
    const int level = maxCompatibilitySeverity(issues);
    // An unchanged summary text and level end the check here, without a signal.
    if (status == d->compatibilityStatus && level == d->compatibilityLevel)
        return;
    d->compatibilityStatus = status;
    d->compatibilityLevel = level;
    // The counters are members that outlive a check, so they restart from zero. Issues of other
    // severities count in neither.
    d->compatibilityLost = 0;
    d->compatibilityApproximated = 0;
    for (const BxCompatibilityIssue &issue : issues) {
        if (issue.severity == Lost)
            ++d->compatibilityLost;
        else if (issue.severity == Approximated)
            ++d->compatibilityApproximated;
    }
    Q_EMIT compatibilityChanged();
}

} // namespace brixo::Ui
