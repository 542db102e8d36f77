// Grammar check and auto-correct.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtextspan_p.h"

#include "doc/bxparagraph.h"

#include <QRegularExpression>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

const QRegularExpression &doubleSpacePattern()
{
    // Built at the first call and then shared, which saves compiling the pattern for every
    // paragraph.
    static const QRegularExpression pattern(QStringLiteral("  +"));
    return pattern;
}

const QRegularExpression &repeatedWordPattern()
{
    // The back reference makes the second word equal the first, ignoring case, so "The the"
    // matches. The closing \b keeps "the then" from matching. The match spans both words and the
    // space between them, and putting capture 1 in its place leaves one word.
    static const QRegularExpression pattern(QStringLiteral("\\b(\\w+)\\s+\\1\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

struct SpellingRule
{
    const char16_t *wrong;
    const char16_t *right;
    // Only marked for translation in the table; checkGrammar passes it to tr() when it reports a
    // finding.
    const char *message;
};

// Matches of different rules may overlap: "않되요" gives 되요 at offset 1 and 않되 at offset 0. Once
// either is applied, findingStillMatches refuses the other. Each right-hand text must stay unique,
// because that check uses it to find the rule again.
const SpellingRule spellingRules[] = {
    {u"되요", u"돼요", QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel",
                                     "Korean spelling: \"되요\" should be \"돼요\"")},
    {u"되서", u"돼서", QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel",
                                     "Korean spelling: \"되서\" should be \"돼서\"")},
    {u"않되", u"안 돼", QT_TRANSLATE_NOOP("brixo::Ui::BxEditorViewModel",
                                      "Korean spelling: \"않되\" should be \"안 돼\"")},
};

// The body paragraphs of the whole document, numbered across sections.
BxParagraph *bodyParagraph(BxDocument &document, int wanted)
{
    // This count must follow the same rule as index in checkGrammar: only paragraphs directly in a
    // section, empty ones included, and none inside tables. If the two drift apart, a suggestion
    // lands in the wrong paragraph. A number out of range gives null.
    int n = 0;
    for (int s = 0; s < document.sectionCount(); ++s) {
        for (const auto &block : document.section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            if (n++ == wanted)
                return static_cast<BxParagraph *>(block.get());
        }
    }
    return nullptr;
}

// Whether the text still holds what the finding was made of: a finding kept
// from an older check must not edit text that has changed since.
bool findingStillMatches(const QString &text, const QVariantMap &finding)
{
    const QString type = finding.value(QStringLiteral("type")).toString();
    const int offset = finding.value(QStringLiteral("offset")).toInt();
    const int length = finding.value(QStringLiteral("length")).toInt();
    const QString suggestion = finding.value(QStringLiteral("suggestion")).toString();
    // Comes first because the paragraph may have become shorter since the check.
    if (offset < 0 || length < 0 || offset + length > text.size())
        return false;
    const QString found = text.mid(offset, length);
    if (type == QLatin1String("doubleSpace"))
        return length >= 2 && found.count(QLatin1Char(' ')) == length;
    if (type == QLatin1String("repeatedWord")) {
        // Matches against the whole text and not the cut-out piece, so that \b still sees the
        // neighbouring characters. The anchor option demands a match starting exactly at offset;
        // without it a repeated word further on would be accepted.
        const auto match = repeatedWordPattern().match(
            text, offset, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
        return match.hasMatch() && match.capturedLength() == length
            && match.captured(1) == suggestion;
    }
    // The finding marks an insertion point, so its length is 0 and it must still sit at the very
    // end. Text typed after the check moves the end and makes it stale.
    if (type == QLatin1String("missingPeriod"))
        return length == 0 && offset == text.size() && !text.isEmpty() && !text.back().isPunct();
    if (type == QLatin1String("koreanSpelling")) {
        for (const SpellingRule &rule : spellingRules) {
            if (suggestion == QString::fromUtf16(rule.right))
                return found == QString::fromUtf16(rule.wrong);
        }
    }
    return false;
}

} // namespace

QString BxEditorViewModel::autoCorrect(const QString &text) const
{
    // Rows are applied from top to bottom, so "---" must stand before "--". The other way round,
    // three hyphens would turn into an en dash and a leftover hyphen.
    static const char16_t *const table[][2] = {
        {u"---", u"\u2014"}, {u"--", u"\u2013"},  {u"...", u"\u2026"},
        {u"(c)", u"\u00A9"}, {u"(r)", u"\u00AE"}, {u"(tm)", u"\u2122"},
        {u"1/2", u"\u00BD"}, {u"1/4", u"\u00BC"}, {u"3/4", u"\u00BE"},
    };
    QString result = text;
    // Each row works on the result of the rows before it. Matching is case-sensitive, so "(C)"
    // stays as typed.
    for (const auto &row : table)
        result.replace(QString::fromUtf16(row[0]), QString::fromUtf16(row[1]), Qt::CaseSensitive);
    return result;
}

QVariantList BxEditorViewModel::checkGrammar()
{
    // Brings the newest canvas text into the model before it is read. The old findings are cleared
    // even when there is no document, so none can be applied afterwards.
    Q_EMIT aboutToSave();
    d->grammarFindings.clear();
    if (!d->document)
        return {};
    auto add = [this](const QString &type, const QString &message, int paragraph, int offset,
                      int length, const QString &suggestion) {
        d->grammarFindings.append(QVariantMap{{QStringLiteral("type"), type},
                                              {QStringLiteral("message"), message},
                                              {QStringLiteral("paragraphIndex"), paragraph},
                                              {QStringLiteral("offset"), offset},
                                              {QStringLiteral("length"), length},
                                              {QStringLiteral("suggestion"), suggestion}});
    };
    // Runs on across sections and is stored as paragraphIndex, which bodyParagraph later turns
    // back into a paragraph.
    int index = 0;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            const auto *paragraph = static_cast<const BxParagraph *>(block.get());
            const QString text = paragraph->plainText();
            // A run of spaces is one finding: "a   b" gives offset 1 and length 3, with a single
            // space as the replacement.
            for (auto it = doubleSpacePattern().globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                add(QStringLiteral("doubleSpace"), tr("공백이 두 칸 있습니다"), index,
                    int(m.capturedStart()), int(m.capturedLength()), QStringLiteral(" "));
            }
            for (auto it = repeatedWordPattern().globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                add(QStringLiteral("repeatedWord"),
                    tr("같은 낱말이 되풀이되었습니다: \"%1\"").arg(m.captured(1)), index,
                    int(m.capturedStart()), int(m.capturedLength()), m.captured(1));
            }
            // Paragraphs with an outline level of 1 or more are exempt from needing a full stop.
            // For "Hello" the finding has offset 5 and length 0, so applying it adds the stop
            // without replacing anything.
            if (!text.isEmpty() && paragraph->paraFormat->outlineLevel < 1 && !text.back().isPunct())
                add(QStringLiteral("missingPeriod"), tr("문단 끝에 마침표가 없습니다"), index,
                    int(text.size()), 0, QStringLiteral("."));
            for (const SpellingRule &rule : spellingRules) {
                const QString wrong = QString::fromUtf16(rule.wrong);
                // Goes on after the end of each hit, so every occurrence is reported; indexOf
                // returns -1 when none is left, which ends the loop.
                for (qsizetype at = text.indexOf(wrong); at >= 0;
                     at = text.indexOf(wrong, at + wrong.size()))
                    add(QStringLiteral("koreanSpelling"), tr(rule.message), index, int(at),
                        int(wrong.size()), QString::fromUtf16(rule.right));
            }
            ++index;
        }
    }
    return d->grammarFindings;
}

// Applies one finding by its position in the list from the last checkGrammar. An index out of
// range, a missing paragraph or changed text ends the call without an edit, and the finding then
// stays in the list.
void BxEditorViewModel::applyGrammarSuggestion(int index)
{
    if (d->readOnly || index < 0 || index >= d->grammarFindings.size() || !d->document)
        return;
    const QVariantMap finding = d->grammarFindings.at(index).toMap();
    // The canvas holds the newest text: take it into the model before
    // looking, and let the canvas rebuild from the edited model after.
    const bool viaCanvas = d->hasCanvas();
    if (viaCanvas)
        Q_EMIT aboutToSave();
    BxParagraph *paragraph =
        bodyParagraph(*d->document, finding.value(QStringLiteral("paragraphIndex")).toInt());
    if (!paragraph || !findingStillMatches(paragraph->plainText(), finding))
        return;
    if (!replaceParagraphSpan(*paragraph, finding.value(QStringLiteral("offset")).toInt(),
                              finding.value(QStringLiteral("length")).toInt(),
                              finding.value(QStringLiteral("suggestion")).toString()))
        return;
    d->markModified();
    // Later findings move down by one, so a caller must not keep old indexes. Offsets of the
    // others are not adjusted: in "a  b  c" the findings sit at 1 and 4, and after the first is
    // fixed the second gap starts at 3. The entry for 4 no longer matches and is refused until the
    // next check.
    d->grammarFindings.removeAt(index);
    // The canvas rebuilds first: a refresh writes its text back, which must
    // already hold the fix.
    if (viaCanvas)
        Q_EMIT modelMutated();
    Q_EMIT contentChanged();
    Q_EMIT modifiedChanged();
}

} // namespace brixo::Ui
