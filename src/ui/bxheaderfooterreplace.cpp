/*
 * Runs a regular-expression replace over the six header and footer lists of each section and
 * totals the replacements. Each paragraph is handled in two passes: matches are first collected
 * from its plain text and filtered by format, then applied to the runs. Offsets into that plain
 * text are what links the two passes.
 */
#include "ui/bxheaderfooterreplace_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <QList>

#include <array>

namespace brixo::Ui {

using namespace Doc;

namespace {

bool passesFilter(const BxParagraph &paragraph, int from, int to, bool boldOnly, bool italicOnly)
{
    if (!boldOnly && !italicOnly)
        return true;
    int start = 0;
    for (const BxRun &run : paragraph.runs) {
        const int end = start + int(run.text.size());
        // Ranges are half-open, so a run that only touches the match is ignored: for a match 3 to
        // 5, a run 0 to 3 has no say, while a run 3 to 8 must pass.
        if (end > from && start < to) {
            if ((boldOnly && !run.charFormat->bold) || (italicOnly && !run.charFormat->italic))
                return false;
        }
        start = end;
    }
    return true;
}

int replaceInParagraph(BxParagraph &paragraph, const QRegularExpression &pattern,
                       const QString &replacement, bool boldOnly, bool italicOnly)
{
    const QString text = paragraph.plainText();
    QList<QRegularExpressionMatch> found;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Empty matches, such as those of "x*" between other letters, are dropped; otherwise the
        // replacement would be inserted at each of them.
        if (match.capturedLength() > 0
            && passesFilter(paragraph, int(match.capturedStart()), int(match.capturedEnd()),
                            boldOnly, italicOnly)) {
            found.append(match);
        }
    }
    // From the last match back, so that earlier offsets stay valid. The new
    // text goes into the run of the first replaced character.
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        const int from = int(found.at(i).capturedStart());
        const int length = int(found.at(i).capturedLength());
        const BxPosition at = TextEdit::positionAt(paragraph, 0, 0, from);
        TextEdit::insertText(paragraph, at, replacement);
        // The insertion has pushed the old text right by the replacement's length: for "cat" at 4
        // replaced by "horse", 3 characters are removed from 9.
        const int removeFrom = from + int(replacement.size());
        const BxPosition removeAt = TextEdit::positionAt(paragraph, 0, 0, removeFrom);
        TextEdit::removeText(paragraph, removeFrom, length, removeAt.run, true);
    }
    return int(found.size());
}

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

// The six header and footer lists of a section, in a fixed order.
std::array<BlockList *, 6> headerFooterLists(BxSection &section)
{
    return {&section.header, &section.footer, &section.firstPageHeader,
            &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter};
}

} // namespace

// The replacement is inserted literally, so "\1" is not expanded from a capture. An invalid or
// empty pattern changes nothing and returns 0.
int replaceInHeadersFooters(BxDocument &document, const QRegularExpression &pattern,
                            const QString &replacement, bool boldOnly, bool italicOnly)
{
    if (!pattern.isValid() || pattern.pattern().isEmpty())
        return 0;
    int count = 0;
    for (BxSection &section : document.sections()) {
        for (BlockList *list : headerFooterLists(section)) {
            for (auto &block : *list) {
                if (block && block->type() == BxBlockType::Paragraph) {
                    count += replaceInParagraph(*static_cast<BxParagraph *>(block.get()), pattern,
                                                replacement, boldOnly, italicOnly);
                }
            }
        }
    }
    return count;
}

} // namespace brixo::Ui
