// Find and replace: in the canvas text while a canvas is attached, else in
// the model through the find service.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxheaderfooterreplace_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxfindreplace.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

namespace brixo::Ui {

using namespace Doc;

// The header and footer part of a replace-all on the canvas path. It finds
// with the body's matcher and options and counts every occurrence; the
// caller makes it part of the replacement's undo step.
static int replaceInHeadersFooters(BxEditorViewModelPrivate *d, const QString &findText,
                                   const QString &replaceText)
{
    // A result of 0 tells replaceAll that there is no header edit to commit.
    if (d->formatLocked() || !d->document || findText.isEmpty())
        return 0;
    // The options come from the last findAll or findFormattedText, which stored them in the
    // private object; replaceAll gives the canvas the same ones for the body.
    const QRegularExpression pattern =
        BxFindReplace::searchPattern(findText, d->matchCase, d->useRegex, d->wholeWord);
    const int count = Ui::replaceInHeadersFooters(*d->document, pattern, replaceText, d->boldOnly,
                                                  d->italicOnly);
    if (count == 0)
        return 0;
    // The replacement above changed only the model, so the canvas is handed the new texts for the
    // section the cursor is in. Only the first block of each list is passed, and an empty list or
    // a first block that is not a paragraph gives an empty text.
    if (d->hasCanvas() && d->cursor) {
        auto firstText = [](const std::vector<std::unique_ptr<BxBlock>> &list) {
            const BxBlock *block = list.empty() ? nullptr : list.front().get();
            return block && block->type() == BxBlockType::Paragraph
                       ? static_cast<const BxParagraph *>(block)->plainText()
                       : QString();
        };
        if (const BxSection *section = d->document->section(d->cursor->position().section)) {
            d->callCanvas("canvasSetHeaderText", false, firstText(section->header));
            d->callCanvas("canvasSetFooterText", false, firstText(section->footer));
        }
    }
    return count;
}

// Starts a new search and returns its number of matches. The text and options are kept because
// findNext, findPrevious, currentMatchIndex and the replace methods read them later instead of
// taking them again. The bold and italic limits of an earlier formatted search are cleared, or
// they would go on narrowing this one.
int BxEditorViewModel::findAll(const QString &text, bool matchCase, bool useRegex, bool wholeWord)
{
    // Returns before anything is stored, so an empty text leaves the last search as it was.
    if (text.isEmpty())
        return 0;
    d->lastFindText = text;
    d->matchCase = matchCase;
    d->useRegex = useRegex;
    d->wholeWord = wholeWord;
    d->boldOnly = false;
    d->italicOnly = false;
    if (d->hasCanvas())
        return d->callCanvas("canvasFindAll", 0, text, matchCase, useRegex, wholeWord);
    if (!d->document)
        return 0;
    // The find service keeps its own document and options, so they are set before it searches.
    d->findReplace->setDocument(d->document.get());
    d->findReplace->setCaseSensitive(matchCase);
    d->findReplace->setUseRegex(useRegex);
    d->findReplace->setWholeWord(wholeWord);
    return int(d->findReplace->findAll(text).size());
}

// One step of findNext or findPrevious. The canvas does the whole step when there is one;
// otherwise the find service gives the index of a match, which is turned into a selection of the
// model cursor.
static bool findStep(BxEditorViewModelPrivate *d, bool backward)
{
    if (d->lastFindText.isEmpty())
        return false;
    if (d->hasCanvas()) {
        return d->callCanvas("canvasFindNext", false, d->lastFindText, d->matchCase, backward,
                             d->useRegex, d->wholeWord, d->boldOnly, d->italicOnly);
    }
    if (!d->document)
        return false;
    const int index = backward ? d->findReplace->findPrevious(d->lastFindText)
                               : d->findReplace->findNext(d->lastFindText);
    // Nothing found: the cursor keeps its selection.
    if (index < 0)
        return false;
    const QList<BxFindMatch> &matches = d->findReplace->matches();
    if (index < matches.size()) {
        BxParagraph *paragraph = nullptr;
        const BxFindMatch &match = matches.at(index);
        if (BxSection *section = d->document->section(match.start.section)) {
            BxBlock *block = section->blockAt(match.start.block);
            // The block is cast only after its type is known, and a match whose section or block
            // is gone selects nothing.
            if (block && block->type() == BxBlockType::Paragraph)
                paragraph = static_cast<BxParagraph *>(block);
        }
        if (paragraph) {
            // A match holds offsets into the paragraph's text, which positionAt turns into model
            // positions. Both ends are worked out in the paragraph of the start, so a match has to
            // lie within one paragraph.
            d->cursor->setSelection(
                TextEdit::positionAt(*paragraph, match.start.section, match.start.block,
                                     match.start.offset),
                TextEdit::positionAt(*paragraph, match.end.section, match.end.block,
                                     match.end.offset));
        }
    }
    return true;
}

bool BxEditorViewModel::findNext()
{
    return findStep(d.get(), false);
}

bool BxEditorViewModel::findPrevious()
{
    return findStep(d.get(), true);
}

// The 1-based place, among the matches of the last search, of the match the
// last step selected; 0 when the selection holds none.
int BxEditorViewModel::currentMatchIndex()
{
    // The two flags are tested as well because a formatted search may have run with an empty text.
    if (d->lastFindText.isEmpty() && !d->boldOnly && !d->italicOnly)
        return 0;
    if (d->hasCanvas()) {
        return d->callCanvas("canvasMatchOrdinal", 0, d->lastFindText, d->matchCase, d->useRegex,
                             d->wholeWord, d->boldOnly, d->italicOnly);
    }
    if (!d->document || !d->findReplace)
        return 0;
    const int index = d->findReplace->currentMatchIndex();
    // The service counts from 0 and uses a negative index for no match: index 0 becomes 1, index 4
    // becomes 5 and -1 becomes 0.
    return index >= 0 ? index + 1 : 0;
}

// Searches by format, with or without a text, and returns the number of hits. The stored options
// go back to a plain search that ignores case, so that the later steps on the canvas use the same
// terms as this count.
int BxEditorViewModel::findFormattedText(const QString &text, bool boldOnly, bool italicOnly)
{
    // With neither a text nor a format there is nothing to look for, and the last search is kept.
    if (text.isEmpty() && !boldOnly && !italicOnly)
        return 0;
    d->lastFindText = text;
    d->boldOnly = boldOnly;
    d->italicOnly = italicOnly;
    d->matchCase = false;
    d->useRegex = false;
    d->wholeWord = false;
    if (d->hasCanvas())
        return d->callCanvas("canvasFindFormatted", 0, text, boldOnly, italicOnly);
    if (!d->document)
        return 0;
    d->findReplace->setDocument(d->document.get());
    d->findReplace->reset();
    int count = 0;
    // Without a canvas the hits are counted here, run by run, because the format belongs to the
    // run. Only paragraphs directly in a section's body are visited, not headers, footers or the
    // insides of other blocks.
    for (const BxSection &section : d->document->sections()) {
        for (const auto &block : section.blocks) {
            if (!block || block->type() != BxBlockType::Paragraph)
                continue;
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs) {
                // A run must have each format asked for: with both flags set, a run that is bold
                // but not italic is passed over.
                if ((boldOnly && !run.charFormat->bold) || (italicOnly && !run.charFormat->italic))
                    continue;
                if (text.isEmpty()) {
                    // Without a text each non-empty run of the format is one hit: bold "ab", plain
                    // "c" and bold "d" give 2 for a bold search.
                    count += run.text.isEmpty() ? 0 : 1;
                    continue;
                }
                // Hits do not overlap, since the next search starts behind the last hit: "aa" in
                // "aaaa" is found at 0 and 2 and counts 2. The text is not empty here, so each
                // turn moves forward and the loop ends.
                for (qsizetype at = run.text.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
                     at = run.text.indexOf(text, at + text.size(), Qt::CaseInsensitive))
                    ++count;
            }
        }
    }
    return count;
}

// Replaces one occurrence and says whether it did. The canvas path can keep to bold or italic
// text; the model path refuses while such a limit is set, since the find service is not given it.
bool BxEditorViewModel::replaceNext(const QString &findText, const QString &replaceText)
{
    if (findText.isEmpty())
        return false;
    if (d->hasCanvas()) {
        const bool replaced =
            d->callCanvas("canvasReplaceNext", false, findText, replaceText, d->matchCase,
                          d->useRegex, d->wholeWord, d->boldOnly, d->italicOnly);
        if (replaced && d->document)
            d->canvasEditSequence();
        return replaced;
    }
    // The model path honours a read-only document as the canvas does.
    if (d->readOnly || !d->document || d->boldOnly || d->italicOnly)
        return false;
    // The document and the command stack are set before the call because the service edits the one
    // and is to record the step on the other.
    d->findReplace->setDocument(d->document.get());
    d->findReplace->setCommandStack(d->commandStack);
    const int index = d->findReplace->replaceNext(findText, replaceText);
    if (index < 0)
        return false;
    // Reached only when something was replaced. No canvas is there to report the edit, so the
    // modified mark, the word count and the signals are seen to here.
    d->markModified();
    d->recountWords();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    return true;
}

// Replaces each occurrence and returns how many there were, those in headers and footers included
// on the canvas path.
int BxEditorViewModel::replaceAll(const QString &findText, const QString &replaceText)
{
    if (findText.isEmpty())
        return 0;
    if (d->hasCanvas()) {
        // One undo step for the body, which the canvas replaces, and the
        // headers and footers, which only the model holds: the model is
        // taken before both, and the body's replacement reaches the model
        // before the rebuild that shows the headers.
        Q_EMIT aboutToSave();
        ModelEditScope edit(d.get());
        const int inBody = d->callCanvas("canvasReplaceAll", 0, findText, replaceText, d->matchCase,
                                         d->useRegex, d->wholeWord, d->boldOnly, d->italicOnly);
        Q_EMIT aboutToSave();
        const int inHeaders = replaceInHeadersFooters(d.get(), findText, replaceText);
        // If no header or footer changed, the scope ends without commit() and the body's
        // replacement stays the canvas's own undo step.
        if (inHeaders > 0) {
            // With 3 hits in the body and 2 in the headers, the edit joins the canvas's last step,
            // one undo takes back all 5, and 5 is returned. With none in the body there is no
            // canvas step of this replacement to join, so the headers get a step of their own.
            edit.commit(tr("Replace All"), inBody > 0);
            Q_EMIT modelMutated();
        }
        const int total = inBody + inHeaders;
        if (total > 0 && d->document)
            d->canvasEditSequence();
        return total;
    }
    // The model path honours a read-only document as the canvas does.
    if (d->readOnly || !d->document || d->boldOnly || d->italicOnly)
        return 0;
    Q_EMIT aboutToSave();
    d->findReplace->setDocument(d->document.get());
    d->findReplace->setCommandStack(d->commandStack);
    const int count = d->findReplace->replaceAll(findText, replaceText);
    // Without a hit the document is not marked modified and no change is signalled.
    if (count > 0) {
        d->markModified();
        d->recountWords();
        Q_EMIT modifiedChanged();
        Q_EMIT modelMutated();
    }
    return count;
}

} // namespace brixo::Ui
